#pragma once

#include "vorq_ui_base_export.h"

#include <QObject>
#include <QWindow>

#include <functional>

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
    // Whether a window came to the front: told from the event loop once it holds the
    // keyboard focus (true) or half a second after the request (false, logged: the window
    // system or its window manager refused). Never told once the window has gone.
    using Activated = std::function<void(bool active)>;
    // Shows and raises the widget's window and asks the window system to activate it; returns
    // at once, before any answer (false only without a widget).
    static bool SetForegroundWidget(QWidget* widget, Activated activated = nullptr);
    static bool SetForegroundWindow(QWidget* widget, Activated activated = nullptr);
    // The same for the window of this id; false when no window of the application has it.
    static bool SetForegroundWindow(WId handle, Activated activated = nullptr);
    // Who holds the keyboard, as the window system tells it: no window at all (none, the
    // root, or the window manager's own window, where a manager leaves it when it finds no
    // window to give it to), the widget's window, another of this program's windows, or
    // another program's. Unknown outside X11.
    enum class KeyboardHolder
    {
        Unknown,
        NoWindow,
        TheWindow,
        ThisProgram,
        OtherProgram,
    };
    static KeyboardHolder KeyboardHeldBy(const QWidget* widget = nullptr);
    // Keeps a shown window shown when the hint changes.
    static void SetTopMostWindow(QWidget* widget, bool onTop);
    // The place of the shown window as the X server has it becomes the widget's own: Qt
    // may miss the window manager's placing of a frameless dialog and keep it at 0,0, and
    // its coordinates (and what screen readers are told) would be off.
    static void TakeServerPlace(QWidget* widget);
};
