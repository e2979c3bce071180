#include "KeyboardHandOver.h"

#include <QApplication>
#include <QWidget>

namespace vorq::inner {

KeyboardHandOver::KeyboardHandOver(QWidget* window)
    : m_window(window)
    // Cut by this object, not by the window: the window's destruction moves the focus once
    // this is gone.
    , m_focusWatch(QObject::connect(qApp, &QApplication::focusChanged,
                                    [this](QWidget* from, QWidget* to) { focusMoved(from, to); }))
{
}

KeyboardHandOver::~KeyboardHandOver()
{
    QObject::disconnect(m_focusWatch);
}

void KeyboardHandOver::shown()
{
    m_holdsKeyboard = false;
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->window() != m_window)
        m_returnFocus = focused;
}

void KeyboardHandOver::activated()
{
    QWidget* focused = m_window->focusWidget();
    if (focused && focused->isVisible())
        return;
    for (QWidget* next = m_window->nextInFocusChain(); next && next != m_window; next = next->nextInFocusChain())
        if (next->window() == m_window && next->isVisible() && next->isEnabled()
            && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    m_window->setFocus(Qt::OtherFocusReason);
}

void KeyboardHandOver::hidden()
{
    QWidget* back = m_returnFocus.data();
    const bool held = m_holdsKeyboard;
    m_returnFocus = nullptr;
    m_holdsKeyboard = false;
    if (!held || !back || !back->isVisible())
        return;
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->window() != m_window)
        return;
    back->window()->activateWindow();
    back->setFocus(Qt::OtherFocusReason);
}

void KeyboardHandOver::focusMoved(QWidget* from, QWidget* to)
{
    if (to) {
        m_holdsKeyboard = ownsWindowOf(to);
        return;
    }
    // The program lost the keyboard. Hiding the active window drops it before the Hide event
    // comes (on every platform): no other program took it, and the window that hides, or
    // the dialog whose child window hides, may still give it back.
    if (from && ownsWindowOf(from) && from->window()->isHidden())
        return;
    m_holdsKeyboard = false;
}

bool KeyboardHandOver::ownsWindowOf(const QWidget* widget) const
{
    for (const QWidget* window = widget->window(); window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr)
        if (window == m_window)
            return true;
    return false;
}

} // namespace vorq::inner
