#pragma once

#include "vorq_base/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace chat {

// What the session module learns of one received consultation message or transfer.
// Never changed once handed over.
struct ConsultationMessage
{
    std::string sid;
    std::string oSid;
    std::string entry;
    std::string pid;
    std::string inspectskuid;
    std::string searchKeyword; // incoming messages only, as the BKIV texts and qtInfo
    std::string class3;
    std::string clientType;
    std::string BKIVmpin;
    std::string BKIVvid;
    std::string BKIVcustomer;
    std::string BKIVstoreId;
    std::string channelTag;
    std::string buId;
    std::string qtInfo;
    std::string summaryContext; // JSON text, for summary kinds 2 and 3
    std::string riskData;       // with msgFlag bit 0x4000 only
    std::string msgID;
    bool firstMsg = false;
    // 1 customer message or transfer, 2 agent reply, 3 own reply answered from the
    // assistant, 5 and 6 call-waiter replies ("false", "true"), 7 AI-sourced; 0 unknown.
    int messageKind = 0;
    i64 timestamp = 0;
    bool repeatConsult = false;
    int leaveMessage = 0;
    u64 msgFlag = 0;
};

// One session's consultation records of a batch.
struct ConsultationParameter
{
    std::string sessionID;
    std::string venderID;
    std::string ownerAppID;
    std::string ownerPin;
    std::string wxImUid;
    std::vector<std::shared_ptr<ConsultationMessage>> messages;
};

} // namespace chat
