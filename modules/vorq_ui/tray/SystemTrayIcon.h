#pragma once

#include "vorq_base/Types.h"
#include "vorq_cef_business/FrameRecords.h"
#include "vorq_ui/tray/TrayIcon.h"
#include "vorq_ui_export.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QVector>

#include <json/value.h>

#include <functional>
#include <memory>
#include <string>

class MRAccountInfo;
class QMergeReminder;
class QMergeReminderObserver;
class QNoticeMessage;
class QSessionInfo;
class QTimer;
class WeakFlag;
struct QNewMessageObserver;
class QNewNoticeObserver;

namespace vorq {

class IncomingNoAgentDialog;
class Menu;
class MergeReminderDialog;

// Turns the core's message events into the agent's desktop signals: the tray icon with
// the agent's presence, blinking while sessions hold unread messages, the taskbar flash
// of the main window, ring tones, the new-message popup and the unread list, the notice
// and to-do reminders, and the tray menu. In the web layout the main web page reports
// messages and hears the popups' clicks instead of the chat service. One per main
// window; GUI thread only.
class VORQ_UI_EXPORT SystemTrayIcon : public QObject
{
    Q_OBJECT
public:
    // Milliseconds since the epoch; the ring tones' throttle reads it.
    using Clock = std::function<u64()>;

    // The main window is not owned; a vorq::MainWindow is shown, raised and quit through
    // its own operations, any other widget is shown and raised.
    SystemTrayIcon(QWidget* mainWindow, QObject* parent);
    ~SystemTrayIcon() override;

    void init(bool withTrayIcon);
    void uninit();
    void setUserStatus(const QString& name, int status);
    // The tool tip again in the current language.
    void retranslate();
    void setNewUIMode(bool on);
    void showTrayMessageList(bool show);

    void receivedNewMessage(const QSessionInfo& session, const std::string& message);
    void readSession(const QSessionInfo& session);
    void replySession(const QSessionInfo& session);
    // The server closed the consultation.
    void closeSession(const QSessionInfo& session);
    void startFlashIcon(bool on);
    void stopFlashIcon();
    void showIcon();
    void playRingtone(int tone);
    bool isMergeReminder(const QSessionInfo& session) const;
    void addUnreadSession(const QSessionInfo& session);
    void showMessagePopup(const QSessionInfo& session);
    void showUnreadList();
    // The tray's menu, at the pointer; by a key at the icon, with the keyboard in it.
    void showContextMenu(bool byKey = false);
    void switchPresence(int presence);
    // The tray menu's Quit: asked first while customers wait for an answer (unread).
    void askQuit();
    QString currentUserPin() const;

    void receivedNewNotice(const QNoticeMessage& notice);
    void showNoticePopup(const QNoticeMessage& notice);
    void receivedTodoReminder(int type, const std::string& title, const std::string& content);
    void receivedIncoming(const std::string& notice);
    void setMergeReminderEnabled(bool on);
    void updateMergeReminders(int accountCount, int awaitingCount, int ownCount,
                              const QVector<QMergeReminder*>& reminders, u64 refreshId);
    void switchMergeReminderAccount(int ownCount, const MRAccountInfo& account, u64 refreshId);

    void notifyWebSessionClick(const QSessionInfo& session);
    void notifyWebNoticeClick();
    static QSessionInfo sessionFromJson(const Json::Value& json);
    static Json::Value sessionToJson(const QSessionInfo& session);
    static QSessionInfo sysNotifyToSession(const FrameRecord& record);

    // The unread sessions, newest first.
    const QVector<QSessionInfo*>& unreadSessions() const { return m_unreadSessions; }
    TrayIcon* trayIcon() const { return m_trayIcon; }
    bool isFlashing() const { return m_flashTimer != nullptr; }
    // The picture the icon shows now, and the presence whose picture it is.
    QIcon shownIcon() const { return m_shownIcon; }
    int presence() const { return m_presence; }
    // The menu while it runs; null otherwise.
    QWidget* contextMenu() const;
    void setClock(Clock clock);

public slots:
    void openSession(int sessionType, QString sessionID);
    void slotActivated(vorq::TrayIcon::ActivationReason reason);
    void slotFlashTimeout();
    void slotListConfirm(int option);
    void slotHotKeyIconActivated();
    void slotShowNativeNotification(const QString& json);
    void slotUpdateNativeNotificationSession(const QString& json);
    void slotDialogFrameSysNotify(vorq::FrameRecordPtr record);
    void slotViewNotice();
    void slotNoAgentDialogHidden();

private:
    void addObservers();
    void clearUnreadSessions();
    int takeUnreadSession(const QString& sessionID);
    void showMainWindow();
    void popupMainWindow(bool show);
    void fillContextMenu(Menu* menu);
    bool menuOpen() const;
    // A popup shown while the menu is open goes under it.
    void keepMenuOnTop();

    std::shared_ptr<WeakFlag> m_aliveToken;
    TrayIcon* m_trayIcon = nullptr;
    QPointer<QWidget> m_mainWindow;
    QNewMessageObserver* m_newMessageObserver = nullptr;
    QNewNoticeObserver* m_newNoticeObserver = nullptr;
    u64 m_sessionCloseToken = 0;
    QVector<QSessionInfo*> m_unreadSessions;
    // Kept to be told apart; the core owns it once registered.
    QMergeReminderObserver* m_mergeReminderObserver = nullptr;
    QPointer<MergeReminderDialog> m_mergeReminderDialog;
    bool m_mergeReminderOn = false;
    // Gone once the popup has closed itself.
    QPointer<IncomingNoAgentDialog> m_noAgentDialog;
    bool m_todoPending = false;
    int m_todoType = 0;
    std::string m_todoTitle;
    std::string m_todoContent;
    QTimer* m_flashTimer = nullptr;
    QIcon m_stateIcon;
    QIcon m_emptyIcon;
    QIcon m_shownIcon;
    bool m_blinkOn = false;
    u64 m_lastRingTime = 0;
    int m_lastRingtone = 0;
    int m_presence = 0;
    QString m_userName;
    bool m_newUIMode = false;
    Clock m_clock;
    QPointer<QWidget> m_menu;
    QPointer<QWidget> m_quitQuestion;
    // The one that trays showing their own menus (the D-Bus ones) show.
    std::unique_ptr<Menu> m_trayMenu;
};

} // namespace vorq
