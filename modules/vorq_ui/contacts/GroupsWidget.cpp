/*
 * Subscribes to the group service's list reports and turns each one into a fresh set of tree
 * nodes. init() builds the layout and tree before it registers the observer, because a report goes
 * straight to the tree. Each report hands over raw records: showGroups() moves them into nodes or
 * deletes them, and when the page is gone the callback deletes them itself. The WeakFlag shared
 * with the callback tells the two cases apart.
 */
#include "GroupsWidget.h"

#include "GroupsDelegate.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/utils/RecordNode.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QVBoxLayout>

namespace vorq {

namespace {

void freeGroups(const QVector<QTeamInfo*>& teams, const QMap<QString, QVector<QGroupInfo*>>& groups)
{
    qDeleteAll(teams);
    for (const QVector<QGroupInfo*>& list : groups)
        qDeleteAll(list);
}

} // namespace

GroupsWidget::GroupsWidget(QWidget* parent)
    : QWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
}

GroupsWidget::~GroupsWidget()
{
    // Dropped first, so that a report arriving from here on fails its lock() and frees its records
    // without touching the page.
    m_alive.reset();
    // Zero means nothing was registered, as when init() never ran or found no service.
    if (m_listToken) {
        if (const std::shared_ptr<GroupService> service = fromCore<&VORQCore::groupService>())
            service->removeGroupListRegistration(m_listToken);
        m_listToken = 0;
    }
}

void GroupsWidget::init()
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    adjustForDpi();
    m_delegate = new GroupsDelegate;
    m_tree = new TreeWidget(m_delegate, this);
    Accessibility::nameTranslated(m_tree, staticMetaObject.className(), QT_TR_NOOP("Groups"));
    m_tree->init();
    m_tree->setIndentation(0);
    m_layout->addWidget(m_tree);

    const std::shared_ptr<GroupService> service = fromCore<&VORQCore::groupService>();
    if (!service)
        return;
    auto* observer = new QGroupListObserver;
    // The callback holds only a weak reference; a shared one would keep the flag alive after the
    // page and the check would always pass.
    std::weak_ptr<WeakFlag> alive = m_alive;
    observer->groupListChanged =
        [alive, this](const QVector<QTeamInfo*>& saleTeams, const QMap<QString, QVector<QGroupInfo*>>& saleGroups,
            const QVector<QTeamInfo*>& teams, const QMap<QString, QVector<QGroupInfo*>>& groups) {
            if (alive.lock()) {
                showGroups(saleTeams, saleGroups, teams, groups);
                return;
            }
            freeGroups(saleTeams, saleGroups);
            freeGroups(teams, groups);
        };
    m_listToken = service->addGroupListObserver(observer);
}

void GroupsWidget::adjustForDpi()
{
    // Null until init() has made the layout.
    if (m_layout)
        m_layout->setContentsMargins(DpiTool::scaleDefault(10), 0, DpiTool::scaleDefault(10), 0);
}

void GroupsWidget::showGroups(const QVector<QTeamInfo*>& saleTeams,
    const QMap<QString, QVector<QGroupInfo*>>& saleGroups, const QVector<QTeamInfo*>& teams,
    const QMap<QString, QVector<QGroupInfo*>>& groups)
{
    auto* rootTeam = new QTeamInfo;
    rootTeam->teamType = 2;
    rootTeam->teamID = QStringLiteral("C_GROUP_ROOT");
    rootTeam->teamName = tr("Sales Group");
    TreeNode* root = RecordNode::make(m_delegate, GroupsDelegate::kTeamNode, rootTeam->teamID, rootTeam);
    QVector<TreeNode*> nodes{root};
    auto appendTeams = [this](const QVector<QTeamInfo*>& list, const QMap<QString, QVector<QGroupInfo*>>& byTeam,
                           const std::function<void(TreeNode*)>& attach) {
        // A working copy: take() below removes each team's groups once they have a row, so what
        // stays behind belongs to no listed team. With teams A and B and groups under A and C, A
        // gets a header, B is deleted and C's groups are freed after the loop.
        QMap<QString, QVector<QGroupInfo*>> left = byTeam;
        for (QTeamInfo* team : list) {
            if (!team)
                continue;
            // A key with an empty list still gives a header. A second record with the same team ID
            // is deleted, since the first one took the entry.
            if (!left.contains(team->teamID)) {
                delete team;
                continue;
            }
            TreeNode* header = RecordNode::make(m_delegate, GroupsDelegate::kTeamNode, team->teamID, team);
            for (QGroupInfo* group : left.take(team->teamID)) {
                if (group)
                    header->appendChild(
                        RecordNode::make(m_delegate, GroupsDelegate::kGroupNode, group->pin, group));
            }
            attach(header);
        }
        // Groups of teams that were not listed have no row.
        for (const QVector<QGroupInfo*>& rest : left)
            qDeleteAll(rest);
    };
    // Sale teams hang under the root node, while the other teams become top-level nodes after it.
    appendTeams(saleTeams, saleGroups, [root](TreeNode* header) { root->appendChild(header); });
    appendTeams(teams, groups, [&nodes](TreeNode* header) { nodes.append(header); });
    m_tree->replaceNodes(nodes, true);
}

} // namespace vorq
