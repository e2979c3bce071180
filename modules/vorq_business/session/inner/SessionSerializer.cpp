#include "SessionSerializer.h"
#include "vorq_business/session/inner/SessionKeys.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_network/TCPPacket.h"

namespace session {

namespace {

const u64 kMaskNewConsultation = 0x1;

std::string consultationID(const SessionModel& session)
{
    return SessionSerializer::makeSessionID(kConsultation, session.venderID, std::string(), std::string(),
                                            session.appID, session.pin);
}

} // namespace

std::string SessionSerializer::makeSessionID(int sessionType, const std::string& venderId, const std::string& app1,
                                             const std::string& pin1, const std::string& app2,
                                             const std::string& pin2)
{
    if (sessionType == 2)
        return pin2;
    if (sessionType == kConsultation) {
        if (venderId.empty() || app2.empty() || pin2.empty())
            return std::string();
        return TextUtils::tolower(pin2) + ":" + app2 + ":" + venderId;
    }
    if (app1.empty() || pin1.empty() || app2.empty() || pin2.empty())
        return std::string();
    const std::string lower1 = TextUtils::tolower(pin1);
    const std::string lower2 = TextUtils::tolower(pin2);
    if (lower1 < lower2)
        return lower1 + ":" + app1 + ":" + lower2 + ":" + app2;
    return lower2 + ":" + app2 + ":" + lower1 + ":" + app1;
}

bool SessionSerializer::chatSessionOpen(const Json::Value& body, SessionModel& out)
{
    if (!JSONUtils::isJSONObject(body)) {
        LOG_ERROR("receive chat session open, the body is not an object");
        return false;
    }
    out.venderID = JSONUtils::optString("venderId", body);
    out.appID = JSONUtils::optString("appId", body);
    // Lower case like every other stored pin, so open and close name one customer alike.
    out.pin = JSONUtils::optLowerString("customer", body);
    out.sessionType = kConsultation;
    out.sessionID = consultationID(out);
    if (out.sessionID.empty()) {
        LOG_ERROR("receive chat session open " << LogMask::text(out.venderID) << "," << LogMask::text(out.appID) << ","
                                               << LogMask::text(out.pin));
        return false;
    }
    out.sid = JSONUtils::optString("sid", body);
    out.incomingTime = JSONUtils::optUInt64("timestamp", body);
    out.consultFlag = 1;
    out.consultMask |= kMaskNewConsultation;
    return true;
}

bool SessionSerializer::chatSessionClose(const Json::Value& body, SessionModel& out)
{
    if (!JSONUtils::isJSONObject(body)) {
        LOG_ERROR("receive chat session close, the body is not an object");
        return false;
    }
    out.appID = JSONUtils::optString("appId", body);
    out.pin = JSONUtils::optLowerString("pin", body);
    out.venderID = JSONUtils::optString("venderId", body);
    if (out.appID.empty() || out.pin.empty()) {
        LOG_ERROR("receive chat session close, appId or pin is empty");
        return false;
    }
    out.sessionType = kConsultation;
    out.sessionID = consultationID(out);
    // Without a vender the push names no stored session.
    if (out.sessionID.empty()) {
        LOG_ERROR("receive chat session close, venderId is empty, " << LogMask::text(out.appID) << ","
                                                                    << LogMask::text(out.pin));
        return false;
    }
    return true;
}

bool SessionSerializer::parseSessionTag(const Json::Value& value, const std::string& appId, const std::string& pin,
                                        SessionModel& out)
{
    if (!JSONUtils::isJSONObject(value))
        return false;
    out.sessionType = kConsultation;
    out.appID = JSONUtils::optString("appId", value);
    out.pin = JSONUtils::optLowerString("pin", value);
    out.venderID = JSONUtils::optString("venderId", value);
    if (out.appID.empty() || out.pin.empty()) {
        LOG_ERROR("receive session tag, appId or pin is empty");
        return false;
    }
    out.sessionID = makeSessionID(kConsultation, out.venderID, appId, pin, out.appID, out.pin);
    out.sid = JSONUtils::optString("sid", value);
    out.tagInfo.clear();
    const Json::Value& items = JSONUtils::optObject("items", value);
    // Items of another form count as no tags.
    if (!items.isNull() && !JSONUtils::isJSONArray(items))
        LOG_WARN("receive session tag, items is not a list, " << LogMask::text(out.pin));
    if (JSONUtils::isJSONArray(items)) {
        Json::Value tags(Json::arrayValue);
        for (const Json::Value& item : items) {
            if (JSONUtils::optInt("type", item, 0) == 1)
                tags.append(item);
        }
        if (!tags.empty())
            out.tagInfo = JSONUtils::stringFromJSON(tags);
    }
    return true;
}

bool SessionSerializer::chatSessionLog(bool fullForm, const Json::Value& value, std::vector<SessionModel>& out)
{
    if (!JSONUtils::isJSONArray(value))
        return false;
    for (const Json::Value& element : value) {
        // Every element starts afresh: nothing of one consultation carries into the next.
        SessionModel session;
        session.venderID = JSONUtils::optString("venderId", element);
        session.pin = JSONUtils::optLowerString("pin", element);
        session.appID = JSONUtils::optString("appId", element);
        if (session.venderID.empty() || session.pin.empty() || session.appID.empty())
            continue;
        session.sessionType = kConsultation;
        session.sessionID = consultationID(session);
        const u64 time = JSONUtils::optUInt64("time", element);
        session.incomingTime = time;
        session.lastTimestamp = time;
        if (fullForm) {
            const u64 waiter = JSONUtils::optUInt64("lastWaiterSendTime", element);
            const u64 customer = JSONUtils::optUInt64("lastCustomerSendTime", element);
            const u64 unanswered = JSONUtils::optUInt64("notResponseFirstMsgTime", element);
            session.replyTime = waiter;
            session.lastReadMid = JSONUtils::optUInt64("maxReadMid", element);
            session.lastTimestamp = std::max({time, customer, waiter});
            session.noReplyTime = unanswered;
            if (waiter < unanswered) {
                session.consultFlag = 1;
                session.replyType = 1;
            } else if (waiter > unanswered) {
                session.replyType = 2;
                session.noReplyTime = 0;
            }
        }
        out.push_back(std::move(session));
    }
    return true;
}

bool SessionSerializer::parseSessionList(const Json::Value& value, std::vector<SessionModel>& out)
{
    if (!JSONUtils::isJSONArray(value))
        return false;
    for (const Json::Value& element : value) {
        if (!JSONUtils::isJSONObject(element))
            continue;
        SessionModel session;
        session.sessionID = JSONUtils::optString("sessionId", element);
        if (session.sessionID.empty())
            continue;
        session.sessionType = JSONUtils::optInt("sessionType", element, 0);
        const Json::Value& uid = JSONUtils::optObject("uid", element);
        if (session.sessionType == 1) {
            if (JSONUtils::isJSONObject(uid)) {
                session.pin = JSONUtils::optLowerString("pin", uid);
                session.appID = JSONUtils::optString("app", uid);
            }
        } else if (session.sessionType == 2) {
            session.pin = JSONUtils::optString("gid", element);
            if (JSONUtils::optString("app", uid) == "im.customer")
                session.ownerType = 2;
        } else {
            continue;
        }
        if (session.pin.empty())
            continue;
        session.sessionVer = JSONUtils::optUInt64("sessionVer", element);
        session.lastMid = JSONUtils::optUInt64("lastMid", element);
        session.isRemoved = JSONUtils::optInt("del", element, 0);
        session.lastDelMid = JSONUtils::optUInt64("lastDelMid", element);
        session.lastTimestamp = JSONUtils::optUInt64("timestamp", element);
        session.lastReadMid = JSONUtils::optUInt64("lastReadMid", element);
        out.push_back(std::move(session));
    }
    return true;
}

int SessionSerializer::receiveSetSessionStatus(const Json::Value& body, SessionStatus& out)
{
    if (!JSONUtils::isJSONObject(body))
        return 0;
    out.sessionID = JSONUtils::optString("sessionId", body);
    if (out.sessionID.empty()) {
        LOG_ERROR("receive set session status, sessionId is empty");
        return 0;
    }
    out.sessionType = JSONUtils::optInt("sessionType", body, 0);
    const Json::Value& map = JSONUtils::optObject("sessionMap", body);
    if (!JSONUtils::isJSONObject(map)) {
        LOG_ERROR("receive set session status, sessionMap is not an object, " << LogMask::text(out.sessionID));
        return 0;
    }
    if (JSONUtils::hasKey("top", map)) {
        out.topTimestamp = JSONUtils::optUInt64("top", map);
        return 1;
    }
    if (JSONUtils::hasKey("shield", map)) {
        out.isShield = JSONUtils::optInt("shield", map, 0) == 1 ? 1 : 0;
        return 2;
    }
    if (JSONUtils::hasKey("showMemberName", map)) {
        out.isShowMemberName = JSONUtils::optInt("showMemberName", map, 0) == 1 ? 1 : 0;
        return 4;
    }
    return 0;
}

bool SessionSerializer::setSessionStatus(int kind, const SessionStatus& status,
                                         const std::shared_ptr<TCPPacket>& packet)
{
    if (status.sessionID.empty() || !packet)
        return false;
    packet->putBodyValue("sessionId", status.sessionID);
    packet->putBodyValue("sessionType", status.sessionType);
    Json::Value map(Json::objectValue);
    switch (kind) {
    case 1:
        JSONUtils::put("top", status.topTimestamp, map);
        break;
    case 2:
        JSONUtils::put("shield", status.isShield, map);
        break;
    case 4:
        JSONUtils::put("showMemberName", status.isShowMemberName, map);
        break;
    default:
        return false;
    }
    return packet->putBodyValue("sessionMap", map);
}

bool SessionSerializer::parseSessionStatus(const Json::Value& value, SessionStatus& out)
{
    if (!JSONUtils::isJSONObject(value))
        return false;
    out.sessionID = JSONUtils::optString("sessionId", value);
    if (out.sessionID.empty())
        return false;
    out.sessionType = JSONUtils::optInt("sessionType", value, 0);
    const Json::Value& map = JSONUtils::optObject("sessionMap", value);
    if (JSONUtils::isJSONObject(map)) {
        out.topTimestamp = JSONUtils::optUInt64("top", map);
        out.isShield = JSONUtils::optInt("shield", map, 0);
        out.isShowMemberName = JSONUtils::optInt("showMemberName", map, 0);
    }
    return true;
}

} // namespace session
