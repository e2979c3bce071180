#pragma once

#include "QCefWebListener.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_cef_module_export.h"

class QCefWebViewPrivate;
class QWebEnginePage;

// The engine's web view: one page in a widget, created 100 ms after the last LoadUrl,
// in the profile of the account current when the view was made. Main thread only.
class VORQ_CEF_MODULE_EXPORT QCefWebView : public ICefWebView, public QCefWebListener
{
    Q_OBJECT
public:
    QCefWebView(QWeakPointer<ICefWebViewDelegate> delegate, QWidget* parent, BrowserType type);
    ~QCefWebView() override;

    // Null until the page exists.
    QWebEnginePage* GetPage() const;
    BrowserType GetBrowserType() const { return m_browserType; }
    // The longest GetSourceSync and GetTextSync wait.
    static constexpr int SourceWaitMs = 5000;
    // Ends the page of every view, with its tools and the windows waiting for their
    // address, before the engine ends; the views stay, empty, and make no page again.
    static void EndAllPages();
    // Loads again the pages of the program's own packages (local files): they read the
    // program's language as they load, so a switch reaches the ones already shown. A
    // server's page takes the new language at its next load.
    static void ReloadOwnPages();

    QWeakPointer<ICefWebViewDelegate> GetDelegate() override;
    void LoadUrl(const QUrl& url, const QString& pluginId) override;
    QUrl GetUrl() override;
    QUrl GetOriginalUrl() override;
    bool CanGoBack() override;
    void GoBack() override;
    bool CanGoForward() override;
    void GoForward() override;
    void Navigate(const QString& url) override;
    void Reload() override;
    void ReloadIgnoreCache() override;
    void StopLoad() override;
    void LoadHtml(const QString& html) override;
    void GetSource() override;
    QString GetSourceSync() override;
    QString GetTextSync() override;
    int GetBrowserId() override;
    QString GetInternalId() override;
    void AttachDevTools(ICefWebView* inspected) override;
    void CloseDevTools() override;
    void ShowDevTools(ICefWebView* inspected) override;
    void CloseBrowser(bool force) override;
    void SetBrowserVisible(bool visible) override;
    void SetPopup(bool popup) override;
    bool IsPopup() override;
    void SetEnableFlag(bool enable) override;
    bool GetEnableFlag() override;
    void SetEnableGesture(bool enable) override;
    void UpdateMouseGesture() override;
    void Find(int identifier, const QString& text, bool forward, bool matchCase, bool findNext) override;
    void StopFinding(bool clearSelection) override;
    bool ExecuteJavaScript(const QString& code) override;
    bool ExecuteJavaScriptInFrame(const QString& code, qint64 frameId) override;
    void ContinueJsDialog(bool success, const QString& userInput) override;
    void ContinueFileDialog(bool accept, int selectedFilter, const QStringList& filePaths) override;
    void SendProcessMessage(qint64 frameId, const QString& name, const QVariantList& args) override;
    void HandleInvoke(ICefWebView* view, const QVariantList& args) override;
    void JSRequestProcess(const QString& name, qint64 frameId, const QVariantList& args) override;
    void SetBrowserFocus() override;
    void SetCallback(Callback callback) override;
    Callback GetCallback() override;
    WId GetBrowserWindow() override;
    void GetZoomPercent() override;
    void ZoomOut() override;
    void ZoomIn() override;
    void ZoomReset() override;
    void Paste() override;
    void Copy() override;
    void SelectAll() override;

    bool HasDelegate() override;
    bool IsShortcutKey(uint keyCode, uint modifier) override;
    void OnHandleShortcut(uint keyCode, uint modifier) override;
    void OnWebKeyEvent(uint keyCode, uint modifier) override;
    void OnAddressChanged(const QString& url) override;
    void OnTitleChanged(const QString& title) override;
    void OnFaviconUrlChanged(const QString& iconUrl) override;
    void OnLoadingChanged(bool isLoading) override;
    void OnNavigationStateChanged(bool canGoBack, bool canGoForward) override;
    void OnShowDialogDevTools() override;
    void OnFindResultReady(int identifier, int count, int activeMatchOrdinal, bool finalUpdate) override;
    void OnJsMessage(const JsMessage* message) override;
    void OnJsDialogAlert(const QString& message) override;
    void OnJsDialogConfirm(const QString& message) override;
    void OnJsDialogPrompt(const QString& message, const QString& defaultText) override;
    void OnJsDialogUnload(const QString& message) override;
    void OnOpenFileDialog(CefFileDialogMode mode, const QString& title, const QString& defaultFilePath,
                          const QStringList& acceptFilters, int selectedFilter) override;
    void OnLoadFailed(CefLoadError error, const QString& errorText, const QString& failedUrl) override;
    void OnException(const QString& url, int errorCode, const QString& errorText, int httpStatus) override;
    void OnRendererTerminated(const QString& url, int status, const QString& statusName) override;
    void OnFullscreenModeChanged(bool fullscreen) override;
    void OnRequestInternalId() override;
    void OnDragFile(QMimeData* data) override;
    void OnOpenOutsideUrl(const QString& url) override;
    void OnZoomPercent(double percent, bool isMax, bool isMin) override;

signals:
    void SigJsMessage(qint64 frameId, const QString& pluginId, const QString& name, const QVariantList& args,
                      const QString& frameOrigin);
    void SigHandleShortcut(uint keyCode, uint modifier);
    void SigDownloadIcon(QPointer<ICefWebView> view, const QString& iconUrl);
    void SigGetInternalId();

public slots:
    void SlotBroadcastEvent(const QString& eventName, const QString& eventData);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class QCefWebViewPrivate;
    void CreateBrowser();
    QString WaitForPageText(bool source);

    QCefWebViewPrivate* d;
    BrowserType m_browserType;
};
