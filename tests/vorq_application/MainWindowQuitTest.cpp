#include "common/TestSupport.h"
#include "common/UiWorkbench.h"
#include "devserver/DevServer.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui_base/CommonDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <json/value.h>

#include <cstdio>

namespace {

// A program of its own (this one, run by the cases below): the logged-in agent's main
// window quits twice; says how long the event loop ran, how many logouts were sent and
// how many times it asked about the phone that stays online (closed after 1500 ms by its
// button, its cross or Escape, as VORQ_PROMPT_CLOSE says).
TEST(MainWindowQuitChild, DISABLED_Quits)
{
    const QString logout = qEnvironmentVariable("VORQ_LOGOUT");
    const QString promptClose = qEnvironmentVariable("VORQ_PROMPT_CLOSE");
    testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench([&logout](testsupport::UiWorkbench& w) {
        // The phone keeps the agent online on a logout, which the workbench then tells.
        if (logout == QLatin1String("held")) {
            for (devserver::DevServer* server : {&w.server, &w.secure})
                server->handleFunction("getTalloWorkbenchGrayConfig",
                                       [](const Json::Value&, const devserver::HttpExchange&) {
                                           Json::Value answer(Json::objectValue);
                                           answer["code"] = "0";
                                           answer["subCode"] = "0";
                                           answer["msg"] = "success";
                                           answer["data"]["OFFLINE_PRESENCE_SYS"] = true;
                                           return devserver::HttpAnswer::json(answer);
                                       });
        }
        return std::string();
    });
    ASSERT_TRUE(workbench.error.empty()) << workbench.error;
    if (logout == QLatin1String("silent"))
        workbench.server.silence("out");
    if (logout == QLatin1String("held")) {
        // The gray switches come after the login.
        ASSERT_TRUE(testsupport::pumpUntil([] { return VORQCore::shareInstance()->offlineSyncGray(); }, 15000));
        Json::Value held(Json::objectValue);
        held["sysOfflineStatus"] = 2;
        workbench.server.handle("out",
                                [held](const Json::Value&) { return devserver::Reply::body(held, "out_result"); });
    }
    // "closed": the agent closes the window with exiting chosen for good.
    const bool closed = logout == QLatin1String("closed");
    if (closed)
        VORQCore::shareInstance()->settingService()->setMainClose(1, 1);
    vorq::MainWindow window(false);
    window.show();
    QTimer::singleShot(0, &window, [&window, closed] {
        if (closed) {
            window.close();
            window.close();
            return;
        }
        window.quitApp();
        window.quitApp();
    });
    int prompts = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &window, [&window, &prompts, promptClose] {
        for (auto* prompt : window.findChildren<vorq::CommonTipDialog*>(QStringLiteral("offlineSyncTip"))) {
            if (!prompt->isVisible() || prompt->property("seen").toBool())
                continue;
            ++prompts;
            prompt->setProperty("seen", true);
            QTimer::singleShot(1500, prompt, [prompt, promptClose] {
                if (promptClose == QLatin1String("escape"))
                    QTest::keyClick(prompt, Qt::Key_Escape);
                else if (promptClose == QLatin1String("cross"))
                    QTest::mouseClick(prompt->findChild<QWidget*>(QStringLiteral("CloseBtn")), Qt::LeftButton);
                else
                    QTest::mouseClick(prompt->findChild<QWidget*>(QStringLiteral("confirmBtn")), Qt::LeftButton);
            });
        }
    });
    watch.start(20);
    QElapsedTimer clock;
    clock.start();
    const int code = QApplication::exec();
    int logouts = 0;
    for (const Json::Value& packet : workbench.server.received())
        logouts += packet["type"].asString() == "out";
    std::printf("loop ended after %lld ms with %d, %d logouts, %d prompts\n", static_cast<long long>(clock.elapsed()),
                code, logouts, prompts);
    std::fflush(stdout);
}

struct Quit
{
    bool ended = false;
    long long ms = -1;
    int code = -1;
    int logouts = -1;
    int prompts = -1;
};

Quit quitChild(const QString& logout, const QString& promptClose)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VORQ_LOGOUT"), logout);
    environment.insert(QStringLiteral("VORQ_PROMPT_CLOSE"), promptClose);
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
        QRegularExpression(QStringLiteral("loop ended after (\\d+) ms with (-?\\d+), (\\d+) logouts, (\\d+) prompts"))
            .match(QString::fromUtf8(child.readAllStandardOutput()));
    if (line.hasMatch()) {
        quit.ended = true;
        quit.ms = line.captured(1).toLongLong();
        quit.code = line.captured(2).toInt();
        quit.logouts = line.captured(3).toInt();
        quit.prompts = line.captured(4).toInt();
    }
    return quit;
}

TEST(MainWindowQuitTest, QuitLogsOutOnceAndEndsTheEventLoopAlsoWithoutAnAnswer)
{
    struct Case
    {
        const char* logout;
        // How the agent closes the phone's prompt.
        const char* promptClose;
        int prompts;
        // Bounds of the event loop's run: the final step closes the window 2 s after it ran
        // (timers may fire up to 5 % early).
        long long atLeastMs;
        long long belowMs;
    };
    const long long closing = vorq::MainWindow::quitCloseDelayMs();
    const long long timeout = vorq::MainWindow::quitTimeoutMs();
    const Case cases[] = {
        {"answered", "", 0, closing * 9 / 10, timeout},
        {"closed", "", 0, closing * 9 / 10, timeout},
        {"silent", "", 0, (timeout + closing) * 9 / 10, timeout * 3},
        // Asked once, the process ends only once the agent has closed the prompt, in any way.
        {"held", "button", 1, (closing + 1500) * 9 / 10, timeout + closing},
        {"held", "cross", 1, (closing + 1500) * 9 / 10, timeout + closing},
        {"held", "escape", 1, (closing + 1500) * 9 / 10, timeout + closing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.logout) + " " + c.promptClose);
        const Quit quit = quitChild(QString::fromLatin1(c.logout), QString::fromLatin1(c.promptClose));
        ASSERT_TRUE(quit.ended) << "the event loop never ended";
        EXPECT_EQ(quit.code, 0);
        EXPECT_EQ(quit.logouts, 1) << "a second quit logs out again";
        EXPECT_EQ(quit.prompts, c.prompts);
        EXPECT_GE(quit.ms, c.atLeastMs);
        EXPECT_LT(quit.ms, c.belowMs);
    }
}

} // namespace
