#include "RealPointer.h"
#include "SoundSinks.h"
#include "TrayMenu.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "WorkbenchTest.h"

#include "agent/AgentChat.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/StatusNotifierHost.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/dialog/DialogMessage.h"
#include "vorq_core/MergeReminderTypes.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/tray/SystemTrayIcon.h"
#include "vorq_ui/tray/TodoReminderDialog.h"
#include "vorq_ui/tray/TrayMessageDialog.h"
#include "vorq_ui/tray/TrayMessageListDialog.h"
#include "vorq_ui/tray/TrayNoticeDialog.h"
#include "vorq_ui/tray/TrayTimings.h"
#include "vorq_ui/utils/AudioPlayer.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/tree/TreeWidget.h"
#include "vorq_ui_base/UiUtils.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace traycontrollertest {

using namespace soundsinks;

const QString kGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");
const QString kSkin = QStringLiteral("geekblue");

QSessionInfo groupSession(const QString& id, int unread, u64 lastTimestamp)
{
    QSessionInfo session;
    session.sessionType = 2;
    session.sessionID = id;
    session.pin = id;
    session.unreadCount = unread;
    session.lastTimestamp = lastTimestamp;
    session.lastMsg = QStringLiteral(R"({"type": 1, "texts": [{"type": 1, "content": "hello"}]})");
    return session;
}

// The visible top-level window of that class, or null.
template <typename T>
T* findTopLevel()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(widget))
            if (found->isVisible())
                return found;
    return nullptr;
}

QImage pictureOf(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage pictureOf(const char* resource)
{
    return pictureOf(QIcon(QString::fromLatin1(resource)));
}

// The controller of the tray over the logged-in core, with a plain main window, its tones
// written as waves of their own number into a resources folder of the case and played
// into a recording sink, and a clock the case sets.
class TrayControllerTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        testsupport::useDpiAndSkin(96, kSkin);
        ASSERT_TRUE(m_resources.isValid());
        ASSERT_TRUE(QDir().mkpath(m_resources.filePath("sound")));
        for (int tone = 1; tone <= 5; ++tone) {
            QFile file(m_resources.filePath(QStringLiteral("sound/msg%1.wav").arg(tone)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(wave(tone, 80));
        }
        UiUtils::setResourcesPath(m_resources.path());
        AudioPlayer::setSoundSink(std::make_shared<RecordingSink>(m_sounds));
        TrayTimings timings;
        timings.popupHoverTick = 60000; // the cases close the popups themselves
        TrayTimings::set(timings);
        m_mainWindow = std::make_unique<QWidget>();
        m_tray = std::make_unique<SystemTrayIcon>(m_mainWindow.get(), nullptr);
        auto now = m_now;
        m_tray->setClock([now] { return *now; });
        m_tray->init(true);
    }
    void TearDown() override
    {
        m_tray.reset();
        TrayMessageListDialog::closeMessageList();
        TrayMessageDialog::hideDialog();
        TrayNoticeDialog::closeNotice();
        TodoReminderDialog::hideDialog();
        testsupport::pumpFor(50);
        TrayTimings::set(TrayTimings());
        AudioPlayer::setSoundSink(nullptr);
        UiUtils::setResourcesPath(QString());
        WorkbenchTest::TearDown();
    }

    static std::shared_ptr<SettingService> settings() { return VORQCore::shareInstance()->settingService(); }
    // Stores the reminder mode (none when negative) and tone of the kind and waits for
    // the store.
    static void setReminder(int kind, int mode, int tone)
    {
        auto stored = std::make_shared<int>(mode < 0 ? 1 : 0);
        if (mode >= 0)
            settings()->setReminderMode(kind, mode, [stored](int) { ++*stored; });
        settings()->setReminderRingtone(kind, tone, [stored](int) { ++*stored; });
        ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored == 2; }, 10000));
        if (mode >= 0) {
            ASSERT_EQ(settings()->reminderMode(kind), mode);
        }
        ASSERT_EQ(settings()->reminderRingtone(kind), tone);
    }
    // The tones that started, by their number.
    std::vector<int> tonesPlayed() const
    {
        std::vector<int> tones;
        for (const std::string& event : m_sounds->events)
            if (event.rfind("start ", 0) == 0)
                tones.push_back(std::stoi(event.substr(6)));
        return tones;
    }
    QStringList unreadIds() const
    {
        QStringList ids;
        for (const QSessionInfo* session : m_tray->unreadSessions())
            ids << session->sessionID;
        return ids;
    }

    // Every session the session service was asked to switch to.
    struct Switches
    {
        Switches()
        {
            auto seen = ids;
            observer = new QSessionSwitchObserver;
            observer->sessionSwitched = [seen](const QSessionInfo& session, const QString&, u64, const QString&) {
                seen->push_back(session.sessionID);
            };
            VORQCore::shareInstance()->sessionService()->addSwitchObserver(observer);
        }
        ~Switches() { VORQCore::shareInstance()->sessionService()->remvoeSwitchObserver(observer); }
        std::shared_ptr<std::vector<QString>> ids = std::make_shared<std::vector<QString>>();
        QSessionSwitchObserver* observer;
    };

    QTemporaryDir m_resources;
    std::shared_ptr<SinkRecord> m_sounds = std::make_shared<SinkRecord>();
    std::shared_ptr<u64> m_now = std::make_shared<u64>(1766100000000ULL);
    std::unique_ptr<QWidget> m_mainWindow;
    std::unique_ptr<SystemTrayIcon> m_tray;
};

TEST_F(TrayControllerTest, ACustomersMessageFromTheStandInIsListedRungAndBlinks)
{
    setReminder(1, 4, 2);
    Json::Value script(Json::objectValue);
    script["push"] = true;
    script["messages"].append(agent::customerMessage("tray-cust1", "tray-cust1-hi", "text", "Anyone there?", 0));
    devserver::HttpExchange request;
    request.method = "POST";
    request.body = JSONUtils::stringFromJSON(script);
    ASSERT_EQ(standIn().answerAs("/chat/script", request).status, 200);
    ASSERT_TRUE(testsupport::pumpUntil([this] { return !m_tray->unreadSessions().isEmpty(); }, 20000));
    const QSessionInfo* entry = m_tray->unreadSessions().first();
    EXPECT_EQ(entry->sessionType, 4);
    EXPECT_EQ(entry->pin, QStringLiteral("tray-cust1"));
    EXPECT_GE(entry->unreadCount, 1);
    EXPECT_TRUE(m_tray->isFlashing());
    EXPECT_EQ(tonesPlayed(), std::vector<int>{2});

    // The blink starts with the presence icon, then the blank one, every 500 ms.
    m_tray->slotFlashTimeout();
    EXPECT_EQ(pictureOf(m_tray->shownIcon()), pictureOf(":/icon/app/online.ico"));
    m_tray->slotFlashTimeout();
    EXPECT_EQ(pictureOf(m_tray->shownIcon()), pictureOf(":/icon/app/empty.ico"));

    // Answered: the entry leaves and the presence icon stays.
    m_tray->replySession(*entry);
    EXPECT_TRUE(m_tray->unreadSessions().isEmpty());
    EXPECT_FALSE(m_tray->isFlashing());
    EXPECT_EQ(pictureOf(m_tray->shownIcon()), pictureOf(":/icon/app/online.ico"));
}

TEST_F(TrayControllerTest, TheUnreadListKeepsOneEntryPerSessionNewestFirst)
{
    setReminder(2, 3, 99);
    struct Step
    {
        const char* what;
        QSessionInfo session;
        QStringList ids;
        bool flashing;
    };
    const std::vector<Step> steps = {
        {"no unread message", groupSession("g-a", 0, 100), {}, false},
        {"a first message", groupSession("g-a", 1, 100), {"g-a"}, true},
        {"an older session", groupSession("g-b", 2, 50), {"g-a", "g-b"}, true},
        {"the older one writes again", groupSession("g-b", 3, 200), {"g-b", "g-a"}, true},
        {"a newer third", groupSession("g-c", 1, 300), {"g-c", "g-b", "g-a"}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        m_tray->receivedNewMessage(step.session, std::string());
        EXPECT_EQ(unreadIds(), step.ids);
        EXPECT_EQ(m_tray->isFlashing(), step.flashing);
    }
    EXPECT_EQ(m_tray->unreadSessions().at(1)->unreadCount, 3);

    m_tray->readSession(groupSession("g-b", 0, 0));
    EXPECT_EQ(unreadIds(), (QStringList{"g-c", "g-a"}));
    m_tray->readSession(groupSession("g-c", 0, 0));
    m_tray->replySession(groupSession("g-a", 0, 0));
    EXPECT_TRUE(m_tray->unreadSessions().isEmpty());
    EXPECT_FALSE(m_tray->isFlashing());
    EXPECT_TRUE(tonesPlayed().empty()) << "tone 99 is none";
}

TEST_F(TrayControllerTest, RingTonesAreThrottledPerTone)
{
    struct Ring
    {
        int tone;
        u64 at;
        std::vector<int> played;
    };
    const std::vector<Ring> rings = {
        {1, 10000, {1}},
        {1, 10500, {1}},
        {1, 11000, {1}},           // a second after: still within the throttle
        {1, 11001, {1, 1}},
        {2, 11002, {1, 1, 2}},     // another tone at once
        {5, 11003, {1, 1, 2, 5}},
        {5, 14003, {1, 1, 2, 5}},
        {5, 15003, {1, 1, 2, 5}},  // four seconds for tone 5
        {5, 15004, {1, 1, 2, 5, 5}},
        {99, 20000, {1, 1, 2, 5, 5}},
        {99, 30000, {1, 1, 2, 5, 5}},
        {1, 30001, {1, 1, 2, 5, 5, 1}},
    };
    for (const Ring& ring : rings) {
        SCOPED_TRACE(std::to_string(ring.tone) + " at " + std::to_string(ring.at));
        *m_now = ring.at;
        m_tray->playRingtone(ring.tone);
        EXPECT_EQ(tonesPlayed(), ring.played);
    }
}

TEST_F(TrayControllerTest, IgnoreAllEmptiesTheListAndViewAllOpensTheNewestOnly)
{
    setReminder(2, 3, 99);
    m_tray->receivedNewMessage(groupSession("g-old", 1, 100), std::string());
    m_tray->receivedNewMessage(groupSession("g-new", 1, 200), std::string());
    m_tray->slotActivated(TrayIcon::MouseEnter);
    QPointer<TrayMessageListDialog> list = findTopLevel<TrayMessageListDialog>();
    ASSERT_TRUE(list);
    QTest::mouseClick(list->findChild<TextButton*>(QStringLiteral("cancleBtn")), Qt::LeftButton);
    EXPECT_TRUE(m_tray->unreadSessions().isEmpty());
    EXPECT_FALSE(m_tray->isFlashing());

    m_tray->receivedNewMessage(groupSession("g-old", 1, 100), std::string());
    m_tray->receivedNewMessage(groupSession("g-new", 1, 200), std::string());
    Switches switches;
    m_tray->showTrayMessageList(true);
    list = findTopLevel<TrayMessageListDialog>();
    ASSERT_TRUE(list);
    QTest::mouseClick(list->findChild<TextButton*>(QStringLiteral("confirmBtn")), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&switches] { return !switches.ids->empty(); }, 5000));
    testsupport::pumpFor(200);
    EXPECT_EQ(*switches.ids, std::vector<QString>{QStringLiteral("g-new")});
    EXPECT_TRUE(m_mainWindow->isVisible()) << "the main window is shown";
    EXPECT_EQ(unreadIds(), (QStringList{"g-new", "g-old"})) << "the chat view reads them";
}

TEST_F(TrayControllerTest, AListShownTwiceOpensAClickedSessionOnce)
{
    setReminder(2, 3, 99);
    m_tray->receivedNewMessage(groupSession("g-one", 1, 100), std::string());
    m_tray->receivedNewMessage(groupSession("g-two", 1, 200), std::string());
    m_tray->showTrayMessageList(true);
    m_tray->showTrayMessageList(true);
    QPointer<TrayMessageListDialog> list = findTopLevel<TrayMessageListDialog>();
    ASSERT_TRUE(list);
    testsupport::pumpFor(50);
    Switches switches;
    const int rowHeight = DpiTool::scaleDefault(76);
    QTest::mouseClick(list->tree()->viewport(), Qt::LeftButton, {}, QPoint(100, rowHeight + rowHeight / 2));
    ASSERT_TRUE(testsupport::pumpUntil([&switches] { return !switches.ids->empty(); }, 5000));
    testsupport::pumpFor(300);
    EXPECT_EQ(*switches.ids, std::vector<QString>{QStringLiteral("g-one")});
}

TEST_F(TrayControllerTest, AnActiveWorkbenchRingsAndBlinksWithoutAPopup)
{
    setReminder(2, 4, 2);
    m_mainWindow->show();
    QApplication::setActiveWindow(m_mainWindow.get());
    ASSERT_TRUE(testsupport::pumpUntil(
        [this] {
            return m_mainWindow->isActiveWindow() && QGuiApplication::applicationState() == Qt::ApplicationActive;
        },
        5000));
    m_tray->receivedNewMessage(groupSession("g-active", 1, 100), std::string());
    EXPECT_EQ(tonesPlayed(), std::vector<int>{2});
    EXPECT_TRUE(m_tray->isFlashing());
    EXPECT_EQ(findTopLevel<TrayMessageDialog>(), nullptr);

    // Away from the workbench the same message pops up.
    m_mainWindow->hide();
    QApplication::setActiveWindow(nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([this] { return !m_mainWindow->isActiveWindow(); }, 5000));
    m_tray->receivedNewMessage(groupSession("g-away", 1, 200), std::string());
    EXPECT_NE(findTopLevel<TrayMessageDialog>(), nullptr);
}

// The popup outlives the main window it was shown for: its ticks find the window gone
// (a read of the freed window before, which the sanitized build reports), and it leaves
// with the tray.
TEST_F(TrayControllerTest, ThePopupOutlivesItsMainWindowAndLeavesWithTheTray)
{
    setReminder(2, 4, 99);
    auto doomed = std::make_unique<QWidget>();
    auto first = std::make_unique<SystemTrayIcon>(doomed.get(), nullptr);
    first->init(false);
    first->receivedNewMessage(groupSession("g-doomed", 1, 100), std::string());
    QPointer<TrayMessageDialog> popup = findTopLevel<TrayMessageDialog>();
    ASSERT_FALSE(popup.isNull());
    first.reset();
    doomed.reset();
    // Another window of the program is active, so the tick asks after the main window.
    m_mainWindow->show();
    QApplication::setActiveWindow(m_mainWindow.get());
    ASSERT_TRUE(testsupport::pumpUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; },
                                       5000));
    popup->slotCheckHover();
    EXPECT_TRUE(popup->isVisible());

    m_mainWindow->hide();
    QApplication::setActiveWindow(nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([this] { return !m_mainWindow->isActiveWindow(); }, 5000));
    m_tray->receivedNewMessage(groupSession("g-kept", 1, 200), std::string());
    ASSERT_TRUE(popup->isVisible());
    m_tray->uninit();
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(TrayControllerTest, ASessionNoLongerListedOpensByItsTypeAndId)
{
    Switches switches;
    m_tray->openSession(2, QStringLiteral("g-unlisted"));
    ASSERT_TRUE(testsupport::pumpUntil([&switches] { return !switches.ids->empty(); }, 5000));
    EXPECT_EQ(*switches.ids, std::vector<QString>{QStringLiteral("g-unlisted")});
}

TEST_F(TrayControllerTest, MergedUpdatesStopTheBlinkOnlyWithoutUnreadSessionsOfThisAccount)
{
    setReminder(2, 3, 99);
    m_tray->receivedNewMessage(groupSession("g-own", 1, 100), std::string());
    ASSERT_TRUE(m_tray->isFlashing());
    m_tray->updateMergeReminders(2, 0, 0, {}, 1);
    EXPECT_TRUE(m_tray->isFlashing()) << "this account's session is still unread";
    m_tray->readSession(groupSession("g-own", 0, 0));
    m_tray->startFlashIcon(true);
    m_tray->updateMergeReminders(2, 0, 0, {}, 2);
    EXPECT_FALSE(m_tray->isFlashing());
    // In the web layout an update only frees its records (a leak run would tell).
    m_tray->setNewUIMode(true);
    m_tray->updateMergeReminders(2, 1, 1, {new QMergeReminder, new QMergeReminder}, 3);
}

TEST_F(TrayControllerTest, AHugeNoticeAndHugeWebSessionsStayBounded)
{
    setReminder(1, 4, 99);
    QNoticeMessage notice;
    notice.title = QString(100000, QLatin1Char('t'));
    notice.content = QString(1 << 20, QLatin1Char('c'));
    m_tray->receivedNewNotice(notice);
    TrayNoticeDialog* popup = findTopLevel<TrayNoticeDialog>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->size(), DpiTool::scaleDefault(QSize(290, 190)));
    EXPECT_FALSE(popup->grab().isNull());

    m_tray->setNewUIMode(true);
    Json::Value huge(Json::objectValue);
    huge["type"] = "customer_message";
    huge["session"]["sessionType"] = 4;
    huge["session"]["sessionID"] = std::string(1 << 20, 's');
    huge["session"]["lastMessage"] = std::string(1 << 20, 'm');
    m_tray->slotShowNativeNotification(QString::fromStdString(JSONUtils::stringFromJSON(huge)));
    ASSERT_EQ(m_tray->unreadSessions().size(), 1);
    EXPECT_EQ(m_tray->unreadSessions().first()->unreadCount, 1);
}

TEST_F(TrayControllerTest, PresenceSetsIconAndTipOnlyWhenItChanges)
{
    m_tray->setUserStatus(QStringLiteral("Agent01"), 1);
    const QString online = m_tray->trayIcon()->shownToolTip();
    EXPECT_EQ(online, QStringLiteral("Tallo workbench: Agent01\nStatus: Online"));
    EXPECT_EQ(pictureOf(m_tray->shownIcon()), pictureOf(":/icon/app/online.ico"));

    m_tray->setUserStatus(QStringLiteral("Renamed"), 1);
    EXPECT_EQ(m_tray->trayIcon()->shownToolTip(), online) << "the same presence changes nothing";

    struct Case
    {
        int presence;
        const char* icon;
        const char* text;
    };
    for (const Case& c : {Case{3, ":/icon/app/busy.ico", "Away"}, Case{6, ":/icon/app/offline.ico", "Offline"},
                          Case{1, ":/icon/app/online.ico", "Online"}}) {
        SCOPED_TRACE(c.text);
        m_tray->setUserStatus(QStringLiteral("Agent01"), c.presence);
        EXPECT_EQ(pictureOf(m_tray->shownIcon()), pictureOf(c.icon));
        EXPECT_EQ(m_tray->trayIcon()->shownToolTip(),
                  QStringLiteral("Tallo workbench: Agent01\nStatus: ") + QString::fromLatin1(c.text));
    }
    EXPECT_NE(pictureOf(":/icon/app/busy.ico"), pictureOf(":/icon/app/online.ico"));
    EXPECT_FALSE(pictureOf(":/icon/app/empty.ico").isNull());
}

TEST_F(TrayControllerTest, TheWebLayoutHearsThePageNotTheChatService)
{
    setReminder(1, 3, 1);
    m_tray->setNewUIMode(true);
    QSessionInfo customer = groupSession("c1:im.customer:v1", 2, 100);
    customer.sessionType = 4;
    m_tray->receivedNewMessage(customer, std::string());
    EXPECT_TRUE(m_tray->unreadSessions().isEmpty());
    EXPECT_TRUE(tonesPlayed().empty());

    auto session = [](int type, const char* id, int unread) {
        Json::Value json(Json::objectValue);
        json["sessionType"] = type;
        json["sessionID"] = id;
        json["unreadCount"] = unread;
        json["ownerApp"] = "im.customer";
        json["ownerPin"] = "c";
        json["lastTime"] = Json::UInt64(5000000000ULL);
        return json;
    };
    auto show = [&session](int type, const char* id, int unread) {
        Json::Value payload(Json::objectValue);
        payload["type"] = "customer_message";
        payload["session"] = session(type, id, unread);
        return QString::fromStdString(JSONUtils::stringFromJSON(payload));
    };
    auto update = [&session](const char* action, const char* id) {
        Json::Value payload(Json::objectValue);
        payload["action"] = action;
        payload["session"] = session(4, id, 0);
        return QString::fromStdString(JSONUtils::stringFromJSON(payload));
    };
    struct Step
    {
        const char* what;
        QString show;
        QString update;
        QStringList ids;
        int firstCount;
    };
    const std::vector<Step> steps = {
        {"a count of 0 enters with 1", show(4, "w1", 0), QString(), {"w1"}, 1},
        {"a group session does nothing", show(2, "w-group", 3), QString(), {"w1"}, 1},
        {"no id does nothing", show(4, "", 3), QString(), {"w1"}, 1},
        {"not an object", QStringLiteral("[1, 2]"), QString(), {"w1"}, 1},
        {"not JSON", QStringLiteral("{\"type\":"), QString(), {"w1"}, 1},
        {"an unknown type", QStringLiteral(R"({"type": "customer_messages"})"), QString(), {"w1"}, 1},
        {"a second session", show(4, "w2", 4), QString(), {"w1", "w2"}, 1},
        {"READ is no action", QString(), update("READ", "w1"), {"w1", "w2"}, 1},
        {"read", QString(), update("read", "w1"), {"w2"}, 4},
        {"reply", QString(), update("reply", "w2"), {}, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (!step.show.isNull())
            m_tray->slotShowNativeNotification(step.show);
        if (!step.update.isNull())
            m_tray->slotUpdateNativeNotificationSession(step.update);
        EXPECT_EQ(unreadIds(), step.ids);
        if (!m_tray->unreadSessions().isEmpty()) {
            EXPECT_EQ(m_tray->unreadSessions().first()->unreadCount, step.firstCount);
        }
    }
    EXPECT_FALSE(m_tray->isFlashing());
    EXPECT_EQ(tonesPlayed().size(), 1u) << "two messages within a second ring once";
}

// The page's display name of a session is the popup's name at once, before the user service
// answers, and goes back to the page with the session.
TEST_F(TrayControllerTest, TheWebLayoutKeepsTheDisplayNameBothWays)
{
    setReminder(1, 4, 99);
    m_tray->setNewUIMode(true);
    Json::Value payload(Json::objectValue);
    payload["type"] = "customer_message";
    payload["session"]["sessionType"] = 4;
    payload["session"]["sessionID"] = "w-alice:im.customer:v1";
    payload["session"]["ownerApp"] = "im.customer";
    payload["session"]["ownerPin"] = "buyer-7";
    payload["session"]["displayName"] = "Alice";
    payload["session"]["unreadCount"] = 1;
    m_tray->slotShowNativeNotification(QString::fromStdString(JSONUtils::stringFromJSON(payload)));
    ASSERT_EQ(unreadIds(), QStringList{"w-alice:im.customer:v1"});
    auto* popup = findTopLevel<TrayMessageDialog>();
    ASSERT_NE(popup, nullptr);
    auto* name = popup->findChild<QLabel*>(QStringLiteral("userName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Alice"));
    const Json::Value back = SystemTrayIcon::sessionToJson(*m_tray->unreadSessions().first());
    EXPECT_EQ(back["displayName"].asString(), "Alice");
    EXPECT_EQ(back["ownerPin"].asString(), "buyer-7");
}

TEST_F(TrayControllerTest, TheChatPagesNotificationsAddAndRemoveInTheClassicLayout)
{
    setReminder(2, 3, 99);
    auto notify = [](const char* action, const char* id) {
        auto record = std::make_shared<DialogNotifyMsg>();
        record->action = action;
        record->sessionId = id;
        record->sessionType = 1;
        record->unreadCount = 2;
        record->pin = "colleague";
        record->app = "im.waiter";
        record->content = "Lunch?";
        return record;
    };
    emit VORQCefBusiness::Instance()->SigDialogFrameSysNotify(notify("add", "u-1"));
    emit VORQCefBusiness::Instance()->SigDialogFrameSysNotify(nullptr);
    ASSERT_EQ(unreadIds(), QStringList{"u-1"});
    Json::Value body;
    ASSERT_TRUE(JSONUtils::parseJSON(m_tray->unreadSessions().first()->lastMsg.toStdString(), body));
    EXPECT_EQ(body["texts"][0]["content"].asString(), "Lunch?");
    emit VORQCefBusiness::Instance()->SigDialogFrameSysNotify(notify("remove", "u-1"));
    EXPECT_TRUE(m_tray->unreadSessions().isEmpty());
}

TEST_F(TrayControllerTest, SessionJsonKeepsItsTenKeys)
{
    QSessionInfo session = groupSession("s-9", 7, 5000000000123ULL);
    session.venderID = QStringLiteral("v1");
    session.ownerType = 2;
    session.appID = QStringLiteral("im.customer");
    const Json::Value json = SystemTrayIcon::sessionToJson(session);
    EXPECT_EQ(json.size(), 10u);
    const QSessionInfo back = SystemTrayIcon::sessionFromJson(json);
    EXPECT_EQ(back.sessionID, session.sessionID);
    EXPECT_EQ(back.venderID, session.venderID);
    EXPECT_EQ(back.ownerType, 2);
    EXPECT_EQ(back.appID, session.appID);
    EXPECT_EQ(back.pin, session.pin);
    EXPECT_EQ(back.unreadCount, 7);
    EXPECT_EQ(back.lastMsg, session.lastMsg);
    EXPECT_EQ(back.lastTimestamp, 5000000000123ULL);
    EXPECT_EQ(SystemTrayIcon::sessionFromJson(Json::Value("text")).sessionID, QString());
}

TEST_F(TrayControllerTest, TheMenuOffersPresenceRemindersAndQuit)
{
    setReminder(1, 1, 99);
    QStringList texts;
    int minimumWidth = 0;
    QTimer::singleShot(200, [this, &texts, &minimumWidth] {
        auto* menu = qobject_cast<QMenu*>(m_tray->contextMenu());
        if (!menu)
            return;
        minimumWidth = menu->minimumWidth();
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text() + (action->icon().isNull() ? "" : "*"));
        menu->close();
    });
    m_tray->slotActivated(TrayIcon::Context);
    EXPECT_EQ(minimumWidth, DpiTool::scaleDefault(185));
    EXPECT_EQ(texts, (QStringList{"Online*", "Away*", "Offline*", "-", "Service settings",
                                  "Bring the workbench to the front*", "Message sound", "Open the main window", "-",
                                  "Quit"}));
}

// The menu's reminder switch is the settings' mode 1, the window brought to the front: it
// reads as that option does, ticked exactly when that mode is chosen, and choosing it
// switches between that mode and the live pop-up.
TEST_F(TrayControllerTest, TheMenusReminderSwitchReadsAndTicksAsTheSettingsModeItChooses)
{
    const QString words = QCoreApplication::translate("vorq::BaseSettings", "Bring the workbench window up to the top layer");
    for (const int mode : {0, 1, 3, 4}) {
        SCOPED_TRACE(mode);
        setReminder(1, mode, 99);
        auto found = std::make_shared<int>(-1); // -1 no entry, 0 unticked, 1 ticked
        QTimer::singleShot(200, [this, found, words] {
            auto* menu = qobject_cast<QMenu*>(m_tray->contextMenu());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                if (action->text() == words)
                    *found = action->icon().isNull() ? 0 : 1;
            menu->close();
        });
        m_tray->slotActivated(TrayIcon::Context);
        ASSERT_TRUE(testsupport::pumpUntil([found] { return *found >= 0; }, 3000))
            << "no entry reads " << words.toStdString();
        EXPECT_EQ(*found, mode == 1 ? 1 : 0);
        chooseTrayEntry(*m_tray, words);
        // From the window brought forward back to a pop-up, else to the window brought forward.
        const auto switched = [mode] {
            const int now = settings()->reminderMode(1);
            return mode == 1 ? now == 2 || now == 4 : now == 1;
        };
        ASSERT_TRUE(testsupport::pumpUntil(switched, 10000)) << "mode " << settings()->reminderMode(1);
    }
    setReminder(1, 4, 99);
}

TEST_F(TrayControllerTest, TheMenusPresenceEntriesSwitchThroughTheLoginServer)
{
    const auto switches = [] {
        std::vector<Json::Value> bodies;
        for (const Json::Value& packet : standIn().received())
            if (packet["type"].asString() == "waiter_status_switch")
                bodies.push_back(packet["body"]);
        return bodies;
    };
    const auto choose = [this](const QString& entry) { chooseTrayEntry(*m_tray, entry); };
    const std::size_t before = switches().size();
    choose(QStringLiteral("Away"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return switches().size() == before + 1; }, 10000));
    const Json::Value suspended = switches().back();
    // Online again: the fixture's core stays available for the cases after this one.
    choose(QStringLiteral("Online"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return switches().size() == before + 2; }, 10000));
    // A suspension from the tray gives the first reason.
    EXPECT_EQ(JSONUtils::stringFromJSON(suspended), R"({"ext":2,"s":3})");
    EXPECT_EQ(JSONUtils::stringFromJSON(switches().back()), R"({"s":1})");
}

// The menu's Quit asks first while customers wait for an answer (unread); Cancel keeps
// the program and the question goes. Without anyone waiting there
// is no question.
TEST_F(TrayControllerTest, QuitWithCustomersWaitingAsksFirst)
{
    const auto question = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("TrayQuitQuestion") && widget->isVisible())
                return qobject_cast<CommonTipDialog*>(widget);
        return static_cast<CommonTipDialog*>(nullptr);
    };
    chooseTrayEntry(*m_tray, QStringLiteral("Quit"));
    testsupport::pumpFor(300);
    EXPECT_EQ(question(), nullptr) << "asked with nobody waiting";

    QSessionInfo customer = groupSession("quit-c1:im.customer:v1", 2, 100);
    customer.sessionType = 4;
    m_tray->addUnreadSession(customer);
    // Twice: a question cancelled leaves the next Quit its own.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        chooseTrayEntry(*m_tray, QStringLiteral("Quit"));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return question() != nullptr; }, 5000)) << "no question before the quit";
        QPointer<CommonTipDialog> asked = question();
        QStringList texts;
        for (QLabel* label : asked->findChildren<QLabel*>())
            texts << label->text();
        EXPECT_TRUE(texts.join('|').contains(QStringLiteral("Customers are waiting for your reply (1)")))
            << texts.join('|').toStdString();
        QPushButton* cancel = asked->findChild<QPushButton*>(QStringLiteral("cancleBtn"));
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return asked.isNull() || !asked->isVisible(); }, 5000));
    }
}

class TrayControllerGoldenTest : public testsupport::InEachLanguage, public TrayControllerTest
{
};

TEST_P(TrayControllerGoldenTest, TheMenuLooksAsItsGolden)
{
    setReminder(1, 1, 2);
    // The skin's pictures come from the workbench's own resources, not the case's tones.
    UiUtils::setResourcesPath(QString());
    const int dpi = GetParam().dpi;
    SCOPED_TRACE(dpi);
    testsupport::useDpiAndSkin(dpi, kSkin);
    testsupport::GoldenResult result;
    QTimer::singleShot(300, [this, dpi, &result] {
        auto* menu = qobject_cast<QMenu*>(m_tray->contextMenu());
        if (!menu)
            return;
        result = testsupport::matchesGoldenImage(kGoldens, QStringLiteral("tray_menu_%1").arg(dpi),
                                                 menu->grab().toImage(), menu);
        menu->close();
    });
    m_tray->slotActivated(TrayIcon::Context);
    EXPECT_TRUE(result.matched) << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, TrayControllerGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

TEST_F(TrayControllerTest, NoticesAndToDosFollowTheirSwitches)
{
    struct Case
    {
        int mode;
        bool popup;
    };
    for (const Case& c : {Case{1, false}, Case{3, false}, Case{4, true}, Case{0, true}}) {
        SCOPED_TRACE(c.mode);
        TrayNoticeDialog::closeNotice();
        testsupport::pumpFor(20);
        setReminder(1, c.mode, 3);
        *m_now += 5000;
        const std::size_t before = tonesPlayed().size();
        QNoticeMessage notice;
        notice.title = QStringLiteral("Platform notice");
        notice.content = QStringLiteral("Read this");
        m_tray->receivedNewNotice(notice);
        EXPECT_EQ(tonesPlayed().size(), before + 1);
        EXPECT_EQ(findTopLevel<TrayNoticeDialog>() != nullptr, c.popup);
    }

    setReminder(3, -1, 4);
    auto stored = std::make_shared<int>(0);
    settings()->setReminderTodo(1, [stored](int) { ++*stored; });
    ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored == 1; }, 10000));
    *m_now += 5000;
    const std::size_t before = tonesPlayed().size();
    m_tray->receivedTodoReminder(1, "Call back", "The customer waits");
    EXPECT_EQ(tonesPlayed().size(), before);
    EXPECT_FALSE(TodoReminderDialog::isShowing());
    settings()->setReminderTodo(2, [stored](int) { ++*stored; });
    ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored == 2; }, 10000));
    m_tray->receivedTodoReminder(1, "Call back", "The customer waits");
    EXPECT_EQ(tonesPlayed().size(), before + 1);
    EXPECT_TRUE(TodoReminderDialog::isShowing());
}

// Under a D-Bus tray (a watcher with a host on the test's session bus, up before the tray's
// icon): the panel shows the controller's menu itself, and a click opens the unread list,
// as no hover ever comes.
class RealWindowsStatusNotifierTray : public TrayControllerTest
{
protected:
    void SetUp() override
    {
        m_host = std::make_unique<StatusNotifierHost>();
        ASSERT_TRUE(m_host->started());
        TrayControllerTest::SetUp();
    }
    void TearDown() override
    {
        TrayControllerTest::TearDown();
        m_host.reset();
    }
    std::unique_ptr<StatusNotifierHost> m_host;
};

TEST_F(RealWindowsStatusNotifierTray, ThePanelShowsTheMenuAndAClickOpensTheUnreadList)
{
    const QString item = m_host->waitForItem();
    ASSERT_FALSE(item.isEmpty()) << "the icon was not served over D-Bus";
    const QString path = m_host->itemProperty(item, "Menu").value<QDBusObjectPath>().path();
    ASSERT_EQ(path, QStringLiteral("/MenuBar"));
    const std::vector<StatusNotifierHost::Entry> entries = m_host->menuEntries(item, path);
    QStringList labels;
    int openMainWindow = -1;
    for (const StatusNotifierHost::Entry& entry : entries) {
        labels << entry.label;
        if (entry.label == QStringLiteral("Open the main window"))
            openMainWindow = entry.id;
    }
    EXPECT_EQ(labels, (QStringList{"Online", "Away", "Offline", "Service settings", "Bring the workbench to the front",
                                   "Message sound", "Open the main window", "Quit"}));
    ASSERT_FALSE(m_mainWindow->isVisible());
    m_host->chooseEntry(item, path, openMainWindow);
    EXPECT_TRUE(testsupport::pumpUntil([this] { return m_mainWindow->isVisible(); }, 5000));
    m_mainWindow->hide();

    // A panel that shows no menu asks for one: the workbench's own at the pointer.
    auto shown = std::make_shared<bool>(false);
    SystemTrayIcon* tray = m_tray.get();
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [tray, shown] {
        if (QWidget* menu = tray->contextMenu()) {
            *shown = true;
            menu->close();
        }
    });
    closer.start(50);
    m_host->click(item, "ContextMenu");
    EXPECT_TRUE(testsupport::pumpUntil([shown] { return *shown; }, 5000));
    closer.stop();

    setReminder(2, 3, 99);
    m_tray->receivedNewMessage(groupSession("g-panel", 1, 100), std::string());
    ASSERT_EQ(unreadIds(), QStringList{"g-panel"});
    m_host->click(item, "Activate");
    EXPECT_TRUE(testsupport::pumpUntil([] { return findTopLevel<TrayMessageListDialog>() != nullptr; }, 5000));
    EXPECT_EQ(unreadIds(), QStringList{"g-panel"}) << "listed, not opened";
    EXPECT_FALSE(m_mainWindow->isVisible());
}

// Under a virtual X server with a notification area of its own (trayer, started before the
// tray's icon and stopped by its process), the pointer moved and clicked by xdotool.
class RealWindowsTrayMenu : public TrayControllerTest
{
protected:
    void SetUp() override
    {
        m_panel = std::make_unique<QProcess>();
        m_panel->start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("bottom"),
                                                  QStringLiteral("--align"), QStringLiteral("right"),
                                                  QStringLiteral("--widthtype"), QStringLiteral("request"),
                                                  QStringLiteral("--height"), QStringLiteral("22")});
        ASSERT_TRUE(m_panel->waitForStarted(10000));
        ASSERT_TRUE(testsupport::pumpUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000));
        // The panel's strip is kept out of the work area, as a desktop's window manager
        // keeps it: the tray's popups stand above it, as on the agent's desktop.
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect whole = screen->geometry();
        m_workArea = QRect(whole.x(), whole.y(), whole.width(), whole.height() - 22);
        ASSERT_TRUE(setWorkArea(QStringLiteral("%1, %2, %3, %4")
                                    .arg(m_workArea.x())
                                    .arg(m_workArea.y())
                                    .arg(m_workArea.width())
                                    .arg(m_workArea.height())));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->availableGeometry() == m_workArea; }, 5000))
            << "the work area is not read";
        TrayControllerTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(testsupport::pumpUntil([this] { return m_tray->trayIcon()->isInTray(); }, 10000));
        // Laid out by the panel: the icon stays where it is.
        testsupport::pumpFor(400);
    }
    void TearDown() override
    {
        TrayControllerTest::TearDown();
        if (!m_workArea.isNull())
            setWorkArea(QString());
        if (!m_panel)
            return;
        m_panel->terminate();
        if (!m_panel->waitForFinished(5000))
            m_panel->kill();
        m_panel->waitForFinished(5000);
    }

    // The root window's work area, as a window manager publishes it; none for an empty one.
    static bool setWorkArea(const QString& area)
    {
        QProcess xprop;
        if (area.isEmpty())
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-remove"),
                                                  QStringLiteral("_NET_WORKAREA")});
        else
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-format"),
                                                  QStringLiteral("_NET_WORKAREA"), QStringLiteral("32c"),
                                                  QStringLiteral("-set"), QStringLiteral("_NET_WORKAREA"), area});
        return xprop.waitForFinished(10000) && xprop.exitCode() == 0;
    }
    // The presence switches the stand-in received.
    static std::size_t presenceSwitches()
    {
        std::size_t count = 0;
        for (const Json::Value& packet : standIn().received())
            count += packet["type"].asString() == "waiter_status_switch";
        return count;
    }
    // Customers write through the stand-in; their consultations are unread in the tray.
    void customersWrite(const std::vector<std::string>& pins)
    {
        Json::Value script(Json::objectValue);
        script["push"] = true;
        for (const std::string& pin : pins)
            script["messages"].append(agent::customerMessage(pin, pin + "-hi", "text", "Anyone there?", 0));
        devserver::HttpExchange request;
        request.method = "POST";
        request.body = JSONUtils::stringFromJSON(script);
        ASSERT_EQ(standIn().answerAs("/chat/script", request).status, 200);
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return m_tray->unreadSessions().size() == static_cast<int>(pins.size()); }, 20000))
            << m_tray->unreadSessions().size();
    }
    // The windows of the program on the screen that overlap the rectangle, the menu left out.
    static QStringList windowsOver(const QRect& rect, const QWidget* menu)
    {
        QStringList over;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget != menu && widget->isVisible() && widget->frameGeometry().intersects(rect))
                over << QString::fromLatin1(widget->metaObject()->className());
        return over;
    }

    std::unique_ptr<QProcess> m_panel;
    QRect m_workArea;
};

// With two customers unread the list's close button stood over the menu's "Away": the list
// goes as the menu opens, comes back with no hover while it is open, and a click aimed at
// where its button was reaches no entry. The presence stays.
TEST_F(RealWindowsTrayMenu, TheUnreadListGivesWayToTheMenuAndAClickWhereItsCloseButtonWasSwitchesNothing)
{
    setReminder(1, 4, 2);
    ASSERT_NO_FATAL_FAILURE(customersWrite({"tray-menu-a", "tray-menu-b"}));
    const QPoint icon = m_tray->trayIcon()->iconRect().center();
    const QPoint away = QGuiApplication::primaryScreen()->geometry().center();
    ASSERT_NO_FATAL_FAILURE(uitest::hover(icon));
    ASSERT_TRUE(testsupport::pumpUntil([] { return findTopLevel<TrayMessageListDialog>() != nullptr; }, 5000))
        << "the pointer on the icon shows the unread list";
    TrayMessageListDialog* list = findTopLevel<TrayMessageListDialog>();
    QWidget* close = list->findChild<QWidget*>(QStringLiteral("CloseBtn"));
    ASSERT_NE(close, nullptr);
    const QPoint listClose = close->mapToGlobal(close->rect().center());
    const std::size_t before = presenceSwitches();

    struct Seen
    {
        bool menu = false;
        bool listWithMenu = false;
        QStringList over;
        QStringList overAfterHover;
    };
    auto seen = std::make_shared<Seen>();
    SystemTrayIcon* tray = m_tray.get();
    QTimer inMenu;
    inMenu.setSingleShot(true);
    QObject::connect(&inMenu, &QTimer::timeout, [&, seen, tray] {
        auto* menu = qobject_cast<QMenu*>(tray->contextMenu());
        if (!menu || !menu->isVisible()) {
            inMenu.start(50);
            return;
        }
        seen->menu = true;
        seen->listWithMenu = findTopLevel<TrayMessageListDialog>() != nullptr;
        seen->over = windowsOver(menu->frameGeometry(), menu);
        // Off the icon and onto it again while the menu is open: no list comes over it.
        uitest::hover(away);
        uitest::hover(icon);
        testsupport::pumpFor(TrayIcon::kHoverCheckMs * 2);
        seen->overAfterHover = windowsOver(menu->frameGeometry(), menu);
        uitest::runHand({QStringLiteral("mousemove"), QString::number(listClose.x()), QString::number(listClose.y()),
                         QStringLiteral("click"), QStringLiteral("1")});
        if (tray->contextMenu() && tray->contextMenu()->isVisible())
            tray->contextMenu()->close();
    });
    inMenu.start(50);
    ASSERT_NO_FATAL_FAILURE(uitest::runHand({QStringLiteral("click"), QStringLiteral("3")}));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return seen->menu && !tray->contextMenu(); }, 20000))
        << "the right click opens the tray's menu";
    EXPECT_FALSE(seen->listWithMenu) << "the unread list stays open under the menu";
    EXPECT_TRUE(seen->over.isEmpty()) << seen->over.join(' ').toStdString();
    EXPECT_TRUE(seen->overAfterHover.isEmpty()) << seen->overAfterHover.join(' ').toStdString();
    // A switch the click made would reach the stand-in at once.
    testsupport::pumpFor(1000);
    EXPECT_EQ(presenceSwitches(), before) << "the click where the list's close button was switched the presence";
    // Online again if it did: the process's other cases serve customers.
    if (presenceSwitches() != before)
        m_tray->switchPresence(1);
    EXPECT_EQ(m_tray->unreadSessions().size(), 2) << "both customers are still unread";
}

// On a desktop whose panel keeps no room of its own (the work area the whole screen), the
// unread list that the pointer's rest on the icon opens stands beside the icon, never over
// it, and stays while the pointer rests there: a right click after a 1.5 s rest meets the
// icon and opens the menu.
TEST_F(RealWindowsTrayMenu, ARightClickAfterARestOnTheIconOpensTheMenuWithCustomersUnread)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(setWorkArea(QString()));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->availableGeometry() == screen->geometry(); }, 5000))
        << "the work area is not the screen";
    setReminder(1, 4, 2);
    ASSERT_NO_FATAL_FAILURE(customersWrite({"tray-rest-a", "tray-rest-b", "tray-rest-c"}));
    const QRect icon = m_tray->trayIcon()->iconRect();
    ASSERT_FALSE(icon.isEmpty());
    ASSERT_NO_FATAL_FAILURE(uitest::hover(icon.center()));
    ASSERT_TRUE(testsupport::pumpUntil([] { return findTopLevel<TrayMessageListDialog>() != nullptr; }, 5000))
        << "the pointer on the icon shows the unread list";
    testsupport::pumpFor(1500);
    TrayMessageListDialog* list = findTopLevel<TrayMessageListDialog>();
    ASSERT_NE(list, nullptr) << "the list closed with the pointer on the icon";
    EXPECT_FALSE(list->frameGeometry().intersects(icon))
        << "the list lies over the icon: " << list->frameGeometry().x() << "," << list->frameGeometry().y();

    auto opened = std::make_shared<bool>(false);
    SystemTrayIcon* tray = m_tray.get();
    QTimer inMenu;
    QObject::connect(&inMenu, &QTimer::timeout, [&inMenu, opened, tray] {
        QWidget* menu = tray->contextMenu();
        if (!menu || !menu->isVisible())
            return;
        inMenu.stop();
        *opened = true;
        menu->close();
    });
    inMenu.start(50);
    ASSERT_NO_FATAL_FAILURE(uitest::runHand({QStringLiteral("click"), QStringLiteral("3")}));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return *opened; }, 10000)) << "the right click opened no menu";
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !tray->contextMenu(); }, 10000));
    // Off the icon: the next case's popups meet no hover.
    uitest::hover(screen->geometry().center());
}

// The new message's popup takes no keyboard as it shows (the agent types elsewhere); the
// tray menu's entry, chosen by keys, brings it back with the keyboard on its message,
// which a reader hears as a button named by the peer. Return opens the chat; Escape closes
// it and the keyboard is back where it was.
TEST_F(RealWindowsTrayMenu, TheNewMessageIsReachedFromTheMenuByKeysReturnOpensItsChatEscapeGivesTheKeyboardBack)
{
    setReminder(2, 4, 99);
    QWidget elsewhere;
    auto* typing = new QLineEdit(&elsewhere);
    elsewhere.resize(300, 80);
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    typing->setFocus();
    SystemTrayIcon* tray = m_tray.get();
    // The menu as the panel's key opens it, walked by Down to the entry and chosen by Return.
    const auto chooseByKeys = [tray](const QString& entry) {
        auto chosen = std::make_shared<QString>();
        QTimer keys;
        QObject::connect(&keys, &QTimer::timeout, [&keys, tray, entry, chosen] {
            auto* menu = qobject_cast<QMenu*>(tray->contextMenu());
            if (!menu || !menu->isVisible())
                return;
            keys.stop();
            for (int press = 0; press < menu->actions().size() && (!menu->activeAction() || menu->activeAction()->text() != entry); ++press)
                QTest::keyClick(menu, Qt::Key_Down);
            *chosen = menu->activeAction() ? menu->activeAction()->text() : QString();
            QTest::keyClick(menu, *chosen == entry ? Qt::Key_Return : Qt::Key_Escape);
        });
        keys.start(50);
        tray->slotActivated(TrayIcon::Context);
        return *chosen;
    };
    const auto popupShown = [] {
        TrayMessageDialog* popup = TrayMessageDialog::current();
        return popup && popup->isVisible();
    };

    m_tray->receivedNewMessage(groupSession("g-keys", 1, 100), std::string());
    ASSERT_TRUE(testsupport::pumpUntil(popupShown, 5000));
    TrayMessageDialog* popup = TrayMessageDialog::current();
    testsupport::pumpFor(300);
    EXPECT_EQ(QApplication::focusWidget(), typing) << "the popup took the keyboard as it showed";
    ASSERT_EQ(chooseByKeys(QStringLiteral("View the new message")).toStdString(), "View the new message");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return popup->isVisible() && QApplication::activeWindow() == popup; }, 5000))
        << "the popup does not have the keyboard";
    QWidget* message = QApplication::focusWidget();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->window(), popup);
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(message);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->role(), QAccessible::PushButton);
    const QLabel* shownName = popup->findChild<QLabel*>(QStringLiteral("userName"));
    ASSERT_NE(shownName, nullptr);
    // Named by whom the message is from, or by the message where the popup names no one.
    EXPECT_EQ(heard->text(QAccessible::Name), shownName->isVisible() ? shownName->toolTip() : QStringLiteral("hello"));
    // It stays while it has the keyboard, the pointer away.
    QCursor::setPos(popup->frameGeometry().topLeft() - QPoint(30, 30));
    for (int tick = 0; tick < TrayMessageDialog::kTicksOutside; ++tick)
        popup->slotCheckHover();
    EXPECT_TRUE(popup->isVisible());
    Switches switches;
    QTest::keyClick(message, Qt::Key_Return);
    ASSERT_TRUE(testsupport::pumpUntil([&switches] { return !switches.ids->empty(); }, 5000));
    EXPECT_EQ(*switches.ids, std::vector<QString>{QStringLiteral("g-keys")});
    EXPECT_FALSE(popup->isVisible());
    m_mainWindow->hide();

    // Another message, brought by the menu's keys again, closed by Escape.
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    typing->setFocus();
    m_tray->receivedNewMessage(groupSession("g-escape", 1, 200), std::string());
    ASSERT_TRUE(testsupport::pumpUntil(popupShown, 5000));
    ASSERT_EQ(chooseByKeys(QStringLiteral("View the new message")).toStdString(), "View the new message");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == popup; }, 5000));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(popup->shownSession().sessionID.isEmpty());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return QApplication::focusWidget() == typing; }, 5000))
        << "the keyboard is not back where it was";
    EXPECT_EQ(switches.ids->size(), 1u) << "Escape opened a chat";
    // With no message shown, the menu has no such entry.
    EXPECT_NE(chooseByKeys(QStringLiteral("View the new message")).toStdString(), "View the new message");
}

} // namespace traycontrollertest
