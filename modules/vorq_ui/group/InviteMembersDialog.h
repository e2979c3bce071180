#pragma once

#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

#include <QString>
#include <QVector>

#include <memory>

class QLabel;
class QPushButton;
class QUserInfo;
class WeakFlag;

namespace vorq {

class EmptyWidget;
class InviteMembersDelegate;
class SearchFrame;
class TreeWidget;

// "Invite group members": customers or colleagues picked on the left, the picked people on
// the right, one invitation for all of them. One dialog exists at a time.
class VORQ_UI_EXPORT InviteMembersDialog : public DialogBase
{
    Q_OBJECT
public:
    static constexpr int kCustomersTab = 1;
    static constexpr int kOrganisationTab = 2;

    // Closes an open dialog (with sigClosed) and opens one for the group.
    static InviteMembersDialog* openDialog(int groupType, const QString& groupId, QWidget* parent);
    static InviteMembersDialog* currentDialog();
    ~InviteMembersDialog() override;

    void setGroup(int groupType, const QString& groupId);
    void cancelAction() override;

    TreeWidget* candidateTree() const { return m_candidates; }
    TreeWidget* selectedTree() const { return m_selected; }
    SearchFrame* searchFrame() const { return m_search; }
    QString countText() const;

signals:
    void sigClosed();

public slots:
    void slotConfirm();
    void slotNavBarSwitch(int btnID);
    void slotSearchTextChanged(const QString& key);
    void slotSelectedUser(const QUserInfo& info);
    void slotDeselectUser(const QUserInfo& info);
    void slotDeselectMember(const QUserInfo& info);

private:
    explicit InviteMembersDialog(QWidget* parent);
    void initUi();
    void initLeftLayout(class QVBoxLayout* column);
    void initRightLayout(class QVBoxLayout* column);
    void loadCustomers();
    void loadOrgUsers();
    void searchCustomerCandidates(const QString& key);
    void searchOrgCandidates(const QString& key);
    // Shows the list when it answers the latest request, else frees it.
    void fillCandidates(quint64 serial, const QVector<QUserInfo*>& users, bool search);
    // A new request: earlier answers, of any tab, are dropped.
    quint64 nextRequest();
    void updateSelectedCount();

    std::shared_ptr<WeakFlag> m_alive;
    // Held disabled while an invitation is on its way, so that it goes once.
    QPushButton* m_confirm = nullptr;
    int m_groupType = 1;
    QString m_groupId;
    SearchFrame* m_search = nullptr;
    int m_tab = 0;
    InviteMembersDelegate* m_candidateDelegate = nullptr;
    TreeWidget* m_candidates = nullptr;
    EmptyWidget* m_noResults = nullptr;
    QLabel* m_count = nullptr;
    InviteMembersDelegate* m_selectedDelegate = nullptr;
    TreeWidget* m_selected = nullptr;
    EmptyWidget* m_nobodySelected = nullptr;
    quint64 m_serial = 0;
};

} // namespace vorq
