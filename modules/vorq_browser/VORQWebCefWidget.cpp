#include "VORQWebCefWidget.h"

#include "BrowserShortcuts.h"
#include "IBrowserWidget.h"
#include "VORQBrowser.h"
#include "browser/ToolsLayoutWidget.h"
#include "browser/WebErrorPageWidget.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_cef_core/CefCore.h"
#include "vorq_cef_core/IPluginCefModule.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/ZorvanShortcut.h"

#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace vorq {

namespace {

const uint ctrl = Qt::ControlModifier;

QString crashKind(const QString& status)
{
    if (status == QLatin1String("TS_PROCESS_CRASHED"))
        return QStringLiteral("crash");
    if (status == QLatin1String("TS_PROCESS_WAS_KILLED"))
        return QStringLiteral("kill");
    if (status == QLatin1String("TS_PROCESS_OOM"))
        return QStringLiteral("oom");
    return QStringLiteral("cefcrash");
}

} // namespace

VORQWebCefWidget::VORQWebCefWidget(QWeakPointer<ICefWebViewDelegate> delegate, bool attachMode, QWidget* parent,
                                   BrowserType type, ToolsRequestInfoHandler* handler)
    : QWidget(parent)
    , m_attachMode(attachMode)
    , m_parent(parent)
    , m_type(type)
    , m_toolsHandler(handler)
{
    // No native window of its own: the engine view draws through the top-level window, and a
    // native child here would make its ancestors and siblings native too, slowing every show and switch.
    setAttribute(Qt::WA_MouseTracking);
    connect(this, &VORQWebCefWidget::SigJsDialogShown, this, &VORQWebCefWidget::SlotAcceptJsDialog);
    SetUpShortcuts();
    if (m_attachMode)
        return;
    if (IPluginCefModule* module = CefCore::Instance()->GetCefModule())
        SetUpView(module->CreateWebView(delegate, this, m_type));
}

VORQWebCefWidget::~VORQWebCefWidget()
{
    BrowserShortcuts::Remove(m_shortcut.data());
}

void VORQWebCefWidget::SetUpShortcuts()
{
    m_shortcut.reset(new ZorvanShortcut(this, Qt::WidgetShortcut));
    m_shortcut->setBrowser(true);
    connect(m_shortcut.data(), &ZorvanShortcut::SigActivated, this, &VORQWebCefWidget::SlotShortcutActivated);
    BrowserShortcuts::Add(m_shortcut.data());
    const std::pair<uint, uint> keys[] = {{Qt::Key_W, ctrl}, {Qt::Key_F4, ctrl}, {Qt::Key_F5, 0}, {Qt::Key_F5, ctrl},
                                          {Qt::Key_F6, 0},   {Qt::Key_F7, 0},    {Qt::Key_C, ctrl}, {Qt::Key_V, ctrl},
                                          {Qt::Key_A, ctrl}};
    for (const auto& key : keys)
        m_shortcut->addShortcut(key.first, key.second);
}

void VORQWebCefWidget::AttachWebView(ICefWebView* view)
{
    if (m_attachMode && !m_view && view)
        SetUpView(view);
}

void VORQWebCefWidget::SetUpView(ICefWebView* view)
{
    if (!view)
        return;
    m_view = view;
    view->setParent(this);
    view->setObjectName(QStringLiteral("webCefView"));
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(view);

    connect(view, &ICefWebView::SigTitleChanged, this, &VORQWebCefWidget::SlotTitleChanged);
    connect(view, &ICefWebView::SigIconChanged, this, &VORQWebCefWidget::SlotIconChanged);
    connect(view, &ICefWebView::SigUrlChanged, this, &VORQWebCefWidget::SlotUrlChanged);
    connect(view, &ICefWebView::SigLoadStarted, this, &VORQWebCefWidget::SlotLoadStarted);
    connect(view, &ICefWebView::SigLoadFinished, this, &VORQWebCefWidget::SlotLoadFinished);
    connect(view, &ICefWebView::SigLoadError, this, &VORQWebCefWidget::SlotLoadError);
    connect(view, &ICefWebView::SigStateChanged, this, &VORQWebCefWidget::SlotStateChanged);
    connect(view, &ICefWebView::SigWindowCloseRequested, this, &VORQWebCefWidget::SlotWindowCloseRequested,
            Qt::QueuedConnection);
    connect(view, &ICefWebView::SigShowDevTools, this, &VORQWebCefWidget::SlotShowDevTools);
    connect(view, &ICefWebView::SigShowDialogDevTools, this, &VORQWebCefWidget::SlotShowDialogDevTools);
    connect(view, &ICefWebView::SigFullscreenChanged, this, &VORQWebCefWidget::SlotFullscreenChanged);
    connect(view, &ICefWebView::SigException, this, &VORQWebCefWidget::SlotException);
    connect(view, &ICefWebView::SigJsDialogAlert, this, &VORQWebCefWidget::SlotJsDialog, Qt::QueuedConnection);
    connect(view, &ICefWebView::SigJsDialogConfirm, this, &VORQWebCefWidget::SlotJsDialog, Qt::QueuedConnection);
    connect(view, &ICefWebView::SigJsDialogPrompt, this, &VORQWebCefWidget::SlotJsDialog, Qt::QueuedConnection);
    connect(view, &ICefWebView::SigJsDialogUnload, this, &VORQWebCefWidget::SlotJsDialog, Qt::QueuedConnection);
    connect(view, &ICefWebView::SigGetZoomPercent, this, &VORQWebCefWidget::SlotGetZoomPercent);
    connect(view, &ICefWebView::SigRenderProcessTerminated, this, &VORQWebCefWidget::SlotRenderProcessTerminated,
            Qt::QueuedConnection);
    connect(view, &ICefWebView::SigOpenOutsideUrl, this, &VORQWebCefWidget::SlotOpenOutsideUrl);
    connect(view, &ICefWebView::SigHandleWebKeyEevent, this, &VORQWebCefWidget::SlotHandleWebKeyEvent);
}

void VORQWebCefWidget::LoadUrl(const QString& url, const QString& frameName, bool isLocalFile)
{
    if (!m_view)
        return;
    m_frameName = frameName;
    // The pseudo-address of the tools panel is never a page to load.
    const bool tools = url == QLatin1String("DefaultToolsWidget");
    ShowToolsPanel(tools);
    if (tools)
        return;
    const QString address = url.isEmpty() ? QStringLiteral("about:blank") : url;
    const bool localFile = isLocalFile || frameName == QLatin1String("123456789")
                           || frameName == QLatin1String("history_frame_webview");
    CancelCrashReload();
    m_crashReloads = 0;
    m_view->LoadUrl(localFile ? QUrl::fromLocalFile(address) : QUrl(address, QUrl::TolerantMode), frameName);
}

void VORQWebCefWidget::ShowToolsPanel(bool shown)
{
    if (shown && !m_toolsPanel) {
        m_toolsPanel = new ToolsLayoutWidget(this, m_toolsHandler, m_type == PluginPage ? ShowInPluginPage
                                                                                        : ShowInToolsPage);
        m_layout->addWidget(m_toolsPanel);
    }
    if (!m_toolsPanel)
        return;
    // The panel takes the page's place while it shows.
    m_toolsPanel->setVisible(shown);
    Content()->setVisible(!shown);
}

void VORQWebCefWidget::LoadHtml(const QString& html)
{
    if (m_view)
        m_view->LoadHtml(html);
}

void VORQWebCefWidget::GoForward()
{
    if (m_view && m_view->CanGoForward())
        m_view->GoForward();
}

void VORQWebCefWidget::GoBack()
{
    if (m_view && m_view->CanGoBack())
        m_view->GoBack();
}

void VORQWebCefWidget::StopLoad()
{
    if (m_view)
        m_view->StopLoad();
}

void VORQWebCefWidget::Reload()
{
    m_crashReloads = 0;
    ReloadPage();
}

void VORQWebCefWidget::ReloadPage()
{
    CancelCrashReload();
    if (m_type == PluginPage && m_frameName != QLatin1String("default_tools_widget") && m_toolsHandler) {
        m_toolsHandler->RefreshPluginUrl(m_frameName, false, -1);
        return;
    }
    if (m_view)
        m_view->Reload();
}

void VORQWebCefWidget::CancelCrashReload()
{
    if (!m_reloadTimer)
        return;
    m_reloadTimer->stop();
    m_reloadTimer->deleteLater();
    m_reloadTimer = nullptr;
}

bool VORQWebCefWidget::IsCrashReloadPending() const
{
    return m_reloadTimer && m_reloadTimer->isActive();
}

void VORQWebCefWidget::ReloadIgnoreCache()
{
    if (m_view)
        m_view->ReloadIgnoreCache();
}

bool VORQWebCefWidget::ExecuteJavaScript(const QString& code)
{
    return m_view && !code.isEmpty() && m_view->ExecuteJavaScript(code);
}

bool VORQWebCefWidget::ExecuteJavaScriptInFrame(const QString& code, qint64 frameId)
{
    return m_view && !code.isEmpty() && m_view->ExecuteJavaScriptInFrame(code, frameId);
}

QUrl VORQWebCefWidget::GetUrl()
{
    return m_view ? m_view->GetUrl() : QUrl();
}

QString VORQWebCefWidget::GetPageSource()
{
    return m_view ? m_view->GetSourceSync() : QString();
}

void VORQWebCefWidget::SetContentEditable(bool editable)
{
    ExecuteJavaScript(editable ? QStringLiteral("document.documentElement.contentEditable = true")
                               : QStringLiteral("document.documentElement.contentEditable = false"));
}

void VORQWebCefWidget::SetMouseGestureEnabled(bool enabled)
{
    if (m_view)
        m_view->SetEnableGesture(enabled);
}

void VORQWebCefWidget::UpdateMouseGesture()
{
    if (m_view)
        m_view->UpdateMouseGesture();
}

void VORQWebCefWidget::ToggleDevTools()
{
    SlotShowDevTools(!m_devToolsView || !m_devToolsView->isVisible());
}

void VORQWebCefWidget::ExitFullscreen()
{
    ExecuteJavaScript(
        QStringLiteral("var de = document; if (de.webkitCancelFullScreen) { de.webkitCancelFullScreen(); }"));
}

void VORQWebCefWidget::SetBrowserFocus()
{
    if (m_view)
        m_view->SetBrowserFocus();
}

void VORQWebCefWidget::ZoomOut()
{
    if (m_view)
        m_view->ZoomOut();
}

void VORQWebCefWidget::ZoomIn()
{
    if (m_view)
        m_view->ZoomIn();
}

void VORQWebCefWidget::ZoomReset()
{
    if (m_view)
        m_view->ZoomReset();
}

void VORQWebCefWidget::RequestZoomPercent()
{
    if (m_view)
        m_view->GetZoomPercent();
}

void VORQWebCefWidget::CloseBrowser(bool force)
{
    if (m_view)
        m_view->CloseBrowser(force);
}

QWidget* VORQWebCefWidget::GetDevToolsView() const
{
    return m_devToolsView;
}

void VORQWebCefWidget::showEvent(QShowEvent* event)
{
    setAttribute(Qt::WA_Mapped);
    QWidget::showEvent(event);
}

QWidget* VORQWebCefWidget::Content() const
{
    return m_devToolsView ? static_cast<QWidget*>(m_splitter) : m_view.data();
}

void VORQWebCefWidget::ReportStatus()
{
    if (m_statusChanged)
        m_statusChanged(m_isLoading, m_canGoBack, m_canGoForward);
}

void VORQWebCefWidget::SlotTitleChanged(const QString& strTitle)
{
    if (m_titleChanged)
        m_titleChanged(strTitle);
}

void VORQWebCefWidget::SlotIconChanged(const QString& iconUrl)
{
    if (m_iconChanged)
        m_iconChanged(iconUrl);
}

void VORQWebCefWidget::SlotUrlChanged(const QUrl& url)
{
    if (m_urlChanged)
        m_urlChanged(url);
}

void VORQWebCefWidget::SlotLoadStarted()
{
    m_isLoading = true;
    if (QWidget* content = Content())
        content->show();
    if (m_errorPage)
        m_errorPage->hide();
    if (m_loadStarted)
        m_loadStarted();
    ReportStatus();
}

void VORQWebCefWidget::SlotLoadFinished(bool success)
{
    if (m_loadFinished)
        m_loadFinished(success);
    m_isLoading = false;
    emit SigProcessingFinished();
    ReportStatus();
}

void VORQWebCefWidget::ShowErrorPage(CefLoadError error, const QString& errorText, const QString& failedUrl)
{
    if (!m_errorPage) {
        m_errorPage = new WebErrorPageWidget(this);
        connect(m_errorPage, &WebErrorPageWidget::SigRefresh, this, &VORQWebCefWidget::Reload);
        m_layout->addWidget(m_errorPage);
    }
    if (QWidget* content = Content())
        content->hide();
    m_errorPage->SetErrorInfo(error, errorText, failedUrl);
    m_errorPage->show();
}

void VORQWebCefWidget::SlotLoadError(CefLoadError error, const QString& errorText, const QString& failedUrl)
{
    ShowErrorPage(error, errorText, failedUrl);
}

void VORQWebCefWidget::SlotStateChanged(bool canGoBack, bool canGoForward)
{
    m_canGoBack = canGoBack;
    m_canGoForward = canGoForward;
    ReportStatus();
}

void VORQWebCefWidget::SlotWindowCloseRequested()
{
    if (m_windowClose)
        m_windowClose();
}

void VORQWebCefWidget::SlotShowDevTools(bool bVisible)
{
    if (m_errorPage && m_errorPage->isVisible())
        return;
    if (!m_splitter) {
        m_splitter = new QSplitter(Qt::Vertical, this);
        m_splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_splitter->setOpaqueResize(false);
        IPluginCefModule* module = CefCore::Instance()->GetCefModule();
        if (!module || !m_view)
            return;
        m_devToolsView = module->CreateWebView(m_view->GetDelegate(), m_splitter, PanelPage);
        m_devToolsView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_devToolsView->AttachDevTools(m_view);
        m_splitter->addWidget(m_view);
        m_splitter->addWidget(m_devToolsView);
        m_splitter->setSizes({700, 300});
        m_splitter->setStretchFactor(0, 1);
        m_layout->insertWidget(0, m_splitter);
    }
    if (m_devToolsView)
        m_devToolsView->setVisible(bVisible);
}

void VORQWebCefWidget::SlotShowDialogDevTools()
{
    if (m_view)
        m_view->ShowDevTools(m_view);
}

void VORQWebCefWidget::SlotFullscreenChanged(bool fullscreen)
{
    if (m_fullscreenChanged)
        m_fullscreenChanged(fullscreen);
}

void VORQWebCefWidget::SlotException(const QString& url, int errorCode, const QString& errorMsg, int)
{
    if (errorCode == -6 || errorCode == -102)
        return;
    const std::shared_ptr<BuryingPointService> points = fromCore<&VORQCore::buryingPoint>();
    if (!points)
        return;
    const QString code = QString::number(errorCode);
    const QString module = url.contains(QLatin1String("customerassistant")) ? QStringLiteral("101") : QString();
    const QString address = LogMask::url(url);
    const QString message = QStringLiteral("OnLoadError and failedUrl is: %1, errorCode is: %2, errorText is: %3")
                                .arg(address, code, errorMsg);
    points->performanceSessionId("ERROR", "CefLoadError", message.toStdString(), module.toStdString(),
                                 code.toStdString());
    points->sendZpqCefException(2, module, code, message, QString(), address);
}

void VORQWebCefWidget::SlotJsDialog()
{
    if (m_view)
        emit SigJsDialogShown();
}

void VORQWebCefWidget::SlotAcceptJsDialog()
{
    if (m_view)
        m_view->ContinueJsDialog(true, QString());
}

void VORQWebCefWidget::SlotGetZoomPercent(double zoomPercent, bool isMax, bool isMin)
{
    if (m_zoomPercent)
        m_zoomPercent(zoomPercent, isMax, isMin);
}

void VORQWebCefWidget::SlotRenderProcessTerminated(const QString& url, int, const QString& statusString)
{
    if (!m_view)
        return;
    const QString text = QStringLiteral("render terminated, reason: %1, pluginId: %2").arg(statusString, m_frameName);
    LOG_WARN(LogMask::text(text.toStdString()));
    if (const std::shared_ptr<BuryingPointService> points = fromCore<&VORQCore::buryingPoint>()) {
        points->performanceOwnPin("ERROR", "CEF", text.toStdString());
        points->sendZpqCefException(1, m_frameName, crashKind(statusString), statusString, QString(), LogMask::url(url));
    }
    if (!m_lastCrash.isValid() || m_lastCrash.elapsed() > CrashRunMs)
        m_crashReloads = 0;
    m_lastCrash.start();
    if (m_crashReloads >= MaxCrashReloads) {
        CancelCrashReload();
        LOG_WARN("the renderer of " << LogMask::text(m_frameName.toStdString())
                                    << " keeps ending; the error page stays");
        ShowErrorPage(CefLoadErrorOther, tr("The page stopped working."), url);
        return;
    }
    if (!m_reloadTimer) {
        m_reloadTimer = new QTimer(this);
        m_reloadTimer->setSingleShot(true);
        connect(m_reloadTimer, &QTimer::timeout, this, &VORQWebCefWidget::SlotCrashReload);
    }
    m_reloadTimer->start(CrashReloadDelayMs);
}

void VORQWebCefWidget::SlotCrashReload()
{
    ++m_crashReloads;
    ReloadPage();
}

void VORQWebCefWidget::SlotOpenOutsideUrl(const QString& url)
{
    // A file dropped on a page comes as its local address, which is never opened outside:
    // the user is told rather than left wondering where the file went.
    if (QUrl(url).isLocalFile()) {
        LOG_INFO("a file dropped on " << LogMask::text(m_frameName.toStdString()) << " is refused");
        Toast::show(Toast::Warning, tr("Files cannot be dropped here. Drop them on a chat to send them."), this,
                    false, DropRefusedTipMs);
        return;
    }
    VORQBrowser::Instance()->OpenOutSideUrl(url, true);
}

void VORQWebCefWidget::SlotHandleWebKeyEvent(uint keyCode, uint modifier)
{
    VORQBrowser::Instance()->SendWebKeyEvent(keyCode, modifier);
}

void VORQWebCefWidget::SlotShortcutActivated(uint key, uint modifiers)
{
    if (!m_view || (modifiers != ctrl && modifiers != 0))
        return;
    const bool withCtrl = modifiers == ctrl;
    switch (key) {
    case Qt::Key_A:
        if (withCtrl)
            m_view->SelectAll();
        return;
    case Qt::Key_C:
        if (withCtrl)
            m_view->Copy();
        return;
    case Qt::Key_V:
        if (withCtrl)
            m_view->Paste();
        return;
    case Qt::Key_W:
    case Qt::Key_F4:
        if (withCtrl && m_type != ChatPage && m_tryClosePage)
            m_tryClosePage();
        return;
    case Qt::Key_F5:
        if (withCtrl)
            m_view->ReloadIgnoreCache();
        else
            m_view->Reload();
        return;
    case Qt::Key_F6:
        if (!withCtrl) {
            m_devToolsShown = !m_devToolsShown;
            emit m_view->SigShowDevTools(m_devToolsShown);
        }
        return;
    case Qt::Key_F7:
        if (!withCtrl) {
            m_devToolsShown = true;
            emit m_view->SigShowDialogDevTools();
        }
        return;
    default: return;
    }
}

} // namespace vorq
