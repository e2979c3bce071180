#pragma once

#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_export.h"

#include <memory>

class QAdvisoryGroup;
class QUserInfo;
class QUserObserver;
class WeakFlag;

namespace vorq {

struct AvatarImageObserver;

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

    // What a group row and an agent row say.
    static QString groupTitle(const QAdvisoryGroup& group);
    static QString agentText(const QUserInfo& agent);

private:
    void leaveNode();
    void drawGroup(TreeNode* node, QPainter* painter, const TreeCellOption& option);
    void drawAgent(TreeNode* node, QPainter* painter, const TreeCellOption& option);

    std::shared_ptr<WeakFlag> m_alive;
    // The service's once registered.
    QUserObserver* m_userObserver = nullptr;
    std::unique_ptr<AvatarImageObserver> m_avatarObserver;
};

} // namespace vorq
