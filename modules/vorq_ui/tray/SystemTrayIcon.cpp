/*
 * Turns incoming messages, notices and reminders into a blinking tray icon, a tone and popups, and
 * runs the icon's menu. After init has registered the observers, events from the core and the web
 * bridge arrive here, and the reminder settings choose between the main window, a popup and the
 * merged reminder window. The list m_unreadSessions, newest first, is the shared state behind the
 * blinking, the list on hover, a click on the icon and the question before quitting. In the new UI
 * mode new messages from the core are ignored, and requests from the web page take their place.
 */
#include "SystemTrayIcon.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/dialog/DialogMessage.h"
#include "vorq_cef_business/network/NetworkProcess.h"
#include "vorq_cef_common/JavaScriptChannel.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/MergeReminderTypes.h"
#include "vorq_core/NoticeService.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/tray/IncomingNoAgentDialog.h"
#include "vorq_ui/tray/MergeReminderDialog.h"
#include "vorq_ui/tray/TodoReminderDialog.h"
#include "vorq_ui/tray/TrayMainWindow.h"
#include "vorq_ui/tray/TrayMessageDialog.h"
#include "vorq_ui/tray/TrayMessageListDialog.h"
#include "vorq_ui/tray/TrayNoticeDialog.h"
#include "vorq_ui/utils/AudioPlayer.h"
#include "vorq_ui/webPage/MsgCenterDialog.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/UiUtils.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace vorq {

namespace {

// Each tick changes the phase, so a full blink takes one second.
const int kFlashIntervalMs = 500;
// As a tone this value means silence; the menu's tone entry switches between it and 1.
const int kRingtoneNone = 99;
const u64 kSlowMessageMs = 200;
const u64 kConsumeTooLongMs = 1000;
const char kMainWebView[] = "main_web_frame_webview";

// Where a menu of that size opens at the pointer, as a popup menu does (right of and
// below it, else left or above when the area ends), then moved beside each rectangle it
// would lie over: above it, else left of it, right of it or below it, within the area.
QPoint menuPlace(const QSize& size, const QPoint& pointer, const QVector<QRect>& clear, const QRect& area)
{
    // With an area of 1920 by 1080, a menu of 185 by 300 at (1900, 1070) would pass both edges and
    // opens at (1715, 770) instead.
    QRect menu(pointer, size);
    if (menu.right() > area.right())
        menu.moveLeft(pointer.x() - size.width());
    if (menu.bottom() > area.bottom())
        menu.moveTop(pointer.y() - size.height());
    // A move beside one may land on another: each is looked at again.
    for (int round = 0; round < clear.size(); ++round) {
        // There are only as many rounds as rectangles, so two that push the menu back and forth
        // cannot keep this going. After the last round the menu stays where it is, even if it
        // still lies over one.
        for (const QRect& other : clear) {
            if (!menu.intersects(other))
                continue;
            // Each candidate shifts the menu along one axis only. For a window whose top is 700
            // and a menu 300 high at 770, the first shift is -370: the menu then covers 400 to
            // 699.
            const QRect beside[] = {menu.translated(0, other.top() - size.height() - menu.top()),
                                    menu.translated(other.left() - size.width() - menu.left(), 0),
                                    menu.translated(other.right() + 1 - menu.left(), 0),
                                    menu.translated(0, other.bottom() + 1 - menu.top())};
            for (const QRect& place : beside) {
                // The first place wholly inside the area wins; when none is, the menu is not moved
                // for this rectangle.
                if (area.contains(place)) {
                    menu = place;
                    break;
                }
            }
        }
    }
    return menu.topLeft();
}

// The windows of the program kept above the others (the tray's popups among them): a menu
// under one of them would take a click aimed at it.
QVector<QRect> windowsKeptOnTop()
{
    QVector<QRect> rects;
    // Open menus are left out, and hidden windows cover nothing. frameGeometry counts a window's
    // frame as well as its contents.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && !qobject_cast<QMenu*>(widget)
            && widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            rects << widget->frameGeometry();
    return rects;
}

// 1 reception (customer) messages, 2 chat messages.
int reminderKind(const QSessionInfo& session)
{
    // A session of type 2 is a customer's only with owner type 2. sysNotifyToSession sets owner
    // type 1 for type 2, so those messages count as chat.
    return session.sessionType == 4 || (session.sessionType == 2 && session.ownerType == 2) ? 1 : 2;
}

// Without a setting service the mode is 0, which modeShowsPopup takes as "show the popup".
int reminderMode(int kind)
{
    auto s = fromCore<&VORQCore::settingService>();
    return s ? s->reminderMode(kind) : 0;
}

// Without a setting service the tone is 0. That is not kRingtoneNone, so playRingtone does not
// treat it as silence.
int reminderRingtone(int kind)
{
    auto s = fromCore<&VORQCore::settingService>();
    return s ? s->reminderRingtone(kind) : 0;
}

// Modes 0 (not set), 2 and 4 show the popup.
bool modeShowsPopup(int mode)
{
    return mode == 0 || mode == 2 || mode == 4;
}

} // namespace

SystemTrayIcon::SystemTrayIcon(QWidget* mainWindow, QObject* parent)
    : QObject(parent)
    , m_aliveToken(std::make_shared<WeakFlag>())
    , m_mainWindow(mainWindow)
    , m_clock([] { return TimeCorrector::currentTimestamp(); })
{
}

// Closes and unregisters what would otherwise go on without the tray. The core can already be gone
// at this point, so each service is asked for again and may be null.
SystemTrayIcon::~SystemTrayIcon()
{
    // The question has no parent and deletes itself on closing, so it has to be closed here.
    if (m_quitQuestion)
        m_quitQuestion->close();
    auto c = VORQCore::shareInstance();
    if (c && m_newMessageObserver)
        if (auto chat = c->chatService())
            chat->removeNewMessageObserver(m_newMessageObserver);
    if (c && m_newNoticeObserver)
        if (auto notice = c->noticeService())
            notice->removeNewMessageObserver(m_newNoticeObserver);
    if (auto sessions = c ? c->sessionService() : nullptr)
        sessions->removeSessionCloseObserver(m_sessionCloseToken);
    clearUnreadSessions();
    delete m_flashTimer;
    delete m_trayIcon;
}

// Replaces the time source by which playRingtone measures its pauses.
void SystemTrayIcon::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void SystemTrayIcon::init(bool withTrayIcon)
{
    // The icon and its menu are made only once. Without an icon the observers are registered all
    // the same, so tones and popups work alone.
    if (withTrayIcon && !m_trayIcon) {
        m_trayIcon = new TrayIcon;
        connect(m_trayIcon, &TrayIcon::activated, this, &SystemTrayIcon::slotActivated);
        // Its entries and checks as they are each time the tray opens it.
        m_trayMenu.reset(new Menu(185, 14, nullptr));
        connect(m_trayMenu.get(), &QMenu::aboutToShow, this, [this] { fillContextMenu(m_trayMenu.get()); });
        // Filled once now as well, so that the tray is given a menu that already has entries.
        fillContextMenu(m_trayMenu.get());
        m_trayIcon->setMenu(m_trayMenu.get());
        m_trayIcon->show();
        // The empty icon is the blank phase of the blinking and also the fallback when there is no
        // state icon.
        m_emptyIcon = QIcon(QStringLiteral(":/icon/app/empty.ico"));
        m_stateIcon = QIcon(QStringLiteral(":/icon/app/online.ico"));
        showIcon();
    }
    addObservers();
}

void SystemTrayIcon::addObservers()
{
    auto c = VORQCore::shareInstance();
    // Each callback given to the core's services holds this weak reference beside a bare pointer.
    // Once the tray is destroyed, lock() fails and the pointer is not used.
    const std::weak_ptr<WeakFlag> alive = m_aliveToken;
    SystemTrayIcon* self = this;
    if (auto chat = c ? c->chatService() : nullptr) {
        auto* observer = new QNewMessageObserver;
        observer->receivedNewMessage = [alive, self](const QSessionInfo& session, const std::string& message) {
            if (alive.lock())
                self->receivedNewMessage(session, message);
        };
        observer->readSession = [alive, self](const QSessionInfo& session) {
            if (alive.lock())
                self->readSession(session);
        };
        observer->replySession = [alive, self](const QSessionInfo& session) {
            if (alive.lock())
                self->replySession(session);
        };
        // The pointer is kept for the destructor only when the service accepted the observer; a
        // refused one still belongs to this code and is deleted.
        if (chat->addNewMessageObserver(observer))
            m_newMessageObserver = observer;
        else
            delete observer;
    }
    if (auto sessions = c ? c->sessionService() : nullptr) {
        // An earlier registration is removed first, so a closed session is not reported twice.
        sessions->removeSessionCloseObserver(m_sessionCloseToken);
        m_sessionCloseToken = sessions->addSessionCloseObserver([alive, self](QSessionInfo session) {
            if (alive.lock())
                self->closeSession(session);
        });
    }
    if (auto notice = c ? c->noticeService() : nullptr) {
        auto* observer = new QNewNoticeObserver;
        observer->newNoticeCallback = [alive, self](const QNoticeMessage& message) {
            if (alive.lock())
                self->receivedNewNotice(message);
        };
        if (notice->addNewMessageObserver(observer))
            m_newNoticeObserver = observer;
        else
            delete observer;
    }
    VORQCefBusiness* bridge = VORQCefBusiness::Instance();
    if (NetworkProcess* network = bridge->GetNetworkProcess()) {
        // Unique connections keep repeated calls from delivering a signal twice. Qt can compare
        // only member functions for this, so a lambda would not do here.
        connect(network, &NetworkProcess::SigShowNativeNotification, this,
                &SystemTrayIcon::slotShowNativeNotification, Qt::UniqueConnection);
        connect(network, &NetworkProcess::SigUpdateNativeNotificationSession, this,
                &SystemTrayIcon::slotUpdateNativeNotificationSession, Qt::UniqueConnection);
    }
    connect(bridge, &VORQCefBusiness::SigDialogFrameSysNotify, this, &SystemTrayIcon::slotDialogFrameSysNotify,
            Qt::UniqueConnection);
    if (c) {
        auto* observer = new QMergeReminderObserver;
        observer->settingChanged = [alive, self](bool on) {
            if (alive.lock())
                self->setMergeReminderEnabled(on);
        };
        // The reminders belong to whoever receives them. With the tray gone they are deleted here;
        // otherwise updateMergeReminders deletes them or passes them on.
        observer->remindersChanged = [alive, self](int accounts, int awaiting, int own,
                                                   const QVector<QMergeReminder*>& reminders, u64 refreshId) {
            if (alive.lock())
                self->updateMergeReminders(accounts, awaiting, own, reminders, refreshId);
            else
                qDeleteAll(reminders);
        };
        observer->selectedAccountNotify = [alive, self](int own, const MRAccountInfo& account, u64 refreshId) {
            if (alive.lock())
                self->switchMergeReminderAccount(own, account, refreshId);
        };
        m_mergeReminderObserver = observer;
        c->addObserver(observer);
    }
    if (auto waiter = c ? c->waiterService() : nullptr) {
        waiter->addTodoReminderObserver(
            [alive, self](int type, const std::string& title, const std::string& content) {
                if (alive.lock())
                    self->receivedTodoReminder(type, title, content);
            });
        waiter->addIncomingObserver([alive, self](const std::string& notice) {
            if (alive.lock())
                self->receivedIncoming(notice);
        });
    }
}

void SystemTrayIcon::showIcon()
{
    if (!m_trayIcon)
        return;
    QIcon icon;
    // m_stateIcon is a cache: setUserStatus empties it, and the icon for the new presence is
    // loaded here when next needed. Any presence other than 3 and 6 shows as online.
    if (!m_blinkOn) {
        if (m_stateIcon.isNull())
            m_stateIcon = QIcon(m_presence == 3   ? QStringLiteral(":/icon/app/busy.ico")
                                : m_presence == 6 ? QStringLiteral(":/icon/app/offline.ico")
                                                  : QStringLiteral(":/icon/app/online.ico"));
        if (m_stateIcon.isNull()) {
            LOG_ERROR("tray icon is null");
            if (m_emptyIcon.isNull())
                return;
            icon = m_emptyIcon;
        } else {
            icon = m_stateIcon;
        }
    } else {
        if (m_emptyIcon.isNull()) {
            LOG_ERROR("tray empty icon is null");
            m_emptyIcon = QIcon(QStringLiteral(":/icon/app/empty.ico"));
        }
        icon = m_emptyIcon;
    }
    m_shownIcon = icon;
    m_trayIcon->setIcon(icon);
}

// Draws the current phase and then flips it, so the first tick after a start still shows the state
// icon and the second the blank one.
void SystemTrayIcon::slotFlashTimeout()
{
    if (!m_trayIcon)
        return;
    showIcon();
    m_blinkOn = !m_blinkOn;
}

void SystemTrayIcon::startFlashIcon(bool on)
{
    // The main window is flashed even when there is no tray icon to blink.
    UiUtils::FlashWindow(m_mainWindow);
    if (!m_trayIcon)
        return; // a host workbench would blink for us; this build never has one
    if (!on) {
        stopFlashIcon();
        return;
    }
    // A timer that exists is running, because stopFlashIcon drops the pointer. Further messages
    // therefore do not disturb the rhythm.
    if (!m_flashTimer) {
        m_flashTimer = new QTimer;
        connect(m_flashTimer, &QTimer::timeout, this, &SystemTrayIcon::slotFlashTimeout);
        m_flashTimer->start(kFlashIntervalMs);
    }
}

// Also hides the new-message popup, with or without a tray icon, so callers use it when nothing is
// left to announce.
void SystemTrayIcon::stopFlashIcon()
{
    TrayMessageDialog::hideDialog();
    if (!m_trayIcon)
        return;
    if (m_flashTimer) {
        m_flashTimer->stop();
        // The timer is freed once control is back in the event loop; the null pointer lets
        // startFlashIcon make a new one.
        m_flashTimer->deleteLater();
        m_flashTimer = nullptr;
    }
    // Reset before showIcon, or the icon could be left in its blank phase.
    m_blinkOn = false;
    showIcon();
}

void SystemTrayIcon::playRingtone(int tone)
{
    if (tone == kRingtoneNone)
        return;
    // The pause applies to repeats of the same tone; a different tone starts afresh and plays at
    // once.
    if (tone != m_lastRingtone) {
        m_lastRingtone = tone;
        m_lastRingTime = 0;
    }
    const u64 now = m_clock();
    const u64 throttle = tone == 5 ? 4000 : 1000;
    // The limit itself is still silent: a tone other than 5 played at 10,000 ms stays quiet at
    // 11,000 and sounds again at 11,001. If the clock steps back, the unsigned difference becomes
    // huge and the tone plays.
    if (m_lastRingTime != 0 && now - m_lastRingTime <= throttle)
        return;
    m_lastRingTime = now;
    AudioPlayer::playWav(UiUtils::soundFilePath(tone), true);
}

void SystemTrayIcon::setUserStatus(const QString& name, int status)
{
    if (!m_trayIcon || status == m_presence)
        return;
    m_presence = status;
    m_userName = name;
    // Emptied so that showIcon loads the icon of the new presence instead of reusing the old one.
    m_stateIcon = QIcon();
    showIcon();
    retranslate();
}

// Builds the tooltip again from the stored name and presence; with presence 0 there is nothing to
// tell yet.
void SystemTrayIcon::retranslate()
{
    if (!m_trayIcon || m_presence == 0)
        return;
    const QString presence = m_presence == 3 ? tr("Suspend") : m_presence == 6 ? tr("Offline") : tr("Online");
    // Both values go into one arg call, so a marker inside the user's name is not replaced by the
    // presence.
    m_trayIcon->setToolTip(tr("Tallo workbench:%1\nstatus:%2").arg(m_userName, presence));
}

// Needs both the switch and mode 2 for this kind of session. The settings are read at each call,
// so the answer can change between a message and its reading.
bool SystemTrayIcon::isMergeReminder(const QSessionInfo& session) const
{
    return m_mergeReminderOn && reminderMode(reminderKind(session)) == 2;
}

// Keeps one entry for each session id, as a copy the list owns. A session without unread messages
// is not added and does not touch an existing entry.
void SystemTrayIcon::addUnreadSession(const QSessionInfo& session)
{
    if (session.unreadCount == 0)
        return;
    auto found = std::find_if(m_unreadSessions.begin(), m_unreadSessions.end(),
                              [&session](const QSessionInfo* entry) { return entry->sessionID == session.sessionID; });
    if (found != m_unreadSessions.end())
        **found = session;
    else
        m_unreadSessions.append(new QSessionInfo(session));
    // slotActivated and slotListConfirm take the first entry for the newest, so the order must
    // hold after each change. The stable sort keeps sessions with equal times in place.
    std::stable_sort(m_unreadSessions.begin(), m_unreadSessions.end(),
                     [](const QSessionInfo* a, const QSessionInfo* b) { return a->lastTimestamp > b->lastTimestamp; });
}

// Only finds the position, or -1. Removing and deleting the entry is left to the caller, and the
// index holds only until the list changes.
int SystemTrayIcon::takeUnreadSession(const QString& sessionID)
{
    for (int i = 0; i < m_unreadSessions.size(); ++i)
        if (m_unreadSessions[i]->sessionID == sessionID)
            return i;
    return -1;
}

void SystemTrayIcon::clearUnreadSessions()
{
    // The list owns its entries, so they are deleted before the pointers are dropped.
    qDeleteAll(m_unreadSessions);
    m_unreadSessions.clear();
}

void SystemTrayIcon::receivedNewMessage(const QSessionInfo& session, const std::string& message)
{
    LOG_INFO("vorq::SystemTrayIcon::receivedNewMessage enter");
    if (m_newUIMode)
        return;
    const int kind = reminderKind(session);
    const int tone = reminderRingtone(kind);
    const int mode = reminderMode(kind);
    const u64 t0 = TimeCorrector::tickCount();
    // Added before the blinking starts, since the list decides whether there is anything to blink
    // for. The blinking and tone come in every mode.
    addUnreadSession(session);
    startFlashIcon(!m_unreadSessions.isEmpty());
    playRingtone(tone);
    // Mode 1 goes straight to the main window. Mode 2 means the merged list while that is switched
    // on, and an ordinary popup otherwise.
    if (mode == 1) {
        popupMainWindow(true);
    } else if (isMergeReminder(session)) {
        if (auto c = VORQCore::shareInstance())
            c->receivedNewMessage(session, message);
    } else {
        if (modeShowsPopup(mode))
            showMessagePopup(session);
        popupMainWindow(false);
    }
    const u64 t1 = TimeCorrector::tickCount();
    // Exactly 200 ms is not yet slow; the two numbers in the log are the start and the end.
    if (t1 - t0 > kSlowMessageMs)
        LOG_WARN("received new message " << t0 << "," << t1);
    LOG_INFO("vorq::SystemTrayIcon::receivedNewMessage leave");
    if (auto burying = fromCore<&VORQCore::buryingPoint>())
        burying->sendConsumeTooLongFunction(t0, t1, kConsumeTooLongMs, "SystemTrayIcon::receivedNewMessage");
}

void SystemTrayIcon::readSession(const QSessionInfo& session)
{
    LOG_INFO("vorq::SystemTrayIcon::readSession enter");
    // Decided before the entry is touched, because both the list and the report to the core depend
    // on it.
    const bool merged = isMergeReminder(session);
    const int at = takeUnreadSession(session.sessionID);
    // A kept entry has no unread messages but still fills the list: the icon goes on blinking and
    // askQuit still counts it, until replySession or a clearing of the list removes it.
    if (at >= 0) {
        // A merged customer session stays pending until it is answered.
        if (merged && m_unreadSessions[at]->sessionType == 4)
            m_unreadSessions[at]->unreadCount = 0;
        else
            delete m_unreadSessions.takeAt(at);
    }
    if (merged)
        if (auto c = VORQCore::shareInstance())
            c->sessionRead(session.sessionType, session.sessionID.toStdString());
    // While others wait, only this session is passed on for hiding; with none left, stopFlashIcon
    // ends the popup and the blinking together.
    if (!m_unreadSessions.isEmpty())
        TrayMessageDialog::hideSessionDialog(session);
    else
        stopFlashIcon();
    LOG_INFO("vorq::SystemTrayIcon::readSession leave");
}

// Unlike reading, an answer removes the entry in every case, merged customer sessions included.
void SystemTrayIcon::replySession(const QSessionInfo& session)
{
    LOG_INFO("vorq::SystemTrayIcon::replySession enter");
    const bool merged = isMergeReminder(session);
    const int at = takeUnreadSession(session.sessionID);
    if (at >= 0)
        delete m_unreadSessions.takeAt(at);
    if (merged)
        if (auto c = VORQCore::shareInstance())
            c->sessionReply(session.sessionType, session.sessionID.toStdString());
    if (m_unreadSessions.isEmpty())
        stopFlashIcon();
    LOG_INFO("vorq::SystemTrayIcon::replySession leave");
}

// For sessions outside the merged list a close changes nothing here; their entries stay until read
// or answered.
void SystemTrayIcon::closeSession(const QSessionInfo& session)
{
    // A merged customer session waits for an answer, which a closed one never gets.
    if (isMergeReminder(session))
        replySession(session);
}

void SystemTrayIcon::showMessagePopup(const QSessionInfo& session)
{
    if (session.sessionID.isEmpty())
        return;
    // No popup while the agent has the main window in front. The tone and the blinking come from
    // the caller and are not held back by this.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive && m_mainWindow && m_mainWindow->isActiveWindow())
        return;
    TrayMessageDialog::showTrayMessage(currentUserPin(), session, m_mainWindow, nullptr);
    // The one popup of the process may have been made for a tray before this one.
    if (TrayMessageDialog* popup = TrayMessageDialog::current())
        connect(popup, &TrayMessageDialog::sigViewSession, this, &SystemTrayIcon::openSession, Qt::UniqueConnection);
    keepMenuOnTop();
}

void SystemTrayIcon::showUnreadList()
{
    if (m_unreadSessions.isEmpty())
        return;
    TrayMessageDialog::hideDialog();
    // These are the list's own pointers and not copies; m_unreadSessions remains their owner.
    const std::vector<QSessionInfo*> sessions(m_unreadSessions.begin(), m_unreadSessions.end());
    if (TrayMessageListDialog* list =
            TrayMessageListDialog::showMessageList(currentUserPin(), sessions, nullptr, m_trayIcon ? m_trayIcon->iconRect() : QRect())) {
        // The list is handed back at every call: one connection whatever their number.
        connect(list, &TrayMessageListDialog::sigConfirm, this, &SystemTrayIcon::slotListConfirm,
                Qt::UniqueConnection);
        connect(list, &TrayMessageListDialog::sigSessionClicked, this, &SystemTrayIcon::openSession,
                Qt::UniqueConnection);
    }
    keepMenuOnTop();
}

void SystemTrayIcon::slotListConfirm(int option)
{
    // Option 1 drops all unread entries without opening one; option 2 opens the newest and leaves
    // the others listed.
    if (option == 1) {
        clearUnreadSessions();
        stopFlashIcon();
    } else if (option == 2 && VORQCore::shareInstance() && !m_unreadSessions.isEmpty()) {
        const QSessionInfo* newest = m_unreadSessions.first();
        openSession(newest->sessionType, newest->sessionID);
    }
}

// The id is taken by value, which matters: callers pass the id of a list entry, and that entry is
// deleted below in the new UI mode.
void SystemTrayIcon::openSession(int sessionType, QString sessionID)
{
    // A session no longer listed is still opened by its type and id.
    QSessionInfo session;
    session.sessionType = sessionType;
    session.sessionID = sessionID;
    const int at = takeUnreadSession(sessionID);
    // Copied before the entry can be deleted, because the page is told of the session afterwards.
    if (at >= 0)
        session = *m_unreadSessions[at];
    if (m_newUIMode) {
        if (at >= 0)
            delete m_unreadSessions.takeAt(at);
        showMainWindow();
        notifyWebSessionClick(session);
    } else {
        // Here the entry stays listed; readSession or replySession removes it when the core
        // reports back.
        if (auto service = fromCore<&VORQCore::sessionService>())
            service->switchSession(true, session);
        showMainWindow();
    }
    if (m_unreadSessions.isEmpty())
        stopFlashIcon();
}

void SystemTrayIcon::slotActivated(TrayIcon::ActivationReason reason)
{
    if (!m_trayIcon)
        return;
    switch (reason) {
    case TrayIcon::Context:
        showContextMenu();
        break;
    case TrayIcon::Trigger:
        // A tray that tells no place gives no hover: its click opens the list instead.
        if (m_trayIcon->iconRect().isEmpty() && !m_unreadSessions.isEmpty()) {
            showUnreadList();
            break;
        }
        Q_FALLTHROUGH();
    case TrayIcon::DoubleClick:
    case TrayIcon::MiddleClick:
        // Opens the newest session if there is one. The line after it shows the main window in
        // either case, so a click does something with nothing unread too.
        if (VORQCore::shareInstance() && !m_unreadSessions.isEmpty()) {
            const QSessionInfo* newest = m_unreadSessions.first();
            openSession(newest->sessionType, newest->sessionID);
        }
        showMainWindow();
        break;
    case TrayIcon::MouseEnter:
        // The pointer on the icon while the menu is open is over the menu: no list over it.
        if (!menuOpen())
            showUnreadList();
        break;
    default:
        break;
    }
}

QWidget* SystemTrayIcon::contextMenu() const
{
    return m_menu;
}

// Builds a new menu for each opening and returns only when it has closed, since exec runs its own
// event loop.
void SystemTrayIcon::showContextMenu(bool byKey)
{
    if (!m_trayIcon)
        return;
    // The unread messages' popups give way to the menu, which keeps clear of where they
    // stood and of the windows kept on top: a click aimed at one of them a moment ago
    // lands on no entry, and none of them is drawn over it.
    const QVector<QRect> clear = windowsKeptOnTop();
    // These calls must come after windowsKeptOnTop, which counts only visible windows and would
    // miss the popups once hidden.
    TrayMessageListDialog::closeMessageList();
    TrayMessageDialog::setAside();
    auto* menu = new Menu(185, 14, m_mainWindow);
    // Stored before exec: messages still arrive while the menu is open, and menuOpen and
    // keepMenuOnTop find it through this pointer.
    m_menu = menu;
    fillContextMenu(menu);
    // By the key the menu opens at the icon (at the screen's bottom right corner when the
    // tray does not tell where it is), its first entry the keyboard's.
    const QRect icon = m_trayIcon->iconRect();
    // No screen may lie under the pointer, in which case the primary one is used below.
    const QScreen* screen = byKey ? QGuiApplication::primaryScreen() : QGuiApplication::screenAt(QCursor::pos());
    const QRect area = (screen ? screen : QGuiApplication::primaryScreen())->availableGeometry();
    const QPoint at = !byKey ? QCursor::pos() : !icon.isEmpty() ? icon.center() : area.bottomRight();
    // Runs from the loop of exec, when the menu is already on the screen.
    if (byKey && !menu->actions().isEmpty())
        QTimer::singleShot(0, menu, [menu] { menu->setActiveAction(menu->actions().constFirst()); });
    // Its entries reach the tray only through fillContextMenu's guard.
    menu->exec(menuPlace(menu->sizeHint(), at, clear, area));
    menu->deleteLater();
}

// Covers only the menu opened by showContextMenu, not m_trayMenu, which the tray opens itself.
bool SystemTrayIcon::menuOpen() const
{
    return m_menu && m_menu->isVisible();
}

// Called after a popup may have been shown, because a new window kept on top could otherwise cover
// an open menu.
void SystemTrayIcon::keepMenuOnTop()
{
    if (menuOpen())
        m_menu->raise();
}

void SystemTrayIcon::fillContextMenu(Menu* menu)
{
    // Emptied first, since m_trayMenu is filled again each time it opens.
    menu->clear();
    const std::weak_ptr<WeakFlag> alive = m_aliveToken;
    SystemTrayIcon* self = this;
    // Wraps an entry's action so that it runs only while the tray exists; the flag the menu passes
    // is ignored. The pointer is handed to the action, which therefore captures no tray of its
    // own.
    auto guarded = [alive, self](std::function<void(SystemTrayIcon*)> action) {
        return [alive, self, action](bool) {
            if (alive.lock())
                action(self);
        };
    };
    // The presence the agent is in is the chosen one: a reader hears which.
    menu->setChoice(QStringLiteral(":/svg/userState/user_state_online.svg"), tr("Online"), m_presence == 1,
                    guarded([](SystemTrayIcon* t) { t->switchPresence(1); }));
    menu->setChoice(QStringLiteral(":/svg/userState/user_state_suspend.svg"), tr("Suspend"), m_presence == 3,
                    guarded([](SystemTrayIcon* t) { t->switchPresence(3); }));
    menu->setChoice(QStringLiteral(":/svg/userState/user_state_offline.svg"), tr("Offline"), m_presence == 6,
                    guarded([](SystemTrayIcon* t) { t->switchPresence(6); }));
    menu->addSeparator();
    menu->setAction(tr("Advisory settings"), guarded([](SystemTrayIcon* t) {
                        t->showMainWindow();
                        emit AppSetting::instance()->sigWaiterSettings(0);
                    }));
    const QString check = QStringLiteral(":/svg/workbench/chat_menu_select.svg");
    // Read now and kept by the entries below, so a click reverses the state that the agent saw in
    // the menu.
    const int mode = reminderMode(1);
    const int tone = reminderRingtone(1);
    // Switching off does not bring back an earlier mode: from 4 the first click sets 1 and the
    // next sets 2.
    menu->setToggle(check, tr("Popup message"), mode == 1, guarded([mode](SystemTrayIcon*) {
                        if (auto s = fromCore<&VORQCore::settingService>())
                            s->setReminderMode(1, mode == 1 ? 2 : 1, nullptr);
                    }));
    // The former tone is not remembered either: tone 5 switched off and on again becomes 1.
    menu->setToggle(check, tr("Turn on message tone"), tone != kRingtoneNone,
                    guarded([tone](SystemTrayIcon*) {
                        if (auto s = fromCore<&VORQCore::settingService>())
                            s->setReminderRingtone(1, tone == kRingtoneNone ? 1 : kRingtoneNone, nullptr);
                    }));
    // The new message's popup, which never takes the keyboard by itself: here it does.
    if (TrayMessageDialog::current() && !TrayMessageDialog::current()->shownSession().sessionID.isEmpty())
        menu->setAction(tr("View the new message"), guarded([](SystemTrayIcon*) {
                            if (TrayMessageDialog* popup = TrayMessageDialog::current())
                                popup->takeKeyboard();
                        }));
    menu->setAction(tr("Open main window"), guarded([](SystemTrayIcon* t) { t->showMainWindow(); }));
    menu->addSeparator();
    // Asked once the menu's own loop has ended.
    menu->setAction(tr("Quit"), guarded([](SystemTrayIcon* t) {
                        // The tray is also the timer's context, so no question is asked if it is
                        // destroyed before the loop turns.
                        QTimer::singleShot(0, t, [t] { t->askQuit(); });
                    }));
}

void SystemTrayIcon::askQuit()
{
    // Counts customer sessions only; unread chat messages do not hold up the quit. Merged sessions
    // that were read but not answered are included.
    const auto waiting = std::count_if(m_unreadSessions.begin(), m_unreadSessions.end(),
                                       [](const QSessionInfo* session) { return reminderKind(*session) == 1; });
    if (waiting == 0) {
        quitTrayMainWindow(m_mainWindow);
        return;
    }
    // Customers wait for an answer: the agent confirms the quit, once (a question open
    // is shown again).
    if (!m_quitQuestion) {
        auto* question = new CommonTipDialog(ConfirmCancelButtons, nullptr);
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->setObjectName(QStringLiteral("TrayQuitQuestion"));
        question->setTitle(tr("Quit"));
        question->setIconTips(QStringLiteral("warn"));
        question->setTipInfo(tr("Customers are waiting for your reply (%1). Quit the workbench anyway?")
                                 .arg(int(waiting)));
        question->setBottomBtnTxt(tr("Cancel"), tr("Quit"));
        const std::weak_ptr<WeakFlag> alive = m_aliveToken;
        connect(question, &CommonTipDialog::sigConfirm, this, [alive, this] {
            if (alive.lock())
                quitTrayMainWindow(m_mainWindow);
        });
        m_quitQuestion = question;
    }
    // A question already open may lie behind other windows, so it is raised and activated as well
    // as shown.
    m_quitQuestion->show();
    m_quitQuestion->raise();
    m_quitQuestion->activateWindow();
}

// Only sends the request. The check in the menu follows m_presence, which changes in setUserStatus
// and not here.
void SystemTrayIcon::switchPresence(int presence)
{
    auto login = fromCore<&VORQCore::loginService>();
    if (!login)
        return;
    // The callback uses nothing of the tray, so it needs no guard. The result is passed on only
    // for going offline.
    login->switchPresence(presence, 0, [presence](int code) {
        if (presence == 6)
            emit AppSetting::instance()->sigSwitchOffline(code);
    });
}

// Only opens the list: false does not close it, and in the new UI mode the call does nothing.
void SystemTrayIcon::showTrayMessageList(bool show)
{
    if (!m_newUIMode && show)
        showUnreadList();
}

void SystemTrayIcon::slotHotKeyIconActivated()
{
    LOG_INFO("vorq::SystemTrayIcon::slotHotKeyIconActivated enter");
    // Ends the blinking but keeps the unread entries, so the list on hover still has them.
    stopFlashIcon();
    showMainWindow();
    LOG_INFO("vorq::SystemTrayIcon::slotHotKeyIconActivated leave");
}

QString SystemTrayIcon::currentUserPin() const
{
    return fromCore<&VORQCore::currentUser>().pin;
}

void SystemTrayIcon::setNewUIMode(bool on)
{
    if (on == m_newUIMode)
        return;
    // Set before the cleanup. Switching the mode off only clears the flag; what was dropped on
    // switching on does not come back.
    m_newUIMode = on;
    if (!on)
        return;
    clearUnreadSessions();
    // This also hides the new-message popup, which the calls below do not name.
    stopFlashIcon();
    TrayMessageListDialog::closeMessageList();
    TrayNoticeDialog::closeNotice();
    MergeReminderDialog::hideDialog();
    TodoReminderDialog::hideDialog();
    IncomingNoAgentDialog::closeDialog();
}

void SystemTrayIcon::uninit()
{
    TrayMessageDialog::hideDialog();
    if (m_trayIcon) {
        m_trayIcon->setMenu(nullptr);
        m_trayIcon->hide();
        m_trayIcon->deleteLater();
        // From here on the methods that test m_trayIcon return early.
        m_trayIcon = nullptr;
    }
    // The account leaves the shared list only if this tray ever had the merged window.
    if (m_mergeReminderDialog) {
        MergeReminderDialog::hideDialog();
        MergeReminderDialog::quitCurrentAccount();
    }
    if (m_noAgentDialog) {
        // Both steps come before the closing: the popup's hidden signal would otherwise reach
        // slotNoAgentDialogHidden and bring the to-do card up during shutdown.
        m_todoPending = false;
        disconnect(m_noAgentDialog, &IncomingNoAgentDialog::sigDialogHidden, this,
                   &SystemTrayIcon::slotNoAgentDialogHidden);
        IncomingNoAgentDialog::closeDialog();
        m_noAgentDialog = nullptr;
    }
}

void SystemTrayIcon::showMainWindow()
{
    showTrayMainWindow(m_mainWindow);
}

void SystemTrayIcon::popupMainWindow(bool show)
{
    popupTrayMainWindow(m_mainWindow, show);
}

// Notices and to-do reminders.

void SystemTrayIcon::receivedNewNotice(const QNoticeMessage& notice)
{
    if (m_newUIMode)
        return;
    // Notices have no settings of their own here; they follow the mode and tone of kind 1, the
    // reception messages.
    playRingtone(reminderRingtone(1));
    if (modeShowsPopup(reminderMode(1)))
        showNoticePopup(notice);
}

void SystemTrayIcon::showNoticePopup(const QNoticeMessage& notice)
{
    if (TrayNoticeDialog* popup = TrayNoticeDialog::showNotice(currentUserPin(), notice, nullptr))
        connect(popup, &TrayNoticeDialog::sigViewMessage, this, &SystemTrayIcon::slotViewNotice,
                Qt::UniqueConnection);
    keepMenuOnTop();
}

// In the new UI mode the page is told to show the notice; otherwise the native message centre
// opens.
void SystemTrayIcon::slotViewNotice()
{
    if (m_newUIMode) {
        showMainWindow();
        notifyWebNoticeClick();
    } else {
        MsgCenterDialog::showDialog(m_mainWindow);
    }
}

void SystemTrayIcon::receivedTodoReminder(int type, const std::string& title, const std::string& content)
{
    if (m_newUIMode)
        return;
    auto s = fromCore<&VORQCore::settingService>();
    const int tone = s ? s->reminderRingtone(3) : 0;
    // Only the value 2 lets reminders through. Without a setting service nothing is shown, and the
    // test comes before the tone, so nothing sounds either.
    if (!s || s->reminderTodo() != 2)
        return;
    playRingtone(tone);
    // Stored even when the card shows at once, because receivedIncoming may push it aside and
    // slotNoAgentDialogHidden then needs the texts. A newer reminder replaces them, so only the
    // latest waits.
    m_todoType = type;
    m_todoTitle = title;
    m_todoContent = content;
    // The no-agent popup holds the top-right corner: the card waits for it to hide.
    if (IncomingNoAgentDialog::isShowing()) {
        m_todoPending = true;
        return;
    }
    if (TodoReminderDialog* card = TodoReminderDialog::instance(m_mainWindow))
        card->showReminder(type, title, content);
    keepMenuOnTop();
}

void SystemTrayIcon::receivedIncoming(const std::string& notice)
{
    if (m_newUIMode)
        return;
    auto s = fromCore<&VORQCore::settingService>();
    // For this kind mode 0 means off, unlike in modeShowsPopup. Without a setting service the
    // notice is still shown, but without a tone.
    if (s && s->reminderMode(4) <= 1)
        return;
    // A notice that will not show leaves the to-do card where it is: nothing would bring
    // it back.
    if (!IncomingNoAgentDialog::isShowable(notice)) {
        LOG_WARN("incoming no agent notice dropped: no store or customer");
        return;
    }
    // The card gives up its place and is marked to return when the no-agent popup hides.
    if (TodoReminderDialog::isShowing()) {
        TodoReminderDialog::hideDialog();
        m_todoPending = true;
    }
    if (s) {
        const int tone = s->reminderRingtone(4);
        if (tone > 0)
            playRingtone(tone);
    }
    m_noAgentDialog = IncomingNoAgentDialog::instance(m_mainWindow);
    if (!m_noAgentDialog)
        return;
    // Connected before the popup is shown, so that its hiding is not missed; the unique connection
    // allows for getting the same dialog again.
    connect(m_noAgentDialog, &IncomingNoAgentDialog::sigDialogHidden, this, &SystemTrayIcon::slotNoAgentDialogHidden,
            Qt::UniqueConnection);
    m_noAgentDialog->showIncomingNoAgent(notice);
    keepMenuOnTop();
}

void SystemTrayIcon::slotNoAgentDialogHidden()
{
    if (!m_todoPending)
        return;
    // Cleared first, so that a second hidden signal does not show the card again.
    m_todoPending = false;
    // The texts stay: pushed aside again by a later notice, the card comes back with them.
    if (TodoReminderDialog* card = TodoReminderDialog::instance(m_mainWindow))
        card->showReminder(m_todoType, m_todoTitle, m_todoContent);
    keepMenuOnTop();
}

// Merged reminders.

void SystemTrayIcon::setMergeReminderEnabled(bool on)
{
    // The old value tells a real switch from a repeated message: on twice joins the list once, and
    // off twice leaves it once.
    const bool was = m_mergeReminderOn;
    m_mergeReminderOn = on;
    auto c = VORQCore::shareInstance();
    if (on) {
        if (!m_mergeReminderDialog)
            m_mergeReminderDialog = MergeReminderDialog::instance(m_mainWindow);
        // Once per switch-on: the account joins the machine's list a single time, and only
        // with a socket of its own, which its wakes reach.
        if (!was && c && m_mergeReminderDialog) {
            const std::string className = MergeReminderDialog::nativeClassName(m_mergeReminderDialog);
            if (className.empty())
                LOG_ERROR("merged reminders: no socket of this account, it does not join the list");
            else
                c->addCurrentAccount(className, MergeReminderDialog::nativeWindowText(m_mergeReminderDialog));
        }
        return;
    }
    MergeReminderDialog::hideDialog();
    // Switched off, the account leaves the list it joined.
    if (was && c)
        c->quitCurrentAccount();
}

// Takes over the reminders, so each path must delete them or hand them to updateReminders.
// ownCount is this account's share of the merged list.
void SystemTrayIcon::updateMergeReminders(int accountCount, int awaitingCount, int ownCount,
                                          const QVector<QMergeReminder*>& reminders, u64 refreshId)
{
    if (m_newUIMode) {
        qDeleteAll(reminders);
        return;
    }
    // The blinking ends only when neither the merged list nor the local one has anything left for
    // this account.
    if (ownCount < 1 && m_unreadSessions.isEmpty())
        stopFlashIcon();
    if (m_mergeReminderDialog)
        m_mergeReminderDialog->updateReminders(accountCount, awaitingCount, reminders, refreshId);
    else
        qDeleteAll(reminders);
    keepMenuOnTop();
}

// Passes a wake on to the given account through this process's own dialog. No reminders come with
// it, so there is nothing to free.
void SystemTrayIcon::switchMergeReminderAccount(int ownCount, const MRAccountInfo& account, u64 refreshId)
{
    if (m_newUIMode)
        return;
    if (ownCount < 1 && m_unreadSessions.isEmpty())
        stopFlashIcon();
    if (m_mergeReminderDialog)
        m_mergeReminderDialog->notifyReminderAccount(account, refreshId);
    keepMenuOnTop();
}

// The web bridge.

QSessionInfo SystemTrayIcon::sessionFromJson(const Json::Value& json)
{
    // Anything but an object gives a default session, whose empty id the callers reject. The keys
    // ownerApp, ownerPin and displayName fill appID, pin and maskedPin; sessionToJson must use the
    // same pairs.
    QSessionInfo session;
    if (!json.isObject())
        return session;
    session.sessionType = JSONUtils::optInt("sessionType", json);
    session.sessionID = QString::fromStdString(JSONUtils::optString("sessionID", json));
    session.venderID = QString::fromStdString(JSONUtils::optString("venderID", json));
    session.ownerType = JSONUtils::optInt("ownerType", json);
    session.appID = QString::fromStdString(JSONUtils::optString("ownerApp", json));
    session.pin = QString::fromStdString(JSONUtils::optString("ownerPin", json));
    // The name the rows show, where a customer's masked pin stands otherwise.
    session.maskedPin = QString::fromStdString(JSONUtils::optString("displayName", json));
    session.unreadCount = JSONUtils::optInt("unreadCount", json);
    session.lastMsg = QString::fromStdString(JSONUtils::optString("lastMessage", json));
    session.lastTimestamp = JSONUtils::optUInt64("lastTime", json);
    return session;
}

// The reverse of sessionFromJson, so the page gets a clicked session back in the form in which it
// sent it.
Json::Value SystemTrayIcon::sessionToJson(const QSessionInfo& session)
{
    Json::Value json(Json::objectValue);
    json["sessionType"] = session.sessionType;
    json["sessionID"] = session.sessionID.toStdString();
    json["venderID"] = session.venderID.toStdString();
    json["ownerType"] = session.ownerType;
    json["ownerApp"] = session.appID.toStdString();
    json["ownerPin"] = session.pin.toStdString();
    json["displayName"] = session.maskedPin.toStdString();
    json["unreadCount"] = session.unreadCount;
    json["lastMessage"] = session.lastMsg.toStdString();
    // The cast names the JSON library's own 64-bit type, so the choice of overload does not depend
    // on what u64 is.
    json["lastTime"] = Json::UInt64(session.lastTimestamp);
    return json;
}

QSessionInfo SystemTrayIcon::sysNotifyToSession(const FrameRecord& record)
{
    QSessionInfo session;
    // A record of another type gives a default session with an empty id.
    const auto* notify = dynamic_cast<const DialogNotifyMsg*>(&record);
    if (!notify)
        return session;
    session.sessionType = notify->sessionType;
    session.sessionID = QString::fromStdString(notify->sessionId);
    // With owner type 1, reminderKind puts the session among the chat messages.
    if (notify->sessionType == 2)
        session.ownerType = 1;
    session.pin = QString::fromStdString(notify->pin);
    session.appID = QString::fromStdString(notify->app);
    session.unreadCount = notify->unreadCount;
    // The plain text is wrapped as a message: an object of type 1 whose "texts" array holds one
    // entry of type 1 with the content.
    Json::Value text(Json::objectValue);
    text["type"] = 1;
    text["content"] = notify->content;
    Json::Value body(Json::objectValue);
    body["type"] = 1;
    body["texts"].append(text);
    session.lastMsg = QString::fromStdString(JSONUtils::stringFromJSON(body));
    return session;
}

void SystemTrayIcon::slotShowNativeNotification(const QString& json)
{
    // The counterpart of receivedNewMessage: the page may ask for native popups only in the new UI
    // mode, so a message is announced by one of the two and not by both.
    if (!m_newUIMode)
        return;
    Json::Value value;
    if (!JSONUtils::parseJSON(json.toStdString(), value) || !value.isObject())
        return;
    if (!fromCore<&VORQCore::settingService>())
        return;
    const std::string type = JSONUtils::optString("type", value);
    if (type == "customer_message") {
        // A missing "session" reads as a null value, which sessionFromJson turns into an empty
        // session; the next test then drops it.
        QSessionInfo session = sessionFromJson(value["session"]);
        if (session.sessionType != 4 || session.sessionID.isEmpty())
            return;
        // addUnreadSession ignores a count of 0, so a message sent without a count is taken as one
        // unread.
        if (session.unreadCount == 0)
            session.unreadCount = 1;
        addUnreadSession(session);
        startFlashIcon(!m_unreadSessions.isEmpty());
        // The merged list has no part here: mode 2 shows the ordinary popup even when merging is
        // switched on.
        const int mode = reminderMode(1);
        playRingtone(reminderRingtone(1));
        if (mode == 1) {
            popupMainWindow(true);
        } else {
            if (modeShowsPopup(mode))
                showMessagePopup(session);
            popupMainWindow(false);
        }
    } else if (type == "notice") {
        const Json::Value& object = value["notice"];
        QNoticeMessage notice;
        if (object.isObject()) {
            notice.pType = JSONUtils::optInt("pType", object);
            notice.title = QString::fromStdString(JSONUtils::optString("title", object));
            notice.content = QString::fromStdString(JSONUtils::optString("content", object));
            notice.msgID = QString::fromStdString(JSONUtils::optString("msgID", object));
            notice.mid = JSONUtils::optUInt64("mid", object);
        }
        playRingtone(reminderRingtone(1));
        if (modeShowsPopup(reminderMode(1)))
            showNoticePopup(notice);
    }
}

// The page reports what happened to a customer session, and the same handlers run as for the
// core's events. Other actions and other session types are ignored.
void SystemTrayIcon::slotUpdateNativeNotificationSession(const QString& json)
{
    if (!m_newUIMode)
        return;
    Json::Value value;
    if (!JSONUtils::parseJSON(json.toStdString(), value) || !value.isObject())
        return;
    const QSessionInfo session = sessionFromJson(value["session"]);
    if (session.sessionType != 4 || session.sessionID.isEmpty())
        return;
    const std::string action = JSONUtils::optString("action", value);
    if (action == "read")
        readSession(session);
    else if (action == "reply")
        replySession(session);
}

void SystemTrayIcon::slotDialogFrameSysNotify(FrameRecordPtr record)
{
    const auto* notify = dynamic_cast<const DialogNotifyMsg*>(record.get());
    if (!notify || m_newUIMode)
        return;
    // The action "add" stands for a new message; any other is taken as the session having been
    // read. The message argument stays empty because the text travels in lastMsg.
    if (notify->action == "add") {
        receivedNewMessage(sysNotifyToSession(*notify), std::string());
        return;
    }
    // readSession needs only the id to find the entry, and the types to tell whether the session
    // is a merged one.
    QSessionInfo session;
    session.sessionType = notify->sessionType;
    session.sessionID = QString::fromStdString(notify->sessionId);
    if (notify->sessionType == 2)
        session.ownerType = 1;
    session.pin = QString::fromStdString(notify->pin);
    session.appID = QString::fromStdString(notify->app);
    readSession(session);
}

// Tells the page which session was clicked. Without an id or without the main web view the call
// ends quietly, and openSession has already shown the window.
void SystemTrayIcon::notifyWebSessionClick(const QSessionInfo& session)
{
    if (!m_newUIMode || session.sessionID.isEmpty())
        return;
    Json::Value payload(Json::objectValue);
    payload["type"] = "customer_message";
    payload["session"] = sessionToJson(session);
    if (ICefWebWidget* view = VORQBrowser::Instance()->GetCefViewFromMap(QString::fromLatin1(kMainWebView)))
        view->ExecuteJavaScript(FormatJsMsg::BuildJsMsgForString(
            QStringLiteral("onNativeNotificationClick"), QString::fromStdString(JSONUtils::stringFromJSON(payload))));
}

// Uses the same page function as a session click; the page tells the two apart by "type". No
// notice is named in the message.
void SystemTrayIcon::notifyWebNoticeClick()
{
    if (!m_newUIMode)
        return;
    Json::Value payload(Json::objectValue);
    payload["type"] = "notice";
    if (ICefWebWidget* view = VORQBrowser::Instance()->GetCefViewFromMap(QString::fromLatin1(kMainWebView)))
        view->ExecuteJavaScript(FormatJsMsg::BuildJsMsgForString(
            QStringLiteral("onNativeNotificationClick"), QString::fromStdString(JSONUtils::stringFromJSON(payload))));
}

} // namespace vorq
