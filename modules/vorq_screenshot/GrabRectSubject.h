#pragma once

#include <QMarginsF>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QVector>

// Follows the grab rectangle and cursor point of one screenshot, in scene coordinates.
// The margins tell how far the owner of the rectangle paints outside it.
class IGrabRectObserver
{
public:
    virtual ~IGrabRectObserver() = default;
    virtual void onGrabRectChanged(const QRectF& rect, const QMarginsF& margins);
    virtual void onGrabPointChanged(const QPointF& point);
    virtual void onGrabStarted(const QPointF& point, const QRectF& rect, const QMarginsF& margins);
    virtual void onGrabFinished(const QPointF& point, const QRectF& rect, const QMarginsF& margins);
};

Q_DECLARE_INTERFACE(IGrabRectObserver, "IGrabRectObserver")

// Publishes the grab rectangle and point to the observers, in the order they attached.
class GrabRectSubject
{
public:
    // A new observer makes the next publication notify, whatever was published before.
    void attach(IGrabRectObserver* observer);
    void detach(IGrabRectObserver* observer);
    void setRect(const QRectF& rect, const QMarginsF& margins);
    void setPoint(const QPointF& point);
    void notifyGrabStarted(const QPointF& point, const QRectF& rect, const QMarginsF& margins);
    void notifyGrabFinished(const QPointF& point, const QRectF& rect, const QMarginsF& margins);

    QRectF rect() const { return m_rect; }
    QPointF point() const { return m_point; }

private:
    QVector<IGrabRectObserver*> m_observers;
    QRectF m_rect;
    QPointF m_point;
};
