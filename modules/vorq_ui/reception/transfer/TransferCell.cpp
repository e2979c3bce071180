/*
 * Paints one row of the transfer list and tells which of its two buttons a point falls on.
 * drawNode picks the painter from the node's type and the list's kind, and a hovered row's drawing
 * leaves the button rectangles behind in members. hitTest and remarkCorner read those rectangles
 * later, so their answers belong to the last paint. The binding connects an agent's row to the
 * user service between setNode and resetNode.
 */
#include "TransferCell.h"

#include "TransferDelegate.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/utils/OrganisationList.h"
#include "vorq_ui/utils/UserCellBinding.h"
#include "vorq_ui/reception/selector/WaiterSelectorCell.h"
#include "vorq_ui/reception/selector/WaiterSelectorDelegate.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QPainter>
#include <QPixmap>

namespace vorq {

namespace {

const QColor kTransferRowColour(0xFD, 0xFD, 0xFD);
const QColor kTransferHoverColour(0xEF, 0xF3, 0xFF);
const QColor kTransferSelectedColour(0xE1, 0xE9, 0xFE);
const QColor kButtonText(0x37, 0x68, 0xFA);
const QColor kButtonTextHovered(0x31, 0x18, 0xFA);
// The same blue as kButtonText (0x37 = 55, 0x68 = 104, 0xFA = 250) with alpha 26 of 255, so about
// a tenth of it covers the row.
const QColor kButtonBackground(55, 104, 250, 26);

// The agent of a person list's item row.
QUserInfo* agentOf(TreeNode* node, int kind)
{
    // userData is untyped: it holds a QUserInfo just in item rows of kind 1. Title rows and the
    // other kinds hold a QAdvisoryGroup, so the cast must stay behind this test.
    if (kind != 1 || !node || node->nodeType() != TransferDelegate::kItemNode)
        return nullptr;
    return static_cast<QUserInfo*>(node->userData);
}

} // namespace

// Both callbacks capture the kind by value and go through agentOf, so for a title or a group they
// find no user and take no news. News is written into the node's own record, which the next paint
// reads.
TransferCell::TransferCell(int kind)
    : m_kind(kind)
    , m_binding(*this, {[kind](TreeNode* node) { return UserCellBinding::userOf(agentOf(node, kind)); },
                        [kind](TreeNode* node, const QUserInfo& news) {
                            QUserInfo* shown = agentOf(node, kind);
                            return shown && OrganisationList::takeNews(*shown, news);
                        },
                        &fromCore<&VORQCore::userService>, false})
{
}

TransferCell::~TransferCell() = default;

void TransferCell::setNode(TreeNode* node)
{
    boundNode = node;
    m_binding.bind(node);
}

void TransferCell::resetNode()
{
    m_binding.reset();
    boundNode = nullptr;
}

int TransferCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    // Every paint starts without hit areas: only a hovered row gets them back.
    m_transferRect = QRect();
    m_remarkRect = QRect();
    if (!node || !painter || !node->userData)
        return 0;
    // Titles are tested first because they hold a QAdvisoryGroup in a person list too; by kind
    // alone they would be cast to an agent.
    if (node->nodeType() == TransferDelegate::kTitleNode)
        drawTitle(node, painter, option);
    else if (m_kind == 1)
        drawPerson(node, painter, option);
    else
        drawGroup(node, painter, option);
    return 0;
}

void TransferCell::drawBackground(CustomPainter& draw, const TreeCellOption& option)
{
    // Hover wins over selection, so a selected row under the pointer takes the hover colour.
    const QColor state = option.hovered ? kTransferHoverColour : option.selected ? kTransferSelectedColour : kTransferRowColour;
    draw.painter()->save();
    draw.drawBackground(option.rect, kTransferRowColour, state, DpiTool::scaleDefault(4));
    draw.painter()->restore();
}

void TransferCell::hoverButtons(const QRect& row, QRect& transfer, QRect& remark)
{
    // Never narrower than their texts: the design widths are those of shorter labels.
    const QFont font = UiUtils::getDefaultFont(12, 50);
    const int padding = DpiTool::scaleDefault(12);
    const int remarkWidth =
        qMax(DpiTool::scaleDefault(80), UiUtils::getTextWidth(tr("remarks transfer"), font) + padding);
    const int transferWidth = qMax(DpiTool::scaleDefault(50), UiUtils::getTextWidth(tr("transfer"), font) + padding);
    const int height = DpiTool::scaleDefault(26);
    const int top = row.top() + (row.height() - height) / 2;
    const int gap = DpiTool::scaleDefault(5);
    // Laid out from the right edge. At scale 1 with short labels, a row at 0,0 of 420 by 60 puts
    // the remark button at 420 - 5 - 80 = 335, the transfer button at 335 - 5 - 50 = 280, and both
    // at top (60 - 26) / 2 = 17.
    const int remarkLeft = row.left() + row.width() - gap - remarkWidth;
    remark = QRect(remarkLeft, top, remarkWidth, height);
    transfer = QRect(remarkLeft - gap - transferWidth, top, transferWidth, height);
}

int TransferCell::drawHoverButtons(CustomPainter& draw, const TreeCellOption& option)
{
    // Without buttons the text may run to 8 units before the row's right edge.
    if (!option.hovered)
        return option.rect.width() - DpiTool::scaleDefault(8);
    QRect transfer;
    QRect remark;
    hoverButtons(option.rect, transfer, remark);
    const auto button = [&](const QRect& shown, const QString& text) {
        const bool over = shown.contains(option.cursorPos);
        // Drawn from the row-relative rectangle, which the drawing moves into the view.
        QRect rect = shown.translated(-option.rect.topLeft());
        draw.drawText(text, rect, over ? kButtonTextHovered : kButtonText, 12, false,
                      over ? kButtonBackground : QColor(Qt::transparent), 4);
        return rect;
    };
    m_remarkRect = button(remark, tr("remarks transfer"));
    m_transferRect = button(transfer, tr("transfer"));
    // Row-relative like the text rectangles: in the 420 wide row the text ends at 280, which
    // leaves an agent's text, starting at 70, a width of 210.
    return transfer.left() - option.rect.left();
}

void TransferCell::drawTitle(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    OrganisationList::drawGroupTitle(painter, option,
                                     WaiterSelectorCell::groupTitle(*static_cast<const QAdvisoryGroup*>(node->userData)));
}

void TransferCell::drawPerson(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    const auto* agent = static_cast<const QUserInfo*>(node->userData);
    CustomPainter draw(painter, option.rect);
    drawBackground(draw, option);

    OrganisationList::drawFace(draw, *agent, m_binding.avatarObserver(), m_binding.avatarReady());
    const int right = drawHoverButtons(draw, option);
    const int left = DpiTool::scaleDefault(70);
    // Centred in the 60 unit agent row of TransferDelegate::cellSizeHint: 22 + 16 + 22. The two
    // heights must change together.
    QRect text(left, DpiTool::scaleDefault(22), right - left, DpiTool::scaleDefault(16));
    draw.drawElidedText(OrganisationList::agentText(*agent), text, QColor(Qt::black), 12,
                        Qt::AlignLeft | Qt::AlignVCenter);
}

void TransferCell::drawGroup(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    const auto* group = static_cast<const QAdvisoryGroup*>(node->userData);
    CustomPainter draw(painter, option.rect);
    drawBackground(draw, option);
    const int right = drawHoverButtons(draw, option);
    const int left = DpiTool::scaleDefault(23);
    // Centred in the 32 unit group row: 8 + 16 + 8.
    QRect text(left, DpiTool::scaleDefault(8), right - left, DpiTool::scaleDefault(16));
    draw.drawElidedText(WaiterSelectorCell::groupTitle(*group), text, QColor(Qt::black), 12,
                        Qt::AlignLeft | Qt::AlignVCenter);
}

int TransferCell::hitTest(TreeNode* node, const QPoint& pos, const QRect&)
{
    if (!node || node->nodeType() != TransferDelegate::kItemNode)
        return -1;
    // A null QRect contains no point, so a row last painted without hover answers -1 here.
    if (m_transferRect.contains(pos))
        return TransferDelegate::kTransferArea;
    if (m_remarkRect.contains(pos))
        return TransferDelegate::kRemarkArea;
    return -1;
}

QString TransferCell::tooltipText(int)
{
    return QString();
}

QPoint TransferCell::remarkCorner() const
{
    // Adds the width to the left edge because QRect::right() is one pixel less: 335 + 80 gives
    // 415, where right() gives 414.
    return QPoint(m_remarkRect.left() + m_remarkRect.width(), m_remarkRect.top());
}

} // namespace vorq
