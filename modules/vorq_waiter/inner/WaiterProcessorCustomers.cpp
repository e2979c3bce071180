#include "WaiterProcessor.h"

#include "MainThreadCall.h"
#include "WaiterNetwork.h"
#include "WaiterStorage.h"

#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_waiter/IWaiterDelegate.h"

#include <algorithm>
#include <set>

namespace waiter {

namespace {

const char kOrderCustomerApp[] = "im.customer";
const char kOrderStatusSyncTime[] = "ORDER_STATUS_COUNT_SYNC_TIME";
const char kBlackListSyncTime[] = "BLACK_LIST_SYNC_TIME";
const u64 kFlagsFresh = 1800000; // thirty minutes
const std::size_t kFlagBatch = 20;
const u64 kStarCycleWindow = 10000;
const u64 kOrderStatusPause = 60000;
const u64 kBlackListPause = 300000;

// A sync time at least the pause back, or ahead of the clock (the clock was set back).
bool pauseOver(i64 syncTime, u64 pause)
{
    const u64 now = TimeCorrector::currentTimestamp();
    const u64 at = syncTime > 0 ? static_cast<u64>(syncTime) : 0;
    return at > now || now - at >= pause;
}

std::string customerKey(const std::string& appID, const std::string& pin)
{
    return TextUtils::mergeString(pin, appID, ":");
}

int nextStarInCycle(int flag)
{
    switch (flag) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    case 4: return 8;
    default: return 0;
    }
}

} // namespace

void WaiterProcessor::setCustomerBatchDelay(u64 milliseconds)
{
    m_customerBatchDelayMs = milliseconds;
}

// --- One customer -------------------------------------------------------------------------------------------

void WaiterProcessor::queryCustomerInfo(const std::string&, const std::string& appID, const std::string& pin,
                                        std::function<void(CustomerModel&)> callback)
{
    const std::string key = customerKey(appID, pin);
    if (key.empty())
        return;
    CustomerModel record;
    if (const std::shared_ptr<CustomerModel> stored = m_storage->customer(key)) {
        record = *stored;
        const u64 now = TimeCorrector::currentTimestamp();
        const bool fresh = record.timestamp <= now && now - record.timestamp < kFlagsFresh;
        respond(callback, record);
        if (fresh)
            return;
    } else {
        record.appPin = key;
        record.appID = appID;
        record.pin = pin;
        if (!m_storage->insertCustomer(record))
            LOG_WARN("insert customer failed");
        // A customer never seen gets its empty record at once; its flags follow.
        respond(callback, record);
    }
    const bool waiting = std::any_of(m_pendingCustomers.begin(), m_pendingCustomers.end(),
                                     [&key](const CustomerModel& pending) { return pending.appPin == key; });
    if (waiting)
        return;
    m_pendingCustomers.push_back(record);
    if (m_pendingCustomers.size() >= kFlagBatch) {
        if (m_customerBatchTimer && m_queue)
            m_queue->stopTimer(m_customerBatchTimer);
        flushPendingCustomers();
    } else if (!m_customerBatchTimer && m_queue) {
        m_customerBatchTimer = m_queue->startTimer(
            m_customerBatchDelayMs, guarded([](WaiterProcessor& self, u64) { self.flushPendingCustomers(); }));
    }
}

void WaiterProcessor::flushPendingCustomers()
{
    m_customerBatchTimer = 0;
    if (m_pendingCustomers.empty())
        return;
    std::vector<CustomerModel> batch;
    batch.swap(m_pendingCustomers);
    m_network->queryCustomerStarredFlag(batch);
}

// --- Star flags -----------------------------------------------------------------------------------------------

void WaiterProcessor::recvSetStarredFlag(const CustomerModel& customer)
{
    processStarredFlag(customer.appID, customer.pin, customer.starredFlag, customer.starredTime);
}

void WaiterProcessor::processStarredFlag(const std::string& appID, const std::string& pin, int flag, u64 time)
{
    const std::string key = customerKey(appID, pin);
    if (key.empty()) {
        reportStarredListSoon();
        return;
    }
    // Kept in order while another process holds the file; told once stored.
    auto changed = std::make_shared<std::shared_ptr<CustomerModel>>();
    std::weak_ptr<WaiterProcessor> weak = weak_from_this();
    m_storage->writeInOrder(
        [weak, key, appID, pin, flag, time, changed](Database&) {
            auto alive = weak.lock();
            if (!alive)
                return false;
            WaiterProcessor& self = *alive;
            changed->reset();
            if (const std::shared_ptr<CustomerModel> stored = self.m_storage->customer(key)) {
                if (stored->starredFlag == flag && stored->starredTime == time)
                    return true;
                stored->starredFlag = flag;
                if (flag == 0)
                    stored->starredTime = 0;
                else if (stored->starredTime == 0)
                    stored->starredTime = time;
                *changed = stored;
                return self.m_storage->updateCustomer(*stored);
            }
            if (flag <= 0)
                return true;
            auto added = std::make_shared<CustomerModel>();
            added->appPin = key;
            added->appID = appID;
            added->pin = pin;
            added->starredFlag = flag;
            added->starredTime = time;
            *changed = added;
            return self.m_storage->insertCustomer(*added);
        },
        guarded([changed](WaiterProcessor& self, bool stored) {
            if (stored && *changed && self.m_delegate)
                self.m_delegate->customerChanged(**changed);
            self.reportStarredListSoon();
        }));
}

void WaiterProcessor::modifyCustomerStarredFlag(const std::string& appID, const std::string& pin, int flag,
                                                StarCallback callback)
{
    m_network->setCustomerStarredFlag(appID, pin, flag,
                                      guarded([appID, pin, flag, callback](WaiterProcessor& self, int code) {
                                          if (code == 1)
                                              self.processStarredFlag(appID, pin, flag,
                                                                      TimeCorrector::currentTimestamp());
                                          deliver(callback, code, flag);
                                      }));
}

void WaiterProcessor::switchCustomerStarredFlag(const std::string& appID, const std::string& pin,
                                                StarCallback callback)
{
    const std::string key = customerKey(appID, pin);
    const std::shared_ptr<CustomerModel> stored = key.empty() ? nullptr : m_storage->customer(key);
    const int current = stored ? stored->starredFlag : 0;
    const u64 now = TimeCorrector::currentTimestamp();
    for (auto entry = m_recentStarSwitches.begin(); entry != m_recentStarSwitches.end();) {
        const bool recent = entry->second <= now && now - entry->second <= kStarCycleWindow;
        entry = recent ? std::next(entry) : m_recentStarSwitches.erase(entry);
    }
    // Only the same customer's switches step through the kinds.
    const bool stepping = m_recentStarSwitches.count(key) != 0;
    const int flag = stepping ? nextStarInCycle(current) : (current <= 0 ? 1 : 0);
    if (!key.empty())
        m_recentStarSwitches[key] = now;
    modifyCustomerStarredFlag(appID, pin, flag, std::move(callback));
}

void WaiterProcessor::applyStarredFlags(const std::vector<CustomerModel>& customers, std::vector<CustomerModel>& added,
                                        std::vector<CustomerModel>& changed)
{
    std::set<std::string> addedPins;
    for (const CustomerModel& item : customers) {
        if (const std::shared_ptr<CustomerModel> stored = m_storage->customer(item.appPin)) {
            if (stored->starredFlag == item.starredFlag && stored->starredTime == item.starredTime)
                continue;
            stored->starredFlag = item.starredFlag;
            if (item.starredTime != 0)
                stored->starredTime = item.starredTime;
            changed.push_back(*stored);
        } else if (item.starredFlag > 0 && !item.appPin.empty() && addedPins.insert(item.pin).second) {
            added.push_back(item);
        }
    }
}

void WaiterProcessor::recvCustomers(const std::vector<CustomerModel>& customers)
{
    std::vector<CustomerModel> added;
    std::vector<CustomerModel> changed;
    applyStarredFlags(customers, added, changed);
    // The flags arrived: these customers need not be asked again for a while.
    const u64 now = TimeCorrector::currentTimestamp();
    for (CustomerModel& customer : added)
        customer.timestamp = now;
    std::vector<CustomerModel> asked = customers;
    for (CustomerModel& customer : asked)
        customer.timestamp = now;
    if (!m_storage->saveCustomers(added, changed))
        LOG_WARN("store starred flags failed");
    m_storage->updateCustomersTimestamp(asked);
    tellCustomersChanged(added, changed);
}

void WaiterProcessor::tellCustomersChanged(const std::vector<CustomerModel>& added,
                                           const std::vector<CustomerModel>& changed)
{
    if (added.empty() && changed.empty())
        return;
    if (m_delegate) {
        if (!added.empty())
            m_delegate->customersChanged(added);
        if (!changed.empty())
            m_delegate->customersChanged(changed);
    }
    reportStarredListSoon();
}

void WaiterProcessor::saveStarredCustomers(int code, u64 startTime, int end,
                                           const std::vector<CustomerModel>& customers)
{
    if (code != 1)
        return;
    u64 oldest = 0;
    for (const CustomerModel& item : customers) {
        if (oldest == 0 || item.starredTime < oldest)
            oldest = item.starredTime;
    }
    std::vector<CustomerModel> added;
    std::vector<CustomerModel> changed;
    applyStarredFlags(customers, added, changed);
    if (!m_storage->saveCustomers(added, changed))
        LOG_WARN("store starred customers failed");
    // A shown row's customer whose flags the list brings is told, or its row keeps the
    // flags it had: a later answer for it finds them stored already.
    tellCustomersChanged(added, changed);
    if (end != 1 && oldest != 0 && (startTime == 0 || oldest < startTime))
        pullStarredCustomers(oldest);
}

void WaiterProcessor::reportStarredListSoon()
{
    if (!m_delegate || m_starredListReportQueued)
        return;
    // Many flags in one turn of the queue give one report: a job handed to the queue
    // from its own thread would run at once, a timer's tick comes after this turn.
    const u64 timer = m_queue ? m_queue->startTimer(0, guarded([](WaiterProcessor& self, u64) {
        self.m_starredListReportQueued = false;
        self.refreshCustomerList(2);
    })) : 0;
    if (timer)
        m_starredListReportQueued = true;
    else
        refreshCustomerList(2);
}

void WaiterProcessor::filterCustomerStarred(int flag)
{
    m_starredFilterType = flag;
    if (m_delegate)
        refreshCustomerList(2);
}

// --- Pulls -------------------------------------------------------------------------------------------------------

void WaiterProcessor::pullStarredCustomers(u64 startTime)
{
    m_network->queryCustomerStarredList(
        startTime, guarded([startTime](WaiterProcessor& self, int code, int end, const std::vector<CustomerModel>& list) {
            self.saveStarredCustomers(code, startTime, end, list);
        }));
}

void WaiterProcessor::pullOrderStatusCount(bool force)
{
    if (!force && !pauseOver(m_storage->int64ValueWithKey(kOrderStatusSyncTime), kOrderStatusPause))
        return;
    m_network->queryOrderStatusCount(guarded([](WaiterProcessor& self, int code, const OrderStatusLists& lists) {
        if (code == 1)
            self.saveCustomerOrderStatus(lists);
    }));
}

void WaiterProcessor::pullBlackList(bool force)
{
    if (!force && !pauseOver(m_storage->int64ValueWithKey(kBlackListSyncTime), kBlackListPause))
        return;
    m_network->getBlackList(m_venderId, guarded([](WaiterProcessor& self, int code,
                                                   const std::vector<CustomerModel>& customers) {
        self.saveBlackList(code, customers);
    }));
}

// --- Black list ----------------------------------------------------------------------------------------------------

void WaiterProcessor::saveBlackList(int code, const std::vector<CustomerModel>& customers)
{
    if (code != 1)
        return;
    std::vector<CustomerModel> added;
    std::vector<CustomerModel> marked;
    std::set<std::string> addedKeys;
    for (const CustomerModel& item : customers) {
        if (const std::shared_ptr<CustomerModel> stored = m_storage->customer(item.appPin)) {
            stored->blacklist = item.blacklist;
            marked.push_back(*stored);
        } else if (!item.appPin.empty() && addedKeys.insert(item.appPin).second) {
            added.push_back(item);
        }
    }
    // Cleared and marked again at once: no reader sees a half list.
    if (!m_storage->replaceBlacklist(added, marked)) {
        LOG_WARN("store black list failed");
        return;
    }
    refreshCustomerList(1);
    m_storage->updateValueWithKey(kBlackListSyncTime, static_cast<i64>(TimeCorrector::currentTimestamp()));
}

void WaiterProcessor::updateBlackListCustomer(const CustomerModel& customer)
{
    if (const std::shared_ptr<CustomerModel> stored = m_storage->customer(customer.appPin)) {
        if (stored->blacklist != customer.blacklist) {
            stored->blacklist = customer.blacklist;
            if (m_storage->updateCustomer(*stored) && m_delegate)
                m_delegate->customerChanged(*stored);
        }
    } else if (!customer.appPin.empty() && customer.blacklist != 0) {
        if (m_storage->insertCustomer(customer) && m_delegate)
            m_delegate->customerChanged(customer);
    }
    refreshCustomerList(1);
}

// --- Order states ----------------------------------------------------------------------------------------------------

void WaiterProcessor::saveCustomerOrderStatus(const OrderStatusLists& lists)
{
    // Paid before waiting for payment before not yet ordered: a pin keeps the first.
    const struct
    {
        int listType;
        int status;
        const std::vector<std::string>& pins;
    } steps[] = {{11, 3, lists.alreadyPaymenteStatusList},
                 {12, 2, lists.waitPaymentStatusList},
                 {10, 1, lists.notYetOrderStatusList}};
    std::set<std::string> seen;
    std::vector<CustomerModel> added[3];
    std::vector<CustomerModel> changed[3];
    for (int i = 0; i < 3; ++i) {
        for (const std::string& pin : steps[i].pins) {
            const std::string key = customerKey(kOrderCustomerApp, pin);
            if (key.empty() || !seen.insert(key).second)
                continue;
            if (const std::shared_ptr<CustomerModel> stored = m_storage->customer(key)) {
                if (stored->orderStatus != steps[i].status) {
                    stored->orderStatus = steps[i].status;
                    changed[i].push_back(*stored);
                }
            } else {
                CustomerModel record;
                record.appPin = key;
                record.appID = kOrderCustomerApp;
                record.pin = TextUtils::tolower(pin);
                record.orderStatus = steps[i].status;
                added[i].push_back(record);
            }
        }
    }
    // The lists are whole: a customer in none of them has no order state any more.
    std::vector<CustomerModel> cleared;
    for (const auto& step : steps) {
        std::vector<CustomerModel> stored;
        m_storage->orderStatusCustomers(step.status, stored);
        for (CustomerModel& customer : stored) {
            if (seen.count(customer.appPin))
                continue;
            customer.orderStatus = 0;
            cleared.push_back(std::move(customer));
        }
    }
    std::vector<CustomerModel> allAdded;
    std::vector<CustomerModel> allChanged = cleared;
    for (int i = 0; i < 3; ++i) {
        allAdded.insert(allAdded.end(), added[i].begin(), added[i].end());
        allChanged.insert(allChanged.end(), changed[i].begin(), changed[i].end());
    }
    // The three lists in one transaction.
    if (!m_storage->saveCustomers(allAdded, allChanged)) {
        LOG_WARN("store order states failed");
        return;
    }
    if (m_delegate && !cleared.empty())
        m_delegate->customersChanged(cleared);
    for (int i = 0; i < 3; ++i) {
        if (m_delegate && !added[i].empty())
            m_delegate->customersChanged(added[i]);
        if (m_delegate && !changed[i].empty())
            m_delegate->customersChanged(changed[i]);
        refreshCustomerList(steps[i].listType);
    }
    m_storage->updateValueWithKey(kOrderStatusSyncTime, static_cast<i64>(TimeCorrector::currentTimestamp()));
}

// --- Lists and counts ----------------------------------------------------------------------------------------------------

void WaiterProcessor::queryCustomerList(int listType)
{
    if (!m_delegate)
        return;
    refreshCustomerList(listType);
    if (listType == 1)
        pullBlackList(false);
    else if (listType == 10 || listType == 11 || listType == 12)
        pullOrderStatusCount(false);
}

void WaiterProcessor::refreshCustomerList(int listType)
{
    reportCustomerCounts();
    if (!m_delegate)
        return;
    std::vector<CustomerModel> list;
    switch (listType) {
    case 1: m_storage->blacklistCustomers(list); break;
    case 2: m_storage->starredCustomers(m_starredFilterType, list); break;
    case 10: m_storage->orderStatusCustomers(1, list); break;
    case 11: m_storage->orderStatusCustomers(3, list); break;
    case 12: m_storage->orderStatusCustomers(2, list); break;
    default: return;
    }
    m_delegate->customerListChanged(listType, list);
    int* count = listType == 10 ? &m_listCount10 : listType == 12 ? &m_listCount12 : nullptr;
    if (count && *count != static_cast<int>(list.size())) {
        *count = static_cast<int>(list.size());
        refreshWaiterReceptionData();
    }
}

void WaiterProcessor::customerCountCallback(std::function<void(unsigned, unsigned, unsigned, unsigned)> callback)
{
    m_customerCountCallback = std::move(callback);
    reportCustomerCounts();
}

void WaiterProcessor::reportCustomerCounts()
{
    if (!m_customerCountCallback)
        return;
    const auto count = [](int n) { return n > 0 ? static_cast<unsigned>(n) : 0u; };
    deliver(m_customerCountCallback, count(m_storage->starredCount(m_starredFilterType)),
            count(m_storage->blacklistCount()), count(m_storage->orderStatusCount(1)),
            count(m_storage->orderStatusCount(2)));
}

void WaiterProcessor::processCustomerTags(const std::string& venderId, const std::string& sid,
                                          const std::vector<CustomerBizTagItem>& tags)
{
    if (m_delegate)
        m_delegate->customerTagsChanged(venderId, sid, tags);
}

} // namespace waiter
