// The reception screen's plug-in column with the browser engine of the case's process:
// its plug-in pages and the reception page's stand-in served by the stand-in as the
// engine's proxy (the home domain), the list page by the stand-in on the loopback host,
// over the core logged in on it.

#include "WorkbenchTest.h"

#include "Questions.h"
#include "UiHarness.h"
#include "common/BrowserEngine.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_browser/browser/ToolsClickProcess.h"
#include "vorq_browser/browser/WebContainer.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/WorkbenchTimings.h"
#include "vorq_ui/reception/plugin/ReceptionPluginPanelWidget.h"
#include "vorq_ui/utils/PluginListWebConfig.h"
#include "vorq_ui_base/Toast.h"

#include <json/value.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using testsupport::dropToasts;
using testsupport::toastTexts;

namespace receptionplugintest {

using vorq::ICefWebWidget;
using vorq::ReceptionPluginPanelWidget;

const int kPageMs = 60000;
const int kAnswerMs = 15000;
const int kSoonReopenMs = 2000;
const char kReceptionView[] = "reception_frame_webview";

QString fixturePage(const QString& query = QString())
{
    return uiharness::pageUrl("www.example.test", QStringLiteral("/ui/pluginpage.html") + query);
}

std::string json(const Json::Value& value)
{
    return JSONUtils::stringFromJSON(value);
}

// Whether the widget's page has loaded and the workbench answered it.
bool bridgeReady(ICefWebWidget* widget)
{
    return testsupport::pumpUntil(
        [widget] {
            QWebEnginePage* page = uiharness::pageOf(widget);
            return page && uiharness::evaluate(page, QStringLiteral("window.bridgeReady === true")).toBool();
        },
        kPageMs);
}

// The argument lists of the workbench's calls of the page function, in order.
Json::Value calls(ICefWebWidget* widget, const char* function)
{
    const QVariant text = uiharness::evaluate(uiharness::pageOf(widget),
                                              QStringLiteral("calls('%1')").arg(QLatin1String(function)));
    Json::Value parsed(Json::arrayValue);
    if (!JSONUtils::parseJSON(text.toString().toStdString(), parsed))
        return Json::Value(Json::arrayValue);
    return parsed;
}

// Waits for the nth call (1-based); its arguments, null when it did not come in time.
Json::Value awaitCall(ICefWebWidget* widget, const char* function, Json::ArrayIndex n = 1)
{
    Json::Value found;
    testsupport::pumpUntil(
        [&] {
            found = calls(widget, function);
            return found.size() >= n;
        },
        kAnswerMs);
    return found.size() >= n ? found[n - 1] : Json::Value();
}

// A request of the plug-in table from the page.
void pluginCall(ICefWebWidget* widget, const char* method, const std::string& param)
{
    uiharness::evaluate(uiharness::pageOf(widget),
                        QStringLiteral("pluginCall('%1', %2); true;")
                            .arg(QLatin1String(method), uiharness::jsText(QString::fromStdString(param))));
}

// A message of the reception page.
void receptionMessage(ICefWebWidget* widget, const char* type, const Json::Value& body)
{
    uiharness::evaluate(uiharness::pageOf(widget),
                        QStringLiteral("master('%1', '%2', JSON.parse(%3)); true;")
                            .arg(QLatin1String(kReceptionView), QLatin1String(type),
                                 uiharness::jsText(QString::fromStdString(json(body)))));
}

class ReceptionPluginPanelTest : public EngineWorkbenchTest
{
protected:
    void SetUp() override
    {
        EngineWorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        // What the cases script or store, put back for the cases after them in the process.
        m_kept = std::make_unique<KeptHandlers>(
            standIn(), std::vector<std::string>{},
            std::vector<std::string>{"getZuvoConfig", "getAssistantVersionAbConfig"});
        m_assistantUrl = VORQCore::shareInstance()->settingService()->getPluginCAABConfigUrl();
        // The assistant's address as the process starts, none fetched: an earlier case's
        // column may have stored its day's, a page of the stand-in the free login goes on to.
        storeAssistantUrl(std::string());
        owner.resize(900, 700);
        new QVBoxLayout(&owner);
    }
    void TearDown() override
    {
        if (m_reception)
            vorq::VORQBrowser::Instance()->SetCefViewMap(QLatin1String(kReceptionView), nullptr);
        delete panel;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        testsupport::pumpFor(50);
        vorq::WorkbenchTimings::set(vorq::WorkbenchTimings());
        if (!m_kept)
            return;
        m_kept.reset();
        forgetPluginListConfig();
        storeAssistantUrl(m_assistantUrl);
    }

    static void storeAssistantUrl(const std::string& url)
    {
        std::shared_ptr<SettingService> settings = VORQCore::shareInstance()->settingService();
        if (settings->getPluginCAABConfigUrl() == url)
            return;
        auto stored = std::make_shared<bool>(false);
        settings->setPluginCAABConfigUrl(url, [stored](int) { *stored = true; });
        EXPECT_TRUE(testsupport::pumpUntil([stored] { return *stored; })) << "the assistant's address stayed";
    }

    // For a case that waits for the start's reopening before anything else: the panel built
    // next reopens the last run's plug-ins after kSoonReopenMs, not the program's 5 s.
    static void reopenSoon()
    {
        vorq::WorkbenchTimings timings;
        timings.pluginReopenDelay = kSoonReopenMs;
        vorq::WorkbenchTimings::set(timings);
    }

    ReceptionPluginPanelWidget* build()
    {
        panel = new ReceptionPluginPanelWidget(&owner);
        owner.layout()->addWidget(panel);
        owner.show();
        return panel;
    }

    // A fixture page in a plug-in tab of the panel's browser, once the workbench answers it.
    ICefWebWidget* openPluginPage(const QString& pluginId, const QString& query = QString())
    {
        vorq::IBrowserWidget* browser = panel->browser();
        const vorq::BrowserResult opened = browser->OpenUrl(fixturePage(query), true, -1, pluginId, PluginPage,
                                                            panel->toolsProcess()->getToolsHandler(), true);
        vorq::TabContainer* container = opened.GetSuccess() ? browser->GetWebContainer(opened.GetString()) : nullptr;
        ICefWebWidget* widget = container ? container->GetWebKernal() : nullptr;
        return widget && bridgeReady(widget) ? widget : nullptr;
    }

    // The reception page's place: a view of that name showing the fixture page.
    ICefWebWidget* receptionPage()
    {
        ICefWebWidget* widget = vorq::VORQBrowser::Instance()->CreateBrowserInside(&owner, ChatPage);
        if (!widget)
            return nullptr;
        const QString name = QLatin1String(kReceptionView);
        widget->GetWidget()->setObjectName(name);
        vorq::VORQBrowser::Instance()->SetCefViewMap(name, widget);
        widget->LoadUrl(fixturePage(QStringLiteral("?reception=1")), name, false);
        m_reception = widget;
        return bridgeReady(widget) ? widget : nullptr;
    }

    // The address of the browser's current tab.
    QString currentUrl() const
    {
        vorq::IBrowserWidget* browser = panel->browser();
        return browser->GetTabUrl(browser->GetCurrentTabId().GetString()).GetString();
    }

    QWidget owner;
    QPointer<ReceptionPluginPanelWidget> panel;
    ICefWebWidget* m_reception = nullptr;
    std::unique_ptr<KeptHandlers> m_kept;
    std::string m_assistantUrl;
};

TEST_F(ReceptionPluginPanelTest, TheListTabFollowsTheConfiguration)
{
    // The configuration comes late: a list tab asked before it shows the native page,
    // one asked after it the configured page on the loopback host, with the agent's pin.
    const std::string listUrl =
        "http://127.0.0.1:" + std::to_string(standIn().httpPort()) + "/ui/pluginpage.html?list=1";
    Json::Value config(Json::objectValue);
    config["pluginListUrl"] = listUrl;
    config["pluginListSwitch"] = true;
    config["grayScale"] = 100;
    Json::Value answer(Json::objectValue);
    answer["code"] = "0";
    answer["subCode"] = "0";
    answer["msg"] = "success";
    answer["body"] = config;
    devserver::HttpAnswer held = devserver::HttpAnswer::json(answer);
    held.holdKey = "plugin-list-config";
    // The configuration is asked anew, as at the process's first panel.
    forgetPluginListConfig();
    standIn().handleFunction("getZuvoConfig", [held](const Json::Value& body, const devserver::HttpExchange&) {
        if (body["configKey"].asString() != "plugin_list_config")
            return devserver::HttpAnswer::json(Json::Value(Json::objectValue));
        return held;
    });

    build();
    ASSERT_TRUE(panel->browser());
    EXPECT_EQ(vorq::VORQBrowser::Instance()->GetBrowserFromMap(QStringLiteral("plugin_browser")), panel->browser());
    QSignalSpy resized(panel.data(), &ReceptionPluginPanelWidget::sigPluginResize);
    owner.resize(700, 600);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !resized.isEmpty(); }));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return standIn().heldAnswers("plugin-list-config") == 1; }, kAnswerMs));
    auto* newTab = panel->browser()->findChild<QPushButton*>(QStringLiteral("TabBarNewTabButton"));
    ASSERT_TRUE(newTab);

    QSignalSpy current(panel.data(), &ReceptionPluginPanelWidget::SigTabChangeActive);
    QTest::mouseClick(newTab, Qt::LeftButton);
    const QString listId = QLatin1String(vorq::PluginListWebConfig::kListPluginId);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !current.isEmpty(); }, kAnswerMs));
    EXPECT_EQ(current.last().at(0).toString(), listId);
    const QString nativeTab = panel->browser()->GetCurrentTabId().GetString();
    ASSERT_FALSE(nativeTab.isEmpty());
    EXPECT_EQ(panel->browser()->GetTabIdByTitle(QStringLiteral("My tools")).GetString(), nativeTab)
        << "the native tools page";
    const int tabs = panel->browser()->GetTabCount().GetInt();

    standIn().release("plugin-list-config");
    ASSERT_TRUE(testsupport::pumpUntil([] { return vorq::PluginListWebConfig::instance().loaded; }, kAnswerMs));
    const QString pin = VORQCore::shareInstance()->currentUser().pin;
    ASSERT_FALSE(pin.isEmpty());
    const QString page = QString::fromStdString(listUrl) + "&pin=" + pin;
    EXPECT_EQ(vorq::PluginListWebConfig::pageUrl(), page);

    QTest::mouseClick(newTab, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return currentUrl() == page; }, kAnswerMs)) << currentUrl().toStdString();
    EXPECT_EQ(current.last().at(0).toString(), listId);
    EXPECT_EQ(panel->browser()->GetTabCount().GetInt(), tabs) << "the web list page took the native one's place";
    vorq::TabContainer* container =
        panel->browser()->GetWebContainer(panel->browser()->GetCurrentTabId().GetString());
    ICefWebWidget* list = container ? container->GetWebKernal() : nullptr;
    ASSERT_TRUE(list);
    EXPECT_TRUE(testsupport::pumpUntil(
        [list] {
            return uiharness::evaluate(uiharness::pageOf(list), QStringLiteral("document.title")).toString()
                   == QStringLiteral("plugin 127.0.0.1");
        },
        kPageMs))
        << "the list page came from the loopback host: "
        << uiharness::evaluate(uiharness::pageOf(list), QStringLiteral("document.title")).toString().toStdString();
}

TEST_F(ReceptionPluginPanelTest, ThePluginsOfTheLastRunReopenAfterFiveSeconds)
{
    // A saved list that does not parse reopens the customer assistant alone; a known
    // plug-in reopens with the assistant after it.
    const struct
    {
        const char* saved;
        QStringList reopened;
    } cases[] = {
        {"{\"PluginOpenInfo\": [", {vorq::kAssistant}},
        {"{\"PluginOpenInfo\": [\"host-delivery\"]}", {QStringLiteral("host-delivery"), vorq::kAssistant}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        if (panel) {
            delete panel;
            EXPECT_EQ(vorq::VORQBrowser::Instance()->GetBrowserFromMap(QStringLiteral("plugin_browser")), nullptr)
                << "a gone panel's browser stays registered";
        }
        VORQCore::shareInstance()->settingService()->setPluginOpenInfo(c.saved);
        build();
        ASSERT_TRUE(panel->browser());
        vorq::IBrowserWidget* browser = panel->browser();
        testsupport::pumpFor(3000);
        for (const QString& id : c.reopened)
            EXPECT_FALSE(browser->HasPluginTab(PluginPage, id)) << "opened before its time: " << id.toStdString();
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] {
                for (const QString& id : c.reopened) {
                    if (!browser->HasPluginTab(PluginPage, id))
                        return false;
                }
                return true;
            },
            kAnswerMs));
    }
}

TEST_F(ReceptionPluginPanelTest, TheAssistantsTabIsNamedForItUntilItsPageNamesIt)
{
    // With no chat open the column reopens the assistant alone, whose page here (the
    // stand-in's default) has no title of its own: it never names the tab.
    VORQCore::shareInstance()->settingService()->setPluginOpenInfo("");
    reopenSoon();
    build();
    ASSERT_TRUE(panel->browser());
    vorq::IBrowserWidget* browser = panel->browser();
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return browser->HasPluginTab(PluginPage, vorq::kAssistant); }, kAnswerMs));
    testsupport::pumpFor(1500);
    EXPECT_EQ(browser->GetAllTabTitles().GetString(), QStringLiteral("Assistant"));
    // The name is ours, not a page's: it follows a change of the language, both ways.
    {
        testsupport::InChinese chinese;
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] { return browser->GetAllTabTitles().GetString() == QStringLiteral("客户助手"); }, 5000))
            << browser->GetAllTabTitles().GetString().toStdString();
    }
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return browser->GetAllTabTitles().GetString() == QStringLiteral("Assistant"); }, 5000))
        << browser->GetAllTabTitles().GetString().toStdString();
}

TEST_F(ReceptionPluginPanelTest, TheAssistantAddressIsFetchedAtMostOnceInThirtySecondsAfterASuccess)
{
    // The first fetch is refused, which starts no wait: the next request fetches again.
    auto asked = std::make_shared<std::atomic<int>>(0);
    standIn().handleFunction("getAssistantVersionAbConfig", [asked](const Json::Value&, const devserver::HttpExchange&) {
        Json::Value answer(Json::objectValue);
        if ((*asked)++ == 0) {
            answer["code"] = "1";
            answer["msg"] = "busy";
            return devserver::HttpAnswer::json(answer);
        }
        answer["code"] = "0";
        answer["msg"] = "ok";
        answer["data"]["value"] = "https://assistant.standin/v3";
        return devserver::HttpAnswer::json(answer);
    });
    std::shared_ptr<SettingService> settings = VORQCore::shareInstance()->settingService();
    build();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return asked->load() == 1; }, kAnswerMs)) << "fetched after the start";
    testsupport::pumpFor(300);
    EXPECT_NE(settings->getPluginCAABConfigUrl(), "https://assistant.standin/v3");

    emit vorq::VORQCefBusiness::Instance()->SigWaiterAidUpdatePlugin();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return asked->load() == 2; }, kAnswerMs)) << "fetched after a failure";
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return settings->getPluginCAABConfigUrl() == "https://assistant.standin/v3"; }, kAnswerMs));

    emit vorq::VORQCefBusiness::Instance()->SigWaiterAidUpdatePlugin();
    testsupport::pumpFor(1000);
    EXPECT_EQ(asked->load(), 2) << "fetched again within the gap";
}

// The assistant's configured address is still on its way when the agent opens the
// assistant from the chat: the page the agent opened stays as it is (the later action
// wins), and the address is kept for the next opening.
TEST_F(ReceptionPluginPanelTest, AnAssistantOpenedWhileItsAddressIsOnItsWayStaysAsTheAgentOpenedIt)
{
    auto asked = std::make_shared<std::atomic<int>>(0);
    standIn().handleFunction("getAssistantVersionAbConfig", [asked](const Json::Value&, const devserver::HttpExchange&) {
        ++*asked;
        Json::Value answer(Json::objectValue);
        answer["code"] = "0";
        answer["msg"] = "ok";
        answer["data"]["value"] = "https://assistant.standin/v3";
        devserver::HttpAnswer held = devserver::HttpAnswer::json(answer);
        held.holdKey = "assistant address";
        return held;
    });
    std::shared_ptr<SettingService> settings = VORQCore::shareInstance()->settingService();
    build();
    ICefWebWidget* reception = receptionPage();
    ASSERT_TRUE(reception);
    vorq::IBrowserWidget* browser = panel->browser();
    const QString assistant = vorq::kAssistant;
    ASSERT_TRUE(testsupport::pumpUntil([&] { return asked->load() == 1; }, kAnswerMs)) << "fetched after the start";
    // The start's reopening first, then the agent's own opening, from the chat.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return browser->HasPluginTab(PluginPage, assistant); }, kAnswerMs));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            if (browser->ActivatePluginTab(PluginPage, assistant))
                browser->CloseTab(browser->GetCurrentTabId().GetString());
            return !browser->HasPluginTab(PluginPage, assistant);
        },
        kAnswerMs));
    Json::Value tab(Json::objectValue);
    tab["mainTab"] = "mainTab-004";
    receptionMessage(reception, "open_ca_plugin", tab);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return browser->HasPluginTab(PluginPage, assistant); }, kAnswerMs));
    ASSERT_TRUE(browser->ActivatePluginTab(PluginPage, assistant) || browser->IsPluginTabActive(PluginPage, assistant));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !currentUrl().isEmpty(); }, kAnswerMs));
    const QString opened = currentUrl();
    ASSERT_FALSE(opened.contains(QLatin1String("assistant.standin/v3")));

    standIn().release("assistant address");
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return settings->getPluginCAABConfigUrl() == "https://assistant.standin/v3"; }, kAnswerMs));
    testsupport::pumpFor(1000); // time for a reopening to show
    ASSERT_TRUE(browser->HasPluginTab(PluginPage, assistant));
    EXPECT_TRUE(browser->IsPluginTabActive(PluginPage, assistant));
    EXPECT_EQ(currentUrl(), opened) << "the agent's assistant was opened again at the address that came later";

    // The agent's next opening takes the address (inside the free login's).
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            if (browser->ActivatePluginTab(PluginPage, assistant))
                browser->CloseTab(browser->GetCurrentTabId().GetString());
            return !browser->HasPluginTab(PluginPage, assistant);
        },
        kAnswerMs));
    receptionMessage(reception, "open_ca_plugin", tab);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return browser->HasPluginTab(PluginPage, assistant); }, kAnswerMs));
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] {
            browser->ActivatePluginTab(PluginPage, assistant);
            return QUrl::fromPercentEncoding(currentUrl().toUtf8()).contains(QLatin1String("assistant.standin/v3"));
        },
        kAnswerMs))
        << currentUrl().toStdString();
}

TEST_F(ReceptionPluginPanelTest, PagesOpenAndActivatePlugins)
{
    reopenSoon();
    build();
    // The start's reopening of the assistant first, so that it replaces none of the
    // pages below.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return panel->browser()->HasPluginTab(PluginPage, vorq::kAssistant); },
        kAnswerMs));
    ICefWebWidget* asking = openPluginPage(QStringLiteral("asking"));
    ASSERT_TRUE(asking);
    vorq::IBrowserWidget* browser = panel->browser();
    const int before = browser->GetTabCount().GetInt();

    // Another plug-in opened by the page, then made current again by a second request.
    Json::Value open(Json::objectValue);
    open["pluginId"] = "opened";
    open["url"] = fixturePage(QStringLiteral("?n=1")).toStdString();
    pluginCall(asking, "OPenRightPlugin", json(open));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return browser->HasPluginTab(PluginPage, QStringLiteral("opened")); },
                                       kAnswerMs));
    EXPECT_TRUE(browser->IsPluginTabActive(PluginPage, QStringLiteral("opened")));
    ASSERT_TRUE(browser->ActivatePluginTab(PluginPage, QStringLiteral("asking")));
    pluginCall(asking, "OPenRightPlugin", json(open));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return browser->IsPluginTabActive(PluginPage, QStringLiteral("opened")); }, kAnswerMs));
    EXPECT_EQ(browser->GetTabCount().GetInt(), before + 1) << "activated, not opened twice";
    // The workbench's own request for an open plug-in activates it too.
    emit vorq::SignalCenter::instance()->sigOpenRightPlugin(2, QStringLiteral("asking"));
    EXPECT_TRUE(browser->IsPluginTabActive(PluginPage, QStringLiteral("asking")));
    EXPECT_EQ(browser->GetTabCount().GetInt(), before + 1);

    // Addresses that are not web pages open nothing; an expired plug-in without id opens
    // in the tab kept for expired pages.
    for (const char* refused : {"javascript:window.opened=1", "file:///etc/passwd", "ftp://www.example.test/x"}) {
        Json::Value bad(Json::objectValue);
        bad["pluginId"] = "refused";
        bad["url"] = refused;
        pluginCall(asking, "OPenRightPlugin", json(bad));
    }
    Json::Value expired(Json::objectValue);
    expired["url"] = fixturePage(QStringLiteral("?expired=1")).toStdString();
    expired["isExpire"] = true;
    pluginCall(asking, "OPenRightPlugin", json(expired));
    const QString expiredId = QLatin1String(ReceptionPluginPanelWidget::kExpiredPageId);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return browser->HasPluginTab(PluginPage, expiredId); }, kAnswerMs));
    EXPECT_FALSE(browser->HasPluginTab(PluginPage, QStringLiteral("refused")));
    EXPECT_EQ(browser->GetTabCount().GetInt(), before + 2);

    // The reception page's assistant requests: an open assistant is made current and told
    // the tab; the source request reaches the source plug-in's page.
    ICefWebWidget* assistant = openPluginPage(vorq::kAssistant);
    ICefWebWidget* source = openPluginPage(QLatin1String(ReceptionPluginPanelWidget::kSourcePluginId));
    ICefWebWidget* reception = receptionPage();
    ASSERT_TRUE(assistant && source && reception);
    Json::Value tab(Json::objectValue);
    tab["mainTab"] = "mainTab-004";
    tab["actionCode"] = "coupon-7";
    // The object pushed with the tab holds the parameter as it came.
    const std::string param = "{\"sku\":\"1\"} \\ \xE2\x80\xA8 </script><script>window.injected=1</script>";
    tab["param"] = param;
    receptionMessage(reception, "open_ca_plugin", tab);
    const Json::Value told = awaitCall(assistant, "setCATabInfo");
    ASSERT_TRUE(told.isArray()) << "the assistant was told its tab";
    EXPECT_EQ(told[0]["mainTab"].asString(), "mainTab-004");
    EXPECT_EQ(told[0]["actionCode"].asString(), "coupon-7");
    EXPECT_EQ(told[0]["param"].asString(), param);
    EXPECT_TRUE(
        uiharness::evaluate(uiharness::pageOf(assistant), QStringLiteral("window.injected === undefined")).toBool());
    EXPECT_TRUE(browser->IsPluginTabActive(PluginPage, vorq::kAssistant));

    receptionMessage(reception, "open_velmor_source_plugin", Json::Value(Json::objectValue));
    EXPECT_TRUE(awaitCall(source, "SetVELMORSourceClick").isArray());
    EXPECT_TRUE(browser->IsPluginTabActive(PluginPage, QLatin1String(ReceptionPluginPanelWidget::kSourcePluginId)));
}

TEST_F(ReceptionPluginPanelTest, AnAssistantRequestOpensAClosedAssistantAndNamesTheTabToChoose)
{
    build();
    ICefWebWidget* reception = receptionPage();
    ASSERT_TRUE(reception);
    vorq::IBrowserWidget* browser = panel->browser();
    const QString assistant = vorq::kAssistant;
    ASSERT_TRUE(testsupport::pumpUntil([&] { return browser->HasPluginTab(PluginPage, assistant); }, kAnswerMs));
    // Closes the assistant's tabs, each the current one once activated; a tab goes once
    // its page has let it.
    const auto closeAssistant = [&] {
        return testsupport::pumpUntil(
            [&] {
                if (browser->ActivatePluginTab(PluginPage, assistant))
                    browser->CloseTab(browser->GetCurrentTabId().GetString());
                return !browser->HasPluginTab(PluginPage, assistant);
            },
            kAnswerMs);
    };
    const struct
    {
        const char* mainTab;
        const char* name;
    } cases[] = {
        {"mainTab-004", "[Coupons]"}, {"mainTab-001", "[Home]"}, {"mainTab-999", ""}, {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mainTab);
        ASSERT_TRUE(closeAssistant());
        dropToasts(panel);
        Json::Value tab(Json::objectValue);
        tab["mainTab"] = c.mainTab;
        receptionMessage(reception, "open_ca_plugin", tab);
        const QString expected = QStringLiteral("Open the %1 tab yourself").arg(QLatin1String(c.name));
        EXPECT_TRUE(testsupport::pumpUntil([&] { return toastTexts(panel).contains(expected); }, kAnswerMs))
            << toastTexts(panel).join('|').toStdString();
        EXPECT_TRUE(browser->HasPluginTab(PluginPage, assistant));
    }

    // With the assistant open, its page is told the tab.
    ICefWebWidget* page = openPluginPage(assistant);
    ASSERT_TRUE(page);
    dropToasts(panel);
    Json::Value coupons(Json::objectValue);
    coupons["mainTab"] = "mainTab-004";
    receptionMessage(reception, "open_ca_plugin", coupons);
    const Json::Value told = awaitCall(page, "setCATabInfo");
    ASSERT_TRUE(told.isArray());
    EXPECT_EQ(told[0]["mainTab"].asString(), "mainTab-004");
    EXPECT_TRUE(toastTexts(panel).isEmpty());
}

TEST_F(ReceptionPluginPanelTest, PageDataReachesThePluginAsItCameAndRunsNothing)
{
    build();
    ICefWebWidget* plugin = openPluginPage(QStringLiteral("data-plugin"));
    ICefWebWidget* reception = receptionPage();
    ASSERT_TRUE(plugin && reception);
    const std::string lineSeparator = "\xE2\x80\xA8";
    const std::string paragraphSeparator = "\xE2\x80\xA9";
    const std::vector<std::string> cases = {
        R"({"say":"a \"quoted\" word","path":"C:\\dir\\file","end":"</script><script>window.injected=1</script>"})",
        "{\"lines\":\"one" + lineSeparator + "two" + paragraphSeparator + "three\\nfour\"}",
        "\"); window.injected = 2; (\"",
        "plain \\ text \" with ' quotes\nand a line" + lineSeparator + "</script><script>window.injected=3</script>",
    };
    Json::ArrayIndex n = 0;
    for (const std::string& data : cases) {
        SCOPED_TRACE(data);
        Json::Value body(Json::objectValue);
        body["pluginId"] = "data-plugin";
        body["pluginName"] = "Data";
        body["data"] = data;
        receptionMessage(reception, "send_plugin_data", body);
        const Json::Value call = awaitCall(plugin, "SetReceptData", ++n);
        ASSERT_TRUE(call.isArray());
        ASSERT_EQ(call.size(), 3u);
        EXPECT_EQ(call[2].asString(), data);
    }
    EXPECT_TRUE(uiharness::evaluate(uiharness::pageOf(plugin), QStringLiteral("window.injected === undefined")).toBool());

    // Data for a plug-in that is not open asks the agent to open it.
    Json::Value closed(Json::objectValue);
    closed["pluginId"] = "closed-plugin";
    closed["pluginName"] = "Order board";
    closed["data"] = "{}";
    receptionMessage(reception, "send_plugin_data", closed);
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return toastTexts(panel).contains(QStringLiteral("Open the plug-in yourself: Order board")); },
        kAnswerMs))
        << toastTexts(panel).join('|').toStdString();
    EXPECT_FALSE(panel->browser()->HasPluginTab(PluginPage, QStringLiteral("closed-plugin")));
    EXPECT_TRUE(
        uiharness::evaluate(uiharness::pageOf(reception), QStringLiteral("window.injected === undefined")).toBool());
}

TEST_F(ReceptionPluginPanelTest, ACacheIsReadByItsOwnPluginOnlyAndNeverLogged)
{
    LogCapture log(log4cplus::DEBUG_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    build();
    ICefWebWidget* keeper = openPluginPage(QStringLiteral("cache-owner"));
    ICefWebWidget* other = openPluginPage(QStringLiteral("cache-other"));
    ASSERT_TRUE(keeper && other);
    const std::string secret = "the customer's address: 7 Secret Lane";
    const std::string pin = "customer-pin-4711";
    Json::Value save(Json::objectValue);
    save["pin"] = pin;
    save["app"] = "cust-app";
    save["venderId"] = "v-1";
    save["content"] = secret;
    pluginCall(keeper, "RequestSaveWebPageCache", json(save));

    // The other plug-in names the owner: it reads its own (empty) cache, so gets nothing.
    Json::Value read(Json::objectValue);
    read["pin"] = "CUSTOMER-PIN-4711";
    read["app"] = "cust-app";
    read["venderId"] = "v-1";
    read["pluginId"] = "cache-owner";
    pluginCall(other, "RequestGetWebPageCache", json(read));
    // The owner's own read, after the other's, answers the content: the store had it in time.
    pluginCall(keeper, "RequestGetWebPageCache", json(read));
    const Json::Value answer = awaitCall(keeper, "ReceiveWebPageCache");
    ASSERT_TRUE(answer.isArray());
    EXPECT_EQ(answer[0]["content"].asString(), secret);
    EXPECT_EQ(answer[0]["pluginId"].asString(), "cache-owner");
    EXPECT_FALSE(answer[0]["sessionId"].asString().empty());
    // A report naming the customer is recorded, its log line without the pin.
    Json::Value report(Json::objectValue);
    report["pin"] = pin;
    report["msg"] = "rendered";
    pluginCall(keeper, "RequestInfoReport", json(report));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return log.text().find("plugin info report") != std::string::npos; },
                                       kAnswerMs));
    testsupport::pumpFor(500);
    EXPECT_EQ(calls(other, "ReceiveWebPageCache").size(), 0u);
    EXPECT_EQ(calls(keeper, "ReceiveWebPageCache").size(), 1u);

    const std::string text = log.text();
    EXPECT_NE(text.find("PluginFrameSaveCache"), std::string::npos);
    EXPECT_NE(text.find("PluginFrameReadCache get content"), std::string::npos);
    EXPECT_EQ(text.find("Secret Lane"), std::string::npos) << "the content reached the log" << text;
    EXPECT_EQ(text.find("customer-pin-4711"), std::string::npos) << "the pin reached the log";
}

TEST_F(ReceptionPluginPanelTest, MalformedRequestsGetNoAnswerAndThePanelKeepsWorking)
{
    reopenSoon();
    build();
    // The panel opens the assistant a few seconds after its start: done before the tabs are
    // counted, however slow the machine.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return panel->browser()->HasPluginTab(PluginPage, vorq::kAssistant); },
                                       kSoonReopenMs + kAnswerMs));
    ICefWebWidget* plugin = openPluginPage(QStringLiteral("malformed"));
    ICefWebWidget* reception = receptionPage();
    ASSERT_TRUE(plugin && reception);
    vorq::IBrowserWidget* browser = panel->browser();
    const int tabs = browser->GetTabCount().GetInt();
    for (const std::string& bad : {std::string("not json"), std::string("[1]"), std::string("\"text\""),
                                   std::string(1 << 20, '{'), std::string()}) {
        pluginCall(plugin, "RequestGetWebPageCache", bad);
        pluginCall(plugin, "RequestSaveWebPageCache", bad);
        pluginCall(plugin, "RequestInfoReport", bad);
        pluginCall(plugin, "OPenRightPlugin", bad);
    }
    Json::Value noId(Json::objectValue);
    noId["data"] = "{}";
    receptionMessage(reception, "send_plugin_data", noId);
    Json::Value wrongKinds(Json::objectValue);
    wrongKinds["pluginId"] = Json::Value(Json::arrayValue);
    wrongKinds["data"] = 5;
    receptionMessage(reception, "send_plugin_data", wrongKinds);
    receptionMessage(reception, "query_order", Json::Value(Json::objectValue));
    testsupport::pumpFor(1000);
    EXPECT_EQ(calls(plugin, "ReceiveWebPageCache").size(), 0u);
    EXPECT_EQ(calls(plugin, "SetReceptData").size(), 0u);
    EXPECT_EQ(browser->GetTabCount().GetInt(), tabs);

    // Still serving: a well-formed save and read.
    Json::Value save(Json::objectValue);
    save["pin"] = "p";
    save["app"] = "a";
    save["venderId"] = "v";
    save["content"] = "kept";
    pluginCall(plugin, "RequestSaveWebPageCache", json(save));
    pluginCall(plugin, "RequestGetWebPageCache", json(save));
    const Json::Value answer = awaitCall(plugin, "ReceiveWebPageCache");
    ASSERT_TRUE(answer.isArray());
    EXPECT_EQ(answer[0]["content"].asString(), "kept");
}

TEST_F(ReceptionPluginPanelTest, OrderQueriesReachTheOrderPluginOnlyAtTwelveToSixteenCharacters)
{
    build();
    ICefWebWidget* reception = receptionPage();
    ASSERT_TRUE(reception);
    // Without the order plug-in the agent is told where the query works.
    Json::Value early(Json::objectValue);
    early["customerPin"] = "buyer";
    early["orderNum"] = "123456789012";
    receptionMessage(reception, "query_order", early);
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] {
            return toastTexts(panel).contains(
                QStringLiteral("This works only with QXR plug-ins. Log in and try again."));
        },
        kAnswerMs));
    ICefWebWidget* orders = openPluginPage(QLatin1String(ReceptionPluginPanelWidget::kQxrPluginId));
    ASSERT_TRUE(orders);
    const struct
    {
        std::string order;
        bool sent;
    } cases[] = {
        {std::string(11, '1'), false},
        {std::string(12, '2'), true},
        {std::string(16, '6'), true},
        {std::string(17, '7'), false},
        {std::string(), false},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        Json::Value query(Json::objectValue);
        query["customerPin"] = "buyer-" + std::to_string(c.order.size());
        query["orderNum"] = c.order;
        receptionMessage(reception, "query_order", query);
        if (c.sent)
            expected.push_back(c.order);
    }
    // A marker query after the others: once it is in, every earlier one has been handled.
    const std::string marker = "999999999999";
    Json::Value last(Json::objectValue);
    last["customerPin"] = "buyer-last";
    last["orderNum"] = marker;
    receptionMessage(reception, "query_order", last);
    expected.push_back(marker);
    ASSERT_TRUE(awaitCall(orders, "QueryOrderIdOrShowCustomInfo", Json::ArrayIndex(expected.size())).isArray());
    const Json::Value received = calls(orders, "QueryOrderIdOrShowCustomInfo");
    std::vector<std::string> got;
    for (const Json::Value& call : received)
        got.push_back(call[1].asString());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(received[0][0].asString(), "buyer-12");
}

} // namespace receptionplugintest
