/*
 * Tells the tree how to size, flag, read out and free the nodes of the follower list, and turns a
 * click on an agent into sigSelected with that agent's app and pin. Each method goes by the node
 * type, which is what says which record userData points to.
 */
#include "WaiterSelectorDelegate.h"

#include "WaiterSelectorCell.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/utils/OrganisationList.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeNode.h"

namespace vorq {

int WaiterSelectorDelegate::cellHeight()
{
    return DpiTool::scaleDefault(32);
}

QSize WaiterSelectorDelegate::cellSizeHint(TreeNode* node, const QRect& rect)
{
    const bool agent = node && node->nodeType() == kAgentNode;
    // Agents get 60 to make room for the face; groups, and a null node, get the 32 that cellHeight
    // gives.
    return QSize(rect.width(), DpiTool::scaleDefault(agent ? 60 : 32));
}

ITreeDelegate::Cell WaiterSelectorDelegate::createCell(TreeNode*)
{
    return std::make_shared<WaiterSelectorCell>();
}

Qt::ItemFlags WaiterSelectorDelegate::nodeFlags(TreeNode* node)
{
    if (!node)
        return Qt::NoItemFlags;
    if (node->nodeType() == kAgentNode)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A group can't be selected, but it stays enabled.
    return Qt::ItemIsEnabled;
}

void WaiterSelectorDelegate::releaseNodeData(int nodeType, void* data)
{
    // The cast back to the real type is what lets the right destructor run, so a node's type must
    // match the record it was made with. Data of another type is left alone.
    if (nodeType == kGroupNode)
        delete static_cast<QAdvisoryGroup*>(data);
    else if (nodeType == kAgentNode)
        delete static_cast<QUserInfo*>(data);
}

QString WaiterSelectorDelegate::accessibleText(TreeNode* node, ITreeCell*) const
{
    if (!node || !node->userData)
        return QString();
    // The same text as the painted row, so what is read out and what is seen stay alike.
    if (node->nodeType() == kGroupNode)
        return WaiterSelectorCell::groupTitle(*static_cast<const QAdvisoryGroup*>(node->userData));
    if (node->nodeType() == kAgentNode)
        return OrganisationList::agentText(*static_cast<const QUserInfo*>(node->userData));
    return QString();
}

void WaiterSelectorDelegate::leftClicked(Cell, TreeNode* node, int)
{
    if (!node || node->nodeType() != kAgentNode || !node->userData)
        return;
    const auto* agent = static_cast<const QUserInfo*>(node->userData);
    emit sigSelected(agent->app, agent->pin);
}

} // namespace vorq
