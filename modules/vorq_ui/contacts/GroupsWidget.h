#pragma once

#include "vorq_base/Types.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QMap>
#include <QVector>
#include <QWidget>

#include <memory>

class QGroupInfo;
class QTeamInfo;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class GroupsDelegate;
class TreeWidget;

// The "Groups" page: "Sales Group" with the sale teams first, then the other teams,
// each with its groups, from the group service's list reports.
class VORQ_UI_EXPORT GroupsWidget : public QWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit GroupsWidget(QWidget* parent = nullptr);
    ~GroupsWidget() override;

    void init();
    void adjustForDpi() override;
    TreeWidget* tree() const { return m_tree; }
    // Takes every record.
    void showGroups(const QVector<QTeamInfo*>& saleTeams, const QMap<QString, QVector<QGroupInfo*>>& saleGroups,
        const QVector<QTeamInfo*>& teams, const QMap<QString, QVector<QGroupInfo*>>& groups);

private:
    GroupsDelegate* m_delegate = nullptr; // the tree's
    TreeWidget* m_tree = nullptr;
    QVBoxLayout* m_layout = nullptr;
    std::shared_ptr<WeakFlag> m_alive;
    // The group service's registration of this page's list observer.
    u64 m_listToken = 0;
};

} // namespace vorq
