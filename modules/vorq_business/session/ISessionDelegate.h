#pragma once

#include "vorq_base/Types.h"

#include <functional>
#include <string>
#include <vector>

struct SessionModel;

namespace session {

// How the session module reports to the rest of the core and asks it for values.
// Called on the "session module" queue, except removeLocalSession, which runs on the
// caller's thread of SessionModule::removeSession. The three queries answer at once.
// Not owned by the module.
class ISessionDelegate
{
public:
    // The stored list settings, loaded or changed.
    virtual void sessionSettingChanged(int sort, int layoutMode, int showAutoReplyList) = 0;
    // Unread totals of the consulting (flag 1), consulted (flag 2) and group lists.
    virtual void unreadCountChanged(int consulting, int consulted, int groups) = 0;
    // The chat side forgets the session; the callback follows on the chat side's thread.
    virtual void removeLocalSession(int sessionType, const std::string& sessionID,
                                    std::function<void(int)> callback) = 0;
    // The owner type the group module keeps for a group, answered later on any thread.
    virtual void queryLocalGroup(const std::string& groupId,
                                 std::function<void(const std::string& groupId, int ownerType)> callback) = 0;
    virtual void sessionChanged(const SessionModel& session) = 0;
    // The session the agent opened last, or a change of its tags.
    virtual void currentSessionChanged(const SessionModel& session) = 0;
    // The chat side marks these sessions' messages read up to their read marks.
    virtual void closeSession(int sessionType, const std::vector<SessionModel>& sessions) = 0;
    // The chat side fetches the last message of these synced sessions it does not hold yet
    // (their lastMid), which then reaches the list as their last message.
    virtual void pullLastMessages(int sessionType, const std::vector<SessionModel>& sessions) = 0;
    // The consulting status and last customer activity of consultations.
    virtual void updateCustomerStatus(const std::vector<SessionModel>& sessions) = 0;
    virtual void performanceInfo(const std::string& kind, const std::string& text) = 0;
    virtual void chatSessionLogPointer(const std::string& packetId, u64 sendTime, int failed, int kind,
                                       const std::string& text) = 0;
    virtual void reportSlowReply(const std::string& sid, const std::string& venderID, const std::string& pin) = 0;
    virtual void sessionClosed(const SessionModel& session) = 0;
    // Seconds a customer may wait before the reply counts as slow.
    virtual int querySlowReplyTime() = 0;
    // The daily window of the slow-reply watch, such as "9:00" and "23:00".
    virtual std::string querySlowReplyStartTime() = 0;
    virtual std::string querySlowReplyEndTime() = 0;

protected:
    ~ISessionDelegate() = default;
};

} // namespace session
