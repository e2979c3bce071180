#include "QHotkeyPrivateNull.h"

#include "vorq_ui_base/inner/VirtualKeys.h"

namespace {

const char* const kNoServer = "global hot keys need an X server";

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
    m_lastError = kNoServer;
    return false;
}

bool QHotkeyPrivateNull::unregisterNative(QHotkey::NativeShortcut)
{
    m_lastError = kNoServer;
    return false;
}
