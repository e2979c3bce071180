#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport {

// The keyboard sweep's order checks of a shown window (part of keyboardFaults):
//  - its first stop, where the keyboard lands as it opens (the control that has it, else
//    the one activating the window gives it), is a control that acts: not a window's own
//    button (its close box) nor a title bar's, not a button nothing answers, and in a choice
//    group (exclusive buttons, the library's cards) the checked choice;
//  - Tab from there goes round the window's stops in the order drawn
//    (inner::KeyboardHandOver::drawnStops: pane by pane, by line, then column) and Tab
//    changes nothing else on the way (no page swapped in, no stop left behind).
// One line a fault, "<name>: <control> <what>"; a window listed as exempt with its reason is
// left out. The focus and the active window are as they were after.
QStringList keyboardOrderFaults(QWidget* root, const QString& name);

} // namespace testsupport
