/*
 * Turns key combinations into native codes and keeps the process-wide table that maps them to hot
 * key objects. A hot key converts its keys through the registry when they are set, and again when
 * it is registered from Qt keys. Public registry calls pass to the methods ending in Invoked on
 * the registry's thread, so the table and the native calls stay on one thread. The native codes
 * are the table's key, which is why a registered hot key is unregistered before its codes change.
 * Key presses come back through activateShortcut and releaseShortcut, which queue the signals to
 * each holder.
 */
#include "QHotkey.h"

#include "QHotkeyPrivate.h"
#include "inner/VirtualKeys.h"
#include "platform/linux/QHotkeyPrivateNull.h"
#include "platform/linux/QHotkeyPrivateX11.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QThread>

#include <mutex>

Q_LOGGING_CATEGORY(logQHotkey, "QHotkey")

namespace {

// The two masks split a Qt key combination without overlap. Ctrl+A is 0x04000041: the key mask
// leaves 0x41 (Qt::Key_A), the modifier mask leaves 0x04000000 (Qt::ControlModifier).
const int kKeyMask = 0x01FFFFFF;
const uint kModifierMask = 0xFE000000;

// The registry lives until static destruction at exit; after that instance() has none.
// Its form is chosen once an application exists, on the application's thread: before
// that no X connection can be seen (nor an event dispatcher to filter), and a choice made
// then would leave every hot key of the process without its grab. Until then a form
// without a window system converts keys; registering converts them again.
struct Registry
{
    // Guards both pointers below, so that threads asking at the same time cannot each create a
    // registry.
    std::mutex mutex;
    QHotkeyPrivate* registry = nullptr;
    QHotkeyPrivate* provisional = nullptr;
    Registry()
    {
        // The queued call in addGlobalMapping copies its arguments, which Qt can do only for types
        // registered under the names given to Q_ARG; otherwise the call is refused.
        qRegisterMetaType<QHotkey::NativeShortcut>("QHotkey::NativeShortcut");
        qRegisterMetaType<QHotkey*>("QHotkey*");
        qRegisterMetaType<Qt::Key>("Qt::Key");
        qRegisterMetaType<Qt::KeyboardModifiers>("Qt::KeyboardModifiers");
    }
    ~Registry()
    {
        delete registry;
        delete provisional;
    }
    QHotkeyPrivate* current()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (registry)
            return registry;
        const QCoreApplication* application = QCoreApplication::instance();
        // A plain QCoreApplication, or a call from another thread before the application's thread
        // has asked, falls through to the provisional form and leaves the choice open.
        if (qobject_cast<const QGuiApplication*>(application) && QThread::currentThread() == application->thread()) {
            if (QHotkeyPrivateX11::isServerReachable())
                registry = new QHotkeyPrivateX11;
            else
                registry = new QHotkeyPrivateNull;
            return registry;
        }
        // Created once and kept until exit, even after the real registry has been chosen.
        if (!provisional)
            provisional = new QHotkeyPrivateNull;
        return provisional;
    }
};

// Built on first use. Its destroyed state is what lets hot keys that outlive it notice that the
// registry has gone.
Q_GLOBAL_STATIC(Registry, theRegistry)

} // namespace

// ---- NativeShortcut ----

QHotkey::NativeShortcut::NativeShortcut(quint32 nativeKey, quint32 nativeModifier)
    : key(nativeKey)
    , modifier(nativeModifier)
    , valid(true)
{
}

bool QHotkey::NativeShortcut::operator==(const NativeShortcut& other) const
{
    return key == other.key && modifier == other.modifier && valid == other.valid;
}

uint qHash(QHotkey::NativeShortcut key)
{
    // Leaving out valid is allowed, since equal shortcuts still get equal hashes. Different ones
    // may collide (key 5 with modifier 1 and key 4 with modifier 0 both give 4); operator== tells
    // them apart.
    return key.key ^ key.modifier;
}

uint qHash(QHotkey::NativeShortcut key, uint)
{
    return qHash(key);
}

// ---- QHotkey ----

bool QHotkey::isPlatformSupported()
{
    QHotkeyPrivate* registry = QHotkeyPrivate::instance();
    return registry && registry->isPlatformSupported();
}

Qt::Key QHotkey::getKey(const QKeySequence& sequence)
{
    return sequence.isEmpty() ? static_cast<Qt::Key>(0) : static_cast<Qt::Key>(sequence[0] & kKeyMask);
}

Qt::KeyboardModifiers QHotkey::getModifiers(const QKeySequence& sequence)
{
    return sequence.isEmpty() ? Qt::NoModifier : Qt::KeyboardModifiers(sequence[0] & kModifierMask);
}

Qt::Key QHotkey::nativeKey2QT(quint32 virtualKey)
{
    return QHotkeyPrivate::nativeKey2QT(virtualKey);
}

Qt::KeyboardModifiers QHotkey::nativeModifier2QT(quint32 modifiers)
{
    return QHotkeyPrivate::nativeModifier2QT(modifiers);
}

void QHotkey::addGlobalMapping(const QKeySequence& shortcut, NativeShortcut nativeShortcut)
{
    if (QHotkeyPrivate* registry = QHotkeyPrivate::instance())
        registry->addGlobalMapping(shortcut, nativeShortcut);
}

QHotkey::QHotkey(QObject* parent)
    : QObject(parent)
{
}

QHotkey::QHotkey(const QKeySequence& shortcut, bool autoRegister, QObject* parent)
    : QObject(parent)
{
    setShortcut(shortcut, autoRegister);
}

QHotkey::QHotkey(Qt::Key keyCode, Qt::KeyboardModifiers modifiers, bool autoRegister, QObject* parent)
    : QObject(parent)
{
    setShortcut(keyCode, modifiers, autoRegister);
}

QHotkey::QHotkey(NativeShortcut shortcut, bool autoRegister, QObject* parent)
    : QObject(parent)
{
    setNativeShortcut(shortcut, autoRegister);
}

QHotkey::~QHotkey()
{
    // Whatever the system says, the registry must not keep a hot key that is gone.
    if (QHotkeyPrivate* registry = QHotkeyPrivate::instance())
        registry->dropShortcut(this);
}

QKeySequence QHotkey::shortcut() const
{
    // A hot key set by native codes has no Qt key, so its sequence is empty although it may be
    // registered.
    if (m_keyCode == Qt::Key_unknown)
        return QKeySequence();
    return QKeySequence(static_cast<int>(m_keyCode) | static_cast<int>(m_modifiers));
}

bool QHotkey::setRegistered(bool registered)
{
    QHotkeyPrivate* registry = QHotkeyPrivate::instance();
    // Tested before the registry, so unregistering a hot key that is not registered succeeds even
    // at exit, when there is no registry.
    if (m_registered == registered)
        return true;
    if (!registry)
        return false;
    if (!registered)
        return registry->removeShortcut(this);
    // Converted again by the registry that grabs: the key may have been set before the
    // application existed, by the form without a window system.
    if (m_keyCode != Qt::Key_unknown)
        m_nativeShortcut = registry->nativeShortcut(m_keyCode, m_modifiers);
    // When the conversion fails the Qt key is kept, so a later call can try again.
    return m_nativeShortcut.isValid() && registry->addShortcut(this);
}

bool QHotkey::setShortcut(const QKeySequence& shortcut, bool autoRegister)
{
    if (shortcut.isEmpty()) {
        // An empty sequence unregisters the hot key even without autoRegister, unlike a change to
        // other keys. If the system refuses, the old shortcut stays in place.
        if (m_registered && !setRegistered(false))
            return false;
        clearShortcut();
        return true;
    }
    if (shortcut.count() > 1)
        qCWarning(logQHotkey, "Keysequences with multiple shortcuts are not allowed! "
                              "Only the first shortcut will be used!");
    return setShortcut(getKey(shortcut), getModifiers(shortcut), autoRegister);
}

bool QHotkey::setShortcut(Qt::Key keyCode, Qt::KeyboardModifiers modifiers, bool autoRegister)
{
    // The registry finds the hot key by its current native codes, so it has to be removed before
    // they are overwritten; otherwise the entry could no longer be found.
    if (m_registered) {
        if (!autoRegister || !setRegistered(false))
            return false;
    }
    if (keyCode == Qt::Key_unknown) {
        clearShortcut();
        return true;
    }
    QHotkeyPrivate* registry = QHotkeyPrivate::instance();
    m_keyCode = keyCode;
    m_modifiers = modifiers;
    m_nativeShortcut = registry ? registry->nativeShortcut(keyCode, modifiers) : NativeShortcut();
    // Without autoRegister, true means only that the keys could be converted. If registering
    // fails, the new keys stay set and the hot key is left unregistered.
    if (m_nativeShortcut.isValid())
        return autoRegister ? registry->addShortcut(this) : true;
    qCWarning(logQHotkey) << "Unable to map shortcut to native keys. Key:" << keyCode << "Modifiers:" << modifiers;
    clearShortcut();
    return false;
}

bool QHotkey::resetShortcut()
{
    if (m_registered && !setRegistered(false))
        return false;
    clearShortcut();
    return true;
}

bool QHotkey::setNativeShortcut(NativeShortcut nativeShortcut, bool autoRegister)
{
    if (m_registered) {
        if (!autoRegister || !setRegistered(false))
            return false;
    }
    // Key_unknown marks the codes as given natively: setRegistered then uses them as they are
    // instead of converting a Qt key.
    m_keyCode = Qt::Key_unknown;
    m_modifiers = Qt::NoModifier;
    if (!nativeShortcut.isValid()) {
        m_nativeShortcut = NativeShortcut();
        return true;
    }
    m_nativeShortcut = nativeShortcut;
    QHotkeyPrivate* registry = QHotkeyPrivate::instance();
    return autoRegister ? registry && registry->addShortcut(this) : true;
}

void QHotkey::clearShortcut()
{
    m_keyCode = Qt::Key_unknown;
    m_modifiers = Qt::NoModifier;
    m_nativeShortcut = NativeShortcut();
}

// ---- QHotkeyPrivate ----

QHotkeyPrivate* QHotkeyPrivate::instance()
{
    // Must come first, as hot keys with static lifetime may be destroyed after the registry.
    if (theRegistry.isDestroyed())
        return nullptr;
    return theRegistry->current();
}

QHotkeyPrivate* QHotkeyPrivate::replaceInstance(QHotkeyPrivate* registry)
{
    // Asked for before the lock is taken: instance() locks the same mutex, which is not recursive,
    // so calling it under the lock would deadlock.
    QHotkeyPrivate* before = instance();
    if (!theRegistry.isDestroyed()) {
        std::lock_guard<std::mutex> lock(theRegistry->mutex);
        theRegistry->registry = registry;
    }
    return before;
}

QHotkeyPrivate::QHotkeyPrivate()
{
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->installNativeEventFilter(this);
}

QHotkeyPrivate::~QHotkeyPrivate()
{
    // At static destruction the application has usually gone already, and its dispatcher with it;
    // then there is nothing to remove the filter from.
    if (QCoreApplication::instance()) {
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
            dispatcher->removeNativeEventFilter(this);
    }
}

Qt::Key QHotkeyPrivate::nativeKey2QT(quint32 virtualKey)
{
    return vorq::inner::virtualKeyToQt(virtualKey);
}

Qt::KeyboardModifiers QHotkeyPrivate::nativeModifier2QT(quint32 modifiers)
{
    return vorq::inner::virtualModifiersToQt(modifiers);
}

Qt::ConnectionType QHotkeyPrivate::callType() const
{
    // A blocking queued call on the registry's own thread would deadlock, hence the direct call
    // there. From other threads the caller waits for the result, so the registry's thread must be
    // running its event loop.
    return QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection;
}

bool QHotkeyPrivate::addShortcut(QHotkey* hotkey)
{
    if (hotkey->m_registered)
        return false;
    bool added = false;
    if (!QMetaObject::invokeMethod(this, "addShortcutInvoked", callType(), Q_RETURN_ARG(bool, added),
                                   Q_ARG(QHotkey*, hotkey)))
        return false;
    if (added)
        emit hotkey->registeredChanged(true);
    return added;
}

bool QHotkeyPrivate::removeShortcut(QHotkey* hotkey)
{
    if (!hotkey->m_registered)
        return false;
    bool removed = false;
    if (!QMetaObject::invokeMethod(this, "removeShortcutInvoked", callType(), Q_RETURN_ARG(bool, removed),
                                   Q_ARG(QHotkey*, hotkey)))
        return false;
    if (removed)
        emit hotkey->registeredChanged(false);
    return removed;
}

QHotkey::NativeShortcut QHotkeyPrivate::nativeShortcut(Qt::Key keyCode, Qt::KeyboardModifiers modifiers)
{
    QHotkey::NativeShortcut shortcut;
    if (!QMetaObject::invokeMethod(this, "nativeShortcutInvoked", callType(),
                                   Q_RETURN_ARG(QHotkey::NativeShortcut, shortcut), Q_ARG(Qt::Key, keyCode),
                                   Q_ARG(Qt::KeyboardModifiers, modifiers)))
        return QHotkey::NativeShortcut();
    return shortcut;
}

void QHotkeyPrivate::addGlobalMapping(const QKeySequence& shortcut, QHotkey::NativeShortcut nativeShortcut)
{
    // Does not wait: the mapping is stored when the registry's thread next handles its events.
    QMetaObject::invokeMethod(this, "addMappingInvoked", Qt::QueuedConnection,
                              Q_ARG(Qt::Key, QHotkey::getKey(shortcut)),
                              Q_ARG(Qt::KeyboardModifiers, QHotkey::getModifiers(shortcut)),
                              Q_ARG(QHotkey::NativeShortcut, nativeShortcut));
}

void QHotkeyPrivate::activateShortcut(QHotkey::NativeShortcut shortcut)
{
    // values() gives a copy of the list, and the signals are queued, so slots run later and may
    // unregister or delete hot keys without disturbing this loop.
    for (QHotkey* hotkey : m_hotkeysByShortcut.values(shortcut))
        QMetaObject::invokeMethod(hotkey, "activated", Qt::QueuedConnection);
}

void QHotkeyPrivate::releaseShortcut(QHotkey::NativeShortcut shortcut)
{
    for (QHotkey* hotkey : m_hotkeysByShortcut.values(shortcut))
        QMetaObject::invokeMethod(hotkey, "released", Qt::QueuedConnection);
}

bool QHotkeyPrivate::addShortcutInvoked(QHotkey* hotkey)
{
    const QHotkey::NativeShortcut shortcut = hotkey->m_nativeShortcut;
    // Only the first holder asks the system for the grab. With two hot keys on Ctrl+A, the second
    // is just added to the table; removing one then leaves the grab, and removing the last (count
    // 1) releases it.
    if (!m_hotkeysByShortcut.contains(shortcut) && !registerNative(shortcut)) {
        qCWarning(logQHotkey) << QHotkey::tr("Failed to register %1. Error: %2")
                                     .arg(hotkey->shortcut().toString(QKeySequence::PortableText), m_lastError);
        return false;
    }
    m_hotkeysByShortcut.insert(shortcut, hotkey);
    hotkey->m_registered = true;
    return true;
}

bool QHotkeyPrivate::removeShortcutInvoked(QHotkey* hotkey)
{
    const QHotkey::NativeShortcut shortcut = hotkey->m_nativeShortcut;
    if (!m_hotkeysByShortcut.contains(shortcut, hotkey))
        return false;
    // A grab the system keeps leaves the hot key registered: it still fires.
    if (m_hotkeysByShortcut.count(shortcut) == 1 && !unregisterNative(shortcut)) {
        qCWarning(logQHotkey) << QHotkey::tr("Failed to unregister %1. Error: %2")
                                     .arg(hotkey->shortcut().toString(QKeySequence::PortableText), m_lastError);
        return false;
    }
    forgetShortcutInvoked(hotkey);
    emit hotkey->registeredChanged(false);
    return true;
}

void QHotkeyPrivate::forgetShortcutInvoked(QHotkey* hotkey)
{
    // Removes only this key and object pair, so other hot keys on the same shortcut stay. It
    // relies on the native codes being unchanged since registration.
    m_hotkeysByShortcut.remove(hotkey->m_nativeShortcut, hotkey);
    hotkey->m_registered = false;
}

void QHotkeyPrivate::dropShortcut(QHotkey* hotkey)
{
    if (!hotkey->m_registered || removeShortcut(hotkey))
        return;
    // Reached when the normal removal failed. The call is direct or blocking, so the table has let
    // go of the pointer before the destructor that called this goes on.
    QMetaObject::invokeMethod(this, "forgetShortcutInvoked", callType(), Q_ARG(QHotkey*, hotkey));
}

QHotkey::NativeShortcut QHotkeyPrivate::nativeShortcutInvoked(Qt::Key keyCode, Qt::KeyboardModifiers modifiers)
{
    // A fixed mapping wins over the platform's conversion and is returned as stored. It matches
    // the exact pair only: one for Ctrl+A does not serve Ctrl+Shift+A.
    const auto fixed = m_fixedMappings.constFind(qMakePair(static_cast<int>(keyCode), static_cast<int>(modifiers)));
    if (fixed != m_fixedMappings.constEnd())
        return fixed.value();
    bool keyOk = false;
    bool modifiersOk = false;
    const quint32 key = qtKey2Native(keyCode, keyOk);
    const quint32 modifier = qtModifier2Native(modifiers, modifiersOk);
    // Both halves must convert; a key without its modifiers would grab a different combination.
    return keyOk && modifiersOk ? QHotkey::NativeShortcut(key, modifier) : QHotkey::NativeShortcut();
}

void QHotkeyPrivate::addMappingInvoked(Qt::Key keyCode, Qt::KeyboardModifiers modifiers,
                                       QHotkey::NativeShortcut nativeShortcut)
{
    // Replaces an earlier mapping of the same pair. Hot keys already converted keep their codes
    // until they are next set or registered.
    m_fixedMappings.insert(qMakePair(static_cast<int>(keyCode), static_cast<int>(modifiers)), nativeShortcut);
}
