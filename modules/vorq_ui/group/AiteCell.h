#pragma once

#include "GroupRows.h"
#include "vorq_ui/utils/UserCellBinding.h"
#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_export.h"

#include <memory>

class QGroupMemberInfo;

namespace vorq {

// One member row of the mention list. While bound it follows the user service's news of
// the member, so that a member without a name gets one when the card arrives.
class VORQ_UI_EXPORT AiteCell : public ITreeCell
{
    Q_OBJECT
public:
    AiteCell();
    ~AiteCell() override;

    void setNode(TreeNode* node) override;
    void resetNode() override;
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;

    // The name card, else the nickname, else the pin.
    static QString memberName(const QGroupMemberInfo& member);

private:
    UserCellBinding m_binding;
};

} // namespace vorq
