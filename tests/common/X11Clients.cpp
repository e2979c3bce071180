/*
 * Drives the X server from connections of its own, so the server treats each helper as a separate
 * client. Key presses go through Xlib and XTest; grabs, properties, selections and geometry go
 * through xcb. The classes keep one connection for their lifetime, because grabs, windows and
 * selection ownership end with it, while the free functions open and close one per call. Requests
 * are followed by a reply or a check wherever the caller needs to know that the server has acted.
 */
#include "X11Clients.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace x11clients {

namespace {

// FakeKeyboard stores an Xlib Display, the other classes an xcb connection. The void* hides that
// difference from the compiler, so each handle must go through its own cast.
Display* display(void* handle)
{
    return static_cast<Display*>(handle);
}

xcb_connection_t* connection(void* handle)
{
    return static_cast<xcb_connection_t*>(handle);
}

// Takes the first screen of the setup data, which exists only once the connection has succeeded.
xcb_window_t root(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The key code of the keysym as this server maps it.
xcb_keycode_t keycode(unsigned long keysym)
{
    // XKeysymToKeycode needs an Xlib Display, which an xcb client lacks, hence the short-lived
    // second connection. The result is 0 without a display or when no key carries the keysym.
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
    // Xlib buffers requests, so without the flush the event could stay in this process. It waits
    // for no answer: the key may not have been handled yet on return.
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
    // The check waits for the server's verdict and gives null on success. A combination another
    // client already grabbed comes back as an access error. The asynchronous modes keep input
    // flowing while the grab is active.
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_grab_key_checked(c, 1, root(c), kControlAlt, keycode(keysym), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const bool grabbed = error == nullptr;
    std::free(error);
    return grabbed;
}

void Grabber::ungrabControlAlt(unsigned long keysym)
{
    xcb_connection_t* c = connection(m_connection);
    // Key and modifiers must match those of the grab, or it stays in place.
    std::free(xcb_request_check(c, xcb_ungrab_key_checked(c, keycode(keysym), root(c), kControlAlt)));
}

void Grabber::close()
{
    if (!m_connection)
        return;
    xcb_disconnect(connection(m_connection));
    // Makes a second close harmless, such as the destructor's after an explicit one, and turns
    // isOpen() false.
    m_connection = nullptr;
}

} // namespace x11clients

namespace x11clients {

namespace {

xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Bit 8 of the flags: flags of 0x101 & 0x100 give 0x100, so urgent; 0x001 gives 0.
const uint32_t kUrgencyHint = 1u << 8;

} // namespace

bool focusWindow(unsigned long window)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    // An unknown window or one that is not viewable makes the server answer with an error, so the
    // result is false.
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_NONE, static_cast<xcb_window_t>(window), XCB_CURRENT_TIME));
    const bool done = error == nullptr;
    std::free(error);
    xcb_disconnect(c);
    return done;
}

bool hasUrgencyHint(unsigned long window)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    // Reads up to nine 32-bit units, the whole of WM_HINTS. The flags come first, so the four
    // bytes checked below are enough; a window without the property has length 0 and counts as not
    // urgent.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, static_cast<xcb_window_t>(window), XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9),
        nullptr);
    bool urgent = false;
    if (reply && xcb_get_property_value_length(reply) >= 4)
        urgent = (*static_cast<const uint32_t*>(xcb_get_property_value(reply)) & kUrgencyHint) != 0;
    std::free(reply);
    xcb_disconnect(c);
    return urgent;
}

RefusingWindowManager::RefusingWindowManager()
    : m_connection(xcb_connect(nullptr, nullptr))
{
    if (!isOpen())
        return;
    xcb_connection_t* c = connection(m_connection);
    // Clients send activation requests to the root window under the substructure masks, so this
    // selection delivers them to poll(). Substructure redirect is left out, which is why windows
    // map without this client's help.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root(c), XCB_CW_EVENT_MASK, &mask);
    m_checkWindow = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_checkWindow, root(c), -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    announce(true);
}

RefusingWindowManager::~RefusingWindowManager()
{
    if (!isOpen())
        return;
    announce(false);
    xcb_disconnect(connection(m_connection));
}

bool RefusingWindowManager::isOpen() const
{
    return m_connection && !xcb_connection_has_error(connection(m_connection));
}

void RefusingWindowManager::announce(bool on)
{
    xcb_connection_t* c = connection(m_connection);
    const xcb_atom_t supported = internAtom(c, "_NET_SUPPORTED");
    const xcb_atom_t check = internAtom(c, "_NET_SUPPORTING_WM_CHECK");
    if (on) {
        const xcb_atom_t offered[] = {internAtom(c, "_NET_ACTIVE_WINDOW"), internAtom(c, "_NET_WM_MOVERESIZE"),
                                      internAtom(c, "_NET_SUPPORTING_WM_CHECK")};
        // The check window names itself as the root does: clients compare the two to tell a live
        // manager from a leftover property.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_checkWindow, check, XCB_ATOM_WINDOW, 32, 1, &m_checkWindow);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root(c), check, XCB_ATOM_WINDOW, 32, 1, &m_checkWindow);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root(c), supported, XCB_ATOM_ATOM, 32, 3, offered);
    } else {
        // Properties on the root outlive the client that set them, so they are deleted explicitly;
        // the check window goes with the connection.
        xcb_delete_property(c, root(c), supported);
        xcb_delete_property(c, root(c), check);
    }
    // A round trip whose answer is unused: once it arrives, the server has processed the property
    // changes above, also before the destructor disconnects.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void RefusingWindowManager::poll()
{
    xcb_connection_t* c = connection(m_connection);
    const xcb_atom_t activate = internAtom(c, "_NET_ACTIVE_WINDOW");
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        // Sent events carry the top bit: a client message, type 33, arrives as 161, and masking
        // 0x80 gives 33 again. Other events are drained uncounted.
        if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (message->type == activate)
                ++m_activations;
        }
        std::free(event);
    }
}

CompositorAnnouncement::CompositorAnnouncement()
    : m_connection(xcb_connect(nullptr, nullptr))
{
    xcb_connection_t* c = connection(m_connection);
    if (xcb_connection_has_error(c))
        return;
    const xcb_window_t owner = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, root(c), -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t selection = internAtom(c, "_NET_WM_CM_S0");
    xcb_set_selection_owner(c, owner, selection, XCB_CURRENT_TIME);
    // Setting an owner has no reply, so ownership is confirmed by asking who holds the selection
    // now.
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    m_owns = reply && reply->owner == owner;
    std::free(reply);
}

CompositorAnnouncement::~CompositorAnnouncement()
{
    xcb_disconnect(connection(m_connection));
}

bool compositorRunning()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool owned = false;
    if (!xcb_connection_has_error(c)) {
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, internAtom(c, "_NET_WM_CM_S0")), nullptr);
        owned = reply && reply->owner != XCB_NONE;
        std::free(reply);
    }
    xcb_disconnect(c);
    return owned;
}

bool screenPlace(unsigned long window, ScreenPlace& place)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool known = false;
    if (!xcb_connection_has_error(c)) {
        const auto id = static_cast<xcb_window_t>(window);
        // Only the size is taken from here, as its x and y are relative to the parent, which may
        // be a window manager's frame.
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
        // Translates the window's own origin to the root: a window at (5, 20) in a borderless
        // frame at (100, 100) gives (105, 120).
        xcb_translate_coordinates_reply_t* corner =
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root(c), 0, 0), nullptr);
        // Both answers are required, so place is either filled completely or left untouched.
        if (geometry && corner) {
            place.x = corner->dst_x;
            place.y = corner->dst_y;
            place.width = geometry->width;
            place.height = geometry->height;
            known = true;
        }
        std::free(geometry);
        std::free(corner);
    }
    xcb_disconnect(c);
    return known;
}

} // namespace x11clients
