#pragma once

#include "vorq_ui_base_export.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace vorq {

class ITreeDelegate;
class TreeModel;

// One row of a TreeWidget: the application's kind, a key and a pointer to the
// application's record. A node owns its children; its user data is released only
// through its own delegate, which a node gets only from replaceChild(s).
class VORQ_UI_BASE_EXPORT TreeNode
{
public:
    // The kind that is expanded, collapsed and remembered across rebuilds.
    static constexpr int kGroupType = 1;

    // The parent is only recorded: the node is not added to its children.
    TreeNode(int type, QString identifier, TreeNode* parent);
    TreeNode(int type, QString identifier, void* data, TreeNode* parent);
    // A node deleted while its parent lists it leaves the list first.
    ~TreeNode();
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    // Linking a node takes it out of any other child list. A node cannot be linked below
    // itself or below one of its descendants: such calls change nothing.
    TreeNode* appendChild(int type, const QString& identifier, void* data);
    void appendChild(TreeNode* node);
    void insertChild(int type, const QString& identifier, void* data);
    void insertChild(TreeNode* node);
    TreeNode* child(int row) const;
    // The first child with this identifier (case-sensitive).
    TreeNode* child(const QString& identifier) const;
    // The node at the end of an identifier path below this one; null for an empty path.
    TreeNode* child(const QStringList& path) const;
    int childCount() const { return m_children.size(); }
    QString nodeKey() const { return m_identifier; }
    int nodeType() const { return m_type; }
    TreeNode* parentNode() const { return m_parent; }
    // Ancestors counted up to 11.
    int nodeLevel() const;
    // 0 without parent, -1 when the parent does not list this node.
    int row() const;
    // Appends the identifiers from the top level down to this node, empty ones skipped.
    void parentKeys(QStringList& keys) const;
    void removeChild(TreeNode* node);
    void removeChilds();
    void replaceChild(TreeNode* node);
    // Children given again stay (they are not freed); null and repeated entries are
    // left out.
    void replaceChilds(const QVector<TreeNode*>& nodes);
    // Refused when the parent is this node or one of its descendants.
    void setParent(TreeNode* parent);
    void setTreeDelegate(ITreeDelegate* delegate) { m_delegate = delegate; }
    void setTreeModel(TreeModel* model) { m_model = model; }

    void* userData = nullptr;

private:
    // Its in-place row changes link and unlink top-level nodes without a reset.
    friend class TreeModel;

    // One model reset around a structural change.
    void updateNode(const std::function<void()>& change);
    void destroyAllChilds();
    // Whether node may become a child here; takes it out of another parent's list.
    bool takeOver(TreeNode* node);
    // Links node as the first or the last child, in one reset.
    void attach(TreeNode* node, bool atFront);
    // Sets parent, the model (of the whole subtree) and, when asked, the delegate.
    void link(TreeNode* node, bool withDelegate);

    int m_type;
    QString m_identifier;
    TreeNode* m_parent = nullptr;
    TreeModel* m_model = nullptr;
    ITreeDelegate* m_delegate = nullptr;
    QVector<TreeNode*> m_children;
};

} // namespace vorq

Q_DECLARE_METATYPE(vorq::TreeNode*)
