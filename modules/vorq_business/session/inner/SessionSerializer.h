#pragma once

#include "vorq_core_export.h"

#include <memory>
#include <string>
#include <vector>

namespace Json {
class Value;
}
class TCPPacket;
struct SessionModel;
struct SessionStatus;

namespace session {

// The JSON of the session protocol and the rule that makes a session id. Stateless;
// callable from any thread. Out records come default-constructed; a parser answering
// false may leave one partly filled.
class VORQ_CORE_EXPORT SessionSerializer
{
public:
    // Kind 2: pin2 unchanged. Kind 4: lower(pin2):app2:venderId, empty without one
    // of the three. Other kinds: both parties as lower(pin):app, the lower pin first
    // (the second party on a tie), empty without one of the four.
    static std::string makeSessionID(int sessionType, const std::string& venderId, const std::string& app1,
                                     const std::string& pin1, const std::string& app2, const std::string& pin2);

    // A "chat_session_open" push body; false without a session id.
    static bool chatSessionOpen(const Json::Value& body, SessionModel& out);
    // A "chat_session_close" push body; false without a session id.
    static bool chatSessionClose(const Json::Value& body, SessionModel& out);
    // A session-tag object, with the agent's application id and pin.
    static bool parseSessionTag(const Json::Value& value, const std::string& appId, const std::string& pin,
                                SessionModel& out);
    // The sessions of a "chat_session_log" answer (the full form is the object form's
    // "sessions"); elements without vender, pin or application are skipped.
    static bool chatSessionLog(bool fullForm, const Json::Value& value, std::vector<SessionModel>& out);
    // The "changeList" of a "sync" answer: kinds 1 and 2 with a pin.
    static bool parseSessionList(const Json::Value& value, std::vector<SessionModel>& out);
    // A "set_session_status" push: the kind of the change (1, 2 or 4), 0 when unusable.
    static int receiveSetSessionStatus(const Json::Value& body, SessionStatus& out);
    // The "set_session_status" request body for a change kind.
    static bool setSessionStatus(int kind, const SessionStatus& status, const std::shared_ptr<TCPPacket>& packet);
    // One entry of a "session_status" answer.
    static bool parseSessionStatus(const Json::Value& value, SessionStatus& out);
};

} // namespace session
