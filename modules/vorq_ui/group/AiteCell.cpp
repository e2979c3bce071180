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

#include <QFontMetrics>
#include <QPainter>

namespace vorq {

namespace {

const QColor kAiteTextColour(0x33, 0x33, 0x33);

} // namespace

AiteCell::AiteCell() = default;

AiteCell::~AiteCell()
{
    leaveNode();
}

QString AiteCell::memberName(const QGroupMemberInfo& member)
{
    return GroupRows::memberName(member);
}

void AiteCell::setNode(TreeNode* node)
{
    leaveNode();
    boundNode = node;
    QGroupMemberInfo* member = GroupRows::memberOf(node);
    const std::shared_ptr<UserService> service = GroupRows::userService();
    if (!member || !service || member->pin == QLatin1String(GroupRows::kAllMembersPin) || member->app.isEmpty()
        || member->pin.isEmpty())
        return;
    std::weak_ptr<AiteCell> cell = weak_from_this();
    // What the user says fills a missing nickname of whichever member the cell shows then.
    const auto takeNews = [cell](const QUserInfo& user) {
        auto self = cell.lock();
        QGroupMemberInfo* shown = self ? GroupRows::memberOf(self->boundNode) : nullptr;
        if (!shown || shown->app != user.app || !TextUtils::isEqual(shown->pin, user.pin))
            return;
        if (shown->nickname.isEmpty())
            shown->nickname = user.showName;
        emit self->currentChanged();
    };
    m_userObserver = new QUserObserver;
    m_userObserver->userInfoChanged = takeNews;
    // The cached user serves at once; the card is asked for only when it is missing.
    const std::shared_ptr<QUserInfo> cached = service->addUserObserver(member->app, member->pin, m_userObserver, true,
                                                                       false);
    if (cached && member->nickname.isEmpty())
        member->nickname = cached->showName;
}

void AiteCell::resetNode()
{
    leaveNode();
}

void AiteCell::leaveNode()
{
    GroupRows::unwatchMember(boundNode, m_userObserver);
    m_userObserver = nullptr;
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
    const int width = std::min(m_name.width(name, font) + DpiTool::scaleDefault(8), option.rect.width() - left);
    QRect text(left, (option.rect.height() - height) / 2, width, height);
    draw.drawText(m_name.elided(name, font, text.width()), text, kAiteTextColour, 12, font.weight(),
                  Qt::AlignLeft | Qt::AlignVCenter);
    return 0;
}

int AiteCell::hitTest(TreeNode*, const QPoint&, const QRect&)
{
    return -1;
}

QString AiteCell::tooltipText(int)
{
    return QString();
}

} // namespace vorq
