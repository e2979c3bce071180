// Current user and the outgoing bodies.
#include "vorq_business/chat/ChatSerializer.h"

#include "vorq_business/chat/ChatMessageBuilder.h"
#include "vorq_business/chat/inner/MessageKeys.h"
#include "vorq_business/chat/inner/SerializerUser.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatRoamingRequest.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_network/JsonObjectWriter.h"
#include "vorq_network/TCPPacket.h"

#include <json/value.h>

namespace chat {
namespace {

const u64 kRevokeEditWindow = 120000; // ms after a revoke in which its text may be edited again

// The last packet side made on this thread, with what it was made of.
struct MadeSource
{
    std::string app;
    std::string pin;
    std::string clientType;
    Json::Value source;
};

// A packet side as TCPPacketSource writes it: the page's header of every message. A
// batch's messages mostly share their sides, and copying the side made last costs less
// than looking each member's place up again, so the last one of each key is kept.
void putSource(const Json::StaticString& key, const std::string& app, const std::string& pin,
               const std::string& clientType, Json::Value& json)
{
    if (!json.isNull() && !json.isObject())
        return;
    thread_local MadeSource t_from;
    thread_local MadeSource t_to;
    MadeSource& made = &key == &keys::kFrom ? t_from : t_to;
    if (made.source.isNull() || made.pin != pin || made.app != app || made.clientType != clientType) {
        made.app = app;
        made.pin = pin;
        made.clientType = clientType;
        made.source = Json::Value(Json::objectValue);
        JSONUtils::put(keys::kApp, app, made.source);
        JSONUtils::put(keys::kPin, pin, made.source);
        JSONUtils::put(keys::kClientType, clientType, made.source);
    }
    json[key] = made.source;
}

} // namespace

const char* const ChatSerializer::kImDomainSuffix = "@im.zorvan.com";

ChatSerializer::ChatSerializer(DelegateLink delegate)
    : m_delegate(std::move(delegate))
    , m_user(std::make_shared<const User>())
{
}

ChatSerializer::~ChatSerializer() = default;

void ChatSerializer::changeUser(const std::string& appID, const std::string& pin)
{
    std::lock_guard<std::mutex> lock(m_userMutex);
    if (m_user->appID == appID && m_user->pin == pin)
        return;
    m_user = std::make_shared<const User>(User{appID, pin});
}

std::shared_ptr<const ChatSerializer::User> ChatSerializer::user() const
{
    std::lock_guard<std::mutex> lock(m_userMutex);
    return m_user;
}

std::string ChatSerializer::currentAppID() const
{
    return user()->appID;
}

std::string ChatSerializer::currentPin() const
{
    return user()->pin;
}

void ChatSerializer::setFlag(bool leaveMessage)
{
    m_leaveMessageFlag.store(leaveMessage);
}

bool ChatSerializer::leaveMessageFlag() const
{
    return m_leaveMessageFlag.load();
}

bool ChatSerializer::chatMessageBody(const ChatMessageModel& message, bool full, Json::Value& body) const
{
    bool written = false;
    switch (message.contentType) {
    case ContentText:
        written = ChatMessageBuilder::writeTextBody(message, full, body);
        break;
    case ContentImage:
        written = ChatMessageBuilder::writeImageBody(message, full, body);
        break;
    case ContentVoice:
        written = ChatMessageBuilder::writeVoiceBody(message, full, body);
        break;
    case ContentFile:
        written = ChatMessageBuilder::writeFileBody(message, full, body);
        break;
    case ContentVideo:
        written = ChatMessageBuilder::writeVideoBody(message, full, body);
        break;
    case ContentTemplate:
        written = ChatMessageBuilder::writeTemplateBody(message, body);
        break;
    case ContentSystem:
        written = ChatMessageBuilder::writeSystemBody(message, body);
        break;
    default:
        return false;
    }
    if (!written)
        return false;
    JSONUtils::put(keys::kType, Json::StaticString(ChatMessageBuilder::contentTypeName(message.contentType)), body);
    if (message.expireTime > 0)
        JSONUtils::put(keys::kExpire, message.expireTime, body);
    if (full && !message.chatInfo.empty()) {
        Json::Value info;
        if (JSONUtils::parseJSON(message.chatInfo, info))
            JSONUtils::put("chatinfo", info, body);
    }
    if (full && !message.replyInfo.empty()) {
        Json::Value reply;
        if (JSONUtils::parseJSON(message.replyInfo, reply) && reply.isObject())
            JSONUtils::put("reply", reply, body);
    }
    return true;
}

bool ChatSerializer::msgReadAckBody(const LocalSessionModel& session, const ChatMessageModel& message,
                                    std::string& out) const
{
    if (message.mid == 0)
        return false;
    JsonObjectWriter item(out, JsonObjectWriter::Form::Utf8);
    item.textIfAny("app", message.senderAppID);
    if (session.sessionType == 2)
        item.textIfAny("gid", session.ownerPin);
    item.textIfAny("id", message.msgID);
    item.number("mid", message.mid);
    item.textIfAny("sender", message.senderPin);
    item.textIfAny("sessionId", session.sessionID);
    if (session.sessionType == 4)
        item.textIfAny("sid", message.sid);
    return true;
}

bool ChatSerializer::msgReceiveAckBody(const LocalSessionModel& session, const ChatMessageModel& message,
                                       std::string& out) const
{
    if (message.mid == 0)
        return false;
    const bool group = session.sessionType == 2;
    JsonObjectWriter item(out, JsonObjectWriter::Form::Utf8);
    item.textIfAny("app", group ? message.senderAppID : session.ownerAppID);
    if (group)
        item.textIfAny("gid", session.ownerPin);
    item.textIfAny("id", message.msgID);
    item.number("mid", message.mid);
    if (message.msgFlag & MsgFlag::Offline)
        item.number("offline", 1);
    item.textIfAny("sender", group ? message.senderPin : session.ownerPin);
    if (session.sessionType == 4)
        item.textIfAny("sid", message.sid);
    return true;
}

bool ChatSerializer::pullBody(const ChatRoamingRequest& request, const Packet& packet) const
{
    if (!packet)
        return false;
    if (!request.requestId.empty())
        packet->id = request.requestId;
    packet->putBodyValue("sessionGroup", 1);
    packet->putBodyValue("sessionId", request.sessionID);
    Json::Value mids(Json::arrayValue);
    for (const u64 mid : request.clientMids)
        mids.append(Json::Value(static_cast<Json::UInt64>(mid)));
    packet->putBodyValue("clientMids", mids);
    if (request.startMid != 0)
        packet->putBodyValue("startMid", request.startMid);
    packet->putBodyValue("count", request.count);
    return true;
}

bool ChatSerializer::revokeMessageBody(const std::string& deviceCode, const LocalSessionModel& session,
                                       const ChatMessageModel& message, const Packet& packet) const
{
    if (!packet)
        return false;
    if (session.sessionType == 2) {
        packet->gid = session.ownerPin;
    } else {
        packet->to.pin = session.ownerPin;
        packet->to.app = session.ownerAppID;
    }
    packet->putBodyValue("deviceCode", deviceCode);
    if (session.sessionType == 4)
        packet->putBodyValue("venderId", session.venderID);
    packet->putBodyValue("sessionType", session.sessionType);
    packet->putBodyValue("sid", session.sessionID);
    packet->putBodyValue("uuid", message.msgID);
    packet->putBodyValue("mid", message.mid);
    return true;
}

int ChatSerializer::redPacketData(const ChatMessageModel& message, Json::Value& data) const
{
    Json::Value tpl;
    if (!JSONUtils::parseJSON(message.extraStr1, tpl)) {
        LOG_ERROR("redPacketData parse json error: " << LogMask::text(message.extraStr1));
        return -1;
    }
    const Json::Value& items = JSONUtils::optObject("data", tpl);
    if (!items.isArray() || items.empty()) {
        LOG_ERROR("redPacketData get data error: " << LogMask::text(message.extraStr1));
        return -2;
    }
    const Json::Value& redPacket = JSONUtils::optObject("redpacket", items[0]);
    const std::string id = JSONUtils::optString("id", redPacket);
    if (id.empty()) {
        LOG_ERROR("redPacketData get redpacket id empty: " << LogMask::text(message.extraStr1));
        return -3;
    }
    JSONUtils::put("packId", id, data);
    JSONUtils::put("packRaiser", JSONUtils::optObject("sender", redPacket), data);
    return 0;
}

bool ChatSerializer::packetSource(const Packet& packet, LocalSessionModel& session) const
{
    if (!packet)
        return false;
    const auto isCustomer = [](const std::string& app) { return TextUtils::isCusomerAppID(app) || app == "im.wx"; };
    if (isCustomer(packet->from.app)) {
        session.sessionType = 4;
        session.ownerAppID = packet->from.app;
        session.ownerPin = packet->from.pin;
        return true;
    }
    if (isCustomer(packet->to.app)) {
        session.sessionType = 4;
        session.ownerAppID = packet->to.app;
        session.ownerPin = packet->to.pin;
        return true;
    }
    session.sessionType = 1;
    const std::shared_ptr<const User> me = user();
    const bool sentByMe = packet->from.app == me->appID && packet->from.pin == me->pin;
    const TCPPacketSource& peer = sentByMe ? packet->to : packet->from;
    if (!peer.pin.empty()) {
        session.ownerPin = peer.pin;
        session.ownerAppID = peer.app;
    }
    return true;
}

bool ChatSerializer::messagePacketHeader(const LocalSessionModel& session, const ChatMessageModel& message,
                                         Json::Value& json) const
{
    putSource(keys::kFrom, message.senderAppID, message.senderPin, message.senderClientType, json);
    if (session.sessionType == 2) {
        JSONUtils::put(keys::kGid, session.ownerPin, json);
    } else if (message.direction == DirectionOut) {
        putSource(keys::kTo, session.ownerAppID, session.ownerPin, std::string(), json);
    } else {
        const std::shared_ptr<const User> me = user();
        putSource(keys::kTo, me->appID, me->pin, std::string(), json);
    }
    JSONUtils::put(keys::kType, Json::StaticString("chat_message"), json);
    JSONUtils::put(keys::kTimestamp, message.timestamp, json);
    JSONUtils::put(keys::kId, message.msgID, json);
    JSONUtils::put(keys::kMid, message.mid, json);
    if (message.contentType == ContentSystem && message.extraVal1 == 1) {
        JSONUtils::put("revokeFlag", 1, json);
        JSONUtils::put("revokePin", message.revokePin, json);
        JSONUtils::put("revokeTips", message.extraStr4, json);
        const u64 now = TimeCorrector::currentTimestamp();
        if (message.extraVal2 == 1 && !message.content.empty() && now < message.revokeTimestamp + kRevokeEditWindow)
            JSONUtils::put("revokeTimestamp", 1, json);
    }
    return true;
}

bool ChatSerializer::localRecommendPacket(const LocalSessionModel& session, const ChatMessageModel& message,
                                          Json::Value& json) const
{
    const std::shared_ptr<const User> me = user();
    putSource(keys::kFrom, me->appID, me->pin, std::string(), json);
    putSource(keys::kTo, session.ownerAppID, session.ownerPin, std::string(), json);
    JSONUtils::put(keys::kType, Json::StaticString("chat_message"), json);
    JSONUtils::put(keys::kTimestamp, message.timestamp, json);
    JSONUtils::put(keys::kId, message.msgID, json);
    JSONUtils::put(keys::kMid, message.mid, json);
    Json::Value body;
    if (!JSONUtils::parseJSON(message.extraStr1, body) || !body.isObject())
        return false;
    body[keys::kType] = Json::StaticString("local_recommend_event");
    JSONUtils::put(keys::kBody, std::move(body), json);
    return true;
}

} // namespace chat
