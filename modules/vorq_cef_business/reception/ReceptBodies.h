#pragma once

#include "ReceptMessage.h"

#include <json/value.h>

#include <string>

// The bodies the reception and history senders build alike.
namespace vorq::frames {

// {"font": {...}}: the two chat colours only as a pair, the font colour only when set.
Json::Value fontBody(int fontSize, bool fontBold, const std::string& fontZaved, const std::string& fontCustomerZaved,
                     const std::string& fontWaiterZaved);
// {"messages", "downloadSource" when a message is the download's (an empty id matches none)}.
Json::Value updateBody(const Json::Value& messages, const DownloadFileMsg& download);
// {"messages": [the message with "b_local_url" and "b_progress"]}.
Json::Value oneMessageBody(const std::string& message, const std::string& localUrl, const std::string& progress);
// {"pin", "app", "sessionId", "gid", "messages"} of a paging request.
Json::Value pullBody(const ReceptPullMsg& pull, const Json::Value& messages);

} // namespace vorq::frames
