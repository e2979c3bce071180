#pragma once

#include "QHotkey.h"
#include "vorq_ui_base_export.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QMultiHash>
#include <QPair>

// The process's one registry of hot keys, on the thread that first asked for it: every
// change and lookup runs there, reached from other threads by blocking queued calls.
// Hot keys of equal native shortcuts share one grab.
class VORQ_UI_BASE_EXPORT QHotkeyPrivate : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // None once the registry has gone at exit.
    static QHotkeyPrivate* instance();
    // Puts another registry in place (tests stand in for the window system with one);
    // answers the one before, which the caller then owns. No hot key may be registered.
    static QHotkeyPrivate* replaceInstance(QHotkeyPrivate* registry);

    QHotkeyPrivate();
    ~QHotkeyPrivate() override;

    virtual bool isPlatformSupported() const = 0;
    static Qt::Key nativeKey2QT(quint32 virtualKey);
    static Qt::KeyboardModifiers nativeModifier2QT(quint32 modifiers);

    bool addShortcut(QHotkey* hotkey);
    // False, and the hot key still registered, when the system keeps the grab.
    bool removeShortcut(QHotkey* hotkey);
    // For a hot key that goes: out of the registry even when the system keeps the grab.
    void dropShortcut(QHotkey* hotkey);
    QHotkey::NativeShortcut nativeShortcut(Qt::Key keyCode, Qt::KeyboardModifiers modifiers);
    void addGlobalMapping(const QKeySequence& shortcut, QHotkey::NativeShortcut nativeShortcut);
    // The system's text of the last refused registration or unregistration.
    QString lastError() const { return m_lastError; }

protected:
    virtual quint32 qtKey2Native(Qt::Key key, bool& ok) = 0;
    virtual quint32 qtModifier2Native(Qt::KeyboardModifiers modifiers, bool& ok) = 0;
    // Both set lastError when the system refuses.
    virtual bool registerNative(QHotkey::NativeShortcut shortcut) = 0;
    virtual bool unregisterNative(QHotkey::NativeShortcut shortcut) = 0;

    // For the platform form, on the registry's thread.
    void activateShortcut(QHotkey::NativeShortcut shortcut);
    void releaseShortcut(QHotkey::NativeShortcut shortcut);
    // Whether any hot key holds the shortcut.
    bool isHeld(QHotkey::NativeShortcut shortcut) const { return m_hotkeysByShortcut.contains(shortcut); }

    QString m_lastError;

private:
    Q_INVOKABLE bool addShortcutInvoked(QHotkey* hotkey);
    Q_INVOKABLE bool removeShortcutInvoked(QHotkey* hotkey);
    Q_INVOKABLE void forgetShortcutInvoked(QHotkey* hotkey);
    Q_INVOKABLE QHotkey::NativeShortcut nativeShortcutInvoked(Qt::Key keyCode, Qt::KeyboardModifiers modifiers);
    Q_INVOKABLE void addMappingInvoked(Qt::Key keyCode, Qt::KeyboardModifiers modifiers,
                                       QHotkey::NativeShortcut nativeShortcut);
    Qt::ConnectionType callType() const;

    QHash<QPair<int, int>, QHotkey::NativeShortcut> m_fixedMappings; // by key and modifiers
    QMultiHash<QHotkey::NativeShortcut, QHotkey*> m_hotkeysByShortcut;
};
