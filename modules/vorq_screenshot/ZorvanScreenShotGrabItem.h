/*
 * Keeps the selection rectangle and the handle geometry that turns a pointer position into a new
 * rectangle. The item asks GrabHandles which handle is hit, runs through its states and leaves
 * strokes to the drawer. Outside readers get the rectangle from grabRect, since m_rect can be
 * inverted or empty during a drag.
 */
#pragma once

#include <QGraphicsItem>
#include <QMarginsF>
#include <QObject>
#include <QPainterPath>

#include <memory>

class ScreenShotContext;
class ZorvanScreenShotDrawer;

// The geometry of the selection's eight resize handles.
class GrabHandles
{
public:
    // Clockwise from the top left, in the order in which handlePath lists its corners. The values
    // index m_rects; None is 8, just past its end.
    enum Handle
    {
        TopLeft = 0,
        Top,
        TopRight,
        Right,
        BottomRight,
        Bottom,
        BottomLeft,
        Left,
        None
    };

    GrabHandles();

    // One circle on each corner and edge midpoint of r; remembers the handles for hitTest.
    QPainterPath handlePath(const QRectF& r);
    // Makes the handle under p (or None) the active one.
    void hitTest(const QPointF& p);
    QRectF resizeRect(const QRectF& r, const QPointF& p) const;
    Qt::CursorShape cursorShape() const;
    QMarginsF margins() const { return QMarginsF(m_left, m_top, m_right, m_bottom); }
    int activeHandle() const { return m_active; }
    void setActiveHandle(int handle) { m_active = handle; }
    int penWidth() const { return m_penWidth; }

private:
    int m_active = None;
    double m_left;
    double m_top;
    double m_right;
    double m_bottom;
    // Empty until the first handlePath. An empty QRectF contains no point, so hitTest finds None
    // before the first paint.
    QRectF m_rects[8];
    int m_penWidth;
    int m_width;
    int m_height;
};

// The selection: a blue border with eight handles, moved and resized inside the desktop,
// and the parent of the annotations drawn into it.
class ZorvanScreenShotGrabItem : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    // Idle holds until the first press or selection; the item does not return to it by itself.
    enum State
    {
        Idle = 0,
        Resizing = 1,
        Moving = 2,
        Drawing = 3,
        Finished = 4
    };

    ZorvanScreenShotGrabItem(ScreenShotContext* context, QGraphicsItem* parent);
    ~ZorvanScreenShotGrabItem() override;

    void beginSelection(const QPointF& first, const QPointF& second);
    void selectRect(const QRectF& rect, const QPointF& point);
    bool hasContent() const;
    QRectF normalizedGrabRect(const QRectF& r) const;
    // Computed at each call, because annotations added in the meantime can widen it.
    QRectF grabRect() const { return normalizedGrabRect(m_rect); }
    void setGrabState(int state, const QPointF& point);
    int grabState() const { return m_state; }
    ZorvanScreenShotDrawer* drawer() const { return m_drawer.get(); }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    void SigUndoStatusChanged(bool enable);

public Q_SLOTS:
    void SlotUndoStatusChanged(bool enable);

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QRectF parentBounds() const;
    void enterState(int state, const QPointF& point);

    ScreenShotContext* m_context;
    int m_state = Idle;
    // The raw result of the last resize or move; Finished replaces it with the normalized form.
    QRectF m_rect;
    // True while the explicit grab of beginSelection lasts.
    bool m_mouseGrabbed = false;
    std::unique_ptr<GrabHandles> m_handles;
    QPointF m_pressPoint;
    std::unique_ptr<ZorvanScreenShotDrawer> m_drawer;
    // Set on entering Drawing; limits how far the annotations count in normalizedGrabRect.
    QRectF m_drawArea;
};
