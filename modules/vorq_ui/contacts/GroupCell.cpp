/*
 * Paints one row of the groups tree, a team header or a group with avatar, name and badge, and
 * keeps the group's record current. The setNode method binds the cell to a node and registers an
 * observer; news is written into the node's own record, and currentChanged is emitted. Drawing
 * reads that record and stores the name's rectangle, which hitTest uses afterwards. Callbacks hold
 * a weak flag and look up the bound node again, since the cell may have moved to another one.
 */
#include "GroupCell.h"

#include "ContactsCell.h"
#include "GroupsDelegate.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/utils/RowAvatar.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QFontMetrics>
#include <QPainter>

namespace vorq {

namespace {

const QColor kGroupTextColour(0x33, 0x33, 0x33);
// The "Official" badge after the name of a service group.
constexpr int kBadgeWidth = 40;

// Null for a team node, which keeps a QTeamInfo in the same pointer: casting that to QGroupInfo
// would misread it. The result can also be null for a group node without data.
QGroupInfo* groupOf(TreeNode* node)
{
    if (!node || node->nodeType() != GroupsDelegate::kGroupNode)
        return nullptr;
    return static_cast<QGroupInfo*>(node->userData);
}

} // namespace

GroupCell::GroupCell()
    : m_alive(std::make_shared<WeakFlag>())
{
}

GroupCell::~GroupCell()
{
    // The flag goes first, so that callbacks arriving while the observers are dropped do nothing.
    m_alive.reset();
    RowAvatar::drop(m_avatarObserver);
    leaveNode();
}

void GroupCell::setNode(TreeNode* node)
{
    // The old observer is removed under the old node's pin, so this has to run before boundNode
    // changes.
    leaveNode();
    boundNode = node;
    QGroupInfo* group = groupOf(node);
    const std::shared_ptr<GroupService> service = fromCore<&VORQCore::groupService>();
    if (!group || group->pin.isEmpty() || !service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    m_groupObserver = new QGroupObserver;
    // Reads boundNode anew instead of capturing the record, which may be gone by then. News with
    // another pin belongs to an earlier binding and must not overwrite this row.
    m_groupObserver->groupInfoChanged = [alive, this](int, const QGroupInfo& news) {
        if (!alive.lock())
            return;
        QGroupInfo* shown = groupOf(boundNode);
        if (!shown || shown->pin != news.pin)
            return;
        *shown = news;
        emit currentChanged();
    };
    if (const std::shared_ptr<QGroupCacheInfo> cached =
            service->addGroupObserver(0, group->groupType, group->pin, m_groupObserver, true)) {
        // The cached record fills the row at once, without waiting for news, but only if it is for
        // the same pin.
        if (cached->info.pin == group->pin)
            *group = cached->info;
    }
}

void GroupCell::resetNode()
{
    // A fresh flag expires the callbacks handed out so far, while the cell stays usable for the
    // next setNode.
    m_alive = std::make_shared<WeakFlag>();
    RowAvatar::drop(m_avatarObserver);
    leaveNode();
}

void GroupCell::leaveNode()
{
    // The bound node's record must still be alive here, as its pin names the observer to remove.
    // That pin is still the one registered, because setNode copies in only records with an equal
    // pin.
    const QGroupInfo* group = groupOf(boundNode);
    if (m_groupObserver && group) {
        if (const std::shared_ptr<GroupService> service = fromCore<&VORQCore::groupService>())
            service->removeGroupObserver(group->pin, m_groupObserver);
    }
    m_groupObserver = nullptr;
    boundNode = nullptr;
}

int GroupCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    if (!node || !painter || !node->userData)
        return 0;
    const int deeper = node->nodeLevel() > 1 ? DpiTool::scaleDefault(10) : 0;
    if (node->nodeType() == GroupsDelegate::kTeamNode) {
        // A sale team sits under the root, its arrow 10 further in.
        QRect row = option.rect;
        TreeCellOption indented = option;
        indented.rect = row.adjusted(deeper, 0, 0, 0);
        // The background fills the whole row; only the header's contents are indented.
        painter->fillRect(row, QColor(0xFD, 0xFD, 0xFD));
        ContactsCell::drawHeader(painter, indented, static_cast<const QTeamInfo*>(node->userData)->teamName);
        return 0;
    }
    const QGroupInfo* group = groupOf(node);
    if (!group)
        return 0;
    CustomPainter draw(painter, option.rect);
    ContactsCell::drawRowBackground(draw, option);
    const int avatarX = node->nodeLevel() > 2 ? 24 : 14;
    QRect avatar = CustomPainter::dpiRect(avatarX, 14, 32, 32);
    std::weak_ptr<WeakFlag> alive = m_alive;
    const auto ready = [alive, this](const QString& path) {
        // An avatar that finishes loading after the row has changed its group or picture causes no
        // repaint.
        const QGroupInfo* shown = alive.lock() ? groupOf(boundNode) : nullptr;
        if (shown && shown->avatar == path)
            emit currentChanged();
    };
    // The right edge of a QRect is its last pixel, hence the 1. At scale 1 an avatar at 14 ends at
    // 45, and the name starts at 56.
    const int nameLeft = avatar.right() + 1 + DpiTool::scaleDefault(10);
    QPixmap face = RowAvatar::pixmap(m_avatarObserver, ready, {QString(), group->avatar, false, false, avatar.size()});
    draw.drawHeadImage(avatar, face, QString());
    const bool official = group->belong == QLatin1String("SERVICE_GROUP");
    // A name of any length ends before the badge and the row's end.
    const int room =
        option.rect.width() - nameLeft - DpiTool::scaleDefault(8) - (official ? DpiTool::scaleDefault(kBadgeWidth) : 0);
    const QFontMetrics metrics(UiUtils::getDefaultFont(12, 50));
    // At scale 1 in a row 240 wide with the name at 56, 176 is free, or 136 with the badge. A
    // longer name is cut to that, so the badge spans 192 to 232 and 8 remain. A very narrow row
    // gives 0, not a negative width.
    const int width = qMax(0, qMin(metrics.horizontalAdvance(group->nickname) + DpiTool::scaleDefault(8), room));
    const int top = (option.rect.height() - DpiTool::scaleDefault(16)) / 2;
    QRect name(nameLeft, top, width, DpiTool::scaleDefault(16));
    draw.drawElidedText(group->nickname, name, kGroupTextColour, 12, Qt::AlignLeft | Qt::AlignVCenter);
    // Kept for hitTest, so the name reacts to the mouse only once the row has been drawn.
    m_nameRect = name;
    if (official) {
        // Its word in the language shown: a picture's word was English in either.
        const QRect badge = QRect(nameLeft + width, top, DpiTool::scaleDefault(kBadgeWidth), DpiTool::scaleDefault(16))
                                .translated(option.rect.topLeft());
        // Takes 1.5 off the top and the bottom at scale 1, so the box is 13 high in a line of 16.
        // The half pixels at the sides keep the outline sharp.
        const qreal inset = DpiTool::scaleDefault(3) / 2.0;
        // The pen, brush, font and antialiasing set below must not carry over to what is painted
        // next.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QColor(0xF0, 0x84, 0x33));
        painter->setBrush(QColor(0xFF, 0xF3, 0xE8));
        painter->drawRoundedRect(QRectF(badge).adjusted(0.5, inset, -0.5, -inset), DpiTool::scaleDefault(3),
                                 DpiTool::scaleDefault(3));
        painter->setFont(UiUtils::getDefaultFont(9, 50));
        painter->drawText(badge, Qt::AlignCenter, tr("Official"));
        painter->restore();
    }
    return 0;
}

int GroupCell::hitTest(TreeNode* node, const QPoint& pos, const QRect&)
{
    // Team rows and points outside the name give -1.
    if (groupOf(node) && m_nameRect.contains(pos))
        return GroupsDelegate::kNameArea;
    return -1;
}

QString GroupCell::tooltipText(int area)
{
    const QGroupInfo* group = groupOf(boundNode);
    if (area != GroupsDelegate::kNameArea || !group)
        return QString();
    constexpr int kLongestTip = 256;
    // A name of 300 characters becomes its first 256 and an ellipsis, so a very long one cannot
    // fill the screen.
    return group->nickname.size() <= kLongestTip ? group->nickname : group->nickname.left(kLongestTip) + QChar(0x2026);
}

} // namespace vorq
