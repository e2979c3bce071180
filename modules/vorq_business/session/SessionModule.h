#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TCPClient;
struct SessionModel;
struct SessionStatus;

namespace session {

struct ConsultSession;
class ISessionDelegate;
class SessionModulePrivate;

// The session module: Session.db, the session protocol, the session lists and the
// processing of consultations, on its own "session module" queue. Operations may be
// called from any thread and return after posting their work; "on the queue"
// answers run on the module's thread, "main" answers on the main thread. A callback
// is answered only when set, and never after quit or once the module is gone. Must be
// owned by a std::shared_ptr.
class VORQ_CORE_EXPORT SessionModule : public std::enable_shared_from_this<SessionModule>
{
public:
    using ListListener = std::function<void(std::vector<SessionModel>, int, int)>;

    SessionModule(std::shared_ptr<TCPClient> tcpClient, ISessionDelegate* delegate);
    ~SessionModule();

    SessionModule(const SessionModule&) = delete;
    SessionModule& operator=(const SessionModule&) = delete;

    // After a login: the session list, statuses and consultation log are synchronised.
    void authSucceed();
    // Opens the user's Session.db under the data path and switches the lists; with a
    // login time the pushes are observed from now on.
    void didChangeUser(const std::string& appId, const std::string& pin, u64 loginTime, const std::string& dataPath,
                       std::function<void(int)> errorCallback);
    // Stops the queue (nothing queued runs any more) and closes the database.
    void quit();

    void activateSession(const SessionModel& session);
    // Lists: 1 consulting, 2 consulted, 3 consultations, 4 groups; answered by the list
    // observer on the queue.
    void addSessionListListener(int kind, ListListener listener);
    void removeSessionListListener(int kind);
    void historyCountCallback(std::function<void(unsigned int)> callback);
    void notifyUnreadCount();
    void clearAllConsulting(int kind, const std::string& currentSessionID);
    // Does nothing.
    void clearAllUnreadCount();
    void clickConsultSession(const SessionModel& session);
    void moveToConsulting(const SessionModel& session);
    // On the queue: the session to open next.
    void moveConsultToHistory(int kind, const SessionModel& session, std::function<void(SessionModel)> callback);
    // Out of the current list, and kept out of it while that consultation is a colleague's.
    void handOverConsultation(const SessionModel& session);
    // Whether the consultation is still the colleague's it was handed to: at once on the
    // caller's thread for one never handed over in this run, else on the queue.
    void queryHandedOver(const std::string& sessionID, std::function<void(bool)> callback);
    // On the queue, only when a session is found.
    void switchLatestIncomingSession(std::function<void(SessionModel)> callback);
    void switchLongestWaitSession(std::function<void(SessionModel)> callback);
    // Kind 1 top, 2 shield; main: the server's code.
    void settingSessionStatus(int kind, const SessionStatus& status, std::function<void(int)> callback);
    // On the queue.
    void querySessionModel(int sessionType, const std::string& sessionID, std::function<void(SessionModel)> callback);
    void querySessionStatus(int sessionType, const std::string& sessionID, std::function<void(int)> callback);
    void setAfterSaleMark(const std::string& sid, const std::string& pin, bool marked);
    // Main: 1 stored, -1 not.
    void settingLayoutMode(int mode, std::function<void(int)> callback);
    void settingShowAutoReplyList(int value, std::function<void(int)> callback);
    void settingSort(int sort);
    // Main: the restore duration and the join-online value (0 while closed).
    void loadConsultationSetting(std::function<void(u64, i64)> callback);
    // Main: 1 stored, -1 not.
    void restoreRecentConsultationDuration(u64 value, std::function<void(int)> callback);
    void mutilEndMsgJoinOnline(u64 value, std::function<void(int)> callback);
    // Main: the stored draft, "" for a session not stored.
    void loadDraft(int sessionType, const std::string& sessionID, std::function<void(std::string)> callback);
    void updateDraft(int sessionType, const std::string& sessionID, const std::string& draft);
    // On the queue: pins containing the keyword, newest first; limit <= 0 for all.
    void searchSessions(int sessionType, const std::string& keyword, int limit,
                        std::function<void(std::vector<SessionModel>)> callback);
    // The chat side forgets the session first (through the delegate, on this thread);
    // then, on the queue: (1 removed, else 0; the session to open next).
    void removeSession(const SessionModel& session, std::function<void(int, SessionModel)> callback);

    // From the chat side.
    void receivedConsultMessages(const std::vector<std::shared_ptr<ConsultSession>>& items);
    // An answer of a particular kind: the record's replyType and replyTime are kept.
    void updateReplyType(const SessionModel& session);
    // The server took the agent's message: the customer counts as answered now.
    void didSendMessage(const SessionModel& session);
    void updateLastMessage(SessionModel session, bool keepWaiting);
    // While held, the last messages of updateLastMessage calls wait to be stored by one
    // job, posted at the last release or at the next other call; holds nest.
    void holdLastMessages(bool held);

    // On the queue: 1 damaged, 0 sound.
    void checkDatabase(std::function<void(int)> callback);
    // On the queue: the stored consultations and the days worth keeping (0: no
    // clean-up needed; else 90, 60, 30 or 15).
    void checkSessionCacheSize(std::function<void(unsigned int, int)> callback);
    // Deletes the consultations older than the cut-off (ms); 0 does nothing.
    void cleanSession(u64 cutoff);

    // On the caller's thread, with the logged-in agent as the first party.
    std::string makeSessionID(const std::string& venderId, int sessionType, const std::string& appId,
                              const std::string& pin);

private:
    void runOnQueue(std::function<void(SessionModulePrivate&)> task);
    void postLastMessages();

    std::shared_ptr<SessionModulePrivate> d;
};

} // namespace session
