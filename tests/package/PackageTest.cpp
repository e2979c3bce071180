// The workbench as it is installed: the application folder `cmake --install` lays out in
// a temporary prefix, its program started from there against the stand-in and driven
// through the X server.
#include "E2eFixture.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <string>

namespace {

const QString kDesktopId = QStringLiteral("com.zorvan.kiv_tallo_workbench");
const QString kProgram = QStringLiteral("kiv_tallo_workbench");

// Runs a program to its end; its output when it failed, else an empty string.
QString runToEnd(const QString& program, const QStringList& arguments, int timeoutMs = 180000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return program + QStringLiteral(" did not end");
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    const QString output = QString::fromLocal8Bit(process.readAll());
    return program + QStringLiteral(" failed: ") + (output.isEmpty() ? QStringLiteral("no output") : output);
}

// The build's application folder installed at the prefix, stripped.
QString installInto(const QString& prefix)
{
    return runToEnd(QStringLiteral(VORQ_PACKAGE_CMAKE),
                    {QStringLiteral("--install"), QStringLiteral(VORQ_PACKAGE_BUILD_DIR), QStringLiteral("--prefix"),
                     prefix, QStringLiteral("--strip")});
}

// The paths of the files the process has mapped whose names hold the text.
QSet<QString> mappedFiles(long long pid, const QString& holding)
{
    QSet<QString> files;
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        const QString path = slash < 0 ? QString() : QString::fromLocal8Bit(line.mid(slash));
        if (path.contains(holding))
            files.insert(path);
    }
    return files;
}

class PackageTest : public e2e::E2eFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.isValid());
        installed = m_prefix.path() + QLatin1Char('/') + kProgram;
        const QString failed = installInto(installed);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        ASSERT_NO_FATAL_FAILURE(E2eFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(answerExamPassed());
    }

    // The program's own account of itself, through the probe.
    QJsonObject process() { return run->probe().ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("process")}}); }

    // Logs in through the login window of the program the probe is connected to; false
    // when a step failed.
    bool logsIn(std::size_t auths)
    {
        return !loginWindowPlaced().isEmpty() && logIn(QStringLiteral("Agent01"), QStringLiteral("any-password")) &&
               !mainWindowShown(auths).isEmpty();
    }

    // The about dialog opened from the main window's version label; its version text, read
    // before Escape closes it again.
    QString aboutVersion()
    {
        if (!clickWhenShown("version label", QStringLiteral("LeftBarVersion")))
            return QString();
        QString text;
        step("about dialog", [&] {
            const QJsonObject label = run->probe().widget(QStringLiteral("aboutVersion"));
            text = label.value(QStringLiteral("visible")).toBool() ? label.value(QStringLiteral("text")).toString()
                                                                   : QString();
            return !text.isEmpty();
        });
        e2e::pressKey(QStringLiteral("Escape"));
        step("about dialog closed", [&] {
            return !run->probe().widget(QStringLiteral("aboutVersion")).value(QStringLiteral("visible")).toBool();
        });
        return text;
    }

    QTemporaryDir m_prefix;
};

TEST_F(PackageTest, TheInstalledFolderHoldsTheProgramsTheirLibrariesAndTheDesktopFilesAndNoTests)
{
    QStringList programs;
    QStringList libraries;
    for (const QFileInfo& file : QDir(installed).entryInfoList(QDir::Files)) {
        if (file.suffix() == QLatin1String("so"))
            libraries << file.fileName();
        else if (file.isExecutable())
            programs << file.fileName();
    }
    programs.sort();
    EXPECT_EQ(programs, (QStringList{kProgram, QStringLiteral("vorq_extractor"), QStringLiteral("vorq_reporter"),
                                     QStringLiteral("vorq_res_update")}));
    for (const char* library : {"libvorq_base.so", "libvorq_core.so", "libvorq_ui.so", "libvorq_ui_base.so",
                                "libvorq_network.so", "libvorq_cef_module.so"})
        EXPECT_TRUE(libraries.contains(QLatin1String(library))) << library;
    for (const char* file : {"resources/language/VorqUiBaseEN.qm", "resources/image2x/resource.rcc",
                             "resources/css/default", "resources/jsfile/receptionHtml/index.html",
                             "resources/jsfile/receptionHtml/config.json", "resources/jsfile/chathtml/index.html",
                             "resources/jsfile/redPacketHtml/send.html"})
        EXPECT_TRUE(QFileInfo::exists(installed + QLatin1Char('/') + QLatin1String(file))) << file;
    // Nothing of the web engine's own: the program finds Debian's.
    EXPECT_FALSE(QFileInfo::exists(installed + QStringLiteral("/qt.conf")));

    // The menu entry starts the program where it was installed.
    const std::string entry =
        testsupport::readFile((installed + "/share/applications/" + kDesktopId + ".desktop").toStdString());
    EXPECT_NE(entry.find("\nExec=\"" + installed.toStdString() + "/kiv_tallo_workbench\"\n"), std::string::npos)
        << entry;
    EXPECT_NE(entry.find("\nIcon=" + kDesktopId.toStdString() + "\n"), std::string::npos) << entry;
    const std::string metadata =
        testsupport::readFile((installed + "/share/metainfo/" + kDesktopId + ".metainfo.xml").toStdString());
    EXPECT_NE(metadata.find("<release version=\"" VORQ_PACKAGE_VERSION "\""), std::string::npos) << metadata;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString icon = installed + QStringLiteral("/share/icons/hicolor/%1x%1/apps/").arg(size) + kDesktopId +
                             QStringLiteral(".png");
        const QImage picture(icon);
        EXPECT_EQ(picture.size(), QSize(size, size)) << icon.toStdString();
        // Drawn: the accent square with the white bubble, not an empty square.
        EXPECT_EQ(picture.pixelColor(size / 2, size / 2).alpha(), 255) << icon.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(installed + "/share/icons/hicolor/scalable/apps/" + kDesktopId + ".svg"));
}

TEST_F(PackageTest, TheInstalledProgramLogsInWithTheLibrariesOfItsFolder)
{
    ASSERT_TRUE(run->start());
    ASSERT_TRUE(logsIn(1));
    const QJsonObject self = process();
    EXPECT_EQ(self.value(QStringLiteral("program")).toString(), installed + QLatin1Char('/') + kProgram);
    EXPECT_TRUE(self.value(QStringLiteral("icon")).toBool()) << "the windows' icon draws nothing";
    // Every library of the project comes from the installed folder, none from the build
    // (the test's probe plug-in aside).
    const QSet<QString> ours = mappedFiles(run->pid(), QStringLiteral("/libvorq_"));
    EXPECT_GE(ours.size(), 10);
    for (const QString& library : ours) {
        if (!library.endsWith(QStringLiteral("/libvorq_e2e_probe.so"))) {
            EXPECT_TRUE(library.startsWith(installed + QLatin1Char('/'))) << library.toStdString();
        }
    }
    const QString version = aboutVersion();
    EXPECT_TRUE(version.startsWith(QStringLiteral("tallo workbench " VORQ_PACKAGE_VERSION "_")))
        << version.toStdString();
    ASSERT_NO_FATAL_FAILURE(quit());
}

} // namespace
