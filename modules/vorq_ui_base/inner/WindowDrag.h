#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

namespace vorq::inner {

// Dragging a frameless window by its surface: a left press records where the cursor holds
// the frame, a move with the left button held moves the window there. Presses on children
// that take them (buttons, edits) never reach the window, so they start no drag.
class WindowDrag
{
public:
    void press(QWidget* window, QMouseEvent* event);
    void move(QWidget* window, QMouseEvent* event);
    void release() { m_pressed = false; }
    bool pressed() const { return m_pressed; }

private:
    bool m_pressed = false;
    QPoint m_offset;
};

} // namespace vorq::inner
