#pragma once

#include "vorq_base/Types.h"
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/WaiterRecords.h"

#include <json/value.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CloudStorageService;
class IWaiterDelegate;
class SerialQueue;

namespace waiter {

class WaiterNetwork;
class WaiterStorage;

// Agent and shop information, settings and assistance, badges, images, customers,
// consult sessions and transfer groups, on the "waiter" queue. A "posted" answer goes
// to the main thread; answers are dropped once the processor is gone. The operations
// that the module front calls are virtual, so that a test stands in a recording
// processor for them.
class WaiterProcessor : public std::enable_shared_from_this<WaiterProcessor>
{
public:
    using CodeCallback = std::function<void(int code)>;
    using CodeTextCallback = std::function<void(int code, const std::string& text)>;
    using RobotSwitchCallback = std::function<void(int code, const std::string& message, int status, int pluginType,
                                                   const std::string& pluginId)>;
    using StarCallback = std::function<void(int code, int flag)>;

    WaiterProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> cloudStorage,
                    std::shared_ptr<WaiterNetwork> network, std::shared_ptr<WaiterStorage> storage,
                    IWaiterDelegate* delegate)
        : m_queue(std::move(queue))
        , m_cloudStorage(std::move(cloudStorage))
        , m_network(std::move(network))
        , m_storage(std::move(storage))
        , m_delegate(delegate)
    {
    }
    virtual ~WaiterProcessor() = default;

    // --- Lifecycle (module front) ---------------------------------------------------------
    // Points the image folders at the user, reloads the stored agent and store
    // information when no vendor is known; answers the vendor id held afterwards.
    virtual std::string didChangeUser(const std::string& userPath) = 0;
    // Asks for the agent and store information; once the agent's answer is stored
    // and reported, the callback gets it on the queue.
    virtual void pullWaiterInfo(std::function<void(const WaiterInfo& info)> callback) = 0;
    // The start-up pull: atmosphere icon, badge, configuration, slow-reply setting,
    // exam, reception data and the agent's settings.
    virtual void delayPullData() = 0;
    virtual void refreshBadgeInfo() = 0;
    virtual std::string waiterCachePath() = 0;
    // From the stored product or the server.
    virtual void queryProduct(const std::string& productId, const std::string& buId, const std::string& channelTag,
                              const std::string& venderId, std::function<void(const ProductModel&)> callback) = 0;
    // Fills the entrance names of the sessions and stores them.
    virtual void consultEntrances(std::vector<ConsultSession>& sessions) = 0;

    // --- Pushes (network listener) ------------------------------------------------------------
    virtual void recvStoreVenderInfo(const VenderModel& vender) = 0;
    virtual void recvSetStarredFlag(const CustomerModel& customer) = 0;
    virtual void recvCustomers(const std::vector<CustomerModel>& customers) = 0;
    virtual void recvSettingsResult(const std::string& settingCode, const std::string& settings) = 0;
    virtual void updateBlackListCustomer(const CustomerModel& customer) = 0;
    // Stored under "OVER_SHOP_TYPE_KEY".
    virtual void recvOverShopType(int overShopType) = 0;
    virtual void processRobotActivation(int kind, const std::string& json) = 0;
    // An empty text cancels the banner.
    virtual void recvUnableReception(const std::string& json) = 0;
    virtual void saveCustomerOrderStatus(const OrderStatusLists& lists) = 0;
    void processCustomerTags(const std::string& venderId, const std::string& sid,
                             const std::vector<CustomerBizTagItem>& tags);

    // --- Observers (each registration replaces the previous one) -------------------------------
    void addAtmosphereIconObserver(std::function<void(const std::string& localPath)> observer);
    // (badgeName, title, animation path, body, desc)
    void addBadgeAnimationObserver(std::function<void(const std::string&, const std::string&, const std::string&,
                                                      const std::string&, const std::string&)> observer);
    // (badgeName, badge image path, avatar-frame path)
    void addBadgeInfoObserver(
        std::function<void(const std::string&, const std::string&, const std::string&)> observer);
    void addCheckPaymentObserver(std::function<void(int, const std::string&)> observer);
    void addCloseInviteEvaluateObserver(std::function<void(int)> observer);
    void addMallStatusObserver(std::function<void(int, const std::string&)> observer);
    void addReceptionBannerObserver(
        std::function<void(int, int, const std::string&, const std::string&)> observer);
    void removeReceptionBannerObserver();
    void addRobotAssistanceObserver(std::function<void(bool, bool, bool, int, const std::string&,
                                                       const std::string&, const std::string&)> observer);
    void addSessionRobotObserver(std::function<void(int statusCode)> observer);
    void addVenderAvatarObserver(std::function<void(const std::string& url, const std::string& path)> observer);
    // (starred, blacklisted, order status 1, order status 2)
    void customerCountCallback(std::function<void(unsigned, unsigned, unsigned, unsigned)> callback);

    // --- Queries and changes -------------------------------------------------------------------
    // (title, animation path, badgeName, body, desc), once, when a badge is stored.
    void queryBadgeInfo(std::function<void(const std::string&, const std::string&, const std::string&,
                                           const std::string&, const std::string&)> callback);
    void queryCustomerInfo(const std::string& unused, const std::string& appID, const std::string& pin,
                           std::function<void(CustomerModel&)> callback);
    void queryCustomerList(int listType);
    void filterCustomerStarred(int flag);
    void modifyCustomerStarredFlag(const std::string& appID, const std::string& pin, int flag, StarCallback callback);
    void switchCustomerStarredFlag(const std::string& appID, const std::string& pin, StarCallback callback);
    // Empty appID and pin forget the current consultation.
    void subscribeConsult(const std::string& venderId, const std::string& appID, const std::string& pin,
                          bool switchSession,
                          std::function<void(const std::string& params, const std::string& value)> callback);
    // Synchronous, on the caller's thread.
    std::string querySkuIdBySid(const std::string& sid);
    void queryVenderName(const std::string& venderId, std::function<void(int code, const VenderModel&)> callback);
    // (code, shops, groups by shop vendor id)
    void overTransferGroup(std::function<void(int, std::vector<TransferGroup>&,
                                              std::map<std::string, std::vector<TransferGroup>>&)> callback);
    void searchTransferGroup(const std::string& keyword, std::function<void(std::vector<TransferGroup>&)> callback);
    void queryFeedbackConfig(const std::string& type,
                             std::function<void(int code, const std::vector<FeedbackReason>&)> callback);

    // --- Settings and assistance ---------------------------------------------------------------------
    void aiAssistanceSet(int isOpen, CodeTextCallback callback);
    void aiAssistanceSettings(std::function<void(int isShow, int isOpen)> callback);
    void setAgentSwitch(int isOpen, const std::string& settingCode, CodeTextCallback callback);
    void readAgentSwitchSetting(std::function<void(const std::string& switchList)> callback);
    void downloadAgentSwitchImage(const std::string& requestId, const std::string& url,
                                  std::function<void(const std::string& localPath)> callback);
    // The stored "ROBOT_NEW_ASSISTANCE_SETTINGS" text.
    void queryRobotMenuItems(CodeTextCallback callback);
    void switchRobotAssistanceStatus(int status, const std::string& itemCode, RobotSwitchCallback callback);
    void queryRobotSessionStatus(const std::string& sessionId, const std::string& customerPin);
    void switchSessionRobotStatus(const std::string& sessionId, const std::string& customerPin, int status,
                                  RobotSwitchCallback callback);
    // The cached state at once, then the fresh one when it differs.
    void offlineSyncSetting(bool refresh, std::function<void(int state)> callback);
    void settingOfflineSync(bool isOpen, const Json::Value& waiters,
                            std::function<void(int code, const Json::Value& failures)> callback);
    // Synchronous, on the caller's thread.
    std::string getSettingMark();
    void settingMarkSync(const Json::Value& mark, std::function<void(int code, const Json::Value& result)> callback);
    void inviteMessageSetting(const std::string& content, CodeCallback callback);
    void queryVelmor6OpenStatus(const std::string& venderId, const std::string& venderType,
                                std::function<void(int code, bool velmor6Open)> callback);
    void updateVelmor6OpenStatus(const std::string& mallId, const std::string& pin, int status,
                                 CodeTextCallback callback);
    void checkWaiterTalloopen(const std::string& pin,
                              std::function<void(int code, bool hasPermission, const std::string& hitCode)> callback);
    void checkVelmor6Enabled(const std::string& venderId, const std::string& extra,
                             std::function<void(int code, bool openStatus, bool opened, bool enabled)> callback);
    void checkVelmor6OpenStatus(const std::string& venderId, const std::string& grayConfigName, const std::string& pin,
                                std::function<void(int code, bool talloOpen, const std::string& serviceCode,
                                                   bool isGray, bool velmor6Open, bool velmor6OpenStatus)> callback);
    // The cached statistics in display order, on the queue; or a fresh request.
    void queryWaiterReceptionData(std::function<void(int roleType, const std::vector<WaiterDataItem>&)> callback);
    void queryWaiterReceptionData(bool force);
    void sortWaiterReceptionData(const std::string& sortKeys, CodeCallback callback);
    void refreshWaiterReceptionData();
    void queryResourcesConfigData(const std::string& platform, CodeTextCallback callback);
    void queryDesignerVenderID(std::function<void(int found, const std::string& venderId)> callback);
    void queryMasterAccount(const std::string& mallMark,
                            std::function<void(int code, const std::string& masterPin)> callback);

    // Slow-reply values, read on the caller's thread.
    int querySlowReplyTime() const;
    std::string querySlowReplyStartTime() const;
    std::string querySlowReplyEndTime() const;

protected:
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<CloudStorageService> m_cloudStorage;
    std::shared_ptr<WaiterNetwork> m_network;
    std::shared_ptr<WaiterStorage> m_storage;
    IWaiterDelegate* m_delegate; // not owned
};

} // namespace waiter
