/*
 * Registers hot keys as key grabs on the root window and reports their presses and releases.
 * qtKey2Native and qtModifier2Native give the key code and mask that registerNative grabs, and
 * nativeEventFilter rebuilds the same pair from a key press to find the shortcut. An activated
 * shortcut goes into m_heldShortcuts, and the timer runs pollReleasedKeys until that list is empty
 * again. Requests that can fail are sent checked, so their error is known before the method
 * returns.
 */
#include "QHotkeyPrivateX11.h"

#include <QCoreApplication>
#include <QHash>
#include <QX11Info>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

const int kReleasePollMs = 50;
// Reduces an event's state to the modifiers a shortcut can have; lock keys and pointer buttons
// drop out.
const quint32 kCombinationMask = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
// Caps Lock and Num Lock change the modifier state of every key: each grab is made with
// and without them.
const quint32 kIgnoredMasks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

const QHash<int, unsigned long>& specialKeysyms()
{
    static const QHash<int, unsigned long> keysyms = [] {
        QHash<int, unsigned long> table{
            {Qt::Key_Escape, XK_Escape},       {Qt::Key_Tab, XK_Tab},
            {Qt::Key_Backtab, XK_ISO_Left_Tab}, {Qt::Key_Backspace, XK_BackSpace},
            {Qt::Key_Return, XK_Return},       {Qt::Key_Enter, XK_KP_Enter},
            {Qt::Key_Insert, XK_Insert},       {Qt::Key_Delete, XK_Delete},
            {Qt::Key_Pause, XK_Pause},         {Qt::Key_Print, XK_Print},
            {Qt::Key_SysReq, XK_Sys_Req},      {Qt::Key_Clear, XK_Clear},
            {Qt::Key_Home, XK_Home},           {Qt::Key_End, XK_End},
            {Qt::Key_Left, XK_Left},           {Qt::Key_Up, XK_Up},
            {Qt::Key_Right, XK_Right},         {Qt::Key_Down, XK_Down},
            {Qt::Key_PageUp, XK_Prior},        {Qt::Key_PageDown, XK_Next},
            {Qt::Key_CapsLock, XK_Caps_Lock},  {Qt::Key_NumLock, XK_Num_Lock},
            {Qt::Key_ScrollLock, XK_Scroll_Lock}, {Qt::Key_Menu, XK_Menu},
            {Qt::Key_Help, XK_Help},
        };
        // F1 to F35 are numbered in sequence both in Qt and in the keysyms, so one offset serves
        // both.
        for (int n = 0; n < 35; ++n)
            table.insert(Qt::Key_F1 + n, XK_F1 + n);
        return table;
    }();
    return keysyms;
}

QString errorName(uint8_t code)
{
    switch (code) {
    case 1:
        return QStringLiteral("BadRequest");
    case 2:
        return QStringLiteral("BadValue");
    case 3:
        return QStringLiteral("BadWindow");
    case 8:
        return QStringLiteral("BadMatch");
    // For a key grab this means that another client already holds the same combination.
    case 10:
        return QStringLiteral("BadAccess");
    case 11:
        return QStringLiteral("BadAlloc");
    default:
        return QString("X error %1").arg(code);
    }
}

xcb_window_t rootWindow()
{
    return static_cast<xcb_window_t>(QX11Info::appRootWindow());
}

// The error of a checked request, or none; the reply is freed here.
std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> check(xcb_void_cookie_t cookie)
{
    // Waits for the server's answer, so each checked request costs a round trip.
    return {xcb_request_check(QX11Info::connection(), cookie), &std::free};
}

} // namespace

bool QHotkeyPrivateX11::isServerReachable()
{
    return QX11Info::isPlatformX11() && QX11Info::connection() && QX11Info::display();
}

QHotkeyPrivateX11::QHotkeyPrivateX11()
{
    m_releaseTimer.setInterval(kReleasePollMs);
    connect(&m_releaseTimer, &QTimer::timeout, this, &QHotkeyPrivateX11::pollReleasedKeys);
}

bool QHotkeyPrivateX11::nativeEventFilter(const QByteArray& eventType, void* message, long*)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    // The pair must equal the registered one. Ctrl+Alt with Num Lock on arrives as state 4 + 8 +
    // 16 = 28, and the mask leaves 12, as qtModifier2Native gives it.
    const QHotkey::NativeShortcut shortcut(press->detail, press->state & kCombinationMask);
    // A key held down repeats its press: only the first one activates.
    if (!isHeld(shortcut) || m_heldShortcuts.contains(shortcut))
        return false;
    activateShortcut(shortcut);
    // Started for the first held shortcut only: starting a running timer again would put off the
    // poll that is due.
    if (m_heldShortcuts.isEmpty())
        m_releaseTimer.start();
    m_heldShortcuts.append(shortcut);
    // The press is never consumed, so other handlers still see it.
    return false;
}

quint32 QHotkeyPrivateX11::qtKey2Native(Qt::Key key, bool& ok)
{
    unsigned long keysym = NoSymbol;
    // In this range Qt's key values and the keysyms are both Latin-1 characters, but Qt names
    // letters by their capitals: Key_A, 0x41, becomes 0x61, the keysym of "a".
    if (key >= 0x20 && key <= 0xFF)
        keysym = QChar(static_cast<ushort>(key)).toLower().unicode();
    else
        keysym = specialKeysyms().value(key, NoSymbol);
    const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(QX11Info::display(), keysym);
    // Code 0 means that the key is in neither range nor table, or that the current keyboard layout
    // has no key for it.
    ok = code != 0;
    return code;
}

quint32 QHotkeyPrivateX11::qtModifier2Native(Qt::KeyboardModifiers modifiers, bool& ok)
{
    quint32 mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= ShiftMask;
    if (modifiers & Qt::ControlModifier)
        mask |= ControlMask;
    if (modifiers & Qt::AltModifier)
        mask |= Mod1Mask;
    if (modifiers & Qt::MetaModifier)
        mask |= Mod4Mask;
    // Modifiers outside these four, such as the keypad one, are dropped without an error.
    ok = true;
    return mask;
}

bool QHotkeyPrivateX11::registerNative(QHotkey::NativeShortcut shortcut)
{
    int grabbed = 0;
    // All four grabs are made or none. If the third fails, grabbed is 2 and the grabs with the
    // first two masks are taken back.
    for (quint32 extra : kIgnoredMasks) {
        const auto error =
            check(xcb_grab_key_checked(QX11Info::connection(), 1, rootWindow(), shortcut.modifier | extra,
                                       shortcut.key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        if (error) {
            m_lastError = errorName(error->error_code);
            // Nothing half-grabbed stays behind.
            for (int i = 0; i < grabbed; ++i)
                xcb_ungrab_key(QX11Info::connection(), shortcut.key, rootWindow(),
                               shortcut.modifier | kIgnoredMasks[i]);
            // The ungrabs are unchecked and wait for no answer, so they are pushed out here.
            xcb_flush(QX11Info::connection());
            return false;
        }
        ++grabbed;
    }
    return true;
}

bool QHotkeyPrivateX11::unregisterNative(QHotkey::NativeShortcut shortcut)
{
    // Done first, so that a shortcut unregistered while its key is down gets no release from a
    // later poll. If the list becomes empty, the next poll stops the timer.
    m_heldShortcuts.removeAll(shortcut);
    // A hot key that outlives the application (a static object's) finds its connection
    // closed: the server dropped the grabs with it.
    if (!QCoreApplication::instance())
        return true;
    bool ungrabbed = true;
    for (quint32 extra : kIgnoredMasks) {
        const auto error = check(
            xcb_ungrab_key_checked(QX11Info::connection(), shortcut.key, rootWindow(), shortcut.modifier | extra));
        // An error does not end the loop: the other grabs are still taken back, and m_lastError
        // keeps the last error.
        if (error) {
            m_lastError = errorName(error->error_code);
            ungrabbed = false;
        }
    }
    return ungrabbed;
}

void QHotkeyPrivateX11::pollReleasedKeys()
{
    std::unique_ptr<xcb_query_keymap_reply_t, decltype(&std::free)> keymap(
        xcb_query_keymap_reply(QX11Info::connection(), xcb_query_keymap(QX11Info::connection()), nullptr),
        &std::free);
    // Without an answer nothing counts as released; the timer keeps running and the next poll asks
    // again.
    if (!keymap)
        return;
    // Only the key is watched: its modifiers may still be held.
    QList<QHotkey::NativeShortcut> stillHeld;
    QList<QHotkey::NativeShortcut> released;
    for (const QHotkey::NativeShortcut& shortcut : qAsConst(m_heldShortcuts)) {
        const quint32 key = shortcut.key;
        // The keymap has one bit for each of 256 key codes. Code 38 is bit 6 of byte 4, since 38 =
        // 4 * 8 + 6.
        const bool down = key < 256 && (keymap->keys[key / 8] & (1 << (key % 8)));
        (down ? stillHeld : released).append(shortcut);
    }
    // The list is updated before any release is told, and the loop runs over a local list, so a
    // call that changes m_heldShortcuts does not disturb it. A key let go and pressed again
    // between two polls counts as held throughout.
    m_heldShortcuts = stillHeld;
    for (const QHotkey::NativeShortcut& shortcut : qAsConst(released))
        releaseShortcut(shortcut);
    if (m_heldShortcuts.isEmpty())
        m_releaseTimer.stop();
}
