#include "vorq_core/ChatService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_base/QtText.h"

#include "vorq_core/inner/ChatServicePrivate.h"
#include "vorq_core/inner/CoreContext.h"

#include "vorq_business/chat/inner/AttachmentDownloadModel.h"
#include "vorq_business/chat/inner/CacheDirectory.h"
#include "vorq_business/chat/inner/ProcessorObservers.h"
#include "vorq_core/AttachmentTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatLogic.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatModule.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TextUtils.h"

#include <json/value.h>

using vorq::qttext::utf8;

namespace {

// The caller's callback, answered on the main thread; nothing is posted without one.
ChatService::IntCallback onMainThread(ChatService::IntCallback callback)
{
    return [callback](int code) {
        if (callback)
            MainQueue::asyncDispatch([callback, code] { callback(code); });
    };
}

// The transfer's answer; on success the consultation is handed over, out of the current
// list, before the caller hears of it.
ChatService::CodeTextCallback leavingTheCurrentList(const std::weak_ptr<CoreContext>& weak, const QString& sessionID,
                                                    ChatService::CodeTextCallback callback)
{
    return [weak, sessionID, callback](int code, std::string text) {
        std::shared_ptr<CoreContext> context = weak.lock();
        std::shared_ptr<SessionService> sessions = context ? context->sessionService() : nullptr;
        if (code == 1 && sessions && !sessionID.isEmpty()) {
            QSessionInfo handedOver;
            handedOver.sessionType = QSessionInfo::TypeConsultation;
            handedOver.sessionID = sessionID;
            sessions->handOverConsultation(handedOver);
        }
        if (callback)
            callback(code, std::move(text));
    };
}

} // namespace

ChatService::ChatService(std::shared_ptr<CoreContext> context)
    : d(std::make_shared<ChatServicePrivate>(std::move(context)))
{
    d->init();
}

ChatService::ChatService(const ChatService& other) = default;
ChatService& ChatService::operator=(const ChatService& other) = default;
ChatService::~ChatService() = default;

// --- Opening and closing chats ----------------------------------------------------------

std::string ChatService::switchSession(const std::string& previousChatId, const QSessionInfo& session, bool history,
                                       IChatUIListener* listener, AssistStateCallback callback)
{
    d->removeChatListener(previousChatId);
    if (session.pin.isEmpty())
        return std::string();
    std::shared_ptr<chat::ChatLogic> logic = d->chatLogic(session.sessionType);
    if (!logic) {
        LOG_ERROR("chat logic is nullptr, " << session.sessionType);
        return std::string();
    }
    const std::string chatId = TextUtils::UUID_String();
    d->addChatListener(session.sessionType, chatId, listener, session.sessionID);
    auto context = std::make_unique<chat::ChatContext>();
    context->isHistoryView = history;
    context->chatId = chatId;
    context->sessionType = session.sessionType;
    context->sessionID = utf8(session.sessionID);
    context->venderID = utf8(session.venderID);
    context->ownerType = session.ownerType;
    context->ownerAppID = utf8(session.appID);
    context->ownerPin = utf8(session.pin);
    context->owner = d.get();
    if (session.sessionType == QSessionInfo::TypeConsultation)
        context->assistStateCallback = std::move(callback);
    logic->addChatContext(context.release());
    return chatId;
}

void ChatService::removeChatListener(const std::string& chatId)
{
    d->removeChatListener(chatId);
}

bool ChatService::existChatID(const std::string& chatId) const
{
    return d->existChatID(chatId);
}

void ChatService::changeApplicationActive(bool active)
{
    d->changeApplicationActive(active);
}

// --- Loading and browsing ---------------------------------------------------------------

void ChatService::loadFirstPage(const std::string& chatId, const std::string& locateMsgId, u64 locatePosition,
                                const std::string& keyword)
{
    std::shared_ptr<chat::ChatLogic> logic = d->chatLogicWithChatID(chatId);
    if (!logic)
        return;
    d->clearChatSenders(chatId);
    logic->loadFirstPage(chatId, locateMsgId, locatePosition, keyword);
}

void ChatService::pullDownRefresh(const std::string& chatId)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->pullDownRefresh(chatId);
}

void ChatService::queryMoreHistory(const std::string& chatId)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->queryMoreHistory(chatId);
}

void ChatService::queryHistoryWithRange(const std::string& chatId, u64 from, u64 to)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->queryHistoryWithRange(chatId, from, to);
}

void ChatService::loadMessagesByMsgId(const std::string& chatId, const std::vector<std::string>& msgIDs)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->loadMessagesByMsgId(chatId, msgIDs);
}

void ChatService::scrollToMessage(const std::string& chatId, const std::string& msgId, u64 target)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->scrollToMessage(chatId, msgId, target);
}

void ChatService::showMessagePointer(const std::string& chatId, const std::string& msgId)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->showMessagePointer(chatId, msgId);
}

void ChatService::clearScreen(const std::string& chatId)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->clearScreen(chatId);
}

void ChatService::searchMessage(const std::string& chatId, const std::string& keyword, int limit,
                                JsonCallback callback)
{
    if (!callback)
        return;
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->searchMessage(chatId, keyword, limit, callback);
}

void ChatService::queryMessages(const std::string& chatId, int kind, const std::string& sessionID, int contentType,
                                u64 timestamp, int pageSize, bool older, JsonCallback callback)
{
    if (!callback)
        return;
    if (auto module = d->chatModule())
        module->queryMessages(chatId, kind, sessionID, contentType, timestamp, pageSize, older, callback);
}

void ChatService::mediaMessages(const std::string& chatId, const std::string& msgId, bool imagesAndVideos,
                                std::function<void(int, QString, QVector<QAttachment>)> callback)
{
    std::shared_ptr<chat::ChatLogic> logic = d->chatLogicWithChatID(chatId);
    if (!logic)
        return;
    logic->mediaMessages(chatId, msgId, imagesAndVideos,
                         [callback](int kind, const std::string& sessionID,
                                    const std::vector<chat::ChatMessageModel>& messages) {
                             if (!callback)
                                 return;
                             QVector<QAttachment> attachments;
                             ChatServicePrivate::toAttachments(messages, attachments);
                             const QString id = QString::fromStdString(sessionID);
                             MainQueue::asyncDispatch(
                                 [callback, kind, id, attachments] { callback(kind, id, attachments); });
                         });
}

void ChatService::imageFilePath(int kind, const std::string& msgId,
                                std::function<void(std::string, u64, std::string)> callback)
{
    if (!callback)
        return;
    if (auto logic = d->chatLogic(kind))
        logic->imageFilePath(msgId, [callback](std::string path, u64 size, const std::string& thumbnail) {
            callback(std::move(path), size, thumbnail);
        });
}

QStringList ChatService::keptPictureFolders() const
{
    std::shared_ptr<CoreContext> context = d->context();
    const std::string user = context ? context->loginUserPath() : std::string();
    QStringList folders;
    if (user.empty())
        return folders;
    for (int kind : {4, 1, 2}) {
        if (!d->chatLogic(kind))
            continue;
        chat::CacheDirectory cache(kind);
        if (cache.changeUserPath(user).empty())
            continue;
        for (const std::string& folder : {cache.imagesPath(), cache.thumbnailsPath()})
            if (!folder.empty())
                folders.append(vorq::qttext::qs(folder));
    }
    return folders;
}

// --- Sending ----------------------------------------------------------------------------

void ChatService::sendMessageByJson(const std::string& chatId, const std::string& quoteMsgId,
                                    const Json::Value& parts, const std::string& isCallWaiter,
                                    const std::string& chatInfo, IntCallback callback,
                                    std::function<void()> accepted)
{
    if (!JSONUtils::isJSONArray(parts))
        return;
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->sendMessageByJson(chatId, quoteMsgId, parts, isCallWaiter, chatInfo, callback, std::move(accepted));
}

void ChatService::sendMessages(const std::string& chatId, const QString& json, IntCallback callback)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->sendMessages(chatId, utf8(json), callback);
}

void ChatService::sendMessageByApi(const std::string& chatId, const QString& functionId, const QString& data,
                                   CodeTextCallback callback)
{
    if (functionId.isEmpty() || data.isEmpty())
        return;
    std::shared_ptr<chat::ChatLogic> logic = d->chatLogicWithChatID(chatId);
    std::shared_ptr<CoreContext> context = d->context();
    if (!logic || !context)
        return;
    logic->sendMessageByApi(chatId, context->venderId(), utf8(functionId), utf8(data),
                            [callback](int code, std::string text) {
                                if (callback)
                                    callback(code, std::move(text));
                            });
}

void ChatService::sendMessage(const std::string& json, int flags, const std::string& isCallWaiter,
                              const std::string& venderId, const std::string& source,
                              std::function<void(std::string, std::string)> callback)
{
    if (json.empty())
        return;
    std::shared_ptr<chat::ChatLogic> logic = d->chatLogic(QSessionInfo::TypeConsultation);
    std::shared_ptr<CoreContext> context = d->context();
    if (!logic || !context)
        return;
    const std::string vender = venderId.empty() ? context->venderId() : venderId;
    logic->sendMessage(vender, json, flags, isCallWaiter, source,
                       [callback](const std::string& pin, const std::string& app) {
                           if (callback)
                               callback(pin, app);
                       });
}

void ChatService::sendMessageByPin(const std::string& pin, const std::string& app, const std::string& venderId,
                                   const Json::Value& parts, const std::string& isCallWaiter,
                                   const std::string& chatInfo, IntCallback callback)
{
    if (!JSONUtils::isJSONArray(parts))
        return;
    std::shared_ptr<chat::ChatLogic> logic = d->chatLogic(QSessionInfo::TypeConsultation);
    std::shared_ptr<CoreContext> context = d->context();
    if (!logic || !context)
        return;
    const std::string vender = venderId.empty() ? context->venderId() : venderId;
    logic->sendMessageByPin(pin, app, vender, parts, isCallWaiter, chatInfo, callback);
}

void ChatService::sendImage(const std::string& chatId, const std::string& path, IntCallback callback)
{
    if (path.empty())
        return;
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->sendImage(chatId, path, callback);
}

void ChatService::sendImages(const std::string& chatId, const QStringList& paths, IntCallback callback)
{
    if (paths.isEmpty())
        return;
    std::vector<std::string> list;
    for (const QString& path : paths)
        list.push_back(utf8(path));
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->sendImages(chatId, list, callback);
}

void ChatService::sendFile(const std::string& chatId, const std::string& path, IntCallback callback)
{
    if (path.empty())
        return;
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->sendFile(chatId, path, callback);
}

void ChatService::sendVideo(const std::string& chatId, const std::string& path, IntCallback callback)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->sendVideo(chatId, path, callback);
}

void ChatService::sendKeyTyping(const std::string& chatId)
{
    std::shared_ptr<chat::ChatLogic> logic = d->chatLogicWithChatID(chatId);
    if (!logic)
        return;
    std::shared_ptr<CoreContext> context = d->context();
    logic->sendKeyTyping(chatId, context ? context->realType() : 0);
}

void ChatService::inviteEvaluate(const std::string& chatId, const std::string& text)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->inviteEvaluate(chatId, text);
}

// --- Resending, revoking, held-back and translated messages -----------------------------

void ChatService::resendMessage(const std::string& chatId, const std::string& msgId)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->resendMessage(chatId, msgId);
}

void ChatService::resendRiskMessage(const std::string& chatId, const std::string& msgId)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->resendRiskMessages(chatId, msgId);
}

void ChatService::resendNegativeServiceMessage(const std::string& chatId, const std::string& msgId)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->resendNegativeServiceMessage(chatId, msgId);
}

void ChatService::cancelNegativeServiceMessage(const std::string& chatId, const std::string& msgId)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->cancelNegativeServiceMessage(chatId, msgId);
}

void ChatService::retranslateMessage(const std::string& chatId, const std::string& msgId)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->retranslateMessage(chatId, msgId);
}

void ChatService::revokeMessage(const std::string& chatId, const std::string& msgId, CodeTextCallback callback)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->revokeMessage(chatId, msgId, callback);
}

void ChatService::revokeUpdateMessage(int kind, const std::string& sessionID, const std::string& msgId,
                                      const std::string& revokePin)
{
    if (auto module = d->chatModule())
        module->revokeUpdateMessage(kind, sessionID, msgId, revokePin);
}

// --- Attachments ------------------------------------------------------------------------

void ChatService::downloadAttachments(const std::string& chatId, const std::string& msgId)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->downloadAttachments(msgId);
}

void ChatService::downloadAttachments(int kind, const QVector<QAttachmentDownload>& downloads)
{
    if (auto logic = d->chatLogic(kind))
        logic->downloadAttachments(ChatServicePrivate::toAttachmentDownloadModels(downloads));
}

void ChatService::cancelAttachments(const std::string& chatId, const std::string& msgId)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->cancelAttachments(msgId);
}

void ChatService::cancelDownloadAttachments(int kind, const std::vector<u64>& downloadIDs)
{
    if (auto logic = d->chatLogic(kind))
        logic->cancelDownloadAttachments(downloadIDs);
}

void ChatService::delDownloadAttachments(int kind, const std::vector<u64>& downloadIDs)
{
    if (auto logic = d->chatLogic(kind))
        logic->delDownloadAttachments(downloadIDs);
}

void ChatService::retryDownloadAttachments(int kind, const std::vector<u64>& downloadIDs)
{
    if (auto logic = d->chatLogic(kind))
        logic->retryDownloadAttachments(downloadIDs);
}

void ChatService::openAttachments(const std::string& chatId, const std::string& msgId,
                                  std::function<void(int, std::string, std::string)> callback)
{
    if (!callback)
        return;
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->openAttachments(msgId, [callback](int kind, std::string remote, const std::string& local) {
            callback(kind, std::move(remote), local);
        });
}

void ChatService::fileSaveAs(const std::string& chatId, const std::string& msgId, const std::string& target)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->saveAttachments(msgId, target);
}

void ChatService::addAttachmentDownloadListObserver(int kind, QAttachmentDownloadListObserver* observer)
{
    d->addAttachmentDownloadListObserver(kind, observer);
}

void ChatService::removeAttachmentDownloadListObserver(int kind, QAttachmentDownloadListObserver* observer)
{
    d->removeAttachmentDownloadListObserver(kind, observer);
}

void ChatService::addAttachmentDownloadObserver(QAttachmentDownload download, QAttachmentDownloadObserver* observer)
{
    d->addAttachmentDownloadObserver(std::move(download), observer);
}

void ChatService::removeAttachmentDownloadObserver(int kind, u64 downloadID, QAttachmentDownloadObserver* observer)
{
    d->removeAttachmentDownloadObserver(kind, downloadID, observer);
}

// --- Red packets ------------------------------------------------------------------------

void ChatService::sendRedPacket(const std::string& chatId, const std::string& redPacketId, const std::string& title,
                                const std::string& remark)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->sendRedPacket(chatId, redPacketId, title, remark);
}

void ChatService::sendRedPacketHttpRequest(const std::string& chatId, const std::string& requestId,
                                           const std::string& functionId, const Json::Value& params,
                                           std::function<void(int, std::string, std::string)> callback)
{
    if (!callback)
        return;
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->sendRedPacketHttpRequest(requestId, functionId, params,
                                        [callback](int code, const std::string& id, const std::string& text) {
                                            callback(code, id, text);
                                        });
}

void ChatService::grabRedPacket(const std::string& chatId, const std::string& msgId, IntCallback callback)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->grabRedPacket(msgId, onMainThread(std::move(callback)));
}

void ChatService::queryRedPacket(const std::string& chatId, const std::string& msgId, int page, IntCallback callback)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->queryRedPacket(msgId, page, onMainThread(std::move(callback)));
}

void ChatService::getRedPacketInfo(const std::string& chatId, const std::string& msgId, TextCallback callback)
{
    if (!callback)
        return;
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->getRedPacketInfo(chatId, msgId, [callback](const std::string& info) { callback(info); });
}

void ChatService::updateRedPacketStatus(const std::string& chatId, const std::string& msgId, int state)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->updateRedPacketStatus(msgId, state);
}

// --- Recommendations, assistants and trusteeship ----------------------------------------

void ChatService::recommendOperate(const std::string& chatId, const QString& operation, const QString& sessionID,
                                   const QString& json, std::function<void(int, int)> callback)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->recommendOperate(chatId, utf8(operation), utf8(sessionID), utf8(json), callback);
}

void ChatService::getLastRecommendData(const std::string& chatId, const std::string& appID, const std::string& pin,
                                       JsonCallback callback)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->getLastRecommendData(appID, pin, callback);
}

void ChatService::updateRecommend(const std::string& chatId, const std::string& json, const std::string& answerID)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->updateRecommend(json, answerID);
}

void ChatService::updateLocalData(const std::string& chatId, const std::string& msgId, const Json::Value& data)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->updateMessageLocalData(msgId, data);
}

void ChatService::addNoticeAssistant(std::function<void(std::string, std::string)> noticeCallback,
                                     std::function<void(std::string, std::string)> recommendCallback)
{
    std::shared_ptr<chat::ChatLogic> logic = d->chatLogic(QSessionInfo::TypeConsultation);
    if (!logic)
        return;
    auto observer = std::make_shared<chat::WaiterAssistantObserver>();
    if (noticeCallback)
        observer->noticeCallback = [noticeCallback](const std::string& chatId, const std::string& text) {
            noticeCallback(chatId, text);
        };
    if (recommendCallback)
        observer->recommendCallback = [recommendCallback](const std::string& chatId, const std::string& text) {
            recommendCallback(chatId, text);
        };
    logic->addNoticeAssistant(observer);
}

void ChatService::deleteNoticeAssistant(const std::string& json)
{
    if (auto logic = d->chatLogic(QSessionInfo::TypeConsultation))
        logic->deleteNoticeAssistant(json);
}

void ChatService::requestMagicianChange(const QString& msgId, const QString& app, const QString& pin,
                                        const QString& content, CodeTextCallback callback)
{
    if (auto logic = d->chatLogic(QSessionInfo::TypeConsultation))
        logic->requestMagicianChange(utf8(msgId), utf8(app), utf8(pin), utf8(content), callback);
}

void ChatService::switchTrusteeshipState(const std::string& chatId,
                                         std::function<void(int, std::string, int)> callback)
{
    if (auto logic = d->chatLogicWithChatID(chatId))
        logic->switchTrusteeshipState(chatId, callback);
}

// --- Transfers --------------------------------------------------------------------------

void ChatService::transferGroup(const std::string& chatId, const std::string& wappId, const std::string& venderId,
                                u64 groupId, const std::string& reason, const std::string& pid,
                                const std::string& orderId, CodeTextCallback callback)
{
    std::shared_ptr<chat::ChatLogic> logic = d->chatLogicWithChatID(chatId);
    std::shared_ptr<CoreContext> context = d->context();
    if (!logic || !context) {
        if (callback)
            callback(-1, std::string());
        return;
    }
    logic->transferGroup(chatId, wappId, venderId, groupId, reason, pid, orderId, context->venderMode() == 1 ? 1 : 0,
                         leavingTheCurrentList(context, d->sessionIDOfChat(chatId), std::move(callback)));
}

void ChatService::transferPartern(const std::string& chatId, const std::string& waiterPin, const std::string& reason,
                                  const std::string& pid, const std::string& orderId, CodeTextCallback callback)
{
    std::shared_ptr<chat::ChatLogic> logic = d->chatLogicWithChatID(chatId);
    std::shared_ptr<CoreContext> context = d->context();
    if (!logic || !context) {
        if (callback)
            callback(-1, std::string());
        return;
    }
    logic->transferPartern(chatId, waiterPin, reason, pid, orderId, context->venderMode() == 1 ? 1 : 0,
                           leavingTheCurrentList(context, d->sessionIDOfChat(chatId), std::move(callback)));
}

// --- Observers --------------------------------------------------------------------------

bool ChatService::addNewMessageObserver(QNewMessageObserver* observer)
{
    return d->addNewMessageObserver(observer);
}

void ChatService::removeNewMessageObserver(QNewMessageObserver* observer)
{
    d->removeNewMessageObserver(observer);
}

void ChatService::addSendMessageObserver(std::function<void(const std::string&)> observer)
{
    if (auto logic = d->chatLogic(QSessionInfo::TypeConsultation))
        logic->addSendMessageObserver(std::move(observer));
}

void ChatService::removeSendMessageObserver()
{
    if (auto logic = d->chatLogic(QSessionInfo::TypeConsultation))
        logic->removeSendMessageObserver();
}

void ChatService::addCustomerMessageObserver(std::function<void(const std::string&)> observer)
{
    if (auto module = d->chatModule())
        module->addCustomerMessageObserver(std::move(observer));
}

void ChatService::removeCustomerMessageObserver()
{
    if (auto module = d->chatModule())
        module->removeCustomerMessageObserver();
}

u64 ChatService::addRedPacketObserver(std::function<void(const std::string&)> observer)
{
    auto module = d->chatModule();
    if (!module)
        return 0;
    module->addRedPacketObserver(std::move(observer));
    d->redPacketObserverToken = ++d->lastRedPacketObserverToken;
    return d->redPacketObserverToken;
}

void ChatService::removeRedPacketObserver(u64 token)
{
    if (token == 0 || token != d->redPacketObserverToken)
        return;
    d->redPacketObserverToken = 0;
    if (auto module = d->chatModule())
        module->removeRedPacketObserver();
}

void ChatService::addAfterSaleOutOfWarrantyObserver(std::function<void(const std::string&)> observer)
{
    if (auto module = d->chatModule())
        module->addAfterSaleOutOfWarrantyObserver(std::move(observer));
}

void ChatService::removeAfterSaleOutOfWarrantyObserver()
{
    if (auto module = d->chatModule())
        module->removeAfterSaleOutOfWarrantyObserver();
}

// --- Other ------------------------------------------------------------------------------

void ChatService::saveEnterpriseMessage(const std::string& json)
{
    if (json.empty())
        return;
    if (auto module = d->chatModule())
        module->saveEnterpriseMessage(json);
}
