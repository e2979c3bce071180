#pragma once

#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

namespace vorq {

// The groups page's side of the tree: teams (type 1, a QTeamInfo) holding groups
// (type 2, a QGroupInfo); a double click, or Return, opens the group's chat.
class VORQ_UI_EXPORT GroupsDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    static constexpr int kTeamNode = 1;
    static constexpr int kGroupNode = 2;
    static constexpr int kNameArea = 2;

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    Cell createCell(TreeNode* node) override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    void showTooltip(Cell cell, TreeNode* node, int area) override;
    void doubleClicked(Cell cell, TreeNode* node) override;
    void keyActivated(Cell cell, TreeNode* node) override;
};

} // namespace vorq
