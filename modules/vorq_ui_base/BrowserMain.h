/*
 * Declares the calls through which tab code drives the browser window, and a do-nothing
 * implementation of them. Callers fetch the current implementation with GetBrowser and call it
 * directly; SetBrowser swaps it. Commands on the null object have no effect, and its queries
 * return fixed values.
 */
#pragma once

#include "TabData.h"
#include "vorq_ui_base_export.h"

#include <QRect>

namespace vorq {

class TabContainer;

// The browser main window as the tab framework sees it. Nothing registered gives the
// null object, never null.
class VORQ_UI_BASE_EXPORT IBrowserMain
{
public:
    virtual ~IBrowserMain();

    virtual void ShowBrowser() = 0;
    virtual void HideBrowser() = 0;
    virtual void ActivateBrowser() = 0;
    virtual bool IsBrowserVisible() = 0;
    virtual int GetTabCount() = 0;
    virtual int GetCurrentIndex() = 0;
    virtual int GetHomePageIndex() = 0;
    // The container of the current tab.
    virtual TabContainer* GetCurrentContainer() = 0;
    virtual bool IsTabOpen(TabDataPtr data) = 0;
    virtual bool IsFullScreen() = 0;
    virtual QRect GetTabBarRect() = 0;
    virtual void ShowFullScreen() = 0;
    virtual void ExitFullScreen() = 0;
    virtual void ReloadCurrentTab() = 0;
    virtual bool CloseTab(TabDataPtr data) = 0;
    virtual void ActivateTab(TabDataPtr data) = 0;
    virtual void NewTab() = 0;
    virtual void CloseCurrentTab() = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;

    static IBrowserMain* GetBrowser();
    // Null registers the null object.
    static void SetBrowser(IBrowserMain* browser);

private:
    // Not owned: nothing here deletes it. A window that registers itself has to be unregistered
    // with SetBrowser(nullptr) before it is destroyed, or GetBrowser keeps returning the old
    // address.
    static IBrowserMain* s_mainWindow;
};

// Answers as a window without tabs.
class VORQ_UI_BASE_EXPORT NullBrowserMain : public IBrowserMain
{
public:
    void ShowBrowser() override {}
    void HideBrowser() override {}
    void ActivateBrowser() override {}
    bool IsBrowserVisible() override { return false; }
    // The count is -1, not 0, so a test for zero tabs does not match here.
    int GetTabCount() override { return -1; }
    int GetCurrentIndex() override { return -1; }
    int GetHomePageIndex() override { return -1; }
    // GetBrowser never gives null, but this does: check the container before using it.
    TabContainer* GetCurrentContainer() override { return nullptr; }
    bool IsTabOpen(TabDataPtr) override { return false; }
    bool IsFullScreen() override { return false; }
    // Not an empty rectangle, so isEmpty() cannot tell that no window is registered.
    QRect GetTabBarRect() override { return QRect(0, 0, 30, 10); }
    void ShowFullScreen() override {}
    void ExitFullScreen() override {}
    void ReloadCurrentTab() override {}
    bool CloseTab(TabDataPtr) override { return false; }
    void ActivateTab(TabDataPtr) override {}
    void NewTab() override {}
    void CloseCurrentTab() override {}
    void GoBack() override {}
    void GoForward() override {}
};

} // namespace vorq
