#include "PluginServicePrivate.h"
#include "vorq_base/QtText.h"

#include "AuxClock.h"
#include "CoreContext.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_plugin/PluginModule.h"
#include "vorq_plugin/inner/PluginModel.h"

#include <algorithm>

using vorq::qttext::qsUpToNul;

namespace {

// Objects made on the "plugin" thread for one delivery on the main thread: deleted
// with the holder unless the delivery handed them over.
struct PluginHandover
{
    QVector<QPluginInfo*> plugins;
    QVector<QLeftbarItem*> firstItems;
    QVector<QLeftbarItem*> secondItems;
    bool handed = false;
    ~PluginHandover()
    {
        if (handed)
            return;
        qDeleteAll(plugins);
        qDeleteAll(firstItems);
        qDeleteAll(secondItems);
    }
};

std::shared_ptr<PluginHandover> madePlugins(const std::vector<PluginModel>& plugins)
{
    auto made = std::make_shared<PluginHandover>();
    for (const PluginModel& plugin : plugins) {
        auto* info = new QPluginInfo;
        info->pluginType = plugin.pluginType;
        info->pluginID = qsUpToNul(plugin.pluginID);
        info->name = qsUpToNul(plugin.name);
        info->url = qsUpToNul(plugin.url);
        if (FileUtils::fileExists(plugin.logo))
            info->logo = qsUpToNul(plugin.logo);
        info->position = plugin.position;
        made->plugins.append(info);
    }
    return made;
}

QLeftbarItem leftbarValue(const LeftbarItem& item)
{
    QLeftbarItem value;
    value.itemID = qsUpToNul(item.itemID);
    value.itemName = qsUpToNul(item.itemName);
    value.jumpType = item.jumpType;
    value.url = qsUpToNul(item.url);
    value.normalIcon = qsUpToNul(item.normalIcon);
    value.checkedIcon = qsUpToNul(item.checkedIcon);
    value.clickEventID = qsUpToNul(item.clickEventID);
    return value;
}

void madeItems(const std::vector<LeftbarItem>& items, QVector<QLeftbarItem*>& out)
{
    for (const LeftbarItem& item : items)
        out.append(new QLeftbarItem(leftbarValue(item)));
}

// Delivered on the main thread while still wanted.
void deliverPlugins(const PluginServicePrivate::PluginsCallback& callback, std::shared_ptr<PluginHandover> made,
                    ObserverAlive alive)
{
    MainQueue::asyncDispatch([callback, made, alive] {
        if (alive.gone())
            return;
        made->handed = true;
        callback(made->plugins);
    });
}

} // namespace

PluginServicePrivate::PluginServicePrivate(std::shared_ptr<CoreContext> context)
    : m_context(context)
{
}

PluginServicePrivate::~PluginServicePrivate()
{
    if (m_module)
        m_module->didQuit();
    for (const Registration<QPluginListObserver>& registration : m_pluginListObservers)
        delete registration.observer;
    delete m_leftbarObserver.observer;
}

void PluginServicePrivate::init()
{
    std::shared_ptr<CoreContext> context = m_context.lock();
    if (!context || m_module)
        return;
    const CoreConfig config = context->coreConfig();
    plugin::PluginModuleSettings settings;
    settings.network = plugin::PluginNetworkSettings::fromConfig(config);
    settings.webPackages.fileServiceUrl = config.fileServiceUrl;
    for (std::string host : TextUtils::split(config.webPackageHosts, ",")) {
        TextUtils::trim(host);
        if (!host.empty())
            settings.webPackages.packageHosts.push_back(host);
    }
    if (config.webPackageMaxMiB > 0)
        settings.webPackages.maxPackageBytes = u64(config.webPackageMaxMiB) << 20;
    m_links = TrustedLinks::fromText(config.trustedLinkDomains, config.freeLoginExcludedHost);
    m_passportUrl = settings.network.passportUrl;
    m_module = std::make_shared<PluginModule>(context->tcpClient(), context->cloudStorage(), this, settings);

    std::weak_ptr<PluginModule> weakModule = m_module;
    std::weak_ptr<PluginServicePrivate> weakSelf = weak_from_this();
    CoreModuleHooks hooks;
    hooks.changeUser = [weakModule, weakSelf](const std::string& appId, const std::string& pin, bool loggedIn,
                                              const std::string& folder, const CoreModuleHooks::DatabaseCallback&) {
        if (auto module = weakModule.lock())
            module->didChangeUser(appId, pin, folder, loggedIn ? AuxClock::timestamp() : 0);
        MainQueue::asyncDispatch([weakSelf] {
            if (auto self = weakSelf.lock())
                self->forgetPackageFolders();
        });
    };
    hooks.quit = [weakModule] {
        if (auto module = weakModule.lock())
            module->didQuit();
    };
    context->attachModule(CoreModule::Plugin, std::move(hooks));
    context->onAuthSucceed(CoreModule::Plugin, [weakModule](const std::string&) {
        if (auto module = weakModule.lock())
            module->authSucceed();
    });
}

// --- Observers -----------------------------------------------------------------------------

ObserverAlive PluginServicePrivate::flagFor(const void* observer)
{
    std::shared_ptr<WeakFlag>& flag = m_observerFlags[observer];
    if (!flag)
        flag = std::make_shared<WeakFlag>();
    ObserverAlive alive;
    alive.flag = flag;
    alive.flagged = true;
    return alive;
}

void PluginServicePrivate::dropFlag(const void* observer)
{
    m_observerFlags.erase(observer);
}

void PluginServicePrivate::loadAllPlugins(PluginsCallback callback, ObserverAlive alive)
{
    if (!m_module || !callback)
        return;
    m_module->loadAllPlugins([callback, alive](std::vector<PluginModel> plugins) {
        deliverPlugins(callback, madePlugins(plugins), alive);
    });
}

void PluginServicePrivate::addPluginListObserver(QPluginListObserver* observer)
{
    // One registered with its flag is not added or handed the list again.
    if (!m_module || !observer || m_observerFlags.count(observer))
        return;
    const ObserverAlive alive = flagFor(observer);
    std::weak_ptr<PluginServicePrivate> weak = weak_from_this();
    m_module->runOnQueue([weak, observer, alive] {
        std::shared_ptr<PluginServicePrivate> self = weak.lock();
        if (!self) {
            delete observer; // handed over, with nobody left to keep it
            return;
        }
        self->m_pluginListObservers.push_back({observer, alive});
    });
    // After the registration on the same queue: the new observer gets the list.
    if (observer->pluginListChanged)
        loadAllPlugins(observer->pluginListChanged, alive);
}

void PluginServicePrivate::removePluginListObserver(QPluginListObserver* observer)
{
    if (!m_module || !observer || !m_observerFlags.count(observer))
        return;
    dropFlag(observer);
    std::weak_ptr<PluginServicePrivate> weak = weak_from_this();
    m_module->runOnQueue([weak, observer] {
        std::shared_ptr<PluginServicePrivate> self = weak.lock();
        if (!self)
            return;
        auto& list = self->m_pluginListObservers;
        const auto it = std::find_if(list.begin(), list.end(), [observer](const Registration<QPluginListObserver>& r) {
            return r.observer == observer;
        });
        if (it == list.end())
            return;
        list.erase(it);
        delete observer;
    });
}

void PluginServicePrivate::addLeftbarObserver(QLeftbarObserver* observer)
{
    if (!m_module || !observer)
        return;
    // The one replaced hears nothing more.
    if (m_shownLeftbarObserver && m_shownLeftbarObserver != observer)
        dropFlag(m_shownLeftbarObserver);
    m_shownLeftbarObserver = observer;
    const ObserverAlive alive = flagFor(observer);
    std::weak_ptr<PluginServicePrivate> weak = weak_from_this();
    m_module->runOnQueue([weak, observer, alive] {
        std::shared_ptr<PluginServicePrivate> self = weak.lock();
        if (!self) {
            delete observer;
            return;
        }
        if (self->m_leftbarObserver.observer == observer)
            return;
        delete self->m_leftbarObserver.observer;
        self->m_leftbarObserver = {observer, alive};
    });
}

void PluginServicePrivate::removeLeftbarObserver(QLeftbarObserver* observer)
{
    if (!m_module || !observer || observer != m_shownLeftbarObserver)
        return;
    dropFlag(observer);
    m_shownLeftbarObserver = nullptr;
    std::weak_ptr<PluginServicePrivate> weak = weak_from_this();
    m_module->runOnQueue([weak, observer] {
        std::shared_ptr<PluginServicePrivate> self = weak.lock();
        if (!self || self->m_leftbarObserver.observer != observer)
            return;
        delete observer;
        self->m_leftbarObserver = Registration<QLeftbarObserver>();
    });
}

// --- Web packages ----------------------------------------------------------------------------

void PluginServicePrivate::h5ResourcePath(const std::string& pkgName, const std::string& shippedFolder,
                                          PathCallback callback)
{
    if (!m_module || !callback)
        return;
    const auto cached = m_h5PathCache.find(pkgName);
    if (cached != m_h5PathCache.end()) {
        callback(cached->second);
        return;
    }
    std::weak_ptr<PluginServicePrivate> weak = weak_from_this();
    const u64 generation = m_h5PathGeneration;
    m_module->h5ResourcePath(pkgName, shippedFolder, [weak, pkgName, callback, generation](const std::string& folder) {
        // The module answers on the main thread; the first folder of a user is kept, a
        // refusal is asked again (a hot update may have mended it).
        std::shared_ptr<PluginServicePrivate> self = weak.lock();
        if (!self)
            return;
        if (self->m_h5PathGeneration == generation && !folder.empty())
            self->m_h5PathCache.emplace(pkgName, folder);
        callback(folder);
    });
}

void PluginServicePrivate::forgetPackageFolders()
{
    m_h5PathCache.clear();
    ++m_h5PathGeneration;
}

// --- Reports -----------------------------------------------------------------------------------

void PluginServicePrivate::pluginListChanged(const std::vector<PluginModel>& plugins)
{
    for (const Registration<QPluginListObserver>& registration : m_pluginListObservers) {
        if (registration.observer && registration.observer->pluginListChanged)
            deliverPlugins(registration.observer->pluginListChanged, madePlugins(plugins), registration.alive);
    }
}

void PluginServicePrivate::pluginNotice(const PluginModel&) {}

void PluginServicePrivate::leftbarListChanged(const std::string& theme, const std::vector<LeftbarItem>& firstItems,
                                              const std::vector<LeftbarItem>& secondItems)
{
    QLeftbarObserver* observer = m_leftbarObserver.observer;
    if (!observer || !observer->leftbarListChanged)
        return;
    auto deliver = observer->leftbarListChanged;
    auto made = std::make_shared<PluginHandover>();
    madeItems(firstItems, made->firstItems);
    madeItems(secondItems, made->secondItems);
    const ObserverAlive alive = m_leftbarObserver.alive;
    const QString shownTheme = qsUpToNul(theme);
    MainQueue::asyncDispatch([deliver, made, alive, shownTheme] {
        if (alive.gone())
            return;
        made->handed = true;
        deliver(shownTheme, made->firstItems, made->secondItems);
    });
}

void PluginServicePrivate::leftbarItemChanged(const std::string& theme, const LeftbarItem& item)
{
    QLeftbarObserver* observer = m_leftbarObserver.observer;
    if (!observer || !observer->leftbarItemChanged)
        return;
    auto deliver = observer->leftbarItemChanged;
    const ObserverAlive alive = m_leftbarObserver.alive;
    const QString shownTheme = qsUpToNul(theme);
    const QLeftbarItem value = leftbarValue(item);
    MainQueue::asyncDispatch([deliver, alive, shownTheme, value] {
        if (!alive.gone())
            deliver(shownTheme, value);
    });
}

void PluginServicePrivate::pluginLog(const std::string& tag, bool info, const std::string& text)
{
    std::shared_ptr<CoreContext> context = m_context.lock();
    std::shared_ptr<BuryingPointService> tracking = context ? context->buryingPoint() : nullptr;
    if (tracking)
        tracking->performance(info ? "INFO" : "ERROR", tag, text, std::string());
}
