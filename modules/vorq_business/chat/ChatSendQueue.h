#pragma once

#include "vorq_business/chat/inner/DelegateLink.h"

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class SerialQueue;

namespace chat {

class ChatNetwork;
class ChatSerializer;
class ChatStorage;
class ILogicCallback;
struct ChatMessageModel;
struct ChatMessageResult;
struct LocalSessionModel;

struct VORQ_CORE_EXPORT SendQueueSettings
{
    // Sends of a head after time-outs; one more time-out fails the message.
    int timeoutResends = 3;
    // A head that could not be handed to the connection is tried again this much later
    // (and at once after a login).
    u64 stalledRetryMs = 5000;
};

// One entry of a session's list; the first one is the head, the only one ever sent.
struct PendingSendItem
{
    std::string msgID;
    bool resend = false;
    int timeouts = 0; // time-outs since it was appended or sent again after a login
    u64 attempt = 0;  // the send in flight, 0 while none is; outcomes of other sends are stale
    u64 login = 0;    // the login round of that send
};

// The outgoing messages of one chat logic: for every session the list of stored
// messages that wait for the server, at most one of them on the wire. Runs on the
// owning chat logic's "chat logic" queue; owned by a shared pointer (its callbacks and
// timer hold a weak reference).
class VORQ_CORE_EXPORT ChatSendQueue : public std::enable_shared_from_this<ChatSendQueue>
{
public:
    using SendObserver = std::function<void(const std::string&)>;
    using Result = std::shared_ptr<ChatMessageResult>;

    ChatSendQueue(std::shared_ptr<SerialQueue> queue, std::shared_ptr<ChatNetwork> network,
                  std::shared_ptr<ChatStorage> storage, DelegateLink delegate, ILogicCallback* logicCallback,
                  std::shared_ptr<ChatSerializer> serializer, SendQueueSettings settings = SendQueueSettings());
    ~ChatSendQueue();
    ChatSendQueue(const ChatSendQueue&) = delete;
    ChatSendQueue& operator=(const ChatSendQueue&) = delete;

    // Appends the message to its session's list and sends it when it is the head.
    void sendMessageWithModel(ChatMessageModel& message, bool resend);
    // True when the message is now the only entry of its session's list.
    bool appendSendChatMessage(ChatMessageModel& message, bool resend);
    // The outcome of one send, on whatever thread the network answers.
    void processChatMessageACK(Result result, u64 sessionNumber, const std::string& msgID, u64 sendTick,
                               u64 attempt);
    // Sends the head of every session again, but for a head still on the wire: the
    // connection answers it once, and only one send of a message is out at a time.
    void resendMessageWithAuthSucceed();
    // Fails a message still sending and takes it out of its list; the message changed,
    // empty when it was not sending.
    std::shared_ptr<ChatMessageModel> cancelSending(const std::string& msgID);
    // Fails every stored message still sending and empties every list: after a change
    // of user, nothing of before is on its way any more.
    bool failDeliveringMessages(std::vector<ChatMessageModel>& out);

    void setDesignerVenderID(const std::string& venderID);
    // Whether the session's packets go out as o2o conversations.
    bool isO2o(const LocalSessionModel& session) const;

    void addSendMessageObserver(SendObserver observer);
    void removeSendMessageObserver();

    // The entries of a session, head first.
    std::vector<PendingSendItem> pendingItems(u64 sessionNumber) const;

private:
    PendingSendItem* findItem(u64 sessionNumber, const std::string& msgID);
    void sendPendingHead(u64 sessionNumber);
    void sendMessageProtocol(ChatMessageModel& message, u64 attempt);
    void handleResult(const Result& result, u64 sessionNumber, const std::string& msgID, u64 attempt);
    void acknowledged(LocalSessionModel& session, ChatMessageModel& message, const ChatMessageResult& result);
    void timedOut(LocalSessionModel& session, ChatMessageModel& message, const ChatMessageResult& result,
                  PendingSendItem& item);
    void notHandedOver(LocalSessionModel& session, ChatMessageModel& message, const PendingSendItem& item);
    void failed(LocalSessionModel& session, ChatMessageModel& message, const ChatMessageResult& result,
                bool report);
    void removePendingMessage(u64 sessionNumber, const std::string& msgID);
    bool storeSendResult(const ChatMessageModel& message);
    void buryingPointWithModel(const ChatMessageModel& message, const ChatMessageResult& result);
    void showSendFailure(u64 sessionNumber, const std::string& text, const std::string& extra, bool withExtra);
    void notifySendMessageObserver(const LocalSessionModel& session, const ChatMessageModel& message);
    void retryStalled();
    void stopStallTimer();
    void runOnQueue(std::function<void()> task);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<ChatNetwork> m_network;
    std::shared_ptr<ChatStorage> m_storage;
    DelegateLink m_delegate;
    ILogicCallback* m_logicCallback;
    std::shared_ptr<ChatSerializer> m_serializer;
    const SendQueueSettings m_settings;
    std::map<u64, std::vector<PendingSendItem>> m_pendingMessages;
    SendObserver m_sendMessageObserver;
    std::string m_designerVenderID;
    std::set<u64> m_stalledSessions;
    u64 m_stallTimer = 0;
    u64 m_lastAttempt = 0;
    u64 m_logins = 0; // resends after a login so far
};

} // namespace chat
