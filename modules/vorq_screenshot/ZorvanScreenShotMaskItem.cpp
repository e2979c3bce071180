/*
 * Darkens the desktop around the selection and leads the user from hovering to a finished
 * selection. While Detecting, hovering frames a window through the smart item; a click or Space
 * takes that frame, and a drag or long press hands the mouse to the grab item. The mask then
 * follows through the subject: onGrabRectChanged moves the undimmed hole, onGrabFinished sets
 * Selected. Both child items take their limits from the mask's bounding rectangle, so setFullRect
 * has to come before any input. The context must outlive the mask, whose destruction still uses
 * it.
 */
#include "ZorvanScreenShotMaskItem.h"

#include "ScreenShotContext.h"
#include "ZorvanScreenShotGenerator.h"
#include "ZorvanScreenShotGrabItem.h"

#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiTimings.h"

#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

ZorvanScreenShotMaskItemProxy::ZorvanScreenShotMaskItemProxy(ZorvanScreenShotMaskItem* mask)
    : m_mask(mask)
    , m_timer(new QTimer)
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ZorvanScreenShotMaskItemProxy::SlotTimeout);
}

ZorvanScreenShotMaskItemProxy::~ZorvanScreenShotMaskItemProxy()
{
    m_timer->stop();
    // The timer has no parent, so nothing else would delete it.
    delete m_timer;
}

void ZorvanScreenShotMaskItemProxy::start(int ms)
{
    m_timer->start(ms);
}

void ZorvanScreenShotMaskItemProxy::stop()
{
    m_timer->stop();
}

bool ZorvanScreenShotMaskItemProxy::isActive() const
{
    return m_timer->isActive();
}

void ZorvanScreenShotMaskItemProxy::SlotTimeout()
{
    m_mask->longPressElapsed();
}

ZorvanScreenShotSmartItem::ZorvanScreenShotSmartItem(ScreenShotContext* context, QGraphicsItem* parent)
    : QGraphicsItem(parent)
    , m_context(context)
{
}

void ZorvanScreenShotSmartItem::detectWindow(const QPointF& screenPoint)
{
    // Where no window is found, the last frame stays.
    QRectF candidate = m_rect;
    const QRect window = m_windows.windowAt(QPoint(int(screenPoint.x()), int(screenPoint.y())));
    if (!window.isNull()) {
        const QPointF origin = m_context->origin();
        const QRectF bounds = parentItem() ? parentItem()->boundingRect() : QRectF();
        // Subtracting the origin turns screen coordinates into the mask's: with an origin of
        // (-1920, 0), a window at x -1900 starts at 20. The far corner is taken as x + width
        // because QRect::right() is one less.
        QPointF topLeft = QPointF(window.x(), window.y()) - origin;
        QPointF bottomRight = QPointF(window.x() + window.width(), window.y() + window.height()) - origin;
        topLeft = QPointF(std::max(topLeft.x(), bounds.left()), std::max(topLeft.y(), bounds.top()));
        bottomRight = QPointF(std::min(bottomRight.x(), bounds.right()), std::min(bottomRight.y(), bounds.bottom()));
        candidate = QRectF(topLeft, bottomRight);
    }
    // Hovering within the same window neither notifies nor repaints.
    if (candidate == m_rect)
        return;
    prepareGeometryChange();
    m_rect = candidate;
    m_context->subject()->notifyGrabStarted(screenPoint - m_context->origin(), m_rect, QMarginsF());
    // The hole and the size readout follow the framed window at once, not at its paint.
    m_context->subject()->setRect(m_rect.normalized(), QMarginsF());
    update();
}

QRectF ZorvanScreenShotSmartItem::boundingRect() const
{
    // Half of the pen lies outside the rectangle; growing by its full width covers that and the
    // square corners.
    const double grow = vorq::DpiTool::scaleDefault(5);
    return m_rect.normalized().adjusted(-grow, -grow, grow, grow);
}

void ZorvanScreenShotSmartItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_rect.isNull())
        return;
    m_context->subject()->setRect(m_rect.normalized(), QMarginsF());
    painter->setPen(QPen(QBrush(QColor(QStringLiteral("#4D80F0"))), vorq::DpiTool::scaleDefault(5), Qt::SolidLine,
                         Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(m_rect.normalized());
}

ZorvanScreenShotMaskItem::ZorvanScreenShotMaskItem(ScreenShotContext* context)
    : m_context(context)
    , m_proxy(std::make_unique<ZorvanScreenShotMaskItemProxy>(this))
    , m_grabItem(new ZorvanScreenShotGrabItem(context, this))
    , m_smartItem(new ZorvanScreenShotSmartItem(context, this))
{
    m_grabItem->hide();
    setAcceptHoverEvents(true);
    context->subject()->attach(this);
    connect(m_grabItem, &ZorvanScreenShotGrabItem::SigUndoStatusChanged, this,
            &ZorvanScreenShotMaskItem::SlotUndoStatusChanged);
}

ZorvanScreenShotMaskItem::~ZorvanScreenShotMaskItem()
{
    // Detached before the base class deletes the child items, so that no notification reaches a
    // mask that is partly destroyed.
    m_context->subject()->detach(this);
    m_proxy.reset();
}

void ZorvanScreenShotMaskItem::setFullRect(const QRectF& rect)
{
    prepareGeometryChange();
    m_fullRect = rect;
}

QRectF ZorvanScreenShotMaskItem::boundingRect() const
{
    return m_fullRect;
}

void ZorvanScreenShotMaskItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    QPainterPath path;
    // The hole lies inside the full rectangle and is counted twice, so odd-even filling leaves it
    // undimmed.
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(m_fullRect);
    if (!m_hole.isNull())
        path.addRect(m_hole);
    painter->fillPath(path, QColor::fromRgbF(0, 0, 0, 0.45));
}

void ZorvanScreenShotMaskItem::onGrabRectChanged(const QRectF& rect, const QMarginsF& margins)
{
    const QRectF old = m_hole;
    m_hole = rect;
    // The old hole has to be darkened again and the new one cleared, so both are repainted, with
    // room for the handles. Without an old hole the whole mask is repainted.
    if (old.isValid())
        update(old.united(rect).marginsAdded(margins));
    else
        update();
}

void ZorvanScreenShotMaskItem::onGrabFinished(const QPointF&, const QRectF&, const QMarginsF&)
{
    // A drag, a click and a key all end here, through the grab item's Finished state.
    if (m_mode != Selected) {
        m_mode = Selected;
        m_proxy->stop();
    }
}

void ZorvanScreenShotMaskItem::SlotUndoStatusChanged(bool enable)
{
    Q_EMIT SigUndoStatusChanged(enable);
}

void ZorvanScreenShotMaskItem::startSelecting()
{
    m_mode = Dragging;
    m_smartItem->hide();
    // Has to come before beginSelection, since Qt does not let an invisible item grab the mouse.
    m_grabItem->show();
}

void ZorvanScreenShotMaskItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    if (m_mode != Detecting)
        return;
    m_smartItem->detectWindow(QPointF(QPoint(int(event->screenPos().x()), int(event->screenPos().y()))));
    m_context->subject()->setPoint(event->pos());
}

void ZorvanScreenShotMaskItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    if (m_mode == Selected || event->button() != Qt::LeftButton)
        return;
    m_pressPoint = event->pos();
    // The press decides nothing yet: a move makes it a drag, the timer a long press, and a release
    // takes the framed window.
    m_proxy->start(vorq::UiTimings::current().screenshotLongPress);
}

void ZorvanScreenShotMaskItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_mode == Selected || m_mode == Dragging || event->pos() == m_pressPoint
        || !(event->buttons() & Qt::LeftButton))
        return;
    // The timer may still run out after this; longPressElapsed leaves a running drag alone.
    startSelecting();
    m_grabItem->beginSelection(m_pressPoint, event->pos());
}

void ZorvanScreenShotMaskItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton) {
        // A press that ended is no long press any more.
        if (m_mode == Detecting)
            m_proxy->stop();
        // Without a valid hole there is nothing to take and the mode stays. Otherwise selectRect
        // reaches Finished, and onGrabFinished turns TakingWindow into Selected.
        if ((m_mode == Detecting || m_mode == Dragging) && m_hole.isValid()) {
            m_mode = TakingWindow;
            m_smartItem->hide();
            m_grabItem->show();
            m_grabItem->selectRect(m_hole, event->pos());
        }
    } else if (event->button() == Qt::RightButton && m_mode == Detecting) {
        Q_EMIT m_context->generator()->SigGenerateFailed();
    }
}

void ZorvanScreenShotMaskItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_context->generator()->generateToClipboard();
}

bool ZorvanScreenShotMaskItem::keyPressed(const QKeyEvent& key)
{
    if (m_mode == Detecting && key.key() == Qt::Key_Space && key.modifiers() == Qt::NoModifier) {
        const QRectF taken = m_hole.isValid() ? m_hole : m_fullRect;
        m_proxy->stop();
        m_mode = TakingWindow;
        m_smartItem->hide();
        m_grabItem->show();
        m_grabItem->selectRect(taken, taken.center());
        return true;
    }
    if (m_mode != Selected || (scene() && scene()->focusItem()))
        return false;
    QPointF step;
    switch (key.key()) {
    case Qt::Key_Left: step = QPointF(-1, 0); break;
    case Qt::Key_Right: step = QPointF(1, 0); break;
    case Qt::Key_Up: step = QPointF(0, -1); break;
    case Qt::Key_Down: step = QPointF(0, 1); break;
    default: return false;
    }
    if (key.modifiers() & Qt::ShiftModifier)
        step *= 10;
    QRectF rect = m_grabItem->grabRect();
    if (key.modifiers() & Qt::ControlModifier) {
        // At least 1 remains in each direction: with a width of 5, Ctrl+Shift+Left asks for right
        // - 10 and gets left + 1.
        rect.setRight(std::max(rect.left() + 1, std::min(m_fullRect.right(), rect.right() + step.x())));
        rect.setBottom(std::max(rect.top() + 1, std::min(m_fullRect.bottom(), rect.bottom() + step.y())));
    } else {
        rect.translate(step);
        // Stops at the edge and keeps the size: at left 1715 with width 200 and a desktop ending
        // at 1920, Shift+Right asks for 1725 and gets 1720.
        rect.moveLeft(std::max(m_fullRect.left(), std::min(rect.left(), m_fullRect.right() - rect.width())));
        rect.moveTop(std::max(m_fullRect.top(), std::min(rect.top(), m_fullRect.bottom() - rect.height())));
    }
    // selectRect widens the rectangle again where it would leave annotations outside.
    m_grabItem->selectRect(rect, rect.center());
    return true;
}

void ZorvanScreenShotMaskItem::longPressElapsed()
{
    if (m_mode == Dragging || m_mode == Selected)
        return;
    startSelecting();
    // Equal points give a 1 by 1 selection that grows with the next moves.
    m_grabItem->beginSelection(m_pressPoint, m_pressPoint);
}
