#pragma once

#include "GroupRows.h"
#include "vorq_ui/utils/UserCellBinding.h"
#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_export.h"

#include <QRect>

#include <memory>

class QGroupMemberInfo;

namespace vorq {

// One member row: avatar, identity badge, name and the muted mark. While bound it
// follows the user service's news of the member (its nickname and picture).
class VORQ_UI_EXPORT MemberCell : public ITreeCell
{
    Q_OBJECT
public:
    MemberCell();
    ~MemberCell() override;

    void setGroupBanned(int banned) { m_groupBanned = banned; }

    void setNode(TreeNode* node) override;
    void resetNode() override;
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;

    // Whether the row shows the muted mark: an ordinary member, muted alone or with the group.
    static bool showsMuted(const QGroupMemberInfo& member, int groupBanned);

private:
    UserCellBinding m_binding;
    QRect m_nameRect;
    int m_groupBanned = 0;
};

} // namespace vorq
