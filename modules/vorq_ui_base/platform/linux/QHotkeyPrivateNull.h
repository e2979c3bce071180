#pragma once

#include "vorq_ui_base/QHotkeyPrivate.h"

// The registry where no X server runs (offscreen, a console): keys convert as the
// virtual-key codes of pages do, and every registration is refused with a text.
class QHotkeyPrivateNull : public QHotkeyPrivate
{
    Q_OBJECT
public:
    bool isPlatformSupported() const override { return false; }
    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

protected:
    quint32 qtKey2Native(Qt::Key key, bool& ok) override;
    quint32 qtModifier2Native(Qt::KeyboardModifiers modifiers, bool& ok) override;
    bool registerNative(QHotkey::NativeShortcut shortcut) override;
    bool unregisterNative(QHotkey::NativeShortcut shortcut) override;
};
