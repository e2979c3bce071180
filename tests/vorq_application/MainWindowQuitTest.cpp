#include "common/UiWorkbench.h"
#include "devserver/DevServer.h"
#include "vorq_ui/windows/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A program of its own (this one, run by the cases below): the logged-in agent's main
// window quits twice; says how long the event loop ran and how many logouts were sent.
TEST(MainWindowQuitChild, DISABLED_Quits)
{
    testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench();
    ASSERT_TRUE(workbench.error.empty()) << workbench.error;
    if (qEnvironmentVariable("VORQ_SILENT_LOGOUT") == QLatin1String("1"))
        workbench.server.silence("out");
    vorq::MainWindow window(false);
    window.show();
    QTimer::singleShot(0, &window, [&window] {
        window.quitApp();
        window.quitApp();
    });
    QElapsedTimer clock;
    clock.start();
    const int code = QApplication::exec();
    int logouts = 0;
    for (const Json::Value& packet : workbench.server.received())
        logouts += packet["type"].asString() == "out";
    std::printf("loop ended after %lld ms with %d, %d logouts\n", static_cast<long long>(clock.elapsed()), code,
                logouts);
    std::fflush(stdout);
}

struct Quit
{
    bool ended = false;
    long long ms = -1;
    int code = -1;
    int logouts = -1;
};

Quit quitChild(bool silentLogout)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VORQ_SILENT_LOGOUT"), silentLogout ? "1" : "0");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=MainWindowQuitChild.DISABLED_Quits")});
    Quit quit;
    if (!child.waitForFinished(90000)) {
        child.kill();
        child.waitForFinished(5000);
        return quit;
    }
    const QRegularExpressionMatch line =
        QRegularExpression(QStringLiteral("loop ended after (\\d+) ms with (-?\\d+), (\\d+) logouts"))
            .match(QString::fromUtf8(child.readAllStandardOutput()));
    if (line.hasMatch()) {
        quit.ended = true;
        quit.ms = line.captured(1).toLongLong();
        quit.code = line.captured(2).toInt();
        quit.logouts = line.captured(3).toInt();
    }
    return quit;
}

TEST(MainWindowQuitTest, QuitLogsOutOnceAndEndsTheEventLoopAlsoWithoutAnAnswer)
{
    const Quit answered = quitChild(false);
    ASSERT_TRUE(answered.ended) << "the event loop never ended";
    EXPECT_EQ(answered.code, 0);
    EXPECT_EQ(answered.logouts, 1) << "a second quit logs out again";
    EXPECT_LT(answered.ms, vorq::MainWindow::quitTimeoutMs()) << "the answer was not taken";

    const Quit silent = quitChild(true);
    ASSERT_TRUE(silent.ended) << "a logout without an answer kept the workbench up";
    EXPECT_EQ(silent.code, 0);
    EXPECT_EQ(silent.logouts, 1);
    // The time-out's timer may fire up to 5 % early.
    EXPECT_GE(silent.ms, vorq::MainWindow::quitTimeoutMs() * 9 / 10) << "it ended before the time-out";
}

} // namespace
