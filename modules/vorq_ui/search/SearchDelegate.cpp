/*
 * Supplies the rows of a result list and turns a click on one into an action. Each item node
 * carries a QSearchInfo as its user data; it is read here for layout, accessible text and clicks,
 * and deleted here when the node gives up its data. A click copies the record's identity into a
 * session for the session service to open, or builds a group record for whoever listens to
 * sigJoinGroup. The kind should be set before rows are created, because a cell receives it in its
 * constructor.
 */
#include "SearchDelegate.h"

#include "SearchCell.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SearchTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QCursor>
#include <QMetaMethod>
#include <QToolTip>

namespace vorq {

void SearchDelegate::setSearchType(int kind)
{
    m_kind = kind;
}

int SearchDelegate::cellHeight()
{
    return DpiTool::scaleDefault(32);
}

QSize SearchDelegate::cellSizeHint(TreeNode* node, const QRect& rect)
{
    // A null node is measured like a title: 32 design pixels against 60 for an item.
    const bool item = node && node->nodeType() == kItemNode;
    return QSize(rect.width(), DpiTool::scaleDefault(item ? kRowHeight : 32));
}

ITreeDelegate::Cell SearchDelegate::createCell(TreeNode*)
{
    return std::make_shared<SearchCell>(m_kind);
}

Qt::ItemFlags SearchDelegate::nodeFlags(TreeNode* node)
{
    if (!node)
        return Qt::NoItemFlags;
    // Titles stay enabled but cannot be selected, so only result rows take a selection.
    if (node->nodeType() == kTitleNode)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void SearchDelegate::releaseNodeData(int nodeType, void* data)
{
    // Only item nodes hold a QSearchInfo. The cast would be wrong for data of another type, which
    // is therefore left alone.
    if (nodeType == kItemNode)
        delete static_cast<QSearchInfo*>(data);
}

QString SearchDelegate::accessibleText(TreeNode* node, ITreeCell*) const
{
    if (!node || node->nodeType() != kItemNode || !node->userData)
        return QString();
    return SearchCell::readOut(*static_cast<const QSearchInfo*>(node->userData), m_kind);
}

void SearchDelegate::showTooltip(Cell cell, TreeNode* node, int area)
{
    if (!cell || !node || (area != SearchCell::TagArea && area != SearchCell::UserNameArea &&
                           area != SearchCell::ShopNameArea))
        return;
    const QString text = cell->tooltipText(area);
    if (!text.isEmpty())
        QToolTip::showText(QCursor::pos(), UiUtils::plainToolTip(text));
}

void SearchDelegate::leftClicked(Cell cell, TreeNode* node, int area)
{
    if (!cell || !node || node->nodeType() != kItemNode || !node->userData)
        return;
    // Without the session service nothing is opened, and sigItemClicked is not sent either.
    const auto sessions = fromCore<&VORQCore::sessionService>();
    if (!sessions)
        return;
    const auto& info = *static_cast<const QSearchInfo*>(node->userData);
    QSessionInfo session;
    session.sessionType = info.sessionType;
    session.sessionID = info.sessionId;
    session.venderID = info.venderId;
    session.ownerType = info.ownerType;
    session.appID = info.app;
    session.pin = info.pin;
    switch (info.sessionType) {
    case 1:
        sessions->switchSession(session, 6, true);
        break;
    case 4: {
        // False for the button only; a click on the row, the tag or a name gives true. Both calls
        // below get the same value.
        const bool inside = area != SearchCell::ButtonArea;
        sessions->moveToConsulting(session, inside);
        sessions->switchSession(session, info.msgID, info.timestamp, info.keyword, 1, inside);
        break;
    }
    case 2:
        // For example, ownerType 2 with groupFlag 0 takes the join branch in list kind 7, but
        // opens at the message in kind 4. With groupFlag 3 the join branch is never taken.
        if ((m_kind == 7 || info.ownerType == 1) && info.groupFlag != 3) {
            if (!info.pin.isEmpty()) {
                auto* group = new QGroupInfo;
                group->groupType = info.ownerType == 2 ? 2 : 1;
                group->pin = info.pin;
                group->nickname = info.nickname;
                group->avatar = info.avatar;
                group->sCode = info.sCode;
                // Nobody to take the record: it goes here.
                if (isSignalConnected(QMetaMethod::fromSignal(&SearchDelegate::sigJoinGroup)))
                    emit sigJoinGroup(group);
                else
                    delete group;
            }
        } else if (info.ownerType == 2) {
            sessions->switchSession(session, info.msgID, info.timestamp, info.keyword, 4, true);
        } else {
            sessions->switchSession(session, 5, true);
        }
        break;
    default:
        break;
    }
    // Sent after a join request too, so the listener hears of the click whether or not a session
    // was opened.
    emit sigItemClicked();
    VORQCore::clickBuryingPoint("Tallo_SearchSession_Click");
}

} // namespace vorq
