#include "GrabRectSubject.h"

void IGrabRectObserver::onGrabRectChanged(const QRectF&, const QMarginsF&) {}
void IGrabRectObserver::onGrabPointChanged(const QPointF&) {}
void IGrabRectObserver::onGrabStarted(const QPointF&, const QRectF&, const QMarginsF&) {}
void IGrabRectObserver::onGrabFinished(const QPointF&, const QRectF&, const QMarginsF&) {}

void GrabRectSubject::attach(IGrabRectObserver* observer)
{
    if (!observer || m_observers.contains(observer))
        return;
    m_observers.append(observer);
    m_rect = QRectF();
    m_point = QPointF();
}

void GrabRectSubject::detach(IGrabRectObserver* observer)
{
    m_observers.removeOne(observer);
}

// The list is copied: an observer may detach while it is told.
void GrabRectSubject::setRect(const QRectF& rect, const QMarginsF& margins)
{
    if (rect == m_rect)
        return;
    const auto observers = m_observers;
    for (IGrabRectObserver* observer : observers)
        observer->onGrabRectChanged(rect, margins);
    m_rect = rect;
}

void GrabRectSubject::setPoint(const QPointF& point)
{
    if (point == m_point)
        return;
    const auto observers = m_observers;
    for (IGrabRectObserver* observer : observers)
        observer->onGrabPointChanged(point);
    m_point = point;
}

void GrabRectSubject::notifyGrabStarted(const QPointF& point, const QRectF& rect, const QMarginsF& margins)
{
    const auto observers = m_observers;
    for (IGrabRectObserver* observer : observers)
        observer->onGrabStarted(point, rect, margins);
}

void GrabRectSubject::notifyGrabFinished(const QPointF& point, const QRectF& rect, const QMarginsF& margins)
{
    const auto observers = m_observers;
    for (IGrabRectObserver* observer : observers)
        observer->onGrabFinished(point, rect, margins);
}
