#pragma once

#include <QStringList>

class QWidget;

namespace testsupport {

// What an agent would see wrong in the shown window `root` and the visible widgets under it,
// one line a fault naming the widget (object name, class, text):
// - a label, button, check box or line edit placeholder whose text is wider or taller than
//   its room, unless it is shortened on purpose with "…" and the whole text in the tool tip
//   a hover shows (its own or its parent's); a word-wrapped label is cut when its lines need
//   more height than it has;
// - a text shortened with "…" that leaves no tool tip;
// - a push button that paints a box (a border or a fill down both sides) whose text leaves
//   less than 8 scaled pixels of the box's width: text edge to edge reads as cut;
// - a shortened text of the program's own (its whole text holds none of the living
//   GivenTexts): the program's words always fit;
// - a shortened text from outside (one of the GivenTexts) whose whole text no reader says,
//   as the name or description of the label or of the control holding it: the agent by
//   keys never sees a tool tip;
// - a button without text, or a small label without text and picture, that paints one
//   colour: its icon, pixmap or skin picture is missing, or shows on hover only;
// - a style sheet (its own, or the skin's rules that name it) naming a picture that does
//   not load;
// - a top-level translucent window grabbed from an X server without a compositor, where
//   its clear pixels come out black.
// Empty when all is well. Pictures are compared at the window's own resolution.
QStringList fitFaults(QWidget* root);

} // namespace testsupport
