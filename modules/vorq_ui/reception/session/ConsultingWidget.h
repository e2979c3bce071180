#pragma once

#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include "vorq_base/Types.h"
#include "vorq_core/SessionTypes.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QHBoxLayout;
class QSpacerItem;
class QTimer;
class QUnreadCountObserver;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class CurrentRowFollower;
class GroupTitleWidget;
class SessionDelegate;
class ToolButton;
class TreeWidget;

// How the agent left the three groups: 0 untouched, 1 last expanded, 2 last collapsed.
struct VORQ_UI_EXPORT ConsultingExpandStates
{
    int online = 0;
    int robotReplied = 0;
    int message = 0;
};

// The page "Consulting": the agent's current sessions in three groups (online, robot
// replied, offline messages), as the session service delivers and orders them.
class VORQ_UI_EXPORT ConsultingWidget : public QWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit ConsultingWidget(QWidget* parent = nullptr);
    ~ConsultingWidget() override;

    // Reads the merchant's vendor id for the business tags; the core's by default. Set
    // before init.
    using VendorIdReader = std::function<std::string()>;
    void setVendorIdReader(VendorIdReader reader);
    void init();
    ConsultingExpandStates expandStates() const { return m_expandStates; }
    void expandStates(const ConsultingExpandStates& states);
    void selectCurrentSession(int kind, bool expand);
    void adjustForDpi() override;

    // The pieces the panel and the tests look at.
    TreeWidget* onlineTree() const { return m_onlineTree; }
    TreeWidget* robotRepliedTree() const { return m_robotTree; }
    TreeWidget* messageTree() const { return m_messageTree; }
    GroupTitleWidget* onlineTitle() const { return m_onlineTitle; }
    GroupTitleWidget* robotRepliedTitle() const { return m_robotTitle; }
    GroupTitleWidget* messageTitle() const { return m_messageTitle; }
    // Whether the one-second redraw of the waiting times runs.
    bool noReplyTimerActive() const;

protected:
    void changeEvent(QEvent* event) override;

protected slots:
    void slotSortBtn();
    void slotClearBtn();
    void slotChangeLayoutMode();
    void slotGroupTitleChanged(bool checked);
    void slotGroupTitleClicked();
    void slotDeleteConsulting(QSessionInfo sessionInfo);
    void slotDeleteLeave(QSessionInfo sessionInfo);
    void slotRefreshNoReply();
    void slotSwitchPrevSession();
    void slotSwitchNextSession();
    void slotEscapeKeyEvent();
    void changeSessionCellLayout();

private:
    void initUi();
    void initForDpi();
    void adjustForLanguage();
    void fitToolButtons();
    void sessionListObserverInit(int kind);
    void removeObserver(int kind);
    void unreadCountObserverInit();
    void removeUnreadCountObserver();
    void sessionTreeInit(int kind, const std::vector<QSessionInfo>& sessions, int layoutMode, int showAutoReply);
    void changeTreeLayoutMode(int kind, int layoutMode);
    void changeSpacerItem();
    void showOnlineConsultTitle();
    void showRobotRepliedTitle();
    void showLeaveTitle();
    void expandConsultingList(bool expand);
    void expandRobotRepliedList(bool expand);
    void expandLeaveList(bool expand);
    void moveConsultToHistory(int kind, const QSessionInfo& session);
    void loadBizTags();
    // The tree holding the session, or null.
    TreeWidget* findHolder(const QString& sessionID) const;
    void expandHolder(TreeWidget* holder, bool expand);
    // The same, its group expanded on the way.
    TreeWidget* holderTree(const QString& sessionID);
    // The tree holding the open session, its row current; null when it is not listed.
    TreeWidget* openHolder();
    ToolButton* makeToolButton(const char* objectName);

    std::shared_ptr<WeakFlag> m_alive;
    VendorIdReader m_vendorIdReader;
    bool m_pendingExpand = false;
    ConsultingExpandStates m_expandStates;
    ToolButton* m_sortButton = nullptr;
    ToolButton* m_clearButton = nullptr;
    ToolButton* m_routineButton = nullptr;
    ToolButton* m_tightButton = nullptr;
    QHBoxLayout* m_toolLayout = nullptr;
    QUnreadCountObserver* m_unreadObserver = nullptr;
    GroupTitleWidget* m_onlineTitle = nullptr;
    GroupTitleWidget* m_robotTitle = nullptr;
    GroupTitleWidget* m_messageTitle = nullptr;
    SessionDelegate* m_onlineDelegate = nullptr;
    TreeWidget* m_onlineTree = nullptr;
    SessionDelegate* m_robotDelegate = nullptr;
    TreeWidget* m_robotTree = nullptr;
    SessionDelegate* m_messageDelegate = nullptr;
    TreeWidget* m_messageTree = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QButtonGroup* m_messageButtonGroup = nullptr;
    QSpacerItem* m_spacer = nullptr;
    QTimer* m_noReplyTimer = nullptr;
    CurrentRowFollower* m_rowFollower = nullptr;
    u64 m_lastMoveTick = 0;
    // The page's own list registrations (kinds 1 and 2).
    u64 m_listTokens[2] = {0, 0};
    u64 m_bizTagListToken = 0;
};

} // namespace vorq
