#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport {

// The keyboard sweep of a shown window, as the goldens' comparison is of its look: every
// visible, enabled control under `root` that answers the pointer (a button, a view's rows,
// a link, a field, a widget with a pointer handler or the pointing hand of its own) must be
//  - reached by Tab, or be an arrow stop of a group Tab reaches (an exclusive group of
//    buttons, a CardGroup, a view's rows, a focus proxy's stop);
//  - marked while the keyboard is on it: the window's pixels over it differ with and
//    without the focus;
//  - worked by its keys as by its click: a button whose pointer and key handling is Qt's or
//    the widget library's card (ClickableCard), a view whose rows take Return, a link its
//    keyboard reaches; a widget that handles the pointer by a handler of its own is a fault.
// One line a fault, naming the window (`name`, else its class), the control (class, object
// name, text) and what it lacks; empty when all is well. A control listed as exempt with its
// reason is left out; an entry listed for this window that names none of its widgets is a
// fault too. The window takes the keyboard while swept; the focus, the active window and
// the keyboard's mark are as they were after.
QStringList keyboardFaults(QWidget* root, const QString& name = QString());

// "Class#objectName", as the sweeps and their exempt lists name a control.
QString controlSelector(const QWidget* widget);

// Tab presses the sweeps of this process made, for the measure of what they cost.
int keyboardSweepPresses();

} // namespace testsupport
