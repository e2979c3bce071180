#pragma once

#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

#include <cstdint>

namespace vorq {

// The friend applications' side of the tree: one row (type 2, a QApplyRoster)
// per application; a click on "Agree" or "Refuse" asks for the confirmation, and so does
// the same choice in the menu that Return or Space opens at a pending application's row.
class VORQ_UI_EXPORT ApplyRosterDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    static constexpr int kApplyNode = 2;
    static constexpr int kAgreeArea = 1;
    static constexpr int kRefuseArea = 2;

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    Cell createCell(TreeNode* node) override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    void leftClicked(Cell cell, TreeNode* node, int area) override;
    void keyActivated(Cell cell, TreeNode* node) override;

signals:
    void sigConfirm(uint64_t reqID, const QString& appID, const QString& pin, int status);
};

} // namespace vorq
