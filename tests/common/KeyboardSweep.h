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
//  - worked by its keys as by its click: each button, and each widget that handles the
//    pointer by a handler of its own, is clicked, then given Space and then Return (not a
//    check box's, a radio's or a switch's, whose Return is the dialog's) at the keyboard's
//    stop, and each key must do what the click did: the same signals of the control, the
//    same windows and popups opened, the same checks turned, pages turned, window closed
//    and the keyboard in the same place; what each press did is undone before the next (the
//    windows it opened closed, even from inside their own loop, the checks and pages set
//    back, the window shown again). A drag's part of a click is held to the keys that move
//    what it drags. A widget of its own the keyboard misses is a fault if its click does
//    anything. A view's rows keep to their class's keys, a link to its keyboard flag.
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
