#pragma once

#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_export.h"

#include <QRect>

#include <memory>

class QUserObserver;

namespace vorq {

struct AvatarImageObserver;

// One person of the invite dialog: avatar, name and, among the candidates, the check box.
class VORQ_UI_EXPORT InviteMemberCell : public ITreeCell, public std::enable_shared_from_this<InviteMemberCell>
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
    void leaveNode();

    QUserObserver* m_userObserver = nullptr;
    std::unique_ptr<AvatarImageObserver> m_avatarObserver;
    QRect m_nameRect;
    int m_checkState = 0;
};

} // namespace vorq
