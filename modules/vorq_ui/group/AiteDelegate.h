#pragma once

#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

namespace vorq {

// The mention list's side of the tree: one member per row (type 2, a QGroupMemberInfo
// the node owns); a click chooses it.
class VORQ_UI_EXPORT AiteDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    static constexpr int kHeaderNode = 1;
    static constexpr int kMemberNode = 2;

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    bool heightFollowsType() const override { return true; }
    Cell createCell(TreeNode* node) override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    void leftClicked(Cell cell, TreeNode* node, int area) override;

signals:
    void sigMemberClicked(const QString& app, const QString& pin, const QString& nickname);
};

} // namespace vorq
