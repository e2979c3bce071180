// The real workbench program across a second start and across a lost connection: the
// size the agent gave the main window comes back at the next start, and a connection the
// stand-in drops shows the offline banner until the program has logged in again on its
// own, with the open consultation working as before.
#include "E2eFixture.h"

#include "agent/AgentKit.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QJsonObject>

#include <atomic>
#include <memory>
#include <string>

// Named, for it shares a unity batch with the consultation's file.
namespace restart_e2e {

using e2e::customerWrites;
using e2e::kCustomerBubble;
using e2e::kLeftBar;
using e2e::kMainMinimum;
using e2e::kReceptionPage;
using e2e::kWaitingPill;
using e2e::packetsOf;

// The pause before each login try after a lost connection, in the dropped connection's run.
const int kReloginPauseMs = 3000;

// The reception screen's offline banner in the yellow of its state
// (modules/vorq_ui_base/resources/css/default/inputs.css, InfoTipWidget[state="yellow"]).
const QColor kOfflineBanner(0xFF, 0xF7, 0xE8);

class WorkbenchRestartE2e : public e2e::E2eFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(E2eFixture::SetUp());
    }

    // Starts the program and logs in as the agent through its login window; the main
    // window's rectangle on the screen once it is mapped, empty when a step failed.
    QRect startAndLogIn(std::size_t auths)
    {
        if (!run->start()) {
            ADD_FAILURE() << "the program's probe did not answer";
            return QRect();
        }
        if (loginWindowPlaced().isEmpty() || !logIn(QStringLiteral("Agent01"), QStringLiteral("any-password")))
            return QRect();
        const QRect main = mainWindowShown(auths);
        return !main.isEmpty() && examPutOff() ? main : QRect();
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
    static QJsonObject receptionRequest()
    {
        return QJsonObject{{QStringLiteral("op"), QStringLiteral("js")},
                           {QStringLiteral("name"), QStringLiteral("ReceptionChatAreaWidgetBackZaved")}};
    }
    QJsonObject receptionPage()
    {
        QJsonObject request = receptionRequest();
        request[QStringLiteral("script")] = e2e::kPageText;
        return run->probe().ask(request);
    }

    bool pageShows(const char* text)
    {
        return receptionPage().value(QStringLiteral("result")).toString().contains(QString::fromUtf8(text));
    }
};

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
    checkShot(QStringLiteral("resized"), resized, {{leftBar, kLeftBar, 0.5}});
    ASSERT_NO_FATAL_FAILURE(quit());

    // The second start of the same account on the same machine: the login window has the
    // account filled and the keyboard in the password field, so that the first keys typed
    // are the password and Enter logs in.
    ASSERT_TRUE(run->start()) << "the program's probe did not answer";
    ASSERT_TRUE(logInAgain(QStringLiteral("Agent01"), QStringLiteral("typed-at-once")));
    ASSERT_FALSE(mainWindowShown(2).isEmpty());
    // The stored size is read while the window shows, and taken a moment after.
    QRect second;
    EXPECT_TRUE(step("stored size taken", [&] {
        second = e2e::xGeometry(mainWindowId);
        return second.size() == wanted;
    })) << second.width() << " x " << second.height();
    ASSERT_TRUE(examPutOff());
    second = e2e::xGeometry(mainWindowId);
    EXPECT_TRUE(screen.contains(second)) << "the main window leaves the screen";
    // Placed in the middle of the screen, where the program puts it at every start.
    EXPECT_LE(qAbs(second.center().x() - screen.center().x()), 1) << second.x();
    EXPECT_LE(qAbs(second.center().y() - screen.center().y()), 1) << second.y();
    // Drawn at that size: the left bar in its colour down the window's side.
    const QRect secondBar =
        e2e::rectOf(run->probe().widget(QString(), QString(), QStringLiteral("vorq::MainLeftBar")));
    EXPECT_EQ(second.height(), secondBar.height());
    // With no restore time set, a new start clears the consulting list: the login's
    // consultation log, stored, lists none of the day's three.
    ASSERT_TRUE(step("second log pulled", [&] { return packetsOf(standIn, "chat_session_log") >= 2; }));
    testsupport::pumpFor(testsupport::slowed(3000));
    for (const char* pin : {"cust1", "cust2", "cust3"})
        EXPECT_FALSE(run->probe()
                         .row(QString::fromStdString(agent::consultationID(pin)))
                         .value(QStringLiteral("found"))
                         .toBool())
            << pin << " listed at the second start";
    checkShot(QStringLiteral("stored-size"), second, {{secondBar, kLeftBar, 0.5}});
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
    e2e::click(row.center());
    e2e::xdotool({QStringLiteral("mousemove"), QString::number(main.center().x()), QString::number(main.bottom() - 5)});
    ASSERT_TRUE(step("chat head", [&] {
        const QJsonObject head = run->probe().widget(QString(), QStringLiteral("cust1"), QStringLiteral("QLabel"));
        return head.value(QStringLiteral("visible")).toBool() &&
               head.value(QStringLiteral("window")).toString() == QLatin1String("MainWindow");
    }));
    ASSERT_TRUE(step("first-page pull", [&] { return e2e::firstPageAsked(standIn, "cust1", histories); }));
    ASSERT_TRUE(customerWrites(standIn, "cust1", "cust1-before", "我的包裹发出了吗？"));
    ASSERT_TRUE(step("message before the drop", [&] { return pageShows("我的包裹发出了吗？"); }));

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
    // It says the account is offline, in Chinese as the program starts, and shows it.
    ASSERT_TRUE(step("offline text", [&] {
        return run->probe()
            .widget(QStringLiteral("InfoBtn"), QString::fromUtf8("当前账号已离线，请检查网络。"), QStringLiteral("QPushButton"))
            .value(QStringLiteral("visible"))
            .toBool();
    }));
    ASSERT_TRUE(step("offline banner painted",
                     [&] { return e2e::shareOf(e2e::grabScreen(), bannerRect, kOfflineBanner) >= 0.5; }));
    checkShot(QStringLiteral("offline"), main, {{bannerRect, kOfflineBanner, 0.5}});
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
    ASSERT_TRUE(customerWrites(standIn, "cust1", "cust1-after", "谢谢，发票怎么开？"));
    ASSERT_TRUE(step("message after the relogin", [&] { return pageShows("谢谢，发票怎么开？"); }));
    // Its white bubble on the screen, the list scrolled to it.
    ASSERT_TRUE(step("message painted", [&] {
        const QRect bubble = elementOnScreen(receptionRequest(), QStringLiteral("document.querySelector("
                                                                                "'.row[data-id=\"cust1-after\"] .bubble')"));
        return messages.contains(bubble) && e2e::shareOf(e2e::grabScreen(), bubble, kCustomerBubble) >= 0.3;
    }));
    checkShot(QStringLiteral("back-online"), main, {{messages, kReceptionPage, 0.4}});
    ASSERT_NO_FATAL_FAILURE(quit());
}

} // namespace restart_e2e
