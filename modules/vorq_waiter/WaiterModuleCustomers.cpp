// The module operations of customers, their lists, the consultation at hand and the
// business tags: each reaches its component on the queue.
#include "WaiterModule.h"

#include "inner/BizTagHttp.h"
#include "inner/CustomerStarredProcessor.h"
#include "inner/MainThreadCall.h"
#include "inner/TipOffHttp.h"
#include "inner/TodoTaskProcessor.h"
#include "inner/WaiterModulePrivate.h"
#include "inner/WaiterNetwork.h"
#include "inner/WaiterProcessor.h"

#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"

namespace waiter {

// --- Customers --------------------------------------------------------------------------------------------

void WaiterModule::queryCustomerInfo(const std::string& appID, const std::string& pin,
                                     std::function<void(CustomerModel&)> callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [appID, pin, callback = std::move(callback)](WaiterProcessor& processor) {
                processor.queryCustomerInfo(std::string(), appID, pin, callback);
            });
}

void WaiterModule::queryCustomerLang(const std::string& appID, const std::string& pin, LangCallback callback)
{
    runWith(&WaiterModulePrivate::network, [appID, pin, callback = std::move(callback)](WaiterNetwork& network) {
        network.queryCustomerLang(appID, pin, callback);
    });
}

void WaiterModule::refreshCustomerTodo(const std::string& venderId, const std::string& appID, const std::string& pin)
{
    runWith(&WaiterModulePrivate::todoTaskProcessor, [venderId, appID, pin](TodoTaskProcessor& todo) {
        todo.refreshCustomerTodo(venderId, appID, pin);
    });
}

bool WaiterModule::cachedCustomerTags(const std::string& venderId, const std::string& sid,
                                      std::vector<CustomerBizTagItem>& tags) const
{
    return d && d->cachedCustomerTags(venderId, sid, tags);
}

void WaiterModule::saveListedCustomerTags(const std::string& venderId, const std::vector<std::string>& sids,
                                          const std::vector<CustomerBizTagItem>& tags)
{
    run([venderId, sids, tags](WaiterModulePrivate& p) { p.saveListedCustomerTags(venderId, sids, tags); });
}

// --- Customer lists and stars -----------------------------------------------------------------------------

void WaiterModule::queryCustomerList(int listType)
{
    if (listType == kTodoSessionList) {
        runWith(&WaiterModulePrivate::todoTaskProcessor, [](TodoTaskProcessor& todo) { todo.queryTodoSessions(); });
        return;
    }
    runWith(&WaiterModulePrivate::waiterProcessor,
            [listType](WaiterProcessor& processor) { processor.queryCustomerList(listType); });
}

void WaiterModule::customerCountCallback(std::function<void(unsigned, unsigned, unsigned, unsigned)> callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor, [callback = std::move(callback)](WaiterProcessor& processor) {
        processor.customerCountCallback(callback);
    });
}

void WaiterModule::filterCustomerStarred(int flag)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [flag](WaiterProcessor& processor) { processor.filterCustomerStarred(flag); });
}

void WaiterModule::clearCustomerStarred(int flag)
{
    runWith(&WaiterModulePrivate::customerStarredProcessor,
            [flag](CustomerStarredProcessor& starred) { starred.clearCustomerStarred(flag); });
}

void WaiterModule::addBatchSetStarredObserver(std::function<void(int, int)> observer)
{
    runWith(&WaiterModulePrivate::customerStarredProcessor,
            [observer = std::move(observer)](CustomerStarredProcessor& starred) {
                starred.addBatchSetStarredObserver(observer);
            });
}

void WaiterModule::modifyCustomerStarredFlag(const std::string& appID, const std::string& pin, int flag,
                                             std::function<void(int, int)> callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [appID, pin, flag, callback = std::move(callback)](WaiterProcessor& processor) {
                processor.modifyCustomerStarredFlag(appID, pin, flag, callback);
            });
}

void WaiterModule::switchCustomerStarredFlag(const std::string& appID, const std::string& pin,
                                             std::function<void(int, int)> callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [appID, pin, callback = std::move(callback)](WaiterProcessor& processor) {
                processor.switchCustomerStarredFlag(appID, pin, callback);
            });
}

void WaiterModule::blacklist(const std::string& venderId, const std::string& pin, bool add,
                             std::function<void(int, const std::string&)> callback)
{
    runWith(&WaiterModulePrivate::tipOffHttp,
            [venderId, pin, add, callback = std::move(callback)](TipOffHttp& http, WaiterModulePrivate& p) {
                http.blacklist(venderId.empty() ? p.venderId : venderId, pin, add, callback);
            });
}

void WaiterModule::checkBlackAndTipOff(const std::string& customer, const std::string& waiter, int type,
                                       std::function<void(int, const std::string&)> callback)
{
    runWith(&WaiterModulePrivate::tipOffHttp,
            [customer, waiter, type, callback = std::move(callback)](TipOffHttp& http) {
                http.checkBlackAndTipOff(customer, waiter, type, callback);
            });
}

void WaiterModule::subscribeConsult(const std::string& venderId, const std::string& appID, const std::string& pin,
                                    bool withIncoming,
                                    std::function<void(const std::string&, const std::string&)> callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [venderId, appID, pin, withIncoming, callback = std::move(callback)](WaiterProcessor& processor) {
                processor.subscribeConsult(venderId, appID, pin, withIncoming, callback);
            });
    if (appID.empty() && pin.empty())
        return;
    runWith(&WaiterModulePrivate::todoTaskProcessor, [venderId, appID, pin](TodoTaskProcessor& todo) {
        todo.querySessionTodo(venderId, appID, pin, 0);
    });
}

// --- Vendors and transfer groups --------------------------------------------------------------------------

void WaiterModule::queryVenderName(const std::string& venderId, std::function<void(int, const VenderModel&)> callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [venderId, callback = std::move(callback)](WaiterProcessor& processor) {
                processor.queryVenderName(venderId, callback);
            });
}

void WaiterModule::overTransferGroup(TransferGroupsCallback callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor, [callback = std::move(callback)](WaiterProcessor& processor) {
        processor.overTransferGroup(callback);
    });
}

void WaiterModule::searchTransferGroup(const std::string& keyword,
                                       std::function<void(std::vector<TransferGroup>&)> callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [keyword, callback = std::move(callback)](WaiterProcessor& processor) {
                processor.searchTransferGroup(keyword, callback);
            });
}

std::string WaiterModule::querySkuIdBySid(const std::string& sid) const
{
    return d && d->waiterProcessor ? d->waiterProcessor->querySkuIdBySid(sid) : std::string();
}

// --- Business tags ----------------------------------------------------------------------------------------

void WaiterModule::addMark(const std::string& venderId, const std::string& sid, const std::string& customerPin,
                           const std::string& tagId, const std::string& skuId,
                           std::function<void(int, const std::string&)> callback)
{
    runWith(&WaiterModulePrivate::bizTagHttp, [=](BizTagHttp& http, WaiterModulePrivate& p) {
        std::weak_ptr<WaiterModulePrivate> weak = p.weak_from_this();
        http.addMark(venderId, sid, customerPin, tagId, skuId,
                     [weak, venderId, sid, tagId, callback](int code, const std::string& message) {
                         auto self = weak.lock();
                         if (!self)
                             return;
                         if (code == 1) {
                             CustomerBizTagItem item;
                             item.tagId = tagId;
                             item.tagName = self->bizTagName(tagId);
                             item.tagLevel = self->bizTagLevel(tagId);
                             self->saveCustomerTags(venderId, sid, {item});
                         }
                         deliver(callback, code, message);
                     });
    });
}

void WaiterModule::cancelTagCustomer(const std::string& venderId, const std::string& sid,
                                     std::function<void(int, const std::string&)> callback)
{
    runWith(&WaiterModulePrivate::bizTagHttp, [=](BizTagHttp& http, WaiterModulePrivate& p) {
        std::weak_ptr<WaiterModulePrivate> weak = p.weak_from_this();
        http.cancelTagCustomer(venderId, sid, [weak, venderId, sid, callback](int code, const std::string& message) {
            auto self = weak.lock();
            if (!self)
                return;
            // Posted first, so the caller hears the answer before the observers the list.
            deliver(callback, code, message);
            if (code == 1)
                self->saveCustomerTags(venderId, sid, {});
        });
    });
}

void WaiterModule::listCustomerTags(const std::string& venderId, const std::vector<std::string>& sids,
                                    CustomerTagsCallback callback)
{
    runWith(&WaiterModulePrivate::bizTagHttp, [=](BizTagHttp& http, WaiterModulePrivate& p) {
        std::weak_ptr<WaiterModulePrivate> weak = p.weak_from_this();
        http.listCustomerTags(venderId, sids, [weak, callback](int code, const std::string& message,
                                                               std::vector<CustomerBizTagItem>& tags) {
            auto self = weak.lock();
            if (!self)
                return;
            if (code == 1)
                for (CustomerBizTagItem& tag : tags)
                    if (tag.tagLevel.empty())
                        tag.tagLevel = self->bizTagLevel(tag.tagId);
            deliver(callback, code, message, tags);
        });
    });
}

void WaiterModule::listTagsForMark(const std::string& venderId, TagsForMarkCallback callback)
{
    runWith(&WaiterModulePrivate::bizTagHttp, [=](BizTagHttp& http, WaiterModulePrivate& p) {
        std::weak_ptr<WaiterModulePrivate> weak = p.weak_from_this();
        const std::string askedFor = p.venderId;
        http.listTagsForMark(venderId, [weak, askedFor, callback](int code, const std::string& message,
                                                                  std::vector<BizTagItem>& tags) {
            auto self = weak.lock();
            if (!self)
                return;
            // A list that comes after the vendor was replaced only reaches its caller:
            // the names and levels stay the new vendor's.
            if (code == 1 && askedFor != self->venderId) {
                LOG_WARN("biz-tag list asked for vendor " << LogMask::text(askedFor) << " not taken, the vendor is "
                                                          << LogMask::text(self->venderId));
            } else if (code == 1) {
                self->bizTagNames.clear();
                self->bizTagLevels.clear();
                for (const BizTagItem& tag : tags) {
                    self->bizTagNames[tag.tagId] = tag.tagName;
                    self->bizTagLevels[tag.tagId] = tag.tagLevel;
                }
            }
            deliver(callback, code, message, tags);
        });
    });
}

} // namespace waiter
