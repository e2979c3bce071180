// The local-session rows of chat.db.

#include "ChatStorage.h"

#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_database/inner/TableRows.h"
#include "vorq_database/inner/TextList.h"

namespace chat {

namespace {

using Columns = std::vector<std::string>;

bool updateBySessionID(ChatStorage& db, const LocalSessionModel& session, const Columns& columns)
{
    static const Columns keys{"sessionID"};
    if (!db.isOpen() || session.sessionID.empty())
        return false;
    return db::updateRow(db, session, columns, keys);
}

// Asked for every received batch: the list drives a walk of the column's index, as the
// single lookups would, so each key finds the row they find first. Room for a row a key
// is made at once: grown row by row, a batch over 1,000 sessions moved them ten times.
template <class Key>
bool sessionsBy(ChatStorage& db, const char* column, const std::string& listed, std::size_t keys,
                std::map<Key, std::shared_ptr<LocalSessionModel>>& out, Key LocalSessionModel::*key)
{
    std::vector<LocalSessionModel> rows;
    rows.reserve(keys);
    if (!db::queryRowsSQL(db, rows,
                          std::string("SELECT s.* FROM ") + db::kListedTexts
                              + " AS listed CROSS JOIN LocalSessionModel AS s ON s." + column + " = listed.value",
                          listed))
        return false;
    for (LocalSessionModel& row : rows) {
        Key value = row.*key;
        out.emplace(std::move(value), std::make_shared<LocalSessionModel>(std::move(row)));
    }
    return true;
}

} // namespace

bool ChatStorage::sessionsWithIDs(const std::vector<std::string>& sessionIDs,
                                  std::map<std::string, std::shared_ptr<LocalSessionModel>>& out)
{
    if (!isOpen())
        return false;
    if (sessionIDs.empty())
        return true;
    return sessionsBy(*this, "sessionID", db::listedTexts(sessionIDs), sessionIDs.size(), out,
                      &LocalSessionModel::sessionID);
}

bool ChatStorage::sessionsWithNumbers(const std::vector<u64>& sessionNumbers,
                                      std::map<u64, std::shared_ptr<LocalSessionModel>>& out)
{
    if (!isOpen())
        return false;
    if (sessionNumbers.empty())
        return true;
    std::string listed = "[";
    for (u64 number : sessionNumbers) {
        if (listed.size() > 1)
            listed += ',';
        listed += std::to_string(number);
    }
    listed += ']';
    return sessionsBy(*this, "sessionNumber", listed, sessionNumbers.size(), out, &LocalSessionModel::sessionNumber);
}

std::shared_ptr<LocalSessionModel> ChatStorage::sessionWithID(const std::string& sessionID)
{
    if (!isOpen() || sessionID.empty())
        return nullptr;
    if (std::shared_ptr<LocalSessionModel> kept = keptSession(sessionID, 0))
        return kept;
    return db::queryRow<LocalSessionModel>(*this, {}, "sessionID=?", sessionID);
}

std::shared_ptr<LocalSessionModel> ChatStorage::sessionWithNumber(u64 sessionNumber)
{
    if (!isOpen() || sessionNumber == 0)
        return nullptr;
    if (std::shared_ptr<LocalSessionModel> kept = keptSession(std::string(), sessionNumber))
        return kept;
    return db::queryRow<LocalSessionModel>(*this, {}, "sessionNumber=?", sessionNumber);
}

bool ChatStorage::sessionsWithNumber(u64 sessionNumber, std::vector<LocalSessionModel>& out)
{
    if (!isOpen() || sessionNumber == 0)
        return false;
    return db::queryRows(*this, out, {}, "sessionNumber=?", "", "", "", sessionNumber);
}

u64 ChatStorage::maxSessionNumber()
{
    if (!isOpen())
        return 0;
    auto row = db::queryOrderedRow<LocalSessionModel>(*this, {"sessionNumber"}, "", "order by sessionNumber desc");
    return row ? row->sessionNumber : 0;
}

bool ChatStorage::insertLocalSession(const LocalSessionModel& session)
{
    if (!isOpen() || session.sessionID.empty() || session.sessionNumber == 0)
        return false;
    return db::insertRow(*this, session);
}

bool ChatStorage::deleteLocalSession(const std::string& sessionID)
{
    if (!isOpen())
        return false;
    return db::deleteRows<LocalSessionModel>(*this, "sessionID=?", sessionID);
}

bool ChatStorage::updateSessionReadMid(const LocalSessionModel& session)
{
    static const Columns columns{"readMid", "peerReadMid"};
    return updateBySessionID(*this, session, columns);
}

bool ChatStorage::updateSessionUnread(const LocalSessionModel& session)
{
    static const Columns columns{"readMid", "peerReadMid", "unreadCount"};
    return updateBySessionID(*this, session, columns);
}

bool ChatStorage::updateSessionReplyTime(const LocalSessionModel& session)
{
    static const Columns columns{"replyTime"};
    return updateBySessionID(*this, session, columns);
}

bool ChatStorage::updateSessionSid(const LocalSessionModel& session)
{
    static const Columns columns{"sid", "sidTime", "trusteeshipTime"};
    return updateBySessionID(*this, session, columns);
}

bool ChatStorage::updateSessionUnreadAndSid(const LocalSessionModel& session)
{
    static const Columns columns{"readMid", "peerReadMid", "unreadCount", "sid", "sidTime", "trusteeshipTime"};
    return updateBySessionID(*this, session, columns);
}

bool ChatStorage::updateTrusteeshipState(const LocalSessionModel& session)
{
    static const Columns columns{"trusteeshipState", "trusteeshipTime"};
    return updateBySessionID(*this, session, columns);
}

} // namespace chat
