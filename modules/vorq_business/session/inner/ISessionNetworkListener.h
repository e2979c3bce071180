#pragma once

struct SessionModel;
struct SessionStatus;

namespace session {

// The session pushes, parsed; called on the "session module" queue.
class ISessionNetworkListener
{
public:
    // "chat_session_open".
    virtual void receivedCustomerActive(const SessionModel& session) = 0;
    // "chat_session_close"; incomingTime carries the push's time.
    virtual void receivedSessionClose(const SessionModel& session) = 0;
    // "set_session_status": kind 1 top, 2 shield, 4 show member names.
    virtual bool receivedSessionStatus(int kind, SessionStatus& status) = 0;
    // "event_message" of type "session_tags", sub-type "session_tags_change".
    virtual void receiveSessionTag(SessionModel& session) = 0;

protected:
    ~ISessionNetworkListener() = default;
};

} // namespace session
