// The waiter service's customer registry and caches, its consult and vendor-name
// registries and the business-tag list of the vendor.
#include "WaiterServicePrivate.h"

#include "AuxClock.h"
#include "CoreContext.h"
#include "WaiterConverters.h"

#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_waiter/WaiterModule.h"

#include <QTimer>

#include <algorithm>

namespace {

// Most recently used first; the 50th entry goes.
const std::size_t kRecentEntries = 49;
const u64 kLanguageFreshMs = 60000;
const u64 kTagBatchMs = 50;

} // namespace

// --- Customers ---------------------------------------------------------------------------------------

std::shared_ptr<QCustomerInfo> WaiterServicePrivate::addCustomerObserver(const std::string& appID,
                                                                         const std::string& pin,
                                                                         QCustomerObserver* observer, bool useCache)
{
    const std::string key = TextUtils::mergeString(pin, appID, ":");
    // Without a key nothing could ever reach the observer: it stays the caller's.
    if (!m_module || key.empty() || !observer) {
        LOG_WARN("memory leak " << LogMask::text(pin));
        return nullptr;
    }
    // What the later steps need is copied now: once customerMutex is released another caller may
    // remove the observer, which deletes it.
    const auto infoCallback = observer->onCustomerChanged;
    const std::string venderId = observer->key.toStdString();
    const std::string sid = observer->tagKey.toStdString();
    const bool wantsTodo = bool(observer->onTodoStateChanged);
    const bool wantsTags = bool(observer->onTagsChanged);
    std::shared_ptr<QCustomerInfo> cached;
    {
        std::lock_guard<std::mutex> lock(customerMutex);
        // The lookup may make the list, but the non-null observer is then put in it, so no empty
        // list stays behind. A pointer already in the list is not added again: two unique_ptr for
        // one object would delete it twice.
        auto& observers = customerObservers[key];
        if (std::none_of(observers.begin(), observers.end(),
                         [observer](const auto& held) { return held.get() == observer; }))
            observers.emplace_back(observer);
        // An empty result means that a blank record has just entered the cache; the request below
        // then has a record to fill through updateCustomerCache.
        if (useCache)
            cached = addCustomerCache(key, appID, pin);
    }
    if (!cached && infoCallback)
        queryCustomerInfo(appID, pin, infoCallback);
    if (!venderId.empty() && wantsTodo)
        refreshTodoSoon(venderId, appID, pin);
    if (!sid.empty() && wantsTags && m_module->isVenderInBizTagWhiteList())
        requestCustomerTags(venderId, sid);
    return cached;
}

void WaiterServicePrivate::refreshTodoSoon(const std::string& venderId, const std::string& appID,
                                           const std::string& pin)
{
    // A list's paint binds several rows: their customers are asked after it, in one go,
    // so that the paint wakes no other thread.
    const std::array<std::string, 3> customer{venderId, appID, pin};
    {
        std::lock_guard<std::mutex> lock(customerMutex);
        // A list that already has entries means a send is on its way. Binding customers A, B and A
        // again starts one send, which asks for A and B.
        const bool scheduled = !todoRefreshes.empty();
        if (std::find(todoRefreshes.begin(), todoRefreshes.end(), customer) == todoRefreshes.end())
            todoRefreshes.push_back(customer);
        if (scheduled)
            return;
    }
    std::weak_ptr<WaiterServicePrivate> weakSelf = weak_from_this();
    const auto send = [weakSelf] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        std::vector<std::array<std::string, 3>> due;
        {
            // Taking the whole list also re-arms the scheduling: a customer added from now on
            // finds it empty and starts a new send. The module is called after the lock is
            // released.
            std::lock_guard<std::mutex> lock(self->customerMutex);
            due.swap(self->todoRefreshes);
        }
        for (const auto& [vender, app, customerPin] : due)
            if (self->m_module)
                self->m_module->refreshCustomerTodo(vender, app, customerPin);
    };
    // The main queue runs a job of the main thread at once: the timer waits for the event
    // at hand to end.
    if (MainQueue::isMainThread())
        QTimer::singleShot(0, send);
    else
        MainQueue::asyncDispatch(send);
}

// Keeps the records in order of last use by taking the found one out and putting it back in front.
// With 49 records held, a new customer makes 50 and the last one leaves the cache; whoever shares
// that record keeps it alive.
std::shared_ptr<QCustomerInfo> WaiterServicePrivate::addCustomerCache(const std::string& key, const std::string& appID,
                                                                       const std::string& pin)
{
    std::shared_ptr<QCustomerInfo> found;
    const QString wanted = QString::fromStdString(key);
    const auto at = std::find_if(customerCache.begin(), customerCache.end(),
                                 [&wanted](const auto& cached) { return cached && cached->key == wanted; });
    if (at != customerCache.end()) {
        found = *at;
        customerCache.erase(at);
    }
    std::shared_ptr<QCustomerInfo> record = found;
    if (!record) {
        record = std::make_shared<QCustomerInfo>();
        record->key = wanted;
        record->appID = QString::fromStdString(appID);
        record->pin = QString::fromStdString(pin);
    }
    customerCache.insert(customerCache.begin(), record);
    if (customerCache.size() > kRecentEntries)
        customerCache.pop_back();
    return found;
}

// Looks through every key, since the caller names none, and compares pointers without following
// them. Erasing deletes the observer while customerMutex is held, so its destructor must not call
// a method that takes that mutex: std::mutex is not recursive.
void WaiterServicePrivate::removeCustomerObserver(QCustomerObserver* observer)
{
    if (!m_module || !observer)
        return;
    std::lock_guard<std::mutex> lock(customerMutex);
    for (auto entry = customerObservers.begin(); entry != customerObservers.end();) {
        auto& observers = entry->second;
        observers.erase(std::remove_if(observers.begin(), observers.end(),
                                       [observer](const auto& held) { return held.get() == observer; }),
                        observers.end());
        entry = observers.empty() ? customerObservers.erase(entry) : std::next(entry);
    }
}

std::size_t WaiterServicePrivate::customerObserverCount(const std::string& appID, const std::string& pin)
{
    std::lock_guard<std::mutex> lock(customerMutex);
    const auto found = customerObservers.find(TextUtils::mergeString(pin, appID, ":"));
    return found == customerObservers.end() ? 0 : found->second.size();
}

// Needs a module and a callback that can be called; addCustomerObserver checks both first. The
// model becomes a value before the dispatch, so the main-thread job does not hold the reference.
void WaiterServicePrivate::queryCustomerInfo(const std::string& appID, const std::string& pin,
                                             std::function<void(const QCustomerInfo&)> callback)
{
    std::weak_ptr<WaiterServicePrivate> weakSelf = weak_from_this();
    m_module->queryCustomerInfo(appID, pin, [weakSelf, callback](waiter::CustomerModel& model) {
        const QCustomerInfo info = waiterconv::customerInfoFromModel(model);
        // The cached records are the user interface's: they change on its thread.
        MainQueue::asyncDispatch([weakSelf, callback, info] {
            if (auto self = weakSelf.lock())
                self->updateCustomerCache(info);
            callback(info);
        });
    });
}

// A customer whose language is not known gives false, and the match is exact: "en_US" gives true,
// "en_GB" false. Reading does not move the entry forward.
bool WaiterServicePrivate::customerUseEnApp(const std::string& appID, const std::string& pin) const
{
    for (const CustomerLanguage& entry : customerLanguages)
        if (entry.appID == appID && entry.pin == pin)
            return entry.lang == "en_US";
    return false;
}

void WaiterServicePrivate::queryCustomerLang(const std::string& appID, const std::string& pin)
{
    if (!m_module)
        return;
    const u64 now = TimeCorrector::currentTimestamp();
    for (const CustomerLanguage& entry : customerLanguages) {
        if (entry.appID == appID && entry.pin == pin) {
            // An entry stored at 100000 spares the request at 159999 but not at 160000. One stored
            // later than now, possible when the clock is corrected back, counts as stale; the
            // first test settles this before the unsigned subtraction could wrap.
            if (entry.storeTime <= now && now - entry.storeTime < kLanguageFreshMs)
                return;
            break;
        }
    }
    std::weak_ptr<WaiterServicePrivate> weakSelf = weak_from_this();
    m_module->queryCustomerLang(appID, pin, [weakSelf](int code, const std::string& app, const std::string& customer,
                                                       const std::string& lang) {
        if (code != 1)
            return;
        MainQueue::asyncDispatch([weakSelf, entry = CustomerLanguage{app, customer, lang, TimeCorrector::currentTimestamp()}] {
            if (auto self = weakSelf.lock())
                self->updateCustomerLang(entry);
        });
    });
}

// Replaces the customer's entry and puts it first, so beyond 49 the entry updated longest ago
// goes. The argument must not refer into customerLanguages, as the erase would invalidate it;
// queryCustomerLang passes a copy of its own.
void WaiterServicePrivate::updateCustomerLang(const CustomerLanguage& entry)
{
    const auto same = std::find_if(customerLanguages.begin(), customerLanguages.end(), [&entry](const auto& held) {
        return held.appID == entry.appID && held.pin == entry.pin;
    });
    if (same != customerLanguages.end())
        customerLanguages.erase(same);
    customerLanguages.insert(customerLanguages.begin(), entry);
    if (customerLanguages.size() > kRecentEntries)
        customerLanguages.pop_back();
}

// --- Business tags of the customers on screen ----------------------------------------------------------

void WaiterServicePrivate::requestCustomerTags(const std::string& venderId, const std::string& sid)
{
    std::vector<waiter::CustomerBizTagItem> tags;
    if (m_module->cachedCustomerTags(venderId, sid, tags)) {
        onMain([venderId, sid, tags](WaiterServicePrivate& self) { self.notifyCustomerTags(venderId, sid, tags); });
        return;
    }
    // Until the vendor's tag list is loaded the session is not queued; fetchBizTagListForMark goes
    // over the observed sessions again once it is.
    if (bizTagListLoaded)
        scheduleCustomerTags(venderId, sid);
}

void WaiterServicePrivate::scheduleCustomerTags(const std::string& venderId, const std::string& sid)
{
    std::shared_ptr<CoreContext> context = m_context.lock();
    if (!context)
        return;
    std::lock_guard<std::mutex> lock(pendingCustomerMutex);
    PendingCustomerTags& batch = pendingCustomerQueries[venderId];
    if (std::find(batch.sids.begin(), batch.sids.end(), sid) == batch.sids.end())
        batch.sids.push_back(sid);
    // Session a at 0 ms starts the timer, b at 20 ms joins it, and both go at 50 ms. A session c
    // that comes while they are being asked for waits in sids, and customerTagsReceived sends it
    // without a timer.
    if (batch.busy || batch.timerId != 0)
        return;
    std::weak_ptr<WaiterServicePrivate> weakSelf = weak_from_this();
    // Started with the mutex held, so a timer that fires early on another thread waits in
    // sendCustomerTags until its id is stored here. Otherwise the id could be written after it was
    // cleared and block later timers.
    batch.timerId = AuxClock::start(context->coreQueue(), kTagBatchMs, [weakSelf, venderId](u64) {
        if (auto self = weakSelf.lock())
            self->sendCustomerTags(venderId, true);
    });
}

void WaiterServicePrivate::sendCustomerTags(const std::string& venderId, bool timerFired)
{
    std::vector<std::string> sids;
    {
        std::lock_guard<std::mutex> lock(pendingCustomerMutex);
        const auto found = pendingCustomerQueries.find(venderId);
        if (found == pendingCustomerQueries.end())
            return;
        PendingCustomerTags& batch = found->second;
        // Cleared before the early return below, or a timer that finds nothing to send would keep
        // scheduleCustomerTags from starting another.
        if (timerFired)
            batch.timerId = 0;
        if (batch.busy || batch.sids.empty())
            return;
        // The swap and the busy flag belong to one hold of the lock: sessions arriving from here
        // on gather for the next request, and no second one starts for this vendor meanwhile.
        sids.swap(batch.sids);
        batch.busy = true;
    }
    std::weak_ptr<WaiterServicePrivate> weakSelf = weak_from_this();
    // Called without the mutex, because the answer takes it again in customerTagsReceived. The
    // sids go along so that the answer can be stored against the sessions asked for.
    m_module->listCustomerTags(venderId, sids, [weakSelf, venderId, sids](int code, const std::string&,
                                                                           const std::vector<waiter::CustomerBizTagItem>& tags) {
        if (auto self = weakSelf.lock())
            self->customerTagsReceived(venderId, sids, code, tags);
    });
}

void WaiterServicePrivate::customerTagsReceived(const std::string& venderId, const std::vector<std::string>& sids,
                                                int code, const std::vector<waiter::CustomerBizTagItem>& tags)
{
    // Tags are stored for code 1 alone, but the batch is freed below either way, or the vendor's
    // later sessions would wait for good.
    if (code == 1)
        m_module->saveListedCustomerTags(venderId, sids, tags);
    bool waiting = false;
    {
        std::lock_guard<std::mutex> lock(pendingCustomerMutex);
        PendingCustomerTags& batch = pendingCustomerQueries[venderId];
        batch.busy = false;
        waiting = !batch.sids.empty() && batch.timerId == 0;
    }
    // Sent after the lock is released, since sendCustomerTags takes it. The false leaves timerId
    // alone: a timer started in between still runs, and clears its own id when it fires.
    if (waiting)
        sendCustomerTags(venderId, false);
}
