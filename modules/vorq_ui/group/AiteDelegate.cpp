#include "AiteDelegate.h"

#include "AiteCell.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeNode.h"

namespace vorq {

int AiteDelegate::cellHeight()
{
    return DpiTool::scaleDefault(32);
}

QSize AiteDelegate::cellSizeHint(TreeNode*, const QRect& rect)
{
    return QSize(rect.width(), DpiTool::scaleDefault(32));
}

ITreeDelegate::Cell AiteDelegate::createCell(TreeNode*)
{
    return std::make_shared<AiteCell>();
}

Qt::ItemFlags AiteDelegate::nodeFlags(TreeNode* node)
{
    if (!node)
        return Qt::NoItemFlags;
    if (node->nodeType() == kHeaderNode)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void AiteDelegate::releaseNodeData(int nodeType, void* data)
{
    if (!data)
        return;
    if (nodeType == kHeaderNode)
        delete static_cast<QTeamInfo*>(data);
    else if (nodeType == kMemberNode)
        delete static_cast<QGroupMemberInfo*>(data);
}

void AiteDelegate::leftClicked(Cell, TreeNode* node, int)
{
    if (!node || node->nodeType() != kMemberNode || !node->userData)
        return;
    const auto* member = static_cast<const QGroupMemberInfo*>(node->userData);
    emit sigMemberClicked(member->app, member->pin, member->nickname);
}

} // namespace vorq
