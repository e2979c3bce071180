#include "UiUtilsBase.h"

#include "vorq_base/Logger.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QX11Info>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

const int kActivationWaitMs = 500;
const int kActivationLookMs = 10;
// WM_HINTS: nine 32-bit fields, the flags first; the urgency flag asks for attention.
const uint32_t kWmHintsFields = 9;
const uint32_t kUrgencyFlag = 1u << 8;

// The urgency hint of the window's WM_HINTS, which window managers show as a request for
// attention (Qt's own alert is a state only a window manager carries out). The other
// hints, Qt's, are kept as they are. True when the hint changed.
bool setUrgencyHint(QWindow* window, bool urgent)
{
    if (!QX11Info::isPlatformX11() || !QX11Info::connection() || !window->handle())
        return false;
    xcb_connection_t* connection = QX11Info::connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    uint32_t hints[kWmHintsFields] = {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kWmHintsFields),
        nullptr);
    const bool read = reply != nullptr;
    if (reply) {
        const int bytes = std::min<int>(xcb_get_property_value_length(reply), sizeof hints);
        std::memcpy(hints, xcb_get_property_value(reply), static_cast<size_t>(std::max(bytes, 0)));
        std::free(reply);
    }
    const uint32_t flags = urgent ? hints[0] | kUrgencyFlag : hints[0] & ~kUrgencyFlag;
    if (read && flags == hints[0])
        return false;
    hints[0] = flags;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        kWmHintsFields, hints);
    xcb_flush(connection);
    return true;
}

// Whether the window holds the keyboard focus. Under X11 Qt also sees its own activation
// request to the window manager and takes it for the answer: the server's input focus
// tells the truth.
bool holdsFocus(QWindow* window)
{
    if (!window->isActive())
        return false;
    xcb_connection_t* connection = QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr;
    if (!connection)
        return true;
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const bool focused = reply && reply->focus == static_cast<xcb_window_t>(window->winId());
    std::free(reply);
    return focused;
}

// Looks at the window's focus every few milliseconds until it holds it or the time is
// over, then tells: the activation request is asynchronous, and a window manager may refuse
// it without a word. The look lives on the window and goes with it.
void lookForActivation(QWindow* window, UiUtilsBase::Activated activated)
{
    auto* look = new QTimer(window);
    look->setInterval(kActivationLookMs);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    QObject::connect(look, &QTimer::timeout, window, [look, window, since, activated] {
        const bool active = holdsFocus(window);
        if (!active && since->elapsed() < kActivationWaitMs)
            return;
        look->stop();
        look->deleteLater();
        if (!active)
            LOG_WARN("the window system did not activate the window");
        if (activated)
            activated(active);
    });
    look->start();
}

} // namespace

void UiUtilsBase::FlashWindow(QWidget* widget)
{
    if (!widget)
        return;
    QApplication::alert(widget);
    QWindow* window = widget->window()->windowHandle();
    if (!window || window->isActive() || !setUrgencyHint(window, true))
        return;
    // Attention is no longer asked once the agent has come to the window.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(window, &QWindow::activeChanged, window, [window, connection] {
        if (!window->isActive())
            return;
        setUrgencyHint(window, false);
        QObject::disconnect(*connection);
    });
}

void UiUtilsBase::StopFlashWindow(QWidget* widget)
{
    QWindow* window = widget ? widget->window()->windowHandle() : nullptr;
    if (!window)
        return;
    setUrgencyHint(window, false);
    // The slot with which QWindow itself ends an alert whose time is over.
    if (!QMetaObject::invokeMethod(window, "_q_clearAlert", Qt::DirectConnection))
        LOG_WARN("the window's request for attention could not be taken back");
}

bool UiUtilsBase::SetForegroundWidget(QWidget* widget, Activated activated)
{
    if (!widget)
        return false;
    QWidget* window = widget->window();
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
    if (QWindow* handle = window->windowHandle())
        lookForActivation(handle, std::move(activated));
    return true;
}

bool UiUtilsBase::SetForegroundWindow(QWidget* widget, Activated activated)
{
    return SetForegroundWidget(widget, std::move(activated));
}

bool UiUtilsBase::SetForegroundWindow(WId handle, Activated activated)
{
    if (!handle)
        return false;
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle() && window->winId() == handle) {
            window->show();
            window->raise();
            window->requestActivate();
            lookForActivation(window, std::move(activated));
            return true;
        }
    }
    return false;
}

UiUtilsBase::KeyboardHolder UiUtilsBase::KeyboardHeldBy(const QWidget* widget)
{
    xcb_connection_t* connection = QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr;
    if (!connection)
        return KeyboardHolder::Unknown;
    const auto root = static_cast<xcb_window_t>(QX11Info::appRootWindow());
    const xcb_get_input_focus_cookie_t focusAsked = xcb_get_input_focus(connection);
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    const xcb_intern_atom_cookie_t atomAsked = xcb_intern_atom(connection, 1, sizeof name - 1, name);
    xcb_get_input_focus_reply_t* focusReply = xcb_get_input_focus_reply(connection, focusAsked, nullptr);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, atomAsked, nullptr);
    const xcb_window_t focus = focusReply ? focusReply->focus : XCB_NONE;
    std::free(focusReply);
    xcb_window_t managers = XCB_NONE;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        if (reply && xcb_get_property_value_length(reply) == sizeof(xcb_window_t))
            managers = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        std::free(reply);
    }
    std::free(atom);
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == root || focus == managers)
        return KeyboardHolder::NoWindow;
    const QWindow* own = widget ? widget->window()->windowHandle() : nullptr;
    if (own && own->handle() && static_cast<xcb_window_t>(own->winId()) == focus)
        return KeyboardHolder::TheWindow;
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle() && static_cast<xcb_window_t>(window->winId()) == focus)
            return KeyboardHolder::ThisProgram;
    return KeyboardHolder::OtherProgram;
}

void UiUtilsBase::SetTopMostWindow(QWidget* widget, bool onTop)
{
    if (!widget)
        return;
    QWidget* window = widget->window();
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Changing a window flag hides the window; a shown window is shown again.
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible)
        window->show();
}

void UiUtilsBase::TakeServerPlace(QWidget* widget)
{
    if (!widget || !widget->isWindow() || !widget->isVisible() || !widget->windowHandle() ||
        !widget->windowHandle()->handle() || !QX11Info::isPlatformX11() || !QX11Info::connection())
        return;
    xcb_connection_t* connection = QX11Info::connection();
    const auto id = static_cast<xcb_window_t>(widget->winId());
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, QX11Info::appRootWindow(), 0, 0), nullptr);
    if (!reply)
        return;
    const QPoint onServer(reply->dst_x, reply->dst_y);
    std::free(reply);
    const QPoint place = onServer / widget->devicePixelRatioF();
    if (place == widget->geometry().topLeft())
        return;
    LOG_INFO("window " << widget->objectName().toStdString() << " taken at " << place.x() << "," << place.y()
                       << " from " << widget->geometry().x() << "," << widget->geometry().y());
    widget->move(place);
}
