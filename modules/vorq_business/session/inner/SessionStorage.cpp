#include "SessionStorage.h"
#include "vorq_business/session/inner/SessionKeys.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/TextUtils.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_database/inner/TableRows.h"
#include "vorq_database/inner/TextList.h"

#include <algorithm>

namespace session {

namespace {

const int kSchemaVersion = 7;
const char kFileName[] = "Session.db";
const char kFolder[] = "session/database";

const std::vector<std::string> kKey = {"sessionType", "sessionID"};

const char* const kSessionIndexes[] = {
    "CREATE INDEX IF NOT EXISTS IDX_Session_type ON SessionModel (sessionType);",
    "CREATE INDEX IF NOT EXISTS IDX_Session_type_id ON SessionModel (sessionType,sessionID);",
    // The consulting lists and the owner lists read in their order without a scan.
    "CREATE INDEX IF NOT EXISTS IDX_Session_consult ON SessionModel (sessionType,consultFlag,incomingTime);",
    "CREATE INDEX IF NOT EXISTS IDX_Session_owner ON SessionModel (sessionType,ownerType,orderByDate);",
};
// A column of a row, its group and whether two rows hold the same in it. A group is
// rewritten whole when one of its columns changed: an indexed column is a group of its
// own, so that its index is rewritten only when it changed, and the statements stay few
// (each column set is a prepared statement of its own in the connection's cache).
struct Field
{
    const char* column;
    unsigned group;
    bool (*same)(const SessionModel&, const SessionModel&);
};

template <class T, T SessionModel::*member> bool sameIn(const SessionModel& a, const SessionModel& b)
{
    return a.*member == b.*member;
}

enum : unsigned { kPlainGroup = 1, kOrderGroup = 2, kReplyGroup = 4, kConsultOrderGroup = 8 };

const Field kLastMessageFields[] = {
    {"lastReadMid", kPlainGroup, &sameIn<u64, &SessionModel::lastReadMid>},
    {"lastMsg", kPlainGroup, &sameIn<std::string, &SessionModel::lastMsg>},
    {"lastTimestamp", kPlainGroup, &sameIn<u64, &SessionModel::lastTimestamp>},
    {"unreadCount", kPlainGroup, &sameIn<int, &SessionModel::unreadCount>},
    {"extInfo", kPlainGroup, &sameIn<std::string, &SessionModel::extInfo>},
    {"msgInfo", kPlainGroup, &sameIn<std::string, &SessionModel::msgInfo>},
    {"orderByDate", kOrderGroup, &sameIn<u64, &SessionModel::orderByDate>},
};
// The reply and consult state of a consultation, as its last message leaves it.
const Field kReplyStateFields[] = {
    {"sid", kReplyGroup, &sameIn<std::string, &SessionModel::sid>},
    {"incomingTime", kConsultOrderGroup, &sameIn<u64, &SessionModel::incomingTime>},
    {"replyType", kReplyGroup, &sameIn<int, &SessionModel::replyType>},
    {"noReplyTime", kReplyGroup, &sameIn<u64, &SessionModel::noReplyTime>},
    {"replyTime", kReplyGroup, &sameIn<u64, &SessionModel::replyTime>},
    {"consultFlag", kConsultOrderGroup, &sameIn<int, &SessionModel::consultFlag>},
    {"consultMask", kReplyGroup, &sameIn<u64, &SessionModel::consultMask>},
    {"consultingStatus", kReplyGroup, &sameIn<int, &SessionModel::consultingStatus>},
};
// The columns of updateConsultInfos.
const Field kConsultInfoFields[] = {
    {"sid", kPlainGroup, &sameIn<std::string, &SessionModel::sid>},
    {"incomingTime", kConsultOrderGroup, &sameIn<u64, &SessionModel::incomingTime>},
    {"replyType", kPlainGroup, &sameIn<int, &SessionModel::replyType>},
    {"noReplyTime", kPlainGroup, &sameIn<u64, &SessionModel::noReplyTime>},
    {"replyTime", kPlainGroup, &sameIn<u64, &SessionModel::replyTime>},
    {"consultFlag", kConsultOrderGroup, &sameIn<int, &SessionModel::consultFlag>},
    {"consultMask", kPlainGroup, &sameIn<u64, &SessionModel::consultMask>},
    {"customerSendTime", kPlainGroup, &sameIn<u64, &SessionModel::customerSendTime>},
    {"extInfo", kPlainGroup, &sameIn<std::string, &SessionModel::extInfo>},
    {"consultingStatus", kPlainGroup, &sameIn<int, &SessionModel::consultingStatus>},
};

// The groups of fields where the rows differ.
template <std::size_t N> unsigned changedGroups(const Field (&fields)[N], const SessionModel& a, const SessionModel& b)
{
    unsigned groups = 0;
    for (const Field& field : fields)
        if (!(groups & field.group) && !field.same(a, b))
            groups |= field.group;
    return groups;
}

template <std::size_t N> void appendColumns(const Field (&fields)[N], unsigned groups, std::vector<std::string>& columns)
{
    for (const Field& field : fields)
        if (groups & field.group)
            columns.emplace_back(field.column);
}

// The groups of the last message's fields, and for a consultation of its reply state's
// (their groups are apart), where the rows differ.
unsigned lastMessageGroups(const SessionModel& before, const SessionModel& after)
{
    unsigned groups = changedGroups(kLastMessageFields, before, after);
    if (after.sessionType == kConsultation)
        groups |= changedGroups(kReplyStateFields, before, after);
    return groups;
}

void appendLastMessageColumns(unsigned groups, std::vector<std::string>& columns)
{
    appendColumns(kLastMessageFields, groups, columns);
    appendColumns(kReplyStateFields, groups, columns);
}

const char* const kStatusIndexes[] = {
    "CREATE INDEX IF NOT EXISTS IDX_SessionStatus_type_id ON SessionStatus (sessionType,sessionID);",
    "CREATE INDEX IF NOT EXISTS IDX_SessionStatus_type ON SessionStatus (sessionType);",
};

} // namespace

SessionStorage::SessionStorage() = default;

SessionStorage::~SessionStorage() = default;

bool SessionStorage::openDatabaseWithPath(const std::string& root, const std::string& user,
                                          const std::function<void(int)>& errorCallback)
{
    const std::string folder = FileUtils::appendComponent(root, kFolder);
    if (!FileUtils::directoryExists(root) || !FileUtils::makeDirectory(folder)) {
        // The previous user's file must not take the next user's sessions.
        if (isOpen() && this->folder() != folder)
            close();
        return false;
    }
    if (isOpen() && this->folder() == folder)
        return true;
    const bool opened = openInFolder(folder, kFileName, TextUtils::hashString(user), kSchemaVersion, false,
                                     kSchemaVersion);
    addErrorCallback(errorCallback);
    return opened;
}

bool SessionStorage::openDatabase(const std::string& folder, const std::string& key)
{
    return openFile(folder, kFileName, key, kSchemaVersion, false, kSchemaVersion);
}

bool SessionStorage::closeDatabase()
{
    return CoreStore::closeDatabase();
}

bool SessionStorage::isOpen() const
{
    return CoreStore::isOpen();
}

void SessionStorage::checkForDamage(const std::function<void(int)>& callback)
{
    if (callback)
        callback(Database::checkDatabaseIntegrity() ? 0 : 1);
}

void SessionStorage::declareTables()
{
    // The registry outlives reopening; a second declaration would only log a duplicate.
    if (m_tablesDeclared)
        return;
    m_tablesDeclared = true;
    tableFactory()
        .addTable<SessionModel>()
        .addColumn("sessionType", &SessionModel::sessionType)
        .addColumn("sessionID", &SessionModel::sessionID)
        .addColumn("appID", &SessionModel::appID)
        .addColumn("pin", &SessionModel::pin)
        .addColumn("ownerType", &SessionModel::ownerType)
        .addColumn("unreadCount", &SessionModel::unreadCount)
        .addColumn("lastMid", &SessionModel::lastMid)
        .addColumn("lastReadMid", &SessionModel::lastReadMid)
        .addColumn("lastDelMid", &SessionModel::lastDelMid)
        .addColumn("lastMsg", &SessionModel::lastMsg)
        .addColumn("lastTimestamp", &SessionModel::lastTimestamp)
        .addColumn("msgInfo", &SessionModel::msgInfo)
        .addColumn("venderID", &SessionModel::venderID)
        .addColumn("sid", &SessionModel::sid)
        .addColumn("consultingStatus", &SessionModel::consultingStatus)
        .addColumn("incomingTime", &SessionModel::incomingTime)
        .addColumn("replyType", &SessionModel::replyType)
        .addColumn("noReplyTime", &SessionModel::noReplyTime)
        .addColumn("replyTime", &SessionModel::replyTime)
        .addColumn("customerSendTime", &SessionModel::customerSendTime)
        .addColumn("consultFlag", &SessionModel::consultFlag)
        .addColumn("consultMask", &SessionModel::consultMask)
        .addColumn("mark", &SessionModel::mark)
        .addColumn("topTimestamp", &SessionModel::topTimestamp)
        .addColumn("isShield", &SessionModel::isShield)
        .addColumn("extInfo", &SessionModel::extInfo)
        .addColumn("tagInfo", &SessionModel::tagInfo)
        .addColumn("draftContent", &SessionModel::draftContent)
        .addColumn("draftDate", &SessionModel::draftDate)
        .addColumn("orderByDate", &SessionModel::orderByDate)
        .addColumn("sessionVer", &SessionModel::sessionVer)
        .addColumn("isRemoved", &SessionModel::isRemoved);
    tableFactory()
        .addTable<SessionStatus>()
        .addColumn("sessionType", &SessionStatus::sessionType)
        .addColumn("sessionID", &SessionStatus::sessionID)
        .addColumn("topTimestamp", &SessionStatus::topTimestamp)
        .addColumn("isShield", &SessionStatus::isShield)
        .addColumn("isShowMemberName", &SessionStatus::isShowMemberName);
}

bool SessionStorage::createTables()
{
    return isOpen() && createSessionTable() && createStatusTable();
}

bool SessionStorage::createSessionTable()
{
    declareTables();
    if (!isOpen() || !db::createTable<SessionModel>(*this))
        return false;
    // Columns a file of an older schema lacks; existing rows read them empty.
    db::addField<SessionModel>(*this, "msgInfo");
    db::addField<SessionModel>(*this, "tagInfo");
    for (const char* index : kSessionIndexes)
        db::executeUpdateSQL(*this, index);
    return true;
}

bool SessionStorage::createStatusTable()
{
    declareTables();
    if (!isOpen() || !db::createTable<SessionStatus>(*this))
        return false;
    for (const char* index : kStatusIndexes)
        db::executeUpdateSQL(*this, index);
    return true;
}

i64 SessionStorage::int64ValueWithKey(const std::string& key, i64 defaultValue)
{
    return intValue(key, defaultValue);
}

bool SessionStorage::updateValueWithKey(const std::string& key, i64 value)
{
    return setIntValue(key, value);
}

bool SessionStorage::runInTransaction(const std::function<bool()>& work)
{
    return work && executeInTransaction([&work](Database&) { return work(); });
}

// --- Single sessions ------------------------------------------------------------------

std::shared_ptr<SessionModel> SessionStorage::querySession(int sessionType, const std::string& sessionID)
{
    if (sessionID.empty())
        return nullptr;
    return db::queryRow<SessionModel>(*this, {}, "sessionType=? and sessionID=?", sessionType, sessionID);
}

std::shared_ptr<SessionStatus> SessionStorage::querySessionStatus(int sessionType, const std::string& sessionID)
{
    if (sessionID.empty())
        return nullptr;
    return db::queryRow<SessionStatus>(*this, {}, "sessionType=? and sessionID=?", sessionType, sessionID);
}

std::shared_ptr<SessionModel> SessionStorage::latestIncomingSession(int sessionType, int consultFlag, u64 since)
{
    return db::queryOrderedRow<SessionModel>(*this, {}, "sessionType=? and consultFlag=? and incomingTime >= ?",
                                             "order by incomingTime desc", sessionType, consultFlag, since);
}

std::shared_ptr<SessionModel> SessionStorage::longestWaitingSession(int sessionType, int consultFlag, u64 since)
{
    return db::queryOrderedRow<SessionModel>(
        *this, {}, "sessionType=? and consultFlag=? and replyType=? and noReplyTime>? and incomingTime >= ?",
        "order by noReplyTime asc", sessionType, consultFlag, 1, u64(0), since);
}

std::shared_ptr<SessionModel> SessionStorage::querySessionBySid(int sessionType, const std::string& sid)
{
    if (sid.empty())
        return nullptr;
    return db::queryOrderedRow<SessionModel>(*this, {}, "sessionType=? and sid=?", "order by incomingTime desc",
                                             sessionType, sid);
}

bool SessionStorage::querySessionsWithIDs(int sessionType, const std::vector<std::string>& sessionIDs,
                                          std::unordered_map<std::string, SessionModel>& out)
{
    if (sessionIDs.empty())
        return true;
    // The list drives the walk of the type and id index.
    std::vector<SessionModel> rows;
    rows.reserve(sessionIDs.size());
    if (!db::queryRowsSQL(*this, rows,
                          "SELECT s.* FROM json_each(?) CROSS JOIN SessionModel AS s "
                          "ON s.sessionType = ? AND s.sessionID = json_each.value",
                          db::listedTexts(sessionIDs), sessionType))
        return false;
    out.reserve(out.size() + rows.size());
    for (SessionModel& row : rows)
        out.emplace(row.sessionID, std::move(row));
    return true;
}

u64 SessionStorage::latestIncomingTime()
{
    auto row = db::queryOrderedRow<SessionModel>(*this, {"incomingTime"}, "sessionType=?",
                                                 "order by incomingTime desc", kConsultation);
    return row ? row->incomingTime : 0;
}

bool SessionStorage::sessionExists(int sessionType, const std::string& sessionID)
{
    return !sessionID.empty() &&
           db::countRows<SessionModel>(*this, "sessionType=? and sessionID=?", sessionType, sessionID) > 0;
}

bool SessionStorage::statusExists(int sessionType, const std::string& sessionID)
{
    return !sessionID.empty() &&
           db::countRows<SessionStatus>(*this, "sessionType=? and sessionID=?", sessionType, sessionID) > 0;
}

// --- Lists and counts ------------------------------------------------------------------

bool SessionStorage::queryConsultSessions(int consultFlag, u64 since, std::vector<SessionModel>& list,
                                          bool byIncomingTime, bool descending)
{
    const char* order = byIncomingTime ? (descending ? "order by incomingTime desc" : "order by incomingTime asc")
                                       : (descending ? "order by customerSendTime desc"
                                                     : "order by customerSendTime asc");
    return db::queryRows(*this, list, {}, "sessionType=? and consultFlag=? and incomingTime>=? and isRemoved=?",
                         std::string(), order, std::string(), kConsultation, consultFlag, since, 0);
}

bool SessionStorage::querySessionsByOwner(int sessionType, int ownerType, std::vector<SessionModel>& list)
{
    return db::queryRows(*this, list, {}, "sessionType=? and ownerType=? and isRemoved=?", std::string(),
                         "order by orderByDate desc", std::string(), sessionType, ownerType, 0);
}

bool SessionStorage::queryChatSessions(std::vector<SessionModel>& list)
{
    return db::queryRows(*this, list, {}, "(sessionType=? or (sessionType=? and ownerType<>?)) and isRemoved=?",
                         std::string(), "order by lastTimestamp desc, orderByDate desc", std::string(), 1, 2,
                         kCustomerGroupOwner, 0);
}

bool SessionStorage::searchSessions(int sessionType, const std::string& keyword, int limit,
                                    std::vector<SessionModel>& list)
{
    const std::string limitText = limit > 0 ? " limit " + std::to_string(limit) : std::string();
    return db::queryRows(*this, list, {}, "sessionType = ? and (pin like ? escape '\\')", std::string(),
                         " order by orderByDate desc", limitText, sessionType, db::containsPattern(keyword));
}

bool SessionStorage::querySessions(std::vector<SessionModel>& list)
{
    return db::queryRows(*this, list, {}, "isRemoved=?", std::string(), "order by topTimestamp desc, orderByDate desc",
                         std::string(), 0);
}

int SessionStorage::countSessionsByOwner(int sessionType, int ownerType)
{
    return db::countRows<SessionModel>(*this, "sessionType=? and ownerType=? and isRemoved=?", sessionType,
                                       ownerType, 0);
}

int SessionStorage::countSessionsBefore(u64 time)
{
    return db::countRows<SessionModel>(*this, "sessionType=? and orderByDate<=?", kConsultation, time);
}

int SessionStorage::unreadTotal()
{
    auto rs = db::querySQL(*this, "select sum(unreadCount) from SessionModel where isShield=? and isRemoved=? and "
                                  "unreadCount>?;",
                           0, 0, 0);
    return rs && rs->moveToNext() ? rs->optInt32(0) : 0;
}

int SessionStorage::consultUnreadTotal()
{
    auto rs = db::querySQL(*this, "select sum(unreadCount) from SessionModel where sessionType=? and (consultFlag=? "
                                  "or consultFlag>=?) and isRemoved=? and unreadCount>?;",
                           kConsultation, 1, 2, 0, 0);
    return rs && rs->moveToNext() ? rs->optInt32(0) : 0;
}

// --- Inserts and deletes -------------------------------------------------------------------

bool SessionStorage::insertSession(const SessionModel& session)
{
    if (session.pin.empty() || session.sessionID.empty())
        return false;
    return db::insertRow(*this, session);
}

bool SessionStorage::insertSessions(const std::vector<SessionModel>& sessions)
{
    return !sessions.empty() && db::insertRows(*this, sessions, true);
}

bool SessionStorage::insertSessionStatus(const SessionStatus& status)
{
    return !status.sessionID.empty() && db::insertRow(*this, status);
}

bool SessionStorage::insertSessionStatuses(const std::vector<SessionStatus>& statuses)
{
    return !statuses.empty() && db::insertRows(*this, statuses, true);
}

bool SessionStorage::deleteSession(int sessionType, const std::string& sessionID)
{
    if (sessionID.empty())
        return false;
    return db::deleteRows<SessionModel>(*this, "sessionType=? and sessionID=?", sessionType, sessionID);
}

bool SessionStorage::deleteSessionsBefore(u64 time)
{
    if (time == 0)
        return false;
    return db::deleteRows<SessionModel>(*this, "sessionType=? and orderByDate>? and orderByDate<?", kConsultation,
                                        u64(0), time);
}

bool SessionStorage::deleteAllSessions()
{
    return db::deleteRows<SessionModel>(*this, std::string());
}

bool SessionStorage::deleteAllSessionStatuses()
{
    return db::deleteRows<SessionStatus>(*this, std::string());
}

// --- Updates by key ---------------------------------------------------------------------------

bool SessionStorage::updateByKey(const SessionModel& session, const std::vector<std::string>& columns)
{
    return db::updateRow(*this, session, columns, kKey);
}

bool SessionStorage::updateListByKey(const std::vector<SessionModel>& sessions,
                                     const std::vector<std::string>& columns, bool transaction)
{
    return !sessions.empty() && db::updateRows(*this, sessions, columns, kKey, transaction);
}

bool SessionStorage::updateConsultFlag(const SessionModel& session)
{
    return !session.sessionID.empty() && updateByKey(session, {"consultFlag", "incomingTime"});
}

bool SessionStorage::updateConsultInfo(const SessionModel& session)
{
    return updateByKey(session, {"sid", "incomingTime", "replyType", "noReplyTime", "replyTime", "consultFlag",
                                 "consultMask", "consultingStatus"});
}

bool SessionStorage::updateConsultState(const SessionModel& session)
{
    return !session.sessionID.empty() &&
           updateByKey(session, {"sid", "incomingTime", "replyType", "noReplyTime", "replyTime", "consultFlag",
                                 "consultMask", "orderByDate"});
}

bool SessionStorage::updateConsultingStatus(const SessionModel& session)
{
    return !session.sessionID.empty() && updateByKey(session, {"consultingStatus"});
}

bool SessionStorage::updateDraft(const SessionModel& session)
{
    return !session.sessionID.empty() && updateByKey(session, {"draftContent", "draftDate"});
}

bool SessionStorage::updateLastMessageChanges(const SessionModel& before, const SessionModel& after)
{
    std::vector<std::string> columns;
    appendLastMessageColumns(lastMessageGroups(before, after), columns);
    return columns.empty() || updateByKey(after, columns);
}

bool SessionStorage::updateLastMessageChanges(const std::vector<SessionModel>& before, std::vector<SessionModel> after)
{
    if (before.size() != after.size())
        return false;
    std::vector<unsigned> groups(after.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        groups[i] = lastMessageGroups(before[i], after[i]);
    return updateInGroups(std::move(after), groups, &appendLastMessageColumns, false);
}

bool SessionStorage::updateLastTimestamp(const SessionModel& session)
{
    return updateByKey(session, {"lastTimestamp", "orderByDate"});
}

bool SessionStorage::updateTopTimestamp(const SessionModel& session)
{
    return !session.sessionID.empty() && updateByKey(session, {"topTimestamp"});
}

bool SessionStorage::updateUnreadCount(int unreadCount, int sessionType, const std::string& sessionID)
{
    if (sessionID.empty())
        return false;
    SessionModel session;
    session.sessionType = sessionType;
    session.sessionID = sessionID;
    session.unreadCount = unreadCount;
    return updateByKey(session, {"unreadCount"});
}

bool SessionStorage::updateOwnerType(const SessionModel& session)
{
    return updateByKey(session, {"ownerType"});
}

bool SessionStorage::updateTagInfo(const SessionModel& session)
{
    return updateByKey(session, {"tagInfo"});
}

bool SessionStorage::updateSessionStatus(const SessionStatus& status)
{
    return !status.sessionID.empty() && db::updateRow(*this, status, {}, kKey);
}

bool SessionStorage::updateConsultInfos(const std::vector<SessionModel>& sessions)
{
    return updateListByKey(sessions,
                           {"sid", "incomingTime", "replyType", "noReplyTime", "replyTime", "consultFlag",
                            "consultMask", "customerSendTime", "extInfo", "consultingStatus"},
                           true);
}

bool SessionStorage::updateConsultInfoChanges(const std::vector<SessionModel>& before,
                                              std::vector<SessionModel> after)
{
    if (before.size() != after.size())
        return false;
    std::vector<unsigned> groups(after.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        groups[i] = changedGroups(kConsultInfoFields, before[i], after[i]);
    return updateInGroups(std::move(after), groups, [](unsigned changed, std::vector<std::string>& columns) {
        appendColumns(kConsultInfoFields, changed, columns);
    }, true);
}

bool SessionStorage::updateInGroups(std::vector<SessionModel> rows, const std::vector<unsigned>& groups,
                                    void (*columnsOf)(unsigned, std::vector<std::string>&), bool wholeOrNothing)
{
    std::vector<std::string> columns;
    const auto write = [&](const std::vector<SessionModel>& list) {
        if (columns.empty() || updateListByKey(list, columns, false))
            return true;
        if (wholeOrNothing)
            return false;
        // A row that cannot be written leaves the others of its statement to be written alone.
        bool all = true;
        for (const SessionModel& row : list)
            all = updateByKey(row, columns) && all;
        return all;
    };
    // A received batch's rows mostly change the same columns.
    if (!rows.empty() && std::all_of(groups.begin(), groups.end(), [&](unsigned g) { return g == groups[0]; })) {
        columnsOf(groups[0], columns);
        return write(rows);
    }
    // Distinct rows, so the order of their statements leaves the same file.
    std::map<unsigned, std::vector<SessionModel>> byGroups;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (groups[i] != 0)
            byGroups[groups[i]].push_back(std::move(rows[i]));
    bool all = true;
    for (const auto& changed : byGroups) {
        columns.clear();
        columnsOf(changed.first, columns);
        all = write(changed.second) && all;
        if (!all && wholeOrNothing)
            return false;
    }
    return all;
}

bool SessionStorage::updateTagInfos(const std::vector<SessionModel>& sessions)
{
    return updateListByKey(sessions, {"tagInfo"}, true);
}

bool SessionStorage::updateTopAndShield(const std::vector<SessionModel>& sessions)
{
    return updateListByKey(sessions, {"topTimestamp", "isShield"}, true);
}

bool SessionStorage::updateSessionStatuses(const std::vector<SessionStatus>& statuses)
{
    return !statuses.empty() && db::updateRows(*this, statuses, {}, kKey, true);
}

// --- Updates by condition ----------------------------------------------------------------------

bool SessionStorage::clearOtherConsultFlags(const std::string& sessionID)
{
    const SessionModel cleared;
    return db::updateRow(*this, cleared, {"consultFlag"},
                         "sessionType=? and replyType<>?  and replyType<>? and replyType<>? and consultFlag<>? and "
                         "sessionID<>?",
                         kConsultation, 0, 1, 7, 0, sessionID);
}

bool SessionStorage::clearRepliedConsultFlags(u64 time, const std::string& sessionID)
{
    if (time == 0)
        return false;
    const SessionModel cleared;
    return db::updateRow(*this, cleared, {"consultFlag"},
                         "sessionType=? and replyType<>?  and replyType<>? and replyType<>? and consultFlag<>? and "
                         "incomingTime<=? and replyTime<=? and sessionID<>?",
                         kConsultation, 0, 1, 7, 0, time, time, sessionID);
}

bool SessionStorage::clearConsultFlags(u64 time)
{
    const SessionModel cleared;
    if (time == 0)
        return db::updateRow(*this, cleared, {"consultFlag"}, "sessionType=? and consultFlag<>?", kConsultation, 0);
    return db::updateRow(*this, cleared, {"consultFlag"}, "sessionType=? and consultFlag<>? and (incomingTime<?)",
                         kConsultation, 0, time);
}

bool SessionStorage::updateOrderByDate()
{
    return db::executeUpdateSQL(
        *this, "update SessionModel set orderByDate=lastTimestamp where sessionType=? and orderByDate<lastTimestamp;",
        kConsultation);
}

bool SessionStorage::clearUnreadCounts()
{
    const SessionModel cleared;
    return db::updateRow(*this, cleared, {"unreadCount"}, "unreadCount>?", 0);
}

bool SessionStorage::resetTopAndShield()
{
    const SessionModel cleared;
    return db::updateRow(*this, cleared, {"topTimestamp", "isShield"}, std::string());
}

// --- Transactions ------------------------------------------------------------------------------

bool SessionStorage::saveSessionLog(const std::vector<SessionModel>& updates, const std::vector<SessionModel>& inserts)
{
    if (updates.empty() && inserts.empty())
        return false;
    return runInTransaction([&] {
        if (!updates.empty() &&
            !updateListByKey(updates,
                             {"lastReadMid", "lastTimestamp", "replyTime", "sid", "incomingTime", "replyType",
                              "noReplyTime", "consultFlag", "orderByDate"},
                             false))
            return false;
        return inserts.empty() || db::insertRows(*this, inserts, false);
    });
}

bool SessionStorage::saveSessionList(const std::vector<SessionModel>& deletes, const std::vector<SessionModel>& updates,
                                     const std::vector<SessionModel>& inserts)
{
    if (deletes.empty() && updates.empty() && inserts.empty())
        return false;
    return runInTransaction([&] {
        if (!deletes.empty() && !db::deleteRows(*this, deletes, kKey, false))
            return false;
        if (!updates.empty() &&
            !updateListByKey(updates, {"lastMid", "lastReadMid", "isShield", "topTimestamp", "lastTimestamp",
                                       "orderByDate"},
                             false))
            return false;
        return inserts.empty() || db::insertRows(*this, inserts, false);
    });
}

} // namespace session
