// The pages of the main window's stack over the engine: the data page, a left-bar entry's
// page and the to-do board, each one bare browser page under its view name, opened through
// the passport when asked; the board's requests; the tools page and the plug-in list
// configuration.
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_browser/browser/ToolsClickProcess.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/data/DataPanelWidget.h"
#include "vorq_ui/reception/TodoEditDialog.h"
#include "vorq_ui/reception/TodoSendDialog.h"
#include "vorq_ui/todo/TodoPanelWidget.h"
#include "vorq_ui/tools/ToolsPanelWidget.h"
#include "vorq_ui/utils/PluginListWebConfig.h"
#include "vorq_ui/webPage/LeftbarCommonPanel.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/Toast.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QWebEnginePage>

#include <json/json.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

using testsupport::toastTexts;

// Named: the cases share one unity build with the other tests of the program.
namespace pagepanelstest {

using vorq::VORQBrowser;

// The map is searched again on each call, so the result follows a view being registered or
// released. A caller that waits for a view has to expect a null page until its name is there.
QWebEnginePage* pageNamed(const char* viewName)
{
    return uiharness::pageOf(VORQBrowser::Instance()->GetCefViewFromMap(QString::fromLatin1(viewName)));
}

// Waits until the view name's page runs the bridge page's script.
bool bridgeLoaded(const char* viewName)
{
    // The page is looked up inside the polled condition because the view may be registered only
    // after the wait has begun. After 60 seconds the wait gives up and the result is false, which
    // the cases turn into a fatal failure.
    return testsupport::pumpUntil(
        [viewName] {
            QWebEnginePage* page = pageNamed(viewName);
            // typeof gives "undefined" for a name that does not exist yet instead of throwing, so
            // the question can be asked while the document is still loading.
            return page && uiharness::evaluate(page, QStringLiteral("typeof pluginCall")).toString() ==
                               QLatin1String("function");
        },
        60000);
}

// Both arguments reach the page as string literals, so param is JSON text that the receiver
// parses, or fails to parse, itself. The two-argument arg() fills both places in one pass, so a
// "%1" inside param is not replaced. The closing "1" makes the script's value a plain number,
// whatever pluginCall returns.
void pageCall(QWebEnginePage* page, const char* method, const std::string& param)
{
    uiharness::evaluate(page, QStringLiteral("pluginCall(%1, %2); 1")
                                  .arg(uiharness::jsText(QString::fromLatin1(method)),
                                       uiharness::jsText(QString::fromStdString(param))));
}

void scriptLoginToken(const std::string& token)
{
    Json::Value script(Json::objectValue);
    script["loginToken"]["reply"] = "token";
    script["loginToken"]["token"] = token;
    devserver::HttpExchange request;
    request.method = "POST";
    request.body = JSONUtils::stringFromJSON(script);
    uiharness::standIn().answerAs("/plugin/script", request);
}

// The calls of one gateway function on the stand-in, each answered with the reply.
struct FunctionCalls
{
    std::mutex mutex;
    std::vector<Json::Value> bodies;
    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return bodies.size();
    }
};

// The record is owned by both the handler and the caller. A case may therefore drop the returned
// pointer, as the refused cancellation does, and the handler still has a live record to write to.
// The reply is copied into the handler, so the caller's value may be a temporary.
std::shared_ptr<FunctionCalls> answerFunction(const std::string& function, const Json::Value& reply)
{
    auto calls = std::make_shared<FunctionCalls>();
    uiharness::standIn().handleFunction(function, [calls, reply](const Json::Value& body,
                                                                 const devserver::HttpExchange&) {
        std::lock_guard<std::mutex> lock(calls->mutex);
        calls->bodies.push_back(body);
        return devserver::HttpAnswer::json(reply);
    });
    return calls;
}

// The codes are strings, not numbers, and body is an empty object in both outcomes, so a reader of
// the reply finds the same members whether the call succeeded or not.
Json::Value gatewayReply(bool ok)
{
    Json::Value answer(Json::objectValue);
    answer["code"] = ok ? "0" : "1";
    answer["subCode"] = ok ? "0" : "9";
    answer["msg"] = ok ? "success" : "";
    answer["body"] = Json::Value(Json::objectValue);
    return answer;
}

class PagePanelsTest : public uitest::WorkbenchTest
{
protected:
    void TearDown() override
    {
        // The usual token is put back first, then queued events get a moment to run while the
        // window still exists, and only then does the base fixture take things down.
        scriptLoginToken("login-token-1");
        testsupport::pumpFor(100);
        uitest::WorkbenchTest::TearDown();
    }
};

TEST_F(PagePanelsTest, TheDataPageIsTheConfiguredAddressOrTheBuiltInOne)
{
    CoreConfig config;
    EXPECT_EQ(vorq::DataPanelWidget::pageUrl(config),
              QStringLiteral("https://sz.zorvan.com/shoptags/groupChatManage/index.html?menu=workbench_data"));
    config.dataCenterUrl = "https://data.zorvan.com/center?x=1";
    EXPECT_EQ(vorq::DataPanelWidget::pageUrl(config), QStringLiteral("https://data.zorvan.com/center?x=1"));
    config.todoUrl.clear();
    config.pluginHostUrl = "https://plugin.zorvan.com";
    EXPECT_EQ(vorq::TodoPanelWidget::pageUrl(config), QStringLiteral("https://plugin.zorvan.com/promisetodo"));
    config.todoUrl = "https://todo.zorvan.com/board";
    EXPECT_EQ(vorq::TodoPanelWidget::pageUrl(config), QStringLiteral("https://todo.zorvan.com/board"));

    // On this machine's stand-in, an address the passport never signs in for opens as it is.
    vorq::DataPanelWidget::setMerchantToolsUrl(QString::fromStdString(uiharness::standIn().httpBase()));
    auto panel = std::make_unique<vorq::DataPanelWidget>(window->window());
    panel->init(true);
    ASSERT_TRUE(bridgeLoaded(vorq::DataPanelWidget::kViewName));
    // Looked up by the literal name rather than by kViewName, which also pins down the name the
    // view is registered under.
    const QUrl shown = VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("data_frame_browser"))->GetUrl();
    EXPECT_EQ(shown.path(), QStringLiteral("/shoptags/groupChatManage/index.html"));
    EXPECT_EQ(shown.query(), QStringLiteral("menu=workbench_data"));
    // Nothing is pumped between the reset and the lookup, so the name has to be released by the
    // panel's destructor itself, not by a later event.
    panel.reset();
    EXPECT_EQ(VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("data_frame_browser")), nullptr)
        << "the name is released with the page";
    vorq::DataPanelWidget::setMerchantToolsUrl(QStringLiteral("https://sz.zorvan.com"));
}

TEST_F(PagePanelsTest, ThePassportGetsTheTokenWholeAndTheReturnAddressIntact)
{
    // The token holds characters that mean something in a query. Written unencoded, "t=a+b&c=d"
    // would be cut at the ampersand into t "a+b" and a second parameter c. Encoded it is
    // "a%2Bb%26c%3Dd", the form searched for in the log below.
    const std::string token = "a+b&c=d";
    scriptLoginToken(token);
    // Captures from the debug level up, and starts before the panel does, so the lines written
    // while the page opens are in it.
    LogCapture log(log4cplus::DEBUG_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    // A trusted host over https: only such a page gets the passport's token.
    const QString address =
        QStringLiteral("https://shop.zorvan.com/shoptags/groupChatManage/index.html?menu=workbench_data");
    auto panel = std::make_unique<vorq::LeftbarCommonPanel>(QStringLiteral("shop_entry_page"), window->window());
    panel->init(true, address);
    vorq::ICefWebWidget* web = nullptr;
    ASSERT_TRUE(testsupport::pumpUntil(
        [&web] {
            // Assigned through the reference capture, so once the wait succeeds web is the view
            // that stands at the login address.
            web = VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("shop_entry_page"));
            return web && web->GetUrl().path() == QLatin1String("/uc/nplogin");
        },
        60000));
    const QUrlQuery query(web->GetUrl());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("t"), QUrl::FullyDecoded).toStdString(), token);
    EXPECT_EQ(QUrl(query.queryItemValue(QStringLiteral("ReturnUrl"), QUrl::FullyDecoded)), QUrl(address))
        << "the page's own query survives inside the login address";
    const std::string logged = log.text();
    // The token may appear neither raw nor percent-encoded. The line about the opening page,
    // expected right after, shows that the log did record this step, so the two absences are not
    // those of an empty log.
    EXPECT_EQ(logged.find(token), std::string::npos);
    EXPECT_EQ(logged.find("a%2Bb%26c%3Dd"), std::string::npos);
    EXPECT_NE(logged.find("bare page shop_entry_page opens"), std::string::npos);
    panel.reset();
    EXPECT_EQ(VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("shop_entry_page")), nullptr);

    // No token: the page itself, without the hop.
    scriptLoginToken("");
    const QString home = QStringLiteral("http://shop.example.test/shoptags/groupChatManage/index.html?menu=workbench_data");
    auto plain = std::make_unique<vorq::LeftbarCommonPanel>(QStringLiteral("shop_plain_page"), window->window());
    plain->init(true, home);
    ASSERT_TRUE(bridgeLoaded("shop_plain_page"));
    // The whole address is compared, so a detour through the login path or a change to the query
    // would show.
    EXPECT_EQ(VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("shop_plain_page"))->GetUrl(), QUrl(home));

    // Plain http on a host that is not the workbench's own, or a local file, opens nothing.
    for (const char* refused : {"http://shop.zorvan.com/shoptags/index.html", "file:///etc/passwd"}) {
        // Each address gets its own panel, destroyed at the end of the round, so the shared view
        // name is free again for the next one.
        auto other = std::make_unique<vorq::LeftbarCommonPanel>(QStringLiteral("shop_refused_page"), window->window());
        other->init(true, QString::fromLatin1(refused));
        // A page opens only some time after init(), so the absence checked next means something
        // only after events have run for a while.
        testsupport::pumpFor(300);
        EXPECT_EQ(VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("shop_refused_page")), nullptr) << refused;
        EXPECT_NE(log.text().find("bare page shop_refused_page refused"), std::string::npos) << refused;
    }
}

// Covers the gap between init() and the token's arrival. No events are pumped between init() and
// reset(), so the reply can only be handled once the panel is gone.
TEST_F(PagePanelsTest, APanelGoneBeforeItsTokenOpensNothing)
{
    scriptLoginToken("late-token");
    auto panel = std::make_unique<vorq::LeftbarCommonPanel>(QStringLiteral("gone_entry_page"), window->window());
    panel->init(true, QStringLiteral("https://shop.zorvan.com/ui/bridge.html"));
    // The browser exists as soon as init() returns, but it has no tab yet: creating the browser
    // and opening the page are separate steps.
    ASSERT_NE(panel->browser(), nullptr);
    EXPECT_EQ(panel->browser()->GetTabCount().GetInt(), 0) << "nothing opens before the token";
    panel.reset();
    // Long enough for the late reply to come in. A callback that still relied on the panel would
    // run here.
    testsupport::pumpFor(1500);
    EXPECT_EQ(VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("gone_entry_page")), nullptr);
}

class TodoBoardTest : public PagePanelsTest
{
protected:
    void SetUp() override
    {
        PagePanelsTest::SetUp();
        m_panel = std::make_unique<vorq::TodoPanelWidget>(window->window());
        m_panel->resize(600, 400);
        m_panel->show();
        m_panel->init(false);
        // A fatal failure in SetUp makes the test framework skip the case's body, so the cases can
        // use m_board without testing it for null.
        ASSERT_TRUE(bridgeLoaded(vorq::TodoPanelWidget::kViewName));
        m_board = pageNamed(vorq::TodoPanelWidget::kViewName);
    }
    void TearDown() override
    {
        // The panel goes before the base fixture takes the window down. If the window went first
        // and deleted the panel as its child, m_panel would be left to delete it a second time.
        m_panel.reset();
        PagePanelsTest::TearDown();
    }
    // Searched by object name on each call and null when no confirmation is open. The dialog is
    // destroyed once answered, so don't keep the pointer across an answer.
    vorq::CommonTipDialog* confirmation() const
    {
        return m_panel->findChild<vorq::CommonTipDialog*>(QStringLiteral("todoCancelConfirm"));
    }
    // Each request in a case uses its own id, so an answer can be traced to the request that
    // caused it. The cast hands jsoncpp its own 64-bit type.
    static std::string cancelRequest(u64 id)
    {
        Json::Value request(Json::objectValue);
        request["function"] = "cancelTodo";
        request["todoItemId"] = Json::UInt64(id);
        request["venderId"] = VORQCore::shareInstance()->getVenderId();
        request["customerApp"] = "bsc.customer";
        request["customerPin"] = "todo-buyer";
        return JSONUtils::stringFromJSON(request);
    }
    // Waits for the dialog, presses the named button and returns once the dialog is gone, so the
    // next request cannot find the old one. The method must return void because it uses ASSERT
    // macros, and a failure in it ends only this method, not the calling case.
    void answerConfirmation(const char* button)
    {
        ASSERT_TRUE(testsupport::pumpUntil([this] { return confirmation() && confirmation()->isVisible(); }, 20000));
        QPushButton* pressed = confirmation()->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(pressed, nullptr);
        QTest::mouseClick(pressed, Qt::LeftButton, Qt::NoModifier, pressed->rect().center());
        ASSERT_TRUE(testsupport::pumpUntil(
            [this] {
                // Qt holds back deleteLater() until control returns to a suitable event loop,
                // which a polling test may not reach. Sending the deferred deletions by hand lets
                // findChild() stop finding a closed dialog.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !confirmation();
            },
            5000));
    }

    std::unique_ptr<vorq::TodoPanelWidget> m_panel;
    // Not owned: the page belongs to the view of m_panel and is valid only as long as the panel
    // is.
    QWebEnginePage* m_board = nullptr;
};

TEST_F(TodoBoardTest, CancellingAsksFirstAndOnlyTheBoardsOwnRequestsAct)
{
    EXPECT_EQ(VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("todo_frame_browser"))->GetUrl().path(),
              QStringLiteral("/promisetodo"));
    std::shared_ptr<FunctionCalls> cancels = answerFunction("waiterCancelTodo", gatewayReply(true));

    // Another page's request is left alone.
    vorq::ICefWebWidget* other =
        window->openPlugin(uiharness::pageUrl(uiharness::homeHost, QStringLiteral("/ui/bridge.html")),
                           QStringLiteral("other_board_plugin"));
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(bridgeLoaded("other_board_plugin"));
    pageCall(uiharness::pageOf(other), "todoPageRequest", cancelRequest(41));
    testsupport::pumpFor(1000);
    EXPECT_EQ(confirmation(), nullptr);

    // "No" cancels nothing.
    pageCall(m_board, "todoPageRequest", cancelRequest(42));
    // The button is found by its object name, so the spelling has to match the dialog's exactly.
    answerConfirmation("cancleBtn");
    testsupport::pumpFor(500);
    // Zero here covers both earlier requests: 41 from the other page and 42, which was declined.
    EXPECT_EQ(cancels->count(), 0u);

    // "Yes" cancels, and the board hears of the change.
    pageCall(m_board, "todoPageRequest", cancelRequest(43));
    answerConfirmation("confirmBtn");
    ASSERT_TRUE(testsupport::pumpUntil([&cancels] { return cancels->count() == 1; }, 20000));
    const Json::Value changed = uiharness::awaitAnswer(m_board, "todoItemChanged", 1, 20000);
    ASSERT_FALSE(changed.isNull());
    // The page may hold the event's parameter as an object or as JSON text. parsed starts as a
    // copy and is overwritten only when there is text to parse.
    Json::Value parsed = changed;
    if (changed.isString())
        JSONUtils::parseJSON(changed.asString(), parsed);
    EXPECT_EQ(parsed["todoItemId"].asUInt64(), 43u);

    // A refused cancellation tells the agent.
    answerFunction("waiterCancelTodo", gatewayReply(false));
    pageCall(m_board, "todoPageRequest", cancelRequest(44));
    answerConfirmation("confirmBtn");
    ASSERT_TRUE(testsupport::pumpUntil(
        [this] { return toastTexts(m_panel.get()).contains("The to-do was not canceled. Try again later"); },
        20000));
    // Still the one event of item 43: the refused cancellation of 44 must not tell the board that
    // anything changed.
    EXPECT_EQ(uiharness::answers(m_board, "todoItemChanged").size(), 1u);
}

TEST_F(TodoBoardTest, TheEditorAndTheSendDialogOpenForTheBoardAndBadRequestsDoNothing)
{
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    // 1 << 20 is 1,048,576 characters of remark, and the closing brace is left out, so the text is
    // not valid JSON either. It names cancelTodo, so acting on it in spite of that would bring up
    // the confirmation.
    const std::string huge = "{\"function\":\"cancelTodo\",\"remark\":\"" + std::string(1 << 20, 'r') + "\"";
    for (const std::string& bad : {std::string("not json"), std::string("[1,2]"), huge,
                                   std::string("{\"function\":\"deleteEverything\"}")}) {
        pageCall(m_board, "todoPageRequest", bad);
    }
    testsupport::pumpFor(1500);
    EXPECT_EQ(confirmation(), nullptr);
    // Asks for the dialogs' base class, so a dialog of another kind opened by a bad request is
    // noticed too.
    EXPECT_TRUE(m_panel->findChildren<vorq::DialogBase*>().isEmpty());
    EXPECT_NE(log.text().find("todo request not json"), std::string::npos);
    // The bound is under a tenth of the long request, so logging that request in full even once
    // would exceed it.
    EXPECT_LT(log.text().size(), 100000u) << "a long request is not logged whole";

    Json::Value modify(Json::objectValue);
    modify["function"] = "modifyTodo";
    modify["todoItemId"] = Json::UInt64(51);
    modify["todoTypeName"] = "Refund";
    modify["remark"] = "call back";
    modify["venderId"] = VORQCore::shareInstance()->getVenderId();
    modify["customerApp"] = "bsc.customer";
    modify["customerPin"] = "todo-buyer";
    pageCall(m_board, "todoPageRequest", JSONUtils::stringFromJSON(modify));
    ASSERT_TRUE(testsupport::pumpUntil([this] { return m_panel->findChild<vorq::TodoEditDialog*>() != nullptr; },
                                       20000));
    m_panel->findChild<vorq::TodoEditDialog*>()->close();

    // A copy of the edit request: item 51 and the customer stay the same, and only the function
    // and the added template make it a send request.
    Json::Value process = modify;
    process["function"] = "processTodo";
    process["processTemplate"] = "Your refund is on its way";
    pageCall(m_board, "todoPageRequest", JSONUtils::stringFromJSON(process));
    // Waits for the send dialog's own type, so an edit dialog that is still being closed cannot
    // satisfy it.
    ASSERT_TRUE(testsupport::pumpUntil([this] { return m_panel->findChild<vorq::TodoSendDialog*>() != nullptr; },
                                       20000));
    m_panel->findChild<vorq::TodoSendDialog*>()->close();
}

TEST_F(PagePanelsTest, TheToolsPageAppliesTheListConfigurationOnceItIsKnown)
{
    // A reference to the program-wide state, not a copy. Other cases may have left a configuration
    // in it, so the fields are set back before the panel reads them.
    vorq::PluginListWebConfig::State& state = vorq::PluginListWebConfig::instance();
    // As before the configuration centre answered.
    state.loaded = false;
    state.webEnable = false;
    state.url.clear();
    auto panel = std::make_unique<vorq::ToolsPanelWidget>(window->window());
    panel->init();
    vorq::IBrowserWidget* browser = panel->browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(VORQBrowser::Instance()->GetBrowserFromMap(QStringLiteral("tools_browser")), browser);
    ASSERT_EQ(browser->GetTabCount().GetInt(), 1);
    // Pages are recorded by browser pointer. With no configuration loaded, the panel's single tab
    // is recorded as the native page.
    ASSERT_EQ(state.pages.count(browser), 1u);
    EXPECT_EQ(state.pages.at(browser).url, QStringLiteral("DefaultToolsWidget"));

    const QString listUrl = QStringLiteral("http://127.0.0.1:%1/web/plain.html").arg(uiharness::standIn().httpPort());
    vorq::PluginListWebConfig::onLoaded(
        1, QStringLiteral(R"({"pluginListUrl": "%1", "pluginListSwitch": true, "grayScale": 100})").arg(listUrl));
    // Read after onLoaded(), because the address comes from the configuration just given. It is
    // not listUrl itself: the agent's pin is added as a query.
    const QString page = vorq::PluginListWebConfig::pageUrl();
    EXPECT_TRUE(testsupport::pumpUntil(
        [browser, page] {
            // All tabs are searched by address, since the web page may come in a new tab with
            // another id.
            for (const QString& id : browser->GetAllTabIds().GetStringList())
                if (browser->GetTabUrl(id).GetString() == page)
                    return true;
            return false;
        },
        20000))
        << "the web list page takes the list tab";

    // A page's request of a right-hand plug-in switches pages only while the tools show.
    QSignalSpy switches(panel.get(), &vorq::ToolsPanelWidget::sigToolsSwitchWidget);
    panel->hide();
    // The signal is emitted directly, in place of a page's request, and the count is read without
    // pumping. The same emission with the panel shown is counted at once further down, so a zero
    // here is not just a delivery still under way.
    emit vorq::VORQCefBusiness::Instance()->SigOpenRightPlugin(QStringLiteral("crm"), QString(), false);
    EXPECT_EQ(switches.size(), 0);
    panel->show();
    // isVisible() also depends on the parent windows, so it is waited for rather than assumed
    // after show().
    ASSERT_TRUE(testsupport::pumpUntil([&panel] { return panel->isVisible(); }));
    emit vorq::VORQCefBusiness::Instance()->SigOpenRightPlugin(QStringLiteral("crm"), QString(), false);
    ASSERT_EQ(switches.size(), 1);
    // The first argument of the first emission: a request for "crm" asks for the "Reception" page.
    EXPECT_EQ(switches.front().front().toString(), QStringLiteral("Reception"));

    // As with the other panels, the browser's name must be free as soon as the destructor returns.
    panel.reset();
    EXPECT_EQ(VORQBrowser::Instance()->GetBrowserFromMap(QStringLiteral("tools_browser")), nullptr);
}

} // namespace pagepanelstest
