#pragma once

#include "GroupRows.h"
#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_export.h"

#include <QRect>

#include <memory>

class QGroupMemberInfo;
class QUserObserver;

namespace vorq {

struct AvatarImageObserver;

// One member row: avatar, identity badge, name and the muted mark. While bound it
// follows the user service's news of the member (its nickname and picture).
class VORQ_UI_EXPORT MemberCell : public ITreeCell, public std::enable_shared_from_this<MemberCell>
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
    void leaveNode();

    QUserObserver* m_userObserver = nullptr;
    std::unique_ptr<AvatarImageObserver> m_avatarObserver;
    QRect m_nameRect;
    RowNameText m_name;
    int m_groupBanned = 0;
};

} // namespace vorq
