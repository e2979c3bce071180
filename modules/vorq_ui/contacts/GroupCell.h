#pragma once

#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_export.h"

#include <QRect>

#include <memory>

class QGroupObserver;
class WeakFlag;

namespace vorq {

struct AvatarImageObserver;

// One painted row of the groups page: a team header, or a group with avatar, name and
// the official badge, following the group service's news of it while bound.
class VORQ_UI_EXPORT GroupCell : public ITreeCell
{
    Q_OBJECT
public:
    GroupCell();
    ~GroupCell() override;

    void setNode(TreeNode* node) override;
    void resetNode() override;
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;

private:
    void leaveNode();

    std::shared_ptr<WeakFlag> m_alive;
    QGroupObserver* m_groupObserver = nullptr;
    std::unique_ptr<AvatarImageObserver> m_avatarObserver;
    QRect m_nameRect;
};

} // namespace vorq
