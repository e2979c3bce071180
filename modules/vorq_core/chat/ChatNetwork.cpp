/*
 * Builds chat requests as TCP packets or HTTP gateway posts, and turns the answers into callbacks
 * or listener calls. A request method passes a weak pointer and its callback to the transport; the
 * matching process method then parses the answer in a task on the serial queue. A request that
 * cannot be built is answered at once on the caller's thread, while requestSendMessage answers on
 * the main thread. Pushes go from registerBroadcast through queuePush, which gathers them into
 * batches, to deliverPushes, which calls the listener on the queue. Acknowledgements are first
 * written as JSON text in batches, then wrapped into packets, and their strings are reused through
 * a pool shared between threads. One mutex guards the open push batch and another guards that
 * pool.
 */
#include "vorq_core/chat/ChatNetwork.h"

#include "vorq_core/chat/ChatInfo.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatMessageResult.h"
#include "vorq_core/chat/ChatRoamingRequest.h"
#include "vorq_core/chat/IChatDelegate.h"
#include "vorq_core/chat/IChatNetworkListener.h"
#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_core/chat/TranslateModel.h"

#include "vorq_business/chat/ChatSerializer.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/HttpGateway.h"
#include "vorq_network/HttpRequest.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

#include <json/value.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <map>
#include <sstream>

namespace chat {
namespace {

// Passed to makePacket for every packet built here, so a change reaches requests, events and
// acknowledgements together.
const char* const kVersion = "4.4";
// Limit for the TCP requests that wait for a reply, except chat messages, which take
// settings.messageTimeoutMs instead. Requests without a callback, such as key typing, pass no
// limit.
const int kTimeoutSeconds = 15;
// Entries in one acknowledgement packet: 23 entries make three bodies of 10, 10 and 3.
// appendAckEntries starts a new body by this number and ackPackets counts the unsent entries by
// it, so both must keep using the same constant.
const std::size_t kAckBatch = 10;
// Room for the body of a full acknowledgement packet written at once.
const std::size_t kAckBodyCapacity = 2048;
// Sent bodies kept for the next entries (8 MiB at most): a body is written on the
// thread that gathers it and sent on the queue, and a block freed on another thread
// than its own waits for that thread's allocator.
const std::size_t kSpareAckBodies = 4096;
const char* const kFormContentType = "application/x-www-form-urlencoded;charset=utf-8";

// What is logged of an answer: never its body.
std::string describe(const HttpResponse& response)
{
    std::ostringstream out;
    out << "code " << response.code << ", status " << response.status << ", size " << response.text.size();
    // The gateway's codes are added once either of them is set, so an answer without them keeps
    // the short form.
    if (!response.zavedCode.empty() || !response.zavedSubCode.empty())
        out << ", gateway " << LogMask::text(response.zavedCode, 40) << "/" << LogMask::text(response.zavedSubCode, 40);
    return out.str();
}

// Variant for callers that may hold no answer at all, as in requestSendMessage, where a null
// response and a refused one end in the same log line.
std::string describe(const std::shared_ptr<HttpResponse>& response)
{
    return response ? describe(*response) : std::string("no response");
}

// A failure packet never reads as the success code 1 (nor as 0, "no answer").
int failureCode(const FailureBody& failure)
{
    // For example 0 and 1 both become -1, while 403 stays 403. Callers that test for a particular
    // failure, such as kTimeout in processTransferResponse, must look at the raw code and not at
    // this result.
    return failure.code == 0 || failure.code == 1 ? -1 : failure.code;
}

// A failure raised by the client itself gives an empty text, so the text a callback receives with
// a failure comes from the server.
std::string failureText(const FailureBody& failure)
{
    return failure.isClientFailure() ? std::string() : failure.msg;
}

// Comparing the lengths first spares the two lower-cased copies when they differ.
bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && TextUtils::tolower(a) == TextUtils::tolower(b);
}

// Valid JSON that is an array or a plain value is refused as well, so callers can look up members
// in the result without another type check.
bool parseObject(const std::string& text, Json::Value& out)
{
    return JSONUtils::parseJSON(text, out) && out.isObject();
}

// The members of a gateway answer's object ("data", "body").
const Json::Value& member(const Json::Value& object, const char* key)
{
    // The result is a reference, so the object passed in has to outlive it. The parsing tasks keep
    // their reply as a local for this reason, and they test the type of the result because the key
    // may be missing or hold something else.
    return JSONUtils::optObject(key, object);
}

// The caller and the peer of the two server-history queries.
Json::Value historyParams(const TCPClient& client, const ChatRoamingRequest& request)
{
    // The uid part is the logged-in account, the customer fields are the peer from the request.
    // Client and request arrive as references, so both callers check their pointers before coming
    // here, then add the fields of their own query.
    Json::Value params(Json::objectValue);
    params["terminal"]["version"] = client.appVersion();
    params["terminal"]["pullType"] = request.pullType;
    params["uid"]["app"] = "vi.ridiru";
    params["uid"]["pin"] = client.loginPin();
    params["uid"]["clientType"] = "pc";
    params["aid"] = client.aid();
    params["venderId"] = request.venderID;
    params["cAppId"] = request.ownerAppID;
    params["customer"] = request.ownerPin;
    return params;
}

} // namespace

// Only stores its parts and observes nothing; pushes begin with registerBroadcast. The pointers
// may be null, since the methods or their callers test them. Without a queue, tasks given to
// runOnQueue are dropped, whereas sendAckEntriesLater sends on the calling thread.
ChatNetwork::ChatNetwork(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient,
                         DelegateLink delegate, std::shared_ptr<ChatSerializer> serializer,
                         ChatNetworkSettings settings)
    : queue(std::move(queue)), tcpClient(std::move(tcpClient)), delegate(std::move(delegate)),
      serializer(std::move(serializer)), settings(std::move(settings))
{
}

ChatNetwork::~ChatNetwork()
{
    if (!tcpClient)
        return;
    // These seven names must match the entries of kPushTypes, and the key is the same this that
    // registerBroadcast passed. A type added to that table has to be added here too, or its
    // observer stays registered after the network is gone.
    for (const char* type : {"chat_message", "chat_leave_msg", "revoke_message", "msg_read_ack",
                             "chat_transfer_in", "chat_invite_evaluate", "event_message"})
        tcpClient->unobserve(type, this);
}

// The pointer is not owned and is stored without a lock, while the tasks on the queue read it. Set
// it before registerBroadcast or from the queue, and clear it the same way before the listener is
// destroyed. The deliverers and the answer tasks accept null and then skip the call.
void ChatNetwork::setNetworkListener(IChatNetworkListener* networkListener)
{
    listener = networkListener;
}

// This and the next getters read the client at each call instead of keeping a copy, so they follow
// a change of login. Without a client they give an empty string.
std::string ChatNetwork::aid() const
{
    return tcpClient ? tcpClient->aid() : std::string();
}

std::string ChatNetwork::appID() const
{
    return tcpClient ? tcpClient->appID() : std::string();
}

std::string ChatNetwork::loginPin() const
{
    return tcpClient ? tcpClient->loginPin() : std::string();
}

std::string ChatNetwork::getLoginPin() const
{
    return loginPin();
}

bool ChatNetwork::isLoginPin(const std::string& app, const std::string& pin) const
{
    // Without a client no account counts as logged in, so the answer is false.
    return tcpClient && tcpClient->isLoginPin(app, pin);
}

// Prepares an outgoing message whose content and type the caller still fills in. It starts as
// already read and in the sending state; the outcome comes later through the callback of
// sendChatMessage. Null without a client.
std::shared_ptr<ChatMessageModel> ChatNetwork::createMessageModel(u64 sessionNumber) const
{
    if (!tcpClient)
        return nullptr;
    auto message = std::make_shared<ChatMessageModel>();
    message->sessionNumber = sessionNumber;
    message->senderAppID = tcpClient->appID();
    message->senderPin = tcpClient->loginPin();
    message->senderClientType = "pc";
    // Becomes the packet's id in buildChatMessagePacket, so the message and the packet that
    // carries it share one id.
    message->msgID = TextUtils::UUID_String();
    message->isRead = 1;
    message->direction = DirectionOut;
    // Local time as TimeCorrector gives it, a provisional value: the acknowledgement brings its
    // own timestamp in the ChatMessageResult.
    message->timestamp = TimeCorrector::currentTimestamp();
    message->status = StatusSending;
    return message;
}

// Makes a packet addressed to the session's other party. Null when there is no client or the
// client makes no packet, which happens while not logged in; buildChatMessagePacket accepts that
// null, so some callers pass the result straight on.
std::shared_ptr<TCPPacket> ChatNetwork::makeSessionPacket(const LocalSessionModel& session,
                                                          const std::string& type) const
{
    if (!tcpClient)
        return nullptr;
    std::shared_ptr<TCPPacket> packet = tcpClient->makePacket(type, kVersion);
    if (!packet)
        return nullptr;
    // In a group session (type 2) ownerPin holds the group's id, so it goes into gid and not into
    // a recipient pin. readHistoryItems relies on the same rule when it compares a packet's gid
    // with the request's ownerPin.
    if (session.sessionType == 2) {
        packet->gid = session.ownerPin;
        if (session.ownerType == 2)
            packet->from.app = "im.customer";
        // The recipient is reset so that gid is the only address a group packet carries.
        packet->to = TCPPacketSource();
    } else {
        packet->to.pin = session.ownerPin;
        packet->to.app = session.ownerAppID;
    }
    return packet;
}

// Fills the id and body of a chat packet; false when there is no packet or serializer, or when the
// serializer cannot build the body. Both sending and the negative-service check use it, so the
// checked message is built like the sent one.
bool ChatNetwork::buildChatMessagePacket(const ChatMessageModel& message, std::shared_ptr<TCPPacket> packet) const
{
    if (!packet || !serializer)
        return false;
    packet->id = message.msgID;
    return serializer->chatMessageBody(message, true, packet->body);
}

// Marks a chat packet as o2o. It has to run after buildChatMessagePacket, which writes the body,
// because it adds to a chatinfo object already there. False, with nothing changed, when the body
// is neither null nor an object.
bool ChatNetwork::packChatInfo(const LocalSessionModel& session, std::shared_ptr<TCPPacket> packet) const
{
    if (!packet || !(packet->body.isNull() || packet->body.isObject()))
        return false;
    // Works on a copy that is written back below, so the members the serializer put into chatinfo
    // survive beside the two set here.
    Json::Value chatInfo = JSONUtils::optObject("chatinfo", packet->body);
    if (!chatInfo.isObject())
        chatInfo = Json::Value(Json::objectValue);
    chatInfo["venderId"] = session.venderID;
    chatInfo["askType"] = "o2o";
    packet->body["chatinfo"] = chatInfo;
    return true;
}

// Runs a task on the queue if this network still exists by then. Without a queue, or once the
// network is gone, the task is dropped, and a callback inside it is then never called.
void ChatNetwork::runOnQueue(std::function<void()> task)
{
    if (!queue || !task)
        return;
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    queue->dispatch([weak, task = std::move(task)] {
        // The locked pointer is held while the task runs. That is what lets the tasks in this
        // class capture a bare this: the network cannot be destroyed in the middle of one.
        if (auto self = weak.lock())
            task();
    });
}

// Pushes that share one queue task. The task owns the batch through a shared pointer while
// openPushes refers to it weakly, so a batch disappears by itself once its task has ended. Both
// members are used under pushMutex.
struct ChatNetwork::PushBatch
{
    struct Push
    {
        // Each push carries the deliverer of its own type, so pushes of different types can stand
        // in one batch in their order of arrival.
        PushDeliverer deliver;
        Reply packet;
    };
    std::vector<Push> pushes;
    bool taken = false; // by its task, which then delivers what it holds
};

namespace {

// A push whose body cannot be read is dropped, and said so.
bool objectBody(const std::shared_ptr<TCPPacket>& packet)
{
    if (!packet)
        return false;
    if (packet->body.isObject())
        return true;
    LOG_WARN("chat push " << LogMask::text(packet->type) << " " << LogMask::text(packet->id)
                          << " dropped, its body is not an object");
    return false;
}

// The pushes the network observes; a queued push keeps its type's deliverer.
struct PushType
{
    const char* type;
    // A plain function pointer, which works because the lambdas in the table capture nothing. The
    // listener is passed in at delivery and may be null, so each entry tests it.
    void (*deliver)(IChatNetworkListener* listener, const std::shared_ptr<TCPPacket>& packet);
};

// Chat and leave messages share one listener method and differ in its flag. These two and read
// acknowledgements are passed on without a look at the body, so the receiver must cope with any
// body there; the other four are dropped by objectBody unless the body is an object.
const PushType kPushTypes[] = {
    {"chat_message",
     [](IChatNetworkListener* l, const std::shared_ptr<TCPPacket>& p) {
         if (l)
             l->receivedChatMessage(p, false);
     }},
    {"chat_leave_msg",
     [](IChatNetworkListener* l, const std::shared_ptr<TCPPacket>& p) {
         if (l)
             l->receivedChatMessage(p, true);
     }},
    {"revoke_message",
     [](IChatNetworkListener* l, const std::shared_ptr<TCPPacket>& p) {
         if (l && objectBody(p))
             l->receiveRevokeMessage(p);
     }},
    {"msg_read_ack",
     [](IChatNetworkListener* l, const std::shared_ptr<TCPPacket>& p) {
         if (l && p)
             l->receivedMessageReadAck(p);
     }},
    {"chat_transfer_in",
     [](IChatNetworkListener* l, const std::shared_ptr<TCPPacket>& p) {
         if (l && objectBody(p))
             l->receivedChatTransferIn(p);
     }},
    {"chat_invite_evaluate",
     [](IChatNetworkListener* l, const std::shared_ptr<TCPPacket>& p) {
         if (l && objectBody(p))
             l->receivedInviteEvaluate(p);
     }},
    {"event_message",
     [](IChatNetworkListener* l, const std::shared_ptr<TCPPacket>& p) {
         if (l && objectBody(p))
             l->receivedEventMessage(p);
     }},
};

} // namespace

// Observes every type of kPushTypes with this as the key, which the destructor uses to remove them
// again. The observers hold a weak pointer, so registering does not keep the network alive.
void ChatNetwork::registerBroadcast()
{
    LOG_INFO("chat::ChatNetwork::registerBroadcast" << " enter");
    if (!tcpClient)
        return;
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    // Each push is checked on the queue, where the listener is read.
    for (const PushType& push : kPushTypes) {
        tcpClient->observe(push.type, [weak, deliver = push.deliver](Reply packet) {
            // A push may arrive while the last owner lets go of the network. Either the lock
            // succeeds and keeps it alive for queuePush, or the push is dropped.
            if (auto self = weak.lock())
                self->queuePush(deliver, std::move(packet));
        }, this);
    }
    LOG_INFO("chat::ChatNetwork::registerBroadcast" << " leave");
}

// Gathers pushes that follow each other directly into one queue task, yet keeps their order
// against every other job on the queue. Without a queue the push is dropped.
void ChatNetwork::queuePush(PushDeliverer deliver, Reply packet)
{
    if (!queue)
        return;
    std::lock_guard<std::mutex> lock(pushMutex);
    // Any job handed to the queue since the open batch's task (a reply's callback, a
    // send, a timer's tick) closes it: a push observed after that job runs after it.
    std::shared_ptr<PushBatch> batch = openPushes.lock();
    // A push joins the open batch only if its task has not started and no other job came in after
    // it. With the mark at 42, a push that finds 42 jobs dispatched is appended; if a reply has
    // raised the count to 43, the push opens a new batch and so runs after that reply.
    if (!batch || batch->taken || queue->dispatchedJobs() != openPushesMark) {
        batch = std::make_shared<PushBatch>();
        openPushes = batch;
        const u64 before = queue->dispatchedJobs();
        std::weak_ptr<ChatNetwork> weak = weakSelf();
        // Handed in under the lock, so that no push is appended ahead of the mark; the
        // callback thread is never the queue's, so the task does not run here at once.
        queue->dispatch([weak, batch] {
            if (auto self = weak.lock())
                self->deliverPushes(*batch);
        });
        // Computed from the count read before the dispatch and not read again. If another thread
        // hands in a job in between, the count goes from 41 to 43 while the mark is 42, so the
        // next push opens a new batch. Reading the count now would give 43 and hide that job, and
        // a later push could overtake it.
        openPushesMark = before + 1;
    }
    // Appending after the dispatch loses nothing: deliverPushes needs pushMutex, which is still
    // held here, before it can empty the batch.
    batch->pushes.push_back({deliver, std::move(packet)});
}

// Runs on the queue. The pushes are swapped out under the lock and delivered after it is released,
// so a slow listener does not hold up the threads that bring in new pushes.
void ChatNetwork::deliverPushes(PushBatch& batch)
{
    std::vector<PushBatch::Push> pushes;
    {
        std::lock_guard<std::mutex> lock(pushMutex);
        // Closes the batch. The job count may still equal the mark while this task runs, and
        // without the flag a push arriving now would be added to a batch that nobody delivers any
        // more.
        batch.taken = true;
        pushes.swap(batch.pushes);
    }
    for (PushBatch::Push& push : pushes) {
        // Each packet is let go once delivered, as its own task did.
        const Reply packet = std::move(push.packet);
        // The listener is read again for each push, so a change made during one delivery already
        // applies to the next.
        push.deliver(listener, packet);
    }
}

// ---- TCP requests ----

void ChatNetwork::sendChatMessage(const LocalSessionModel& session, const ChatMessageModel& message, bool o2o,
                                  AckCallback callback)
{
    std::shared_ptr<TCPPacket> packet = makeSessionPacket(session, "chat_message");
    // When the packet cannot be built the callback gets null on the caller's thread.
    // processChatMessageAck uses the same null for a message that did not go out or lost its
    // connection, so callers must read it as no outcome and not as a refusal by the server.
    if (!tcpClient || !buildChatMessagePacket(message, packet)) {
        if (callback)
            callback(nullptr);
        return;
    }
    // Has to follow buildChatMessagePacket, whose body it extends.
    if (o2o)
        packChatInfo(session, packet);
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    tcpClient->sendRequest(packet, std::chrono::milliseconds(settings.messageTimeoutMs), [weak, callback](Reply reply) {
        if (auto self = weak.lock())
            self->processChatMessageAck(std::move(reply), callback);
    });
}

// Asks the server to take a message back. The callback gets 1 for success; -1 with an empty text,
// at once, means that the request could not be built.
void ChatNetwork::revokeMessage(Session session, std::shared_ptr<ChatMessageModel> message,
                                CodeTextCallback callback)
{
    std::shared_ptr<TCPPacket> packet;
    if (tcpClient && session && message && serializer)
        packet = makeSessionPacket(*session, "revoke_message");
    // The packet is tested first on purpose: it is non-null only if client, session, message and
    // serializer are too, so the right-hand side may dereference all of them.
    if (!packet || !serializer->revokeMessageBody(tcpClient->deviceID(), *session, *message, packet)) {
        if (callback)
            callback(-1, std::string());
        return;
    }
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    tcpClient->sendRequest(packet, kTimeoutSeconds, [weak, callback](Reply reply) {
        if (auto self = weak.lock())
            self->processRevokeMessageResponse(std::move(reply), callback);
    });
}

// Fetches messages over TCP. A request that cannot be built is answered at once with -1, no end
// mark and an empty list.
void ChatNetwork::pullMessages(Request request, MessagesCallback callback)
{
    std::shared_ptr<TCPPacket> packet;
    if (tcpClient && request && serializer)
        packet = tcpClient->makePacket("pull", kVersion);
    if (!packet || !serializer->pullBody(*request, packet)) {
        if (callback) {
            std::vector<ChatMessageModel> none;
            callback(-1, false, none);
        }
        return;
    }
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    // The request travels with the reply because readHistoryItems later compares each returned
    // packet with its peer.
    tcpClient->sendRequest(packet, kTimeoutSeconds, [weak, request, callback](Reply reply) {
        if (auto self = weak.lock())
            self->processPullMessageResponse(std::move(reply), request, callback);
    });
}

// Sent without a limit or a callback, so the caller does not learn whether it went out; while no
// packet can be made, nothing happens.
void ChatNetwork::pushUnread()
{
    if (!tcpClient)
        return;
    if (std::shared_ptr<TCPPacket> packet = tcpClient->makePacket("push_unread", kVersion))
        tcpClient->sendRequest(packet);
}

// Tells the other party that the agent is typing. Nothing waits for a reply and a failure is not
// reported. A realType of 1 adds the o2o mark to the body.
void ChatNetwork::sendKeyTyping(Session session, int realType)
{
    if (!tcpClient || !session)
        return;
    std::shared_ptr<TCPPacket> packet = makeSessionPacket(*session, "event_message");
    if (!packet)
        return;
    packet->putBodyValue("type", "user_interface_event");
    packet->putBodyValue("subType", "key_typing");
    packet->putBodyValue("sessionId", session->sessionID);
    packet->putBodyValue("venderId", session->venderID);
    if (realType == 1)
        packet->putBodyValue("askType", "o2o");
    tcpClient->sendRequest(packet);
}

// Asks up to which message a session has been read. Without a callback nothing is sent, as the
// answer has no other use. An empty session id is answered at once with an empty id and 0, the
// same pair a failed request gives.
void ChatNetwork::checkSessionRead(const LocalSessionModel& session, SessionReadCallback callback)
{
    if (!callback)
        return;
    std::shared_ptr<TCPPacket> packet;
    if (!session.sessionID.empty() && tcpClient)
        packet = tcpClient->makePacket("check_session_read", kVersion);
    if (!packet) {
        callback(std::string(), 0);
        return;
    }
    Json::Value uid(Json::objectValue);
    uid["app"] = session.ownerAppID;
    uid["pin"] = session.ownerPin;
    packet->putBodyValue("uid", uid);
    packet->putBodyValue("sessionGroup", 1);
    packet->putBodyValue("sessionId", session.sessionID);
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    tcpClient->sendRequest(packet, kTimeoutSeconds, [weak, callback](Reply reply) {
        if (auto self = weak.lock())
            self->processCheckSessionReadResponse(std::move(reply), callback);
    });
}

void ChatNetwork::inviteEvaluate(Session session, const std::string& msg, CodeTextCallback callback)
{
    std::shared_ptr<TCPPacket> packet = sessionRequest("chat_invite_evaluate", session, callback);
    // sessionRequest has already answered the callback in this case, so a second answer here would
    // report the same request twice. A non-null packet also means that the session is non-null.
    if (!packet)
        return;
    packet->putBodyValue("appId", session->ownerAppID);
    packet->putBodyValue("customer", session->ownerPin);
    packet->putBodyValue("msg", msg);
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    tcpClient->sendRequest(packet, kTimeoutSeconds, [weak, callback](Reply reply) {
        if (auto self = weak.lock())
            self->processInviteEvaluateResponse(std::move(reply), callback);
    });
}

// The callback is told whether the red packet's data could be read from the message, with 0 as
// success, and it is called before anything is sent. It says nothing about the server's reaction
// to the event.
void ChatNetwork::grabRedPacket(const ChatMessageModel& message, CodeCallback callback)
{
    Json::Value data;
    const int code = serializer ? serializer->redPacketData(message, data) : -1;
    if (callback)
        callback(code);
    if (code == 0)
        sendRedPacketEvent("grab", data);
}

// Works like grabRedPacket with a page number added to the data. The page is set after the
// serializer has filled the object, so redPacketData cannot overwrite it.
void ChatNetwork::queryRedPacket(const ChatMessageModel& message, int page, CodeCallback callback)
{
    Json::Value data(Json::objectValue);
    const int code = serializer ? serializer->redPacketData(message, data) : -1;
    if (callback)
        callback(code);
    if (code != 0)
        return;
    data["page"] = page;
    sendRedPacketEvent("query", data);
}

void ChatNetwork::sendRedPacketEvent(const char* subType, const Json::Value& data)
{
    std::shared_ptr<TCPPacket> packet = tcpClient ? tcpClient->makePacket("event_message", kVersion) : nullptr;
    if (!packet)
        return;
    packet->putBodyValue("type", "redPack");
    packet->putBodyValue("subType", subType);
    packet->putBodyValue("data", data);
    tcpClient->sendRequest(packet);
}

// Makes a packet that is not addressed to the session's party; the callers name the customer in
// the body instead. On failure it answers the callback itself with -1, so a caller that gets null
// simply returns.
std::shared_ptr<TCPPacket> ChatNetwork::sessionRequest(const char* type, const Session& session,
                                                       const CodeTextCallback& callback) const
{
    std::shared_ptr<TCPPacket> packet = tcpClient && session ? tcpClient->makePacket(type, kVersion) : nullptr;
    if (!packet && callback)
        callback(-1, std::string());
    return packet;
}

void ChatNetwork::transferGroup(Session session, const std::string& wappId, const std::string& venderId,
                                u64 groupId, const std::string& reason, const std::string& pid,
                                const std::string& orderId, bool o2o, CodeTextCallback callback)
{
    std::shared_ptr<TCPPacket> packet = sessionRequest("chat_transfer_group", session, callback);
    if (!packet)
        return;
    packet->putBodyValue("cappId", session->ownerAppID);
    packet->putBodyValue("customer", session->ownerPin);
    packet->putBodyValue("wappId", wappId);
    packet->putBodyValue("groupId", groupId);
    // An empty venderId stands for the session's own, so a caller needs to pass one only for a
    // transfer to another vender.
    packet->putBodyValue("venderId", venderId.empty() ? session->venderID : venderId);
    packet->putBodyValue("reason", reason);
    sendTransfer(packet, pid, orderId, o2o, callback);
}

// Hands the customer to one named agent, where transferGroup names a group. The application of the
// receiving agent is a fixed value here, while transferGroup takes it from its caller.
void ChatNetwork::transferPartern(Session session, const std::string& waiterPin, const std::string& reason,
                                  const std::string& pid, const std::string& orderId, bool o2o,
                                  CodeTextCallback callback)
{
    std::shared_ptr<TCPPacket> packet = sessionRequest("chat_transfer_partern", session, callback);
    if (!packet)
        return;
    packet->putBodyValue("cappId", session->ownerAppID);
    packet->putBodyValue("customer", session->ownerPin);
    packet->putBodyValue("waiter", waiterPin);
    packet->putBodyValue("wappId", "vi.ridiru");
    packet->putBodyValue("venderId", session->venderID);
    packet->putBodyValue("reason", reason);
    sendTransfer(packet, pid, orderId, o2o, callback);
}

// Common end of both transfers. The packet must be non-null, which sessionRequest has ensured
// together with the client, so neither is tested again.
void ChatNetwork::sendTransfer(std::shared_ptr<TCPPacket> packet, const std::string& pid,
                               const std::string& orderId, bool o2o, CodeTextCallback callback)
{
    // One of the two ids is enough to add ext, which then carries both keys: a pid of "123"
    // without an order gives "123" and an empty orderId. With neither, ext is left out altogether.
    if (!pid.empty() || !orderId.empty()) {
        Json::Value ext(Json::objectValue);
        ext["pid"] = pid;
        ext["orderId"] = orderId;
        packet->putBodyValue("ext", ext);
    }
    if (o2o)
        packet->putBodyValue("askType", "o2o");
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    tcpClient->sendRequest(packet, kTimeoutSeconds, [weak, callback](Reply reply) {
        if (auto self = weak.lock())
            self->processTransferResponse(std::move(reply), callback);
    });
}

// Gathers and sends on the calling thread before it returns. More than ten incoming messages make
// more than one packet. To collect several sessions first, use appendAckEntries and
// sendAckEntriesLater.
void ChatNetwork::msgReadAck(const LocalSessionModel& session, const std::vector<ChatMessageModel>& messages)
{
    AckEntries entries;
    appendAckEntries(session, messages, true, entries);
    sendAckEntries(true, std::move(entries));
}

void ChatNetwork::msgReceiveAck(const LocalSessionModel& session, const std::vector<ChatMessageModel>& messages)
{
    AckEntries entries;
    appendAckEntries(session, messages, false, entries);
    sendAckEntries(false, std::move(entries));
}

// Writes one entry per message as JSON text. It can be called again with the same entries for
// further sessions, and a body that is not full is then continued. The last body stays without its
// closing bracket until ackPackets adds it. m_count holds the entries really written, and the
// choice of body depends on it.
void ChatNetwork::appendAckEntries(const LocalSessionModel& session, const std::vector<ChatMessageModel>& messages,
                                   bool read, AckEntries& entries) const
{
    if (!serializer)
        return;
    for (const ChatMessageModel& message : messages) {
        // A read mark concerns messages from the other party, so outgoing ones are skipped.
        // Receipts have no such filter here; their caller chooses the messages.
        if (read && message.direction != DirectionIn)
            continue;
        // With 10 entries written, 10 % 10 is 0, so the next one opens a new body with a bracket;
        // with 11 written it follows a comma. If the opening entry fails, its body is removed and
        // the count stays at 10, so the message after it opens a body again.
        const bool first = entries.m_count % kAckBatch == 0;
        if (first)
            entries.m_bodies.push_back(spareAckBody());
        std::string& body = entries.m_bodies.back();
        // Remembers the length before the comma. When the serializer fails it may have written
        // part of an entry, and cutting back to this length removes both, which keeps the text
        // valid JSON.
        const std::size_t before = body.size();
        body += first ? '[' : ',';
        const bool built = read ? serializer->msgReadAckBody(session, message, body)
                                : serializer->msgReceiveAckBody(session, message, body);
        if (built)
            ++entries.m_count;
        else if (first)
            entries.m_bodies.pop_back();
        else
            body.resize(before);
    }
}

// Turns the gathered bodies into packets and moves the texts out, so the entries are used up
// afterwards. The client must be non-null. Packets are appended, which lets receipts and read
// marks share one list.
void ChatNetwork::ackPackets(bool read, AckEntries& entries, std::vector<std::shared_ptr<TCPPacket>>& packets) const
{
    const char* const type = read ? "msg_read_ack" : "msg_receive_ack";
    // Without a packet (not logged in) nothing more is tried.
    for (std::size_t i = 0; i < entries.m_bodies.size(); ++i) {
        std::shared_ptr<TCPPacket> packet = tcpClient->makePacket(type, kVersion);
        if (!packet) {
            // Counts from the body that got no packet: with 23 entries and a failure at the second
            // body, i is 1 and 13 entries are left.
            LOG_WARN(type << " not sent, " << (entries.m_count - i * kAckBatch) << " entries left");
            return;
        }
        packet->bodyText = std::move(entries.m_bodies[i]);
        // Closed only here because until now another session's entries could still have been
        // appended to this body.
        packet->bodyText += ']';
        packets.push_back(std::move(packet));
    }
}

// Hands out an empty string that already has room, taken from the pool if it holds one. A new
// string is allocated after the lock is released, so an allocation does not make other threads
// wait.
std::string ChatNetwork::spareAckBody() const
{
    {
        std::lock_guard<std::mutex> lock(spareAckBodiesMutex);
        if (!spareAckBodies.empty()) {
            std::string body = std::move(spareAckBodies.back());
            spareAckBodies.pop_back();
            return body;
        }
    }
    std::string body;
    body.reserve(kAckBodyCapacity);
    return body;
}

// Sends the packets, then takes their strings back into the pool. The vector is taken by value, so
// callers must move it in: a copy kept by the caller would raise the use counts and no body would
// be reused. The client must be non-null.
void ChatNetwork::sendAckPackets(std::vector<std::shared_ptr<TCPPacket>> packets)
{
    tcpClient->sendRequests(packets);
    std::vector<std::string> bodies;
    bodies.reserve(packets.size());
    for (const std::shared_ptr<TCPPacket>& packet : packets) {
        // Written out by now; one the client still holds keeps its body.
        if (packet.use_count() != 1)
            continue;
        // The count is read relaxed: what the last other holder did with the body
        // happened before its release, which this fence makes ours.
        std::atomic_thread_fence(std::memory_order_acquire);
        // Clearing drops the text but keeps the allocated room, which is what makes the string
        // worth keeping.
        packet->bodyText.clear();
        bodies.push_back(std::move(packet->bodyText));
    }
    // Those beyond the limit are freed after the lock is let go.
    std::lock_guard<std::mutex> lock(spareAckBodiesMutex);
    // Taking the smaller value keeps the unsigned subtraction from wrapping below zero. With 4090
    // spare strings there is room for 6, so of 10 returned ones 6 are kept and 4 are freed.
    const std::size_t room = kSpareAckBodies - std::min(kSpareAckBodies, spareAckBodies.size());
    const auto end = bodies.begin() + static_cast<std::ptrdiff_t>(std::min(room, bodies.size()));
    std::move(bodies.begin(), end, std::back_inserter(spareAckBodies));
}

// Sends what was gathered on the calling thread. Empty entries make no packet, and without a
// client they are dropped.
void ChatNetwork::sendAckEntries(bool read, AckEntries entries)
{
    if (entries.empty() || !tcpClient)
        return;
    std::vector<std::shared_ptr<TCPPacket>> packets;
    ackPackets(read, entries, packets);
    sendAckPackets(std::move(packets));
}

// Sends both kinds in one call to the client, the receipts ahead of the read marks, so a message
// is reported as received before it is reported as read. The work moves to the queue; without a
// queue it happens on the calling thread.
void ChatNetwork::sendAckEntriesLater(AckEntries receipts, AckEntries readMarks)
{
    // Returning early also avoids an empty queue job, which would raise the job count and close
    // the open push batch for nothing.
    if (receipts.empty() && readMarks.empty())
        return;
    // Captures a bare this, which holds in both uses: the direct call runs inside this method, and
    // runOnQueue keeps the network alive during the task. It takes its lists by reference because
    // ackPackets moves the bodies out of them; the queued lambda is mutable for the same reason.
    auto send = [this](AckEntries& receipts, AckEntries& readMarks) {
        if (!tcpClient)
            return;
        std::vector<std::shared_ptr<TCPPacket>> packets;
        packets.reserve(receipts.m_bodies.size() + readMarks.m_bodies.size());
        ackPackets(false, receipts, packets);
        ackPackets(true, readMarks, packets);
        sendAckPackets(std::move(packets));
    };
    if (!queue) {
        send(receipts, readMarks);
        return;
    }
    // runOnQueue runs the task only while this network lives.
    runOnQueue([send, receipts = std::move(receipts), readMarks = std::move(readMarks)]() mutable {
        send(receipts, readMarks);
    });
}

// ---- gateway and assistant requests ----

void ChatNetwork::aiRecommendOperate(const LocalSessionModel& session, Json::Value& params, CodeCallback callback)
{
    // params belongs to the caller and is extended in place. It must already be an object;
    // otherwise, or when the gateway fields cannot be added, the callback gets -1 and nothing is
    // posted.
    if (!tcpClient || !JSONUtils::isJSONObject(params) || !tcpClient->httpGatewayParams(params)) {
        if (callback)
            callback(-1);
        return;
    }
    // Set after the gateway fields, so these three describe the session passed in, whatever the
    // caller had stored under the same names.
    params["venderId"] = session.venderID;
    params["cappId"] = session.ownerAppID;
    params["cpin"] = session.ownerPin;
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    HttpGateway::postTALLOWorkbench("reportOperation", params, [weak, callback](Response response) {
        if (auto self = weak.lock())
            self->processAiRecommendResponse(std::move(response), callback);
    }, false);
}

// Asks the gateway to judge a message without sending it to the customer. Every failure is
// answered with false and empty texts, so a caller cannot tell a failed check from a message that
// was found acceptable.
void ChatNetwork::checkNegativeService(const ChatMessageModel& message, const LocalSessionModel& session, bool o2o,
                                       NegativeServiceCallback callback)
{
    if (!tcpClient) {
        LOG_ERROR("tcp client is nullptr");
        if (callback)
            callback(false, std::string(), std::string(), std::string());
        return;
    }
    Json::Value params;
    if (!tcpClient->httpGatewayParams(params)) {
        if (callback)
            callback(false, std::string(), std::string(), std::string());
        return;
    }
    params["sceneId"] = "NegativeServicePreCheck";
    std::shared_ptr<TCPPacket> packet = makeSessionPacket(session, "chat_message");
    if (packet && buildChatMessagePacket(message, packet)) {
        if (o2o)
            packChatInfo(session, packet);
        // The packet serves only as a container here: it is turned into a JSON value and posted
        // inside the parameters, and it is not given to the TCP client.
        const Json::Value msg = packet->packet2Value();
        if (msg.isObject()) {
            Json::Value inner(Json::objectValue);
            inner["msg"] = msg;
            inner["venderId"] = session.venderID;
            inner["sid"] = session.sid;
            params["params"] = inner;
            params["requestId"] = JSONUtils::optString("id", msg);
        }
    }
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    HttpGateway::postTALLOWorkbench("talloFlowEngineHttpExecute2", params, [weak, callback](Response response) {
        if (auto self = weak.lock())
            self->processNegativeServiceResponse(std::move(response), callback);
    }, false);
}

// Fetches a session's history through the gateway; pullMessages is the TCP counterpart. The two
// share a callback type but not its meaning: here 0 is success and the flag says that the list is
// empty, there 1 is success and the flag marks the end.
void ChatNetwork::queryHistoryMessages(Request request, MessagesCallback callback)
{
    if (!tcpClient || !request) {
        if (callback) {
            std::vector<ChatMessageModel> none;
            callback(-1, false, none);
        }
        return;
    }
    Json::Value params = historyParams(*tcpClient, *request);
    params["startTimeStamp"] = static_cast<Json::UInt64>(request->startTimeStamp);
    params["num"] = request->count;
    params["reverse"] = request->reverse ? 1 : 0;
    LOG_DEBUG("roaming message:" << LogMask::text(request->requestId) << "," << LogMask::text(request->venderID) << ","
                                 << LogMask::text(request->ownerPin) << "," << request->startTimeStamp << ","
                                 << request->count);
    // Taken before the post and handed to the delegate's roaming report together with the outcome,
    // so the report refers to the start of the request.
    const u64 requestTime = TimeCorrector::currentTimestamp();
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    HttpGateway::postTALLOWorkbench("queryLastLogs", params, [weak, request, requestTime, callback](Response response) {
        if (auto self = weak.lock())
            self->processHistoryMessageResponse(std::move(response), request, requestTime, callback);
    }, false);
}

// Fetches messages selected by the caller's filters, which are passed on unchanged. The request
// supplies the identities for the query and later the peer by which the answer is filtered.
void ChatNetwork::queryQuoteMessages(Request request, const Json::Value& filters, QuoteCallback callback)
{
    if (!tcpClient || !request) {
        if (callback) {
            std::vector<ChatMessageModel> none;
            callback(-1, none);
        }
        return;
    }
    Json::Value params = historyParams(*tcpClient, *request);
    params["filters"] = filters;
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    HttpGateway::postTALLOWorkbench("queryBatchLastLogs", params, [weak, request, callback](Response response) {
        if (auto self = weak.lock())
            self->processQuoteMessageResponse(std::move(response), request, callback);
    }, false);
}

// Fetches the gateway's parameters for the two translation requests. When that fails it marks the
// model as failed and answers the callback with -1, so the caller just returns. State 3 is the
// same failure state that the answer tasks set; success is 2.
bool ChatNetwork::translationParams(Json::Value& params, TranslateModel& model,
                                    const TranslateCallback& callback) const
{
    if (!tcpClient)
        LOG_ERROR("tcp client is nullptr");
    if (tcpClient && tcpClient->httpGatewayParams(params))
        return true;
    model.state = 3;
    if (callback)
        callback(-1, model);
    return false;
}

void ChatNetwork::queryTranslateMessage(const LocalSessionModel& session, TranslateModel model,
                                        TranslateCallback callback)
{
    Json::Value params;
    if (!translationParams(params, model, callback))
        return;
    params["venderId"] = session.venderID;
    params["targetLang"] = model.lang;
    // Appending to the missing member makes it an array, so the one id is sent as a list of one.
    // The answer task accordingly reads the first element of the returned list.
    params["messageIds"].append(model.msgID);
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    HttpGateway::postTALLOWorkbench("batchGetTranslateRes", params, [weak, model, callback](Response response) {
        if (auto self = weak.lock())
            self->processQueryTranslateResponse(std::move(response), model, callback);
    }, false);
}

// Requests a new translation, while queryTranslateMessage asks for an existing result by id. The
// model is taken by value and travels to the answer task, which fills in the result and hands it
// to the callback.
void ChatNetwork::translateMessage(const LocalSessionModel& session, const ChatMessageModel& message,
                                   TranslateModel model, TranslateCallback callback)
{
    Json::Value params;
    if (!translationParams(params, model, callback))
        return;
    params["venderId"] = session.venderID;
    params["messageId"] = model.msgID;
    params["sourceLang"] = message.extraStr1;
    params["targetLang"] = model.lang;
    params["sourceText"] = message.content;
    params["from"]["appId"] = message.senderAppID;
    params["from"]["pin"] = message.senderPin;
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    HttpGateway::postTALLOWorkbench("talloInterNalTranslation", params, [weak, model, callback](Response response) {
        if (auto self = weak.lock())
            self->processTranslateResponse(std::move(response), model, callback);
    }, false);
}

// The callback receives code, mode and timestamp. Mode and time mean something only with code 1;
// otherwise both are 0.
void ChatNetwork::queryVenderAssistMode(const LocalSessionModel& session, AssistModeCallback callback)
{
    Json::Value params;
    if (!tcpClient || !tcpClient->httpGatewayParams(params)) {
        if (callback)
            callback(-1, 0, 0);
        return;
    }
    params["venderId"] = session.venderID;
    params["cappId"] = session.ownerAppID;
    params["cpin"] = session.ownerPin;
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    HttpGateway::postTALLOWorkbench("queryVenderAssistMode", params, [weak, callback](Response response) {
        if (auto self = weak.lock())
            self->processTrusteeshipResponse(std::move(response), callback);
    }, false);
}

void ChatNetwork::queryVenderAssistInfo(AssistInfoCallback callback)
{
    Json::Value params;
    if (!tcpClient || !tcpClient->httpGatewayParams(params)) {
        if (callback)
            callback(-1, false);
        return;
    }
    params["version"] = tcpClient->appVersion();
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    HttpGateway::postTALLOWorkbench("queryVenderAssistInfo", params, [weak, callback](Response response) {
        if (auto self = weak.lock())
            self->processVenderAssistInfoResponse(std::move(response), callback);
    }, false);
}

// Posts a page's message request to one of the permitted gateway functions. Codes: 1 accepted, -1
// refused or failed, -1001 not authenticated or no gateway parameters. Unlike the other requests
// it answers through the main queue in each case, the early refusals included, so the callback
// does not run before this method returns.
void ChatNetwork::requestSendMessage(const std::string& venderId, Session session, const std::string& functionId,
                                     const std::string& data, MainThreadCallback callback)
{
    auto answer = [callback](int code) {
        if (callback)
            MainQueue::asyncDispatch(code, std::string(), callback);
    };
    if (!tcpClient || !session) {
        answer(-1);
        return;
    }
    // The function's name comes from the caller and goes into the gateway call, so a name outside
    // the configured set is refused before anything else is prepared.
    if (!settings.messageFunctions.count(functionId)) {
        LOG_ERROR("request send message refused, function " << LogMask::text(functionId));
        answer(-1);
        return;
    }
    Json::Value params;
    if (!tcpClient->isAuthenticated() || !tcpClient->httpGatewayParams(params)) {
        answer(-1001);
        return;
    }
    params["authType"] = 4;
    params["encryptNew"] = "plaintext";
    Json::Value& auth = params["talloAuthUUid"];
    auth["client"] = "pc";
    auth["appId"] = tcpClient->appID();
    auth["pin"] = tcpClient->loginPin();
    auth["aid"] = tcpClient->aid();
    auth["venderId"] = venderId;
    params["appId"] = tcpClient->appID();
    params["chatVenderId"] = session->venderID;
    params["cAppId"] = session->ownerAppID;
    params["cpin"] = session->ownerPin;
    Json::Value parsed;
    // Text that is not valid JSON is sent as a null value instead of being refused here.
    params["data"] = JSONUtils::parseJSON(data, parsed) ? parsed : Json::Value();
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    // Judged on the network thread; only the answer travels to the main thread.
    HttpGateway::postTALLOWorkbench(functionId, params, [weak, answer](Response response) {
        // Only asks whether the network still exists; the pointer is not kept, because nothing
        // below uses the network. Once it is gone, the callback is not called.
        if (!weak.lock())
            return;
        Json::Value reply;
        if (response && response->parseZavedResponse(reply)) {
            answer(1);
            return;
        }
        LOG_ERROR("request send message failed " << describe(response));
        answer(-1);
    }, false);
}

void ChatNetwork::sendRedPacketHttpRequest(const std::string& requestId, const std::string& functionId,
                                           const Json::Value& params, RedPacketCallback callback)
{
    if (!tcpClient) {
        LOG_ERROR("tcp client is nullptr");
        if (callback)
            callback(-1, requestId, std::string());
        return;
    }
    // As in requestSendMessage, only configured functions may be called, here from a set of their
    // own. The refusal carries the request id, so the caller can match it to its request.
    if (!settings.redPacketFunctions.count(functionId)) {
        LOG_ERROR("RedPacket request refused, function " << LogMask::text(functionId));
        if (callback)
            callback(-1, requestId, std::string());
        return;
    }
    Json::Value request(Json::objectValue);
    std::string remark;
    std::string wishing;
    if (params.isObject()) {
        // Every parameter is sent as text: true becomes "true" and 5 becomes "5". Null, fractions
        // such as 1.5, arrays and objects are left out.
        for (auto it = params.begin(); it != params.end(); ++it) {
            const Json::Value& value = *it;
            std::string text;
            if (value.isString())
                text = value.asString();
            else if (value.isBool())
                text = value.asBool() ? "true" : "false";
            else if (value.type() == Json::uintValue)
                text = std::to_string(value.asUInt64());
            else if (value.type() == Json::intValue)
                text = std::to_string(value.asInt64());
            else
                continue;
            request[it.name()] = text;
        }
        // Kept apart from the request so that processRedPacketResponse can add both to the answer.
        // A value that is not a string counts as empty here, even if it was sent above as text.
        remark = JSONUtils::optObject("remark", params).isString() ? params["remark"].asString() : std::string();
        wishing = JSONUtils::optObject("wishing", params).isString() ? params["wishing"].asString() : std::string();
    }
    // The identity goes in last, so that no page parameter can stand in for it.
    request["pin"] = tcpClient->loginPin();
    request["appid"] = tcpClient->appID();
    request["aid"] = tcpClient->aid();
    request["clientType"] = "pc";
    request["requestId"] = requestId;
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    HttpGateway::postTALLOWorkbenchApp(functionId, request,
                                       [weak, requestId, remark, wishing, functionId, callback](Response response) {
        if (auto self = weak.lock())
            self->processRedPacketResponse(std::move(response), requestId, remark, wishing, functionId, callback);
    });
}

// Submits a form on behalf of another account. The event packet is built for its JSON form alone,
// which becomes the content field of a gateway post; it is not sent over TCP.
void ChatNetwork::requestMagicianChange(const std::string& key, const std::string& toApp, const std::string& toPin,
                                        const std::string& body, MagicianCallback callback)
{
    // Captures by reference, so it may be called only before this method returns. It passes an
    // empty key, whereas an answer from the gateway returns the caller's key.
    auto fail = [&] {
        if (callback)
            callback(-1, std::string(), std::string(), std::string());
    };
    if (!tcpClient || toApp.empty() || toPin.empty() || body.empty()) {
        fail();
        return;
    }
    std::shared_ptr<TCPPacket> packet = tcpClient->makePacket("event_message", kVersion);
    if (!packet) {
        fail();
        return;
    }
    packet->to.app = toApp;
    packet->to.pin = toPin;
    std::string content;
    // The text is parsed straight into the packet's body. If that fails, content stays empty and
    // the check below answers the callback, so this branch only writes the log.
    if (JSONUtils::parseJSON(body, packet->body))
        content = packet->packet2JSON();
    else
        LOG_ERROR("parse body failed, size " << body.size());
    if (content.empty()) {
        fail();
        return;
    }
    Json::Value params(Json::objectValue);
    params["appId"] = tcpClient->appID();
    params["pin"] = tcpClient->loginPin();
    params["action"] = "sdk_submit_form";
    params["requestId"] = TextUtils::UUID_String();
    params["content"] = content;
    params["reqSrc"] = "s_pc";
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    HttpGateway::postTALLOWorkbench("talloSubmitInfo4B", params, [weak, key, callback](Response response) {
        if (auto self = weak.lock())
            self->parseMagicianChangeResponse(std::move(response), key, callback);
    }, false);
}

// Passes a customer's message to the assistant service. There is no callback: a failed post shows
// up in the debug log only, and the caller goes on without a result.
void ChatNetwork::queryAiAssist(Session session, const ChatMessageModel& message, const ChatInfo& info,
                                bool leaveMessage)
{
    if (!tcpClient) {
        LOG_ERROR("tcp client is nullptr");
        return;
    }
    if (!session)
        return;
    // Text messages qualify, and of the system messages those with extraVal1 equal to 4. Anything
    // else returns without a request.
    const bool assisted = message.contentType == ContentText
        || (message.contentType == ContentSystem && message.extraVal1 == 4);
    if (!assisted)
        return;
    HttpClient::Form form;
    form["id"] = message.msgID;
    form["mid"] = std::to_string(message.mid);
    form["clientType"] = message.senderClientType;
    form["sid"] = info.sid;
    form["skuId"] = info.pid;
    form["customerPin"] = session->ownerPin;
    form["customerAppId"] = session->ownerAppID;
    form["venderId"] = session->venderID;
    form["waiterPin"] = tcpClient->loginPin();
    form["aid"] = tcpClient->aid();
    form["appId"] = tcpClient->appID();
    form["content"] = message.content;
    form["leaveMsg"] = leaveMessage ? "true" : "false";
    HttpClient::executePost(settings.assistantUrl + "/api/message/receive", form,
                            [](HttpRequest& request) { request.appendHeader("Content-Type", kFormContentType); },
                            [](Response response) {
                                if (response && response->code != 0)
                                    LOG_DEBUG("ai assist failed, " << describe(*response));
                            });
}

// Requests a summary of a chat. The result does not come back through a callback but as a local
// message to the listener, from processAiSummaryResponse.
void ChatNetwork::queryAiSummary(Session session, int kind, bool repeat, const std::string& customerClientType,
                                 const ChatInfo& info)
{
    if (!tcpClient) {
        LOG_ERROR("tcp client is nullptr");
        return;
    }
    if (!session || !serializer)
        return;
    HttpClient::Form form;
    form["apiVersion"] = "5";
    form["aid"] = tcpClient->aid();
    form["fromAppId"] = tcpClient->appID();
    form["fromPin"] = tcpClient->loginPin();
    form["fromClientType"] = "pc";
    form["customerAppId"] = session->ownerAppID;
    form["customerPin"] = session->ownerPin;
    form["customerClientType"] = customerClientType;
    serializer->aiSummaryParam(info, kind, repeat, form);
    // The condition covers all three tests: kinds 2 and 4 and any repeated request go to the
    // assistant's address, the rest to the summary address. Kind 1 therefore uses the second on
    // its first request and the first when repeated.
    const std::string url = kind == 2 || kind == 4 || repeat ? settings.assistantUrl + "/api/summary/getChatSummary"
                                                             : settings.summaryUrl + "/api/getChatSummary";
    // The answer task gets the session made here and not the caller's object, and hands it to the
    // listener along with the message.
    Session copy = serializer->createLocalSession(session);
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    HttpClient::executePost(url, form,
                            [](HttpRequest& request) { request.appendHeader("Content-Type", kFormContentType); },
                            [weak, copy](Response response) {
                                if (auto self = weak.lock())
                                    self->processAiSummaryResponse(std::move(response), copy);
                            });
}

// Gateway counterpart of queryAiSummary. Identity and customer go into the body, the serializer
// adds the chat's details, and the header names the kind of request. The result again reaches the
// listener as a local message.
void ChatNetwork::queryTALLOSummary(Session session, bool currentOrder, const std::string& source,
                                    const std::string& customerClientType, const ChatInfo& info)
{
    if (!tcpClient) {
        LOG_ERROR("tcp client is nullptr");
        return;
    }
    if (!session || !serializer)
        return;
    Json::Value body(Json::objectValue);
    body["apiVersion"] = "5";
    body["aid"] = tcpClient->aid();
    body["appId"] = tcpClient->appID();
    body["waiterPin"] = tcpClient->loginPin();
    body["clientType"] = "pc";
    body["clientVersion"] = tcpClient->appVersion();
    body["customerAppId"] = session->ownerAppID;
    body["customerPin"] = session->ownerPin;
    body["customerClientType"] = customerClientType;
    serializer->talloSummaryParam(info, currentOrder, source, body);
    Json::Value params(Json::objectValue);
    params["header"]["reqType"] = "smartSummary";
    params["body"] = body;
    // Reports the request itself, before the post, so it is counted whether or not an answer
    // arrives.
    if (delegate) {
        Json::Value point(Json::objectValue);
        point["source"] = source;
        delegate->performance("INFO", "Tallo_IntelligentSummary_clienthit", JSONUtils::stringFromJSON(point));
    }
    Session copy = serializer->createLocalSession(session);
    std::weak_ptr<ChatNetwork> weak = weakSelf();
    HttpGateway::postTALLOWorkbench("im_smart_llm", params, [weak, copy](Response response) {
        if (auto self = weak.lock())
            self->processTALLOSummaryResponse(std::move(response), copy);
    }, false);
}

// ---- hand-over and parsing of TCP answers (tasks run on the queue) ----

void ChatNetwork::processChatMessageAck(Reply reply, AckCallback callback)
{
    // Three results are possible: null when the message has no outcome yet, a result with a
    // failure code, or one with code 1 and the server's time and message id. The callback must
    // therefore test for null first.
    runOnQueue([reply, callback] {
        // A null reply, or one of a type not handled below, leaves this result as constructed, so
        // the callback still gets an object but no success code.
        auto result = std::make_shared<ChatMessageResult>();
        if (reply && reply->isFailure()) {
            const FailureBody failure = reply->failureBody();
            // Never reached the server, or went with its connection: no outcome yet.
            if (failure.code == FailureBody::kClientFailure || failure.code == FailureBody::kNotAuthenticated) {
                if (callback)
                    callback(nullptr);
                return;
            }
            result->timestamp = reply->timestamp;
            result->code = failureCode(failure);
            if (!failure.isClientFailure()) {
                result->message = failure.msg;
                result->failureText1 = failure.text3;
                result->failureText2 = failure.text4;
                result->failureText3 = failure.text5;
            }
        } else if (reply && reply->type == "ack") {
            result->code = 1;
            result->timestamp = reply->timestamp;
            result->mid = reply->mid;
            // A packet without a mid of its own may carry it in the body, so 0 is taken as missing
            // and the body is read instead, together with its text.
            if (reply->mid == 0) {
                result->mid = JSONUtils::optUInt64("mid", reply->body);
                result->message = JSONUtils::optString("msg", reply->body);
            }
        } else if (reply && reply->type == "chat_message") {
            result->code = 1;
            result->timestamp = reply->timestamp;
            result->mid = reply->mid;
        } else if (reply) {
            LOG_ERROR("unprocessed chat ack " << LogMask::text(reply->type));
        }
        if (callback)
            callback(result);
    });
}

void ChatNetwork::processRevokeMessageResponse(Reply reply, CodeTextCallback callback)
{
    // The body is not examined: any reply that is not a failure packet counts as success and gives
    // 1.
    runOnQueue([reply, callback] {
        int code = -1;
        std::string text;
        if (reply && reply->isFailure()) {
            code = failureCode(reply->failureBody());
            text = failureText(reply->failureBody());
        } else if (reply) {
            code = 1;
        }
        if (callback)
            callback(code, text);
    });
}

void ChatNetwork::processTransferResponse(Reply reply, CodeTextCallback callback)
{
    // A normal reply passes the server's own code on unchanged, so a code above 1 is a refusal
    // even though the request itself went through. Failure packets go through failureCode and
    // cannot look like success.
    runOnQueue([this, reply, callback] {
        int code = -1;
        std::string text;
        if (reply && reply->isFailure()) {
            const FailureBody failure = reply->failureBody();
            code = failureCode(failure);
            text = failureText(failure);
            if (listener && failure.code == FailureBody::kTimeout)
                listener->reportPerformance(false, "transfer", "timeout");
        } else if (reply) {
            code = JSONUtils::optInt("code", reply->body);
            text = JSONUtils::optString("msg", reply->body);
            // Codes 0 and 1 are not reported as a performance problem, nor is 4021003; any other
            // code above 1 is. The callback receives the code in every case.
            if (listener && code > 1 && code != 4021003)
                listener->reportPerformance(false, "transfer", text);
        }
        if (callback)
            callback(code, text);
    });
}

void ChatNetwork::processInviteEvaluateResponse(Reply reply, CodeTextCallback callback)
{
    runOnQueue([reply, callback] {
        int code = -1;
        std::string text;
        if (reply && reply->isFailure()) {
            // Only the code of a failure is passed on and the text stays empty, unlike in
            // processTransferResponse.
            code = failureCode(reply->failureBody());
        } else if (reply) {
            code = JSONUtils::optInt("code", reply->body);
            text = JSONUtils::optString("msg", reply->body);
        }
        if (callback)
            callback(code, text);
    });
}

void ChatNetwork::processCheckSessionReadResponse(Reply reply, SessionReadCallback callback)
{
    // An empty session id with 0 stands for a missing or failed reply, so the callback has no
    // separate code to test.
    runOnQueue([reply, callback] {
        std::string sessionId;
        u64 mid = 0;
        if (reply && !reply->isFailure()) {
            mid = JSONUtils::optUInt64("mid", reply->body);
            sessionId = JSONUtils::optString("sessionId", reply->body);
        }
        if (callback)
            callback(sessionId, mid);
    });
}

// Turns an array of packets into messages for the TCP pull and both gateway queries. Entries that
// cannot be read are skipped silently, those of another party are skipped and counted, so the list
// may be shorter than the data. Without a serializer or an array it is empty.
std::vector<ChatMessageModel> ChatNetwork::readHistoryItems(const Json::Value& data,
                                                            const ChatRoamingRequest& request,
                                                            bool serverHistory) const
{
    std::vector<ChatMessageModel> messages;
    if (!serializer || !data.isArray())
        return messages;
    int lost = 0;
    std::string otherApp;
    for (const Json::Value& element : data) {
        auto packet = std::make_shared<TCPPacket>();
        if (!packet->json2Packet(element))
            continue;
        // Only the request's own peer: same application and pin (the group in a group).
        bool peer = false;
        if (request.sessionType == 2) {
            peer = sameIgnoringCase(packet->gid, request.ownerPin);
            if (!peer)
                otherApp = packet->gid;
        } else {
            LocalSessionModel source;
            serializer->packetSource(packet, source);
            // The application must match exactly, the pin only apart from upper and lower case.
            // packetSource works out the other party of the packet, so messages of both directions
            // pass.
            peer = source.ownerAppID == request.ownerAppID && sameIgnoringCase(source.ownerPin, request.ownerPin);
            if (!peer)
                otherApp = source.ownerAppID;
        }
        if (!peer) {
            ++lost;
            continue;
        }
        // Looked up in gateway history alone; a TCP pull leaves it empty. An empty code and "1"
        // give false below and any other, such as "2", gives true, which the serializer takes into
        // account.
        const std::string allocateCode = serverHistory ? JSONUtils::optString("allocateCode", packet->body)
                                                       : std::string();
        const bool allocated = !allocateCode.empty() && allocateCode != "1";
        ChatMessageModel message;
        ChatInfo info;
        if (!serializer->deserializeChatMessage(request.sessionType, packet, message, info, allocated))
            continue;
        // Ties the message to the session the request was made for.
        message.sessionNumber = request.sessionNumber;
        // Read from the outer element and not from the packet made of it. It is kept as text in
        // extraStr3, and only for gateway history and messages that have a nativeID.
        const Json::Value& change = JSONUtils::optObject("change", element);
        if (serverHistory && !message.nativeID.empty() && change.isObject())
            message.extraStr3 = JSONUtils::stringFromJSON(change);
        messages.push_back(std::move(message));
    }
    // Logs one line for the whole answer with the number of foreign entries. Of their applications
    // or group ids only the last one seen is named.
    if (lost > 0)
        LOG_ERROR("lost messages " << lost << ", " << LogMask::text(request.ownerAppID)
                                   << " != " << LogMask::text(otherApp));
    return messages;
}

void ChatNetwork::processPullMessageResponse(Reply reply, Request request, MessagesCallback callback)
{
    runOnQueue([this, reply, request, callback] {
        int code = -1;
        bool end = false;
        std::vector<ChatMessageModel> messages;
        // The reply must also belong to session group 1; otherwise the callback gets -1 and no
        // messages.
        if (reply && !reply->isFailure() && reply->body.isObject() && request
            && JSONUtils::optInt("sessionGroup", reply->body) == 1) {
            // Success depends on the reply and not on the list: it stays 1 even if every entry was
            // filtered out, so callers should stop at the end flag and not at an empty list.
            code = 1;
            end = JSONUtils::optInt("end", reply->body) == 1;
            messages = readHistoryItems(JSONUtils::optObject("msgs", reply->body), *request, false);
        }
        if (callback)
            callback(code, end, messages);
    });
}

// ---- hand-over and parsing of gateway answers (tasks run on the queue) ----

void ChatNetwork::processHistoryMessageResponse(Response response, Request request, u64 requestTime,
                                                MessagesCallback callback)
{
    runOnQueue([this, response, request, requestTime, callback] {
        int code = -1;
        bool empty = false;
        std::vector<ChatMessageModel> messages;
        const std::string requestId = request ? request->requestId : std::string();
        LOG_DEBUG("roaming message response:" << LogMask::text(requestId));
        // Reports to the delegate for sessions of type 4 only. Stage 1 stands for a failed
        // transport, 2 for an answer that could not be used and 0 for success. It captures by
        // reference, which is fine because it is called only inside this task.
        auto point = [&](bool failed, int stage, const std::string& text) {
            if (delegate && request && request->sessionType == 4)
                delegate->roamingMessagePointer(request->ownerPin, requestTime, failed ? 1 : 0, stage, text);
        };
        Json::Value body;
        if (!response || !request) {
            LOG_ERROR("roaming message failed");
        } else if (response->code != 0) {
            LOG_ERROR("roaming message failed, " << describe(*response) << ", " << LogMask::text(requestId));
            point(true, 1, describe(*response));
        } else if (!parseObject(response->text, body)) {
            point(true, 2, std::string());
        } else {
            const int serverCode = JSONUtils::optInt("code", body);
            const Json::Value& data = JSONUtils::optObject("data", body);
            if (serverCode != 0 || !data.isArray()) {
                LOG_ERROR("roaming message failed:"
                          << LogMask::text(request->venderID) << "," << LogMask::text(request->ownerPin) << ","
                          << request->startTimeStamp << "," << request->count << ", response " << describe(*response));
                const std::string subCode = JSONUtils::optString("subCode", body);
                // A refused query is reported as a performance problem only while the client is
                // authenticated, and not for the sub code 5003009.
                if (delegate && tcpClient && tcpClient->isAuthenticated() && subCode != "5003009") {
                    std::string text = JSONUtils::optString("msg", body);
                    if (!text.empty())
                        text = JSONUtils::optString("code", body) + ", " + subCode;
                    delegate->performance("queryLastLogs", false, text);
                }
                point(true, 2, std::string());
                // 0 is the success code of this answer; a failure never carries it.
                code = serverCode != 0 ? serverCode : -1;
            } else {
                messages = readHistoryItems(data, *request, true);
                // Also true when the server sent entries but none belonged to the request's peer.
                empty = messages.empty();
                if (empty) {
                    LOG_DEBUG("roaming message empty:" << LogMask::text(requestId));
                    LOG_DEBUG("roaming message empty," << describe(*response));
                }
                point(false, 0, std::string());
                code = 0;
            }
        }
        if (callback)
            callback(code, empty, messages);
    });
}

// Parses the answer to the filtered query. Success is 1 here, while the plain history query uses
// 0, although both servers' answers carry 0 for success. An answer that the gateway parser refuses
// gives -1.
void ChatNetwork::processQuoteMessageResponse(Response response, Request request, QuoteCallback callback)
{
    runOnQueue([this, response, request, callback] {
        int code = -1;
        std::vector<ChatMessageModel> messages;
        Json::Value body;
        if (!response || !request) {
            LOG_ERROR("query message failed");
        } else if (response->parseZavedResponse(body) && body.isObject()) {
            const int serverCode = JSONUtils::optInt("code", body);
            const Json::Value& data = JSONUtils::optObject("data", body);
            if (serverCode == 0 && data.isArray()) {
                messages = readHistoryItems(data, *request, true);
                if (messages.empty())
                    LOG_DEBUG("query message empty," << describe(*response));
                code = 1;
            } else {
                LOG_ERROR("query message failed:" << describe(*response));
                // 1 is the success code of this answer; a failure never carries it.
                code = serverCode == 0 || serverCode == 1 ? -1 : serverCode;
            }
        }
        if (callback)
            callback(code, messages);
    });
}

void ChatNetwork::processNegativeServiceResponse(Response response, NegativeServiceCallback callback)
{
    runOnQueue([response, callback] {
        // Remains false for a missing or unreadable answer. The toast is optional: without it
        // title and content stay empty while the verdict and its reason are still passed on.
        bool negative = false;
        std::string reason, title, content;
        Json::Value reply;
        if (!response) {
            LOG_ERROR("checkNegativeService failed, resp is null");
        } else if (response->parseZavedResponse(reply) && member(reply, "body").isObject()) {
            const Json::Value& body = member(reply, "body");
            negative = JSONUtils::optBool("negative", body);
            reason = JSONUtils::optString("reason", body);
            const Json::Value& toast = member(body, "toast");
            if (toast.isObject()) {
                title = JSONUtils::optString("title", toast);
                content = JSONUtils::optString("content", toast);
            }
        } else {
            LOG_ERROR("checkNegativeService parse failed, " << describe(*response));
        }
        if (callback)
            callback(negative, reason, title, content);
    });
}

void ChatNetwork::processAiRecommendResponse(Response response, CodeCallback callback)
{
    runOnQueue([response, callback] {
        int code = -1;
        Json::Value reply;
        if (!response)
            LOG_ERROR("process ai recommend failed");
        else if (response->parseZavedResponse(reply))
            code = 1;
        else
            LOG_ERROR("process ai recommend failed, " << describe(*response));
        if (callback)
            callback(code);
    });
}

void ChatNetwork::processTranslateResponse(Response response, TranslateModel model, TranslateCallback callback)
{
    // The model was captured by value and the deserializer writes into it, hence the mutable
    // lambda. The callback gets this filled copy, and the caller's own model does not change.
    runOnQueue([this, response, model, callback]() mutable {
        int code = -1;
        Json::Value reply;
        if (!response) {
            LOG_ERROR("translate message failed");
        } else if (serializer && response->parseZavedResponse(reply)
                   && serializer->deserializeTranslateResult(JSONUtils::optObject("data", reply), model)) {
            code = 1;
        } else {
            LOG_ERROR("translate message failed, " << LogMask::text(model.msgID) << ", " << describe(*response));
        }
        // Derived from the code once, after all branches, so the two cannot disagree: 1 goes with
        // state 2 and -1 with state 3.
        model.state = code == 1 ? 2 : 3;
        if (callback)
            callback(code, model);
    });
}

void ChatNetwork::processQueryTranslateResponse(Response response, TranslateModel model,
                                                TranslateCallback callback)
{
    runOnQueue([this, response, model, callback]() mutable {
        int code = -1;
        Json::Value reply;
        if (!response) {
            LOG_ERROR("query translate message failed");
        } else {
            // Has to come before data is looked up, because this call fills reply. The result is
            // kept so that a failed parse still ends in the log line below.
            const bool success = serializer && response->parseZavedResponse(reply);
            const Json::Value& data = JSONUtils::optObject("data", reply);
            // One id was asked for, so the first element is the answer. An empty list means that
            // there is no translation and counts as a failure.
            if (success && data.isArray() && !data.empty() && serializer->deserializeTranslateResult(data[0], model)) {
                model.timestamp = TimeCorrector::currentTimestamp();
                code = 1;
            } else {
                LOG_ERROR("translate message failed, " << LogMask::text(model.msgID) << ", " << describe(*response));
            }
        }
        model.state = code == 1 ? 2 : 3;
        if (callback)
            callback(code, model);
    });
}

void ChatNetwork::processTrusteeshipResponse(Response response, AssistModeCallback callback)
{
    runOnQueue([response, callback] {
        int code = -1, mode = 0;
        u64 timestamp = 0;
        Json::Value reply;
        if (!response) {
            LOG_ERROR("process trusteeship failed");
        } else if (response->parseZavedResponse(reply) && member(reply, "data").isObject()) {
            const Json::Value& data = member(reply, "data");
            code = 1;
            mode = JSONUtils::optInt("mode", data);
            timestamp = JSONUtils::optUInt64("timestamp", data);
        } else {
            LOG_ERROR("process trusteeship failed, " << describe(*response));
        }
        if (callback)
            callback(code, mode, timestamp);
    });
}

void ChatNetwork::processVenderAssistInfoResponse(Response response, AssistInfoCallback callback)
{
    runOnQueue([response, callback] {
        int code = -1;
        bool show = false;
        Json::Value reply;
        if (!response) {
            LOG_ERROR("process vender assist info failed");
        } else {
            const bool success = response->parseZavedResponse(reply);
            const std::string text = JSONUtils::optString("show", member(reply, "data"));
            // A missing or empty show value gives -1 and not a plain false, so the caller can tell
            // hidden from unknown. With code 1, "1" means show and any other text means do not
            // show.
            if (success && member(reply, "data").isObject() && !text.empty()) {
                code = 1;
                show = text == "1";
            } else {
                LOG_ERROR("process vender assist info failed, " << describe(*response));
            }
        }
        if (callback)
            callback(code, show);
    });
}

void ChatNetwork::parseMagicianChangeResponse(Response response, std::string key, MagicianCallback callback)
{
    runOnQueue([response, key, callback] {
        int code = -1;
        std::string msg, bodyText;
        Json::Value reply;
        // The outer code must be "0" before the sub code counts. Sub code "0" with a non-empty
        // body is success and gives 1 with the body as text; sub code "1" stays at -1 but brings
        // the server's message. In all other cases both texts are empty.
        if (response && response->code == 0 && parseObject(response->text, reply)
            && JSONUtils::optString("code", reply) == "0") {
            const std::string subCode = JSONUtils::optString("subCode", reply);
            const Json::Value& body = member(reply, "body");
            if (subCode == "0" && body.isObject() && !body.empty()) {
                bodyText = JSONUtils::stringFromJSON(body);
                code = 1;
            } else if (subCode == "1") {
                msg = JSONUtils::optString("msg", reply);
            }
        }
        if (code != 1 && response)
            LOG_ERROR("magician submit failed, " << describe(*response) << ", " << LogMask::text(key));
        if (callback)
            callback(code, msg, key, bodyText);
    });
}

// The callback gets 0 for success, -2 when the server refused but its answer is passed along, and
// -1 when there is nothing usable and the text is empty. The request id comes back in each case.
void ChatNetwork::processRedPacketResponse(Response response, std::string requestId, std::string remark,
                                           std::string title, std::string functionId, RedPacketCallback callback)
{
    runOnQueue([response, requestId, remark, title, functionId, callback] {
        int code = -1;
        std::string text;
        Json::Value reply;
        if (!response) {
            // nothing came back
        } else if (response->code != 0) {
            LOG_ERROR("RedPacket request failed, " << describe(*response) << ", " << LogMask::text(requestId));
        } else if (!parseObject(response->text, reply)) {
            LOG_ERROR("RedPacket request failed, data error");
        } else {
            // These three were kept from the request and are written into the server's object, so
            // the page finds them in the same text as the answer. Members of the same name sent by
            // the server are replaced.
            reply["red_packet_remark_"] = remark;
            reply["red_packet_title_"] = title;
            reply["red_packet_functionId"] = functionId;
            text = JSONUtils::stringFromJSON(reply);
            code = 0;
            // The page shows the server's own failure, so the text still goes along,
            // but the code no longer reads as success.
            if (JSONUtils::optString("code", reply) != "0" || JSONUtils::optString("subCode", reply) != "0") {
                LOG_ERROR("RedPacket request failed, " << describe(*response) << ", " << LogMask::text(requestId));
                code = -2;
            }
        }
        if (callback)
            callback(code, requestId, text);
    });
}

void ChatNetwork::processAiSummaryResponse(Response response, Session session)
{
    // Delivers a summary to the listener. Failures only reach the log or end silently, since
    // nobody waits for a callback, and the listener is read here on the queue, where it may be
    // null.
    runOnQueue([this, response, session] {
        Json::Value reply;
        if (!response) {
            LOG_ERROR("query ai summary failed");
            return;
        }
        if (response->code != 0) {
            LOG_ERROR("query ai summary failed, " << describe(*response));
            return;
        }
        if (!JSONUtils::parseJSON(response->text, reply) || !listener || !serializer)
            return;
        ChatMessageModel message;
        // The listener is called only if the serializer could make a message of the data, so it
        // does not receive a half-filled one.
        if (serializer->aiSummaryMessage(message, JSONUtils::optObject("data", reply)))
            listener->receivedLocalMessage(session, message);
    });
}

void ChatNetwork::processTALLOSummaryResponse(Response response, Session session)
{
    // Like processAiSummaryResponse, but the answer names its data's format, and that decides
    // which serializer method reads it.
    runOnQueue([this, response, session] {
        Json::Value reply;
        if (!response) {
            LOG_ERROR("query ai summary failed");
            return;
        }
        if (!response->parseZavedResponse(reply)) {
            LOG_ERROR("parse ai summary failed, " << describe(*response));
            return;
        }
        const Json::Value& data = member(reply, "data");
        const std::string source = JSONUtils::optString("dataType", data);
        // The summary lies one level deeper: the outer data object names the format in dataType,
        // the inner one holds the content for the serializer.
        const Json::Value& inner = member(data, "data");
        ChatMessageModel message;
        // This format is the one processAiSummaryResponse handles, so it goes through
        // aiSummaryMessage. The two names below share talloSummaryMessage, and an unknown name is
        // logged without calling the listener.
        if (source == "velmor") {
            if (listener && serializer && serializer->aiSummaryMessage(message, inner))
                listener->receivedLocalMessage(session, message);
            else
                LOG_DEBUG("invalid smart summary data, " << describe(*response));
        } else if (source == "tallo" || source == "velmor_v2") {
            if (listener && serializer && serializer->talloSummaryMessage(message, inner))
                listener->receivedLocalMessage(session, message);
            else
                LOG_ERROR("invalid smart summary data, " << describe(*response));
        } else {
            LOG_ERROR("ai summary failed, unsupported data source " << LogMask::text(source));
        }
    });
}

} // namespace chat
