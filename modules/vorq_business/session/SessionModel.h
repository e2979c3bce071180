#pragma once

#include "vorq_base/Types.h"

#include <string>

// One session of the agent's list, stored as one row of the SessionModel table of
// Session.db (member order is column order). Kinds: 1 one-to-one chat, 2 group chat,
// 4 customer consultation. A row is identified by (sessionType, sessionID); a record
// with an empty sessionID or pin is never stored. Times are milliseconds.
struct SessionModel
{
    int sessionType = 0;
    std::string sessionID;
    std::string appID;          // the peer's application (the customer's for kind 4)
    std::string pin;            // the peer in lower case; the group id for kind 2
    int ownerType = 0;
    int unreadCount = 0;
    u64 lastMid = 0;
    u64 lastReadMid = 0;
    u64 lastDelMid = 0;
    std::string lastMsg;
    u64 lastTimestamp = 0;
    std::string msgInfo;        // JSON of the last message's extras
    std::string venderID;
    std::string sid;            // the consultation now running
    int consultingStatus = 0;   // 2 once the server closed the consultation
    u64 incomingTime = 0;
    int replyType = 0;          // 1 the customer waits, 2 answered, 3 to 7 special answers
    u64 noReplyTime = 0;        // first unanswered customer message; 0 when none waits
    u64 replyTime = 0;
    u64 customerSendTime = 0;
    int consultFlag = 0;        // 0 no list, 1 consulting, 2 consulted
    u64 consultMask = 0;        // consultation bits (0x1 new, 0x20 not yet opened, ...)
    u64 mark = 0;
    u64 topTimestamp = 0;       // pinned to the top since; 0 when not pinned
    int isShield = 0;
    std::string extInfo;
    std::string tagInfo;        // JSON array of the session's tags
    std::string draftContent;
    u64 draftDate = 0;
    u64 orderByDate = 0;        // sort key of the recent lists
    u64 sessionVer = 0;         // the server's version of this entry
    int isRemoved = 0;          // 1 when the server deleted the session
};

// The server-side display status of one session (table SessionStatus). A change names
// its field by a kind: 1 topTimestamp, 2 isShield, 4 isShowMemberName.
struct SessionStatus
{
    int sessionType = 0;
    std::string sessionID;
    u64 topTimestamp = 0;
    int isShield = 0;
    int isShowMemberName = 0;
};
