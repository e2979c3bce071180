#include "PluginService.h"
#include "vorq_base/QtText.h"

#include "inner/CoreContext.h"
#include "inner/PluginServicePrivate.h"
#include "inner/ServiceHandle.h"

#include "vorq_base/MainQueue.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_plugin/PluginModule.h"
#include "vorq_plugin/inner/PluginModel.h"

using vorq::qttext::qsUpToNul;
using vorq::qttext::utf8;

PluginService::PluginService(std::shared_ptr<CoreContext> context)
    : d(std::make_shared<PluginServicePrivate>(std::move(context)))
{
    d->init();
}

PluginService::PluginService(std::shared_ptr<PluginServicePrivate> d)
    : d(std::move(d))
{
}

VORQ_SERVICE_HANDLE_MEMBERS(PluginService)

// --- The tool area ---------------------------------------------------------------------------

void PluginService::loadAllPlugins(PluginsCallback callback)
{
    if (d)
        d->loadAllPlugins(std::move(callback));
}

void PluginService::refreshPlugins()
{
    if (d && d->module())
        d->module()->refreshPlugins();
}

void PluginService::addPluginListObserver(QPluginListObserver* observer)
{
    if (d)
        d->addPluginListObserver(observer);
}

void PluginService::removePluginListObserver(QPluginListObserver* observer)
{
    if (d)
        d->removePluginListObserver(observer);
}

void PluginService::pluginOpenURL(int pluginType, const std::string& pluginID, bool hostChannel, int openMode,
                                  OpenCallback callback)
{
    if (d && d->module())
        d->module()->pluginOpenURL(pluginType, pluginID, hostChannel, openMode, std::move(callback));
}

void PluginService::queryPluginCache(int cacheType, const QString& sessionID, const QString& pluginID,
                                     CacheCallback callback)
{
    if (!d || !d->module() || !callback)
        return;
    d->module()->queryPluginCache(cacheType, utf8(sessionID), utf8(pluginID),
                                  [callback](std::shared_ptr<PluginCacheModel> record) {
                                      QPluginCache cache;
                                      if (record) {
                                          cache.cacheType = record->cacheType;
                                          cache.sessionID = qsUpToNul(record->sessionID);
                                          cache.pluginID = qsUpToNul(record->pluginID);
                                          cache.content = qsUpToNul(record->content);
                                          cache.exInfo1 = qsUpToNul(record->exInfo1);
                                          cache.exInfo2 = qsUpToNul(record->exInfo2);
                                          cache.exInfo3 = qsUpToNul(record->exInfo3);
                                      }
                                      MainQueue::asyncDispatch([callback, cache] { callback(cache); });
                                  });
}

void PluginService::savePluginCache(const QPluginCache& cache)
{
    if (!d || !d->module())
        return;
    PluginCacheModel record;
    record.cacheType = cache.cacheType;
    record.sessionID = utf8(cache.sessionID);
    record.pluginID = utf8(cache.pluginID);
    record.content = utf8(cache.content);
    record.exInfo1 = utf8(cache.exInfo1);
    record.exInfo2 = utf8(cache.exInfo2);
    record.exInfo3 = utf8(cache.exInfo3);
    record.expirTime = cache.expirTime;
    d->module()->savePluginCache(record);
}

void PluginService::queryRobotInfo(const std::string& robotCode, RobotCallback callback)
{
    if (!d || !d->module() || !callback)
        return;
    std::shared_ptr<CoreContext> context = d->context();
    const std::string venderId = context ? context->venderId() : std::string();
    d->module()->queryRobotInfo(venderId, robotCode, [callback](int code, const RobotModel& record) {
        QRobotInfo robot;
        robot.robotType = record.robotType;
        robot.robotCode = qsUpToNul(record.robotCode);
        robot.name = qsUpToNul(record.name);
        robot.url = qsUpToNul(record.url);
        MainQueue::asyncDispatch([callback, code, robot] { callback(code, robot); });
    });
}

// --- The left bar ------------------------------------------------------------------------------

void PluginService::addLeftbarObserver(QLeftbarObserver* observer, const QString& theme, bool hostChannel)
{
    if (!d || !observer)
        return;
    d->addLeftbarObserver(observer);
    refreshLeftbar(theme, hostChannel);
}

void PluginService::removeLeftbarObserver(QLeftbarObserver* observer)
{
    if (d)
        d->removeLeftbarObserver(observer);
}

void PluginService::refreshLeftbar(const QString& theme, bool hostChannel)
{
    if (d && d->module())
        d->module()->refreshLeftbar(utf8(theme), hostChannel);
}

// --- Web packages --------------------------------------------------------------------------------

void PluginService::h5ResourcePath(const std::string& pkgName, const std::string& shippedFolder,
                                   PathCallback callback)
{
    if (d)
        d->h5ResourcePath(pkgName, shippedFolder, std::move(callback));
}

// --- Outside links ---------------------------------------------------------------------------------

void PluginService::OpenOutSideUrl(const QString& address)
{
    if (d)
        d->openOutSideUrl(address);
}

void PluginService::jumpToSystemBrowser(const QString& address, bool allow, std::function<void(bool)> callback)
{
    if (d)
        d->jumpToSystemBrowser(address, allow, callback);
    else
        PluginServicePrivate::openUrl(TrustedLinks::prepare(address));
}

void PluginService::jumpToSystemBrowser(const QString& address, const std::string& clientVersion,
                                        const std::string& userAgent, const std::string& eid1,
                                        const std::string& eid2, const std::vector<std::string>& cookies)
{
    if (d)
        d->jumpToSystemBrowser(address, clientVersion, userAgent, eid1, eid2, cookies);
    else
        PluginServicePrivate::openUrl(TrustedLinks::prepare(address));
}

void PluginService::outSiteJumpUrl(const std::string& address, TextCallback callback)
{
    if (!callback)
        return;
    // Without the module the link itself is the answer, so that it still opens.
    if (!d || !d->module()) {
        MainQueue::asyncDispatch([callback, address] { callback(address); });
        return;
    }
    std::shared_ptr<CoreContext> context = d->context();
    d->module()->outSiteJumpUrl(context ? context->venderId() : std::string(), address, std::move(callback));
}

void PluginService::passportLoginToken(TextCallback callback)
{
    if (!d || !d->module() || !callback)
        return;
    d->module()->passportLoginToken(
        [callback](const std::string& token) { MainQueue::asyncDispatch([callback, token] { callback(token); }); });
}

bool PluginService::isTrustedLink(const QString& address) const
{
    return d && d->trustedLinks().isTrustedHost(TrustedLinks::prepare(address));
}

void PluginService::freeLoginUrl(const QString& address, TextCallback callback)
{
    if (!d || !callback)
        return;
    const QUrl prepared = TrustedLinks::prepare(address);
    if (!d->module() || !d->trustedLinks().isTrustedHost(prepared)) {
        MainQueue::asyncDispatch([callback] { callback(std::string()); });
        return;
    }
    d->freeLoginUrl(prepared, std::move(callback));
}

void PluginService::resetFreeLoginTime()
{
    if (d)
        d->resetFreeLoginTime();
}
