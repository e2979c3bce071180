#pragma once

#include "vorq_base/Types.h"

#include <string>

namespace chat {

// One AI recommendation received for a consultation. Member order is the column order
// of its table.
struct AiRecommendModel
{
    std::string type;
    std::string subType;
    std::string sessionID;
    std::string cApp; // the customer
    std::string cPin;
    std::string sid;
    std::string agentID; // the packet id
    std::string msgID;   // the message it answers
    int msgSourceFlag = 0;
    std::string emojiCode;
    std::string riskData;
    std::string data; // JSON text of the recommendation
    std::string extra;
    int countdown = 0;   // seconds shown
    u64 displayTime = 0; // first display, ms
    u64 timestamp = 0;
    int isExpired = 0; // 1 once expired
};

} // namespace chat
