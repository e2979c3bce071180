#pragma once

#include "vorq_ui_base_export.h"

#include <QPoint>

class QMouseEvent;
class QWidget;

namespace vorq::inner {

// Dragging a frameless window by its surface: a left press records where the cursor holds
// the frame; the first move with the left button held hands the drag to the window
// manager (QWindow::startSystemMove, the only way under Wayland), and where none takes it
// the window follows the cursor itself. Presses on children that take them (buttons,
// edits) never reach the window, so they start no drag.
// A busy program handles a drag's moves late, when the hand may have let go already; a
// manager that takes the pointer then moves the window with no button down and swallows
// the next click. A release that still reaches the window came before the manager took
// the pointer: it takes the manager's move back, and the window ends where the hand let go.
class VORQ_UI_BASE_EXPORT WindowDrag
{
public:
    void press(QWidget* window, QMouseEvent* event);
    void move(QWidget* window, QMouseEvent* event);
    void release(QWidget* window, QMouseEvent* event);
    bool pressed() const { return m_pressed; }

private:
    bool m_pressed = false;
    bool m_moveAsked = false;   // the window manager was asked in this drag
    bool m_systemMoves = false; // and took it
    QPoint m_offset;
};

} // namespace vorq::inner
