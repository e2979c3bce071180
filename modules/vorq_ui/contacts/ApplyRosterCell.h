#pragma once

#include "vorq_ui/utils/UserCellBinding.h"
#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_export.h"

#include <QRect>

namespace vorq {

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

    QRect m_agreeRect;
    QRect m_refuseRect;
    UserCellBinding m_binding;
};

} // namespace vorq
