#pragma once

#include "LineEdit.h"
#include "ZorvanShortcut.h"
#include "vorq_ui_base_export.h"

namespace vorq {

// The field that records a hot key: no typing; a press of a letter, digit or function key
// with the modifiers held becomes its combination, shown as the platform's shortcut text.
class VORQ_UI_BASE_EXPORT HotkeyLineEdit : public LineEdit
{
    Q_OBJECT
public:
    // typeId tells the caller which hot key the field edits.
    explicit HotkeyLineEdit(int typeId, QWidget* parent = nullptr);

    int getTypeId() const { return m_typeId; }
    ShortcutKeyInfo& keyInfo() { return m_keyInfo; }
    // Shows the combination; emits nothing.
    void setHotKey(const ShortcutKeyInfo& keyInfo);
    // A system-wide key's field: a combination without Ctrl or Alt is refused.
    void setNeedsControlOrAlt(bool needs) { m_needsControlOrAlt = needs; }

signals:
    void sigHotKeyChanged();
    // A key without Ctrl or Alt was pressed in a field that needs one; the field kept its key.
    void sigHotKeyRefused();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ShortcutKeyInfo m_keyInfo;
    int m_typeId;
    bool m_needsControlOrAlt = false;
};

} // namespace vorq
