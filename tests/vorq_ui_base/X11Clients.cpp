#include "X11Clients.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace x11clients {

namespace {

Display* display(void* handle)
{
    return static_cast<Display*>(handle);
}

xcb_connection_t* connection(void* handle)
{
    return static_cast<xcb_connection_t*>(handle);
}

xcb_window_t root(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The key code of the keysym as this server maps it.
xcb_keycode_t keycode(unsigned long keysym)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 0;
    const KeyCode code = XKeysymToKeycode(d, keysym);
    XCloseDisplay(d);
    return code;
}

const uint16_t kControlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

} // namespace

FakeKeyboard::FakeKeyboard()
    : m_display(XOpenDisplay(nullptr))
{
}

FakeKeyboard::~FakeKeyboard()
{
    if (m_display)
        XCloseDisplay(display(m_display));
}

void FakeKeyboard::press(unsigned long keysym)
{
    XTestFakeKeyEvent(display(m_display), XKeysymToKeycode(display(m_display), keysym), True, CurrentTime);
    XFlush(display(m_display));
}

void FakeKeyboard::release(unsigned long keysym)
{
    XTestFakeKeyEvent(display(m_display), XKeysymToKeycode(display(m_display), keysym), False, CurrentTime);
    XFlush(display(m_display));
}

Grabber::Grabber()
    : m_connection(xcb_connect(nullptr, nullptr))
{
}

Grabber::~Grabber()
{
    close();
}

bool Grabber::isOpen() const
{
    return m_connection && !xcb_connection_has_error(connection(m_connection));
}

bool Grabber::grabControlAlt(unsigned long keysym)
{
    xcb_connection_t* c = connection(m_connection);
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_grab_key_checked(c, 1, root(c), kControlAlt, keycode(keysym), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const bool grabbed = error == nullptr;
    std::free(error);
    return grabbed;
}

void Grabber::ungrabControlAlt(unsigned long keysym)
{
    xcb_connection_t* c = connection(m_connection);
    std::free(xcb_request_check(c, xcb_ungrab_key_checked(c, keycode(keysym), root(c), kControlAlt)));
}

void Grabber::close()
{
    if (!m_connection)
        return;
    xcb_disconnect(connection(m_connection));
    m_connection = nullptr;
}

} // namespace x11clients
