#pragma once

#include <QObject>
#include <QPersistentModelIndex>

#include <memory>

class QPainter;

namespace vorq {

class ITreeCell;
class ITreeDelegate;
class TreeNode;
class TreeWidget;
struct TreeCellOption;

// One application cell in the cache, bound to the node it last drew.
class TreeCell : public QObject
{
    Q_OBJECT
public:
    TreeCell(TreeWidget* view, ITreeDelegate* delegate, std::shared_ptr<ITreeCell> cell,
             QObject* parent = nullptr);
    // Unbinds the application cell.
    ~TreeCell() override;

    // -1 without node, painter or cell.
    int drawCell(const QModelIndex& index, TreeNode* node, QPainter* painter, const TreeCellOption& option);
    std::shared_ptr<ITreeCell> cell() const { return m_cell; }
    TreeNode* node() const { return m_node; }
    // Forgets the node before it goes, keeping its key for the next node of that key.
    void dropNode();
    // The key of the dropped node; empty while bound or never bound.
    const QString& droppedKey() const { return m_droppedKey; }

public slots:
    // Paints the row last drawn again.
    void currentChanged();

private:
    TreeWidget* m_view;
    ITreeDelegate* m_delegate;
    std::shared_ptr<ITreeCell> m_cell;
    TreeNode* m_node = nullptr;
    QString m_droppedKey;
    // Follows its row until the model resets, when the cache is emptied.
    QPersistentModelIndex m_index;
};

} // namespace vorq
