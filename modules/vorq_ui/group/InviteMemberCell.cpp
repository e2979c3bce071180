#include "InviteMemberCell.h"

#include "GroupRows.h"
#include "InviteMembersDelegate.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QPainter>

namespace vorq {

namespace {

const QColor kInviteTextColour(0x33, 0x33, 0x33);

QUserInfo* inviteeOf(TreeNode* node)
{
    if (!node || node->nodeType() != InviteMembersDelegate::kUserNode)
        return nullptr;
    return static_cast<QUserInfo*>(node->userData);
}

} // namespace

InviteMemberCell::InviteMemberCell() = default;

InviteMemberCell::~InviteMemberCell()
{
    if (m_avatarObserver)
        AvatarImageCache::shareCache()->removeObserver(m_avatarObserver.get());
    leaveNode();
}

void InviteMemberCell::setNode(TreeNode* node)
{
    leaveNode();
    boundNode = node;
    QUserInfo* user = inviteeOf(node);
    const std::shared_ptr<UserService> service = GroupRows::userService();
    if (!user || !service || user->app.isEmpty() || user->pin.isEmpty())
        return;
    std::weak_ptr<InviteMemberCell> cell = weak_from_this();
    m_userObserver = new QUserObserver;
    m_userObserver->userInfoChanged = [cell](const QUserInfo& news) {
        auto self = cell.lock();
        QUserInfo* shown = self ? inviteeOf(self->boundNode) : nullptr;
        if (!shown || shown->app != news.app || !TextUtils::isEqual(shown->pin, news.pin))
            return;
        *shown = news;
        emit self->currentChanged();
    };
    // A known user serves at once; the card is asked for only when it is missing.
    if (const std::shared_ptr<QUserInfo> cached
        = service->addUserObserver(user->app, user->pin, m_userObserver, true, false)) {
        if (cached->app == user->app && TextUtils::isEqual(cached->pin, user->pin))
            *user = *cached;
    }
}

void InviteMemberCell::resetNode()
{
    if (m_avatarObserver) {
        AvatarImageCache::shareCache()->removeObserver(m_avatarObserver.get());
        m_avatarObserver.reset();
    }
    leaveNode();
}

void InviteMemberCell::leaveNode()
{
    const QUserInfo* user = inviteeOf(boundNode);
    if (m_userObserver && user) {
        if (const std::shared_ptr<UserService> service = GroupRows::userService())
            service->removeUserObserver(user->app, user->pin, m_userObserver);
    }
    m_userObserver = nullptr;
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
    if (!m_avatarObserver) {
        m_avatarObserver = std::make_unique<AvatarImageObserver>();
        std::weak_ptr<InviteMemberCell> cell = weak_from_this();
        m_avatarObserver->callback = [cell](const QString& path) {
            auto self = cell.lock();
            const QUserInfo* shown = self ? inviteeOf(self->boundNode) : nullptr;
            if (shown && shown->avatar == path)
                emit self->currentChanged();
        };
    }
    const bool gray = user->status == 6;
    if (m_avatarObserver->appId != user->app || m_avatarObserver->avatarPath != user->avatar
        || m_avatarObserver->gray != gray || m_avatarObserver->width != avatar.width()) {
        AvatarImageCache::shareCache()->removeObserver(m_avatarObserver.get());
        m_avatarObserver->setParam(user->app, user->avatar, gray, user->extraFlag != 0, avatar.width(),
                                   avatar.height());
    }
    QPixmap face = AvatarImageCache::shareCache()->roundPixmap(m_avatarObserver.get());
    draw.drawHeadImage(avatar, face, user->appIcon);

    const QString name = user->showName.isEmpty() ? user->pin : user->showName;
    const int textHeight = DpiTool::scaleDefault(16);
    const int left = DpiTool::scaleDefault(60);
    const int room = option.rect.width() - left - DpiTool::scaleDefault(m_checkState ? 40 : 8);
    const int width = std::max(0, std::min(draw.textWidth(name, UiUtils::getDefaultFont(12, 50))
                                               + DpiTool::scaleDefault(8), room));
    m_nameRect = QRect(left, (option.rect.height() - textHeight) / 2, width, textHeight);
    QRect text = m_nameRect;
    draw.drawElidedText(name, text, kInviteTextColour, 12, Qt::AlignLeft | Qt::AlignVCenter);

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
