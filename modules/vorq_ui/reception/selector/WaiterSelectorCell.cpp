/*
 * Paints the two kinds of row in the follower list, choosing by the node's type how its untyped
 * userData is read. setNode ties the cell to a node and starts the binding, which supplies the
 * avatar for drawAgent and passes user news into the node's own record; resetNode undoes both. The
 * texts come from helpers that the delegate also uses for its accessible text.
 */
#include "WaiterSelectorCell.h"

#include "vorq_ui/utils/OrganisationList.h"
#include "vorq_ui/utils/UserCellBinding.h"
#include "WaiterSelectorDelegate.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QPainter>
#include <QPainterPath>

namespace vorq {

namespace {

const QColor kRowColour(0xFD, 0xFD, 0xFD);
const QColor kHoverColour(0xEF, 0xF3, 0xFF);
const QColor kSelectedColour(0xE1, 0xE9, 0xFE);

// The type check must come before the cast: a group's userData is a QAdvisoryGroup, and reading it
// as a QUserInfo would be undefined behaviour.
QUserInfo* agentOf(TreeNode* node)
{
    if (!node || node->nodeType() != WaiterSelectorDelegate::kAgentNode)
        return nullptr;
    return static_cast<QUserInfo*>(node->userData);
}

} // namespace

// For a group row agentOf yields null, so the news function answers false there without calling
// takeNews.
WaiterSelectorCell::WaiterSelectorCell()
    : m_binding(*this, {[](TreeNode* node) { return UserCellBinding::userOf(agentOf(node)); },
                        [](TreeNode* node, const QUserInfo& news) {
                            QUserInfo* shown = agentOf(node);
                            return shown && OrganisationList::takeNews(*shown, news);
                        },
                        &fromCore<&VORQCore::userService>, false})
{
}

WaiterSelectorCell::~WaiterSelectorCell() = default;

void WaiterSelectorCell::setNode(TreeNode* node)
{
    boundNode = node;
    m_binding.bind(node);
}

void WaiterSelectorCell::resetNode()
{
    m_binding.reset();
    boundNode = nullptr;
}

int WaiterSelectorCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    if (!node || !painter || !node->userData)
        return 0;
    if (node->nodeType() == WaiterSelectorDelegate::kGroupNode)
        drawGroup(node, painter, option);
    else if (node->nodeType() == WaiterSelectorDelegate::kAgentNode)
        drawAgent(node, painter, option);
    return 0;
}

void WaiterSelectorCell::drawGroup(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    OrganisationList::drawGroupTitle(painter, option, groupTitle(*static_cast<const QAdvisoryGroup*>(node->userData)));
}

void WaiterSelectorCell::drawAgent(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    const auto* agent = static_cast<const QUserInfo*>(node->userData);
    painter->fillRect(option.rect, kRowColour);
    // Hover wins over selection, so a selected row under the mouse shows the hover colour. The
    // plain fill before it gives the corners outside the rounded shape the row colour.
    const QColor back = option.hovered ? kHoverColour : option.selected ? kSelectedColour : kRowColour;
    // Saved and restored so that the missing pen, the brush and the antialiasing don't carry over
    // into the face and text drawn next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(back);
    const qreal radius = DpiTool::scaleDefault(4);
    painter->drawRoundedRect(option.rect, radius, radius);
    painter->restore();

    CustomPainter draw(painter, option.rect);
    OrganisationList::drawFace(draw, *agent, m_binding.avatarObserver(), m_binding.avatarReady());
    // The text starts 70 in and ends 8 short of the right edge, hence 78: at scale 1 a row 300
    // wide leaves 222 for it. With 22 above and a height of 16 it sits midway in a row of 60.
    QRect text(DpiTool::scaleDefault(70), DpiTool::scaleDefault(22), option.rect.width() - DpiTool::scaleDefault(78),
               DpiTool::scaleDefault(16));
    draw.drawElidedText(OrganisationList::agentText(*agent), text, QColor(Qt::black), 12, Qt::AlignLeft | Qt::AlignVCenter);
}

// A group without members shows its bare name; one with 3 of 12 online adds " (3/12)". The
// arguments are filled in before the name is joined on, so a "%1" inside a name stays as it is.
QString WaiterSelectorCell::groupTitle(const QAdvisoryGroup& group)
{
    if (group.memberCount < 1)
        return group.name;
    return group.name + QStringLiteral(" (%1/%2)").arg(group.onlineCount).arg(group.memberCount);
}

int WaiterSelectorCell::hitTest(TreeNode*, const QPoint&, const QRect&)
{
    return -1;
}

QString WaiterSelectorCell::tooltipText(int)
{
    return QString();
}

} // namespace vorq
