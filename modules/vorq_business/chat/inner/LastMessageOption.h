#pragma once

namespace chat {

// What the session list shows beside a session's last message; made by
// ChatProcessor::refreshRecentSession.
struct LastMessageOption
{
    bool hasMention = false; // an unread message mentions the agent
    bool needReply = false;  // the customer waits for the agent's reply
    int recommendFlag = 0;   // msgSourceFlag of a live AI recommendation, else 0
    int unreadCount = 0;
};

} // namespace chat
