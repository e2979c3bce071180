#pragma once

#include "vorq_browser_export.h"
#include "vorq_cef_core/ICefWebView.h"

#include <QPointer>

namespace vorq {

class IBrowserWidget;

// Answers the engine views of one browser window: their size, the browser shortcuts,
// and popups, which become tabs of the window. Without a window (a stand-alone page)
// popups are not taken in.
class VORQ_BROWSER_EXPORT WebViewDelegate : public ICefWebViewDelegate
{
public:
    // The window's page area when at least 200 by 200 scaled, else 1360 by 620 scaled.
    QSize GetDefaultSize() override;
    bool IsShortcut(uint keyCode, uint modifier) override;
    void HandleShortcut(ICefWebView* view, uint keyCode, uint modifier) override;
    // A popup view no window takes is deleted, so that it never shows as a window.
    void AttachPopupWindow(ICefWebView* view, ICefWebView* popupView, const QString& url, bool active) override;
    void CreatePopupWindow(ICefWebView* view, const QString& url, bool active) override;

    void SetBrowserWidget(IBrowserWidget* window);

private:
    QPointer<IBrowserWidget> m_window;
};

} // namespace vorq
