/*
 * Presents the TreeNode tree to Qt's views, carrying the node pointer inside each index so that
 * both directions of the mapping need no lookup table. The hidden root, owned here along with the
 * tree, stands for the invalid index. Flags, drag and drop are answered by the delegate, and
 * refused once it is dropped. Edits of top-level rows change the root's child list between Qt's
 * begin and end calls, which keeps the views' persistent indexes right.
 */
#include "TreeModel.h"

#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_base/tree/TreeNode.h"

namespace vorq {

TreeModel::TreeModel(ITreeDelegate* delegate, QObject* parent)
    : QAbstractItemModel(parent)
    , m_delegate(delegate)
    , m_root(new TreeNode(TreeNode::kGroupType, QString(), nullptr))
{
    m_root->setTreeModel(this);
    m_root->setTreeDelegate(delegate);
}

TreeModel::~TreeModel()
{
    delete m_root;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    return createIndex(row, column, nodeFromIndex(parent)->child(row));
}

QModelIndex TreeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    TreeNode* parent = nodeFromIndex(index)->parentNode();
    // The root has no index of its own, so a top-level row reports an invalid parent.
    if (!parent || parent == m_root)
        return QModelIndex();
    return indexFromNode(parent);
}

int TreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return nodeFromIndex(parent)->childCount();
}

int TreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::UserRole)
        return QVariant();
    return nodeFromIndex(index)->nodeKey();
}

Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !m_delegate)
        return Qt::NoItemFlags;
    return m_delegate->nodeFlags(nodeFromIndex(index));
}

QStringList TreeModel::mimeTypes() const
{
    return m_delegate ? m_delegate->mimeTypes() : QStringList();
}

QMimeData* TreeModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty() || !m_delegate || !indexes.first().isValid())
        return nullptr;
    return m_delegate->mimeData(nodeFromIndex(indexes.first()));
}

bool TreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex& parent) const
{
    if (!m_delegate || !parent.isValid())
        return false;
    return m_delegate->canDropMimeData(data, nodeFromIndex(parent));
}

bool TreeModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int column, const QModelIndex& parent)
{
    if (!m_delegate)
        return false;
    // Qt passes row and column -1 for a drop right on an item, which gives no valid index, so the
    // parent becomes the target; a place after the last child ends there too. A drop on empty
    // space has neither and is refused.
    QModelIndex target = index(row, column, parent);
    if (!target.isValid())
        target = parent;
    if (!target.isValid())
        return false;
    return m_delegate->dropMimeData(data, nodeFromIndex(target));
}

Qt::DropActions TreeModel::supportedDropActions() const
{
    return m_delegate ? m_delegate->supportedDropActions() : Qt::IgnoreAction;
}

Qt::DropActions TreeModel::supportedDragActions() const
{
    return m_delegate ? m_delegate->supportedDragActions() : Qt::IgnoreAction;
}

TreeNode* TreeModel::nodeFromIndex(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : m_root;
}

QModelIndex TreeModel::indexFromNode(TreeNode* node) const
{
    if (!node || node == m_root)
        return QModelIndex();
    // Only for a node of this tree: every ancestor up to the root lists the next one.
    for (const TreeNode* n = node; n != m_root; n = n->parentNode()) {
        if (!n->parentNode() || n->row() < 0)
            return QModelIndex();
    }
    return createIndex(node->row(), 0, node);
}

void TreeModel::insertTopRows(int row, const QVector<TreeNode*>& nodes)
{
    if (nodes.isEmpty())
        return;
    beginInsertRows(QModelIndex(), row, row + nodes.size() - 1);
    // Opens all the places at once, so the rows behind shift a single time, then fills them before
    // endInsertRows lets the views read them. The announced range is inclusive: two nodes at row 3
    // are rows 3 to 4.
    m_root->m_children.insert(row, nodes.size(), nullptr);
    for (int at = 0; at < nodes.size(); ++at) {
        m_root->m_children[row + at] = nodes.at(at);
        m_root->link(nodes.at(at), true);
    }
    endInsertRows();
}

void TreeModel::moveTopRow(int from, int to)
{
    if (from == to)
        return;
    // Qt names the place before which the row goes, counted before the move.
    if (!beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to))
        return;
    m_root->m_children.move(from, to);
    endMoveRows();
}

void TreeModel::removeTopRows(int first, int last)
{
    beginRemoveRows(QModelIndex(), first, last);
    // The nodes are taken out of the list and cut from their parent before they are deleted, so
    // the root no longer lists a node that is being destroyed. Both ends count: 2 to 4 removes
    // three rows.
    const QVector<TreeNode*> gone = m_root->m_children.mid(first, last - first + 1);
    m_root->m_children.remove(first, last - first + 1);
    for (TreeNode* node : gone) {
        node->m_parent = nullptr;
        delete node;
    }
    endRemoveRows();
}

void TreeModel::topRowsChanged(int first, int last)
{
    emit dataChanged(index(first, 0), index(last, 0));
}

void TreeModel::dropTreeDelegate()
{
    m_delegate = nullptr;
    m_root->setTreeDelegate(nullptr);
}

} // namespace vorq
