// The real workbench program across a second start and across a lost connection: the
// size the agent gave the main window comes back at the next start, and a connection the
// stand-in drops shows the offline banner until the program has logged in again on its
// own, with the open consultation working as before.
#include "WorkbenchRun.h"

#include "agent/AgentChat.h"
#include "agent/AgentKit.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QJsonObject>

#include <atomic>
#include <functional>
#include <memory>

// Named, for it shares a unity batch with the consultation's file.
namespace restart_e2e {

const int kStepTimeoutMs = 30000;
// The program's quit time-out (MainWindow::quitTimeoutMs) and 5 s for its tear-down.
const int kQuitTimeoutMs = 5000 + 5000;
// The pause before each login try after a lost connection, in the dropped connection's run.
const int kReloginPauseMs = 3000;

// The reception screen's offline banner in the yellow of its state
// (modules/vorq_ui_base/resources/css/default/inputs.css, InfoTipWidget[state="yellow"]).
const QColor kOfflineBanner(0xFF, 0xF7, 0xE8);
// The main window's left bar: the light tint of the default skin behind its dark pictures
// (Resources.cmake, "geekblue"; skin/leftbar.css.in, darkText).
const QColor kLeftBar(0xF0, 0xF5, 0xFF);
// The pill of a consultation waiting less than a minute for its first answer
// (modules/vorq_ui/tray/NoReplyBadge.cpp).
const QColor kWaitingPill(0xF3, 0x3B, 0x50);
// The message area's page and a customer's bubble on it (webpages/common/chat.css).
const QColor kReceptionPage(0xF5, 0xF6, 0xF7);
const QColor kCustomerBubble(0xFF, 0xFF, 0xFF);
// The login window's and the main window's sizes at 100 % (the program scales them).
const QSize kLoginSize(770, 480);
const QSize kMainMinimum(1275, 700);

std::size_t packetsOf(const devserver::DevServer& standIn, const std::string& type)
{
    std::size_t count = 0;
    for (const Json::Value& packet : standIn.received())
        count += packet["type"].asString() == type;
    return count;
}

// The customer's message, pushed by the stand-in as the customer writes it.
bool customerWrites(devserver::DevServer& standIn, const std::string& pin, const std::string& id,
                    const std::string& text)
{
    Json::Value script(Json::objectValue);
    script["push"] = true;
    script["messages"].append(agent::customerMessage(pin, id, "text", text, 0));
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(script);
    return standIn.answerAs("/chat/script", exchange).status == 200;
}

class WorkbenchRestartE2e : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_windowManager = std::make_unique<e2e::WindowManager>(); }
    static void TearDownTestSuite() { s_windowManager.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_windowManager->running()) << "openbox did not take the screen";
        ASSERT_TRUE(standIn.start());
        run = std::make_unique<e2e::WorkbenchRun>(standIn);
        ASSERT_TRUE(run->error().empty()) << run->error();
        // The agent has passed the training exam: its prompt, which comes a while after the
        // login, would take the keyboard from the main window.
        standIn.handleFunction("queryWaiterExamInfo", [](const Json::Value&, const devserver::HttpExchange&) {
            Json::Value answer(Json::objectValue);
            answer["code"] = 0;
            answer["body"]["isPass"] = true;
            return devserver::HttpAnswer::json(answer);
        });
    }

    void TearDown() override
    {
        if (HasFailure())
            e2e::saveLog(*run, caseName() + "-failed");
        run.reset();
        standIn.stop();
    }

    static QString caseName()
    {
        return QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // Waits for the step's condition; on a time-out the screen and the log are kept under
    // the step's name.
    bool step(const QString& name, const std::function<bool()>& holds, int timeoutMs = kStepTimeoutMs)
    {
        if (testsupport::pumpUntil(holds, timeoutMs))
            return true;
        const QString failed = caseName() + "-" + QString(name).replace(QLatin1Char(' '), QLatin1Char('-')) + "-failed";
        e2e::saveShot(e2e::grabScreen(), failed);
        e2e::saveLog(*run, failed);
        ADD_FAILURE() << "step \"" << name.toStdString() << "\" did not get there; see " << failed.toStdString();
        return false;
    }

    // The screenshot of the step: the colour covers its share of the rectangle, and the
    // window's rectangle is no flat colour (a blank, black or missing window).
    void checkShot(const QString& name, const QRect& window, const QRect& rect, const QColor& colour, double share)
    {
        const QImage screen = e2e::grabScreen();
        const QString path = e2e::saveShot(screen, caseName() + "-" + name);
        ASSERT_FALSE(screen.isNull()) << "no capture of " << name.toStdString();
        EXPECT_TRUE(window.contains(rect)) << path.toStdString();
        EXPECT_GE(e2e::shareOf(screen, rect, colour), share) << colour.name().toStdString() << " in "
                                                             << path.toStdString();
        EXPECT_LT(e2e::commonestShare(screen, window), 0.9) << "a flat capture: " << path.toStdString();
    }

    // Starts the program and logs in as the agent through its login window; the main
    // window's rectangle on the screen once it is mapped, empty when a step failed.
    QRect startAndLogIn(std::size_t auths)
    {
        if (!run->start()) {
            ADD_FAILURE() << "the program's probe did not answer";
            return QRect();
        }
        QJsonObject login;
        QRect placed;
        if (!step("login window", [&] {
                login = run->probe().window(QStringLiteral("LoginDlg"));
                const QRect before = placed;
                placed = e2e::rectOf(login);
                return !login.isEmpty() && login.value(QStringLiteral("active")).toBool() &&
                       e2e::focusedWindow() == login.value(QStringLiteral("winId")).toString().toULong() &&
                       !placed.isEmpty() && placed == before;
            }))
            return QRect();
        // The program's scale steps are quarters.
        scale = qRound(placed.width() * 4.0 / kLoginSize.width()) / 4.0;
        const QString failed = run->typeLogin(QStringLiteral("Agent01"), QStringLiteral("any-password"));
        if (!failed.isEmpty()) {
            step(failed, [] { return false; }, 0);
            return QRect();
        }
        e2e::pressKey(QStringLiteral("Return"));
        if (!step("auth packet", [&] { return packetsOf(standIn, "auth") >= auths; }))
            return QRect();
        QJsonObject main;
        QRect shown;
        // Mapped and resting where the window manager put it.
        if (!step("main window", [&] {
                main = run->probe().window(QStringLiteral("MainWindow"));
                const QRect before = shown;
                shown = main.isEmpty() ? QRect() : e2e::rectOf(main);
                return run->probe().window(QStringLiteral("LoginDlg")).isEmpty() && !shown.isEmpty() &&
                       shown == before;
            }))
            return QRect();
        mainWindowId = main.value(QStringLiteral("winId")).toString().toULong();
        return shown;
    }

    // The rectangle of the consultation's row once the session list shows it.
    QRect rowShown(const std::string& pin)
    {
        QRect rect;
        step(QString::fromStdString(pin) + " listed", [&] {
            const QJsonObject row = run->probe().row(QString::fromStdString(agent::consultationID(pin)));
            rect = row.value(QStringLiteral("visible")).toBool() ? e2e::rectOf(row) : QRect();
            return !rect.isEmpty();
        });
        return rect;
    }

    // The reception page's text, with the view's place, as the probe reads them: the view
    // of the chat's message area (the plug-in column has web views of its own, which may
    // come first among the windows' widgets).
    QJsonObject receptionPage()
    {
        return run->probe().ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("js")},
                                            {QStringLiteral("name"), QStringLiteral("ReceptionChatAreaWidgetBackZaved")},
                                            {QStringLiteral("script"), QStringLiteral("document.body.innerText")}});
    }

    bool pageShows(const char* text)
    {
        return receptionPage().value(QStringLiteral("result")).toString().contains(QLatin1String(text));
    }

    // The main window closed as a window manager closes it and "exit" chosen in the quit
    // dialog: the program ends by itself with status 0, leaving nothing behind.
    void quit()
    {
        const std::size_t logouts = packetsOf(standIn, "out");
        e2e::pressKey(QStringLiteral("alt+F4"));
        QJsonObject exit;
        ASSERT_TRUE(step("quit dialog", [&] {
            exit = run->probe().widget(QString(), QStringLiteral("Exit program"), QStringLiteral("QRadioButton"));
            return exit.value(QStringLiteral("visible")).toBool() && !e2e::rectOf(exit).isEmpty();
        }));
        e2e::click(e2e::rectOf(exit).center());
        ASSERT_TRUE(step("exit chosen", [&] {
            return run->probe()
                .widget(QString(), QStringLiteral("Exit program"), QStringLiteral("QRadioButton"))
                .value(QStringLiteral("checked"))
                .toBool();
        }));
        e2e::click(e2e::rectOf(run->probe().widget(QStringLiteral("confirmBtn"))).center());
        ASSERT_TRUE(step("logout packet", [&] { return packetsOf(standIn, "out") == logouts + 1; }));
        int exitCode = -1;
        ASSERT_TRUE(run->waitExit(kQuitTimeoutMs, exitCode)) << "the program did not end after the quit";
        EXPECT_EQ(0, exitCode);
        EXPECT_TRUE(step("nothing left", [&] { return run->leftovers().empty(); }, 5000));
    }

    devserver::DevServer standIn;
    std::unique_ptr<e2e::WorkbenchRun> run;
    double scale = 1;
    unsigned long mainWindowId = 0;
    static std::unique_ptr<e2e::WindowManager> s_windowManager;
};

std::unique_ptr<e2e::WindowManager> WorkbenchRestartE2e::s_windowManager;

TEST_F(WorkbenchRestartE2e, TheMainWindowComesBackAtTheSizeTheAgentGaveItAtTheLastStart)
{
    const QRect first = startAndLogIn(1);
    ASSERT_FALSE(first.isEmpty());
    const QRect screen(QPoint(0, 0), e2e::grabScreen().size());
    // Between the window's scaled minimum and the screen, and unlike the size it opened at.
    const QSize minimum(qRound(kMainMinimum.width() * scale), qRound(kMainMinimum.height() * scale));
    const QSize wanted((minimum.width() + screen.width()) / 2, (minimum.height() + screen.height()) / 2);
    ASSERT_NE(wanted, first.size());
    e2e::xdotool({QStringLiteral("windowsize"), QString::number(mainWindowId), QString::number(wanted.width()),
                  QString::number(wanted.height())});
    e2e::xdotool({QStringLiteral("windowmove"), QString::number(mainWindowId), QStringLiteral("10"),
                  QStringLiteral("20")});
    ASSERT_TRUE(step("moved and resized", [&] {
        const QJsonObject main = run->probe().window(QStringLiteral("MainWindow"));
        // The program has it at that size, not only the X server.
        return e2e::xGeometry(mainWindowId) == QRect(QPoint(10, 20), wanted) &&
               main.value(QStringLiteral("w")).toInt() == wanted.width() &&
               main.value(QStringLiteral("h")).toInt() == wanted.height();
    }));
    const QRect resized = e2e::xGeometry(mainWindowId);
    const QRect leftBar = e2e::rectOf(run->probe().widget(QString(), QString(), QStringLiteral("vorq::MainLeftBar")));
    // Drawn again at its new size, the list with it: cust1's waiting pill painted.
    const QRect row = rowShown("cust1");
    ASSERT_FALSE(row.isEmpty());
    ASSERT_TRUE(step("list painted", [&] { return e2e::shareOf(e2e::grabScreen(), row, kWaitingPill) >= 0.015; }));
    checkShot(QStringLiteral("resized"), resized, leftBar, kLeftBar, 0.5);
    ASSERT_NO_FATAL_FAILURE(quit());

    // The second start of the same account on the same machine.
    const QRect second = startAndLogIn(2);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(wanted, second.size()) << second.width() << " x " << second.height();
    EXPECT_TRUE(screen.contains(second)) << "the main window leaves the screen";
    // Placed in the middle of the screen, where the program puts it at every start.
    EXPECT_LE(qAbs(second.center().x() - screen.center().x()), 1) << second.x();
    EXPECT_LE(qAbs(second.center().y() - screen.center().y()), 1) << second.y();
    // Drawn at that size: the left bar in its colour down the window's side. (The list is
    // empty: with no restore time set, a new start clears the consulting list.)
    const QRect secondBar =
        e2e::rectOf(run->probe().widget(QString(), QString(), QStringLiteral("vorq::MainLeftBar")));
    EXPECT_EQ(second.height(), secondBar.height());
    checkShot(QStringLiteral("stored-size"), second, secondBar, kLeftBar, 0.5);
    ASSERT_NO_FATAL_FAILURE(quit());
}

TEST_F(WorkbenchRestartE2e, ADroppedConnectionShowsTheOfflineBannerUntilTheProgramLogsInAgainByItself)
{
    // Pauses between the login tries of a few seconds, as the program's own are: the banner
    // says "offline" between tries, "Connecting..." during one, and with the run's pauses of
    // a tenth of a second it would switch between the two all the time.
    agent::CoreTimings timings;
    timings.reloginShortMs = timings.reloginMediumMs = timings.reloginLongMs = kReloginPauseMs;
    agent::StandInPorts ports;
    ports.im = standIn.imPort();
    ports.http = standIn.httpPort();
    ASSERT_TRUE(agent::writeTesterFile((run->folder() + QStringLiteral("/app")).toStdString(), ports, "info", timings));
    const QRect main = startAndLogIn(1);
    ASSERT_FALSE(main.isEmpty());
    const QRect row = rowShown("cust1");
    ASSERT_FALSE(row.isEmpty());
    // cust1's chat opens, its first page asked of the server's history by time (from the
    // newest, start 0) as a consultation's is.
    const std::size_t histories = testsupport::gatewayBodies(standIn, "queryLastLogs").size();
    const auto firstPageAsked = [&] {
        const std::vector<Json::Value> bodies = testsupport::gatewayBodies(standIn, "queryLastLogs");
        for (std::size_t i = histories; i < bodies.size(); ++i)
            if (bodies[i]["customer"].asString() == "cust1" && bodies[i]["startTimeStamp"].asUInt64() == 0)
                return true;
        return false;
    };
    e2e::click(row.center());
    e2e::xdotool({QStringLiteral("mousemove"), QString::number(main.center().x()), QString::number(main.bottom() - 5)});
    ASSERT_TRUE(step("chat head", [&] {
        const QJsonObject head = run->probe().widget(QString(), QStringLiteral("cust1"), QStringLiteral("QLabel"));
        return head.value(QStringLiteral("visible")).toBool() &&
               head.value(QStringLiteral("window")).toString() == QLatin1String("MainWindow");
    }));
    ASSERT_TRUE(step("first-page pull", firstPageAsked));
    ASSERT_TRUE(customerWrites(standIn, "cust1", "cust1-before", "Is my parcel on its way?"));
    ASSERT_TRUE(step("message before the drop", [&] { return pageShows("Is my parcel on its way?"); }));

    // The stand-in goes away: it drops the connection and refuses new ones for a while.
    const devserver::PacketHandler accept = standIn.handlerOf("connect");
    auto refusing = std::make_shared<std::atomic<bool>>(true);
    standIn.handle("connect", [accept, refusing](const Json::Value& request) {
        return *refusing ? devserver::Reply::failure(503, "busy") : accept(request);
    });
    const std::size_t auths = packetsOf(standIn, "auth");
    standIn.dropConnections();
    QJsonObject banner;
    ASSERT_TRUE(step("offline banner", [&] {
        banner = run->probe().widget(QStringLiteral("ReceptionOfflineBanner"));
        return banner.value(QStringLiteral("visible")).toBool() && !e2e::rectOf(banner).isEmpty();
    }));
    const QRect bannerRect = e2e::rectOf(banner);
    // It says the account is offline, and shows it.
    ASSERT_TRUE(step("offline text", [&] {
        return run->probe()
            .widget(QStringLiteral("InfoBtn"), QStringLiteral("The current account is offline. Please check the network."),
                    QStringLiteral("QPushButton"))
            .value(QStringLiteral("visible"))
            .toBool();
    }));
    ASSERT_TRUE(step("offline banner painted",
                     [&] { return e2e::shareOf(e2e::grabScreen(), bannerRect, kOfflineBanner) >= 0.5; }));
    checkShot(QStringLiteral("offline"), main, bannerRect, kOfflineBanner, 0.5);
    EXPECT_EQ(auths, packetsOf(standIn, "auth")) << "logged in while the stand-in refused";

    // The stand-in is back: the program logs in again by itself and the banner goes.
    *refusing = false;
    ASSERT_TRUE(step("second auth packet", [&] { return packetsOf(standIn, "auth") > auths; }));
    ASSERT_TRUE(step("offline banner gone", [&] {
        return !run->probe().widget(QStringLiteral("ReceptionOfflineBanner")).value(QStringLiteral("visible")).toBool();
    }));
    // The consultations are listed, and cust1's chat takes the customer's next message.
    for (const char* pin : {"cust1", "cust2", "cust3"})
        ASSERT_FALSE(rowShown(pin).isEmpty());
    const QRect messages = e2e::rectOf(receptionPage());
    // The first message's bubble is on the page already; the next one adds as much white.
    const double bubbles = e2e::shareOf(e2e::grabScreen(), messages, kCustomerBubble);
    ASSERT_TRUE(customerWrites(standIn, "cust1", "cust1-after", "Thanks, and the invoice?"));
    ASSERT_TRUE(step("message after the relogin", [&] { return pageShows("Thanks, and the invoice?"); }));
    ASSERT_TRUE(step("message painted", [&] {
        return e2e::shareOf(e2e::grabScreen(), messages, kCustomerBubble) >= bubbles + 0.01;
    }));
    checkShot(QStringLiteral("back-online"), main, messages, kReceptionPage, 0.4);
    ASSERT_NO_FATAL_FAILURE(quit());
}

} // namespace restart_e2e
