/*
 * Relays page requests to the main window through one QPointer that starts null, so a request made
 * before setMainWindow is dropped, not queued for later.
 */
#include "WidgetViewDelegate.h"

#include "MainWindow.h"

namespace vorq {

WidgetViewDelegate::~WidgetViewDelegate() = default;

void WidgetViewDelegate::setMainWindow(const QPointer<MainWindow>& window)
{
    // The QPointer does not own the window and turns null by itself when the window is destroyed.
    m_mainWindow = window;
}

bool WidgetViewDelegate::isFullScreen()
{
    return m_mainWindow && m_mainWindow->isFullScreen();
}

void WidgetViewDelegate::hideMainWindow(bool flag)
{
    if (m_mainWindow)
        m_mainWindow->hideMainWindow(flag);
}

void WidgetViewDelegate::minimizeMainWindow()
{
    if (m_mainWindow)
        m_mainWindow->minimizeMainWindow();
}

void WidgetViewDelegate::showMainWindow()
{
    if (m_mainWindow)
        m_mainWindow->showMainWindow();
}

void WidgetViewDelegate::panelSplitterDrag(int sessionWidth, int chatWidth)
{
    if (m_mainWindow)
        m_mainWindow->PanelSplitterDrag(sessionWidth, chatWidth);
}

void WidgetViewDelegate::changePanelWidget(const QString& name)
{
    // The name is not checked here: an empty one is passed on too.
    if (m_mainWindow)
        m_mainWindow->changePanelWidget(name);
}

} // namespace vorq
