#include "CustomDrawers.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <vector>

RectangleDrawer::RectangleDrawer(QGraphicsItem* parent, QPen pen)
    : m_item(new QGraphicsRectItem(parent))
{
    pen.setJoinStyle(Qt::MiterJoin);
    m_item->setPen(pen);
    m_item->setBrush(Qt::NoBrush);
}

void RectangleDrawer::beginDraw(const QRectF&, const QPointF& point)
{
    m_item->setRect(QRectF(point, QSizeF(0, 0)));
}

void RectangleDrawer::moveDraw(const QPointF& point)
{
    m_item->setRect(QRectF(m_item->rect().topLeft(), point));
}

void RectangleDrawer::endDraw(const QPointF&)
{
    m_item->setRect(m_item->rect().normalized());
}

EllipseDrawer::EllipseDrawer(QGraphicsItem* parent, const QPen& pen)
    : m_item(new QAntialiasingShapeItem<QGraphicsEllipseItem>(parent))
{
    m_item->setPen(pen);
    m_item->setBrush(Qt::NoBrush);
}

void EllipseDrawer::beginDraw(const QRectF&, const QPointF& point)
{
    m_item->setRect(QRectF(point, QSizeF(0, 0)));
}

void EllipseDrawer::moveDraw(const QPointF& point)
{
    m_item->setRect(QRectF(m_item->rect().topLeft(), point));
}

void EllipseDrawer::endDraw(const QPointF&) {}

ArrowDrawer::ArrowDrawer(QGraphicsItem* parent, QPen pen)
    : m_item(new QAntialiasingShapeItem<QGraphicsPathItem>(parent))
{
    const QBrush fill = pen.brush();
    pen.setWidth(pen.width() / 3);
    m_item->setPen(pen);
    m_item->setBrush(fill);
}

void ArrowDrawer::beginDraw(const QRectF&, const QPointF& point)
{
    m_start = point;
    m_item->setPath(arrowPath(point));
}

void ArrowDrawer::moveDraw(const QPointF& point)
{
    m_item->setPath(arrowPath(point));
}

void ArrowDrawer::endDraw(const QPointF&) {}

double ArrowDrawer::headSize(double manhattanLength)
{
    return std::min(manhattanLength / 20 + 10, 20.0);
}

QPainterPath ArrowDrawer::arrowPath(const QPointF& tip) const
{
    const double d = headSize((tip - m_start).manhattanLength());
    const double a = std::atan2(tip.y() - m_start.y(), tip.x() - m_start.x());
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double h = d - 1;
    const double k = h * 0.5;
    QPolygonF head;
    head << tip << QPointF(tip.x() - h * c - k * s, tip.y() + k * c - h * s)
         << QPointF(tip.x() + k * s - h * c, tip.y() - (k * c + h * s)) << tip;
    const double o = d * 0.5;
    const double r = d * s / 3.3;
    const double t = d * c / 3.3;
    QPolygonF shaft;
    shaft << m_start << QPointF(std::trunc(-d * c - o * s) + tip.x() + r, std::trunc(o * c - d * s) + tip.y() - t)
          << QPointF(std::trunc(o * s - d * c - r) + tip.x(), tip.y() - std::trunc(o * c + d * s) + t) << m_start;
    QPainterPath path;
    path.addPolygon(head);
    path.addPolygon(shaft);
    return path;
}

PenDrawer::PenDrawer(QGraphicsItem* parent, QPen pen)
    : m_item(new QGraphicsPixmapItem(parent))
{
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    m_pen = pen;
    m_item->setTransformationMode(Qt::SmoothTransformation);
}

void PenDrawer::beginDraw(const QRectF& area, const QPointF& point)
{
    const QRect whole = area.toRect();
    m_canvas = QPixmap(whole.size().expandedTo(QSize(1, 1)));
    m_canvas.fill(Qt::transparent);
    m_origin = whole.topLeft();
    m_points.clear();
    m_dirty = QRect();
    growDirtyRect(point);
    drawTo(point);
}

void PenDrawer::moveDraw(const QPointF& point)
{
    growDirtyRect(point);
    drawTo(point);
}

void PenDrawer::endDraw(const QPointF&) {}

void PenDrawer::growDirtyRect(const QPointF& point)
{
    const QPoint q = point.toPoint() - m_origin;
    const int w = m_pen.width() / 2;
    if (m_dirty.isNull()) {
        m_dirty = QRect(q, QSize(1, 1)).adjusted(-w, -w, w, w);
        m_dirty.setLeft(std::max(0, m_dirty.left()));
        m_dirty.setTop(std::max(0, m_dirty.top()));
    } else {
        m_dirty.setLeft(std::min(m_dirty.left(), q.x() > w ? q.x() - w : 0));
        m_dirty.setRight(std::max(m_dirty.right(), q.x() + w));
        m_dirty.setTop(std::min(m_dirty.top(), q.y() > w ? q.y() - w : 0));
        m_dirty.setBottom(std::max(m_dirty.bottom(), q.y() + w));
    }
    m_itemPos = QPointF(m_origin + m_dirty.topLeft());
}

void PenDrawer::drawTo(const QPointF& point)
{
    const QPoint q = point.toPoint() - m_origin;
    {
        QPainter painter(&m_canvas);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(m_pen);
        if (m_points.isEmpty())
            painter.drawPoint(q);
        else
            painter.drawLine(m_points.last().toPoint() - m_origin, q);
    }
    m_points.append(point);
    m_item->setPos(m_itemPos);
    m_item->setPixmap(m_canvas.copy(m_dirty & m_canvas.rect()));
}

MosaicDrawer::MosaicDrawer(QGraphicsItem* parent, const QPen& pen, const QPixmap& source)
    : PenDrawer(parent, pen)
    , m_source(source)
{
}

void MosaicDrawer::beginDraw(const QRectF& area, const QPointF& point)
{
    m_mosaic = QPixmap::fromImage(buildMosaic(m_source, area, m_blockSize));
    QPen pen = m_pen;
    pen.setWidth(16);
    pen.setBrush(QBrush(m_mosaic));
    m_pen = pen;
    PenDrawer::beginDraw(area, point);
}

QImage MosaicDrawer::buildMosaic(const QPixmap& source, const QRectF& area, int blockSize)
{
    QImage picture = source.toImage();
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32
        && picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    const QRect part = area.toRect() & picture.rect();
    QImage mosaic(part.size(), QImage::Format_RGB32);
    const int width = part.width();
    const int height = part.height();
    if (width <= 0 || height <= 0 || blockSize <= 0)
        return mosaic;
    const int columns = (width + blockSize - 1) / blockSize;
    // Red and blue are summed side by side in one word: a block of up to 16 by 16 pixels
    // stays below 65536 in each half.
    const bool packed = blockSize <= 16;
    std::vector<quint32> sums(static_cast<std::size_t>(columns) * 3);
    std::vector<QRgb> colours(static_cast<std::size_t>(columns));
    for (int top = 0; top < height; top += blockSize) {
        const int rows = std::min(blockSize, height - top);
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = top; y < top + rows; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(part.top() + y)) + part.left();
            quint32* sum = sums.data();
            for (int x = 0; x < width; x += blockSize, sum += 3) {
                const int end = std::min(x + blockSize, width);
                if (packed) {
                    quint32 rb = 0, g = 0;
                    for (int i = x; i < end; ++i) {
                        rb += line[i] & 0x00ff00ffu;
                        g += (line[i] >> 8) & 0xffu;
                    }
                    sum[0] += rb >> 16;
                    sum[1] += g;
                    sum[2] += rb & 0xffffu;
                } else {
                    for (int i = x; i < end; ++i) {
                        sum[0] += qRed(line[i]);
                        sum[1] += qGreen(line[i]);
                        sum[2] += qBlue(line[i]);
                    }
                }
            }
        }
        for (int column = 0; column < columns; ++column) {
            const quint32 count = static_cast<quint32>(std::min(blockSize, width - column * blockSize) * rows);
            colours[column] = qRgb(int(sums[column * 3] / count), int(sums[column * 3 + 1] / count),
                                   int(sums[column * 3 + 2] / count));
        }
        for (int y = top; y < top + rows; ++y) {
            auto* line = reinterpret_cast<QRgb*>(mosaic.scanLine(y));
            for (int column = 0; column < columns; ++column) {
                const int x = column * blockSize;
                std::fill(line + x, line + std::min(x + blockSize, width), colours[column]);
            }
        }
    }
    return mosaic;
}
