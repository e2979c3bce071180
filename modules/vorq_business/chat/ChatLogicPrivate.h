#pragma once

#include "vorq_business/chat/inner/DelegateLink.h"

#include "vorq_business/chat/ChatSendQueue.h"
#include "vorq_core/chat/IChatListener.h"
#include "vorq_core/chat/ILogicCallback.h"

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CloudStorageService;
class SerialQueue;
namespace Json {
class Value;
}

namespace chat {

class AiRecommendProcessor;
class AttachmentProcessor;
class CacheDirectory;
class ChatNetwork;
class ChatProcessor;
class ChatRoaming;
class ChatSerializer;
class ChatStorage;
class HistoryMessageQuery;
class ModelConverter;
class TranslateProcessor;
struct AiRecommendModel;
struct ReadAckEntry;
struct ReceiveCache;
struct RecommendModel;

struct VORQ_CORE_EXPORT ChatLogicSettings
{
    SendQueueSettings send;
    u64 negativeCheckMs = 500; // the longest a checked reply waits for the server
    u64 scrollTickMs = 200;    // paging towards a scroll target
    std::string videoCoverProgram; // the cover extractor; the one beside the executable when empty
};

// The working core of one chat kind (4 consultations, 1 one-to-one, 2 groups): its
// chat.db, cache folders, converter, processors and send queue, and the registry of its
// open chats. Every operation, and every ILogicCallback call, runs on its own "chat
// logic" queue (queue()); none is safe from another thread. Owned by one shared
// pointer (timers and answers hold weak references).
class VORQ_CORE_EXPORT ChatLogicPrivate : public ILogicCallback,
                                          public std::enable_shared_from_this<ChatLogicPrivate>
{
public:
    using Messages = std::vector<ChatMessageModel>;
    using Session = std::shared_ptr<LocalSessionModel>;
    using DoneCallback = std::function<void()>;
    // On the main thread: (pin, app) of the customer, both empty when nothing was sent.
    using SendJsonCallback = std::function<void(const std::string& pin, const std::string& app)>;
    using JsonCallback = std::function<void(const Json::Value&)>;
    using TextCallback = std::function<void(const std::string&)>;
    using CodeTextCallback = std::function<void(int code, const std::string& text)>;
    // On the chat logic queue: (chat kind, sessionID, messages).
    using MediaCallback = std::function<void(int, const std::string&, const std::vector<ChatMessageModel>&)>;

    ChatLogicPrivate(int sessionType, std::shared_ptr<ChatNetwork> network, std::shared_ptr<CloudStorageService> cloud,
                     std::shared_ptr<ChatSerializer> serializer, DelegateLink delegate,
                     ChatLogicSettings settings = ChatLogicSettings());
    ~ChatLogicPrivate();
    ChatLogicPrivate(const ChatLogicPrivate&) = delete;
    ChatLogicPrivate& operator=(const ChatLogicPrivate&) = delete;

    // --- Components (for the front) -------------------------------------------------

    int sessionType() const { return m_sessionType; }
    const std::shared_ptr<SerialQueue>& queue() const { return m_queue; }
    const std::shared_ptr<ChatStorage>& storage() const { return m_storage; }
    const std::shared_ptr<CacheDirectory>& cacheDirectory() const { return m_cacheDirectory; }
    const std::shared_ptr<ModelConverter>& modelConverter() const { return m_modelConverter; }
    const std::shared_ptr<ChatProcessor>& chatProcessor() const { return m_chatProcessor; }
    const std::shared_ptr<AttachmentProcessor>& attachmentProcessor() const { return m_attachmentProcessor; }
    const std::shared_ptr<ChatSendQueue>& sendQueue() const { return m_sendQueue; }
    const std::shared_ptr<ChatRoaming>& roaming() const { return m_roaming; }
    const std::shared_ptr<HistoryMessageQuery>& historyQuery() const { return m_historyQuery; }
    const std::shared_ptr<TranslateProcessor>& translateProcessor() const { return m_translateProcessor; }
    const std::shared_ptr<AiRecommendProcessor>& aiRecommendProcessor() const { return m_aiRecommendProcessor; }

    // --- Lifecycle and open chats ---------------------------------------------------

    // Takes ownership; a context whose session cannot be made is deleted at once.
    void addChatContext(ChatContext* context);
    void removeChatContext(const std::string& chatId);
    std::vector<ChatContext*> chatContextsWithSessionNumber(u64 sessionNumber) const;
    // The first of them (what chatContextWithSessionID finds), without a walk over every chat.
    ChatContext* firstChatOfSession(u64 sessionNumber) const;
    void authSucceed();
    void changeApplicationActive(bool active);
    // loginTime: server time of the login answer, 0 without one. callback: the database's
    // error callback (consultations only).
    void changeCurrentUser(const std::string& appID, const std::string& pin, u64 loginTime,
                           const std::string& userPath, std::function<void(int)> callback);
    // The current-session reminder setting answered by logicState().
    void setRemindSetting(int value) { m_currentSessionReminded = value; }
    // Account logout: closes chat.db and quits the queue.
    void quit();
    // Runs the task now when the user's chat.db is open, else once the next change of
    // user opens it: a send that comes between a login and its switch to the user's store
    // would find no store to write its session to.
    void whenStoreOpen(DoneCallback task);

    // --- Outgoing -------------------------------------------------------------------

    // Stores the new message, then sends it (a plain text reply after the negative-service
    // check). done: once it has been handed on, held back or refused.
    void sendChatMessage(ChatMessageModel& message, DoneCallback done);
    void sendMessageOrUpload(ChatMessageModel& message, bool resend);
    // The agent's answer to a held-back reply.
    void resendNegativeServiceMessage(const std::string& msgID);
    void cancelNegativeServiceMessage(const std::string& msgID);
    // A failed message the caller has reset for sending.
    void resendMessage(ChatMessageModel& message);
    // A message given as JSON by a service caller (a page), only to a customer the agent
    // has a session with; kind: the reply tag, empty for none. Answers (pin, app), both
    // empty when refused.
    void sendMessage(const std::string& venderId, const std::string& json, int flag, const std::string& kind,
                     const std::string& source, SendJsonCallback callback);
    // Reuses the upload of the same picture file sent within 8 hours.
    void cacheImageFile(ChatMessageModel& message, const std::string& localPath);

    // --- Incoming -------------------------------------------------------------------

    void receiveMessages(std::vector<std::shared_ptr<ReceiveCache>> caches);
    // Keeps the new messages of a batch that waits for the file, read as stored, shows them
    // in their open chats, and appends their ids to kept.
    void keepWaitingBatch(const std::vector<std::shared_ptr<ReceiveCache>>& caches, std::vector<std::string>& kept);
    Messages withStoredRowsOffPage(const ChatContext& chat, const ReceiveCache& cache, const Messages& newlyStored,
                                   const std::unordered_set<std::string>& early);
    // The stored rows of the batch's sessions, by sessionID, in one statement.
    std::map<std::string, Session> storedSessionsOf(const std::vector<std::string>& sessionIDs);
    // stored: the session's row when the caller read it already with others. Given
    // peerReadToWrite, a new peer read mark is left for the caller to write with the row.
    Session receiveChatSession(const Session& incoming, Session stored = nullptr, bool* peerReadToWrite = nullptr);
    void receiveRiskMessages(const Messages& models);
    void receiveReadAcks(const std::map<std::string, ReadAckEntry>& acks);
    void receiveNoticeAssistant(const RecommendModel& recommend);
    void saveEnterpriseMessage(const Session& session, const ChatMessageModel& message);
    void revokeUpdateMessage(const std::string& sessionID, const std::string& msgID, const std::string& revokePin);
    void retranslateMessage(const std::string& chatId, const std::string& msgID);
    // callback: failures only, on the main thread.
    void requestMagicianChange(const std::string& msgID, const std::string& app, const std::string& pin,
                               const std::string& content, CodeTextCallback callback);
    void scrollToMessage(const std::string& chatId, const std::string& msgID, u64 timestamp);
    void groupTipMessage(const std::string& sessionID, const std::string& text);
    void updateRedPacketStatus(const std::string& msgID, int state);

    // --- Pages ----------------------------------------------------------------------

    // Appends the page objects of a session's messages to out; false without the session.
    // session: the stored session as the caller just read it, else it is read here.
    bool convertMessages(ChatContext* chat, u64 sessionNumber, const Messages& messages, Json::Value& out,
                         const LocalSessionModel* session = nullptr);
    // The same as the array's text, closed, its count the objects written.
    bool convertMessages(ChatContext* chat, u64 sessionNumber, const Messages& messages, PageMessages& out,
                         const LocalSessionModel* session = nullptr);
    void appendMessageToChats(const ChatMessageModel& message, int kind);
    void appendMessagesToSession(const Messages& messages, int kind, u64 sessionNumber,
                                 const LocalSessionModel* session = nullptr);
    void loadFirstPage(const Session& session, ChatContext* chat);
    void showPullDownMessages(ChatContext* chat);
    void collectSenders(const Messages& messages, std::vector<SenderInfo>& out) const;
    void sendersAvatarPath(const std::string& chatId, const Messages& messages);
    void showMessagePointer(u64 sessionNumber, const std::string& msgID);

    // --- Queries --------------------------------------------------------------------

    // type: 0 every message, 1 files, 2 pictures and videos. callback: on the main thread.
    void queryMessages(const std::string& chatId, const std::string& sessionID, int type, u64 timestamp, int count,
                       bool older, JsonCallback callback);
    void getMessagesByMsgId(ChatContext* chat, const std::vector<std::string>& msgIDs);
    void loadMediaMessages(const std::string& sessionID, const std::string& msgID, u64 timestamp,
                           bool imagesAndVideos, bool before, MediaCallback callback);
    // callback: on the main thread, the empty text when there is no red packet to tell.
    void getRedPacketInfo(const std::string& chatId, const std::string& msgID, TextCallback callback);

    // --- Refresh --------------------------------------------------------------------

    void refreshMessagesStatus(const Messages& messages, ChatContext* chat);
    void refreshMessage(const std::string& msgID);
    void updatePeerReadMid(const std::string& sessionID, u64 readMid);
    // Fails the stored messages left sending by the previous user or run.
    void loadDeliveringMessage();

    // --- ILogicCallback -------------------------------------------------------------

    std::string makeSessionID(const std::string& venderID, int sessionType, const std::string& ownerAppID,
                              const std::string& ownerPin) override;
    int logicState() override;
    void updateLastMessage(const LocalSessionModel& session, const ChatMessageModel& message,
                           const LastMessageOption& option) override;
    void clearLastMessage(const std::string& sessionID, int sessionType) override;
    void refreshRecentSession(u64 sessionNumber) override;
    void refreshPeerReadMessages(const LocalSessionModel& session, u64 previousPeerReadMid) override;
    void refreshSessionMessages(u64 sessionNumber, const Messages& messages) override;
    void refreshChangedMessage(const ChatMessageModel& message) override;
    void sendMessage(const ChatMessageModel& message) override;
    void messageChanged(const ChatMessageModel& message) override;
    void revokedMessages(u64 sessionNumber, const Messages& messages) override;
    void querySessionStatus(const LocalSessionModel& session, const ChatMessageModel& message) override;
    void appendMessages(ChatContext* chat, const Messages& messages, int kind) override;
    void appendMessages(ChatContext* chat, const Messages& messages, int kind, const LocalSessionModel* session);
    void refreshQuotingMessages(u64 sessionNumber, const Messages& messages) override;
    void insertLocalTextMessage(const LocalSessionModel& session, const std::string& text) override;
    void insertTipMessage(const LocalSessionModel& session, const std::string& text, const std::string& extra,
                          bool withExtra) override;
    void insertLocalTip(const LocalSessionModel& session, int tip) override;
    void receivedRoamingMessages(std::shared_ptr<ChatRoamingRequest> request, int code, bool end,
                                 Messages messages) override;
    void receivedChatMessages(std::shared_ptr<ChatRoamingRequest> request, Messages messages) override;
    void receivedHistoryMessages(std::shared_ptr<ChatRoamingRequest> request, int code, bool more,
                                 Messages messages) override;
    // Stores fetched history (no acknowledgement) in order with the other writes; shown
    // then runs with what of it was new, once stored or failed.
    void storeHistory(const std::shared_ptr<ChatRoamingRequest>& request, Messages messages,
                      std::function<void(const Messages& stored)> shown);
    ChatContext* chatContextWithSessionID(const std::string& sessionID) override;
    ChatContext* chatContext(const std::string& chatId) override;

private:
    struct NegativeCheck;

    void sendDirectly(ChatMessageModel& message);
    void checkNegativeServiceBeforeSend(ChatMessageModel& message, DoneCallback done);
    void finishNegativeCheck(const std::shared_ptr<NegativeCheck>& check, bool negative, const std::string& reason,
                             const std::string& title, const std::string& content);
    void negativeCheckTimedOut(const std::shared_ptr<NegativeCheck>& check);
    // convertMessages into one of array or text.
    bool convertEach(ChatContext* chat, u64 sessionNumber, const Messages& messages, const LocalSessionModel* known,
                     Json::Value* array, PageMessages* text);
    // The per-message steps of convertMessages, appended to array or text; byMid: the
    // page's own messages; the missing quotes are collected for one server query.
    // recommends: the stored recommendations of the page's messages, by msgID;
    // withChatInfo: ModelConverter::showsChatInfo's answer for the batch.
    void convertInto(ChatContext* chat, const LocalSessionModel& session, const ChatMessageModel& message,
                     bool withChatInfo, const std::map<u64, const ChatMessageModel*>& byMid,
                     const std::map<std::string, AiRecommendModel>& recommends, Json::Value* array,
                     PageMessages* text, Json::Value& missingQuotes);
    void markOldest(ChatContext& chat, const Messages& page) const;
    void showFirstPage(const Session& session, const Messages& page, ChatContext* chat);
    void startScrollTimer(ChatContext* chat);
    void showMoreMessage(const std::string& chatId, u64 timerId);
    void showPullDownPage(const Messages& page, ChatContext* chat);
    void showRoamingMessages(ChatContext* chat);
    void insertLocalMessage(const LocalSessionModel& session, int contentType, const std::string& text,
                            const std::string& extra, bool withExtra, int flag = 0);

    const int m_sessionType;
    DelegateLink m_delegate;
    const ChatLogicSettings m_settings;
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<ChatNetwork> m_network;
    std::shared_ptr<ChatStorage> m_storage;
    std::shared_ptr<CacheDirectory> m_cacheDirectory;
    std::shared_ptr<ModelConverter> m_modelConverter;
    std::shared_ptr<ChatProcessor> m_chatProcessor;
    std::shared_ptr<AttachmentProcessor> m_attachmentProcessor;
    std::shared_ptr<ChatSendQueue> m_sendQueue;
    std::shared_ptr<ChatRoaming> m_roaming;
    std::shared_ptr<HistoryMessageQuery> m_historyQuery;
    std::shared_ptr<TranslateProcessor> m_translateProcessor;
    std::shared_ptr<AiRecommendProcessor> m_aiRecommendProcessor;
    std::vector<ChatContext*> m_chatContexts; // owned; reception chats newest first, history views last
    // The same chats by session number, in the same order: the receive path asks for a
    // session's chats several times for every session of a batch.
    std::unordered_map<u64, std::vector<ChatContext*>> m_chatsBySessionNumber;
    int m_currentSessionReminded = 1;
    std::map<u64, u64> m_scrollTargets; // sessionNumber -> timestamp (ms)
    std::string m_userPath;
    std::vector<DoneCallback> m_waitingForStore; // at most kMaxWaitingForStore
};

} // namespace chat
