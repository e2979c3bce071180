/*
 * Keeps one application cell bound to the node it draws: a draw rebinds it when needed and
 * remembers the row, and the cell's own currentChanged signal later repaints that row through the
 * view. A dropped node leaves only its key behind.
 */
#include "TreeCell.h"

#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include "vorq_base/Logger.h"

namespace vorq {

TreeCell::TreeCell(TreeWidget* view, ITreeDelegate* delegate, std::shared_ptr<ITreeCell> cell, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_delegate(delegate)
    , m_cell(std::move(cell))
{
    if (m_cell)
        connect(m_cell.get(), &ITreeCell::currentChanged, this, &TreeCell::currentChanged);
}

TreeCell::~TreeCell()
{
    if (m_cell)
        m_cell->resetNode();
    m_cell.reset();
}

int TreeCell::drawCell(const QModelIndex& index, TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    if (!node || !painter || !m_cell) {
        LOG_WARN("TreeCell::drawCell painter is null!");
        return -1;
    }
    // After dropNode m_node is null, so the next draw binds the cell even to a node of the same
    // key.
    if (node != m_node || !m_cell->stillBound(node))
        m_cell->setNode(node);
    m_node = node;
    m_droppedKey.clear();
    m_index = index;
    if (m_delegate)
        m_delegate->beforeDrawCell(m_cell, node);
    return m_cell->drawNode(node, painter, option);
}

void TreeCell::dropNode()
{
    // The key is read while the node still exists; a second drop, with no node bound, keeps it.
    if (m_node)
        m_droppedKey = m_node->nodeKey();
    m_node = nullptr;
    m_index = QPersistentModelIndex();
    if (m_cell)
        m_cell->nodeDropped();
}

void TreeCell::currentChanged()
{
    LOG_INFO("vorq::TreeCell::currentChanged enter");
    if (m_view && m_index.isValid())
        m_view->update(m_index);
    LOG_INFO("vorq::TreeCell::currentChanged leave");
}

} // namespace vorq
