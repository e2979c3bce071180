#pragma once

#include "vorq_ui_base_export.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;

namespace vorq {

class TreeNode;

// What a cell is told about the row it paints.
struct TreeCellOption
{
    bool selected = false;
    bool hovered = false;
    bool expanded = false;
    QRect rect;
    // The part of rect this paint draws; all of it when drawn aside.
    QRect exposed;
    // The mouse in the viewport's coordinates, where rect lies; beside every row while
    // the mouse is not over the viewport.
    QPoint cursorPos;
    int layoutMode = 0;
};

// The application's painter of rows. A cell is rebound to other nodes as the list
// scrolls: setNode comes before drawing another node, resetNode when the cell goes.
class VORQ_UI_BASE_EXPORT ITreeCell : public QObject
{
    Q_OBJECT
public:
    explicit ITreeCell(QObject* parent = nullptr);

    virtual void setNode(TreeNode* node) = 0;
    virtual void resetNode() = 0;
    virtual int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) = 0;
    // The application's code of the area under pos in the row rect; negative for none.
    virtual int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) = 0;
    virtual QString tooltipText(int area) = 0;
    // What the cell drew that goes out of date on its own (a clock): the part of its row
    // (given in the view's coordinates) to paint again now; empty while all of it holds.
    virtual QRect staleArea(const QRect&) { return QRect(); }
    // A cell that follows what its node's key names may outlive a rebuild of the list:
    // its node is dropped (nodeDropped) and it is bound next to the new node of that key.
    virtual bool rebindsByKey() const { return false; }
    virtual void nodeDropped() { boundNode = nullptr; }
    // Whether what the cell registered for stays that of `node`, the node it is bound to:
    // a node updated in place (a returning customer's new consultation) may name another.
    // Otherwise setNode binds it again before it is drawn.
    virtual bool stillBound(TreeNode*) const { return true; }

signals:
    // What the cell draws changed on its own: its row is painted again.
    void currentChanged();

protected:
    TreeNode* boundNode = nullptr;
};

} // namespace vorq
