#pragma once

#include <QRegion>
#include <QStyledItemDelegate>

#include <memory>

namespace vorq {

class ITreeCell;
class ITreeDelegate;
class TreeNode;
class TreeWidget;
struct TreeItemDelegatePrivate;

// Paints rows through the application's cells, kept in a small cache in the order they
// were last used (twice the rows that fit, at least 10), and passes the view's events on
// to the tree delegate.
class TreeItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using Cell = std::shared_ptr<ITreeCell>;

    TreeItemDelegate(TreeWidget* view, ITreeDelegate* delegate, QObject* parent);
    ~TreeItemDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The cell last drawn for the index's node; empty when none is cached.
    Cell cellForIndex(const QModelIndex& index) const;
    void removeCell(TreeNode* node);
    void clearCells();
    // Before the nodes go: the cells that rebind by key forget their nodes and wait for
    // the new nodes of their keys; the others are destroyed.
    void dropNodes();
    void resizeCache(const QSize& size);
    // The area a paint of the viewport draws, told to every row it draws.
    void beginPaint(const QRegion& exposed);
    // The rows drawn since beginPaint.
    QRegion endPaint();
    // Forgets the tree delegate before its owner deletes it.
    void dropTreeDelegate();

    void showTooltip(Cell cell, TreeNode* node, int area);
    void hoverProcess(Cell cell, TreeNode* node, int area, const QRect& rect);
    void hoverLeave();
    void leftClicked(Cell cell, TreeNode* node, int area);
    void rightClicked(Cell cell, TreeNode* node, int area);
    void keyActivated(Cell cell, TreeNode* node);
    void returnPressed(Cell cell, TreeNode* node);
    void curNodeChanged(TreeNode* node);
    void escEventAction(TreeNode* node);
    void doubleClicked(Cell cell, TreeNode* node);

private:
    TreeItemDelegatePrivate* d;
};

} // namespace vorq
