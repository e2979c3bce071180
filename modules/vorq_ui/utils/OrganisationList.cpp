#include "OrganisationList.h"

#include "RecordNode.h"
#include "RowAvatar.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QPainter>
#include <QPixmap>

namespace vorq {

namespace {

const char* presenceIconOf(int status)
{
    switch (status) {
    case 1:
        return ":/svg/userState/user_state_online.svg";
    case 3:
        return ":/svg/userState/user_state_suspend.svg";
    case 6:
        return ":/svg/userState/user_state_offline.svg";
    default:
        return nullptr;
    }
}

} // namespace

QVector<TreeNode*> OrganisationList::nodes(ITreeDelegate* delegate, int groupType, int agentType,
                                           const QVector<QAdvisoryGroup*>& groups,
                                           const QMap<QString, QVector<QUserInfo*>>& members)
{
    QMap<QString, QVector<QUserInfo*>> left = members;
    QVector<TreeNode*> made;
    for (QAdvisoryGroup* group : groups) {
        if (!group)
            continue;
        TreeNode* title = RecordNode::make(delegate, groupType, group->orgPin, group);
        group->memberCount = 0;
        group->onlineCount = 0;
        for (QUserInfo* agent : left.take(group->orgPin)) {
            if (!agent)
                continue;
            ++group->memberCount;
            if (agent->status == 1 || agent->status == 3)
                ++group->onlineCount;
            title->appendChild(RecordNode::make(delegate, agentType, agent->appPin, agent));
        }
        made.append(title);
    }
    free({}, left);
    return made;
}

void OrganisationList::free(const QVector<QAdvisoryGroup*>& groups, const QMap<QString, QVector<QUserInfo*>>& members)
{
    qDeleteAll(groups);
    for (const QVector<QUserInfo*>& agents : members)
        qDeleteAll(agents);
}

bool OrganisationList::takeNews(QUserInfo& shown, const QUserInfo& news)
{
    if (shown.app != news.app || shown.pin.compare(news.pin, Qt::CaseInsensitive) != 0)
        return false;
    if (shown.status == news.status && shown.showName == news.showName && shown.avatar == news.avatar)
        return false;
    shown.status = news.status;
    shown.showName = news.showName;
    shown.avatar = news.avatar;
    return true;
}

void OrganisationList::drawFace(CustomPainter& draw, const QUserInfo& agent,
                                std::unique_ptr<AvatarImageObserver>& observer,
                                const std::function<void(const QString&)>& onReady)
{
    drawFace(draw, agent, observer, onReady, QPoint(30, 14), QPoint(52, 34));
}

void OrganisationList::drawFace(CustomPainter& draw, const QUserInfo& agent,
                                std::unique_ptr<AvatarImageObserver>& observer,
                                const std::function<void(const QString&)>& onReady, const QPoint& avatarAt,
                                const QPoint& presenceAt)
{
    const int edge = DpiTool::scaleDefault(32);
    QRect avatar = CustomPainter::dpiRect(avatarAt.x(), avatarAt.y(), 32, 32);
    draw.drawPixmap(avatar, RowAvatar::pixmap(observer, onReady,
                                              {agent.app, agent.avatar, agent.status == 6, agent.extraFlag != 0,
                                               QSize(edge, edge)}));
    if (const char* icon = presenceIconOf(agent.status)) {
        QRect presence = CustomPainter::dpiRect(presenceAt.x(), presenceAt.y(), 14, 14);
        draw.drawSvgImage(QString::fromLatin1(icon), presence);
    }
}

QString OrganisationList::agentText(const QUserInfo& agent)
{
    // Without a display name the account stands alone, not as "account()".
    if (agent.showName.isEmpty() || agent.showName == agent.pin)
        return agent.pin;
    return agent.pin + QLatin1Char('(') + agent.showName + QLatin1Char(')');
}

void OrganisationList::drawGroupTitle(QPainter* painter, const TreeCellOption& option, const QString& title)
{
    painter->fillRect(option.rect, QColor(0xFD, 0xFD, 0xFD));
    CustomPainter draw(painter, option.rect);
    QRect arrow = CustomPainter::dpiRect(8, 10, 12, 12);
    draw.drawSvgImage(option.expanded ? QStringLiteral(":/svg/workbench/pull_down.svg")
                                      : QStringLiteral(":/svg/workbench/pull_right.svg"),
                      arrow);
    QRect text(DpiTool::scaleDefault(24), 0, option.rect.width() - DpiTool::scaleDefault(32),
               DpiTool::scaleDefault(32));
    draw.drawText(title, text, QColor(Qt::black), 12, Qt::AlignLeft | Qt::AlignVCenter);
}

QWidget* OrganisationList::emptyResultView(QWidget* parent)
{
    auto* view = new EmptyWidget(QObject::tr("no results found"), 154, QStringLiteral(":/png/base/empty.png"), parent);
    view->setObjectName(QStringLiteral("emptyView"));
    return view;
}

} // namespace vorq
