#pragma once

#include "CefPropertyManager.h"
#include "vorq_cef_core_export.h"

#include <QSize>
#include <QUrl>
#include <QVariantList>
#include <QWeakPointer>
#include <QWidget>

#include <functional>

class QMimeData;
class ICefWebView;

// The kind of a failed main-frame load, by which the view's users choose their error page.
enum CefLoadError : int
{
    CefLoadErrorInternetDisconnected = 1,
    CefLoadErrorProxyConnectionFailed = 4,
    CefLoadErrorCertificateDateInvalid = 5,
    CefLoadErrorOther = 7
};

// The file dialog a page asks for.
enum CefFileDialogMode : int
{
    CefFileDialogOpen = 0,
    CefFileDialogOpenMultiple = 1,
    CefFileDialogOpenFolder = 2,
    CefFileDialogSave = 3
};

// The kind of page or window a view is made for.
enum BrowserType : int
{
    ChatPage = 0,
    PanelPage = 1,
    PluginPage = 2,
    DialogPage = 3,
    ToolsPage = 4,
    MainWebPage = 5
};

Q_DECLARE_METATYPE(CefLoadError)
Q_DECLARE_METATYPE(CefFileDialogMode)

// What a view asks of the code that embeds it; held weakly, every call skipped once
// the delegate is gone.
class VORQ_CEF_CORE_EXPORT ICefWebViewDelegate
{
public:
    virtual ~ICefWebViewDelegate();
    virtual QSize GetDefaultSize() = 0;
    // Modifiers: 1 Alt, 2 Ctrl, 4 Shift.
    virtual bool IsShortcut(uint keyCode, uint modifier) = 0;
    virtual void HandleShortcut(ICefWebView* view, uint keyCode, uint modifier) = 0;
    // A popup view the engine made for the view, to be placed.
    virtual void AttachPopupWindow(ICefWebView* view, ICefWebView* popupView, const QString& url,
                                   bool active) = 0;
    // A popup address to open in the embedding code.
    virtual void CreatePopupWindow(ICefWebView* view, const QString& url, bool active) = 0;
};

// One engine browser shown in a widget. The engine module implements it; the rest of
// the workbench sees only this.
class VORQ_CEF_CORE_EXPORT ICefWebView : public QWidget
{
    Q_OBJECT
public:
    using Callback = std::function<void()>;

    explicit ICefWebView(QWidget* parent = nullptr);
    ~ICefWebView() override;

    CefPropertyManager& GetPropertyManager() { return m_properties; }

    virtual QWeakPointer<ICefWebViewDelegate> GetDelegate() = 0;
    // The name is the view's identifier, passed with each call of its pages.
    virtual void LoadUrl(const QUrl& url, const QString& name) = 0;
    virtual QUrl GetUrl() = 0;
    virtual QUrl GetOriginalUrl() = 0;
    virtual bool CanGoBack() = 0;
    virtual void GoBack() = 0;
    virtual bool CanGoForward() = 0;
    virtual void GoForward() = 0;
    virtual void Navigate(const QString& url) = 0;
    virtual void Reload() = 0;
    virtual void ReloadIgnoreCache() = 0;
    virtual void StopLoad() = 0;
    virtual void LoadHtml(const QString& html) = 0;
    // Answered by SigGetSourceFinish.
    virtual void GetSource() = 0;
    virtual QString GetSourceSync() = 0;
    virtual QString GetTextSync() = 0;
    // 0 before the engine browser exists.
    virtual int GetBrowserId() = 0;
    virtual QString GetInternalId() = 0;
    virtual void AttachDevTools(ICefWebView* inspected) = 0;
    virtual void CloseDevTools() = 0;
    virtual void ShowDevTools(ICefWebView* inspected) = 0;
    virtual void CloseBrowser(bool force) = 0;
    virtual void SetBrowserVisible(bool visible) = 0;
    virtual void SetPopup(bool popup) = 0;
    virtual bool IsPopup() = 0;
    virtual void SetEnableFlag(bool enable) = 0;
    virtual bool GetEnableFlag() = 0;
    virtual void SetEnableGesture(bool enable) = 0;
    virtual void UpdateMouseGesture() = 0;
    // Answered by SigFindResult.
    virtual void Find(int identifier, const QString& text, bool forward, bool matchCase, bool findNext) = 0;
    virtual void StopFinding(bool clearSelection) = 0;
    // False for empty code.
    virtual bool ExecuteJavaScript(const QString& code) = 0;
    virtual bool ExecuteJavaScriptInFrame(const QString& code, qint64 frameId) = 0;
    virtual void ContinueJsDialog(bool success, const QString& userInput) = 0;
    virtual void ContinueFileDialog(bool accept, int selectedFilter, const QStringList& filePaths) = 0;
    virtual void SendProcessMessage(qint64 frameId, const QString& name, const QVariantList& args) = 0;
    virtual void HandleInvoke(ICefWebView* view, const QVariantList& args) = 0;
    // Called by the page-call channel before a default request is dispatched; may only log.
    virtual void JSRequestProcess(const QString& name, qint64 frameId, const QVariantList& args) = 0;
    virtual void SetBrowserFocus() = 0;
    virtual void SetCallback(Callback callback) = 0;
    virtual Callback GetCallback() = 0;
    // Null before the engine browser exists.
    virtual WId GetBrowserWindow() = 0;
    // Answered by SigGetZoomPercent.
    virtual void GetZoomPercent() = 0;
    virtual void ZoomOut() = 0;
    virtual void ZoomIn() = 0;
    virtual void ZoomReset() = 0;
    virtual void Paste() = 0;
    virtual void Copy() = 0;
    virtual void SelectAll() = 0;

signals:
    void SigTitleChanged(const QString& title);
    void SigIconChanged(const QString& iconUrl);
    void SigUrlChanged(const QUrl& url);
    void SigLoadStarted();
    void SigLoadFinished(bool ok = true);
    void SigLoadError(CefLoadError error, const QString& errorText, const QString& failedUrl);
    void SigStateChanged(bool canGoBack, bool canGoForward);
    void SigWindowCloseRequested();
    void SigShowDevTools(bool bVisible);
    void SigShowDialogDevTools();
    void SigFindResult(int identifier, int count, int activeMatchOrdinal, bool finalUpdate);
    void SigFullscreenChanged(bool fullscreen);
    void SigException(const QString& url, int errorCode, const QString& errorMsg, int resCode);
    void SigJsDialogAlert(const QString& message);
    void SigJsDialogConfirm(const QString& message);
    void SigJsDialogPrompt(const QString& message, const QString& defaultPrompt);
    void SigJsDialogUnload(const QString& message);
    void SigFileDialog(CefFileDialogMode fileMode, const QString& title, const QString& defaultPath,
                       const QStringList& acceptFilters, int selectedFilter);
    // Carries the source text.
    void SigGetSourceFinish(const QString& url);
    void SigGetSelectedText(const QString& text);
    void SigContentChanged();
    void SigPrintText(const QString& text);
    void SigAfterCreated();
    void SigGetZoomPercent(double zoomPercent, bool isMax, bool isMin);
    void SigRenderProcessTerminated(const QString& url, int statusCode, const QString& statusString);
    void SigLoadEndHttpError(const QString& url, int httpStatusCode);
    void SigDragFile(const QMimeData* data);
    void SigOpenOutsideUrl(const QString& url);
    void SigHandleWebKeyEevent(uint keyCode, uint modifier);

private:
    CefPropertyManager m_properties;
};
