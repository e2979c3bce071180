#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace chat {

class IChatListener;

// One open chat page of a session, owned by the chat logic of its kind from registration
// until the page closes it; used on that logic's queue only.
class VORQ_CORE_EXPORT ChatContext
{
public:
    // Clears the page state; keeps the owner, the callback, the session members,
    // isHistoryView, lastKeyTypingTime, isApplicationActive and recommendsShown.
    void reset();
    // quotingMid quotes quotedMid; 0 on either side changes nothing.
    void addMidLink(u64 quotedMid, u64 quotingMid);
    std::vector<u64> midLinks(u64 quotedMid) const;

    IChatListener* owner = nullptr; // a context without owner is not registered
    // Customer consultations only, on the main thread: (chat id, flag, state).
    std::function<void(std::string, bool, int)> assistStateCallback;
    bool isHistoryView = false;
    std::string chatId;
    std::string venderID;
    int sessionType = 0;
    std::string sessionID;
    u64 sessionNumber = 0;
    int ownerType = 0;
    std::string ownerAppID;
    std::string ownerPin;
    bool isRoaming = false;
    std::string roamingRequestId;
    bool pullDownRoaming = false;
    u64 oldestMid = 0;
    u64 anchorTimestamp = 0;
    bool roamingEnded = false; // the server has no older history
    u64 lastKeyTypingTime = 0;
    // Grows with every message shown: a deque never moves it all to grow.
    std::deque<std::string> shownMsgIds;
    std::map<u64, std::vector<u64>> quoteLinks; // quoted mid -> mids on the page quoting it
    u64 displayTimerId = 0;
    std::string locateMsgId;
    u64 locatePosition = 0;
    std::string locateKeyword;
    bool isApplicationActive = true;
    u64 rangeBegin = 0;
    u64 rangeEnd = 0;
    u64 latestRecommendTime = 0;
    bool recommendsShown = false;
};

} // namespace chat
