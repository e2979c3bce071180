#include "WindowDrag.h"

#include <QMouseEvent>
#include <QWidget>

namespace vorq::inner {

void WindowDrag::press(QWidget* window, QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_offset = event->globalPos() - window->frameGeometry().topLeft();
    m_pressed = true;
}

void WindowDrag::move(QWidget* window, QMouseEvent* event)
{
    if (m_pressed && (event->buttons() & Qt::LeftButton))
        window->move(event->globalPos() - m_offset);
}

} // namespace vorq::inner
