// The reception screen as the agent meets it over the core logged in on the stand-in: the
// robot-activation banner with its "Start now" link, the message centre whose dot goes once
// the notices are read, an expired plug-in handed to the host workbench, and the plug-in
// column showing the day's plug-in list page.
#include "SessionColumnTest.h"
#include "WorkbenchTest.h"

#include "UiHarness.h"
#include "PutBack.h"
#include "QuickReplyTestKit.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/IdleWindow.h"
#include "common/TestSupport.h"
#include "common/UrlCatcher.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_browser/browser/ToolsClickProcess.h"
#include "vorq_browser/browser/WebContainer.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ipc/IpcTestSupport.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui/WorkbenchTimings.h"
#include "vorq_ui/reception/plugin/ReceptionPluginPanelWidget.h"
#include "vorq_ui/reception/ReceptionCenterTop.h"
#include "vorq_ui/reception/ReceptionContainerWidget.h"
#include "vorq_ui/reception/session/ReceptionSessionPanel.h"
#include "vorq_ui/reception/session/ReceptionSessionTitle.h"
#include "vorq_ui/utils/PluginListWebConfig.h"
#include "vorq_ui/webPage/MsgCenterDialog.h"
#include "vorq_ui/windows/IWidgetViewDelegate.h"
#include "vorq_ui_base/BubbleNumWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"

#include <json/value.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <memory>
#include <string>

namespace receptionscreengapstest {

using namespace vorq;

const int kAnswerMs = 20000;
const int kPageMs = 60000;

void post(const char* path, const Json::Value& body)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(body);
    ASSERT_EQ(testsupport::startUiWorkbench().server.answerAs(path, exchange).status, 200) << path;
}

// A waiter event as the server pushes it.
void pushWaiterEvent(const char* type, const char* subType, const Json::Value& data)
{
    static int sent = 0;
    Json::Value packet(Json::objectValue);
    packet["type"] = "event_message";
    packet["id"] = "screen-gaps-" + std::to_string(++sent);
    packet["body"]["type"] = type;
    packet["body"]["subType"] = subType;
    if (!data.isNull())
        packet["body"]["data"] = data;
    testsupport::startUiWorkbench().server.push(packet);
}

Json::Value activation(int status, const char* hint, const char* url)
{
    Json::Value notice(Json::objectValue);
    notice["isDisplay"] = 1;
    notice["status"] = status;
    notice["pcHint"] = hint;
    notice["url"] = url;
    return notice;
}

// A platform notice, unread, as the notice server pushes it.
void pushNotice(const std::string& id, const std::string& title)
{
    static u64 mid = 900;
    Json::Value push(Json::objectValue);
    push["type"] = "unified_notice_message";
    push["id"] = id;
    push["mid"] = Json::UInt64(++mid);
    push["from"]["app"] = "notice";
    push["from"]["pin"] = "platform";
    push["body"]["title"] = title;
    push["body"]["content"] = "Read this";
    push["body"]["time"] = Json::UInt64(1766140000000ULL + mid);
    push["body"]["noticeId"] = Json::UInt64(mid);
    post("/notice/push", push);
}

// The banner's link as the agent reads it, and the address behind it.
QString linkText(InfoTipWidget* banner)
{
    auto* link = banner->findChild<Label*>(QStringLiteral("DetailWebUrl"));
    QTextDocument document;
    document.setHtml(link ? link->text() : QString());
    return document.toPlainText();
}

// The pages' zoom the workbench gives the engine at its start for the library's DPI.
void useEngineZoomOfTheDpi()
{
    CefSetting setting = CefCommon::Instance()->GetCefSetting();
    setting.SetScaleValue(DpiAdapterManager::Instance()->calculateCefScale());
    CefCommon::Instance()->SetCefSetting(setting);
}

const char kStartHint[] = "Your shop robot is ready to answer at night";
const char kStartUrl[] = "https://standin.test/robot/start";

// The column of a workbench whose start-up pull found a robot waiting to be switched on.
class ReceptionScreenGapsTest : public SessionColumnTest
{
protected:
    static void answerActivation(devserver::DevServer& server)
    {
        const Json::Value answer = activation(2, kStartHint, kStartUrl);
        server.handleFunction("getBindRobotInfo4Mall",
                              [answer](const Json::Value&, const devserver::HttpExchange&) {
                                  Json::Value reply(Json::objectValue);
                                  reply["code"] = "0";
                                  reply["subCode"] = "0";
                                  reply["body"] = answer;
                                  return devserver::HttpAnswer::json(reply);
                              });
    }

    void SetUp() override
    {
        SessionColumnTest::SetUp();
        if (HasFatalFailure())
            return;
        // The activation answer is this suite's, given once the case took the stand-in's
        // handlers as it found them, which go back after it: the cases after it meet the
        // stand-in's own. A new login's start-up pull reads it.
        m_activation = std::make_unique<KeptHandlers>(standIn(), std::vector<std::string>{},
                                                      std::vector<std::string>{"getBindRobotInfo4Mall"});
        answerActivation(standIn());
        pullAgain();
    }
    void TearDown() override
    {
        SessionColumnTest::TearDown();
        m_activation.reset();
        // The core keeps the record the pull wrote: the next case's comes from the stand-in's own.
        pullAgain();
    }
    // The client goes offline and back; its new login's start-up pull asks for the activation.
    static void pullAgain()
    {
        const int pulls = standIn().gatewayCalls("getBindRobotInfo4Mall");
        {
            OfflineClient away(standIn());
            ASSERT_TRUE(away.offline());
        }
        ASSERT_TRUE(standIn().waitUntil(
            [pulls] { return standIn().gatewayCalls("getBindRobotInfo4Mall") > pulls; }, 20000));
    }

    std::unique_ptr<KeptHandlers> m_activation;
};

TEST_F(ReceptionScreenGapsTest, TheRobotActivationBannerOffersToStartNow)
{
    UrlCatcher urls({"https", "http"});
    open();
    InfoTipWidget* banner = panel->receptionBanner();
    auto* message = banner->findChild<PushButton*>(QStringLiteral("InfoBtn"));
    auto* icon = banner->findChild<Label*>(QStringLiteral("warningIcon"));
    auto* link = banner->findChild<Label*>(QStringLiteral("DetailWebUrl"));
    ASSERT_TRUE(message && icon && link);
    // Written by the start-up pull, shown as the column registers.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return banner->isVisible(); }, kAnswerMs))
        << "the pull's activation record never reached the banner";
    EXPECT_EQ(message->text(), QLatin1String(kStartHint));
    EXPECT_EQ(banner->property("state").toString(), "blue");
    EXPECT_FALSE(icon->isVisible());
    ASSERT_TRUE(link->isVisible());
    EXPECT_EQ(linkText(banner).toStdString(), "Start now");

    // The agent follows the link.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(link->width() / 2, link->height() / 2));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !urls.opened.isEmpty(); }, 5000));
    EXPECT_EQ(urls.opened.value(0).toString(), kStartUrl);

    // A notice banner of the server wins; once cancelled the activation one comes back.
    Json::Value promotion(Json::objectValue);
    promotion["promotion"] = "Reception is limited today";
    promotion["url"] = "https://standin.test/notice";
    pushWaiterEvent("sys_data", "notice_banner_slogan", promotion);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return message->text() == "Reception is limited today"; }, kAnswerMs));
    EXPECT_EQ(banner->property("state").toString(), "yellow");
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(linkText(banner).toStdString(),
              QCoreApplication::translate("vorq::InfoTipWidget", "view detail").toStdString());
    pushWaiterEvent("sys_data", "cancel_notice_banner", Json::Value());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return message->text() == QLatin1String(kStartHint); }, kAnswerMs));
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(linkText(banner).toStdString(), "Start now");

    // The pushed robot configuration rewrites the record: a robot switched on hides the
    // banner, a new reminder shows again.
    pushWaiterEvent("mall_isv_robot_config_notify", "status_change",
                    activation(1, "Your shop robot is on", kStartUrl));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !banner->isVisible(); }, kAnswerMs));
    pushWaiterEvent("mall_isv_robot_config_notify", "status_change",
                    activation(2, "Switch the robot on again", "https://standin.test/robot/again"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return banner->isVisible(); }, kAnswerMs));
    EXPECT_EQ(message->text(), "Switch the robot on again");
    EXPECT_EQ(banner->property("state").toString(), "blue");
    EXPECT_EQ(linkText(banner).toStdString(), "Start now");
    EXPECT_FALSE(icon->isVisible());
}

// A robot reminder longer than the column, at 96 and 144 DPI.
class RobotBannerTest : public testsupport::InEachLanguage, public ReceptionScreenGapsTest
{
    // What a check of the language leaves out: the robot's hint the server sends.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("Your shop robot is ready")}};
protected:
    void SetUp() override
    {
        ReceptionScreenGapsTest::SetUp();
        if (!HasFatalFailure())
            testsupport::useDpiAndSkin(GetParam().dpi, QStringLiteral("geekblue"));
    }
    void TearDown() override
    {
        ReceptionScreenGapsTest::TearDown();
        testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
    }
};

TEST_P(RobotBannerTest, ALongHintIsCutWithAnEllipsisAtTheBannersWidth)
{
    const QString hint = QStringLiteral("Your shop robot is ready to answer customers at night and on holidays, "
                                        "switch it on now so that no customer waits");
    // The sweep presses the banner's link.
    UrlCatcher urls({"https", "http"});
    open();
    InfoTipWidget* banner = panel->receptionBanner();
    auto* message = banner->findChild<PushButton*>(QStringLiteral("InfoBtn"));
    auto* link = banner->findChild<Label*>(QStringLiteral("DetailWebUrl"));
    auto* close = banner->findChild<PushButton*>(QStringLiteral("CloseBtn"));
    ASSERT_TRUE(message && link && close);
    pushWaiterEvent("mall_isv_robot_config_notify", "status_change", activation(2, qPrintable(hint), kStartUrl));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return banner->isVisible() && message->text() == hint; }, kAnswerMs));
    testsupport::pumpFor(100);

    // Cut at the room left beside the link, whole in the tooltip.
    QString shown = banner->shownText();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(hint.startsWith(shown.chopped(1))) << shown.toStdString();
    // Within the pixel that rounding the glyphs' advances gives.
    EXPECT_LE(message->fontMetrics().horizontalAdvance(shown), message->width() + 1);
    EXPECT_EQ(message->toolTip(), hint);
    EXPECT_TRUE(link->isVisible());
    EXPECT_LE(message->geometry().right(), link->geometry().left());
    EXPECT_LE(link->geometry().right(), close->geometry().left());
    const QString name = QStringLiteral("reception_robot_banner_%1").arg(GetParam().dpi);
    const testsupport::GoldenResult result =
        testsupport::matchesGoldenImage(QStringLiteral(VORQ_UI_TESTS_DIR "/goldens"), name, banner->grab().toImage(), banner);
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
    // The sweep presses the close box, which dismisses the banner until the server's next
    // reminder: the reminder comes again.
    pushWaiterEvent("mall_isv_robot_config_notify", "status_change", activation(2, qPrintable(hint), kStartUrl));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return banner->isVisible() && message->text() == hint; }, kAnswerMs));
    testsupport::pumpFor(100);

    // A wider column shows more of it, a narrower one less.
    const int before = shown.size();
    window->resize(DpiTool::scaleDefault(QSize(420, 700)));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return banner->shownText().size() > before; }, 5000))
        << banner->shownText().toStdString();
    window->resize(DpiTool::scaleDefault(QSize(200, 700)));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return banner->shownText().size() < before; }, 5000))
        << banner->shownText().toStdString();
    EXPECT_TRUE(banner->shownText().endsWith(QChar(0x2026)));
    EXPECT_LE(message->fontMetrics().horizontalAdvance(banner->shownText()), message->width() + 1);
}

INSTANTIATE_TEST_SUITE_P(Dpi, RobotBannerTest, testsupport::goldenCases(), testsupport::goldenCaseName);

// The plug-in column's pages and the message centre's notice page: the engine runs in
// the case's process.
class ReceptionPluginAndNoticePagesTest : public EngineWorkbenchTest
{
protected:
    void TearDown() override
    {
        if (MsgCenterDialog* open = MsgCenterDialog::current())
            open->close();
        delete panel;
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        testsupport::pumpFor(50);
        if (host) {
            host.reset();
            EXPECT_TRUE(ipctest::channelEnded());
        }
    }

    ReceptionPluginPanelWidget* buildPanel(const QSize& size)
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        panel = new ReceptionPluginPanelWidget(window.get());
        layout->addWidget(panel);
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->resize(size);
        window->show();
        return panel;
    }
    // A fixture page in a plug-in tab, once the workbench answers it.
    ICefWebWidget* openPluginPage(const QString& pluginId)
    {
        IBrowserWidget* browser = panel->browser();
        const BrowserResult opened =
            browser->OpenUrl(uiharness::pageUrl("www.example.test", QStringLiteral("/ui/pluginpage.html")), true, -1,
                             pluginId, PluginPage, panel->toolsProcess()->getToolsHandler(), true);
        TabContainer* container = opened.GetSuccess() ? browser->GetWebContainer(opened.GetString()) : nullptr;
        ICefWebWidget* widget = container ? container->GetWebKernal() : nullptr;
        const bool ready = widget && testsupport::pumpUntil(
                                         [widget] {
                                             QWebEnginePage* page = uiharness::pageOf(widget);
                                             return page && uiharness::evaluate(
                                                                page, QStringLiteral("window.bridgeReady === true"))
                                                                .toBool();
                                         },
                                         kPageMs);
        return ready ? widget : nullptr;
    }
    static void pluginCall(ICefWebWidget* widget, const char* method, const Json::Value& param)
    {
        uiharness::evaluate(uiharness::pageOf(widget),
                            QStringLiteral("pluginCall('%1', %2); true;")
                                .arg(QLatin1String(method),
                                     uiharness::jsText(QString::fromStdString(JSONUtils::stringFromJSON(param)))));
    }

    std::unique_ptr<QWidget> window;
    QPointer<ReceptionPluginPanelWidget> panel;
    std::unique_ptr<ipctest::HostPipes> host;
};

TEST_F(ReceptionPluginAndNoticePagesTest, TheMessageCentreShowsTheNoticesAndTheDotGoesOnceTheyAreRead)
{
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new ReceptionSessionTitle(window.get());
    title->setFixedHeight(DpiTool::scaleDefault(60));
    layout->addWidget(title);
    title->init();
    window->resize(DpiTool::scaleDefault(QSize(280, 60)));
    // No notice unread yet, whichever case of the process pushed one.
    uitest::readAllNotices();
    ASSERT_FALSE(HasFatalFailure());
    window->show();
    QWidget* dot = title->unreadDot();
    testsupport::pumpFor(500);
    EXPECT_FALSE(dot->isVisible()) << "no notice is unread yet";
    pushNotice("centre-dot-1", "Holiday hours");
    pushNotice("centre-dot-2", "New return rules");
    ASSERT_TRUE(testsupport::pumpUntil([dot] { return dot->isVisible(); }, kAnswerMs));

    QTest::mouseClick(title->messageCentreButton(), Qt::LeftButton);
    QPointer<MsgCenterDialog> centre = MsgCenterDialog::current();
    ASSERT_TRUE(centre);
    EXPECT_TRUE(centre->isVisible());
    ICefWebWidget* page = centre->webWidget();
    ASSERT_NE(page, nullptr);
    const auto unreadCards = [&page] {
        return uiharness::evaluate(uiharness::pageOf(page),
                                   QStringLiteral("document.querySelectorAll('.notice:not(.read)').length"))
            .toInt();
    };
    ASSERT_TRUE(testsupport::pumpUntil([&] { return unreadCards() >= 2; }, kPageMs)) << unreadCards();

    // The agent reads them one by one: the dot stays while one is left.
    EXPECT_TRUE(uiharness::clickElement(page, QStringLiteral(".notice:not(.read)")));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return unreadCards() == 1; }, kAnswerMs));
    testsupport::pumpFor(500);
    EXPECT_TRUE(dot->isVisible()) << "one notice is still unread";
    EXPECT_TRUE(uiharness::clickElement(page, QStringLiteral(".notice:not(.read)")));
    EXPECT_TRUE(testsupport::pumpUntil([dot] { return !dot->isVisible(); }, kAnswerMs))
        << "the count went to 0 and the dot stayed";

    // Opened again, the centre shows them read.
    centre->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::mouseClick(title->messageCentreButton(), Qt::LeftButton);
    centre = MsgCenterDialog::current();
    ASSERT_TRUE(centre);
    page = centre->webWidget();
    ASSERT_NE(page, nullptr);
    const auto cards = [&page](const char* selector) {
        return uiharness::evaluate(uiharness::pageOf(page),
                                   QStringLiteral("document.querySelectorAll('%1').length").arg(QLatin1String(selector)))
            .toInt();
    };
    ASSERT_TRUE(testsupport::pumpUntil([&] { return cards(".notice") >= 2; }, kPageMs));
    EXPECT_EQ(cards(".notice:not(.read)"), 0);

    // A new notice dots the button again.
    pushNotice("centre-dot-3", "Another one");
    EXPECT_TRUE(testsupport::pumpUntil([dot] { return dot->isVisible(); }, kAnswerMs));
    const QPoint button = title->messageCentreButton()->mapTo(title, QPoint(0, 0));
    EXPECT_EQ(dot->pos(), button + QPoint(DpiTool::scaleDefault(6), 0));
    // The later cases of the process find the notices read.
    uitest::readAllNotices();
}

TEST_F(ReceptionPluginAndNoticePagesTest, AnExpiredPluginOpensInTheHostWorkbench)
{
    host = std::make_unique<ipctest::HostPipes>();
    ParvuChannelManager* channel = ParvuChannelManager::sharedInstance();
    ASSERT_TRUE(channel->startUp(host->item(), {}, {}));
    ASSERT_TRUE(host->waitConnected());
    ASSERT_TRUE(channel->isSupported());
    buildPanel(QSize(900, 700));
    ASSERT_NE(panel->browser(), nullptr);
    ICefWebWidget* asking = openPluginPage(QStringLiteral("expiring"));
    ASSERT_TRUE(asking);
    IBrowserWidget* browser = panel->browser();
    const int tabs = browser->GetTabCount().GetInt();

    const std::string renew = "https://standin.test/plugins/renew?id=expiring";
    Json::Value refused(Json::objectValue);
    refused["url"] = "javascript:alert(1)";
    refused["isExpire"] = true;
    pluginCall(asking, "OPenRightPlugin", refused);
    Json::Value expired(Json::objectValue);
    expired["url"] = renew;
    expired["isExpire"] = true;
    pluginCall(asking, "OPenRightPlugin", expired);
    Json::Value named = expired;
    named["pluginId"] = "expiring";
    named["url"] = renew + "&again=1";
    pluginCall(asking, "OPenRightPlugin", named);

    ASSERT_TRUE(host->waitMessages("OpenUrl", 2, kAnswerMs));
    testsupport::pumpFor(500);
    const std::vector<Json::Value> opened = host->messages("OpenUrl");
    ASSERT_EQ(opened.size(), 2u) << "the script address went to the host";
    EXPECT_EQ(opened[0]["arguments"][0u].asString(), renew);
    EXPECT_TRUE(opened[0]["arguments"][1u].asBool());
    EXPECT_EQ(opened[1]["arguments"][0u].asString(), renew + "&again=1");
    EXPECT_FALSE(browser->HasPluginTab(PluginPage, QLatin1String(ReceptionPluginPanelWidget::kExpiredPageId)));
    EXPECT_EQ(browser->GetTabCount().GetInt(), tabs) << "an expired page opened in the column too";
}

// The day's plug-in list page, /web/plugins.html on the stand-in, as the configuration's.
void useTheDaysPluginList()
{
    const std::string listUrl = "http://127.0.0.1:"
                                + std::to_string(testsupport::startUiWorkbench().server.httpPort())
                                + "/web/plugins.html";
    Json::Value script(Json::objectValue);
    Json::Value& config = script["values"]["plugin_list_config"];
    config["pluginListUrl"] = listUrl;
    config["pluginListSwitch"] = true;
    config["grayScale"] = 100;
    config["whiteList"] = Json::Value(Json::arrayValue);
    config["blackList"] = Json::Value(Json::arrayValue);
    post("/config/script", script);
}

// The agent opens the list tab beside the customer assistant the column reopened; the
// widget's picture once the list page is drawn and two grabs a while apart agree.
QImage showTheListTab(ReceptionPluginPanelWidget* column, QWidget* shown)
{
    IBrowserWidget* browser = column->browser();
    if (!browser || !testsupport::pumpUntil([] { return PluginListWebConfig::instance().loaded; }, kAnswerMs)
        || !testsupport::pumpUntil([&] { return browser->HasPluginTab(PluginPage, kAssistant); }, kAnswerMs))
        return QImage();
    auto* newTab = browser->findChild<QPushButton*>(QStringLiteral("TabBarNewTabButton"));
    if (!newTab)
        return QImage();
    QTest::mouseClick(newTab, Qt::LeftButton);
    const QString listId = QLatin1String(PluginListWebConfig::kListPluginId);
    if (!testsupport::pumpUntil([&] { return browser->IsPluginTabActive(PluginPage, listId); }, kAnswerMs))
        return QImage();
    TabContainer* container = browser->GetWebContainer(browser->GetCurrentTabId().GetString());
    ICefWebWidget* list = container ? container->GetWebKernal() : nullptr;
    if (!list || !testsupport::pumpUntil(
                     [list] {
                         return uiharness::evaluate(uiharness::pageOf(list),
                                                    QStringLiteral("document.readyState === 'complete' && "
                                                                   "document.querySelectorAll('#plugins li').length "
                                                                   "=== 2"))
                             .toBool();
                     },
                     kPageMs))
        return QImage();
    // The page's first frame reaches the widget after its load.
    QImage picture;
    testsupport::pumpUntil(
        [&] {
            testsupport::pumpFor(400);
            const QImage now = shown->grab().toImage();
            const QImage page = list->GetWidget()->grab().toImage();
            const bool settled = now == picture && uiharness::colourShare(page, Qt::white) > 0.3;
            picture = now;
            return settled;
        },
        kPageMs);
    return picture;
}

class ReceptionPluginAndNoticePagesGoldenTest : public testsupport::InEachLanguage,
                                                public ReceptionPluginAndNoticePagesTest
{
protected:
    // The pictures are taken once the column has reopened the customer assistant: the
    // column built here reopens it after 2 s, not the program's 5 s.
    void SetUp() override
    {
        ReceptionPluginAndNoticePagesTest::SetUp();
        if (HasFatalFailure())
            return;
        // The sweep of an earlier case pressed the list's layout button.
        storeListLayout(0);
        // The screen lists no consultation an earlier case of the process opened, nor opens
        // the chat one left open (a screen built anew opens that one again).
        endEarlierConsultations();
        if (HasFatalFailure())
            return;
        QSessionInfo none;
        none.sessionType = QSessionInfo::TypeConsultation;
        VORQCore::shareInstance()->sessionService()->switchSession(none, 0, false);
        ASSERT_TRUE(testsupport::pumpUntil(
            [] { return VORQCore::shareInstance()->sessionService()->receptionSessionID().isEmpty(); }, 5000))
            << VORQCore::shareInstance()->sessionService()->receptionSessionID().toStdString();
        // The screen shows the stand-in's shop, which closes the invitation to evaluate, also
        // when the case is the process's first and the settings' pull after the login is to come.
        inviteToEvaluate(false);
        if (HasFatalFailure())
            return;
        // The strip's figures in the program's own order and the message centre's button
        // without its dot, whatever an earlier case sorted or was pushed.
        uitest::storeFigureOrder("");
        uitest::readAllNotices();
        if (HasFatalFailure())
            return;
        // The quick replies' column lists none, whatever groups an earlier case left.
        ASSERT_TRUE(qrkit::removeAll());
        WorkbenchTimings timings;
        timings.pluginReopenDelay = 2000;
        WorkbenchTimings::set(timings);
        // The column asks for the day's list, whatever an earlier case's column was told.
        forgetPluginListConfig();
        // The sweep presses the quick replies' card tab.
        m_seen = seenMarks();
        // The screen shows the card tab's reminder unread, whichever earlier case of the
        // process listed the cards.
        SeenMarks unread = m_seen;
        unread.cardReminder.clear();
        putBack(unread);
    }
    void TearDown() override
    {
        ReceptionPluginAndNoticePagesTest::TearDown();
        putBack(m_seen);
        WorkbenchTimings::set(WorkbenchTimings());
        // The cases after it find the stand-in's own configuration.
        Json::Value clear(Json::objectValue);
        clear["clear"] = true;
        post("/config/script", clear);
        forgetPluginListConfig();
    }

private:
    // What a check of the language leaves out: the title the stand-in's page gives its tab.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("plug-ins")}};
    SeenMarks m_seen;
};

// The column as the agent opens the plug-in list beside the customer assistant.
TEST_P(ReceptionPluginAndNoticePagesGoldenTest, TheColumnShowsTheDaysPluginList)
{
    useTheDaysPluginList();

    const int dpi = GetParam().dpi;
    SCOPED_TRACE(dpi);
    testsupport::useDpiAndSkin(dpi, QStringLiteral("geekblue"));
    useEngineZoomOfTheDpi();
    buildPanel(DpiTool::scaleDefault(QSize(360, 560)));
    IBrowserWidget* browser = panel->browser();
    ASSERT_NE(browser, nullptr);
    const QImage picture = showTheListTab(panel, window.get());
    ASSERT_FALSE(picture.isNull());
    const testsupport::GoldenResult result = testsupport::matchesGoldenImage(
        QStringLiteral(VORQ_UI_TESTS_DIR "/goldens"), QStringLiteral("reception_plugin_list_%1").arg(dpi),
        picture, panel);
    EXPECT_TRUE(result.matched) << result.message;
    delete panel;
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
    useEngineZoomOfTheDpi();
}

// The whole screen, its plug-in column showing the list page.
TEST_P(ReceptionPluginAndNoticePagesGoldenTest, TheScreenShowsTheDaysPluginListInItsColumn)
{
    useTheDaysPluginList();
    const auto delegate = QSharedPointer<testsupport::IdleWindow>::create();
    const int dpi = GetParam().dpi;
    SCOPED_TRACE(dpi);
    testsupport::useDpiAndSkin(dpi, QStringLiteral("geekblue"));
    useEngineZoomOfTheDpi();
    auto screen = std::make_unique<ReceptionContainerWidget>(delegate.toWeakRef());
    screen->setAttribute(Qt::WA_ShowWithoutActivating);
    screen->init();
    screen->setFixedSize(DpiTool::scaleDefault(QSize(1300, 720)));
    screen->show();
    ASSERT_NE(screen->pluginPanel(), nullptr);
    // The stand-in's figures, before the core's own pull brings them in the middle of
    // a picture.
    VORQCore::shareInstance()->waiterService()->queryWaiterReceptionData(true);
    DataLabel* first = screen->centerTop()->dataLabels().value(0);
    ASSERT_TRUE(testsupport::pumpUntil(
        [first] {
            auto* number = first ? first->findChild<QLabel*>(QStringLiteral("DataNumber")) : nullptr;
            return number && number->text() == QStringLiteral("12");
        },
        kAnswerMs));
    const QImage picture = showTheListTab(screen->pluginPanel(), screen.get());
    ASSERT_FALSE(picture.isNull());
    const testsupport::GoldenResult result = testsupport::matchesGoldenImage(
        QStringLiteral(VORQ_UI_TESTS_DIR "/goldens"), QStringLiteral("reception_screen_plugin_list_%1").arg(dpi),
        picture, screen.get());
    EXPECT_TRUE(result.matched) << result.message;
    screen.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
    useEngineZoomOfTheDpi();
}

INSTANTIATE_TEST_SUITE_P(Dpi, ReceptionPluginAndNoticePagesGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace receptionscreengapstest
