#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace testsupport {

// The program in the pointer's mode, as at its start or after a press of the pointer: a
// control the window focuses by itself shows no focus mark until a key moves the keyboard
// (FocusMark), whichever case pressed a key before. A press on no control.
inline void pointerMode()
{
    QWidget nobody;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&nobody, &press);
}

} // namespace testsupport
