#pragma once

#include "vorq_ui_base_export.h"

#include <QKeySequence>
#include <QList>
#include <QObject>

#include <set>
#include <string>
#include <utility>

class QShortcut;
class QWidget;

// A window's shortcuts: ordinary Qt shortcuts while Qt has the keyboard, and the same
// signal for key events that only the embedded browser saw (activateNativeShortcut, in
// the virtual-key codes pages send). Codes are Qt key and modifier values.
class VORQ_UI_BASE_EXPORT ZorvanShortcut : public QObject
{
    Q_OBJECT
public:
    ZorvanShortcut(QWidget* widget, Qt::ShortcutContext context);
    // The QShortcut objects stay with the widget, their parent.
    ~ZorvanShortcut() override;

    // A pair added twice gets a second QShortcut.
    void addShortcut(uint key, uint modifiers);
    void removeShortcut(uint key, uint modifiers);
    void clear();
    bool hasNativeShortcut(uint nativeKey, uint nativeModifiers) const;
    // Emits SigActivated when the combination is registered and the widget lies inside
    // the window.
    bool activateNativeShortcut(QWidget* widget, uint nativeKey, uint nativeModifiers);
    void setBrowser(bool browser) { m_browser = browser; }
    bool isBrowser() const { return m_browser; }

signals:
    void SigActivated(uint keyCode, uint keyModifiers);

private slots:
    void slotActivated();

private:
    bool isWidgetWithChildren(QWidget* widget) const;

    QWidget* m_widget;
    Qt::ShortcutContext m_context;
    bool m_browser = false;
    std::set<std::pair<uint, uint>> m_keys;
    QList<QShortcut*> m_shortcuts;
};

// One configurable key combination (the settings' hot keys) with its JSON form
// {"Alt","Ctrl","Meta","Shift","Use","key"} and its readable text.
class VORQ_UI_BASE_EXPORT ShortcutKeyInfo : public QObject
{
    Q_OBJECT
public:
    static const uint UnknownKey = 0x01FFFFFF;

    explicit ShortcutKeyInfo(QObject* parent = nullptr);
    // Without a parent.
    ShortcutKeyInfo(const ShortcutKeyInfo& other);
    ShortcutKeyInfo& operator=(const ShortcutKeyInfo& other);
    // Key and modifiers; the use flag is not compared.
    bool operator==(const ShortcutKeyInfo& other) const;
    bool operator!=(const ShortcutKeyInfo& other) const { return !(*this == other); }

    // A digit, a letter or F1 to F24.
    bool isValid() const;
    // Held with Ctrl or Alt: what a system-wide key needs, since one without would take
    // a letter or function key away from every program.
    bool holdsControlOrAlt() const;
    bool use() const { return m_use; }
    uint key() const { return m_key; }
    uint modifiers() const { return m_modifiers; }
    Qt::KeyboardModifiers keyboardModifiers() const { return Qt::KeyboardModifiers(m_modifiers); }
    void setKey(uint key);
    void setKey(bool ctrl, bool shift, bool alt, bool meta, uint key);
    void setKey(bool use, uint key, uint modifiers);

    // False, with the default key and modifiers (in use when the key is valid), for a text
    // that is not an object or a member of the wrong type.
    bool fromJsonString(const std::string& text, uint defaultKey, uint defaultModifiers);
    // Compact, members in byte order, ending in a line feed.
    std::string toJsonString() const;
    // The platform's text of the combination; "nothing" for an invalid key.
    QString shortcutString() const;
    static QString shortcutKeyString(uint combination, QKeySequence::SequenceFormat format);
    static QString shortcutKeyString(Qt::Key key, Qt::KeyboardModifiers modifiers);

private:
    bool m_use = true;
    uint m_key = UnknownKey;
    uint m_modifiers = 0;
};
