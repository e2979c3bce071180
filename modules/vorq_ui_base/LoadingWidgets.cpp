/*
 * Drives two busy animations from timers. The ring of dots works out its radii and centres on a
 * resize, and painting only reads those two parallel lists, so a changed size or count waits for
 * the next resize. Each paint also moves the ring on by one place, whatever caused it. The turning
 * picture moves in its timer event instead, and one angle serves both the drawing and the loop
 * count.
 */
#include "LoadingWidgets.h"

#include <QPainter>
#include <QTimerEvent>

#include <cmath>

namespace vorq {

// ---- LoadingWidget ----

LoadingWidget::LoadingWidget(QWidget* parent, int ringSize, int dotCount)
    : QWidget(parent)
    , m_ringSize(ringSize)
    , m_dotCount(dotCount)
    , m_maxDiameter(float(dotCount / 2))
    , m_timer(this)
{
    connect(&m_timer, &QTimer::timeout, this, &LoadingWidget::refresh);
}

void LoadingWidget::showLoading(int interval)
{
    show();
    m_timer.setInterval(interval);
    m_timer.start();
}

void LoadingWidget::showMaskWidget(int interval)
{
    setAutoFillBackground(true);
    QPalette dimmed = palette();
    dimmed.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(0, 0, 0, 32), Qt::SolidPattern));
    setPalette(dimmed);
    showLoading(interval);
}

void LoadingWidget::hideLoading()
{
    hide();
    if (m_timer.isActive())
        m_timer.stop();
}

void LoadingWidget::refresh()
{
    repaint();
}

void LoadingWidget::caculate()
{
    m_radii.clear();
    m_centres.clear();
    // One dot at least: the size step divides by the count less one.
    if (m_dotCount < 1)
        return;
    const float ring = m_ringSize > 0 ? float(m_ringSize) : float(std::min(width(), height()));
    // Half the largest dot and one pixel come off, so the dots stay inside the ring: 40 with dots
    // of 6 gives 20 - 3 - 1 = 16.
    const float radius = ring * 0.5f - m_maxDiameter * 0.5f - 1.0f;
    // Halved because it steps radii, not diameters: 12 dots from 6 down to 1 run from radius 3 to
    // 0.5 in steps of about 0.23.
    const float step = m_dotCount > 1 ? (m_maxDiameter - m_minDiameter) / float(m_dotCount - 1) * 0.5f : 0.0f;
    const float angleStep = 360.0f / float(m_dotCount);
    for (int i = 0; i < m_dotCount; ++i) {
        m_radii.append(m_maxDiameter * 0.5f - float(i) * step);
        // With y growing downwards, the two minus signs place the dots clockwise from three
        // o'clock.
        const double theta = -double(angleStep) * i * 0.017453292;
        m_centres.append(QPointF(width() / 2 + std::cos(theta) * radius, height() / 2 - std::sin(theta) * radius));
    }
}

void LoadingWidget::resizeEvent(QResizeEvent* event)
{
    caculate();
    QWidget::resizeEvent(event);
}

void LoadingWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(m_dotColour);
    painter.setBrush(QBrush(m_dotColour, Qt::SolidPattern));
    paintDot(painter);
}

void LoadingWidget::paintDot(QPainter& painter)
{
    // Only the dots of the last rebuild.
    const int count = m_centres.size();
    for (int i = 0; i < count; ++i) {
        // The dot at m_frame is the largest and those behind it shrink: at frame 2 of 12, dot 2
        // reads entry 0, dot 1 entry 1 and dot 3 entry 11. Adding count keeps the index from going
        // negative.
        const float radius = m_radii.at((m_frame + count - i) % count);
        painter.drawEllipse(m_centres.at(i), radius, radius);
    }
    ++m_frame;
    if (count > 0)
        m_frame %= count;
}

// ---- LoadingLabelEx ----

LoadingLabelEx::LoadingLabelEx(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    m_image.load(m_imagePath);
}

LoadingLabelEx::~LoadingLabelEx()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
}

void LoadingLabelEx::SetImage(const QString& path)
{
    m_imagePath = path;
    m_image = QPixmap(path);
    update();
}

void LoadingLabelEx::StartAnimation(int interval)
{
    if (m_timerId == 0)
        m_timerId = startTimer(interval);
}

void LoadingLabelEx::StopAnimation()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
    // Zero stands for no timer, which lets StartAnimation start one again.
    m_timerId = 0;
    m_angle = 0;
    update();
}

void LoadingLabelEx::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(width() * 0.5, height() * 0.5);
    painter.rotate(m_angle);
    painter.translate(-width() * 0.5, -height() * 0.5);
    if (!m_image.isNull())
        painter.drawPixmap(rect(), m_image);
}

void LoadingLabelEx::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QLabel::timerEvent(event);
        return;
    }
    // Not wrapped at 360, because the loops are counted from it: for 3 loops, tick 120 reaches
    // 1080 and tick 121 is the first to report.
    m_angle += 9;
    update();
    if (m_angle > m_minLoops * 360.0)
        emit SigRunMinLoopsEnough();
}

} // namespace vorq
