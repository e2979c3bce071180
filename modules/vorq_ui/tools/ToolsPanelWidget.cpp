/*
 * Hosts the tools page in an embedded browser. init creates the click processor first, since
 * initUi hands its request handler to the browser, then connects the signals and last waits for
 * the plug-in list, which is applied to both. The browser is also registered in VORQBrowser's map
 * under kBrowserName, and the destructor takes it out again. Requests to leave the page go out as
 * sigToolsSwitchWidget.
 */
#include "ToolsPanelWidget.h"

#include "vorq_base/Logger.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_browser/browser/ToolsClickProcess.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/utils/PluginListWebConfig.h"
#include "vorq_ui_base/DpiTool.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vorq {

const char ToolsPanelWidget::kBrowserName[] = "tools_browser";

ToolsPanelWidget::ToolsPanelWidget(QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
}

ToolsPanelWidget::~ToolsPanelWidget()
{
    // From here on a pending whenLoaded callback sees the flag expired and returns.
    m_alive.reset();
    VORQBrowser* library = VORQBrowser::Instance();
    // The entry is cleared only while it still points to this browser, so one registered later
    // under the same name survives.
    if (m_browser && library->GetBrowserFromMap(QString::fromLatin1(kBrowserName)) == m_browser)
        library->SetBrowserMap(QString::fromLatin1(kBrowserName), nullptr);
    m_browser = nullptr;
}

void ToolsPanelWidget::init()
{
    LOG_INFO("vorq::ToolsPanelWidget::init enter");
    m_tools = new ToolsClickProcess(this, QString::fromLatin1(kBrowserName));
    m_tools->hide();
    initUi();
    initConnectSignals();
    const std::weak_ptr<WeakFlag> alive = m_alive;
    PluginListWebConfig::whenLoaded(m_alive, [this, alive] {
        if (alive.expired() || !m_browser || !m_tools)
            return;
        PluginListWebConfig::apply(ToolsPage, m_browser, m_tools);
    });
}

void ToolsPanelWidget::initUi()
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(DpiTool::scaleDefault(1), DpiTool::scaleDefault(1), DpiTool::scaleDefault(2),
                                     DpiTool::scaleDefault(2));
    m_pageLayout = new QHBoxLayout;
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    ToolsRequestInfoHandler* handler = m_tools->getToolsHandler();
    m_browser = VORQBrowser::Instance()->CreateBrowserWidget(this, ToolsPage, handler);
    // Without a browser the panel stays empty; init's callback finds m_browser null and skips the
    // list.
    if (!m_browser) {
        LOG_ERROR("tools panel has no browser widget");
        return;
    }
    VORQBrowser::Instance()->SetBrowserMap(QString::fromLatin1(kBrowserName), m_browser);
    const QString url = PluginListWebConfig::pageUrl();
    const QString listId = QString::fromLatin1(PluginListWebConfig::kListPluginId);
    m_browser->ClearTabButtonFlag();
    m_browser->SetHomePage(url, listId);
    const BrowserResult opened = m_browser->OpenUrl(url, true, -1, listId, ToolsPage, handler, false);
    if (!opened.GetString().isEmpty())
        PluginListWebConfig::setPage(m_browser, opened.GetString(), url);
    m_pageLayout->addWidget(m_browser);
    m_mainLayout->addLayout(m_pageLayout);
}

void ToolsPanelWidget::initConnectSignals()
{
    connect(m_tools, &ToolsClickProcess::sigToolsSwitchWidget, this, &ToolsPanelWidget::sigToolsSwitchWidget);
    connect(VORQCefBusiness::Instance(), &VORQCefBusiness::SigOpenRightPlugin, this, [this] {
        // The signal reaches a hidden panel as well; reacting then would ask for a switch to
        // Reception while the agent works elsewhere.
        if (!isVisible())
            return;
        LOG_INFO("tools panel open right plugin, switch to reception");
        emit sigToolsSwitchWidget(QStringLiteral("Reception"));
    });
}

void ToolsPanelWidget::changeEvent(QEvent* event)
{
    // The language change is not passed on to BaseWidget.
    if (event->type() == QEvent::LanguageChange)
        return;
    BaseWidget::changeEvent(event);
}

} // namespace vorq
