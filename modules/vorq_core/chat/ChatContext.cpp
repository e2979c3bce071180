/*
 * Keeps the state of one open chat page: reset wipes it before a new load, and a map from a quoted
 * mid to the mids quoting it is filled and read by the two link methods.
 */
#include "vorq_core/chat/ChatContext.h"

#include <algorithm>

namespace chat {

void ChatContext::reset()
{
    isRoaming = false;
    roamingRequestId.clear();
    pullDownRoaming = false;
    oldestMid = 0;
    anchorTimestamp = 0;
    roamingEnded = false;
    displayTimerId = 0; // the timer itself is the chat logic's to stop
    locatePosition = 0;
    locateMsgId.clear();
    locateKeyword.clear();
    shownMsgIds.clear();
    quoteLinks.clear();
    rangeBegin = 0;
    rangeEnd = 0;
    latestRecommendTime = 0;
}

void ChatContext::addMidLink(u64 quotedMid, u64 quotingMid)
{
    if (quotedMid == 0 || quotingMid == 0)
        return;
    std::vector<u64>& list = quoteLinks[quotedMid];
    // A repeated pair is not stored twice, and the quoting mids keep the order they first came in.
    if (std::find(list.begin(), list.end(), quotingMid) == list.end())
        list.push_back(quotingMid);
}

std::vector<u64> ChatContext::midLinks(u64 quotedMid) const
{
    if (quotedMid == 0)
        return {};
    auto it = quoteLinks.find(quotedMid);
    // The list is returned as a copy, so later links do not change what the caller holds.
    return it == quoteLinks.end() ? std::vector<u64>() : it->second;
}

} // namespace chat
