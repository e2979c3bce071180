#include "ReceptionPluginPanelWidget.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_browser/browser/ToolsClickProcess.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_cef_business/reception/ReceptMessage.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/WorkbenchTimings.h"
#include "vorq_ui/utils/PluginListWebConfig.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <json/value.h>

#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace vorq {

const char ReceptionPluginPanelWidget::kBrowserName[] = "plugin_browser";
const char ReceptionPluginPanelWidget::kSourcePluginId[] = "06c02e60-21e1-4767-9167-6f1c2f068f51";
const char ReceptionPluginPanelWidget::kQxrPluginId[] = "a39d585e-9092-5f57-bf59-c78e5591a429";
const char ReceptionPluginPanelWidget::kQxrTestPluginId[] = "951ded9e-3a4d-49c1-93c1-8cae33d3d5e1";
const char ReceptionPluginPanelWidget::kAssistantHelperId[] = "4ef41628-aa0f-4542-b39d-93aad15bdbcf";
const char ReceptionPluginPanelWidget::kExpiredPageId[] = "plugin_expire_page";

namespace {

// The gateway of the test environment: a core pointed at it queries orders in the test
// build of the order plug-in.
const char kTestGateway[] = "https://gw-test.zorvan.com";

// Orders the order plug-in can look up have this many characters.
const int kOrderMinLength = 12;
const int kOrderMaxLength = 16;

const int kToastMs = 2000;
const int kCacheType = 1;

QString latin(const char* text)
{
    return QString::fromLatin1(text);
}

PluginResponse* response()
{
    return VORQCefBusiness::Instance()->GetPluginResponse();
}

// A plug-in page's cache request: a JSON object naming the customer, whose consultation
// id it gives, and the plug-in service that keeps the caches; null otherwise.
std::shared_ptr<PluginService> cacheRequest(const QString& pluginId, const QString& text, Json::Value& request,
                                            QString& sessionId)
{
    if (pluginId.isEmpty())
        return nullptr;
    if (!JSONUtils::parseJSON(text.toStdString(), request) || !request.isObject()) {
        LOG_ERROR("this is not object");
        return nullptr;
    }
    std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>();
    std::shared_ptr<PluginService> plugins = fromCore<&VORQCore::pluginService>();
    if (!sessions || !plugins)
        return nullptr;
    QSessionInfo info;
    info.sessionType = QSessionInfo::TypeConsultation;
    info.pin = QString::fromStdString(JSONUtils::optLowerString("pin", request));
    info.appID = QString::fromStdString(JSONUtils::optString("app", request));
    info.venderID = QString::fromStdString(JSONUtils::optString("venderId", request));
    sessionId = sessions->makeSessionIDByInfo(info);
    return plugins;
}

} // namespace

ReceptionPluginPanelWidget::ReceptionPluginPanelWidget(QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
    init();
}

ReceptionPluginPanelWidget::~ReceptionPluginPanelWidget()
{
    m_alive.reset();
    VORQBrowser* library = VORQBrowser::Instance();
    if (m_browser && library->GetBrowserFromMap(latin(kBrowserName)) == m_browser)
        library->SetBrowserMap(latin(kBrowserName), nullptr);
    m_browser = nullptr;
}

void ReceptionPluginPanelWidget::init()
{
    if (m_tools)
        return;
    LOG_INFO("vorq::ReceptionPluginPanelWidget::init enter");
    m_tools = new ToolsClickProcess(this, latin(kBrowserName));
    m_tools->hide();
    initUi();
    initConnectSignals();
    const std::weak_ptr<WeakFlag> alive = m_alive;
    PluginListWebConfig::whenLoaded(m_alive, [this, alive] {
        if (alive.expired() || !m_browser || !m_tools)
            return;
        PluginListWebConfig::apply(PluginPage, m_browser, m_tools);
    });
    LOG_INFO("vorq::ReceptionPluginPanelWidget::init leave");
}

void ReceptionPluginPanelWidget::initUi()
{
    if (m_layout)
        return;
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, DpiTool::scaleDefault(1), DpiTool::scaleDefault(2), DpiTool::scaleDefault(2));
    m_browser = VORQBrowser::Instance()->CreateBrowserWidget(this, PluginPage, m_tools->getToolsHandler());
    if (!m_browser) {
        LOG_ERROR("plug-in panel has no browser widget");
        return;
    }
    m_browser->SetHomePage(PluginListWebConfig::pageUrl(), latin(PluginListWebConfig::kListPluginId));
    VORQBrowser::Instance()->SetBrowserMap(latin(kBrowserName), m_browser);
    m_layout->addWidget(m_browser);
    connect(m_browser, &IBrowserWidget::SigTabChangeActive, this, &ReceptionPluginPanelWidget::SigTabChangeActive);
    QTimer::singleShot(kAssistantUrlDelayMs, this, &ReceptionPluginPanelWidget::slotGetCAABConfigUrl);
    m_reopenTimer = new QTimer(this);
    m_reopenTimer->setSingleShot(true);
    connect(m_reopenTimer, &QTimer::timeout, this, &ReceptionPluginPanelWidget::openDefaultUrl);
    m_reopenTimer->start(WorkbenchTimings::current().pluginReopenDelay);
}

void ReceptionPluginPanelWidget::reopenNow()
{
    if (!m_reopenTimer || !m_reopenTimer->isActive())
        return;
    m_reopenTimer->stop();
    openDefaultUrl();
}

void ReceptionPluginPanelWidget::initConnectSignals()
{
    VORQCefBusiness* bridge = VORQCefBusiness::Instance();
    connect(bridge, &VORQCefBusiness::SigOpenRightPlugin, this,
            &ReceptionPluginPanelWidget::slotOpenRightPluginFromWeb);
    connect(SignalCenter::instance(), &SignalCenter::sigOpenRightPlugin, this,
            &ReceptionPluginPanelWidget::slotOpenPlugin);
    connect(bridge, &VORQCefBusiness::SigReceptOpenCAPlugin, this,
            &ReceptionPluginPanelWidget::slotReceptOpenCAPlugin);
    connect(bridge, &VORQCefBusiness::SigReceptOpenVELMORSource, this,
            &ReceptionPluginPanelWidget::slotReceptOpenVELMORSource);
    connect(bridge, &VORQCefBusiness::SigReceptSendPluginData, this,
            &ReceptionPluginPanelWidget::slotReceptSendPluginData);
    connect(bridge, &VORQCefBusiness::SigQxrOrderQuery, this, &ReceptionPluginPanelWidget::slotQxrQueryOrder);
    connect(bridge, &VORQCefBusiness::SigPluginFrameReadCache, this,
            &ReceptionPluginPanelWidget::slotPluginFrameReadCache);
    connect(bridge, &VORQCefBusiness::SigPluginFrameSaveCache, this,
            &ReceptionPluginPanelWidget::slotPluginFrameSaveCache);
    connect(bridge, &VORQCefBusiness::SigPluginFrameInfoReport, this,
            &ReceptionPluginPanelWidget::SlotPluginFrameInfoReport);
    connect(bridge, &VORQCefBusiness::SigRecordWebPerformance, this,
            &ReceptionPluginPanelWidget::slotRecordWebPerformance);
    connect(bridge, &VORQCefBusiness::SigWaiterAidUpdatePlugin, this,
            &ReceptionPluginPanelWidget::slotGetCAABConfigUrl);
    connect(m_tools, &ToolsClickProcess::SigRefeshGetCAABUrl, this,
            &ReceptionPluginPanelWidget::slotGetCAABConfigUrl);
}

void ReceptionPluginPanelWidget::resizeEvent(QResizeEvent* event)
{
    BaseWidget::resizeEvent(event);
    emit sigPluginResize();
}

void ReceptionPluginPanelWidget::slotGetCAABConfigUrl()
{
    const std::uint64_t now = TimeCorrector::currentTimestamp();
    if (m_lastAssistantUrlFetch != 0 && now - m_lastAssistantUrlFetch <= kAssistantUrlGapMs)
        return;
    std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    const std::weak_ptr<WeakFlag> alive = m_alive;
    const quint64 openings = m_tools ? m_tools->assistantOpenings() : 0;
    waiter->getCAABConfigUrl([this, alive, openings](int code, const QString& message, const QString& url) {
        if (alive.expired())
            return;
        if (code != 1 || url.isEmpty()) {
            LOG_ERROR("getCAABConfigUrl failed: " << LogMask::text(message.toStdString()));
            return;
        }
        m_lastAssistantUrlFetch = TimeCorrector::currentTimestamp();
        std::shared_ptr<SettingService> settings = fromCore<&VORQCore::settingService>();
        if (!settings || QString::fromStdString(settings->getPluginCAABConfigUrl()) == url)
            return;
        settings->setPluginCAABConfigUrl(url.toStdString(), nullptr);
        // The agent's latest action wins: an assistant the agent opened while the address
        // was on its way stays as it is, and the address serves its next opening.
        if (m_tools && m_tools->assistantOpenings() != openings) {
            LOG_INFO("assistant address changed after the agent opened the assistant: kept for the next opening");
            return;
        }
        VORQBrowser::Instance()->ReOpenPlugin(kAssistant);
    });
}

void ReceptionPluginPanelWidget::openDefaultUrl()
{
    std::vector<std::string> plugins;
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (std::shared_ptr<SettingService> settings = core ? core->settingService() : nullptr) {
        const std::string saved = settings->getPluginOpenInfo();
        if (std::shared_ptr<BuryingPointService> points = core->buryingPoint())
            points->performanceInfo("saved plugin", saved);
        Json::Value info;
        if (JSONUtils::parseJSON(saved, info))
            JSONUtils::optStringArray("PluginOpenInfo", info, plugins);
        if (plugins.empty())
            plugins.push_back(kAssistant.toStdString());
    }
    if (!plugins.empty() && m_tools) {
        m_tools->openSavedPlugin(plugins);
        return;
    }
    if (!m_browser)
        return;
    const QString page = PluginListWebConfig::pageUrl();
    const BrowserResult opened = m_browser->OpenUrl(page, true, -1, latin(PluginListWebConfig::kListPluginId),
                                                    PluginPage, m_tools ? m_tools->getToolsHandler() : nullptr, false);
    PluginListWebConfig::setPage(m_browser, opened.GetString(), page);
}

void ReceptionPluginPanelWidget::slotOpenPlugin(int pluginType, const QString& pluginId)
{
    if (!m_browser || !m_tools || pluginId.isEmpty())
        return;
    if (m_browser->ActivatePluginTab(PluginPage, pluginId)) {
        LOG_DEBUG("plugin is opened and active: " << pluginId.toStdString());
        return;
    }
    LOG_DEBUG("open plugin is: " << pluginType << ", " << pluginId.toStdString());
    m_tools->OpenPluginDirectly(pluginId, pluginType, false);
}

void ReceptionPluginPanelWidget::slotOpenRightPluginFromWeb(const QString& pluginId, const QString& url,
                                                            bool isExpire)
{
    if (!m_browser || !m_tools || url.isEmpty() || (!isExpire && pluginId.isEmpty()))
        return;
    if (!UiUtils::isWebAddress(url)) {
        LOG_WARN("Reject open_right_plugin invalid url: " << LogMask::url(url).toStdString());
        return;
    }
    ToolsRequestInfoHandler* handler = m_tools->getToolsHandler();
    if (!isExpire) {
        if (!m_browser->ActivatePluginTab(PluginPage, pluginId))
            m_browser->OpenUrl(url, true, -1, pluginId, PluginPage, handler, true);
        return;
    }
    if (ParvuChannelManager::inUse()) {
        LOG_INFO("Open expire plugin url in Parvu: " << LogMask::url(url).toStdString());
        ParvuChannelManager::sharedInstance()->openUrl(url.toStdString(), true);
        return;
    }
    const QString tabId = pluginId.isEmpty() ? latin(kExpiredPageId) : pluginId;
    LOG_INFO("Open expire plugin url in new tab: " << LogMask::url(url).toStdString());
    m_browser->OpenUrl(url, true, -1, tabId, PluginPage, handler, true);
}

void ReceptionPluginPanelWidget::slotReceptOpenCAPlugin(const QString& pluginId, FrameRecordPtr param)
{
    std::array<std::string, 3> tab;
    if (const auto* open = dynamic_cast<const OpenCAPluginMsg*>(param.get()))
        tab = {open->mainTab, open->actionCode, open->param};
    openAssistantTab(pluginId, tab);
}

void ReceptionPluginPanelWidget::openAssistantTab(const QString& requested, const std::array<std::string, 3>& tab)
{
    QString pluginId = requested;
    if (pluginId.isEmpty()) {
        LOG_INFO("ReceptOpenCAPlugin get plugin id is empty");
        pluginId = kAssistant;
    }
    if (!m_browser)
        return;
    const std::string& mainTab = tab[0];
    if (m_browser->ActivatePluginTab(PluginPage, pluginId)) {
        if (!mainTab.empty())
            response()->SendCATabInfoToPlugin(pluginId, mainTab, tab[1], tab[2]);
        return;
    }
    if (!m_tools)
        return;
    m_tools->OpenTALLOPluginDirectly(pluginId);
    QString name;
    if (mainTab == "mainTab-001")
        name = tr("[firstPage]");
    else if (mainTab == "mainTab-002")
        name = tr("[service]");
    else if (mainTab == "mainTab-003")
        name = tr("[goods]");
    else if (mainTab == "mainTab-004")
        name = tr("[coupon]");
    else if (mainTab == "mainTab-005")
        name = tr("[aiServer]");
    Toast::show(0, tr("Please manually open the %1 tab").arg(name), this, false, kToastMs);
}

void ReceptionPluginPanelWidget::slotReceptOpenVELMORSource(const QString& requested)
{
    QString pluginId = requested;
    if (pluginId.isEmpty()) {
        LOG_INFO("ReceptOpenVELMORSource get plugin id is empty");
        pluginId = latin(kSourcePluginId);
    }
    if (!m_browser)
        return;
    if (m_browser->ActivatePluginTab(PluginPage, pluginId)) {
        response()->SendVELMORSourceClickToPlugin(pluginId);
        LOG_DEBUG("plugin is opened and active: " << LogMask::text(pluginId.toStdString()));
        return;
    }
    if (m_tools)
        m_tools->OpenTALLOPluginDirectly(pluginId);
}

void ReceptionPluginPanelWidget::slotReceptSendPluginData(const QString& pluginId, FrameRecordPtr param)
{
    if (pluginId.isEmpty()) {
        LOG_ERROR("slotReceptSendPluginData pluginId is error");
        return;
    }
    const auto* record = dynamic_cast<const SendPluginDataMsg*>(param.get());
    if (!record) {
        LOG_ERROR("SendPluginData is nullptr");
        return;
    }
    if (!m_browser)
        return;
    if (m_browser->ActivatePluginTab(PluginPage, pluginId)) {
        LOG_DEBUG("plugin is opened and active: " << LogMask::text(pluginId.toStdString()));
        // The push writes every argument as a JSON string literal: the page gets the text
        // as it came, whatever it holds.
        response()->SendReceptDataToPlugin(pluginId, QString::fromStdString(record->data));
        return;
    }
    if (record->forceOpen && m_tools) {
        m_tools->OpenPluginDirectly(pluginId, record->pluginType, true);
        return;
    }
    Toast::show(0, tr("Please manually open the plugin: %1").arg(QString::fromStdString(record->pluginName)), this,
                false, kToastMs);
}

void ReceptionPluginPanelWidget::slotQxrQueryOrder(const QString& customerPin, const QString& order)
{
    if (order.isEmpty()) {
        LOG_INFO("slotQxrQueryOrder:Order is empty");
        return;
    }
    if (order.size() < kOrderMinLength || order.size() > kOrderMaxLength) {
        LOG_INFO("slotQxrQueryOrder size is >16 or < 12");
        return;
    }
    if (!m_browser)
        return;
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    const bool testGateway = core && core->getCoreConfig().talloGateWayUrl == kTestGateway;
    const QString pluginId = latin(testGateway ? kQxrTestPluginId : kQxrPluginId);
    if (m_browser->HasPluginTab(PluginPage, pluginId)) {
        m_browser->ActivatePluginTab(PluginPage, pluginId);
        response()->SendOrderToQxrPlugin(pluginId, customerPin, order);
        return;
    }
    Toast::show(1, tr("The function is only applicable to QXR plugins. Please log in and try again."), this, false,
                kToastMs);
}

void ReceptionPluginPanelWidget::slotPluginFrameSaveCache(const QString& pluginId, const QString& text)
{
    Json::Value request;
    QString sessionId;
    const std::shared_ptr<PluginService> plugins = cacheRequest(pluginId, text, request, sessionId);
    if (!plugins)
        return;
    QPluginCache cache;
    cache.cacheType = kCacheType;
    cache.sessionID = sessionId;
    cache.pluginID = pluginId;
    cache.content = QString::fromStdString(JSONUtils::optString("content", request));
    cache.expirTime = TimeCorrector::currentTimestamp() + kCacheLifeMs;
    // What a page keeps may be anything the customer said: only its size is logged.
    LOG_INFO("PluginFrameSaveCache: pluginId: " << LogMask::text(pluginId.toStdString()) << ", size: " << cache.content.size());
    plugins->savePluginCache(cache);
}

void ReceptionPluginPanelWidget::slotPluginFrameReadCache(const QString& pluginId, const QString& text)
{
    Json::Value request;
    QString sessionId;
    const std::shared_ptr<PluginService> plugins = cacheRequest(pluginId, text, request, sessionId);
    if (!plugins)
        return;
    // A page reads its own plug-in's caches only, whatever id the request names. The
    // session id holds the customer's pin: it stays out of the log.
    LOG_INFO("PluginFrameReadCache receive request, pluginId: " << LogMask::text(pluginId.toStdString()));
    const std::weak_ptr<WeakFlag> alive = m_alive;
    plugins->queryPluginCache(kCacheType, sessionId, pluginId, [alive, pluginId](const QPluginCache& cache) {
        if (alive.expired() || cache.content.isEmpty())
            return;
        LOG_INFO("PluginFrameReadCache get content: pluginId: " << LogMask::text(pluginId.toStdString())
                                                                << ", size: " << cache.content.size());
        response()->SendWebPageCache(cache.sessionID, pluginId, cache.content);
        emit VORQCefBusiness::Instance()->SigPluginReadCacheFinish();
    });
}

void ReceptionPluginPanelWidget::SlotPluginFrameInfoReport(const QString& pluginId, const QString& report)
{
    Json::Value parsed;
    if (!JSONUtils::parseJSON(report.toStdString(), parsed))
        return;
    const std::string message = "pluginId: " + pluginId.toStdString() + ", customer pin: "
                                + JSONUtils::optString("pin", parsed) + ", reportMsg: "
                                + JSONUtils::optString("msg", parsed);
    if (std::shared_ptr<BuryingPointService> points = fromCore<&VORQCore::buryingPoint>())
        points->performanceSessionId("INFO", "plugin report", message, pluginId.toStdString(), std::string());
    LOG_INFO("plugin info report: pluginId: " << LogMask::text(pluginId.toStdString()) << ", size: " << message.size());
}

void ReceptionPluginPanelWidget::slotRecordWebPerformance(const QString& pluginId, const QString& data)
{
    LOG_ERROR("getRecordWebPerformance: " << LogMask::text(pluginId.toStdString())
                                           << ", data: " << LogMask::text(data.toStdString()));
}

} // namespace vorq
