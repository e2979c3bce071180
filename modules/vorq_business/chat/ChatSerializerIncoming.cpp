// Received chat packets.
#include "vorq_business/chat/ChatSerializer.h"

#include "vorq_business/chat/ChatMessageBuilder.h"
#include "vorq_business/chat/inner/SerializerUser.h"
#include "vorq_core/chat/ChatInfo.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/IChatDelegate.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_network/TCPPacket.h"

#include <json/value.h>

#include <string_view>

namespace chat {
namespace {

bool isAgentApp(const std::string& app)
{
    return app == "vi.ridiru" || app == "zorvan.waiter";
}

int directionFor(int sessionType, const TCPPacket& packet, const ChatSerializer::User& me)
{
    const TCPPacketSource& from = packet.from;
    if (sessionType == 4)
        return isAgentApp(from.app) ? DirectionOut : DirectionIn;
    if (sessionType == 2)
        return from.pin == me.pin && (from.app == "vi.ridiru" || from.app == "im.customer") ? DirectionOut
                                                                                              : DirectionIn;
    return from.app == me.appID && from.pin == me.pin ? DirectionOut : DirectionIn;
}

// The member of a literal's name, or null: no key text is made for it per message.
template <std::size_t N>
const Json::Value* memberNamed(const Json::Value& object, const char (&name)[N])
{
    return object.isObject() ? object.find(name, name + N - 1) : nullptr;
}

// A type name is only compared: read in place, "" unless a string.
std::string_view typeName(const Json::Value* type)
{
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!type || !type->isString() || !type->getString(&begin, &end))
        return std::string_view();
    return std::string_view(begin, std::size_t(end - begin));
}

} // namespace

bool ChatSerializer::isCurrentUser(const std::string& app, const std::string& pin) const
{
    const std::shared_ptr<const User> me = user();
    return app == me->appID && pin == me->pin;
}

int ChatSerializer::messageDirection(int sessionType, const Packet& packet) const
{
    if (!packet)
        return 0;
    return directionFor(sessionType, *packet, *user());
}

bool ChatSerializer::deserializeChatHeader(const Packet& packet, ChatMessageModel& message) const
{
    if (!packet)
        return false;
    message.mid = packet->mid;
    message.msgID = packet->id;
    message.timestamp = packet->timestamp;
    message.senderPin = packet->from.pin;
    message.senderAppID = packet->from.app;
    message.senderClientType = packet->from.clientType;
    return true;
}

bool ChatSerializer::deserializeChatBody(const Packet& packet, ChatMessageModel& message) const
{
    if (!packet || !packet->body.isObject())
        return false;
    const Json::Value& body = packet->body;
    message.msgFlag = 0;
    message.expireTime = JSONUtils::optInt("expire", body);
    message.contentType = ChatMessageBuilder::contentTypeFromName(typeName(memberNamed(body, "type")));
    switch (message.contentType) {
    case ContentText:
        ChatMessageBuilder::readTextBody(body, message);
        break;
    case ContentImage:
        ChatMessageBuilder::readImageBody(body, message);
        break;
    case ContentVoice:
        ChatMessageBuilder::readVoiceBody(body, message);
        break;
    case ContentFile:
        ChatMessageBuilder::readFileBody(body, message);
        break;
    case ContentVideo:
        ChatMessageBuilder::readVideoBody(body, message);
        break;
    case ContentTemplate:
        ChatMessageBuilder::readTemplateBody(body, message);
        break;
    case ContentSystem:
        ChatMessageBuilder::readSystemBody(body, message);
        break;
    default:
        message.contentType = ContentSystem;
        message.isRead = 1;
        message.extraVal1 = 0;
        break;
    }
    const u64 mt = JSONUtils::optUInt64("mt", body);
    if (mt == 3)
        message.msgFlag |= MsgFlag::Mt3;
    else if (mt == 60)
        message.msgFlag |= MsgFlag::Mt60;
    if (packet->revokeFlag == 1 || JSONUtils::optInt("revokeFlag", body) == 1) {
        message.contentType = ContentSystem;
        message.isRead = 1;
        message.isRemoved = 0;
        message.extraVal1 = 1;
        message.revokePin = packet->from.pin;
        message.extraStr0 = message.msgID;
        message.setRevokedMid(message.mid);
        message.extraStr4 = JSONUtils::optString("revokeContentToB", body);
    }
    return true;
}

bool ChatSerializer::deserializeChatInfo(const Packet& packet, ChatInfo& info) const
{
    if (!packet)
        return false;
    const Json::Value& body = packet->body;
    if (const Json::Value* chatInfo = memberNamed(body, "chatinfo"))
        return info.parse(*chatInfo);
    if (const Json::Value* param = memberNamed(body, "param"))
        return info.parse(*param);
    return false;
}

std::string ChatSerializer::chatInfoSummary(const Packet& packet, bool errorCorrection) const
{
    if (!packet || !packet->body.isObject())
        return std::string();
    const Json::Value& info = JSONUtils::optObject("chatinfo", packet->body);
    if (!info.isObject())
        return std::string();
    Json::Value summary(Json::objectValue);
    if (errorCorrection) {
        JSONUtils::put("robot_code", JSONUtils::optString("robot_code", info), summary);
        const Json::Value& operations = JSONUtils::optObject("msg_operation", info);
        if (operations.isArray() && !operations.empty())
            JSONUtils::put("msg_operation", operations, summary);
    }
    const int sourceFlag = JSONUtils::optInt("msgSourceFlag", info);
    if (sourceFlag == 1 || sourceFlag == 3)
        JSONUtils::put("msgSourceFlag", sourceFlag, summary);
    summary["msgSourceAiCode"] = JSONUtils::optString("msgSourceAiCode", info);
    return JSONUtils::stringFromJSON(summary);
}

bool ChatSerializer::deserializeChatMessage(int sessionType, const Packet& packet, ChatMessageModel& message,
                                            ChatInfo& info, bool leaveMessage) const
{
    if (!packet)
        return false;
    if (packet->from.pin.empty()) {
        LOG_ERROR("chat message from or to is empty");
        return false;
    }
    if (packet->id.empty()) {
        LOG_ERROR("chat message messageId and mid invalid");
        return false;
    }
    if (!packet->body.isObject()) {
        LOG_ERROR("chat message body invalid");
        return false;
    }
    const std::shared_ptr<const User> me = user();
    deserializeChatHeader(packet, message);
    deserializeChatBody(packet, message);
    if (packet->offline == 1)
        message.msgFlag |= MsgFlag::Offline;
    message.direction = directionFor(sessionType, *packet, *me);
    if (sessionType != 4)
        return true;

    const Json::Value& body = packet->body;
    deserializeChatInfo(packet, info);
    message.sid = info.sid;
    message.botMonitorFlag = info.pureBotMonitorFlag;
    const bool mine = message.senderAppID == me->appID && message.senderPin == me->pin;
    if (message.direction == DirectionOut) {
        if (info.msgSourceFlag == 1 || info.msgSourceFlag == 3) {
            message.msgFlag |= MsgFlag::AiSource;
            if (info.msgSourceFlagStyle == 1)
                message.msgFlag |= MsgFlag::AiSourceStyle;
        } else if (info.answerFrom == 2 && mine) {
            message.msgFlag |= MsgFlag::AnsweredByMe;
        } else if (info.isCallWaiter == "true" || info.isCallWaiter == "false") {
            message.msgFlag |= MsgFlag::CallWaiter;
        }
        if (!info.robot_code.empty() || info.msgSourceFlag > 0 || !info.msgSourceAiCode.empty()) {
            const bool correction = m_delegate && !m_delegate->checkRollback("ChatErrorCorrection");
            message.chatInfo = chatInfoSummary(packet, correction);
        }
    } else if (message.direction == DirectionIn) {
        if (message.contentType == ContentText)
            message.extraStr1 = packet->extra;
        if (leaveMessage && leaveMessageFlag())
            message.msgFlag |= MsgFlag::LeaveMessage;
    }

    const Json::Value& transparent = JSONUtils::optObject("transparentInfo", body);
    if (transparent.isObject()) {
        if (message.direction == DirectionOut && message.contentType == ContentText)
            message.extraStr1 = JSONUtils::optString("toLang", transparent);
        if (JSONUtils::optString("riskCode", transparent) == "yczx") {
            message.msgFlag |= MsgFlag::RiskTransparent;
            const std::string tips = JSONUtils::optString("risk2BTips", transparent);
            if (!tips.empty()) {
                Json::Value risk;
                JSONUtils::put("riskTips", tips, risk);
                message.riskData = JSONUtils::stringFromJSON(risk);
            }
        }
    }

    if (message.contentType == ContentSystem && message.extraStr0 == "incoming_line_official"
        && !message.content.empty()) {
        message.msgFlag |= MsgFlag::IncomingLineOfficial;
        Json::Value risk;
        if (!JSONUtils::parseJSON(message.riskData, risk) || !risk.isObject())
            risk = Json::Value(Json::objectValue);
        risk["riskTips"] = message.content;
        message.riskData = JSONUtils::stringFromJSON(risk);
        if (m_delegate) {
            Json::Value point;
            JSONUtils::put("sid", message.sid, point);
            JSONUtils::put("customerPin", message.senderPin, point);
            JSONUtils::put("venderId", info.venderId, point);
            m_delegate->epPoint("inbound_count_remind_expo", JSONUtils::stringFromJSON(point));
        }
    }

    const Json::Value* recommend = memberNamed(body, "agent_recommend_msg");
    if (recommend && recommend->isObject())
        message.recommendMsg = JSONUtils::stringFromJSON(*recommend);
    return true;
}

} // namespace chat
