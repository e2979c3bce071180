/*
 * Recognises the key by its code, so modifiers held during the release make no difference; a
 * layout without "/" gives code 0, which no key has.
 */
#include "NativeKeys.h"

#include <QX11Info>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace vorq::platform {

bool isSlashKeyRelease(const QByteArray& eventType, void* message)
{
    if (eventType != "xcb_generic_event_t" || !message || !QX11Info::isPlatformX11())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client.
    if ((event->response_type & ~0x80) != XCB_KEY_RELEASE)
        return false;
    Display* display = QX11Info::display();
    const auto* release = static_cast<const xcb_key_release_event_t*>(message);
    return display && XKeysymToKeycode(display, XK_slash) == release->detail;
}

} // namespace vorq::platform
