#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <json/value.h>

#include <string>
#include <vector>

namespace chat {

struct ChatMessageModel;

// One message cut from the input box's content, in the order of the content.
struct ChatSendItem
{
    int isText = 1; // 1 text, 0 picture
    std::string content;
    u64 replyRoot = 0;
    std::string replyInfo;
    Json::Value atUsers; // null, or the "user" objects of the "at" parts in this text
    std::string isCallWaiter;
    std::string chatInfo;
    std::string path; // a picture's local path
    std::string url;
    int checkRepeat = 0; // 1 only on the text left at the end of the content
};

// The rules of the send road of the chat logic; plain functions, callable anywhere.
class VORQ_CORE_EXPORT ChatSendRules
{
public:
    static constexpr std::size_t kMaxTextBytes = 2000;
    static constexpr u64 kKeyTypingIntervalMs = 5000;

    // Cuts an array of parts ("text", "emoji", "at", "image") into items: texts of at most
    // kMaxTextBytes, never cut inside a UTF-8 sequence (an "emoji" or "at" part is never
    // cut, so a longer one stands alone), one item per picture. textsOnly reads the
    // "text" parts alone (sends to a customer named by pin). A non-array gives nothing.
    static std::vector<ChatSendItem> splitContent(const Json::Value& content, bool textsOnly);

    // Whether text repeats the newest stored messages of the session (newest first, at
    // most two): at least one was read and every one is a text equal to it, sent by this
    // side unless the direction is not looked at.
    static bool repeatsNewest(const std::vector<ChatMessageModel>& newest, const std::string& text,
                              bool checkDirection);

    // Whether a typing notice may go now; when it may, last becomes now. A clock that
    // went back restarts the interval instead of letting notices through at once.
    static bool keyTypingDue(u64 now, u64& last);
};

} // namespace chat
