#pragma once

#include "GrabRectSubject.h"

#include <QObject>
#include <QPointer>
#include <QRect>

class QGraphicsItem;
class QWidget;

// Shows, hides and places the size readout, the magnifier and the tool bar over the
// screenshot, always inside the desktop.
class ZorvanScreenShotAssistManager : public QObject, public IGrabRectObserver
{
    Q_OBJECT
    Q_INTERFACES(IGrabRectObserver)

public:
    explicit ZorvanScreenShotAssistManager(GrabRectSubject* subject);
    ~ZorvanScreenShotAssistManager() override;

    void setCoordinateWidget(QWidget* widget);
    void setIndicatorWidget(QWidget* widget);
    void setToolBarWidget(QWidget* widget);
    void setBoundsItem(QGraphicsItem* item) { m_boundsItem = item; }

    // Each answers the area the widget left and took (null when nothing moved).
    QRect placeCoordinateWidget(const QRectF& rect);
    QRect placeToolBarWidget(const QRectF& rect);
    QRect placeIndicatorWidget(const QPointF& point);

    void onGrabRectChanged(const QRectF& rect, const QMarginsF& margins) override;
    void onGrabPointChanged(const QPointF& point) override;
    void onGrabStarted(const QPointF& point, const QRectF& rect, const QMarginsF& margins) override;
    void onGrabFinished(const QPointF& point, const QRectF& rect, const QMarginsF& margins) override;

private:
    QRectF bounds() const;
    void repaintBounds(const QRect& area);

    GrabRectSubject* m_subject;
    QPointer<QWidget> m_coordinateWidget;
    QPointer<QWidget> m_indicatorWidget;
    QPointer<QWidget> m_toolBarWidget;
    QGraphicsItem* m_boundsItem = nullptr;
};
