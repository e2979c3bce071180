#pragma once

#include "vorq_ui/utils/UserCellBinding.h"
#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_export.h"

#include <QRect>

#include <memory>

namespace vorq {

// One person of the invite dialog: avatar, name and, among the candidates, the check box.
class VORQ_UI_EXPORT InviteMemberCell : public ITreeCell
{
    Q_OBJECT
public:
    InviteMemberCell();
    ~InviteMemberCell() override;

    void setCheckState(int state) { m_checkState = state; }

    void setNode(TreeNode* node) override;
    void resetNode() override;
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;

private:
    UserCellBinding m_binding;
    QRect m_nameRect;
    int m_checkState = 0;
};

} // namespace vorq
