// Changed messages pushed to the open chats that show them; local text and tip messages.
#include "vorq_business/chat/ChatLogicPrivate.h"

#include "vorq_business/chat/inner/AttachmentProcessor.h"
#include "vorq_business/chat/inner/ChatProcessor.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"

#include <json/value.h>

#include <algorithm>
#include <deque>
#include <unordered_set>

namespace chat {

namespace {

// Up to this many messages each is searched for on its own.
const std::size_t kLinearFilterLimit = 8;

// The messages whose msgID the chat shows, in list order. The shown list is read from
// its end, where the messages that change are, and only until every one is found.
ChatLogicPrivate::Messages shownOf(const ChatLogicPrivate::Messages& messages, const std::deque<std::string>& ids)
{
    ChatLogicPrivate::Messages shown;
    if (messages.size() <= kLinearFilterLimit) {
        for (const ChatMessageModel& message : messages)
            if (std::find(ids.rbegin(), ids.rend(), message.msgID) != ids.rend())
                shown.push_back(message);
        return shown;
    }
    std::unordered_set<std::string> wanted;
    for (const ChatMessageModel& message : messages)
        wanted.insert(message.msgID);
    std::unordered_set<std::string> found;
    for (auto it = ids.rbegin(); it != ids.rend() && found.size() < wanted.size(); ++it)
        if (wanted.count(*it))
            found.insert(*it);
    for (const ChatMessageModel& message : messages)
        if (found.count(message.msgID))
            shown.push_back(message);
    return shown;
}

} // namespace

void ChatLogicPrivate::refreshMessagesStatus(const Messages& messages, ChatContext* chat)
{
    if (!chat || !chat->owner || messages.empty())
        return;
    const u64 t0 = TimeCorrector::tickCount();
    const Messages shown = shownOf(messages, chat->shownMsgIds);
    const u64 t1 = TimeCorrector::tickCount();
    if (t1 - t0 > 100)
        LOG_WARN("refresh messages status " << t0 << ", " << t1);
    Json::Value json;
    // The owner asked again: the module may have quit inside a report the conversion made.
    if (convertMessages(chat, chat->sessionNumber, shown, json) && chat->owner)
        chat->owner->statusChangeWithMessages(json, chat->chatId);
}

void ChatLogicPrivate::refreshMessage(const std::string& msgID)
{
    std::shared_ptr<ChatMessageModel> message = m_storage->messageWithMsgID(msgID);
    if (!message)
        return;
    for (ChatContext* chat : chatContextsWithSessionNumber(message->sessionNumber))
        if (chat->owner)
            refreshMessagesStatus(Messages{*message}, chat);
}

void ChatLogicPrivate::updatePeerReadMid(const std::string& sessionID, u64 readMid)
{
    Session session = m_storage->sessionWithID(sessionID);
    if (!session || session->peerReadMid >= readMid)
        return;
    const u64 previous = session->peerReadMid;
    session->peerReadMid = readMid;
    m_storage->writeKeepingSession(*session, [row = *session](Database& store) {
        return static_cast<ChatStorage&>(store).updateSessionReadMid(row);
    });
    refreshPeerReadMessages(*session, previous);
}

void ChatLogicPrivate::refreshPeerReadMessages(const LocalSessionModel& session, u64 previousPeerReadMid)
{
    if (session.sessionType != 4 || session.peerReadMid <= previousPeerReadMid)
        return;
    ChatContext* chat = firstChatOfSession(session.sessionNumber);
    if (!chat || chat->isHistoryView)
        return;
    Messages read;
    m_storage->outgoingMessagesInMidRange(session.sessionNumber, chat->anchorTimestamp, previousPeerReadMid,
                                          session.peerReadMid, read);
    if (!read.empty() && chat->owner)
        refreshMessagesStatus(read, chat);
}

void ChatLogicPrivate::refreshSessionMessages(u64 sessionNumber, const Messages& messages)
{
    const std::vector<ChatContext*> chats = chatContextsWithSessionNumber(sessionNumber);
    if (chats.empty() || chats.front()->isHistoryView || messages.empty() || !chats.front()->owner)
        return;
    refreshMessagesStatus(messages, chats.front());
}

void ChatLogicPrivate::refreshChangedMessage(const ChatMessageModel& message)
{
    if (message.contentType == ContentSystem)
        return;
    if (message.status == StatusSent && ChatProcessor::isReplyMessage(message))
        m_chatProcessor->updateReplyMessage(message.sessionNumber, message.timestamp);
    for (ChatContext* chat : chatContextsWithSessionNumber(message.sessionNumber))
        if (chat->owner)
            refreshMessagesStatus(Messages{message}, chat);
}

void ChatLogicPrivate::revokedMessages(u64 sessionNumber, const Messages& messages)
{
    const std::vector<ChatContext*> chats = chatContextsWithSessionNumber(sessionNumber);
    if (chats.empty() || messages.empty())
        return;
    for (ChatContext* chat : chats) {
        if (!chat->owner)
            continue;
        if (chat->isHistoryView && chat->rangeBegin != 0)
            break;
        Json::Value json;
        if (convertMessages(chat, chat->sessionNumber, messages, json) && chat->owner)
            chat->owner->revokedMessage(json, chat->chatId);
    }
}

void ChatLogicPrivate::refreshQuotingMessages(u64 sessionNumber, const Messages& messages)
{
    const std::vector<ChatContext*> chats = chatContextsWithSessionNumber(sessionNumber);
    if (chats.empty() || messages.empty())
        return;
    for (ChatContext* chat : chats) {
        if (!chat->owner)
            continue;
        Messages quoting;
        for (const ChatMessageModel& message : messages)
            for (u64 mid : chat->midLinks(message.mid))
                if (std::shared_ptr<ChatMessageModel> stored = m_storage->messageWithMid(sessionNumber, mid))
                    quoting.push_back(*stored);
        if (!quoting.empty())
            refreshMessagesStatus(quoting, chat);
    }
}

void ChatLogicPrivate::insertLocalTextMessage(const LocalSessionModel& session, const std::string& text)
{
    insertLocalMessage(session, ContentText, text, std::string(), false);
}

void ChatLogicPrivate::insertTipMessage(const LocalSessionModel& session, const std::string& text,
                                        const std::string& extra, bool withExtra)
{
    insertLocalMessage(session, ContentSystem, text, extra, withExtra);
}

void ChatLogicPrivate::insertLocalTip(const LocalSessionModel& session, int tip)
{
    if (tip == LocalTip::Transferred)
        insertLocalMessage(session, ContentSystem, LocalTip::kTransferredText, std::string(), false, tip);
}

void ChatLogicPrivate::insertLocalMessage(const LocalSessionModel& session, int contentType, const std::string& text,
                                          const std::string& extra, bool withExtra, int flag)
{
    if (text.empty() || !m_network)
        return;
    std::shared_ptr<ChatMessageModel> message = m_network->createMessageModel(session.sessionNumber);
    if (!message)
        return;
    message->content = text;
    message->status = StatusSent;
    message->contentType = contentType;
    message->extraVal1 = flag;
    if (contentType == ContentSystem && withExtra)
        message->extraStr5 = extra;
    // Shown at once, also while it waits for a held file.
    if (!m_storage->writeMessage(*message, &ChatStorage::insertMessage))
        return;
    appendMessageToChats(*message, 2);
    m_chatProcessor->refreshRecentSession(message->sessionNumber, std::string(), true);
}

void ChatLogicPrivate::loadDeliveringMessage()
{
    LOG_INFO("chat::ChatLogicPrivate::loadDeliveringMessage" << " enter");
    if (!m_sendQueue)
        return;
    Messages failed;
    m_sendQueue->failDeliveringMessages(failed);
    for (const ChatMessageModel& message : failed) {
        // An attachment without its url has a transfer that may still run.
        if (AttachmentProcessor::isAttachmentType(message.contentType) && message.extraStr0.empty())
            m_attachmentProcessor->cancelRequest(message);
        refreshChangedMessage(message);
        m_chatProcessor->refreshRecentSession(message.sessionNumber, message.msgID, false);
    }
    LOG_INFO("chat::ChatLogicPrivate::loadDeliveringMessage" << " leave");
}

} // namespace chat
