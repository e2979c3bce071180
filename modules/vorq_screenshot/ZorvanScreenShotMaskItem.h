#pragma once

#include "DesktopWindows.h"
#include "GrabRectSubject.h"

#include <QGraphicsItem>
#include <QObject>

#include <memory>

class QKeyEvent;
class QTimer;
class ScreenShotContext;
class ZorvanScreenShotGrabItem;
class ZorvanScreenShotMaskItem;

// Owns the long-press timer of the mask.
class ZorvanScreenShotMaskItemProxy : public QObject
{
    Q_OBJECT

public:
    explicit ZorvanScreenShotMaskItemProxy(ZorvanScreenShotMaskItem* mask);
    ~ZorvanScreenShotMaskItemProxy() override;

    void start(int ms);
    void stop();
    bool isActive() const;

public Q_SLOTS:
    void SlotTimeout();

private:
    ZorvanScreenShotMaskItem* m_mask;
    QTimer* m_timer;
};

// The frame of the window detected under the cursor.
class ZorvanScreenShotSmartItem : public QGraphicsItem
{
public:
    ZorvanScreenShotSmartItem(ScreenShotContext* context, QGraphicsItem* parent);

    void setWindows(const DesktopWindows& windows) { m_windows = windows; }
    // Frames the top-level window at the screen point, clamped to the desktop.
    void detectWindow(const QPointF& screenPoint);
    QRectF detectedRect() const { return m_rect; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    ScreenShotContext* m_context;
    DesktopWindows m_windows;
    QRectF m_rect;
};

// Darkens the desktop image outside the grab rectangle, and handles the mouse until a
// selection stands: window detection, dragging, the long press, cancel.
class ZorvanScreenShotMaskItem : public QObject, public QGraphicsItem, public IGrabRectObserver
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem IGrabRectObserver)

public:
    enum Mode
    {
        Detecting = 0,
        Dragging = 1,
        TakingWindow = 2,
        Selected = 3
    };

    explicit ZorvanScreenShotMaskItem(ScreenShotContext* context);
    ~ZorvanScreenShotMaskItem() override;

    void setFullRect(const QRectF& rect);
    int mode() const { return m_mode; }
    QRectF hole() const { return m_hole; }
    ZorvanScreenShotGrabItem* grabItem() const { return m_grabItem; }
    ZorvanScreenShotSmartItem* smartItem() const { return m_smartItem; }
    void longPressElapsed();
    // The keyboard's selection: Space takes the framed window's region (the whole desktop
    // when none is framed) as a click does; once one is chosen, the arrows move it (by ten
    // with Shift) and, with Ctrl, its right or bottom edge, while no text is being typed.
    // False for a key it leaves to the others.
    bool keyPressed(const QKeyEvent& key);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void onGrabRectChanged(const QRectF& rect, const QMarginsF& margins) override;
    void onGrabFinished(const QPointF& point, const QRectF& rect, const QMarginsF& margins) override;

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
    void startSelecting();

    ScreenShotContext* m_context;
    QRectF m_fullRect;
    std::unique_ptr<ZorvanScreenShotMaskItemProxy> m_proxy;
    ZorvanScreenShotGrabItem* m_grabItem;
    ZorvanScreenShotSmartItem* m_smartItem;
    QRectF m_hole;
    QPointF m_pressPoint;
    int m_mode = Detecting;
};
