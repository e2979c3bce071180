#include "QHotkeyPrivateNull.h"

#include "vorq_ui_base/inner/VirtualKeys.h"

#include <QGuiApplication>

namespace {

// What the agent is told of a hot key that cannot be had: a Wayland session gives no
// program a global grab of keys.
QString noGrabText()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return QStringLiteral("global hot keys need an X11 session: this Wayland session grabs no keys for a program");
    return QStringLiteral("global hot keys need an X server");
}

} // namespace

bool QHotkeyPrivateNull::nativeEventFilter(const QByteArray&, void*, long*)
{
    return false;
}

quint32 QHotkeyPrivateNull::qtKey2Native(Qt::Key key, bool& ok)
{
    return vorq::inner::qtToVirtualKey(key, ok);
}

quint32 QHotkeyPrivateNull::qtModifier2Native(Qt::KeyboardModifiers modifiers, bool& ok)
{
    ok = true;
    return vorq::inner::qtToVirtualModifiers(modifiers);
}

bool QHotkeyPrivateNull::registerNative(QHotkey::NativeShortcut)
{
    m_lastError = noGrabText();
    return false;
}

bool QHotkeyPrivateNull::unregisterNative(QHotkey::NativeShortcut)
{
    m_lastError = noGrabText();
    return false;
}
