/*
 * Supplies the defaults a delegate falls back on when it overrides nothing. Most handlers do
 * nothing, and the drag and drop methods refuse: no types, no data, no actions. Only the key
 * handlers lead anywhere: returnPressed calls keyActivated, which calls leftClicked, so overriding
 * leftClicked alone also answers the keyboard.
 */
#include "ITreeDelegate.h"

#include <utility>

namespace vorq {

ITreeDelegate::ITreeDelegate() = default;

void ITreeDelegate::beforeDrawCell(Cell, TreeNode*) {}

void ITreeDelegate::showTooltip(Cell, TreeNode*, int) {}

QString ITreeDelegate::accessibleText(TreeNode*, ITreeCell*) const
{
    return QString();
}

void ITreeDelegate::hoverEnter(Cell, TreeNode*) {}

void ITreeDelegate::hoverProcess(Cell, TreeNode*, int, const QRect&) {}

void ITreeDelegate::hoverLeave() {}

void ITreeDelegate::leftClicked(Cell, TreeNode*, int) {}

void ITreeDelegate::rightClicked(Cell, TreeNode*, int) {}

void ITreeDelegate::keyActivated(Cell cell, TreeNode* node)
{
    // A key has no position in the row, so the area is -1, as hitTest's negative "none".
    leftClicked(std::move(cell), node, -1);
}

void ITreeDelegate::returnPressed(Cell cell, TreeNode* node)
{
    keyActivated(std::move(cell), node);
}

void ITreeDelegate::curNodeChanged(TreeNode*) {}

void ITreeDelegate::escEventAction(TreeNode*) {}

void ITreeDelegate::doubleClicked(Cell, TreeNode*) {}

QStringList ITreeDelegate::mimeTypes() const
{
    return QStringList();
}

QMimeData* ITreeDelegate::mimeData(TreeNode*) const
{
    return nullptr;
}

bool ITreeDelegate::canDropMimeData(const QMimeData*, TreeNode*) const
{
    return false;
}

bool ITreeDelegate::dropMimeData(const QMimeData*, TreeNode*)
{
    return false;
}

Qt::DropActions ITreeDelegate::supportedDropActions() const
{
    return Qt::IgnoreAction;
}

Qt::DropActions ITreeDelegate::supportedDragActions() const
{
    return Qt::IgnoreAction;
}

} // namespace vorq
