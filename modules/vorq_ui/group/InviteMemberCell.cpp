/*
 * Draws one person's row in the invite lists and keeps its data current. While a node is bound,
 * the binding can write newer user data into the node's own record, and drawing reads that record
 * afresh each time. Whether a check box appears depends on the state set on the cell before the
 * draw; hit testing reports no separate area in the row.
 */
#include "InviteMemberCell.h"

#include "GroupRows.h"
#include "InviteMembersDelegate.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeText.h"

#include <QPainter>

namespace vorq {

namespace {

const QColor kInviteTextColour(0x33, 0x33, 0x33);

// The node type is tested before the cast because userData is untyped; a null node or another type
// gives null, which the callers treat as nothing to show.
QUserInfo* inviteeOf(TreeNode* node)
{
    if (!node || node->nodeType() != InviteMembersDelegate::kUserNode)
        return nullptr;
    return static_cast<QUserInfo*>(node->userData);
}

} // namespace

InviteMemberCell::InviteMemberCell()
    : m_binding(*this, {[](TreeNode* node) { return UserCellBinding::userOf(inviteeOf(node)); },
                        [](TreeNode* node, const QUserInfo& news) {
                            QUserInfo* shown = inviteeOf(node);
                            // News is taken only for the same person, by application and pin; for
                            // anyone else the record stays as it is and false is returned.
                            if (!shown || shown->app != news.app || !TextUtils::isEqual(shown->pin, news.pin))
                                return false;
                            *shown = news;
                            return true;
                        },
                        &fromCore<&VORQCore::userService>, true, true})
{
}

InviteMemberCell::~InviteMemberCell() = default;

void InviteMemberCell::setNode(TreeNode* node)
{
    boundNode = node;
    m_binding.bind(node);
}

void InviteMemberCell::resetNode()
{
    m_binding.reset();
    boundNode = nullptr;
}

int InviteMemberCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    const QUserInfo* user = inviteeOf(node);
    if (!user || !painter)
        return 0;
    GroupRows::drawBackground(painter, option);
    CustomPainter draw(painter, option.rect);
    QRect avatar = CustomPainter::dpiRect(14, 14, 32, 32);
    QPixmap face
        = m_binding.avatar(user->app, user->avatar, user->status == 6, user->extraFlag != 0, avatar.size());
    draw.drawHeadImage(avatar, face, user->appIcon);

    const QString name = user->showName.isEmpty() ? user->pin : user->showName;
    const int textHeight = DpiTool::scaleDefault(16);
    const int left = DpiTool::scaleDefault(60);
    // At 100% scale a row 360 wide leaves 360 - 60 - 40 = 260 for the name when a check state is
    // set, and 292 when it is 0. The box begins 32 from the right edge, so 8 stay free between
    // name and box.
    const int room = option.rect.width() - left - DpiTool::scaleDefault(m_checkState ? 40 : 8);
    const QFont font = UiUtils::getDefaultFont(12, 50);
    // In a row narrower than the margins room is negative, and the outer max turns that into width
    // 0.
    const int width = std::max(0, std::min(TreeText::width(name, font) + DpiTool::scaleDefault(8), room));
    m_nameRect = QRect(left, (option.rect.height() - textHeight) / 2, width, textHeight);
    painter->setPen(kInviteTextColour);
    TreeText::draw(painter, m_nameRect.translated(option.rect.topLeft()), name, font, Qt::AlignLeft | Qt::AlignVCenter);

    // State 0, or a value not listed here, leaves box null and the row without a check box.
    const char* box = m_checkState == InviteMembersDelegate::kPicked      ? ":/svg/group/check_box_sel.svg"
                      : m_checkState == InviteMembersDelegate::kNotPicked ? ":/svg/group/check_box.svg"
                      : m_checkState == InviteMembersDelegate::kMember    ? ":/svg/group/check_box_dis.svg"
                                                                          : nullptr;
    if (box) {
        const int size = DpiTool::scaleDefault(16);
        QRect mark(option.rect.width() - DpiTool::scaleDefault(32), (option.rect.height() - size) / 2, size, size);
        draw.drawSvgImage(QString::fromLatin1(box), mark);
    }
    return 0;
}

int InviteMemberCell::hitTest(TreeNode*, const QPoint&, const QRect&)
{
    return -1;
}

QString InviteMemberCell::tooltipText(int)
{
    return QString();
}

} // namespace vorq
