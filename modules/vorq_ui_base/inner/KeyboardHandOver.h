#pragma once

#include "vorq_ui_base_export.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QWidget;

namespace vorq::inner {

// Where the keyboard goes when a window, page or layout of the program changes, and where a
// dialog, popup or panel takes it from and gives it back to.
//
// As an object, owned by its window (GUI thread only): shown, the window remembers the
// control that had the focus; activated, it focuses its own first field (or first control)
// when none of its controls has the focus; hidden, it gives the focus back to that control
// only when the keyboard was still its own (or one of its child windows') as it went, and
// keeps it there should the window manager hand the window behind it the keyboard instead:
// a window that never took the keyboard, or lost it to another window or another program
// meanwhile, leaves the keyboard where it is.
//
// Its static part walks the controls in the order drawn on the screen, as the agent reads
// the window: pane by pane as its layouts lay them out, within a pane by line from the top,
// each from the left; never in the order they were made. Every window of the program keeps
// its Tab chain in that order: ordered as it shows and whenever a control of it shows.
class VORQ_UI_BASE_EXPORT KeyboardHandOver
{
public:
    explicit KeyboardHandOver(QWidget* window);
    ~KeyboardHandOver();
    KeyboardHandOver(const KeyboardHandOver&) = delete;
    KeyboardHandOver& operator=(const KeyboardHandOver&) = delete;

    // activates: whether the window takes the keyboard as it shows (not an offer that comes
    // up by itself over what the agent is typing).
    void shown(bool activates = true);
    void activated();
    void hidden();

    // Whether the window is one of the program's that take the keyboard: one with a hand-over
    // that takes it as it shows or has taken it since.
    static bool takesKeyboard(const QWidget* window);

    // The controls inside the area that take Tab, shown and enabled, in the order drawn.
    static QList<QWidget*> drawnStops(const QWidget* area);
    // Every widget inside the area not hidden, in the same order: the area first, each just
    // before its own contents; child windows left out.
    static QList<QWidget*> drawnWidgets(const QWidget* area);
    // The window's Tab chain to the order drawn: each choice group's stop its checked
    // choice, then Tab and Shift+Tab walk drawnStops round.
    static void orderChain(QWidget* window);
    // Of the choices of one exclusive group, the checked one shown is the group's only Tab
    // stop; with none, every choice that takes the keyboard is one.
    static void holdTabOnChecked(const QList<QAbstractButton*>& choices);
    // The area's first control in that order, leaving out a title bar, a window's own
    // buttons (its close box) and the links of a text; null when none.
    static QWidget* firstStop(const QWidget* area);
    // The area's first field (a text box, a list, a choice: its checked one), else its
    // first control.
    static QWidget* firstField(const QWidget* area);
    // Whether the control is a window's own button (close, minimise, maximise) or one of a
    // title bar.
    static bool windowButton(const QWidget* control, const QWidget* area);
    // The stop after (or before) the control among the area's stops that pass, in the order
    // drawn and round; the control itself when no other passes.
    static QWidget* nextDrawn(QWidget* from, const QWidget* area, bool forward,
                              const std::function<bool(const QWidget*)>& passes = {});
    // The keyboard to the area's first control; false when it has none to go to.
    static bool place(QWidget* area);
    // Whether the keyboard is in the area (on it or one of its controls) of a window on the
    // screen, or its window, active, has it on no control: only then may a control of the
    // area take it without the agent's asking (a page that loads or a tab that closes).
    static bool inArea(const QWidget* area);

private:
    void focusMoved(QWidget* from, QWidget* to);
    bool ownsWindowOf(const QWidget* widget) const;

    QWidget* m_window;
    QPointer<QWidget> m_returnFocus;
    // Whether the keyboard is in the window (or a child window of it) since it last came there.
    bool m_holdsKeyboard = false;
    bool m_activatesOnShow = true;
    bool m_activeSinceShown = false;
    QMetaObject::Connection m_focusWatch;
};

} // namespace vorq::inner
