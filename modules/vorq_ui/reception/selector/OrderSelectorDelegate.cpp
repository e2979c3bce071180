/*
 * Draws the rows of the order list and keeps track of which orders are ticked. The delegate holds
 * the ticked ids apart from the nodes, so they survive a change of rows, and hands each cell its
 * check flags before drawing. A cell requests its product pictures when it is bound to a node,
 * signals a change as they arrive, and cancels them when it is rebound, reset or destroyed. The
 * painted row and the accessible text share their text helpers, so both say the same.
 */
#include "OrderSelectorDelegate.h"

#include "vorq_core/WaiterToolTypes.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/utils/ImageDownloader.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>

namespace vorq {

namespace {

const int kOrderRowHeight = 80;
const int kOrderPictureEdge = 40;

int orderScaled(int value)
{
    return DpiTool::scaleDefault(value);
}

// userData is untyped, so the node type is checked before the cast. A null node or one of another
// type gives null, which callers take as "no order".
const QOrderInfo* orderOfNode(const TreeNode* node)
{
    return node && node->nodeType() == OrderSelectorDelegate::kOrderNode
               ? static_cast<const QOrderInfo*>(node->userData)
               : nullptr;
}

void fillOrderRounded(QPainter* painter, const QRectF& rect, int radius, const QColor& colour)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter->fillPath(path, colour);
}

void drawOrderText(QPainter* painter, const QRect& rect, int pixelSize, const QColor& colour, int flags,
              const QString& text)
{
    painter->setFont(UiUtils::getDefaultFont(pixelSize, 50));
    painter->setPen(colour);
    painter->drawText(rect, flags, text);
}

QString orderIdText(const QOrderInfo& order)
{
    // A free function has no translation context of its own, so the cell class lends its tr.
    return OrderSelectorCell::tr("Order ID %1").arg(order.orderId);
}

QString amountText(const QOrderInfo& order)
{
    return QStringLiteral("\uFFE5") + QString::number(order.shouldPay, 'g', 6);
}

QString piecesText(const QOrderInfo& order)
{
    // tr puts the count in place of %n and lets a translation choose the plural form by it.
    return OrderSelectorCell::tr("%n piece(s)", nullptr, order.totalCount);
}

} // namespace

int OrderSelectorDelegate::cellHeight()
{
    return orderScaled(kOrderRowHeight);
}

QSize OrderSelectorDelegate::cellSizeHint(TreeNode*, const QRect& rect)
{
    // Must stay the same height as cellHeight(), which reports it without a node.
    return QSize(rect.width(), orderScaled(kOrderRowHeight));
}

ITreeDelegate::Cell OrderSelectorDelegate::createCell(TreeNode*)
{
    return std::make_shared<OrderSelectorCell>();
}

Qt::ItemFlags OrderSelectorDelegate::nodeFlags(TreeNode* node)
{
    if (!node)
        return Qt::NoItemFlags;
    // Group rows stay enabled but can be neither selected nor ticked.
    if (node->nodeType() == TreeNode::kGroupType)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

void OrderSelectorDelegate::releaseNodeData(int nodeType, void* data)
{
    // Frees the record that the popup put into the node. Only this type is known to hold a
    // QOrderInfo, and deleting through a wrong type would be undefined.
    if (nodeType == kOrderNode)
        delete static_cast<QOrderInfo*>(data);
}

QString OrderSelectorDelegate::accessibleText(TreeNode* node, ITreeCell*) const
{
    const QOrderInfo* order = orderOfNode(node);
    return order ? OrderSelectorCell::readOut(*order) : QString();
}

void OrderSelectorDelegate::beforeDrawCell(Cell cell, TreeNode* node)
{
    auto* order = dynamic_cast<OrderSelectorCell*>(cell.get());
    if (!order || !node)
        return;
    // Looked up anew for each drawing, so a cell reused for another order cannot carry over an old
    // tick.
    const bool ticked = m_selected.contains(node->nodeKey());
    order->setCheckFlags(OrderSelectorCell::kCheckable
                         | (ticked ? OrderSelectorCell::kTickedBox : OrderSelectorCell::kEmptyBox));
}

void OrderSelectorDelegate::leftClicked(Cell cell, TreeNode* node, int)
{
    if (!orderOfNode(node))
        return;
    const QString id = node->nodeKey();
    // removeOne returns false when the id was not ticked, and then it is added at the end. Clicks
    // on A, B, A leave just B; a further click on A gives B, A.
    if (!m_selected.removeOne(id))
        m_selected.append(id);
    emit sigSelectChanged();
    if (cell)
        emit cell->currentChanged();
}

OrderSelectorCell::OrderSelectorCell()
    : m_alive(std::make_shared<WeakFlag>())
{
}

OrderSelectorCell::~OrderSelectorCell()
{
    // Dropped before the cancelling, so that a callback arriving during it no longer touches this
    // cell.
    m_alive.reset();
    cancelPictures();
}

void OrderSelectorCell::setNode(TreeNode* node)
{
    // A cell can be bound again without a reset, so the requests for the earlier order go first.
    cancelPictures();
    boundNode = node;
    // resetNode drops the flag. Without a new one, the callbacks of a reused cell would all find
    // it expired and its pictures would never be repainted.
    if (!m_alive)
        m_alive = std::make_shared<WeakFlag>();
    const QOrderInfo* order = orderOfNode(node);
    if (!order)
        return;
    const std::shared_ptr<ImageDownloader> downloader = ImageDownloader::instance();
    const std::size_t count = std::min<std::size_t>(order->products.size(), kMaxPictures);
    std::weak_ptr<WeakFlag> alive = m_alive;
    for (std::size_t i = 0; i < count; ++i) {
        auto picture = std::make_shared<ImageDownloaderObserver>();
        picture->key = order->orderId;
        picture->url = order->products[i].imgPath;
        picture->size = orderScaled(kOrderPictureEdge);
        picture->callback = [this, alive](const std::shared_ptr<ImageDownloaderObserver>& done) {
            if (alive.expired())
                return;
            // Rebinding keeps the same flag, so the flag alone cannot tell a late picture of the
            // earlier order. Only one still listed in m_pictures causes a repaint.
            if (std::find(m_pictures.begin(), m_pictures.end(), done) != m_pictures.end())
                emit currentChanged();
        };
        // Listed before the download starts, so that a callback made from within downloadImage
        // already finds its picture.
        m_pictures.push_back(picture);
        downloader->downloadImage(picture);
    }
}

void OrderSelectorCell::resetNode()
{
    m_alive.reset();
    cancelPictures();
    boundNode = nullptr;
}

void OrderSelectorCell::cancelPictures()
{
    // Leaves the downloader alone when nothing was requested, which also lets resetNode and the
    // destructor follow each other.
    if (m_pictures.empty())
        return;
    const std::shared_ptr<ImageDownloader> downloader = ImageDownloader::instance();
    for (const auto& picture : m_pictures)
        downloader->removeObserver(picture);
    m_pictures.clear();
}

QString OrderSelectorCell::readOut(const QOrderInfo& order)
{
    QStringList texts{orderIdText(order), amountText(order), piecesText(order)};
    if (!order.status.isEmpty())
        texts << order.status;
    return texts.join(QStringLiteral(", "));
}

int OrderSelectorCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    const QOrderInfo* order = orderOfNode(node);
    if (!order)
        return 0;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    const int width = row.width();
    const QPoint origin = row.topLeft();
    // Turns design pixels relative to the row's corner into a scaled rectangle in painter
    // coordinates.
    const auto at = [&](int x, int y, int w, int h) {
        return QRect(origin + QPoint(orderScaled(x), orderScaled(y)), QSize(orderScaled(w), orderScaled(h)));
    };

    const QColor plain(QStringLiteral("#FFFDFDFD"));
    // The whole row is filled first because the rounded background leaves its corners uncovered.
    painter->fillRect(row, plain);
    // Hovering wins over selection when both apply.
    const QColor background = option.hovered ? QColor(QStringLiteral("#FFEFF3FF"))
                              : option.selected ? QColor(QStringLiteral("#E1E9FE"))
                                                : plain;
    fillOrderRounded(painter, row, orderScaled(4), background);

    // A ticked box needs kCheckable as well, an empty one does not. With neither case met no box
    // is drawn.
    QString box;
    if ((m_checkFlags & kCheckable) && (m_checkFlags & kTickedBox))
        box = QStringLiteral(":/svg/base/check_checked.svg");
    else if (m_checkFlags & kEmptyBox)
        box = QStringLiteral(":/svg/base/check_normal.svg");
    if (!box.isEmpty()) {
        // On whole pixels: half a pixel off, the box's edges blur over two rows.
        const int edge = orderScaled(16);
        CustomPainter::drawSvg(painter, box,
                               QRect(origin.x() + orderScaled(12), row.top() + (row.height() - edge) / 2, edge, edge));
    }

    // Header: the number, and the time at the right.
    const QFont small = UiUtils::getDefaultFont(12, 50);
    const QColor grey(QStringLiteral("#999999"));
    const int right = width - orderScaled(8);
    // The number starts at 40 and gives way to the time. Unscaled, a row 600 wide leaves 552; a
    // time text of 110 takes 114 and a gap of 4, which leaves 434.
    int idWidth = width - orderScaled(40) - orderScaled(8);
    if (!order->time.isEmpty()) {
        const int timeWidth = UiUtils::getTextWidth(order->time, small) + orderScaled(4);
        drawOrderText(painter, QRect(origin.x() + right - timeWidth, origin.y() + orderScaled(5), timeWidth, orderScaled(20)), 12,
                 grey, Qt::AlignCenter, order->time);
        idWidth -= timeWidth + orderScaled(4);
    }
    const QString idText = orderIdText(*order);
    const int idTextWidth = UiUtils::getTextWidth(idText, small) + orderScaled(4);
    if (idTextWidth > idWidth)
        drawOrderText(painter, QRect(origin.x() + orderScaled(40), origin.y() + orderScaled(5), idWidth, orderScaled(20)), 12, grey,
                 Qt::AlignLeft | Qt::AlignVCenter, UiUtils::getElidedText(idText, small, Qt::ElideRight, idWidth));
    else
        drawOrderText(painter, QRect(origin.x() + orderScaled(40), origin.y() + orderScaled(5), idTextWidth, orderScaled(20)), 12, grey,
                 Qt::AlignCenter, idText);

    // Pictures of the first products.
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
        // Squares start at 40, 84, 128 and so on. The grey square is drawn before the pixmap is
        // checked, so it stands in for a picture still loading.
        const QRect square = at(40 + int(i) * (kOrderPictureEdge + 4), 32, kOrderPictureEdge, kOrderPictureEdge);
        fillOrderRounded(painter, square, orderScaled(4), QColor(QStringLiteral("#F7F7F7")));
        const QPixmap& pixmap = m_pictures[i]->pixmap;
        if (pixmap.isNull())
            continue;
        // A picture smaller than the square keeps its size and is centred; it is not enlarged.
        const QSize size = pixmap.size().boundedTo(square.size());
        QRect target(QPoint(0, 0), size);
        target.moveCenter(square.center());
        painter->drawPixmap(target, pixmap);
    }

    // Right column: amount, pieces, status.
    const QString amount = amountText(*order);
    // The column spans the row from 40 to the right margin and relies on right alignment to stay
    // beside the pictures. Its lines take 28 to 48, 48 to 62 and 62 to 76, within the row height
    // of 80.
    const int columnLeft = origin.x() + orderScaled(40);
    const int columnWidth = right - orderScaled(40);
    drawOrderText(painter, QRect(columnLeft, origin.y() + orderScaled(28), columnWidth, orderScaled(20)), 14,
             QColor(QStringLiteral("#000000")), Qt::AlignRight | Qt::AlignVCenter, amount);
    drawOrderText(painter, QRect(columnLeft, origin.y() + orderScaled(48), columnWidth, orderScaled(14)), 10, grey,
             Qt::AlignRight | Qt::AlignVCenter, piecesText(*order));
    if (!order->status.isEmpty())
        drawOrderText(painter, QRect(columnLeft, origin.y() + orderScaled(62), columnWidth, orderScaled(14)), 10,
                 QColor(QStringLiteral("#FA2C19")), Qt::AlignRight | Qt::AlignVCenter, order->status);
    painter->restore();
    return 0;
}

int OrderSelectorCell::hitTest(TreeNode*, const QPoint&, const QRect&)
{
    // No part of the row is told apart: leftClicked ignores the part and a click anywhere on the
    // row toggles its tick.
    return -1;
}

QString OrderSelectorCell::tooltipText(int)
{
    return QString();
}

} // namespace vorq
