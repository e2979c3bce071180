/*
 * Paints a group's row and keeps its name and avatar in step with the group service. Binding a
 * node registers an observer under the group's pin, and news is written into the GroupSessionRow
 * held by the node, followed by currentChanged to ask for a repaint. Painting records the name and
 * delete rectangles, which hit testing then uses, so hits follow the last paint. Callbacks hold a
 * weak flag and look up the bound row afresh, since the cell can have been rebound or destroyed in
 * the meantime.
 */
#include "GroupSessionCell.h"

#include "GroupSessionDelegate.h"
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

#include <QPainter>

namespace vorq {

namespace {

const QColor kGroupRowHover(0xF0, 0xF0, 0xF0);
const QColor kGroupRowSelected(0xE1, 0xE2, 0xE5);
const QColor kGroupRowPlain(0xFD, 0xFD, 0xFD);
const QColor kGroupRowGreyText(0x99, 0x99, 0x99);
const QColor kGroupRowMention(0xFF, 0x33, 0x33);

int groupRowScaled(int value)
{
    return DpiTool::scaleDefault(value);
}

} // namespace

GroupSessionCell::GroupSessionCell()
    : m_alive(std::make_shared<WeakFlag>())
{
}

GroupSessionCell::~GroupSessionCell()
{
    m_alive.reset();
    RowAvatar::drop(m_avatarObserver);
    leaveNode();
}

void GroupSessionCell::setNode(TreeNode* node)
{
    // The old registration is taken back first, because leaveNode finds its pin through boundNode.
    leaveNode();
    boundNode = node;
    GroupSessionRow* row = GroupSessionDelegate::rowOf(node);
    const std::shared_ptr<GroupService> service = fromCore<&VORQCore::groupService>();
    if (!row || row->session.pin.isEmpty() || !service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    m_groupObserver = new QGroupObserver;
    m_groupObserver->groupInfoChanged = [alive, this](int, const QGroupInfo& group) {
        if (!alive.lock())
            return;
        GroupSessionRow* shown = GroupSessionDelegate::rowOf(boundNode);
        // The cell may show another group by now; news of a group other than the bound one is
        // dropped.
        if (!shown || shown->session.pin != group.pin)
            return;
        shown->groupName = group.nickname;
        shown->avatarUrl = group.avatar;
        shown->session.ownerType = group.groupType;
        emit currentChanged();
    };
    // The cached group is shown at once: a rebind while scrolling asks the server nothing.
    if (const std::shared_ptr<QGroupCacheInfo> cached =
            service->addGroupObserver(0, row->session.ownerType, row->session.pin, m_groupObserver, true)) {
        // The cached answer is copied without currentChanged; later news asks for a repaint.
        if (cached->info.pin == row->session.pin) {
            row->groupName = cached->info.nickname;
            row->avatarUrl = cached->info.avatar;
        }
    }
}

void GroupSessionCell::resetNode()
{
    // Callbacks of the earlier binding hold the old flag, which dies here; the new one serves the
    // next setNode of the reused cell.
    m_alive = std::make_shared<WeakFlag>();
    RowAvatar::drop(m_avatarObserver);
    leaveNode();
}

void GroupSessionCell::leaveNode()
{
    // The pin for the removal comes from the row itself, so a cell must leave its node while the
    // node's data still exists.
    const GroupSessionRow* row = GroupSessionDelegate::rowOf(boundNode);
    if (m_groupObserver && row) {
        if (const std::shared_ptr<GroupService> service = fromCore<&VORQCore::groupService>())
            service->removeGroupObserver(row->session.pin, m_groupObserver);
    }
    m_groupObserver = nullptr;
    boundNode = nullptr;
}

int GroupSessionCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    const GroupSessionRow* row = GroupSessionDelegate::rowOf(node);
    if (!row || !painter)
        return 0;
    const QSessionInfo& session = row->session;
    const bool muted = (session.mark & QSessionInfo::MarkShield) != 0;
    const int width = option.rect.width();
    CustomPainter draw(painter, option.rect);
    const QColor background = option.hovered ? kGroupRowHover : option.selected ? kGroupRowSelected : kGroupRowPlain;
    draw.drawBackground(option.rect, background);

    const QRect avatar = CustomPainter::dpiRect(12, 14, 32, 32);
    std::weak_ptr<WeakFlag> alive = m_alive;
    const auto ready = [alive, this](const QString& path) {
        const GroupSessionRow* shown = alive.lock() ? GroupSessionDelegate::rowOf(boundNode) : nullptr;
        if (shown && shown->avatarUrl == path)
            emit currentChanged();
    };
    QPixmap face = RowAvatar::pixmap(m_avatarObserver, ready, {QString(), row->avatarUrl, false, false, avatar.size()});
    QRect head = avatar;
    draw.drawHeadImage(head, face, QString());
    // QRect::right() is one less than the edge, hence the + 1. At scale 1 the avatar spans 12 to
    // 43 and the text starts at 54.
    int textLeft = avatar.right() + 1 + groupRowScaled(10);

    if (session.unreadCount > 0) {
        if (muted) {
            QRect dot = CustomPainter::dpiRect(18, 14, 6, 6);
            draw.drawSvgImage(QStringLiteral(":/svg/base/msgs_red_dot.svg"), dot);
        } else {
            const QRect badge = CustomPainter::dpiRect(0, 7, 0, 14);
            draw.drawUnreadCount(avatar, badge.top(), badge.height(), session.unreadCount);
        }
    }

    int right = width - groupRowScaled(8);
    const QString time = UiUtils::formatTimestamp(session.lastTimestamp);
    if (!time.isEmpty()) {
        QRect timeRect(right - groupRowScaled(37), groupRowScaled(14), groupRowScaled(37), groupRowScaled(16));
        draw.drawText(time, timeRect, kGroupRowGreyText, 12, Qt::AlignLeft | Qt::AlignTop);
        // The name gives way to the time: in a row 300 wide at scale 1 the edge moves from 292 to
        // 251, leaving the name 197 pixels after 54. Without a time it keeps 238.
        right -= groupRowScaled(37) + groupRowScaled(4);
    }

    m_nameRect = QRect(textLeft, groupRowScaled(14) - 1, qMax(0, right - textLeft), groupRowScaled(16));
    // A copy is drawn, so m_nameRect keeps the row's coordinates that hitTest expects.
    QRect name = m_nameRect;
    const QString shownName = row->groupName.isEmpty() ? session.pin : row->groupName;
    draw.drawElidedText(shownName, name, QColor(Qt::black), 12, Qt::AlignLeft | Qt::AlignTop);

    m_deleteRect = QRect(width - groupRowScaled(15), 0, groupRowScaled(15), groupRowScaled(15));
    if (option.hovered) {
        QRect button = m_deleteRect;
        draw.childRect(button);
        const bool onButton = button.contains(option.cursorPos);
        // childRect moved the rectangle to the painter's coordinates for the cursor test; drawing
        // starts again from the row's own.
        button = m_deleteRect;
        draw.drawSvgImage(onButton ? QStringLiteral(":/svg/list/list_delete_hover.svg")
                                   : QStringLiteral(":/svg/list/list_delete.svg"),
                          button);
    }

    if (session.unreadCount > 0) {
        const QString& mention = row->mention;
        if (!mention.isEmpty()) {
            const int mentionWidth = draw.textWidth(mention, UiUtils::getDefaultFont(12, 50));
            QRect mark(textLeft, groupRowScaled(30) + 1, mentionWidth, groupRowScaled(16));
            // The last message starts after the tag; once nothing is unread the tag is left out
            // and the text begins under the name.
            textLeft = mark.x() + mark.width() + 2;
            draw.drawText(mention, mark, kGroupRowMention, 12, Qt::AlignLeft | Qt::AlignBottom);
        }
    }

    int summaryRight = width - groupRowScaled(8);
    if (muted) {
        QRect mute(summaryRight - groupRowScaled(15), groupRowScaled(32), groupRowScaled(14), groupRowScaled(14));
        // A muted row ends its text before the mark: 292 becomes 267 in a row 300 wide at scale 1.
        summaryRight = mute.left() - groupRowScaled(10);
        draw.drawSvgImage(QStringLiteral(":/svg/group/mute_on.svg"), mute);
    }
    QRect summary(textLeft, groupRowScaled(30) + 1, qMax(0, summaryRight - textLeft), groupRowScaled(16));
    draw.drawElidedText(row->summary, summary, kGroupRowGreyText, 12,
                        Qt::AlignLeft | Qt::AlignBottom);
    return 0;
}

int GroupSessionCell::hitTest(TreeNode* node, const QPoint& pos, const QRect& rect)
{
    if (!GroupSessionDelegate::rowOf(node))
        return -1;
    // The stored rectangles are relative to the row, the position is not, so they are moved to the
    // row's place first. Before the first paint both are null and match nothing.
    if (m_nameRect.translated(rect.topLeft()).contains(pos))
        return GroupSessionDelegate::kNameArea;
    if (m_deleteRect.translated(rect.topLeft()).contains(pos))
        return GroupSessionDelegate::kDeleteArea;
    return -1;
}

QString GroupSessionCell::tooltipText(int area)
{
    return area == GroupSessionDelegate::kDeleteArea ? tr("remove(Esc)") : QString();
}

} // namespace vorq
