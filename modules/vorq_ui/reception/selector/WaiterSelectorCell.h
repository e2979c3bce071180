#pragma once

#include "vorq_ui/utils/UserCellBinding.h"
#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_export.h"

class QAdvisoryGroup;
class QUserInfo;

namespace vorq {

// One painted row of the follower list: a group with its counts, or an agent with
// avatar, presence and account. An agent's row follows the user service's news of it
// while the cell is bound to it.
class VORQ_UI_EXPORT WaiterSelectorCell : public ITreeCell
{
    Q_OBJECT
public:
    WaiterSelectorCell();
    ~WaiterSelectorCell() override;

    void setNode(TreeNode* node) override;
    void resetNode() override;
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;

    // What a group row says.
    static QString groupTitle(const QAdvisoryGroup& group);

private:
    void drawGroup(TreeNode* node, QPainter* painter, const TreeCellOption& option);
    void drawAgent(TreeNode* node, QPainter* painter, const TreeCellOption& option);

    UserCellBinding m_binding;
};

} // namespace vorq
