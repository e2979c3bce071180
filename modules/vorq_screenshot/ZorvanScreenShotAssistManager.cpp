/*
 * Moves three helper widgets around the selection and the pointer as the grab subject reports
 * changes, within the edges of the bounds item. Each placement works out a position, moves its
 * widget and hands back the area touched, which the notification handlers pass to the bounds item
 * for repainting. The start of a grab swaps the tool bar for the magnifier and the finish swaps
 * them back, both before placing, because a hidden tool bar or magnifier is not placed. Rectangle
 * and point changes are ignored until a bounds item is set.
 */
#include "ZorvanScreenShotAssistManager.h"

#include "vorq_ui_base/DpiTool.h"

#include <QGraphicsItem>
#include <QWidget>

using vorq::DpiTool;

namespace {

// The union of the old and new place, so one repaint clears the trace and shows the widget: 76x32
// moved from x 10 to x 30 gives an area 96 wide.
QRect movedArea(QWidget* widget, const QPoint& to)
{
    const QRect before = widget->geometry();
    widget->move(to);
    return before == widget->geometry() ? QRect() : before.united(widget->geometry());
}

} // namespace

ZorvanScreenShotAssistManager::ZorvanScreenShotAssistManager(GrabRectSubject* subject)
    : m_subject(subject)
{
    if (m_subject)
        m_subject->attach(this);
}

ZorvanScreenShotAssistManager::~ZorvanScreenShotAssistManager()
{
    if (m_subject)
        m_subject->detach(this);
}

void ZorvanScreenShotAssistManager::setCoordinateWidget(QWidget* widget)
{
    m_coordinateWidget = widget;
    // The placing method computes with these same constants and not with the widget's real size,
    // so both have to change together.
    widget->resize(DpiTool::scaleDefault(76), DpiTool::scaleDefault(32));
    widget->hide();
}

void ZorvanScreenShotAssistManager::setIndicatorWidget(QWidget* widget)
{
    m_indicatorWidget = widget;
    widget->resize(DpiTool::scaleDefault(120), DpiTool::scaleDefault(126));
    widget->hide();
}

void ZorvanScreenShotAssistManager::setToolBarWidget(QWidget* widget)
{
    m_toolBarWidget = widget;
    widget->resize(DpiTool::scaleDefault(338), DpiTool::scaleDefault(32));
    widget->hide();
}

QRectF ZorvanScreenShotAssistManager::bounds() const
{
    // Item coordinates serve as widget coordinates without mapping, which holds because the dialog
    // puts the mask at 0,0.
    return m_boundsItem ? m_boundsItem->boundingRect() : QRectF();
}

void ZorvanScreenShotAssistManager::repaintBounds(const QRect& area)
{
    // A null rectangle would make the item repaint itself whole, so "nothing moved" has to stop
    // here.
    if (m_boundsItem && !area.isNull())
        m_boundsItem->update(QRectF(area));
}

QRect ZorvanScreenShotAssistManager::placeCoordinateWidget(const QRectF& rect)
{
    if (!m_coordinateWidget || !m_toolBarWidget)
        return QRect();
    if (!rect.isValid()) {
        m_coordinateWidget->hide();
        return QRect();
    }
    m_coordinateWidget->show();
    const QRectF B = bounds();
    const double width = DpiTool::scaleDefault(76);
    const double height = DpiTool::scaleDefault(32);
    double x = rect.left();
    if (rect.left() + width >= B.right())
        x = B.right() - width;
    double y = rect.top() - height - DpiTool::scaleDefault(12);
    // Here the tool bar does not fit below and goes above, so the readout moves up by one bar
    // height. Unscaled, on a desktop 1080 high with a selection from 500 to 1060: 1060 + 8 + 32 is
    // 1100, so y drops from 456 to 424, clear of the bar at 460.
    if (rect.bottom() + DpiTool::scaleDefault(8) + DpiTool::scaleDefault(32) > B.bottom() && !m_toolBarWidget->isHidden())
        y -= DpiTool::scaleDefault(32);
    if (y <= B.top())
        y = rect.top();
    return movedArea(m_coordinateWidget, QPoint(int(x + 1), int(y + 1)));
}

QRect ZorvanScreenShotAssistManager::placeToolBarWidget(const QRectF& rect)
{
    if (!m_toolBarWidget || !!m_toolBarWidget->isHidden() || !rect.isValid())
        return QRect();
    const QRectF B = bounds();
    const double width = DpiTool::scaleDefault(338);
    const double height = DpiTool::scaleDefault(32);
    const double gap = DpiTool::scaleDefault(8);
    double x = rect.right() - width - DpiTool::scaleDefault(2);
    if (rect.right() > B.right())
        x = B.right() - width - DpiTool::scaleDefault(2);
    // Kept whole on the desktop on every side, so that every button can be reached.
    x = std::max(B.left(), std::min(x, B.right() - width));
    double y = rect.bottom() + gap;
    // Below the selection first, then above it, then just inside its top edge. Unscaled, a
    // selection from 20 to 1060 on a height of 1080 gives 1068, then -20, then 21.
    if (y + height >= B.bottom()) {
        y = rect.top() - height - gap;
        if (y <= B.top())
            y = rect.top() + 1;
    }
    // The outer max wins when the desktop is lower than the bar, so the top edge stays in view.
    y = std::max(B.top(), std::min(y, B.bottom() - height));
    return movedArea(m_toolBarWidget, QPoint(int(x), int(y)));
}

QRect ZorvanScreenShotAssistManager::placeIndicatorWidget(const QPointF& p)
{
    if (!m_indicatorWidget || !!m_indicatorWidget->isHidden())
        return QRect();
    // The point 0,0 counts as no point; in this class only the next start shows the magnifier
    // again.
    if (p == QPointF(0, 0)) {
        m_indicatorWidget->hide();
        return QRect();
    }
    const QRectF B = bounds();
    const double offset = DpiTool::scaleDefault(4);
    const double width = DpiTool::scaleDefault(120);
    const double height = DpiTool::scaleDefault(126);
    double x = p.x() + offset;
    // Flips to the pointer's other side at the edge: unscaled, x 1850 on a width of 1920 would
    // reach 1974, so the magnifier goes to 1722.
    if (p.x() + offset + width >= B.right())
        x = p.x() - width - DpiTool::scaleDefault(8);
    double y = p.y() + DpiTool::scaleDefault(16);
    if (p.y() + DpiTool::scaleDefault(16) + height >= B.bottom())
        y = p.y() - height - DpiTool::scaleDefault(24);
    return movedArea(m_indicatorWidget, QPoint(int(x), int(y)));
}

void ZorvanScreenShotAssistManager::onGrabRectChanged(const QRectF& rect, const QMarginsF&)
{
    if (!m_boundsItem)
        return;
    const QRect readout = placeCoordinateWidget(rect);
    const QRect toolBar = placeToolBarWidget(rect);
    repaintBounds(readout.united(toolBar));
}

void ZorvanScreenShotAssistManager::onGrabPointChanged(const QPointF& point)
{
    if (!m_boundsItem)
        return;
    repaintBounds(placeIndicatorWidget(point));
}

void ZorvanScreenShotAssistManager::onGrabStarted(const QPointF& point, const QRectF&, const QMarginsF&)
{
    if (m_indicatorWidget)
        m_indicatorWidget->show();
    onGrabPointChanged(point);
    if (m_toolBarWidget)
        m_toolBarWidget->hide();
}

void ZorvanScreenShotAssistManager::onGrabFinished(const QPointF&, const QRectF& rect, const QMarginsF& margins)
{
    if (m_indicatorWidget)
        m_indicatorWidget->hide();
    // Shown before the placing below, which skips a hidden bar and leaves no room for it above the
    // readout.
    if (m_toolBarWidget)
        m_toolBarWidget->show();
    onGrabRectChanged(rect, margins);
}
