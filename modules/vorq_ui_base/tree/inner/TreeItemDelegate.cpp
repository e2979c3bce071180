/*
 * Draws rows by finding or making a cached cell for the node and handing it the row's state, and
 * forwards sizes and events to the tree delegate while there is one. The cache list is ordered by
 * use, oldest first, and painting alone reorders it; lookups for events leave it as it is. Between
 * beginPaint and endPaint the rows drawn are collected and each is told which part of it is
 * exposed.
 */
#include "TreeItemDelegate.h"

#include "TreeCell.h"

#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include "vorq_base/Logger.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace vorq {

namespace {

const int kMinimumCells = 10;
// The cursor a row is told while the mouse is not over the viewport: beside every row.
const QPoint kNoCursor(-(1 << 20), -(1 << 20));

} // namespace

struct TreeItemDelegatePrivate
{
    ITreeDelegate* delegate;
    QList<TreeCell*> cells;
    TreeWidget* view;
    int viewHeight = 0;
    int cacheLimit = kMinimumCells;
    bool painting = false;
    QRegion exposed;
    QRegion paintedRows;

    int find(const TreeNode* node) const
    {
        for (int i = 0; i < cells.size(); ++i) {
            if (cells.at(i)->node() == node)
                return i;
        }
        return -1;
    }

    int findDropped(const QString& key) const
    {
        // A cell that never drew has no node and an empty dropped key, so an empty key would match
        // it.
        if (key.isEmpty())
            return -1;
        for (int i = 0; i < cells.size(); ++i) {
            if (!cells.at(i)->node() && cells.at(i)->droppedKey() == key)
                return i;
        }
        return -1;
    }

    // Tries the cell bound to this node, then one waiting for its key, then, with the cache full,
    // the least recently used one; only below the limit is a new cell created. The chosen cell
    // ends up last in the list. A reused cell may still hold another node here: TreeCell::drawCell
    // rebinds it.
    TreeCell* cellForNode(TreeNode* node)
    {
        const int found = find(node);
        if (found >= 0) {
            cells.move(found, cells.size() - 1);
            return cells.last();
        }
        const int kept = findDropped(node->nodeKey());
        if (kept >= 0) {
            cells.move(kept, cells.size() - 1);
            return cells.last();
        }
        if (cells.size() >= cacheLimit) {
            cells.move(0, cells.size() - 1);
            return cells.last();
        }
        // Created without a parent, so the cache list is its only owner and whoever takes it out
        // deletes it.
        auto* cell = new TreeCell(view, delegate, delegate ? delegate->createCell(node) : nullptr);
        cells.append(cell);
        return cell;
    }
};

TreeItemDelegate::TreeItemDelegate(TreeWidget* view, ITreeDelegate* delegate, QObject* parent)
    : QStyledItemDelegate(parent)
    , d(new TreeItemDelegatePrivate{delegate, {}, view, 0, kMinimumCells, false, QRegion(), QRegion()})
{
}

TreeItemDelegate::~TreeItemDelegate()
{
    d->delegate = nullptr;
    clearCells();
    delete d;
}

void TreeItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!painter) {
        LOG_WARN("TreeItemDelegate::paint painter is null!");
        return;
    }
    if (!index.isValid())
        return;
    auto* node = static_cast<TreeNode*>(index.internalPointer());
    TreeCellOption cellOption;
    cellOption.selected = option.state & QStyle::State_Selected;
    cellOption.hovered = option.state & QStyle::State_MouseOver;
    cellOption.expanded = option.state & QStyle::State_Open;
    cellOption.rect = option.rect;
    cellOption.layoutMode = d->delegate ? d->delegate->layoutMode() : 0;
    cellOption.exposed = option.rect;
    if (d->painting) {
        d->paintedRows += option.rect;
        // A row covering y 40 to 79 in a paint exposing y 60 to 99 is told 60 to 79. With several
        // exposed pieces the bounding rectangle also spans the gaps between them. Outside
        // beginPaint and endPaint the whole row counts as exposed.
        cellOption.exposed = (d->exposed & option.rect).boundingRect();
    }
    cellOption.cursorPos = d->view->hoverPos().value_or(kNoCursor);
    d->cellForNode(node)->drawCell(index, node, painter, cellOption);
}

QSize TreeItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!d->delegate)
        return QSize(option.rect.width(), DpiTool::scaleDefault(50));
    auto* node = index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
    // Measuring asks the delegate alone, so laying out many rows neither creates cells nor pushes
    // any out of the cache. An invalid index is passed on as a null node.
    return d->delegate->cellSizeHint(node, option.rect);
}

TreeItemDelegate::Cell TreeItemDelegate::cellForIndex(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    const int found = d->find(static_cast<TreeNode*>(index.internalPointer()));
    return found < 0 ? nullptr : d->cells.at(found)->cell();
}

void TreeItemDelegate::removeCell(TreeNode* node)
{
    if (!node)
        return;
    // Cells are matched by node address, so one left behind could be taken for a later node
    // allocated at the same place.
    const int found = d->find(node);
    if (found >= 0)
        delete d->cells.takeAt(found);
}

void TreeItemDelegate::clearCells()
{
    // The list is emptied before the cells are destroyed, so a lookup made during their
    // destruction finds none of them.
    const QList<TreeCell*> cells = std::move(d->cells);
    d->cells.clear();
    qDeleteAll(cells);
}

void TreeItemDelegate::beginPaint(const QRegion& exposed)
{
    d->painting = true;
    d->exposed = exposed;
}

QRegion TreeItemDelegate::endPaint()
{
    d->painting = false;
    d->exposed = QRegion();
    return std::exchange(d->paintedRows, QRegion());
}

void TreeItemDelegate::dropNodes()
{
    // Runs backwards because takeAt shifts the later entries. A cell still waiting from an earlier
    // drop is kept as well, with its key.
    for (int i = d->cells.size() - 1; i >= 0; --i) {
        TreeCell* cell = d->cells.at(i);
        if (cell->cell() && cell->cell()->rebindsByKey() && (cell->node() || !cell->droppedKey().isEmpty()))
            cell->dropNode();
        else
            delete d->cells.takeAt(i);
    }
}

void TreeItemDelegate::resizeCache(const QSize& size)
{
    d->viewHeight = size.height();
    int limit = kMinimumCells;
    const int rowHeight = d->delegate ? d->delegate->cellHeight() : 0;
    // The division drops the partly visible row before doubling: height 630 with rows of 50 gives
    // 12 * 2 = 24, while height 200 gives 8 and is raised to 10.
    if (rowHeight > 0)
        limit = std::max(kMinimumCells, d->viewHeight / rowHeight * 2);
    if (limit == d->cacheLimit)
        return;
    d->cacheLimit = limit;
    while (d->cells.size() > limit)
        delete d->cells.takeFirst();
}

void TreeItemDelegate::dropTreeDelegate()
{
    // Each TreeCell holds its own copy of the delegate pointer, so the cells must go too, not just
    // the pointer here.
    clearCells();
    d->delegate = nullptr;
}

void TreeItemDelegate::showTooltip(Cell cell, TreeNode* node, int area)
{
    // The shared pointer held for the call keeps the application cell alive even if the handler
    // empties the cache; the other forwards that take a cell rely on the same.
    if (d->delegate)
        d->delegate->showTooltip(std::move(cell), node, area);
}

void TreeItemDelegate::hoverProcess(Cell cell, TreeNode* node, int area, const QRect& rect)
{
    if (d->delegate)
        d->delegate->hoverProcess(std::move(cell), node, area, rect);
}

void TreeItemDelegate::hoverLeave()
{
    if (d->delegate)
        d->delegate->hoverLeave();
}

void TreeItemDelegate::leftClicked(Cell cell, TreeNode* node, int area)
{
    if (d->delegate)
        d->delegate->leftClicked(std::move(cell), node, area);
}

void TreeItemDelegate::rightClicked(Cell cell, TreeNode* node, int area)
{
    if (d->delegate)
        d->delegate->rightClicked(std::move(cell), node, area);
}

void TreeItemDelegate::keyActivated(Cell cell, TreeNode* node)
{
    if (d->delegate)
        d->delegate->keyActivated(std::move(cell), node);
}

void TreeItemDelegate::returnPressed(Cell cell, TreeNode* node)
{
    if (d->delegate)
        d->delegate->returnPressed(std::move(cell), node);
}

void TreeItemDelegate::curNodeChanged(TreeNode* node)
{
    if (d->delegate)
        d->delegate->curNodeChanged(node);
}

void TreeItemDelegate::escEventAction(TreeNode* node)
{
    if (d->delegate)
        d->delegate->escEventAction(node);
}

void TreeItemDelegate::doubleClicked(Cell cell, TreeNode* node)
{
    if (d->delegate)
        d->delegate->doubleClicked(std::move(cell), node);
}

} // namespace vorq
