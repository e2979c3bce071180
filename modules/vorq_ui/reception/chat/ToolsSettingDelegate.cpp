/*
 * Paints the tool rows of a tree and lets the user reorder them by dragging one onto another. A
 * drag carries just the node's key; the drop finds that key among the target's siblings, exchanges
 * the order ids of the two records and emits a signal. The nodes themselves are not moved here, so
 * the new order shows only once a receiver of the signal acts on it. Cells and drops reach the
 * same records through the nodes' user data, which this code does not own.
 */
#include "ToolsSettingDelegate.h"

#include "ToolSettingInfo.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>

#include <utility>

namespace vorq {

namespace {

const int kToolRowWidth = 164;
const int kToolRowHeight = 32;
const int kOtherRowHeight = 26;

// The type is tested before the cast because the cast itself checks nothing: a tool node must
// carry a live ToolSettingInfo or null as its user data.
ToolSettingInfo* toolOfNode(const TreeNode* node)
{
    return node && node->nodeType() == ToolsSettingDelegate::kToolNode ? static_cast<ToolSettingInfo*>(node->userData)
                                                                        : nullptr;
}

} // namespace

const char ToolsSettingDelegate::kMimeType[] = "tool_key";

int ToolsSettingDelegate::cellHeight()
{
    return DpiTool::scaleDefault(kToolRowHeight);
}

// Tool rows have a fixed scaled width whatever the offered rectangle is; other rows fill its
// width. The tool height must agree with cellHeight.
QSize ToolsSettingDelegate::cellSizeHint(TreeNode* node, const QRect& rect)
{
    if (node && node->nodeType() == kToolNode)
        return DpiTool::scaleDefault(QSize(kToolRowWidth, kToolRowHeight));
    return QSize(rect.width(), DpiTool::scaleDefault(kOtherRowHeight));
}

ITreeDelegate::Cell ToolsSettingDelegate::createCell(TreeNode*)
{
    return std::make_shared<ToolsSettingCell>();
}

// Only tool rows can be dragged or dropped on; other nodes can just be selected.
Qt::ItemFlags ToolsSettingDelegate::nodeFlags(TreeNode* node)
{
    if (node && node->nodeType() == kToolNode)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QString ToolsSettingDelegate::accessibleText(TreeNode* node, ITreeCell*) const
{
    const ToolSettingInfo* tool = toolOfNode(node);
    return tool ? tool->name : QString();
}

QStringList ToolsSettingDelegate::mimeTypes() const
{
    return {QString::fromLatin1(kMimeType)};
}

QMimeData* ToolsSettingDelegate::mimeData(TreeNode* node) const
{
    if (!node)
        return nullptr;
    auto* data = new QMimeData;
    // Written as UTF-8 and decoded the same way in dropMimeData. The new object has no parent, so
    // the caller has to take care of it.
    data->setData(QString::fromLatin1(kMimeType), node->nodeKey().toUtf8());
    return data;
}

bool ToolsSettingDelegate::canDropMimeData(const QMimeData*, TreeNode*) const
{
    // Accepts any data over any node; the format, the target and the key are checked at the drop
    // itself.
    return true;
}

bool ToolsSettingDelegate::dropMimeData(const QMimeData* data, TreeNode* node)
{
    ToolSettingInfo* target = toolOfNode(node);
    if (!data || !target || !data->hasFormat(QString::fromLatin1(kMimeType)))
        return false;
    const QString key = QString::fromUtf8(data->data(QString::fromLatin1(kMimeType)));
    TreeNode* parent = node->parentNode();
    // The key is looked up only under the target's own parent, so a drop from another branch finds
    // no source and is refused.
    TreeNode* dragged = parent && !key.isEmpty() ? parent->child(key) : nullptr;
    ToolSettingInfo* source = toolOfNode(dragged);
    if (!source)
        return false;
    // This is an exchange, not an insertion: with ids 1, 2, 3, dropping the first row on the third
    // gives 3, 2, 1 and the middle row keeps its place. A row dropped on itself changes nothing
    // but still emits the signal.
    std::swap(source->orderId, target->orderId);
    emit sigRefreshSettingInfos();
    return true;
}

Qt::DropActions ToolsSettingDelegate::supportedDropActions() const
{
    // Qt's item views remove the dragged rows after a drag that ends as MoveAction. This action
    // avoids that, and the dragged node has to stay, since only order ids change.
    return Qt::DropActions(Qt::TargetMoveAction);
}

Qt::DropActions ToolsSettingDelegate::supportedDragActions() const
{
    return Qt::DropActions(Qt::TargetMoveAction);
}

int ToolsSettingCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    const ToolSettingInfo* tool = toolOfNode(node);
    if (!tool || !painter)
        return 0;
    const QRect& rect = option.rect;
    // Takes unscaled offsets from the row's top left corner and scales position and size alike.
    const auto at = [&rect](int x, int y, int w, int h) {
        return QRect(rect.x() + DpiTool::scaleDefault(x), rect.y() + DpiTool::scaleDefault(y),
                     DpiTool::scaleDefault(w), DpiTool::scaleDefault(h));
    };
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(rect, QColor(option.hovered || option.selected ? "#FFFFFF" : "#F7F8FA"));
    // The row the keys move is framed.
    if (option.selected) {
        painter->setPen(QPen(QColor("#3768FA"), 1));
        // A pen one unit wide is centred on its path, so the half-unit inset keeps the frame
        // inside the row and sharp under antialiasing: a row from 0 to 164 is framed from 0.5 to
        // 163.5.
        painter->drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    QSvgRenderer icon(tool->icon);
    if (icon.isValid())
        icon.render(painter, at(6, 4, 16, 16));
    const QFont font = UiUtils::getDefaultFont(12, 50);
    painter->setFont(font);
    painter->setPen(QColor("#1C1D1F"));
    // Measured with the very font the painter uses, plus a little slack, so that the name is not
    // cut at its own rectangle.
    const int nameWidth = QFontMetrics(font).horizontalAdvance(tool->name) + DpiTool::scaleDefault(4);
    const QRect nameRect(rect.x() + DpiTool::scaleDefault(32), rect.y() + DpiTool::scaleDefault(4), nameWidth,
                         DpiTool::scaleDefault(18));
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, tool->name);
    QSvgRenderer handle(QStringLiteral(":/svg/workbench/setting_tools_drag.svg"));
    // QRect::right() is one less than the left edge plus the width, hence the 1. Unscaled, a row
    // at 0 of width 164 puts the handle at 144.
    if (handle.isValid())
        handle.render(painter, QRect(rect.right() + 1 - DpiTool::scaleDefault(20), rect.y() + DpiTool::scaleDefault(6),
                                     DpiTool::scaleDefault(6), DpiTool::scaleDefault(11)));
    // Undoes the pen, font and render hint, so they do not leak into whatever is painted next with
    // this painter.
    painter->restore();
    return 0;
}

} // namespace vorq
