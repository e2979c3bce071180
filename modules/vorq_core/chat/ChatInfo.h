#pragma once

#include "vorq_core_export.h"

#include <json/value.h>

#include <string>

namespace chat {

// The "chatinfo" (else "param") object of a received consultation message; lives only
// while one packet is parsed and handed on, never stored.
class VORQ_CORE_EXPORT ChatInfo
{
public:
    // Fills the members from the object's keys; false when the value is not an object.
    bool parse(const Json::Value& object);

    std::string venderId;
    std::string oGroupId;
    std::string imUid;
    std::string sid;
    std::string oSid;
    std::string entry;
    std::string oPid;
    std::string pid;
    std::string oOrderId;
    std::string orderId;
    std::string inspectskuid;
    std::string searchKeyword;
    std::string class3;
    int label = 0;
    int sessionCode = 0;
    std::string source;
    std::string clientType;
    std::string chatRecordUrl;
    bool firstMsg = false;
    std::string smartSummary;
    std::string id;
    std::string orrinPin;
    int riskCode = 0;
    std::string preWaiterPin;        // filled from a transfer-in packet
    std::string preWaiterAppId;      // filled from a transfer-in packet
    std::string preWaiterClientType; // filled from a transfer-in packet
    int answerFrom = 0;
    std::string robot_code;
    std::string msgSourceAiCode;
    int msgSourceFlag = 0;
    int msgSourceFlagStyle = 0;
    int pureBotMonitorFlag = 0;
    int repeatConsult = 0;
    bool shuntFromZorvan = false;
    std::string isCallWaiter;
    std::string BKIVmpin;
    std::string BKIVvid;
    std::string BKIVcustomer;
    std::string BKIVstoreId;
    std::string qtInfo;
};

} // namespace chat
