// WaiterService: customers, their lists, vendor names, transfer groups and business tags.
#include "WaiterService.h"

#include "inner/CoreContext.h"
#include "inner/WaiterCall.h"
#include "inner/WaiterConverters.h"
#include "inner/WaiterServicePrivate.h"

#include "vorq_core/CoreObservers.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_waiter/WaiterModule.h"

#include <atomic>

// --- Customers ----------------------------------------------------------------------------------------------

std::shared_ptr<QCustomerInfo> WaiterService::addCustomerObserver(const QString& appID, const QString& pin,
                                                                  QCustomerObserver* observer, bool useCache)
{
    return d ? d->addCustomerObserver(appID.toStdString(), pin.toStdString(), observer, useCache) : nullptr;
}

void WaiterService::removeCustomerObserver(const QString&, const QString&, QCustomerObserver* observer)
{
    // Taken out from under every customer it was registered for.
    if (d)
        d->removeCustomerObserver(observer);
}

int WaiterService::customerObserverCount(const QString& appID, const QString& pin) const
{
    return d ? int(d->customerObserverCount(appID.toStdString(), pin.toStdString())) : 0;
}

bool WaiterService::customerUseEnApp(const QString& appID, const QString& pin) const
{
    return d && d->customerUseEnApp(appID.toStdString(), pin.toStdString());
}

// --- Customer lists and stars -------------------------------------------------------------------------------

u64 WaiterService::addCustomerListObserver(int listType, QCustomerListObserver* observer)
{
    if (!d || !d->module() || !observer)
        return 0;
    static std::atomic<u64> lastToken{0};
    const u64 token = ++lastToken;
    d->customerListTokens[listType] = token;
    if (auto callback = observer->onCustomerListChanged) {
        // A list still on its way when its observer was replaced or removed goes nowhere
        // (its records are freed here, as the receiver would have).
        std::weak_ptr<WaiterServicePrivate> weak = d;
        observer->onCustomerListChanged = [weak, callback, listType, token](const QVector<QCustomerInfo*>& customers) {
            auto self = weak.lock();
            if (self && self->customerListToken(listType) == token)
                callback(customers);
            else
                qDeleteAll(customers);
        };
    }
    d->onQueue([listType, observer](WaiterServicePrivate& self) { self.setCustomerListObserver(listType, observer); });
    return token;
}

void WaiterService::removeCustomerListObserver(int listType, u64 token)
{
    if (!d || token == 0 || d->customerListToken(listType) != token)
        return;
    d->customerListTokens.erase(listType);
    d->onQueue([listType](WaiterServicePrivate& self) { self.removeCustomerListObserver(listType); });
}

void WaiterService::customerCountCallback(std::function<void(unsigned, unsigned, unsigned, unsigned)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.customerCountCallback(std::move(callback)); });
}

void WaiterService::filterCustomerStarred(int flag)
{
    waitercall::forward(d, [flag](waiter::WaiterModule& module) { module.filterCustomerStarred(flag); });
}

void WaiterService::clearCustomerStarred(int flag)
{
    waitercall::forward(d, [flag](waiter::WaiterModule& module) { module.clearCustomerStarred(flag); });
}

void WaiterService::addBatchSetStarredObserver(std::function<void(int, int)> observer)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.addBatchSetStarredObserver(std::move(observer));
    });
}

void WaiterService::modifyCustomerStarredFlag(const QString& appID, const QString& pin, int flag,
                                              std::function<void(int, int)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.modifyCustomerStarredFlag(appID.toStdString(), pin.toStdString(), flag, std::move(callback));
    });
}

void WaiterService::switchCustomerStarredFlag(const QString& appID, const QString& pin,
                                              std::function<void(int, int)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.switchCustomerStarredFlag(appID.toStdString(), pin.toStdString(), std::move(callback));
    });
}

void WaiterService::blacklist(const QString& venderId, const QString& pin, bool add,
                              std::function<void(int, const QString&)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.blacklist(venderId.toStdString(), pin.toStdString(), add, waitercall::onMainThread(std::move(callback)));
    });
}

void WaiterService::addBlackListObserver(std::function<void(int, const std::string&)> observer)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.addBlackListObserver(std::move(observer)); });
}

void WaiterService::removeBlackListObserver()
{
    waitercall::forward(d, [](waiter::WaiterModule& module) { module.removeBlackListObserver(); });
}

void WaiterService::checkBlackAndTipOff(const QString& customer, const QString& waiter, int type,
                                        std::function<void(int, const QString&)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.checkBlackAndTipOff(customer.toStdString(), waiter.toStdString(), type,
                                   waitercall::onMainThread(std::move(callback)));
    });
}

void WaiterService::addConsultObserver(const QString& venderId, const QString& appID, const QString& pin,
                                       ConsultParamObserver* observer,
                                       std::function<void(const std::string&, const std::string&)> callback)
{
    std::shared_ptr<waiter::WaiterModule> module = d ? d->module() : nullptr;
    if (!module || !observer)
        return;
    d->onQueue([observer](WaiterServicePrivate& self) {
        if (self.consultParamObserver.get() != observer)
            self.consultParamObserver.reset(observer);
    });
    std::shared_ptr<CoreContext> context = d->context();
    const bool withIncoming = context && context->queryCustomerImMotStat();
    module->subscribeConsult(venderId.toStdString(), appID.toStdString(), pin.toStdString(), withIncoming,
                             std::move(callback));
    d->queryCustomerLang(appID.toStdString(), pin.toStdString());
}

void WaiterService::removeConsultObserver(ConsultParamObserver* observer)
{
    if (!d || !observer)
        return;
    d->onQueue([observer](WaiterServicePrivate& self) {
        // Another page's observer leaves the consultation alone.
        if (self.consultParamObserver.get() != observer)
            return;
        self.consultParamObserver.reset();
        if (auto module = self.module())
            module->subscribeConsult(std::string(), std::string(), std::string(), false, nullptr);
    });
}

QString WaiterService::querySkuIdBySid(const QString& sid) const
{
    QString skuId;
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        skuId = QString::fromStdString(module.querySkuIdBySid(sid.toStdString()));
    });
    return skuId;
}

// --- Vendor names and transfer groups -----------------------------------------------------------------------

QString WaiterService::addVenderNameObserver(const std::string& venderId, VenderNameObserver* observer)
{
    return d ? d->addVenderNameObserver(venderId, observer) : QString();
}

void WaiterService::removeVenderNameObserver(const std::string& venderId, VenderNameObserver* observer)
{
    if (d)
        d->removeVenderNameObserver(venderId, observer);
}

void WaiterService::overTransferGroup(TransferGroupsCallback callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.overTransferGroup(
            waitercall::onMainThread<int, std::vector<waiter::TransferGroup>&,
                                     std::map<std::string, std::vector<waiter::TransferGroup>>&>(
                std::move(callback),
                [](int code, const std::vector<waiter::TransferGroup>& shops,
                   const std::map<std::string, std::vector<waiter::TransferGroup>>& groups) {
                    return std::make_tuple(code, waiterconv::newShops(shops), waiterconv::newGroupMap(groups));
                }));
    });
}

void WaiterService::searchTransferGroup(const QString& keyword,
                                        std::function<void(const QVector<QAdvisoryGroup*>&)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.searchTransferGroup(keyword.toStdString(),
                                   waitercall::onMainThread<std::vector<waiter::TransferGroup>&>(
                                       std::move(callback), [](const std::vector<waiter::TransferGroup>& groups) {
                                           return std::make_tuple(waiterconv::newAdvisoryGroups(groups));
                                       }));
    });
}

// --- Business tags ----------------------------------------------------------------------------------------

void WaiterService::addMark(const std::string& venderId, const std::string& sid, const std::string& customerPin,
                            const std::string& tagId, const std::string& skuId,
                            std::function<void(int, const std::string&)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.addMark(venderId, sid, customerPin, tagId, skuId, std::move(callback));
    });
}

void WaiterService::cancelTagCustomer(const std::string& venderId, const std::string& sid,
                                      std::function<void(int, const std::string&)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.cancelTagCustomer(venderId, sid, std::move(callback));
    });
}

void WaiterService::listCustomerTags(const std::string& venderId, const std::vector<std::string>& sids,
                                     CustomerTagsCallback callback)
{
    if (!callback)
        return;
    // The module answers on the main thread already; the tags become values there.
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.listCustomerTags(venderId, sids,
                                [callback = std::move(callback)](int code, const std::string& message,
                                                                 const std::vector<waiter::CustomerBizTagItem>& tags) {
                                    QVector<QCustomerBizTag> converted = waiterconv::customerBizTags(tags);
                                    callback(code, message, converted);
                                });
    });
}

void WaiterService::listTagsForMark(const std::string& venderId, TagsForMarkCallback callback)
{
    if (!callback)
        return;
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.listTagsForMark(venderId, [callback = std::move(callback)](int code, const std::string& message,
                                                                          const std::vector<waiter::BizTagItem>& tags) {
            QVector<QBizTagInfo> converted = waiterconv::bizTagInfos(tags);
            callback(code, message, converted);
        });
    });
}

void WaiterService::refreshBizTagList()
{
    if (d)
        d->fetchBizTagListForMark();
}

u64 WaiterService::addBizTagListObserver(std::function<void(const QVector<QBizTagInfo>&)> observer)
{
    if (!d || !observer)
        return 0;
    d->bizTagListObserver = std::move(observer);
    return d->bizTagListToken = ++d->lastBizTagListToken;
}

void WaiterService::removeBizTagListObserver(u64 token)
{
    if (!d || token == 0 || d->bizTagListToken != token)
        return;
    d->bizTagListObserver = nullptr;
    d->bizTagListToken = 0;
}
