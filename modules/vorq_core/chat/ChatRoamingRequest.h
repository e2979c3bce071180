#pragma once

#include "vorq_base/Types.h"

#include <string>
#include <vector>

namespace chat {

// One server-history request (a "pull" by mids or a time-based gateway query), handed
// back with its answer.
struct ChatRoamingRequest
{
    int sessionType = 0;
    std::string sessionID;
    u64 sessionNumber = 0;
    std::string venderID;
    std::string ownerAppID; // the customer's application, sent as "cAppId"
    std::string ownerPin;   // the customer, sent as "customer"
    std::string chatId;     // the open chat that asked; empty for a missing-message query
    std::string requestId;
    u64 startMid = 0;
    u64 startTimeStamp = 0;
    int pullType = 0;
    std::vector<u64> clientMids;
    int count = 0;
    bool reverse = true; // towards older messages
};

} // namespace chat
