#pragma once

#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QVector>

// Makes one annotation item and reshapes it while the mouse moves; points arrive clamped
// into the draw area. The item belongs to its parent item, not to the drawer.
class ICustomDrawer
{
public:
    virtual ~ICustomDrawer() = default;
    virtual void beginDraw(const QRectF& area, const QPointF& point) = 0;
    virtual void moveDraw(const QPointF& point) = 0;
    virtual void endDraw(const QPointF& point) = 0;
};

Q_DECLARE_INTERFACE(ICustomDrawer, "ICustomDrawer")

template <typename Shape>
class QAntialiasingShapeItem : public Shape
{
public:
    using Shape::Shape;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        Shape::paint(painter, option, widget);
        painter->restore();
    }
};

class RectangleDrawer : public ICustomDrawer
{
public:
    RectangleDrawer(QGraphicsItem* parent, QPen pen);
    void beginDraw(const QRectF& area, const QPointF& point) override;
    void moveDraw(const QPointF& point) override;
    void endDraw(const QPointF& point) override;
    QGraphicsRectItem* item() const { return m_item; }

private:
    QGraphicsRectItem* m_item;
};

class EllipseDrawer : public ICustomDrawer
{
public:
    EllipseDrawer(QGraphicsItem* parent, const QPen& pen);
    void beginDraw(const QRectF& area, const QPointF& point) override;
    void moveDraw(const QPointF& point) override;
    void endDraw(const QPointF& point) override;
    QGraphicsEllipseItem* item() const { return m_item; }

private:
    QGraphicsEllipseItem* m_item;
};

class ArrowDrawer : public ICustomDrawer
{
public:
    ArrowDrawer(QGraphicsItem* parent, QPen pen);
    void beginDraw(const QRectF& area, const QPointF& point) override;
    void moveDraw(const QPointF& point) override;
    void endDraw(const QPointF& point) override;
    // The filled head and shaft from the start point to the tip.
    QPainterPath arrowPath(const QPointF& tip) const;
    // The head's size for an arrow of that Manhattan length: 10 to 20 pixels.
    static double headSize(double manhattanLength);
    QGraphicsPathItem* item() const { return m_item; }

private:
    QGraphicsPathItem* m_item;
    QPointF m_start;
};

// Freehand lines, painted stroke by stroke into one canvas of the draw area; the item
// shows only the touched part.
class PenDrawer : public ICustomDrawer
{
public:
    PenDrawer(QGraphicsItem* parent, QPen pen);
    void beginDraw(const QRectF& area, const QPointF& point) override;
    void moveDraw(const QPointF& point) override;
    void endDraw(const QPointF& point) override;
    QGraphicsPixmapItem* item() const { return m_item; }
    QRect dirtyRect() const { return m_dirty; }

protected:
    void growDirtyRect(const QPointF& point);
    void drawTo(const QPointF& point);

    QGraphicsPixmapItem* m_item;
    QPointF m_itemPos;
    QPen m_pen;
    QPixmap m_canvas;
    QVector<QPointF> m_points;
    QPoint m_origin;
    QRect m_dirty;
};

// Strokes that reveal the desktop image pixelated in blocks of 6 by 6.
class MosaicDrawer : public PenDrawer
{
public:
    MosaicDrawer(QGraphicsItem* parent, const QPen& pen, const QPixmap& source);
    void beginDraw(const QRectF& area, const QPointF& point) override;
    // Each block of the source inside the area set to the average of its own pixels.
    static QImage buildMosaic(const QPixmap& source, const QRectF& area, int blockSize = 6);

private:
    QPixmap m_source;
    QPixmap m_mosaic;
    int m_blockSize = 6;
};
