// The chat logic's side of the outgoing road: store, negative-service check, hand-on.
#include "vorq_business/chat/ChatLogicPrivate.h"

#include "vorq_business/chat/ChatMessageBuilder.h"
#include "vorq_business/chat/inner/AttachmentProcessor.h"
#include "vorq_business/chat/inner/ChatProcessor.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_business/chat/inner/ImageFileModel.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/IChatDelegate.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/CipherUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"

#include <json/value.h>

#include <algorithm>
#include <atomic>

namespace chat {

namespace {

const u64 kUncheckedFlags = 0x1708;
const int kRecommendFlag = 1024;
const u64 kImageReuseMs = 28800000; // 8 hours

// chatInfo as an object; an empty or unreadable text gives an empty one.
Json::Value chatInfoObject(const std::string& text)
{
    Json::Value info;
    if (!JSONUtils::parseJSON(text, info) || !info.isObject())
        info = Json::Value(Json::objectValue);
    return info;
}

u64 dimension(int value)
{
    return static_cast<u64>(std::max(0, value));
}

} // namespace

// One running negative-service check; the time-out and the answer share it and the
// first of them to set handled does the work.
struct ChatLogicPrivate::NegativeCheck
{
    std::shared_ptr<ChatMessageModel> held;
    std::atomic<bool> handled{false};
    u64 timerId = 0;
    DoneCallback done;
};

void ChatLogicPrivate::sendMessageOrUpload(ChatMessageModel& message, bool resend)
{
    if (!AttachmentProcessor::isAttachmentType(message.contentType) || !message.extraStr0.empty())
        m_sendQueue->sendMessageWithModel(message, resend);
    else
        m_attachmentProcessor->uploadAttachment(message);
}

void ChatLogicPrivate::sendDirectly(ChatMessageModel& message)
{
    sendMessageOrUpload(message, false);
    appendMessageToChats(message, 2);
    m_chatProcessor->refreshRecentSession(message.sessionNumber, std::string(), true);
}

void ChatLogicPrivate::sendChatMessage(ChatMessageModel& message, DoneCallback done)
{
    LOG_INFO("chat::ChatLogicPrivate::sendChatMessage" << " enter");
    const u64 start = TimeCorrector::tickCount();
    // While another process holds chat.db the message is kept, shown and sent as stored,
    // and written in order once the file is free, before its send result.
    if (!m_storage->writeMessage(message, &ChatStorage::insertMessage)) {
        LOG_ERROR("writing send message failed " << LogMask::text(message.msgID));
        if (m_delegate)
            m_delegate->databasePerformance(2);
        if (done)
            done();
        LOG_INFO("chat::ChatLogicPrivate::sendChatMessage" << " leave");
        return;
    }
    bool checked = message.contentType == ContentText && (message.msgFlag & kUncheckedFlags) == 0;
    Json::Value info;
    if (checked && !message.chatInfo.empty() && JSONUtils::parseJSON(message.chatInfo, info))
        checked = !JSONUtils::hasKey("skipNegativeCheck", info) && !JSONUtils::hasKey("source", info);
    if (checked) {
        checkNegativeServiceBeforeSend(message, done);
    } else {
        sendDirectly(message);
        if (done)
            done();
    }
    const u64 elapsed = TimeCorrector::tickCount() - start;
    if (elapsed <= 200) {
        if (m_delegate)
            m_delegate->databasePerformance(0);
    } else {
        LOG_WARN("writing send message takes time " << elapsed);
        if (m_delegate && elapsed > 2000)
            m_delegate->databasePerformance(1);
    }
    LOG_INFO("chat::ChatLogicPrivate::sendChatMessage" << " leave");
}

void ChatLogicPrivate::checkNegativeServiceBeforeSend(ChatMessageModel& message, DoneCallback done)
{
    LOG_INFO("checkNegativeServiceBeforeSend, msgID=" << LogMask::text(message.msgID));
    Session session = m_storage->sessionWithNumber(message.sessionNumber);
    if (!session || !m_network) {
        LOG_WARN("checkNegativeServiceBeforeSend session not found, send directly, msgID="
                 << LogMask::text(message.msgID));
        sendDirectly(message);
        if (done)
            done();
        return;
    }
    const bool o2o = m_sendQueue->isO2o(*session);
    auto check = std::make_shared<NegativeCheck>();
    check->held = std::make_shared<ChatMessageModel>(message);
    check->done = std::move(done);
    std::weak_ptr<ChatLogicPrivate> weak = weak_from_this();
    check->timerId = m_queue->startTimer(m_settings.negativeCheckMs, [weak, check](u64) {
        if (auto self = weak.lock())
            self->negativeCheckTimedOut(check);
    });
    std::shared_ptr<SerialQueue> queue = m_queue;
    m_network->checkNegativeService(
        message, *session, o2o,
        [weak, queue, check](bool negative, const std::string& reason, const std::string& title,
                             const std::string& content) {
            // On the chat module queue (or at once): only hand the answer over.
            if (weak.expired())
                return;
            queue->dispatch([weak, check, negative, reason, title, content] {
                if (auto self = weak.lock())
                    self->finishNegativeCheck(check, negative, reason, title, content);
            });
        });
}

void ChatLogicPrivate::negativeCheckTimedOut(const std::shared_ptr<NegativeCheck>& check)
{
    if (check->handled.exchange(true))
        return;
    LOG_INFO("checkNegativeServiceBeforeSend timeout, send directly, msgID=" << LogMask::text(check->held->msgID));
    sendDirectly(*check->held);
    if (check->done)
        check->done();
}

void ChatLogicPrivate::finishNegativeCheck(const std::shared_ptr<NegativeCheck>& check, bool negative,
                                           const std::string& reason, const std::string& title,
                                           const std::string& content)
{
    m_queue->stopTimer(check->timerId);
    const ChatMessageModel& held = *check->held;
    if (check->handled.exchange(true)) {
        LOG_INFO("checkNegativeServiceBeforeSend already handled (timeout), ignore callback, msgID="
                 << LogMask::text(held.msgID));
        return;
    }
    if (negative) {
        LOG_INFO("checkNegativeServiceBeforeSend hit negative service, popup, msgID=" << LogMask::text(held.msgID));
        if (m_delegate)
            m_delegate->showNegativeServicePrompt(held.msgID, held.content, std::string(), reason, title, content);
    } else {
        LOG_INFO("checkNegativeServiceBeforeSend not negative, send directly, msgID=" << LogMask::text(held.msgID));
        sendDirectly(*check->held);
    }
    if (check->done)
        check->done();
}

void ChatLogicPrivate::resendNegativeServiceMessage(const std::string& msgID)
{
    LOG_INFO("resendNegativeServiceMessage, msgID=" << LogMask::text(msgID));
    std::shared_ptr<ChatMessageModel> message = m_chatProcessor->resetMessageForResend(msgID);
    if (!message) {
        LOG_ERROR("resendNegativeServiceMessage failed, msgID=" << LogMask::text(msgID));
        return;
    }
    Json::Value info = chatInfoObject(message->chatInfo);
    info["skipNegativeCheck"] = "1";
    message->chatInfo = JSONUtils::stringFromJSON(info);
    m_storage->writeMessage(*message, &ChatStorage::updateMessageChatInfo);
    sendMessageOrUpload(*message, true);
    appendMessageToChats(*message, 2);
    m_chatProcessor->refreshRecentSession(message->sessionNumber, std::string(), true);
}

void ChatLogicPrivate::cancelNegativeServiceMessage(const std::string& msgID)
{
    LOG_INFO("cancelNegativeServiceMessage, msgID=" << LogMask::text(msgID));
    if (std::shared_ptr<ChatMessageModel> message = m_storage->messageWithMsgID(msgID)) {
        m_storage->writeOrKeep([sessionNumber = message->sessionNumber, msgID](Database& store) {
            return static_cast<ChatStorage&>(store).deleteMessage(sessionNumber, msgID);
        });
        LOG_INFO("cancelNegativeServiceMessage deleted, msgID=" << LogMask::text(msgID));
    } else {
        LOG_WARN("cancelNegativeServiceMessage model not found, msgID=" << LogMask::text(msgID));
    }
}

void ChatLogicPrivate::resendMessage(ChatMessageModel& message)
{
    sendMessageOrUpload(message, true);
    appendMessageToChats(message, 2);
    m_chatProcessor->refreshRecentSession(message.sessionNumber, std::string(), true);
}

void ChatLogicPrivate::sendMessage(const ChatMessageModel& message)
{
    ChatMessageModel copy = message;
    sendMessageOrUpload(copy, false);
}

void ChatLogicPrivate::sendMessage(const std::string& venderId, const std::string& json, int flag,
                                   const std::string& kind, const std::string& source, SendJsonCallback callback)
{
    auto answer = [&callback](const std::string& pin, const std::string& app) {
        if (callback)
            MainQueue::asyncDispatch([callback, pin, app] { callback(pin, app); });
    };
    Json::Value parsed;
    if (venderId.empty()) {
        LOG_ERROR("send chat message without vender id");
        answer(std::string(), std::string());
        return;
    }
    if (!JSONUtils::parseJSON(json, parsed) || !parsed.isObject()) {
        LOG_ERROR("parse chat message json failed");
        answer(std::string(), std::string());
        return;
    }
    const Json::Value& target = JSONUtils::optObject("to", parsed);
    if (!target.isObject()) {
        LOG_ERROR("chat message from invalid");
        answer(std::string(), std::string());
        return;
    }
    const std::string app = JSONUtils::optString("app", target);
    const std::string pin = TextUtils::tolower(JSONUtils::optString("pin", target));
    if (app.empty() || pin.empty()) {
        LOG_ERROR("chat message from invalid, app:" << LogMask::text(app) << ", pin " << LogMask::text(pin));
        answer(std::string(), std::string());
        return;
    }
    // A page writes only to a customer of the agent's own sessions: never to a pin it
    // names from outside them.
    Session session = m_chatProcessor->storedLocalSession(venderId, 4, app, pin);
    if (!session) {
        LOG_WARN("chat message to a customer without a session of the agent, refused, app:"
                 << LogMask::text(app) << ", vender " << LogMask::text(venderId));
        answer(std::string(), std::string());
        return;
    }
    std::shared_ptr<ChatMessageModel> message = m_network ? m_network->createMessageModel(session->sessionNumber)
                                                          : nullptr;
    if (!message || !ChatMessageBuilder::json2MessageModel(parsed, message)) {
        LOG_ERROR("chat message not built, app:" << LogMask::text(app) << ", pin " << LogMask::text(pin));
        answer(std::string(), std::string());
        return;
    }
    Json::Value info = chatInfoObject(message->chatInfo);
    if (!JSONUtils::hasKey("source", info)) {
        JSONUtils::put("source", source, info);
        message->chatInfo = JSONUtils::stringFromJSON(info);
    }
    if (flag == kRecommendFlag) {
        message->msgFlag |= MsgFlag::FromRecommend;
        sendChatMessage(*message, nullptr);
        if (m_delegate)
            m_delegate->updateReplyType(*session, "recommend");
    } else {
        // The flag is a 32-bit mask: a negative value must not set the upper 32 bits.
        if (!kind.empty())
            message->msgFlag |= static_cast<u64>(static_cast<unsigned int>(flag));
        sendChatMessage(*message, nullptr);
        if (!kind.empty() && m_delegate)
            m_delegate->updateReplyType(*session, kind);
    }
    answer(pin, app);
}

void ChatLogicPrivate::cacheImageFile(ChatMessageModel& message, const std::string& localPath)
{
    if (message.contentType != ContentImage || !message.extraStr0.empty()
        || !TextUtils::hasPrefix(localPath, m_userPath))
        return;
    // Keyed on the content: a file changed in place under the same name is uploaded anew.
    const std::string digest = CipherUtils::fileMD5(localPath);
    if (digest.empty())
        return;
    const std::string key = "md5:" + digest;
    const u64 now = TimeCorrector::currentTimestamp();
    std::shared_ptr<ImageFileModel> row = m_storage->imageFileWithPath(key);
    if (!row) {
        ImageFileModel file;
        file.msgID = message.msgID;
        file.localPath = key;
        file.suffix = message.extraStr1;
        file.fileSize = message.fileSize;
        file.width = dimension(message.extraVal2);
        file.height = dimension(message.extraVal3);
        file.timestamp = now;
        m_storage->writeOrKeep(
            [file](Database& store) { return static_cast<ChatStorage&>(store).insertImageFile(file); });
        return;
    }
    if (row->fileSize != message.fileSize || row->width != dimension(message.extraVal2)
        || row->height != dimension(message.extraVal3) || row->suffix != message.extraStr1)
        return;
    if (now >= row->timestamp && now - row->timestamp < kImageReuseMs) {
        if (!row->url.empty())
            message.extraStr0 = row->url;
        return;
    }
    row->msgID = message.msgID;
    row->url.clear();
    row->timestamp = now;
    m_storage->writeOrKeep(
        [file = *row](Database& store) { return static_cast<ChatStorage&>(store).updateImageFile(file); });
}

} // namespace chat
