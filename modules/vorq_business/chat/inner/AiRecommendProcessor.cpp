#include "vorq_business/chat/inner/AiRecommendProcessor.h"

#include "vorq_business/chat/inner/AiRecommendModel.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_business/chat/inner/ProcessorObservers.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/IChatDelegate.h"
#include "vorq_core/chat/ILogicCallback.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_base/LogMask.h"

#include <json/value.h>

#include <algorithm>

namespace chat {
namespace {

const int kCardKind = 2;

// Whether the 24-hour or the countdown limit has passed.
bool timedOut(const AiRecommendModel& recommend, u64 now)
{
    if (now > recommend.timestamp && now - recommend.timestamp > AiRecommendProcessor::kLifetimeMs)
        return true;
    return recommend.countdown > 0 && recommend.displayTime != 0 && now > recommend.displayTime
        && now - recommend.displayTime > static_cast<u64>(recommend.countdown) * 1000;
}

// Only a customer's text in a consultation is answered by a recommendation.
bool canShowRecommend(const LocalSessionModel& session, const ChatMessageModel& message)
{
    return session.sessionType == 4 && message.contentType == ContentText && message.direction == DirectionIn;
}

} // namespace

AiRecommendProcessor::AiRecommendProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<ChatNetwork> network,
                                           std::shared_ptr<ChatStorage> storage, DelegateLink delegate,
                                           ILogicCallback* callback)
    : m_queue(std::move(queue))
    , m_network(std::move(network))
    , m_storage(std::move(storage))
    , m_delegate(delegate)
    , m_callback(callback)
{
}

AiRecommendProcessor::~AiRecommendProcessor() = default;

void AiRecommendProcessor::postToQueue(std::function<void()> task)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

bool AiRecommendProcessor::isLive(const AiRecommendModel& recommend, u64 now)
{
    return recommend.isExpired <= 0 && !timedOut(recommend, now);
}

bool AiRecommendProcessor::recommendToMessage(const AiRecommendModel& recommend, u64 time, ChatMessageModel& card)
{
    Json::Value body;
    if (recommend.data.empty() || !JSONUtils::parseJSON(recommend.data, body))
        return false;
    Json::Value json(Json::objectValue);
    JSONUtils::put("sessionID", recommend.sessionID, json);
    JSONUtils::put("agentID", recommend.agentID, json);
    if (recommend.isExpired == 0 && recommend.displayTime != 0 && time != 0 && time != recommend.displayTime) {
        const i64 shown = time > recommend.displayTime ? static_cast<i64>((time - recommend.displayTime) / 1000) : 0;
        const i64 left = recommend.countdown - shown;
        if (left > 0)
            JSONUtils::put("countdown", static_cast<int>(left), json);
    } else {
        JSONUtils::put("countdown", recommend.countdown, json);
    }
    JSONUtils::put("displayTime", recommend.displayTime, json);
    if (recommend.isExpired > 0)
        JSONUtils::put("isExpired", recommend.isExpired, json);
    JSONUtils::put("body", body, json);
    Json::Value extra;
    if (JSONUtils::parseJSON(recommend.extra, extra))
        JSONUtils::put("extra", extra, json);
    card = ChatMessageModel();
    card.contentType = ContentLocalRecommend;
    card.msgID = recommend.agentID;
    card.timestamp = recommend.timestamp;
    card.extraStr1 = JSONUtils::stringFromJSON(json);
    return true;
}

// --- Receipt and display --------------------------------------------------------------

void AiRecommendProcessor::receiveAiRecommends(ChatContext* chat, const std::string& sessionID,
                                               std::vector<AiRecommendModel> recommends)
{
    if (!m_storage)
        return;
    std::shared_ptr<LocalSessionModel> session = m_storage->sessionWithID(sessionID);
    std::vector<AiRecommendModel> fresh;
    for (const AiRecommendModel& recommend : recommends) {
        if (m_storage->aiRecommendWithAgentID(recommend.agentID)) {
            if (session)
                linkRecommendToMessage(chat, recommend);
        } else {
            fresh.push_back(recommend);
        }
    }
    if (fresh.empty())
        return;
    // Only the last of a batch stays live.
    for (size_t i = 0; i + 1 < fresh.size(); ++i)
        fresh[i].isExpired = 1;
    std::shared_ptr<AiRecommendModel> previous = m_storage->lastAiRecommend(sessionID);
    const u64 previousTime = previous ? previous->timestamp : 0;
    if (!m_storage->writeCall(&ChatStorage::insertAiRecommends, fresh) || !session)
        return;
    u64 newest = 0;
    for (const AiRecommendModel& recommend : recommends) {
        linkRecommendToMessage(chat, recommend);
        newest = std::max(newest, recommend.timestamp);
    }
    if (newest > previousTime && !session->sid.empty() && m_callback) {
        if (previous) {
            previous->isExpired = 1;
            m_storage->writeCall(&ChatStorage::expireAiRecommendsOfAgent, *previous);
            ChatMessageModel card;
            if (chat && recommendToMessage(*previous, 0, card)) {
                card.sessionNumber = chat->sessionNumber;
                m_callback->refreshChangedMessage(card);
            }
        }
        m_callback->refreshRecentSession(session->sessionNumber);
    }
    if (chat) {
        showAiRecommends(chat);
        notifyAssistantRecommend(chat->chatId);
    }
    for (const AiRecommendModel& recommend : fresh) {
        // Asked each time: the module may have quit inside the last report.
        if (recommend.msgSourceFlag == 0 || !m_delegate)
            continue;
        Json::Value point(Json::objectValue);
        JSONUtils::put("uuid", recommend.agentID, point);
        JSONUtils::put("sid", recommend.sid, point);
        Json::Value data;
        if (JSONUtils::parseJSON(recommend.data, data))
            JSONUtils::put("msgSourceAiCode",
                           JSONUtils::optString("msgSourceAiCode", JSONUtils::optObject("chatinfo", data)), point);
        m_delegate->performance(std::string("BClientReceivesEventMessage"), true, JSONUtils::stringFromJSON(point));
    }
}

void AiRecommendProcessor::cardWalk(const std::vector<AiRecommendModel>& rows, ChatContext& chat,
                                    std::vector<ChatMessageModel>& out)
{
    const u64 now = TimeCorrector::currentTimestamp();
    bool endedOnExpired = false;
    for (AiRecommendModel recommend : rows) {
        if (recommend.isExpired > 0) {
            endedOnExpired = true;
            break;
        }
        if (timedOut(recommend, now)) {
            recommend.isExpired = 1;
            m_storage->writeCall(&ChatStorage::expireAiRecommendsBefore, recommend);
            endedOnExpired = true;
            break;
        }
        if (recommend.displayTime == 0) {
            recommend.displayTime = now;
            m_storage->writeCall(&ChatStorage::updateAiRecommendDisplayTime, recommend);
        }
        ChatMessageModel card;
        if (!recommendToMessage(recommend, now, card))
            continue;
        card.sessionNumber = chat.sessionNumber;
        chat.latestRecommendTime = std::max(chat.latestRecommendTime, card.timestamp);
        out.push_back(card);
    }
    std::sort(out.begin(), out.end(),
              [](const ChatMessageModel& a, const ChatMessageModel& b) { return a.timestamp < b.timestamp; });
    if (out.empty() && endedOnExpired)
        LOG_DEBUG("recommend models is empty, expired" << LogMask::text(chat.sessionID));
}

bool AiRecommendProcessor::showAiRecommends(ChatContext* chat)
{
    if (!chat || !chat->owner || !m_callback || !m_storage)
        return false;
    std::shared_ptr<LocalSessionModel> session = m_storage->sessionWithID(chat->sessionID);
    if (!session)
        return false;
    std::vector<AiRecommendModel> rows;
    m_storage->latestAiRecommendsAfter(chat->sessionID, session->sid, chat->latestRecommendTime, rows);
    if (rows.empty()) {
        LOG_DEBUG("recommend models is empty " << LogMask::text(chat->sessionID) << ", "
                                               << LogMask::text(session->sid));
        return true;
    }
    std::vector<ChatMessageModel> cards;
    cardWalk(rows, *chat, cards);
    if (!cards.empty())
        m_callback->appendMessages(chat, cards, kCardKind);
    return true;
}

void AiRecommendProcessor::appendAiRecommends(const LocalSessionModel& session, ChatContext* chat,
                                              std::vector<ChatMessageModel>& page)
{
    if (!chat || !m_storage)
        return;
    std::vector<AiRecommendModel> rows;
    m_storage->latestAiRecommendsAfter(session.sessionID, session.sid, chat->anchorTimestamp, rows);
    if (rows.empty()) {
        LOG_DEBUG("recommend models is empty " << LogMask::text(session.sessionID) << ", "
                                               << LogMask::text(session.sid));
        return;
    }
    if (chat->owner)
        cardWalk(rows, *chat, page);
}

void AiRecommendProcessor::expireOnCustomerMessages(const LocalSessionModel& session, ChatContext* chat,
                                                    const std::vector<ChatMessageModel>& messages)
{
    u64 newest = 0;
    bool fromCustomer = false;
    for (const ChatMessageModel& message : messages) {
        if (message.direction != DirectionIn)
            continue;
        fromCustomer = true;
        newest = std::max(newest, message.timestamp);
    }
    if (!fromCustomer || !m_storage)
        return;
    if (chat && m_callback) {
        std::vector<AiRecommendModel> rows;
        m_storage->latestAiRecommendsAfter(session.sessionID, session.sid, chat->anchorTimestamp, rows);
        std::vector<ChatMessageModel> cards;
        for (AiRecommendModel& recommend : rows) {
            if (recommend.timestamp > newest)
                continue;
            recommend.isExpired = 1;
            ChatMessageModel card;
            if (!recommendToMessage(recommend, 0, card))
                continue;
            card.sessionNumber = chat->sessionNumber;
            chat->latestRecommendTime = std::max(chat->latestRecommendTime, card.timestamp);
            cards.push_back(card);
        }
        if (!cards.empty())
            m_callback->refreshSessionMessages(session.sessionNumber, cards);
    }
    AiRecommendModel expired;
    expired.sessionID = session.sessionID;
    expired.timestamp = newest;
    expired.isExpired = 1;
    m_storage->writeCall(&ChatStorage::expireAiRecommendsBefore, expired);
}

AiRecommendProcessor::Recommends
AiRecommendProcessor::recommendsOfMessages(const LocalSessionModel& session, const std::vector<ChatMessageModel>& messages)
{
    Recommends recommends;
    std::vector<std::string> msgIDs;
    for (const ChatMessageModel& message : messages)
        if (canShowRecommend(session, message) && !message.msgID.empty())
            msgIDs.push_back(message.msgID);
    if (m_storage && !msgIDs.empty())
        m_storage->aiRecommendsWithMsgIDs(session.sessionID, msgIDs, recommends);
    return recommends;
}

std::shared_ptr<AiRecommendModel> AiRecommendProcessor::markAiRecommendShown(const LocalSessionModel& session,
                                                                             const ChatMessageModel& message,
                                                                             const Recommends& recommends)
{
    if (!canShowRecommend(session, message) || !m_storage)
        return nullptr;
    auto found = recommends.find(message.msgID);
    if (found == recommends.end() || found->second.isExpired > 0)
        return nullptr;
    auto recommend = std::make_shared<AiRecommendModel>(found->second);
    const u64 now = TimeCorrector::currentTimestamp();
    if (isLive(*recommend, now)) {
        if (recommend->displayTime == 0) {
            recommend->displayTime = now;
            m_storage->writeCall(&ChatStorage::updateAiRecommendDisplayTime, *recommend);
        }
        return recommend;
    }
    recommend->isExpired = 1;
    m_storage->writeCall(&ChatStorage::expireAiRecommendsBefore, *recommend);
    if (session.sid == recommend->sid && m_callback)
        m_callback->refreshRecentSession(session.sessionNumber);
    return nullptr;
}

// --- Operations on a card -------------------------------------------------------------

void AiRecommendProcessor::aiRecommendOperate(const std::string& chatId, const std::string& operation,
                                              const std::string& sessionID, const std::string& json,
                                              OperateCallback callback)
{
    LOG_DEBUG("operate functon " << LogMask::text(operation) << LogMask::text(sessionID)
                                 << LogMask::text(LogMask::jsonText(json)));
    if (operation.empty() || sessionID.empty() || !m_storage)
        return;
    if (operation == "close_panel") {
        std::shared_ptr<AiRecommendModel> last = m_storage->lastAiRecommend(sessionID);
        if (!last)
            return;
        last->isExpired = 1;
        if (m_storage->writeCall(&ChatStorage::expireAiRecommendsBefore, *last) && m_callback)
            if (std::shared_ptr<LocalSessionModel> session = m_storage->sessionWithID(sessionID))
                m_callback->refreshRecentSession(session->sessionNumber);
        return;
    }
    std::shared_ptr<LocalSessionModel> session = m_storage->sessionWithID(sessionID);
    Json::Value params;
    if (!session || !JSONUtils::parseJSON(json, params) || !params.isObject()) {
        LOG_WARN("operate functon " << LogMask::text(operation) << LogMask::text(sessionID) << ", "
                                    << LogMask::text(LogMask::jsonText(json)));
        return;
    }
    const std::string eventPackageId = JSONUtils::optString("eventPackageId", params);
    if (operation == "close_agent_recommend") {
        std::shared_ptr<AiRecommendModel> recommend = m_storage->aiRecommendWithAgentID(eventPackageId);
        if (!recommend)
            return;
        recommend->isExpired = 1;
        if (m_storage->writeCall(&ChatStorage::expireAiRecommendsOfAgent, *recommend)) {
            if (m_callback)
                m_callback->refreshRecentSession(session->sessionNumber);
            refreshLinkedMessage(recommend->msgID);
        }
        return;
    }
    if ((operation != "likes_dislikes" && operation != "accepted") || !m_network)
        return;
    // The report carries only its own keys, whatever else the page put in the object.
    const int value = JSONUtils::optInt("operation", params, 0);
    Json::Value report(Json::objectValue);
    JSONUtils::put("eventPackageId", eventPackageId, report);
    JSONUtils::put("operation", value, report);
    JSONUtils::put("source", 0, report);
    JSONUtils::put("timestamp", TimeCorrector::currentTimestamp(), report);
    std::weak_ptr<AiRecommendProcessor> weak = weak_from_this();
    m_network->aiRecommendOperate(*session, report, [weak, chatId, eventPackageId, value, callback](int answer) {
        if (auto self = weak.lock())
            self->postToQueue([self = self.get(), answer, chatId, eventPackageId, value, callback] {
                self->applyOperationAnswer(answer, chatId, eventPackageId, value, callback);
            });
    });
}

void AiRecommendProcessor::applyOperationAnswer(int answer, const std::string& chatId,
                                                const std::string& eventPackageId, int operation,
                                                const OperateCallback& callback)
{
    if (answer == 1 && m_storage) {
        std::shared_ptr<AiRecommendModel> recommend = m_storage->aiRecommendWithAgentID(eventPackageId);
        if (!recommend)
            return;
        Json::Value extra;
        if (!JSONUtils::parseJSON(recommend->extra, extra) || !extra.isObject())
            extra = Json::Value(Json::objectValue);
        if (operation == 1 || operation == 2)
            JSONUtils::put("accepted", 1, extra);
        else if (operation == 5)
            JSONUtils::put("likesOrDis", 1, extra);
        else if (operation == 6)
            JSONUtils::put("likesOrDis", 2, extra);
        else
            return;
        recommend->extra = JSONUtils::stringFromJSON(extra);
        m_storage->writeCall(&ChatStorage::updateAiRecommendExtra, *recommend);
        refreshLinkedMessage(recommend->msgID);
        notifyAssistantRecommend(chatId);
        return;
    }
    if ((operation == 5 || operation == 6) && callback)
        MainQueue::asyncDispatch([callback, answer, operation] { callback(answer, operation); });
}

void AiRecommendProcessor::cleanExpired(bool userChanged, u64 time)
{
    const u64 twoDays = 2 * kLifetimeMs;
    if (time <= twoDays || !m_storage)
        return;
    m_storage->writeCall(&ChatStorage::deleteRecommendsBefore, time - twoDays);
    m_storage->writeCall(&ChatStorage::deleteAiRecommendsBefore, time - twoDays);
    if (userChanged)
        m_storage->writeCall(&ChatStorage::expireAllAiRecommendsBefore, time);
}

// --- Helpers --------------------------------------------------------------------------

void AiRecommendProcessor::linkRecommendToMessage(ChatContext* chat, const AiRecommendModel& recommend)
{
    if (!m_storage || recommend.agentID.empty())
        return;
    std::shared_ptr<ChatMessageModel> message = m_storage->messageWithMsgID(recommend.msgID);
    if (!message || !message->recommendMsg.empty())
        return;
    Json::Value link(Json::objectValue);
    JSONUtils::put("event_message_id", recommend.agentID, link);
    message->recommendMsg = JSONUtils::stringFromJSON(link);
    if (m_storage->writeCall(&ChatStorage::updateMessageRecommend, *message) && chat && m_callback)
        m_callback->refreshChangedMessage(*message);
}

void AiRecommendProcessor::refreshLinkedMessage(const std::string& msgID)
{
    if (!m_callback || msgID.empty() || !m_storage)
        return;
    if (std::shared_ptr<ChatMessageModel> message = m_storage->messageWithMsgID(msgID))
        m_callback->refreshChangedMessage(*message);
}

void AiRecommendProcessor::notifyAssistantRecommend(const std::string& chatId)
{
    if (chatId.empty() || !m_assistantObserver || !m_assistantObserver->recommendCallback)
        return;
    Json::Value signal(Json::objectValue);
    JSONUtils::put("funtion", "AiRecommend", signal);
    const std::string text = JSONUtils::stringFromJSON(signal);
    WaiterAssistantObserver::Callback callback = m_assistantObserver->recommendCallback;
    MainQueue::asyncDispatch([callback, chatId, text] { callback(chatId, text); });
}

} // namespace chat
