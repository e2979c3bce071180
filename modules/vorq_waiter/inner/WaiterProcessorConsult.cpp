#include "WaiterProcessor.h"

#include "WaiterNetwork.h"
#include "WaiterStorage.h"

#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"

namespace waiter {

namespace {

const char kTransferGroupSyncTime[] = "TRANSFER_GRROUP_SYNC_TIME";
const u64 kTransferGroupsFresh = 7200000; // two hours
const int kOverShopTransferType = 5;

} // namespace

std::string WaiterProcessor::querySkuIdBySid(const std::string& sid)
{
    if (sid.empty())
        return std::string();
    std::lock_guard<std::mutex> lock(m_sessionSkuMutex);
    const auto found = m_sessionSkuIds.find(sid);
    return found == m_sessionSkuIds.end() ? std::string() : found->second;
}

// --- Transfer groups ------------------------------------------------------------------------------------------

void WaiterProcessor::overTransferGroup(
    std::function<void(int, std::vector<TransferGroup>&, std::map<std::string, std::vector<TransferGroup>>&)> callback)
{
    // Unsigned: a missing time, or one ahead of a clock set back, asks again.
    const u64 syncTime = static_cast<u64>(m_storage->int64ValueWithKey(kTransferGroupSyncTime));
    if (TimeCorrector::currentTimestamp() - syncTime < kTransferGroupsFresh) {
        reportTransferGroups(1, callback);
        return;
    }
    m_network->getOverShopTransferGroup(
        kOverShopTransferType,
        guarded([callback](WaiterProcessor& self, int code, std::string&, std::vector<TransferGroup>& groups) {
            if (code == 1 && self.m_storage->saveTransferGroups(groups)) {
                self.m_storage->updateValueWithKey(kTransferGroupSyncTime,
                                                   static_cast<i64>(TimeCorrector::currentTimestamp()));
            } else if (code == 1) {
                LOG_WARN("store transfer groups failed");
            }
            // The stored groups either way; a failed fetch says so with its code.
            self.reportTransferGroups(code, callback);
        }));
}

void WaiterProcessor::reportTransferGroups(
    int code,
    const std::function<void(int, std::vector<TransferGroup>&, std::map<std::string, std::vector<TransferGroup>>&)>&
        callback)
{
    if (!callback)
        return;
    std::vector<TransferGroup> shops;
    m_storage->allTransferGroups(shops);
    std::map<std::string, std::vector<TransferGroup>> groups;
    for (const TransferGroup& shop : shops) {
        std::vector<TransferGroup> ofShop;
        if (m_storage->transferGroups(shop.venderID, ofShop) && !ofShop.empty())
            groups.emplace(shop.venderID, std::move(ofShop));
    }
    callback(code, shops, groups);
}

void WaiterProcessor::searchTransferGroup(const std::string& keyword,
                                          std::function<void(std::vector<TransferGroup>&)> callback)
{
    if (!callback)
        return;
    std::vector<TransferGroup> found;
    if (m_storage)
        m_storage->searchTransferGroup(keyword, found);
    callback(found);
}

} // namespace waiter
