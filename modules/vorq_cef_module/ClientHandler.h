#pragma once

#include "vorq_cef_core/ICefWebView.h"
#include "vorq_cef_module_export.h"

#include <QKeySequence>
#include <QObject>
#include <QUrl>

#include <functional>
#include <vector>

class QCefWebListener;
class QWebEnginePage;
class QWebEngineDownloadItem;
class QWebEngineUrlRequestInfo;
class QWebEngineUrlRequestInterceptor;

// The policy of one view's pages (popups share their opener's): which navigations
// stay, which go to the system browser, which requests change, what menus, keys,
// dialogs, errors and page calls become. Main thread only; each callback reports to the
// listener it is given.
class VORQ_CEF_MODULE_EXPORT ClientHandler : public QObject
{
    Q_OBJECT
public:
    enum MenuCommand
    {
        MenuBack = 100,
        MenuForward = 101,
        MenuReload = 102,
        MenuCopy = 113,
        MenuCheck = 26500,
        MenuCopyPicture = 26503,
        MenuCopyImageAddress = 26504
    };
    struct MenuParams
    {
        bool onImage = false;
        bool hasSelection = false;
        QUrl sourceUrl;
        bool canGoBack = false;
        bool canGoForward = false;
    };
    // id 0 is a separator.
    struct MenuItem
    {
        int id = 0;
        QString label;
        QKeySequence accelerator;
        bool enabled = true;
    };
    // Where a page's new window goes.
    enum class PopupRoute
    {
        Dropped,
        Outside,
        SameView,
        PopupWindow
    };
    using SaveFileChooser = std::function<QString(const QString& suggestedPath)>;

    explicit ClientHandler(QObject* parent = nullptr);
    ~ClientHandler() override;

    void SetViewInfo(BrowserType type, const QString& pluginId);
    BrowserType GetBrowserType() const { return m_browserType; }
    QString GetPluginId() const { return m_pluginId; }
    // Set as the request interceptor of each page it serves.
    QWebEngineUrlRequestInterceptor* GetRequestInterceptor() const { return m_interceptor; }

    // Loads and display.
    void OnLoadingStateChange(QCefWebListener* listener, bool isLoading, bool canGoBack, bool canGoForward);
    // Every main-frame load end applies the screen's scale as the zoom.
    void OnLoadEnd(QWebEnginePage* page);
    void OnLoadError(QCefWebListener* listener, int errorCode, const QString& errorText, const QString& failedUrl);
    void OnResourceLoadFailed(QCefWebListener* listener, const QString& url);
    void OnRenderProcessTerminated(QCefWebListener* listener, const QString& url, int status);
    void ReportZoomPercent(QCefWebListener* listener, QWebEnginePage* page);
    void ZoomIn(QWebEnginePage* page);
    void ZoomOut(QWebEnginePage* page);
    void ZoomReset(QWebEnginePage* page);

    // Navigation and requests. True cancels; startedByView for the view's own loads,
    // reloads and history steps, which stay whatever the kind of view. Of the schemes
    // of other programs only mail and command links pass, which the engine then opens
    // through the system only after a click of the user.
    bool OnBeforeBrowse(QCefWebListener* listener, const QUrl& url, bool startedByView);
    PopupRoute OnBeforePopup(QCefWebListener* listener, const QUrl& targetUrl);
    void OnBeforeResourceLoad(QWebEngineUrlRequestInfo& info);
    // Cameras and microphones for pages of the home domain only; nothing else a page
    // asks for (the screen, place, notifications, the pointer) is granted.
    static bool OnPermissionRequest(const QUrl& securityOrigin, int feature);
    // Where a download goes; a file dialog with the suggested path unless set.
    static void SetSaveFileChooser(SaveFileChooser chooser);

    // Menus, keys, downloads, page calls.
    std::vector<MenuItem> OnBeforeContextMenu(QCefWebListener* listener, const MenuParams& params);
    // False leaves the command to the page (back, forward, copy).
    bool OnContextMenuCommand(QCefWebListener* listener, QWebEnginePage* page, int commandId, const MenuParams& params);
    // True when the key is used up as a shortcut.
    bool OnKeyEvent(QCefWebListener* listener, uint keyCode, uint modifier);
    void OnBeforeDownload(QWebEngineDownloadItem* download);
    // A call from the page: origin is empty for the top frame, else the calling frame's.
    // True when it was taken (delivered or dropped for its domain).
    bool OnProcessMessageReceived(QCefWebListener* listener, const QUrl& mainFrameUrl, qint64 frameId,
                                  const QString& origin, const QString& name, const QString& encodedArgs);

private:
    bool IsOutsideNavigation(const QUrl& url) const;

    BrowserType m_browserType = PanelPage;
    QString m_pluginId;
    QWebEngineUrlRequestInterceptor* m_interceptor;
};
