/*
 * Paints a group member's name in a tree row and keeps that member up to date with user data. The
 * binding made in the constructor gets one callback that names the user behind a node and one that
 * applies news to it. setNode and resetNode attach and detach the cell, while drawNode reads the
 * node it is passed.
 */
#include "AiteCell.h"

#include "AiteDelegate.h"
#include "GroupRows.h"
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

#include <QFontMetrics>
#include <QPainter>

namespace vorq {

namespace {

const QColor kAiteTextColour(0x33, 0x33, 0x33);

} // namespace

AiteCell::AiteCell()
    : m_binding(*this, {[](TreeNode* node) -> std::optional<UserCellBinding::User> {
                            // A node without a member, and the row standing for all members, have
                            // no single user to bind to.
                            const QGroupMemberInfo* member = GroupRows::memberOf(node);
                            if (!member || member->pin == QLatin1String(GroupRows::kAllMembersPin))
                                return std::nullopt;
                            return UserCellBinding::User{member->app, member->pin, member->avatar};
                        },
                        // What the user says fills a missing nickname of whichever member the cell shows then.
                        [](TreeNode* node, const QUserInfo& news) {
                            QGroupMemberInfo* shown = GroupRows::memberOf(node);
                            // Both app and pin must match, otherwise the news is declined with
                            // false and the member stays unchanged. A nickname already present is
                            // never overwritten.
                            if (!shown || shown->app != news.app || !TextUtils::isEqual(shown->pin, news.pin))
                                return false;
                            if (shown->nickname.isEmpty())
                                shown->nickname = news.showName;
                            return true;
                        },
                        &fromCore<&VORQCore::userService>, true, true})
{
}

AiteCell::~AiteCell() = default;

QString AiteCell::memberName(const QGroupMemberInfo& member)
{
    return GroupRows::memberName(member);
}

void AiteCell::setNode(TreeNode* node)
{
    // Set before binding, so anything the binding does at once already finds the node; resetNode
    // undoes the two in reverse order.
    boundNode = node;
    m_binding.bind(node);
}

void AiteCell::resetNode()
{
    m_binding.reset();
    boundNode = nullptr;
}

int AiteCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    const QGroupMemberInfo* member = GroupRows::memberOf(node);
    if (!member || !painter)
        return 0;
    GroupRows::drawBackground(painter, option);
    CustomPainter draw(painter, option.rect);
    const QString name = memberName(*member);
    const QFont font = UiUtils::getDefaultFont(12, 50);
    const int height = DpiTool::scaleDefault(16);
    const int left = node->nodeLevel() > 2 ? 24 : 14;
    // The name gets its own width plus 8, but no more than the row has left: in a row 120 wide
    // with left 14, a name 130 wide is held to 106.
    const int width = std::min(TreeText::width(name, font) + DpiTool::scaleDefault(8), option.rect.width() - left);
    // Built relative to the row and moved to its place when drawn. Unscaled, a row 28 high puts
    // the text at y (28 - 16) / 2 = 6.
    const QRect text(left, (option.rect.height() - height) / 2, width, height);
    painter->setPen(kAiteTextColour);
    TreeText::draw(painter, text.translated(option.rect.topLeft()), name, font, Qt::AlignLeft | Qt::AlignVCenter);
    return 0;
}

int AiteCell::hitTest(TreeNode*, const QPoint&, const QRect&)
{
    // No point counts as a hit, so the row offers no separate clickable part.
    return -1;
}

QString AiteCell::tooltipText(int)
{
    return QString();
}

} // namespace vorq
