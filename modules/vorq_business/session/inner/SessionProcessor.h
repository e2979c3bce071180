#pragma once

#include "DelegateLink.h"
#include "vorq_base/Types.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_core_export.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;
struct SessionStatus;

namespace session {

struct ConsultSession;
class SessionNetwork;
class SessionObserver;
class SessionStorage;

// Merges every change that reaches the session module into the stored sessions:
// consultation messages and replies, last messages, the agent's list operations, the
// server's pushes and the synchronisation after a login; keeps the slow-reply watch.
// Lives on the "session module" queue; takes no lock. Must be owned by a
// std::shared_ptr: timer ticks and answers find it through a weak reference.
class VORQ_CORE_EXPORT SessionProcessor : public std::enable_shared_from_this<SessionProcessor>
{
public:
    SessionProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<SessionNetwork> network,
                     std::shared_ptr<SessionStorage> storage, std::shared_ptr<SessionObserver> observer,
                     DelegateLink delegate);
    ~SessionProcessor();

    // --- Consultations and replies ----------------------------------------------------
    // A batch of received consultation messages; an item of a session met earlier in
    // the batch continues from that item's result.
    void receivedConsultMessages(const std::vector<std::shared_ptr<ConsultSession>>& items);
    // The stored session of an item, or a new one stored now; false without an id.
    bool consultSession(const std::shared_ptr<ConsultSession>& item, SessionModel& out);
    // The last message, read mark and unread count of a session (and, for a
    // consultation, its reply state).
    void updateLastMessage(const SessionModel& session, bool keepWaiting);
    struct LastMessage
    {
        SessionModel session;
        bool keepWaiting = false;
    };
    // updateLastMessage for each, in order, in one transaction. One block, reserved at
    // the size of the run before: a deque of these large rows takes a node of the heap
    // for each, on the caller's thread, and frees them all on the queue's.
    using LastMessages = std::vector<LastMessage>;
    void updateLastMessages(const LastMessages& updates);
    // The agent sent a message in the session.
    void didSendMessage(const SessionModel& session);
    // An answer of a particular kind: replyType and replyTime of the record.
    void updateReplyType(const SessionModel& session);

    // The slow-reply watch: a waiting consultation that came in within the daily window
    // is watched; the 30-second tick reports each wait past the threshold once.
    void addSlowReplySession(const SessionModel& session);
    void removeSlowReplySession(const std::string& sessionID);
    void checkSlowReplySessions();

    // --- The agent's list operations ---------------------------------------------------
    void activateSession(const SessionModel& session);
    // Kind 2: every answered consulting consultation but the current one leaves the
    // list; kind 1: only those answered 30 minutes ago or earlier.
    void clearAllConsulting(int kind, const std::string& currentSessionID);
    void clickConsultSession(const SessionModel& session);
    // Answered only when a session is found.
    void switchLatestIncomingSession(std::function<void(SessionModel)> callback);
    void switchLongestWaitSession(std::function<void(SessionModel)> callback);
    void moveToConsulting(const SessionModel& session);
    // Answers the session to open next in that list.
    void moveConsultToHistory(int kind, const SessionModel& session, std::function<void(SessionModel)> callback);
    // A consultation handed over to a colleague leaves the current list as one ended does,
    // and an opening (moveToConsulting) keeps it out while its consultation (its sid) is
    // the one handed over: the colleague serves it. A new consultation of the customer's
    // is this agent's again.
    void handOverConsultation(const SessionModel& session);
    // Whether the stored consultation is the one handed over, still out of the lists.
    bool isHandedOver(const std::string& sessionID) const;
    // From any thread; answers (1 removed, else 0; the session to open next) on the queue.
    void removeSession(const SessionModel& session, std::function<void(int, SessionModel)> callback);
    // The stored session, or a record of only the kind and id.
    void querySessionModel(int sessionType, const std::string& sessionID, std::function<void(SessionModel)> callback);
    // The stored isShield of the session's status; 0 without one.
    void querySessionStatus(int sessionType, const std::string& sessionID, std::function<void(int)> callback);

    // --- Synchronisation with the server --------------------------------------------------
    void authSucceed();
    void syncSessionList();
    // One page of the list; the version advances only when the page was stored whole,
    // and a further page is asked for from there.
    bool processSessionList(int code, bool more, std::vector<SessionModel> sessions);
    void syncSessionStatus();
    // A new version replaces the stored statuses and the version in one transaction.
    void processSessionStatus(int code, u64 version, std::vector<SessionStatus> statuses);
    void queryChatSessionLog(u64 startTime);
    // One page of the consultation log, stored in one transaction (kept in order while
    // another process holds the file); the next page is asked once it is done.
    bool processChatSessionLog(u64 startTime, int code, int end, bool paged, std::vector<SessionModel> sessions);
    // Sends the change; once accepted it is applied like a pushed one. The callback
    // gets the server's code on the main thread.
    void setSessionStatus(int kind, const SessionStatus& status, std::function<void(int)> callback);
    bool receivedSessionStatus(int kind, const SessionStatus& status);
    // The session rows' pin and shield as the statuses say; false when a row could not be written.
    bool applySessionStatus(const std::vector<SessionStatus>& statuses);
    void receiveSessionTag(const SessionModel& session);
    void receiveSessionOpen(const SessionModel& session);
    void receiveSessionClose(const SessionModel& session);

private:
    // What a stored page of the consultation log leaves to tell.
    struct SessionLogOutcome
    {
        bool saved = false;
        std::vector<SessionModel> reads;
    };
    bool storeSessionList(std::vector<SessionModel> sessions, bool more, u64& next, std::vector<SessionModel>& pulls);
    bool storeSessionLog(const std::vector<SessionModel>& sessions, bool paged, SessionLogOutcome& outcome);
    // The last message of R merged into its stored row, which the caller writes and then
    // marks changed: the lists without a listener read their unread totals from the rows
    // at the mark. Without the row R is stored as a new one. True when it stored R.
    bool applyLastMessage(const SessionModel& R, bool keepWaiting, SessionModel* stored);

    struct SlowReplySession
    {
        std::string sessionID;
        std::string venderID;
        u64 incomingTime = 0;
        u64 noReplyTime = 0;
    };

    void startSlowReplyTimer();
    void stopSlowReplyTimer();
    void queryGroupOwnerType(const std::string& groupId);
    void requestSessionList(u64 version);
    void runOnQueue(std::function<void()> job);
    u64 currentTime() const;

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<SessionNetwork> m_network;
    std::shared_ptr<SessionStorage> m_storage;
    std::shared_ptr<SessionObserver> m_observer;
    DelegateLink m_delegate;
    std::map<std::string, SlowReplySession> m_slowReplySessions;
    // sessionID -> when the server's close of the consultation came (corrected clock):
    // a customer message sent before it, heard later, does not open it again.
    std::map<std::string, u64> m_closedAt;
    // Session id to the sid of the consultation handed over (handOverConsultation).
    std::map<std::string, std::string> m_handedOver;
    u64 m_slowReplyTimerId = 0;
};

} // namespace session
