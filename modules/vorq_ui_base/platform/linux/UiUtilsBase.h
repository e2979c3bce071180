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
    // Asks the desktop to draw attention to the widget's window (QApplication::alert).
    static void FlashWindow(QWidget* widget);
    // The desktop ends the attention itself once the window is active.
    static void StopFlashWindow(QWidget* widget);
    // Shows, raises and activates the widget's window; false for null.
    static bool SetForegroundWidget(QWidget* widget);
    static bool SetForegroundWindow(QWidget* widget);
    // The same for the window of this id; false when no window of the application has it.
    static bool SetForegroundWindow(WId handle);
    // Keeps a shown window shown when the hint changes.
    static void SetTopMostWindow(QWidget* widget, bool onTop);
};
