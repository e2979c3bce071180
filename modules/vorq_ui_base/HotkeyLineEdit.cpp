/*
 * Turns key presses into a stored combination and its shown text, and emits a signal only when a
 * press changed that combination or was refused.
 */
#include "HotkeyLineEdit.h"

#include <QKeyEvent>

namespace vorq {

HotkeyLineEdit::HotkeyLineEdit(int typeId, QWidget* parent)
    : LineEdit(parent)
    , m_typeId(typeId)
{
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void HotkeyLineEdit::setHotKey(const ShortcutKeyInfo& keyInfo)
{
    m_keyInfo = keyInfo;
    setText(m_keyInfo.shortcutString());
}

void HotkeyLineEdit::keyPressEvent(QKeyEvent* event)
{
    // The base handler never runs: no key edits the text.
    if (event->isAutoRepeat())
        return;
    const int key = event->key();
    // A modifier alone is only the start of a combination.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt)
        return;
    // The press is tried on a copy, so that an invalid, unchanged or refused one leaves the
    // field's key as it was.
    ShortcutKeyInfo candidate(m_keyInfo);
    candidate.setKey(candidate.use(), uint(key), uint(event->modifiers()));
    if (!candidate.isValid() || candidate == m_keyInfo)
        return;
    if (m_needsControlOrAlt && !candidate.holdsControlOrAlt()) {
        emit sigHotKeyRefused();
        return;
    }
    m_keyInfo = candidate;
    setText(m_keyInfo.shortcutString());
    emit sigHotKeyChanged();
}

} // namespace vorq
