// The chat logic front: attachments, transfers, red packets, recommendations and the rest.
#include "vorq_core/chat/ChatLogic.h"

#include "vorq_business/chat/ChatLogicPrivate.h"
#include "vorq_business/chat/ChatSendQueue.h"
#include "vorq_business/chat/inner/AiRecommendProcessor.h"
#include "vorq_business/chat/inner/AttachmentDownloadModel.h"
#include "vorq_business/chat/inner/AttachmentProcessor.h"
#include "vorq_business/chat/inner/ChatProcessor.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_business/chat/inner/ProcessorObservers.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"

#include <json/value.h>

namespace chat {

// --- Attachments ------------------------------------------------------------------------

void ChatLogic::downloadAttachments(const std::string& msgId)
{
    // An empty id is turned away before queueing, as it can name no message.
    if (msgId.empty())
        return;
    runOnQueue([this, msgId] {
        // A message comes back only when there is something for the page to show; a null result
        // leaves the page as it is.
        if (std::shared_ptr<ChatMessageModel> message = d->attachmentProcessor()->downloadAttachment(msgId))
            d->refreshChangedMessage(*message);
    });
}

void ChatLogic::downloadAttachments(const std::vector<AttachmentDownloadModel>& entries)
{
    // Unlike the overload for one message, this one refreshes no message itself.
    runOnQueue([this, entries] { d->attachmentProcessor()->downloadAttachments(entries); });
}

void ChatLogic::openAttachments(const std::string& msgId,
                                std::function<void(int, std::string, const std::string&)> callback)
{
    // Without a receiver the whole request is void, including the download that would otherwise
    // start below.
    if (!callback)
        return;
    runOnQueue([this, msgId, callback] {
        // These defaults are also the answer for a message that is not stored or is no attachment:
        // kind 0 and two empty strings.
        int kind = 0;
        std::string remote;
        std::string local;
        std::shared_ptr<ChatMessageModel> message = d->storage()->messageWithMsgID(msgId);
        if (message && AttachmentProcessor::isAttachmentType(message->contentType)) {
            kind = message->contentType;
            remote = message->extraStr0;
            local = d->attachmentProcessor()->attachmentLocalPath(*message);
            // A known remote address without a local file starts the download, but the answer does
            // not wait for it. The caller then gets the kind and the remote address with an empty
            // local path, and has to ask again for the file.
            if (local.empty() && !remote.empty())
                d->attachmentProcessor()->downloadAttachment(msgId);
        }
        // Sent in every case, so the caller can count on one answer for each task that runs.
        MainQueue::asyncDispatch([callback, kind, remote, local] { callback(kind, remote, local); });
    });
}

void ChatLogic::saveAttachments(const std::string& msgId, const std::string& target)
{
    if (msgId.empty())
        return;
    runOnQueue([this, msgId, target] {
        std::shared_ptr<ChatMessageModel> message = d->attachmentProcessor()->saveAttachment(msgId, target);
        // The caller gave no callback, so a failed save shows up only in the log and the message
        // is not refreshed.
        if (!message) {
            LOG_WARN("saveas attachments failed, " << LogMask::text(msgId));
            return;
        }
        message->extraStr4 = target; // shown by the page; the processor stores it
        // Must follow the assignment above, because the page is given this very object and not a
        // fresh read from storage.
        d->refreshChangedMessage(*message);
    });
}

void ChatLogic::cancelAttachments(const std::string& msgId)
{
    if (msgId.empty())
        return;
    runOnQueue([this, msgId] {
        // Read on the queue, so the status tested below includes the effect of all tasks that ran
        // before this one.
        std::shared_ptr<ChatMessageModel> message = d->storage()->messageWithMsgID(msgId);
        if (!message) {
            LOG_WARN("cancel attachments failed, " << msgId);
            return;
        }
        // The send queue stores the failure, also for a message still uploading.
        if (message->status == StatusSending) {
            // The record returned here carries the new state, while the one read above still says
            // it is sending. The refreshes must therefore use the returned one, or the page would
            // go on showing a send in progress.
            if (std::shared_ptr<ChatMessageModel> failed = d->sendQueue()->cancelSending(msgId)) {
                d->refreshChangedMessage(*failed);
                // The session list shows the state of a last message too, so it is refreshed along
                // with the page.
                d->chatProcessor()->refreshRecentSession(failed->sessionNumber, failed->msgID, false);
            }
        }
        // Reached for every status, not just for a message being sent, so a transfer of a message
        // that is already sent or was received is cancelled as well. For a sending message it
        // comes after the failure has been handled.
        d->attachmentProcessor()->cancelRequest(*message);
    });
}

void ChatLogic::cancelDownloadAttachments(const std::vector<u64>& downloadIDs)
{
    runOnQueue([this, downloadIDs] { d->attachmentProcessor()->cancelDownloadAttachments(downloadIDs); });
}

void ChatLogic::delDownloadAttachments(const std::vector<u64>& downloadIDs)
{
    runOnQueue([this, downloadIDs] { d->attachmentProcessor()->delDownloadAttachments(downloadIDs); });
}

void ChatLogic::retryDownloadAttachments(const std::vector<u64>& downloadIDs)
{
    runOnQueue([this, downloadIDs] { d->attachmentProcessor()->retryDownloadAttachments(downloadIDs); });
}

void ChatLogic::addAttachmentDownloadObserver(u64 downloadID, int state)
{
    runOnQueue([this, downloadID, state] { d->attachmentProcessor()->addDownloadObserver(downloadID, state); });
}

void ChatLogic::setAttachmentDownloadListObserver(std::shared_ptr<DownloadAttachmentObserver> observer)
{
    // The task shares ownership of the observer until it has run, so the caller may drop its own
    // pointer right after the call. An empty pointer is passed on as well, since that is how
    // reports are stopped.
    runOnQueue([this, observer] { d->attachmentProcessor()->setDownloadListObserver(observer); });
}

// --- Transfers and evaluation -----------------------------------------------------------

void ChatLogic::transferPartern(const std::string& chatId, const std::string& waiterPin, const std::string& reason,
                                const std::string& pid, const std::string& orderId, int flag,
                                CodeTextCallback callback)
{
    runOnQueue([this, chatId, waiterPin, reason, pid, orderId, flag, callback] {
        // Looked up when the task runs, because the chat may have been closed since the call. The
        // raw pointer is meant for this task only and is not captured by anything that outlives
        // it.
        ChatContext* chat = d->chatContext(chatId);
        if (!chat) {
            LOG_ERROR("transfer partern failed");
            // A closed chat is answered with -1 and an empty text. The hop to the main thread
            // captures the callback alone, so it needs neither the chat nor this object.
            if (callback)
                MainQueue::asyncDispatch([callback] { callback(-1, std::string()); });
            return;
        }
        // The session is read from storage by the chat's number, so the transfer works on the
        // stored state and not on what the context remembers. Any flag other than 0 counts as set:
        // both 1 and 2 arrive as true.
        d->chatProcessor()->transferPartern(d->storage()->sessionWithNumber(chat->sessionNumber), waiterPin, reason,
                                            pid, orderId, flag != 0, callback);
    });
}

void ChatLogic::transferGroup(const std::string& chatId, const std::string& wappId, const std::string& venderId,
                              u64 groupId, const std::string& reason, const std::string& pid,
                              const std::string& orderId, int flag, CodeTextCallback callback)
{
    runOnQueue([this, chatId, wappId, venderId, groupId, reason, pid, orderId, flag, callback] {
        ChatContext* chat = d->chatContext(chatId);
        // Same rule as for a transfer to a partner: no open chat means -1 with an empty text on
        // the main thread, and nothing is sent.
        if (!chat) {
            LOG_ERROR("transfer group failed");
            if (callback)
                MainQueue::asyncDispatch([callback] { callback(-1, std::string()); });
            return;
        }
        // From here on the callback belongs to the processor, so a callback is answered either
        // above or by the processor, not by both.
        d->chatProcessor()->transferGroup(d->storage()->sessionWithNumber(chat->sessionNumber), wappId, venderId,
                                          groupId, reason, pid, orderId, flag != 0, callback);
    });
}

void ChatLogic::inviteEvaluate(const std::string& chatId, const std::string& text)
{
    runOnQueue([this, chatId, text] {
        ChatContext* chat = d->chatContext(chatId);
        // There is no callback to tell, so the log is the only trace of an invitation that was not
        // sent.
        if (!chat) {
            LOG_ERROR("invite evaluate failed");
            return;
        }
        // Works from the session id held by the open chat, so unlike the transfers it needs no
        // read from storage.
        d->chatProcessor()->inviteEvaluate(chat->sessionID, text);
    });
}

// --- Red packets ------------------------------------------------------------------------

void ChatLogic::grabRedPacket(const std::string& msgId, IntCallback callback)
{
    runOnQueue([this, msgId, callback] {
        std::shared_ptr<ChatMessageModel> message = d->storage()->messageWithMsgID(msgId);
        // Both a message that is not stored and an absent chat network end in the same code -1, so
        // a caller cannot tell them apart by the code.
        if (!message || !m_network) {
            LOG_WARN("grab red packet without its message, " << LogMask::text(msgId));
            if (callback)
                callback(-1);
            return;
        }
        // The network gets the whole stored message, not the id, which is why the lookup has to
        // come first.
        m_network->grabRedPacket(*message, callback);
    });
}

void ChatLogic::queryRedPacket(const std::string& msgId, int page, IntCallback callback)
{
    runOnQueue([this, msgId, page, callback] {
        std::shared_ptr<ChatMessageModel> message = d->storage()->messageWithMsgID(msgId);
        if (message && m_network)
            m_network->queryRedPacket(*message, page, callback);
    });
}

void ChatLogic::getRedPacketInfo(const std::string& chatId, const std::string& msgId,
                                 std::function<void(const std::string&)> callback)
{
    // The details are wanted only by the callback, so nothing is queued without one.
    if (!callback)
        return;
    runOnQueue([this, chatId, msgId, callback] { d->getRedPacketInfo(chatId, msgId, callback); });
}

void ChatLogic::updateRedPacketStatus(const std::string& msgId, int state)
{
    runOnQueue([this, msgId, state] { d->updateRedPacketStatus(msgId, state); });
}

// --- Recommendations, notice assistant, trusteeship -------------------------------------

void ChatLogic::recommendOperate(const std::string& chatId, const std::string& operation,
                                 const std::string& sessionID, const std::string& json,
                                 std::function<void(int, int)> callback)
{
    runOnQueue([this, chatId, operation, sessionID, json, callback] {
        // Checked inside the task, since d belongs to the queue. Without a recommendation
        // processor the operation has no effect; the other recommendation calls below follow the
        // same rule.
        if (d->aiRecommendProcessor())
            d->aiRecommendProcessor()->aiRecommendOperate(chatId, operation, sessionID, json, callback);
    });
}

void ChatLogic::getLastRecommendData(const std::string& appID, const std::string& pin, JsonCallback callback)
{
    // A pure query, so without a receiver it is not worth a place in the queue.
    if (!callback)
        return;
    runOnQueue([this, appID, pin, callback] {
        if (d->aiRecommendProcessor())
            d->aiRecommendProcessor()->getLastRecommendData(appID, pin, callback);
    });
}

void ChatLogic::updateRecommend(const std::string& json, const std::string& answerID)
{
    runOnQueue([this, json, answerID] {
        if (d->aiRecommendProcessor())
            d->aiRecommendProcessor()->updateRecommend(json, answerID);
    });
}

void ChatLogic::addNoticeAssistant(std::shared_ptr<WaiterAssistantObserver> observer)
{
    runOnQueue([this, observer] {
        // The captured shared pointer keeps the observer alive while the task waits its turn.
        if (d->aiRecommendProcessor())
            d->aiRecommendProcessor()->setNoticeAssistantCallback(observer);
    });
}

void ChatLogic::deleteNoticeAssistant(const std::string& json)
{
    runOnQueue([this, json] {
        if (d->aiRecommendProcessor())
            d->aiRecommendProcessor()->deleteNoticeAssistant(json);
    });
}

void ChatLogic::switchTrusteeshipState(const std::string& chatId, std::function<void(int, std::string, int)> callback)
{
    runOnQueue([this, chatId, callback] {
        // The result of the lookup is passed on unchecked, so the processor also has to cope with
        // a chat that is no longer open.
        if (d->aiRecommendProcessor())
            d->aiRecommendProcessor()->switchTrusteeshipState(d->chatContext(chatId), callback);
    });
}

// --- Translation, revoke, local data, order assistant -----------------------------------

void ChatLogic::retranslateMessage(const std::string& chatId, const std::string& msgId)
{
    runOnQueue([this, chatId, msgId] { d->retranslateMessage(chatId, msgId); });
}

void ChatLogic::revokeMessage(const std::string& chatId, const std::string& msgId, CodeTextCallback callback)
{
    runOnQueue([this, chatId, msgId, callback] {
        // As above, the context is looked up on the queue and handed over as found; the callback
        // goes with it, so the processor gives every answer, including one for a closed chat.
        d->chatProcessor()->revokeMessage(d->chatContext(chatId), msgId, callback);
    });
}

void ChatLogic::updateMessageLocalData(const std::string& msgId, const Json::Value& data)
{
    // Copying a Json::Value copies the whole tree, so the caller may change or free its own right
    // after the call.
    runOnQueue([this, msgId, data] {
        // The data is stored as JSON text, and the message is refreshed only if that succeeded.
        // Refreshing goes by id, so it has to come after the store for the new data to be found.
        if (d->storage()->updateMessageLocalData(msgId, JSONUtils::stringFromJSON(data)))
            d->refreshMessage(msgId);
    });
}

void ChatLogic::requestMagicianChange(const std::string& msgId, const std::string& app, const std::string& pin,
                                      const std::string& content, CodeTextCallback callback)
{
    runOnQueue([this, msgId, app, pin, content, callback] {
        d->requestMagicianChange(msgId, app, pin, content, callback);
    });
}

} // namespace chat
