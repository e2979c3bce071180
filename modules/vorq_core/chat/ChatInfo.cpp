#include "vorq_core/chat/ChatInfo.h"

#include "vorq_base/JSONUtils.h"

namespace chat {
namespace {

// A missing key leaves the member as it was.
void readBool(const char* key, const Json::Value& object, bool& member)
{
    if (JSONUtils::hasKey(key, object))
        member = JSONUtils::optBool(key, object);
}

} // namespace

bool ChatInfo::parse(const Json::Value& object)
{
    if (!object.isObject())
        return false;
    venderId = JSONUtils::optString("venderId", object, venderId);
    oGroupId = JSONUtils::optString("oGroupId", object, oGroupId);
    imUid = JSONUtils::optString("imUid", object, imUid);
    sid = JSONUtils::optString("sid", object, sid);
    oSid = JSONUtils::optString("oSid", object, oSid);
    entry = JSONUtils::optString("entry", object, entry);
    oPid = JSONUtils::optString("oPid", object, oPid);
    pid = JSONUtils::optString("pid", object, pid);
    oOrderId = JSONUtils::optString("oOrderId", object, oOrderId);
    orderId = JSONUtils::optString("orderId", object, orderId);
    // The inspected sku only counts for the product the customer asked about.
    if (!pid.empty() && JSONUtils::optString("ypskuid", object) == pid)
        inspectskuid = JSONUtils::optString("inspectskuid", object, inspectskuid);
    searchKeyword = JSONUtils::optString("searchKeyword", object, searchKeyword);
    class3 = JSONUtils::optString("class3", object, class3);
    label = JSONUtils::optInt("label", object, label);
    sessionCode = JSONUtils::optInt("sessionCode", object, sessionCode);
    source = JSONUtils::optString("source", object, source);
    clientType = JSONUtils::optString("clientType", object, clientType);
    chatRecordUrl = JSONUtils::optString("chatRecordUrl", object, chatRecordUrl);
    readBool("firstMsg", object, firstMsg);
    smartSummary = JSONUtils::optString("smartSummary", object, smartSummary);
    id = JSONUtils::optString("id", object, id);
    orrinPin = JSONUtils::optString("orrinPin", object, orrinPin);
    riskCode = JSONUtils::optInt("riskCode", object, riskCode);
    answerFrom = JSONUtils::optInt("answerFrom", object, answerFrom);
    robot_code = JSONUtils::optString("robot_code", object, robot_code);
    msgSourceAiCode = JSONUtils::optString("msgSourceAiCode", object, msgSourceAiCode);
    msgSourceFlag = JSONUtils::optInt("msgSourceFlag", object, msgSourceFlag);
    msgSourceFlagStyle = JSONUtils::optInt("msgSourceFlagStyle", object, msgSourceFlagStyle);
    pureBotMonitorFlag = JSONUtils::optInt("pureBotMonitorFlag", object, pureBotMonitorFlag);
    repeatConsult = JSONUtils::optInt("repeatConsult", object, repeatConsult);
    readBool("shuntFromZorvan", object, shuntFromZorvan);
    isCallWaiter = JSONUtils::optString("isCallWaiter", object, isCallWaiter);
    BKIVmpin = JSONUtils::optString("BKIVmpin", object, BKIVmpin);
    BKIVvid = JSONUtils::optString("BKIVvid", object, BKIVvid);
    BKIVcustomer = JSONUtils::optString("BKIVcustomer", object, BKIVcustomer);
    BKIVstoreId = JSONUtils::optString("BKIVstoreId", object, BKIVstoreId);
    const Json::Value& ext = JSONUtils::optObject("extParam", object);
    if (ext.isObject())
        qtInfo = JSONUtils::optString("qtInfo", ext, qtInfo);
    return true;
}

} // namespace chat
