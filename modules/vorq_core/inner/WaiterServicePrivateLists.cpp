// The waiter service's list, vendor-name and business-tag list registries.
#include "WaiterServicePrivate.h"

#include "CoreContext.h"
#include "WaiterConverters.h"

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_waiter/WaiterModule.h"
#include "vorq_base/LogMask.h"

#include <algorithm>

namespace {

// Takes ownership of the observer for the key, unless it is already the one held.
template <typename Map, typename Observer>
void holdObserver(Map& observers, int key, Observer* observer)
{
    auto& held = observers[key];
    // Calling reset with the pointer already held would delete the observer and keep the dead
    // pointer, so setting the same one again must change nothing. Another observer replaces and
    // deletes the one held.
    if (held.get() != observer)
        held.reset(observer);
}

} // namespace

// --- Customer lists (on the waiter queue) ----------------------------------------------------------

void WaiterServicePrivate::setCustomerListObserver(int listType, QCustomerListObserver* observer)
{
    if (!m_module || !observer)
        return;
    // The observer is held before the list is asked for, so it is in place for the answer. Setting
    // the same one again keeps it and still asks anew.
    holdObserver(customerListObservers, listType, observer);
    m_module->queryCustomerList(listType);
}

void WaiterServicePrivate::removeCustomerListObserver(int listType)
{
    // Deletes whichever observer the list type holds: unlike the quick-reply and reception
    // removals, no pointer is compared.
    customerListObservers.erase(listType);
}

// --- Quick-reply observers (on the waiter queue) ---------------------------------------------------

void WaiterServicePrivate::setQuickReplyObserver(int qrType, QQuickReplyObserver* observer)
{
    if (!m_module || !observer)
        return;
    holdObserver(quickReplyObservers, qrType, observer);
}

void WaiterServicePrivate::removeQuickReplyObserver(int qrType, QQuickReplyObserver* observer)
{
    const auto held = quickReplyObservers.find(qrType);
    // The pointer is compared, not followed, so a removal that comes after setQuickReplyObserver
    // put another observer here leaves the new one alone, even if the old one is already deleted.
    if (held != quickReplyObservers.end() && held->second.get() == observer)
        quickReplyObservers.erase(held);
}

// --- The reception-statistics observer (on the waiter queue) ---------------------------------------

void WaiterServicePrivate::setReceptionDataObserver(WaiterReceptionDataObserver* observer)
{
    if (!m_module || !observer)
        return;
    if (receptionDataObserver.get() != observer)
        receptionDataObserver.reset(observer);
    m_module->refreshWaiterReceptionData();
}

void WaiterServicePrivate::removeReceptionDataObserver(WaiterReceptionDataObserver* observer)
{
    if (receptionDataObserver.get() == observer)
        receptionDataObserver.reset();
}

// --- Vendor names (on the main thread) ---------------------------------------------------------------

QString WaiterServicePrivate::addVenderNameObserver(const std::string& venderId, VenderNameObserver* observer)
{
    // A refused observer is not owned and stays the caller's. The empty name returned is the same
    // as for a name still being asked for.
    if (!m_module || venderId.empty() || !observer) {
        LOG_WARN("memory leak " << LogMask::text(venderId));
        return QString();
    }
    auto& observers = venderNameObservers[venderId];
    if (std::none_of(observers.begin(), observers.end(),
                     [observer](const auto& held) { return held.get() == observer; }))
        observers.emplace_back(observer);
    const auto known = venderNames.find(venderId);
    if (known != venderNames.end() && !known->second.empty())
        return QString::fromStdString(known->second);
    std::weak_ptr<WaiterServicePrivate> weakSelf = weak_from_this();
    // The callback is copied, as the observer may be removed and deleted before the answer comes.
    // The result code is ignored: an answer counts when it has both an id and a name, and the name
    // is then kept for later callers.
    m_module->queryVenderName(venderId, [weakSelf, callback = observer->onVenderNameChanged](
                                            int, const waiter::VenderModel& vender) {
        if (vender.venderID.empty() || vender.venderName.empty())
            return;
        if (auto self = weakSelf.lock())
            self->venderNames[vender.venderID] = vender.venderName;
        if (callback)
            callback(QString::fromStdString(vender.venderID), QString::fromStdString(vender.venderName));
    });
    return QString();
}

void WaiterServicePrivate::removeVenderNameObserver(const std::string& venderId, VenderNameObserver* observer)
{
    const auto entry = venderNameObservers.find(venderId);
    if (entry == venderNameObservers.end())
        return;
    auto& observers = entry->second;
    const auto held = std::find_if(observers.begin(), observers.end(),
                                   [observer](const auto& candidate) { return candidate.get() == observer; });
    if (held == observers.end())
        return;
    observers.erase(held);
    if (observers.empty())
        venderNameObservers.erase(entry);
}

// --- The business tags the vendor marks with (on the main thread) ---------------------------------

void WaiterServicePrivate::bizTagWhiteListChanged(bool inWhiteList)
{
    if (inWhiteList) {
        fetchBizTagListForMark();
        return;
    }
    // bizTagListFetching is left as it is, because a request may still be out. Its answer then
    // finds the cleared vendor id different from its own, drops the list and asks again if the
    // vendor is back on the white list.
    bizTagListLoaded = false;
    bizTagListVenderId.clear();
}

void WaiterServicePrivate::fetchBizTagListForMark()
{
    std::shared_ptr<CoreContext> context = m_context.lock();
    if (!m_module || !context)
        return;
    const std::string venderId = context->venderId();
    // One request at a time, whatever the vendor: a vendor change during a request is settled when
    // the answer comes. A loaded list counts just for the vendor it was asked for.
    if (venderId.empty() || bizTagListFetching || (bizTagListLoaded && bizTagListVenderId == venderId))
        return;
    bizTagListLoaded = false;
    bizTagListVenderId = venderId;
    // Set before the module is called, or an answer given within that call would clear the flag
    // first and leave it set for good.
    bizTagListFetching = true;
    std::weak_ptr<WaiterServicePrivate> weakSelf = weak_from_this();
    m_module->listTagsForMark(venderId, [weakSelf, venderId](int code, const std::string& message,
                                                             const std::vector<waiter::BizTagItem>& tags) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        // Cleared ahead of the checks, since the fetch started again below would return at once
        // with it set.
        self->bizTagListFetching = false;
        // The vendor changed while its list was asked: that list is dropped, the new
        // vendor's is asked when it may mark.
        std::shared_ptr<CoreContext> context = self->m_context.lock();
        if (self->bizTagListVenderId != venderId || !context || context->venderId() != venderId) {
            self->bizTagListVenderId.clear();
            LOG_WARN("biz-tag list of a replaced vendor dropped, venderId=" << venderId);
            if (self->m_module && self->m_module->isVenderInBizTagWhiteList())
                self->fetchBizTagListForMark();
            return;
        }
        if (code != 1) {
            LOG_ERROR("biz-tag listTagsForMark failed, code=" << code << ", msg=" << LogMask::text(message));
            return;
        }
        // Must be true before refreshObservedCustomerTags runs: requestCustomerTags queues no
        // session without it.
        self->bizTagListLoaded = true;
        // Called through a copy, so the observer may replace or clear bizTagListObserver while it
        // runs.
        if (auto observer = self->bizTagListObserver)
            observer(waiterconv::bizTagInfos(tags));
        self->refreshObservedCustomerTags();
    });
}

void WaiterServicePrivate::refreshObservedCustomerTags()
{
    // The pairs are copied out so that the module is asked without customerMutex held. Two
    // observers of one session give the pair twice; scheduleCustomerTags still queues its sid
    // once.
    std::vector<std::pair<std::string, std::string>> observed;
    {
        std::lock_guard<std::mutex> lock(customerMutex);
        for (const auto& entry : customerObservers)
            for (const auto& observer : entry.second)
                if (observer && !observer->tagKey.isEmpty() && observer->onTagsChanged)
                    observed.emplace_back(observer->key.toStdString(), observer->tagKey.toStdString());
    }
    for (const auto& [venderId, sid] : observed) {
        // Tested again for each pair, so the rest are skipped once the vendor leaves the white
        // list.
        if (!m_module || !m_module->isVenderInBizTagWhiteList())
            return;
        requestCustomerTags(venderId, sid);
    }
}
