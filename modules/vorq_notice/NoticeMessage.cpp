/*
 * Turns the JSON bodies of the two notice kinds into one record, and a record back into JSON for
 * pages and for the receive acknowledgement. Both parsers refuse a body that is no object, fill
 * the shared members, then their own, and settle the time last. They leave pType, msgID, mid and
 * the sender fields as the caller set them, and a timestamp already in the record serves as the
 * fallback.
 */
#include "NoticeMessage.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"

namespace notice {

namespace {

// A time member replaces the packet's only when it is a whole number.
void takeTime(const Json::Value& body, const char* key, u64& timestamp)
{
    // A missing key reads as null, so it, a string, a negative or a fraction keeps the old time. A
    // plain 0 is taken, and stampWhenMissing then replaces it.
    const Json::Value& value = body[key];
    if (value.isUInt64())
        timestamp = value.asUInt64();
}

void fillCommon(const Json::Value& body, NoticeMessage& record)
{
    record.type = JSONUtils::optInt("type", body, 0);
    record.title = JSONUtils::optString("title", body);
    record.url = JSONUtils::optString("url", body);
    // Ids pass 2^31 on the server; read whole, not as 32-bit numbers.
    record.noticeId = JSONUtils::optUInt64("noticeId", body);
}

void stampWhenMissing(NoticeMessage& record)
{
    // Paging reads a timestamp of 0 as "no position yet", so a record should not keep it.
    if (record.timestamp == 0)
        record.timestamp = TimeCorrector::currentTimestamp();
}

} // namespace

bool NoticeMessage::fromSingleNoticeJSON(const Json::Value& body, NoticeMessage& record)
{
    if (!body.isObject())
        return false;
    fillCommon(body, record);
    record.nType = JSONUtils::optInt("nType", body, -1);
    record.content = JSONUtils::optString("summary", body);
    takeTime(body, "createdTime", record.timestamp);
    record.extend = JSONUtils::optString("extend", body);
    stampWhenMissing(record);
    return true;
}

bool NoticeMessage::fromUnifiedNoticeJSON(const Json::Value& body, NoticeMessage& record)
{
    if (!body.isObject())
        return false;
    fillCommon(body, record);
    record.sourece = JSONUtils::optInt("source", body, 0);
    record.nType = JSONUtils::optInt("nType", body, 0);
    record.content = JSONUtils::optString("content", body);
    // Text is kept as it is and an object is serialised, so the field holds text either way; other
    // kinds leave it unchanged.
    const Json::Value& extend = body["extend"];
    if (extend.isString())
        record.extend = extend.asString();
    else if (extend.isObject())
        record.extend = JSONUtils::stringFromJSON(extend);
    takeTime(body, "time", record.timestamp);
    stampWhenMissing(record);
    return true;
}

bool NoticeMessage::toJSON(const NoticeMessage& record, Json::Value& object)
{
    object["pType"] = record.pType;
    object["title"] = record.title;
    object["content"] = record.content;
    object["url"] = record.url;
    // Parsed again so that the page gets a JSON value, not a quoted string.
    Json::Value extend;
    if (!record.extend.empty() && JSONUtils::parseJSON(record.extend, extend))
        object["extend"] = extend;
    object["isRead"] = record.isRead;
    object["timestamp"] = Json::UInt64(record.timestamp);
    object["id"] = record.msgID;
    return true;
}

bool NoticeMessage::toAckJSON(const NoticeMessage& record, Json::Value& object)
{
    if (record.msgID.empty() || record.mid == 0)
        return false;
    object["app"] = record.senderApp;
    object["sender"] = record.sender;
    object["id"] = record.msgID;
    object["mid"] = Json::UInt64(record.mid);
    return true;
}

} // namespace notice
