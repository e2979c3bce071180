#pragma once

#include "common/TestSupport.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

// An agent's keys in the window that holds the keyboard, for the cases that work a window by
// keys alone.
namespace keywalk {

// The window takes the keyboard, as when the agent brings it to the front.
inline bool holdKeyboard(QWidget* window)
{
    window->activateWindow();
    return testsupport::pumpUntil([window] { return QApplication::activeWindow() == window->window(); }, 5000);
}

// A key as the agent presses it: to the open popup's focus, else the focused control.
inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::activePopupWidget();
    if (target && target->focusWidget())
        target = target->focusWidget();
    if (!target)
        target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (target)
        QTest::keyClick(target, key, modifiers);
}

// Tab until the keyboard is on `wanted` (or on what it is the focus proxy of), at most `most`
// presses; the presses it took, or -1 when it never got there.
inline int tabTo(const QWidget* wanted, int most = 40, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (int presses = 0; presses <= most; ++presses) {
        if (wanted->hasFocus())
            return presses;
        press(Qt::Key_Tab, modifiers);
    }
    return -1;
}

} // namespace keywalk
