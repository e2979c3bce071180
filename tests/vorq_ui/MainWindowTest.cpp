// The main window over the logged-in core: its layout switches, keys, close choices and
// what it shows for the login service's failures.
#include "EnginePages.h"
#include "QuickReplyTestKit.h"
#include "UiHarness.h"
#include "WorkbenchTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Fit.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/TextUtils.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/WorkbenchTimings.h"
#include "vorq_ui/multiAccount/MultiAccountTabBar.h"
#include "vorq_ui/reception/chat/ReceptionChatAreaWidget.h"
#include "vorq_ui/reception/plugin/ReceptionPluginPanelWidget.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/tray/SystemTrayIcon.h"
#include "vorq_ui/tray/TrayIcon.h"
#include "vorq_ui/windows/MainLeftBar.h"
#include "vorq_ui/windows/MainRightStack.h"
#include "vorq_ui/windows/QuitConfirmDialog.h"
#include "vorq_ui/windows/StatusConfirmDialog.h"
#include "vorq_ui/windows/MainWebContainer.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LeftbarButton.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPointer>
#include <QMimeData>
#include <QMoveEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QUrl>

#include <json/value.h>

#include <memory>

using namespace vorq;

namespace mainwindowtest {

std::shared_ptr<SettingService> settings()
{
    return VORQCore::shareInstance()->settingService();
}

void storeUIMode(int mode)
{
    auto stored = std::make_shared<bool>(false);
    settings()->setUIMode(mode, [stored](int) { *stored = true; });
    ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored; }));
}

void storeCloseChoice(int showConfirm, int action)
{
    auto stored = std::make_shared<bool>(false);
    settings()->setMainClose(showConfirm, action, [stored](int) { *stored = true; });
    ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored; }));
}

QString textsOf(QWidget* widget)
{
    QStringList texts;
    for (QLabel* label : widget->findChildren<QLabel*>())
        texts << label->text();
    for (QPushButton* button : widget->findChildren<QPushButton*>())
        texts << button->text();
    return texts.join(QLatin1Char('|'));
}

// Counts the timers that fire: the window's state check, and one-off timers of anyone.
class TimerCounter : public QObject
{
public:
    TimerCounter() { qApp->installEventFilter(this); }
    ~TimerCounter() override { qApp->removeEventFilter(this); }

    int stateChecks = 0;
    int singleShots = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer) {
            if (watched->objectName() == QLatin1String("windowStateTimer"))
                ++stateChecks;
            else if (qstrcmp(watched->metaObject()->className(), "QSingleShotTimer") == 0)
                ++singleShots;
        }
        return false;
    }
};

class MainWindowTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        storeUIMode(0);
        // The close asks, whatever an earlier case chose: a press of the title's close (a
        // sweep's) opens the question, never a quit that ends the process's core for good.
        storeCloseChoice(0, 0);
        // The window opens on no chat an earlier case of the process left open: its box would
        // take the keys the window's table hears.
        closeOpenConsultation();
    }
    void TearDown() override { storeUIMode(0); }
};

TEST_F(MainWindowTest, LayoutSwitchesAreQueuedAndStored)
{
    MainWindow window(false);
    window.show();
    ASSERT_FALSE(window.isNewUI());
    MultiAccountTabBar* const tabBar = window.tabBar();
    ASSERT_NE(tabBar, nullptr);
    const QWeakPointer<IWidgetViewDelegate> delegate = window.GetWidgetViewDelegate();
    ASSERT_FALSE(delegate.isNull());
    QPointer<MainLeftBar> leftBar = window.leftBar();
    QPointer<MainRightStack> stack = window.rightStack();
    ASSERT_FALSE(leftBar.isNull());
    ASSERT_FALSE(stack.isNull());
    EXPECT_EQ(tabBar->height(), 36);

    // The AI entry of the left bar asks: the bar is still whole once its signal returns.
    emit leftBar->sigSwitchNewUI();
    EXPECT_FALSE(window.isNewUI());
    ASSERT_FALSE(leftBar.isNull());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return window.isNewUI(); }));
    EXPECT_NE(window.webContainer(), nullptr);
    EXPECT_EQ(window.leftBar(), nullptr);
    EXPECT_EQ(window.rightStack(), nullptr);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return leftBar.isNull() && stack.isNull(); }))
        << "the classic layout stays";
    EXPECT_EQ(window.tabBar(), tabBar);
    EXPECT_EQ(window.GetWidgetViewDelegate(), delegate);
    EXPECT_EQ(settings()->getUIMode(), 1);
    EXPECT_EQ(tabBar->height(), 40);
    // Settings requests find no page stack in this layout.
    emit AppSetting::instance()->sigLoginSetting();
    testsupport::pumpFor(50);

    // A bridge request from inside the layout that goes away: still whole afterwards.
    auto* button = new QPushButton(QStringLiteral("classic"), window.webContainer());
    QPointer<QPushButton> asker = button;
    QObject::connect(button, &QPushButton::clicked, button, [button] {
        emit VORQCefBusiness::Instance()->SigSwitchMainUI(false, QString());
        button->setText(QStringLiteral("asked"));
    });
    button->show();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !window.isNewUI(); }));
    EXPECT_EQ(window.webContainer(), nullptr);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return asker.isNull(); })) << "the web layout stays";
    EXPECT_EQ(window.tabBar(), tabBar);
    EXPECT_EQ(window.GetWidgetViewDelegate(), delegate);
    EXPECT_EQ(settings()->getUIMode(), 0);
    ASSERT_NE(window.leftBar(), nullptr);
    ASSERT_NE(window.rightStack(), nullptr);
    EXPECT_EQ(tabBar->height(), 36);
    EXPECT_EQ(tabBar->parentWidget(), window.centralWidget());

    // The settings' requests reach the new page stack once each.
    QSignalSpy opened(window.rightStack(), &MainRightStack::sigNoNavWidgetChecked);
    emit AppSetting::instance()->sigLoginSetting();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return opened.count() >= 1; }));
    testsupport::pumpFor(50);
    EXPECT_EQ(opened.count(), 1);

    // Two requests before either ran: the last one holds, a repeated one does nothing.
    emit tabBar->sigSwitchNewUI();
    emit tabBar->sigSwitchOldUI();
    window.switchOldUI();
    testsupport::pumpFor(50);
    EXPECT_FALSE(window.isNewUI());
    EXPECT_EQ(settings()->getUIMode(), 0);
    emit tabBar->sigSwitchNewUI();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return window.isNewUI(); }));
    EXPECT_EQ(settings()->getUIMode(), 1);

    // The window's own actions outlive the switches, once each: the two switch keys, the
    // customer marking, the input box's Shift+Space and the tray menu's key.
    EXPECT_EQ(window.actions().size(), 5);
}

TEST_F(MainWindowTest, ADragOf500MovesRunsOneStateCheck)
{
    MainWindow window(false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testsupport::pumpFor(100);
    TimerCounter timers;
    const QPoint start = window.pos();
    for (int i = 1; i <= 500; ++i) {
        QMoveEvent move(start + QPoint(i, i / 2), start + QPoint(i - 1, (i - 1) / 2));
        QApplication::sendEvent(&window, &move);
    }
    testsupport::pumpFor(300);
    // The one timer fires, and once more when it woke before the drag had rested 50 ms.
    EXPECT_GE(timers.stateChecks, 1);
    EXPECT_LE(timers.stateChecks, 2);
    // Other parts of the workbench may start a few of their own meanwhile.
    EXPECT_LT(timers.singleShots, 50) << "each move started a timer";
}

TEST_F(MainWindowTest, StoredWebModeBuildsTheWebLayout)
{
    storeUIMode(1);
    MainWindow web(false);
    EXPECT_TRUE(web.isNewUI());
    EXPECT_NE(web.webContainer(), nullptr);
    storeUIMode(2);
    MainWindow other(false);
    EXPECT_FALSE(other.isNewUI());
    EXPECT_EQ(other.webContainer(), nullptr);
}

TEST_F(MainWindowTest, KeysReachTheirActionsAndTheSettingsKeyTable)
{
    MainWindow window(false);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy marking(AppSetting::instance(), &AppSetting::sigCustomerMarking);
    QSignalSpy transfer(AppSetting::instance(), &AppSetting::sigTransferDlgShow);

    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(marking.count(), 1);
    EXPECT_TRUE(window.isVisible()) << "Ctrl+Q quit";

    // A configured key switches the session; a second one replaces it.
    auto* latest = window.findChild<QAction*>(QStringLiteral("latestUserAction"));
    ASSERT_NE(latest, nullptr);
    emit AppSetting::instance()->sigSwitchLatestUserTime(QStringLiteral("Ctrl+Shift+L"));
    EXPECT_EQ(latest->shortcut(), QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_L));
    QSignalSpy switched(latest, &QAction::triggered);
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(switched.count(), 1);
    emit AppSetting::instance()->sigSwitchLatestUserTime(QStringLiteral("Alt+K"));
    EXPECT_EQ(latest->shortcut(), QKeySequence(Qt::ALT + Qt::Key_K));
    emit AppSetting::instance()->sigSwitchLatestUserTime(QStringLiteral("not a key"));
    EXPECT_TRUE(latest->shortcut().isEmpty());

    // Keys the window does not take go on to the settings' table.
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(transfer.count(), 1);
    // Alt+C closes as the stored choice says (minimise here).
    storeCloseChoice(1, 0);
    QTest::keyClick(&window, Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return window.isHidden() || window.isMinimized(); }));
}

TEST_F(MainWindowTest, GlobalHotKeyPressesWithin200msSwitchOnce)
{
    MainWindow window(false);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    emit AppSetting::instance()->sigPickMsg();
    emit AppSetting::instance()->sigPickMsg();
    EXPECT_TRUE(window.isVisible()) << "the switch waits its 200 ms";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return window.isHidden(); }));
    // The second press only logged: the window stays hidden.
    testsupport::pumpFor(400);
    EXPECT_TRUE(window.isHidden());
}

TEST_F(MainWindowTest, CloseFollowsTheStoredChoice)
{
    struct Case
    {
        int showConfirm;
        int action;
        bool hidden;
    };
    // Confirm 1 with action 1 quits the workbench: run in the quit cases' own process.
    const Case cases[] = {{1, 0, true}, {1, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.showConfirm << "/" << c.action);
        storeCloseChoice(c.showConfirm, c.action);
        MainWindow window(false);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_FALSE(window.close()) << "a close before quitting is refused";
        // Hidden only where the tray can bring it back.
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            EXPECT_TRUE(testsupport::pumpUntil([&] { return window.isHidden(); }));
        } else {
            EXPECT_TRUE(testsupport::pumpUntil([&] { return window.isMinimized(); }));
        }
    }
}

TEST_F(MainWindowTest, CloseWithoutAStoredChoiceAsksWithTheStoredActionPreselected)
{
    for (int action : {0, 1}) {
        SCOPED_TRACE(action);
        storeCloseChoice(0, action);
        MainWindow window(false);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_FALSE(window.close());
        QuitConfirmDialog* dialog = window.findChild<QuitConfirmDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        QRadioButton* checked = nullptr;
        for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
            if (radio->isChecked())
                checked = radio;
        ASSERT_NE(checked, nullptr);
        EXPECT_EQ(checked->text(), action == 1 ? QStringLiteral("Quit the program")
                                               : QStringLiteral("Minimize to the tray and keep running"));
        EXPECT_TRUE(window.isVisible() && !window.isMinimized()) << "closed before the answer";
        // Minimising is confirmed; exiting is the quit cases' own process.
        if (action == 0) {
            auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("confirmBtn"));
            ASSERT_NE(confirm, nullptr);
            QTest::mouseClick(confirm, Qt::LeftButton);
            EXPECT_TRUE(testsupport::pumpUntil([&] { return window.isHidden() || window.isMinimized(); }));
        }
    }
}

// Alt+C asks as the close button does, and the question claims no click it did not get:
// "You clicked the close button" came after the key too, in either language.
TEST_F(MainWindowTest, TheClosePromptAfterAltCSpeaksOfClosingNotOfAClick)
{
    storeCloseChoice(0, 0);
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        MainWindow window(false);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_C, Qt::AltModifier);
        QuitConfirmDialog* dialog = nullptr;
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            dialog = window.findChild<QuitConfirmDialog*>();
            return dialog && dialog->isVisible();
        })) << "Alt+C asked nothing";
        QStringList texts;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            texts << label->text();
        const QString all = texts.join(QLatin1Char('|'));
        EXPECT_FALSE(all.contains(QStringLiteral("click"), Qt::CaseInsensitive)) << all.toStdString();
        EXPECT_FALSE(all.contains(QStringLiteral("点击"))) << all.toStdString();
        const QStringList faults = testsupport::languageFaults(dialog);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(" | ").toStdString();
        auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancleBtn"));
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_TRUE(window.isVisible());
    }
}

TEST_F(MainWindowTest, BeingSetOfflineAsksForThePresenceAndSwitchesIt)
{
    MainWindow window(false);
    window.show();
    window.loginFailure("pin", -49, std::string());
    auto* dialog = window.findChild<StatusConfirmDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(window.findChildren<CommonTipDialog*>().isEmpty());
    auto* online = dialog->findChild<QWidget*>(QStringLiteral("UserOnline"));
    ASSERT_NE(online, nullptr);
    const auto switches = [] {
        int n = 0;
        for (const Json::Value& packet : standIn().received())
            n += packet["type"].asString() == "waiter_status_switch";
        return n;
    };
    const int before = switches();
    QTest::mouseClick(online, Qt::LeftButton, {}, QPoint(online->width() / 4, online->height() / 2));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return switches() > before; }, 10000)) << "no presence switch sent";
}

// The auth server's failure text reaches the log as a bounded line, whatever its length.
TEST_F(MainWindowTest, AnAuthFailureTextIsLoggedBounded)
{
    MainWindow window(false);
    window.show();
    LogCapture log;
    window.loginFailure("agent01", 9, std::string(1 << 20, 'r'));
    EXPECT_NE(log.text().find("login failure agent01,9,rrr"), std::string::npos) << log.text().substr(0, 200);
    EXPECT_LT(log.text().size(), 4096u);
}

TEST_F(MainWindowTest, LoginFailuresShowTheirPrompt)
{
    struct Case
    {
        i64 code;
        QString needle;
    };
    const Case cases[] = {
        {4, QStringLiteral("This version is too old.")},
        {5, QStringLiteral("Your account logged in on another computer")},
        {88, QStringLiteral("Your account logged in on another computer")},
        {2030003, QStringLiteral("This account is at risk. Log out and log in again")},
        {7, QStringLiteral("Log out and log in again. Error code: 7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        MainWindow window(false);
        window.show();
        window.loginFailure("pin", c.code, "reason");
        CommonTipDialog* shown = nullptr;
        for (CommonTipDialog* dialog : window.findChildren<CommonTipDialog*>())
            if (dialog->isVisible())
                shown = dialog;
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(textsOf(shown).contains(c.needle)) << textsOf(shown).toStdString();
        if (c.code == 5 || c.code == 88) {
            EXPECT_TRUE(textsOf(shown).contains(QStringLiteral("Log in again")));
        }
        shown->close();
    }
}

TEST_F(MainWindowTest, NoticesShowOnlyWithText)
{
    MainWindow window(false);
    window.show();
    window.showLoginPrompt(std::string());
    EXPECT_TRUE(window.findChildren<CommonTipDialog*>().isEmpty());
    window.showLoginPrompt("The server restarts at noon.");
    const QList<CommonTipDialog*> dialogs = window.findChildren<CommonTipDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(textsOf(dialogs.front()).contains(QStringLiteral("The server restarts at noon.")));
    EXPECT_TRUE(textsOf(dialogs.front()).contains(QStringLiteral("Login")));
    dialogs.front()->close();

    // Set offline from another computer: when, in the merchant's time, and what to watch.
    const u64 at = 1766140000000ULL;
    window.synchronizeOffline("agent01", i64(at));
    CommonTipDialog* notice = nullptr;
    for (CommonTipDialog* dialog : window.findChildren<CommonTipDialog*>())
        if (dialog->isVisible())
            notice = dialog;
    ASSERT_NE(notice, nullptr);
    const QString expected =
        QStringLiteral("Account [agent01] on the computer was set to [Offline] at %1. Please check it now.")
            .arg(TextUtils::merchantDateTime(at).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    EXPECT_TRUE(textsOf(notice).contains(expected)) << textsOf(notice).toStdString();
    EXPECT_TRUE(textsOf(notice).contains(QStringLiteral("Status changed")));
    EXPECT_EQ(notice->size(), QSize(440, 220));
}

// A shop whose agents' presence follows the phone (the gray switch on before the login).
class MainWindowOfflineSyncTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        static bool switched = false;
        const std::string& error = startWorkbench([](testsupport::UiWorkbench& made) {
            made.server.handleFunction("getTalloWorkbenchGrayConfig",
                                       [](const Json::Value&, const devserver::HttpExchange&) {
                                           Json::Value answer(Json::objectValue);
                                           answer["code"] = "0";
                                           answer["subCode"] = "0";
                                           answer["msg"] = "success";
                                           answer["data"]["OFFLINE_PRESENCE_SYS"] = true;
                                           return devserver::HttpAnswer::json(answer);
                                       });
            switched = true;
            return std::string();
        }).error;
        ASSERT_TRUE(error.empty()) << error;
        if (!switched)
            GTEST_SKIP() << "another case started this process's workbench; run this one alone";
        MainWindowTest::SetUp();
    }
};

TEST_F(MainWindowOfflineSyncTest, AFailedPhoneSyncOnGoingOfflineIsTold)
{
    // The gray switches come after the login.
    ASSERT_TRUE(testsupport::pumpUntil([] { return VORQCore::shareInstance()->offlineSyncGray(); }, 15000));
    MainWindow window(false);
    window.show();
    const auto prompts = [&] {
        int shown = 0;
        for (auto* prompt : window.findChildren<CommonTipDialog*>(QStringLiteral("offlineSyncTip")))
            shown += prompt->isVisible();
        return shown;
    };
    emit AppSetting::instance()->sigSwitchOffline(-47);
    EXPECT_EQ(prompts(), 0);
    // In each language: its title, what to do and its one button, whole, at its size; the
    // button closes it.
    const struct
    {
        bool chinese;
        const char* title;
        const char* text;
        const char* button;
    } languages[] = {
        {false, "Phone still online", "The phone could not go offline too. Update the phone app to the latest version",
         "Got it"},
        {true, "手机端未离线提醒", "离线同步失败，请将手机端更新到最新版本", "我知道了"},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.chinese ? "in Chinese" : "in English");
        std::unique_ptr<testsupport::InChinese> chinese(language.chinese ? new testsupport::InChinese : nullptr);
        emit AppSetting::instance()->sigSwitchOffline(-48);
        ASSERT_EQ(prompts(), 1);
        CommonTipDialog* prompt = window.findChild<CommonTipDialog*>(QStringLiteral("offlineSyncTip"));
        ASSERT_NE(prompt, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt));
        const QStringList texts = textsOf(prompt).split(QLatin1Char('|'));
        for (const char* expected : {language.title, language.text, language.button})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(expected)))
                << expected << " in " << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(prompt->size(), DpiTool::scaleDefault(QSize(440, 220)));
        const QStringList faults = testsupport::fitFaults(prompt) + testsupport::languageFaults(prompt, {});
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        QPointer<CommonTipDialog> open = prompt;
        QPushButton* gotIt = nullptr;
        for (QPushButton* b : prompt->findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == QString::fromUtf8(language.button))
                gotIt = b;
        ASSERT_NE(gotIt, nullptr);
        QTest::mouseClick(gotIt, Qt::LeftButton);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return !open || !open->isVisible(); }, 5000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MainWindowTest, APageAskingForAnAuthorisationCodeMinimisesTheWindow)
{
    MainWindow window(false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    emit VORQCefBusiness::Instance()->SigDismissMainWindowForAuthCode();
    EXPECT_FALSE(window.isMinimized()) << "queued";
    EXPECT_TRUE(testsupport::pumpUntil([&] { return window.isMinimized(); }));
}

TEST_F(MainWindowTest, PresenceChangesReachTheTray)
{
    MainWindow window(false);
    struct Case
    {
        int state;
        const char* shown;
    };
    // Any state other than suspended and offline reads online.
    const Case cases[] = {{3, "Away"}, {6, "Offline"}, {2, "Online"}, {1, "Online"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        window.loginStateChanged("agent01", 2, c.state, "aid-agent01");
        ASSERT_NE(window.trayIcon()->trayIcon(), nullptr);
        EXPECT_EQ(window.trayIcon()->presence(), c.state);
        EXPECT_TRUE(window.trayIcon()->trayIcon()->shownToolTip().endsWith(QLatin1String(c.shown)))
            << window.trayIcon()->trayIcon()->shownToolTip().toStdString();
    }
}

TEST_F(MainWindowTest, DroppedFilesReachTheReceptionPageOnly)
{
    MainWindow window(false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy dropped(AppSetting::instance(), &AppSetting::sigDropFile);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/order.pdf"))});
    const auto drop = [&] {
        const QPoint at(window.width() / 2, window.height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QDropEvent event(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
        return enter.isAccepted();
    };
    ASSERT_TRUE(window.rightStack()->isCurrentReceptionWidget());
    EXPECT_TRUE(drop());
    EXPECT_EQ(dropped.count(), 1);

    window.rightStack()->slotSwitchCurWidget(QStringLiteral("Data"));
    ASSERT_FALSE(window.rightStack()->isCurrentReceptionWidget());
    drop();
    EXPECT_EQ(dropped.count(), 1) << "a drop beside the reception page went on";

    window.switchNewUI();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return window.isNewUI(); }));
    drop();
    EXPECT_EQ(dropped.count(), 1) << "a drop in the web layout went on";
}

class MainWindowGoldenTest : public testsupport::InEachLanguage, public MainWindowTest
{
protected:
    // The sweep presses the window: the exam, which would open over it as it comes to the
    // foreground, is passed, and the list's layout an earlier case's sweep pressed is put back.
    // The plug-in column reopens the last run's plug-ins within the case's waits, not 5 s after
    // it is built: that fell before or after the picture by how long the waits took, or in the
    // sweep, where the customer assistant's tab turned the column's page under a later press.
    void SetUp() override
    {
        // The program starts its engine before it makes a window: the chat's page area and
        // the plug-in column hold the engine's views, whether or not an earlier case of the
        // process started it.
        const std::string engine = startWorkbenchWithEngine(uiharness::homeDomain);
        ASSERT_TRUE(engine.empty()) << engine;
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        examPassed();
        storeListLayout(0);
        // The golden's lists and chat are empty, whatever consultations and quick-reply groups
        // earlier cases left on the stand-in and open.
        endEarlierConsultations();
        closeOpenConsultation();
        ASSERT_TRUE(qrkit::removeAll());
        // Nor the to-dos an earlier case left pending, whose count the left bar's dot shows.
        cancelEarlierTodos();
        // The data strip's figures in their own order, whatever order an earlier case stored.
        auto sorted = std::make_shared<int>(0);
        VORQCore::shareInstance()->waiterService()->sortWaiterReceptionData("", [sorted](int code) { *sorted = code; });
        ASSERT_TRUE(testsupport::pumpUntil([sorted] { return *sorted != 0; }, 5000));
        ASSERT_EQ(*sorted, 1) << "the figures' order was not stored";
        WorkbenchTimings timings;
        timings.pluginReopenDelay = 500;
        WorkbenchTimings::set(timings);
        // The sweep presses the quick replies' card tab and the left bar's new features.
        m_seen = seenMarks();
        // The golden shows the new features' dot: unread, whichever earlier case of the process
        // read them.
        SeenMarks unread = m_seen;
        unread.featureStates.clear();
        putBack(unread);
    }
    void TearDown() override
    {
        WorkbenchTimings::set(WorkbenchTimings());
        putBack(m_seen);
        MainWindowTest::TearDown();
    }

private:
    SeenMarks m_seen;
};

TEST_P(MainWindowGoldenTest, TheClassicWindowWithTheReceptionPageMatchesItsGolden)
{
    const int dpi = GetParam().dpi;
    SCOPED_TRACE(dpi);
    const testsupport::GoldenResult result = testsupport::matchesGolden(
        QStringLiteral(VORQ_UI_TESTS_DIR "/goldens"), QStringLiteral("main_window_classic_%1").arg(dpi), dpi,
        QStringLiteral("geekblue"), [] {
            auto* window = new MainWindow(false);
            // The pages' first answers from the stand-in are in, the day's figures among
            // them, which the core's own pull, or an earlier case's press, would bring later.
            VORQCore::shareInstance()->waiterService()->queryWaiterReceptionData(true);
            EXPECT_TRUE(testsupport::pumpUntil(
                [window] {
                    auto* number = window->findChild<QLabel*>(QStringLiteral("DataNumber"));
                    return number && number->text() == QStringLiteral("12");
                },
                15000))
                << "the day's figures did not come";
            // The agent's settings, which come a few seconds after the login (the stand-in's
            // close the invitation to evaluate, and the input box hides its button).
            EXPECT_TRUE(testsupport::pumpUntil(
                [] { return VORQCore::shareInstance()->waiterService()->isCloseInviteEvaluate(); }, 30000))
                << "the agent's settings did not come";
            // And the stand-in's new features, whose dot the left bar's button shows.
            EXPECT_TRUE(testsupport::pumpUntil(
                [window] {
                    auto* button = window->findChild<LeftbarButton*>(QStringLiteral("LeftbarNewFeatures"));
                    return button && button->unreadCount() > 0;
                },
                30000))
                << "the new features did not come";
            // The pending to-dos' count read again, as the stand-in holds none now.
            VORQCore::shareInstance()->waiterService()->rereadStoredTodos();
            EXPECT_TRUE(testsupport::pumpUntil(
                [window] {
                    auto* button = window->findChild<LeftbarButton*>(QStringLiteral("LeftbarTodo"));
                    return button && button->unreadCount() == 0;
                },
                15000))
                << "the to-dos' dot stayed";
            EXPECT_TRUE(testsupport::pumpUntil(
                [window] {
                    auto* column = window->findChild<ReceptionPluginPanelWidget*>();
                    return column && column->browser() && column->browser()->HasPluginTab(PluginPage, kAssistant);
                },
                15000))
                << "the plug-in column did not reopen the customer assistant";
            // The engine draws the pages of a shown window only: the chat's packaged page and
            // the customer assistant the stand-in serves, later on a busy machine.
            window->setAttribute(Qt::WA_ShowWithoutActivating);
            window->show();
            const std::string chat = enginepages::awaitChatPage(window->findChild<ReceptionChatAreaWidget*>());
            EXPECT_TRUE(chat.empty()) << chat;
            const std::string assistant =
                enginepages::awaitAssistantPage(window->findChild<ReceptionPluginPanelWidget*>());
            EXPECT_TRUE(assistant.empty()) << assistant;
            testsupport::pumpFor(300);
            return window;
        });
    EXPECT_TRUE(result.matched) << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, MainWindowGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

// The style sheet gives each edit its text colour; the placeholders of the shown edits keep
// the skin's lighter colour, also after the skin changes under them.
TEST_F(MainWindowTest, ThePlaceholdersOfTheShownEditsTakeTheSkinsColour)
{
    MainWindow window(false);
    window.show();
    testsupport::pumpFor(300);
    const auto check = [&window](const char* skin) {
        SCOPED_TRACE(skin);
        int hinted = 0;
        for (QWidget* edit : window.findChildren<QWidget*>()) {
            QString placeholder;
            if (auto* line = qobject_cast<QLineEdit*>(edit))
                placeholder = line->placeholderText();
            else if (auto* text = qobject_cast<QTextEdit*>(edit))
                placeholder = text->placeholderText();
            else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
                placeholder = plain->placeholderText();
            if (placeholder.isEmpty() || !edit->isVisible())
                continue;
            ++hinted;
            const QPalette& palette = edit->palette();
            EXPECT_EQ(palette.color(QPalette::Active, QPalette::PlaceholderText).name().toStdString(),
                      GlobalSkinManager::placeholderColor().name().toStdString())
                << edit->objectName().toStdString() << " \"" << placeholder.toStdString() << "\"";
            EXPECT_NE(palette.color(QPalette::Active, QPalette::PlaceholderText).name().toStdString(),
                      palette.color(QPalette::Active, QPalette::Text).name().toStdString())
                << edit->objectName().toStdString();
        }
        EXPECT_GE(hinted, 2) << "the search and the editor show their placeholders";
    };
    check("geekblue");
    GlobalSkinManager::Instance()->changeSkin(QStringLiteral("orange"));
    testsupport::pumpFor(50);
    check("orange");
    GlobalSkinManager::Instance()->changeSkin(QStringLiteral("geekblue"));
    testsupport::pumpFor(50);
}

} // namespace mainwindowtest
