/*
 * Connects the tree's nodes with group session rows: it creates cells, sizes rows, frees node
 * data, and turns clicks, current node changes and Escape into actions. A row is refreshed through
 * takeSession, which parses the last message anew only when its text changed. Opening goes
 * straight to the session service, while removal is merely requested by signal. The node type is
 * the key to userData, so it is tested before the pointer is cast.
 */
#include "GroupSessionDelegate.h"

#include "GroupSessionCell.h"
#include "vorq_ui/MessageUtil.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/reception/CurrentConsultation.h"
#include "vorq_ui/tray/NoReplyBadge.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QCursor>
#include <QToolTip>

namespace vorq {

namespace {

int s_summaries = 0;

} // namespace

bool GroupSessionRow::takeSession(const QSessionInfo& delivered)
{
    if (summaryRead && session == delivered)
        return false;
    // Must be worked out before session is overwritten. A delivery that changes just the unread
    // count from 1 to 2 keeps the summary and tag but still returns true.
    const bool sameMessage = summaryRead && session.lastMsg == delivered.lastMsg;
    session = delivered;
    if (!sameMessage) {
        ++s_summaries;
        const std::string body = session.lastMsg.toStdString();
        summary = MessageUtil::messageSummary(body);
        mention = MessageUtil::atMeTag(body);
        summaryRead = true;
    }
    return true;
}

int GroupSessionRow::summariesMade()
{
    return s_summaries;
}

GroupSessionRow* GroupSessionDelegate::rowOf(TreeNode* node)
{
    // userData is untyped; the node type alone says that the cast holds.
    if (!node || node->nodeType() != kSessionNode)
        return nullptr;
    return static_cast<GroupSessionRow*>(node->userData);
}

int GroupSessionDelegate::cellHeight()
{
    return DpiTool::scaleDefault(32);
}

QSize GroupSessionDelegate::cellSizeHint(TreeNode* node, const QRect& rect)
{
    if (!node)
        return QSize(rect.width(), DpiTool::scaleDefault(50));
    return QSize(rect.width(), DpiTool::scaleDefault(node->nodeType() == kHeaderNode ? 32 : 60));
}

ITreeDelegate::Cell GroupSessionDelegate::createCell(TreeNode*)
{
    return std::make_shared<GroupSessionCell>();
}

Qt::ItemFlags GroupSessionDelegate::nodeFlags(TreeNode* node)
{
    if (!node)
        return Qt::NoItemFlags;
    if (node->nodeType() == kHeaderNode)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void GroupSessionDelegate::releaseNodeData(int nodeType, void* data)
{
    // The row belongs to its node and is deleted here through its real type, which a void pointer
    // would lose.
    if (nodeType == kSessionNode)
        delete static_cast<GroupSessionRow*>(data);
}

QString GroupSessionDelegate::accessibleText(TreeNode* node, ITreeCell*) const
{
    const GroupSessionRow* row = rowOf(node);
    if (!row)
        return QString();
    return customerRowText(row->groupName.isEmpty() ? row->session.pin : row->groupName, row->session.unreadCount,
                           NoReplyBadge());
}

void GroupSessionDelegate::showTooltip(Cell cell, TreeNode* node, int area)
{
    if (cell && node)
        QToolTip::showText(QCursor::pos(), UiUtils::plainToolTip(cell->tooltipText(area)));
}

void GroupSessionDelegate::leftClicked(Cell, TreeNode* node, int area)
{
    const GroupSessionRow* row = rowOf(node);
    if (!row)
        return;
    if (area == kDeleteArea)
        emit sigDeleteNode(row->session);
    else
        openSession(*row);
}

void GroupSessionDelegate::curNodeChanged(TreeNode* node)
{
    // Merely becoming the current node opens the session, as a click outside the delete area does.
    if (const GroupSessionRow* row = rowOf(node))
        openSession(*row);
}

void GroupSessionDelegate::escEventAction(TreeNode* node)
{
    const GroupSessionRow* row = rowOf(node);
    // Escape acts just on the session that is open at the moment, not on a row that is merely
    // current.
    if (row && CurrentConsultation::instance().isOpen(row->session.sessionID))
        emit sigDeleteNode(row->session);
}

void GroupSessionDelegate::openSession(const GroupSessionRow& row)
{
    if (const std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>())
        sessions->switchSession(row.session, 0, true);
}

} // namespace vorq
