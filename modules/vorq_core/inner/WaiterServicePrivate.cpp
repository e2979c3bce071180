/*
 * Creates the waiter module, ties it to the core context and carries work between the waiter queue
 * and the main thread. init has to come first, since onQueue drops work while there is no module.
 * Posted work and the adapters hold this object weakly and lock it when they run, so they do
 * nothing once it is gone. The customer observers and the cache are shared between threads under
 * customerMutex; the notify functions copy the callbacks under that lock and call them after
 * releasing it.
 */
#include "WaiterServicePrivate.h"

#include "CoreContext.h"
#include "ModelConverters.h"
#include "WaiterConverters.h"

#include "vorq_base/MainQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_waiter/WaiterModule.h"

#include <algorithm>

namespace {

// A timing of the configuration; 0 keeps the module's own.
void use(int configured, u64& timing)
{
    // Negative values are ignored like 0: a configured 300 replaces the module's timing, while 0
    // or -1 leaves it.
    if (configured > 0)
        timing = static_cast<u64>(configured);
}

} // namespace

WaiterServicePrivate::WaiterServicePrivate(std::shared_ptr<CoreContext> context)
    : m_context(context)
{
}

WaiterServicePrivate::~WaiterServicePrivate()
{
    // The module reports to this object and the core context keeps the module: it
    // stops here, so that nothing queued reaches this object afterwards.
    if (m_module)
        m_module->didQuit();
}

void WaiterServicePrivate::init(waiter::WaiterComponentFactory components)
{
    std::shared_ptr<CoreContext> context = m_context.lock();
    // A second call changes nothing, so the module and its hooks are set up once. Without a
    // context there is no module either, and a later call can still succeed.
    if (!context || m_module)
        return;
    const CoreConfig config = context->coreConfig();
    waiter::WaiterModuleSettings settings;
    use(config.waiterDelayPullMs, settings.delayPullMs);
    use(config.waiterEncourageIntervalMs, settings.encourageIntervalMs);
    settings.ocUrls = {config.callServiceUrl, config.customerDataUrl};
    // The module gets this object as a plain pointer, which doesn't keep it alive; that is why the
    // destructor stops the module. The components are moved in and can't be used after this.
    m_module = std::make_shared<waiter::WaiterModule>(context->tcpClient(), context->cloudStorage(), this,
                                                      settings, std::move(components));
    context->setWaiterModule(m_module);

    // Empty unless a shared_ptr already owns this object, so init can't be called from the
    // constructor.
    std::weak_ptr<WaiterServicePrivate> weakSelf = weak_from_this();
    // The customer lists mask names by the agent's mall type.
    setMallTypeSource([weakSelf] {
        auto self = weakSelf.lock();
        return self ? self->mallType.load() : 0;
    });
    m_module->setBizTagWhiteListHandler([weakSelf](bool inWhiteList) {
        if (auto self = weakSelf.lock())
            self->bizTagWhiteListChanged(inWhiteList);
    });

    // The hooks and the authentication handler refer to the module weakly: calling one after the
    // module is gone does nothing.
    std::weak_ptr<waiter::WaiterModule> weakModule = m_module;
    CoreModuleHooks hooks;
    // The module gets the corrected time for a login and 0 for a logout.
    hooks.changeUser = [weakModule](const std::string& appId, const std::string& pin, bool loggedIn,
                                    const std::string& folder, const CoreModuleHooks::DatabaseCallback& callback) {
        // A login calibrated the corrected clock to the server's time just before.
        if (auto module = weakModule.lock())
            module->didChangeUser(appId, pin, loggedIn ? TimeCorrector::currentTimestamp() : 0, folder, callback);
    };
    hooks.quit = [weakModule] {
        if (auto module = weakModule.lock())
            module->didQuit();
    };
    context->attachModule(CoreModule::Waiter, std::move(hooks));
    context->onAuthSucceed(CoreModule::Waiter, [weakModule](const std::string&) {
        if (auto module = weakModule.lock())
            module->authSucceed();
    });
}

// Runs work on the waiter queue. The strong reference taken there lasts until work returns, so the
// object can't disappear halfway through it.
void WaiterServicePrivate::onQueue(std::function<void(WaiterServicePrivate&)> work)
{
    if (!m_module || !work)
        return;
    std::weak_ptr<WaiterServicePrivate> weakSelf = weak_from_this();
    m_module->dispatch([weakSelf, work = std::move(work)] {
        if (auto self = weakSelf.lock())
            work(*self);
    });
}

// Needs no module, unlike onQueue, and doesn't test for an empty function, so work must be
// callable.
void WaiterServicePrivate::onMain(std::function<void(WaiterServicePrivate&)> work)
{
    std::weak_ptr<WaiterServicePrivate> weakSelf = weak_from_this();
    MainQueue::asyncDispatch([weakSelf, work = std::move(work)] {
        if (auto self = weakSelf.lock())
            work(*self);
    });
}

// --- Badge -----------------------------------------------------------------------------------------

std::function<void(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&)>
WaiterServicePrivate::badgeAnimationAdapter(BadgeTexts callback)
{
    // An empty callback gives an empty adapter, so the module can be told that nobody wants the
    // answer.
    if (!callback)
        return nullptr;
    std::weak_ptr<WaiterServicePrivate> weakSelf = weak_from_this();
    return [weakSelf, callback](const std::string& badgeName, const std::string& title, const std::string& animation,
                                const std::string& body, const std::string& desc) {
        // Object and context are looked up when the answer arrives, not when the adapter is made,
        // so the comparison below uses the badge name stored at that time.
        std::shared_ptr<WaiterServicePrivate> self = weakSelf.lock();
        std::shared_ptr<CoreContext> context = self ? self->context() : nullptr;
        // The badge stored as shown has had its animation.
        if (!context || badgeName == context->badgeName())
            return;
        // The texts cross as UTF-8 and are decoded on the main thread, just before the callback.
        MainQueue::asyncDispatch([callback, badgeName, title, animation, body, desc] {
            callback(QString::fromStdString(badgeName), QString::fromStdString(title),
                     QString::fromStdString(animation), QString::fromStdString(body), QString::fromStdString(desc));
        });
    };
}

std::function<void(const std::string&, const std::string&, const std::string&)>
WaiterServicePrivate::badgeInfoAdapter(
    std::function<void(const std::string&, const std::string&, const std::string&)> callback)
{
    if (!callback)
        return nullptr;
    std::weak_ptr<WaiterServicePrivate> weakSelf = weak_from_this();
    return [weakSelf, callback](const std::string& badgeName, const std::string& badge, const std::string& frame) {
        std::shared_ptr<WaiterServicePrivate> self = weakSelf.lock();
        std::shared_ptr<CoreContext> context = self ? self->context() : nullptr;
        if (!context)
            return;
        // An empty name counts as 1 without asking the context, so its values are passed on as
        // they came. For a named badge the stored flag decides.
        const int wearFlag = badgeName.empty() ? 1 : context->badgeWearFlag(badgeName);
        // Each answer overwrites the mark: flags 0 and 1 clear it and any other sets it. A flag of
        // 2, for example, leaves a refresh pending and, not being 1, also sends empty texts below.
        context->badgeRefreshPending.exchange(wearFlag != 0 && wearFlag != 1);
        const bool worn = wearFlag == 1;
        // The callback is called in both cases; three empty texts tell it that no badge is worn,
        // so it can remove one shown before.
        MainQueue::asyncDispatch([callback, worn, badgeName, badge, frame] {
            if (worn)
                callback(badgeName, badge, frame);
            else
                callback(std::string(), std::string(), std::string());
        });
    };
}

// --- Customers ---------------------------------------------------------------------------------------

bool WaiterServicePrivate::hasCustomerObserver(const std::string& appID, const std::string& pin)
{
    // The key must be merged exactly as in customerInfoFromModel. An entry counts even if its
    // observers are null, so true means that a notification is worth posting, not that a callback
    // will run.
    const std::string key = TextUtils::mergeString(pin, appID, ":");
    std::lock_guard<std::mutex> lock(customerMutex);
    return customerObservers.count(key) != 0;
}

void WaiterServicePrivate::updateCustomerCache(const QCustomerInfo& info)
{
    std::lock_guard<std::mutex> lock(customerMutex);
    // Overwrites the record in place, so everyone sharing it sees the new values. A customer that
    // isn't cached is not added.
    for (const std::shared_ptr<QCustomerInfo>& cached : customerCache) {
        if (cached && cached->key == info.key) {
            *cached = info;
            return;
        }
    }
}

void WaiterServicePrivate::notifyCustomerInfo(const QCustomerInfo& info)
{
    // The callbacks run after the lock is released, because std::mutex isn't recursive and a
    // callback that registers or removes an observer would block on it. One already copied still
    // runs when an earlier callback removes its observer.
    std::vector<std::function<void(const QCustomerInfo&)>> callbacks;
    {
        std::lock_guard<std::mutex> lock(customerMutex);
        const auto found = customerObservers.find(info.key.toStdString());
        if (found != customerObservers.end())
            for (const auto& observer : found->second)
                if (observer && observer->onCustomerChanged)
                    callbacks.push_back(observer->onCustomerChanged);
    }
    for (const auto& callback : callbacks)
        callback(info);
}

// The customer's key finds the observers, and each then has to belong to the vender. With
// observers for venders "A" and "B" on one customer, a report for "A" calls the first one only.
void WaiterServicePrivate::notifyCustomerTodoState(const std::string& venderId, const std::string& appID,
                                                   const std::string& pin, int state)
{
    const QString vender = QString::fromStdString(venderId);
    std::vector<std::function<void(const QString&, const QString&, const QString&, int)>> callbacks;
    {
        std::lock_guard<std::mutex> lock(customerMutex);
        const auto found = customerObservers.find(TextUtils::mergeString(pin, appID, ":"));
        if (found != customerObservers.end())
            for (const auto& observer : found->second)
                if (observer && observer->onTodoStateChanged && observer->key == vender)
                    callbacks.push_back(observer->onTodoStateChanged);
    }
    for (const auto& callback : callbacks)
        callback(vender, QString::fromStdString(appID), QString::fromStdString(pin), state);
}

// Tags are reported by vender and session, without a customer, so every customer's observers are
// searched. An observer for vender "A" and session "s1" is skipped when the report is for "A" and
// "s2".
void WaiterServicePrivate::notifyCustomerTags(const std::string& venderId, const std::string& sid,
                                              const std::vector<waiter::CustomerBizTagItem>& tags)
{
    const QString vender = QString::fromStdString(venderId);
    const QString session = QString::fromStdString(sid);
    std::vector<std::function<void(const QString&, const QString&, const QVector<QCustomerBizTag>&)>> callbacks;
    {
        std::lock_guard<std::mutex> lock(customerMutex);
        for (auto entry = customerObservers.begin(); entry != customerObservers.end();) {
            auto& observers = entry->second;
            // Null observers are removed first, which lets the loop below use each one without a
            // check.
            observers.erase(std::remove(observers.begin(), observers.end(), nullptr), observers.end());
            for (const auto& observer : observers)
                if (observer->onTagsChanged && observer->key == vender && observer->tagKey == session)
                    callbacks.push_back(observer->onTagsChanged);
            // A customer left without observers loses its entry, after which hasCustomerObserver
            // answers false for it. erase returns the next valid iterator; the loop must not
            // advance the erased one.
            entry = observers.empty() ? customerObservers.erase(entry) : std::next(entry);
        }
    }
    // The tags are converted once, and only if somebody listens; all callbacks then get the same
    // list, which is empty when the tags were cleared.
    if (callbacks.empty())
        return;
    const QVector<QCustomerBizTag> converted = waiterconv::customerBizTags(tags);
    for (const auto& callback : callbacks)
        callback(vender, session, converted);
}
