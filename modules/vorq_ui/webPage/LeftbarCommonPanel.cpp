#include "LeftbarCommonPanel.h"

#include "CommonWebDialog.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/DpiTool.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace vorq {

namespace {

void openNow(IBrowserWidget* browser, const QString& url, const QString& viewName)
{
    // The address may be the passport's, which carries the login token: never logged whole.
    LOG_INFO("bare page " << LogMask::text(viewName.toStdString()) << " opens " << LogMask::url(url).toStdString());
    browser->OpenUrl(url, true, -1, viewName, PanelPage, nullptr, true);
}

} // namespace

LeftbarCommonPanel::LeftbarCommonPanel(const QString& name, QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
    , m_name(name)
{
}

LeftbarCommonPanel::~LeftbarCommonPanel()
{
    releaseViewName(m_browser, m_name);
}

void LeftbarCommonPanel::init(bool passportLogin, const QString& url)
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setSpacing(0);
    const int margin = DpiTool::scaleDefault(1);
    m_mainLayout->setContentsMargins(margin, margin, margin, margin);
    m_pageLayout = new QHBoxLayout;
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    m_browser = createBarePage(this);
    if (!m_browser)
        return;
    // A refused address is said in the page's place, as the web dialogs say it.
    QWidget* shown = m_browser;
    if (!openBarePage(m_browser, url, m_name, passportLogin, m_alive)) {
        m_browser->hide();
        shown = CommonWebDialog::makeRefusal(this);
    }
    m_pageLayout->addWidget(shown);
    m_mainLayout->addLayout(m_pageLayout);
}

IBrowserWidget* LeftbarCommonPanel::createBarePage(QWidget* parent)
{
    IBrowserWidget* browser = VORQBrowser::Instance()->CreateBrowserWidget(parent, PanelPage, nullptr);
    if (!browser) {
        LOG_ERROR("bare page has no browser widget");
        return nullptr;
    }
    browser->HideTopBar();
    browser->ClearTabButtonFlag();
    browser->HideNewTabButton();
    return browser;
}

bool LeftbarCommonPanel::openBarePage(IBrowserWidget* browser, const QString& url, const QString& viewName,
                                      bool passportLogin, const std::weak_ptr<WeakFlag>& owner)
{
    if (!browser)
        return false;
    // These pages get the bridge: only the web dialogs' own and trusted pages load.
    if (!CommonWebDialog::isAllowedUrl(url)) {
        LOG_WARN("bare page " << LogMask::text(viewName.toStdString()) << " refused "
                              << LogMask::url(url).toStdString());
        return false;
    }
    std::shared_ptr<PluginService> plugins = fromCore<&VORQCore::pluginService>();
    if (!passportLogin || !plugins) {
        openNow(browser, url, viewName);
        return true;
    }
    QPointer<IBrowserWidget> target = browser;
    // The passport signs the agent in and goes on to the page; its address holds the
    // token percent-encoded and the page as the encoded return address.
    plugins->freeLoginUrl(url, [owner, target, url, viewName](const std::string& login) {
        if (owner.expired() || !target)
            return;
        openNow(target, login.empty() ? url : QString::fromStdString(login), viewName);
    });
    return true;
}

void LeftbarCommonPanel::releaseViewName(IBrowserWidget* browser, const QString& viewName)
{
    if (!browser || viewName.isEmpty())
        return;
    VORQBrowser* library = VORQBrowser::Instance();
    ICefWebWidget* registered = library->GetCefViewFromMap(viewName);
    if (registered && registered->GetCefWebView() && browser->IndexOfWidget(registered->GetCefWebView()) >= 0)
        library->SetCefViewMap(viewName, nullptr);
}

} // namespace vorq
