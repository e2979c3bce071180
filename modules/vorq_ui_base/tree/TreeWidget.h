#pragma once

#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base_export.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QStringList>
#include <QTreeView>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace vorq {

class ITreeCell;
class ITreeDelegate;
class TreeItemDelegate;
class TreeModel;
class TreeNode;

// The one view of the generic tree: rows are TreeNode lists drawn by the delegate's
// cells; clicks, hovers and keys go to the delegate. A rebuild keeps the open groups and
// the current row. Owns its delegate.
class VORQ_UI_BASE_EXPORT TreeWidget : public QTreeView, public IDpiAdapter
{
    Q_OBJECT
public:
    TreeWidget(ITreeDelegate* delegate, QWidget* parent = nullptr);
    ~TreeWidget() override;

    void init();
    void initUi();
    void adjustForDpi() override {}

    void appendNode(TreeNode* node);
    // Drops every node and cell and shows the new nodes in one model reset.
    void replaceNodes(const QVector<TreeNode*>& nodes, bool keepState);
    void replaceNodes(const QVector<TreeNode*>& nodes, QStringList& expandedIds);
    // How syncNodes brings the rows to a new list.
    struct NodeSync
    {
        // The node for the key at this place of the list, which no row holds.
        std::function<TreeNode*(int at)> make;
        // Gives a kept row the list's data at this place; whether what it draws changed.
        std::function<bool(TreeNode* node, int at)> refresh;
    };
    // Brings the top-level rows to these keys in this order in place: a kept key keeps its
    // node and cell, and only the rows added, moved, removed or changed are announced,
    // so a change to one row paints that row; a run of rows the list no longer holds goes
    // in one removal, a run of keys no row holds in one insertion. A list that differs in
    // many places is shown in one reset.
    void syncNodes(const QStringList& keys, const NodeSync& sync);
    void removeAll();
    void removeNode(QStringList path);
    // Paints again after the data behind the nodes changed.
    void refreshData();
    // Paints again only what the cells of the rows in sight call stale (ITreeCell::staleArea).
    void refreshStaleAreas();
    TreeNode* rootNode() const;
    int nodeCount() const;
    TreeNode* node(int row) const;
    TreeNode* node(QStringList path) const;

    TreeNode* currentNode() const;
    void setCurrentNode(TreeNode* node);
    void setCurrentNode(QStringList path);
    // Moves over the top-level rows; the switch forms wrap around and tell the delegate.
    void selectNextNode();
    void selectPrevNode();
    void switchNextNode();
    void switchPrevNode();
    void escapeKeyEvent();

    // Groups reached from the root through groups only.
    void expandAllNode(bool expand);
    void expandNodeList(QStringList& ids);

    // What a screen reader says of the row: its delegate's text.
    QString accessibleText(const QModelIndex& row) const;
    // What Return or Space on the row does, as a left click on its body: a group opens or
    // closes, another row goes to the delegate (ITreeDelegate::keyActivated, or
    // ITreeDelegate::returnPressed for Return).
    void activate(const QModelIndex& row, bool byReturn = false);
    // The row's menu, as a right click on it opens it (the delegate's, area -1).
    void openRowMenu(const QModelIndex& row);
    // Letters typed on the tree go to the next row, after the current one, whose text as
    // a reader hears it begins with them (the rows hold no display text for Qt's search);
    // the letters typed in quick succession make one word.
    void keyboardSearch(const QString& search) override;

    // The mouse over the viewport as its last hover event placed it; none while it is elsewhere.
    const std::optional<QPoint>& hoverPos() const { return m_hoverPos; }

    int scrollPos(bool vertical) const;
    void scrollToPos(bool vertical, int pos);

    // After a move of top-level rows alone, paints only the rows between the old and the
    // new places: Qt's view lays out every row again and paints the whole viewport.
    void doItemsLayout() override;

signals:
    // A left click opened or closed this group.
    void sigExpandedNode(vorq::TreeNode* node);

protected:
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // A right press opens the row's menu on its release; the highlighted row stays the one
    // the keys act on.
    void mousePressEvent(QMouseEvent* event) override;
    // Nothing the rows or the frame draw follows the focus (the keyboard's mark is a
    // widget of its own, FocusMark): Qt's view paints the whole list at each change, as a
    // click on a row takes the focus and the chat it opens gives it to the input box.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // The current row that goes takes the selection with it: Qt's view would select a
    // neighbour the delegate never chose, so the list would name another row as open.
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    // The row's cell, drawn aside first when the row has not been painted yet.
    std::shared_ptr<ITreeCell> paintedCell(const QModelIndex& row) const;
    void applyViewSettings();
    // Rows of one height where the delegate's heights follow the type and the list holds
    // childless rows of one type; the background left to rows whose cells fill them.
    void checkRows();
    void rebuild(const QVector<TreeNode*>& nodes);
    // The rows from row on, in one reset, reusing the nodes of kept keys.
    void resyncFrom(int row, const QStringList& keys, const NodeSync& sync);
    // With their cells.
    void removeTopRows(int first, int last);
    void restoreExpandState(const QStringList& ids);
    void moveCurrent(int step, bool wrap, bool tell);
    void startHoverTimer();
    void stopHoverTimer();
    void hoverRested();
    // Runs the view's own handling of a focus change without its paint of everything; a
    // current row it moved is painted.
    void withoutFocusPaint(const std::function<void()>& handle);
    void noteMove(int first, int last, int destination);
    // A change of the rows other than a move waits for the layout: it paints them all.
    void noteOtherChange();

    ITreeDelegate* m_treeDelegate;
    TreeModel* m_model;
    TreeItemDelegate* m_itemDelegate;
    QTimer* m_hoverTimer = nullptr;
    std::optional<QPoint> m_hoverPos;
    // The top-level rows whose places the moves since the last layout changed, first to
    // last; none when another change of the rows waits for it too.
    std::optional<std::pair<int, int>> m_movedRows;
    bool m_otherChangeWaits = false;
    // Escape went down on the list itself: its release alone, after a menu or popup took
    // the press and closed, removes nothing.
    bool m_escapePressed = false;
    // A key pressed since the last release moved the current row.
    bool m_movedByKey = false;
    // The letters typed so far and since when (keyboardSearch).
    QString m_searchText;
    QElapsedTimer m_searchClock;
    // Every row is childless and filled by its cell: the viewport fills only what lies
    // beside the rows a paint draws, not the whole area beneath them first.
    bool m_rowsHideBackground = false;
};

} // namespace vorq
