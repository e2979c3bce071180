#pragma once

#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

namespace vorq {

// The follower list's side of the tree: groups (type 1, a QAdvisoryGroup) holding agents
// (type 2, a QUserInfo); a click on an agent chooses it.
class VORQ_UI_EXPORT WaiterSelectorDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    static constexpr int kGroupNode = 1;
    static constexpr int kAgentNode = 2;

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    Cell createCell(TreeNode* node) override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    void leftClicked(Cell cell, TreeNode* node, int area) override;

signals:
    void sigSelected(const QString& app, const QString& pin);
};

} // namespace vorq
