#pragma once

#include "GrabRectSubject.h"

#include <QWidget>

class QLabel;
class ScreenShotContext;

// The selection's width and height above it.
class ParvuScreenShotCoordinateWidget : public QWidget, public IGrabRectObserver
{
    Q_OBJECT
    Q_INTERFACES(IGrabRectObserver)

public:
    ParvuScreenShotCoordinateWidget(GrabRectSubject* subject, QWidget* parent);
    ~ParvuScreenShotCoordinateWidget() override;

    QString text() const;
    void onGrabRectChanged(const QRectF& rect, const QMarginsF& margins) override;

private:
    GrabRectSubject* m_subject;
    QLabel* m_label;
};

// The magnifier: the desktop image around the cursor with a cross-hair, the cursor's
// scene coordinates and the colour under it.
class ParvuScreenShotIndicatorWidget : public QWidget, public IGrabRectObserver
{
    Q_OBJECT
    Q_INTERFACES(IGrabRectObserver)

public:
    ParvuScreenShotIndicatorWidget(ScreenShotContext* context, QWidget* parent);
    ~ParvuScreenShotIndicatorWidget() override;

    void updateIndicator(const QPointF& point);
    QString coordinateText() const;
    QString colourText() const;
    QPixmap zoomPixmap() const;

    void onGrabPointChanged(const QPointF& point) override;
    void onGrabStarted(const QPointF& point, const QRectF& rect, const QMarginsF& margins) override;

private:
    ScreenShotContext* m_context;
    QLabel* m_zoomLabel;
    QLabel* m_coordinateLabel;
    QLabel* m_zavedLabel;
};
