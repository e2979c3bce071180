#include "WindowDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace vorq::inner {

void WindowDrag::press(QWidget* window, QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_offset = event->globalPos() - window->frameGeometry().topLeft();
    m_pressed = true;
    m_moveAsked = false;
    m_systemMoves = false;
}

void WindowDrag::move(QWidget* window, QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    // Asked at the first move, not at the press: a window manager that takes the drag
    // takes the pointer, and a click or double click on the frame must still arrive.
    if (!m_moveAsked) {
        m_moveAsked = true;
        QWindow* handle = window->windowHandle();
        m_systemMoves = handle && handle->startSystemMove();
    }
    if (!m_systemMoves)
        window->move(event->globalPos() - m_offset);
}

} // namespace vorq::inner
