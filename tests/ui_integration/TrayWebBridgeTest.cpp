// The tray in the web layout over the main web page: the page reports customer messages
// and their reading through the bridge, and hears the popups' clicks.

#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_ui/tray/SystemTrayIcon.h"

#include <QWebEnginePage>
#include <QWidget>

#include <json/json.h>

#include <memory>

// Named: the cases share one unity build with the other tests of the program.
namespace traywebbridgetest {

using uiharness::answers;
using uiharness::bridgeCall;
using uitest::pageMessage;

Json::Value customer(const char* id, int unread)
{
    Json::Value session(Json::objectValue);
    session["sessionType"] = 4;
    session["sessionID"] = id;
    session["ownerApp"] = "im.customer";
    session["ownerPin"] = "web-buyer";
    session["venderID"] = "v1";
    session["unreadCount"] = unread;
    session["lastTime"] = Json::UInt64(1766100000000ULL);
    return session;
}

class TrayWebBridgeTest : public uitest::WorkbenchTest
{
};

TEST_F(TrayWebBridgeTest, ThePageReportsMessagesAndHearsTheClicks)
{
    QWebEnginePage* page = loadBridgePage();
    ASSERT_NE(page, nullptr);
    QWidget mainWindow;
    vorq::SystemTrayIcon tray(&mainWindow, nullptr);
    tray.init(false);
    tray.setNewUIMode(true);

    Json::Value shown(Json::objectValue);
    shown["type"] = "customer_message";
    shown["session"] = customer("web-1:im.customer:v1", 0);
    bridgeCall(page, "tcpRequest", pageMessage(81, "reqId", "local.notification.show", shown));
    ASSERT_TRUE(testsupport::pumpUntil([&tray] { return tray.unreadSessions().size() == 1; }, 10000));
    EXPECT_EQ(tray.unreadSessions().first()->unreadCount, 1) << "a count of 0 enters with 1";

    // Reading comes from the page too; an action in capitals is no action.
    Json::Value read(Json::objectValue);
    read["action"] = "READ";
    read["session"] = customer("web-1:im.customer:v1", 0);
    bridgeCall(page, "tcpRequest", pageMessage(82, "reqId", "local.notification.session_action", read));
    testsupport::pumpFor(500);
    EXPECT_EQ(tray.unreadSessions().size(), 1);
    read["action"] = "read";
    bridgeCall(page, "tcpRequest", pageMessage(83, "reqId", "local.notification.session_action", read));
    ASSERT_TRUE(testsupport::pumpUntil([&tray] { return tray.unreadSessions().isEmpty(); }, 10000));

    // A click on the popup of a session no longer listed still tells the page its type
    // and id.
    tray.openSession(4, QStringLiteral("web-gone:im.customer:v1"));
    ASSERT_TRUE(testsupport::pumpUntil([page] { return !answers(page, "onNativeNotificationClick").empty(); }, 10000));
    const Json::Value click = answers(page, "onNativeNotificationClick").front();
    EXPECT_EQ(click["type"].asString(), "customer_message");
    EXPECT_EQ(click["session"]["sessionType"].asInt(), 4);
    EXPECT_EQ(click["session"]["sessionID"].asString(), "web-gone:im.customer:v1");
    EXPECT_EQ(click["session"].size(), 10u);

    tray.slotViewNotice();
    ASSERT_TRUE(testsupport::pumpUntil([page] { return answers(page, "onNativeNotificationClick").size() == 2; },
                                       10000));
    EXPECT_EQ(answers(page, "onNativeNotificationClick").back()["type"].asString(), "notice");
}

} // namespace traywebbridgetest
