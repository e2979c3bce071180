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
    // Shows and raises the widget's window and asks the window system to activate it, and
    // returns at once: the answer is asynchronous and a window manager may refuse without a
    // word (read it later with IsForegroundWidget). False when there is no window to ask for.
    static bool SetForegroundWidget(QWidget* widget);
    static bool SetForegroundWindow(QWidget* widget);
    // The same for the window of this id; false when no window of the application has it.
    static bool SetForegroundWindow(WId handle);
    // Whether the widget's window holds the keyboard focus now.
    static bool IsForegroundWidget(QWidget* widget);
    // Keeps a shown window shown when the hint changes.
    static void SetTopMostWindow(QWidget* widget, bool onTop);
};
