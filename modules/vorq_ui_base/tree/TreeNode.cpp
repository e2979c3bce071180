/*
 * Keeps the tree of rows and its ownership consistent while nodes are added, moved, replaced and
 * deleted. A node linked from elsewhere first passes takeOver, which refuses cycles and empties
 * its old place, and then link, which sets its parent and model. Changes to a child list that a
 * model may be showing run inside updateNode, so the view sees one reset around each. Code that
 * deletes a child unlinks it and clears its parent first, because the destructor would otherwise
 * search the parent's list and start a reset of its own.
 */
#include "TreeNode.h"

#include "ITreeDelegate.h"
#include "inner/TreeModel.h"

#include <QSet>

#include <utility>
#include <vector>

namespace vorq {

namespace {

// Bounds the walk in nodeLevel: a node with 15 ancestors reports 11.
const int kMaxCountedLevel = 11;

// Whether candidate is node itself or one of its ancestors.
bool isSelfOrAncestor(const TreeNode* candidate, const TreeNode* node)
{
    for (const TreeNode* n = node; n; n = n->parentNode()) {
        if (n == candidate)
            return true;
    }
    return false;
}

} // namespace

TreeNode::TreeNode(int type, QString identifier, TreeNode* parent)
    : TreeNode(type, std::move(identifier), nullptr, parent)
{
}

TreeNode::TreeNode(int type, QString identifier, void* data, TreeNode* parent)
    : userData(data)
    , m_type(type)
    , m_identifier(std::move(identifier))
    , m_parent(parent)
{
}

TreeNode::~TreeNode()
{
    if (m_parent) {
        TreeNode* parent = m_parent;
        const int index = parent->m_children.indexOf(this);
        if (index >= 0)
            parent->updateNode([parent, index] { parent->m_children.remove(index); });
    }
    // The record is released before the children are destroyed, so a delegate must not expect them
    // to be gone already. Without a delegate the record is left alone.
    if (m_delegate && userData)
        m_delegate->releaseNodeData(m_type, userData);
    userData = nullptr;
    m_parent = nullptr;
    destroyAllChilds();
}

TreeNode* TreeNode::appendChild(int type, const QString& identifier, void* data)
{
    auto* node = new TreeNode(type, identifier, data, nullptr);
    attach(node, false);
    return node;
}

void TreeNode::appendChild(TreeNode* node)
{
    // A refused node is neither linked nor deleted, so it stays with the caller. One that is
    // already a child here moves to the end.
    if (takeOver(node))
        attach(node, false);
}

void TreeNode::insertChild(int type, const QString& identifier, void* data)
{
    attach(new TreeNode(type, identifier, data, nullptr), true);
}

void TreeNode::insertChild(TreeNode* node)
{
    if (takeOver(node))
        attach(node, true);
}

TreeNode* TreeNode::child(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

TreeNode* TreeNode::child(const QString& identifier) const
{
    for (TreeNode* node : m_children) {
        if (node->m_identifier == identifier)
            return node;
    }
    return nullptr;
}

TreeNode* TreeNode::child(const QStringList& path) const
{
    if (path.isEmpty())
        return nullptr;
    const TreeNode* reached = this;
    for (const QString& identifier : path) {
        reached = reached->child(identifier);
        if (!reached)
            return nullptr;
    }
    return const_cast<TreeNode*>(reached);
}

int TreeNode::nodeLevel() const
{
    int level = 0;
    for (const TreeNode* n = m_parent; n && level < kMaxCountedLevel; n = n->m_parent)
        ++level;
    return level;
}

int TreeNode::row() const
{
    return m_parent ? m_parent->m_children.indexOf(const_cast<TreeNode*>(this)) : 0;
}

void TreeNode::parentKeys(QStringList& keys) const
{
    QStringList path;
    for (const TreeNode* n = this; n; n = n->m_parent) {
        if (!n->m_identifier.isEmpty())
            path.prepend(n->m_identifier);
    }
    // Keys already in the list stay in front; the path is added after them.
    keys += path;
}

void TreeNode::removeChild(TreeNode* node)
{
    updateNode([this, node] {
        const int index = node ? m_children.indexOf(node) : -1;
        if (index < 0)
            return;
        m_children.remove(index);
        node->m_parent = nullptr;
        delete node;
    });
}

void TreeNode::removeChilds()
{
    updateNode([this] { destroyAllChilds(); });
}

void TreeNode::replaceChild(TreeNode* node)
{
    // Null leaves no children: the current ones are deleted.
    replaceChilds(node ? QVector<TreeNode*>{node} : QVector<TreeNode*>());
}

void TreeNode::replaceChilds(const QVector<TreeNode*>& nodes)
{
    QVector<TreeNode*> accepted;
    accepted.reserve(nodes.size());
    QSet<TreeNode*> kept;
    kept.reserve(nodes.size());
    for (TreeNode* node : nodes) {
        // Taking nodes over before the old children are deleted matters: a given node may sit
        // below one of them and would be freed with it. With children A, B, C and the input C,
        // null, C, D, the accepted list is C, D, and A and B are deleted.
        if (kept.contains(node) || !takeOver(node))
            continue;
        kept.insert(node);
        accepted.append(node);
    }
    updateNode([&] {
        QVector<TreeNode*> gone;
        for (TreeNode* node : std::as_const(m_children)) {
            if (!kept.contains(node))
                gone.append(node);
        }
        m_children = accepted;
        for (TreeNode* node : std::as_const(m_children))
            link(node, true);
        for (TreeNode* node : std::as_const(gone)) {
            node->m_parent = nullptr;
            delete node;
        }
    });
}

void TreeNode::setParent(TreeNode* parent)
{
    // A cycle would make the walks up the parents endless.
    if (parent && isSelfOrAncestor(this, parent))
        return;
    // Neither the old nor the new parent's child list changes, and the model reaches this node
    // alone, not its subtree.
    m_parent = parent;
    if (parent)
        m_model = parent->m_model;
}

void TreeNode::updateNode(const std::function<void()>& change)
{
    // A tree not yet shown by a model has no view to reset.
    if (!m_model) {
        change();
        return;
    }
    m_model->beginReset();
    change();
    m_model->endReset();
}

void TreeNode::destroyAllChilds()
{
    // Without recursion, so that a deep tree cannot exhaust the stack: each node is
    // emptied of its children before it is deleted, parents before children.
    std::vector<TreeNode*> pending(m_children.rbegin(), m_children.rend());
    // The list is emptied before any deletion, and the reversed copy puts the first child on top
    // of the stack. For children A (with child a) and B, the order is A, a, B.
    m_children.clear();
    while (!pending.empty()) {
        TreeNode* node = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), node->m_children.rbegin(), node->m_children.rend());
        node->m_children.clear();
        node->m_parent = nullptr;
        delete node;
    }
}

bool TreeNode::takeOver(TreeNode* node)
{
    if (!node || isSelfOrAncestor(node, this))
        return false;
    TreeNode* old = node->m_parent;
    // A node already listed here stays in place; attach or replaceChilds then reorders it.
    if (old && old != this) {
        const int index = old->m_children.indexOf(node);
        if (index >= 0)
            old->updateNode([old, index] { old->m_children.remove(index); });
    }
    return true;
}

void TreeNode::attach(TreeNode* node, bool atFront)
{
    updateNode([this, node, atFront] {
        // Removes an existing entry first, so that a child added again is not listed twice, which
        // would delete it twice later.
        m_children.removeOne(node);
        link(node, false);
        if (atFront)
            m_children.prepend(node);
        else
            m_children.append(node);
    });
}

void TreeNode::link(TreeNode* node, bool withDelegate)
{
    node->m_parent = this;
    // The delegate goes to this node only; its descendants keep their own.
    if (withDelegate)
        node->m_delegate = m_delegate;
    // The whole subtree learns the model, so that a change anywhere below resets the
    // view instead of leaving it with rows that are gone.
    std::vector<TreeNode*> pending{node};
    while (!pending.empty()) {
        TreeNode* n = pending.back();
        pending.pop_back();
        n->m_model = m_model;
        pending.insert(pending.end(), n->m_children.begin(), n->m_children.end());
    }
}

} // namespace vorq
