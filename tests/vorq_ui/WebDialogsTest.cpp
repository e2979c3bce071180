// The dialogs over web pages (phone call, tip-off records, value-added service, feedback,
// material space, red packet) with the browser engine of the case's process, their pages
// served by the stand-in as the engine's proxy, over the core logged in on it.

#include "WorkbenchTest.h"

#include "UiHarness.h"
#include "agent/AgentKit.h"
#include "common/BrowserEngine.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_cef_core/CefSetting.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/multiAccount/MultiAccountTabBar.h"
#include "vorq_ui/reception/black/AddBlacklistWidget.h"
#include "vorq_ui/webPage/FeedBackDialog.h"
#include "vorq_ui/webPage/MaterialSpaceDialog.h"
#include "vorq_ui/webPage/PhoneCallDialog.h"
#include "vorq_ui/webPage/RedPacketDialog.h"
#include "vorq_ui/webPage/TipOffPageDialog.h"
#include "vorq_ui/webPage/VobDialog.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Toast.h"

#include <json/value.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEnginePage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace webdialogstest {

using vorq::ICefWebWidget;

const int kPageMs = 60000;
const int kAnswerMs = 15000;

QString dialogPageUrl(const char* host = "www.example.test")
{
    return uiharness::pageUrl(host, QStringLiteral("/ui/webdialog.html"));
}

// Whether the widget's page has loaded and its bridge is there.
bool bridgeReady(ICefWebWidget* widget, int timeoutMs = kPageMs)
{
    return testsupport::pumpUntil(
        [widget] {
            QWebEnginePage* page = uiharness::pageOf(widget);
            return page && uiharness::evaluate(page, QStringLiteral("window.bridgeReady === true")).toBool();
        },
        timeoutMs);
}

// The calls of the page function the workbench made in the page.
std::vector<Json::Value> calls(ICefWebWidget* widget, const char* function)
{
    return uiharness::answers(uiharness::pageOf(widget), function);
}

// The nth call (1-based) of the function, null when it did not come in time; a page's
// first call waits for its load too (the view makes its engine page as it loads).
Json::Value awaitCall(ICefWebWidget* widget, const char* function, std::size_t n = 1)
{
    std::vector<Json::Value> found;
    testsupport::pumpUntil(
        [&] {
            found = calls(widget, function);
            return found.size() >= n;
        },
        kPageMs);
    return found.size() >= n ? found[n - 1] : Json::Value();
}

// A request of the page, through its plug-in ("pluginCall") or chat ("chatCall") table.
void pageRequest(ICefWebWidget* widget, const char* table, const char* method, const std::string& param)
{
    Json::Value holder(Json::arrayValue);
    holder.append(param);
    uiharness::evaluate(uiharness::pageOf(widget),
                        QStringLiteral("%1('%2', %3[0]); true;")
                            .arg(QLatin1String(table), QLatin1String(method),
                                 QString::fromStdString(JSONUtils::stringFromJSON(holder))));
}

std::string json(const Json::Value& value)
{
    return JSONUtils::stringFromJSON(value);
}

// Dialogs closed from a case's own code are deleted by the events posted for them.
void deleteClosed()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// How many pixels of a title bar's close button differ from the bar's own ground: its cross
// as drawn where the window shows it.
int crossInk(QPushButton* close)
{
    QWidget* bar = close->parentWidget();
    const QImage title = bar->grab().toImage();
    const QColor ground = title.pixelColor(2, 2);
    int ink = 0;
    const QRect place(close->mapTo(bar, QPoint(0, 0)) * title.devicePixelRatio(),
                      close->size() * title.devicePixelRatio());
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x) {
            const QColor c = title.pixelColor(x, y);
            const int apart =
                qAbs(c.red() - ground.red()) + qAbs(c.green() - ground.green()) + qAbs(c.blue() - ground.blue());
            ink += apart > 60;
        }
    }
    return ink;
}

int occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

class WebDialogsTest : public EngineWorkbenchTest
{
protected:
    void SetUp() override
    {
        EngineWorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        owner.resize(900, 700);
        owner.show();
    }
    void TearDown() override
    {
        vorq::PhoneCallDialog::closeDialog();
        vorq::MaterialSpaceDialog::closeDialog();
        vorq::RedPacketDialog::closeDialog();
        if (vorq::TipOffPageDialog* open = vorq::TipOffPageDialog::current())
            open->close();
        if (vorq::FeedBackDialog* open = vorq::FeedBackDialog::current())
            open->close();
        if (vorq::VobDialog* open = vorq::VobDialog::current())
            open->closeDialog();
        for (ICefWebWidget* widget : m_views)
            vorq::VORQBrowser::Instance()->SetCefViewMap(widget->GetWidget()->objectName(), nullptr);
        deleteClosed();
        testsupport::pumpFor(50);
    }

    // Another page of the home domain in a view of that name, speaking for itself.
    ICefWebWidget* otherView(const QString& name)
    {
        ICefWebWidget* widget = vorq::VORQBrowser::Instance()->CreateBrowserInside(&owner, PluginPage);
        if (!widget)
            return nullptr;
        widget->GetWidget()->setObjectName(name);
        vorq::VORQBrowser::Instance()->SetCefViewMap(name, widget);
        widget->LoadUrl(dialogPageUrl(), name, false);
        m_views.push_back(widget);
        return widget;
    }

    QWidget owner;
    std::vector<ICefWebWidget*> m_views;
};

// --- Phone call --------------------------------------------------------------------------------

TEST_F(WebDialogsTest, TheCallPageGetsTheCallAtEachLoadAndHearsTheAgentCloseOnce)
{
    LogCapture log(log4cplus::INFO_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    QPointer<vorq::PhoneCallDialog> dialog = vorq::PhoneCallDialog::showDialog(
        &owner, QStringLiteral("2"), QStringLiteral("biz-key-9"), QStringLiteral("cust-app"),
        QStringLiteral("cust-pin"), QStringLiteral("order-7"));
    ASSERT_TRUE(dialog && dialog->webWidget());
    EXPECT_FALSE(dialog->isModal());
    ICefWebWidget* page = dialog->webWidget();
    const Json::Value call = awaitCall(page, "startTelephoneCalling");
    ASSERT_TRUE(call.isObject()) << "the page reported its load and got the call";
    auto core = VORQCore::shareInstance();
    const QUserInfo agent = core->currentUser();
    ASSERT_FALSE(core->getAid().empty());
    const std::vector<std::pair<const char*, std::string>> expected = {
        {"appCode", "tallo"},       {"clientType", "pc"},         {"uuid", dialog->callId()},
        {"bizType", "2"},           {"bizKey", "biz-key-9"},      {"cPin", "cust-pin"},
        {"cAppId", "cust-app"},     {"orderId", "order-7"},       {"venderId", core->getVenderId()},
        {"bPin", agent.pin.toStdString()}, {"bAppId", agent.app.toStdString()}, {"aid", core->getAid()},
    };
    for (const auto& member : expected)
        EXPECT_EQ(call[member.first].asString(), member.second) << member.first;
    EXPECT_EQ(log.text().find(core->getAid()), std::string::npos) << "the aid reached the log";

    // A reload: the call again, with the same id.
    uiharness::evaluate(uiharness::pageOf(page), QStringLiteral("window.beforeReload = true; true;"));
    page->Reload();
    ASSERT_TRUE(testsupport::pumpUntil(
        [page] {
            return uiharness::evaluate(uiharness::pageOf(page), QStringLiteral("window.beforeReload === undefined"))
                       .toBool() &&
                   calls(page, "startTelephoneCalling").size() == 1;
        },
        kPageMs));
    EXPECT_EQ(calls(page, "startTelephoneCalling").front()["uuid"].asString(), dialog->callId());

    // The agent closes: the page is told once, then the dialog goes.
    const std::string callId = dialog->callId();
    QTest::keyClick(dialog.data(), Qt::Key_Escape);
    EXPECT_EQ(vorq::PhoneCallDialog::current(), nullptr);
    EXPECT_EQ(vorq::VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("telephone_page")), nullptr);
    ASSERT_TRUE(dialog) << "closed from here, deleted only by its posted event";
    const Json::Value told = awaitCall(page, "closeTelephonePage");
    EXPECT_EQ(told["uuid"].asString(), callId);
    testsupport::pumpFor(200);
    EXPECT_EQ(calls(page, "closeTelephonePage").size(), 1u);
}

TEST_F(WebDialogsTest, APageThatClosesItsCallIsNotToldAndEachNewCallHasItsOwnId)
{
    LogCapture log(log4cplus::INFO_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    auto open = [this] {
        return vorq::PhoneCallDialog::showDialog(&owner, QStringLiteral("2"), QStringLiteral("k"),
                                                 QStringLiteral("app"), QStringLiteral("pin"), QString());
    };
    QPointer<vorq::PhoneCallDialog> first = open();
    ASSERT_TRUE(awaitCall(first->webWidget(), "startTelephoneCalling").isObject());
    const std::string firstId = first->callId();

    // Requests of another view, or unreadable ones, change nothing.
    ICefWebWidget* other = otherView(QStringLiteral("other_page"));
    ASSERT_TRUE(other && bridgeReady(other));
    pageRequest(other, "pluginCall", "telephonePageRequest", R"({"function":"closeTelephoneDialog"})");
    for (const std::string& bad : {std::string("not json"), std::string("[1]"), std::string(1 << 20, '{')})
        pageRequest(first->webWidget(), "pluginCall", "telephonePageRequest", bad);
    testsupport::pumpFor(500);
    EXPECT_EQ(vorq::PhoneCallDialog::current(), first.data());

    pageRequest(first->webWidget(), "pluginCall", "telephonePageRequest", R"({"function":"closeTelephoneDialog"})");
    ASSERT_TRUE(testsupport::pumpUntil([] { return vorq::PhoneCallDialog::current() == nullptr; }, kAnswerMs));

    QPointer<vorq::PhoneCallDialog> second = open();
    ASSERT_TRUE(awaitCall(second->webWidget(), "startTelephoneCalling").isObject());
    EXPECT_NE(second->callId(), firstId);
    // A newer call replaces the open one without telling its page.
    QPointer<vorq::PhoneCallDialog> third = open();
    EXPECT_TRUE(second.isNull() || !second->isVisible());
    deleteClosed();
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(vorq::VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("telephone_page")), third->webWidget());
    EXPECT_NE(third->callId(), firstId);
    EXPECT_EQ(occurrences(log.text(), "closeTelephonePage"), 0);
}

TEST_F(WebDialogsTest, TheCallPageIsAPageOfTheHomeDomainOnly)
{
    CoreConfig config;
    config.phonePageUrl = "https://phone.example.test";
    struct Case
    {
        const char* override;
        const char* loaded;
    };
    const std::vector<Case> cases = {
        {"", "https://phone.example.test/"},
        {"https://calls.example.test/out?x=1", "https://calls.example.test/out?x=1"},
        {"https://phone.other.test/", ""},
        {"https://example.test.other.test/", ""},
        {"ftp://phone.example.test/", ""},
        {"javascript:alert(1)", ""},
        {"not an address", ""},
    };
    for (const Case& c : cases) {
        config.ukMkPhoneUrl = c.override;
        EXPECT_EQ(vorq::PhoneCallDialog::pageUrl(config), QString::fromLatin1(c.loaded)) << c.override;
    }
    // Plain http only where the engine admits it for the tests' home domain.
    config.ukMkPhoneUrl = "http://phone.other.test/";
    EXPECT_EQ(vorq::PhoneCallDialog::pageUrl(config), QString());
}

// --- Tip-off records ---------------------------------------------------------------------------

TEST_F(WebDialogsTest, TheRecordsPageAsksTheFirstHundredAndItsOwnRequestsOnly)
{
    auto asked = std::make_shared<std::vector<Json::Value>>();
    standIn().handleFunction("queryRiskReportList", [asked](const Json::Value& body, const devserver::HttpExchange&) {
        asked->push_back(body);
        Json::Value page(Json::objectValue);
        page["total"] = 10000;
        page["list"] = Json::Value(Json::arrayValue);
        for (int i = 0; i < 10000; ++i)
            page["list"].append("trace-" + std::to_string(i));
        Json::Value answer(Json::objectValue);
        answer["code"] = "0";
        answer["subCode"] = "0";
        answer["body"] = page;
        return devserver::HttpAnswer::json(answer);
    });
    QPointer<vorq::TipOffPageDialog> dialog = vorq::TipOffPageDialog::showDialog(&owner, QStringLiteral("tipoff"));
    ASSERT_TRUE(dialog && dialog->webWidget());
    EXPECT_TRUE(dialog->isModal());
    ICefWebWidget* page = dialog->webWidget();
    ASSERT_TRUE(bridgeReady(page));
    EXPECT_EQ(QUrlQuery(page->GetUrl()).queryItemValue(QStringLiteral("type")), QStringLiteral("tipoff"));

    ICefWebWidget* other = otherView(QStringLiteral("other_page"));
    ASSERT_TRUE(other && bridgeReady(other));
    pageRequest(other, "pluginCall", "RequestQueryTipOffPage", R"({"requestId":"r0"})");
    for (const std::string& bad : {std::string("not json"), std::string("[1]"), std::string(1 << 20, 'x')})
        pageRequest(page, "pluginCall", "RequestQueryTipOffPage", bad);
    pageRequest(page, "pluginCall", "RequestQueryTipOffPage",
                R"({"requestId":"r1","businessType":3,"page":7,"pageSize":5})");
    const Json::Value listed = awaitCall(page, "ReceiveTipOffPageData");
    ASSERT_TRUE(listed.isObject());
    ASSERT_EQ(asked->size(), 1u) << "only the page's own readable request went out";
    EXPECT_EQ((*asked)[0]["page"].asInt(), 1);
    EXPECT_EQ((*asked)[0]["pageSize"].asInt(), vorq::TipOffPageDialog::kPageSize);
    EXPECT_EQ((*asked)[0]["businessType"].asInt(), 3);
    EXPECT_EQ(listed["requestId"].asString(), "r1");
    EXPECT_EQ(listed["businessType"].asInt(), 3);
    EXPECT_EQ(listed["list"].size(), 10000u);
    EXPECT_TRUE(calls(other, "ReceiveTipOffPageData").empty());
}

TEST_F(WebDialogsTest, AReportIsFiledOnlyFromTheRecordsPageAndAnsweredWithItsText)
{
    auto answers = std::make_shared<std::vector<Json::Value>>();
    standIn().handleFunction("submitRiskReport", [answers](const Json::Value&, const devserver::HttpExchange&) {
        Json::Value answer = answers->empty() ? Json::Value() : answers->front();
        if (!answers->empty())
            answers->erase(answers->begin());
        return devserver::HttpAnswer::json(answer);
    });
    Json::Value accepted(Json::objectValue);
    accepted["code"] = "0";
    accepted["subCode"] = "0";
    accepted["msg"] = "server says filed";
    accepted["body"]["traceId"] = "t-1";
    Json::Value refused(Json::objectValue);
    refused["code"] = "1";
    refused["subCode"] = "9";
    refused["msg"] = "server says no";
    Json::Value refusedSilently = refused;
    refusedSilently["msg"] = "";

    vorq::TipOffPageDialog* dialog = vorq::TipOffPageDialog::showDialog(&owner, QStringLiteral("blacklist"));
    ICefWebWidget* page = dialog->webWidget();
    ASSERT_TRUE(bridgeReady(page));
    ICefWebWidget* other = otherView(QStringLiteral("other_page"));
    ASSERT_TRUE(other && bridgeReady(other));
    const int reports = standIn().gatewayCalls("submitRiskReport");
    const std::string report = R"({"traceId":"t-1","businessCode":"HR01","customer":"buyer-1"})";
    pageRequest(other, "pluginCall", "RequestForceTipOffUser", report);
    pageRequest(page, "pluginCall", "RequestForceTipOffUser", "not json");
    testsupport::pumpFor(500);
    EXPECT_EQ(standIn().gatewayCalls("submitRiskReport"), reports) << "no report from another page";

    struct Case
    {
        const char* what;
        Json::Value answer;
        int code;
        const char* msg;
    };
    const std::vector<Case> cases = {
        {"accepted", accepted, 200, "Reported. Wait for the review"},
        {"refused with a text", refused, -1, "The report failed. Try again later\nServer: server says no"},
        {"refused without one", refusedSilently, -1, "The report failed. Try again later"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        answers->push_back(cases[i].answer);
        pageRequest(page, "pluginCall", "RequestForceTipOffUser", report);
        const Json::Value result = awaitCall(page, "ReceiveForceTipOffUserResult", i + 1);
        ASSERT_TRUE(result.isObject());
        EXPECT_EQ(result["code"].asInt(), cases[i].code);
        EXPECT_EQ(result["msg"].asString(), cases[i].msg);
        EXPECT_EQ(result["traceId"].asString(), "t-1");
    }
    EXPECT_EQ(standIn().gatewayCalls("submitRiskReport"), reports + 3);
}

TEST_F(WebDialogsTest, FailedQueriesToastAsErrorsAndAnswersAfterTheCloseChangeNothing)
{
    Json::Value refused(Json::objectValue);
    refused["code"] = "1";
    refused["subCode"] = "9";
    refused["msg"] = "busy";
    standIn().handleFunction("queryRiskReportDetail", [refused](const Json::Value&, const devserver::HttpExchange&) {
        return devserver::HttpAnswer::json(refused);
    });
    standIn().handleFunction("queryRiskReportList", [refused](const Json::Value&, const devserver::HttpExchange&) {
        return devserver::HttpAnswer::json(refused);
    });
    QPointer<vorq::TipOffPageDialog> dialog = vorq::TipOffPageDialog::showDialog(&owner, QString());
    ICefWebWidget* page = dialog->webWidget();
    ASSERT_TRUE(bridgeReady(page));
    EXPECT_EQ(page->GetUrl().query(), QString()) << "no type, no query";

    pageRequest(page, "pluginCall", "RequestQueryTipOffDetail", R"({"traceId":"t-9"})");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog->findChildren<vorq::Toast*>().isEmpty(); }, kAnswerMs));
    const vorq::Toast* toast = dialog->findChildren<vorq::Toast*>().front();
    const auto* text = toast->findChild<QLabel*>(QStringLiteral("ToastText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text().simplified(), QStringLiteral("The report result could not be loaded. Try again later"));
    // The level shows as its icon.
    const QImage errorIcon = QPixmap(QStringLiteral(":/svg/toast/toast_error_big.svg")).toImage();
    bool errorShown = false;
    for (const QLabel* label : toast->findChildren<QLabel*>())
        errorShown = errorShown || label->pixmap(Qt::ReturnByValue).toImage() == errorIcon;
    EXPECT_TRUE(errorShown) << "a failure toasts at the error level";
    EXPECT_TRUE(calls(page, "ReceiveTipOffDetailResult").empty());

    // A list query answered once the dialog is gone.
    const int asked = standIn().gatewayCalls("queryRiskReportList");
    pageRequest(page, "pluginCall", "RequestQueryTipOffPage", R"({"requestId":"late"})");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return standIn().gatewayCalls("queryRiskReportList") > asked; },
                                       kAnswerMs));
    dialog->close();
    deleteClosed();
    ASSERT_TRUE(dialog.isNull());
    testsupport::pumpFor(500);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<vorq::Toast*>(widget), nullptr) << "a toast after the close";
    EXPECT_TRUE(owner.findChildren<vorq::Toast*>().isEmpty());
}

// --- Value-added service -----------------------------------------------------------------------

// The day scripts/run gives the workbench puts the value-added services' page on its own home
// domain, so the chat page's dialog loads it (it was refused, with a warning, at every
// switch to the chat page); the stand-in serves it there.
TEST_F(WebDialogsTest, TheDaysValueAddedPageIsOnItsHomeDomainAndServed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const devserver::DevServer& server = testsupport::startUiWorkbench().server;
    agent::StandInPorts ports;
    ports.im = server.imPort();
    ports.http = server.httpPort();
    ASSERT_TRUE(agent::writeTesterFile(folder.path().toStdString(), ports, "warn", agent::CoreTimings(),
                                       agent::ChatSettings(), true));
    CoreConfig config;
    std::string version;
    ASSERT_TRUE(TesterConfig::apply(folder.path().toStdString(), config, version));
    const CefSetting saved = CefCommon::Instance()->GetCefSetting();
    CefSetting day = saved;
    day.SetHomeDomain(QString::fromStdString(config.homeDomain));
    day.SetHomeDomainPlainHttp(config.homeDomainPlainHttp);
    CefCommon::Instance()->SetCefSetting(day);
    const QUrl page(vorq::VobDialog::pageUrl(config, vorq::VobDialog::kChatMallType));
    CefCommon::Instance()->SetCefSetting(saved);
    ASSERT_FALSE(page.isEmpty()) << "refused: " << config.vobPageUrl;
    devserver::HttpExchange request;
    request.method = "GET";
    request.host = page.host().toStdString();
    request.query = page.query().toStdString();
    const devserver::HttpAnswer answer = server.answerAs(page.path().toStdString(), request);
    EXPECT_EQ(answer.status, 200) << page.toString().toStdString();
}

TEST_F(WebDialogsTest, TheValueAddedPageOpensForItsMallTypesAndOneDialogObeysItsStatus)
{
    const QString vobView = QStringLiteral("vob_frame_webview");
    for (int mallType : {22, 33, 44})
        EXPECT_TRUE(vorq::VobDialog::receptionOpensFor(mallType)) << mallType;
    for (int mallType : {0, 21, 45, -1, 100})
        EXPECT_FALSE(vorq::VobDialog::receptionOpensFor(mallType)) << mallType;
    CoreConfig config;
    EXPECT_EQ(vorq::VobDialog::pageUrl(config, 22), QString()) << "production host outside the tests' home domain";
    config.vobPageUrl = "https://vob.example.test";
    EXPECT_EQ(vorq::VobDialog::pageUrl(config, 22), QStringLiteral("https://vob.example.test/pages/vob.html?mallType=22"));
    config.pluginCustomerAssistantPreUrl = "https://pre.example.test";
    config.vobTestUrl = "https://vob.other.test";
    EXPECT_EQ(vorq::VobDialog::pageUrl(config, 22), QString()) << "a test host outside the home domain";
    EXPECT_EQ(vorq::VobDialog::showDialog(&owner, QStringLiteral("vob_other_entry")), nullptr);

    vorq::VobDialog::closeLaterMs = 50;
    QPointer<vorq::VobDialog> first = vorq::VobDialog::showDialog(&owner, QLatin1String(vorq::VobDialog::kChatEntry));
    ASSERT_TRUE(first && first->webWidget());
    EXPECT_TRUE(first->isHidden());
    EXPECT_EQ(QUrlQuery(QUrl(first->url())).queryItemValue(QStringLiteral("mallType")), QStringLiteral("100"));
    ASSERT_TRUE(bridgeReady(first->webWidget()));
    EXPECT_TRUE(first->isHidden()) << "loaded, still hidden";

    // A second entry replaces the first; the page's status reaches only the new one.
    QPointer<vorq::VobDialog> second = vorq::VobDialog::showDialog(&owner, QLatin1String(vorq::VobDialog::kChatEntry));
    deleteClosed();
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(second && bridgeReady(second->webWidget()));
    EXPECT_EQ(vorq::VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("vob_frame_webview")),
              second->webWidget());
    // Another plug-in page neither shows nor closes it.
    for (int status : {1, 0})
        emit vorq::VORQCefBusiness::Instance()->SigVobStatus(QStringLiteral("plugin_assistant_webview"), status);
    testsupport::pumpFor(100);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isHidden());
    EXPECT_EQ(vorq::VobDialog::current(), second.data());
    pageRequest(second->webWidget(), "pluginCall", "VobShowUpdate", "1");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return second && second->isVisible(); }, kAnswerMs));
    emit vorq::VORQCefBusiness::Instance()->SigVobStatus(vobView, 1);
    EXPECT_TRUE(second->isVisible());
    emit vorq::VORQCefBusiness::Instance()->SigVobStatus(vobView, 2);
    EXPECT_TRUE(second->isVisible()) << "closed only after the wait";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return second.isNull() || !second->isVisible(); }, kAnswerMs));
    EXPECT_EQ(vorq::VobDialog::current(), nullptr);
    EXPECT_EQ(vorq::VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("vob_frame_webview")), nullptr);

    for (int status : {0, 3}) {
        QPointer<vorq::VobDialog> dialog = vorq::VobDialog::showDialog(&owner, QLatin1String(vorq::VobDialog::kChatEntry));
        emit vorq::VORQCefBusiness::Instance()->SigVobStatus(vobView, 1);
        ASSERT_TRUE(dialog->isVisible());
        emit vorq::VORQCefBusiness::Instance()->SigVobStatus(vobView, status);
        EXPECT_FALSE(dialog->isVisible()) << status;
        EXPECT_EQ(vorq::VobDialog::current(), nullptr) << status;
        deleteClosed();
    }
}

// --- Feedback and material space ---------------------------------------------------------------

TEST_F(WebDialogsTest, AReopenedFeedbackPageKeepsTheNameAndCarriesTheClient)
{
    QPointer<vorq::FeedBackDialog> first = vorq::FeedBackDialog::showDialog(&owner);
    ASSERT_TRUE(first && first->webWidget());
    const QUrlQuery query(QUrl(first->url()));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("loginType")), QStringLiteral("3"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("client")), QStringLiteral("kiv_tallo_workbench"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("clientVersion")), QCoreApplication::applicationVersion());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("dsCode")).size(), 40);
    EXPECT_EQ(first->size(), vorq::DpiTool::scaleDefault(QSize(860, 800)));
    ASSERT_TRUE(bridgeReady(first->webWidget()));

    QPointer<vorq::FeedBackDialog> second = vorq::FeedBackDialog::showDialog(&owner);
    deleteClosed();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(vorq::VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("feedback_frame_browser")),
              second->webWidget())
        << "the old one's end leaves the new one registered";

    // The refresh button reloads the page.
    ASSERT_TRUE(bridgeReady(second->webWidget()));
    QWebEnginePage* page = uiharness::pageOf(second->webWidget());
    uiharness::evaluate(page, QStringLiteral("window.beforeReload = true; true;"));
    auto* refresh = second->findChild<QPushButton*>(QStringLiteral("RefreshBtn"));
    ASSERT_NE(refresh, nullptr);
    QTest::mouseClick(refresh, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil(
        [page] { return uiharness::evaluate(page, QStringLiteral("window.beforeReload === undefined")).toBool(); },
        kPageMs));
}

// The feedback window is closed as the agent closes a window: by its close button (drawn, with its tip),
// and by Escape over the window or in the page's own field (the page leaves Escape unused),
// each time with the keyboard back in the field it was in before.
TEST_F(WebDialogsTest, TheFeedbackWindowClosesByItsButtonAndByEscapeInItsPage)
{
    auto* field = new QLineEdit(&owner);
    field->show();
    owner.activateWindow();
    field->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(testsupport::pumpUntil([field] { return field->hasFocus(); }));
    const auto open = [this] {
        QPointer<vorq::FeedBackDialog> dialog = vorq::FeedBackDialog::showDialog(&owner);
        testsupport::pumpUntil([dialog] { return dialog && dialog->isActiveWindow(); }, kAnswerMs);
        return dialog;
    };
    const auto keyboardBack = [field] {
        return testsupport::pumpUntil([field] { return field->hasFocus(); }, kAnswerMs);
    };
    enum Way { CloseButton, EscapeOverTheWindow, EscapeInThePage };
    for (const Way way : {CloseButton, EscapeOverTheWindow, EscapeInThePage}) {
        SCOPED_TRACE(way);
        QPointer<vorq::FeedBackDialog> dialog = open();
        ASSERT_TRUE(dialog && dialog->webWidget());
        ASSERT_TRUE(dialog->isActiveWindow()) << "the window takes the keyboard";
        auto* close = dialog->findChild<QPushButton*>(QStringLiteral("CloseBtn"));
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->isVisible());
        EXPECT_EQ(close->toolTip(), QStringLiteral("Close"));
        EXPECT_GT(crossInk(close), close->width() / 2) << "the close button shows no cross";
        switch (way) {
        case CloseButton: QTest::mouseClick(close, Qt::LeftButton); break;
        case EscapeOverTheWindow: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); break;
        case EscapeInThePage: {
            ICefWebWidget* page = dialog->webWidget();
            ASSERT_TRUE(bridgeReady(page));
            uiharness::evaluate(uiharness::pageOf(page), QStringLiteral(
                "var box = document.createElement('textarea'); box.id = 'typed'; document.body.appendChild(box); true;"));
            ASSERT_TRUE(uiharness::clickElement(page, QStringLiteral("#typed")));
            ASSERT_TRUE(testsupport::pumpUntil([page] {
                return uiharness::evaluate(uiharness::pageOf(page),
                                           QStringLiteral("document.activeElement && document.activeElement.id === 'typed'"))
                    .toBool();
            })) << "the caret in the page's field";
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        }
        }
        ASSERT_TRUE(testsupport::pumpUntil([dialog] { return dialog.isNull() || !dialog->isVisible(); }, kAnswerMs))
            << "the window stayed open";
        EXPECT_TRUE(keyboardBack()) << "the keyboard is on " << (QApplication::focusWidget()
                                        ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        deleteClosed();
        EXPECT_EQ(vorq::FeedBackDialog::current(), nullptr);
    }
}

// The feedback window and the performance check as the agent opens them, from the main
// menu of the account tab bar: they are the bar's children, and the close cross on their
// white title bar still shows (the bar's own white cross reached every dialog under it).
TEST_F(WebDialogsTest, TheDialogsOfTheAccountBarsMenuShowTheirCloseCross)
{
    vorq::MainWindow window(true);
    auto* bar = new vorq::MultiAccountTabBar(&window);
    window.resize(1000, 700);
    bar->setGeometry(0, 0, 1000, vorq::DpiTool::scaleDefault(40));
    window.show();
    auto* menuButton = bar->findChild<QPushButton*>(QStringLiteral("Setting"));
    ASSERT_NE(menuButton, nullptr);
    const auto choose = [menuButton](const QString& entry) {
        auto timer = std::make_shared<QTimer>();
        timer->setInterval(10);
        QObject::connect(timer.get(), &QTimer::timeout, [timer, entry] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            timer->stop();
            for (QAction* action : menu->actions())
                if (action->text() == entry)
                    action->trigger();
            menu->close();
        });
        timer->start();
        QTest::mouseClick(menuButton, Qt::LeftButton);
    };
    const auto under = [](QWidget* owner, QWidget* window) {
        for (QWidget* up = window; up; up = up->parentWidget())
            if (up == owner)
                return true;
        return false;
    };
    const auto closeOf = [](QWidget* dialog) {
        return dialog ? dialog->findChild<QPushButton*>(QStringLiteral("CloseBtn")) : nullptr;
    };

    choose(QStringLiteral("Feedback"));
    ASSERT_TRUE(testsupport::pumpUntil([] { return vorq::FeedBackDialog::current(); }, kAnswerMs));
    QPointer<vorq::FeedBackDialog> feedback = vorq::FeedBackDialog::current();
    ASSERT_TRUE(testsupport::pumpUntil([feedback] { return feedback && feedback->isVisible(); }, kAnswerMs));
    EXPECT_TRUE(under(bar, feedback)) << "opened as the program opens it";
    QPushButton* close = closeOf(feedback);
    ASSERT_NE(close, nullptr);
    EXPECT_GT(crossInk(close), close->width() / 2) << "the feedback window shows no close cross";
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([feedback] { return feedback.isNull() || !feedback->isVisible(); }));
    deleteClosed();

    choose(QStringLiteral("Performance check"));
    QPointer<QWidget> check;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        check = QApplication::activeModalWidget();
        return check && check->isVisible();
    }, kAnswerMs));
    EXPECT_TRUE(under(bar, check));
    close = closeOf(check);
    ASSERT_NE(close, nullptr);
    EXPECT_GT(crossInk(close), close->width() / 2) << "the performance check shows no close cross";
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return check.isNull() || !check->isVisible(); }));
    deleteClosed();
}

// A plug-in page's feedback request opens the feedback page with the page's context; an
// oversized context stays out of the address.
TEST_F(WebDialogsTest, APluginPagesFeedbackCarriesItsParameter)
{
    vorq::MainWindow window(true);
    new vorq::MultiAccountTabBar(&window);
    const struct
    {
        QString param;
        QString carried;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("order-42 & more=yes"), QStringLiteral("order-42 & more=yes")},
        {QString(2049, QLatin1Char('p')), QString()},
    };
    for (const auto& c : cases) {
        QPointer<vorq::FeedBackDialog> before = vorq::FeedBackDialog::current();
        emit vorq::VORQCefBusiness::Instance()->SigPluginFrameCAFeedback(c.param);
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            return vorq::FeedBackDialog::current() && vorq::FeedBackDialog::current() != before;
        }, 15000)) << c.param.left(40).toStdString();
        QPointer<vorq::FeedBackDialog> dialog = vorq::FeedBackDialog::current();
        ASSERT_FALSE(dialog->url().isEmpty()) << c.param.left(40).toStdString();
        const QUrlQuery query(QUrl(dialog->url()));
        EXPECT_EQ(query.hasQueryItem(QStringLiteral("param")), !c.carried.isEmpty()) << c.param.left(40).toStdString();
        EXPECT_EQ(query.queryItemValue(QStringLiteral("param"), QUrl::FullyDecoded), c.carried);
    }
    vorq::FeedBackDialog::current()->close();
    deleteClosed();
}

TEST_F(WebDialogsTest, TheMaterialSpaceHearsItsOwnPageOnlyAndFollowsItsChat)
{
    const int before = standIn().gatewayCalls("talloGetImageSpaceInfo");
    QPointer<vorq::MaterialSpaceDialog> dialog =
        vorq::MaterialSpaceDialog::showDialog(&owner, "chat-1", QStringLiteral("image"));
    ASSERT_TRUE(dialog && dialog->webWidget());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(vorq::VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("material_space_browser")),
              dialog->webWidget());
    vorq::MaterialSpaceDialog::updateChatId("chat-2");
    EXPECT_EQ(dialog->chatId(), "chat-2");

    vorq::VORQCefBusiness* bridge = vorq::VORQCefBusiness::Instance();
    const std::string query = R"({"category":"image","type":"image","msgID":"q1","data":{"version":"1"}})";
    // The package's page asks for its space once as it loads; counted from there.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return standIn().gatewayCalls("talloGetImageSpaceInfo") > before; }, kPageMs))
        << "the page did not ask for its space";
    const int asked = standIn().gatewayCalls("talloGetImageSpaceInfo");
    struct Case
    {
        const char* what;
        const char* fun;
        std::string data;
        const char* view;
    };
    const std::vector<Case> ignored = {
        {"another view's query", "material_space_query", query, "reception_frame_webview"},
        {"another view's close", "material_space_close", "", "reception_frame_webview"},
        {"another view's send", "material_space_send", R"({"type":"image","items":[]})", "history_frame_webview"},
        {"an unknown request", "material_space_delete", query, "material_space_browser"},
        {"a query that is not JSON", "material_space_query", "not json", "material_space_browser"},
        {"a query of 1 MB", "material_space_query", std::string(1 << 20, '['), "material_space_browser"},
    };
    for (const Case& c : ignored)
        emit bridge->sigMaterialSpaceRequest(QLatin1String(c.fun), QString::fromStdString(c.data),
                                             QLatin1String(c.view));
    testsupport::pumpFor(500);
    EXPECT_EQ(standIn().gatewayCalls("talloGetImageSpaceInfo"), asked);
    EXPECT_EQ(vorq::MaterialSpaceDialog::current(), dialog.data());

    emit bridge->sigMaterialSpaceRequest(QStringLiteral("material_space_query"), QString::fromStdString(query),
                                         QStringLiteral("material_space_browser"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return standIn().gatewayCalls("talloGetImageSpaceInfo") > asked; },
                                       kAnswerMs));
    // The answer arrives after the page closed its dialog: dropped.
    emit bridge->sigMaterialSpaceRequest(QStringLiteral("material_space_close"), QString(),
                                         QStringLiteral("material_space_browser"));
    EXPECT_EQ(vorq::MaterialSpaceDialog::current(), nullptr);
    EXPECT_EQ(vorq::VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("material_space_browser")), nullptr);
    deleteClosed();
    EXPECT_TRUE(dialog.isNull());
    testsupport::pumpFor(300);

    vorq::MaterialSpaceDialog::showDialog(&owner, "chat-3", QStringLiteral("video"));
    vorq::MaterialSpaceDialog::updateChatId(std::string());
    EXPECT_EQ(vorq::MaterialSpaceDialog::current(), nullptr) << "an empty chat closes it";
}

// --- Red packet --------------------------------------------------------------------------------

class RedPacketTest : public WebDialogsTest
{
protected:
    // A red-packet dialog whose view shows the stand-in's page in place of the local one,
    // loaded once the shipped page has loaded (else that load would replace it).
    vorq::RedPacketDialog* openWithPage(bool sendMode)
    {
        vorq::RedPacketDialog* dialog = vorq::RedPacketDialog::showDialog(
            &owner, sendMode, QStringLiteral("msg-1"), QStringLiteral("cust-pin"), QStringLiteral("cust-app"),
            QString(), QStringLiteral("Customer"), "chat-rp");
        if (dialog && dialog->webWidget() && shippedPageLoaded(dialog))
            dialog->webWidget()->LoadUrl(dialogPageUrl(), QStringLiteral("redpacket_frame_browser"), false);
        return dialog;
    }
    // Whether the dialog's own page of the red-packet package finished loading in time.
    static bool shippedPageLoaded(vorq::RedPacketDialog* dialog)
    {
        auto loads = std::make_shared<int>(0);
        QObject::connect(dialog->webWidget()->GetCefWebView(), &ICefWebView::SigLoadFinished, dialog,
                         [loads](bool) { ++*loads; });
        return testsupport::pumpUntil([loads] { return *loads > 0; }, kPageMs);
    }
    static std::vector<Json::Value> pushed(vorq::RedPacketDialog* dialog, const std::string& method)
    {
        std::vector<Json::Value> found;
        for (const Json::Value& push : calls(dialog->webWidget(), "callRedPacket"))
            if (push["method"].asString() == method)
                found.push_back(push["data"]);
        return found;
    }
};

TEST_F(RedPacketTest, OnlyTheServersExactSuccessCountsAndASentPacketClosesTheDialog)
{
    QPointer<vorq::RedPacketDialog> dialog = openWithPage(true);
    ASSERT_TRUE(dialog && bridgeReady(dialog->webWidget()));
    struct Case
    {
        const char* what;
        const char* response;
        bool succeeded;
    };
    const std::vector<Case> cases = {
        {"0 and 0", R"({"code":"0","subCode":"0","red_packet_functionId":"queryBalance"})", true},
        {"0 without a sub-code", R"({"code":"0","red_packet_functionId":"queryBalance"})", false},
        {"00", R"({"code":"00","subCode":"0","red_packet_functionId":"queryBalance"})", false},
        {"1", R"({"code":"1","subCode":"0","red_packet_functionId":"queryBalance"})", false},
        {"a sent packet without a body",
         R"({"code":"0","subCode":"0","red_packet_functionId":"sendB2CRedPacket","body":""})", true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        dialog->ParseRedPacketHttpMsg(0, "req-" + std::to_string(i), cases[i].response);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return pushed(dialog, "httpResponse").size() == i + 1; }, kAnswerMs));
        const Json::Value answer = pushed(dialog, "httpResponse").back();
        EXPECT_EQ(answer["requestId"].asString(), "req-" + std::to_string(i));
        EXPECT_EQ(answer["code"].asString() == "0" && answer["subCode"].asString() == "0", cases[i].succeeded);
    }
    EXPECT_EQ(pushed(dialog, "httpResponse").back()["msg"].asString(), "The server sent nothing back. Try again later");
    dialog->ParseRedPacketHttpMsg(-1, "req-failed", "");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return pushed(dialog, "httpResponse").size() == cases.size() + 1; },
                                       kAnswerMs));
    EXPECT_EQ(pushed(dialog, "httpResponse").back()["code"].asInt(), -1);
    dialog->ParseRedPacketHttpMsg(0, "req-garbled", "not json");

    dialog->ParseRedPacketHttpMsg(
        0, "req-sent", R"({"code":"0","subCode":"0","red_packet_functionId":"sendB2CRedPacket","body":"rp-77"})");
    EXPECT_EQ(dialog->redPacketId(), "rp-77");
    EXPECT_FALSE(dialog->isVisible()) << "closed once the packet went out";
    testsupport::pumpFor(300);
    EXPECT_EQ(pushed(dialog, "httpResponse").size(), cases.size() + 1) << "the page is not answered";
}

TEST_F(RedPacketTest, EventsReachTheNewerDialogWhateverTheOlderOnesLateEnd)
{
    QPointer<vorq::RedPacketDialog> first = openWithPage(false);
    ASSERT_TRUE(first);
    QPointer<vorq::RedPacketDialog> second = openWithPage(false);
    ASSERT_TRUE(second && bridgeReady(second->webWidget()));
    ASSERT_TRUE(first) << "closed, its deletion still to come";
    deleteClosed();
    ASSERT_TRUE(first.isNull());
    EXPECT_EQ(vorq::VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("redpacket_frame_browser")),
              second->webWidget());

    struct Case
    {
        const char* type;
        int resultCode;
        const char* method;
    };
    const std::vector<Case> cases = {
        {"redPack_grab", 4, "grabRedPacketResult"},
        {"redPack_grab", 0, "grabRedPacketResult"},
        {"redPack_query", 0, "setRedPacketInfoDetail"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Json::Value push(Json::objectValue);
        push["type"] = "event_message";
        push["id"] = "rp-event-" + std::to_string(i);
        push["body"]["type"] = cases[i].type;
        push["body"]["resultCode"] = cases[i].resultCode;
        push["body"]["resultData"]["expired"] = false;
        push["body"]["resultData"]["sendRedPackCount"] = 0;
        push["body"]["resultData"]["grabRedPackCount"] = 0;
        standIn().push(push);
    }
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return pushed(second, "grabRedPacketResult").size() == 2 && pushed(second, "setRedPacketInfoDetail").size() == 1; },
        kAnswerMs));
    for (const Json::Value& event : pushed(second, "grabRedPacketResult")) {
        EXPECT_EQ(event["redPacketMsgSessionId"].asString(), "msg-1");
        EXPECT_FALSE(event["datetime"].asString().empty());
    }
    EXPECT_EQ(pushed(second, "grabRedPacketResult").front()["resultCode"].asInt(), 4);
}

TEST_F(RedPacketTest, OnlyItsOwnPageDrivesTheDialogAndBadRequestsChangeNothing)
{
    QPointer<vorq::RedPacketDialog> dialog = openWithPage(false);
    ASSERT_TRUE(dialog && bridgeReady(dialog->webWidget()));
    ICefWebWidget* other = otherView(QStringLiteral("other_page"));
    ASSERT_TRUE(other && bridgeReady(other));
    pageRequest(other, "chatCall", "redPacketRequest", R"({"method":"closeWindow"})");
    testsupport::pumpFor(500);
    ASSERT_TRUE(dialog && dialog->isVisible()) << "another page cannot close it";
    for (const std::string& bad : {std::string("not json"), std::string("[1]"), std::string(1 << 20, '{')})
        pageRequest(dialog->webWidget(), "chatCall", "redPacketRequest", bad);
    pageRequest(dialog->webWidget(), "chatCall", "redPacketRequest",
                R"({"method":"grabRedPacket","data":"{\"redPacketMsgSessionId\":\"\"}"})");
    testsupport::pumpFor(500);
    ASSERT_TRUE(dialog && dialog->isVisible()) << "nor can a request it cannot read";
    pageRequest(dialog->webWidget(), "chatCall", "redPacketRequest", R"({"method":"closeWindow"})");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog.isNull() || !dialog->isVisible(); }, kAnswerMs));
}

class RedPacketGoldenTest : public testsupport::InEachLanguage, public RedPacketTest
{
};

TEST_P(RedPacketGoldenTest, TheFramelessDialogAroundItsPageLooksAsItsGolden)
{
    const int dpi = GetParam().dpi;
    SCOPED_TRACE(dpi);
    testsupport::useDpiAndSkin(dpi, QStringLiteral("geekblue"));
    QPointer<vorq::RedPacketDialog> dialog = vorq::RedPacketDialog::showDialog(
        &owner, true, QString(), QStringLiteral("cust-pin"), QStringLiteral("cust-app"), QString(),
        QStringLiteral("Customer"), "chat-rp");
    ASSERT_TRUE(dialog && dialog->webWidget() && shippedPageLoaded(dialog));
    auto loaded = std::make_shared<bool>(false);
    QObject::connect(dialog->webWidget()->GetCefWebView(), &ICefWebView::SigLoadFinished,
                     [loaded](bool ok) { *loaded = ok; });
    dialog->webWidget()->LoadUrl(uiharness::pageUrl("www.example.test", QStringLiteral("/ui/redpacket.html")),
                                 QStringLiteral("redpacket_frame_browser"), false);
    ASSERT_TRUE(testsupport::pumpUntil([loaded] { return *loaded; }, kPageMs));
    // The page's first frame reaches the widget after the load's end.
    const QColor card(0xd9, 0x41, 0x2f);
    QImage shown;
    testsupport::pumpUntil(
        [&] {
            shown = dialog->grab().toImage();
            return uiharness::colourShare(shown, card) > 0.2;
        },
        kPageMs);
    const testsupport::GoldenResult result = testsupport::matchesGoldenImage(
        VORQ_UI_TESTS_DIR "/goldens", QStringLiteral("red_packet_frame_%1").arg(dpi), shown, dialog);
    EXPECT_TRUE(result.matched) << result.message;
    vorq::RedPacketDialog::closeDialog();
    deleteClosed();
}

INSTANTIATE_TEST_SUITE_P(Dpi, RedPacketGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

// --- From the customer card --------------------------------------------------------------------

TEST_F(WebDialogsTest, TheBlacklistRecordButtonOpensTheRecordsPage)
{
    const std::string venderId = VORQCore::shareInstance()->getVenderId();
    auto* popup = new vorq::AddBlacklistWidget(&owner);
    popup->setCustomerInfo(QStringLiteral("denied-buyer"), QString::fromStdString(venderId), QStringLiteral("sid-b"), 0);
    popup->checkAddBlackFunction();
    QPushButton* record = nullptr;
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            for (vorq::CommonTipDialog* tip : owner.findChildren<vorq::CommonTipDialog*>())
                if ((record = tip->findChild<QPushButton*>(QStringLiteral("recordBtn"))))
                    return true;
            return false;
        },
        kAnswerMs));
    QTest::mouseClick(record, Qt::LeftButton);
    vorq::TipOffPageDialog* dialog = vorq::TipOffPageDialog::current();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(bridgeReady(dialog->webWidget()));
    EXPECT_EQ(QUrlQuery(dialog->webWidget()->GetUrl()).queryItemValue(QStringLiteral("type")),
              QStringLiteral("blacklist"));
}

// --- Refused addresses -------------------------------------------------------------------------

// While the settings let no plain-http page count as the workbench's own, the configured
// pages (plain http on the stand-in) are refused: each dialog says why where its page
// would be, as the common web dialog does, instead of a blank page.
TEST_F(WebDialogsTest, ARefusedPageAddressSaysWhyInPlaceOfThePage)
{
    CefSetting setting = CefCommon::Instance()->GetCefSetting();
    setting.SetHomeDomainPlainHttp(false);
    CefCommon::Instance()->SetCefSetting(setting);
    struct PlainHttpBack
    {
        ~PlainHttpBack()
        {
            CefSetting kept = CefCommon::Instance()->GetCefSetting();
            kept.SetHomeDomainPlainHttp(true);
            CefCommon::Instance()->SetCefSetting(kept);
        }
    } plainHttpBack;

    struct Case
    {
        const char* name;
        std::function<vorq::OpaqueDialog*()> open;
        std::function<ICefWebWidget*()> page;
        std::function<void()> close;
    };
    const std::vector<Case> cases = {
        {"feedback", [this] { return vorq::FeedBackDialog::showDialog(&owner); },
         [] { return vorq::FeedBackDialog::current()->webWidget(); }, [] { vorq::FeedBackDialog::current()->close(); }},
        {"phone call",
         [this] {
             return vorq::PhoneCallDialog::showDialog(&owner, QStringLiteral("2"), QStringLiteral("k"),
                                                      QStringLiteral("app"), QStringLiteral("pin"), QString());
         },
         [] { return vorq::PhoneCallDialog::current()->webWidget(); }, [] { vorq::PhoneCallDialog::closeDialog(); }},
        {"tip-off records", [this] { return vorq::TipOffPageDialog::showDialog(&owner, QStringLiteral("blacklist")); },
         [] { return vorq::TipOffPageDialog::current()->webWidget(); },
         [] { vorq::TipOffPageDialog::current()->close(); }},
        // Made hidden, and no page will ask for it: the reason stands if it is shown.
        {"value-added service",
         [this] {
             vorq::VobDialog* dialog = vorq::VobDialog::showDialog(&owner, QLatin1String(vorq::VobDialog::kChatEntry));
             if (dialog)
                 dialog->show();
             return dialog;
         },
         [] { return vorq::VobDialog::current()->webWidget(); }, [] { vorq::VobDialog::current()->closeDialog(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<vorq::OpaqueDialog> dialog = c.open();
        ASSERT_TRUE(dialog && c.page());
        ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->isVisible(); }, kAnswerMs));
        EXPECT_FALSE(c.page()->GetWidget()->isVisible());
        EXPECT_TRUE(c.page()->GetUrl().isEmpty()) << c.page()->GetUrl().toString().toStdString();
        auto* reason = dialog->findChild<QLabel*>(QStringLiteral("refusalText"));
        EXPECT_NE(reason, nullptr);
        if (reason) {
            EXPECT_TRUE(reason->isVisible());
            EXPECT_EQ(reason->text(),
                      QStringLiteral("This page cannot be opened: the workbench does not trust its address."));
            EXPECT_EQ(reason->textFormat(), Qt::PlainText);
            // Where the page would be: the dialog's body, not a line above an empty one.
            EXPECT_GT(reason->height(), dialog->height() / 2) << reason->height() << " of " << dialog->height();
        }
        c.close();
        deleteClosed();
    }
}

} // namespace webdialogstest
