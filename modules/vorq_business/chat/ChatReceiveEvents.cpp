// "event_message" pushes: risk warnings, recommendations, typing, red packets,
// after-sale events, template updates, translations and assistant states.
#include "vorq_business/chat/ChatReceiveQueue.h"

#include "vorq_business/chat/ChatSerializer.h"
#include "vorq_business/chat/IChatReceiveListener.h"
#include "vorq_business/chat/inner/RecommendModel.h"
#include "vorq_business/chat/inner/ReceiveQueuePrivate.h"
#include "vorq_core/chat/ChatInfo.h"
#include "vorq_core/chat/IChatDelegate.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_network/TCPPacket.h"

#include <utility>

namespace chat {
namespace {

enum class EventKind {
    None,
    RiskWarning,
    AgentRecommendMessage,
    KeyTyping,
    Recommend,
    RedPacket,
    Notice,
    AfterSale,
    Magician,
    Translate,
    AiRecommend,
    Trusteeship,
};

// The first row that matches wins; an empty key in a row matches anything.
struct EventRow
{
    const char* type;
    const char* subType;
    EventKind kind;
};

const EventRow kEventRows[] = {
    {"sys_data", "risk_warn_syn", EventKind::RiskWarning},
    {"sys_data", "agent_recommend", EventKind::AgentRecommendMessage},
    {"user_interface_event", "key_typing", EventKind::KeyTyping},
    {"cfh_recommend_event", "cfh_recommend", EventKind::Recommend},
    {"product_recommend_event", "product_recommend", EventKind::Recommend},
    {"product_recommend_list", "product_recommend_list", EventKind::Recommend},
    {"coupon_recommend_event", "coupon_recommend", EventKind::Recommend},
    {"agent_recommend", "agent_recommend", EventKind::Recommend},
    {"redPack_grab", "", EventKind::RedPacket},
    {"redPack_query", "", EventKind::RedPacket},
    {"recommend_answer", "", EventKind::Recommend},
    {"recommend_answer_lst", "", EventKind::Recommend},
    {"highlight_intent", "", EventKind::Recommend},
    {"sys_notice", "", EventKind::Notice},
    {"", "notice_assistant", EventKind::Notice},
    {"sh_intelligence_event", "after_sale_out_of_warranty", EventKind::AfterSale},
    {"config", "", EventKind::Magician},
    {"tallo_translate_callback_tob", "", EventKind::Translate},
    {"agent_recommend_event", "text_recommend_msg", EventKind::AiRecommend},
    {"agent_recommend_event", "product_recommend_msg", EventKind::AiRecommend},
    {"agent_recommend_event", "magic_template_recommend_msg", EventKind::AiRecommend},
    {"assist_mode_event", "vender_assist_mode", EventKind::Trusteeship},
};

EventKind eventKind(const std::string& type, const std::string& subType)
{
    for (const EventRow& row : kEventRows) {
        if ((!*row.type || type == row.type) && (!*row.subType || subType == row.subType))
            return row.kind;
    }
    return EventKind::None;
}

} // namespace

void ChatReceiveQueue::receivedEventMessage(const Packet& packet)
{
    if (!d->serializer || !packet || !packet->body.isObject())
        return;
    const std::string type = JSONUtils::optString("type", packet->body);
    if (type.empty())
        return;
    switch (eventKind(type, JSONUtils::optString("subType", packet->body))) {
    case EventKind::RiskWarning:
        receivedRiskWarning(packet);
        break;
    case EventKind::AgentRecommendMessage:
        receivedAgentRecommend(packet);
        break;
    case EventKind::KeyTyping:
        receivedKeyTyping(packet);
        break;
    case EventKind::Recommend:
        receivedRecommend(packet);
        break;
    case EventKind::RedPacket:
        if (d->redPacketObserver)
            notifyObserver(d->redPacketObserver, JSONUtils::stringFromJSON(packet->body));
        break;
    case EventKind::Notice:
        receivedNoticeAssistant(packet);
        break;
    case EventKind::AfterSale:
        if (d->afterSaleOutOfWarrantyObserver)
            notifyObserver(d->afterSaleOutOfWarrantyObserver, JSONUtils::stringFromJSON(packet->body));
        else
            LOG_WARN("after sale out of warranty, web observer is not registered");
        break;
    case EventKind::Magician:
        receivedMagicianUpdate(packet);
        break;
    case EventKind::Translate:
        receivedTranslateCallback(packet);
        break;
    case EventKind::AiRecommend:
        receivedAiRecommend(packet);
        break;
    case EventKind::Trusteeship:
        receivedTrusteeshipState(packet);
        break;
    case EventKind::None:
        break;
    }
}

void ChatReceiveQueue::receivedRiskWarning(const Packet& packet)
{
    const Json::Value& data = JSONUtils::optObject("data", packet->body);
    const Json::Value& load = JSONUtils::optObject("msgload", data);
    const std::string messageId = JSONUtils::optString("messageId", load);
    if (!data.isObject() || !load.isObject() || messageId.empty())
        return;
    ChatMessageModel message;
    message.msgID = messageId;
    message.riskData = JSONUtils::stringFromJSON(load);
    d->riskMessages.push_back(std::move(message));
    startReceiveTimer();
}

void ChatReceiveQueue::receivedAgentRecommend(const Packet& packet)
{
    const Session session = sessionFromPacket(packet);
    if (!session) {
        LOG_ERROR("receivedAgentRecommend " << LogMask::text(packet->id));
        return;
    }
    session->venderID = JSONUtils::optString("venderId", packet->body);
    if (!makeSessionID(*session)) {
        LOG_ERROR("agent recommend message, session id is empty " << LogMask::text(session->venderID));
        return;
    }
    const Json::Value& data = JSONUtils::optObject("data", packet->body);
    if (!data.isObject())
        return;
    ChatMessageModel message;
    message.senderAppID = packet->from.app;
    message.senderPin = packet->from.pin;
    message.msgID = packet->id;
    message.content = JSONUtils::optString("content", data);
    message.contentType = ContentSystem;
    message.extraStr1 = JSONUtils::stringFromJSON(data);
    message.extraVal1 = 9;
    message.direction = DirectionIn;
    message.isRead = 1;
    message.timestamp = TimeCorrector::currentTimestamp();
    appendMessage(session, std::move(message));
}

void ChatReceiveQueue::receivedKeyTyping(const Packet& packet)
{
    if (!d->receiveListener)
        return;
    const std::string sessionId = JSONUtils::optString("sessionId", packet->body);
    if (!sessionId.empty()) {
        d->receiveListener->receiveKeyTyping(sessionId);
        return;
    }
    const Session session = sessionFromPacket(packet);
    if (!session || session->sessionType != 4)
        return;
    ChatInfo info;
    if (!d->serializer->deserializeChatInfo(packet, info))
        return;
    session->venderID = info.venderId;
    if (!makeSessionID(*session)) {
        LOG_ERROR("received key typing, session id is empty " << LogMask::text(info.venderId));
        return;
    }
    // Asked again: the module may have quit inside a report to the delegate.
    if (d->receiveListener)
        d->receiveListener->receiveKeyTyping(session->sessionID);
}

void ChatReceiveQueue::receivedRecommend(const Packet& packet)
{
    if (!d->receiveListener)
        return;
    RecommendModel recommend;
    if (d->serializer->deserializeRecommend(packet, recommend) && d->receiveListener)
        d->receiveListener->receiveNoticeAssistant(recommend);
}

void ChatReceiveQueue::receivedNoticeAssistant(const Packet& packet)
{
    if (!d->receiveListener)
        return;
    RecommendModel recommend;
    if (d->serializer->deserializeNoticeAssistant(packet, recommend) && d->receiveListener)
        d->receiveListener->receiveNoticeAssistant(recommend);
}

void ChatReceiveQueue::receivedMagicianUpdate(const Packet& packet)
{
    ChatMessageModel message;
    const Session session = d->serializer->deserializeUpdateMagician(packet, message);
    if (!session)
        return;
    if (!makeSessionID(*session)) {
        LOG_ERROR("update magician, session id is empty " << LogMask::text(session->venderID));
        return;
    }
    appendMagicianUpdate(session, message);
}

void ChatReceiveQueue::receivedTranslateCallback(const Packet& packet)
{
    TranslateModel translation;
    const Session session = d->serializer->deserializeTranslateCallback(packet, translation);
    if (!session)
        return;
    if (!makeSessionID(*session)) {
        LOG_ERROR("update translate message, session id is empty " << LogMask::text(session->venderID));
        return;
    }
    translation.sessionID = session->sessionID;
    d->translateResults.push_back(std::move(translation));
    startReceiveTimer();
}

void ChatReceiveQueue::receivedAiRecommend(const Packet& packet)
{
    AiRecommendModel recommend;
    if (!d->serializer->deserializeAiRecommend(packet, recommend))
        return;
    const std::string sessionID = recommend.sessionID;
    d->aiRecommends[sessionID].push_back(std::move(recommend));
    startReceiveTimer();
}

void ChatReceiveQueue::receivedTrusteeshipState(const Packet& packet)
{
    if (!d->receiveListener)
        return;
    LocalSessionModel session;
    if (d->serializer->deserializeTrusteeshipState(packet, session) && d->receiveListener)
        d->receiveListener->receiveTrusteeshipState(session.sessionID, session.trusteeshipState,
                                                    session.trusteeshipTime);
}

} // namespace chat
