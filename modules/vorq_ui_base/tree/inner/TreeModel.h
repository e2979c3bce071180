#pragma once

#include <QAbstractItemModel>

namespace vorq {

class ITreeDelegate;
class TreeNode;

// Shows a tree of TreeNode in one column; an index carries its node. Every structural
// change is one reset. The drawing is the cells': the model gives no display text.
class TreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    TreeModel(ITreeDelegate* delegate, QObject* parent);
    ~TreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Qt::UserRole gives the identifier; every other role nothing.
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

    // The root for an invalid index.
    TreeNode* nodeFromIndex(const QModelIndex& index) const;
    QModelIndex indexFromNode(TreeNode* node) const;
    TreeNode* rootNode() const { return m_root; }
    // Forgets the delegate (its owner deletes it) in the model and the root.
    void dropTreeDelegate();
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

    // Top-level row changes announced as such, so that the view keeps every other row.
    void insertTopRows(int row, const QVector<TreeNode*>& nodes);
    // The row ends at index to.
    void moveTopRow(int from, int to);
    // Deletes the rows' nodes.
    void removeTopRows(int first, int last);
    void topRowsChanged(int first, int last);

private:
    ITreeDelegate* m_delegate;
    TreeNode* m_root;
};

} // namespace vorq
