/*
 * Paints either a group header or a colleague row, depending on the node's type. The row's binding
 * gets three functions: one finds the user behind a node, one merges news into the node's own
 * record, and one fetches the user service. Drawing then reads that same record, along with the
 * avatar state held by the binding.
 */
#include "OrgCell.h"

#include "ContactsCell.h"
#include "ContactsDelegate.h"
#include "OrgDelegate.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/utils/OrganisationList.h"
#include "vorq_ui/utils/UserCellBinding.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QPainter>

namespace vorq {

namespace {

const QColor kOrgTextColour(0x33, 0x33, 0x33);

// Null for a header, whose userData is a QAdvisoryGroup and must not be read as a user.
QUserInfo* colleagueOf(TreeNode* node)
{
    if (!node || node->nodeType() != OrgDelegate::kColleagueNode)
        return nullptr;
    return static_cast<QUserInfo*>(node->userData);
}

} // namespace

OrgCell::OrgCell()
    : m_binding(*this, {[](TreeNode* node) { return UserCellBinding::userOf(colleagueOf(node)); },
                        [](TreeNode* node, const QUserInfo& news) {
                            QUserInfo* shown = colleagueOf(node);
                            // News is written into the record the node holds; a node without a
                            // colleague reports false.
                            return shown && OrganisationList::takeNews(*shown, news);
                        },
                        &fromCore<&VORQCore::userService>})
{
}

OrgCell::~OrgCell() = default;

void OrgCell::setNode(TreeNode* node)
{
    boundNode = node;
    m_binding.bind(node);
}

void OrgCell::resetNode()
{
    // Undoes setNode() in reverse: the binding lets go before the node pointer is cleared.
    m_binding.reset();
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
    OrganisationList::drawFace(draw, *colleague, m_binding.avatarObserver(), m_binding.avatarReady(), QPoint(14, 14),
                               QPoint(36, 32));
    // In a row 300 wide and 60 high at scale 1, the text starts at 62, is 300 - 8 - 62 = 230 wide,
    // and has its top at (60 - 16) / 2 = 22.
    QRect text(DpiTool::scaleDefault(62), (option.rect.height() - DpiTool::scaleDefault(16)) / 2,
               option.rect.width() - DpiTool::scaleDefault(8) - DpiTool::scaleDefault(62), DpiTool::scaleDefault(16));
    // Elided: a name of any length stays within the row.
    draw.drawElidedText(OrganisationList::agentText(*colleague), text, kOrgTextColour, 12,
                        Qt::AlignLeft | Qt::AlignVCenter);
    return 0;
}

int OrgCell::hitTest(TreeNode*, const QPoint&, const QRect&)
{
    // The same answer for every position: the row has no separate hit areas, and its tooltip is
    // empty.
    return -1;
}

QString OrgCell::tooltipText(int)
{
    return QString();
}

} // namespace vorq
