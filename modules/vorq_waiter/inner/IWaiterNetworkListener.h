#pragma once

#include <string>
#include <vector>

namespace waiter {

struct CustomerModel;
struct TodoTaskModel;
struct VenderModel;

// The waiter pushes, decoded by the waiter network; called on the "waiter" queue.
class IWaiterNetworkListener
{
public:
    // The "avatar" event of the shop data.
    virtual void recvVenderInfo(const VenderModel& vender) = 0;
    // The starred-flag push, and the answer of a batch starring.
    virtual void recvSetStarredFlag(const CustomerModel& customer) = 0;
    virtual void recvCustomers(const std::vector<CustomerModel>& customers) = 0;
    virtual void recvSettingsResult(const std::string& settingCode, const std::string& settings) = 0;
    // "black_list": subType 1 added, 2 adding failed, 3 deleted, 4 deleting failed.
    virtual void recvBlackList(int subType, const CustomerModel& customer) = 0;
    // The over-shop transfer answers.
    virtual void recvIsOverShop(int overShop) = 0;
    virtual void recvOverShopType(int overShopType) = 0;
    // The message id of the call when the push names it, else empty.
    virtual void recvCallResult(int statusCode, const std::string& statusName, const std::string& messageId) = 0;
    virtual void recvSmsResult(int statusCode, const std::string& statusName) = 0;
    // The robot-configuration event's JSON.
    virtual void recvRobotActivation(const std::string& json) = 0;
    virtual void recvTodoReminder(int type, const std::string& title, const std::string& content) = 0;
    virtual void recvAgentCreateTodo(const TodoTaskModel& task) = 0;
    // The platform tip of an incoming customer.
    virtual void recvIncoming(const std::string& bizData) = 0;
    // The "encourageAdd" shop-data event.
    virtual void notifyEncourageEvent() = 0;
    // The notice-banner JSON; empty when the banner is cancelled.
    virtual void recvWaiterNoticeBanner(const std::string& json) = 0;
    // A failure report of the network's own requests.
    virtual void performanceReport(const std::string& first, const std::string& second) = 0;

protected:
    ~IWaiterNetworkListener() = default;
};

} // namespace waiter
