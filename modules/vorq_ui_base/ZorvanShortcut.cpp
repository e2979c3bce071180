/*
 * Reports a window's key combinations as Qt key and modifier values, and stores one configurable
 * combination as JSON. ZorvanShortcut records each registered pair twice: as a QShortcut on the
 * widget, which fires through slotActivated, and in a set that activateNativeShortcut searches for
 * native key codes. Both routes end in SigActivated, so a receiver need not know where the key
 * came from. ShortcutKeyInfo is independent of it and converts its key, modifiers and use flag to
 * and from JSON and to readable text.
 */
#include "ZorvanShortcut.h"

#include "QHotkey.h"

#include "vorq_base/JSONUtils.h"

#include <QCoreApplication>
#include <QShortcut>
#include <QWidget>

#include <json/value.h>

namespace {

const uint kShift = Qt::ShiftModifier;
const uint kControl = Qt::ControlModifier;
const uint kAlt = Qt::AltModifier;
const uint kMeta = Qt::MetaModifier;

bool isUnsignedNumber(const Json::Value& value)
{
    // The type is tested first because isUInt alone also accepts a real such as 65.0. Negative
    // numbers and those beyond 32 bits fail isUInt.
    return (value.type() == Json::intValue || value.type() == Json::uintValue) && value.isUInt();
}

// A missing member takes the fallback; a member of another type fails the read.
bool readFlag(const Json::Value& json, const char* name, bool fallback, bool& out)
{
    if (!json.isMember(name)) {
        out = fallback;
        return true;
    }
    const Json::Value& value = json[name];
    // An explicit null is a member of another type, so it fails here instead of taking the
    // fallback; out is then left untouched.
    if (!value.isBool())
        return false;
    out = value.asBool();
    return true;
}

} // namespace

// ---- ZorvanShortcut ----

ZorvanShortcut::ZorvanShortcut(QWidget* widget, Qt::ShortcutContext context)
    : m_widget(widget)
    , m_context(context)
{
}

ZorvanShortcut::~ZorvanShortcut() = default;

void ZorvanShortcut::addShortcut(uint key, uint modifiers)
{
    m_keys.insert({key, modifiers});
    // Modifier bits lie above the key codes, so the two combine without loss: Ctrl (0x04000000)
    // and A (0x41) give 0x04000041. The widget owns the QShortcut and m_shortcuts only points to
    // it, so removeShortcut and clear need the widget alive.
    auto* shortcut = new QShortcut(QKeySequence(int(key | modifiers)), m_widget, nullptr, nullptr, m_context);
    connect(shortcut, &QShortcut::activated, this, &ZorvanShortcut::slotActivated);
    m_shortcuts.append(shortcut);
}

void ZorvanShortcut::removeShortcut(uint key, uint modifiers)
{
    m_keys.erase({key, modifiers});
    const QKeySequence sequence(int(key | modifiers));
    for (int i = 0; i < m_shortcuts.size(); ++i) {
        if (m_shortcuts[i]->key() == sequence) {
            delete m_shortcuts.takeAt(i);
            return;
        }
    }
}

void ZorvanShortcut::clear()
{
    m_keys.clear();
    qDeleteAll(m_shortcuts);
    m_shortcuts.clear();
}

bool ZorvanShortcut::hasNativeShortcut(uint nativeKey, uint nativeModifiers) const
{
    // The lookup is exact: with only Ctrl+A registered, Ctrl+Shift+A does not match.
    const uint key = QHotkey::nativeKey2QT(nativeKey);
    const uint modifiers = uint(QHotkey::nativeModifier2QT(nativeModifiers));
    return m_keys.count({key, modifiers}) > 0;
}

bool ZorvanShortcut::activateNativeShortcut(QWidget* widget, uint nativeKey, uint nativeModifiers)
{
    if (!hasNativeShortcut(nativeKey, nativeModifiers) || !isWidgetWithChildren(widget))
        return false;
    emit SigActivated(QHotkey::nativeKey2QT(nativeKey), uint(QHotkey::nativeModifier2QT(nativeModifiers)));
    return true;
}

bool ZorvanShortcut::isWidgetWithChildren(QWidget* widget) const
{
    // The walk starts at the widget itself, so the window counts as inside; it also passes through
    // dialogs whose parent chain leads to the window. A null widget gives false.
    for (QWidget* current = widget; current; current = current->parentWidget()) {
        if (current == m_widget)
            return true;
    }
    return false;
}

void ZorvanShortcut::slotActivated()
{
    if (auto* shortcut = qobject_cast<QShortcut*>(sender()))
        emit SigActivated(QHotkey::getKey(shortcut->key()), uint(QHotkey::getModifiers(shortcut->key())));
}

// ---- ShortcutKeyInfo ----

ShortcutKeyInfo::ShortcutKeyInfo(QObject* parent)
    : QObject(parent)
{
}

ShortcutKeyInfo::ShortcutKeyInfo(const ShortcutKeyInfo& other)
    : QObject(nullptr)
    , m_use(other.m_use)
    , m_key(other.m_key)
    , m_modifiers(other.m_modifiers)
{
}

ShortcutKeyInfo& ShortcutKeyInfo::operator=(const ShortcutKeyInfo& other)
{
    if (this != &other) {
        m_use = other.m_use;
        m_key = other.m_key;
        m_modifiers = other.m_modifiers;
    }
    return *this;
}

bool ShortcutKeyInfo::operator==(const ShortcutKeyInfo& other) const
{
    return m_key == other.m_key && m_modifiers == other.m_modifiers;
}

bool ShortcutKeyInfo::isValid() const
{
    // Only the key decides, not the modifiers. UnknownKey lies outside all three ranges, so a
    // default-constructed object is invalid.
    return (m_key >= Qt::Key_0 && m_key <= Qt::Key_9) || (m_key >= Qt::Key_A && m_key <= Qt::Key_Z)
           || (m_key >= Qt::Key_F1 && m_key <= Qt::Key_F24);
}

bool ShortcutKeyInfo::holdsControlOrAlt() const
{
    return (m_modifiers & (kControl | kAlt)) != 0;
}

void ShortcutKeyInfo::setKey(uint key)
{
    m_key = key;
}

void ShortcutKeyInfo::setKey(bool ctrl, bool shift, bool alt, bool meta, uint key)
{
    // Replaces all modifiers but leaves m_use alone, which is why fromJsonString sets that flag
    // separately.
    m_modifiers = (ctrl ? kControl : 0) | (shift ? kShift : 0) | (alt ? kAlt : 0) | (meta ? kMeta : 0);
    m_key = key;
}

void ShortcutKeyInfo::setKey(bool use, uint key, uint modifiers)
{
    m_use = use;
    m_key = key;
    m_modifiers = modifiers;
}

bool ShortcutKeyInfo::fromJsonString(const std::string& text, uint defaultKey, uint defaultModifiers)
{
    Json::Value json;
    if (JSONUtils::parseJSON(text, json) && JSONUtils::isJSONObject(json)) {
        // Everything is read into locals first, so a bad member cannot leave a half-changed
        // combination. Absent modifiers count as not held, whatever defaultModifiers says:
        // {"key":65} gives plain A, and {} gives defaultKey without modifiers, both in use.
        bool use = true;
        bool ctrl = false;
        bool shift = false;
        bool alt = false;
        bool meta = false;
        uint key = defaultKey;
        bool read = readFlag(json, "Use", true, use) && readFlag(json, "Ctrl", false, ctrl)
                    && readFlag(json, "Shift", false, shift) && readFlag(json, "Alt", false, alt)
                    && readFlag(json, "Meta", false, meta);
        if (read && json.isMember("key")) {
            read = isUnsignedNumber(json["key"]);
            if (read)
                key = json["key"].asUInt();
        }
        if (read) {
            m_use = use;
            setKey(ctrl, shift, alt, meta, key);
            return true;
        }
    }
    m_key = defaultKey;
    m_modifiers = defaultModifiers;
    // isValid reads m_key, so the default key must be stored before this.
    m_use = isValid();
    return false;
}

std::string ShortcutKeyInfo::toJsonString() const
{
    Json::Value json(Json::objectValue);
    // Only these four modifiers are written; another bit, such as the keypad's, does not survive a
    // round trip.
    json["Use"] = m_use;
    json["Ctrl"] = (m_modifiers & kControl) != 0;
    json["Shift"] = (m_modifiers & kShift) != 0;
    json["Alt"] = (m_modifiers & kAlt) != 0;
    json["Meta"] = (m_modifiers & kMeta) != 0;
    json["key"] = m_key;
    return JSONUtils::stringFromJSON(json) + "\n";
}

QString ShortcutKeyInfo::shortcutString() const
{
    QString text;
    if (isValid())
        text = shortcutKeyString(Qt::Key(m_key), keyboardModifiers());
    return text.isEmpty() ? QCoreApplication::translate("ShortcutKeyInfo", "nothing") : text;
}

QString ShortcutKeyInfo::shortcutKeyString(uint combination, QKeySequence::SequenceFormat format)
{
    return QKeySequence(int(combination)).toString(format);
}

QString ShortcutKeyInfo::shortcutKeyString(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    return shortcutKeyString(uint(key) | uint(modifiers), QKeySequence::NativeText);
}
