#pragma once

#include "vorq_ui/utils/UserCellBinding.h"
#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_export.h"

class QAdvisoryGroup;
class QUserInfo;

namespace vorq {

class CustomPainter;

// One painted row of the transfer list: a title (organisation group or provider), an
// agent (avatar, presence, account) or a target group; the hovered item row shows
// "remarks transfer" and "transfer". An agent's row follows the user service's news of
// it while the cell is bound to it.
class VORQ_UI_EXPORT TransferCell : public ITreeCell
{
    Q_OBJECT
public:
    explicit TransferCell(int kind);
    ~TransferCell() override;

    void setNode(TreeNode* node) override;
    void resetNode() override;
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;

    // Where the reason popup is anchored: the remark button's top-right corner, in the
    // view's coordinates.
    QPoint remarkCorner() const;
    // Where a hovered row's "transfer" and "remarks transfer" lie, in the row's coordinates.
    static void hoverButtons(const QRect& row, QRect& transfer, QRect& remark);

private:
    void drawTitle(TreeNode* node, QPainter* painter, const TreeCellOption& option);
    void drawPerson(TreeNode* node, QPainter* painter, const TreeCellOption& option);
    void drawGroup(TreeNode* node, QPainter* painter, const TreeCellOption& option);
    void drawBackground(CustomPainter& draw, const TreeCellOption& option);
    // Answers the right limit of the row's text (row-relative).
    int drawHoverButtons(CustomPainter& draw, const TreeCellOption& option);

    int m_kind;
    QRect m_transferRect;
    QRect m_remarkRect;
    UserCellBinding m_binding;
};

} // namespace vorq
