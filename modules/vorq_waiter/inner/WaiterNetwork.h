#pragma once

#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/WaiterRecords.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;
class TCPClient;

namespace waiter {

class IWaiterNetworkListener;

// The waiter's TCP packets and gateway requests. Answers come back on the "waiter"
// queue unless an operation says otherwise; pushes reach the listener there. The
// operations that the module front calls are virtual, so that a test stands in a
// recording network for them.
class WaiterNetwork : public std::enable_shared_from_this<WaiterNetwork>
{
public:
    using CodeCallback = std::function<void(int code)>;
    using CodeTextCallback = std::function<void(int code, const std::string& text)>;
    using CodeTextResultCallback =
        std::function<void(int code, const std::string& message, const std::string& result)>;

    WaiterNetwork(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient,
                  IWaiterNetworkListener* listener)
        : m_queue(std::move(queue))
        , m_tcpClient(std::move(tcpClient))
        , m_listener(listener)
    {
    }
    virtual ~WaiterNetwork() = default;

    // The TCP client observes the waiter pushes from now on; each is posted onto the
    // queue before it is decoded.
    virtual void registerBroadcast() = 0;
    // "transfer_is_over_shop"; answered through the listener's recvIsOverShop.
    virtual void transferIsOverShop(bool isOverShop) = 0;
    // "transfer_over_shop_type"; answered through the listener's recvOverShopType.
    virtual void transferOverShopType() = 0;

    void setCustomerStarredFlag(const std::string& appID, const std::string& pin, int flag, CodeCallback callback);
    // The processor passes type 5.
    void getOverShopTransferGroup(int type, std::function<void(int code, std::vector<TransferGroup>& groups)> callback);
    void queryVenderName(const std::string& venderId, std::function<void(int code, const VenderModel&)> callback);
    void queryCustomerLang(const std::string& appID, const std::string& pin,
                           std::function<void(int code, const std::string& appID, const std::string& pin,
                                              const std::string& lang)> callback);
    void getCAABConfigUrl(const std::string& venderId,
                          std::function<void(int code, const std::string& msg, const std::string& value)> callback);
    // Nothing at all for an empty xid or appKey; (-1, xid) at once without login.
    void queryPinByXid(const std::string& xid, const std::string& appKey,
                       std::function<void(int code, const std::string& pin)> callback);
    void reportSlowReply(const std::string& sid, const std::string& venderId, const std::string& customerPin);
    // The signed click log; its signing key is a setting, never logged.
    void postVELMORBurypoint(const std::string& venderId, const std::string& details);
    // (-1001, "") without login; else the JSON text of the reasons of the type.
    void queryFeedbackConfig(const std::string& type, const std::string& venderId, CodeTextCallback callback);
    // Answered on the main thread.
    void submitFunFeedback(const std::string& type, const std::string& venderId, const std::string& feedback,
                           const std::vector<FeedbackReason>& reasons, CodeTextCallback callback);
    void magicianSubmit(const std::string& toPin, const std::string& toApp, const std::string& reserved,
                        const std::string& body, CodeTextResultCallback callback);
    void magicianUrgeOrder(const std::string& customerAppId, const std::string& customerPin,
                           const std::string& venderId, const std::string& orderId, int reminderCause, int option,
                           const std::string& estimateTime, CodeTextCallback callback);
    void deliverUrgeAction(const std::string& body, CodeTextCallback callback);
    void sendOrderListCard(const std::string& cAppId, const std::string& customerPin, const std::string& venderId,
                           const std::string& sid, CodeTextResultCallback callback);

    // Flow-engine scenes ("talloFlowEngineHttpExecute2"); -1 at once without login.
    void checkWaiterTalloopen(const std::string& pin,
                              std::function<void(int code, bool hasPermission, const std::string& hitCode)> callback);
    void checkVelmor6Enabled(const std::string& venderId,
                             std::function<void(int code, bool openStatus, bool opened, bool enabled)> callback);
    void checkVelmor6OpenStatus(const std::string& venderId, const std::string& grayConfigName, const std::string& pin,
                                std::function<void(int code, bool talloOpen, const std::string& serviceCode,
                                                   bool isGray, bool velmor6Open, bool velmor6OpenStatus)> callback);
    void queryVelmor6OpenStatus(const std::string& venderId, const std::string& venderType,
                                std::function<void(int code, bool velmor6Open)> callback);
    void updateVelmor6OpenStatus(const std::string& mallId, const std::string& pin, int status,
                                 CodeTextCallback callback);
    void queryMasterAccount(const std::string& mallMark,
                            std::function<void(int code, const std::string& masterPin)> callback);

protected:
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<TCPClient> m_tcpClient;
    IWaiterNetworkListener* m_listener; // the module's private part, not owned
};

} // namespace waiter
