/*
 * Sizes, paints and hit-tests the no-agent popup's row, and passes a click on it on as
 * sigClickItem with the node's own data. The delegate makes the cell; setNode binds the cell to a
 * node and starts following the customer's user record, whose news triggers a repaint. The count
 * is driven by painting: drawNode arms a single-shot timer, its tick raises m_seconds and emits
 * currentChanged, and the next paint arms it again. drawNode also stores the tag's text and
 * rectangle, which hitTest and tooltipText read later, so they answer for the last paint.
 */
#include "IncomingNoAgentDelegate.h"

#include "NoReplyBadge.h"
#include "TrayPeerObservers.h"
#include "TrayTimings.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace vorq {

namespace {

const char kCustomerApp[] = "im.customer";

// The node type is checked before the cast because userData carries no type of its own. A null
// node or one of another type gives null, and callers treat that as a row with nothing to show.
QIncomingNoAgentInfo* infoOf(TreeNode* node)
{
    return node && node->nodeType() == IncomingNoAgentDelegate::kInfoNode
               ? static_cast<QIncomingNoAgentInfo*>(node->userData)
               : nullptr;
}

} // namespace

int IncomingNoAgentDelegate::cellHeight()
{
    return DpiTool::scaleDefault(kRowHeight);
}

QSize IncomingNoAgentDelegate::cellSizeHint(TreeNode*, const QRect& rect)
{
    // The same height as cellHeight, and the dialog fixes its list to this one row height too, so
    // the three have to change together.
    return QSize(rect.width(), DpiTool::scaleDefault(kRowHeight));
}

ITreeDelegate::Cell IncomingNoAgentDelegate::createCell(TreeNode*)
{
    auto cell = std::make_shared<IncomingNoAgentCell>();
    // Held weakly, so the delegate does not keep a cell alive once its other owners have let it
    // go; rowCell() then returns null.
    m_rowCell = cell;
    return cell;
}

Qt::ItemFlags IncomingNoAgentDelegate::nodeFlags(TreeNode* node)
{
    if (!node)
        return Qt::NoItemFlags;
    // The conditional binds looser than the bar, so a node of type 1 is enabled but not
    // selectable, while the info node is both.
    return node->nodeType() == 1 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void IncomingNoAgentDelegate::releaseNodeData(int nodeType, void* data)
{
    // A void pointer has to be cast back to its real type before the delete, so the pairing of
    // kInfoNode with QIncomingNoAgentInfo must hold wherever nodes are made.
    if (nodeType == kInfoNode)
        delete static_cast<QIncomingNoAgentInfo*>(data);
}

QString IncomingNoAgentDelegate::accessibleText(TreeNode* node, ITreeCell* cell) const
{
    const QIncomingNoAgentInfo* info = infoOf(node);
    if (!info)
        return QString();
    // The seconds as the row's badge counts them, then the store and the alert.
    const auto* infoCell = dynamic_cast<const IncomingNoAgentCell*>(cell);
    // Without a cell of this class the text starts from 1, the value a new cell's counter has as
    // well.
    const qint64 seconds = infoCell ? infoCell->seconds() : 1;
    // The badge takes a start and a current time in milliseconds; 3 seconds become 1 and 3001,
    // exactly 3000 apart. drawNode passes the same pair, so the spoken and painted counts agree.
    QStringList parts{customerRowText(info->customerPin, 0,
                                      noReplyBadge(NoReplyBadgeStyle::IncomingNoAgent, 1, 1 + seconds * 1000))};
    const QString store = info->storeName.isEmpty() ? info->storeId : info->storeName;
    if (!store.isEmpty())
        parts << store;
    if (!info->alertMsg.isEmpty())
        parts << info->alertMsg;
    return parts.join(QStringLiteral(", "));
}

void IncomingNoAgentDelegate::showTooltip(Cell cell, TreeNode* node, int area)
{
    if (!cell || !node)
        return;
    const QString text = cell->tooltipText(area);
    if (!text.isEmpty())
        QToolTip::showText(QCursor::pos(), UiUtils::plainToolTip(text));
}

void IncomingNoAgentDelegate::leftClicked(Cell, TreeNode* node, int)
{
    // The pointer still belongs to the node, so a receiver must neither delete it nor keep it
    // beyond the node's life.
    if (QIncomingNoAgentInfo* info = infoOf(node))
        emit sigClickItem(info);
}

IncomingNoAgentCell::IncomingNoAgentCell() : m_counterTimer(new QTimer(this))
{
    // Single shot, because drawNode does the re-arming: a row that is no longer painted counts at
    // most one more tick and then rests.
    m_counterTimer->setSingleShot(true);
    connect(m_counterTimer, &QTimer::timeout, this, [this] {
        ++m_seconds;
        emit currentChanged();
    });
}

IncomingNoAgentCell::~IncomingNoAgentCell()
{
    // The observer callback captures this cell, so following has to end before the fields it
    // writes are destroyed.
    resetNode();
}

void IncomingNoAgentCell::setNode(TreeNode* node)
{
    // The old customer is dropped before boundNode changes, since addObservers reads the new node
    // from that field.
    removeObservers();
    boundNode = node;
    addObservers();
}

void IncomingNoAgentCell::resetNode()
{
    dropAvatar();
    removeObservers();
    boundNode = nullptr;
    if (m_counterTimer)
        m_counterTimer->stop();
}

void IncomingNoAgentCell::addObservers()
{
    const QIncomingNoAgentInfo* info = infoOf(boundNode);
    if (!info)
        return;
    const QString pin = info->customerPin;
    TrayPeerObservers::News news;
    news.user = [this](const QUserInfo& user) {
        m_avatarPath = user.avatar;
        emit currentChanged();
    };
    // The customer waiting is in a consultation not yet taken.
    m_peer.follow({QSessionInfo::TypeConsultation, QString::fromLatin1(kCustomerApp), pin, QString(), 0}, std::move(news),
                  false);
}

void IncomingNoAgentCell::removeObservers()
{
    m_peer.stop();
    m_avatarPath.clear();
}

int IncomingNoAgentCell::hitTest(TreeNode* node, const QPoint& pos, const QRect&)
{
    // The position is in the view's points, as is m_tagRect. Before the first paint that rectangle
    // is empty and contains no point, so the answer is -1, no area.
    return infoOf(node) && m_tagRect.contains(pos) ? IncomingNoAgentDelegate::kTagArea : -1;
}

QString IncomingNoAgentCell::tooltipText(int area)
{
    return area == IncomingNoAgentDelegate::kTagArea ? m_tagText : QString();
}

int IncomingNoAgentCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    const QIncomingNoAgentInfo* info = infoOf(node);
    if (!info || !painter)
        return 0;
    const auto px = [](int design) { return DpiTool::scaleDefault(design); };
    const int width = option.rect.width();
    const int height = option.rect.height();
    CustomPainter draw(painter, option.rect);
    painter->fillRect(option.rect, QColor(option.selected  ? QStringLiteral("#E8F4FF")
                                          : option.hovered ? QStringLiteral("#F5F5F5")
                                                           : QStringLiteral("#FFFFFF")));

    const QRect head(px(16), px(29), px(40), px(40));
    drawAvatar(draw, head, QString::fromLatin1(kCustomerApp), false, false, 0);
    // QRect::right() is the last pixel inside, hence the 1 added: unscaled, the head covers 16 to
    // 55 and the name starts at 55 + 1 + 12 = 68.
    const int x0 = head.right() + 1 + px(12);

    // The seconds counted so far, drawn by the tray's one badge function.
    const NoReplyBadge badge = noReplyBadge(NoReplyBadgeStyle::IncomingNoAgent, 1, 1 + qint64(m_seconds) * 1000);
    const int pillWidth = noReplyBadgeWidth(badge, 11);
    QRect pill(width - px(16) - pillWidth, (height - px(21)) / 2, pillWidth, px(21));
    draw.drawText(badge.text, pill, QColor(QStringLiteral("#FFFFFF")), 11, false, QColor(QStringLiteral("#F33B50")),
                  px(10));
    const int right = pill.left() - px(8);

    QRect name(x0, px(16), std::max(0, right - x0), px(20));
    draw.drawElidedText(info->customerPin, name, QColor(QStringLiteral("#595959")), 14, Qt::AlignLeft | Qt::AlignVCenter);
    // Measured from the whole name, not the elided one, so a long name can push the tag's start
    // past the right limit.
    const int x1 = x0 + QFontMetrics(UiUtils::getDefaultFont(14, 50)).horizontalAdvance(info->customerPin) + px(6);

    m_tagText = info->storeName.isEmpty() ? info->storeId : info->storeName;
    const int t = QFontMetrics(UiUtils::getDefaultFont(12, 50)).horizontalAdvance(m_tagText) + px(8);
    // Clamped at zero for that case. With right at 316 and x1 at 174, a tag needing 58 gets 58;
    // with x1 at 324 nothing is left and the width is 0.
    QRect frame(x1, px(17), std::max(0, std::min(right - x1, t)), px(18));
    QRect text(frame.x() + px(4), frame.y(), std::max(0, frame.width() - px(8)), frame.height());
    // Painting uses coordinates relative to the row, hit tests those of the view, so the row's
    // origin is added here.
    m_tagRect = frame.translated(option.rect.topLeft());
    if (!m_tagText.isEmpty())
        draw.drawTextButton(frame, text, m_tagText, QColor(QStringLiteral("#595959")), 12, false,
                            QColor(QStringLiteral("#D9D9D9")), px(4), 0);

    m_alertText = info->alertMsg;
    if (!m_alertText.isEmpty()) {
        QRect alert(px(68), px(32), std::max(0, width - px(136)), std::max(0, height - px(38)));
        draw.drawText(m_alertText, alert, QColor(QStringLiteral("#262626")), 16,
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
    }
    // A hover or news repaint can come while a tick is pending. Restarting the timer then would
    // push the tick back each time and hold up the count.
    if (!m_counterTimer->isActive())
        m_counterTimer->start(TrayTimings::current().noAgentTick);
    return 0;
}

} // namespace vorq
