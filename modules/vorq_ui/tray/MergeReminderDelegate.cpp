/*
 * Paints the merged reminder rows and turns clicks into signals: one in the delete area asks for
 * the reminder's removal, one elsewhere on the row opens its session. A cell starts with the name
 * stored in the reminder and replaces it when user or group news arrives, each time asking for a
 * repaint. The delegate and its cells share one flag through a shared pointer, so a change of
 * setMultiAccount reaches existing cells at their next paint. drawNode records where the icon and
 * names lie, and hitTest relies on those rectangles from the last paint.
 */
#include "MergeReminderDelegate.h"

#include "NoReplyBadge.h"
#include "TrayPeerObservers.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/MergeReminderTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_ui/MessageUtil.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace vorq {

namespace {
// Guards the cast from the untyped userData: a null node or a node of another type gives null
// instead of a wrongly read object.
QMergeReminder* reminderOf(TreeNode* node)
{
    return node && node->nodeType() == MergeReminderDelegate::kReminderNode
               ? static_cast<QMergeReminder*>(node->userData)
               : nullptr;
}
} // namespace

MergeReminderDelegate::MergeReminderDelegate() : m_multiAccount(std::make_shared<bool>(false)) {}

int MergeReminderDelegate::cellHeight()
{
    return DpiTool::scaleDefault(kRowHeight);
}

QSize MergeReminderDelegate::cellSizeHint(TreeNode* node, const QRect& rect)
{
    // A call without a node gets a height of 32 design units instead of a row's 76.
    return QSize(rect.width(), DpiTool::scaleDefault(node ? kRowHeight : 32));
}

ITreeDelegate::Cell MergeReminderDelegate::createCell(TreeNode*)
{
    // The cell receives the flag as a pointer to const, so it can read the setting but not change
    // it.
    return std::make_shared<MergeReminderCell>(m_multiAccount);
}

Qt::ItemFlags MergeReminderDelegate::nodeFlags(TreeNode* node)
{
    if (!node)
        return Qt::NoItemFlags;
    return node->nodeType() == 1 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void MergeReminderDelegate::releaseNodeData(int nodeType, void* data)
{
    // Other node types are left alone here; a reminder put in a node of another type would not be
    // freed by this method.
    if (nodeType == kReminderNode)
        delete static_cast<QMergeReminder*>(data);
}

void MergeReminderDelegate::showTooltip(Cell cell, TreeNode* node, int area)
{
    if (!cell || !node)
        return;
    const QString text = cell->tooltipText(area);
    if (!text.isEmpty())
        QToolTip::showText(QCursor::pos(), UiUtils::plainToolTip(text));
}

QString MergeReminderDelegate::accessibleText(TreeNode* node, ITreeCell* cell) const
{
    const QMergeReminder* reminder = reminderOf(node);
    if (!reminder)
        return QString();
    // The names learned from the observers live in the cell, so without one the text falls back to
    // the pin.
    const auto* reminderCell = dynamic_cast<const MergeReminderCell*>(cell);
    const QString name = reminderCell ? reminderCell->shownName(*reminder) : reminder->pin;
    // Worked out from the corrected clock at the moment of the call, with the same inputs as the
    // painted badge.
    const NoReplyBadge wait = noReplyBadge(NoReplyBadgeStyle::MergeReminder, qint64(reminder->noReplyTime),
                                           qint64(TimeCorrector::currentTimestamp()));
    return customerRowText(name, reminder->unreadCount, wait);
}

void MergeReminderDelegate::leftClicked(Cell, TreeNode* node, int area)
{
    QMergeReminder* reminder = reminderOf(node);
    if (!reminder)
        return;
    // The user and shop name areas exist for tooltips and count as the rest of the row here. The
    // reminder sent stays owned by its node, so it must not be used once that node is gone.
    if (area == kDeleteArea)
        emit sigDelMergeReminder(reminder);
    else
        emit sigClickSession(reminder);
}

MergeReminderCell::MergeReminderCell(std::shared_ptr<const bool> multiAccount) : m_multiAccount(std::move(multiAccount))
{
}

MergeReminderCell::~MergeReminderCell()
{
    resetNode();
}

void MergeReminderCell::setNode(TreeNode* node)
{
    // Has to run before the new node is stored and observed, because it also clears the names and
    // avatar that addObservers and its news fill again.
    removeObservers();
    boundNode = node;
    addObservers();
}

void MergeReminderCell::resetNode()
{
    dropAvatar();
    removeObservers();
    boundNode = nullptr;
}

void MergeReminderCell::addObservers()
{
    const QMergeReminder* reminder = reminderOf(boundNode);
    if (!reminder)
        return;
    // Gives the row a name to show until the first news comes in.
    m_name = reminder->displayName.isEmpty() ? reminder->pin : reminder->displayName;
    const QString app = reminder->appID;
    const QString pin = reminder->pin;
    const int type = reminder->sessionType;
    const bool current = reminder->currentAccount;
    TrayPeerObservers::News news;
    // Type and account flag are captured by value, so the callback does not reach into the
    // reminder, whose life is the node's.
    news.user = [this, type, current](const QUserInfo& user) {
        // The current account shows its showName, or its pin if that is empty. Otherwise type 4
        // shows the pin and other types the nickname: pin "p1" with nickname "Ann" reads "p1" for
        // type 4 and "Ann" for type 1. An empty result is replaced by the reminder's pin when
        // painting.
        m_name = current ? (user.showName.isEmpty() ? user.pin : user.showName) : type != 4 ? user.nickname : user.pin;
        m_avatarPath = user.avatar;
        m_userName = user.userName;
        m_shopName = user.shopName;
        emit currentChanged();
    };
    // Group news leaves the user and shop names empty, so a group is drawn as one plain name.
    news.group = [this](const QGroupInfo& group) {
        m_name = group.nickname;
        m_avatarPath = group.avatar;
        emit currentChanged();
    };
    m_peer.follow({type, app, pin, QString(), reminder->ownerType}, std::move(news), false);
}

void MergeReminderCell::removeObservers()
{
    m_peer.stop();
    // A cell can be bound to another node. Names left over would show on the new row until its
    // news came, and a shop name would stay for good on a group, whose news does not set it.
    m_name.clear();
    m_avatarPath.clear();
    m_userName.clear();
    m_shopName.clear();
}

int MergeReminderCell::hitTest(TreeNode* node, const QPoint& pos, const QRect&)
{
    if (!reminderOf(node))
        return -1;
    // Tested before the names because the two can overlap: unscaled and without a badge, the icon
    // covers heights 5 to 18 and the name line starts at 15 and reaches under it.
    if (m_deleteRect.contains(pos))
        return MergeReminderDelegate::kDeleteArea;
    if (m_userNameRect.contains(pos))
        return MergeReminderDelegate::kUserNameArea;
    if (m_shopNameRect.contains(pos))
        return MergeReminderDelegate::kShopNameArea;
    return -1;
}

QString MergeReminderCell::tooltipText(int area)
{
    if (area == MergeReminderDelegate::kUserNameArea)
        return m_userName;
    if (area == MergeReminderDelegate::kShopNameArea)
        return m_shopName;
    return QString();
}

int MergeReminderCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    const QMergeReminder* reminder = reminderOf(node);
    if (!reminder || !painter)
        return 0;
    const auto px = [](int design) { return DpiTool::scaleDefault(design); };
    const int width = option.rect.width();
    const int height = option.rect.height();
    CustomPainter draw(painter, option.rect);
    painter->fillRect(option.rect, QColor(option.hovered ? QStringLiteral("#F7F7F7") : QStringLiteral("#FFFDFDFD")));

    const QRect head(px(14), px(18), px(40), px(40));
    drawAvatar(draw, head, reminder->appID, false, false, reminder->unreadCount);
    const int left = head.right() + 1 + px(10);

    // The right limit for the name and message. In a row 300 wide it is 292; a badge 50 wide then
    // starts at 242 and moves the limit to 234.
    int right = width - px(8);
    const NoReplyBadge badge = noReplyBadge(NoReplyBadgeStyle::MergeReminder, static_cast<qint64>(reminder->noReplyTime),
                                            static_cast<qint64>(TimeCorrector::currentTimestamp()));
    if (badge.shown()) {
        const int pillWidth = noReplyBadgeWidth(badge, 14);
        QRect pill(right - pillWidth, (height - px(20)) / 2, pillWidth, px(20));
        right = pill.left() - px(8);
        draw.drawText(badge.text, pill, badge.textColour, 14, false, badge.fill, px(10));
    }
    // Sets both name rectangles afresh in row coordinates, so the shift to view coordinates below
    // is applied once per paint and does not add up.
    drawName(draw, *reminder, left, right);
    // Hits come in the view's points, as the delete icon's.
    if (!m_userNameRect.isNull())
        m_userNameRect.translate(option.rect.topLeft());
    if (!m_shopNameRect.isNull())
        m_shopNameRect.translate(option.rect.topLeft());
    QRect message(left, px(40), right - left, px(20));
    draw.drawElidedText(MessageUtil::messageSummary(reminder->lastMsg.toStdString()), message,
                        QColor(QStringLiteral("#262626")), 16, Qt::AlignLeft | Qt::AlignVCenter);

    // Cleared on each paint, so a row no longer hovered cannot take a delete click where the icon
    // used to be.
    m_deleteRect = QRect();
    if (option.hovered) {
        QRect icon(width - px(19), px(5), px(14), px(14));
        // The cursor position is in the view's points, so it is compared with the shifted
        // rectangle, while the icon is drawn with the row's own.
        const QRect absolute = icon.translated(option.rect.topLeft());
        const bool onIcon = absolute.contains(option.cursorPos);
        draw.drawSvgImage(onIcon ? QStringLiteral(":/svg/list/list_delete_hover.svg")
                                 : QStringLiteral(":/svg/list/list_delete.svg"),
                          icon);
        m_deleteRect = absolute;
    }
    return 0;
}

QString MergeReminderCell::shownName(const QMergeReminder& reminder) const
{
    // Both parts are needed for the joined form, such as "Ann @Shop"; with one missing the plain
    // name is used, then the pin. drawName measures this text to make room for the account tag.
    if (!m_userName.isEmpty() && !m_shopName.isEmpty())
        return m_userName + QStringLiteral(" @") + m_shopName;
    return m_name.isEmpty() ? reminder.pin : m_name;
}

void MergeReminderCell::drawName(CustomPainter& draw, const QMergeReminder& reminder, int left, int right)
{
    const auto px = [](int design) { return DpiTool::scaleDefault(design); };
    const QColor colour(QStringLiteral("#595959"));
    const QString name = m_name.isEmpty() ? reminder.pin : m_name;
    m_userNameRect = QRect();
    m_shopNameRect = QRect();
    const bool both = !m_userName.isEmpty() && !m_shopName.isEmpty();
    const QString measured = shownName(reminder);
    int available = right - left - px(8);
    if (*m_multiAccount && !reminder.loginPin.isEmpty()) {
        int n = QFontMetrics(UiUtils::getDefaultFont(14, 50)).horizontalAdvance(measured) + px(4);
        const int t = QFontMetrics(UiUtils::getDefaultFont(12, 50)).horizontalAdvance(reminder.loginPin) + px(8);
        // Cuts the name only if name and tag do not fit and the name takes at least half. Unscaled
        // with 200 available: name 180 and tag 60 leave the name 200 - 60 - 4 = 136; with a tag of
        // 120 the name gets 100 - 4 = 96. A name of 60 beside a tag of 160 stays whole, and the
        // tag is cut to 140 below.
        if (t + px(8) + n >= available && n >= available / 2)
            n = (t < available / 2 ? available - t : available / 2) - px(4);
        QRect frame(left + n + px(8), px(15), std::max(0, std::min(available - n, t)), px(20));
        QRect text(frame.x(), frame.y() + (frame.height() - px(17)) / 2, frame.width(), px(17));
        draw.drawTextButton(frame, text, reminder.loginPin, colour, 12, false, QColor(QStringLiteral("#D9D9D9")), px(4), 0);
        // The name line now ends before the tag; without a tag it keeps the full width.
        available = n;
    }
    QRect line(left, px(15), std::max(0, available), px(20));
    if (both) {
        QRect userRect;
        QRect shopRect;
        // A copy is passed to measureRect, so the line stays intact for the plain drawing at the
        // end.
        QRect area = line.translated(0, 0);
        // If the two parts cannot be laid out, the code falls through to the single name, and both
        // rectangles stay empty so no name tooltip is offered.
        if (draw.measureRect(m_userName, QStringLiteral("@") + m_shopName, area, userRect, shopRect, 30, 14)) {
            m_userNameRect = userRect;
            m_shopNameRect = shopRect;
            draw.drawElidedText(m_userName, userRect, colour, 14, 57, Qt::AlignLeft | Qt::AlignBottom);
            draw.drawElidedText(QStringLiteral("@") + m_shopName, shopRect, QColor(QStringLiteral("#F08433")), 14,
                                Qt::AlignLeft | Qt::AlignBottom);
            return;
        }
    }
    draw.drawElidedText(name, line, colour, 14, Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace vorq
