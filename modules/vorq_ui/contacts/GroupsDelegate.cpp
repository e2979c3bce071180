/*
 * Every decision here turns on a node's type number: it sets the row height, whether the row can
 * be selected, which record class the untyped userData is cast to, and which class frees it. Rows
 * are painted by GroupCell objects that createCell() hands out. Opening a chat builds a session
 * from the group record and passes it to the session service; the keyboard path runs through the
 * same method.
 */
#include "GroupsDelegate.h"

#include "ContactsDelegate.h"
#include "GroupCell.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QCursor>
#include <QToolTip>

namespace vorq {

int GroupsDelegate::cellHeight()
{
    return DpiTool::scaleDefault(32);
}

QSize GroupsDelegate::cellSizeHint(TreeNode* node, const QRect& rect)
{
    if (!node)
        return QSize(rect.width(), DpiTool::scaleDefault(50));
    // Before scaling, a team row is 32 high and any other node 60.
    return QSize(rect.width(), DpiTool::scaleDefault(node->nodeType() == kTeamNode ? 32 : 60));
}

ITreeDelegate::Cell GroupsDelegate::createCell(TreeNode*)
{
    return std::make_shared<GroupCell>();
}

Qt::ItemFlags GroupsDelegate::nodeFlags(TreeNode* node)
{
    if (!node)
        return Qt::NoItemFlags;
    if (node->nodeType() == kTeamNode)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void GroupsDelegate::releaseNodeData(int nodeType, void* data)
{
    // Deleting through a void pointer would run no destructor, so the type number picks the class.
    // It must therefore match the record stored in the node.
    if (nodeType == kTeamNode)
        delete static_cast<QTeamInfo*>(data);
    else if (nodeType == kGroupNode)
        delete static_cast<QGroupInfo*>(data);
}

QString GroupsDelegate::accessibleText(TreeNode* node, ITreeCell*) const
{
    if (!node || !node->userData)
        return QString();
    if (node->nodeType() == kTeamNode)
        return static_cast<const QTeamInfo*>(node->userData)->teamName;
    if (node->nodeType() == kGroupNode)
        return static_cast<const QGroupInfo*>(node->userData)->nickname;
    return QString();
}

void GroupsDelegate::showTooltip(Cell cell, TreeNode* node, int area)
{
    if (cell && node && area == kNameArea)
        QToolTip::showText(QCursor::pos(), UiUtils::plainToolTip(cell->tooltipText(area)));
}

void GroupsDelegate::doubleClicked(Cell, TreeNode* node)
{
    if (!node || node->nodeType() != kGroupNode || !node->userData)
        return;
    const std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>();
    if (!sessions)
        return;
    const auto* group = static_cast<const QGroupInfo*>(node->userData);
    QSessionInfo session;
    session.sessionType = 2;
    session.ownerType = group->groupType;
    session.pin = group->pin;
    // The group's pin serves as both the pin and the session ID.
    session.sessionID = group->pin;
    // Type 2 switches with 4 and is then activated as well; other types switch with 5 only.
    if (group->groupType == 2) {
        sessions->switchSession(session, 4, true);
        sessions->activateSession(session, true);
    } else {
        sessions->switchSession(session, 5, true);
    }
}

void GroupsDelegate::keyActivated(Cell cell, TreeNode* node)
{
    // The keyboard's double click: a single click only chooses the row.
    doubleClicked(cell, node);
}

} // namespace vorq
