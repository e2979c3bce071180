// The workbench's window under a real X server: its registered pages, a page of the
// home domain served through the proxy, its screenshot, and a round trip of the bridge.
#include "WorkbenchTest.h"

#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_ui_base/TitleBar.h"

#include "devserver/DevServer.h"

#include <QWebEnginePage>

#include <set>

using namespace uiharness;
using uitest::WorkbenchTest;

TEST_F(WorkbenchTest, TheWindowShowsItsRegisteredPagesInTheirColours)
{
    EXPECT_EQ(vorq::VORQBrowser::Instance()->GetBrowserFromMap(QStringLiteral("plugin_browser")),
              window->pluginBrowser());
    EXPECT_EQ(vorq::VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("main_web_frame_webview")),
              window->mainWeb());
    ASSERT_TRUE(window->loadMain(pageUrl(homeHost, QStringLiteral("/ui/bridge.html"))));
    vorq::ICefWebWidget* plugin = window->openPlugin(pageUrl(otherHost, QStringLiteral("/ui/bridge.html")),
                                                     QStringLiteral("ui_plugin"));
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(window->titleBar()->isVisible());

    // The pages came through the stand-in, each under its own host (other tests of the
    // program ask for other hosts too).
    std::set<std::string> hosts;
    for (const devserver::HttpExchange& request : standIn().httpRequests())
        if (request.path == "/ui/bridge.html")
            hosts.insert(request.host);
    EXPECT_EQ(hosts.count(homeHost), 1u);
    EXPECT_EQ(hosts.count(otherHost), 1u);

    // Both pages painted: a blank or black capture holds neither colour.
    const QImage shot = saveScreenshot(window->window(), QStringLiteral("window_two_pages"), otherColour, 0.1);
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(colourShare(shot, homeColour), 0.2);
    EXPECT_GT(colourShare(shot, otherColour), 0.1);
}

TEST_F(WorkbenchTest, AnEchoRequestGoesToTheStandInAndItsReplyIntoThePage)
{
    QWebEnginePage* page = loadBridgePage();
    ASSERT_NE(page, nullptr);
    Json::Value request(Json::objectValue);
    request["reqId"] = 7;
    request["msgType"] = "echo";
    request["timeoutSec"] = 5;
    request["body"]["text"] = "hello";
    const std::size_t before = receivedOf("echo").size();
    bridgeCall(page, "tcpRequest", request);

    const Json::Value reply = awaitAnswer(page, "onTcpReply");
    EXPECT_EQ(reply["reqId"], 7);
    EXPECT_EQ(reply["code"], 1);
    EXPECT_EQ(reply["msgType"], "echo");
    EXPECT_EQ(reply["body"]["text"], "hello");
    const std::vector<Json::Value> sent = receivedOf("echo");
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back()["body"]["text"], "hello");
    // The answer written into the page shows in its window.
    const QImage shot = saveScreenshot(window->window(), QStringLiteral("echo_reply"), answerColour, 0.001);
    EXPECT_GT(colourShare(shot, homeColour), 0.2);
    EXPECT_GT(colourShare(shot, answerColour), 0.001);
}
