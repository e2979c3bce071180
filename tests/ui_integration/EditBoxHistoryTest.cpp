// The input box's history button and chat font with the real plug-in browser: the history
// page of the reception package opens in its tab, once, and it and the reception page
// draw their bubbles in the font the agent set.
#include "UiHarness.h"

#include "agent/AgentChat.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/reception/HistoryResponse.h"
#include "vorq_cef_business/reception/ReceptionChat.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/reception/chat/ReceptionEditBoxWidget.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/UiUtils.h"

#include <QPushButton>
#include <QTest>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace uiharness;

namespace historytest {

const char kReceptionView[] = "reception_frame_webview";
const char kHistoryView[] = "history_frame_webview";
const int kPageMs = 60000;

class EditBoxHistoryTest : public ::testing::Test
{
protected:
    // The reception page is there before the box, as in the reception screen.
    static void SetUpTestSuite()
    {
        if (!startWorkbench().empty())
            return;
        s_reception = showPageWindow(kReceptionView, 420, 300, &s_receptionWeb);
        s_loaded = loadPackagedPage(s_receptionWeb, kReceptionView, "receptionHtml",
                                    vorq::UiUtils::getReceptionHtmlDir().toStdString(), QStringLiteral("index.html"));
    }
    static void TearDownTestSuite()
    {
        delete s_reception;
        s_reception = nullptr;
        s_receptionWeb = nullptr;
    }

    void SetUp() override
    {
        ASSERT_EQ(startWorkbench(), "");
        ASSERT_TRUE(s_loaded) << "the reception page did not load";
        window = std::make_unique<Window>();
        chat = std::make_unique<vorq::ReceptionChat>();
        static int made = 0;
        pin = "hist" + std::to_string(++made);
        ASSERT_TRUE(openConsultation(*chat, pageOf(s_receptionWeb), pin)) << "the chat did not open";
        const QSessionInfo session = agent::consultationInfo(pin);
        box = std::make_unique<vorq::ReceptionEditBoxWidget>(vorq::EditBoxViewDelegate());
        box->resize(640, 220);
        box->show();
        box->switchSession(chat->chatId(), session);
    }
    void TearDown() override
    {
        box.reset();
        chat.reset();
        window.reset();
    }

    void clickHistory()
    {
        auto* button = box->findChild<QPushButton*>(QStringLiteral("HistoryMsg"));
        ASSERT_TRUE(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    int tabCount() { return window->pluginBrowser()->GetTabCount().GetInt(); }
    static vorq::ICefWebWidget* historyWeb()
    {
        return vorq::VORQBrowser::Instance()->GetCefViewFromMap(QLatin1String(kHistoryView));
    }
    // Whether the history tab shows the package's history page with its scripts run (the
    // parser may stop between two of them).
    static bool historyLoaded()
    {
        QWebEnginePage* page = pageOf(historyWeb());
        return page && page->url().isLocalFile() && page->url().path().endsWith(QLatin1String("/history.html"))
               && evaluate(page, QStringLiteral("!!(window.Workbench && document.getElementById('keyword'))"
                                                " && document.readyState !== 'loading'"))
                      .toBool();
    }
    // The font bodies of the "update_user" pushes the history page has had since this.
    static void recordFonts()
    {
        evaluate(pageOf(historyWeb()), QStringLiteral(R"(window.__fonts = []; (() => { const real = window.onMasterMessage;
            window.onMasterMessage = (e) => { const m = typeof e === 'string' ? JSON.parse(e) : e;
                if (m.type === 'update_user' && m.body && m.body.font) window.__fonts.push(m.body.font); real(e); };
            })(); true)"));
    }
    static std::vector<Json::Value> fonts()
    {
        const QString text = evaluate(pageOf(historyWeb()), QStringLiteral("JSON.stringify(window.__fonts || [])")).toString();
        Json::Value list;
        std::vector<Json::Value> found;
        if (JSONUtils::parseJSON(text.toStdString(), list) && list.isArray())
            for (const Json::Value& font : list)
                found.push_back(font);
        return found;
    }

    // The bubble of the row of the id as drawn: "size|weight|colour" (empty while the row
    // is not shown).
    static QString bubbleStyle(vorq::ICefWebWidget* web, const std::string& id)
    {
        return evaluate(pageOf(web), QStringLiteral("(() => { const n = document.querySelector("
                                                    "'.row[data-id=' + JSON.stringify(%1) + '] .bubble');"
                                                    " if (!n) return ''; const c = getComputedStyle(n);"
                                                    " return [c.fontSize, c.fontWeight, c.color].join('|'); })()")
                                         .arg(jsText(QString::fromStdString(id))))
            .toString();
    }

    static vorq::BaseWidget* s_reception;
    static vorq::ICefWebWidget* s_receptionWeb;
    static bool s_loaded;
    std::string pin;
    std::unique_ptr<Window> window;
    std::unique_ptr<vorq::ReceptionChat> chat;
    std::unique_ptr<vorq::ReceptionEditBoxWidget> box;
};

vorq::BaseWidget* EditBoxHistoryTest::s_reception = nullptr;
vorq::ICefWebWidget* EditBoxHistoryTest::s_receptionWeb = nullptr;
bool EditBoxHistoryTest::s_loaded = false;

TEST_F(EditBoxHistoryTest, TheHistoryButtonOpensTheHistoryTabOnceAndBringsItBack)
{
    vorq::IBrowserWidget* browser = window->pluginBrowser();
    const int before = tabCount();
    clickHistory();
    ASSERT_TRUE(testsupport::pumpUntil([] { return historyWeb() && historyLoaded(); }, kPageMs))
        << "the history page did not open in the plug-in browser";
    EXPECT_EQ(tabCount(), before + 1);
    EXPECT_TRUE(browser->IsPluginTabActive(PluginPage, QLatin1String(kHistoryView)));

    // Another plug-in in front; the button brings the history back, no second tab.
    ASSERT_TRUE(window->openPlugin(pageUrl(homeHost, QStringLiteral("/ui/bridge.html")), QStringLiteral("other-plugin")));
    ASSERT_FALSE(browser->IsPluginTabActive(PluginPage, QLatin1String(kHistoryView)));
    const int withOther = tabCount();
    clickHistory();
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return browser->IsPluginTabActive(PluginPage, QLatin1String(kHistoryView)); }, 5000));
    EXPECT_EQ(tabCount(), withOther);
}

TEST_F(EditBoxHistoryTest, BothPagesDrawTheirBubblesInTheFontTheAgentSet)
{
    // A bubble of each side in the reception page, from the chat.
    standIn().push(agent::customerMessage(pin, pin + "-asks", "text", "Is it in stock?", 0));
    Json::Value parts(Json::arrayValue);
    parts[0]["type"] = "text";
    parts[0]["content"] = "It is, in two colours";
    chat->send(parts, nullptr);
    const ListRow asks = awaitListRow(pageOf(s_receptionWeb), pin + "-asks", [](const ListRow&) { return true; });
    ASSERT_EQ(asks.side, "left");
    const std::string answer = awaitOwnRow(pageOf(s_receptionWeb), "It is, in two colours");
    ASSERT_FALSE(answer.empty());

    clickHistory();
    ASSERT_TRUE(testsupport::pumpUntil([] { return historyWeb() && historyLoaded(); }, kPageMs));
    recordFonts();
    // And in the history page, a page of the customer's past.
    Json::Value past(Json::arrayValue);
    for (const char* from : {"customer", "agent"}) {
        Json::Value m(Json::objectValue);
        m["id"] = pin + "-past-" + from;
        m["timestamp"] = Json::UInt64(1772000000000ull + (from[0] == 'a' ? 60000 : 0));
        m["from"]["pin"] = from[0] == 'a' ? "agent01" : pin;
        m["from"]["app"] = from[0] == 'a' ? "vi.ridiru" : "im.customer";
        m["b_status"] = 1;
        m["body"]["type"] = "text";
        m["body"]["content"] = std::string("past of the ") + from;
        past.append(m);
    }
    vorq::HistoryResponse* history = vorq::VORQCefBusiness::Instance()->GetHistoryResponse();
    history->HistoryFrameUpdateUser("customer", 0, pin, "im.customer", "Alice Chen", pin);
    history->FirstPageMsgToRecept(past, Json::Value(Json::arrayValue), 0);
    const ListRow pastAsks =
        awaitListRow(pageOf(historyWeb()), pin + "-past-customer", [](const ListRow&) { return true; });
    ASSERT_EQ(pastAsks.side, "left");
    ASSERT_EQ(awaitListRow(pageOf(historyWeb()), pin + "-past-agent", [](const ListRow&) { return true; }).side,
              "right");

    auto settings = VORQCore::shareInstance()->settingService();
    const std::string stored = settings->getFontInfo();
    struct Case
    {
        const char* info;
        int size;
        bool bold;
        const char* customer;
        const char* waiter;
        const char* customerStyle;
        const char* agentStyle;
    };
    // Without chat colours the customer's text is the list's own colour, the agent's the
    // agent's own text colour (black, as none is stored).
    const Case cases[] = {
        {R"({"size":18,"bold":1,"customer":{"zavedRgb":"#e33e33"},"waiter":{"zavedRgb":"#1677ff"}})", 18, true,
         "#e33e33", "#1677ff", "18px|700|rgb(227, 62, 51)", "18px|700|rgb(22, 119, 255)"},
        {R"({"size":31,"customer":{"zavedRgb":"#e33e33"}})", 14, false, "", "", "14px|400|rgb(29, 33, 41)",
         "14px|400|rgb(0, 0, 0)"},
        {R"({"size":10,"bold":"true"})", 10, true, "", "", "10px|700|rgb(29, 33, 41)", "10px|700|rgb(0, 0, 0)"},
        // A colour the page does not take leaves the list's own.
        {R"j({"size":12,"customer":{"zavedRgb":"red;background:url(x)"},"waiter":{"zavedRgb":"#1677ff"}})j", 12, false,
         "red;background:url(x)", "#1677ff", "12px|400|rgb(29, 33, 41)", "12px|400|rgb(22, 119, 255)"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.info);
        settings->setFontInfo(c.info);
        ASSERT_EQ(settings->getFontInfo(), c.info);
        // The reception page's font is not the history page's.
        box->updateFontInfo(QStringLiteral("recept"));
        box->updateFontInfo(QStringLiteral("history"));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return fonts().size() >= i + 1; }, 20000)) << "no font pushed";
        const Json::Value font = fonts().back();
        EXPECT_EQ(font["fontSize"].asInt(), c.size);
        EXPECT_EQ(font["fontBold"].asBool(), c.bold);
        EXPECT_EQ(font["fontCustomerZaved"].asString(), c.customer);
        EXPECT_EQ(font["fontWaiterZaved"].asString(), c.waiter);
        for (vorq::ICefWebWidget* web : {s_receptionWeb, historyWeb()}) {
            const bool reception = web == s_receptionWeb;
            SCOPED_TRACE(reception ? "reception page" : "history page");
            const std::string customerRow = reception ? pin + "-asks" : pin + "-past-customer";
            const std::string agentRow = reception ? answer : pin + "-past-agent";
            testsupport::pumpUntil([&] { return bubbleStyle(web, customerRow) == QLatin1String(c.customerStyle); },
                                   20000);
            EXPECT_EQ(bubbleStyle(web, customerRow).toStdString(), c.customerStyle);
            EXPECT_EQ(bubbleStyle(web, agentRow).toStdString(), c.agentStyle);
        }
        if (i == 0)
            saveScreenshot(s_reception, QStringLiteral("reception_chat_font"));
    }
    EXPECT_EQ(fonts().size(), std::size(cases)) << "the reception page's font reached the history page";
    settings->setFontInfo(stored);
}

} // namespace historytest
