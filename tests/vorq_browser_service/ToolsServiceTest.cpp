// Tool clicks, the tools panel and outside links over the process's shared core,
// logged in on the stand-in, so that the plug-in service answers for real.
#include "../vorq_browser/RecordingWindow.h"
#include "agent/AgentKit.h"
#include "common/SharedAgent.h"
#include "common/TestSupport.h"
#include "common/UrlCatcher.h"
#include "devserver/DevServer.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_browser/browser/GalleryWidget.h"
#include "vorq_browser/browser/ToolsClickProcess.h"
#include "vorq_browser/browser/ToolsLayoutWidget.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/Toast.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vorq;
using browsertest::RecordingWindow;
using testsupport::pumpUntil;

namespace {

// Logged in as Agent01 with its settings read; each test runs in a process of its own.
class ToolsServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(testsupport::startLoggedInAgent(server, root.path().toStdString(), agent), "");
    }
    void TearDown() override { agent.reset(); }

    std::size_t requestsTo(const std::string& path) const { return server->httpRequestsTo(path); }
    static QStringList names(const GalleryWidget* gallery)
    {
        QStringList list;
        for (const GalleryPhotoWidget* tile : gallery->Tiles())
            list.append(tile->ToPhotoData().name);
        return list;
    }

    // The stand-in answers the agent's information with the type from now on; the dropped
    // connection logs in again, after which the waiter service asks for it anew.
    void serveRealTypeAndReconnect(int realType)
    {
        devserver::HttpExchange script;
        script.method = "POST";
        script.body = R"({"waiterInfo":{"mallId":1001,"mallName":"Stand-in mall","waiterAuth":1,"venderId":"10001",
            "realType":)" + std::to_string(realType) + R"(,"status":1,"statusStrate":"online","venderLogo":""}})";
        ASSERT_EQ(200, server->answerAs("/waiter/script", script).status);
        server->dropConnections();
    }

    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<agent::Agent> agent;
    QTemporaryDir root;
};

} // namespace

TEST_F(ToolsServiceTest, ThePanelListsThePluginsAndTheRefreshButtonFetchesThemAgain)
{
    ToolsLayoutWidget panel(nullptr, nullptr, ShowInToolsPage);
    panel.resize(560, 600);
    panel.show();
    const auto listed = [&](const char* name) {
        return panel.PluginGallery() && names(panel.PluginGallery()).contains(QLatin1String(name));
    };
    ASSERT_TRUE(pumpUntil([&] { return listed("Order helper"); }, 15000));
    EXPECT_TRUE(listed("Delivery tracker"));
    EXPECT_FALSE(listed("Spring banner")) << "banners are no tools";

    devserver::HttpExchange script;
    script.method = "POST";
    script.body = R"({"hostPlugins":[{"name":"Fresh tool","request_url":"https://plugins.zorvan.com/fresh",
        "sort":1,"config_args":"{\"serialNo\":\"fresh\",\"openLocation\":3,\"free\":true}"}]})";
    ASSERT_EQ(200, server->answerAs("/plugin/script", script).status);
    const std::size_t listsBefore = requestsTo("/pluginapi/getList");
    panel.findChild<PushButton*>(QStringLiteral("toolsPluginRefresh"))->click();
    ASSERT_TRUE(pumpUntil([&] { return listed("Fresh tool"); }, 15000));
    EXPECT_GT(requestsTo("/pluginapi/getList"), listsBefore);
    EXPECT_FALSE(listed("Delivery tracker"));
}

// The panel made beside the box the agent types in, and its list coming from the service,
// leave the keyboard in the box.
TEST_F(ToolsServiceTest, ThePanelAndItsListComingLeaveTheKeyboardWhereTheAgentTypes)
{
    QWidget window;
    auto* box = new QLineEdit(&window);
    auto* panel = new ToolsLayoutWidget(&window, nullptr, ShowInPluginPage);
    auto* row = new QHBoxLayout(&window);
    row->addWidget(box);
    row->addWidget(panel);
    window.resize(900, 600);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(pumpUntil([&] { return QApplication::activeWindow() == &window; }));
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    ASSERT_TRUE(pumpUntil([&] { return panel->PluginGallery() && !panel->PluginGallery()->Tiles().isEmpty(); }, 15000));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ok"));
    EXPECT_EQ(box->text(), QStringLiteral("ok")) << "the keyboard went to "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
}

TEST_F(ToolsServiceTest, APluginOpensAtTheAddressTheServiceResolves)
{
    RecordingWindow plugins;
    VORQBrowser::Instance()->SetBrowserMap(QStringLiteral("plugin_browser"), &plugins);
    QWidget host;
    host.resize(300, 200);
    host.show();
    ToolsClickProcess process(&host, QStringLiteral("plugin_browser"));
    // The service has its list once the refresh after the login has run.
    ToolsLayoutWidget panel(nullptr, nullptr, ShowInPluginPage);
    ASSERT_TRUE(pumpUntil([&] { return panel.PluginGallery() && !panel.PluginGallery()->Tiles().isEmpty(); }, 15000));

    EXPECT_EQ(process.OpenPluginDirectly(QStringLiteral("host-order-helper"), 2, true), 0);
    ASSERT_TRUE(pumpUntil([&] { return !plugins.opens.isEmpty(); }));
    const RecordingWindow::Open open = plugins.opens[0];
    // A free plug-in of the host opens signed in.
    const QUrl signedIn(open.url);
    EXPECT_EQ(signedIn.path(), QStringLiteral("/plugin/freeLogin")) << open.url.toStdString();
    EXPECT_TRUE(QUrlQuery(signedIn)
                    .queryItemValue(QStringLiteral("pluginUrl"), QUrl::FullyDecoded)
                    .startsWith(QLatin1String("https://plugins.zorvan.com/host-order-helper")));
    EXPECT_EQ(open.pluginId, QStringLiteral("host-order-helper"));
    EXPECT_EQ(open.type, PluginPage);

    // An id the service cannot open shows the tip and no tab.
    EXPECT_EQ(process.OpenPluginDirectly(QStringLiteral("no-such-plugin"), 2, true), 0);
    ASSERT_TRUE(pumpUntil([&] { return !host.findChildren<Toast*>().isEmpty(); }));
    EXPECT_EQ(plugins.opens.size(), 1);

    // A refresh without renewal reloads the open tab with a fresh address, not signed in again.
    process.getToolsHandler()->RefreshPluginUrl(QStringLiteral("host-order-helper"), false, -1);
    ASSERT_TRUE(pumpUntil([&] { return !plugins.pluginLoads.isEmpty(); }));
    EXPECT_EQ(plugins.pluginLoads[0].first, QStringLiteral("host-order-helper"));
    EXPECT_TRUE(plugins.pluginLoads[0].second.startsWith(QLatin1String("https://plugins.zorvan.com/host-order-helper")))
        << plugins.pluginLoads[0].second.toStdString();
    VORQBrowser::Instance()->SetBrowserMap(QStringLiteral("plugin_browser"), nullptr);
}

TEST_F(ToolsServiceTest, OutsideLinksOpenSignedInOnTrustedHostsOnly)
{
    UrlCatcher catcher({QStringLiteral("http"), QStringLiteral("https")});
    const QString trusted = QStringLiteral("https://shop.zorvan.com/page?x=1&y=%C3%A9");
    VORQBrowser* browser = VORQBrowser::Instance();

    browser->OpenOutSideUrl(QStringLiteral("www.example.org/a?b=1"), true);
    ASSERT_TRUE(pumpUntil([&] { return catcher.opened.size() == 1; }));
    EXPECT_EQ(catcher.opened[0], QUrl("https://www.example.org/a?b=1"));

    browser->OpenOutSideUrl(trusted, false);
    ASSERT_TRUE(pumpUntil([&] { return catcher.opened.size() == 2; }));
    EXPECT_EQ(catcher.opened[1], QUrl(trusted)) << "no free login asked for";

    // The first trusted link is signed in through the relay, with the login cookies (none
    // without the engine, so the passport's token is scripted).
    devserver::HttpExchange script;
    script.method = "POST";
    script.body = R"({"passportReply":{"code":"200","msg":"success",
        "data":{"request_id":"r-1","web_auth_token":"web-token-9"}}})";
    ASSERT_EQ(200, server->answerAs("/plugin/script", script).status);
    browser->OpenOutSideUrl(trusted, true);
    ASSERT_TRUE(pumpUntil([&] { return catcher.opened.size() == 3; }, 10000));
    const QUrl relay = catcher.opened[2];
    EXPECT_EQ(relay.toString(QUrl::RemoveQuery), QString::fromStdString(server->httpBase() + "/npl/relay"));
    EXPECT_EQ(QUrl(QUrlQuery(relay).queryItemValue("ReturnUrl", QUrl::FullyDecoded)), QUrl(trusted))
        << relay.toString().toStdString();
    EXPECT_EQ(requestsTo("/npl/get_token"), 1u);

    // Signed in just now: the next one opens as it is.
    browser->OpenOutSideUrl(trusted, true);
    ASSERT_TRUE(pumpUntil([&] { return catcher.opened.size() == 4; }));
    EXPECT_EQ(catcher.opened[3], QUrl(trusted));

    browser->OpenOutSideUrl(QStringLiteral("file:///etc/passwd"), true);
    testsupport::pumpFor(200);
    EXPECT_EQ(catcher.opened.size(), 4);
}

TEST_F(ToolsServiceTest, TheCommonToolsShrinkWhenTheAgentTurnsToAReducedTypeAndStaySo)
{
    std::shared_ptr<WaiterService> waiter = VORQCore::shareInstance()->waiterService();
    ASSERT_TRUE(waiter);
    // The service owns the recorders; what they are told outlives the test.
    auto told = std::make_shared<std::vector<int>>();
    const auto newRecorder = [told] {
        auto* recorder = new WaiterTypeObserver;
        recorder->onRealTypeChanged = [told](int type) { told->push_back(type); };
        return recorder;
    };
    const auto toldLast = [told](int type) { return !told->empty() && told->back() == type; };
    const auto namesOf = [](const QList<GalleryPhotoData>& tiles) {
        QStringList list;
        for (const GalleryPhotoData& tile : tiles)
            list.append(tile.name);
        return list;
    };
    const QStringList full = namesOf(ToolsLayoutWidget::CommonTools(false, ShowInToolsPage));
    const QStringList reduced = namesOf(ToolsLayoutWidget::CommonTools(true, ShowInToolsPage));
    ASSERT_LT(reduced.size(), full.size());
    std::unique_ptr<ToolsLayoutWidget> panel;
    const auto shown = [&panel] { return names(panel->CommonGallery()).join(QStringLiteral(", ")).toStdString(); };
    const auto listed = [](const QStringList& tools) { return tools.join(QStringLiteral(", ")).toStdString(); };

    // The stand-in's agent starts reduced (2); the panel is built once it is full.
    ASSERT_TRUE(pumpUntil([] { return VORQCore::shareInstance()->getRealType() == 2; }, 15000));
    WaiterTypeObserver* recorder = newRecorder();
    waiter->addWaiterRealTypeObserver(recorder);
    serveRealTypeAndReconnect(1);
    ASSERT_TRUE(pumpUntil([&] { return toldLast(1); }, 15000));

    panel = std::make_unique<ToolsLayoutWidget>(nullptr, nullptr, ShowInToolsPage);
    panel->resize(560, 600);
    panel->show();
    ASSERT_EQ(shown(), listed(full));
    // Registered after the panel's, so the panel has been told when this one is.
    waiter->removeWaiterRealTypeObserver(recorder);
    recorder = newRecorder();
    waiter->addWaiterRealTypeObserver(recorder);

    serveRealTypeAndReconnect(22);
    ASSERT_TRUE(pumpUntil([&] { return toldLast(22); }, 15000));
    EXPECT_EQ(shown(), listed(reduced));

    // A full type again leaves the reduced tiles as they are.
    serveRealTypeAndReconnect(1);
    ASSERT_TRUE(pumpUntil([&] { return toldLast(1); }, 15000));
    EXPECT_EQ(shown(), listed(reduced));

    // A panel that is gone is told nothing.
    panel.reset();
    serveRealTypeAndReconnect(3);
    ASSERT_TRUE(pumpUntil([&] { return toldLast(3); }, 15000));
    EXPECT_EQ(VORQCore::shareInstance()->getRealType(), 3);
    waiter->removeWaiterRealTypeObserver(recorder);
}
