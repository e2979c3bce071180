#pragma once

#include "vorq_business/chat/inner/DelegateLink.h"

#include "vorq_core/chat/AckEntries.h"

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <json/value.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;
namespace Json {
class Value;
}

namespace chat {

// The most unread messages read at once for a session.
const int kUnreadLimit = 200;

class ChatContext;
class ChatNetwork;
class ChatStorage;
class ILogicCallback;
struct ChatMessageModel;
struct LocalSessionModel;

// The bookkeeping of one chat logic: received batches become stored rows, unread counts,
// read marks and notices; local session numbers; revocation, reply tracking, invitations
// and transfers. Every operation runs on the chat logic's "chat logic" queue; network
// answers come back to it through runOnQueue.
class VORQ_CORE_EXPORT ChatProcessor : public std::enable_shared_from_this<ChatProcessor>
{
public:
    using Messages = std::vector<ChatMessageModel>;
    using Session = std::shared_ptr<LocalSessionModel>;
    using CodeTextCallback = std::function<void(int code, std::string text)>;

    ChatProcessor(int chatKind, std::shared_ptr<SerialQueue> queue, std::shared_ptr<ChatNetwork> network,
                  std::shared_ptr<ChatStorage> storage, DelegateLink delegate, ILogicCallback* callback);
    ~ChatProcessor();
    ChatProcessor(const ChatProcessor&) = delete;
    ChatProcessor& operator=(const ChatProcessor&) = delete;

    // --- Local sessions -------------------------------------------------------------

    // The stored session, or a new numbered one; empty without owner pin or when it
    // cannot be stored.
    Session makeLocalSession(const std::string& venderID, int sessionType, const std::string& sessionID,
                             int ownerType, const std::string& ownerAppID, const std::string& ownerPin);
    Session checkLocalSession(const Session& session);
    // The stored session of the customer, never a new one: null when the agent has none.
    Session storedLocalSession(const std::string& venderID, int sessionType, const std::string& ownerAppID,
                               const std::string& ownerPin);
    // Loads the session-number counter of the database just opened (at each change of user).
    void cacheMaxSessionNumber();
    void removeDuplicates(const std::string& sessionID, u64 sessionNumber);
    // Deletes the session's messages and then its row: 1 done (or kept for the file another
    // process holds), 0 no such session, -1 a delete failed.
    int removeSessionData(const std::string& sessionID);

    // --- Received messages ----------------------------------------------------------

    // history: fetched server history (no acknowledgement, no analytics, no auto-read).
    // Answers the messages that were new and are now stored.
    Messages receivedChatMessages(Messages& messages, bool history, LocalSessionModel& session, ChatContext* chat);
    // The same, without copying the batch: the answer is `messages` itself when every one
    // of them was new, as nearly always, else `fresh`, which holds copies of the new ones.
    // newToTheStore: the caller knows none of them is stored and none is met twice.
    const Messages& storeReceivedMessages(Messages& messages, bool history, LocalSessionModel& session,
                                          ChatContext* chat, Messages& fresh, bool newToTheStore = false);
    // The acknowledgements of a received batch, held back while it is written.
    struct HeldAcknowledgements
    {
        AckEntries receipts;
        AckEntries readMarks;
    };
    // While a received batch is written in one transaction, its acknowledgements to the
    // server gather instead of going out: takeAcknowledgements ends the gathering and
    // hands them over, to be sent once the batch is stored. A batch rolled back sends
    // none: the server delivers it again, or it is written again once the file is free.
    void holdAcknowledgements();
    HeldAcknowledgements takeAcknowledgements();
    void sendAcknowledgements(HeldAcknowledgements held);
    bool autoReadCurrentSession(const ChatContext* chat);
    // stored: the row of the same msgID, when there is one; the message is then no new one.
    bool prepareReceivedMessage(ChatMessageModel& message, LocalSessionModel& session, const ChatContext* chat,
                                ChatMessageModel* stored);
    void markMentionOfMe(ChatMessageModel& message, const LocalSessionModel& session);
    // newest: the session's newest message stored, when the caller has it.
    bool isAwaitingReply(const ChatMessageModel& lastMessage, const LocalSessionModel& session, int& unreadCount,
                         const ChatMessageModel* newest = nullptr);
    // session: the stored session as the caller just read it (changed here as stored),
    // else it is read here. stored: the messages of a batch just stored, unchanged since.
    void refreshRecentSession(u64 sessionNumber, const std::string& msgID, bool notify, Session session = nullptr,
                              const Messages* stored = nullptr);
    void updateMessagesOfSession(const Messages& messages, const LocalSessionModel& session);
    bool mergeExtraStr3(const ChatMessageModel& message);
    bool updateMessageExtraStr3(const std::string& msgID, const std::string& text);
    // The agent's own message that failed or still waits, made sending again; null for
    // any other message (a customer's, a notice, one delivered).
    std::shared_ptr<ChatMessageModel> resetMessageForResend(const std::string& msgID);
    void reportMessageEvent(const std::string& name, const ChatMessageModel& message);
    void runOnQueue(std::function<void()> task);

    // --- Read marks, revocation, replies, session actions ---------------------------

    // Reads the session's unread messages, in order with the other writes: the server is
    // told once the read is stored. True when rows were read now (session is then the row
    // as stored); a read that waits for the file is told and refreshed once it is stored.
    bool readSession(LocalSessionModel& session, bool refresh);
    // Writes at once: for callers inside a write of the store.
    bool readMessagesUpTo(LocalSessionModel& session, u64 mid);
    // {"uuid", "timestamp"} of the oldest unread message mentioning the agent (type-2
    // chats), else a null value.
    Json::Value unreadMessageAckJson(const ChatContext* chat);
    static bool isReplyMessage(const ChatMessageModel& message);
    void updateReplyMessage(u64 sessionNumber, u64 timestamp);
    // The callback runs on the main thread.
    void revokeMessage(ChatContext* chat, const std::string& msgID, CodeTextCallback callback);
    void revokeUpdateMessage(const std::string& msgID, const std::string& revokePin);
    void receivedRevokeMessages(const Messages& revokes, LocalSessionModel& session, bool history);
    static void markMessageRevoked(ChatMessageModel& message, u64 revokeTimestamp, const std::string& revokePin,
                                   const std::string& extraStr4);
    void inviteEvaluate(const std::string& sessionID, const std::string& text);
    // The callbacks run on the main thread.
    void transferGroup(const Session& session, const std::string& wapp, const std::string& venderId, u64 groupId,
                       const std::string& reason, const std::string& pid, const std::string& orderId, bool o2o,
                       CodeTextCallback callback);
    void transferPartern(const Session& session, const std::string& waiter, const std::string& reason,
                         const std::string& pid, const std::string& orderId, bool o2o, CodeTextCallback callback);

private:
    u64 nextSessionNumber();
    // May the revoke notice's revoker revoke the stored message?
    bool mayRevoke(const ChatMessageModel& stored, const std::string& revokePin) const;
    CodeTextCallback transferResult(const Session& session, CodeTextCallback callback);
    void reportWriteTime(u64 elapsedMs);
    // Stores text as the message's extraStr3 when take answers true for the stored row,
    // in order with the other writes, and refreshes it in the open chats once stored.
    bool changeExtraStr3(const std::string& msgID, std::function<bool(const ChatMessageModel&)> take,
                         const std::string& text);
    // A receipt (read: a read mark) to the server, now or once the held batch is kept.
    void acknowledge(bool read, const LocalSessionModel& session, const Messages& messages);

    const int m_chatKind;
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<ChatNetwork> m_network;
    std::shared_ptr<ChatStorage> m_storage;
    DelegateLink m_delegate;
    ILogicCallback* m_callback;
    u64 m_maxSessionNumber = 0;
    bool m_holdAcknowledgements = false;
    // The held entries of every session of the batch; sent packed together.
    HeldAcknowledgements m_heldAcknowledgements;
};

} // namespace chat
