#include "vorq_business/chat/inner/AiRecommendProcessor.h"

#include "vorq_business/chat/inner/AiRecommendModel.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_business/chat/inner/ProcessorObservers.h"
#include "vorq_business/chat/inner/RecommendModel.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/IChatDelegate.h"
#include "vorq_core/chat/IChatListener.h"
#include "vorq_core/chat/ILogicCallback.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"

#include <json/value.h>

namespace chat {
namespace {

const char* const kNotice = "notice_assistant";
const char* const kAnswer = "recommend_answer";
const char* const kAnswerList = "recommend_answer_lst";
const u64 kNoticeLifetimeMs = 3599999;
const i64 kProductPrecedenceMs = 300000;
const u64 kFreshStateMs = 600000;

const char* const kRobotCode = "TALLOAIrobot";

void postAssistState(const std::function<void(std::string, bool, int)>& callback, const std::string& chatId, int state)
{
    if (callback)
        MainQueue::asyncDispatch([callback, chatId, state] { callback(chatId, true, state); });
}

} // namespace

// --- Recommend answers and the notice assistant ---------------------------------------

std::string AiRecommendProcessor::recommendSubType(const std::string& answerType)
{
    if (answerType == "cfh_recommend_event")
        return "cfh_recommend";
    if (answerType == "product_recommend_event")
        return "product_recommend";
    if (answerType == "coupon_recommend_event")
        return "coupon_recommend";
    if (answerType == "agent_recommend" || answerType == "product_recommend_list")
        return answerType;
    return std::string();
}

Json::Value AiRecommendProcessor::recommendToJson(const RecommendModel& recommend)
{
    Json::Value item(Json::objectValue);
    JSONUtils::put("type", recommend.answerType, item);
    JSONUtils::put("subType", recommendSubType(recommend.answerType), item);
    JSONUtils::put("uuid", recommend.answerID, item);
    JSONUtils::put("data", recommend.data, item);
    JSONUtils::put("pin", recommend.senderPin, item);
    JSONUtils::put("appId", recommend.senderApp, item);
    JSONUtils::put("extra", recommend.extra, item);
    return item;
}

void AiRecommendProcessor::receiveRecommend(ChatContext* chat, const RecommendModel& recommend)
{
    if (!m_storage)
        return;
    if (recommend.answerType != kNotice) {
        m_storage->writeCall(&ChatStorage::insertRecommend, recommend);
        if (chat)
            if (std::shared_ptr<LocalSessionModel> session = m_storage->sessionWithID(chat->sessionID))
                showRecommendAnswers(chat, session->ownerAppID, session->ownerPin);
        return;
    }
    std::shared_ptr<RecommendModel> last =
        m_storage->lastRecommendWithType(recommend.senderApp, recommend.senderPin, kNotice);
    if (last && last->timestamp >= recommend.timestamp)
        return;
    if (last)
        m_storage->writeCall(&ChatStorage::deleteRecommends, recommend.senderApp, recommend.senderPin, kNotice);
    m_storage->writeCall(&ChatStorage::insertRecommend, recommend);
    if (chat && m_assistantObserver && m_assistantObserver->noticeCallback)
        showNotice(chat->chatId, recommend.senderApp, recommend.senderPin);
}

void AiRecommendProcessor::showNotice(const std::string& chatId, const std::string& appID, const std::string& pin)
{
    if (!m_storage || !m_assistantObserver || !m_assistantObserver->noticeCallback)
        return;
    std::shared_ptr<RecommendModel> notice = m_storage->lastRecommendWithType(appID, pin, kNotice);
    if (!notice)
        return;
    const u64 now = TimeCorrector::currentTimestamp();
    if (now < notice->timestamp || now - notice->timestamp > kNoticeLifetimeMs) {
        m_storage->writeCall(&ChatStorage::deleteRecommends, appID, pin, kNotice);
        return;
    }
    WaiterAssistantObserver::Callback callback = m_assistantObserver->noticeCallback;
    const std::string data = notice->data;
    MainQueue::asyncDispatch([callback, chatId, data] { callback(chatId, data); });
}

void AiRecommendProcessor::showRecommendAnswers(ChatContext* chat, const std::string& appID, const std::string& pin)
{
    if (!chat || !chat->owner || !m_storage)
        return;
    // AI recommendations take precedence.
    if (m_storage->lastAiRecommend(chat->sessionID))
        return;
    std::shared_ptr<RecommendModel> answer = m_storage->lastRecommendAnswer(appID, pin);
    std::shared_ptr<RecommendModel> product = m_storage->lastProductRecommend(appID, pin);
    Json::Value answers(Json::arrayValue);
    Json::Value answerLists(Json::arrayValue);
    Json::Value products(Json::arrayValue);
    Json::Value read(Json::objectValue);
    read["read"] = true;
    const std::string readText = JSONUtils::stringFromJSON(read);
    const i64 answerTime = answer ? static_cast<i64>(answer->timestamp) : 0;
    if (product && static_cast<i64>(product->timestamp) - answerTime > kProductPrecedenceMs) {
        // A product recommendation is offered once.
        if (product->extra.empty()) {
            products.append(recommendToJson(*product));
            m_storage->writeCall(&ChatStorage::updateRecommendData, product->answerID, product->data, readText);
        }
    } else {
        if (!answer)
            return;
        if (answer->answerType == kAnswer)
            answers.append(recommendToJson(*answer));
        else if (answer->answerType == kAnswerList)
            answerLists.append(recommendToJson(*answer));
        if (product && product->extra.empty()) {
            m_storage->writeCall(&ChatStorage::updateRecommendData, product->answerID, product->data, readText);
            if (m_delegate)
                m_delegate->performance(std::string("INFO"), "Tallo_ContextualDashboard_Conflict",
                                        product->answerType);
        }
    }
    // Asked again: the module may have quit inside the report above.
    if (chat->owner)
        chat->owner->showRecommendAnswer(answers, answerLists, products, chat->chatId);
}

bool AiRecommendProcessor::showAiRecommends(const LocalSessionModel& session, ChatContext* chat)
{
    if (session.sessionType != 4 || !m_storage)
        return false;
    std::shared_ptr<AiRecommendModel> last = m_storage->lastAiRecommend(session.sessionID);
    if (last && last->isExpired <= 0 && !isLive(*last, TimeCorrector::currentTimestamp())) {
        last->isExpired = 1;
        m_storage->writeCall(&ChatStorage::expireAiRecommendsBefore, *last);
        if (m_callback)
            m_callback->refreshRecentSession(session.sessionNumber);
    }
    showRecommendAnswers(chat, session.ownerAppID, session.ownerPin);
    if (chat && m_assistantObserver)
        showNotice(chat->chatId, session.ownerAppID, session.ownerPin);
    return true;
}

// Answers an empty list when there is nothing, so the caller is never left waiting.
void AiRecommendProcessor::getLastRecommendData(const std::string& appID, const std::string& pin,
                                                RecommendDataCallback callback)
{
    if (!callback)
        return;
    std::vector<RecommendModel> rows;
    if (m_storage)
        m_storage->lastRecommend(appID, pin, kAnswer, rows);
    Json::Value items(Json::arrayValue);
    for (const RecommendModel& row : rows)
        if (!row.data.empty())
            items.append(recommendToJson(row));
    if (rows.empty())
        LOG_ERROR("get last recommend answer empty for pin: " << LogMask::text(pin)
                                                              << ", appId: " << LogMask::text(appID));
    MainQueue::asyncDispatch([callback, items] { callback(items); });
}

void AiRecommendProcessor::updateRecommend(const std::string& json, const std::string& answerID)
{
    if (!m_storage)
        return;
    Json::Value value;
    std::string data;
    std::string extra;
    if (JSONUtils::parseJSON(json, value) && value.isObject()) {
        data = JSONUtils::stringFromJSON(JSONUtils::optObject("data", value));
        extra = JSONUtils::stringFromJSON(JSONUtils::optObject("extra", value));
    }
    m_storage->writeCall(&ChatStorage::updateRecommendData, answerID, data, extra);
}

void AiRecommendProcessor::deleteNoticeAssistant(const std::string& json)
{
    Json::Value value;
    JSONUtils::parseJSON(json, value);
    const std::string app = JSONUtils::optString("app", value);
    const std::string pin = JSONUtils::optString("pin", value);
    if (app.empty() || pin.empty()) {
        LOG_WARN("notice assistant param error " << LogMask::text(app) << "," << LogMask::text(pin));
        return;
    }
    if (m_storage)
        m_storage->writeCall(&ChatStorage::deleteRecommends, app, pin, kNotice);
}

void AiRecommendProcessor::setNoticeAssistantCallback(std::shared_ptr<WaiterAssistantObserver> observer)
{
    m_assistantObserver = std::move(observer);
}

// --- Robot trusteeship ----------------------------------------------------------------

bool AiRecommendProcessor::trusteeshipEnabled() const
{
    return m_robotAssistanceOn && m_assistFlag == 1;
}

void AiRecommendProcessor::setRobotAssistanceOn(bool on)
{
    m_robotAssistanceOn = on;
}

void AiRecommendProcessor::queryTrusteeshipFlag()
{
    if (!m_storage)
        return;
    m_assistFlag = static_cast<int>(m_storage->uint64ValueWithKey(ChatStorage::kTrusteeshipFlagKey));
    if (!m_network)
        return;
    std::weak_ptr<AiRecommendProcessor> weak = weak_from_this();
    m_network->queryVenderAssistInfo([weak](int code, bool show) {
        if (code != 1)
            return;
        if (auto self = weak.lock())
            self->postToQueue([self = self.get(), show] {
                const int flag = show ? 1 : 0;
                if (flag == self->m_assistFlag)
                    return;
                self->m_assistFlag = flag;
                self->m_storage->writeCall(&ChatStorage::updateValueWithKey,
                                           std::string(ChatStorage::kTrusteeshipFlagKey), static_cast<u64>(flag));
            });
    });
}

void AiRecommendProcessor::queryTrusteeshipMode(const LocalSessionModel& session, ChatContext* chat)
{
    if (!chat || !chat->assistStateCallback || !trusteeshipEnabled())
        return;
    if (session.trusteeshipTime != 0) {
        postAssistState(chat->assistStateCallback, chat->chatId, session.trusteeshipState);
        const u64 now = TimeCorrector::currentTimestamp();
        if (now <= session.trusteeshipTime || now - session.trusteeshipTime <= kFreshStateMs)
            return;
    }
    if (!m_network)
        return;
    std::weak_ptr<AiRecommendProcessor> weak = weak_from_this();
    const std::string sessionID = session.sessionID;
    const std::string chatId = chat->chatId;
    m_network->queryVenderAssistMode(session, [weak, sessionID, chatId](int code, int mode, u64 time) {
        if (code != 1)
            return;
        if (auto self = weak.lock())
            self->postToQueue([self = self.get(), sessionID, chatId, mode, time] {
                self->applyTrusteeshipMode(sessionID, time, mode, chatId);
            });
    });
}

void AiRecommendProcessor::applyTrusteeshipMode(const std::string& sessionID, u64 time, int state,
                                                const std::string& chatId)
{
    std::shared_ptr<LocalSessionModel> session = m_storage ? m_storage->sessionWithID(sessionID) : nullptr;
    if (!session || session->trusteeshipTime >= time)
        return;
    const int previous = session->trusteeshipState;
    session->trusteeshipState = state;
    session->trusteeshipTime = time;
    if (!m_storage->writeCall(&ChatStorage::updateTrusteeshipState, *session) || state == previous || !trusteeshipEnabled() || !m_callback)
        return;
    ChatContext* chat = m_callback->chatContextWithSessionID(sessionID);
    if (chat && chat->chatId == chatId)
        postAssistState(chat->assistStateCallback, chatId, state);
}

void AiRecommendProcessor::receiveTrusteeshipState(ChatContext* chat, const std::string& sessionID, int state,
                                                   u64 time)
{
    std::shared_ptr<LocalSessionModel> session = m_storage ? m_storage->sessionWithID(sessionID) : nullptr;
    if (!session || session->trusteeshipTime >= time)
        return;
    session->trusteeshipState = state;
    session->trusteeshipTime = time;
    if (m_storage->writeCall(&ChatStorage::updateTrusteeshipState, *session) && chat && trusteeshipEnabled())
        postAssistState(chat->assistStateCallback, chat->chatId, state);
}

void AiRecommendProcessor::switchTrusteeshipState(ChatContext* chat, SwitchCallback callback)
{
    auto answer = [callback](int code, int state) {
        if (callback)
            MainQueue::asyncDispatch([callback, code, state] { callback(code, std::string(), state); });
    };
    if (!chat) {
        answer(-2, 0);
        return;
    }
    std::shared_ptr<LocalSessionModel> session = m_storage ? m_storage->sessionWithID(chat->sessionID) : nullptr;
    if (!session) {
        answer(-3, 0);
        return;
    }
    const bool open = session->trusteeshipState == 1;
    const int requested = open ? 2 : 1;
    const u64 now = TimeCorrector::currentTimestamp();
    Json::Value report(Json::objectValue);
    JSONUtils::put("cappId", session->ownerAppID, report);
    JSONUtils::put("cpin", session->ownerPin, report);
    JSONUtils::put("operation", open ? 8 : 7, report);
    JSONUtils::put("source", 0, report);
    JSONUtils::put("timestamp", now, report);
    if (!m_network) {
        answer(-1, requested);
        return;
    }
    std::weak_ptr<AiRecommendProcessor> weak = weak_from_this();
    const std::string sessionID = session->sessionID;
    const std::string chatId = chat->chatId;
    m_network->aiRecommendOperate(*session, report, [weak, sessionID, chatId, requested, now, answer](int code) {
        std::shared_ptr<AiRecommendProcessor> self = weak.lock();
        if (!self)
            return;
        if (code == 1)
            self->postToQueue([self = self.get(), sessionID, chatId, requested, now] {
                self->applyTrusteeshipMode(sessionID, now, requested, chatId);
            });
        answer(code, requested);
    });
}

void AiRecommendProcessor::receiveAiRobotMessages(ChatContext* chat, const std::vector<ChatMessageModel>& messages)
{
    if (!chat || chat->sessionType != 4)
        return;
    for (const ChatMessageModel& message : messages) {
        if (!(message.msgFlag & MsgFlag::AiSource))
            continue;
        Json::Value info;
        if (JSONUtils::parseJSON(message.chatInfo, info) && JSONUtils::optString("msgSourceAiCode", info) == kRobotCode) {
            notifyAssistantRecommend(chat->chatId);
            return;
        }
    }
}

} // namespace chat
