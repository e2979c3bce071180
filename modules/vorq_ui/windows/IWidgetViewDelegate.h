#pragma once

#include <QString>

// What a page inside the main window may ask of the window itself. Pages hold it by a
// weak pointer and lock it before each call: once the window drops or replaces its
// delegate, the pointer turns null and the page calls nothing.
class IWidgetViewDelegate
{
public:
    virtual ~IWidgetViewDelegate() = default;

    virtual bool isFullScreen() = 0;
    // The window hides whatever the flag says; it is passed on for callers that set it.
    virtual void hideMainWindow(bool flag) = 0;
    virtual void minimizeMainWindow() = 0;
    // Shows the window normally and brings it to the front.
    virtual void showMainWindow() = 0;
    // The reception screen's session column and chat widths while a splitter moves.
    virtual void panelSplitterDrag(int sessionWidth, int chatWidth) = 0;
    // Switches the left bar to the page of that name (classic layout only).
    virtual void changePanelWidget(const QString& name) = 0;
};
