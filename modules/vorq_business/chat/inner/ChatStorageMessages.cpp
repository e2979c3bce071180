// The message rows of chat.db.

#include "ChatStorage.h"

#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_database/inner/TableRows.h"
#include "vorq_database/inner/TextList.h"

namespace chat {

namespace {

using Columns = std::vector<std::string>;

// The isRemoved value that the lists for display ask for. Lookups by msgID or mid, the plain
// counts and localMids do not ask for it, so removed rows do turn up there.
const int kVisible = 0;
// A contentType. Together with extraVal1 it tells the kinds of notices apart.
const int kSystemNotice = 256;
const int kRevokeNotice = 1; // extraVal1 of a system notice that stands for a revoked message
// The largest signed 64-bit number, which is also the largest integer SQLite can store, so
// "timestamp <= ?" holds for every stored time and needs no second form of the query.
const u64 kNoUpperBound = 9223372036854775807ull;

const Columns& byMsgID()
{
    static const Columns keys{"msgID"};
    return keys;
}

// Shared by the updates of one message. Only the named columns are written, so the other fields of
// the message may be left at their defaults; msgID must be set, as it picks the row.
bool updateByMsgID(ChatStorage& db, const ChatMessageModel& message, const Columns& columns)
{
    if (!db.isOpen() || message.msgID.empty())
        return false;
    return db::updateRow(db, message, columns, byMsgID());
}

// An empty list gives false, just as a closed database does, so callers that may have nothing to
// update should check first.
bool updateListByMsgID(ChatStorage& db, const std::vector<ChatMessageModel>& messages, const Columns& columns)
{
    if (!db.isOpen() || messages.empty())
        return false;
    return db::updateRows(db, messages, columns, byMsgID(), true);
}

// Takes a long long so that both int and unsigned counts fit without wrapping.
std::string limitText(long long count)
{
    return "limit " + std::to_string(count);
}

// The stored rows of a page (see pageMessages).
bool pageRows(ChatStorage& store, int type, u64 bound, bool older, const char* order, const std::string& limit,
              u64 sessionNumber, std::vector<ChatMessageModel>& out)
{
    // The time bound is inclusive in both directions, so a page asked from a message's own
    // timestamp contains that message again. The contentType conditions here and below are
    // repeated in the filter of pageMessages and must change together with it.
    if (type == 1)
        return db::queryRows(store, out, {},
                             older ? "sessionNumber=? and timestamp <= ?  and isRemoved=? and contentType=?"
                                   : "sessionNumber=? and timestamp >= ? and isRemoved=? and contentType=?",
                             "", order, limit, sessionNumber, bound, kVisible, 5);
    if (type == 2)
        return db::queryRows(
            store, out, {},
            older ? "sessionNumber=? and timestamp <= ? and isRemoved=? and (contentType=? or contentType=?)"
                  : "sessionNumber=? and timestamp >= ? and isRemoved=? and (contentType=? or contentType=?)",
            "", order, limit, sessionNumber, bound, kVisible, 3, 6);
    // Any other type means no condition on contentType.
    return db::queryRows(store, out, {},
                         older ? "sessionNumber=? and timestamp <= ? and isRemoved=?"
                               : "sessionNumber=? and timestamp >= ? and isRemoved=?",
                         "", order, limit, sessionNumber, bound, kVisible);
}

} // namespace

// --- Inserts -------------------------------------------------------------------------

bool ChatStorage::insertMessage(const ChatMessageModel& message)
{
    // A message without a session or a msgID could not be found again by most of the reads below,
    // so it is refused before the database is asked.
    if (!isOpen() || message.sessionNumber == 0 || message.msgID.empty())
        return false;
    return db::insertRow(*this, message);
}

bool ChatStorage::insertMessages(const std::vector<ChatMessageModel>& messages)
{
    // Nothing to insert counts as failure here, unlike the empty lists of messagesWithMsgIDs and
    // unreadRows.
    if (!isOpen() || messages.empty())
        return false;
    return db::insertRows(*this, messages, true);
}

// Differs from insertMessage in accepting a sessionNumber of 0.
bool ChatStorage::insertProbeMessage(const ChatMessageModel& message)
{
    if (!isOpen() || message.msgID.empty())
        return false;
    return db::insertRow(*this, message);
}

// --- Single rows ---------------------------------------------------------------------

std::shared_ptr<ChatMessageModel> ChatStorage::messageWithMsgID(const std::string& msgID)
{
    if (!isOpen() || msgID.empty())
        return nullptr;
    // A kept row is newer than the stored one, or the file has none yet, so it goes first. Inside
    // a write keptMessage gives null and the stored row is read.
    if (std::shared_ptr<ChatMessageModel> kept = keptMessage(msgID))
        return kept;
    return db::queryRow<ChatMessageModel>(*this, {}, "msgID=?", msgID);
}

// Adds the stored messages to out under their msgIDs. A msgID that is not stored simply has no
// entry, and entries already in out are not replaced. Kept rows are not consulted.
bool ChatStorage::messagesWithMsgIDs(const std::vector<std::string>& msgIDs,
                                     std::map<std::string, ChatMessageModel>& out)
{
    if (!isOpen())
        return false;
    if (msgIDs.empty())
        return true;
    // Asked for each session of every received batch: the list drives a walk of the
    // msgID index, where "msgID in (...)" would build a temporary table of it each time.
    std::vector<ChatMessageModel> rows;
    // Read into a local list first, so a failed query leaves out untouched.
    if (!db::queryRowsSQL(*this, rows,
                          std::string("SELECT m.* FROM ") + db::kListedTexts
                              + " AS listed CROSS JOIN ChatMessageModel AS m ON m.msgID = listed.value",
                          db::listedTexts(msgIDs)))
        return false;
    // Like messageWithMsgID, the first row of a msgID stored twice.
    for (ChatMessageModel& row : rows)
        out.emplace(row.msgID, std::move(row));
    return true;
}

// The return value says whether the question could be answered, and any holds the answer. A caller
// must not take any == false for "not stored" when the method returned false.
bool ChatStorage::storesAnyMsgID(const std::vector<std::string_view>& msgIDs, bool& any)
{
    any = false;
    if (!isOpen())
        return false;
    if (msgIDs.empty())
        return true;
    // The constant 1 and the limit of one row let the query stop at the first match without
    // reading a message.
    auto rs = db::querySQL(*this,
                           std::string("SELECT 1 FROM ") + db::kListedTexts
                               + " AS listed CROSS JOIN ChatMessageModel AS m ON m.msgID = listed.value LIMIT 1",
                           db::listedTextViews(msgIDs));
    if (!rs)
        return false;
    // moveToNext gives false both at the end and on an error; hasError tells the two apart.
    any = rs->moveToNext();
    return !rs->hasError();
}

// Mids are looked up within a session, so both numbers are needed; a 0 in either gives null
// without a query.
std::shared_ptr<ChatMessageModel> ChatStorage::messageWithMid(u64 sessionNumber, u64 mid)
{
    if (!isOpen() || sessionNumber == 0 || mid == 0)
        return nullptr;
    return db::queryRow<ChatMessageModel>(*this, {}, "sessionNumber=? and mid=?", sessionNumber, mid);
}

std::shared_ptr<ChatMessageModel> ChatStorage::lastVisibleMessage(u64 sessionNumber)
{
    if (!isOpen() || sessionNumber == 0)
        return nullptr;
    // Asked for every session of every received batch: the newest time comes straight
    // from the index, a count says whether a later mid shares it, and only then are the
    // messages of that time ordered by mid (an order over both columns would sort, with a
    // temporary tree, every time). One row is read at a time: a list of two of these
    // large rows is an allocation that has the heap sort all its freed chunks first.
    const char* const visible = "sessionNumber=? and isRemoved=? and timestamp>=? and (msgFlag&? != ?)";
    std::shared_ptr<ChatMessageModel> newest =
        db::queryOrderedRow<ChatMessageModel>(*this, {}, visible, "order by timestamp desc", sessionNumber, kVisible,
                                              0, 4, 4);
    // If mids 7 and 9 share the newest time and the first query happened on 7, the count finds 9
    // and the last query fetches it. If it happened on 9, the count is 0 and that row is returned
    // without another read.
    if (!newest ||
        db::countRows<ChatMessageModel>(*this, "sessionNumber=? and isRemoved=? and timestamp=? and mid>? and "
                                               "(msgFlag&? != ?)",
                                        sessionNumber, kVisible, newest->timestamp, newest->mid, 4, 4) == 0)
        return newest;
    // Repeats the conditions of the first query with the time now fixed, so it chooses only among
    // the messages that share it.
    return db::queryOrderedRow<ChatMessageModel>(*this, {},
                                                 "sessionNumber=? and isRemoved=? and timestamp=? and (msgFlag&? != ?)",
                                                 "order by mid desc", sessionNumber, kVisible, newest->timestamp, 4, 4);
}

// Counts from the timestamp on, that time included, and counts removed messages as well.
int ChatStorage::countMessagesSince(u64 sessionNumber, u64 timestamp)
{
    if (!isOpen() || sessionNumber == 0)
        return 0;
    return db::countRows<ChatMessageModel>(*this, "sessionNumber=? and timestamp>=?", sessionNumber, timestamp);
}

// --- Lists ---------------------------------------------------------------------------

bool ChatStorage::messagesBefore(u64 sessionNumber, u64 timestamp, int count, std::vector<ChatMessageModel>& out)
{
    // Reads a page backwards from the timestamp, that time included, newest first. A timestamp of
    // 0 starts at the newest message, and a count of 0 or less means 15.
    if (!isOpen() || sessionNumber == 0)
        return false;
    const int limit = count > 0 ? count : 15;
    const char* order = "order by timestamp desc,mid desc";
    // The page is appended to out. Its start is remembered so that mergeKept reorders and cuts
    // this page alone.
    const std::size_t before = out.size();
    const bool read = timestamp == 0
        ? db::queryRows(*this, out, {}, "sessionNumber=? and isRemoved=? ", "", order, "limit ?", sessionNumber,
                        kVisible, limit)
        : db::queryRows(*this, out, {}, "sessionNumber=? and isRemoved=?  and timestamp <= ? ", "", order,
                        "limit ?", sessionNumber, kVisible, timestamp, limit);
    // The range repeats the condition of the query used: 0 up to the timestamp, or without an
    // upper bound when it is 0. After a failed read nothing is merged, so a caller does not get
    // kept rows that look like a full page.
    if (read)
        mergeKept(sessionNumber, 0, timestamp == 0 ? kNoUpperBound : timestamp, std::size_t(limit), true, nullptr, out,
                  before);
    return read;
}

bool ChatStorage::messagesAfter(u64 sessionNumber, u64 timestamp, int count, std::vector<ChatMessageModel>& out)
{
    // Here a timestamp of 0 is refused, while messagesBefore takes it as "from the newest".
    if (!isOpen() || sessionNumber == 0 || timestamp == 0)
        return false;
    const int limit = count > 0 ? count : 15;
    const std::size_t before = out.size();
    // Ascending, so the limit keeps the messages nearest to the timestamp and not the newest ones
    // of the session.
    const bool read = db::queryRows(*this, out, {}, "sessionNumber=? and isRemoved=?  and timestamp >= ? ", "",
                                    "order by timestamp asc,mid asc", "limit ?", sessionNumber, kVisible, timestamp,
                                    limit);
    if (read)
        mergeKept(sessionNumber, timestamp, kNoUpperBound, std::size_t(limit), false, nullptr, out, before);
    return read;
}

bool ChatStorage::pageMessages(u64 sessionNumber, int type, u64 timestamp, unsigned int count, bool older,
                               std::vector<ChatMessageModel>& out)
{
    if (!isOpen() || sessionNumber == 0)
        return false;
    // A count above 100 is not cut to 100 but falls back to 20: 100 stays 100, 101 becomes 20. A
    // count of 0 gives an empty page.
    const std::string limit = limitText(count > 100 ? 20 : count);
    // With older set, 0 means from the newest message. Without it 0 stays 0, and the page starts
    // at the oldest.
    const u64 bound = older && timestamp == 0 ? kNoUpperBound : timestamp;
    const char* order = older ? "order by timestamp desc,mid desc" : "order by timestamp asc,mid asc";
    const std::size_t before = out.size();
    const bool read = pageRows(*this, type, bound, older, order, limit, sessionNumber, out);
    // The limit repeats the fallback to 20. With the raw count, kept rows could make the page
    // longer than the query allows.
    if (read)
        mergeKept(sessionNumber, older ? 0 : bound, older ? bound : kNoUpperBound, count > 100 ? 20 : count, older,
                  [type](const ChatMessageModel& m) {
                      // The same choice as in pageRows: type 1 takes contentType 5, type 2 takes 3
                      // and 6, and any other type takes all.
                      return type == 1 ? m.contentType == 5
                                       : type != 2 || m.contentType == 3 || m.contentType == 6;
                  },
                  out, before);
    return read;
}


// Splits the media of a session at the timestamp: before takes the strictly earlier ones, at most
// 20, and otherwise all from that time on are read, without a limit. Two calls with the same
// timestamp therefore never give the same stored message twice. Both lists come newest first.
bool ChatStorage::mediaMessages(u64 sessionNumber, u64 timestamp, bool before, bool withVideo,
                                std::vector<ChatMessageModel>& out)
{
    if (!isOpen() || sessionNumber == 0)
        return false;
    std::string where = before ? "sessionNumber=? and timestamp < ? and isRemoved=?"
                               : "sessionNumber=? and timestamp >= ? and isRemoved=?";
    const char* order = "order by timestamp desc,mid desc";
    const char* limit = before ? "limit 20" : "";
    // The contentType term is added at the end, so its values must also come last among the bound
    // arguments.
    if (withVideo)
        return db::queryRows(*this, out, {}, where + "  and (contentType=? or contentType=?)", "", order, limit,
                             sessionNumber, timestamp, kVisible, 3, 6);
    return db::queryRows(*this, out, {}, where + " and contentType=?", "", order, limit, sessionNumber, timestamp,
                         kVisible, 3);
}

// A count of 0 or less means one message. The order is by time alone, so messages of the same time
// come in no fixed order.
bool ChatStorage::lastMessages(u64 sessionNumber, int count, std::vector<ChatMessageModel>& out)
{
    if (!isOpen() || sessionNumber == 0)
        return false;
    return db::queryRows(*this, out, {}, "sessionNumber=? and isRemoved=?", "", "order by timestamp desc",
                         limitText(count > 0 ? count : 1), sessionNumber, kVisible);
}

// Fills only the five columns named, and the other fields of the rows keep their defaults, msgID
// among them, so these rows cannot be passed to the updates by msgID. The timestamp itself is
// excluded, and a count of 0 or less means 10.
bool ChatStorage::messagesSinceForRead(u64 sessionNumber, u64 timestamp, int count,
                                       std::vector<ChatMessageModel>& out)
{
    if (!isOpen() || sessionNumber == 0)
        return false;
    return db::queryRows(*this, out, {"contentType", "direction", "isRead", "msgFlag", "extraVal1"},
                         "sessionNumber=? and timestamp > ? and isRemoved=?", "", "order by timestamp desc",
                         limitText(count > 0 ? count : 10), sessionNumber, timestamp, kVisible);
}

// Both ends of the mid range are included, and the timestamp is a lower bound on top of it.
bool ChatStorage::outgoingMessagesInMidRange(u64 sessionNumber, u64 timestamp, u64 fromMid, u64 toMid,
                                             std::vector<ChatMessageModel>& out)
{
    if (!isOpen() || sessionNumber == 0)
        return false;
    // The direction is written into the text: only then can the partial index of the
    // outgoing messages serve (asked for every received batch of an open consultation).
    static const std::string condition = "sessionNumber=? and isRemoved=? and direction=" + std::to_string(DirectionOut)
                                         + " and timestamp >= ? and mid>=? and mid <=? ";
    return db::queryRows(*this, out, {}, condition, "", "order by timestamp desc", "", sessionNumber, kVisible,
                         timestamp, fromMid, toMid);
}

// Goes over all sessions, oldest first and without a limit.
bool ChatStorage::messagesWithStatus(int status, std::vector<ChatMessageModel>& out)
{
    if (!isOpen())
        return false;
    return db::queryRows(*this, out, {}, "isRemoved=? and status=?", "", "order by timestamp asc", "", kVisible,
                         status);
}

// Takes the highest mids above the given one, which is itself excluded. The count is passed on as
// it is: 0 gives no rows, and SQLite reads a negative limit as none.
bool ChatStorage::unreadMessages(u64 sessionNumber, u64 mid, int count, std::vector<ChatMessageModel>& out)
{
    if (!isOpen() || sessionNumber == 0)
        return false;
    return db::queryRows(*this, out, {"senderAppID", "senderPin", "direction", "msgID", "mid", "msgFlag", "timestamp"},
                         "sessionNumber=? and isRemoved=? and isRead=? and mid>?", "", "order by mid desc", "limit ?",
                         sessionNumber, kVisible, 0, mid, count);
}

// Sums up the messages unreadMessages would list for the same arguments. With unread mids 5, 6, 8
// and 9, a mid of 5 and a count of 2, the inner select takes 9 and 8, so count is 2 and lowestMid
// is 8, not 6.
ChatStorage::UnreadSummary ChatStorage::unreadSummary(u64 sessionNumber, u64 mid, int count)
{
    UnreadSummary summary;
    if (!isOpen() || sessionNumber == 0)
        return summary;
    // Asked after every received batch of a session: counted where they lie, with no row
    // made of any of them.
    static const std::string sql = "select count(*), min(mid), max(msgFlag&?) from (select mid, msgFlag from "
        + db::detail::tableNameOf<ChatMessageModel>()
        + " where sessionNumber=? and isRemoved=? and isRead=? and mid>? order by mid desc limit ?);";
    // The flag is bound first because its placeholder stands in the outer select, ahead of those
    // in the inner one.
    std::shared_ptr<ResultSet> rs = db::querySQL(*this, sql, MsgFlag::MentionsMe, sessionNumber, kVisible, 0, mid, count);
    // An aggregate without grouping gives one row even when nothing matches, then with a count of
    // 0.
    if (rs && rs->moveToNext()) {
        summary.count = rs->optInt32(0);
        summary.lowestMid = rs->optUInt64(1);
        // The largest masked value is nonzero as soon as one of the counted messages has the flag.
        summary.mentionsMe = rs->optUInt64(2) != 0;
    }
    return summary;
}

// The time range includes from but not to, so adjoining ranges share no message. Only notices with
// an expireTime above 0 are taken, and isRemoved is not looked at.
bool ChatStorage::replyMessages(u64 sessionNumber, u64 from, u64 to, int extraVal1, std::vector<ChatMessageModel>& out)
{
    if (!isOpen() || sessionNumber == 0)
        return false;
    return db::queryRows(*this, out, {},
                         "sessionNumber=? and timestamp>=? and timestamp<? and contentType=? and extraVal1=? and "
                         "expireTime>?",
                         "", "order by timestamp desc", "", sessionNumber, from, to, kSystemNotice, extraVal1, 0);
}

bool ChatStorage::searchMessages(u64 sessionNumber, const std::string& keyword, int count,
                                 std::vector<ChatMessageModel>& out)
{
    if (!isOpen())
        return false;
    // A row is left out only if it is a system notice and its extraVal1 is 1: a notice with
    // extraVal1 2 stays, and so does a message of another contentType with extraVal1 1. The escape
    // clause makes a backslash in the pattern take the % or _ after it literally.
    return db::queryRows(*this, out, {},
                         "sessionNumber = ? and isRemoved=? and (contentType<>? or extraVal1<>?) and "
                         "content like ? escape '\\'",
                         "", " order by timestamp desc ", count > 0 ? " " + limitText(count) : std::string(),
                         sessionNumber, kVisible, kSystemNotice, kRevokeNotice, db::containsPattern(keyword));
}

// Lists mids from the highest down, with only mid and isRemoved set in each row. A beforeMid of 0
// starts at the top, and a count below 1 means 40.
bool ChatStorage::localMids(u64 sessionNumber, u64 beforeMid, int count, std::vector<ChatMessageModel>& out)
{
    if (!isOpen() || sessionNumber == 0)
        return false;
    const int limit = count < 1 ? 40 : count;
    // DISTINCT works on the pair, so a mid stored both as removed and as visible gives two rows,
    // and both count towards the limit.
    const std::string select = "select DISTINCT mid,isRemoved from ChatMessageModel where sessionNumber=? and mid>0 ";
    std::shared_ptr<ResultSet> rs =
        beforeMid != 0
            ? db::querySQL(*this, select + " and mid<?  order by mid desc limit ? ", sessionNumber, beforeMid, limit)
            : db::querySQL(*this, select + " order by mid desc limit ? ", sessionNumber, limit);
    if (!rs)
        return false;
    while (rs->moveToNext()) {
        out.emplace_back();
        out.back().mid = rs->optUInt64(0);
        out.back().isRemoved = rs->optInt32(1);
    }
    return true;
}

// Searches all sessions in one query that joins each message to its session, so no further read is
// needed for each hit. The messages go to out, newest first, and their sessions to the map by
// sessionNumber. Only the columns selected here are filled in either.
bool ChatStorage::searchSessionMessages(const std::string& keyword, int count,
                                        std::map<u64, LocalSessionModel>& sessions,
                                        std::vector<ChatMessageModel>& out)
{
    if (!isOpen())
        return false;
    // The reads below go by position, so a column added or moved here shifts the numbers there.
    // The left join keeps messages whose session has no row.
    std::string sql = "select s.sessionType, s.sessionID, s.sessionNumber, s.venderID, s.ownerType, s.ownerAppID, "
                      "s.ownerPin, m.contentType, m.content, m.senderAppID, m.senderPin, m.msgID, m.timestamp "
                      "from ChatMessageModel m left join LocalSessionModel s on m.sessionNumber = s.sessionNumber "
                      "where m.isRemoved=? and (m.contentType<>? or m.extraVal1<>?) and m.content like ? escape '\\' "
                      "order by m.timestamp desc ";
    if (count > 0)
        sql += " " + limitText(count);
    std::shared_ptr<ResultSet> rs =
        db::querySQL(*this, sql, kVisible, kSystemNotice, kRevokeNotice, db::containsPattern(keyword));
    if (!rs)
        return false;
    while (rs->moveToNext()) {
        const u64 number = rs->optUInt64(2);
        // Many hits share a session, so it is filled at its first hit only. A session the caller
        // already had in the map is left as it was.
        if (sessions.find(number) == sessions.end()) {
            LocalSessionModel& session = sessions[number];
            session.sessionType = rs->optInt32(0);
            session.sessionID = rs->optString(1);
            session.sessionNumber = number;
            session.venderID = rs->optString(3);
            session.ownerType = rs->optInt32(4);
            session.ownerAppID = rs->optString(5);
            session.ownerPin = rs->optString(6);
        }
        out.emplace_back();
        ChatMessageModel& message = out.back();
        message.sessionNumber = number;
        message.contentType = rs->optInt32(7);
        message.content = rs->optString(8);
        message.senderAppID = rs->optString(9);
        message.senderPin = rs->optString(10);
        message.msgID = rs->optString(11);
        message.timestamp = rs->optUInt64(12);
    }
    return true;
}

// --- Counts --------------------------------------------------------------------------

int ChatStorage::messageCountInRange(u64 sessionNumber, u64 from, u64 to)
{
    // Both ends are included, and removed messages count too. A closed database gives 0, which a
    // caller cannot tell from an empty range.
    if (!isOpen())
        return 0;
    return db::countRows<ChatMessageModel>(*this, "sessionNumber=? and timestamp>=? and timestamp<=?", sessionNumber,
                                           from, to);
}

// Over all sessions, with the timestamp included. messageCountBefore excludes it, so for one
// nonzero timestamp the two counts together cover each message once.
int ChatStorage::messageCountSince(u64 timestamp)
{
    if (!isOpen())
        return 0;
    return db::countRows<ChatMessageModel>(*this, "timestamp>=?", timestamp);
}

// Uses the same condition as deleteMessagesBefore, so it tells how many stored messages that call
// would delete.
int ChatStorage::messageCountBefore(u64 timestamp)
{
    if (!isOpen() || timestamp == 0)
        return 0;
    return db::countRows<ChatMessageModel>(*this, "timestamp<?", timestamp);
}

// --- Updates -------------------------------------------------------------------------

bool ChatStorage::updateSendResult(const ChatMessageModel& message)
{
    // The same columns as updateMessageStatus plus msgFlag, so the flag in the message given must
    // be current, or it overwrites the stored one.
    static const Columns columns{"status", "mid", "timestamp", "revokeTimestamp", "msgFlag"};
    return updateByMsgID(*this, message, columns);
}

bool ChatStorage::updateMessageStatus(const ChatMessageModel& message)
{
    // Leaves msgFlag out, so the stored flag survives whatever the message given holds.
    static const Columns columns{"status", "mid", "timestamp", "revokeTimestamp"};
    return updateByMsgID(*this, message, columns);
}

bool ChatStorage::updateMessageMid(const ChatMessageModel& message)
{
    static const Columns columns{"mid"};
    return updateByMsgID(*this, message, columns);
}

bool ChatStorage::updateMessageContent(const ChatMessageModel& message)
{
    // extraStr2 is written along with the content, so both must be set in the message even if only
    // one has changed.
    static const Columns columns{"content", "extraStr2"};
    return updateByMsgID(*this, message, columns);
}

bool ChatStorage::updateMessageExtraStr1(const ChatMessageModel& message)
{
    static const Columns columns{"extraStr1"};
    return updateByMsgID(*this, message, columns);
}

bool ChatStorage::updateMessageExtraStr3(const ChatMessageModel& message)
{
    static const Columns columns{"extraStr3"};
    return updateByMsgID(*this, message, columns);
}

bool ChatStorage::updateMessageExtraStr4(const ChatMessageModel& message)
{
    static const Columns columns{"extraStr4"};
    return updateByMsgID(*this, message, columns);
}

bool ChatStorage::updateMessageExtraStr0And1(const ChatMessageModel& message)
{
    static const Columns columns{"extraStr0", "extraStr1"};
    return updateByMsgID(*this, message, columns);
}

bool ChatStorage::updateMessageExtraVals(const ChatMessageModel& message)
{
    static const Columns columns{"extraVal1", "extraVal2", "extraVal3"};
    return updateByMsgID(*this, message, columns);
}

bool ChatStorage::updateImageProperty(const ChatMessageModel& message)
{
    // Overlaps with updateMessageExtraStr1 and updateMessageExtraVals, but extraVal1 is not
    // written here.
    static const Columns columns{"fileSize", "extraStr1", "extraVal2", "extraVal3"};
    return updateByMsgID(*this, message, columns);
}

bool ChatStorage::updateMessageRecommend(const ChatMessageModel& message)
{
    static const Columns columns{"recommendMsg"};
    return updateByMsgID(*this, message, columns);
}

bool ChatStorage::updateMessageFlag(const ChatMessageModel& message)
{
    static const Columns columns{"msgFlag"};
    return updateByMsgID(*this, message, columns);
}

bool ChatStorage::updateMessageRisk(const ChatMessageModel& message)
{
    // Writes the whole msgFlag, not single bits, so the caller must start from the stored flag.
    static const Columns columns{"msgFlag", "riskData"};
    return updateByMsgID(*this, message, columns);
}

bool ChatStorage::updateMessageChatInfo(const ChatMessageModel& message)
{
    static const Columns columns{"chatInfo"};
    // An empty chatInfo is refused, so this method cannot erase one that is stored.
    if (!isOpen() || message.chatInfo.empty())
        return false;
    return db::updateRow(*this, message, columns, byMsgID());
}

// Builds a message with just the key and the one value. That is enough, as the other fields are
// not among the columns written.
bool ChatStorage::updateMessageLocalData(const std::string& msgID, const std::string& localData)
{
    static const Columns columns{"localData"};
    ChatMessageModel message;
    message.msgID = msgID;
    message.localData = localData;
    return updateByMsgID(*this, message, columns);
}

// Works like updateMessageLocalData, for callers that have a msgID and no message at hand.
bool ChatStorage::updateMessageExtraVal2(const std::string& msgID, int value)
{
    static const Columns columns{"extraVal2"};
    ChatMessageModel message;
    message.msgID = msgID;
    message.extraVal2 = value;
    return updateByMsgID(*this, message, columns);
}

// Finds its rows by extraStr2 and not by msgID. An empty extraStr2 is refused, since the condition
// below could not match any row with it.
bool ChatStorage::updateExtraVal2ByExtraStr2(const ChatMessageModel& message)
{
    static const Columns columns{"extraVal2"};
    if (!isOpen() || message.extraStr2.empty())
        return false;
    // The second term is the partial index's own condition, so that the index serves.
    return db::updateRow(*this, message, columns, "extraStr2=? and extraStr2 <> ''", message.extraStr2);
}

// Marks only system notices as read, from the timestamp on; other messages are marked by
// readMessagesInMidRange.
bool ChatStorage::readMessagesSince(u64 sessionNumber, u64 timestamp)
{
    static const Columns columns{"isRead"};
    if (!isOpen())
        return false;
    ChatMessageModel read;
    read.isRead = 1;
    // Asking for isRead=0 keeps rows that are already read from being written again.
    return db::updateRow(*this, read, columns, "sessionNumber=? and timestamp>=? and isRead=?  and contentType=?",
                         sessionNumber, timestamp, 0, kSystemNotice);
}

// Marks the messages of a mid range, both ends included, as read. With read given, the rowids of
// the rows changed are appended to it, and unreadRows can use them to take back exactly this
// change without touching messages that were read before.
bool ChatStorage::readMessagesInMidRange(u64 sessionNumber, u64 fromMid, u64 toMid, std::vector<i64>* read)
{
    static const Columns columns{"isRead"};
    if (!isOpen())
        return false;
    // Nobody asks which rows change, so a plain update is enough.
    if (!read) {
        ChatMessageModel row;
        row.isRead = 1;
        return db::updateRow(*this, row, columns, "sessionNumber=? and isRead=? and mid>=? and mid<=?", sessionNumber,
                             0, fromMid, toMid);
    }
    // Mostly none of them is unread: asked first, as cheaply as the plain update would
    // find that, so that the update that tells its rows runs only when it has some.
    if (db::countRows<ChatMessageModel>(*this, "sessionNumber=? and isRead=? and mid>=? and mid<=?", sessionNumber, 0,
                                        fromMid, toMid) == 0)
        return true;
    // Every change is made at the first step; the rows it changed follow.
    static const std::string sql = "update " + db::detail::tableNameOf<ChatMessageModel>()
        + " set isRead=1 where sessionNumber=? and isRead=? and mid>=? and mid<=? returning rowid;";
    std::shared_ptr<ResultSet> rs = db::querySQL(*this, sql, sessionNumber, 0, fromMid, toMid);
    if (!rs)
        return false;
    while (rs->moveToNext())
        read->push_back(rs->optInt64(0));
    // The loop also ends on an error, so the result depends on hasError and not on the number of
    // rowids read.
    return !rs->hasError();
}

// The reverse of readMessagesInMidRange, by the rowids it gave. An empty list is a success, as
// there is nothing to take back.
bool ChatStorage::unreadRows(const std::vector<i64>& rowids)
{
    if (rowids.empty())
        return true;
    // The rowids go in as one list argument, so the text is the same for any number of them and
    // can be built once.
    static const std::string sql = "update " + db::detail::tableNameOf<ChatMessageModel>()
        + " set isRead=0 where rowid in " + db::kListedTexts + ";";
    return db::executeUpdateSQL(*this, sql, db::listedNumbers(rowids));
}

bool ChatStorage::updateRevokedMessage(const std::vector<ChatMessageModel>& messages)
{
    // The content is not among these columns, so it stays in the row. Once contentType and
    // extraVal1 say that the row is a revoke notice, the searches leave it out.
    static const Columns columns{"isRead",    "revokeTimestamp", "expireTime", "contentType",
                                 "extraVal1", "extraVal2",       "revokePin",  "extraStr4"};
    return updateListByMsgID(*this, messages, columns);
}

// Writes expireTime alone, for several messages in one call.
bool ChatStorage::updateMessageExpireTime(const std::vector<ChatMessageModel>& messages)
{
    static const Columns columns{"expireTime"};
    return updateListByMsgID(*this, messages, columns);
}

// --- Deletes -------------------------------------------------------------------------

bool ChatStorage::deleteMessage(u64 sessionNumber, const std::string& msgID)
{
    // Both must match: a msgID stored under another session is not deleted.
    if (!isOpen())
        return false;
    return db::deleteRows<ChatMessageModel>(*this, "sessionNumber=? and msgID=?", sessionNumber, msgID);
}

// Deletes the messages only; the row of the session stays until deleteOrphanLocalSessions or
// another call removes it.
bool ChatStorage::deleteSessionMessages(u64 sessionNumber)
{
    if (!isOpen())
        return false;
    return db::deleteRows<ChatMessageModel>(*this, "sessionNumber=?", sessionNumber);
}

// Covers all sessions. A message at the timestamp itself stays.
bool ChatStorage::deleteMessagesBefore(u64 timestamp)
{
    if (!isOpen())
        return false;
    return db::deleteRows<ChatMessageModel>(*this, "timestamp<?", timestamp);
}

// Deletes the sessions that have no message row left, except those listed. A message marked as
// removed still counts as a row, so its session stays.
bool ChatStorage::deleteOrphanLocalSessions(const std::vector<std::string>& keptSessionIDs)
{
    if (!isOpen())
        return false;
    std::string sql = "DELETE FROM LocalSessionModel WHERE NOT EXISTS (SELECT 1 FROM ChatMessageModel m "
                      "WHERE m.sessionNumber = LocalSessionModel.sessionNumber)";
    // With an empty list the whole term is left out, and every session without messages is
    // deleted.
    if (!keptSessionIDs.empty()) {
        sql += " AND sessionID NOT IN (?";
        // Starts at 1 because the first placeholder is already in the text: three IDs give
        // "?,?,?".
        for (size_t i = 1; i < keptSessionIDs.size(); ++i)
            sql += ",?";
        sql += ")";
    }
    Statement statement(*this);
    // The number of placeholders is compared with the number of IDs before any is bound, so a
    // mismatch ends here with nothing deleted.
    if (!statement.prepare(sql + ";") || !statement.checkParameterCount(int(keptSessionIDs.size())))
        return false;
    // SQLite numbers its parameters from 1.
    int index = 1;
    for (const std::string& sessionID : keptSessionIDs)
        statement.bind(index++, sessionID);
    return statement.executeUpdate();
}

} // namespace chat
