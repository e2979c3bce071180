#pragma once

#include "vorq_core/NoticeTypes.h"
#include "vorq_ui_export.h"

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

signals:
    void sigToolsSwitchWidget(QString strWidgetName);
    void sigUpdateReceptionLayoutConfig(QReceptionWindowLayout layout);
    void sigUpdateReceptionChatLayoutConfig(QReceptionChatLayout layout);
    // Settings opened from outside the left bar: no navigation button stands for it.
    void sigNoNavWidgetChecked();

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
};

} // namespace vorq
