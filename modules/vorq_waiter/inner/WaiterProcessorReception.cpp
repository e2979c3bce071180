/*
 * Builds the ordered list of the agent's reception statistics and works out which reception banner
 * to show. A successful server answer replaces m_receptionData; sortedReceptionData then merges it
 * with the key order from storage and the current order counts each time a list is needed, so a
 * new order or count shows without another query. The banner is likewise derived afresh from two
 * stored notices whenever one of them arrives or an observer is added.
 */
#include "WaiterProcessor.h"
#include "vorq_waiter/inner/WaiterProcessor.h"

#include "MainThreadCall.h"
#include "WaiterNetwork.h"
#include "WaiterSerializer.h"
#include "WaiterStorage.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_waiter/IWaiterDelegate.h"

namespace waiter {

namespace {

const char kSortKeys[] = "WAITER_DATA_SORT_KEYS";
// The robot code writes the activation notice under the same text, so the two constants must stay
// equal.
const char kRobotActivationInfo[] = "ROBOT_ACTIVATION_INFO";

// Used when storage holds no usable order. The names must match the keys of the items map.
const char* const kDefaultOrder[] = {
    "consultNum",      "avgResponseTime", "response30Rate", "orderOutAmount",
    "negativeEvaluationRate", "positiveEvaluationRate", "responseRate", "evaluationRate",
    "orderNum",        "orderWareNum",    "consultNoOrder", "orderNoPay",
    "phaseNoMore180sResponseRate", "kcSaleNum", "kcTotalMoney", "kcPreCommission",
};

} // namespace

// --- Statistics ---------------------------------------------------------------------------------------------

void WaiterProcessor::queryWaiterReceptionData(bool force)
{
    m_network->queryWaiterReceptionData(
        guarded([force](WaiterProcessor& self, int code, WaiterReceptionData& data) {
            // A failed answer keeps the previous figures.
            if (code == 1)
                self.m_receptionData = data;
            // With force the delegate is refreshed even after a failure, from the figures already
            // held.
            if (code == 1 || force)
                self.refreshWaiterReceptionData();
        }));
    // Sent at once, without waiting for the statistics above.
    pullOrderStatusCount(force);
}

// Asks no server: the callback runs before this returns, with the figures held now.
void WaiterProcessor::queryWaiterReceptionData(
    std::function<void(int roleType, const std::vector<WaiterDataItem>&)> callback)
{
    if (!callback)
        return;
    std::vector<WaiterDataItem> items;
    sortedReceptionData(items);
    callback(m_receptionData.roleType, items);
}

void WaiterProcessor::refreshWaiterReceptionData()
{
    if (!m_delegate)
        return;
    std::vector<WaiterDataItem> items;
    const bool isNew = sortedReceptionData(items);
    m_delegate->receptionDataChanged(m_receptionData.roleType, items, isNew);
}

// The callback hears 1 or -1 before the delegate gets the list. The refresh also follows a failed
// write and then uses whatever order storage holds.
void WaiterProcessor::sortWaiterReceptionData(const std::string& sortKeys, CodeCallback callback)
{
    const bool stored = m_storage->updateValueWithKey(kSortKeys, sortKeys);
    if (callback)
        callback(stored ? 1 : -1);
    refreshWaiterReceptionData();
}

// Items named in the order come first, the others after them. Example: with items consultNum and
// orderNum and the stored order orderNum, orderNum, x, the repeat and the unknown x are skipped
// and the list is orderNum, consultNum. The result is the isNew flag of kcSaleNum, or false
// without that item.
bool WaiterProcessor::sortedReceptionData(std::vector<WaiterDataItem>& list)
{
    list.clear();
    std::vector<std::string> order;
    Json::Value keys;
    if (JSONUtils::parseJSON(m_storage->textValueWithKey(kSortKeys), keys) && keys.isArray()) {
        for (Json::ArrayIndex i = 0; i < keys.size(); ++i) {
            const std::string key = JSONUtils::optString(i, keys);
            if (!key.empty())
                order.push_back(key);
        }
    }
    if (order.empty())
        order.assign(std::begin(kDefaultOrder), std::end(kDefaultOrder));
    // Runs before the copy below, so what the serializer fills in stays in m_receptionData for
    // later calls.
    if (m_receptionData.items.empty())
        WaiterSerializer::receptionData(m_receptionData.items);

    bool isNew = false;
    // Working on a copy lets items be taken out and values replaced while m_receptionData keeps
    // the server's figures.
    std::map<std::string, WaiterDataItem> rest = m_receptionData.items;
    for (const std::string& key : order) {
        const auto found = rest.find(key);
        if (found == rest.end())
            continue;
        WaiterDataItem item = found->second;
        // The item is copied first because erasing invalidates the iterator. Erasing before the
        // role check also keeps an item skipped there from coming back in the second loop.
        rest.erase(found);
        if (key == "consultNoOrder")
            item.value = std::to_string(m_listCount10);
        else if (key == "orderNoPay")
            item.value = std::to_string(m_listCount12);
        else if (key == "phaseNoMore180sResponseRate" && m_receptionData.roleType != 1)
            continue;
        else if (key == "kcSaleNum")
            isNew = item.isNew;
        list.push_back(item);
    }
    // Appends what the order does not name, sorted by key, so a statistic newer than the stored
    // order still appears.
    for (const auto& left : rest) {
        if (left.first == "kcSaleNum")
            isNew = left.second.isNew;
        list.push_back(left.second);
    }
    return isNew;
}

// --- The banner -------------------------------------------------------------------------------------------------

void WaiterProcessor::addReceptionBannerObserver(
    std::function<void(int, int, const std::string&, const std::string&)> observer)
{
    // There is one observer at a time; a new one replaces the last and is told the current banner
    // at once.
    m_receptionBannerObserver = std::move(observer);
    notifyReceptionBanner();
}

void WaiterProcessor::removeReceptionBannerObserver()
{
    m_receptionBannerObserver = nullptr;
}

// The banner is read back from storage, so nothing is told when the write fails.
void WaiterProcessor::recvUnableReception(const std::string& json)
{
    if (!m_storage->updateValueWithKey(kUnableReceptionInfo, json)) {
        LOG_WARN("store reception banner failed");
        return;
    }
    notifyReceptionBanner();
}

// A notice with a promotion text wins over the robot notice. When neither applies the observer
// still gets type 0, show 0 and empty texts, which lets it take down an earlier banner.
void WaiterProcessor::notifyReceptionBanner()
{
    if (!m_receptionBannerObserver)
        return;
    int type = 0;
    int show = 0;
    std::string title;
    std::string url;
    Json::Value notice;
    Json::Value robot;
    if (JSONUtils::parseJSON(m_storage->textValueWithKey(kUnableReceptionInfo), notice)
        && !JSONUtils::optString("promotion", notice).empty()) {
        type = 1;
        show = 1;
        title = JSONUtils::optString("promotion", notice);
        url = JSONUtils::optString("url", notice);
    } else if (JSONUtils::parseJSON(m_storage->textValueWithKey(kRobotActivationInfo), robot)) {
        // Holds "isDisplay" for the test below and is then replaced by the real answer. Example:
        // isDisplay 1 with status 2 gives type 3 and show 1; with status 1 it gives type 3 and
        // show 0.
        show = JSONUtils::optInt("isDisplay", robot, 0);
        if (show == 1) {
            type = 3;
            show = JSONUtils::optInt("status", robot, 0) == 2 ? 1 : 0;
            title = JSONUtils::optString("pcHint", robot);
            url = JSONUtils::optString("url", robot);
        }
    }
    deliver(m_receptionBannerObserver, type, show, title, url);
}

} // namespace waiter
