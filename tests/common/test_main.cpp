#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace {

// The program's data and cache folders (the web engine's default profile, its cookies,
// storage and HTTP cache, under <data or cache>/<program>/QtWebEngine) inside its own
// temporary folder, inherited by what it starts: engine programs run side by side never
// share a profile, and none reads what an earlier run left. The shader cache of the
// software GL driver and the compiler cache (the package's build) stay where they were,
// shared, as they are made for that.
void keepDataAndCacheInside(const QString& folder)
{
    const QByteArray home = qgetenv("HOME");
    const QByteArray cache = qEnvironmentVariableIsEmpty("XDG_CACHE_HOME") ? home + "/.cache" : qgetenv("XDG_CACHE_HOME");
    if (qEnvironmentVariableIsEmpty("MESA_SHADER_CACHE_DIR"))
        qputenv("MESA_SHADER_CACHE_DIR", cache + "/mesa_shader_cache");
    if (qEnvironmentVariableIsEmpty("CCACHE_DIR"))
        qputenv("CCACHE_DIR", cache + "/ccache");
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder + QStringLiteral("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder + QStringLiteral("/cache")));
}

} // namespace

// Every test program gets an application object on the main thread, so that
// queued signals, timers and widgets behave as in the workbench.
int main(int argc, char** argv)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform);
    // What a browser-engine start sets (tests/common/BrowserEngine.cpp, the engine module) is
    // made here, before any thread runs, so that those starts only replace it in place:
    // adding a variable while another thread reads the environment (Qt's D-Bus thread does)
    // can crash the reader.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    if (platform == "offscreen" && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    // One temporary folder for the program, removed when it ends, holds every other: the
    // copies a death test starts end by _exit and never remove their own. A program
    // started inside another's (a test's copy, a second workbench) keeps its parent's.
    // As root, tests give themselves to an unprivileged user, who makes folders here too.
    std::unique_ptr<QTemporaryDir> temporary;
    const QByteArray inheritedTemporary = qgetenv("VORQ_TEST_TMPDIR");
    if (inheritedTemporary.isEmpty() || !QDir::tempPath().startsWith(QFile::decodeName(inheritedTemporary))) {
        temporary = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vt-XXXXXX"));
        if (temporary->isValid() && ::chmod(QFile::encodeName(temporary->path()).constData(), 01777) == 0) {
            qputenv("TMPDIR", QFile::encodeName(temporary->path()));
            qputenv("VORQ_TEST_TMPDIR", QFile::encodeName(temporary->path()));
            keepDataAndCacheInside(temporary->path());
        } else {
            std::fprintf(stderr, "test main: no temporary folder: %s\n", qPrintable(temporary->errorString()));
        }
    }
    // Which folder a test's unprivileged copy works in (common/Unprivileged.cpp).
    if (qgetenv("VORQ_TEST_UNPRIVILEGED_FOLDER").isEmpty())
        qputenv("VORQ_TEST_UNPRIVILEGED_FOLDER", "-");
    // A runtime folder of the program's own (0700), inherited by the engine and the side
    // programs it starts: the sockets and locks kept there never meet those of a workbench
    // the developer runs, nor those of a test beside. A test program started by another
    // test keeps the folder it was given, as it stands in for a second workbench.
    std::unique_ptr<QTemporaryDir> runtime;
    const QByteArray inherited = qgetenv("XDG_RUNTIME_DIR");
    if (inherited.isEmpty() || inherited != qgetenv("VORQ_TEST_RUNTIME_DIR")) {
        runtime = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vorq-test-runtime-XXXXXX"));
        if (runtime->isValid() &&
            QFile::setPermissions(runtime->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner)) {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
            qputenv("VORQ_TEST_RUNTIME_DIR", QFile::encodeName(runtime->path()));
        } else {
            std::fprintf(stderr, "test main: no private runtime folder: %s\n", qPrintable(runtime->errorString()));
        }
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
