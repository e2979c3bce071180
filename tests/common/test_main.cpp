#include <QApplication>
#include <gmock/gmock.h>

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
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
