#pragma once

#include "vorq_base/Types.h"

#include <string>

namespace chat {

// The chat side of one session: ties the server's session id to the local number under
// which its messages are stored. Member order is the column order of its table.
struct LocalSessionModel
{
    int sessionType = 0; // 1 single chat, 2 group, 4 customer consultation
    std::string sessionID;
    u64 sessionNumber = 0;
    std::string venderID;
    int ownerType = 0;
    std::string ownerAppID; // the peer; the group id is ownerPin in a group session
    std::string ownerPin;
    std::string wxImUid;
    u64 maxMid = 0;
    u64 readMid = 0;
    u64 peerReadMid = 0;
    int unreadCount = 0;
    std::string sid;
    u64 sidTime = 0;
    int trusteeshipState = 0;
    u64 trusteeshipTime = 0;
    u64 replyTime = 0;
};

} // namespace chat
