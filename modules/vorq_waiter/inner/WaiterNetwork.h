#pragma once

#include "vorq_core_export.h"
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/WaiterRecords.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class SerialQueue;
class TCPClient;
class TCPPacket;
struct HttpResponse;

namespace Json {
class Value;
}

namespace waiter {

class IWaiterNetworkListener;

// Calls the callback, when it is set, with the values.
template <class Callback, class... Values>
void respond(const Callback& callback, Values&&... values)
{
    if (callback)
        callback(std::forward<Values>(values)...);
}

// The waiter's TCP packets and gateway requests. Requests are built on the calling
// thread; a request that cannot start answers there before it returns, or not at
// all, as each says. Answers are read on the "waiter" queue and each callback runs
// there once, while this network exists; pushes reach the listener there. Codes: 1
// success, -1 a failure found here, other values the server's or the layer's code.
// Must be owned by a std::shared_ptr: what arrives after it is gone calls nobody. The
// operations that the module front calls are virtual, so that a test stands in a
// recording network for them.
class VORQ_CORE_EXPORT WaiterNetwork : public std::enable_shared_from_this<WaiterNetwork>
{
public:
    using CodeCallback = std::function<void(int code)>;
    using CodeTextCallback = std::function<void(int code, const std::string& text)>;
    using CodeTextResultCallback = std::function<void(int code, const std::string& message, const std::string& result)>;
    using CustomersCallback = std::function<void(int code, const std::vector<CustomerModel>& customers)>;
    // end 1: no further page of starred customers.
    using StarredListCallback = std::function<void(int code, int end, const std::vector<CustomerModel>& customers)>;
    using WaiterInfoCallback = std::function<void(int code, WaiterInfo& info)>;
    using TransferGroupsCallback =
        std::function<void(int code, std::string& message, std::vector<TransferGroup>& groups)>;

    // How the work of an answer gets the network: on the queue, while it exists.
    using PacketTask = std::function<void(WaiterNetwork&, const std::shared_ptr<TCPPacket>&)>;
    using ResponseTask = std::function<void(WaiterNetwork&, const std::shared_ptr<HttpResponse>&)>;

    // The listener is not owned: the module that it is owns this network.
    WaiterNetwork(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient,
                  IWaiterNetworkListener* listener);
    // Stops observing the pushes; replies still under way are dropped when they come.
    virtual ~WaiterNetwork();

    WaiterNetwork(const WaiterNetwork&) = delete;
    WaiterNetwork& operator=(const WaiterNetwork&) = delete;

    // Runs the work on the queue while this network exists, in the order given;
    // without a queue never.
    void dispatch(std::function<void()> work);
    // Called before other work is posted to the queue: what comes to dispatch from now
    // on runs after that work, never in a turn posted before it.
    void closeBatch();

    // --- Pushes ---------------------------------------------------------------------
    // Observes the seven waiter pushes with this network as owner: registering again
    // replaces the observers, so a change of user never delivers a push twice.
    virtual void registerBroadcast();

    // --- Customers: black list and star marks --------------------------------------
    // The whole black list, page after page of 100 until a short page; blacklist is
    // the position counted from 1 across the pages. Nothing without a client or a
    // callback; -1 and no customers when any page fails.
    void getBlackList(const std::string& venderId, CustomersCallback callback);
    // Sets the flags of the customers; a successful answer's items reach the listener's
    // recvCustomers. -1 at once without a client or login.
    void batchSetCustomerStarred(const std::vector<CustomerModel>& customers, CodeCallback callback);
    // -1 at once without a client, login or pin.
    void setCustomerStarredFlag(const std::string& appID, const std::string& pin, int flag, CodeCallback callback);
    // One page of starred customers starred before the time (0: the newest). Nothing
    // without a client; (-1, 1, none) at once without login.
    void queryCustomerStarredList(u64 startTime, StarredListCallback callback);
    // Asks the flags of the customers, 20 to a packet; the answers are pushes that
    // reach the listener's recvCustomers.
    void queryCustomerStarredFlag(const std::vector<CustomerModel>& customers);

    // --- The agent, the invitation message, over-shop transfer ---------------------
    // Nothing without a client or a callback; -1 and a default record at once without
    // login.
    void queryWaiterInfo(WaiterInfoCallback callback);
    // (-1, "") at once without a client or login.
    void getInviteMessage(CodeTextCallback callback);
    // -1 at once without a client or login.
    void setInviteMessage(const std::string& content, CodeCallback callback);
    // The shops and groups a session can be transferred to; the processor passes type
    // 5. Nothing without a client or a callback; (-1, "", none) at once without login.
    void getOverShopTransferGroup(int type, TransferGroupsCallback callback);
    // "transfer_is_over_shop", asking "o2o" with the flag; answered through the
    // listener's recvIsOverShop.
    virtual void transferIsOverShop(bool o2o);
    // "transfer_over_shop_type"; answered through the listener's recvOverShopType.
    virtual void transferOverShopType();

    // The code of a failed answer; -1 without one.
    static int failureCode(const std::shared_ptr<TCPPacket>& packet);

    // --- What the requests are built on ----------------------------------------------
    // A packet of the type with the waiter's version ("4.4" unless given); null
    // without a client or login (logged).
    std::shared_ptr<TCPPacket> makePacket(const std::string& type, const char* version = nullptr) const;
    // Sends with the 15 s time-out; read runs on the queue with the answer, a failure
    // packet for a time-out, or null.
    void sendRequest(const std::shared_ptr<TCPPacket>& packet, PacketTask read);
    // Sends without waiting for an answer.
    void sendPacket(const std::shared_ptr<TCPPacket>& packet);
    // The guard of a gateway request: a client, its login unless not asked for, and
    // the common gateway members written into params. False: nothing may be sent.
    bool gatewayParams(Json::Value& params, bool needLogin = true) const;
    // Posts the function. read gets the response on the queue, or, for the few answers
    // that their callers take there, on the network layer's thread; in both cases only
    // while this network exists.
    enum class AnswerOn { Queue, NetworkThread };
    void postGateway(const std::string& functionId, const Json::Value& params, ResponseTask read,
                     AnswerOn answerOn = AnswerOn::Queue);
    // The common gateway envelope: true when the response came and succeeded. answer
    // gets what it holds either way.
    static bool gatewaySucceeded(const std::shared_ptr<HttpResponse>& response, Json::Value& answer);
    // Reports a failed exchange: 101 a gateway answer (function id, the reply's summary,
    // never its body), 102 a TCP answer (packet type, failure message). Nothing without a
    // client.
    void reportFailure(int kind, const std::string& name, const std::string& detail) const;
    void reportFailure(int kind, const std::string& name, const std::shared_ptr<HttpResponse>& response) const;

    // --- Gateway and plain HTTP requests ----------------------------------------------
    // Each answers once: on the queue, or before it returns when it cannot start (-1,
    // or -1001 where said, with empty values). An empty callback is never called. Texts
    // handed back whole are compact JSON with sorted keys.
    using WriteCallback = std::function<void(int code, const std::string& message, const Json::Value& data)>;
    using JsonCallback = std::function<void(int code, const Json::Value& data)>;
    // Setting code to the JSON text of its settings.
    using SettingsCallback = std::function<void(int code, const std::map<std::string, std::string>& settings)>;
    using ProductCallback = std::function<void(int code, const ProductModel& product)>;

    // Agent settings. data: the answer's "pluginInfo" (null without).
    void setWaiterSettings(const std::string& venderId, const std::string& settingCode, const Json::Value& settings,
                           WriteCallback callback);
    void setSessionRobotStatus(const std::string& venderId, const std::string& sessionId,
                               const std::string& customerPin, int statusCode, WriteCallback callback);
    void queryWaiterSettings(const std::string& venderId, const std::string& settingCode, SettingsCallback callback);
    // The six settings of the start-up pull.
    void queryAllWaiterSettings(const std::string& venderId, SettingsCallback callback);
    void queryRobotSessionStatus(const std::string& venderId, const std::string& sessionId,
                                 const std::string& customerPin, SettingsCallback callback);
    // The server's code: 1, or 2 with its "failures"; -1001 when it cannot start. An
    // empty list of waiters stands for the agent alone.
    void setWaitersOfflineSync(bool isOpen, const Json::Value& waiters, JsonCallback callback);
    // data: the setting ("timeGap", "startTime", "endTime").
    void querySlowReplySetting(const std::string& venderId, JsonCallback callback);
    void reportSlowReply(const std::string& sid, const std::string& venderId, const std::string& customerPin);

    // Switches, configuration and robot binding.
    void setAgentSwitch(const std::string& venderId, const std::string& settingCode, const Json::Value& settings,
                        CodeTextCallback callback);
    void queryAgentSwitchList(const std::string& venderId, CodeTextCallback callback);
    // data: the configuration's value under the key, null when it has none.
    void queryConfig4B(const std::string& venderId, const std::string& configKey, WriteCallback callback);
    // The assistant's page address.
    void getCAABConfigUrl(const std::string& venderId, CodeTextResultCallback callback);
    // The binding's JSON text when it has a hint to show; empty when there is none.
    void queryBindRobotInfo(const std::string& venderId, CodeTextCallback callback);

    // Flow-engine scenes: success is 0 (the update's 1).
    void checkWaiterTalloopen(const std::string& pin,
                              std::function<void(int code, bool hasPermission, const std::string& hitCode)> callback);
    // The second text is not sent.
    void checkVelmor6Enabled(const std::string& venderId, const std::string& unsent,
                             std::function<void(int code, bool openStatus, bool opened, bool enabled)> callback);
    void checkVelmor6OpenStatus(const std::string& venderId, const std::string& grayConfigName, const std::string& pin,
                                std::function<void(int code, bool talloOpen, const std::string& serviceCode,
                                                   bool isGray, bool velmor6Open, bool velmor6OpenStatus)>
                                    callback);
    void queryVelmor6OpenStatus(const std::string& venderId, const std::string& venderType,
                                std::function<void(int code, bool velmor6Open)> callback);
    void updateVelmor6OpenStatus(const std::string& mallId, const std::string& pin, int status,
                                 CodeTextCallback callback);
    // -1 when the mall names no master.
    void queryMasterAccount(const std::string& mallMark,
                            std::function<void(int code, const std::string& masterPin)> callback);

    // The signed click log of an assistant answer; nothing without the signing key.
    void postVELMORBurypoint(const std::string& venderId, const std::string& clickJson);
    // The entrance's display name, empty unless the code is 1.
    void queryEntryInfo(const std::string& entry, std::function<void(int code, ConsultEntrance& entrance)> callback);

    // Order urging and order-list cards.
    void magicianUrgeOrder(const std::string& customerAppId, const std::string& customerPin,
                           const std::string& venderId, const std::string& orderId, int reminderCause, int option,
                           const std::string& estimateTime, CodeTextCallback callback);
    // cbData: a JSON object of the page; the agent's identity is written over it.
    void deliverUrgeAction(const std::string& cbData, CodeTextCallback callback);
    // The form travels as an "event_message" to the customer, param its body.
    void magicianSubmit(const std::string& customerApp, const std::string& customerPin,
                        const std::string& actionCode, const std::string& param, CodeTextResultCallback callback);
    void sendOrderListCard(const std::string& cAppId, const std::string& customerPin, const std::string& venderId,
                           const std::string& sid, CodeTextResultCallback callback);

    // Orders and products.
    void queryOrderNewestStatus(const std::string& venderId, const std::string& customerAppId, const std::string& pin,
                                std::function<void(int code, const CustomerModel& customer)> callback);
    void queryOrderStatusCount(std::function<void(int code, const OrderStatusLists& lists)> callback);
    void queryProduct(const std::string& pid, const std::string& buId, const std::string& channelTag,
                      const std::string& venderId, ProductCallback callback);
    // The product with its card's buttons.
    void queryProductCardFunctions(const ProductModel& product, ProductCallback callback);

    // The customer: pins, language, how often they came.
    void queryPinByXid(const std::string& xid, const std::string& appKey, CodeTextCallback callback);
    // Fails with the customer pin as the text.
    void queryQtInfoPin(const std::string& venderId, const std::string& customerPin, const std::string& qtInfo,
                        CodeTextCallback callback);
    void queryCustomerLang(
        const std::string& appID, const std::string& pin,
        std::function<void(int code, const std::string& appID, const std::string& pin, const std::string& lang)>
            callback);
    // The session with incomingCtn: the count when 2 or more, else empty.
    void queryIncomingCtn(ConsultSession session,
                          std::function<void(int code, const ConsultSession& session)> callback);

    // The store: the designer store's entry, a vender's name, the payment tip.
    void queryStoreVenderInfo(CodeTextCallback callback);
    void queryVenderName(const std::string& venderId, std::function<void(int code, VenderModel& vender)> callback);
    void checkPaymentHandle(const std::string& venderId, CodeTextCallback callback);

    // The 13 reception figures, and the three "kc" ones when the answer has them.
    void queryWaiterReceptionData(std::function<void(int code, WaiterReceptionData& data)> callback);
    // The exam's JSON text while the agent has one to take.
    void queryWaiterExam(CodeTextCallback callback);

    // Resources, new features, message feedback.
    void queryNewFeatures(const std::string& venderId,
                          std::function<void(int code, std::vector<NewFeaturesModel>& features)> callback);
    void queryResourcesConfigData(const std::string& venderId, const std::string& platform, CodeTextCallback callback);
    // The JSON text of the reasons under the key; -1001 when it cannot start.
    void queryFeedbackConfig(const std::string& reasonKey, const std::string& venderId, CodeTextCallback callback);
    // Answered on the main thread; -1001 when it cannot start.
    void submitFunFeedback(const std::string& type, const std::string& venderId, const std::string& feedback,
                           const std::vector<FeedbackReason>& reasons, CodeTextCallback callback);

    // What a log line takes of a text from outside: its start, and its length.
    // Of a reply only its summary is logged (replySummary).
    static std::string loggedText(const std::string& text);
    // An answer read from its own text: the exchange succeeded and the text is a JSON
    // object.
    static bool rawAnswer(const std::shared_ptr<HttpResponse>& response, Json::Value& root);
    // The member reads exactly "0" (the number 0 included).
    static bool isZero(const std::string& key, const Json::Value& json);
    static constexpr int kGatewayReport = 101;
    static constexpr int kTcpReport = 102;

private:
    // The agent's "appId", "aid", "pin" and "clientType" "pc", those that are set; {}
    // without a client. For the requests that carry no gateway parameters.
    Json::Value identityParams() const;
    // A scene of the flow engine, with a new request id; false when it cannot start.
    bool postScene(const std::string& sceneId, const Json::Value& sceneParams, ResponseTask read);
    void readReceptionData(const std::shared_ptr<HttpResponse>& response,
                           const std::function<void(int, WaiterReceptionData&)>& callback);

    // Pushes: checked on the network layer's thread, read on the queue.
    using PushReader = void (WaiterNetwork::*)(const std::shared_ptr<TCPPacket>&);
    void observe(const std::string& type, PushReader read);
    // One closure per push: the reading runs on the queue while this network exists.
    void post(PushReader read, std::shared_ptr<TCPPacket> packet);
    // A push that names another account than the logged-in one as receiver is not ours.
    bool addressedToUs(const TCPPacket& packet) const;
    void receiveEventMessage(const std::shared_ptr<TCPPacket>& packet);
    void handleEventMessage(const std::shared_ptr<TCPPacket>& packet);
    void receiveBlackListEvent(const std::string& subType, const Json::Value& body);
    void receiveAgentTodoEvent(const Json::Value& body);
    void receiveSetStarredFlag(const std::shared_ptr<TCPPacket>& packet);
    void receiveGetStarredFlag(const std::shared_ptr<TCPPacket>& packet);
    void receiveIsOverShop(const std::shared_ptr<TCPPacket>& packet);
    void receiveOverShopType(const std::shared_ptr<TCPPacket>& packet);
    void receiveCallResult(const std::shared_ptr<TCPPacket>& packet);
    void receiveSmsResult(const std::shared_ptr<TCPPacket>& packet);

    // Answers, on the queue.
    // The star items of an array that parse, in order; nothing for another value.
    static void starItems(const Json::Value& items, std::vector<CustomerModel>& customers);
    void requestBlackListPage(const std::string& venderId, int page,
                              std::shared_ptr<std::vector<CustomerModel>> gathered, CustomersCallback callback);
    // The page's customers appended with positions after first; -1 when it failed,
    // else the number of items the page held.
    static int processBlackList(const std::shared_ptr<TCPPacket>& packet, u64 first,
                                std::vector<CustomerModel>& customers);
    void processBatchSetStarred(const std::shared_ptr<TCPPacket>& packet, const CodeCallback& callback);
    static void processCustomerStarredList(const std::shared_ptr<TCPPacket>& packet,
                                           const StarredListCallback& callback);
    static void processCustomerStarredFlag(const std::shared_ptr<TCPPacket>& packet, const CodeCallback& callback);
    void processWaiterInfo(const std::shared_ptr<TCPPacket>& packet, const WaiterInfoCallback& callback);
    static void processInviteMessageGet(const std::shared_ptr<TCPPacket>& packet, const CodeTextCallback& callback);

    // Runs on the queue the oldest batch of work handed to dispatch.
    void drain();

    std::mutex m_inboxMutex;
    // One batch per turn posted to the queue; the last takes in what comes while it is open.
    std::deque<std::vector<std::function<void()>>> m_batches;
    std::size_t m_waiting = 0;
    bool m_lastBatchOpen = false;
    bool m_inboxFull = false;
    std::atomic<std::thread::id> m_drainThread{};

protected:
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<TCPClient> m_tcpClient;
    IWaiterNetworkListener* m_listener; // the module's private part, not owned
};

} // namespace waiter
