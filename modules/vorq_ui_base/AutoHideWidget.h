#pragma once

#include "BaseWidget.h"
#include "vorq_ui_base_export.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace vorq {

namespace inner {
class ActivationArming;
class KeyboardHandOver;
} // namespace inner

// The base of menus and selector panels that close as soon as the user clicks elsewhere:
// a while after it shows it activates itself, and the next deactivation or an Escape that
// no control took calls closeSelf, whose meaning (hide, close, delete) the subclass
// decides. It takes the keyboard while open and gives it back as it hides.
class VORQ_UI_BASE_EXPORT AutoHideWidget : public BaseWidget
{
    Q_OBJECT
public:
    explicit AutoHideWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~AutoHideWidget() override;

protected:
    bool event(QEvent* event) override;
    virtual void closeSelf();
    // Whether the next deactivation closes the window.
    bool deactivateHide() const;
    void setDeactivateHide(bool armed);
    // Around a child window of its own: true before it shows (its deactivation is
    // ignored), false once it is gone. Counted: armed again only once the last child open
    // is gone (at once when the activation comes back), so that the end of one child does
    // not close the window over another.
    void showChildWindow(bool shown);
    void slotActivate();
    void slotDeactivate();

private:
    inner::ActivationArming* m_arming;
    std::unique_ptr<inner::KeyboardHandOver> m_keyboard;
    int m_childWindows = 0;
    bool m_childClosed = false;
};

// A guide bubble: a translucent, shadowed, rounded white panel with a triangular pointer on
// one side, a word-wrapped text and an "I See" button that reports sigClose.
class VORQ_UI_BASE_EXPORT ArrowWidget : public QWidget
{
    Q_OBJECT
public:
    enum Derection : int
    {
        ArrowLeft = 0,
        ArrowRight = 1,
        ArrowTop = 2,
        ArrowBottom = 3
    };

    // The pointer is on top until setDerection says otherwise.
    explicit ArrowWidget(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    void setDerection(Derection direction);
    // X of the pointer's left corner for the top and bottom pointers.
    void setStartPos(int x);
    void setTriangleInfo(int width, int height);

signals:
    void sigClose();

protected:
    // Swallowed: a click on the bubble does nothing.
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_startPos = 50;
    int m_triangleWidth = 20;
    int m_triangleHeight = 10;
    Derection m_direction = ArrowTop;
    QLabel* m_textLabel;
};

} // namespace vorq
