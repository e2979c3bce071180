#include "ClientHandler.h"

#include "LoadErrors.h"
#include "QCefWebListener.h"
#include "ValueConversion.h"
#include "vorq_base/LogMask.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_cef_common/CefHandler.h"
#include "vorq_cef_common/PageTrust.h"
#include "vorq_cef_common/ZoomPercent.h"
#include "vorq_cef_core/CefLogger.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QWebEngineDownloadItem>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

#include <cmath>

namespace {

const double zoomBase = 1.2;

// The schemes the engine loads itself; every other one belongs to another program.
bool isEngineScheme(const QString& scheme)
{
    static const QStringList schemes{QStringLiteral("chrome"), QStringLiteral("http"),  QStringLiteral("https"),
                                     QStringLiteral("ftp"),    QStringLiteral("file"),  QStringLiteral("smtp"),
                                     QStringLiteral("about"),  QStringLiteral("data"),  QStringLiteral("blob"),
                                     QStringLiteral("devtools"), QStringLiteral("chrome-error"), QStringLiteral("qrc")};
    return schemes.contains(scheme);
}

// Mail links and the maker's command links, the only ones handed to other programs.
bool isHandedOutScheme(const QString& scheme)
{
    return scheme == QLatin1String("mailto") || scheme == QLatin1String("zorvanworkstation");
}

bool isCommandUrl(const QString& url)
{
    return url.contains(QLatin1String("zorvanonlineclient/OpenAPI"))
           || url.contains(QLatin1String("zorvanworkstation://command=open"));
}

ClientHandler::SaveFileChooser& saveFileChooser()
{
    static ClientHandler::SaveFileChooser chooser = [](const QString& suggested) {
        return QFileDialog::getSaveFileName(nullptr, QString(), suggested);
    };
    return chooser;
}

double zoomLevel(QWebEnginePage* page)
{
    return std::log(page->zoomFactor()) / std::log(zoomBase);
}

// One step through the table of zoom factors; none past its ends.
void stepZoom(QWebEnginePage* page, std::tuple<bool, double> (*step)(double level))
{
    bool valid = false;
    double level = 0;
    std::tie(valid, level) = step(zoomLevel(page));
    if (valid)
        page->setZoomFactor(std::pow(zoomBase, level));
}

class RequestInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    explicit RequestInterceptor(ClientHandler* handler)
        : QWebEngineUrlRequestInterceptor(handler)
        , m_handler(handler)
    {
    }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override { m_handler->OnBeforeResourceLoad(info); }

private:
    ClientHandler* m_handler;
};

} // namespace

ClientHandler::ClientHandler(QObject* parent)
    : QObject(parent)
    , m_interceptor(new RequestInterceptor(this))
{
    qRegisterMetaType<CefLoadError>("CefLoadError");
    qRegisterMetaType<CefFileDialogMode>("CefFileDialogMode");
}

ClientHandler::~ClientHandler()
{
    qDebug() << "ClientHandler destruct";
}

void ClientHandler::SetViewInfo(BrowserType type, const QString& pluginId)
{
    m_browserType = type;
    m_pluginId = pluginId;
}

void ClientHandler::SetSaveFileChooser(SaveFileChooser chooser)
{
    saveFileChooser() = std::move(chooser);
}

void ClientHandler::OnLoadingStateChange(QCefWebListener* listener, bool isLoading, bool canGoBack, bool canGoForward)
{
    listener->OnNavigationStateChanged(canGoBack, canGoForward);
    listener->OnLoadingChanged(isLoading);
}

void ClientHandler::OnLoadEnd(QWebEnginePage* page)
{
    page->setZoomFactor(CefCommon::Instance()->GetScaleValue());
}

void ClientHandler::OnLoadError(QCefWebListener* listener, int errorCode, const QString& errorText,
                                const QString& failedUrl)
{
    qDebug().noquote() << "OnLoadError: " + errorText;
    if (errorCode == -3 || errorCode == -302)
        return;
    CefLogger::Instance()->Info(QStringLiteral("Failed to load URL %1 with error %2 (%3).")
                                    .arg(LogMask::url(failedUrl), errorText, QString::number(errorCode)));
    listener->OnLoadFailed(LoadErrorKind(errorCode), LoadErrorText(errorText, errorCode), failedUrl);
    listener->OnAddressChanged(failedUrl);
    listener->OnException(failedUrl, errorCode, errorText, 0);
}

void ClientHandler::OnResourceLoadFailed(QCefWebListener* listener, const QString& url)
{
    const int failed = -2;
    listener->OnException(url, failed, LoadErrorText(QString(), failed), 0);
}

void ClientHandler::OnRenderProcessTerminated(QCefWebListener* listener, const QString& url, int status)
{
    listener->OnRendererTerminated(url, status, TerminationStatusName(status));
}

void ClientHandler::ReportZoomPercent(QCefWebListener* listener, QWebEnginePage* page)
{
    const double percent = ZoomPercent::ZoomLevel2Percent(zoomLevel(page));
    listener->OnZoomPercent(percent, ZoomPercent::IsMaxPercent(percent), ZoomPercent::IsMinPercent(percent));
}

void ClientHandler::ZoomIn(QWebEnginePage* page)
{
    stepZoom(page, &ZoomPercent::CalculateZoomInLevel);
}

void ClientHandler::ZoomOut(QWebEnginePage* page)
{
    stepZoom(page, &ZoomPercent::CalculateZoomOutLevel);
}

void ClientHandler::ZoomReset(QWebEnginePage* page)
{
    page->setZoomFactor(1.0);
}

bool ClientHandler::IsOutsideNavigation(const QUrl& url) const
{
    switch (m_browserType) {
    case ChatPage:
    case DialogPage: return true;
    case ToolsPage: return !PageTrust::IsHomeUrl(url);
    default: return false;
    }
}

bool ClientHandler::OnBeforeBrowse(QCefWebListener* listener, const QUrl& url, bool startedByView)
{
    const QString scheme = url.scheme().toLower();
    if (!isEngineScheme(scheme)) {
        // Another program's link: only mail and command links go to the system, and the
        // engine hands them over only after the user's own click.
        if (isHandedOutScheme(scheme))
            return false;
        qWarning().noquote() << "refused the link of scheme" << scheme;
        return true;
    }
    if (CefCommon::Instance()->GetInternalId())
        listener->OnRequestInternalId();
    if (startedByView || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    if (IsOutsideNavigation(url)) {
        listener->OnOpenOutsideUrl(url.toString());
        return true;
    }
    return false;
}

ClientHandler::PopupRoute ClientHandler::OnBeforePopup(QCefWebListener* listener, const QUrl& targetUrl)
{
    if (!listener->HasDelegate())
        return PopupRoute::Dropped;
    switch (m_browserType) {
    case ToolsPage:
        if (PageTrust::IsHomeUrl(targetUrl))
            return PopupRoute::SameView;
        listener->OnOpenOutsideUrl(targetUrl.toString());
        return PopupRoute::Outside;
    case ChatPage:
    case PanelPage:
    case PluginPage:
    case DialogPage:
    case MainWebPage: listener->OnOpenOutsideUrl(targetUrl.toString()); return PopupRoute::Outside;
    default: return PopupRoute::PopupWindow;
    }
}

void ClientHandler::OnBeforeResourceLoad(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    if (isCommandUrl(url.toString())) {
        info.block(true);
        return;
    }
    // A packaged page reads the files of its own package and, as pictures, the copies the
    // workbench kept of its chats' pictures; nothing else on the disk.
    const QString package = PageTrust::PackageFolderOf(info.firstPartyUrl());
    const bool keptPicture =
        info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeImage && PageTrust::IsKeptPicture(url);
    if (!package.isEmpty() && url.isLocalFile() && PageTrust::PackageFolderOf(url) != package && !keptPicture) {
        qDebug().noquote() << "blocked a packaged page's read outside its package";
        info.block(true);
        return;
    }
    if (m_browserType != DialogPage)
        return;
    const CefSetting setting = CefCommon::Instance()->GetCefSetting();
    if (setting.GetGatewayHosts().contains(url.host()) && !setting.GetGatewayOrigin().isEmpty())
        info.setHttpHeader("Origin", setting.GetGatewayOrigin().toUtf8());
}

bool ClientHandler::OnPermissionRequest(const QUrl& securityOrigin, int feature)
{
    switch (feature) {
    case QWebEnginePage::MediaAudioCapture:
    case QWebEnginePage::MediaVideoCapture:
    case QWebEnginePage::MediaAudioVideoCapture: return PageTrust::IsHomeUrl(securityOrigin);
    // The engine shows no picker of what to share: a grant would hand over the whole screen.
    default: return false;
    }
}

std::vector<ClientHandler::MenuItem> ClientHandler::OnBeforeContextMenu(QCefWebListener* listener,
                                                                        const MenuParams& params)
{
    std::vector<MenuItem> items;
    if (m_browserType == ChatPage) {
        if (listener->HasDelegate())
            listener->SendProcessMessage(-1, QStringLiteral("process_message_javascript"),
                                         {m_pluginId, QStringLiteral("CefMsgClickMenu"),
                                          QStringLiteral("select html text")});
        return items;
    }
    if (params.onImage) {
        items.push_back({MenuCopyPicture, QObject::tr("Copy picture"), {}, true});
        items.push_back({MenuCopyImageAddress, QObject::tr("Copy image address"), {}, true});
    }
    if (params.hasSelection)
        items.push_back({MenuCopy, QObject::tr("Copy (C)"), QKeySequence(Qt::CTRL | Qt::Key_C), true});
    if (items.empty()) {
        items.push_back({MenuBack, QObject::tr("Back(B)"), QKeySequence(Qt::ALT | Qt::Key_Left), params.canGoBack});
        items.push_back({MenuForward, QObject::tr("Forward(F)"), QKeySequence(Qt::ALT | Qt::Key_Right), params.canGoForward});
        items.push_back({MenuReload, QObject::tr("Reload(R)"), QKeySequence(Qt::CTRL | Qt::Key_R), true});
        items.push_back({0, QString(), {}, true});
        items.push_back({MenuCheck, QObject::tr("Check"), {}, true});
    }
    return items;
}

bool ClientHandler::OnContextMenuCommand(QCefWebListener* listener, QWebEnginePage* page, int commandId,
                                         const MenuParams& params)
{
    switch (commandId) {
    case MenuReload: page->load(page->url()); return true;
    case MenuCheck:
        if (!listener->HasDelegate())
            return false;
        listener->OnShowDialogDevTools();
        return true;
    case MenuCopyPicture: CefHandler::Instance()->CopyImage(params.sourceUrl.toString()); return true;
    case MenuCopyImageAddress: CefHandler::Instance()->CopyUrl(params.sourceUrl.toString()); return true;
    default: return false;
    }
}

bool ClientHandler::OnKeyEvent(QCefWebListener* listener, uint keyCode, uint modifier)
{
    const uint keyD = 68;
    const uint ctrl = 2;
    if (listener->HasDelegate() && listener->IsShortcutKey(keyCode, modifier)) {
        listener->OnHandleShortcut(keyCode, modifier);
        return true;
    }
    if (m_browserType == ChatPage || m_browserType == PluginPage || (keyCode == keyD && modifier == ctrl))
        listener->OnWebKeyEvent(keyCode, modifier);
    return false;
}

void ClientHandler::OnBeforeDownload(QWebEngineDownloadItem* download)
{
    const QString suggested = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
    const QString chosen = saveFileChooser()(suggested);
    if (chosen.isEmpty()) {
        download->cancel();
        return;
    }
    const QFileInfo target(chosen);
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    download->accept();
}

bool ClientHandler::OnProcessMessageReceived(QCefWebListener* listener, const QUrl& mainFrameUrl, qint64 frameId,
                                             const QString& origin, const QString& name, const QString& encodedArgs)
{
    const QVariantList args = ListValueToVariantList(encodedArgs);
    // The bridge's own report of a frame's failed resource.
    if (name.isEmpty()) {
        if (!args.isEmpty())
            OnResourceLoadFailed(listener, args.first().toString());
        return true;
    }
    if (!CefCommon::Instance()->GetJavaScriptChannel()->IsRegistered(name))
        return false;
    // Every page call needs a page of the home domain, in the top frame and in the
    // frame that calls.
    PageSpeaker caller;
    caller.topUrl = mainFrameUrl;
    caller.frameId = frameId;
    caller.frameOrigin = origin;
    if (!PageTrust::MaySpeak(caller, PageTrust::HomePage)) {
        qDebug().noquote() << "dropped the page call" << name << "of a page outside the home domain";
        return true;
    }
    const JsMessage message(frameId, name, args, origin);
    listener->OnJsMessage(&message);
    return true;
}
