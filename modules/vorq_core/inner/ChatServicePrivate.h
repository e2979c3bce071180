#pragma once

#include "vorq_core/chat/IChatDelegate.h"
#include "vorq_core/chat/IChatListener.h"
#include "vorq_core_export.h"

#include <QVector>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CoreContext;
class IChatUIListener;
class QAttachment;
class QAttachmentDownload;
class QAttachmentDownloadListObserver;
class QAttachmentDownloadObserver;
class QSessionInfo;
class SenderAvatarCache;
struct QNewMessageObserver;

namespace chat {
class ChatLogic;
class ChatModule;
struct AttachmentDownloadModel;
}
namespace waiter {
struct ProductModel;
}

// The chat service's private side: makes and keeps the chat module and its three chat
// logics, carries every chat notification to the open page on the main thread, keeps
// the observers, and answers the chat module as its delegate. The registry of open
// chats and the observers are used on the main thread only; the listener and delegate
// operations are called on the chat module's queues and only post. Holds the context
// weakly (the context owns the service).
class VORQ_CORE_EXPORT ChatServicePrivate : public chat::IChatListener,
                                            public chat::IChatDelegate,
                                            public std::enable_shared_from_this<ChatServicePrivate>
{
public:
    explicit ChatServicePrivate(std::shared_ptr<CoreContext> context);
    ~ChatServicePrivate();
    ChatServicePrivate(const ChatServicePrivate&) = delete;
    ChatServicePrivate& operator=(const ChatServicePrivate&) = delete;

    // Makes the module, its chat logics (4, 1, 2) and the sender cache, and joins the
    // core's user change, authentication, quit and leave-message switch; once.
    void init();

    std::shared_ptr<CoreContext> context() const { return m_context.lock(); }
    std::shared_ptr<chat::ChatModule> chatModule() const { return m_chatModule; }

    // --- Open chats (main thread) -------------------------------------------------------
    // The session list's id of the chat's session, which a transfer takes out of the list.
    void addChatListener(int sessionType, const std::string& chatId, IChatUIListener* listener,
                         const QString& sessionID = QString());
    void removeChatListener(std::string chatId);
    bool existChatID(const std::string& chatId) const;
    IChatUIListener* chatUIListener(const std::string& chatId) const;
    std::shared_ptr<chat::ChatLogic> chatLogic(int sessionType) const;
    std::shared_ptr<chat::ChatLogic> chatLogicWithChatID(const std::string& chatId) const;
    // The session list's id of the chat's session; empty for a chat not open.
    QString sessionIDOfChat(const std::string& chatId) const;
    void clearChatSenders(const std::string& chatId);
    void changeApplicationActive(bool active);

    // --- Observers (main thread) --------------------------------------------------------
    bool addNewMessageObserver(QNewMessageObserver* observer);
    void removeNewMessageObserver(QNewMessageObserver* observer);
    // Any thread: tells the observers, on the main thread, that the session was read
    // and, with a reminder kind above 0, answered.
    void notifyNewMessage(const chat::LocalSessionModel& session, int reminderKind);
    void addAttachmentDownloadListObserver(int sessionType, QAttachmentDownloadListObserver* observer);
    void removeAttachmentDownloadListObserver(int sessionType, QAttachmentDownloadListObserver* observer);
    void addAttachmentDownloadObserver(QAttachmentDownload download, QAttachmentDownloadObserver* observer);
    void removeAttachmentDownloadObserver(int sessionType, u64 downloadID, QAttachmentDownloadObserver* observer);
    // The token of the red-packet observer the module holds (0 for none), and the last
    // one handed out.
    u64 redPacketObserverToken = 0;
    u64 lastRedPacketObserverToken = 0;

    // --- Conversions --------------------------------------------------------------------
    static std::vector<chat::AttachmentDownloadModel> toAttachmentDownloadModels(
        const QVector<QAttachmentDownload>& downloads);
    static void toAttachmentDownload(const chat::AttachmentDownloadModel& row, QAttachmentDownload& out);
    static void toAttachments(const std::vector<chat::ChatMessageModel>& messages, QVector<QAttachment>& out);

    // --- Session-list rules of the delegate ---------------------------------------------
    // The reminder kind of a session's last message: 0 while the customer still waits
    // and the message is not the agent's reply; else 4 recommendation, 3 answered by the
    // agent, 5 call-waiter mark, 7 AI source, 2 any other.
    static int reminderKind(const chat::ChatMessageModel& message, bool keepWaiting);
    // The reply type a send mark gives: "true" 6, "false" 5, "recommend" 4, else 0.
    static int replyTypeOfMarker(const std::string& marker);
    // The product card a message keeps as its local data; "buttons" only when the
    // product's buttons are JSON.
    static Json::Value productLocalData(const waiter::ProductModel& product, const std::string& buId,
                                        const std::string& channelTag, const std::string& venderID);

    // --- chat::IChatListener (on a "chat logic" queue) ----------------------------------
    void firstPageMessages(const std::vector<chat::SenderInfo>& senders, const Json::Value& messages,
                           const Json::Value& extra, bool flag, const std::string& chatId) override;
    void scrollToMessage(const std::string& locateMsgId, unsigned long long locatePosition,
                         const std::string& keyword, const std::string& chatId) override;
    void pullDownMessages(const std::vector<chat::SenderInfo>& senders, const Json::Value& messages, bool flag,
                          const std::string& chatId) override;
    void appendNewMessages(const std::vector<chat::SenderInfo>& senders, chat::PageMessages messages, int flag,
                           const std::string& chatId) override;
    void statusChangeWithMessages(const Json::Value& messages, const std::string& chatId) override;
    void revokedMessage(const Json::Value& messages, const std::string& chatId) override;
    void keytypingMessage(const std::string& chatId) override;
    void showRecommendAnswer(const Json::Value& first, const Json::Value& second, const Json::Value& third,
                             const std::string& chatId) override;
    void showRecommendPanel(const Json::Value& value, const std::string& chatId) override;
    void showMessagesByMsgId(const Json::Value& messages, const std::string& chatId) override;
    void sendersAvatarPath(const std::string& chatId, const std::vector<chat::SenderInfo>& senders) override;

    // --- chat::IChatDelegate (on the chat module's queues) ------------------------------
    std::string makeSessionID(const std::string& venderId, int sessionType, const std::string& appId,
                              const std::string& pin) override;
    bool isVenderMode() override;
    void receivedConsultMessages(const std::vector<std::shared_ptr<chat::ConsultationParameter>>& parameters) override;
    void updateReplyType(const chat::LocalSessionModel& session, const std::string& isCallWaiter) override;
    void didSendMessage(const chat::LocalSessionModel& session) override;
    void queryProduct(int sessionType, const std::string& msgID, const std::string& pid, const std::string& buId,
                      const std::string& channelTag, const std::string& venderID) override;
    void updateLastMessage(const chat::LocalSessionModel& session, const chat::ChatMessageModel& message,
                           const chat::LastMessageOption& option) override;
    void receivingBatch(bool begins) override;
    void noLastMessage(const std::string& sessionId, int sessionType) override;
    void querySessionStatus(const chat::LocalSessionModel& session, const chat::ChatMessageModel& message) override;
    void showRiskPrompt(const std::string& text2, const std::string& message, const std::string& text3,
                        const std::string& text4, const std::string& sid, int code,
                        const std::string& customerPin) override;
    void showInspectionPrompt(const std::string& msgID, const std::string& content, const std::string& text2,
                              const std::string& message, const std::string& text3, const std::string& text4,
                              const std::string& sid, const std::string& customerPin) override;
    void showNegativeServicePrompt(const std::string& msgID, const std::string& content, const std::string& text,
                                   const std::string& reason, const std::string& title,
                                   const std::string& toastContent) override;
    std::string maskCustomerName(const std::string& appId, const std::string& name) override;
    void performance(const std::string& kind, bool info, const std::string& message) override;
    void performance(bool info, const std::string& message) override;
    void performance(std::string level, const std::string& kind, const std::string& message) override;
    void sendMessagePointer(const std::string& msgID, const std::string& pin, const std::string& appId) override;
    void sendMessageAck(const std::string& msgID, int code, int value, const std::string& text) override;
    void recvMessagePointer(const std::string& text1, const std::string& text2, const std::string& text3,
                            const std::string& text4, const std::string& text5, bool flag) override;
    void roamingMessagePointer(const std::string& customerPin, u64 startTime, int failed, int stage,
                               const std::string& text) override;
    void showMessagePointer(const std::string& msgID, const std::string& ownerAppID,
                            const std::string& ownerPin) override;
    void databasePerformance(int state) override;
    bool checkRollback(const std::string& key) override;
    void epPoint(const std::string& eventId, const std::string& page) override;
    using chat::IChatDelegate::performance;

private:
    // The sender entries new to the chat, or null.
    Json::Value newSenders(const std::string& chatId, const std::vector<chat::SenderInfo>& senders) const;
    // Runs the delivery on the main thread with the chat's page while this object lives.
    void deliver(const std::string& chatId, std::function<void(IChatUIListener&)> delivery);
    // Runs the delivery on the main thread while this object lives; during a received
    // batch, with the batch's others, once it ends.
    void postToMain(std::function<void(ChatServicePrivate&)> delivery);
    void holdDeliveries(bool begins);
    void notifyReceivedNewMessage(const QSessionInfo& info, const std::string& text);
    void itemsChanged(const std::vector<chat::AttachmentDownloadModel>& rows);

    std::weak_ptr<CoreContext> m_context;
    std::shared_ptr<chat::ChatModule> m_chatModule;
    std::shared_ptr<SenderAvatarCache> m_senderAvatarCache;
    std::map<int, std::shared_ptr<chat::ChatLogic>> m_chatLogics; // written by init only
    struct OpenChat
    {
        int sessionType = 0;
        QString sessionID;
        IChatUIListener* listener = nullptr;
    };
    std::map<std::string, OpenChat> m_chatContexts;
    std::uint8_t m_applicationActive = 0xFF; // neither true nor false: the first call applies
    std::vector<QNewMessageObserver*> m_newMessageObservers;
    std::map<int, QAttachmentDownloadListObserver*> m_downloadListObservers; // by session kind
    std::map<u64, QAttachmentDownloadObserver*> m_downloadObservers;
};
