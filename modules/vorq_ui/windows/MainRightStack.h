#pragma once

#include "vorq_core/NoticeTypes.h"
#include "vorq_ui_export.h"

#include <QPointer>
#include <QStackedWidget>
#include <QString>
#include <QWeakPointer>

class IWidgetViewDelegate;

namespace vorq {

class BKChatPanelWidget;
class ReceptionContainerWidget;
class ToolsPanelWidget;

// The pages of the classic layout, addressed by name ("Reception", "Chat", "Contacts", "App",
// "Data", "Todo", "Settings", "CommonPage"; compared exactly). Reception and tools live as long
// as the stack, chat from its first opening on; every other page is built anew by each opening,
// and any opening frees the one before.
class VORQ_UI_EXPORT MainRightStack : public QStackedWidget
{
    Q_OBJECT
public:
    MainRightStack(const QWeakPointer<IWidgetViewDelegate>& viewDelegate, QWidget* parent = nullptr);
    ~MainRightStack() override;

    // Builds the reception and tools pages, reception shown; once, right after construction.
    void init();
    bool isCurrentReceptionWidget() const;
    // The keyboard on the page shown, unless a control of it has it already: on reception
    // the input box of the open chat, else the consultation list; on another page its first
    // control in the order drawn. Each page switch calls it once the page shows, and so does
    // the stack's first showing (the login, a layout built anew).
    void focusCurrentPage();
    // A chat was opened, whichever way (a list, the contacts, a search, the tray, a notice,
    // a reminder, a key): once its page shows, the keyboard goes to the chat's box (the chat
    // page's view, whose page puts it in its message field), unless it is in the reception's
    // session lists, whose Up and Down open the chats.
    void chatOpened();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void sigToolsSwitchWidget(QString strWidgetName);
    void sigUpdateReceptionLayoutConfig(QReceptionWindowLayout layout);
    void sigUpdateReceptionChatLayoutConfig(QReceptionChatLayout layout);
    // Settings opened from outside the left bar: no navigation button stands for it.
    void sigNoNavWidgetChecked();
    // The agent leaves that page (Escape on the settings): back to the page before it.
    void sigLeavePageWithoutButton();

public slots:
    void slotSwitchCurWidget(QString strWidgetName);
    // "CommonPage" needs the URL; an empty one is refused and the page shown stays.
    void slotOpenWidget(QString strWidgetName, QString pluginID, QString url);
    void slotSwitchSettingWidget();
    void slotJumpSetting(int navID);
    void slotLoginSetting();
    // Every waiter setting lands on the waiter section.
    void slotSwitchWaiterSetting(int level2ID);
    void slotSwitchAiAssistanceSetting();
    void slotOpenClearCacheSetting();
    void slotUpdateReceptionLayoutConfig(QReceptionWindowLayout layout);
    void slotUpdateReceptionChatLayoutConfig(QReceptionChatLayout layout);

private:
    // After a page switch the keyboard leaves a control outside the pages (the left bar's).
    void placeFocus(bool switched);
    // The box of the chat the page shows; null when it shows none.
    QWidget* chatBox() const;
    void placeInChat();
    void focusBox(QWidget* box);
    void dropTransientPage();
    void showTransientPage(QWidget* page);
    // Opens Settings from a shortcut; navID below 0 leaves the scroll position alone.
    void openSettings(int navID);

    QWeakPointer<IWidgetViewDelegate> m_viewDelegate;
    ReceptionContainerWidget* m_receptionPage = nullptr;
    BKChatPanelWidget* m_chatPage = nullptr;
    // The page of the last "Contacts", "Data", "Todo", "Settings" or "CommonPage", or null.
    QWidget* m_transientPage = nullptr;
    ToolsPanelWidget* m_toolsPage = nullptr;
    // The first web page the window shows logs in through the passport first.
    bool m_firstWebPage = true;
    bool m_toolsRelayed = false;
    // Until the keyboard was first placed on a page.
    bool m_placeDue = true;
    // A chat opened whose box has not taken the keyboard yet.
    bool m_chatDue = false;
    // Where the keyboard was as the chat opened.
    QPointer<QWidget> m_chatOpenedFrom;
    // The page's first control the keyboard was put on for want of the box or the list,
    // while the keyboard has not gone to another control of the window since.
    QPointer<QWidget> m_fallback;
    // The control outside the pages that had the keyboard as the last switch began.
    QPointer<QWidget> m_switchedFrom;
    // The last switch came while another window had the keyboard: not placed yet.
    bool m_switchOwed = false;
};

} // namespace vorq
