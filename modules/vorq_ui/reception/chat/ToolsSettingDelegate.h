#pragma once

#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

namespace vorq {

// The rows of the tools order list: one per tool (node type 1, its record in the node's
// data, owned by the dialog). Dropping one row on another swaps their order ids.
class VORQ_UI_EXPORT ToolsSettingDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    static constexpr int kToolNode = 1;
    static const char kMimeType[];

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    Cell createCell(TreeNode* node) override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    // The records belong to the dialog.
    void releaseNodeData(int, void*) override {}
    QStringList mimeTypes() const override;
    QMimeData* mimeData(TreeNode* node) const override;
    bool canDropMimeData(const QMimeData* data, TreeNode* node) const override;
    bool dropMimeData(const QMimeData* data, TreeNode* node) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

signals:
    void sigRefreshSettingInfos();
};

// Paints one tool row: its icon, its name and the drag handle.
class VORQ_UI_EXPORT ToolsSettingCell : public ITreeCell
{
    Q_OBJECT
public:
    void setNode(TreeNode* node) override { boundNode = node; }
    void resetNode() override { boundNode = nullptr; }
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode*, const QPoint&, const QRect&) override { return -1; }
    QString tooltipText(int) override { return QString(); }
};

} // namespace vorq
