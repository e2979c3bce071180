#pragma once

#include "vorq_cef_core/ICefWebView.h"
#include "vorq_cef_module_export.h"

#include <QString>
#include <QStringList>

class JsMessage;
class QMimeData;

// What the engine client reports to the one view it serves. Modifiers: 1 Alt, 2 Ctrl,
// 4 Shift; key codes are virtual-key codes.
class VORQ_CEF_MODULE_EXPORT QCefWebListener
{
public:
    virtual ~QCefWebListener();
    virtual bool HasDelegate() = 0;
    virtual bool IsShortcutKey(uint keyCode, uint modifier) = 0;
    virtual void OnHandleShortcut(uint keyCode, uint modifier) = 0;
    virtual void OnWebKeyEvent(uint keyCode, uint modifier) = 0;
    virtual void OnAddressChanged(const QString& url) = 0;
    virtual void OnTitleChanged(const QString& title) = 0;
    virtual void OnFaviconUrlChanged(const QString& iconUrl) = 0;
    virtual void OnLoadingChanged(bool isLoading) = 0;
    virtual void OnNavigationStateChanged(bool canGoBack, bool canGoForward) = 0;
    virtual void OnShowDialogDevTools() = 0;
    virtual void OnFindResultReady(int identifier, int count, int activeMatchOrdinal, bool finalUpdate) = 0;
    // The message lives only for the call.
    virtual void OnJsMessage(const JsMessage* message) = 0;
    virtual void OnJsDialogAlert(const QString& message) = 0;
    virtual void OnJsDialogConfirm(const QString& message) = 0;
    virtual void OnJsDialogPrompt(const QString& message, const QString& defaultText) = 0;
    virtual void OnJsDialogUnload(const QString& message) = 0;
    virtual void OnOpenFileDialog(CefFileDialogMode mode, const QString& title, const QString& defaultFilePath,
                                  const QStringList& acceptFilters, int selectedFilter) = 0;
    virtual void OnLoadFailed(CefLoadError error, const QString& errorText, const QString& failedUrl) = 0;
    virtual void OnException(const QString& url, int errorCode, const QString& errorText, int httpStatus) = 0;
    virtual void OnRendererTerminated(const QString& url, int status, const QString& statusName) = 0;
    virtual void OnFullscreenModeChanged(bool fullscreen) = 0;
    virtual void OnRequestInternalId() = 0;
    // The receivers of the signal it becomes own nothing: the data goes with the view.
    virtual void OnDragFile(QMimeData* data) = 0;
    virtual void OnOpenOutsideUrl(const QString& url) = 0;
    virtual void OnZoomPercent(double percent, bool isMax, bool isMin) = 0;
    // To the page's frame (-1: the top frame), as the view's operation of that name.
    virtual void SendProcessMessage(qint64 frameId, const QString& name, const QVariantList& args) = 0;
};
