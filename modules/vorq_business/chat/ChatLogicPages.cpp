// Open-chat pages: conversion, appends, first and older pages, scroll paging, roaming.
#include "vorq_business/chat/ChatLogicPrivate.h"

#include "vorq_business/chat/ChatMessageBuilder.h"
#include "vorq_business/chat/ModelConverter.h"
#include "vorq_business/chat/inner/AiRecommendModel.h"
#include "vorq_business/chat/inner/AiRecommendProcessor.h"
#include "vorq_business/chat/inner/AttachmentProcessor.h"
#include "vorq_business/chat/inner/ChatProcessor.h"
#include "vorq_business/chat/inner/ChatRoaming.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_business/chat/inner/HistoryMessageQuery.h"
#include "vorq_business/chat/inner/TranslateProcessor.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/ChatRoamingRequest.h"
#include "vorq_core/chat/IChatDelegate.h"
#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_core/chat/TranslateModel.h"
#include "vorq_core/inner/SenderAvatarCache.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"

#include <json/value.h>

#include <algorithm>
#include <set>

namespace chat {

namespace {

const int kPageSize = 20;
const int kScrollPageMax = 200;
// About what a text message's page object holds beside its content.
const std::size_t kPageTextPerMessage = 400;

} // namespace

// --- Conversion ---------------------------------------------------------------------

void ChatLogicPrivate::convertInto(ChatContext* chat, const LocalSessionModel& session, const ChatMessageModel& message,
                                   bool withChatInfo, const std::map<u64, const ChatMessageModel*>& byMid,
                                   const std::map<std::string, AiRecommendModel>& recommends, Json::Value* array,
                                   PageMessages* text, Json::Value& missingQuotes)
{
    const int progress = m_attachmentProcessor ? m_attachmentProcessor->transferPercent(message.msgID) : -1;
    std::shared_ptr<TranslateModel> translate =
        m_translateProcessor ? m_translateProcessor->checkTranslate(session, message) : nullptr;
    std::shared_ptr<AiRecommendModel> recommend =
        m_aiRecommendProcessor ? m_aiRecommendProcessor->markAiRecommendShown(session, message, recommends) : nullptr;
    const std::size_t textBefore = text ? text->json.size() : 0;
    if (text && text->count > 0)
        text->json += ',';
    // Most messages are plain texts, written as text at once; a reply takes the value
    // path for its quote.
    if (text && message.replyInfo.empty()
        && m_modelConverter->appendPlainMessageText(withChatInfo, session, message, translate, recommend, progress,
                                                    text->json)) {
        ++text->count;
        return;
    }
    // The reply is parsed once: its reference here, then the page's copy of it.
    Json::Value reply;
    Json::Value reference;
    const u64 quoteMid = !message.replyInfo.empty() && JSONUtils::parseJSON(message.replyInfo, reply)
        ? ChatMessageBuilder::parsedReplyReference(reply, reference)
        : 0;
    Json::Value item;
    if (!m_modelConverter->convertMessage(m_delegate.get(), withChatInfo, session, message, translate, recommend,
                                          progress, item, &reply)) {
        LOG_ERROR("convert message failed " << LogMask::text(message.msgID));
        if (text)
            text->json.resize(textBefore);
        return;
    }
    if (quoteMid != 0 && chat) {
        // A quoted message on the same page is taken from it, not read again.
        auto onPage = byMid.find(quoteMid);
        std::shared_ptr<ChatMessageModel> stored =
            onPage == byMid.end() ? m_storage->messageWithMid(session.sessionNumber, quoteMid) : nullptr;
        const ChatMessageModel* quoted = onPage != byMid.end() ? onPage->second : stored.get();
        if (!quoted)
            missingQuotes.append(reference);
        m_modelConverter->convertQuoteMessage(session, quoteMid, quoted, item);
        chat->addMidLink(quoteMid, message.mid);
    }
    if (!text) {
        array->append(std::move(item));
        return;
    }
    JSONUtils::appendJSON(text->json, item);
    ++text->count;
}

bool ChatLogicPrivate::convertMessages(ChatContext* chat, u64 sessionNumber, const Messages& messages,
                                       Json::Value& out, const LocalSessionModel* known)
{
    return convertEach(chat, sessionNumber, messages, known, &out, nullptr);
}

bool ChatLogicPrivate::convertMessages(ChatContext* chat, u64 sessionNumber, const Messages& messages,
                                       PageMessages& out, const LocalSessionModel* known)
{
    // Taken at once rather than grown by doubling through a dozen sizes for each chat.
    std::size_t expected = 2;
    for (const ChatMessageModel& message : messages)
        expected += kPageTextPerMessage + message.content.size();
    out.json.reserve(expected);
    out.json = "[";
    out.count = 0;
    const bool converted = convertEach(chat, sessionNumber, messages, known, nullptr, &out);
    out.json += ']';
    return converted;
}

bool ChatLogicPrivate::convertEach(ChatContext* chat, u64 sessionNumber, const Messages& messages,
                                   const LocalSessionModel* known, Json::Value* array, PageMessages* text)
{
    Session read = known ? nullptr : m_storage->sessionWithNumber(sessionNumber);
    const LocalSessionModel* session = known ? known : read.get();
    if (!session)
        return false;
    // Only a reply looks a quoted message up: most batches quote nothing.
    std::map<u64, const ChatMessageModel*> byMid;
    if (chat && std::any_of(messages.begin(), messages.end(), [](const ChatMessageModel& m) {
            return !m.replyInfo.empty();
        })) {
        for (const ChatMessageModel& message : messages)
            if (message.mid != 0 && message.sessionNumber == sessionNumber)
                byMid.emplace(message.mid, &message);
    }
    const AiRecommendProcessor::Recommends recommends = m_aiRecommendProcessor
        ? m_aiRecommendProcessor->recommendsOfMessages(*session, messages)
        : AiRecommendProcessor::Recommends();
    // The rollback switch takes a lock and a scan: asked once for the batch, and only
    // when one of its messages has chat info to show.
    const bool withChatInfo =
        std::any_of(messages.begin(), messages.end(), [](const ChatMessageModel& m) { return !m.chatInfo.empty(); })
        && ModelConverter::showsChatInfo(m_delegate.get());
    Json::Value missing(Json::arrayValue);
    for (const ChatMessageModel& message : messages)
        convertInto(chat, *session, message, withChatInfo, byMid, recommends, array, text, missing);
    if (m_roaming)
        m_roaming->queryMissingMessages(*session, missing);
    return true;
}

void ChatLogicPrivate::markOldest(ChatContext& chat, const Messages& page) const
{
    for (const ChatMessageModel& message : page) {
        if (chat.anchorTimestamp == 0 || (message.timestamp != 0 && message.timestamp < chat.anchorTimestamp))
            chat.anchorTimestamp = message.timestamp;
        if (chat.sessionType != 4 && (chat.oldestMid == 0 || (message.mid != 0 && message.mid < chat.oldestMid)))
            chat.oldestMid = message.mid;
    }
}

// --- Appends ------------------------------------------------------------------------

void ChatLogicPrivate::appendMessages(ChatContext* chat, const Messages& messages, int kind)
{
    appendMessages(chat, messages, kind, nullptr);
}

void ChatLogicPrivate::appendMessages(ChatContext* chat, const Messages& messages, int kind,
                                      const LocalSessionModel* session)
{
    if (!chat || !chat->owner || messages.empty() || (chat->isHistoryView && chat->rangeBegin != 0))
        return;
    if (chat->shownMsgIds.empty())
        markOldest(*chat, messages);
    if (m_attachmentProcessor)
        m_attachmentProcessor->checkAttachment(messages, chat);
    for (const ChatMessageModel& message : messages)
        if (!message.msgID.empty())
            chat->shownMsgIds.push_back(message.msgID);
    PageMessages page;
    // The owner asked again: the module may have quit inside a report the conversion made.
    if (!convertMessages(chat, chat->sessionNumber, messages, page, session) || !chat->owner)
        return;
    std::vector<SenderInfo> senders;
    collectSenders(messages, senders);
    chat->owner->appendNewMessages(senders, std::move(page), kind, chat->chatId);
}

void ChatLogicPrivate::appendMessagesToSession(const Messages& messages, int kind, u64 sessionNumber,
                                               const LocalSessionModel* session)
{
    for (ChatContext* chat : chatContextsWithSessionNumber(sessionNumber))
        appendMessages(chat, messages, kind, session);
}

void ChatLogicPrivate::appendMessageToChats(const ChatMessageModel& message, int kind)
{
    appendMessagesToSession(Messages{message}, kind, message.sessionNumber);
}

void ChatLogicPrivate::messageChanged(const ChatMessageModel& message)
{
    refreshQuotingMessages(message.sessionNumber, Messages{message});
}

void ChatLogicPrivate::receivedHistoryMessages(std::shared_ptr<ChatRoamingRequest> request, int, bool,
                                               Messages messages)
{
    if (!request || !m_storage->sessionWithID(request->sessionID))
        return;
    storeHistory(request, messages, [this, request, messages](const Messages&) {
        ChatContext* chat = chatContext(request->chatId);
        if (!chat)
            return;
        chat->isRoaming = false;
        Messages page;
        if (m_historyQuery)
            m_historyQuery->loadNewerMessages(chat, page);
        if (m_attachmentProcessor)
            m_attachmentProcessor->checkAttachment(page, chat);
        PageMessages shown;
        if (!convertMessages(chat, chat->sessionNumber, page, shown))
            return;
        std::vector<SenderInfo> senders;
        collectSenders(messages, senders);
        if (chat->owner)
            chat->owner->appendNewMessages(senders, std::move(shown), 3, chat->chatId);
    });
}

void ChatLogicPrivate::storeHistory(const std::shared_ptr<ChatRoamingRequest>& request, Messages messages,
                                    std::function<void(const Messages& stored)> shown)
{
    auto fresh = std::make_shared<Messages>();
    std::weak_ptr<ChatLogicPrivate> weak = weak_from_this();
    // In order with the other writes of chat.db: history fetched while another process
    // holds the file is stored once it is free, and shown then.
    m_storage->writeInOrder(
        [weak, request, messages = std::move(messages), fresh](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            fresh->clear();
            Session session = self->m_storage->sessionWithID(request->sessionID);
            if (!session)
                return true;
            Messages batch = messages;
            *fresh = self->m_chatProcessor->receivedChatMessages(batch, true, *session,
                                                                 self->chatContext(request->chatId));
            return true;
        },
        [weak, fresh, shown = std::move(shown)](bool) {
            auto self = weak.lock();
            if (self && shown)
                shown(*fresh);
        });
}

// --- First page, older pages, scroll paging -----------------------------------------

void ChatLogicPrivate::loadFirstPage(const Session& session, ChatContext* chat)
{
    if (!session || !chat || !chat->owner)
        return;
    Messages page;
    if (m_roaming)
        m_roaming->localMessagesBefore(chat, page, false, kPageSize);
    showFirstPage(session, page, chat);
    if (session->sessionType != 4 || !m_network)
        return;
    const bool unreadByPeer = std::any_of(page.begin(), page.end(), [&](const ChatMessageModel& m) {
        return m.direction == DirectionOut && m.mid > session->peerReadMid;
    });
    if (!unreadByPeer)
        return;
    std::weak_ptr<ChatLogicPrivate> weak = weak_from_this();
    std::shared_ptr<SerialQueue> queue = m_queue;
    m_network->checkSessionRead(*session, [weak, queue](const std::string& sessionId, u64 mid) {
        if (weak.expired())
            return;
        queue->dispatch([weak, sessionId, mid] {
            if (auto self = weak.lock())
                self->updatePeerReadMid(sessionId, mid);
        });
    });
}

void ChatLogicPrivate::showFirstPage(const Session& session, const Messages& page, ChatContext* chat)
{
    if (!session || !chat || !chat->owner)
        return;
    markOldest(*chat, page);
    if (m_attachmentProcessor)
        m_attachmentProcessor->checkAttachment(page, chat);
    Messages shown = page;
    if (session->sessionType == 4 && !chat->isHistoryView && m_aiRecommendProcessor)
        m_aiRecommendProcessor->appendAiRecommends(*session, chat, shown);
    Json::Value messages(Json::arrayValue);
    // The owner asked again: the module may have quit inside a report the conversion made.
    if (convertMessages(chat, chat->sessionNumber, shown, messages) && chat->owner) {
        const Json::Value unread = m_chatProcessor->unreadMessageAckJson(chat);
        std::vector<SenderInfo> senders;
        collectSenders(shown, senders);
        chat->owner->firstPageMessages(senders, messages, unread, chat->roamingEnded, chat->chatId);
    }
    if (chat->sessionType == 4 && chat->locateMsgId.empty()) {
        auto target = m_scrollTargets.find(chat->sessionNumber);
        if (target != m_scrollTargets.end())
            chat->locatePosition = target->second;
    }
    if (chat->locatePosition != 0 && chat->locatePosition < chat->anchorTimestamp) {
        startScrollTimer(chat);
        return;
    }
    if (!chat->locateMsgId.empty() && chat->owner)
        chat->owner->scrollToMessage(chat->locateMsgId, chat->locatePosition, chat->locateKeyword, chat->chatId);
    if (chat->displayTimerId != 0) {
        m_queue->stopTimer(chat->displayTimerId);
        chat->displayTimerId = 0;
    }
}

void ChatLogicPrivate::startScrollTimer(ChatContext* chat)
{
    std::weak_ptr<ChatLogicPrivate> weak = weak_from_this();
    const std::string chatId = chat->chatId;
    chat->displayTimerId = m_queue->startTimer(m_settings.scrollTickMs, true, [weak, chatId](u64 timerId) {
        if (auto self = weak.lock())
            self->showMoreMessage(chatId, timerId);
    });
}

void ChatLogicPrivate::showMoreMessage(const std::string& chatId, u64 timerId)
{
    LOG_DEBUG("enter showMoreMessage " << LogMask::text(chatId));
    ChatContext* chat = chatContext(chatId);
    if (!chat || !chat->owner) {
        LOG_WARN("exit showMoreMessage context is null");
        m_queue->stopTimer(timerId);
        return;
    }
    if (timerId != chat->displayTimerId) {
        m_queue->stopTimer(timerId);
        return;
    }
    const int count = m_storage->messageCountInRange(chat->sessionNumber, chat->locatePosition, chat->anchorTimestamp);
    const int size = count > kScrollPageMax ? kScrollPageMax : std::max(count, kPageSize);
    Messages page;
    if (m_roaming)
        m_roaming->pullDownMessages(chat, page, size);
    showPullDownPage(page, chat);
    if (chat->anchorTimestamp <= chat->locatePosition || page.size() < static_cast<std::size_t>(size)) {
        chat->displayTimerId = 0;
        m_queue->stopTimer(timerId);
        // Asked again: the module may have quit inside a report the page made.
        if (!chat->owner)
            return;
        if (!chat->locateMsgId.empty()) {
            chat->owner->scrollToMessage(chat->locateMsgId, chat->locatePosition, chat->locateKeyword, chatId);
        } else {
            auto target = std::find_if(page.begin(), page.end(), [&](const ChatMessageModel& m) {
                return m.timestamp >= chat->locatePosition;
            });
            if (target != page.end() && !target->msgID.empty())
                chat->owner->scrollToMessage(target->msgID, target->timestamp, std::string(), chatId);
        }
    }
    LOG_DEBUG("exit showMoreMessage " << LogMask::text(chatId));
}

void ChatLogicPrivate::showPullDownMessages(ChatContext* chat)
{
    if (!chat || !m_roaming)
        return;
    Messages page;
    m_roaming->pullDownMessages(chat, page, kPageSize);
    showPullDownPage(page, chat);
}

void ChatLogicPrivate::showPullDownPage(const Messages& page, ChatContext* chat)
{
    if (!chat || !chat->owner)
        return;
    markOldest(*chat, page);
    if (m_attachmentProcessor)
        m_attachmentProcessor->checkAttachment(page, chat);
    const bool atTop = chat->roamingEnded && page.empty();
    Json::Value messages(Json::arrayValue);
    convertMessages(chat, chat->sessionNumber, page, messages);
    // Asked again: the module may have quit inside a report the conversion made.
    if (!chat->owner)
        return;
    std::vector<SenderInfo> senders;
    collectSenders(page, senders);
    chat->owner->pullDownMessages(senders, messages, atTop, chat->chatId);
}

// --- Roaming ------------------------------------------------------------------------

void ChatLogicPrivate::receivedRoamingMessages(std::shared_ptr<ChatRoamingRequest> request, int, bool end,
                                               Messages messages)
{
    if (!request)
        return;
    if (!m_storage->sessionWithID(request->sessionID))
        return;
    storeHistory(request, std::move(messages), [this, request, end](const Messages& stored) {
        if (!stored.empty())
            m_chatProcessor->refreshRecentSession(stored.front().sessionNumber, std::string(), true);
        ChatContext* chat = chatContext(request->chatId);
        if (!chat)
            return;
        chat->roamingEnded = end;
        if (request->requestId == chat->roamingRequestId)
            showRoamingMessages(chat);
    });
}

void ChatLogicPrivate::showRoamingMessages(ChatContext* chat)
{
    const bool waiting = chat->pullDownRoaming;
    chat->roamingRequestId.clear();
    chat->isRoaming = false;
    chat->pullDownRoaming = false;
    if (waiting) {
        showPullDownMessages(chat);
        return;
    }
    Messages page;
    if (m_roaming)
        m_roaming->localMessagesBefore(chat, page, true, kPageSize);
    if (page.empty()) {
        LOG_DEBUG("no roaming to new messages");
        return;
    }
    showFirstPage(m_storage->sessionWithID(chat->sessionID), page, chat);
}

// --- Senders and display reports ----------------------------------------------------

void ChatLogicPrivate::collectSenders(const Messages& messages, std::vector<SenderInfo>& out) const
{
    if (m_sessionType != 2 && m_sessionType != 4)
        return;
    std::set<std::string> seen;
    const ChatMessageModel* previous = nullptr;
    for (const ChatMessageModel& message : messages) {
        if (message.senderPin.empty())
            continue;
        // A batch's messages mostly come from the sender of the one before.
        const bool repeats = previous && previous->senderPin == message.senderPin
            && previous->senderAppID == message.senderAppID;
        previous = &message;
        if (repeats)
            continue;
        const std::string key = TextUtils::mergeString(message.senderAppID, message.senderPin, ":");
        if (!seen.insert(key).second)
            continue;
        out.push_back(SenderInfo{key, message.senderAppID, message.senderPin, message.senderClientType});
    }
}

void ChatLogicPrivate::sendersAvatarPath(const std::string& chatId, const Messages& messages)
{
    ChatContext* chat = chatContext(chatId);
    if (!chat)
        return;
    std::vector<SenderInfo> senders;
    collectSenders(messages, senders);
    if (chat->owner && !senders.empty())
        chat->owner->sendersAvatarPath(chatId, senders);
}

void ChatLogicPrivate::showMessagePointer(u64 sessionNumber, const std::string& msgID)
{
    Session session = m_storage->sessionWithNumber(sessionNumber);
    std::shared_ptr<ChatMessageModel> message = m_storage->messageWithMsgID(msgID);
    if (!session || !message)
        return;
    message->msgFlag &= ~MsgFlag::ConsultPeer;
    m_storage->writeMessage(*message, &ChatStorage::updateMessageFlag);
    if (m_delegate)
        m_delegate->showMessagePointer(msgID, session->ownerAppID, session->ownerPin);
}

} // namespace chat
