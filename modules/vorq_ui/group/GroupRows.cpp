/*
 * Gives the group windows' member lists one shared way to read, name, draw and free their rows.
 * The node type decides what a row's untyped data is, so the type and the record stored with it
 * must agree throughout.
 */
#include "GroupRows.h"

#include "vorq_core/GroupTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QFrame>
#include <QPainter>

namespace vorq {

const char GroupRows::kAllMembersPin[] = "all";

QGroupMemberInfo* GroupRows::memberOf(TreeNode* node)
{
    // The type is the only guard for the cast below, since userData itself carries no type.
    if (!node || node->nodeType() != kMemberNode)
        return nullptr;
    return static_cast<QGroupMemberInfo*>(node->userData);
}

QString GroupRows::memberName(const QGroupMemberInfo& member)
{
    if (!member.gnamecard.isEmpty())
        return member.gnamecard;
    return member.nickname.isEmpty() ? member.pin : member.nickname;
}

void GroupRows::drawBackground(QPainter* painter, const TreeCellOption& option)
{
    // Filled for every row, so the corners outside the rounded mark show the row colour. The
    // painter's state is saved only when a mark follows.
    painter->fillRect(option.rect, QColor(0xFD, 0xFD, 0xFD));
    if (!option.hovered && !option.selected)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // Hover wins over selection.
    painter->setBrush(option.hovered ? QColor(0xEF, 0xF3, 0xFF) : QColor(0xE1, 0xE9, 0xFE));
    const qreal radius = DpiTool::scaleDefault(4);
    painter->drawRoundedRect(option.rect, radius, radius);
    painter->restore();
}

Qt::ItemFlags GroupRows::rowFlags(TreeNode* node)
{
    if (!node)
        return Qt::NoItemFlags;
    if (node->nodeType() == kHeaderNode)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void GroupRows::releaseRow(int nodeType, void* data)
{
    if (!data)
        return;
    // The cast restores the real type so that the right destructor runs; data of other node types
    // is not freed here.
    if (nodeType == kHeaderNode)
        delete static_cast<QTeamInfo*>(data);
    else if (nodeType == kMemberNode)
        delete static_cast<QGroupMemberInfo*>(data);
}

QFrame* GroupRows::separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color:#EFF3FF;"));
    return line;
}

} // namespace vorq
