#pragma once

#include "vorq_ui_base_export.h"

#include <QPointer>

class QWidget;

namespace vorq::inner {

// Where a dialog, popup or panel takes the keyboard from and gives it back to. Shown, it
// remembers the control that had the focus; activated, it focuses its own first control
// when none of its controls has the focus; hidden, it gives the focus back to that control,
// unless the agent has gone on to another window meanwhile. Owned by the window, GUI
// thread only.
class VORQ_UI_BASE_EXPORT KeyboardHandOver
{
public:
    explicit KeyboardHandOver(QWidget* window);

    void shown();
    void activated();
    void hidden();

private:
    QWidget* m_window;
    QPointer<QWidget> m_returnFocus;
};

} // namespace vorq::inner
