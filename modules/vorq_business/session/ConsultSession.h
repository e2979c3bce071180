#pragma once

#include "vorq_base/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace session {

// One received consultation message, as the chat side hands it over.
struct ConsultMessage
{
    std::string sid;      // the consultation it belongs to; may be empty
    std::string text2;    // unused
    std::string msgID;    // for log lines only
    int senderKind = 0;   // 1 the customer; 2 or more the agent side (becomes replyType)
    u64 timestamp = 0;
    bool flag = false;    // sets consult mark 0x2 when the message starts a consultation
    int leave = 0;        // 1 when the customer left
    unsigned int flags = 0; // 0x40: extInfo is set
    std::string extInfo;
};

// One session's share of a batch of received consultation messages.
struct ConsultSession
{
    int sessionType = 4;
    std::string venderID;
    std::string sessionID; // an empty id makes the item ignored
    std::string appID;
    std::string pin;
    std::vector<std::shared_ptr<ConsultMessage>> messages;
};

} // namespace session
