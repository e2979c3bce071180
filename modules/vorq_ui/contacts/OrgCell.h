#pragma once

#include "vorq_ui/utils/UserCellBinding.h"
#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_export.h"

namespace vorq {

// One painted row of the organisation page: a group header, or a colleague with avatar
// (grey offline), presence and "pin(name)", following the user service's news of it
// while bound.
class VORQ_UI_EXPORT OrgCell : public ITreeCell
{
    Q_OBJECT
public:
    OrgCell();
    ~OrgCell() override;

    void setNode(TreeNode* node) override;
    void resetNode() override;
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;

private:
    UserCellBinding m_binding;
};

} // namespace vorq
