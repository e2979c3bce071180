#pragma once

#include "vorq_ui_base_export.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPointF>
#include <QTimer>
#include <QVector>

namespace vorq {

// The busy spinner: a ring of dots, large to small, whose head moves one place clockwise
// at every repaint. Sizes are device pixels as given.
class VORQ_UI_BASE_EXPORT LoadingWidget : public QWidget
{
    Q_OBJECT
public:
    // ringSize 0 takes the smaller side of the widget.
    LoadingWidget(QWidget* parent, int ringSize, int dotCount);

    void showLoading(int interval);
    // With a dimming background that stays for later showLoading calls.
    void showMaskWidget(int interval);
    void hideLoading();
    void setDotZaved(const QColor& colour) { m_dotColour = colour; }
    // The dots are rebuilt from these at the next resize.
    void setDotCount(int count) { m_dotCount = count; }
    void setMinDiameter(float diameter) { m_minDiameter = diameter; }
    void setMaxDiameter(float diameter) { m_maxDiameter = diameter; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void refresh();

private:
    void caculate();
    void paintDot(QPainter& painter);

    int m_ringSize;
    int m_dotCount;
    float m_minDiameter = 1.0f;
    float m_maxDiameter;
    QColor m_dotColour{"#3768FA"};
    int m_frame = 0;
    QTimer m_timer;
    QVector<float> m_radii;
    QVector<QPointF> m_centres;
};

// A label that turns one picture about its centre, 9 degrees a tick, and reports once it
// has turned more than the minimum number of loops (and on every tick after).
class VORQ_UI_BASE_EXPORT LoadingLabelEx : public QLabel
{
    Q_OBJECT
public:
    explicit LoadingLabelEx(QWidget* parent = nullptr);
    ~LoadingLabelEx() override;

    void SetImage(const QString& path);
    void SetMinLoops(int loops) { m_minLoops = loops; }
    // Keeps a running timer and its interval.
    void StartAnimation(int interval);
    // Upright again.
    void StopAnimation();

signals:
    void SigRunMinLoopsEnough();

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int m_timerId = 0;
    int m_minLoops = 3;
    QPixmap m_image;
    QString m_imagePath = ":/images/login_loading.png";
    double m_angle = 0;
};

} // namespace vorq
