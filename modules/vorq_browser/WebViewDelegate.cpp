/*
 * Gives engine views a starting size, hands browser shortcuts to BrowserShortcuts, and passes
 * popups to the window with the index of the tab that opened them, as long as that window still
 * exists.
 */
#include "WebViewDelegate.h"

#include "BrowserShortcuts.h"
#include "IBrowserWidget.h"
#include "vorq_ui_base/DpiTool.h"

namespace vorq {

QSize WebViewDelegate::GetDefaultSize()
{
    const int least = DpiTool::scaleDefault(200);
    if (m_window) {
        const QSize area = m_window->GetContentRect().size();
        // Both sides must reach the minimum: at scale 1 an area of 900 by 150 fails on its height,
        // and the default size is used.
        if (area.width() >= least && area.height() >= least)
            return area;
    }
    return DpiTool::scaleDefault(QSize(1360, 620));
}

bool WebViewDelegate::IsShortcut(uint keyCode, uint modifier)
{
    return BrowserShortcuts::IsShortcut(keyCode, modifier);
}

void WebViewDelegate::HandleShortcut(ICefWebView* view, uint keyCode, uint modifier)
{
    BrowserShortcuts::Dispatch(view, keyCode, modifier);
}

void WebViewDelegate::AttachPopupWindow(ICefWebView* view, ICefWebView* popupView, const QString& url, bool active)
{
    const bool taken = m_window && m_window->AddPopupTab(popupView, url, active, m_window->IndexOfWidget(view));
    // Deletion waits for the event loop, so the popup view outlives this call.
    if (!taken && popupView)
        popupView->deleteLater();
}

void WebViewDelegate::CreatePopupWindow(ICefWebView* view, const QString& url, bool active)
{
    if (m_window)
        m_window->OpenUrl(url, active, m_window->IndexOfWidget(view), QString(), PluginPage, nullptr, true);
}

void WebViewDelegate::SetBrowserWidget(IBrowserWidget* window)
{
    m_window = window;
}

} // namespace vorq
