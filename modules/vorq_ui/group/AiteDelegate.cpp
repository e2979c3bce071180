/*
 * Supplies the mention tree with rows 32 pixels high before scaling, each drawn by an AiteCell,
 * leaves row flags and the release of row data to GroupRows, and turns a click on a member row
 * into sigMemberClicked.
 */
#include "AiteDelegate.h"

#include "AiteCell.h"
#include "GroupRows.h"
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
    return GroupRows::rowFlags(node);
}

void AiteDelegate::releaseNodeData(int nodeType, void* data)
{
    GroupRows::releaseRow(nodeType, data);
}

QString AiteDelegate::accessibleText(TreeNode* node, ITreeCell*) const
{
    const QGroupMemberInfo* member = GroupRows::memberOf(node);
    return member ? AiteCell::memberName(*member) : QString();
}

void AiteDelegate::leftClicked(Cell, TreeNode* node, int)
{
    // Rows of another type or without data are ignored, so the cast is reached only for a member
    // row that has its data.
    if (!node || node->nodeType() != kMemberNode || !node->userData)
        return;
    const auto* member = static_cast<const QGroupMemberInfo*>(node->userData);
    emit sigMemberClicked(member->app, member->pin, member->nickname);
}

} // namespace vorq
