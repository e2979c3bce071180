#include "ToolsClickProcess.h"
#include "vorq_browser/browser/BrowserServices.h"

#include "GalleryWidget.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui_base/Toast.h"

#include <QCoreApplication>
#include <QUrl>

namespace vorq {

namespace {

const char* const assistantId = ToolsClickProcess::AssistantPluginId;
const char pluginArea[] = "plugin_browser";
const char toolsArea[] = "tools_browser";

bool isPluginKind(int toolType)
{
    return toolType == 1 || toolType == 2 || toolType == 5 || toolType == 9;
}

QString configText(const std::string& value)
{
    return QString::fromStdString(value).trimmed();
}

} // namespace

ToolsClickProcess::ToolsClickProcess(QWidget* parent, const QString& browserName)
    : BaseWidget(parent)
    , m_weakFlag(std::make_shared<WeakFlag>())
    , m_browserName(browserName)
    , m_toolsHandler(new ToolsRequestInfoHandler(this))
{
    loadPluginInfos();
    connect(this, &ToolsClickProcess::sigPluginOpenUrl, this,
            qOverload<const QString&, const QString&, int>(&ToolsClickProcess::slotOpenPlugin));
}

ToolsClickProcess::~ToolsClickProcess()
{
    m_weakFlag.reset();
    m_browser = nullptr;
    // Windows and tiles may still hold the handler: it stays, silent, with the factory.
    m_toolsHandler->request = nullptr;
    m_toolsHandler->setParent(VORQBrowser::Instance());
}

int ToolsClickProcess::OpenPluginDirectly(const QString& pluginId, int toolType, bool showEmptyTip)
{
    if (pluginId.isEmpty())
        return -1;
    if (pluginId == QLatin1String(assistantId))
        ++m_assistantOpenings;
    m_openMode = 0;
    openPluginUrl(toolType, QString(), pluginId, false, -1, showEmptyTip);
    return 0;
}

int ToolsClickProcess::OpenTALLOPluginDirectly(const QString& pluginId)
{
    return OpenPluginDirectly(pluginId, 2, false);
}

void ToolsClickProcess::openSavedPlugin(const std::vector<std::string>& pluginIds)
{
    m_savedPluginIndex.clear();
    int position = 0;
    bool assistantSaved = false;
    // The walk's own copy: opening a page may deliver a new list.
    const QVector<KnownPlugin> known = m_knownPlugins;
    for (const std::string& saved : pluginIds) {
        const QString id = QString::fromStdString(saved);
        for (const KnownPlugin& plugin : known) {
            if (plugin.id != id)
                continue;
            m_openMode = 0;
            m_savedPluginIndex.insert(id, position);
            openPluginUrl(plugin.toolType, plugin.url, id, false, -1, false);
            ++position;
            assistantSaved = assistantSaved || id == QLatin1String(assistantId);
        }
    }
    if (!assistantSaved)
        openPluginUrl(2, QString(), QLatin1String(assistantId), false, -1, false);
}

void ToolsClickProcess::ToolsRequestFunc(const GalleryPhotoData* data)
{
    if (!data)
        return;
    m_openMode = data->openMode;
    if (m_openMode == -1) {
        if (data->toolType == 0) {
            VORQBrowser::Instance()->OpenOutSideUrl(data->url, true);
            return;
        }
        if (!isPluginKind(data->toolType)) {
            LOG_DEBUG("unknown tools type");
            return;
        }
        if (data->openWay == 3)
            m_openMode = 1;
        openPluginUrl(data->toolType, data->url, data->pluginId, false, -1, false);
        return;
    }
    if (m_openMode != 0 && m_openMode != 1 && m_openMode != 2) {
        VORQBrowser::Instance()->OpenOutSideUrl(data->url, true);
        return;
    }
    if (!isPluginKind(data->toolType)) {
        slotOpenPlugin(data->url, data->pluginId, -1);
        return;
    }
    openPluginUrl(data->toolType, data->url, data->pluginId, false, -1, false);
}

void ToolsClickProcess::openPluginUrl(int toolType, const QString& url, const QString& pluginId, bool noFreeLogin,
                                      int index, bool showEmptyTip)
{
    if (toolType == 9) {
        emit sigPluginOpenUrl(url, pluginId, -1);
        m_openedPluginUrls.insert(pluginId, {url, 9});
        return;
    }
    if (pluginId == QLatin1String(assistantId)) {
        const QString address = CustomerAssistantUrl(noFreeLogin);
        slotOpenPlugin(address, pluginId, index);
        m_openedPluginUrls.insert(pluginId, {address, toolType});
        return;
    }
    std::shared_ptr<PluginService> plugins = pluginService();
    if (!plugins)
        return;
    std::weak_ptr<WeakFlag> alive = m_weakFlag;
    plugins->pluginOpenURL(
        toolType, pluginId.toStdString(), ParvuChannelManager::inUse(), 1,
        [this, alive, toolType, showEmptyTip](const std::string& address, const std::string& id, bool hostOpen) {
            if (alive.expired())
                return;
            if (hostOpen) {
                ParvuChannelManager::sharedInstance()->openPlugin(id, false);
                return;
            }
            const QString pluginUrl = QString::fromStdString(address);
            const QString plugin = QString::fromStdString(id);
            if (!pluginUrl.isEmpty()) {
                emit sigPluginOpenUrl(pluginUrl, plugin, -1);
                m_openedPluginUrls.insert(plugin, {pluginUrl, toolType});
            } else if (showEmptyTip) {
                Toast::show(2, tr("plugin url is empty, please check authorize"), this, false, EmptyTipMs);
            }
        });
}

QString ToolsClickProcess::FreeLoginUrl(const QString& host, const QString& appId, const QString& pin,
                                        const QString& aid, const QString& clientVersion, const QString& pageUrl)
{
    if (aid.isEmpty() || pin.isEmpty())
        return QString();
    const auto encoded = [](const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    QString base = host;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/plugin/freeLogin?appId=%1&pin=%2&aid=%3&clientVersion=%4&pluginUrl=%5")
                      .arg(encoded(appId), encoded(pin), encoded(aid), encoded(clientVersion), encoded(pageUrl));
}

QString ToolsClickProcess::CustomerAssistantUrl(bool noFreeLogin)
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    const CoreConfig config = core->getCoreConfig();
    std::shared_ptr<SettingService> settings = core->settingService();
    // The assistant's own site below the home domain, unless a setting names another.
    const QString builtIn =
        QStringLiteral("https://ca.%1/index.html#/newOrder").arg(configText(config.homeDomain));
    QString url = configText(config.pluginCustomerAssistantPreUrl);
    if (url.isEmpty()) {
        const QString configured = settings ? configText(settings->getPluginCAABConfigUrl()) : QString();
        url = (settings && settings->getCABakupUrlEnable() != 0) || configured.isEmpty() ? builtIn : configured;
    }
    if (noFreeLogin || !settings || settings->getCAFreeLogin() != 1)
        return url;
    QString host = configText(config.talloPluginUrl);
    if (host.isEmpty())
        host = configText(config.pluginHostUrl);
    const QUserInfo user = core->currentUser();
    const QString wrapped = FreeLoginUrl(host, user.app, user.pin, QString::fromStdString(core->getAid()),
                                         QCoreApplication::applicationVersion(), url);
    return wrapped.isEmpty() ? url : wrapped;
}

void ToolsClickProcess::slotOpenPlugin(const QString& url, const QString& pluginId, int index)
{
    if (std::shared_ptr<BuryingPointService> tracker = VORQCore::shareInstance()->buryingPoint()) {
        tracker->performanceInfo("plugin click", ("open plugin id: " + pluginId + ", url: " + LogMask::url(url))
                                                     .toStdString());
    }
    // Addresses come from the plug-in servers: only web pages open in a tab.
    if (m_openMode != 2 && !TextUtils::isHttpUrl(url.toStdString())) {
        LOG_WARN("plug-in "
                 << LogMask::text(pluginId.toStdString()) << " not opened: its address is not http or https");
        return;
    }
    VORQBrowser* factory = VORQBrowser::Instance();
    if (m_openMode == 1) {
        m_browser = factory->GetBrowserFromMap(QLatin1String(pluginArea));
        if (m_browser)
            m_browser->OpenUrl(url, true, index, pluginId, PluginPage, m_toolsHandler, true);
        if (m_browserName == QLatin1String(toolsArea))
            emit sigToolsSwitchWidget(QStringLiteral("Reception"));
        return;
    }
    if (m_openMode == 2) {
        factory->OpenOutSideUrl(url, true);
        return;
    }
    m_browser = factory->GetBrowserFromMap(m_browserName);
    if (!m_browser)
        return;
    if (m_browserName == QLatin1String(toolsArea)) {
        m_browser->OpenUrl(url, true, index, pluginId, ToolsPage, m_toolsHandler, true);
        return;
    }
    const int position = m_savedPluginIndex.value(pluginId, -1);
    m_savedPluginIndex.remove(pluginId);
    m_browser->OpenUrl(url, true, position, pluginId, PluginPage, m_toolsHandler, true);
}

void ToolsClickProcess::RefreshPluginUrl(const QString& pluginId, bool renew, int index)
{
    if (pluginId.isEmpty())
        return;
    m_browser = VORQBrowser::Instance()->GetBrowserFromMap(QLatin1String(pluginArea));
    if (!m_browser)
        return;
    const PluginUrlInfo recorded = m_openedPluginUrls.value(pluginId);
    if (pluginId == QLatin1String(assistantId)) {
        if (renew) {
            m_openMode = 1;
            openPluginUrl(recorded.toolType, QString(), pluginId, true, index, false);
        } else {
            ++m_assistantOpenings;
            m_browser->LoadPluginUrl(pluginId, CustomerAssistantUrl(true));
            emit SigRefeshGetCAABUrl();
        }
        return;
    }
    if (recorded.toolType == 9) {
        m_browser->LoadPluginUrl(pluginId, recorded.url);
        return;
    }
    std::shared_ptr<PluginService> plugins = pluginService();
    if (!plugins)
        return;
    std::weak_ptr<WeakFlag> alive = m_weakFlag;
    const int toolType = recorded.toolType;
    plugins->pluginOpenURL(
        toolType, pluginId.toStdString(), ParvuChannelManager::inUse(), renew ? 2 : 3,
        [this, alive, toolType, renew, index](const std::string& address, const std::string& id, bool hostOpen) {
            if (alive.expired())
                return;
            if (hostOpen) {
                ParvuChannelManager::sharedInstance()->openPlugin(id, false);
                return;
            }
            const QString plugin = QString::fromStdString(id);
            if (renew)
                openPluginUrl(toolType, QString(), plugin, true, index, false);
            else if (m_browser && !address.empty())
                m_browser->LoadPluginUrl(plugin, QString::fromStdString(address));
        });
}

void ToolsClickProcess::loadPluginInfos()
{
    std::shared_ptr<PluginService> plugins = pluginService();
    if (!plugins)
        return;
    std::weak_ptr<WeakFlag> alive = m_weakFlag;
    plugins->loadAllPlugins([this, alive](const QVector<QPluginInfo*>& received) {
        if (!alive.expired()) {
            m_knownPlugins.clear();
            for (const QPluginInfo* plugin : received)
                m_knownPlugins.push_back({plugin->pluginID, plugin->url, plugin->pluginType});
        }
        qDeleteAll(received);
    });
}

} // namespace vorq
