#pragma once

#include "vorq_ui_base_export.h"

#include <QObject>
#include <QWindow>

class QWidget;

// Window operations that the desktop does for the workbench: drawing attention to a
// window, bringing one to the front, keeping one on top. GUI thread only.
class VORQ_UI_BASE_EXPORT UiUtilsBase : public QObject
{
    Q_OBJECT
public:
    // Asks the desktop to draw attention to the widget's window (QApplication::alert: the
    // urgency hint under X11) until it is stopped or the window is activated.
    static void FlashWindow(QWidget* widget);
    // Takes the request for attention back (clears the urgency hint).
    static void StopFlashWindow(QWidget* widget);
    // Shows, raises and activates the widget's window, turning the event loop (user input
    // held back) until the window is active or half a second is over; true only when it
    // is active then. False, logged, when the window system or its window manager refused.
    static bool SetForegroundWidget(QWidget* widget);
    static bool SetForegroundWindow(QWidget* widget);
    // The same for the window of this id; false when no window of the application has it.
    static bool SetForegroundWindow(WId handle);
    // Keeps a shown window shown when the hint changes.
    static void SetTopMostWindow(QWidget* widget, bool onTop);
    // The place of the shown window as the X server has it becomes the widget's own: Qt
    // may miss the window manager's placing of a frameless dialog and keep it at 0,0, and
    // its coordinates (and what screen readers are told) would be off.
    static void TakeServerPlace(QWidget* widget);
};
