#pragma once

#include "vorq_business/chat/inner/DelegateLink.h"

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CloudStorageService;
namespace Json {
class Value;
}

namespace chat {

class ChatContext;
class ChatLogicPrivate;
class ChatNetwork;
class ChatSerializer;
struct AiRecommendModel;
struct AttachmentDownloadModel;
struct ChatLogicSettings;
struct ChatMessageModel;
struct DownloadAttachmentObserver;
struct LocalSessionModel;
struct ReadAckEntry;
struct ReceiveCache;
struct RecommendModel;
struct TranslateModel;
struct WaiterAssistantObserver;

// The front of the chat logic of one chat kind (4 consultations, 1 one-to-one chats,
// 2 groups). Every operation copies its arguments into a task on the kind's "chat
// logic" queue and returns at once; a task runs only while this object lives. Callers'
// callbacks are answered on the main thread unless an operation says "on the queue".
// Owned by a shared pointer.
class VORQ_CORE_EXPORT ChatLogic : public std::enable_shared_from_this<ChatLogic>
{
public:
    using IntCallback = std::function<void(int)>;
    using CodeTextCallback = std::function<void(int, std::string)>;
    using JsonCallback = std::function<void(const Json::Value&)>;
    // On the queue: (chat kind, sessionID, the messages).
    using MediaCallback = std::function<void(int, const std::string&, const std::vector<ChatMessageModel>&)>;
    // On the queue: the matching messages and their sessions by session number.
    using SearchCallback = std::function<void(std::map<u64, LocalSessionModel>, std::vector<ChatMessageModel>)>;
    // (path, size, thumbnail path)
    using ImagePathCallback = std::function<void(std::string, u64, const std::string&)>;
    // (pin, app) of the customer.
    using SentCallback = std::function<void(const std::string&, const std::string&)>;
    // On the queue: (flag 0 normal, 1 slow, 2 failed; messages older, younger than 30 days).
    using CacheSizeCallback = std::function<void(int, u64, u64)>;

    ChatLogic(int sessionType, std::shared_ptr<ChatNetwork> network, std::shared_ptr<CloudStorageService> cloud,
              std::shared_ptr<ChatSerializer> serializer, DelegateLink delegate);
    ChatLogic(int sessionType, std::shared_ptr<ChatNetwork> network, std::shared_ptr<CloudStorageService> cloud,
              std::shared_ptr<ChatSerializer> serializer, DelegateLink delegate, const ChatLogicSettings& settings);
    ~ChatLogic();
    ChatLogic(const ChatLogic&) = delete;
    ChatLogic& operator=(const ChatLogic&) = delete;

    int sessionType() const;

    // --- Open chats and loading ---------------------------------------------------------

    // Takes the context over (once registered); answers its chat id at once, empty for
    // a null context or one without owner.
    std::string addChatContext(ChatContext* context);
    void removeChatContext(const std::string& chatId);
    void loadFirstPage(const std::string& chatId, const std::string& locateMsgId, u64 locatePosition,
                       const std::string& keyword);
    void pullDownRefresh(const std::string& chatId);
    void queryMoreHistory(const std::string& chatId);
    void queryHistoryWithRange(const std::string& chatId, u64 begin, u64 end);
    void loadMessagesByMsgId(const std::string& chatId, const std::vector<std::string>& msgIDs);
    void mediaMessages(const std::string& chatId, const std::string& msgId, bool imagesAndVideos,
                       MediaCallback callback);
    void searchMessage(const std::string& chatId, const std::string& keyword, int limit, JsonCallback callback);
    void searchMessage(const std::string& keyword, int limit, SearchCallback callback);
    void queryMessages(const std::string& chatId, const std::string& sessionID, int contentType, u64 timestamp,
                       int pageSize, bool older, JsonCallback callback);
    void scrollToMessage(const std::string& chatId, const std::string& msgId, u64 target);
    void clearScreen(const std::string& chatId);
    void imageFilePath(const std::string& msgId, ImagePathCallback callback);
    void showMessagePointer(const std::string& chatId, const std::string& msgId);

    // --- Lifecycle ----------------------------------------------------------------------

    // callback: the chat database's error reports.
    void changeCurrentUser(const std::string& pin, const std::string& app, u64 time, const std::string& dataPath,
                           IntCallback callback);
    void authSucceed();
    void changeApplicationActive(bool active);
    void changeRemindSetting(int value);
    // Runs what is queued, then quits the queue and closes chat.db; returns once done.
    void quit();
    // Drops held on the queue, after what is queued: what the queue made (the pages'
    // deliveries) is freed by its own thread at a fraction of the main thread's cost.
    void releaseOnQueue(std::shared_ptr<const void> held);

    // --- Sending ------------------------------------------------------------------------

    // The input box's parts; callback only on failures, the first of which ends the send;
    // accepted once every part went into the chat.
    void sendMessageByJson(const std::string& chatId, const std::string& quoteMsgId, const Json::Value& content,
                           const std::string& isCallWaiter, const std::string& chatInfo, IntCallback callback,
                           std::function<void()> accepted);
    void sendMessageByPin(const std::string& customerPin, const std::string& customerAppId,
                          const std::string& venderId, const Json::Value& content, const std::string& isCallWaiter,
                          const std::string& chatInfo, IntCallback callback);
    void sendImage(const std::string& chatId, const std::string& path, IntCallback callback);
    void sendImages(const std::string& chatId, const std::vector<std::string>& paths, IntCallback callback);
    void sendFile(const std::string& chatId, const std::string& path, IntCallback callback);
    void sendVideo(const std::string& chatId, const std::string& path, IntCallback callback);
    // Pictures or videos already on the file service; 1 when every one went out, else -1.
    void sendMessages(const std::string& chatId, const std::string& json, IntCallback callback);
    void sendMessage(const std::string& venderId, const std::string& json, int msgFlag,
                     const std::string& isCallWaiter, const std::string& source, SentCallback callback);
    void sendMessageByApi(const std::string& chatId, const std::string& venderId, const std::string& functionId,
                          const std::string& data, CodeTextCallback callback);
    void sendRedPacket(const std::string& chatId, const std::string& redPacketId, const std::string& title,
                       const std::string& remark);
    // callback: as the chat network answers it.
    void sendRedPacketHttpRequest(const std::string& requestId, const std::string& functionId,
                                  const Json::Value& params,
                                  std::function<void(int, const std::string&, const std::string&)> callback);
    // At most one notice per open chat in 5000 ms.
    void sendKeyTyping(const std::string& chatId, int realType);
    void resendMessage(const std::string& chatId, const std::string& msgId);
    void resendRiskMessages(const std::string& chatId, const std::string& msgId);
    void resendNegativeServiceMessage(const std::string& chatId, const std::string& msgId);
    void cancelNegativeServiceMessage(const std::string& chatId, const std::string& msgId);
    void addSendMessageObserver(std::function<void(const std::string&)> observer);
    void removeSendMessageObserver();

    // --- Attachments, transfers and the rest --------------------------------------------

    void downloadAttachments(const std::string& msgId);
    void downloadAttachments(const std::vector<AttachmentDownloadModel>& entries);
    // (kind, remote address, local path)
    void openAttachments(const std::string& msgId, std::function<void(int, std::string, const std::string&)> callback);
    void saveAttachments(const std::string& msgId, const std::string& target);
    // A message still sending is stored as failed.
    void cancelAttachments(const std::string& msgId);
    void cancelDownloadAttachments(const std::vector<u64>& downloadIDs);
    void delDownloadAttachments(const std::vector<u64>& downloadIDs);
    void retryDownloadAttachments(const std::vector<u64>& downloadIDs);
    void addAttachmentDownloadObserver(u64 downloadID, int state);
    // Empty: stops the reports.
    void setAttachmentDownloadListObserver(std::shared_ptr<DownloadAttachmentObserver> observer);
    void transferPartern(const std::string& chatId, const std::string& waiterPin, const std::string& reason,
                         const std::string& pid, const std::string& orderId, int flag, CodeTextCallback callback);
    void transferGroup(const std::string& chatId, const std::string& wappId, const std::string& venderId,
                       u64 groupId, const std::string& reason, const std::string& pid, const std::string& orderId,
                       int flag, CodeTextCallback callback);
    void inviteEvaluate(const std::string& chatId, const std::string& text);
    // -1 when the message is not stored; otherwise the chat network's code.
    void grabRedPacket(const std::string& msgId, IntCallback callback);
    void queryRedPacket(const std::string& msgId, int page, IntCallback callback);
    void getRedPacketInfo(const std::string& chatId, const std::string& msgId,
                          std::function<void(const std::string&)> callback);
    void updateRedPacketStatus(const std::string& msgId, int state);
    void recommendOperate(const std::string& chatId, const std::string& operation, const std::string& sessionID,
                          const std::string& json, std::function<void(int, int)> callback);
    void getLastRecommendData(const std::string& appID, const std::string& pin, JsonCallback callback);
    void updateRecommend(const std::string& json, const std::string& answerID);
    void addNoticeAssistant(std::shared_ptr<WaiterAssistantObserver> observer);
    void deleteNoticeAssistant(const std::string& json);
    void switchTrusteeshipState(const std::string& chatId, std::function<void(int, std::string, int)> callback);
    void retranslateMessage(const std::string& chatId, const std::string& msgId);
    void revokeMessage(const std::string& chatId, const std::string& msgId, CodeTextCallback callback);
    void updateMessageLocalData(const std::string& msgId, const Json::Value& data);
    void requestMagicianChange(const std::string& msgId, const std::string& app, const std::string& pin,
                               const std::string& content, CodeTextCallback callback);

    // --- Receive entry points and storage maintenance -----------------------------------

    void receiveMessages(const std::vector<std::shared_ptr<ReceiveCache>>& caches);
    void receiveRiskMessages(const std::vector<ChatMessageModel>& messages);
    void receiveReadAcks(const std::map<std::string, ReadAckEntry>& acks);
    void receiveNoticeAssistant(const RecommendModel& recommend);
    void receiveTranslateResult(const std::vector<TranslateModel>& results);
    void receiveAiRecommends(const std::map<std::string, std::vector<AiRecommendModel>>& recommends);
    void receiveTrusteeshipState(const std::string& sessionID, int state, u64 time);
    void receiveKeyTyping(const std::string& sessionID);
    void saveEnterpriseMessage(const std::shared_ptr<LocalSessionModel>& session, const ChatMessageModel& message);
    // callback: 1 when every step succeeded, else -1; the database is compacted only
    // when a callback is given.
    void cleanCaches(u64 before, bool sessionAndMessage, bool attachment, IntCallback callback);
    // With probe, a write of chat.db first: the callback's flag is 0 when it was quick, 1
    // slow, 2 failed, 3 kept back for a file another program holds.
    void checkMessageCacheSize(int probe, CacheSizeCallback callback);
    // On the queue: true when damaged.
    void checkForDamage(std::function<void(bool damaged)> callback);
    void closeSession(const std::vector<LocalSessionModel>& sessions);
    // Sessions whose newest stored message is older than their maxMid get it from the
    // server; the session list then hears of it as their last message.
    void pullLastMessages(const std::vector<LocalSessionModel>& sessions);
    // On the queue: 1 removed, 0 not stored, -1 a delete failed.
    void removeSession(const std::string& sessionID, IntCallback callback);
    void revokeUpdateMessage(const std::string& sessionID, const std::string& msgId, const std::string& revokePin);
    void groupTipMessage(const std::string& groupId, const std::string& text);
    void changeDesignerVenderID(const std::string& venderId);
    void changeRobotAssistanceStatus(bool on);

private:
    void runOnQueue(std::function<void()> task);
    // Steps on the queue.
    void sendTextMessage(const std::string& chatId, const std::string& text, u64 replyRoot,
                         const std::string& replyInfo, const Json::Value& atUsers, const std::string& isCallWaiter,
                         const std::string& chatInfo, std::function<void()> onSent);
    void sendTextMessageByPin(const std::string& customerPin, const std::string& customerAppId,
                              const std::string& venderId, const std::string& text, const std::string& isCallWaiter,
                              const std::string& chatInfo);
    // False when the picture could not be built (the callback heard why).
    bool sendImageMessage(const std::string& chatId, const std::string& path, const std::string& url,
                          IntCallback callback);
    void sendPathMessage(const std::string& chatId, const std::string& path, bool video, IntCallback callback);
    bool checkRepeatSending(const std::string& chatId, const std::string& text, const IntCallback& callback);
    bool checkRepeatSendingByPin(const std::string& customerPin, const std::string& customerAppId,
                                 const std::string& venderId, const std::string& text, const IntCallback& callback);
    std::shared_ptr<LocalSessionModel> customerSession(const std::string& customerPin,
                                                       const std::string& customerAppId,
                                                       const std::string& venderId);
    void resend(const std::string& msgId, bool risk);
    // The session ids of the open chats, which a clean-up keeps.
    std::vector<std::string> openSessionIDs() const;

    std::shared_ptr<ChatLogicPrivate> d;
    std::shared_ptr<ChatNetwork> m_network;
    DelegateLink m_delegate;
    std::vector<std::string> m_openChats; // chat ids registered here; on the queue
};

} // namespace chat
