/*
 * Paints one row of the importer's tree. drawNode chooses the group or the emoji painter by node
 * type, and each casts the node's userData to the record that belongs to that type, so type and
 * record have to match. An emoji row asks the delegate for its picture and size text on every
 * paint, which is also what starts the reading of a picture not yet held. Positions are design
 * units scaled on use.
 */
#include "EmojiTreeCell.h"

#include "EmojiImporter.h"
#include "EmojiTreeDelegate.h"

#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QFileInfo>
#include <QPainter>

namespace vorq {

namespace {

const QColor kImportRowColour(0xFD, 0xFD, 0xFD);
const QColor kImportSelectedColour(0xEF, 0xF3, 0xFF);
const QColor kImportHoverColour(0xE1, 0xE9, 0xFE);
const QColor kImportText(0x33, 0x33, 0x33);
const QColor kImportSize(0x99, 0x99, 0x99);
const QColor kImportFailure(0xF0, 0x25, 0x0F);

} // namespace

EmojiTreeCell::EmojiTreeCell(EmojiTreeDelegate* delegate)
    : m_delegate(delegate)
{
}

// A null node is ignored and the old binding stays; resetNode is the way to clear it.
void EmojiTreeCell::setNode(TreeNode* node)
{
    if (node)
        boundNode = node;
}

void EmojiTreeCell::resetNode()
{
    boundNode = nullptr;
}

// A node without a record, or of another type, paints nothing.
int EmojiTreeCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    if (!node || !painter || !node->userData)
        return 0;
    if (node->nodeType() == EmojiImporter::kGroupNode)
        drawGroup(node, painter, option);
    else if (node->nodeType() == EmojiImporter::kEmojiNode)
        drawEmoji(node, painter, option);
    return 0;
}

void EmojiTreeCell::drawGroup(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    const auto* group = static_cast<const QTeamInfo*>(node->userData);
    painter->fillRect(option.rect, Qt::white);
    // Rectangles handed to this painter count from the row's own corner, while the plain painter's
    // fillRect takes option.rect as it is.
    CustomPainter draw(painter, option.rect);
    const int x = node->nodeLevel() < 2 ? 0 : 10;
    QRect arrow = CustomPainter::dpiRect(x, 10, 12, 12);
    draw.drawSvgImage(option.expanded ? QStringLiteral(":/svg/workbench/pull_down.svg")
                                      : QStringLiteral(":/svg/workbench/pull_right.svg"),
                      arrow);
    // The name starts 16 units after the indent and stops 8 short of the right edge: in a row 300
    // wide at scale 1 with no indent, it runs from 16 to 292.
    QRect name(DpiTool::scaleDefault(x + 16), DpiTool::scaleDefault(8),
               option.rect.width() - DpiTool::scaleDefault(8 + x + 16), DpiTool::scaleDefault(18));
    draw.drawElidedText(group->teamName, name, kImportText, 13, Qt::AlignLeft | Qt::AlignVCenter);
}

void EmojiTreeCell::drawEmoji(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    const auto* emoji = static_cast<const QEmoji*>(node->userData);
    painter->fillRect(option.rect, kImportRowColour);
    if (option.selected || option.hovered) {
        // Saved and restored so that the missing pen and the brush do not carry over to what is
        // drawn next. Selection wins over hover when both hold.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(option.selected ? kImportSelectedColour : kImportHoverColour);
        const qreal radius = DpiTool::scaleDefault(4);
        painter->drawRoundedRect(option.rect, radius, radius);
        painter->restore();
    }
    CustomPainter draw(painter, option.rect);
    QRect image = CustomPainter::dpiRect(20, 5, 50, 50);
    const int right = DpiTool::scaleDefault(20 + 50 + 10);
    QString size;
    // The delegate is held weakly and may be gone before the cell; the row then shows its name and
    // result without picture or size.
    if (m_delegate) {
        const EmojiTreeDelegate::Picture picture =
            m_delegate->picture(emoji->localName, image.size(), painter->device()->devicePixelRatioF());
        size = picture.sizeText;
        if (!picture.pixmap.isNull()) {
            QRect shown = image;
            int w = picture.pixmap.width();
            int h = picture.pixmap.height();
            if (w > 0 && h > 0) {
                // Fits the picture into the 50 by 50 box and centres it. A 200 by 100 picture at
                // scale 1 becomes 50 by 25 and moves down (50 - 25) / 2 = 12, to y = 17.
                const QSize fitted = QSize(w, h).scaled(shown.size(), Qt::KeepAspectRatio);
                shown = QRect(shown.x() + (shown.width() - fitted.width()) / 2,
                              shown.y() + (shown.height() - fitted.height()) / 2, fitted.width(), fitted.height());
                draw.drawPixmap(shown, picture.pixmap);
            }
        }
    }
    QRect name(right, DpiTool::scaleDefault(8), DpiTool::scaleDefault(200), DpiTool::scaleDefault(22));
    draw.drawElidedText(QFileInfo(emoji->localName).fileName(), name, kImportText, 12,
                        Qt::AlignLeft | Qt::AlignVCenter);
    QRect sizeRect(right, DpiTool::scaleDefault(30), DpiTool::scaleDefault(200), DpiTool::scaleDefault(22));
    draw.drawElidedText(size, sizeRect, kImportSize, 12, Qt::AlignLeft | Qt::AlignVCenter);
    // orderID holds the import result here. A code without a text leaves the right side empty; of
    // those with one, 1 is drawn in the normal text colour and the others in the failure colour.
    const QString result = EmojiImporter::statusText(emoji->orderID);
    if (result.isEmpty())
        return;
    QRect resultRect(option.rect.width() - DpiTool::scaleDefault(10 + 150), DpiTool::scaleDefault(20),
                     DpiTool::scaleDefault(150), DpiTool::scaleDefault(20));
    draw.drawText(result, resultRect, emoji->orderID == 1 ? kImportText : kImportFailure, 12,
                  Qt::AlignRight | Qt::AlignVCenter);
}

// The row has no separate areas, so every point gives -1 and there is no tooltip.
int EmojiTreeCell::hitTest(TreeNode*, const QPoint&, const QRect&)
{
    return -1;
}

QString EmojiTreeCell::tooltipText(int)
{
    return QString();
}

} // namespace vorq
