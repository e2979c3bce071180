#pragma once

#include "vorq_base/Types.h"

#include <string>

namespace chat {

// The translation of one message into one language. The table declares timestamp third.
struct TranslateModel
{
    std::string sessionID;
    std::string msgID;
    int state = 0; // 2 translated, 3 failed
    std::string lang;
    std::string content;
    std::string translateSysName;
    std::string extra1;
    std::string extra2;
    std::string extra3;
    u64 timestamp = 0;
};

} // namespace chat
