#pragma once

#include "IWidgetViewDelegate.h"
#include "vorq_ui_export.h"

#include <QPointer>

namespace vorq {

class MainWindow;

// The main window's answer to its pages: each call goes to the window while it lives and does
// nothing once it is gone (isFullScreen then answers false). The window keeps one across layout
// switches and hands out weak pointers to it.
class VORQ_UI_EXPORT WidgetViewDelegate : public IWidgetViewDelegate
{
public:
    WidgetViewDelegate() = default;
    ~WidgetViewDelegate() override;

    // Replaces the window the calls go to; null detaches the delegate.
    void setMainWindow(const QPointer<MainWindow>& window);

    bool isFullScreen() override;
    void hideMainWindow(bool flag) override;
    void minimizeMainWindow() override;
    void showMainWindow() override;
    void panelSplitterDrag(int sessionWidth, int chatWidth) override;
    void changePanelWidget(const QString& name) override;

private:
    QPointer<MainWindow> m_mainWindow;
};

} // namespace vorq
