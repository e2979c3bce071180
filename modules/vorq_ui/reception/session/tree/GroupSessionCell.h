#pragma once

#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_export.h"

#include <QRect>

#include <memory>

class QGroupObserver;
class WeakFlag;

namespace vorq {

struct AvatarImageObserver;

// One painted row of the group session list: the group's avatar, name, time, unread
// count or (muted) red dot, "[@ ME]", last message, mute mark and, under the mouse, the
// delete button. Follows the group service's news of the group while bound.
class VORQ_UI_EXPORT GroupSessionCell : public ITreeCell
{
    Q_OBJECT
public:
    GroupSessionCell();
    ~GroupSessionCell() override;

    void setNode(TreeNode* node) override;
    void resetNode() override;
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;

private:
    void leaveNode();

    std::shared_ptr<WeakFlag> m_alive;
    QGroupObserver* m_groupObserver = nullptr; // the group service's once registered
    std::unique_ptr<AvatarImageObserver> m_avatarObserver;
    // Of the last paint, in the row's coordinates.
    QRect m_nameRect;
    QRect m_deleteRect;
};

} // namespace vorq
