#include "UsageEvents.h"
#include "WorkbenchTest.h"

#include "agent/AgentChat.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/LocalListener.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/MergeReminderTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ipc/inner/LocalPeer.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/tray/MergeReminderDialog.h"
#include "vorq_ui/tray/SystemTrayIcon.h"
#include "vorq_ui/tray/linux/ReminderMessenger.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QObject>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace mergereminderdialogtest {

const QString kGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");
const QString kSkin = QStringLiteral("geekblue");

QMergeReminder* reminder(int index, const QString& loginPin, int type, int waitedSecs)
{
    auto* r = new QMergeReminder;
    r->mrID = static_cast<u64>(index + 1);
    r->loginApp = QStringLiteral("im.waiter");
    r->loginPin = loginPin;
    r->sessionType = type;
    r->sessionID = QStringLiteral("mr-%1").arg(index);
    r->appID = QStringLiteral("im.customer");
    r->pin = QStringLiteral("merged-buyer-%1").arg(index);
    r->venderID = QStringLiteral("v1");
    r->unreadCount = index + 1;
    r->lastMsg = QStringLiteral(R"({"type": 1, "texts": [{"type": 1, "content": "Where is order %1?"}]})").arg(index);
    r->noReplyTime = waitedSecs ? TimeCorrector::currentTimestamp() - static_cast<u64>(waitedSecs) * 1000 : 0;
    return r;
}

QVector<QMergeReminder*> reminders(int count, const QString& loginPin, int type = 4)
{
    QVector<QMergeReminder*> out;
    for (int i = 0; i < count; ++i)
        out << reminder(i, loginPin, type, type == 4 ? 30 + 100 * i : 0);
    return out;
}

// The reminder sockets of the case live in a runtime folder of its own.
class MergeReminderDialogTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        ::chmod(QFile::encodeName(m_runtime.path()).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        testsupport::useDpiAndSkin(96, kSkin);
        // The dialog is made once and kept: one an earlier case (or a tray) left has that
        // case's scale, main window and chosen row. Each case here makes its own.
        delete MergeReminderDialog::current();
        m_mainWindow = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        delete MergeReminderDialog::current();
        testsupport::pumpFor(20);
        WorkbenchTest::TearDown();
    }
    MergeReminderDialog* dialog() { return MergeReminderDialog::instance(m_mainWindow.get()); }
    static QString pin() { return VORQCore::shareInstance()->currentUser().pin; }

    QTemporaryDir m_runtime;
    std::unique_ptr<QWidget> m_mainWindow;
};

TEST_F(MergeReminderDialogTest, TheMessengerCarriesWholeWakesToTheAddressedSocketOnly)
{
    const QString folder = m_runtime.filePath("wakes");
    auto heardA = std::make_shared<std::vector<std::pair<u64, i64>>>();
    auto heardB = std::make_shared<std::vector<std::pair<u64, i64>>>();
    ReminderMessenger a([heardA](u64 w, i64 l) { heardA->emplace_back(w, l); });
    ReminderMessenger b([heardB](u64 w, i64 l) { heardB->emplace_back(w, l); });
    ASSERT_TRUE(a.listen(folder, ReminderMessenger::socketName("im.waiter", "agent/../a")));
    ASSERT_TRUE(b.listen(folder, ReminderMessenger::socketName("im.waiter", "agent-b")));
    EXPECT_FALSE(a.className().contains(QLatin1Char('/'))) << "no name leaves the folder";
    EXPECT_EQ(QFileInfo(a.path()).absolutePath(), QDir(folder).absolutePath());
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);

    int error = 0;
    const i64 big = i64(5000000000LL);
    ASSERT_TRUE(ReminderMessenger::post(folder, b.className(), 2, big, error)) << error;
    ASSERT_TRUE(ReminderMessenger::post(folder, b.className(), 1, i64(1) << 40, error)) << error;
    ASSERT_TRUE(testsupport::pumpUntil([heardB] { return heardB->size() == 2; }, 5000));
    EXPECT_EQ((*heardB)[0], std::make_pair(u64(2), big)) << "ids above 2^31 arrive whole";
    EXPECT_EQ((*heardB)[1], std::make_pair(u64(1), i64(1) << 40));
    testsupport::pumpFor(100);
    EXPECT_TRUE(heardA->empty()) << "the sender hears nothing of its own wake";

    // A frame cut short, one too long, and a socket outside the folder are refused.
    for (const QByteArray& bytes : {QByteArray("\x10\0\0\0abc", 7), QByteArray("\x40\0\0\0", 4) + QByteArray(64, 'x')}) {
        QLocalSocket raw;
        raw.connectToServer(b.path());
        ASSERT_TRUE(raw.waitForConnected(2000));
        raw.write(bytes);
        raw.waitForBytesWritten(2000);
        raw.disconnectFromServer();
    }
    QTemporaryDir elsewhere;
    ReminderMessenger outside([heardB](u64 w, i64 l) { heardB->emplace_back(w, l); });
    ASSERT_TRUE(outside.listen(elsewhere.filePath("other"), "outside"));
    EXPECT_FALSE(ReminderMessenger::post(folder, outside.path(), 1, 7, error));
    EXPECT_FALSE(ReminderMessenger::post(folder, "../" + QFileInfo(outside.path()).dir().dirName() + "/outside", 1, 7,
                                         error));
    EXPECT_FALSE(ReminderMessenger::post(folder, "nobody-listens", 1, 7, error));
    EXPECT_FALSE(ReminderMessenger::post(folder, QString(), 1, 7, error));
    testsupport::pumpFor(300);
    EXPECT_EQ(heardB->size(), 2u);

    // A folder others may enter is not taken.
    const QString open = m_runtime.filePath("open");
    ASSERT_TRUE(QDir().mkpath(open));
    ReminderMessenger late([](u64, i64) {});
    ::chmod(QFile::encodeName(open).constData(), 0777);
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(open).constData(), &info), 0);
    EXPECT_TRUE(late.listen(open, "late")) << "it is made user-only first";
    ASSERT_EQ(::stat(QFile::encodeName(open).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Accounts whose pins differ only in characters a file name cannot keep, or after a long
// common start, get sockets of their own; a socket another process listens on is never
// taken over, a stale one is.
TEST_F(MergeReminderDialogTest, EveryAccountHasASocketOfItsOwnAndALiveOneIsNeverTakenOver)
{
    const QString folder = m_runtime.filePath("accounts");
    const QString longStart = QString(60, QLatin1Char('a'));
    const std::vector<std::pair<QString, QString>> pairs = {
        {QStringLiteral("店铺:张三"), QStringLiteral("店铺:李四")},
        {longStart + QStringLiteral("1"), longStart + QStringLiteral("2")},
        {QStringLiteral("Agent01"), QStringLiteral("agent01")},
    };
    for (const auto& pins : pairs) {
        auto heardFirst = std::make_shared<std::vector<std::pair<u64, i64>>>();
        auto heardSecond = std::make_shared<std::vector<std::pair<u64, i64>>>();
        ReminderMessenger first([heardFirst](u64 w, i64 l) { heardFirst->emplace_back(w, l); });
        ReminderMessenger second([heardSecond](u64 w, i64 l) { heardSecond->emplace_back(w, l); });
        const QString firstName = ReminderMessenger::socketName("im.waiter", pins.first);
        const QString secondName = ReminderMessenger::socketName("im.waiter", pins.second);
        ASSERT_NE(firstName, secondName) << pins.first.toStdString();
        EXPECT_LE(firstName.size(), 64);
        ASSERT_TRUE(first.listen(folder, firstName));
        ASSERT_TRUE(second.listen(folder, secondName));
        EXPECT_TRUE(QFile::exists(first.path()));
        EXPECT_TRUE(QFile::exists(second.path()));
        int error = 0;
        ASSERT_TRUE(ReminderMessenger::post(folder, first.className(), 2, 11, error)) << error;
        ASSERT_TRUE(testsupport::pumpUntil([heardFirst] { return !heardFirst->empty(); }, 5000));
        testsupport::pumpFor(100);
        EXPECT_EQ(heardFirst->size(), 1u);
        EXPECT_TRUE(heardSecond->empty()) << pins.second.toStdString() << " heard the other account's wake";
    }

    // A second process of the same account while the first still listens: refused, and the
    // first keeps its socket.
    auto heard = std::make_shared<std::vector<std::pair<u64, i64>>>();
    const QString name = ReminderMessenger::socketName("im.waiter", QStringLiteral("店铺:王五"));
    auto running = std::make_unique<ReminderMessenger>([heard](u64 w, i64 l) { heard->emplace_back(w, l); });
    ASSERT_TRUE(running->listen(folder, name));
    ReminderMessenger intruder([](u64, i64) {});
    EXPECT_FALSE(intruder.listen(folder, name));
    int error = 0;
    ASSERT_TRUE(ReminderMessenger::post(folder, name, 3, 5, error)) << error;
    ASSERT_TRUE(testsupport::pumpUntil([heard] { return !heard->empty(); }, 5000));

    // Once it is gone without removing its file, the next process takes the socket over.
    const QString path = running->path();
    running.reset();
    // A crashed process's socket file, which no one listens on.
    QFile::remove(path);
    int listenError = 0;
    const int stale = localpeer::listenAt(path, listenError);
    ASSERT_GE(stale, 0) << listenError;
    ::close(stale);
    ASSERT_TRUE(QFile::exists(path));
    ReminderMessenger next([](u64, i64) {});
    EXPECT_TRUE(next.listen(folder, name));
}

// A wake-up of the messenger whose connection is gone by the time it accepts (taken by
// someone else on the same socket, or given up by its peer) leaves it listening.
TEST_F(MergeReminderDialogTest, AWakeUpThatFindsNoConnectionLeavesTheMessengerListening)
{
    auto heard = std::make_shared<std::vector<std::pair<u64, i64>>>();
    ReminderMessenger messenger([heard](u64 w, i64 l) { heard->emplace_back(w, l); });
    const QString folder = m_runtime.filePath("reminders");
    ASSERT_TRUE(messenger.listen(folder, "woken"));
    ASSERT_TRUE(testsupport::wakeWithVanishedConnections(messenger.path()));

    EXPECT_TRUE(QFile::exists(messenger.path()));
    int error = 0;
    ASSERT_TRUE(ReminderMessenger::post(folder, messenger.className(), 3, 41, error)) << std::strerror(error);
    ASSERT_TRUE(testsupport::pumpUntil([heard] { return !heard->empty(); }));
    EXPECT_EQ(heard->front(), std::make_pair(u64(3), i64(41)));
}

TEST_F(MergeReminderDialogTest, FiveRemindersShowFourRowsAndTheTitleFollowsTheCounts)
{
    MergeReminderDialog* window = dialog();
    window->updateReminders(2, 5, reminders(5, pin()), 10);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->tree()->height(), DpiTool::scaleDefault(304));
    EXPECT_EQ(window->height(), DpiTool::scaleDefault(374));
    EXPECT_TRUE(window->isTicking());
    EXPECT_EQ(window->lastRefreshId(), 10u);

    struct Case
    {
        int accounts;
        int awaiting;
        QString title;
    };
    const std::vector<Case> cases = {
        {2, 3, QStringLiteral("2 accounts \u00B7 3 customers waiting")},
        {0, 3, pin() + QStringLiteral(" \u00B7 3 customers waiting")},
        {0, 0, pin()},
        {2, 0, QStringLiteral("New messages")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        window->updateReminders(c.accounts, c.awaiting, reminders(1, pin(), c.awaiting ? 4 : 1), 11);
        EXPECT_EQ(window->titleText(), c.title);
        EXPECT_EQ(window->height(), DpiTool::scaleDefault(76 + 70));
        EXPECT_EQ(window->isTicking(), c.awaiting > 0) << "only customer rows wait";
    }
    window->updateReminders(0, 0, {}, 12);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MergeReminderDialogTest, APlaceOutsideTheScreenIsPulledBackWithTheNextList)
{
    MergeReminderDialog* window = dialog();
    window->updateReminders(0, 1, reminders(1, pin()), 1);
    const QRect g = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window->frameGeometry().bottomRight(), g.bottomRight()) << "first at the corner";

    // Dragged partly below and right of the screen.
    auto drag = [window](const QPoint& to) {
        const QPoint grip(DpiTool::scaleDefault(60), DpiTool::scaleDefault(15));
        QMouseEvent press(QEvent::MouseButtonPress, grip, window->mapToGlobal(grip), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(window, &press);
        const QPoint target = to + grip;
        QMouseEvent move(QEvent::MouseMove, window->mapFromGlobal(target), target, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, window->mapFromGlobal(target), target, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window, &release);
    };
    const QPoint partly(g.right() - window->width() / 2, g.top() + 100);
    drag(partly);
    ASSERT_EQ(window->draggedPos(), partly);
    window->updateReminders(0, 1, reminders(2, pin()), 2);
    EXPECT_EQ(window->pos(), QPoint(g.right() + 1 - window->width(), partly.y()));

    const QPoint gone(g.right() + 500, g.bottom() + 500);
    drag(gone);
    window->updateReminders(0, 1, reminders(1, pin()), 3);
    EXPECT_EQ(window->frameGeometry().bottomRight(), g.bottomRight());
    EXPECT_EQ(window->draggedPos(), QPoint());
}

TEST_F(MergeReminderDialogTest, AWakeOlderThanTheLastListIsIgnored)
{
    MergeReminderDialog* window = dialog();
    window->updateReminders(0, 1, reminders(1, pin()), 50);
    // The handler answers every wake of its message; a stale one asks the core nothing.
    EXPECT_TRUE(window->handleNativeEvent(1, 49));
    EXPECT_TRUE(window->handleNativeEvent(1, 50));
    EXPECT_TRUE(window->handleNativeEvent(3, 0));
    EXPECT_FALSE(MergeReminderDialog::nativeClassName(window).empty());
    EXPECT_EQ(MergeReminderDialog::nativeWindowText(window), "New messages");
}

class MergeReminderEventsTest : public MergeReminderDialogTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UsageEvents::join());
        MergeReminderDialogTest::SetUp();
    }
};

TEST_F(MergeReminderEventsTest, ARowOfThisAccountOpensItsSessionAndTheButtonsAnswer)
{
    MergeReminderDialog* window = dialog();
    window->updateReminders(0, 2, reminders(2, pin()), 1);
    testsupport::pumpFor(50);
    auto switched = std::make_shared<std::vector<QString>>();
    auto* observer = new QSessionSwitchObserver;
    observer->sessionSwitched = [switched](const QSessionInfo& session, const QString&, u64, const QString&) {
        switched->push_back(session.pin);
    };
    VORQCore::shareInstance()->sessionService()->addSwitchObserver(observer);
    const int row = DpiTool::scaleDefault(76);
    QTest::mouseClick(window->tree()->viewport(), Qt::LeftButton, {}, QPoint(DpiTool::scaleDefault(100), row + row / 2));
    ASSERT_TRUE(testsupport::pumpUntil([switched] { return !switched->empty(); }, 5000));
    EXPECT_EQ(switched->front(), QStringLiteral("merged-buyer-1"));
    EXPECT_TRUE(m_mainWindow->isVisible());
    VORQCore::shareInstance()->sessionService()->remvoeSwitchObserver(observer);

    QSignalSpy jumps(AppSetting::instance(), &AppSetting::sigJumpSetting);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("SettingBtn")), Qt::LeftButton);
    ASSERT_EQ(jumps.count(), 1);
    EXPECT_EQ(jumps.first().first().toInt(), 3);
    EXPECT_TRUE(window->isVisible()) << "the settings button leaves the window";
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("CloseBtn")), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(UsageEvents::arrived(QStringLiteral("message_window_click ")) ||
                UsageEvents::clicks().join(' ').contains(QStringLiteral("message_window_click")))
        << UsageEvents::received();
    EXPECT_TRUE(testsupport::pumpUntil(
        [] { return UsageEvents::clicks().join(' ').contains(QStringLiteral("message_window_close")); }, 20000))
        << UsageEvents::received();
}

// The same, with the merged reminders' gray switch on for the account before its login.
class MergeReminderGrayTest : public MergeReminderDialogTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        ::chmod(QFile::encodeName(m_runtime.path()).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        // The machine's list of accounts is shared by the processes of one application
        // name: a name of this process's own keeps cases run side by side apart.
        m_name = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(
            QStringLiteral("vorq-merged-%1").arg(QCoreApplication::applicationPid()));
        startWorkbench([](testsupport::UiWorkbench& made) {
            made.server.handleFunction("getTalloWorkbenchGrayConfig", [](const Json::Value&,
                                                                         const devserver::HttpExchange&) {
                Json::Value answer(Json::objectValue);
                answer["code"] = "0";
                answer["subCode"] = "0";
                answer["data"]["FIXED_FLOAT_WINDOW"] = true;
                return devserver::HttpAnswer::json(answer);
            });
            return std::string();
        });
        MergeReminderDialogTest::SetUp();
    }
    void TearDown() override
    {
        MergeReminderDialogTest::TearDown();
        QCoreApplication::setApplicationName(m_name);
    }

private:
    QString m_name;
};

TEST_F(MergeReminderGrayTest, TheTrayJoinsTheAccountListOnceOnAndLeavesItOff)
{
    SystemTrayIcon tray(m_mainWindow.get(), nullptr);
    tray.init(false);
    const QUserInfo user = VORQCore::shareInstance()->currentUser();
    auto listed = [&user] {
        auto answers = std::make_shared<std::vector<std::string>>();
        VORQCore::shareInstance()->queryReminderAccount(
            user.app, user.pin, [answers](const MRAccountInfo& account) { answers->push_back(account.className); });
        testsupport::pumpFor(300);
        return *answers;
    };
    auto mode = [](int value) {
        auto stored = std::make_shared<int>(0);
        for (int kind : {1, 2})
            VORQCore::shareInstance()->settingService()->setReminderMode(kind, value, [stored](int) { ++*stored; });
        EXPECT_TRUE(testsupport::pumpUntil([stored] { return *stored == 2; }, 10000));
    };
    // Merged mode on: the core tells the tray, which joins under its window's socket.
    mode(2);
    ASSERT_TRUE(testsupport::pumpUntil([&listed] { return !listed().empty(); }, 20000));
    EXPECT_EQ(listed().front(), MergeReminderDialog::nativeClassName(MergeReminderDialog::current()));
    // Told again, it stays one entry; off, the account leaves the list it joined.
    tray.setMergeReminderEnabled(true);
    EXPECT_EQ(listed().size(), 1u);
    mode(1);
    EXPECT_TRUE(testsupport::pumpUntil([&listed] { return listed().empty(); }, 20000));
    EXPECT_FALSE(MergeReminderDialog::current()->isVisible());
}

// A live process already listening on this account's socket: the tray does not join the
// machine's list under a name no wake of it could reach.
TEST_F(MergeReminderGrayTest, WithoutASocketOfItsOwnTheAccountDoesNotJoin)
{
    const QUserInfo user = VORQCore::shareInstance()->currentUser();
    ReminderMessenger holder([](u64, i64) {});
    ASSERT_TRUE(holder.listen(ReminderMessenger::defaultFolder(),
                              QStringLiteral("5A17C3E9-") + ReminderMessenger::socketName(user.app, user.pin)));
    SystemTrayIcon tray(m_mainWindow.get(), nullptr);
    tray.init(false);
    ASSERT_TRUE(MergeReminderDialog::nativeClassName(MergeReminderDialog::instance(m_mainWindow.get())).empty());
    tray.setMergeReminderEnabled(true);
    auto answers = std::make_shared<std::vector<std::string>>();
    VORQCore::shareInstance()->queryReminderAccount(
        user.app, user.pin, [answers](const MRAccountInfo& account) { answers->push_back(account.className); });
    testsupport::pumpFor(1000);
    EXPECT_TRUE(answers->empty()) << "joined as \"" << (answers->empty() ? "" : answers->front()) << "\"";
}

// A merged customer session stays pending after it is read, until it is answered; one the
// server closes is never answered, so the close ends the wait and the blink.
TEST_F(MergeReminderGrayTest, AReadConsultationTheServerClosesStopsBlinking)
{
    SystemTrayIcon tray(m_mainWindow.get(), nullptr);
    tray.init(true);
    // The reception panel registers its own close observer after the tray's.
    const std::shared_ptr<SessionService> sessions = VORQCore::shareInstance()->sessionService();
    auto panelTold = std::make_shared<int>(0);
    const u64 panel = sessions->addSessionCloseObserver([panelTold](QSessionInfo) { ++*panelTold; });
    auto stored = std::make_shared<int>(0);
    for (int kind : {1, 2})
        VORQCore::shareInstance()->settingService()->setReminderMode(kind, 2, [stored](int) { ++*stored; });
    ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored == 2; }, 10000));
    QSessionInfo consultation;
    consultation.sessionType = QSessionInfo::TypeConsultation;
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tray.isMergeReminder(consultation); }, 20000));

    auto post = [](const char* path, const Json::Value& body) {
        devserver::HttpExchange request;
        request.method = "POST";
        request.body = JSONUtils::stringFromJSON(body);
        return standIn().answerAs(path, request).status;
    };
    Json::Value script(Json::objectValue);
    script["push"] = true;
    script["messages"].append(agent::customerMessage("merged-close", "merged-close-hi", "text", "Hello?", 0));
    ASSERT_EQ(post("/chat/script", script), 200);
    ASSERT_TRUE(testsupport::pumpUntil([&tray] { return !tray.unreadSessions().isEmpty(); }, 20000));
    const QSessionInfo entry = *tray.unreadSessions().first();
    ASSERT_EQ(entry.sessionType, QSessionInfo::TypeConsultation);
    tray.readSession(entry);
    ASSERT_TRUE(tray.isFlashing()) << "read but not answered";

    Json::Value close(Json::objectValue);
    close["type"] = "chat_session_close";
    close["body"]["appId"] = entry.appID.toStdString();
    close["body"]["pin"] = entry.pin.toStdString();
    close["body"]["venderId"] = entry.venderID.toStdString();
    ASSERT_EQ(post("/session/push", close), 200);
    EXPECT_TRUE(testsupport::pumpUntil([&tray] { return !tray.isFlashing(); }, 20000));
    EXPECT_TRUE(tray.unreadSessions().isEmpty());
    EXPECT_EQ(*panelTold, 1);
    sessions->removeSessionCloseObserver(panel);
}

TEST_F(MergeReminderDialogTest, TenThousandRemindersStayBounded)
{
    MergeReminderDialog* window = dialog();
    QVector<QMergeReminder*> many = reminders(10000, pin());
    many.insert(5, nullptr);
    window->updateReminders(3, 10000, many, 1);
    EXPECT_EQ(window->height(), DpiTool::scaleDefault(374));
    EXPECT_FALSE(window->grab().isNull());
}

class MergeReminderDialogGoldenTest : public testsupport::InEachLanguage, public MergeReminderDialogTest
{
};

TEST_P(MergeReminderDialogGoldenTest, LooksAsItsGolden)
{
    const int dpi = GetParam().dpi;
    SCOPED_TRACE(dpi);
    const testsupport::GoldenResult result = testsupport::matchesGolden(
        kGoldens, QStringLiteral("merge_reminder_%1").arg(dpi), dpi, kSkin, [this] {
            MergeReminderDialog* window = dialog();
            QVector<QMergeReminder*> rows = reminders(1, QStringLiteral("shop-a:agent1"));
            rows << reminder(1, QStringLiteral("shop-b:agent2"), 4, 400);
            for (QMergeReminder* row : rows)
                row->noReplyTime = 0;
            rows[0]->noReplyTime = 1;
            window->updateReminders(2, 2, rows, 1);
            return window;
        });
    EXPECT_TRUE(result.matched) << result.message;
    testsupport::pumpFor(20);
}

INSTANTIATE_TEST_SUITE_P(Dpi, MergeReminderDialogGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace mergereminderdialogtest
