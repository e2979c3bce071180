#pragma once

#include "vorq_base/Types.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core_export.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ChatServicePrivate;
class CoreContext;
class IChatUIListener;
class QAttachment;
class QAttachmentDownload;
class QAttachmentDownloadListObserver;
class QAttachmentDownloadObserver;
namespace Json {
class Value;
}

// Told about new and answered messages of every session (ring tones, flashing, session
// state). Each member may be empty; all are called on the main thread.
struct VORQ_CORE_EXPORT QNewMessageObserver
{
    // (session, the consultation's sid, or empty)
    std::function<void(const QSessionInfo&, const std::string&)> receivedNewMessage;
    std::function<void(const QSessionInfo&)> readSession;
    std::function<void(const QSessionInfo&)> replySession;
};

// The chat for the user interface, the web bridge and the main program. Session kinds:
// 1 one-to-one chat, 2 group chat, 4 customer consultation. A chat id (made by
// switchSession) names one open chat page and its listener. Called on the main thread;
// every operation returns at once. An operation on a chat id that is not open, or a
// kind without a chat logic, does nothing and never calls its callback, unless it says
// otherwise. Callbacks run on the main thread unless said. Observer records handed over
// belong to the service once accepted. Copies share one private part.
class VORQ_CORE_EXPORT ChatService
{
public:
    using IntCallback = std::function<void(int)>;
    using CodeTextCallback = std::function<void(int, std::string)>;
    using JsonCallback = std::function<void(const Json::Value&)>;
    using TextCallback = std::function<void(std::string)>;
    // (chat id, robot assistance on, trusteeship state), consultations only.
    using AssistStateCallback = std::function<void(std::string, bool, int)>;

    explicit ChatService(std::shared_ptr<CoreContext> context);
    ChatService(const ChatService& other);
    ChatService& operator=(const ChatService& other);
    ~ChatService();

    // --- Opening and closing chats ------------------------------------------------------
    // Closes the previous chat, opens the session's and answers its new chat id; empty
    // for a session without pin or of a kind without a chat logic. The listener must
    // live until removeChatListener or the panel's next switchSession.
    std::string switchSession(const std::string& previousChatId, const QSessionInfo& session, bool history,
                              IChatUIListener* listener, AssistStateCallback callback);
    void removeChatListener(const std::string& chatId);
    bool existChatID(const std::string& chatId) const;
    void changeApplicationActive(bool active);

    // --- Loading and browsing an open chat ----------------------------------------------
    void loadFirstPage(const std::string& chatId, const std::string& locateMsgId, u64 locatePosition,
                       const std::string& keyword);
    void pullDownRefresh(const std::string& chatId);
    void queryMoreHistory(const std::string& chatId);
    void queryHistoryWithRange(const std::string& chatId, u64 from, u64 to);
    void loadMessagesByMsgId(const std::string& chatId, const std::vector<std::string>& msgIDs);
    void scrollToMessage(const std::string& chatId, const std::string& msgId, u64 target);
    void showMessagePointer(const std::string& chatId, const std::string& msgId);
    void clearScreen(const std::string& chatId);
    void searchMessage(const std::string& chatId, const std::string& keyword, int limit, JsonCallback callback);
    // A page of stored messages of a session (kind names the chat logic): contentType 0
    // every message, 1 files, 2 pictures and videos; older pages newest first. An empty
    // array when the kind has no chat logic.
    void queryMessages(const std::string& chatId, int kind, const std::string& sessionID, int contentType,
                       u64 timestamp, int pageSize, bool older, JsonCallback callback);
    void mediaMessages(const std::string& chatId, const std::string& msgId, bool imagesAndVideos,
                       std::function<void(int, QString, QVector<QAttachment>)> callback);
    // (path, size, thumbnail path) of a stored picture.
    void imageFilePath(int kind, const std::string& msgId, std::function<void(std::string, u64, std::string)> callback);
    // The folders where the chats keep the logged-in user's pictures and their scaled
    // copies, made when missing; none before the first login.
    QStringList keptPictureFolders() const;

    // --- Sending ------------------------------------------------------------------------
    // The input box's parts (a JSON array of "text", "emoji", "at" and "image" parts);
    // the callback hears failures only (-1 a repeated text, the picture builder's codes),
    // and a failure ends the send: the parts after it are not sent. accepted runs once
    // every part went into the chat (stored, on its way to the server).
    void sendMessageByJson(const std::string& chatId, const std::string& quoteMsgId, const Json::Value& parts,
                           const std::string& isCallWaiter, const std::string& chatInfo, IntCallback callback,
                           std::function<void()> accepted = nullptr);
    // Pictures or videos already uploaded ({"type", "items"}); 1 when every one went out.
    void sendMessages(const std::string& chatId, const QString& json, IntCallback callback);
    // A gateway function of the plug-in pages with its data JSON.
    void sendMessageByApi(const std::string& chatId, const QString& functionId, const QString& data,
                          CodeTextCallback callback);
    // A message JSON with a "to" object, to a customer the agent has a session with; an
    // empty vender id takes the core's (the designer store's when there is one). Answers
    // (pin, app), both empty when the text is no such JSON or the customer none of the
    // agent's.
    void sendMessage(const std::string& json, int flags, const std::string& isCallWaiter, const std::string& venderId,
                     const std::string& source, std::function<void(std::string, std::string)> callback);
    void sendMessageByPin(const std::string& pin, const std::string& app, const std::string& venderId,
                          const Json::Value& parts, const std::string& isCallWaiter, const std::string& chatInfo,
                          IntCallback callback);
    void sendImage(const std::string& chatId, const std::string& path, IntCallback callback);
    void sendImages(const std::string& chatId, const QStringList& paths, IntCallback callback);
    void sendFile(const std::string& chatId, const std::string& path, IntCallback callback);
    void sendVideo(const std::string& chatId, const std::string& path, IntCallback callback);
    void sendKeyTyping(const std::string& chatId);
    void inviteEvaluate(const std::string& chatId, const std::string& text);

    // --- Resending, revoking, held-back and translated messages -------------------------
    void resendMessage(const std::string& chatId, const std::string& msgId);
    void resendRiskMessage(const std::string& chatId, const std::string& msgId);
    void resendNegativeServiceMessage(const std::string& chatId, const std::string& msgId);
    void cancelNegativeServiceMessage(const std::string& chatId, const std::string& msgId);
    void retranslateMessage(const std::string& chatId, const std::string& msgId);
    void revokeMessage(const std::string& chatId, const std::string& msgId, CodeTextCallback callback);
    void revokeUpdateMessage(int kind, const std::string& sessionID, const std::string& msgId,
                             const std::string& revokePin);

    // --- Attachments --------------------------------------------------------------------
    void downloadAttachments(const std::string& chatId, const std::string& msgId);
    void downloadAttachments(int kind, const QVector<QAttachmentDownload>& downloads);
    void cancelAttachments(const std::string& chatId, const std::string& msgId);
    void cancelDownloadAttachments(int kind, const std::vector<u64>& downloadIDs);
    void delDownloadAttachments(int kind, const std::vector<u64>& downloadIDs);
    void retryDownloadAttachments(int kind, const std::vector<u64>& downloadIDs);
    // (kind, remote address, local path)
    void openAttachments(const std::string& chatId, const std::string& msgId,
                         std::function<void(int, std::string, std::string)> callback);
    void fileSaveAs(const std::string& chatId, const std::string& msgId, const std::string& target);
    // One list observer per kind.
    void addAttachmentDownloadListObserver(int kind, QAttachmentDownloadListObserver* observer);
    void removeAttachmentDownloadListObserver(int kind, QAttachmentDownloadListObserver* observer);
    void addAttachmentDownloadObserver(QAttachmentDownload download, QAttachmentDownloadObserver* observer);
    void removeAttachmentDownloadObserver(int kind, u64 downloadID, QAttachmentDownloadObserver* observer);

    // --- Red packets --------------------------------------------------------------------
    void sendRedPacket(const std::string& chatId, const std::string& redPacketId, const std::string& title,
                       const std::string& remark);
    void sendRedPacketHttpRequest(const std::string& chatId, const std::string& requestId,
                                  const std::string& functionId, const Json::Value& params,
                                  std::function<void(int, std::string, std::string)> callback);
    // 0 when the request went out, negative otherwise (-1 no such message).
    void grabRedPacket(const std::string& chatId, const std::string& msgId, IntCallback callback);
    void queryRedPacket(const std::string& chatId, const std::string& msgId, int page, IntCallback callback);
    void getRedPacketInfo(const std::string& chatId, const std::string& msgId, TextCallback callback);
    void updateRedPacketStatus(const std::string& chatId, const std::string& msgId, int state);

    // --- Recommendations, assistants and trusteeship ------------------------------------
    void recommendOperate(const std::string& chatId, const QString& operation, const QString& sessionID,
                          const QString& json, std::function<void(int, int)> callback);
    void getLastRecommendData(const std::string& chatId, const std::string& appID, const std::string& pin,
                              JsonCallback callback);
    void updateRecommend(const std::string& chatId, const std::string& json, const std::string& answerID);
    void updateLocalData(const std::string& chatId, const std::string& msgId, const Json::Value& data);
    // (chat id, text) each.
    void addNoticeAssistant(std::function<void(std::string, std::string)> noticeCallback,
                            std::function<void(std::string, std::string)> recommendCallback);
    void deleteNoticeAssistant(const std::string& json);
    void requestMagicianChange(const QString& msgId, const QString& app, const QString& pin, const QString& content,
                               CodeTextCallback callback);
    void switchTrusteeshipState(const std::string& chatId, std::function<void(int, std::string, int)> callback);

    // --- Transfers (-1 at once, on the caller's thread, when the chat is not open) ------
    // A consultation handed over (code 1) leaves the agent's current list for the history;
    // its messages stay, and so does its chat when open.
    void transferGroup(const std::string& chatId, const std::string& wappId, const std::string& venderId,
                       u64 groupId, const std::string& reason, const std::string& pid, const std::string& orderId,
                       CodeTextCallback callback);
    void transferPartern(const std::string& chatId, const std::string& waiterPin, const std::string& reason,
                         const std::string& pid, const std::string& orderId, CodeTextCallback callback);

    // --- Observers ----------------------------------------------------------------------
    // False (the caller keeps it) for null or before the chat module exists.
    bool addNewMessageObserver(QNewMessageObserver* observer);
    void removeNewMessageObserver(QNewMessageObserver* observer);
    // One callback each; a new one replaces the old.
    void addSendMessageObserver(std::function<void(const std::string&)> observer);
    void removeSendMessageObserver();
    void addCustomerMessageObserver(std::function<void(const std::string&)> observer);
    void removeCustomerMessageObserver();
    // One red-packet observer; a new one replaces the old. The token (0 without a chat
    // module) removes it only while it is still the one held, so a replaced owner's late
    // removal leaves its successor's.
    u64 addRedPacketObserver(std::function<void(const std::string&)> observer);
    void removeRedPacketObserver(u64 token);
    void addAfterSaleOutOfWarrantyObserver(std::function<void(const std::string&)> observer);
    void removeAfterSaleOutOfWarrantyObserver();

    // --- Other --------------------------------------------------------------------------
    // A chat message of the agent's enterprise dialog (packet JSON), stored as received.
    void saveEnterpriseMessage(const std::string& json);

private:
    std::shared_ptr<ChatServicePrivate> d;
};
