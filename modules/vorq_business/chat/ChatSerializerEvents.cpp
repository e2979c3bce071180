// Session changes, read marks, revokes, translations, template updates, recommendations
// and assistant states.
#include "vorq_business/chat/ChatSerializer.h"

#include "vorq_business/chat/ConsultationParameter.h"
#include "vorq_business/chat/inner/AiRecommendModel.h"
#include "vorq_business/chat/inner/RecommendModel.h"
#include "vorq_business/chat/inner/SerializerUser.h"
#include "vorq_core/chat/ChatInfo.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/IChatDelegate.h"
#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_core/chat/TranslateModel.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_base/LogMask.h"

#include <json/value.h>

#include <algorithm>

namespace chat {
namespace {

bool isEmptyPin(const std::string& pin)
{
    return pin.empty() || pin == ChatSerializer::kImDomainSuffix;
}

bool isCustomerApp(const std::string& app)
{
    return TextUtils::isCusomerAppID(app) || app == "im.wx";
}

// The customer's side of a packet, or null when neither side is a customer.
const TCPPacketSource* customerSide(const TCPPacket& packet)
{
    if (isCustomerApp(packet.from.app))
        return &packet.from;
    if (isCustomerApp(packet.to.app))
        return &packet.to;
    return nullptr;
}

std::string sidesText(const TCPPacket& packet)
{
    return packet.from.app + "," + packet.from.pin + "," + packet.to.app + "," + packet.to.pin;
}

// The vender and customer of an assistant packet; null (logged) when either is missing.
const TCPPacketSource* assistantCustomer(const std::shared_ptr<TCPPacket>& packet, std::string& venderId)
{
    if (!packet || !packet->body.isObject()) {
        LOG_WARN("ai assistance data invalid");
        return nullptr;
    }
    venderId = JSONUtils::optString("venderId", packet->body);
    if (venderId.empty()) {
        LOG_WARN("ai assistance, vender id is empty " << LogMask::text(packet->id));
        return nullptr;
    }
    const TCPPacketSource* customer = customerSide(*packet);
    if (!customer)
        LOG_ERROR("ai assistance " << LogMask::text(sidesText(*packet)));
    return customer;
}

// The text member, or the text of the fallback object's member when it is empty.
std::string either(const char* key, const Json::Value& body, const char* fallbackKey, const Json::Value& fallback)
{
    const std::string value = JSONUtils::optString(key, body);
    return value.empty() ? JSONUtils::optString(fallbackKey, fallback) : value;
}

std::string notNull(std::string text)
{
    return text == "null" ? std::string() : text;
}

// One acknowledgement element: fills the session's id (and kind for a group) and the
// peer's message ids; answers its mid, 0 when it names no session.
u64 readAckItem(const Json::Value& item, const ChatSerializer::User& me, LocalSessionModel& session,
                std::vector<std::string>& ids)
{
    if (!item.isObject())
        return 0;
    const std::string gid = JSONUtils::optString("gid", item);
    if (!gid.empty()) {
        session.sessionType = 2;
        session.sessionID = gid;
        return JSONUtils::optUInt64("mid", item);
    }
    session.sessionID = JSONUtils::optString("sessionId", item);
    if (session.sessionID.empty())
        return 0;
    const std::string app = JSONUtils::optString("app", item);
    const std::string sender = JSONUtils::optString("sender", item);
    const std::string id = JSONUtils::optString("id", item);
    if (!(app == me.appID && sender == me.pin) && !id.empty())
        ids.push_back(id);
    return JSONUtils::optUInt64("mid", item);
}

} // namespace

ChatSerializer::Session ChatSerializer::deserializeTransferIn(const Packet& packet) const
{
    if (!packet || !packet->body.isObject()) {
        LOG_ERROR("transfer in packet invalid");
        return nullptr;
    }
    const Json::Value& body = packet->body;
    auto session = std::make_shared<LocalSessionModel>();
    session->sessionType = 4;
    session->ownerAppID = packet->from.app;
    session->ownerPin = packet->from.pin;
    session->venderID = either("venderId", body, "venderId", JSONUtils::optObject("ext", body));
    if (isEmptyPin(session->ownerPin) || session->venderID.empty())
        return nullptr;
    return session;
}

bool ChatSerializer::deserializeTransferIn(const Packet& packet, ChatMessageModel& message, ChatInfo& info) const
{
    if (!packet || !packet->body.isObject()) {
        LOG_ERROR("transfer in packet invalid");
        return false;
    }
    deserializeChatHeader(packet, message);
    const Json::Value& body = packet->body;
    const Json::Value& ext = JSONUtils::optObject("ext", body);
    info.preWaiterAppId = either("oWaiterApp", body, "oAppId", ext);
    info.preWaiterPin = either("waiter", body, "oWaiter", ext);
    info.venderId = either("venderId", body, "venderId", ext);
    info.sid = JSONUtils::optString("sid", ext);
    info.oSid = either("osid", body, "oSid", ext);
    info.pid = notNull(JSONUtils::optString("pid", ext));
    info.orderId = notNull(JSONUtils::optString("orderId", ext));
    // The previous agent's and the customer's client types, which the summary requests send.
    info.preWaiterClientType = JSONUtils::optString("fromType", body, "pc");
    info.clientType = JSONUtils::optString("customType", ext, "comet");
    message.contentType = ContentSystem;
    message.content = JSONUtils::optString("content", body);
    message.extraVal1 = 4;
    message.direction = DirectionIn;
    message.isRead = 0;
    return true;
}

ChatSerializer::Session ChatSerializer::deserializeInviteEvaluate(const Packet& packet) const
{
    if (!packet || !packet->body.isObject()) {
        LOG_ERROR("invite evaluate packet invalid");
        return nullptr;
    }
    const Json::Value& body = packet->body;
    auto session = std::make_shared<LocalSessionModel>();
    session->sessionType = 4;
    session->ownerAppID = JSONUtils::optString("appId", body);
    session->ownerPin = JSONUtils::optLowerString("customer", body);
    session->venderID = JSONUtils::optLowerString("venderId", body);
    if (isEmptyPin(session->ownerPin) || session->venderID.empty())
        return nullptr;
    return session;
}

bool ChatSerializer::deserializeInviteEvaluateMessage(const Packet& packet, ChatMessageModel& message) const
{
    if (!deserializeChatHeader(packet, message))
        return false;
    std::string text = JSONUtils::optString("msg", packet->body);
    TextUtils::replaceAll(text, "#E-yaoping", std::string());
    message.content = text;
    message.direction = DirectionOut;
    message.contentType = ContentSystem;
    message.isRead = 1;
    message.extraVal1 = 2;
    return true;
}

std::vector<ReadAckSession> ChatSerializer::deserializeMessageReadAck(const Packet& packet) const
{
    std::vector<ReadAckSession> result;
    if (!packet)
        return result;
    const std::shared_ptr<const User> me = user();

    // One entry per session, in order of first appearance, holding its highest mid.
    struct Entry
    {
        LocalSessionModel session;
        std::vector<std::string> ids;
        u64 mid = 0;
    };
    std::vector<Entry> entries;
    const auto read = [&](const Json::Value& item) {
        Entry next;
        const u64 mid = readAckItem(item, *me, next.session, next.ids);
        if (next.session.sessionID.empty())
            return;
        for (Entry& entry : entries) {
            if (entry.session.sessionID == next.session.sessionID
                && entry.session.sessionType == next.session.sessionType) {
                entry.mid = std::max(entry.mid, mid);
                entry.ids.insert(entry.ids.end(), next.ids.begin(), next.ids.end());
                return;
            }
        }
        next.mid = mid;
        entries.push_back(std::move(next));
    };
    if (packet->body.isArray()) {
        for (const Json::Value& item : packet->body)
            read(item);
    } else {
        read(packet->body);
    }
    if (entries.empty()) {
        LOG_DEBUG("read ack failed, invalid session id");
        return result;
    }

    const TCPPacketSource& sender = packet->from;
    const bool sentByMe = sender.app == me->appID && sender.pin == me->pin;
    for (Entry& entry : entries) {
        auto session = std::make_shared<LocalSessionModel>(entry.session);
        ReadAckSession ack;
        if (session->sessionType == 2) {
            if ((sender.app != me->appID && sender.app != "im.customer") || sender.pin != me->pin)
                continue;
            session->readMid = entry.mid;
        } else if (sentByMe) {
            session->readMid = entry.mid;
        } else {
            session->peerReadMid = entry.mid;
            ack.msgIDs = std::move(entry.ids);
        }
        ack.session = std::move(session);
        result.push_back(std::move(ack));
    }
    return result;
}

bool ChatSerializer::deserializeRevokeMessage(const Packet& packet, ChatMessageModel& message) const
{
    deserializeChatHeader(packet, message);
    const Json::Value& body = packet ? packet->body : Json::Value::nullSingleton();
    message.contentType = ContentSystem;
    message.isRead = 1;
    message.isRemoved = 0;
    message.extraVal1 = 1;
    message.revokePin = packet ? packet->from.pin : std::string();
    message.extraStr0 = JSONUtils::optString("uuid", body);
    message.setRevokedMid(JSONUtils::optUInt64("mid", body));
    message.extraStr4 = JSONUtils::optString("revokeContentToB", body);
    return true;
}

bool ChatSerializer::deserializeUniformBizInfo(const Packet& packet,
                                               const std::shared_ptr<ConsultationMessage>& record) const
{
    if (!packet || !record || !packet->body.isObject())
        return false;
    const Json::Value& info = JSONUtils::optObject("uniformBizInfo", packet->body);
    if (!info.isObject())
        return false;
    record->channelTag = JSONUtils::optString("channelTag", info);
    record->buId = JSONUtils::optString("buId", info);
    return true;
}

ChatSerializer::Session ChatSerializer::deserializeTranslateCallback(const Packet& packet,
                                                                     TranslateModel& translation) const
{
    if (!packet)
        return nullptr;
    const Json::Value& body = packet->body;
    const Json::Value& data = JSONUtils::optObject("data", body);
    if (!data.isObject())
        return nullptr;
    const std::string venderId = JSONUtils::optString("venderId", body);
    if (venderId.empty()) {
        LOG_WARN("update translate message, vender id is empty " << LogMask::text(packet->id));
        return nullptr;
    }
    auto session = std::make_shared<LocalSessionModel>();
    packetSource(packet, *session);
    if (session->ownerPin.empty()) {
        LOG_WARN("update translate message, owner pin is empty " << LogMask::text(packet->id));
        return nullptr;
    }
    session->venderID = venderId;
    translation.msgID = JSONUtils::optString("messageId", data);
    translation.lang = JSONUtils::optString("targetLang", data);
    translation.content = JSONUtils::optString("targetText", data);
    translation.translateSysName = JSONUtils::optString("translateSysName", data);
    if (!translation.msgID.empty() && !translation.content.empty()
        && (translation.lang == "en_US" || translation.lang == "zh_HK")) {
        translation.state = 2;
        return session;
    }
    LOG_WARN("update translate message, " << LogMask::text(translation.msgID) << ","
                                          << LogMask::text(translation.content)
                                          << ", target=" << LogMask::text(translation.lang));
    return nullptr;
}

bool ChatSerializer::deserializeTranslateResult(const Json::Value& data, TranslateModel& translation) const
{
    if (!data.isObject())
        return false;
    translation.content = JSONUtils::optString("targetText", data);
    translation.translateSysName = JSONUtils::optString("translateSysName", data);
    if (!translation.content.empty())
        return true;
    translation.state = 3;
    return false;
}

ChatSerializer::Session ChatSerializer::deserializeUpdateMagician(const Packet& packet, ChatMessageModel& message) const
{
    if (!packet)
        return nullptr;
    const Json::Value& body = packet->body;
    const std::string code = JSONUtils::optString("code", JSONUtils::optObject("action", body));
    if (code.find("update_magician_") == std::string::npos)
        return nullptr;
    const std::string venderId = JSONUtils::optString("venderId", JSONUtils::optObject("chatinfo", body));
    if (venderId.empty()) {
        LOG_WARN("update magician, vender id is empty " << LogMask::text(packet->id));
        return nullptr;
    }
    const Json::Value& change =
        JSONUtils::optObject("change", JSONUtils::optObject("tplData", JSONUtils::optObject("data", body)));
    message.msgID = JSONUtils::optString("msgId", change);
    if (message.msgID.empty()) {
        LOG_WARN("update magician, msg id is empty " << LogMask::text(packet->id));
        return nullptr;
    }
    message.extraStr3 = JSONUtils::stringFromJSON(change);
    auto session = std::make_shared<LocalSessionModel>();
    packetSource(packet, *session);
    if (session->ownerPin.empty()) {
        LOG_WARN("update magician, owner pin is empty " << LogMask::text(packet->id));
        return nullptr;
    }
    session->venderID = venderId;
    return session;
}

bool ChatSerializer::deserializeAiRecommend(const Packet& packet, AiRecommendModel& recommend) const
{
    std::string venderId;
    const TCPPacketSource* customer = assistantCustomer(packet, venderId);
    if (!customer)
        return false;
    const Json::Value& body = packet->body;
    recommend.cApp = customer->app;
    recommend.cPin = customer->pin;
    recommend.timestamp = packet->timestamp;
    if (m_delegate)
        recommend.sessionID = m_delegate->makeSessionID(venderId, 4, recommend.cApp, recommend.cPin);
    const Json::Value& info = JSONUtils::optObject("chatinfo", body);
    if (info.isObject())
        recommend.msgSourceFlag = JSONUtils::optInt("msgSourceFlag", info);
    recommend.agentID = packet->id;
    recommend.sid = JSONUtils::optString("sid", body);
    recommend.msgID = JSONUtils::optString("msgPacketId", body);
    recommend.countdown = JSONUtils::optInt("countdown", body);
    recommend.data = JSONUtils::stringFromJSON(body);
    return !recommend.sessionID.empty();
}

bool ChatSerializer::deserializeRecommend(const Packet& packet, RecommendModel& recommend) const
{
    if (!packet || !packet->body.isObject())
        return false;
    const Json::Value& body = packet->body;
    recommend.senderApp = packet->from.app;
    recommend.senderPin = packet->from.pin;
    if (recommend.senderPin == kImDomainSuffix) {
        TCPPacketSource from;
        from.json2Source(JSONUtils::optObject("from", body));
        recommend.senderApp = from.app;
        recommend.senderPin = from.pin;
    }
    if (isEmptyPin(recommend.senderPin)) {
        LOG_ERROR("recommend answer "
                  << LogMask::text(recommend.senderApp) << "," << LogMask::text(recommend.senderPin));
        return false;
    }
    if (isCurrentUser(recommend.senderApp, recommend.senderPin)) {
        recommend.senderApp = packet->to.app;
        recommend.senderPin = packet->to.pin;
    }
    recommend.timestamp = packet->timestamp;
    const Json::Value& data = JSONUtils::optObject("data", body);
    if (!data.isObject())
        return false;
    recommend.answerType = JSONUtils::optString("type", body);
    recommend.answerID = TextUtils::UUID_String();
    recommend.data = JSONUtils::stringFromJSON(data);
    return true;
}

bool ChatSerializer::deserializeNoticeAssistant(const Packet& packet, RecommendModel& recommend) const
{
    if (!packet || !packet->body.isObject())
        return false;
    const Json::Value& body = packet->body;
    recommend.answerType = "notice_assistant";
    if (JSONUtils::optString("venderId", body).empty()) {
        LOG_WARN("notice assistant, vender id is empty " << LogMask::text(packet->id));
        return false;
    }
    const TCPPacketSource* customer = customerSide(*packet);
    if (!customer) {
        LOG_ERROR("notice assistant " << LogMask::text(sidesText(*packet)));
        return false;
    }
    recommend.senderApp = customer->app;
    recommend.senderPin = customer->pin;
    recommend.timestamp = packet->timestamp;
    const Json::Value& data = JSONUtils::optObject("data", body);
    if (!data.isObject()) {
        LOG_ERROR("notice assistant data invalid");
        return false;
    }
    recommend.data = JSONUtils::stringFromJSON(data);
    return true;
}

bool ChatSerializer::deserializeTrusteeshipState(const Packet& packet, LocalSessionModel& session) const
{
    std::string venderId;
    const TCPPacketSource* customer = assistantCustomer(packet, venderId);
    if (!customer)
        return false;
    const Json::Value& body = packet->body;
    session.ownerAppID = customer->app;
    session.ownerPin = customer->pin;
    if (m_delegate)
        session.sessionID = m_delegate->makeSessionID(venderId, 4, session.ownerAppID, session.ownerPin);
    const Json::Value& data = JSONUtils::optObject("data", body);
    if (!data.isObject())
        return false;
    session.trusteeshipTime = JSONUtils::optUInt64("timestamp", data);
    session.trusteeshipState = JSONUtils::optInt("assistMode", data);
    return !session.sessionID.empty();
}

} // namespace chat
