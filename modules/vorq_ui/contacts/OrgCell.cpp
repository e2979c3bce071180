#include "OrgCell.h"

#include "ContactsCell.h"
#include "ContactsDelegate.h"
#include "OrgDelegate.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/reception/selector/OrganisationList.h"
#include "vorq_ui/reception/selector/WaiterSelectorCell.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QPainter>

namespace vorq {

namespace {

const QColor kOrgTextColour(0x33, 0x33, 0x33);

QUserInfo* colleagueOf(TreeNode* node)
{
    if (!node || node->nodeType() != OrgDelegate::kColleagueNode)
        return nullptr;
    return static_cast<QUserInfo*>(node->userData);
}

} // namespace

OrgCell::OrgCell()
    : m_alive(std::make_shared<WeakFlag>())
{
}

OrgCell::~OrgCell()
{
    m_alive.reset();
    if (m_avatarObserver)
        AvatarImageCache::shareCache()->removeObserver(m_avatarObserver.get());
    leaveNode();
}

void OrgCell::setNode(TreeNode* node)
{
    leaveNode();
    boundNode = node;
    const QUserInfo* colleague = colleagueOf(node);
    const std::shared_ptr<UserService> service = ContactsDelegate::userService();
    if (!colleague || colleague->app.isEmpty() || colleague->pin.isEmpty() || !service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    m_userObserver = new QUserObserver;
    m_userObserver->userInfoChanged = [alive, this](const QUserInfo& user) {
        if (!alive.lock())
            return;
        QUserInfo* shown = colleagueOf(boundNode);
        if (shown && OrganisationList::takeNews(*shown, user))
            emit currentChanged();
    };
    // A cached card answers at once; only a colleague not known yet is asked for.
    service->addUserObserver(colleague->app, colleague->pin, m_userObserver, true, false);
}

void OrgCell::resetNode()
{
    m_alive = std::make_shared<WeakFlag>();
    if (m_avatarObserver) {
        AvatarImageCache::shareCache()->removeObserver(m_avatarObserver.get());
        m_avatarObserver.reset();
    }
    leaveNode();
}

void OrgCell::leaveNode()
{
    const QUserInfo* colleague = colleagueOf(boundNode);
    if (m_userObserver && colleague) {
        if (const std::shared_ptr<UserService> service = ContactsDelegate::userService())
            service->removeUserObserver(colleague->app, colleague->pin, m_userObserver);
    }
    m_userObserver = nullptr;
    boundNode = nullptr;
}

int OrgCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    if (!node || !painter || !node->userData)
        return 0;
    if (node->nodeType() == OrgDelegate::kGroupNode) {
        ContactsCell::drawHeader(painter, option, static_cast<const QAdvisoryGroup*>(node->userData)->name);
        return 0;
    }
    const QUserInfo* colleague = colleagueOf(node);
    if (!colleague)
        return 0;
    CustomPainter draw(painter, option.rect);
    ContactsCell::drawRowBackground(draw, option);
    std::weak_ptr<WeakFlag> alive = m_alive;
    OrganisationList::drawFace(
        draw, *colleague, m_avatarObserver,
        [alive, this](const QString& path) {
            const QUserInfo* shown = alive.lock() ? colleagueOf(boundNode) : nullptr;
            if (shown && shown->avatar == path)
                emit currentChanged();
        },
        QPoint(14, 14), QPoint(36, 32));
    QRect text(DpiTool::scaleDefault(62), (option.rect.height() - DpiTool::scaleDefault(16)) / 2,
               option.rect.width() - DpiTool::scaleDefault(8) - DpiTool::scaleDefault(62), DpiTool::scaleDefault(16));
    // Elided: a name of any length stays within the row.
    draw.drawElidedText(WaiterSelectorCell::agentText(*colleague), text, kOrgTextColour, 12,
                        Qt::AlignLeft | Qt::AlignVCenter);
    return 0;
}

int OrgCell::hitTest(TreeNode*, const QPoint&, const QRect&)
{
    return -1;
}

QString OrgCell::tooltipText(int)
{
    return QString();
}

} // namespace vorq
