#pragma once

#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_export.h"

#include <QRect>

#include <memory>

class QUserObserver;
class WeakFlag;

namespace vorq {

struct AvatarImageObserver;

// One painted friend application: avatar, name, message and, on the right,
// "Agree" and "Refuse" for a received one still waiting, else its status.
class VORQ_UI_EXPORT ApplyRosterCell : public ITreeCell
{
    Q_OBJECT
public:
    ApplyRosterCell();
    ~ApplyRosterCell() override;

    void setNode(TreeNode* node) override;
    void resetNode() override;
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;

    static QString statusText(int status);

private:
    void leaveNode();

    std::shared_ptr<WeakFlag> m_alive;
    QRect m_agreeRect;
    QRect m_refuseRect;
    QUserObserver* m_userObserver = nullptr;
    std::unique_ptr<AvatarImageObserver> m_avatarObserver;
};

} // namespace vorq
