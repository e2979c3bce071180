// The main window's close and the ordered end of the account's process, and what it shows
// when the login service reports failures, presence changes and notices.
#include "MainWindow.h"

#include "MainLeftBar.h"
#include "MainWindowPrivate.h"
#include "QuitConfirmDialog.h"
#include "StatusConfirmDialog.h"

#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/WhileAlive.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/dialog/DialogResponse.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/tray/SystemTrayIcon.h"
#include "vorq_ui/webPage/BadgeDialog.h"
#include "vorq_ui/webPage/CommonWebDialog.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTimer>

namespace vorq {

namespace {

// False without a core, so callers fall back to the path without the offline prompt.
bool offlineSyncOn()
{
    auto core = VORQCore::shareInstance();
    return core && core->offlineSyncGray();
}

} // namespace

// How long quitApp waits for the logout answer, in milliseconds.
int MainWindow::quitTimeoutMs()
{
    return 5000;
}

// The pause between the clean-up in doQuitApp and the end of the event loop. Together with the
// logout wait, an unanswered logout ends the process about 7 seconds after quitApp.
int MainWindow::quitCloseDelayMs()
{
    return 2000;
}

// First stage of the quit: logs out, then goes on through quitResult when the answer comes, or
// straight to doQuitApp when it does not. Without a login service there is nothing to wait for.
void MainWindow::quitApp()
{
    LOG_INFO("vorq::MainWindow::quitApp enter");
    // A second request, such as another click while the logout is pending, must not start a second
    // logout or timer.
    if (m_quitStarted)
        return;
    m_quitStarted = true;
    saveWindowSize();
    auto login = fromCore<&VORQCore::loginService>();
    if (!login) {
        doQuitApp();
        return;
    }
    // Both the answer and the time-out may come after the window is gone.
    auto answered = std::make_shared<bool>(false);
    // The flag is set outside the weak wrapper and shared by both lambdas, so it outlives this
    // method. An answer after 1 second makes the timer at 5 seconds do nothing. This matters for
    // code -48: without the flag the timer would end the process while the agent is still reading
    // the prompt.
    login->quitLogin([answered, result = whileAlive(m_weakFlag, [this](int code) { quitResult(code); })](int code) {
        *answered = true;
        result(code);
    });
    // A logout that never answers still ends the workbench.
    QTimer::singleShot(quitTimeoutMs(), this, [this, answered] {
        if (*answered)
            return;
        LOG_WARN("vorq::MainWindow::quitApp no logout answer, quitting");
        doQuitApp();
    });
    LOG_INFO("vorq::MainWindow::quitApp leave");
}

// Second stage: decides whether the agent must read something before the process ends. Only code
// -48 with offline sync on, and outside the host workbench, opens the prompt; other cases quit at
// once.
void MainWindow::quitResult(int code)
{
    LOG_INFO("vorq::MainWindow::quitResult " << code);
    if (code == -48 && offlineSyncOn() && !ParvuChannelManager::inUse()) {
        // The phone still serves the agent: the process ends once the agent has read that,
        // however the prompt closed (its button, its cross, Escape, the window manager).
        // After it is gone: closing the last window must not end the loop early.
        CommonTipDialog* prompt = m_private->createOfflineTipDialog(this);
        // Tied to the prompt's destruction, not to a button, which works because
        // createOfflineTipDialog makes a dialog that deletes itself on close. The queued
        // connection runs doQuitApp from the event loop, after the destructor has finished.
        connect(prompt, &QObject::destroyed, this, &MainWindow::doQuitApp, Qt::QueuedConnection);
        prompt->open();
        return;
    }
    doQuitApp();
}

// Last stage, reached from the logout answer, the time-out or the closed prompt. It hides the
// window, shuts down the tray, hot keys, dialogs, browser and core in turn, and ends the event
// loop after a delay.
void MainWindow::doQuitApp()
{
    // Several paths can lead here, so the flag lets the shutdown run once.
    if (m_quitDone)
        return;
    m_quitDone = true;
    LOG_INFO("vorq::MainWindow::doQuitApp enter");
    hide();
    BadgeDialog::closeBadgeDialog();
    if (MAManager::Instance()->isInit())
        MAManager::Instance()->quitCurrentAccount();
    m_trayIcon->uninit();
    AppSetting::instance()->unregisterAllHotKey();
    checkOpenDialog();
    VORQBrowser::Instance()->quitBrowser();
    if (auto core = VORQCore::shareInstance())
        core->quitApp();
    // Must be set before the delayed close(). Otherwise closeEvent would refuse it and treat it as
    // the user closing the window.
    m_quitting = true;
    QGuiApplication::setQuitOnLastWindowClosed(true);
    // The event loop keeps running during the delay, so work started by the calls above can still
    // be processed. exit(0) then ends the loop even if another window stays open.
    QTimer::singleShot(quitCloseDelayMs(), this, [this] {
        close();
        QCoreApplication::exit(0);
    });
    LOG_INFO("vorq::MainWindow::doQuitApp leave");
}

void MainWindow::checkOpenDialog()
{
    CommonWebDialog::closeAllDialogs("invite_order_page");
}

// A close by the user is refused and becomes a choice between quitting and hiding. Once m_quitting
// is set the event keeps its default accepted state and the window really closes.
void MainWindow::closeEvent(QCloseEvent* event)
{
    LOG_INFO("vorq::MainWindow::closeEvent enter");
    if (m_quitting)
        return;
    event->ignore();
    slotCloseMainWindow();
}

// Picks what closing means: hide under the host workbench, follow the stored choice, or ask.
void MainWindow::slotCloseMainWindow()
{
    LOG_INFO("vorq::MainWindow::slotCloseMainWindow enter");
    if (ParvuChannelManager::inUse()) {
        hide();
        slotWindowStateChanged();
        return;
    }
    auto settings = fromCore<&VORQCore::settingService>();
    // Without settings both values are 0, so the user is asked.
    const int confirm = settings ? settings->showCloseConfirm() : 0;
    const int action = settings ? settings->mainCloseAction() : 0;
    // Despite the name, a nonzero value means the question is skipped. Confirm 1 with action 1
    // quits at once; confirm 1 with action 0 hides the window.
    if (confirm != 0) {
        slotCloseConfirm(action);
        return;
    }
    auto* dialog = new QuitConfirmDialog(action, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QuitConfirmDialog::sigConfirm, this, &MainWindow::slotCloseConfirm);
    dialog->open();
}

// Carries out the choice, stored or just made. Option 1 quits; any other value keeps the process
// running with the window out of sight.
void MainWindow::slotCloseConfirm(int opt)
{
    if (opt == 1) {
        quitApp();
        return;
    }
    // Without a tray there is no way back to a hidden window.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        hide();
    else
        showMinimized();
    // Called by hand after hiding or minimizing, as in the host branch of slotCloseMainWindow. The
    // quit path returns before it.
    slotWindowStateChanged();
}

// Opens a one-button notice without blocking; it deletes itself on close. An empty title leaves
// the dialog's own title in place.
void MainWindow::openTipDialog(const QString& text, const QString& title, bool fixedSize)
{
    auto* dialog = new CommonTipDialog(ConfirmButton, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!title.isEmpty())
        dialog->setTitle(title);
    // Plain text, so markup in a notice passed in from outside is shown as written and not
    // rendered.
    dialog->setTipInfo(text, Qt::PlainText);
    if (fixedSize)
        dialog->setFixedSize(DpiTool::scaleDefault(QSize(440, 220)));
    dialog->open();
}

// Chooses the prompt for a failed or lost login by its code. Under the host workbench the failure
// is only logged, with pin and description masked.
void MainWindow::loginFailure(std::string pin, i64 code, std::string description)
{
    LOG_ERROR("login failure " << LogMask::text(pin) << "," << code << "," << LogMask::text(description));
    if (ParvuChannelManager::inUse())
        return;
    if (code == 4) {
        openTipDialog(tr("The version you are using is too old.In order not to affect your use experience, please "
                         "upgrade to the latest version."));
        return;
    }
    if (code == 5 || code == 88) {
        // In a merged window another account may be on show, so this one is brought forward before
        // its prompt opens.
        if (MAManager::Instance()->isInit() && !MAManager::Instance()->isSelectedAccount()) {
            LOG_INFO("MainWindow::loginFailure switch kicked account to merged window");
            MAManager::Instance()->switchToCurrentPin();
        }
        auto* dialog = new CommonTipDialog(ConfirmCancelButtons, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setObjectName(QStringLiteral("kickedOutPrompt"));
        dialog->setBottomBtnWidth(DpiTool::scaleDefault(60), DpiTool::scaleDefault(90));
        dialog->setBottomBtnTxt(tr("cancel"), tr("login again"));
        dialog->setTipInfo(tr("Your account is logged in on another PC. This login has been logged out. If it is not "
                              "done by yourself, please change your password as soon as possible."),
                           Qt::PlainText);
        // Only the confirm button starts a new login; cancel just closes the prompt. The service
        // is fetched at the click, since the prompt can stay open for long.
        connect(dialog, &CommonTipDialog::sigConfirm, this, [] {
            if (auto login = fromCore<&VORQCore::loginService>())
                login->startRelogin(
                    [](int result) { LOG_INFO("MainWindow::loginFailure startRelogin code:" << result); });
        });
        dialog->open();
        return;
    }
    if (code == 2030003) {
        openTipDialog(tr("The account is at risk. Please log out and log in again"));
        return;
    }
    if (code == -49) {
        VORQCore::epPoint("Tallo_Auto_Exposure", std::string(), std::string());
        auto* dialog = new StatusConfirmDialog(this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        return;
    }
    // Codes without a branch of their own end here. Code 7 reads "Error code:7", and confirming
    // starts the full quit.
    auto* dialog = new CommonTipDialog(ConfirmButton, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("loginFailedPrompt"));
    dialog->setTipInfo(tr("Login failed. Please log out and log in again. Error code:%1").arg(code),
                       Qt::PlainText);
    connect(dialog, &CommonTipDialog::sigConfirm, this, &MainWindow::quitApp);
    dialog->open();
}

// Spreads a presence change to the web page, tray, merged window and left bar. The state used here
// is the observer's presence value; its login state arrives as the unnamed argument.
void MainWindow::loginStateChanged(std::string name, int, int state, std::string account)
{
    auto* business = VORQCefBusiness::Instance();
    auto* dialogPage = business ? business->GetDialogResponse() : nullptr;
    // The page learns of states 1 and 3 as "1" and of state 6 as "0". Other states leave the page
    // as it was, while the tray and left bar still get them.
    if (dialogPage && (state == 1 || state == 3))
        dialogPage->SetUserStatus("1", "2");
    else if (dialogPage && state == 6)
        dialogPage->SetUserStatus("0", "2");
    m_trayIcon->setUserStatus(QString::fromStdString(name), state);
    if (MAManager::Instance()->isInit())
        MAManager::Instance()->changeLoginState(state, account);
    if (m_leftBar)
        m_leftBar->onUserStatusChanged(state);
}

// Tells the agent that the account went offline and when. Only the selected account speaks up, so
// several accounts in one merged window do not each open a notice.
void MainWindow::synchronizeOffline(std::string account, i64 timestamp)
{
    // Outside a merged window the account counts as the selected one.
    if (!MAManager::Instance()->isSelectedAccount())
        return;
    VORQCore::epPoint("Tallo_PCOffline_Exposure", std::string(), std::string());
    const QString time = TextUtils::timestampToString(u64(timestamp), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The wording depends on whether other accounts are logged in too. Both texts are filled by a
    // single arg() call, so an account name that itself contains "%2" is not replaced by the time.
    const QString text =
        (MAManager::Instance()->loginAccountCount() < 2
             ? tr("Account [%1] on the computer has been set to [offline] status on %2."
                  "Please pay attention in a timely manner!")
             : tr("Account [%1] on the computer has been set to [offline] status on %2."
                  "Please pay attention to the status of all logged in accounts!"))
            .arg(QString::fromStdString(account), time);
    openTipDialog(text, tr("Status Change Notice"), true);
}

// Shows the same prompt as quitResult for code -48, but while the account keeps running: nothing
// is connected to its closing, so no quit follows. The exposure is reported only after all the
// checks pass.
void MainWindow::slotSwitchOffline(int code)
{
    if (code != -48 || !offlineSyncOn())
        return;
    if (!m_private->isSelectedAccount())
        return;
    VORQCore::epPoint("Tallo_AppFail_Exposure", std::string(), std::string());
    m_private->createOfflineTipDialog(this)->open();
}

// Shows a notice from the login service; an empty one opens no dialog.
void MainWindow::showLoginPrompt(const std::string& text)
{
    if (text.empty())
        return;
    openTipDialog(QString::fromStdString(text), tr("Login Prompt"), true);
}

void MainWindow::dismissMainWindowForAuthCode()
{
    LOG_INFO("dismissMainWindowForAuthCode");
    minimizeMainWindow();
}

// Connects the login service's events to the methods above; without the service nothing is
// registered. The strings come by value and are moved on, so each handler owns its text.
void MainWindow::addLoginObserver()
{
    auto login = fromCore<&VORQCore::loginService>();
    if (!login)
        return;
    m_loginObserver = new QLoginObserver;
    m_loginObserver->onAuthFailure = whileAlive(m_weakFlag, [this](std::string pin, i64 code, std::string description) {
        loginFailure(std::move(pin), code, std::move(description));
    });
    // The order matters: presence becomes the third argument of loginStateChanged, the one it acts
    // on, and state the second, which it ignores. Both are ints, so a swap would compile.
    m_loginObserver->onLoginStateChanged =
        whileAlive(m_weakFlag, [this](std::string pin, int state, int presence, std::string aid) {
            loginStateChanged(std::move(pin), state, presence, std::move(aid));
        });
    // The offline notice arrives through the callback named onReserved.
    m_loginObserver->onReserved = whileAlive(m_weakFlag, [this](std::string account, i64 timestamp) {
        synchronizeOffline(std::move(account), timestamp);
    });
    m_loginObserver->onLoginNotice = whileAlive(m_weakFlag, [this](std::string notice) { showLoginPrompt(notice); });
    // Added last, once its callbacks are set, so no event meets an empty one.
    login->addLoginObserver(m_loginObserver);
}

} // namespace vorq
