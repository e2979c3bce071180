#pragma once

#include "BaseWidget.h"
#include "vorq_ui_base_export.h"

#include <QColor>
#include <QPixmap>

namespace vorq {

// A pill, or a circle when square, of one colour with a centred text (a badge or a tag).
// Nothing of its own is painted until a colour pair is set.
class VORQ_UI_BASE_EXPORT RoundedWidget : public BaseWidget
{
    Q_OBJECT
public:
    explicit RoundedWidget(QWidget* parent = nullptr);

    void setDrawZaved(const QColor& textColour, const QColor& fillColour);
    // Shows at the next repaint.
    void setDrawText(const QString& text) { m_text = text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_draw = false;
    QColor m_fillColour;
    QColor m_textColour;
};

// An image clipped to a rounded rectangle (an avatar or a picture tile).
class VORQ_UI_BASE_EXPORT RoundImageWidget : public BaseWidget
{
    Q_OBJECT
public:
    explicit RoundImageWidget(int radius, QWidget* parent = nullptr);

    // The file at the widget's current size, drawn once the shared reader has read it.
    void changeBgImage(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The mask follows the size.
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateMask();

    int m_radius;
    QPixmap m_image;
    QString m_imagePath; // the one asked last: an earlier read arriving late is dropped
};

// A circular progress ring with an optional outline, gradient, start dot and value text;
// the value moves there by a 500 ms animation the bar owns.
class VORQ_UI_BASE_EXPORT RoundProgressBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(float _value READ getValue WRITE _setValue)
public:
    enum ControlFlag
    {
        RingText = 1,
        RingOutline = 2,
        RingGradient = 4,
        RingDot = 8
    };
    enum InnerDefaultTextStyle
    {
        TextPercent = 1,
        TextValue = 2,
        TextFraction = 4
    };

    // Animates from 0 to 75 at once.
    explicit RoundProgressBar(QWidget* parent = nullptr);

    // Each call starts its own animation from where the value is.
    void setValue(float value);
    float getValue() const { return m_value; }
    // Ignored when min > max.
    void setRange(float min, float max);
    void setdefault(int startAngle, bool clockwise);
    // Adds the bits; none is ever cleared.
    void setControlFlags(int flags) { m_controlFlags |= flags; }
    void setInnerDefaultTextStyle(InnerDefaultTextStyle style) { m_textStyle = style; }
    void setPrecision(int precision) { m_precision = precision; }
    void setOutterBarWidth(float width) { m_outerWidth = width; }
    void setInnerBarWidth(float width) { m_innerWidth = width; }
    void setOutterZaved(const QColor& colour) { m_outerColour = colour; }
    void setInnerZaved(const QColor& colour) { m_innerColour = colour; }
    void setInnerZaved(const QColor& start, const QColor& end);
    void setDefaultTextZaved(const QColor& colour) { m_textColour = colour; }
    // The value text of the current style; empty for a style without text.
    QString valueText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _setValue(float value);

    int m_startAngle = 90;
    bool m_clockwise = true;
    float m_outerWidth = 18;
    float m_innerWidth = 16;
    float m_dotX = 0;
    float m_dotY = 0;
    float m_min = 0;
    float m_max = 100;
    float m_value = 0;
    QColor m_outerColour{233, 248, 248, 255};
    QColor m_innerColour{49, 177, 190, 255};
    QColor m_innerEndColour{133, 243, 244, 255};
    QColor m_textColour{49, 177, 190, 255};
    int m_precision = 0;
    float m_squareOffset = 0;
    float m_squareSide = 0;
    int m_controlFlags = 0;
    int m_textStyle = TextPercent;
};

} // namespace vorq
