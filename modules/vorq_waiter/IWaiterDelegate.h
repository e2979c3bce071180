#pragma once

#include "vorq_base/Types.h"

#include <map>
#include <string>
#include <vector>

namespace waiter {
struct CustomerBizTagItem;
struct CustomerModel;
struct QRGroup;
struct QRPhrase;
struct TodoSessionModel;
struct TodoTaskModel;
struct WaiterDataItem;
struct WaiterInfo;
}

// How the waiter module reports to the waiter service. Called from the module's work,
// normally on the "waiter" queue, never on the main thread by assumption: an
// implementation posts whatever touches the user interface.
class IWaiterDelegate
{
public:
    virtual ~IWaiterDelegate() = default;

    virtual void encourageReceived() = 0;
    virtual void venderAvatarChanged(const std::string& url, const std::string& localPath) = 0;
    virtual void refreshWaiterInfo(bool fromCache, const waiter::WaiterInfo& info) = 0;
    virtual void overShopInviteChanged(int overShopType, const std::string& inviteMessage) = 0;
    virtual void designerVenderIDChanged(const std::string& designerVenderId) = 0;
    virtual void robotAssistanceStatusChanged(int status) = 0;
    virtual void offlineSyncChanged(int state) = 0;
    // 1 when the invitation to evaluate is closed, 0 when open: the stored setting at the
    // user's start (0 before the server ever told it) and at each one the server tells.
    virtual void closeInviteEvaluateChanged(int value) = 0;
    virtual void customerChanged(const waiter::CustomerModel& customer) = 0;
    virtual void customersChanged(const std::vector<waiter::CustomerModel>& customers) = 0;
    virtual void customerListChanged(int listType, const std::vector<waiter::CustomerModel>& customers) = 0;
    virtual void consultEntranceChanged(const std::string& entryName, const std::string& param) = 0;
    virtual void venderNameChanged(const std::string& venderId, const std::string& venderName,
                                   const std::string& sid) = 0;
    virtual void receptionDataChanged(int roleType, const std::vector<waiter::WaiterDataItem>& items,
                                      bool saleNumIsNew) = 0;
    virtual void productInfoChanged(const std::string& inspectSkuId, const std::string& productId,
                                    const std::string& name, const std::string& url, const std::string& imagePath,
                                    const std::string& price, const std::vector<std::string>& tagNames) = 0;
    virtual void consultSessionValueChanged(const std::string& value) = 0;
    virtual void consultParamChanged(const std::string& venderId, const std::string& appID, const std::string& pin,
                                     const std::string& incomingCtn) = 0;
    virtual void todoTaskChanged(const waiter::TodoTaskModel& task) = 0;
    // state: the task's overdueStatus while it is pending, else -1.
    virtual void customerTodoStateChanged(const std::string& venderId, const std::string& appID,
                                          const std::string& pin, int state) = 0;
    virtual void customerTagsChanged(const std::string& venderId, const std::string& sid,
                                     const std::vector<waiter::CustomerBizTagItem>& tags) = 0;
    // Phrases keyed by their group id.
    virtual void quickReplyChanged(int qrType, const std::vector<waiter::QRGroup>& groups,
                                   const std::map<u64, std::vector<waiter::QRPhrase>>& phrases,
                                   bool showQuickCardReminder) = 0;
    virtual void waiterExamReceived(const std::string& examJson) = 0;
    // A network failure report of the module's own requests.
    virtual void reportError(const std::string& first, const std::string& second) = 0;
    virtual void todoSessionsChanged(const std::vector<waiter::TodoSessionModel>& sessions) = 0;
};
