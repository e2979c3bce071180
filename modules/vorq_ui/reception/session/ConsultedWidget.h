#pragma once

#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include "vorq_base/Types.h"
#include "vorq_core/SessionTypes.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

#include <memory>
#include <vector>

class QButtonGroup;
class QCustomerInfo;
class QSpacerItem;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class BaseWidget;
class CurrentRowFollower;
class GroupTitleWidget;
class PushButton;
class TreeWidget;

// The page "Consulted": an accordion of the agent's past contacts and the customer lists
// to follow up. Only the open group is subscribed to its list (the to-do list also from
// the start until its group first closes).
class VORQ_UI_EXPORT ConsultedWidget : public QWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    // The groups, in their order on the page.
    enum Group
    {
        RecentMark = 0,
        NoOrder,
        NoPay,
        RecentContacts,
        Blacklist,
        Todo,
        GroupCount
    };

    explicit ConsultedWidget(QWidget* parent = nullptr);
    ~ConsultedWidget() override;

    void init();
    QStringList getExpandState() const { return m_expandStates; }
    void setExpandState(const QStringList& states);
    void setNoOrderExpandState();
    void setNoPayExpandState();
    void batchSetStarredChanged(int state);
    void adjustForDpi() override;

    GroupTitleWidget* title(Group group) const { return m_titles.value(group); }
    TreeWidget* tree(Group group) const { return m_trees.value(group); }
    PushButton* filterButton() const { return m_filterButton; }
    PushButton* markClearButton() const { return m_markClearButton; }
    BaseWidget* markTips() const { return m_markTips; }

protected:
    void changeEvent(QEvent* event) override;

protected slots:
    void slotGroupTitleChanged(bool checked);
    void slotGroupTitleClicked();
    void slotDeleteSession(QSessionInfo sessionInfo);
    void slotFilterBtn();
    void slotMarkClearBtn();
    void slotSwitchPrevSession();
    void slotSwitchNextSession();
    void slotEscapeKeyEvent();

private:
    void initUi();
    void initForDpi();
    BaseWidget* initMarkTips();
    void initConnectSignals();
    void adjustForLanguage();
    void addCustomerListObserver(int listType);
    void removeCustomerListObserver(int listType);
    void changeCustomerListObserver(int listType, bool on);
    void changeSessionListListener(bool on);
    void customerCountObserver(bool on);
    void todoSessionCountObserver(bool on);
    void sessionTreeInit(int kind, const std::vector<QSessionInfo>& sessions);
    void waiterTreeInit(int listType, const QVector<QCustomerInfo*>& customers);
    // Brings the tree to the customers in place; takes the records.
    static void showCustomers(TreeWidget* tree, QVector<QCustomerInfo*>& customers);
    void updateGroupTitle();
    TreeWidget* getExpandTree() const;
    int groupOf(const QObject* title) const;

    QVector<GroupTitleWidget*> m_titles;
    PushButton* m_filterButton = nullptr;
    PushButton* m_markClearButton = nullptr;
    int m_markFilterState = 0;
    BaseWidget* m_markTips = nullptr;
    QVector<TreeWidget*> m_trees;
    CurrentRowFollower* m_rowFollower = nullptr;
    QStringList m_expandStates;
    QButtonGroup* m_titleButtons = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QSpacerItem* m_spacer = nullptr;
    std::shared_ptr<WeakFlag> m_alive;
    int m_batchClearState = 0;
    unsigned m_counts[GroupCount] = {};
    // The to-do list is followed from the start until its group first closes.
    bool m_todoFollowed = false;
    // The page's own registrations: of each group's customer list, and of the past sessions.
    u64 m_listTokens[GroupCount] = {};
    u64 m_historyToken = 0;
};

} // namespace vorq
