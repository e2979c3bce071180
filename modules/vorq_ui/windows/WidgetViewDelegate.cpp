#include "WidgetViewDelegate.h"

#include "MainWindow.h"

namespace vorq {

WidgetViewDelegate::~WidgetViewDelegate() = default;

void WidgetViewDelegate::setMainWindow(const QPointer<MainWindow>& window)
{
    m_mainWindow = window;
}

bool WidgetViewDelegate::isFullScreen()
{
    return m_mainWindow && m_mainWindow->isFullScreen();
}

void WidgetViewDelegate::hideMainWindow(bool)
{
    if (m_mainWindow)
        m_mainWindow->hide();
}

void WidgetViewDelegate::minimizeMainWindow()
{
    if (m_mainWindow)
        m_mainWindow->showMinimized();
}

void WidgetViewDelegate::showMainWindow()
{
    if (m_mainWindow)
        m_mainWindow->showMainWindow();
}

void WidgetViewDelegate::panelSplitterDrag(int, int) { }

void WidgetViewDelegate::changePanelWidget(const QString&) { }

} // namespace vorq
