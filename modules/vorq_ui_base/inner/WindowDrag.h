#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

namespace vorq::inner {

// Dragging a frameless window by its surface: a left press records where the cursor holds
// the frame; the first move with the left button held hands the drag to the window
// manager (QWindow::startSystemMove, the only way under Wayland), and where none takes it
// the window follows the cursor itself. Presses on children that take them (buttons,
// edits) never reach the window, so they start no drag.
class WindowDrag
{
public:
    void press(QWidget* window, QMouseEvent* event);
    void move(QWidget* window, QMouseEvent* event);
    void release() { m_pressed = false; }
    bool pressed() const { return m_pressed; }

private:
    bool m_pressed = false;
    bool m_moveAsked = false;   // the window manager was asked in this drag
    bool m_systemMoves = false; // and took it
    QPoint m_offset;
};

} // namespace vorq::inner
