#include "SoundSinks.h"
#include "UsageEvents.h"
#include "WorkbenchTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/SetClock.h"
#include "common/TestSupport.h"
#include "devserver/AnalyticsCollector.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/tray/IncomingNoAgentDelegate.h"
#include "vorq_ui/tray/IncomingNoAgentDialog.h"
#include "vorq_ui/tray/SystemTrayIcon.h"
#include "vorq_ui/tray/TodoReminderDialog.h"
#include "vorq_ui/tray/TrayTimings.h"
#include "vorq_ui/utils/AudioPlayer.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace incomingnoagenttest {

using namespace soundsinks;

const QString kGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");
const QString kSkin = QStringLiteral("geekblue");
const int kTickMs = 50;

Json::Value notice(const char* customer, const char* sid, const char* storeName, const char* alert)
{
    Json::Value biz(Json::objectValue);
    biz["storeInfo"]["storeSid"] = sid;
    biz["storeInfo"]["storeId"] = "store-10";
    if (storeName)
        biz["storeInfo"]["storeName"] = storeName;
    biz["customerInfo"]["customerPin"] = customer;
    if (alert)
        biz["alertMsg"] = alert;
    return biz;
}

std::string text(const Json::Value& value)
{
    return JSONUtils::stringFromJSON(value);
}

// The no-agent popup as the tray shows it, from the waiter's pushes through the stand-in,
// with its ticks shortened and its tones played into a recording sink.
class IncomingNoAgentTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        testsupport::useDpiAndSkin(96, kSkin);
        TrayTimings timings;
        timings.noAgentTick = kTickMs;
        timings.popupHoverTick = 60000;
        TrayTimings::set(timings);
        ASSERT_TRUE(m_resources.isValid());
        ASSERT_TRUE(QDir().mkpath(m_resources.filePath("sound")));
        for (int tone = 1; tone <= 5; ++tone) {
            QFile file(m_resources.filePath(QStringLiteral("sound/msg%1.wav").arg(tone)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(wave(tone, 80));
        }
        UiUtils::setResourcesPath(m_resources.path());
        AudioPlayer::setSoundSink(std::make_shared<RecordingSink>(m_sounds));
        m_mainWindow = std::make_unique<QWidget>();
        m_mainWindow->setGeometry(100, 100, 900, 600);
        m_tray = std::make_unique<SystemTrayIcon>(m_mainWindow.get(), nullptr);
        m_tray->init(false);
    }
    void TearDown() override
    {
        m_tray.reset();
        IncomingNoAgentDialog::closeDialog();
        TodoReminderDialog::hideDialog();
        testsupport::pumpFor(50);
        TrayTimings::set(TrayTimings());
        AudioPlayer::setSoundSink(nullptr);
        UiUtils::setResourcesPath(QString());
        WorkbenchTest::TearDown();
    }

    static std::shared_ptr<SettingService> settings() { return VORQCore::shareInstance()->settingService(); }
    static void store(const std::function<void(SettingService::ResultCallback)>& set)
    {
        auto stored = std::make_shared<bool>(false);
        set([stored](int) { *stored = true; });
        ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored; }, 10000));
    }
    // The incoming switch and tone, and the to-do switch and tone.
    static void reminders(int incoming, int incomingTone, int todo = 2, int todoTone = 3)
    {
        store([=](SettingService::ResultCallback done) { settings()->setReminderIncoming(incoming, done); });
        store([=](SettingService::ResultCallback done) { settings()->setReminderRingtone(4, incomingTone, done); });
        store([=](SettingService::ResultCallback done) { settings()->setReminderTodo(todo, done); });
        store([=](SettingService::ResultCallback done) { settings()->setReminderRingtone(3, todoTone, done); });
    }
    static bool post(const std::string& path, const Json::Value& body)
    {
        devserver::HttpExchange request;
        request.method = "POST";
        request.body = text(body);
        return standIn().answerAs(path, request).status == 200;
    }
    static void pushIncoming(const Json::Value& biz)
    {
        Json::Value push(Json::objectValue);
        push["type"] = "event_message";
        push["body"]["type"] = "ms_platform_tips_to_waiter";
        push["body"]["bizType"] = "customer_come_in_alert_msg";
        push["body"]["bizData"] = biz;
        ASSERT_TRUE(post("/waiter/push", push));
    }
    static void pushTodo(const std::string& title, const std::string& content)
    {
        Json::Value push(Json::objectValue);
        push["type"] = "event_message";
        push["body"]["type"] = "tallo_waiter_todo_notice";
        push["body"]["subType"] = "todo_to_be_overdue";
        push["body"]["data"]["title"] = title;
        push["body"]["data"]["content"] = content;
        ASSERT_TRUE(post("/waiter/push", push));
    }
    static IncomingNoAgentDialog* shown()
    {
        return IncomingNoAgentDialog::isShowing() ? IncomingNoAgentDialog::instance(nullptr) : nullptr;
    }
    std::size_t tones() const
    {
        std::size_t n = 0;
        for (const std::string& event : m_sounds->events)
            n += event.rfind("start ", 0) == 0 ? 1 : 0;
        return n;
    }

    QTemporaryDir m_resources;
    std::shared_ptr<SinkRecord> m_sounds = std::make_shared<SinkRecord>();
    std::unique_ptr<QWidget> m_mainWindow;
    std::unique_ptr<SystemTrayIcon> m_tray;
};

TEST_F(IncomingNoAgentTest, ANewNoticeReplacesTheRowAndThePopupClosesThirtyTicksAfterIt)
{
    reminders(2, 2);
    pushIncoming(notice("buyer-one", "sid-1", "Blue Shop", "Waiting for an agent"));
    ASSERT_TRUE(testsupport::pumpUntil([] { return shown() != nullptr; }, 10000));
    IncomingNoAgentDialog* popup = shown();
    EXPECT_EQ(popup->height(), DpiTool::scaleDefault(166));
    EXPECT_EQ(popup->width(), DpiTool::scaleDefault(420));
    EXPECT_EQ(popup->frameGeometry().topRight(), m_mainWindow->mapToGlobal(m_mainWindow->rect().topRight()));
    EXPECT_EQ(tones(), 1u);

    testsupport::pumpFor(10 * kTickMs);
    pushIncoming(notice("buyer-two", "sid-2", nullptr, nullptr));
    ASSERT_TRUE(testsupport::pumpUntil(
        [popup] { return popup->tree()->model()->rowCount() == 1 && popup->trackingParams().find("buyer-two") != std::string::npos; },
        10000));
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    EXPECT_EQ(popup->tree()->model()->rowCount(), 1);
    QPointer<IncomingNoAgentDialog> watched = popup;
    ASSERT_TRUE(testsupport::pumpUntil([watched] { return watched.isNull(); }, 20000));
    EXPECT_GE(sinceSecond.elapsed(), IncomingNoAgentDialog::kCloseTicks * kTickMs - kTickMs)
        << "the second notice started the count again";
}

// The popup tells of a customer's consultation that came in and that no agent took: its
// title says so in the glossary's words for it (进线, "incoming consultation") in either
// language, not of a phone call ("Incoming call risk", "来电平台风险").
TEST_F(IncomingNoAgentTest, TheTitleSpeaksOfAnIncomingConsultationNotACall)
{
    // The languages' files are the workbench's own resources, not the case's tones.
    UiUtils::setResourcesPath(QString());
    reminders(2, 2);
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        IncomingNoAgentDialog::closeDialog();
        testsupport::pumpFor(20);
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        pushIncoming(notice(chinese ? "buyer-zh" : "buyer-en", "sid-t", "Blue Shop", nullptr));
        ASSERT_TRUE(testsupport::pumpUntil([] { return shown() != nullptr; }, 10000));
        auto* title = shown()->findChild<QLabel*>(QStringLiteral("TitleLable"));
        ASSERT_NE(title, nullptr);
        const QString text = title->text();
        if (chinese) {
            EXPECT_TRUE(text.contains(QStringLiteral("进线"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("来电"))) << text.toStdString();
        } else {
            EXPECT_TRUE(text.contains(QStringLiteral("consultation"), Qt::CaseInsensitive)) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("call"), Qt::CaseInsensitive)) << text.toStdString();
        }
        const QStringList faults =
            testsupport::languageFaults(shown(), {QStringLiteral("Blue Shop"), QStringLiteral("buyer-")});
        EXPECT_TRUE(faults.isEmpty()) << faults.join(" | ").toStdString();
    }
    IncomingNoAgentDialog::closeDialog();
}

TEST_F(IncomingNoAgentTest, TheRowShowsTheStoreIdWithoutANameAndNoAlertWithoutOne)
{
    reminders(2, 99);
    struct Case
    {
        const char* what;
        Json::Value notice;
        QString tag;
        QString alert;
    };
    const std::vector<Case> cases = {
        {"named store", notice("buyer-a", "sid-a", "Blue Shop", "Please answer"), "Blue Shop", "Please answer"},
        {"no store name", notice("buyer-b", "sid-b", nullptr, "Please answer"), "store-10", "Please answer"},
        {"no alert", notice("buyer-c", "sid-c", "Blue Shop", nullptr), "Blue Shop", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IncomingNoAgentDialog* popup = IncomingNoAgentDialog::instance(m_mainWindow.get());
        popup->showIncomingNoAgent(text(c.notice));
        ASSERT_TRUE(popup->isVisible());
        ASSERT_FALSE(popup->grab().isNull());
        const std::shared_ptr<IncomingNoAgentCell> cell = popup->delegate()->rowCell();
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->tagText(), c.tag);
        EXPECT_EQ(cell->alertText(), c.alert);
        EXPECT_NE(popup->trackingParams().find(c.notice["customerInfo"]["customerPin"].asString()), std::string::npos);
        const Json::Value sent = [&] {
            Json::Value params;
            JSONUtils::parseJSON(popup->trackingParams(), params);
            return params;
        }();
        EXPECT_EQ(sent["sid"].asString(), c.notice["storeInfo"]["storeSid"].asString());
        EXPECT_EQ(sent["venderId"].asString(), VORQCore::shareInstance()->getVenderId());
    }
}

TEST_F(IncomingNoAgentTest, OffSwitchesAndTheWebLayoutShowNothingAndRingNothing)
{
    struct Case
    {
        const char* what;
        int incoming;
        bool webLayout;
    };
    for (const Case& c : {Case{"switch 1", 1, false}, Case{"switch 0", 0, false}, Case{"web layout", 2, true}}) {
        SCOPED_TRACE(c.what);
        reminders(c.incoming, 2);
        m_tray->setNewUIMode(c.webLayout);
        m_tray->receivedIncoming(text(notice("buyer-x", "sid-x", "Blue Shop", "Hello")));
        testsupport::pumpFor(100);
        EXPECT_FALSE(IncomingNoAgentDialog::isShowing());
        EXPECT_EQ(tones(), 0u);
    }
}

// The same, with the stand-in's analytics collector joined before the login.
class IncomingNoAgentEventsTest : public IncomingNoAgentTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UsageEvents::join());
        IncomingNoAgentTest::SetUp();
    }
};

TEST_F(IncomingNoAgentEventsTest, ARowClickOpensTheCustomersSessionAndHidesThePopup)
{
    reminders(2, 99);
    auto switched = std::make_shared<std::vector<QSessionInfo>>();
    auto* observer = new QSessionSwitchObserver;
    observer->sessionSwitched = [switched](const QSessionInfo& session, const QString&, u64, const QString&) {
        switched->push_back(session);
    };
    VORQCore::shareInstance()->sessionService()->addSwitchObserver(observer);
    m_tray->receivedIncoming(text(notice("buyer-click", "sid-click", "Blue Shop", "Hello")));
    IncomingNoAgentDialog* popup = shown();
    ASSERT_NE(popup, nullptr);
    testsupport::pumpFor(50);
    QTest::mouseClick(popup->tree()->viewport(), Qt::LeftButton, {}, QPoint(DpiTool::scaleDefault(30), DpiTool::scaleDefault(40)));
    ASSERT_TRUE(testsupport::pumpUntil([switched] { return !switched->empty(); }, 10000));
    EXPECT_EQ(switched->front().pin, QStringLiteral("buyer-click"));
    EXPECT_EQ(switched->front().appID, QStringLiteral("im.customer"));
    EXPECT_EQ(switched->front().venderID, QStringLiteral("store-10"));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(IncomingNoAgentDialog::instance(nullptr), popup) << "hidden, not destroyed";
    EXPECT_TRUE(m_mainWindow->isVisible());
    VORQCore::shareInstance()->sessionService()->remvoeSwitchObserver(observer);

    // The close and settings buttons.
    QSignalSpy jumps(AppSetting::instance(), &AppSetting::sigJumpSetting);
    m_tray->receivedIncoming(text(notice("buyer-click", "sid-click", "Blue Shop", "Hello")));
    QTest::mouseClick(popup->findChild<QPushButton*>(QStringLiteral("SettingBtn")), Qt::LeftButton);
    ASSERT_EQ(jumps.count(), 1);
    EXPECT_EQ(jumps.first().first().toInt(), 3);
    EXPECT_FALSE(popup->isVisible());
    m_tray->receivedIncoming(text(notice("buyer-click", "sid-click", "Blue Shop", "Hello")));
    QTest::mouseClick(popup->findChild<QPushButton*>(QStringLiteral("CloseBtn")), Qt::LeftButton);
    EXPECT_FALSE(popup->isVisible());

    for (const char* event : {"realtime_unattended_remind_expo", "realtime_unattended_jump_click",
                              "realtime_unattended_setting_click", "realtime_unattended_close_click"}) {
        SCOPED_TRACE(event);
        const bool arrived = testsupport::pumpUntil(
            [event] {
                for (const Json::Value& sent : UsageEvents::events()) {
                    const std::string all = text(sent);
                    if (all.find(event) != std::string::npos && all.find("buyer-click") != std::string::npos &&
                        all.find("sid-click") != std::string::npos && all.find("venderId") != std::string::npos)
                        return true;
                }
                return false;
            },
            20000);
        EXPECT_TRUE(arrived) << UsageEvents::received();
    }
}

TEST_F(IncomingNoAgentTest, TheToDoCardAndThePopupTakeTurnsInTheCorner)
{
    reminders(2, 99, 2, 4);
    // A to-do reminder while the popup shows rings at once and waits for it.
    pushIncoming(notice("buyer-t", "sid-t", "Blue Shop", "Hello"));
    ASSERT_TRUE(testsupport::pumpUntil([] { return IncomingNoAgentDialog::isShowing(); }, 10000));
    pushTodo("Call back", "The parcel is late");
    ASSERT_TRUE(testsupport::pumpUntil([this] { return tones() == 1; }, 10000));
    EXPECT_FALSE(TodoReminderDialog::isShowing());
    IncomingNoAgentDialog::hideDialog();
    EXPECT_TRUE(TodoReminderDialog::isShowing());

    // A notice that cannot show leaves the card where it is, silent.
    const std::size_t rung = tones();
    for (const char* bad : {"not json", "{}", R"({"storeInfo": {}, "customerInfo": 5})"}) {
        m_tray->receivedIncoming(bad);
        EXPECT_TRUE(TodoReminderDialog::isShowing()) << bad;
        EXPECT_FALSE(IncomingNoAgentDialog::isShowing()) << bad;
    }
    testsupport::pumpFor(100);
    EXPECT_EQ(tones(), rung);

    // An incoming notice pushes the showing card aside; it comes back with its texts.
    m_tray->receivedIncoming(text(notice("buyer-u", "sid-u", "Blue Shop", "Hello")));
    EXPECT_FALSE(TodoReminderDialog::isShowing());
    EXPECT_TRUE(IncomingNoAgentDialog::isShowing());
    IncomingNoAgentDialog::hideDialog();
    ASSERT_TRUE(TodoReminderDialog::isShowing());
    TodoReminderDialog* card = TodoReminderDialog::instance(nullptr);
    QStringList texts;
    for (QLabel* label : card->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.join('|').contains(QStringLiteral("Call back"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.join('|').contains(QStringLiteral("The parcel is late"))) << texts.join('|').toStdString();

    // With the to-do switch off nothing rings and nothing waits.
    TodoReminderDialog::hideDialog();
    reminders(2, 99, 1, 4);
    m_tray->receivedIncoming(text(notice("buyer-v", "sid-v", "Blue Shop", "Hello")));
    const std::size_t before = tones();
    m_tray->receivedTodoReminder(1, "Another", "Task");
    EXPECT_EQ(tones(), before);
    IncomingNoAgentDialog::hideDialog();
    EXPECT_FALSE(TodoReminderDialog::isShowing());
}

TEST_F(IncomingNoAgentTest, BadNoticesAreDroppedAndHugeAlertsStayInTheRow)
{
    reminders(2, 99);
    IncomingNoAgentDialog* popup = IncomingNoAgentDialog::instance(m_mainWindow.get());
    for (const std::string& bad : {std::string("not json"), std::string("[1]"), std::string("{}"),
                                   std::string(R"({"storeInfo": "x", "customerInfo": {}})"),
                                   std::string(R"({"storeInfo": {}, "customerInfo": 5})")}) {
        SCOPED_TRACE(bad);
        popup->showIncomingNoAgent(bad);
        EXPECT_FALSE(popup->isVisible());
    }
    const std::string huge(50000, 'w');
    popup->showIncomingNoAgent(text(notice(huge.c_str(), "sid-h", huge.c_str(), huge.c_str())));
    ASSERT_TRUE(popup->isVisible());
    testsupport::pumpFor(100);
    EXPECT_EQ(popup->height(), DpiTool::scaleDefault(166));
    EXPECT_FALSE(popup->grab().isNull());
}

class IncomingNoAgentGoldenTest : public testsupport::InEachLanguage, public IncomingNoAgentTest
{
};

TEST_P(IncomingNoAgentGoldenTest, LooksAsItsGolden)
{
    // The skin's pictures come from the workbench's own resources, not the case's tones.
    UiUtils::setResourcesPath(QString());
    // The popup ticks each second, as the program has it: the case's short ticks would close
    // it before it is pictured.
    TrayTimings real;
    real.popupHoverTick = 60000;
    TrayTimings::set(real);
    const int dpi = GetParam().dpi;
    SCOPED_TRACE(dpi);
    // The wait shown is that of when the notice came.
    testsupport::ClockOfMaking clock;
    const auto result = testsupport::matchesGolden(
        kGoldens, QStringLiteral("incoming_no_agent_%1").arg(dpi), dpi, kSkin, [this, &clock] {
            clock.made();
            IncomingNoAgentDialog::closeDialog();
            IncomingNoAgentDialog* popup = IncomingNoAgentDialog::instance(m_mainWindow.get());
            popup->showIncomingNoAgent(
                text(notice("buyer-golden", "sid-g", "Blue Shop", "The customer has waited for an agent")));
                    return popup;
        });
    EXPECT_TRUE(result.matched) << result.message;
    testsupport::pumpFor(20);
}

INSTANTIATE_TEST_SUITE_P(Dpi, IncomingNoAgentGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace incomingnoagenttest
