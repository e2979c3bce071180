#pragma once

#include "ICefWebWidget.h"
#include "vorq_browser_export.h"
#include "vorq_cef_core/ICefWebView.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSharedPointer>
#include <QWidget>

class QSplitter;
class QTimer;
class QVBoxLayout;
class ZorvanShortcut;

namespace vorq {

class ToolsRequestInfoHandler;
class WebErrorPageWidget;

// The web widget: one engine view laid out in a widget, its signals turned into the
// interface's callbacks, an error page over a failed load, a reload one second after
// the renderer died, developer tools under the page and the browser's shortcuts.
class VORQ_BROWSER_EXPORT VORQWebCefWidget : public QWidget, public ICefWebWidget
{
    Q_OBJECT
    Q_INTERFACES(vorq::ICefWebWidget)
public:
    // A renderer that dies again within this time after a reload counts as one run...
    static constexpr int CrashRunMs = 60000;
    // ... and after this many reloads in a run the error page stays.
    static constexpr int MaxCrashReloads = 3;
    static constexpr int CrashReloadDelayMs = 1000;
    // How long the note on a refused file drop shows.
    static constexpr int DropRefusedTipMs = 4000;

    // In attach mode no view is made and AttachWebView supplies one.
    VORQWebCefWidget(QWeakPointer<ICefWebViewDelegate> delegate, bool attachMode, QWidget* parent,
                     BrowserType type, ToolsRequestInfoHandler* handler);
    ~VORQWebCefWidget() override;

    QWidget* GetWidget() override { return this; }
    ICefWebView* GetCefWebView() override { return m_view.data(); }
    void AttachWebView(ICefWebView* view) override;
    void LoadUrl(const QString& url, const QString& frameName, bool isLocalFile) override;
    void LoadHtml(const QString& html) override;
    void GoForward() override;
    void GoBack() override;
    void StopLoad() override;
    // Cancels a pending reload after a renderer death; plug-in pages with a tools handler
    // get a fresh address through it.
    void Reload() override;
    void ReloadIgnoreCache() override;
    bool ExecuteJavaScript(const QString& code) override;
    bool ExecuteJavaScriptInFrame(const QString& code, qint64 frameId) override;
    QUrl GetUrl() override;
    QString GetPageSource() override;
    bool CanGoForward() override { return m_canGoForward; }
    bool CanGoBack() override { return m_canGoBack; }
    bool IsLoading() override { return m_isLoading; }
    void SetContentEditable(bool editable) override;
    void SetMouseGestureEnabled(bool enabled) override;
    void UpdateMouseGesture() override;
    void ToggleDevTools() override;
    void ExitFullscreen() override;
    void SetBrowserFocus() override;
    void ZoomOut() override;
    void ZoomIn() override;
    void ZoomReset() override;
    void RequestZoomPercent() override;
    void CloseBrowser(bool force) override;

    // Null until the first load error.
    WebErrorPageWidget* GetErrorPage() const { return m_errorPage; }
    // Null until "DefaultToolsWidget" is first loaded.
    QWidget* GetToolsPanel() const { return m_toolsPanel; }
    QWidget* GetDevToolsView() const;
    bool IsCrashReloadPending() const;

signals:
    void SigJsDialogShown();
    void SigProcessingFinished();

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void SlotTitleChanged(const QString& strTitle);
    void SlotIconChanged(const QString& iconUrl);
    void SlotUrlChanged(const QUrl& url);
    void SlotLoadStarted();
    void SlotLoadFinished(bool success);
    void SlotLoadError(CefLoadError error, const QString& errorText, const QString& failedUrl);
    void SlotStateChanged(bool canGoBack, bool canGoForward);
    void SlotWindowCloseRequested();
    void SlotShowDevTools(bool bVisible);
    void SlotShowDialogDevTools();
    void SlotFullscreenChanged(bool fullscreen);
    void SlotException(const QString& url, int errorCode, const QString& errorMsg, int resCode);
    void SlotJsDialog();
    // No page dialog is shown: each is answered at once, accepted with an empty text.
    void SlotAcceptJsDialog();
    void SlotGetZoomPercent(double zoomPercent, bool isMax, bool isMin);
    void SlotRenderProcessTerminated(const QString& url, int statusCode, const QString& statusString);
    void SlotOpenOutsideUrl(const QString& url);
    void SlotHandleWebKeyEvent(uint keyCode, uint modifier);
    void SlotShortcutActivated(uint key, uint modifiers);
    void SlotCrashReload();

private:
    void SetUpView(ICefWebView* view);
    void SetUpShortcuts();
    void ReloadPage();
    void CancelCrashReload();
    void ShowToolsPanel(bool shown);
    void ShowErrorPage(CefLoadError error, const QString& errorText, const QString& failedUrl);
    QWidget* Content() const;
    void ReportStatus();

    bool m_attachMode;
    bool m_isLoading = true;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    QWidget* m_parent;
    QPointer<ICefWebView> m_view;
    QPointer<ICefWebView> m_devToolsView;
    QSplitter* m_splitter = nullptr;
    WebErrorPageWidget* m_errorPage = nullptr;
    QWidget* m_toolsPanel = nullptr;
    QVBoxLayout* m_layout = nullptr;
    BrowserType m_type;
    ToolsRequestInfoHandler* m_toolsHandler;
    QSharedPointer<ZorvanShortcut> m_shortcut;
    QString m_frameName;
    QTimer* m_reloadTimer = nullptr;
    bool m_devToolsShown = false;
    int m_crashReloads = 0;
    QElapsedTimer m_lastCrash;
};

} // namespace vorq
