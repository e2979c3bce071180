#include "WebContainer.h"

#include "BrowserMainNotify.h"
#include "vorq_browser/VORQWebCefWidget.h"
#include "vorq_browser/WebViewDelegate.h"

#include <QVBoxLayout>

namespace vorq {

WebContainer::WebContainer(QWeakPointer<WebViewDelegate> delegate, QWidget* parent, BrowserType type,
                           ToolsRequestInfoHandler* handler, BrowserMainNotify* notifier)
    : BaseWidget(parent)
    , m_delegate(std::move(delegate))
    , m_type(type)
    , m_toolsHandler(handler)
    , m_notifier(notifier)
{
}

WebContainer::~WebContainer()
{
    // Silent from here on: the page may report while it goes.
    m_notifier = nullptr;
    if (m_webWidget)
        delete m_webWidget->GetWidget();
}

void WebContainer::CreateWebWidget(bool attachMode)
{
    auto* widget = new VORQWebCefWidget(m_delegate, attachMode, this, m_type, m_toolsHandler);
    m_webWidget = widget;
}

void WebContainer::WireWebWidget()
{
    m_webWidget->SetMouseGestureEnabled(false);
    // The notifier is read at each event: it may go before the container.
    m_webWidget->SetTitleChangedCallback([this](const QString& title) {
        if (m_notifier)
            emit m_notifier->SigWebTitleChanged(GetTabData(), title);
    });
    m_webWidget->SetIconChangedCallback([this](const QString& iconUrl) {
        if (m_notifier)
            emit m_notifier->SigWebIconChanged(GetTabData(), iconUrl);
    });
    m_webWidget->SetStatusChangedCallback([this](bool isLoading, bool canGoBack, bool canGoForward) {
        if (m_notifier)
            emit m_notifier->SigWebStatusChanged(GetTabData(), isLoading, canGoBack, canGoForward);
    });
    m_webWidget->SetUrlChangedCallback([this](const QUrl& url) {
        if (m_notifier)
            emit m_notifier->SigAddressChanged(GetTabData(), url);
    });
    m_webWidget->SetWindowCloseCallback([this] {
        if (!m_notifier)
            return false;
        emit m_notifier->SigRemoveTab(GetTabData());
        return true;
    });
    m_webWidget->SetTryClosePageCallback([this] {
        if (!m_notifier)
            return false;
        emit m_notifier->SigTryCloseTab(GetTabData());
        return true;
    });
    m_webWidget->SetLoadStartedCallback([this] {
        if (m_notifier)
            emit m_notifier->SigLoadStart(GetTabData());
    });
    m_webWidget->SetLoadFinishedCallback([this](bool success) {
        if (!m_notifier)
            return;
        emit m_notifier->SigLoadFinished(GetTabData());
        if (success && m_webWidget && m_notifier)
            emit m_notifier->SigWebStatusChanged(GetTabData(), m_webWidget->IsLoading(), m_webWidget->CanGoBack(),
                                               m_webWidget->CanGoForward());
    });
    m_webWidget->SetFullscreenChangedCallback([this](bool on) {
        if (m_notifier)
            emit m_notifier->SigFullscreenChanged(on);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_webWidget->GetWidget());
}

void WebContainer::OpenUrl(const QString& url)
{
    if (!m_webWidget) {
        CreateWebWidget(false);
        WireWebWidget();
    }
    const TabDataPtr data = GetTabData();
    m_webWidget->LoadUrl(url, data ? data->GetPluginId() : QString(), false);
}

void WebContainer::Reload(TabDataPtr data)
{
    const TabDataPtr current = GetTabData();
    if (!current || !current->IsNewTab() || !data)
        return;
    SetTabData(data);
    OpenUrl(data->GetUrl());
}

QString WebContainer::GetOpenUrl()
{
    return m_webWidget ? m_webWidget->GetUrl().toString() : QString();
}

void WebContainer::ActionForward()
{
    if (m_webWidget)
        m_webWidget->GoForward();
}

void WebContainer::ActionBack()
{
    if (m_webWidget)
        m_webWidget->GoBack();
}

void WebContainer::ActionRefresh()
{
    if (m_webWidget)
        m_webWidget->Reload();
}

void WebContainer::ActionRefreshNoCache()
{
    if (m_webWidget)
        m_webWidget->ReloadIgnoreCache();
}

void WebContainer::ActionStop()
{
    if (m_webWidget)
        m_webWidget->StopLoad();
}

bool WebContainer::GetForwardEnabled()
{
    return m_webWidget && m_webWidget->CanGoForward();
}

bool WebContainer::GetBackEnabled()
{
    return m_webWidget && m_webWidget->CanGoBack();
}

bool WebContainer::GetIsLoading()
{
    return m_webWidget && m_webWidget->IsLoading();
}

bool WebContainer::ShowDevTools()
{
    if (!m_webWidget)
        return false;
    m_webWidget->ToggleDevTools();
    return true;
}

bool WebContainer::ShowFindDlg()
{
    return m_webWidget != nullptr;
}

void WebContainer::ExitFullscreen()
{
    if (m_webWidget)
        m_webWidget->ExitFullscreen();
}

void WebContainer::ZoomOut()
{
    if (m_webWidget)
        m_webWidget->ZoomOut();
}

void WebContainer::ZoomIn()
{
    if (m_webWidget)
        m_webWidget->ZoomIn();
}

void WebContainer::ZoomDefault()
{
    if (m_webWidget)
        m_webWidget->ZoomReset();
}

void WebContainer::SetFocus()
{
    if (m_webWidget)
        m_webWidget->SetBrowserFocus();
}

bool WebContainer::TryToClose(bool force)
{
    if (!m_webWidget || !m_webWidget->GetCefWebView())
        return false;
    m_webWidget->CloseBrowser(force);
    return true;
}

void WebContainer::AttachWebView(ICefWebView* view)
{
    if (!view || m_webWidget)
        return;
    CreateWebWidget(true);
    m_webWidget->AttachWebView(view);
    WireWebWidget();
}

} // namespace vorq
