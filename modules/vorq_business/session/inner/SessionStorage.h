#pragma once

#include "vorq_base/Types.h"
#include "vorq_core/storage/CoreStore.h"
#include "vorq_core_export.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SessionModel;
struct SessionStatus;

namespace session {

// Session.db of one user: the session list (SessionModel), the sessions' display
// statuses (SessionStatus) and integer settings and sync versions as key-value
// entries. Used on the "session module" queue only; takes no lock. While closed, and
// for an empty key argument (session id, pin, sid, key), every operation answers false,
// 0, null or leaves the caller's list alone. Lists are appended to. Writes answer
// whether their statements ran. Multi-row writes run in one transaction.
class VORQ_CORE_EXPORT SessionStorage : private CoreStore
{
public:
    SessionStorage();
    ~SessionStorage() override;

    // --- Opening -----------------------------------------------------------------
    // root/"session/database"/"Session.db" under a key made from the user. The open
    // folder again answers true at once. A folder that cannot be had closes the
    // previous user's file, so that nothing of the next user lands in it.
    bool openDatabaseWithPath(const std::string& root, const std::string& user,
                              const std::function<void(int)>& errorCallback);
    // Three attempts 100 ms apart; only a damaged file is moved aside and built anew.
    bool openDatabase(const std::string& folder, const std::string& key);
    bool closeDatabase();
    bool isOpen() const;
    using Database::setBusyTimeout;
    // Writes kept in order while another process holds the file.
    using Database::setWriteQueue;
    using Database::writeInOrder;
    // The callback gets 1 when the file is damaged, 0 when the check passed.
    void checkForDamage(const std::function<void(int)>& callback);
    bool createTables() override;
    bool createSessionTable();
    bool createStatusTable();

    i64 int64ValueWithKey(const std::string& key, i64 defaultValue);
    bool updateValueWithKey(const std::string& key, i64 value);
    // The work's writes are kept only when it answers true; units inside it nest.
    bool runInTransaction(const std::function<bool()>& work);

    // --- Single sessions -----------------------------------------------------------
    std::shared_ptr<SessionModel> querySession(int sessionType, const std::string& sessionID);
    std::shared_ptr<SessionStatus> querySessionStatus(int sessionType, const std::string& sessionID);
    // The newest incomingTime at or after since.
    std::shared_ptr<SessionModel> latestIncomingSession(int sessionType, int consultFlag, u64 since);
    // The oldest noReplyTime of the waiting (replyType 1) sessions that came in at or after since.
    std::shared_ptr<SessionModel> longestWaitingSession(int sessionType, int consultFlag, u64 since);
    std::shared_ptr<SessionModel> querySessionBySid(int sessionType, const std::string& sid);
    // The stored sessions of the type among the ids, by id (of an id stored twice the
    // row querySession answers): one statement for a received batch.
    bool querySessionsWithIDs(int sessionType, const std::vector<std::string>& sessionIDs,
                              std::unordered_map<std::string, SessionModel>& out);
    u64 latestIncomingTime();
    bool sessionExists(int sessionType, const std::string& sessionID);
    bool statusExists(int sessionType, const std::string& sessionID);

    // --- Lists and counts ------------------------------------------------------------
    // Consultations of a flag that came in at or after since and are not removed.
    bool queryConsultSessions(int consultFlag, u64 since, std::vector<SessionModel>& list, bool byIncomingTime,
                              bool descending);
    // Not removed, newest orderByDate first.
    bool querySessionsByOwner(int sessionType, int ownerType, std::vector<SessionModel>& list);
    // The agent's own chats: one-to-one sessions and the groups that are not customers',
    // not removed, the latest message first.
    bool queryChatSessions(std::vector<SessionModel>& list);
    // Pins containing the keyword literally, newest orderByDate first; limit <= 0 for all.
    bool searchSessions(int sessionType, const std::string& keyword, int limit, std::vector<SessionModel>& list);
    bool querySessions(std::vector<SessionModel>& list);
    int countSessionsByOwner(int sessionType, int ownerType);
    // Consultations whose orderByDate is at or before the time.
    int countSessionsBefore(u64 time);
    int unreadTotal();
    int consultUnreadTotal();

    // --- Inserts and deletes -------------------------------------------------------------
    bool insertSession(const SessionModel& session);
    bool insertSessions(const std::vector<SessionModel>& sessions);
    bool insertSessionStatus(const SessionStatus& status);
    bool insertSessionStatuses(const std::vector<SessionStatus>& statuses);
    bool deleteSession(int sessionType, const std::string& sessionID);
    // Consultations whose orderByDate is above 0 and below the time: the rows that
    // countSessionsBefore counts as old. False for time 0.
    bool deleteSessionsBefore(u64 time);
    bool deleteAllSessions();
    bool deleteAllSessionStatuses();

    // --- Updates by key of one session ---------------------------------------------------
    bool updateConsultFlag(const SessionModel& session);      // consultFlag, incomingTime
    bool updateConsultInfo(const SessionModel& session);      // sid, times, reply and consult state
    bool updateConsultState(const SessionModel& session);     // the same with orderByDate, without consultingStatus
    bool updateConsultingStatus(const SessionModel& session);
    bool updateDraft(const SessionModel& session);            // draftContent, draftDate
    // Of the last message, read mark, unread count and orderByDate (for a consultation
    // also of its reply and consult state), the columns where after differs from the
    // stored row before (with the others of their group), by one statement; nothing
    // written when none differs.
    bool updateLastMessageChanges(const SessionModel& before, const SessionModel& after);
    // The same for each row of a list and its stored row before (at the same place),
    // the rows that changed the same columns by one statement; a row that cannot be
    // written leaves the others written. In the caller's transaction.
    bool updateLastMessageChanges(const std::vector<SessionModel>& before, std::vector<SessionModel> after);
    bool updateLastTimestamp(const SessionModel& session);    // lastTimestamp, orderByDate
    bool updateTopTimestamp(const SessionModel& session);
    bool updateUnreadCount(int unreadCount, int sessionType, const std::string& sessionID);
    bool updateOwnerType(const SessionModel& session);
    bool updateTagInfo(const SessionModel& session);
    bool updateSessionStatus(const SessionStatus& status);    // every column

    // --- Updates by key of a list (one transaction each) ----------------------------------
    bool updateConsultInfos(const std::vector<SessionModel>& sessions);
    // As updateConsultInfos, each row's columns that differ from its stored row before
    // (at the same place), with the others of their group; a row without a difference
    // is not written; the rows that changed the same columns by one statement. In the
    // caller's transaction.
    bool updateConsultInfoChanges(const std::vector<SessionModel>& before, std::vector<SessionModel> after);
    bool updateTagInfos(const std::vector<SessionModel>& sessions);
    bool updateTopAndShield(const std::vector<SessionModel>& sessions);
    bool updateSessionStatuses(const std::vector<SessionStatus>& statuses);

    // --- Updates by condition ----------------------------------------------------------------
    // consultFlag 0 on the consulting consultations answered by the agent (replyType
    // not 0, 1 or 7) other than the given one.
    bool clearOtherConsultFlags(const std::string& sessionID);
    // The same for those that came in and were answered at or before the time.
    bool clearRepliedConsultFlags(u64 time, const std::string& sessionID);
    // consultFlag 0 on every listed consultation (time 0) or those that came in before the time.
    bool clearConsultFlags(u64 time);
    // orderByDate catches up with lastTimestamp on consultations.
    bool updateOrderByDate();
    bool clearUnreadCounts();
    bool resetTopAndShield();

    // --- Transactions ------------------------------------------------------------------------
    // A chat-session log: updates by key, then inserts. False for two empty lists.
    bool saveSessionLog(const std::vector<SessionModel>& updates, const std::vector<SessionModel>& inserts);
    // A session-list sync: deletes, updates by key, inserts. False for three empty lists.
    bool saveSessionList(const std::vector<SessionModel>& deletes, const std::vector<SessionModel>& updates,
                         const std::vector<SessionModel>& inserts);

private:
    bool updateByKey(const SessionModel& session, const std::vector<std::string>& columns);
    bool updateListByKey(const std::vector<SessionModel>& sessions, const std::vector<std::string>& columns,
                         bool transaction);
    // Distinct rows, each with the groups of columns it changed (0: none): the rows of
    // the same groups by one statement, of the columns columnsOf names for them. Whole
    // or nothing stops at a row that cannot be written; else every other row is written.
    bool updateInGroups(std::vector<SessionModel> rows, const std::vector<unsigned>& groups,
                        void (*columnsOf)(unsigned, std::vector<std::string>&), bool wholeOrNothing);
    void declareTables();
};

} // namespace session
