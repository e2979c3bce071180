#pragma once

#include "vorq_ui_base/QHotkeyPrivate.h"

#include <QList>
#include <QTimer>

// The registry over the X server: a hot key is a passive grab of its key code and
// modifier mask on the root window, also with Lock and NumLock, since either would
// otherwise change the combination. A held key's repeats are ignored; its release is
// found by polling the keyboard every 50 ms, since a grabbed key's release is not
// reliably reported.
class QHotkeyPrivateX11 : public QHotkeyPrivate
{
    Q_OBJECT
public:
    // Whether the application runs on an X server.
    static bool isServerReachable();

    QHotkeyPrivateX11();

    bool isPlatformSupported() const override { return true; }
    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

protected:
    quint32 qtKey2Native(Qt::Key key, bool& ok) override;
    quint32 qtModifier2Native(Qt::KeyboardModifiers modifiers, bool& ok) override;
    bool registerNative(QHotkey::NativeShortcut shortcut) override;
    bool unregisterNative(QHotkey::NativeShortcut shortcut) override;

private:
    void pollReleasedKeys();

    QTimer m_releaseTimer;
    QList<QHotkey::NativeShortcut> m_heldShortcuts;
};
