/*
 * Paints three rounded widgets: a one-colour pill with text, a picture clipped to round corners
 * and a progress ring. Setters store what to show and the paint events turn that state into
 * shapes. The picture comes from a shared cache, at once or later, while the widget's mask follows
 * its size. The ring's value moves through an animated property, and its geometry is worked out on
 * resize for the paint to use.
 */
#include "RoundWidgets.h"

#include "AvatarImageCache.h"
#include "DpiTool.h"
#include "UiUtils.h"


#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace vorq {

// ---- RoundedWidget ----

RoundedWidget::RoundedWidget(QWidget* parent)
    : BaseWidget(parent)
{
}

void RoundedWidget::setDrawZaved(const QColor& textColour, const QColor& fillColour)
{
    m_textColour = textColour;
    m_fillColour = fillColour;
    m_draw = true;
    update();
}

void RoundedWidget::paintEvent(QPaintEvent* event)
{
    BaseWidget::paintEvent(event);
    if (!m_draw)
        return;
    QPainter painter(this);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(m_fillColour);
    painter.setBrush(QBrush(m_fillColour, Qt::SolidPattern));
    painter.setFont(UiUtils::getDefaultFont(12, 50));
    const int near = DpiTool::scaleDefault(1);
    const int far = DpiTool::scaleDefault(2);
    // The inset keeps the outline, drawn in the fill colour, inside the widget. At a scale of 1 a
    // 60 by 20 widget gives a shape of 58 by 18 with a corner radius of 9, so its ends are half
    // circles.
    const QRect shape(near, near, width() - far, height() - far);
    if (shape.width() == shape.height())
        painter.drawEllipse(shape);
    else
        painter.drawRoundedRect(shape, shape.height() / 2.0, shape.height() / 2.0);
    painter.setPen(m_textColour);
    painter.drawText(shape, Qt::AlignCenter, m_text);
    painter.restore();
}

// ---- RoundImageWidget ----

RoundImageWidget::RoundImageWidget(int radius, QWidget* parent)
    : BaseWidget(parent)
    , m_radius(radius)
{
}

void RoundImageWidget::changeBgImage(const QString& path)
{
    // Read by the shared reader off the main thread at the size shown; until it is in, and
    // when it does not read, nothing is drawn.
    m_imagePath = path;
    // Serves twice: for what the cache returns at once and as the callback for a later read.
    // m_imagePath must be set before either, or the check would drop the picture just asked for.
    // An empty first answer also clears the former picture.
    auto take = [this, path](const ScaledPicture& picture) {
        if (path != m_imagePath)
            return;
        m_image = picture.pixmap;
        update();
    };
    take(AvatarImageCache::shareCache()->scaledPicture(path, size(), devicePixelRatioF(), this, take));
}

void RoundImageWidget::updateMask()
{
    // Pixels in color1 stay visible and those in color0 are cut away, so the corners neither show
    // nor take the mouse.
    QBitmap mask(size());
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(rect(), m_radius, m_radius);
    painter.end();
    setMask(mask);
}

void RoundImageWidget::resizeEvent(QResizeEvent* event)
{
    BaseWidget::resizeEvent(event);
    updateMask();
}

void RoundImageWidget::paintEvent(QPaintEvent* event)
{
    BaseWidget::paintEvent(event);
    if (m_image.isNull())
        return;
    // Clipped as the mask is: a mask set while painting would only clip the next paint.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath shape;
    shape.addRoundedRect(rect(), m_radius, m_radius);
    painter.setClipPath(shape);
    painter.setPen(Qt::NoPen);
    painter.drawPixmap(rect(), m_image);
}

// ---- RoundProgressBar ----

RoundProgressBar::RoundProgressBar(QWidget* parent)
    : QWidget(parent)
{
    setValue(75);
}

void RoundProgressBar::setValue(float value)
{
    // A child of the bar: it cannot outlive it.
    auto* animation = new QPropertyAnimation(this, "_value", this);
    // Read at the moment of the call, so a call during a running animation goes on from the point
    // reached. The animation writes through the _value property, whose setter is the private
    // _setValue.
    animation->setStartValue(m_value);
    animation->setEndValue(value);
    animation->setDuration(500);
    animation->setEasingCurve(QEasingCurve::OutQuad);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void RoundProgressBar::_setValue(float value)
{
    m_value = value;
    repaint();
}

void RoundProgressBar::setRange(float min, float max)
{
    // Equal bounds are let through; the paint then draws a span of 0 instead of dividing by zero.
    if (min > max)
        return;
    m_min = min;
    m_max = max;
}

void RoundProgressBar::setdefault(int startAngle, bool clockwise)
{
    m_startAngle = startAngle;
    m_clockwise = clockwise;
}

void RoundProgressBar::setInnerZaved(const QColor& start, const QColor& end)
{
    m_innerColour = start;
    m_innerEndColour = end;
}

QString RoundProgressBar::valueText() const
{
    switch (m_textStyle) {
    case TextPercent:
        // A range of no width shows 0 %.
        return QString::number(m_max != 0 ? m_value / m_max * 100 : 0, 'f', m_precision) + "%";
    case TextValue:
        return QString::number(m_value, 'f', m_precision);
    case TextFraction:
        return QString::number(m_value, 'f', m_precision) + "/" + QString::number(m_max, 'f', m_precision);
    default:
        return QString();
    }
}

void RoundProgressBar::resizeEvent(QResizeEvent* event)
{
    // A pen is centred on its line, so half of the wider ring lies outside the square and sets the
    // inset. With widths 18 and 16 in a 144 by 144 bar the offset is 10, the side 124 and the top
    // of the ring at (72, 10).
    const float widest = std::max(m_outerWidth, m_innerWidth);
    setMinimumSize(int(8 * widest), int(8 * widest));
    m_squareOffset = widest / 2 + 1;
    m_squareSide = std::min(width(), height()) - widest - 2;
    m_dotX = m_squareOffset + m_squareSide / 2;
    m_dotY = m_squareOffset;
    QWidget::resizeEvent(event);
}

void RoundProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF square(m_squareOffset, m_squareOffset, m_squareSide, m_squareSide);

    if (m_controlFlags & (RingOutline | RingGradient | RingDot)) {
        painter.setPen(QPen(m_outerColour, int(m_outerWidth)));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(square);
    }

    QPen arcPen(m_innerColour, int(m_innerWidth), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (m_controlFlags & RingGradient) {
        QLinearGradient gradient(0, 0, 0, m_squareSide);
        gradient.setColorAt(0, m_innerColour);
        gradient.setColorAt(1, m_innerEndColour);
        arcPen.setBrush(gradient);
    }
    painter.setPen(arcPen);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The value 75 in
    // 0 to 100 spans 270 degrees, or 4320; the default start of 90 and the minus sign run it
    // clockwise from the top to nine o'clock.
    const float span = m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0;
    const int spanAngle = int(span * 360 * 16);
    painter.drawArc(square, m_startAngle * 16, m_clockwise ? -spanAngle : spanAngle);

    // The dot is a third of the bar wide, so a bar under 3 would give it less than one pixel.
    if ((m_controlFlags & RingDot) && m_innerWidth >= 3) {
        painter.setPen(Qt::white);
        painter.setBrush(Qt::white);
        const float w = m_innerWidth;
        painter.drawEllipse(QRectF(m_dotX - w / 6, m_dotY - w / 6, w / 3, w / 3));
    }

    if (m_controlFlags & RingText) {
        painter.setPen(m_textColour);
        QFont font(UiUtils::getDefaultFontName());
        font.setPointSize(22);
        font.setWeight(75);
        painter.setFont(font);
        painter.drawText(QRect(int(m_squareOffset), int(m_squareOffset), int(m_squareSide), int(m_squareSide)),
                         Qt::AlignCenter, valueText());
    }
}

} // namespace vorq
