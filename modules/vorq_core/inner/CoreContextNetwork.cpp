// The context's network side: TCP client and proxy, the network service, the core's
// own requests, the search, and the workbench gray configuration.
#include "CoreContext.h"

#include "CoreDelegate.h"
#include "CoreNetwork.h"
#include "ProxyRecord.h"
#include "SearchLogic.h"
#include "SearchSources.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/NetworkService.h"
#include "vorq_core/storage/DataStorage.h"
#include "vorq_core/storage/SharedStorage.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/NetworkMonitor.h"
#include "vorq_network/NetworkProxy.h"
#include "vorq_network/TCPClient.h"

namespace {

const char kGrayConfigKey[] = "WORKBENCH_GRAY_CONFIG";

// The search's view of the context. Weak: the search lives inside the context.
class CoreSearchContext : public ISearchContext
{
public:
    explicit CoreSearchContext(std::weak_ptr<CoreContext> context)
        : m_context(std::move(context))
    {
    }
    void dispatch(std::function<void()> task) override
    {
        if (auto c = m_context.lock())
            c->dispatch(std::move(task));
    }
    // The designer's store joins with the waiter service; until then the stored one.
    std::string venderId(bool) override
    {
        auto c = m_context.lock();
        return c ? c->venderId() : std::string();
    }
    std::shared_ptr<CoreNetwork> coreNetwork() override
    {
        auto c = m_context.lock();
        return c ? c->coreNetwork() : nullptr;
    }
    std::shared_ptr<DataStorage> dataStorage() override
    {
        auto c = m_context.lock();
        return c ? c->dataStorage() : nullptr;
    }

private:
    std::weak_ptr<CoreContext> m_context;
};

} // namespace

void CoreContext::startTransport(const std::shared_ptr<CoreContext>& self)
{
    const CoreConfig config = coreConfig();
    auto tracking = std::make_shared<BuryingPointService>(self, config.appVersion, config.deviceId);
    std::weak_ptr<CoreContext> weak = self;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_buryingPoint = tracking;
        m_coreDelegate = std::make_shared<CoreDelegate>([weak]() -> std::shared_ptr<ICoreTracking> {
            auto context = weak.lock();
            return context ? context->buryingPoint() : nullptr;
        });
    }
    // The public address, for the tracking records.
    CoreNetwork::queryPublicAddress(config.publicAddressUrl, [weak](const std::string& address) {
        if (auto context = weak.lock()) {
            std::shared_ptr<BuryingPointService> tracking;
            {
                std::lock_guard<std::mutex> lock(context->m_mutex);
                context->m_publicIP = address;
                tracking = context->m_buryingPoint;
            }
            if (tracking)
                tracking->setPublicIP(address);
        }
    });
    initTCP();
}

void CoreContext::startNetworkServices(const std::shared_ptr<CoreContext>& self)
{
    auto service = std::make_shared<NetworkService>(self);
    auto network = std::make_shared<CoreNetwork>(m_coreQueue, tcpClient());
    auto search = SearchLogic::create(std::make_shared<CoreSearchContext>(self));
    attachModuleSearchSources(*search, self);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_networkService = service;
    m_coreNetwork = network;
    m_searchLogic = search;
}

void CoreContext::initTCP()
{
    std::shared_ptr<CoreDelegate> delegate;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        delegate = m_coreDelegate;
    }
    auto client = std::make_shared<TCPClient>(delegate);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tcpClient = client;
    }
    const NetworkProxy proxy =
        ProxyRecord::fromStoredText(m_sharedStorage->stringValue(ProxyRecord::kStoreKey)).toNetworkProxy();
    HttpClient::configProxy(proxy);
    client->configProxy(proxy);
    if (auto monitor = NetworkMonitor::shareInstance()) {
        LOG_DEBUG("start monitor");
        monitor->startMonitor();
    }
}

std::shared_ptr<TCPClient> CoreContext::tcpClient() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tcpClient;
}

std::shared_ptr<NetworkService> CoreContext::networkService() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_networkService;
}

std::shared_ptr<CoreNetwork> CoreContext::coreNetwork() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_coreNetwork;
}

std::shared_ptr<SearchLogic> CoreContext::searchLogic() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_searchLogic;
}

std::shared_ptr<BuryingPointService> CoreContext::buryingPoint() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_buryingPoint;
}

std::string CoreContext::publicIP() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_publicIP;
}

void CoreContext::configProxy(int type, const std::string& host, int port, const std::string& userName,
                              const std::string& password)
{
    ProxyRecord record;
    record.type = type;
    record.host = host;
    record.port = port;
    record.userName = userName;
    record.password = password;
    dispatch([this, record] {
        std::string stored;
        if (record.toStoredText(stored))
            m_sharedStorage->setStringValue(ProxyRecord::kStoreKey, stored);
        else
            LOG_ERROR("proxy not saved: its password cannot be protected on this machine; used until the end");
        const NetworkProxy proxy = record.toNetworkProxy();
        HttpClient::configProxy(proxy);
        if (auto client = tcpClient())
            client->configProxy(proxy);
    });
}

void CoreContext::loadProxy(
    std::function<void(int, const std::string&, int, const std::string&, const std::string&)> callback)
{
    if (!callback)
        return;
    dispatch([this, callback] {
        const ProxyRecord record = ProxyRecord::fromStoredText(m_sharedStorage->stringValue(ProxyRecord::kStoreKey));
        MainQueue::asyncDispatch([callback, record] {
            callback(record.type, record.host, record.port, record.userName, record.password);
        });
    });
}

void CoreContext::getZuvoConfig(const std::string& configKey, std::function<void(int, const std::string&)> callback)
{
    auto network = coreNetwork();
    if (!network || configKey.empty()) {
        if (callback)
            callback(-1, std::string());
        return;
    }
    network->getZuvoConfig(configKey, venderId(), [callback](int code, const std::string& text) {
        if (callback)
            callback(code, text);
    });
}

void CoreContext::refreshWorkbenchGrayConfig(const std::string& venderId)
{
    auto network = coreNetwork();
    if (!network || venderId.empty())
        return;
    std::weak_ptr<CoreContext> weak = weak_from_this();
    network->requireWorkbenchGrayConfig(venderId, [weak](int code, const std::string& text) {
        auto self = weak.lock();
        if (!self || code != 1)
            return;
        self->m_dataStorage->setStringValue(kGrayConfigKey, text);
        self->applyWorkbenchGrayConfig();
    });
}

void CoreContext::applyWorkbenchGrayConfig()
{
    bool offline = false;
    bool leaveMessage = true;
    bool fixedFloat = false;
    Json::Value config;
    if (JSONUtils::parseJSON(m_dataStorage->stringValue(kGrayConfigKey), config)) {
        offline = JSONUtils::optBool("OFFLINE_PRESENCE_SYS", config);
        if (JSONUtils::hasKey("SHOW_LEAVE_MSG_FLAG", config))
            leaveMessage = JSONUtils::optBool("SHOW_LEAVE_MSG_FLAG", config);
        if (JSONUtils::hasKey("FIXED_FLOAT_WINDOW", config))
            fixedFloat = JSONUtils::optBool("FIXED_FLOAT_WINDOW", config);
        if (JSONUtils::hasKey("ADD_BLACKLIST_GRAY", config))
            m_addBlacklistGray = JSONUtils::optBool("ADD_BLACKLIST_GRAY", config);
    }
    if (m_offlinePresenceSync.exchange(offline) != offline) {
        if (auto hook = graySwitchHook(GraySwitch::OfflinePresence))
            hook(offline);
    }
    if (m_showLeaveMsgFlag.exchange(leaveMessage) != leaveMessage) {
        if (auto hook = graySwitchHook(GraySwitch::LeaveMessage))
            hook(leaveMessage);
    }
    if (auto hook = graySwitchHook(GraySwitch::FixedFloatWindow))
        hook(fixedFloat);
}

bool CoreContext::offlinePresenceSync() const
{
    return m_offlinePresenceSync;
}

bool CoreContext::showLeaveMsgFlag() const
{
    return m_showLeaveMsgFlag;
}

bool CoreContext::addBlacklistGray() const
{
    return m_addBlacklistGray;
}

void CoreContext::setQueryCustomerImMotStat(bool on)
{
    m_queryCustomerImMotStat = on;
}

bool CoreContext::queryCustomerImMotStat() const
{
    return m_queryCustomerImMotStat;
}

void CoreContext::onGraySwitch(GraySwitch which, std::function<void(bool)> apply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_grayHooks[size_t(which)] = std::move(apply);
}

std::function<void(bool)> CoreContext::graySwitchHook(GraySwitch which) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_grayHooks[size_t(which)];
}
