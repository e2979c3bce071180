/*
 * Paints one member row and tells the tree whether a point lies on the member's name. Binding a
 * node stores it in boundNode and hands it to m_binding, which supplies the avatar and merges news
 * of the user into the row's QGroupMemberInfo. Drawing also records the name's rectangle, and hit
 * testing reads that rectangle, so its answer reflects the last paint.
 */
#include "MemberCell.h"

#include "GroupRows.h"
#include "MembersDelegate.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/GroupTypes.h"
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

// The name is drawn in this colour, muted or not; a mute shows only as the mark after the name.
const QColor kMemberTextColour(0x33, 0x33, 0x33);

// Fills what the member lacks from the user's card; whether anything changed.
bool takeCard(QGroupMemberInfo& member, const QUserInfo& user)
{
    bool changed = false;
    // A nickname already present wins: a member shown as "Ann" stays "Ann" when the card says
    // "Annie". The picture is different, since any non-empty new one replaces the old. An empty
    // value on the card never erases anything.
    if (member.nickname.isEmpty() && !user.nickname.isEmpty()) {
        member.nickname = user.nickname;
        changed = true;
    }
    if (member.avatar != user.avatar && !user.avatar.isEmpty()) {
        member.avatar = user.avatar;
        changed = true;
    }
    return changed;
}

} // namespace

MemberCell::MemberCell()
    : m_binding(*this, {[](TreeNode* node) -> std::optional<UserCellBinding::User> {
                            const QGroupMemberInfo* member = GroupRows::memberOf(node);
                            if (!member)
                                return std::nullopt;
                            return UserCellBinding::User{member->app, member->pin, member->avatar};
                        },
                        [](TreeNode* node, const QUserInfo& news) {
                            // News is taken only if both app and pin match, because the same pin
                            // may occur under another app. takeCard then writes straight into the
                            // data of the row.
                            QGroupMemberInfo* shown = GroupRows::memberOf(node);
                            return shown && shown->app == news.app && TextUtils::isEqual(shown->pin, news.pin)
                                   && takeCard(*shown, news);
                        },
                        &fromCore<&VORQCore::userService>, true, true})
{
}

MemberCell::~MemberCell() = default;

bool MemberCell::showsMuted(const QGroupMemberInfo& member, int groupBanned)
{
    // With groupBanned 1, a member of identity 0 is marked even if its own banned is 0, while one
    // of identity 1 or 2 is not marked, whatever its banned says.
    return member.identity == 0 && (groupBanned == 1 || member.banned == 1);
}

void MemberCell::setNode(TreeNode* node)
{
    boundNode = node;
    m_binding.bind(node);
}

void MemberCell::resetNode()
{
    m_binding.reset();
    boundNode = nullptr;
}

int MemberCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    const QGroupMemberInfo* member = GroupRows::memberOf(node);
    if (!member || !painter)
        return 0;
    GroupRows::drawBackground(painter, option);
    CustomPainter draw(painter, option.rect);
    QRect avatar = CustomPainter::dpiRect(node->nodeLevel() > 2 ? 24 : 14, 8, 24, 24);
    QRect face = avatar;
    draw.drawPixmap(face, m_binding.avatar(member->app, member->avatar, false, false, avatar.size()));

    const char* badge = member->identity == 2 ? ":/svg/group/admin.svg"
                        : member->identity == 1 ? ":/svg/group/sub_admin.svg"
                                                 : nullptr;
    if (badge) {
        const int size = DpiTool::scaleDefault(16);
        // The badge overlaps the avatar's top left corner: unscaled, 16 / 3 gives 5, so it starts
        // 5 pixels left of and above the avatar.
        QRect mark(avatar.left() - size / 3, avatar.top() - size / 3, size, size);
        draw.drawSvgImage(QString::fromLatin1(badge), mark);
    }

    const QString name = GroupRows::memberName(*member);
    const QFont font = UiUtils::getDefaultFont(12, 50);
    const int textHeight = DpiTool::scaleDefault(16);
    const int left = avatar.right() + 1 + DpiTool::scaleDefault(10);
    // Unscaled, in a row 200 wide with the avatar at 14, left is 48 and available is 132: a 60
    // pixel name gets 68, a 150 pixel one is cut to 132. A row 60 wide gives -8, which the outer
    // max turns into 0. The 20 kept free on the right leaves room for the 10 pixel muted mark.
    const int available = option.rect.width() - left - DpiTool::scaleDefault(20);
    const int width = std::max(0, std::min(TreeText::width(name, font) + DpiTool::scaleDefault(8), available));
    // Kept relative to the row, so it stays valid when the row scrolls; drawing and hitTest each
    // add the row's own top left corner.
    m_nameRect = QRect(left, (option.rect.height() - textHeight) / 2, width, textHeight);
    painter->setPen(kMemberTextColour);
    TreeText::draw(painter, m_nameRect.translated(option.rect.topLeft()), name, font, Qt::AlignLeft | Qt::AlignVCenter);
    if (showsMuted(*member, m_groupBanned)) {
        const int size = DpiTool::scaleDefault(10);
        QRect mark(m_nameRect.right() + 1, (option.rect.height() - size) / 2, size, size);
        draw.drawSvgImage(QStringLiteral(":/svg/group/banned.svg"), mark);
    }
    return 0;
}

int MemberCell::hitTest(TreeNode* node, const QPoint& pos, const QRect& rect)
{
    if (!GroupRows::memberOf(node))
        return -1;
    // Before the first paint the rectangle is empty and no point hits it.
    return m_nameRect.translated(rect.topLeft()).contains(pos) ? MembersDelegate::kNameArea : -1;
}

QString MemberCell::tooltipText(int area)
{
    const QGroupMemberInfo* member = GroupRows::memberOf(boundNode);
    // This is the raw nickname, whereas the row draws what GroupRows::memberName returns.
    return member && area == MembersDelegate::kNameArea ? member->nickname : QString();
}

} // namespace vorq
