#pragma once

#include "vorq_base/Types.h"

#include <string>

namespace chat {

// The answer to one "chat_message".
struct ChatMessageResult
{
    // 1 acknowledged; 0 no usable answer; otherwise the failure code (-1002 no answer in time).
    int code = 0;
    // The failure's text, or the "msg" of an "ack" that carried no mid in its header.
    std::string message;
    // The third to fifth texts of a failure answered by the server.
    std::string failureText1;
    std::string failureText2;
    std::string failureText3;
    u64 mid = 0;
    u64 timestamp = 0; // server time of the answer
};

} // namespace chat
