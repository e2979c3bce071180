#pragma once

#include "DelegateLink.h"
#include "IWaiterNetworkListener.h"
#include "vorq_base/Types.h"
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/WaiterModule.h"
#include "vorq_waiter/WaiterRecords.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

class SerialQueue;

namespace waiter {

// The waiter module's state, owned by its handle. Everything is touched on the
// "waiter" queue only, except realType (atomic), the two white-list flags (under
// bizTagWhiteListMutex), customerTagCache (under customerTagMutex) and the broadcast
// registration of a change of user.
class WaiterModulePrivate : public IWaiterNetworkListener, public std::enable_shared_from_this<WaiterModulePrivate>
{
public:
    WaiterModulePrivate(std::shared_ptr<TCPClient> tcpClient, std::shared_ptr<CloudStorageService> cloudStorage,
                        IWaiterDelegate* delegate, WaiterModuleSettings settings,
                        const WaiterComponentFactory& components);
    ~WaiterModulePrivate();

    // Lifecycle steps, on the queue.
    void didPullWaiterInfo(const WaiterInfo& info);
    void delayPullData(int mallType, u64 timerId);
    void didChangeUser(const std::string& appId, const std::string& pin, const std::string& userPath, u64 loginTime,
                       const std::function<void(int)>& databaseErrorCallback);
    void cleanCache(u64 beforeTime);
    using WhiteListAnswer = std::function<void(int code, const std::string& message, bool inList)>;
    // The callback, when set, is answered once on the main thread; a caller while the
    // vendor's fetch runs gets that fetch's answer.
    void fetchBizTagWhiteListIfNeeded(const std::string& venderId, WhiteListAnswer callback);
    void resetBizTagWhiteList();
    void notifyBizTagWhiteList(bool inList);
    bool isVenderInBizTagWhiteList() const;

    // Business tags of the sessions (the cache under customerTagMutex) and the names and
    // levels of the last tag list (on the queue).
    bool cachedCustomerTags(const std::string& venderId, const std::string& sid,
                            std::vector<CustomerBizTagItem>& tags) const;
    void saveListedCustomerTags(const std::string& venderId, const std::vector<std::string>& sids,
                                const std::vector<CustomerBizTagItem>& tags);
    // A mark made here: kept over later list answers.
    void saveCustomerTags(const std::string& venderId, const std::string& sid,
                          const std::vector<CustomerBizTagItem>& tags);
    std::string bizTagName(const std::string& tagId) const;
    std::string bizTagLevel(const std::string& tagId) const;
    void recvOrderStatusNotice(const std::string& json);

    // IWaiterNetworkListener, on the queue.
    void recvVenderInfo(const VenderModel& vender) override;
    void recvSetStarredFlag(const CustomerModel& customer) override;
    void recvCustomers(const std::vector<CustomerModel>& customers) override;
    void recvSettingsResult(const std::string& settingCode, const std::string& settings) override;
    void recvBlackList(int subType, const CustomerModel& customer) override;
    void recvIsOverShop(int overShop) override;
    void recvOverShopType(int overShopType) override;
    void recvCallResult(int statusCode, const std::string& statusName, const std::string& messageId) override;
    void recvSmsResult(int statusCode, const std::string& statusName) override;
    void recvRobotActivation(const std::string& json) override;
    void recvTodoReminder(int type, const std::string& title, const std::string& content) override;
    void recvAgentCreateTodo(const TodoTaskModel& task) override;
    void recvIncoming(const std::string& bizData) override;
    void notifyEncourageEvent() override;
    void recvWaiterNoticeBanner(const std::string& json) override;
    void performanceReport(const std::string& first, const std::string& second) override;

    const WaiterModuleSettings settings;
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<WaiterStorage> storage;
    std::shared_ptr<WaiterNetwork> network;
    DelegateLink delegate; // the service's private part, not owned
    std::shared_ptr<WaiterProcessor> waiterProcessor;
    std::shared_ptr<QRProcessor> qrProcessor;
    std::shared_ptr<TipOffHttp> tipOffHttp;
    std::shared_ptr<BizTagHttp> bizTagHttp;
    std::shared_ptr<OCProcessor> ocProcessor;
    std::shared_ptr<MaterialSpaceHttp> materialSpaceHttp;
    std::shared_ptr<NewFeaturesProcessor> newFeaturesProcessor;
    std::shared_ptr<TodoTaskProcessor> todoTaskProcessor;
    std::shared_ptr<CustomerStarredProcessor> customerStarredProcessor;
    std::function<void(const std::string&)> incomingObserver;
    std::string venderId;
    std::atomic<int> realType{0};
    std::map<std::string, std::string> bizTagNames;
    std::map<std::string, std::string> bizTagLevels;
    struct CustomerTags
    {
        std::vector<CustomerBizTagItem> tags;
        bool markedHere = false; // set or removed by this agent: a list answer keeps it
    };
    mutable std::mutex customerTagMutex;
    std::map<std::string, CustomerTags> customerTagCache; // by "venderId|sid"
    std::function<void(int, std::string, std::string)> dialResultObserver;
    std::function<void(int, std::string)> smsResultObserver;
    std::function<void(int, const std::string&)> blackListObserver;
    std::function<void(int)> encourageObserver;
    mutable std::mutex bizTagWhiteListMutex;
    bool venderInBizTagWhiteList = false;
    bool bizTagWhiteListFetched = false;
    std::function<void(bool)> bizTagWhiteListObserver;
    std::function<void(bool)> bizTagWhiteListHandler; // the service's own
    std::string bizTagWhiteListVenderId;
    // The answers waiting for the running fetch of bizTagWhiteListVenderId (queue only).
    std::shared_ptr<std::vector<WhiteListAnswer>> bizTagWhiteListWaiters;
    u64 delayPullTimerId = 0;
    u64 encourageTimerId = 0;
    u64 lastEncourageTick = 0; // monotonic milliseconds of the last delivery; 0 before
    // Set by didQuit on the caller's thread: from then on nothing is posted.
    std::atomic<bool> quitting{false};

private:
    void notifyEncourage();
};

template <class Component, class Work>
void WaiterModule::runWith(std::shared_ptr<Component> WaiterModulePrivate::*component, Work work)
{
    run([component, work = std::move(work)](WaiterModulePrivate& p) mutable {
        const std::shared_ptr<Component> part = p.*component;
        if (!part)
            return;
        // Work that needs more of the module's state takes the private part too.
        if constexpr (std::is_invocable_v<Work&, Component&, WaiterModulePrivate&>)
            work(*part, p);
        else
            work(*part);
    });
}

} // namespace waiter
