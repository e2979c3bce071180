#pragma once

#include "TrayPeerObservers.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_ui_base/PopupWidget.h"
#include "vorq_ui_export.h"

#include <QPointer>

#include <memory>

class QGroupInfo;
class QLabel;
class QTimer;
class QUserInfo;

namespace vorq {

class ClickableCard;
class ElidedLabelEx;
class RoundedWidget;
class UserHeadWidget;

// A new message while the workbench is not active: the peer's head and name, the summary
// of the last message and, for a waiting customer, how long they have waited. At the
// bottom-right of the screen; hides once the cursor stayed away for kTicksOutside ticks or
// the workbench becomes active. Shown without taking the keyboard from where the agent
// types; takeKeyboard (the tray menu's entry) gives it the keyboard on its card, where
// Space or Return opens the chat and Escape closes it and gives the keyboard back. One per
// process, never deleted.
class VORQ_UI_EXPORT TrayMessageDialog : public PopupWindow
{
    Q_OBJECT
public:
    static constexpr int kTicksOutside = 20;

    // The popup when this call made it (connect to it then), else null.
    static TrayMessageDialog* showTrayMessage(const QString& title, const QSessionInfo& session, QWidget* mainWindow,
                                              QWidget* parent);
    static void hideDialog();
    // Out of the way of the tray's menu, its message kept for the menu's entry.
    static void setAside();
    // Only when the popup shows that session.
    static void hideSessionDialog(const QSessionInfo& session);
    // The one popup, or null before the first message.
    static TrayMessageDialog* current();

    ~TrayMessageDialog() override;

    const QSessionInfo& shownSession() const { return m_session; }
    // Shows the popup's message again, activated, with the keyboard on its card.
    void takeKeyboard();

signals:
    void sigViewSession(int sessionType, QString sessionID);

public slots:
    void slotCheckHover();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TrayMessageDialog(const QString& title, QWidget* mainWindow, QWidget* parent);
    void initUi(const QString& title);
    void setSessionInfo(const QSessionInfo& session);
    void resetSession();
    void addObservers();
    void removeObservers();
    void setNames(const QString& name, const QString& alias, const QString& shop);
    void layoutNames();
    void nameCard();
    void refreshNoReplyTime();
    void onUserChanged(const QUserInfo& user);
    void onGroupChanged(const QGroupInfo& group);
    void onSessionChanged(const QSessionInfo& session);
    void openShownSession();
    // Hidden, the session let go, the window again one that never takes the keyboard.
    void closePopup();

    // The popup lives on past a main window: its tick finds it gone.
    QPointer<QWidget> m_mainWindow;
    // The window that had the keyboard before takeKeyboard, which gets it back on Escape.
    QPointer<QWidget> m_keyboardWasIn;
    ClickableCard* m_content = nullptr;
    UserHeadWidget* m_head = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_shop = nullptr;
    ElidedLabelEx* m_message = nullptr;
    RoundedWidget* m_badge = nullptr;
    QLabel* m_arrow = nullptr;
    QTimer* m_timer = nullptr;
    int m_hoverCount = 0;
    QSessionInfo m_session;
    QString m_nameText;
    QString m_aliasText;
    QString m_shopText;
    int m_nameWidth = 0;
    int m_shopWidth = 0;
    TrayPeerObservers m_peer;
};

} // namespace vorq
