#pragma once

#include "vorq_browser_export.h"

#include <QObject>
#include <QUrl>

#include <functional>

class ICefWebView;
class QWidget;

namespace vorq {

// One web page in a widget, as the rest of the workbench sees it. The callbacks are
// called only while set; setting an empty function clears one.
class VORQ_BROWSER_EXPORT ICefWebWidget
{
public:
    using TitleChanged = std::function<void(const QString& title)>;
    using IconChanged = std::function<void(const QString& iconUrl)>;
    using StatusChanged = std::function<void(bool isLoading, bool canGoBack, bool canGoForward)>;
    using UrlChanged = std::function<void(const QUrl& url)>;
    using LoadStarted = std::function<void()>;
    using LoadFinished = std::function<void(bool success)>;
    using FullscreenChanged = std::function<void(bool fullscreen)>;
    using CloseRequest = std::function<bool()>;
    using ZoomPercent = std::function<void(double percent, bool isMax, bool isMin)>;

    virtual ~ICefWebWidget();

    virtual QWidget* GetWidget() = 0;
    // Null until a view exists.
    virtual ICefWebView* GetCefWebView() = 0;
    // Only a widget built for attaching takes the view.
    virtual void AttachWebView(ICefWebView* view) = 0;
    // The frame name is the name the page's requests are known by.
    virtual void LoadUrl(const QString& url, const QString& frameName, bool isLocalFile) = 0;
    virtual void LoadHtml(const QString& html) = 0;
    virtual void GoForward() = 0;
    virtual void GoBack() = 0;
    virtual void StopLoad() = 0;
    virtual void Reload() = 0;
    virtual void ReloadIgnoreCache() = 0;
    // False for empty code or without a view.
    virtual bool ExecuteJavaScript(const QString& code) = 0;
    virtual bool ExecuteJavaScriptInFrame(const QString& code, qint64 frameId) = 0;
    virtual QUrl GetUrl() = 0;
    virtual QString GetPageSource() = 0;
    virtual bool CanGoForward() = 0;
    virtual bool CanGoBack() = 0;
    virtual bool IsLoading() = 0;
    virtual void SetContentEditable(bool editable) = 0;
    virtual void SetMouseGestureEnabled(bool enabled) = 0;
    virtual void UpdateMouseGesture() = 0;
    virtual void ToggleDevTools() = 0;
    virtual void ExitFullscreen() = 0;
    virtual void SetBrowserFocus() = 0;
    virtual void ZoomOut() = 0;
    virtual void ZoomIn() = 0;
    virtual void ZoomReset() = 0;
    // Answered through the zoom-percent callback.
    virtual void RequestZoomPercent() = 0;
    virtual void CloseBrowser(bool force) = 0;

    void SetTitleChangedCallback(TitleChanged callback) { m_titleChanged = std::move(callback); }
    void SetIconChangedCallback(IconChanged callback) { m_iconChanged = std::move(callback); }
    void SetStatusChangedCallback(StatusChanged callback) { m_statusChanged = std::move(callback); }
    void SetUrlChangedCallback(UrlChanged callback) { m_urlChanged = std::move(callback); }
    void SetLoadStartedCallback(LoadStarted callback) { m_loadStarted = std::move(callback); }
    void SetLoadFinishedCallback(LoadFinished callback) { m_loadFinished = std::move(callback); }
    void SetFullscreenChangedCallback(FullscreenChanged callback) { m_fullscreenChanged = std::move(callback); }
    // The page asked to close its window.
    void SetWindowCloseCallback(CloseRequest callback) { m_windowClose = std::move(callback); }
    // The user asked to close the page with the close key.
    void SetTryClosePageCallback(CloseRequest callback) { m_tryClosePage = std::move(callback); }
    void SetZoomPercentCallback(ZoomPercent callback) { m_zoomPercent = std::move(callback); }

protected:
    TitleChanged m_titleChanged;
    IconChanged m_iconChanged;
    StatusChanged m_statusChanged;
    UrlChanged m_urlChanged;
    LoadStarted m_loadStarted;
    LoadFinished m_loadFinished;
    FullscreenChanged m_fullscreenChanged;
    CloseRequest m_windowClose;
    CloseRequest m_tryClosePage;
    ZoomPercent m_zoomPercent;
};

} // namespace vorq

Q_DECLARE_INTERFACE(vorq::ICefWebWidget, "ICefWebWidget")
