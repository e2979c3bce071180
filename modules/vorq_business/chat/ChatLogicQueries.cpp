// Stored messages asked for by the service: pages, by msgID, media, red packets.
#include "vorq_business/chat/ChatLogicPrivate.h"

#include "vorq_business/chat/ModelConverter.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_core/inner/SenderAvatarCache.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"

#include <json/value.h>

#include <algorithm>

namespace chat {

// Answers on the main queue with a JSON array, empty when the session is unknown; without a
// callback nothing is read. The chat context is optional: with none open the page is still
// converted and answered, but no shown ids are recorded and no avatars are asked for.
void ChatLogicPrivate::queryMessages(const std::string& chatId, const std::string& sessionID, int type, u64 timestamp,
                                     int count, bool older, JsonCallback callback)
{
    if (!callback)
        return;
    Json::Value result(Json::arrayValue);
    Session session = m_storage->sessionWithID(sessionID);
    if (!session) {
        MainQueue::asyncDispatch([callback, result] { callback(result); });
        return;
    }
    Messages page;
    // A negative count is raised to 0 before the cast; -1 would otherwise become 4294967295 as an
    // unsigned int.
    m_storage->pageMessages(session->sessionNumber, type, timestamp, static_cast<unsigned int>(std::max(0, count)),
                            older, page);
    ChatContext* chat = chatContext(chatId);
    if (chat) {
        // A timestamp of 0 resets the context before this page's ids are added, while any other
        // value adds to the ids already there. The receive path reads shownMsgIds to tell which
        // messages the page already has.
        if (timestamp == 0)
            chat->reset();
        for (const ChatMessageModel& message : page)
            chat->shownMsgIds.push_back(message.msgID);
    }
    convertMessages(chat, session->sessionNumber, page, result);
    MainQueue::asyncDispatch([callback, result] { callback(result); });
    if (!chat)
        return;
    std::vector<SenderInfo> senders;
    collectSenders(page, senders);
    // The owner is looked at only after the conversion, which can make the module quit.
    if (chat->owner && !senders.empty())
        chat->owner->sendersAvatarPath(chatId, senders);
}

// Keeps the order of msgIDs and skips ids that are not stored. When none is found, the owner is
// not called at all.
void ChatLogicPrivate::getMessagesByMsgId(ChatContext* chat, const std::vector<std::string>& msgIDs)
{
    if (!chat || !chat->owner)
        return;
    Messages found;
    for (const std::string& msgID : msgIDs)
        if (std::shared_ptr<ChatMessageModel> message = m_storage->messageWithMsgID(msgID))
            found.push_back(*message);
    if (found.empty())
        return;
    Json::Value json;
    // The owner asked again: the module may have quit inside a report the conversion made.
    if (convertMessages(chat, chat->sessionNumber, found, json) && chat->owner)
        chat->owner->showMessagesByMsgId(json, chat->chatId);
}

// Calls back directly, before returning, unlike the queries here that answer through the main
// queue. An unknown session gives an empty list.
void ChatLogicPrivate::loadMediaMessages(const std::string& sessionID, const std::string& msgID, u64 timestamp,
                                         bool imagesAndVideos, bool before, MediaCallback callback)
{
    if (!callback)
        return;
    Messages list;
    Session session = m_storage->sessionWithID(sessionID);
    if (!session) {
        callback(m_sessionType, sessionID, list);
        return;
    }
    u64 anchor = timestamp;
    // A given timestamp wins over msgID. With timestamp 0 and a msgID stored at 500 the anchor
    // becomes 500; if that message is not found it stays 0.
    if (timestamp == 0 && !msgID.empty())
        if (std::shared_ptr<ChatMessageModel> message = m_storage->messageWithMsgID(msgID))
            anchor = message->timestamp;
    m_storage->mediaMessages(session->sessionNumber, anchor, before, imagesAndVideos, list);
    // The older ones follow: strictly before the anchor, so nothing is read twice or
    // skipped, and an anchor of 0 (every picture read already) adds nothing.
    if (!before && anchor > 0)
        m_storage->mediaMessages(session->sessionNumber, anchor, true, imagesAndVideos, list);
    // Done after both reads, so one pass covers the newer and the older messages.
    m_modelConverter->fillAttachmentPaths(list);
    callback(m_sessionType, sessionID, list);
}

// Each failure is answered with an empty string, success with a JSON object as text.
void ChatLogicPrivate::getRedPacketInfo(const std::string& chatId, const std::string& msgID, TextCallback callback)
{
    auto answer = [&callback](const std::string& text) {
        // The queued lambda copies callback and text, as it may run after this method has
        // returned.
        if (callback)
            MainQueue::asyncDispatch([callback, text] { callback(text); });
    };
    ChatContext* chat = chatContext(chatId);
    if (!chat) {
        LOG_WARN("xit getRedPacketInfo context is null");
        answer(std::string());
        return;
    }
    Session session = m_storage->sessionWithNumber(chat->sessionNumber);
    if (!session) {
        LOG_ERROR("exit getRedPacketInfo session is null");
        answer(std::string());
        return;
    }
    std::shared_ptr<ChatMessageModel> message = m_storage->messageWithMsgID(msgID);
    // Must outlive data, which points into it.
    Json::Value parsed;
    const Json::Value* data = nullptr;
    if (message && JSONUtils::parseJSON(message->extraStr1, parsed))
        data = &JSONUtils::optObject("data", parsed);
    // A non-null data also means message was found, so the lines below use message without another
    // check.
    if (!data || !data->isArray() || data->empty()) {
        LOG_WARN("getRedPacketInfo no red packet, msgID=" << LogMask::text(msgID));
        answer(std::string());
        return;
    }
    // Only the first element is read. The cast picks the index overload, since a plain 0 could
    // also be a null char pointer.
    const Json::Value& redPacket = JSONUtils::optObject("redpacket", (*data)[Json::ArrayIndex(0)]);
    Json::Value object(Json::objectValue);
    JSONUtils::put("redPacketMsgSessionId", message->msgID, object);
    JSONUtils::put("senderPin", message->senderPin, object);
    JSONUtils::put("senderApp", message->senderAppID, object);
    object["remark"] = JSONUtils::optString("remark", redPacket, std::string());
    object["title"] = JSONUtils::optString("title", redPacket, std::string());
    // Taken from the stored row, where updateRedPacketStatus writes it, not from the parsed text.
    object["state"] = static_cast<Json::UInt>(message->extraVal2);
    JSONUtils::put("redPacketId", message->extraStr2, object);
    object["direction"] = message->direction == DirectionOut ? "send" : "receive";
    answer(JSONUtils::stringFromJSON(object));
}

} // namespace chat
