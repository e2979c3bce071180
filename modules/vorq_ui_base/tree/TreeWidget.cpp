#include "TreeWidget.h"

#include "ITreeCell.h"
#include "ITreeDelegate.h"
#include "TreeNode.h"
#include "inner/TreeItemDelegate.h"
#include "inner/TreeModel.h"

#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/UiTimings.h"
#include "vorq_ui_base/UiUtils.h"

#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QHoverEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMultiHash>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <utility>
#include <vector>

namespace vorq {

namespace {

const u64 kSlowRebuild = 200;
// Row moves, insertions and removals a sync announces one by one; past them one reset is
// cheaper for the view, which lays out all rows again at every move.
const int kMaxSyncSteps = 16;

bool isGroup(const TreeNode* node)
{
    return node && node->nodeType() == TreeNode::kGroupType;
}

bool hasGroupChild(const TreeNode* node)
{
    for (int row = 0; row < node->childCount(); ++row) {
        if (isGroup(node->child(row)))
            return true;
    }
    return false;
}

void hideShownTooltip()
{
    if (QToolTip::isVisible())
        QToolTip::hideText();
}

QPoint positionOf(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return static_cast<QMouseEvent*>(event)->pos();
    case QEvent::ToolTip:
        return static_cast<QHelpEvent*>(event)->pos();
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
        return static_cast<QHoverEvent*>(event)->pos();
    default:
        return QPoint();
    }
}

// Calls visit(node, index) for every group reached from the root through groups, in row
// order, each before the groups inside it; without recursion.
template <typename Visit>
void forEachGroup(TreeModel* model, Visit visit)
{
    std::vector<std::pair<TreeNode*, QModelIndex>> pending;
    auto addGroupsOf = [&](TreeNode* parent, const QModelIndex& parentIndex) {
        for (int row = parent->childCount() - 1; row >= 0; --row) {
            TreeNode* child = parent->child(row);
            if (isGroup(child))
                pending.emplace_back(child, model->index(row, 0, parentIndex));
        }
    };
    addGroupsOf(model->rootNode(), QModelIndex());
    while (!pending.empty()) {
        const auto [group, index] = pending.back();
        pending.pop_back();
        visit(group, index);
        addGroupsOf(group, index);
    }
}

} // namespace

TreeWidget::TreeWidget(ITreeDelegate* delegate, QWidget* parent)
    : QTreeView(parent)
    , m_treeDelegate(delegate)
    , m_model(new TreeModel(delegate, this))
    , m_itemDelegate(new TreeItemDelegate(this, delegate, this))
{
    // Before every reset the cells let go of nodes that may be deleted in it.
    qRegisterMetaType<TreeNode*>();
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, m_itemDelegate, &TreeItemDelegate::dropNodes);
    applyViewSettings();
    // Every change of the rows is one of these (a change below the top level is a reset).
    connect(m_model, &QAbstractItemModel::modelReset, this, &TreeWidget::checkRows);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TreeWidget::checkRows);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TreeWidget::checkRows);
    // Before the view's own handling of the move, which may lay the rows out at once.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeMoved, this,
            [this](const QModelIndex& parent, int first, int last, const QModelIndex&, int destination) {
                if (parent.isValid())
                    noteOtherChange();
                else
                    noteMove(first, last, destination);
            });
    connect(m_model, &QAbstractItemModel::modelReset, this, &TreeWidget::noteOtherChange);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TreeWidget::noteOtherChange);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TreeWidget::noteOtherChange);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &TreeWidget::noteOtherChange);
    connect(this, &QTreeView::expanded, this, &TreeWidget::noteOtherChange);
    connect(this, &QTreeView::collapsed, this, &TreeWidget::noteOtherChange);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
}

TreeWidget::~TreeWidget()
{
    stopHoverTimer();
    removeAll();
    m_itemDelegate->dropTreeDelegate();
    m_model->dropTreeDelegate();
    delete m_treeDelegate;
}

void TreeWidget::init()
{
    applyViewSettings();
}

void TreeWidget::initUi()
{
    applyViewSettings();
}

void TreeWidget::applyViewSettings()
{
    setHeaderHidden(true);
    setIndentation(0);
    setAnimated(false);
    setModel(m_model);
    setItemDelegate(m_itemDelegate);
    setExpandsOnDoubleClick(false);
}

void TreeWidget::checkRows()
{
    if (!m_treeDelegate)
        return;
    const TreeNode* root = m_model->rootNode();
    const bool sizedByType = m_treeDelegate->heightFollowsType();
    bool leaves = true;
    bool oneType = sizedByType;
    bool filled = root->childCount() > 0;
    // Every change of the rows walks them: a list that can gain from neither stops at once.
    for (int row = 0; leaves && (oneType || filled) && row < root->childCount(); ++row) {
        TreeNode* node = root->child(row);
        leaves = node->childCount() == 0;
        oneType = oneType && node->nodeType() == root->child(0)->nodeType();
        filled = filled && m_treeDelegate->cellFillsRow(node);
    }
    // Read at the next layout, which every change of the rows asks for.
    if (sizedByType)
        setUniformRowHeights(leaves && oneType);
    m_rowsHideBackground = leaves && filled;
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, m_rowsHideBackground);
}

void TreeWidget::appendNode(TreeNode* node)
{
    if (node)
        m_model->rootNode()->appendChild(node);
}

void TreeWidget::replaceNodes(const QVector<TreeNode*>& nodes, bool keepState)
{
    LOG_INFO("vorq::TreeWidget::replaceNodes enter");
    const u64 start = TimeCorrector::tickCount();
    QStringList expanded;
    QStringList currentPath;
    if (keepState) {
        expandNodeList(expanded);
        m_model->nodeFromIndex(currentIndex())->parentKeys(currentPath);
    }
    rebuild(nodes);
    if (keepState) {
        setCurrentNode(currentPath);
        restoreExpandState(expanded);
    }
    const u64 end = TimeCorrector::tickCount();
    if (end - start > kSlowRebuild)
        LOG_WARN("replace nodes " << nodes.size() << "," << start << "," << end);
    LOG_INFO("vorq::TreeWidget::replaceNodes leave");
}

void TreeWidget::replaceNodes(const QVector<TreeNode*>& nodes, QStringList& expandedIds)
{
    const u64 start = TimeCorrector::tickCount();
    rebuild(nodes);
    restoreExpandState(expandedIds);
    const u64 end = TimeCorrector::tickCount();
    if (end - start > kSlowRebuild)
        LOG_WARN("replace nodes " << nodes.size() << "," << start << "," << end);
}

void TreeWidget::rebuild(const QVector<TreeNode*>& nodes)
{
    // One reset; nodes given again are kept, every other node is deleted. Cells that
    // rebind by key wait for the new nodes of their keys.
    m_itemDelegate->dropNodes();
    m_model->rootNode()->replaceChilds(nodes);
}

void TreeWidget::syncNodes(const QStringList& keys, const NodeSync& sync)
{
    TreeNode* root = m_model->rootNode();
    auto rowKey = [root](int row) { return root->child(row)->nodeKey(); };
    auto findRow = [&](const QString& key, int from) {
        for (int row = from; row < root->childCount(); ++row) {
            if (rowKey(row) == key)
                return row;
        }
        return -1;
    };
    int changedFrom = -1;
    auto flushChanged = [&](int end) {
        if (changedFrom >= 0)
            m_model->topRowsChanged(changedFrom, end - 1);
        changedFrom = -1;
    };
    int steps = 0;
    // The keys the list holds, made at the first row it no longer holds.
    QSet<QString> listed;
    // The keys the rows hold, made at the first key no row holds.
    QSet<QString> held;
    for (int at = 0; at < keys.size();) {
        if (at < root->childCount() && rowKey(at) == keys.at(at)) {
            if (sync.refresh(root->child(at), at)) {
                if (changedFrom < 0)
                    changedFrom = at;
            } else {
                flushChanged(at);
            }
            ++at;
            continue;
        }
        flushChanged(at);
        if (++steps > kMaxSyncSteps) {
            resyncFrom(at, keys, sync);
            return;
        }
        const int found = findRow(keys.at(at), at + 1);
        if (found < 0) {
            // With the keys after it that no row holds, in one step.
            if (held.isEmpty()) {
                for (int row = at; row < root->childCount(); ++row)
                    held.insert(rowKey(row));
            }
            int end = at + 1;
            while (end < keys.size() && !held.contains(keys.at(end)))
                ++end;
            QVector<TreeNode*> made;
            made.reserve(end - at);
            for (int row = at; row < end; ++row)
                made.append(sync.make(row));
            m_model->insertTopRows(at, made);
            at = end;
            continue;
        }
        const int wanted = keys.indexOf(rowKey(at), at + 1);
        if (wanted < 0) {
            // With the rows after it that the list no longer holds, in one step.
            if (listed.isEmpty())
                listed = QSet<QString>(keys.begin(), keys.end());
            int last = at;
            while (last + 1 < root->childCount() && !listed.contains(rowKey(last + 1)))
                ++last;
            removeTopRows(at, last);
        } else if (wanted > found) {
            // The row here went further down than the wanted one came up.
            m_model->moveTopRow(at, std::min(wanted, root->childCount() - 1));
        } else {
            m_model->moveTopRow(found, at);
        }
    }
    flushChanged(keys.size());
    if (root->childCount() > keys.size())
        removeTopRows(keys.size(), root->childCount() - 1);
}

void TreeWidget::removeTopRows(int first, int last)
{
    for (int row = first; row <= last; ++row)
        m_itemDelegate->removeCell(m_model->rootNode()->child(row));
    m_model->removeTopRows(first, last);
}

void TreeWidget::resyncFrom(int row, const QStringList& keys, const NodeSync& sync)
{
    TreeNode* root = m_model->rootNode();
    QVector<TreeNode*> nodes;
    nodes.reserve(keys.size());
    QMultiHash<QString, TreeNode*> spare;
    for (int at = 0; at < root->childCount(); ++at) {
        if (at < row)
            nodes.append(root->child(at));
        else
            spare.insert(root->child(at)->nodeKey(), root->child(at));
    }
    for (int at = row; at < keys.size(); ++at) {
        const auto kept = spare.find(keys.at(at));
        if (kept == spare.end()) {
            nodes.append(sync.make(at));
            continue;
        }
        TreeNode* node = kept.value();
        spare.erase(kept);
        sync.refresh(node, at);
        nodes.append(node);
    }
    rebuild(nodes);
}

void TreeWidget::removeAll()
{
    LOG_INFO("vorq::TreeWidget::removeAll enter");
    m_itemDelegate->clearCells();
    m_model->rootNode()->removeChilds();
    LOG_INFO("vorq::TreeWidget::removeAll leave");
}

void TreeWidget::removeNode(QStringList path)
{
    TreeNode* found = m_model->rootNode()->child(path);
    if (!found || !found->parentNode())
        return;
    m_itemDelegate->removeCell(found);
    found->parentNode()->removeChild(found);
}

void TreeWidget::refreshData()
{
    LOG_INFO("vorq::TreeWidget::refreshData enter");
    viewport()->update();
    LOG_INFO("vorq::TreeWidget::refreshData leave");
}

void TreeWidget::refreshStaleAreas()
{
    if (!isVisible())
        return;
    const int bottom = viewport()->height();
    for (QModelIndex row = indexAt(QPoint(0, 0)); row.isValid(); row = indexBelow(row)) {
        const QRect rect = visualRect(row);
        if (rect.top() >= bottom)
            break;
        if (const std::shared_ptr<ITreeCell> cell = m_itemDelegate->cellForIndex(row)) {
            const QRect stale = cell->staleArea(rect);
            if (!stale.isEmpty())
                viewport()->update(stale);
        }
    }
}

TreeNode* TreeWidget::rootNode() const
{
    return m_model->rootNode();
}

int TreeWidget::nodeCount() const
{
    return m_model->rootNode()->childCount();
}

TreeNode* TreeWidget::node(int row) const
{
    return m_model->rootNode()->child(row);
}

TreeNode* TreeWidget::node(QStringList path) const
{
    return m_model->rootNode()->child(path);
}

TreeNode* TreeWidget::currentNode() const
{
    const QModelIndex current = currentIndex();
    if (nodeCount() == 0 || !current.isValid())
        return nullptr;
    return m_model->nodeFromIndex(current);
}

void TreeWidget::setCurrentNode(TreeNode* node)
{
    const QModelIndex index = m_model->indexFromNode(node);
    if (!index.isValid())
        return;
    // Already the one current and selected row: clearing and selecting it again would
    // paint it at every delivery of the list.
    QItemSelectionModel* selection = selectionModel();
    const QItemSelection selected = selection->selection();
    if (selection->currentIndex() == index && selected.size() == 1 && selected.first() == QItemSelectionRange(index))
        return;
    selection->clear();
    selection->setCurrentIndex(index, QItemSelectionModel::Select);
}

void TreeWidget::setCurrentNode(QStringList path)
{
    setCurrentNode(node(path));
}

void TreeWidget::selectNextNode()
{
    moveCurrent(1, false, false);
}

void TreeWidget::selectPrevNode()
{
    moveCurrent(-1, false, false);
}

void TreeWidget::switchNextNode()
{
    moveCurrent(1, true, true);
}

void TreeWidget::switchPrevNode()
{
    moveCurrent(-1, true, true);
}

void TreeWidget::moveCurrent(int step, bool wrap, bool tell)
{
    const int count = nodeCount();
    if (count == 0)
        return;
    // The current row counts as a top-level row, whatever its level.
    const TreeNode* current = currentNode();
    int target = (current ? current->row() : 0) + step;
    if (target < 0 || target >= count) {
        if (!wrap)
            return;
        target = target < 0 ? count - 1 : 0;
    }
    TreeNode* next = node(target);
    setCurrentNode(next);
    if (tell)
        m_itemDelegate->curNodeChanged(next);
}

void TreeWidget::escapeKeyEvent()
{
    const QModelIndex current = currentIndex();
    if (current.isValid())
        m_itemDelegate->escEventAction(m_model->nodeFromIndex(current));
}

void TreeWidget::expandAllNode(bool expand)
{
    forEachGroup(m_model, [this, expand](TreeNode*, const QModelIndex& index) { setExpanded(index, expand); });
}

void TreeWidget::expandNodeList(QStringList& ids)
{
    ids.clear();
    forEachGroup(m_model, [this, &ids](TreeNode*, const QModelIndex& index) {
        if (!isExpanded(index))
            return;
        const QString id = m_model->data(index, Qt::UserRole).toString();
        if (!id.isEmpty())
            ids.append(id);
    });
}

void TreeWidget::restoreExpandState(const QStringList& ids)
{
    if (ids.isEmpty())
        return;
    // For each saved identifier, the first row of a level whose identifier starts with it
    // (without regard to case) is opened when it is a group, and its rows are searched
    // in turn. Levels without groups open nothing and are skipped.
    std::vector<std::pair<TreeNode*, QModelIndex>> pending{{m_model->rootNode(), QModelIndex()}};
    while (!pending.empty()) {
        const auto [parent, parentIndex] = pending.back();
        pending.pop_back();
        if (!hasGroupChild(parent))
            continue;
        for (const QString& id : ids) {
            for (int row = 0; row < parent->childCount(); ++row) {
                TreeNode* child = parent->child(row);
                if (!child->nodeKey().startsWith(id, Qt::CaseInsensitive))
                    continue;
                const QModelIndex index = m_model->index(row, 0, parentIndex);
                if (isGroup(child) && !isExpanded(index)) {
                    expand(index);
                    pending.emplace_back(child, index);
                }
                break;
            }
        }
    }
}

int TreeWidget::scrollPos(bool vertical) const
{
    const QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    return bar ? bar->value() : 0;
}

void TreeWidget::scrollToPos(bool vertical, int pos)
{
    QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    if (bar)
        bar->setValue(qBound(bar->minimum(), pos, bar->maximum()));
}

void TreeWidget::noteMove(int first, int last, int destination)
{
    if (m_otherChangeWaits)
        return;
    // Qt names the place before which the rows go, counted before the move.
    const int low = std::min(first, destination);
    const int high = std::max(last, destination - 1);
    m_movedRows = m_movedRows ? std::make_pair(std::min(m_movedRows->first, low), std::max(m_movedRows->second, high))
                              : std::make_pair(low, high);
}

void TreeWidget::noteOtherChange()
{
    m_otherChangeWaits = true;
    m_movedRows.reset();
}

void TreeWidget::doItemsLayout()
{
    m_otherChangeWaits = false;
    if (!m_movedRows) {
        QTreeView::doItemsLayout();
        return;
    }
    const auto [first, last] = *m_movedRows;
    m_movedRows.reset();
    // The rows outside the span keep their places and looks: the view's paint of them all
    // is held back, the span painted instead.
    QWidget* rows = viewport();
    const bool held = rows->testAttribute(Qt::WA_UpdatesDisabled);
    rows->setAttribute(Qt::WA_UpdatesDisabled, true);
    QTreeView::doItemsLayout();
    rows->setAttribute(Qt::WA_UpdatesDisabled, held);
    // From the first row's top to the next row's, the rows' children among them; the last
    // row open, to the bottom.
    const QRect top = visualRect(m_model->index(first, 0));
    const QModelIndex lastRow = m_model->index(last, 0);
    const QModelIndex below = m_model->index(last + 1, 0);
    int bottom = rows->height();
    if (below.isValid())
        bottom = visualRect(below).top();
    else if (!isExpanded(lastRow))
        bottom = visualRect(lastRow).bottom() + 1;
    if (!top.isValid() || (below.isValid() && !visualRect(below).isValid())) {
        rows->update();
        return;
    }
    rows->update(QRect(0, top.top(), rows->width(), bottom - top.top()));
}

void TreeWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat())
        m_escapePressed = true;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    // Return and Space on a row do what its click does; on a group they open or close it.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && modifiers == Qt::NoModifier
        && currentIndex().isValid()) {
        if (!event->isAutoRepeat())
            activate(currentIndex(), key != Qt::Key_Space);
        event->accept();
        return;
    }
    // The Menu key and Shift+F10 open the current row's menu, as a right click does.
    if (((key == Qt::Key_Menu && modifiers == Qt::NoModifier) || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier))
        && currentIndex().isValid()) {
        if (!event->isAutoRepeat())
            openRowMenu(currentIndex());
        event->accept();
        return;
    }
    const QPersistentModelIndex before = currentIndex();
    QTreeView::keyPressEvent(event);
    if (currentIndex() != before)
        m_movedByKey = true;
}

void TreeWidget::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    const QModelIndex current = currentIndex();
    for (QModelIndex row = current; row.isValid(); row = row.parent()) {
        if (row.parent() == parent && row.row() >= start && row.row() <= end) {
            selectionModel()->clear();
            break;
        }
    }
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
}

void TreeWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat()) {
        if (event->key() == Qt::Key_Escape) {
            if (m_escapePressed && UiUtils::windowHasKeyboard(this))
                escapeKeyEvent();
            m_escapePressed = false;
        } else if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || m_movedByKey) {
            // Any key that moved the current row (Home, End, the page keys, a letter) tells
            // it as Up and Down do, once the key is let go.
            m_itemDelegate->curNodeChanged(m_model->nodeFromIndex(currentIndex()));
        }
        m_movedByKey = false;
    }
    QTreeView::keyReleaseEvent(event);
}

void TreeWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The row's menu comes on the release: the keyboard is on the list it belongs to,
        // also on one that a left click leaves in the box it opens.
        if (!hasFocus() && (focusPolicy() & Qt::TabFocus))
            setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void TreeWidget::focusInEvent(QFocusEvent* event)
{
    withoutFocusPaint([&] { QTreeView::focusInEvent(event); });
}

void TreeWidget::focusOutEvent(QFocusEvent* event)
{
    withoutFocusPaint([&] { QTreeView::focusOutEvent(event); });
}

void TreeWidget::withoutFocusPaint(const std::function<void()>& handle)
{
    QWidget* rows = viewport();
    const bool viewHeld = testAttribute(Qt::WA_UpdatesDisabled);
    const bool rowsHeld = rows->testAttribute(Qt::WA_UpdatesDisabled);
    const QPersistentModelIndex before = currentIndex();
    setAttribute(Qt::WA_UpdatesDisabled, true);
    rows->setAttribute(Qt::WA_UpdatesDisabled, true);
    handle();
    rows->setAttribute(Qt::WA_UpdatesDisabled, rowsHeld);
    setAttribute(Qt::WA_UpdatesDisabled, viewHeld);
    if (currentIndex() != before) {
        update(before);
        update(currentIndex());
    }
}

void TreeWidget::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    m_itemDelegate->resizeCache(event->size());
}

TreeItemDelegate::Cell TreeWidget::paintedCell(const QModelIndex& row) const
{
    TreeItemDelegate::Cell cell = m_itemDelegate->cellForIndex(row);
    if (cell || !row.isValid() || !viewport()->isVisible())
        return cell;
    // A row laid out but not painted yet has no cell: it is drawn once aside, so that a
    // click before the first paint reaches the row as it will look.
    const QRect rect = visualRect(row);
    QImage aside(rect.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&aside);
    painter.translate(-rect.topLeft());
    QStyleOptionViewItem option = viewOptions();
    option.rect = rect;
    m_itemDelegate->paint(&painter, option, row);
    return m_itemDelegate->cellForIndex(row);
}

QString TreeWidget::accessibleText(const QModelIndex& row) const
{
    TreeNode* node = row.isValid() ? m_model->nodeFromIndex(row) : nullptr;
    if (!node || !m_treeDelegate)
        return QString();
    return m_treeDelegate->accessibleText(node, m_itemDelegate->cellForIndex(row).get());
}

void TreeWidget::activate(const QModelIndex& row, bool byReturn)
{
    if (!row.isValid() || row.model() != m_model)
        return;
    TreeNode* node = m_model->nodeFromIndex(row);
    if (isGroup(node)) {
        setExpanded(row, !isExpanded(row));
        emit sigExpandedNode(node);
        return;
    }
    // As a click does: the row becomes the current one first.
    scrollTo(row);
    if (row.flags() & Qt::ItemIsSelectable)
        setCurrentIndex(row);
    const TreeItemDelegate::Cell cell = paintedCell(row);
    if (!cell)
        return;
    NestedLoop loop(this);
    if (byReturn)
        m_itemDelegate->returnPressed(cell, node);
    else
        m_itemDelegate->keyActivated(cell, node);
}

void TreeWidget::keyboardSearch(const QString& search)
{
    if (search.isEmpty() || !m_model)
        return;
    const qint64 now = m_searchClock.isValid() ? m_searchClock.elapsed() : -1;
    const bool goesOn = now >= 0 && now < QApplication::keyboardInputInterval();
    m_searchClock.start();
    m_searchText = goesOn ? m_searchText + search : search;
    // A word goes on from the current row; a new letter, or the same letter again, from
    // the one after it.
    const bool fromNext = !goesOn || m_searchText.count(m_searchText.at(0)) == m_searchText.size();
    const QString wanted = fromNext ? m_searchText.left(1) : m_searchText;
    QList<QModelIndex> rows;
    for (QModelIndex row = m_model->index(0, 0); row.isValid(); row = indexBelow(row))
        if (row.flags() & Qt::ItemIsSelectable)
            rows << row;
    if (rows.isEmpty())
        return;
    const int current = rows.indexOf(currentIndex());
    const int first = current < 0 ? 0 : fromNext ? current + 1 : current;
    for (int step = 0; step < rows.size(); ++step) {
        const QModelIndex row = rows.at((first + step) % rows.size());
        if (accessibleText(row).startsWith(wanted, Qt::CaseInsensitive)) {
            scrollTo(row);
            setCurrentIndex(row);
            return;
        }
    }
}

void TreeWidget::openRowMenu(const QModelIndex& row)
{
    if (!row.isValid() || row.model() != m_model)
        return;
    scrollTo(row);
    const TreeItemDelegate::Cell cell = paintedCell(row);
    if (!cell)
        return;
    stopHoverTimer();
    hideShownTooltip();
    NestedLoop loop(this);
    m_itemDelegate->rightClicked(cell, m_model->nodeFromIndex(row), -1);
}

bool TreeWidget::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        m_itemDelegate->beginPaint(static_cast<QPaintEvent*>(event)->region());
        // Flat rows without drops are drawn here as Qt's view draws them, less its question
        // to the window system for the pointer at every paint (a round trip), which only
        // the branch marks these rows lack would use.
        const bool flat =
            indentation() == 0 && !isAnimated() && dragDropMode() == NoDragDrop && header()->count() == 1;
        const auto drawRows = [this](const QRegion& region) {
            executeDelayedItemsLayout();
            const QRect bounds = region.boundingRect();
            const QStyleOptionViewItem base = viewOptions();
            QPainter painter(viewport());
            for (QModelIndex row = indexAt(QPoint(0, bounds.top())); row.isValid(); row = indexBelow(row)) {
                const QRect rect = visualRect(row);
                if (rect.top() > bounds.bottom())
                    break;
                QStyleOptionViewItem option = base;
                option.rect = QRect(0, rect.top(), viewport()->width(), rect.height());
                if (!region.intersects(option.rect))
                    continue;
                if (isExpanded(row))
                    option.state |= QStyle::State_Open;
                if (m_model->hasChildren(row))
                    option.state |= QStyle::State_Children;
                if (row.sibling(row.row() + 1, 0).isValid())
                    option.state |= QStyle::State_Sibling;
                drawRow(&painter, option, row);
            }
            return true;
        };
        const bool painted =
            flat ? drawRows(static_cast<QPaintEvent*>(event)->region()) : QTreeView::viewportEvent(event);
        const QRegion rows = m_itemDelegate->endPaint();
        if (m_rowsHideBackground) {
            QPainter painter(viewport());
            const QBrush background = viewport()->palette().brush(viewport()->backgroundRole());
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region() - rows)
                painter.fillRect(rect, background);
        }
        return painted;
    }
    const QEvent::Type type = event->type();
    // Kept from the hover events so that a paint asks the window system nothing; a scroll
    // under a resting mouse keeps the point and Qt moves its hovered row.
    if (type == QEvent::HoverEnter || type == QEvent::HoverMove)
        m_hoverPos = static_cast<QHoverEvent*>(event)->pos();
    else if (type == QEvent::HoverLeave)
        m_hoverPos.reset();
    const bool result = QTreeView::viewportEvent(event);
    if (type == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            stopHoverTimer();
            m_itemDelegate->hoverLeave();
            hideShownTooltip();
        }
        return result;
    }
    if (type == QEvent::HoverLeave) {
        viewport()->update();
        hideShownTooltip();
        m_itemDelegate->hoverLeave();
        return result;
    }
    if (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick && type != QEvent::ToolTip
        && type != QEvent::HoverEnter && type != QEvent::HoverMove)
        return result;

    const QPoint pos = positionOf(event);
    const QModelIndex row = indexAt(pos);
    const bool clicked = type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
    TreeItemDelegate::Cell cell = clicked ? paintedCell(row) : m_itemDelegate->cellForIndex(row);
    TreeNode* node = cell ? m_model->nodeFromIndex(row) : nullptr;
    auto area = [&] { return cell->hitTest(node, pos, visualRect(row)); };
    switch (type) {
    case QEvent::MouseButtonRelease: {
        if (!node)
            break;
        // A delegate may run a menu or a dialog from a click: the tree and its page wait for it.
        NestedLoop loop(this);
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button != Qt::LeftButton) {
            m_itemDelegate->rightClicked(cell, node, area());
        } else if (isGroup(node)) {
            setExpanded(row, !isExpanded(row));
            emit sigExpandedNode(node);
        } else {
            m_itemDelegate->leftClicked(cell, node, area());
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (node && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            NestedLoop loop(this);
            m_itemDelegate->doubleClicked(cell, node);
        }
        break;
    case QEvent::ToolTip:
        if (node)
            m_itemDelegate->showTooltip(cell, node, area());
        break;
    case QEvent::HoverEnter:
        update(row);
        hideShownTooltip();
        break;
    case QEvent::HoverMove:
        update(row);
        if (node) {
            if (area() >= 0)
                startHoverTimer();
            else
                stopHoverTimer();
        } else {
            stopHoverTimer();
            m_itemDelegate->hoverLeave();
        }
        hideShownTooltip();
        break;
    default:
        break;
    }
    return result;
}

void TreeWidget::startHoverTimer()
{
    if (!m_hoverTimer) {
        m_hoverTimer = new QTimer(this);
        m_hoverTimer->setSingleShot(true);
        connect(m_hoverTimer, &QTimer::timeout, this, &TreeWidget::hoverRested);
    }
    m_hoverTimer->start(UiTimings::current().treeHoverRest);
}

void TreeWidget::stopHoverTimer()
{
    if (m_hoverTimer)
        m_hoverTimer->stop();
}

void TreeWidget::hoverRested()
{
    if (!m_hoverPos)
        return;
    const QPoint pos = *m_hoverPos;
    const QModelIndex row = indexAt(pos);
    const TreeItemDelegate::Cell cell = m_itemDelegate->cellForIndex(row);
    if (!cell)
        return;
    TreeNode* node = m_model->nodeFromIndex(row);
    const QRect rect = visualRect(row);
    m_itemDelegate->hoverProcess(cell, node, cell->hitTest(node, pos, rect), rect);
}

} // namespace vorq
