#pragma once

#include "vorq_ui_base_export.h"

#include <QKeySequence>
#include <QObject>

// A system-wide hot key: activated while another program has the focus. Registered with
// the process's one registry, which may share one native grab among hot keys of equal
// keys; signals come through the event loop.
class VORQ_UI_BASE_EXPORT QHotkey : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool registered READ isRegistered WRITE setRegistered NOTIFY registeredChanged)
    Q_PROPERTY(QKeySequence shortcut READ shortcut WRITE setShortcut RESET resetShortcut)

public:
    // A key and modifiers in the window system's own codes.
    struct VORQ_UI_BASE_EXPORT NativeShortcut
    {
        quint32 key = 0;
        quint32 modifier = 0;
        bool valid = false;

        NativeShortcut() = default;
        NativeShortcut(quint32 key, quint32 modifier);
        bool isValid() const { return valid; }
        bool operator==(const NativeShortcut& other) const;
        bool operator!=(const NativeShortcut& other) const { return !(*this == other); }
    };

    // Whether this system offers global hot keys (an X server here).
    static bool isPlatformSupported();
    // The first combination of the sequence without its modifier bits; 0 for none.
    static Qt::Key getKey(const QKeySequence& sequence);
    static Qt::KeyboardModifiers getModifiers(const QKeySequence& sequence);
    // Virtual-key codes and modifier flags as pages and the host channel send them
    // (1 Alt, 2 or 0x20 Control, 4 Shift, 8 Meta); 0 for a key without a Qt key.
    static Qt::Key nativeKey2QT(quint32 virtualKey);
    static Qt::KeyboardModifiers nativeModifier2QT(quint32 modifiers);
    // The native shortcut used for the first combination of the sequence from now on.
    static void addGlobalMapping(const QKeySequence& shortcut, NativeShortcut nativeShortcut);

    explicit QHotkey(QObject* parent = nullptr);
    QHotkey(const QKeySequence& shortcut, bool autoRegister = false, QObject* parent = nullptr);
    QHotkey(Qt::Key keyCode, Qt::KeyboardModifiers modifiers, bool autoRegister = false, QObject* parent = nullptr);
    QHotkey(NativeShortcut shortcut, bool autoRegister = false, QObject* parent = nullptr);
    ~QHotkey() override;

    bool isRegistered() const { return m_registered; }
    QKeySequence shortcut() const;
    Qt::Key keyCode() const { return m_keyCode; }
    Qt::KeyboardModifiers modifiers() const { return m_modifiers; }
    NativeShortcut currentNativeShortcut() const { return m_nativeShortcut; }

public slots:
    bool setRegistered(bool registered);
    // A registered hot key changes only with autoRegister (unregistered first).
    bool setShortcut(const QKeySequence& shortcut, bool autoRegister = false);
    bool setShortcut(Qt::Key keyCode, Qt::KeyboardModifiers modifiers, bool autoRegister = false);
    // One modifier (Qt::NoModifier included) would otherwise read as the sequence form.
    bool setShortcut(Qt::Key keyCode, Qt::KeyboardModifier modifier, bool autoRegister = false)
    {
        return setShortcut(keyCode, Qt::KeyboardModifiers(modifier), autoRegister);
    }
    bool resetShortcut();
    bool setNativeShortcut(NativeShortcut nativeShortcut, bool autoRegister = false);

signals:
    void activated();
    // The key was let go after an activation.
    void released();
    void registeredChanged(bool registered);

private:
    friend class QHotkeyPrivate;

    void clearShortcut();

    Qt::Key m_keyCode = Qt::Key_unknown;
    Qt::KeyboardModifiers m_modifiers = Qt::NoModifier;
    NativeShortcut m_nativeShortcut;
    bool m_registered = false;
};

VORQ_UI_BASE_EXPORT uint qHash(QHotkey::NativeShortcut key);
VORQ_UI_BASE_EXPORT uint qHash(QHotkey::NativeShortcut key, uint seed);

Q_DECLARE_METATYPE(QHotkey::NativeShortcut)
