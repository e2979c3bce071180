#pragma once

#include "vorq_ui_base_export.h"

#include <QColor>
#include <QFocusFrame>
#include <QPointer>

namespace vorq {

// The mark of the control the keyboard is on, for every window of the program: a ring of
// the skin's accent with a white line inside it (on a side whose ground is of the accent's
// colour, white with a dark line), so that it shows on any background, laid
// over the control's edge above its children, just outside it where its parent leaves room.
// A text field shows its caret instead, a web page its own frame. The mark shows while the
// agent works by keys: a press of the pointer takes it away until a key moves the focus
// again. Installed with the application object; GUI thread only.
class VORQ_UI_BASE_EXPORT FocusMark : public QFocusFrame
{
    Q_OBJECT
public:
    // The control the mark is on now; null while none shows one.
    static QWidget* markedControl();
    // Whether the input the program is acting on came from the keyboard: the last key or
    // pointer button pressed was a key (false before any).
    static bool keyboardInput();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit FocusMark(QWidget* window);
    friend class FocusMarkWatch;

    // What lies under the ring, a colour a side (top, right, bottom, left): on a ground of
    // about the accent's colour (the title bar) that side's ring is white with a dark line
    // inside, on a white one where the accent is dark itself, dark.
    QColor m_grounds[4];
};

} // namespace vorq
