// The main window over the logged-in core: the dialogs the web pages ask it for, the
// exposure events of its prompts, the training exam the waiter's start-up pull brings, the
// badge query, and the host workbench's keys, unread list and personal settings.
#include "../vorq_cef_business/FrameFixture.h"
#include "RefusedReplies.h"
#include "UsageEvents.h"
#include "WorkbenchTest.h"

#include "agent/AgentChat.h"
#include "common/RecordingWebView.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_cef_core/ProcessRequestFromJS.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ipc/IpcTestSupport.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/risk/PopupDialog.h"
#include "vorq_ui/risk/WaiterTrainingExam.h"
#include "vorq_ui/setting/PerformanceTesting.h"
#include "vorq_ui/title/PersonalDataDialog.h"
#include "vorq_ui/tray/SystemTrayIcon.h"
#include "vorq_ui/tray/TrayMessageListDialog.h"
#include "vorq_ui/webPage/BadgeDialog.h"
#include "vorq_ui/webPage/FeedBackDialog.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui_base/ZorvanShortcut.h"

#include <json/value.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

using namespace vorq;

namespace gaps92 {

Json::Value parsed(const char* text)
{
    Json::Value value;
    JSONUtils::parseJSON(text, value);
    return value;
}

int post(devserver::DevServer& server, const char* path, const Json::Value& body)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(body);
    return server.answerAs(path, exchange).status;
}

// The events the collector got whose id starts with the given one.
std::vector<Json::Value> eventsNamed(const std::string& id)
{
    std::vector<Json::Value> found;
    for (const Json::Value& event : UsageEvents::events())
        if (event["eid"].asString().rfind(id + "|", 0) == 0)
            found.push_back(event);
    return found;
}

// Uploads keep their order: once an exposure sent after everything else has arrived, so
// has everything before it.
bool uploadsCaughtUp()
{
    VORQCore::epPoint("Test_Marker", "caught up", std::string());
    return testsupport::pumpUntil([] { return !eventsNamed("Test_Marker").empty(); }, 20000);
}

// The web layout's main page on the process's home domain (an engine case's test domain once
// one started the engine), a view without an engine, as the bridge sees its calls.
class MainPageView : public testsupport::RecordingWebView
{
public:
    QUrl GetUrl() override
    {
        return QUrl(QStringLiteral("https://im.") + CefCommon::Instance()->GetCefSetting().GetHomeDomain()
                    + QStringLiteral("/main.html"));
    }
};

void settingAction(MainPageView& view, const char* action)
{
    Json::Value message(Json::objectValue);
    message["reqId"] = 41;
    message["msgType"] = "local.setting.action";
    message["body"]["action"] = action;
    ProcessRequestFromJS::Instance()->ProcessTcpRequest(
        QStringLiteral("main_web_frame_webview"), {QString::fromStdString(JSONUtils::stringFromJSON(message))},
        &view);
}

class MainWindowGapsEventsTest : public RefusedReplyTest
{
};

// A page's request for a dialog, and the dialog it opens over the window with its click.
struct BridgeDialog
{
    const char* action;
    const char* click;
    std::function<QWidget*(MainWindow&)> shown;
};

void PrintTo(const BridgeDialog& row, std::ostream* out)
{
    *out << row.action;
}

class MainWindowBridgeDialogTest : public MainWindowGapsEventsTest, public ::testing::WithParamInterface<BridgeDialog>
{
};

TEST_P(MainWindowBridgeDialogTest, APageRequestOpensItsDialogOverTheWindow)
{
    MainWindow window(false);
    window.show();
    ASSERT_EQ(GetParam().shown(window), nullptr);
    frametest::useHomeDomain();
    MainPageView view;
    settingAction(view, GetParam().action);
    ASSERT_TRUE(testsupport::pumpUntil([&view] { return !view.scripts.isEmpty(); }));
    EXPECT_TRUE(view.scripts.first().contains(QLatin1String("\"code\":1"))) << view.scripts.first().toStdString();
    QPointer<QWidget> dialog;
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        dialog = GetParam().shown(window);
        return dialog && dialog->isVisible();
    }));
    EXPECT_TRUE(UsageEvents::arrived(QString::fromLatin1(GetParam().click) + QLatin1Char(' ')))
        << UsageEvents::received();
    if (dialog)
        dialog->close();
    testsupport::pumpFor(50);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MainWindowBridgeDialogTest,
    ::testing::Values(BridgeDialog{"open_feedback", "Tallo_Feedback_Click",
                                   [](MainWindow& window) -> QWidget* {
                                       FeedBackDialog* open = FeedBackDialog::current();
                                       return open && open->parentWidget() == &window ? open : nullptr;
                                   }},
                      BridgeDialog{"open_performance_testing", "Tallo_PerformTest_Click",
                                   [](MainWindow& window) -> QWidget* {
                                       return window.findChild<PerformanceTesting*>();
                                   }}),
    [](const ::testing::TestParamInfo<BridgeDialog>& info) {
        return info.param.action == std::string("open_feedback") ? std::string("Feedback")
                                                                 : std::string("PerformanceTesting");
    });

// A reply the stand-in refuses, and the exposure type of the prompt it raises.
struct Refusal
{
    const char* name;
    int code;
    const char* type;
};

void PrintTo(const Refusal& row, std::ostream* out)
{
    *out << row.name;
}

class MainWindowExposureTest : public MainWindowGapsEventsTest, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P(MainWindowExposureTest, EachPromptIsCountedOnce)
{
    const char kReply[] = "is the parcel on its way?";
    MainWindow window(false);
    window.show();
    ASSERT_EQ(refuseNextReply(shopRuleRefusal(GetParam().code)), 200);
    ASSERT_TRUE(openChat());
    auto prompts = std::make_shared<int>(0);
    const std::shared_ptr<QTimer> closer = closeEachPrompt([prompts](PopupDialog&) { ++*prompts; }, 50);
    sendReply(kReply);
    ASSERT_TRUE(testsupport::pumpUntil([prompts] { return *prompts > 0; }, 20000));
    testsupport::pumpFor(300);
    closer->stop();
    EXPECT_EQ(*prompts, 1);
    ASSERT_TRUE(uploadsCaughtUp()) << UsageEvents::received();
    const std::vector<Json::Value> exposures = eventsNamed("yinliuWindow_expose");
    ASSERT_EQ(exposures.size(), 1u) << UsageEvents::received();
    Json::Value label;
    ASSERT_TRUE(JSONUtils::parseJSON(exposures[0]["ela"].asString(), label)) << exposures[0]["ela"].asString();
    EXPECT_EQ(label["type"].asString(), GetParam().type);
    EXPECT_EQ(label["venderId"].asString(), VORQCore::shareInstance()->getVenderId());
    // Neither the exposure nor any other event carries the reply's text.
    for (const Json::Value& event : UsageEvents::events())
        EXPECT_EQ(JSONUtils::stringFromJSON(event).find(kReply), std::string::npos)
            << JSONUtils::stringFromJSON(event);
}

INSTANTIATE_TEST_SUITE_P(Table, MainWindowExposureTest,
                         ::testing::Values(Refusal{"Risk", -10, "风控"}, Refusal{"Inspection", -19, "质检"}),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// An inspection refusal without its rule text: the reply fails on the page, and the agent
// sees no prompt and nothing is counted.
TEST_F(MainWindowGapsEventsTest, AnInspectionRefusalWithoutItsTextOpensNothing)
{
    MainWindow window(false);
    window.show();
    ASSERT_EQ(refuseNextReply(parsed(R"({"code":-19,"msg":"","text3":"Mind the rules","text4":"","text5":""})")), 200);
    ASSERT_TRUE(openChat());
    auto prompts = std::make_shared<int>(0);
    const std::shared_ptr<QTimer> closer = closeEachPrompt([prompts](PopupDialog&) { ++*prompts; }, 20);
    sendReply("is the parcel on its way?");
    const auto failed = [this] {
        for (const Json::Value& message : page.messagesOf("status"))
            if (message["b_status"].asInt() == 3)
                return true;
        return false;
    };
    EXPECT_TRUE(testsupport::pumpUntil(failed, 20000));
    testsupport::pumpFor(300);
    closer->stop();
    EXPECT_EQ(*prompts, 0);
    ASSERT_TRUE(uploadsCaughtUp()) << UsageEvents::received();
    EXPECT_TRUE(eventsNamed("yinliuWindow_expose").empty()) << UsageEvents::received();
}

// A prompt is counted by the one who builds it, once it is built: data that builds no
// prompt counts nothing.
TEST_F(MainWindowGapsEventsTest, OnlyPromptsThatAreBuiltAreCounted)
{
    struct Case
    {
        const char* name;
        std::function<void()> open;
        const char* type; // null: nothing counted
    };
    const auto inspection = [](const char* msgId, const char* content, const char* ruleText) {
        return [=] {
            std::unique_ptr<PopupDialog> prompt(PopupDialog::createInspectionDialog(
                msgId, content, "tip", ruleText, QString(), QString(), "sid-shown", "customer"));
        };
    };
    const auto risk = [](const char* content) {
        return [=] { PopupDialog::showRiskDialog("tip", content, QString(), QString(), "sid-shown", -10, "customer"); };
    };
    const Case cases[] = {
        {"inspection without rule text", inspection("m1", "the reply", ""), nullptr},
        {"inspection without message id", inspection("", "the reply", "Mind the rules"), nullptr},
        {"inspection without content", inspection("m1", "", "Mind the rules"), nullptr},
        {"risk without content", risk(""), nullptr},
        {"inspection", inspection("m1", "the reply", "Mind the rules"), "质检"},
        {"risk", risk("Mind the rules"), "风控"},
    };
    // Each case waits for a marker of its own, sent after it.
    const auto caughtUp = [] {
        const std::size_t markers = eventsNamed("Test_Marker").size();
        VORQCore::epPoint("Test_Marker", "caught up", std::string());
        return testsupport::pumpUntil([markers] { return eventsNamed("Test_Marker").size() > markers; }, 20000);
    };
    const std::shared_ptr<QTimer> closer = closeEachPrompt([](PopupDialog&) {}, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = eventsNamed("yinliuWindow_expose").size();
        c.open();
        ASSERT_TRUE(caughtUp()) << UsageEvents::received();
        const std::vector<Json::Value> exposures = eventsNamed("yinliuWindow_expose");
        ASSERT_EQ(exposures.size(), before + (c.type ? 1 : 0));
        if (!c.type)
            continue;
        Json::Value label;
        ASSERT_TRUE(JSONUtils::parseJSON(exposures.back()["ela"].asString(), label));
        EXPECT_EQ(label["type"].asString(), c.type);
        EXPECT_EQ(label["id"].asString(), "sid-shown");
        EXPECT_EQ(label["venderId"].asString(), VORQCore::shareInstance()->getVenderId());
    }
    closer->stop();
}

// The waiter asks for the exam once in its start-up pull after the login; the stand-in
// holds its answer until the window is there.
class MainWindowTrainingExamTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        const std::string& error = startWorkbench([](testsupport::UiWorkbench& made) {
                                       Json::Value exam = parsed(R"({"code":0,"body":{"isPass":false,
                                           "url":"https://standin/exam","hint":[{"title":"Pre-job training",
                                           "content":"Finish the course before the exam",
                                           "operationList":[{"url":"https://standin/course","name":"Course"}]}]}})");
                                       Json::Value script(Json::objectValue);
                                       script["answers"]["queryWaiterExamInfo"]["json"] = exam;
                                       script["answers"]["queryWaiterExamInfo"]["hold"] = "exam";
                                       return post(made.server, "/waiter/gateway", script) == 200
                                           ? std::string()
                                           : std::string("the exam was not scripted");
                                   }).error;
        ASSERT_TRUE(error.empty()) << error;
        WorkbenchTest::SetUp();
    }
};

TEST_F(MainWindowTrainingExamTest, TheExamThePullBringsOpensOverTheWindow)
{
    MainWindow window(false);
    window.show();
    ASSERT_TRUE(testsupport::pumpUntil([] { return standIn().heldAnswers("exam") == 1; }, 30000));
    EXPECT_TRUE(window.findChildren<WaiterTrainingExam*>().isEmpty());
    standIn().release("exam");
    QPointer<WaiterTrainingExam> exam = shownExam(window);
    ASSERT_FALSE(exam.isNull());
    QStringList texts;
    for (QLabel* label : exam->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Pre-job training"))) << texts.join('|').toStdString();
    EXPECT_EQ(window.findChildren<WaiterTrainingExam*>().size(), 1);
    exam->close();
}

// The waiter's badge as the stand-in gives it in the start-up pull, with its animation's
// picture at the address given (none when empty).
std::string scriptBadge(devserver::DevServer& server, const std::string& animationUrl)
{
    Json::Value badge = parsed(R"({"badgeName":"Gold","badge":"","avatarFrame":"",
        "animation":{"title":"New badge","body":"Well done","desc":"For speed"}})");
    badge["animation"]["animationUrl"] = animationUrl;
    Json::Value answer = parsed(R"({"code":"0","subCode":"0","msg":"success"})");
    answer["body"]["talloAssessBadgeInfo"] = badge;
    answer["body"]["talloAtmosphereIcon"] = Json::Value(Json::objectValue);
    Json::Value script(Json::objectValue);
    script["answers"]["talloGetConfig4B"]["json"] = answer;
    return post(server, "/waiter/gateway", script) == 200 ? std::string() : std::string("the badge was not scripted");
}

// A case whose waiter has the badge the stand-in gives at a login's pull: `seed` scripts it.
// The stand-in's own answer, no badge, is stored again after it: a later case's window
// opens no card.
class BadgeWorkbenchTest : public WorkbenchTest
{
protected:
    void setUpBadge(const std::function<std::string(testsupport::UiWorkbench&)>& seed)
    {
        // The badge queries the stand-in answered once the badge was scripted.
        auto asked = std::make_shared<int>(0);
        setUpSeeded(
            [seed, asked](testsupport::UiWorkbench& made) {
                *asked = made.server.gatewayCalls("talloGetConfig4B");
                return seed(made);
            },
            [asked] { return standIn().gatewayCalls("talloGetConfig4B") > *asked; });
    }

    void TearDown() override
    {
        forgetScriptedAnswers();
        const int asked = standIn().gatewayCalls("talloGetConfig4B");
        pullSettingsAgain();
        EXPECT_TRUE(testsupport::pumpUntil([asked] { return standIn().gatewayCalls("talloGetConfig4B") > asked; }, 20000))
            << "the badge was not asked for again";
        WorkbenchTest::TearDown();
    }
};

// A badge whose animation picture is missing: the waiter answers the query with an empty
// picture, and neither the query nor the animation opens a card.
class MainWindowBadgeTest : public BadgeWorkbenchTest
{
protected:
    void SetUp() override
    {
        setUpBadge([](testsupport::UiWorkbench& made) { return scriptBadge(made.server, std::string()); });
    }
};

TEST_F(MainWindowBadgeTest, ABadgeWithoutItsPictureOpensNothing)
{
    MainWindow window(false);
    window.show();
    auto waiter = VORQCore::shareInstance()->waiterService();
    // The test's own queries, answered in turn with the window's.
    auto answers = std::make_shared<QStringList>();
    auto ask = [waiter, answers] {
        waiter->queryBadgeInfo([answers](const QString& title, const QString& picture, const QString& name,
                                         const QString&, const QString&) {
            answers->append(QStringList{title, picture, name}.join('|'));
        });
    };
    // The start-up pull has stored the badge once a query is answered.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        ask();
        testsupport::pumpFor(200);
        return !answers->isEmpty();
    }, 30000));
    EXPECT_EQ(answers->first(), QStringLiteral("New badge||Gold"));
    // The answers to the asks still on their way come before the window's.
    testsupport::pumpFor(300);
    answers->clear();
    emit SignalCenter::instance()->sigShowBadgeAnimation(QStringLiteral("Gold"));
    ask();
    ASSERT_TRUE(testsupport::pumpUntil([answers] { return !answers->isEmpty(); }));
    testsupport::pumpFor(100);
    EXPECT_FALSE(BadgeDialog::hasBadgeDialog());
}

// A badge with its picture: once the picture is down the animation offers it to wear,
// and the badge query of the session title shows the card that only informs.
class MainWindowBadgePictureTest : public BadgeWorkbenchTest
{
protected:
    void SetUp() override
    {
        setUpBadge([](testsupport::UiWorkbench& made) {
            QImage picture(40, 40, QImage::Format_ARGB32);
            picture.fill(Qt::darkYellow);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            made.server.putFile("gold-anim.png", png.toStdString());
            return scriptBadge(made.server, made.server.httpBase() + "/file/download?name=gold-anim.png");
        });
    }
};

TEST_F(MainWindowBadgePictureTest, TheAnimationOffersTheBadgeAndTheQueryShowsIt)
{
    MainWindow window(false);
    window.show();
    QPointer<BadgeDialog> card;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        card = BadgeDialog::current();
        return card && card->isVisible();
    }, 30000));
    EXPECT_TRUE(card->isWearForm());
    BadgeDialog::closeBadgeDialog();
    ASSERT_TRUE(testsupport::pumpUntil([] { return !BadgeDialog::hasBadgeDialog(); }));

    emit SignalCenter::instance()->sigShowBadgeAnimation(QStringLiteral("Gold"));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        card = BadgeDialog::current();
        return card && card->isVisible();
    }, 10000));
    EXPECT_FALSE(card->isWearForm());
    QStringList texts;
    for (QLabel* label : card->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Well done"))) << texts.join('|').toStdString();
    BadgeDialog::closeBadgeDialog();
}

// The host workbench over the channel's pipes, with the window as its guest.
class MainWindowHostGapsTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        log.reset(new LogCapture);
        host.reset(new ipctest::HostPipes);
        ASSERT_TRUE(ParvuChannelManager::sharedInstance()->startUp(host->item(), {}, {}));
        ASSERT_TRUE(host->waitConnected());
    }

    void TearDown() override
    {
        host.reset();
        EXPECT_TRUE(ipctest::channelEnded());
        testsupport::pumpFor(20);
        log.reset();
    }

    // Every message sent before has been handled once the channel reports an unknown one.
    bool settled(const char* marker)
    {
        host->sendMessage(marker, Json::Value(Json::arrayValue));
        const std::string line = std::string("Unprocessed ") + marker;
        return testsupport::pumpUntil([&] { return log->text().find(line) != std::string::npos; }, 10000);
    }

    static Json::Value arguments(std::initializer_list<Json::Value> values)
    {
        Json::Value list(Json::arrayValue);
        for (const Json::Value& value : values)
            list.append(value);
        return list;
    }

    std::unique_ptr<LogCapture> log;
    std::unique_ptr<ipctest::HostPipes> host;
};

std::string keyText(bool use, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    ShortcutKeyInfo info;
    info.setKey(use, key, modifiers);
    return info.toJsonString();
}

// The host's key codes are its own (the letter's code, modifiers 1 Alt, 2 Control, 4 Shift).
TEST_F(MainWindowHostGapsTest, TheHostsHotKeysAndShortcutsReachTheSettings)
{
    auto settings = VORQCore::shareInstance()->settingService();
    MainWindow window(false);
    window.show();
    const std::string latest = keyText(true, Qt::Key_Q, Qt::AltModifier | Qt::ControlModifier);
    const std::string messageBox = keyText(false, Qt::Key_M, Qt::ShiftModifier);
    ASSERT_NE(settings->getSwitchLatestUserHotKey(), latest);
    ASSERT_NE(settings->getOpenMsgBoxKey(), messageBox);
    Json::Value setting = parsed(R"({"hotKey":[{"valid":true,"functionName":"selectNewUser","keyCode":81,
        "modifiers":3}],"shortcut":[{"valid":false,"functionName":"showMessageBox","keyCode":77,"modifiers":4}]})");
    host->sendMessage("ChangeSetting", arguments({JSONUtils::stringFromJSON(setting)}));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return settings->getSwitchLatestUserHotKey() == latest; }, 10000))
        << settings->getSwitchLatestUserHotKey();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return settings->getOpenMsgBoxKey() == messageBox; }, 10000))
        << settings->getOpenMsgBoxKey();
}

TrayMessageListDialog* shownUnreadList()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* list = qobject_cast<TrayMessageListDialog*>(widget))
            if (list->isVisible())
                return list;
    return nullptr;
}

// The host's tray asks for the unread list: shown in the classic layout when asked to
// show and something is unread.
TEST_F(MainWindowHostGapsTest, TheHostShowsTheUnreadList)
{
    MainWindow window(false);
    window.show();
    QSessionInfo session;
    session.sessionType = 4;
    session.sessionID = QStringLiteral("unread-cust7");
    session.pin = QStringLiteral("cust7");
    session.appID = QStringLiteral("im.customer");
    session.unreadCount = 2;
    session.lastTimestamp = 1766100000000ULL;
    window.trayIcon()->addUnreadSession(session);
    host->sendMessage("ShowUnreadMessageList", arguments({false, 100, 100, 400, 500}));
    ASSERT_TRUE(settled("settle-hide"));
    testsupport::pumpFor(50);
    EXPECT_EQ(shownUnreadList(), nullptr) << "asked to hide";
    host->sendMessage("ShowUnreadMessageList", arguments({true, 100, 100, 400, 500}));
    EXPECT_TRUE(testsupport::pumpUntil([] { return shownUnreadList() != nullptr; }, 10000));
    TrayMessageListDialog::closeMessageList();
    testsupport::pumpFor(50);
    ASSERT_EQ(shownUnreadList(), nullptr);

    // In the web layout the page keeps the unread list.
    window.switchNewUI();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return window.isNewUI(); }));
    host->sendMessage("ShowUnreadMessageList", arguments({true, 100, 100, 400, 500}));
    ASSERT_TRUE(settled("settle-web"));
    testsupport::pumpFor(50);
    EXPECT_EQ(shownUnreadList(), nullptr);
}

// The host's personal-settings entry brings the window up with the agent's personal data.
TEST_F(MainWindowHostGapsTest, TheHostOpensThePersonalSettings)
{
    MainWindow window(false);
    window.show();
    ASSERT_TRUE(window.findChildren<PersonalDataDialog*>().isEmpty());
    window.hide();
    host->sendMessage("OpenBaseInfoSettingWindow", Json::Value(Json::arrayValue));
    QPointer<PersonalDataDialog> dialog;
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        const QList<PersonalDataDialog*> shown = window.findChildren<PersonalDataDialog*>();
        dialog = shown.isEmpty() ? nullptr : shown.first();
        return dialog && dialog->isVisible();
    }, 10000));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.findChildren<PersonalDataDialog*>().size(), 1);
    if (dialog)
        dialog->close();
}

} // namespace gaps92
