/*
 * Lets the user drag, resize, move and annotate the selection rectangle. Mouse events choose a
 * state, enterState does the work of entering it, and later moves change m_rect or feed the
 * drawer. Listeners follow the rectangle through the context's subject; on Finished the generator
 * also receives it, with the annotation items. GrabHandles computes the eight handles during
 * painting, and hit testing reuses that result. Positions are compared directly with the parent's
 * bounding rectangle, so the item has to stay at its parent's origin.
 */
#include "ZorvanScreenShotGrabItem.h"

#include "GrabRectSubject.h"
#include "ScreenShotContext.h"
#include "ZorvanScreenShotDrawer.h"
#include "ZorvanScreenShotGenerator.h"

#include "vorq_ui_base/DpiTool.h"

#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

using vorq::DpiTool;

namespace {

const QColor kSelectionBlue(QStringLiteral("#4D80F0"));

QPointF clampedInto(const QRectF& bounds, const QPointF& p)
{
    return QPointF(qBound(bounds.left(), p.x(), bounds.right()), qBound(bounds.top(), p.y(), bounds.bottom()));
}

} // namespace

GrabHandles::GrabHandles()
    : m_left(static_cast<float>(DpiTool::scaleDefault(6)))
    , m_top(m_left)
    , m_right(m_left)
    , m_bottom(m_left)
    , m_penWidth(DpiTool::scaleDefault(1))
    , m_width(DpiTool::scaleDefault(12))
    , m_height(DpiTool::scaleDefault(12))
{
}

QPainterPath GrabHandles::handlePath(const QRectF& r)
{
    // The margin of 6 is half a handle's 12, so a handle placed in a corner of the outer rectangle
    // is centred on the corner of r. At scale 1, r at (100, 100) with size 200 x 100 gives an
    // outer left of 94 and right of 306: the left circles span 94 to 106, the right ones 294 to
    // 306.
    const QRectF outer(r.left() - m_left, r.top() - m_top, r.width() + m_left + m_right,
                       r.height() + m_top + m_bottom);
    const double W = outer.width();
    const double H = outer.height();
    const double w = m_width;
    const double h = m_height;
    const QPointF corners[8] = {
        {outer.left(), outer.top()},
        {outer.left() + W / 2 - w / 2, outer.top()},
        {outer.right() - w, outer.top()},
        {outer.right() - w, outer.top() + H / 2 - h / 2},
        {outer.right() - w, outer.bottom() - h},
        {outer.left() + W / 2 - w / 2, outer.bottom() - h},
        {outer.left(), outer.bottom() - h},
        {outer.left(), outer.top() + H / 2 - h / 2},
    };
    QPainterPath path;
    // On a small selection the circles overlap; odd-even filling would leave holes where they do.
    path.setFillRule(Qt::WindingFill);
    for (int i = 0; i < 8; ++i) {
        m_rects[i] = QRectF(corners[i], QSizeF(w, h));
        path.addEllipse(m_rects[i]);
    }
    return path;
}

// Tests the square around each circle, as the last handlePath left it. Where handles of a tiny
// selection overlap, the lowest index wins, so TopLeft goes before the others.
void GrabHandles::hitTest(const QPointF& p)
{
    m_active = None;
    for (int i = 0; i < 8; ++i) {
        if (m_rects[i].contains(p)) {
            m_active = i;
            return;
        }
    }
}

// Moves just the edges that belong to the active handle. Dragged past the opposite edge, the
// result has a negative width or height; the caller keeps it that way, so the same handle goes on
// working through the crossing.
QRectF GrabHandles::resizeRect(const QRectF& r, const QPointF& p) const
{
    QRectF out = r;
    switch (m_active) {
    case TopLeft: out.setTopLeft(p); break;
    case Top: out.setTop(p.y()); break;
    case TopRight: out.setTopRight(p); break;
    case Right: out.setRight(p.x()); break;
    case BottomRight: out.setBottomRight(p); break;
    case Bottom: out.setBottom(p.y()); break;
    case BottomLeft: out.setBottomLeft(p); break;
    case Left: out.setLeft(p.x()); break;
    default: break;
    }
    return out;
}

Qt::CursorShape GrabHandles::cursorShape() const
{
    switch (m_active) {
    case TopLeft:
    case BottomRight: return Qt::SizeFDiagCursor;
    case Top:
    case Bottom: return Qt::SizeVerCursor;
    case TopRight:
    case BottomLeft: return Qt::SizeBDiagCursor;
    case Right:
    case Left: return Qt::SizeHorCursor;
    default: return Qt::SizeAllCursor;
    }
}

ZorvanScreenShotGrabItem::ZorvanScreenShotGrabItem(ScreenShotContext* context, QGraphicsItem* parent)
    : QGraphicsItem(parent)
    , m_context(context)
    , m_handles(std::make_unique<GrabHandles>())
    , m_drawer(std::make_unique<ZorvanScreenShotDrawer>(context, this))
{
    setAcceptHoverEvents(true);
    connect(m_drawer.get(), &ZorvanScreenShotDrawer::SigUndoStatusChanged, this,
            &ZorvanScreenShotGrabItem::SlotUndoStatusChanged);
}

ZorvanScreenShotGrabItem::~ZorvanScreenShotGrabItem()
{
    m_drawer.reset();
    m_handles.reset();
    // The QGraphicsItem base deletes the child items after this body, so the generator has to let
    // go of its pointers to them first.
    m_context->generator()->setGrabInfo(QRectF(), {});
}

QRectF ZorvanScreenShotGrabItem::parentBounds() const
{
    return parentItem() ? parentItem()->boundingRect() : QRectF();
}

QRectF ZorvanScreenShotGrabItem::normalizedGrabRect(const QRectF& r) const
{
    QRectF n = r.normalized();
    const QRectF bounds = parentBounds();
    // At the desktop's right or bottom edge the pixel left of or above it.
    if (n.width() < 1) {
        // With a desktop that ends at x 1920, an empty rectangle at 1920 becomes 1920 to 1921 and
        // is then moved back to 1919 to 1920.
        n.setWidth(1);
        if (!bounds.isNull() && n.right() > bounds.right())
            n.moveRight(bounds.right());
    }
    if (n.height() < 1) {
        n.setHeight(1);
        if (!bounds.isNull() && n.bottom() > bounds.bottom())
            n.moveBottom(bounds.bottom());
    }
    // The selection cannot shrink away from its annotations. Their extent counts as far as the
    // draw area, which lies 4 inside the selection, and the 4 is added back. A selection from 100
    // to 300 has a draw area from 104 to 296, so its annotations hold it at 100 to 300 at most.
    QRectF extent = childrenBoundingRect();
    if (!extent.isNull()) {
        extent.setLeft(std::max(extent.left(), m_drawArea.left()));
        extent.setTop(std::max(extent.top(), m_drawArea.top()));
        extent.setRight(std::min(extent.right(), m_drawArea.right()));
        extent.setBottom(std::min(extent.bottom(), m_drawArea.bottom()));
        const int margin = DpiTool::scaleDefault(4);
        extent.adjust(-margin, -margin, margin, margin);
        if (!extent.isNull())
            n = n.united(extent);
    }
    return n;
}

bool ZorvanScreenShotGrabItem::hasContent() const
{
    return m_drawer->hasTool() || !childItems().isEmpty();
}

// Entering the state already held does nothing, so a repeated Finished is not reported twice.
// m_state changes before enterState runs, so listeners notified from there read the new state.
void ZorvanScreenShotGrabItem::setGrabState(int state, const QPointF& point)
{
    if (state == m_state)
        return;
    m_state = state;
    enterState(state, point);
}

void ZorvanScreenShotGrabItem::enterState(int state, const QPointF& point)
{
    GrabRectSubject* subject = m_context->subject();
    switch (state) {
    case Resizing:
        subject->notifyGrabStarted(point, grabRect(), m_handles->margins());
        break;
    case Moving:
        // The tool bar makes way while the selection moves, as while it is resized.
        m_pressPoint = point;
        subject->notifyGrabStarted(point, grabRect(), m_handles->margins());
        break;
    case Drawing: {
        // The same 4 that normalizedGrabRect adds back around the annotations; the two have to
        // match.
        const int inset = DpiTool::scaleDefault(4);
        const QRectF r = m_rect.normalized();
        m_drawArea = QRectF(r.left() + inset, r.top() + inset, r.width() - 2 * inset, r.height() - 2 * inset);
        m_drawer->beginDraw(m_drawArea, point);
        break;
    }
    case Finished:
        // An open stroke is ended first, so that childItems is read below after the drawer is done
        // with it.
        if (m_drawer->isDrawing())
            m_drawer->releaseDraw(point);
        prepareGeometryChange();
        // Stores the normalized form, so that after a crossed drag the edges agree with their
        // handles again.
        m_rect = grabRect();
        subject->notifyGrabFinished(point, m_rect, m_handles->margins());
        m_context->generator()->setGrabInfo(m_rect, childItems());
        break;
    default:
        break;
    }
}

// Sets a whole rectangle without a drag. Going through Resizing makes Finished a change of state
// even for a selection that was already finished, so listeners and the generator hear of the new
// rectangle.
void ZorvanScreenShotGrabItem::selectRect(const QRectF& rect, const QPointF& point)
{
    m_handles->setActiveHandle(GrabHandles::None);
    prepareGeometryChange();
    // rect may refer to the mask's m_hole, which changes with the notifications below, so it is
    // read before them.
    m_rect = normalizedGrabRect(rect);
    setGrabState(Resizing, point);
    m_context->subject()->setRect(grabRect(), m_handles->margins());
    setGrabState(Finished, point);
}

// Takes over a press that began on the mask: grabbing the mouse brings the following moves and the
// release here, and BottomRight is the corner they drag. After a long press both points are equal
// and the selection starts at 1 by 1.
void ZorvanScreenShotGrabItem::beginSelection(const QPointF& first, const QPointF& second)
{
    prepareGeometryChange();
    m_rect = normalizedGrabRect(QRectF(first, second));
    grabMouse();
    m_mouseGrabbed = true;
    m_handles->setActiveHandle(GrabHandles::BottomRight);
    setGrabState(Resizing, second);
    m_context->subject()->setRect(grabRect(), m_handles->margins());
}

QRectF ZorvanScreenShotGrabItem::boundingRect() const
{
    return grabRect().marginsAdded(m_handles->margins());
}

void ZorvanScreenShotGrabItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r = grabRect();
    painter->setPen(QPen(QBrush(kSelectionBlue), DpiTool::scaleDefault(2), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(r);
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::white);
    painter->setPen(QPen(QBrush(kSelectionBlue), m_handles->penWidth(), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // handlePath also stores the squares that hitTest reads, so each paint brings them in step
    // with the rectangle.
    painter->drawPath(m_handles->handlePath(r));
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}

void ZorvanScreenShotGrabItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    m_handles->hitTest(event->pos());
    if (m_handles->activeHandle() != GrabHandles::None)
        setCursor(m_handles->cursorShape());
    else if (m_drawer->hasTool()) {
        const QPixmap cursor = m_drawer->toolCursor();
        setCursor(QCursor(cursor, cursor.width() / 2, cursor.height() / 2));
    } else
        setCursor(Qt::SizeAllCursor);
}

void ZorvanScreenShotGrabItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Accepted for the other buttons too, so that their presses do not go on to the mask beneath.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_handles->hitTest(event->pos());
    // Handles are asked before the tool, so the selection can still be resized while a tool is
    // chosen.
    if (m_handles->activeHandle() != GrabHandles::None)
        setGrabState(Resizing, event->pos());
    else if (m_drawer->hasTool())
        setGrabState(Drawing, event->pos());
    else
        setGrabState(Moving, event->pos());
}

void ZorvanScreenShotGrabItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    const QPointF pos = event->pos();
    switch (m_state) {
    case Resizing:
        prepareGeometryChange();
        m_rect = m_handles->resizeRect(m_rect, clampedInto(parentBounds(), pos));
        update();
        break;
    case Drawing:
        m_drawer->moveDraw(pos);
        break;
    case Moving:
        if (parentItem()) {
            const QRectF bounds = parentBounds();
            double dx = pos.x() - m_pressPoint.x();
            double dy = pos.y() - m_pressPoint.y();
            if (m_rect.left() + dx < bounds.left())
                dx = bounds.left() - m_rect.left();
            if (m_rect.top() + dy < bounds.top())
                dy = bounds.top() - m_rect.top();
            if (m_rect.right() + dx > bounds.right())
                dx = std::min(dx, bounds.right() - m_rect.right());
            if (m_rect.bottom() + dy > bounds.bottom())
                dy = std::min(dy, bounds.bottom() - m_rect.bottom());
            prepareGeometryChange();
            m_rect.translate(dx, dy);
            update();
            // Advances by the distance really moved. With 20 left to the desktop's edge, a drag of
            // 50 moves the selection and the press point by 20; the pointer then has to come back
            // over the missing 30 before the selection follows it again.
            m_pressPoint += QPointF(dx, dy);
        }
        break;
    default:
        break;
    }
    // Sends grabRect and not m_rect, so listeners get a normalized rectangle even in the middle of
    // a crossed drag.
    m_context->subject()->setRect(grabRect(), m_handles->margins());
    m_context->subject()->setPoint(pos);
}

void ZorvanScreenShotGrabItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // Undoes the explicit grab of beginSelection. A press on this item itself has Qt's implicit
    // grab and leaves the flag false.
    if (m_mouseGrabbed) {
        ungrabMouse();
        m_mouseGrabbed = false;
    }
    if (event->button() == Qt::LeftButton)
        setGrabState(Finished, event->pos());
}

void ZorvanScreenShotGrabItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_context->generator()->generateToClipboard();
}

void ZorvanScreenShotGrabItem::SlotUndoStatusChanged(bool enable)
{
    // The child items can differ from those handed over at Finished, so the generator gets the
    // list anew before the signal goes on.
    m_context->generator()->setGrabInfo(grabRect(), childItems());
    Q_EMIT SigUndoStatusChanged(enable);
}
