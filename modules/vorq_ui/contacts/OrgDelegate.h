#pragma once

#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

namespace vorq {

// The organisation page's side of the tree: organisation groups (type 1, a
// QAdvisoryGroup) holding colleagues (type 2, a QUserInfo); a double click, or Return,
// chats.
class VORQ_UI_EXPORT OrgDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    static constexpr int kGroupNode = 1;
    static constexpr int kColleagueNode = 2;

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    Cell createCell(TreeNode* node) override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    void doubleClicked(Cell cell, TreeNode* node) override;
    void keyActivated(Cell cell, TreeNode* node) override;
};

} // namespace vorq
