#include "PluginModule.h"

#include "inner/LeftbarProcessor.h"
#include "inner/PluginModel.h"
#include "inner/PluginProcessor.h"
#include "inner/PluginStorage.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_core/inner/AuxClock.h"

namespace plugin {

namespace {

const u64 kProductUrlLifetimeMs = 432000000; // five days

} // namespace

class PluginModulePrivate
{
public:
    PluginModulePrivate(std::shared_ptr<TCPClient> tcpClient, std::shared_ptr<CloudStorageService> cloudStorage,
                        IPluginDelegate* delegate, PluginModuleSettings settings)
        : queue(std::make_shared<SerialQueue>("plugin"))
        , storage(std::make_shared<PluginStorage>())
        , network(std::make_shared<PluginNetwork>(queue, std::move(tcpClient), std::move(settings.network)))
        , pluginProcessor(std::make_shared<PluginProcessor>(queue, network, storage, cloudStorage, delegate))
        , leftbarProcessor(std::make_shared<LeftbarProcessor>(queue, network, storage, cloudStorage, delegate))
        , h5UpgradeProcessor(std::make_shared<H5UpgradeProcessor>(queue, network, storage, std::move(cloudStorage),
                                                                  std::move(settings.webPackages)))
    {
        storage->setWriteQueue(queue);
    }

    ~PluginModulePrivate()
    {
        pluginProcessor.reset();
        network.reset();
        storage.reset();
        queue.reset();
    }

    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<PluginStorage> storage;
    std::shared_ptr<PluginNetwork> network;
    std::shared_ptr<PluginProcessor> pluginProcessor;
    std::shared_ptr<LeftbarProcessor> leftbarProcessor;
    std::shared_ptr<H5UpgradeProcessor> h5UpgradeProcessor;
};

} // namespace plugin

using namespace plugin;

PluginModule::PluginModule(std::shared_ptr<TCPClient> tcpClient, std::shared_ptr<CloudStorageService> cloudStorage,
                           IPluginDelegate* delegate, PluginModuleSettings settings)
    : d(std::make_shared<PluginModulePrivate>(std::move(tcpClient), std::move(cloudStorage), delegate,
                                              std::move(settings)))
{
}

PluginModule::~PluginModule()
{
    d.reset();
}

void PluginModule::runOnQueue(std::function<void()> task)
{
    if (!d || !task)
        return;
    d->queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

void PluginModule::run(std::function<void(PluginModulePrivate&)> task)
{
    PluginModule* module = this;
    runOnQueue([module, task = std::move(task)] {
        if (module->d)
            task(*module->d);
    });
}

// --- Life cycle ------------------------------------------------------------------------------

void PluginModule::didChangeUser(const std::string& appId, const std::string& pin, const std::string& userFolder,
                                 u64 loginTime)
{
    run([appId, pin, userFolder, loginTime](PluginModulePrivate& p) {
        p.storage->openDatabaseWithPath(userFolder, pin);
        p.leftbarProcessor->didChangeUser(appId, pin, userFolder);
        p.pluginProcessor->didChangeUser(appId, pin, userFolder);
        p.h5UpgradeProcessor->createCachePath(userFolder);
        // Kept in order while another process holds the file.
        if (loginTime != 0)
            p.storage->writeInOrder([loginTime](Database& store) {
                return static_cast<PluginStorage&>(store).deleteExpiredPluginCaches(loginTime);
            });
        if (loginTime > kProductUrlLifetimeMs)
            p.storage->writeInOrder([before = loginTime - kProductUrlLifetimeMs](Database& store) {
                return static_cast<PluginStorage&>(store).deleteProductUrlsBefore(before);
            });
    });
}

void PluginModule::authSucceed()
{
    run([](PluginModulePrivate& p) {
        p.leftbarProcessor->authSucceed();
        p.pluginProcessor->authSucceed();
        p.h5UpgradeProcessor->checkH5Updates();
    });
}

void PluginModule::didQuit()
{
    if (!d)
        return;
    PluginModulePrivate* p = d.get();
    d->queue->finish([p] {
        p->storage->closeDatabase();
    });
}

// --- Plug-ins ---------------------------------------------------------------------------------

void PluginModule::loadAllPlugins(ListCallback callback)
{
    run([callback](PluginModulePrivate& p) { p.pluginProcessor->loadAllPlugins(callback); });
}

void PluginModule::refreshPlugins()
{
    run([](PluginModulePrivate& p) { p.pluginProcessor->refreshPlugins(); });
}

void PluginModule::pluginOpenURL(int pluginType, const std::string& pluginID, bool hostChannel, int openMode,
                                 OpenCallback callback)
{
    run([pluginType, pluginID, hostChannel, openMode, callback](PluginModulePrivate& p) {
        p.pluginProcessor->pluginOpenURL(pluginType, pluginID, hostChannel, openMode, callback);
    });
}

void PluginModule::outSiteJumpUrl(const std::string& venderId, const std::string& url, TextCallback callback)
{
    if (!callback)
        return;
    run([venderId, url, callback](PluginModulePrivate& p) { p.pluginProcessor->outSiteJumpUrl(venderId, url, callback); });
}

void PluginModule::queryRobotInfo(const std::string& venderId, const std::string& robotCode, RobotCallback callback)
{
    run([venderId, robotCode, callback](PluginModulePrivate& p) {
        p.pluginProcessor->queryRobotInfo(venderId, robotCode, callback);
    });
}

void PluginModule::queryPluginCache(int cacheType, const std::string& sessionID, const std::string& pluginID,
                                    CacheCallback callback)
{
    if (!callback)
        return;
    run([cacheType, sessionID, pluginID, callback](PluginModulePrivate& p) {
        std::shared_ptr<PluginCacheModel> cache = p.storage->queryPluginCache(cacheType, sessionID, pluginID);
        const u64 now = AuxClock::timestamp();
        if (cache && cache->expirTime <= now) {
            cache.reset();
            p.storage->writeInOrder([now](Database& store) {
                return static_cast<PluginStorage&>(store).deleteExpiredPluginCaches(now);
            });
        }
        callback(cache);
    });
}

void PluginModule::savePluginCache(const PluginCacheModel& cache)
{
    run([cache](PluginModulePrivate& p) {
        p.storage->writeInOrder(
            [cache](Database& store) { return static_cast<PluginStorage&>(store).savePluginCache(cache); });
    });
}

// --- Left bar and web packages ------------------------------------------------------------------

void PluginModule::refreshLeftbar(const std::string& theme, bool hostChannel)
{
    run([theme, hostChannel](PluginModulePrivate& p) { p.leftbarProcessor->refreshLeftbar(theme, hostChannel); });
}

void PluginModule::h5ResourcePath(const std::string& pkgName, const std::string& shippedFolder,
                                  TextCallback callback)
{
    run([pkgName, shippedFolder, callback](PluginModulePrivate& p) {
        p.h5UpgradeProcessor->h5ResourcePath(pkgName, shippedFolder, callback);
    });
}

// --- The passport ---------------------------------------------------------------------------------

void PluginModule::passportLoginToken(TextCallback callback)
{
    run([callback](PluginModulePrivate& p) { p.pluginProcessor->passportLoginToken(callback); });
}

void PluginModule::jumpToSystemBrowser(const std::string& clientVersion, const std::string& userAgent,
                                       const std::vector<std::string>& cookies, const std::string& eid1,
                                       const std::string& eid2, const std::string& targetUrl, TextCallback callback)
{
    run([clientVersion, userAgent, cookies, eid1, eid2, targetUrl, callback](PluginModulePrivate& p) {
        p.network->passportGetToken(clientVersion, userAgent, cookies, eid1, eid2, targetUrl, callback);
    });
}
