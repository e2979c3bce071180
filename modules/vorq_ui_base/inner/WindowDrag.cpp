#include "WindowDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace vorq::inner {

namespace {

// The action of _NET_WM_MOVERESIZE that takes a move back.
const uint32_t kMoveResizeCancel = 11;

xcb_connection_t* x11()
{
    return QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr;
}

// The manager reads this after the move it takes back: both go over one connection.
void cancelSystemMove(QWidget* window)
{
    xcb_connection_t* connection = x11();
    if (!connection)
        return;
    const char name[] = "_NET_WM_MOVERESIZE";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::strlen(name), name), nullptr);
    if (!atom)
        return;
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = atom->atom;
    message.data.data32[2] = kMoveResizeCancel;
    std::free(atom);
    xcb_send_event(connection, 0, QX11Info::appRootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

} // namespace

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

void WindowDrag::release(QWidget* window, QMouseEvent* event)
{
    // A manager that has taken the pointer takes the release itself: this one came before.
    if (m_pressed && m_systemMoves && event->button() == Qt::LeftButton) {
        cancelSystemMove(window);
        window->move(event->globalPos() - m_offset);
    }
    m_pressed = false;
    m_systemMoves = false;
}

} // namespace vorq::inner
