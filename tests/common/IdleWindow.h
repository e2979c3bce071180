#pragma once

#include "vorq_ui/windows/IWidgetViewDelegate.h"

#include <QString>

namespace testsupport {

// The main window's side for a page shown on its own: never full screen, and every request
// does nothing. A case that records a request overrides that one.
class IdleWindow : public IWidgetViewDelegate
{
public:
    bool isFullScreen() override { return false; }
    void hideMainWindow(bool) override {}
    void minimizeMainWindow() override {}
    void showMainWindow() override {}
    void panelSplitterDrag(int, int) override {}
    void changePanelWidget(const QString&) override {}
};

} // namespace testsupport
