#include "TrayMessageDelegate.h"

#include "NoReplyBadge.h"
#include "TrayPeerObservers.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_ui/MessageUtil.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QPainter>

namespace vorq {

namespace {
QSessionInfo* sessionOf(TreeNode* node)
{
    return node && node->nodeType() == TrayMessageDelegate::kSessionNode ? static_cast<QSessionInfo*>(node->userData)
                                                                          : nullptr;
}
} // namespace

int TrayMessageDelegate::cellHeight()
{
    return DpiTool::scaleDefault(kRowHeight);
}

QSize TrayMessageDelegate::cellSizeHint(TreeNode* node, const QRect& rect)
{
    return QSize(rect.width(), DpiTool::scaleDefault(node ? kRowHeight : 32));
}

ITreeDelegate::Cell TrayMessageDelegate::createCell(TreeNode*)
{
    return std::make_shared<TrayMessageCell>();
}

Qt::ItemFlags TrayMessageDelegate::nodeFlags(TreeNode* node)
{
    if (!node)
        return Qt::NoItemFlags;
    return node->nodeType() == 1 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void TrayMessageDelegate::releaseNodeData(int nodeType, void* data)
{
    if (nodeType == kSessionNode)
        delete static_cast<QSessionInfo*>(data);
}

QString TrayMessageDelegate::accessibleText(TreeNode* node, ITreeCell* cell) const
{
    const QSessionInfo* session = sessionOf(node);
    if (!session)
        return QString();
    const auto* messageCell = dynamic_cast<const TrayMessageCell*>(cell);
    const QString name = messageCell && !messageCell->name().isEmpty() ? messageCell->name() : session->pin;
    // The wait and the last message as the row draws them.
    const NoReplyBadge wait = session->sessionType == QSessionInfo::TypeConsultation
                                  ? noReplyBadge(NoReplyBadgeStyle::TrayMessage, qint64(session->noReplyTime),
                                                 qint64(TimeCorrector::currentTimestamp()))
                                  : NoReplyBadge();
    const QString summary = MessageUtil::messageSummary(session->lastMsg.toStdString());
    const QString row = customerRowText(name, session->unreadCount, wait);
    return summary.isEmpty() ? row : row + QStringLiteral(", ") + summary;
}

void TrayMessageDelegate::leftClicked(Cell, TreeNode* node, int)
{
    if (const QSessionInfo* session = sessionOf(node))
        emit sigCurSession(session->sessionType, session->sessionID);
}

TrayMessageCell::TrayMessageCell() = default;

TrayMessageCell::~TrayMessageCell()
{
    resetNode();
}

void TrayMessageCell::setNode(TreeNode* node)
{
    removeObservers();
    boundNode = node;
    if (node)
        addObservers();
}

void TrayMessageCell::resetNode()
{
    dropAvatar();
    removeObservers();
    boundNode = nullptr;
}

void TrayMessageCell::addObservers()
{
    const QSessionInfo* session = sessionOf(boundNode);
    if (!session)
        return;
    m_name = session->pin;
    const QString app = session->appID;
    const QString pin = session->pin;
    TrayPeerObservers::News news;
    news.session = [this](const QSessionInfo& changed) {
        QSessionInfo* shown = sessionOf(boundNode);
        if (!shown || !TextUtils::isEqual(changed.sessionID, shown->sessionID))
            return;
        shown->noReplyTime = changed.noReplyTime;
        emit currentChanged();
    };
    news.user = [this](const QUserInfo& user) {
        m_name = !user.showName.isEmpty() ? user.showName : !user.nickname.isEmpty() ? user.nickname : user.pin;
        m_avatarPath = user.avatar;
        m_state = user.status;
        m_black = user.extraFlag;
        emit currentChanged();
    };
    news.group = [this](const QGroupInfo& group) {
        m_name = group.nickname;
        m_avatarPath = group.avatar;
        m_state = 1;
        emit currentChanged();
    };
    m_peer.follow({session->sessionType, app, pin, session->sessionID, session->ownerType}, std::move(news), false);
}

void TrayMessageCell::removeObservers()
{
    m_peer.stop();
    m_name.clear();
    m_avatarPath.clear();
    m_state = 0;
    m_black = 0;
}

int TrayMessageCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    if (painter && sessionOf(node))
        paintSession(painter, node, option);
    return 0;
}

void TrayMessageCell::paintSession(QPainter* painter, TreeNode* node, const TreeCellOption& option)
{
    const QSessionInfo& session = *sessionOf(node);
    const int width = option.rect.width();
    const int height = option.rect.height();
    const auto px = [](int design) { return DpiTool::scaleDefault(design); };
    CustomPainter draw(painter, option.rect);
    painter->fillRect(option.rect, option.hovered    ? QColor(QStringLiteral("#FFEFF3FF"))
                                   : option.selected ? QColor(QStringLiteral("#E1E9FE"))
                                                     : QColor(QStringLiteral("#FFFDFDFD")));

    QRect arrow(width - px(8 + 12), (height - px(12)) / 2, px(12), px(12));
    draw.drawSvgImage(QStringLiteral(":svg/base/arrow_right.svg"), arrow);
    int right = width - px(8 + 12 + 8);

    QRect head(px(14), px(18), px(40), px(40));
    const int left = head.right() + 1 + px(10);
    drawAvatar(draw, head, session.appID, m_state == 6, m_black != 0, session.unreadCount);

    const NoReplyBadge badge = session.sessionType == QSessionInfo::TypeConsultation
                                   ? noReplyBadge(NoReplyBadgeStyle::TrayMessage, static_cast<qint64>(session.noReplyTime),
                                                  static_cast<qint64>(TimeCorrector::currentTimestamp()))
                                   : NoReplyBadge();
    if (badge.shown()) {
        const int pillWidth = noReplyBadgeWidth(badge, 11);
        QRect pill(right - pillWidth, (height - px(16)) / 2, pillWidth, px(16));
        right = pill.left() - px(8);
        draw.drawText(badge.text, pill, badge.textColour, 11, false, badge.fill, px(8));
    }

    const QString name = m_name.isEmpty() ? session.pin : m_name;
    QRect nameRect(left, px(18 - 2), right - left, px(20));
    draw.drawElidedText(name, nameRect, QColor(QStringLiteral("#595959")), 16, Qt::AlignLeft | Qt::AlignVCenter);
    QRect messageRect(left, px(20 + 18), right - left, px(20));
    draw.drawElidedText(MessageUtil::messageSummary(session.lastMsg.toStdString()), messageRect,
                        QColor(QStringLiteral("#262626")), 16, Qt::AlignLeft | Qt::AlignVCenter);
}

int TrayMessageCell::hitTest(TreeNode*, const QPoint&, const QRect&)
{
    return -1;
}

QString TrayMessageCell::tooltipText(int)
{
    return QString();
}

} // namespace vorq
