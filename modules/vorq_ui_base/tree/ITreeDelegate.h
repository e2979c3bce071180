#pragma once

#include "vorq_ui_base_export.h"

#include <QObject>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <memory>

class QMimeData;

namespace vorq {

class ITreeCell;
class TreeNode;

// The application's side of a TreeWidget: it makes the cells, sizes the rows, releases
// the nodes' data and hears clicks, hovers and keys. Owned by its TreeWidget.
class VORQ_UI_BASE_EXPORT ITreeDelegate : public QObject
{
    Q_OBJECT
public:
    using Cell = std::shared_ptr<ITreeCell>;

    ITreeDelegate();

    int layoutMode() const { return m_layoutMode; }
    void layoutMode(int mode) { m_layoutMode = mode; }

    virtual int cellHeight() = 0;
    virtual QSize cellSizeHint(TreeNode* node, const QRect& rect) = 0;
    // Whether cellSizeHint's height follows the node's type alone: a list of childless rows
    // of one type then sizes one row for all of them instead of asking each.
    virtual bool heightFollowsType() const { return false; }
    // Whether the node's cell paints every pixel of its row: where all rows are such, the
    // view paints its own background only where no row lies.
    virtual bool cellFillsRow(TreeNode*) const { return false; }
    virtual Cell createCell(TreeNode* node) = 0;
    virtual Qt::ItemFlags nodeFlags(TreeNode* node) = 0;
    virtual void releaseNodeData(int nodeType, void* data) = 0;
    virtual void beforeDrawCell(Cell cell, TreeNode* node);
    virtual void showTooltip(Cell cell, TreeNode* node, int area);
    // What a screen reader says of the row (the name it shows, its counts); the cell is
    // the row's painted cell, null when the row has none yet.
    virtual QString accessibleText(TreeNode* node, ITreeCell* cell) const;
    // Never called by the tree.
    virtual void hoverEnter(Cell cell, TreeNode* node);
    virtual void hoverProcess(Cell cell, TreeNode* node, int area, const QRect& rect);
    virtual void hoverLeave();
    virtual void leftClicked(Cell cell, TreeNode* node, int area);
    // A row's menu: a right click on the area, or the Menu key or Shift+F10 on the current
    // row (area -1; Menu::openingPoint places the menu under the row then).
    virtual void rightClicked(Cell cell, TreeNode* node, int area);
    // Return or Space on the current row, or a reader's press: what a left click on the row
    // does unless the delegate says otherwise (a list that opens its rows by a double click).
    virtual void keyActivated(Cell cell, TreeNode* node);
    // Return on the current row: keyActivated unless the row's Return is its own (a finished
    // download's "open").
    virtual void returnPressed(Cell cell, TreeNode* node);
    // A key moved the current row (Up, Down, Home, End, the page keys, a letter): told once
    // the key is let go.
    virtual void curNodeChanged(TreeNode* node);
    virtual void escEventAction(TreeNode* node);
    virtual void doubleClicked(Cell cell, TreeNode* node);
    virtual QStringList mimeTypes() const;
    virtual QMimeData* mimeData(TreeNode* node) const;
    virtual bool canDropMimeData(const QMimeData* data, TreeNode* node) const;
    virtual bool dropMimeData(const QMimeData* data, TreeNode* node);
    virtual Qt::DropActions supportedDropActions() const;
    virtual Qt::DropActions supportedDragActions() const;

private:
    int m_layoutMode = 0;
};

} // namespace vorq
