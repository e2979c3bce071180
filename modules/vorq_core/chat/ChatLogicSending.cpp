// The chat logic front: sending and resending.
#include "vorq_core/chat/ChatLogic.h"

#include "vorq_business/chat/ChatLogicPrivate.h"
#include "vorq_business/chat/ChatMessageBuilder.h"
#include "vorq_business/chat/inner/CacheDirectory.h"
#include "vorq_business/chat/inner/ChatProcessor.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/ChatSendRules.h"
#include "vorq_core/chat/IChatDelegate.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"

#include <json/value.h>

namespace chat {

namespace {

// One sendMessageByJson request. Its step holds weak references only: the onSent of
// the text in flight is what keeps the batch alive.
struct ChatSendBatch
{
    std::vector<ChatSendItem> items;
    // Moved on before the item goes out, so a step that starts inside the send takes the following
    // item.
    u64 next = 0;
    std::string chatId;
    std::function<void(int)> onResult;
    // Called once when the items have run out; a refused picture or a repeated text ends the batch
    // before that.
    std::function<void()> accepted;
    // Kept in the batch itself, so a strong capture of the batch in it would be a cycle that is
    // never freed.
    std::function<void()> sendNext;
};

// Answers through the main queue. The callback is copied into the task because the reference may
// be gone when it runs; an empty one is ignored.
void postResult(const std::function<void(int)>& callback, int code)
{
    if (callback)
        MainQueue::asyncDispatch([callback, code] { callback(code); });
}

} // namespace

// Splits the content into items and sends them in order: a text holds back what follows until its
// onSent is called, while a picture is handed on and the loop continues. For text A, picture B,
// text C the first step sends A and returns with next at 1; the onSent of A sends B and C and
// returns with next at 3; the onSent of C finds nothing left and posts accepted.
void ChatLogic::sendMessageByJson(const std::string& chatId, const std::string& quoteMsgId,
                                  const Json::Value& content, const std::string& isCallWaiter,
                                  const std::string& chatInfo, IntCallback callback,
                                  std::function<void()> accepted)
{
    runOnQueue([this, chatId, quoteMsgId, content, isCallWaiter, chatInfo, callback, accepted] {
        // Content that is no array, a chat without a context and content that splits into nothing
        // end the request without either callback being called.
        if (!JSONUtils::isJSONArray(content)) {
            LOG_ERROR("invalid content");
            return;
        }
        if (!d->chatContext(chatId)) {
            LOG_ERROR("chat context is null");
            return;
        }
        std::shared_ptr<ChatMessageModel> quoted =
            quoteMsgId.empty() ? nullptr : d->storage()->messageWithMsgID(quoteMsgId);
        std::string replyInfo;
        const u64 replyRoot = ChatMessageBuilder::replyJson(quoted, replyInfo);
        auto batch = std::make_shared<ChatSendBatch>();
        batch->items = ChatSendRules::splitContent(content, false);
        if (batch->items.empty())
            return;
        // Copied into each text item because later texts are sent from a later step, when these
        // arguments are no longer at hand. Pictures carry none of them.
        for (ChatSendItem& item : batch->items) {
            if (!item.isText)
                continue;
            item.replyRoot = replyRoot;
            item.replyInfo = replyInfo;
            item.isCallWaiter = isCallWaiter;
            item.chatInfo = chatInfo;
        }
        batch->chatId = chatId;
        batch->onResult = callback;
        batch->accepted = accepted;
        // A step may run long after this task, so it cannot rely on the captured object: it locks
        // both pointers and stops if the chat logic or the batch has gone.
        std::weak_ptr<ChatLogic> weakSelf = weak_from_this();
        std::weak_ptr<ChatSendBatch> weakBatch = batch;
        batch->sendNext = [weakSelf, weakBatch] {
            std::shared_ptr<ChatLogic> self = weakSelf.lock();
            std::shared_ptr<ChatSendBatch> current = weakBatch.lock();
            if (!self || !current)
                return;
            while (current->next < current->items.size()) {
                // The reference stays good through a nested step, since the items do not change
                // once the first step has started.
                const ChatSendItem& item = current->items[current->next];
                ++current->next;
                if (!item.isText) {
                    // A picture that fails ends the whole batch: what follows is not sent and
                    // accepted is not called.
                    if (!self->sendImageMessage(current->chatId, item.path, item.url, current->onResult))
                        return;
                    continue;
                }
                // A repeated text ends the batch as well, with -1 already posted. The check is
                // made only when the text's turn comes, against the messages stored by then.
                if (item.checkRepeat == 1 && self->checkRepeatSending(current->chatId, item.content, current->onResult))
                    return;
                // The strong reference in the lambda keeps the batch alive between steps. When the
                // send fails early, onSent runs inside this call and the nested step does the
                // rest, which is why only the return may follow.
                self->sendTextMessage(current->chatId, item.content, item.replyRoot, item.replyInfo, item.atUsers,
                                      item.isCallWaiter, item.chatInfo, [current] { current->sendNext(); });
                return;
            }
            if (current->accepted) {
                MainQueue::asyncDispatch(current->accepted);
                current->accepted = nullptr;
            }
        };
        batch->sendNext();
    });
}

// The texts go out in one loop without waiting for each other, unlike those of sendMessageByJson,
// and the callback hears only of repeated texts.
void ChatLogic::sendMessageByPin(const std::string& customerPin, const std::string& customerAppId,
                                 const std::string& venderId, const Json::Value& content,
                                 const std::string& isCallWaiter, const std::string& chatInfo,
                                 IntCallback callback)
{
    runOnQueue([this, customerPin, customerAppId, venderId, content, isCallWaiter, chatInfo, callback] {
        if (!JSONUtils::isJSONArray(content)) {
            LOG_ERROR("invalid content");
            return;
        }
        // Needs no open chat, so it may come before the login's store is open.
        d->whenStoreOpen([this, customerPin, customerAppId, venderId, content, isCallWaiter, chatInfo, callback] {
            for (const ChatSendItem& item : ChatSendRules::splitContent(content, true)) {
                // A repeated text is skipped alone here and the ones after it still go out, so the
                // callback may get -1 several times.
                if (item.checkRepeat == 1
                    && checkRepeatSendingByPin(customerPin, customerAppId, venderId, item.content, callback))
                    continue;
                sendTextMessageByPin(customerPin, customerAppId, venderId, item.content, isCallWaiter, chatInfo);
            }
        });
    });
}

// Each way out either calls onSent or hands it to sendChatMessage, since the batch of
// sendMessageByJson stands still until it is called. A failure therefore also lets the next item
// go. onSent must not be empty: calling an empty std::function throws.
void ChatLogic::sendTextMessage(const std::string& chatId, const std::string& text, u64 replyRoot,
                                const std::string& replyInfo, const Json::Value& atUsers,
                                const std::string& isCallWaiter, const std::string& chatInfo,
                                std::function<void()> onSent)
{
    // Looked up again for each text, as the chat may have gone while the batch waited for the text
    // before.
    ChatContext* chat = d->chatContext(chatId);
    if (!chat) {
        LOG_ERROR("chat context is null");
        onSent();
        return;
    }
    std::shared_ptr<ChatMessageModel> message = m_network ? m_network->createMessageModel(chat->sessionNumber)
                                                          : nullptr;
    if (!message) {
        onSent();
        return;
    }
    LOG_DEBUG("RequestSendMsg sendTextMessage chatId pin: " << LogMask::text(message->senderPin)
                                                            << ", appId: " << LogMask::text(message->senderAppID));
    if (!isCallWaiter.empty())
        message->msgFlag |= MsgFlag::CallWaiter;
    if (!ChatMessageBuilder::textMessage(text, replyRoot, replyInfo, atUsers, chatInfo, message)) {
        onSent();
        return;
    }
    // Without the waiter mark the next item waits for this text. With it the text is handed on
    // with no onSent, the reply type is reported and the next item follows at once.
    if (isCallWaiter.empty()) {
        d->sendChatMessage(*message, onSent);
        return;
    }
    d->sendChatMessage(*message, nullptr);
    std::shared_ptr<LocalSessionModel> session = d->storage()->sessionWithNumber(chat->sessionNumber);
    if (session && m_delegate)
        m_delegate->updateReplyType(*session, isCallWaiter);
    onSent();
}

// Makes the session for a customer without needing an open chat. The 4 is the consultation kind,
// the same number the repeat checks compare with. The result can be null, which the callers test
// for.
std::shared_ptr<LocalSessionModel> ChatLogic::customerSession(const std::string& customerPin,
                                                              const std::string& customerAppId,
                                                              const std::string& venderId)
{
    return d->chatProcessor()->makeLocalSession(venderId, 4, std::string(), 0, customerAppId, customerPin);
}

// The same path as sendTextMessage, but starting from a session made for the customer, with no
// quote, no mentions and no onSent: a failure just ends it.
void ChatLogic::sendTextMessageByPin(const std::string& customerPin, const std::string& customerAppId,
                                     const std::string& venderId, const std::string& text,
                                     const std::string& isCallWaiter, const std::string& chatInfo)
{
    std::shared_ptr<LocalSessionModel> session = customerSession(customerPin, customerAppId, venderId);
    if (!session)
        return;
    std::shared_ptr<ChatMessageModel> message = m_network ? m_network->createMessageModel(session->sessionNumber)
                                                          : nullptr;
    if (!message)
        return;
    LOG_DEBUG("RequestSendMsg sendTextMessage not chatid pin: " << LogMask::text(customerPin)
                                                                << ", appId: " << LogMask::text(customerAppId));
    if (!isCallWaiter.empty())
        message->msgFlag |= MsgFlag::CallWaiter;
    if (!ChatMessageBuilder::textMessage(text, 0, std::string(), Json::Value(), chatInfo, message))
        return;
    d->sendChatMessage(*message, nullptr);
    if (!isCallWaiter.empty() && m_delegate)
        m_delegate->updateReplyType(*session, isCallWaiter);
}

// True means the text is a repeat, -1 has been posted and the caller must not send it. Whatever
// prevents the check, such as no callback to tell, an empty text, another session type or a
// missing chat, gives false and leaves the text to the sending code.
bool ChatLogic::checkRepeatSending(const std::string& chatId, const std::string& text, const IntCallback& callback)
{
    if (!callback || text.empty() || d->sessionType() != 4)
        return false;
    ChatContext* chat = d->chatContext(chatId);
    if (!chat) {
        LOG_ERROR("chat context is null");
        return false;
    }
    std::vector<ChatMessageModel> newest;
    // Only the two newest stored messages are fetched, so an equal text further back is no repeat.
    d->storage()->lastMessages(chat->sessionNumber, 2, newest);
    if (!ChatSendRules::repeatsNewest(newest, text, true))
        return false;
    postResult(callback, -1);
    return true;
}

// The counterpart of checkRepeatSending for a customer without an open chat. repeatsNewest gets
// false here and true there, a difference to keep if the two are ever joined.
bool ChatLogic::checkRepeatSendingByPin(const std::string& customerPin, const std::string& customerAppId,
                                        const std::string& venderId, const std::string& text,
                                        const IntCallback& callback)
{
    if (!callback || text.empty() || d->sessionType() != 4)
        return false;
    std::shared_ptr<LocalSessionModel> session = customerSession(customerPin, customerAppId, venderId);
    if (!session)
        return false;
    std::vector<ChatMessageModel> newest;
    d->storage()->lastMessages(session->sessionNumber, 2, newest);
    if (!ChatSendRules::repeatsNewest(newest, text, false))
        return false;
    postResult(callback, -1);
    return true;
}

// --- Pictures, files, videos, media -----------------------------------------------------

void ChatLogic::sendImage(const std::string& chatId, const std::string& path, IntCallback callback)
{
    runOnQueue([this, chatId, path, callback] { sendImageMessage(chatId, path, std::string(), callback); });
}

// The pictures are independent: one that cannot be built posts its own code and the rest still go,
// so with three paths of which two fail to build the callback is called twice.
void ChatLogic::sendImages(const std::string& chatId, const std::vector<std::string>& paths, IntCallback callback)
{
    runOnQueue([this, chatId, paths, callback] {
        for (const std::string& path : paths)
            sendImageMessage(chatId, path, std::string(), callback);
    });
}

// Tells the batch whether to go on: true only if the message was built and handed on. The callback
// gets the code of a failed build; success and a missing chat are told by the return value alone.
bool ChatLogic::sendImageMessage(const std::string& chatId, const std::string& path, const std::string& url,
                                 IntCallback callback)
{
    LOG_INFO("chat::ChatLogic::sendImageMessage" << " enter");
    ChatContext* chat = d->chatContext(chatId);
    if (!chat) {
        LOG_ERROR("chat context is null");
        LOG_INFO("chat::ChatLogic::sendImageMessage" << " leave");
        return false;
    }
    std::shared_ptr<ChatMessageModel> message = m_network ? m_network->createMessageModel(chat->sessionNumber)
                                                          : nullptr;
    // The message may be null here, as when there is no network; the code below touches it only
    // after BuildDone.
    const int result = ChatMessageBuilder::imageMessage(path, url, d->cacheDirectory(), message);
    if (result == ChatMessageBuilder::BuildDone) {
        // The cached copy is what a later send of the same picture is matched against.
        d->cacheImageFile(*message, d->cacheDirectory()->attachmentPath(*message));
        d->sendChatMessage(*message, nullptr);
    } else {
        postResult(callback, result);
    }
    LOG_INFO("chat::ChatLogic::sendImageMessage" << " leave");
    return result == ChatMessageBuilder::BuildDone;
}

// Files and videos differ only in the builder called. The callback hears of a failed build, not of
// a success or a missing chat.
void ChatLogic::sendPathMessage(const std::string& chatId, const std::string& path, bool video,
                                IntCallback callback)
{
    ChatContext* chat = d->chatContext(chatId);
    if (!chat)
        return;
    std::shared_ptr<ChatMessageModel> message = m_network ? m_network->createMessageModel(chat->sessionNumber)
                                                          : nullptr;
    const int result = video ? ChatMessageBuilder::videoMessage(path, d->cacheDirectory(), message)
                             : ChatMessageBuilder::fileMessage(path, d->cacheDirectory(), message);
    if (result == ChatMessageBuilder::BuildDone)
        d->sendChatMessage(*message, nullptr);
    else
        postResult(callback, result);
}

void ChatLogic::sendFile(const std::string& chatId, const std::string& path, IntCallback callback)
{
    runOnQueue([this, chatId, path, callback] { sendPathMessage(chatId, path, false, callback); });
}

void ChatLogic::sendVideo(const std::string& chatId, const std::string& path, IntCallback callback)
{
    runOnQueue([this, chatId, path, callback] { sendPathMessage(chatId, path, true, callback); });
}

// Sends a list of images or videos and answers once, with 1 or -1. The items do not stop each
// other: if the second of three cannot be built, the first and third are still sent and the answer
// is -1.
void ChatLogic::sendMessages(const std::string& chatId, const std::string& json, IntCallback callback)
{
    runOnQueue([this, chatId, json, callback] {
        bool sent = false;
        ChatContext* chat = d->chatContext(chatId);
        Json::Value parsed;
        if (chat && JSONUtils::parseJSON(json, parsed) && parsed.isObject()) {
            const std::string type = JSONUtils::optString("type", parsed, std::string());
            const Json::Value& items = JSONUtils::optObject("items", parsed);
            if ((type == "image" || type == "video") && JSONUtils::isJSONArray(items) && !items.empty()) {
                // Set before the loop and only cleared inside it, so a later success cannot hide
                // an earlier failure.
                sent = true;
                for (const Json::Value& item : items) {
                    std::shared_ptr<ChatMessageModel> message =
                        m_network ? m_network->createMessageModel(chat->sessionNumber) : nullptr;
                    if (ChatMessageBuilder::mediaMessage(type, item, message) != ChatMessageBuilder::BuildDone) {
                        sent = false;
                        continue;
                    }
                    d->sendChatMessage(*message, nullptr);
                    // Stored means handed on: a message that could not be stored is lost.
                    if (!d->storage()->messageWithMsgID(message->msgID))
                        sent = false;
                }
            }
        }
        postResult(callback, sent ? 1 : -1);
    });
}

void ChatLogic::sendMessage(const std::string& venderId, const std::string& json, int msgFlag,
                            const std::string& isCallWaiter, const std::string& source, SentCallback callback)
{
    runOnQueue([this, venderId, json, msgFlag, isCallWaiter, source, callback] {
        d->sendMessage(venderId, json, msgFlag, isCallWaiter, source, callback);
    });
}

void ChatLogic::sendMessageByApi(const std::string& chatId, const std::string& venderId,
                                 const std::string& functionId, const std::string& data, CodeTextCallback callback)
{
    runOnQueue([this, chatId, venderId, functionId, data, callback] {
        ChatContext* chat = d->chatContext(chatId);
        if (chat && m_network) {
            // The network takes over the callback here, so the return keeps the -1 below from
            // answering as well.
            m_network->requestSendMessage(venderId, d->storage()->sessionWithNumber(chat->sessionNumber), functionId,
                                          data, callback);
            return;
        }
        if (callback)
            MainQueue::asyncDispatch([callback] { callback(-1, std::string()); });
    });
}

void ChatLogic::sendRedPacket(const std::string& chatId, const std::string& redPacketId, const std::string& title,
                              const std::string& remark)
{
    runOnQueue([this, chatId, redPacketId, title, remark] {
        ChatContext* chat = d->chatContext(chatId);
        if (!chat || !m_network)
            return;
        std::shared_ptr<ChatMessageModel> message = m_network->createMessageModel(chat->sessionNumber);
        if (message && ChatMessageBuilder::redPacketMessage(chat->venderID, redPacketId, title, remark, message))
            d->sendChatMessage(*message, nullptr);
    });
}

void ChatLogic::sendRedPacketHttpRequest(const std::string& requestId, const std::string& functionId,
                                         const Json::Value& params,
                                         std::function<void(int, const std::string&, const std::string&)> callback)
{
    if (!callback)
        return;
    runOnQueue([this, requestId, functionId, params, callback] {
        if (m_network)
            m_network->sendRedPacketHttpRequest(requestId, functionId, params, callback);
    });
}

void ChatLogic::sendKeyTyping(const std::string& chatId, int realType)
{
    runOnQueue([this, chatId, realType] {
        ChatContext* chat = d->chatContext(chatId);
        if (!chat || !m_network)
            return;
        // The last time is kept in the chat's own context, so typing in one chat does not hold
        // back the notice of another.
        if (!ChatSendRules::keyTypingDue(TimeCorrector::currentTimestamp(), chat->lastKeyTypingTime))
            return;
        m_network->sendKeyTyping(d->storage()->sessionWithID(chat->sessionID), realType);
    });
}

// --- Resends ----------------------------------------------------------------------------

void ChatLogic::resend(const std::string& msgId, bool risk)
{
    // The public resends wrap this in a queue task. The message is reset for a new send first;
    // null means there is nothing to resend.
    std::shared_ptr<ChatMessageModel> message = d->chatProcessor()->resetMessageForResend(msgId);
    if (!message) {
        LOG_ERROR("resendMessage failed, " << LogMask::text(msgId));
        return;
    }
    // The mark is stored before the message goes out, so the stored row and the sent message
    // agree. A chatInfo of {"a":"1"} becomes {"a":"1","needCheckTuiwei":"0"}; other keys are kept.
    if (risk) {
        Json::Value info;
        // JsonCpp takes a text key only on an object or null value, so text that does not parse or
        // holds something else is replaced by an empty object.
        if (!JSONUtils::parseJSON(message->chatInfo, info) || !info.isObject())
            info = Json::Value(Json::objectValue);
        info["needCheckTuiwei"] = "0";
        message->chatInfo = JSONUtils::stringFromJSON(info);
        d->storage()->updateMessageChatInfo(*message);
    }
    d->resendMessage(*message);
}

// The first argument is not used, here and in the next three calls: the message is found by its
// msgId alone.
void ChatLogic::resendMessage(const std::string&, const std::string& msgId)
{
    runOnQueue([this, msgId] { resend(msgId, false); });
}

void ChatLogic::resendRiskMessages(const std::string&, const std::string& msgId)
{
    runOnQueue([this, msgId] { resend(msgId, true); });
}

void ChatLogic::resendNegativeServiceMessage(const std::string&, const std::string& msgId)
{
    runOnQueue([this, msgId] { d->resendNegativeServiceMessage(msgId); });
}

void ChatLogic::cancelNegativeServiceMessage(const std::string&, const std::string& msgId)
{
    runOnQueue([this, msgId] { d->cancelNegativeServiceMessage(msgId); });
}

// Set and removed through the same queue as the sends, so these calls keep their place among them.
void ChatLogic::addSendMessageObserver(std::function<void(const std::string&)> observer)
{
    runOnQueue([this, observer] { d->sendQueue()->addSendMessageObserver(observer); });
}

void ChatLogic::removeSendMessageObserver()
{
    runOnQueue([this] { d->sendQueue()->removeSendMessageObserver(); });
}

} // namespace chat
