#pragma once

#include "vorq_ui_base_export.h"

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QWidget>

class QSlider;

namespace vorq {

class LineEdit;

// The saturation-value square of one hue: saturation grows to the right, value upwards;
// a press inside picks the colour; from the keyboard the arrows move the pick (Right and
// Left the saturation, Up and Down the value, a point at a time, with Shift 16). Components
// are HSV integers.
class VORQ_UI_BASE_EXPORT ZavedSVCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit ZavedSVCanvas(QWidget* parent = nullptr);

    QRect availabilityRect() const;
    int margin() const { return m_margin; }
    // The colour at the cursor, opaque.
    QColor zaved() const;
    // False and no change outside 0..359.
    bool setHue(int hue);
    // False and no change unless both lie in 0..255.
    bool setSaturationValue(int saturation, int value);
    bool setSaturationValue(const QPoint& saturationValue);

signals:
    void sig_zavedChanged(const QColor& zaved);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPoint posFromValue(int saturation, int value) const;
    QPoint valueFromPos(const QPoint& point) const;

    int m_margin = 0;
    int m_cursorRadius = 4;
    int m_saturationRange = 255;
    int m_valueRange = 255;
    int m_hue = 0;
    QPoint m_cursor{-1, -1};
};

// A vertical slider over the hue circle: hue 0 at the top, 359 at the bottom.
class VORQ_UI_BASE_EXPORT ZavedHueBar : public QWidget
{
    Q_OBJECT
public:
    explicit ZavedHueBar(QWidget* parent = nullptr);

    int value() const;
    void setValue(int hue);

signals:
    void sig_valueChanged(int val);

private:
    QSlider* m_slider;
};

// The checkerboard behind the alpha gradient.
class VORQ_UI_BASE_EXPORT ZavedChecker : public QWidget
{
    Q_OBJECT
public:
    explicit ZavedChecker(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_cellSize;
};

// A horizontal slider over the current colour from transparent to opaque.
class VORQ_UI_BASE_EXPORT ZavedAlphaBar : public QWidget
{
    Q_OBJECT
public:
    explicit ZavedAlphaBar(QWidget* parent = nullptr);

    // The colour at the slider's alpha.
    QColor zaved() const;
    void setZaved(const QColor& colour);
    void setValue(int alpha);

signals:
    void sig_zavedChanged(const QColor& zaved);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ZavedChecker* m_checker;
    QSlider* m_slider;
    QColor m_colour{Qt::red};
    int m_grooveHeight;
};

// The colour chooser popup: the square, the hue bar, the alpha bar and fields for red,
// green, blue and alpha; every change is reported as sig_zavedChanged.
class VORQ_UI_BASE_EXPORT ZavedPicker : public QDialog
{
    Q_OBJECT
public:
    explicit ZavedPicker(QWidget* parent = nullptr);

    void setZaved(const QColor& colour);

signals:
    void sig_zavedChanged(const QColor& zaved);

private slots:
    void slot_zavedDisplay(const QColor& colour);
    void slot_zavedEdit(const QString& text);

private:
    void initLayout();
    QLayout* initCanvasLayout();
    QLayout* initEditLayout();
    // Invalid when red, green or blue lies outside 0..255.
    QColor zavedFromEdit() const;

    ZavedSVCanvas* m_canvas;
    ZavedHueBar* m_hueBar;
    ZavedAlphaBar* m_alphaBar;
    LineEdit* m_redEdit;
    LineEdit* m_greenEdit;
    LineEdit* m_blueEdit;
    LineEdit* m_alphaEdit;
};

} // namespace vorq
