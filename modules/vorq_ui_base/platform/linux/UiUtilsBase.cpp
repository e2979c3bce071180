#include "UiUtilsBase.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

void UiUtilsBase::FlashWindow(QWidget* widget)
{
    if (widget)
        QApplication::alert(widget);
}

void UiUtilsBase::StopFlashWindow(QWidget*) {}

bool UiUtilsBase::SetForegroundWidget(QWidget* widget)
{
    if (!widget)
        return false;
    QWidget* window = widget->window();
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
    return window->windowHandle() != nullptr;
}

bool UiUtilsBase::SetForegroundWindow(QWidget* widget)
{
    return SetForegroundWidget(widget);
}

bool UiUtilsBase::SetForegroundWindow(WId handle)
{
    if (!handle)
        return false;
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle() && window->winId() == handle) {
            window->show();
            window->raise();
            window->requestActivate();
            return true;
        }
    }
    return false;
}

void UiUtilsBase::SetTopMostWindow(QWidget* widget, bool onTop)
{
    if (!widget)
        return;
    QWidget* window = widget->window();
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Changing a window flag hides the window; a shown window is shown again.
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible)
        window->show();
}
