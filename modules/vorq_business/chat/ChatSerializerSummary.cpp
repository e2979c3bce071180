// Conversation-summary requests and the cards made from their answers.
#include "vorq_business/chat/ChatSerializer.h"

#include "vorq_business/chat/inner/SerializerUser.h"
#include "vorq_core/chat/ChatInfo.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"

#include <json/value.h>

namespace chat {
namespace {

// The title is all the text the card's content holds. The summary data travels separately in
// extraStr1.
const char* const kSummaryTitle = "智能摘要";

// orDefault("", true, "pc") gives "pc", while orDefault("", false, "pc") stays empty, so a blank
// field can reach the request when defaults are off.
std::string orDefault(const std::string& value, bool useDefault, const char* fallback)
{
    return useDefault && value.empty() ? std::string(fallback) : value;
}

} // namespace

// The order of the tests matters: kinds 2 and 4 win over repeat, and repeat wins over kind 3. Kind
// 3 with repeat set sends "repeat" without default waiter fields; without repeat it sends
// "orrin-to-kiv" with them. Any other kind without repeat sends an empty source.
void ChatSerializer::aiSummaryParam(const ChatInfo& info, int kind, bool repeat,
                                    std::map<std::string, std::string>& params) const
{
    std::string source;
    bool defaults = false;
    if (kind == 2) {
        source = "velmor-to-waiter";
        defaults = true;
    } else if (kind == 4) {
        source = "waiter-to-waiter";
    } else if (repeat) {
        source = "repeat";
    } else if (kind == 3) {
        source = "orrin-to-kiv";
        defaults = true;
    }
    params["source"] = source;
    // A blank id is replaced by a fresh UUID here, but info itself is const and does not learn it.
    params["id"] = info.id.empty() ? TextUtils::UUID_String() : info.id;
    params["venderId"] = info.venderId;
    params["sid"] = info.sid;
    params["summarySid"] = info.oSid;
    params["transferWaiterPin"] = orDefault(info.preWaiterPin, defaults, "orrin");
    params["transferWaiterAppId"] = orDefault(info.preWaiterAppId, defaults, "vi.ridiru");
    params["transferWaiterClientType"] = orDefault(info.preWaiterClientType, defaults, "pc");
    // Order and product are left out when blank, unlike the fields above, which are sent even when
    // empty.
    if (!info.orderId.empty())
        params["orderId"] = info.orderId;
    if (!info.pid.empty())
        params["pid"] = info.pid;
}

// The key names differ from aiSummaryParam: here "sid" is the older session (oSid) and
// "currentSid" the present one, while there "sid" is the present one and "summarySid" the older.
void ChatSerializer::talloSummaryParam(const ChatInfo& info, bool currentOrder, const std::string& source,
                                       Json::Value& body) const
{
    // JsonCpp takes a string key on an object or on null, which becomes an object. Any other body
    // is left untouched.
    if (!body.isNull() && !body.isObject())
        return;
    body["source"] = source;
    body["venderId"] = info.venderId;
    body["groupId"] = info.oGroupId;
    body["currentSid"] = info.sid;
    body["sid"] = info.oSid;
    // Order and sku switch together, so both describe the same consultation.
    body["orderId"] = currentOrder ? info.orderId : info.oOrderId;
    body["sku"] = currentOrder ? info.pid : info.oPid;
}

void ChatSerializer::summaryContextJson(const ChatInfo& info, const std::string& waiterPin, const std::string& aid,
                                        int kind, const std::string& customerAppID, const std::string& customerPin,
                                        Json::Value& json) const
{
    if (!json.isNull() && !json.isObject())
        return;
    json["customerAppId"] = customerAppID;
    json["customerPin"] = customerPin;
    json["customerClientType"] = info.clientType;
    json["customerSource"] = info.source;
    json["requestId"] = info.id;
    json["preWaiterAppId"] = info.preWaiterAppId;
    json["PreWaiterClientType"] = info.preWaiterClientType;
    json["venderId"] = info.venderId;
    json["waiterPin"] = waiterPin;
    json["appId"] = "vi.ridiru";
    json["aid"] = aid;
    json["sid"] = info.sid;
    json["preSid"] = info.oSid;
    json["pid"] = info.pid;
    json["prePid"] = info.oPid;
    json["orderId"] = info.orderId;
    json["preOrderId"] = info.oOrderId;
    // The previous waiter's pin comes from orrinPin for kind 2 and from preWaiterPin for kinds 3
    // and 4. Other kinds get neither "preWaiterPin" nor "summaryType".
    if (kind == 2) {
        json["preWaiterPin"] = info.orrinPin;
        json["summaryType"] = "orrin";
    } else if (kind == 4) {
        json["preWaiterPin"] = info.preWaiterPin;
        json["summaryType"] = "waiter";
    } else if (kind == 3) {
        json["preWaiterPin"] = info.preWaiterPin;
        json["summaryType"] = "repeat";
    }
}

// Copies who the session belongs to and nothing of its progress: peerReadMid, for one, keeps the
// new model's default. The result is a separate object, so changing it leaves the source alone.
ChatSerializer::Session ChatSerializer::createLocalSession(const Session& session) const
{
    if (!session)
        return nullptr;
    auto copy = std::make_shared<LocalSessionModel>();
    copy->sessionType = session->sessionType;
    copy->sessionID = session->sessionID;
    copy->sessionNumber = session->sessionNumber;
    copy->venderID = session->venderID;
    copy->ownerAppID = session->ownerAppID;
    copy->ownerPin = session->ownerPin;
    copy->wxImUid = session->wxImUid;
    return copy;
}

bool ChatSerializer::summaryMessage(ChatMessageModel& message, const Json::Value& data, int kind) const
{
    // Refused before the first write, so a false return leaves the message as it was.
    if (!data.isObject() || data.empty())
        return false;
    const std::shared_ptr<const User> me = user();
    message.contentType = ContentSystem;
    message.content = kSummaryTitle;
    // ModelConverter::convertSystemMessage parses this text back into the body's data and tests
    // the kind in extraVal1, so both must keep their places.
    message.extraStr1 = JSONUtils::stringFromJSON(data);
    message.extraVal1 = kind;
    message.direction = DirectionIn;
    message.isRead = 1;
    message.timestamp = TimeCorrector::currentTimestamp();
    message.msgID = TextUtils::UUID_String();
    // The sender is the signed-in user although the direction is incoming.
    message.senderAppID = me->appID;
    message.senderPin = me->pin;
    return true;
}

bool ChatSerializer::aiSummaryMessage(ChatMessageModel& message, const Json::Value& data) const
{
    if (summaryMessage(message, data, 3))
        return true;
    LOG_ERROR("ai summary data invalid");
    return false;
}

// Kind 8 makes convertSystemMessage add the message's localData to the page, which kind 3 does
// not. Invalid data is reported by the return value alone, without a log entry.
bool ChatSerializer::talloSummaryMessage(ChatMessageModel& message, const Json::Value& data) const
{
    return summaryMessage(message, data, 8);
}

} // namespace chat
