#pragma once

#include "vorq_base/Types.h"

#include <string>

namespace chat {

// A recommend answer, product, coupon or agent recommendation, or a notice of the
// assistant, received for one customer. Member order is the column order of its table.
struct RecommendModel
{
    std::string senderApp; // the customer who owns the consultation
    std::string senderPin;
    std::string answerType; // the event type, or "notice_assistant"
    std::string answerID;
    std::string data; // JSON text
    std::string extra;
    u64 timestamp = 0;
};

} // namespace chat
