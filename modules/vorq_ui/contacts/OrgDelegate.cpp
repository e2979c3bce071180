/*
 * Tells the tree how to size, select, read out and free its rows, going by each node's type
 * number. A group header can't be selected; a colleague row can, and activating it starts a
 * one-to-one chat. The chat path checks the node, the user type and the signed-in user before it
 * asks the session service to switch.
 */
#include "OrgDelegate.h"

#include "ContactsDelegate.h"
#include "OrgCell.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/utils/OrganisationList.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QCursor>

namespace vorq {

int OrgDelegate::cellHeight()
{
    return DpiTool::scaleDefault(32);
}

QSize OrgDelegate::cellSizeHint(TreeNode* node, const QRect& rect)
{
    if (!node)
        return QSize(rect.width(), DpiTool::scaleDefault(50));
    // A group header is 32 high before scaling, any other node 60.
    return QSize(rect.width(), DpiTool::scaleDefault(node->nodeType() == kGroupNode ? 32 : 60));
}

ITreeDelegate::Cell OrgDelegate::createCell(TreeNode*)
{
    return std::make_shared<OrgCell>();
}

Qt::ItemFlags OrgDelegate::nodeFlags(TreeNode* node)
{
    if (!node)
        return Qt::NoItemFlags;
    if (node->nodeType() == kGroupNode)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void OrgDelegate::releaseNodeData(int nodeType, void* data)
{
    // The void pointer has to be cast back to its real class for the right destructor to run, so a
    // node's type number and its record must agree.
    if (nodeType == kGroupNode)
        delete static_cast<QAdvisoryGroup*>(data);
    else if (nodeType == kColleagueNode)
        delete static_cast<QUserInfo*>(data);
}

QString OrgDelegate::accessibleText(TreeNode* node, ITreeCell*) const
{
    if (!node || !node->userData)
        return QString();
    if (node->nodeType() == kGroupNode)
        return static_cast<const QAdvisoryGroup*>(node->userData)->name;
    if (node->nodeType() == kColleagueNode)
        return OrganisationList::agentText(*static_cast<const QUserInfo*>(node->userData));
    return QString();
}

void OrgDelegate::doubleClicked(Cell, TreeNode* node)
{
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core || !node || node->nodeType() != kColleagueNode || !node->userData)
        return;
    const std::shared_ptr<SessionService> sessions = core->sessionService();
    const auto* colleague = static_cast<const QUserInfo*>(node->userData);
    // Only colleagues whose userType is 1 can be chatted with; for others a double click does
    // nothing.
    if (!sessions || colleague->userType != 1)
        return;
    // Compared by pin with the signed-in user, so choosing one's own row shows a warning for 2000
    // ms and opens no session.
    if (core->currentUser().pin == colleague->pin) {
        Toast::show(Toast::Warning, tr("Can't chat with yourself"), Menu::openingPoint(), 2000);
        return;
    }
    QSessionInfo session;
    session.sessionType = 1;
    // The colleague's app goes along with the pin to identify the other side.
    session.appID = colleague->app;
    session.pin = colleague->pin;
    sessions->switchSession(session, 6, true);
}

void OrgDelegate::keyActivated(Cell cell, TreeNode* node)
{
    // The keyboard's double click: a single click only chooses the row.
    doubleClicked(cell, node);
}

} // namespace vorq
