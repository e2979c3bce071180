/*
 * Filters raw xcb events down to the release of one key: platform and event type are checked
 * before the cast, then the keysym is turned into a keycode to compare.
 */
#include "X11Keys.h"

#include <QX11Info>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace vorq::platform {

bool isX11KeyRelease(const QByteArray& eventType, void* message, unsigned long keysym)
{
    if (eventType != "xcb_generic_event_t" || !message || !QX11Info::isPlatformX11())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by XSendEvent.
    if ((event->response_type & ~0x80) != XCB_KEY_RELEASE)
        return false;
    Display* display = QX11Info::display();
    const auto* release = static_cast<const xcb_key_release_event_t*>(message);
    return display && XKeysymToKeycode(display, keysym) == release->detail;
}

} // namespace vorq::platform
