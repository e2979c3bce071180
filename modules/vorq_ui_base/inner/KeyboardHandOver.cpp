#include "KeyboardHandOver.h"

#include <QApplication>
#include <QWidget>

namespace vorq::inner {

KeyboardHandOver::KeyboardHandOver(QWidget* window)
    : m_window(window)
{
}

void KeyboardHandOver::shown()
{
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
    m_returnFocus = nullptr;
    if (!back || !back->isVisible())
        return;
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->window() != m_window)
        return;
    back->window()->activateWindow();
    back->setFocus(Qt::OtherFocusReason);
}

} // namespace vorq::inner
