#pragma once

#include "vorq_ui_base_export.h"

#include <QMetaObject>
#include <QPointer>

class QWidget;

namespace vorq::inner {

// Where a dialog, popup or panel takes the keyboard from and gives it back to. Shown, it
// remembers the control that had the focus; activated, it focuses its own first control
// when none of its controls has the focus; hidden, it gives the focus back to that control
// only when the keyboard was still its own (or one of its child windows') as it went: a
// window that never took the keyboard, or lost it to another window or another program
// meanwhile, leaves the keyboard where it is. Owned by the window, GUI thread only.
class VORQ_UI_BASE_EXPORT KeyboardHandOver
{
public:
    explicit KeyboardHandOver(QWidget* window);
    ~KeyboardHandOver();
    KeyboardHandOver(const KeyboardHandOver&) = delete;
    KeyboardHandOver& operator=(const KeyboardHandOver&) = delete;

    void shown();
    void activated();
    void hidden();

private:
    void focusMoved(QWidget* from, QWidget* to);
    bool ownsWindowOf(const QWidget* widget) const;

    QWidget* m_window;
    QPointer<QWidget> m_returnFocus;
    // Whether the keyboard is in the window (or a child window of it) since it last came there.
    bool m_holdsKeyboard = false;
    QMetaObject::Connection m_focusWatch;
};

} // namespace vorq::inner
