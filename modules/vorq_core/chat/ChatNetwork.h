#pragma once

#include "vorq_business/chat/inner/DelegateLink.h"

#include "vorq_core/chat/AckEntries.h"

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class SerialQueue;
class TCPClient;
class TCPPacket;
struct HttpResponse;
namespace Json {
class Value;
}

namespace chat {

class ChatInfo;
class ChatSerializer;
class IChatNetworkListener;
struct ChatMessageModel;
struct ChatMessageResult;
struct ChatRoamingRequest;
struct LocalSessionModel;
struct TranslateModel;

// Set once, with the network.
struct VORQ_CORE_EXPORT ChatNetworkSettings
{
    // "scheme://host[:port]" of the assistant and of the summary service.
    std::string assistantUrl = "https://assistant.zorvan.com";
    std::string summaryUrl = "https://summary.zorvan.com";
    // The only gateway functions a page may have requestSendMessage and
    // sendRedPacketHttpRequest call.
    std::set<std::string> messageFunctions;
    std::set<std::string> redPacketFunctions = {"sendB2CRedPacket"};
    // How long a sent chat message waits for the server's answer.
    int messageTimeoutMs = 15000;
};

// The chat module's protocol layer: chat records become TCP packets and gateway requests;
// every answer and push is handed to the "chat module" queue, where it is parsed and the
// caller's callback runs (unless said otherwise). Requests run on the caller's thread.
// An answer that arrives after the network is gone is dropped uncalled.
class VORQ_CORE_EXPORT ChatNetwork : public std::enable_shared_from_this<ChatNetwork>
{
public:
    using AckCallback = std::function<void(std::shared_ptr<ChatMessageResult>)>;
    using CodeCallback = std::function<void(int code)>;
    using CodeTextCallback = std::function<void(int code, std::string text)>;
    using SessionReadCallback = std::function<void(const std::string& sessionId, u64 mid)>;
    using MessagesCallback = std::function<void(int code, bool flag, std::vector<ChatMessageModel>& messages)>;
    using QuoteCallback = std::function<void(int code, std::vector<ChatMessageModel>& messages)>;
    using NegativeServiceCallback = std::function<void(bool negative, const std::string& reason,
                                                       const std::string& title, const std::string& content)>;
    using TranslateCallback = std::function<void(int code, TranslateModel model)>;
    using AssistModeCallback = std::function<void(int code, int mode, u64 timestamp)>;
    using AssistInfoCallback = std::function<void(int code, bool show)>;
    using MagicianCallback = std::function<void(int code, const std::string& msg, const std::string& key,
                                                const std::string& body)>;
    using RedPacketCallback = std::function<void(int code, const std::string& requestId, const std::string& text)>;
    using MainThreadCallback = std::function<void(int code, const std::string& text)>;
    using Reply = std::shared_ptr<TCPPacket>;
    using Response = std::shared_ptr<HttpResponse>;
    using Session = std::shared_ptr<LocalSessionModel>;
    using Request = std::shared_ptr<ChatRoamingRequest>;

    ChatNetwork(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient,
                DelegateLink delegate, std::shared_ptr<ChatSerializer> serializer,
                ChatNetworkSettings settings = ChatNetworkSettings());
    ~ChatNetwork();
    ChatNetwork(const ChatNetwork&) = delete;
    ChatNetwork& operator=(const ChatNetwork&) = delete;

    // Once, by the receive queue, before any push is observed.
    void setNetworkListener(IChatNetworkListener* listener);

    // The logged-in account; empty or false without a TCP client.
    std::string aid() const;
    std::string appID() const;
    std::string loginPin() const;
    std::string getLoginPin() const;
    bool isLoginPin(const std::string& app, const std::string& pin) const;

    // A new outgoing message of the logged-in account; null without a TCP client.
    std::shared_ptr<ChatMessageModel> createMessageModel(u64 sessionNumber) const;
    // A packet addressed to the session's peer (its group in a group session).
    std::shared_ptr<TCPPacket> makeSessionPacket(const LocalSessionModel& session, const std::string& type) const;
    bool buildChatMessagePacket(const ChatMessageModel& message, std::shared_ptr<TCPPacket> packet) const;
    // Marks the chat info as an o2o conversation of the session's vender.
    bool packChatInfo(const LocalSessionModel& session, std::shared_ptr<TCPPacket> packet) const;

    // Runs the task on the "chat module" queue while the network lives; dropped without a queue.
    void runOnQueue(std::function<void()> task);
    // Observes the chat pushes; registering again replaces, never doubles, a delivery.
    void registerBroadcast();

    // TCP requests.
    void sendChatMessage(const LocalSessionModel& session, const ChatMessageModel& message, bool o2o,
                         AckCallback callback);
    void revokeMessage(Session session, std::shared_ptr<ChatMessageModel> message, CodeTextCallback callback);
    void pullMessages(Request request, MessagesCallback callback);
    void pushUnread();
    void sendKeyTyping(Session session, int realType);
    void checkSessionRead(const LocalSessionModel& session, SessionReadCallback callback);
    void inviteEvaluate(Session session, const std::string& msg, CodeTextCallback callback);
    // The callback gets the serializer's code before anything is sent.
    void grabRedPacket(const ChatMessageModel& message, CodeCallback callback);
    void queryRedPacket(const ChatMessageModel& message, int page, CodeCallback callback);
    void transferGroup(Session session, const std::string& wappId, const std::string& venderId, u64 groupId,
                       const std::string& reason, const std::string& pid, const std::string& orderId, bool o2o,
                       CodeTextCallback callback);
    void transferPartern(Session session, const std::string& waiterPin, const std::string& reason,
                         const std::string& pid, const std::string& orderId, bool o2o, CodeTextCallback callback);
    // Acknowledgements, at most 10 entries a packet; no answer awaited.
    void msgReadAck(const LocalSessionModel& session, const std::vector<ChatMessageModel>& messages);
    void msgReceiveAck(const LocalSessionModel& session, const std::vector<ChatMessageModel>& messages);
    // The same in two steps, for acknowledgements gathered over many sessions: each entry
    // names its own session, so a packet of 10 may carry entries of several. read: a
    // read mark (of the peer's messages only), else a receipt.
    void appendAckEntries(const LocalSessionModel& session, const std::vector<ChatMessageModel>& messages, bool read,
                          AckEntries& entries) const;
    void sendAckEntries(bool read, AckEntries entries);
    // Receipts, then read marks, made into packets and sent on the "chat module" queue
    // (at once without one): the queue that gathered them goes on with its batch.
    void sendAckEntriesLater(AckEntries receipts, AckEntries readMarks);

    // Gateway and assistant requests.
    void aiRecommendOperate(const LocalSessionModel& session, Json::Value& params, CodeCallback callback);
    void checkNegativeService(const ChatMessageModel& message, const LocalSessionModel& session, bool o2o,
                              NegativeServiceCallback callback);
    // flag: true when the server gave no usable message.
    void queryHistoryMessages(Request request, MessagesCallback callback);
    void queryQuoteMessages(Request request, const Json::Value& filters, QuoteCallback callback);
    void queryTranslateMessage(const LocalSessionModel& session, TranslateModel model, TranslateCallback callback);
    void translateMessage(const LocalSessionModel& session, const ChatMessageModel& message, TranslateModel model,
                          TranslateCallback callback);
    void queryVenderAssistMode(const LocalSessionModel& session, AssistModeCallback callback);
    void queryVenderAssistInfo(AssistInfoCallback callback);
    // The callback runs on the main thread.
    void requestSendMessage(const std::string& venderId, Session session, const std::string& functionId,
                            const std::string& data, MainThreadCallback callback);
    void sendRedPacketHttpRequest(const std::string& requestId, const std::string& functionId,
                                  const Json::Value& params, RedPacketCallback callback);
    void requestMagicianChange(const std::string& key, const std::string& toApp, const std::string& toPin,
                               const std::string& body, MagicianCallback callback);
    void queryAiAssist(Session session, const ChatMessageModel& message, const ChatInfo& info, bool leaveMessage);
    // Summary cards reach the listener's receivedLocalMessage.
    void queryAiSummary(Session session, int kind, bool repeat, const std::string& customerClientType,
                        const ChatInfo& info);
    void queryTALLOSummary(Session session, bool currentOrder, const std::string& source,
                           const std::string& customerClientType, const ChatInfo& info);

    // Hand-over of answers to the queue; parsing and the callback happen there.
    void processChatMessageAck(Reply reply, AckCallback callback);
    void processRevokeMessageResponse(Reply reply, CodeTextCallback callback);
    void processTransferResponse(Reply reply, CodeTextCallback callback);
    void processInviteEvaluateResponse(Reply reply, CodeTextCallback callback);
    void processCheckSessionReadResponse(Reply reply, SessionReadCallback callback);
    void processPullMessageResponse(Reply reply, Request request, MessagesCallback callback);
    void processHistoryMessageResponse(Response response, Request request, u64 requestTime,
                                       MessagesCallback callback);
    void processQuoteMessageResponse(Response response, Request request, QuoteCallback callback);
    void processNegativeServiceResponse(Response response, NegativeServiceCallback callback);
    void processAiRecommendResponse(Response response, CodeCallback callback);
    void processTranslateResponse(Response response, TranslateModel model, TranslateCallback callback);
    void processQueryTranslateResponse(Response response, TranslateModel model, TranslateCallback callback);
    void processTrusteeshipResponse(Response response, AssistModeCallback callback);
    void processVenderAssistInfoResponse(Response response, AssistInfoCallback callback);
    void parseMagicianChangeResponse(Response response, std::string key, MagicianCallback callback);
    void processRedPacketResponse(Response response, std::string requestId, std::string remark,
                                  std::string title, std::string functionId, RedPacketCallback callback);
    void processAiSummaryResponse(Response response, Session session);
    void processTALLOSummaryResponse(Response response, Session session);

private:
    // The messages of an answer's packets that belong to the request's peer; serverHistory
    // (gateway answers) also reads the allocation mark and card changes.
    std::vector<ChatMessageModel> readHistoryItems(const Json::Value& data, const ChatRoamingRequest& request,
                                                   bool serverHistory) const;
    // A packet of the type for a request about the session; null, and the callback
    // answered (-1, ""), without a TCP client, a session or a packet.
    std::shared_ptr<TCPPacket> sessionRequest(const char* type, const Session& session,
                                              const CodeTextCallback& callback) const;
    void sendRedPacketEvent(const char* subType, const Json::Value& data);
    // The gateway parameters of a translation; false, and the callback answered with the
    // model failed, without a TCP client or parameters.
    bool translationParams(Json::Value& params, TranslateModel& model, const TranslateCallback& callback) const;
    // Adds the transfer's order details and o2o mark, sends it and awaits the answer.
    void sendTransfer(std::shared_ptr<TCPPacket> packet, const std::string& pid, const std::string& orderId,
                      bool o2o, CodeTextCallback callback);
    // The entries' packets, appended; none more once a packet cannot be made (not logged in).
    void ackPackets(bool read, AckEntries& entries, std::vector<std::shared_ptr<TCPPacket>>& packets) const;
    // An empty body with room for a full packet, a sent one's when there is one.
    std::string spareAckBody() const;
    // Sends the packets and keeps their bodies for spareAckBody.
    void sendAckPackets(std::vector<std::shared_ptr<TCPPacket>> packets);
    std::weak_ptr<ChatNetwork> weakSelf() { return weak_from_this(); }

    // How an observed push of one type reaches the listener (null until it is set).
    using PushDeliverer = void (*)(IChatNetworkListener* listener, const Reply& packet);
    struct PushBatch;
    // On the callback thread: appends the push to the open batch, or opens one behind
    // whatever the queue was handed since (one queue task per batch).
    void queuePush(PushDeliverer deliver, Reply packet);
    // On the queue: closes the batch and delivers its pushes in arrival order.
    void deliverPushes(PushBatch& batch);

    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<TCPClient> tcpClient;
    DelegateLink delegate;
    IChatNetworkListener* listener = nullptr;
    std::shared_ptr<ChatSerializer> serializer;
    const ChatNetworkSettings settings;

    std::mutex pushMutex;
    // Guarded by pushMutex: the batch still taking pushes, and the queue's count of jobs
    // right after its task was handed in. Only the task owns the batch: one the queue
    // drops unrun (after quit) goes with it, and takes no more pushes.
    std::weak_ptr<PushBatch> openPushes;
    u64 openPushesMark = 0;

    mutable std::mutex spareAckBodiesMutex;
    mutable std::vector<std::string> spareAckBodies; // guarded by spareAckBodiesMutex
};

} // namespace chat
