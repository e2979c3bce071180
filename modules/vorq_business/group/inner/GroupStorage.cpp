/*
 * Keeps a user's groups, their members and their teams in one database file, mapping records to
 * rows through columns declared by name. The file has to be opened first; createTables then
 * declares the columns before it creates the tables and their indexes, which the queries and
 * updates depend on. Group rows are found by pin and gathered by teamID. Updates that concern a
 * few columns pass their names, so that the rest of the row keeps its values, and changes made of
 * several statements run inside one transaction.
 */
#include "GroupStorage.h"
#include "vorq_business/group/inner/GroupKinds.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/TextUtils.h"
#include "vorq_business/group/GroupModel.h"
#include "vorq_database/inner/TableRows.h"
#include "vorq_database/inner/TextList.h"

namespace group {

namespace {

const int kSchemaVersion = 3;
const char kFileName[] = "Group.db";
// Relative to the user's folder, so that users with different folders get different files.
const char kFolder[] = "group/database";

// For the update calls that take key columns instead of a condition: the pin to match comes from
// the record being written.
const std::vector<std::string> kPinKey = {"pin"};
// What a group list writes of a known group, and its key.
const std::vector<std::string> kTeamListColumns = {"pin", "teamID", "namecard", "namecard_qp", "groupVer",
                                                   "memberVer"};
// The descriptive columns that updateGroupInfo and updateGroupInfos write; versions, team and
// owner of a known group stay as stored.
const std::vector<std::string> kInfoColumns = {"nickname", "nickname_qp", "avatar", "intro"};

// These indexes are not UNIQUE, so they speed up lookups but do not stop a second row with the
// same pin; saveGroup checks for the row itself. IF NOT EXISTS lets the statements run again on a
// file that has them.
const char* const kGroupIndexes[] = {
    "CREATE INDEX IF NOT EXISTS IDX_Group_pin ON GroupModel (pin);",
    "CREATE INDEX IF NOT EXISTS IDX_Group_teamID ON GroupModel (teamID);",
};
const char* const kMemberIndexes[] = {
    "CREATE INDEX IF NOT EXISTS IDX_GroupMember_TypeAndPin ON GroupMember (groupType,groupPin);",
    "CREATE INDEX IF NOT EXISTS IDX_GroupMember_TypeAndPin_AppPin ON GroupMember (groupType,groupPin,memberAppPin);",
    // The member lists, searches and replacements name the group without its kind,
    // which the two above need first.
    "CREATE INDEX IF NOT EXISTS IDX_GroupMember_groupPin ON GroupMember (groupPin);",
};
// teamType alone is also the leading column of the third index; teamID needs its own, because a
// composite index serves lookups by its leading columns.
const char* const kTeamIndexes[] = {
    "CREATE INDEX IF NOT EXISTS IDX_GroupTeam_teamID ON GroupTeam (teamID);",
    "CREATE INDEX IF NOT EXISTS IDX_GroupTeam_teamType ON GroupTeam (teamType);",
    "CREATE INDEX IF NOT EXISTS IDX_GroupTeam_TypeAndID ON GroupTeam (teamType,teamID);",
};

// The table, then its indexes; an index that fails leaves the table usable.
template <class M, size_t N> bool createWithIndexes(GroupStorage& db, const char* const (&indexes)[N])
{
    // The table is required and its failure ends the call before an index is tried.
    if (!db.isOpen() || !db::createTable<M>(db))
        return false;
    // The result of each statement is dropped, so a failed index costs lookup speed and not the
    // table.
    for (const char* index : indexes)
        db::executeUpdateSQL(db, index);
    return true;
}

} // namespace

// Opens nothing; a storage must be opened with openDatabaseWithPath or openDatabase before its
// tables are created.
GroupStorage::GroupStorage() = default;

GroupStorage::~GroupStorage() = default;

// --- The file -------------------------------------------------------------------------

bool GroupStorage::openDatabaseWithPath(const std::string& userFolder, const std::string& user)
{
    // Only the subfolder is created here. The user's folder must exist already, otherwise the call
    // fails.
    const std::string folder = FileUtils::appendComponent(userFolder, kFolder);
    if (!FileUtils::directoryExists(userFolder) || !FileUtils::makeDirectory(folder)) {
        // The previous user's file must not take this user's groups.
        if (isOpen() && this->folder() != folder)
            close();
        // If the open file already lies in the folder asked for, it stays open even though this
        // call answers false.
        return false;
    }
    // The key is derived from the user, so the same user text must be passed each time the file is
    // opened.
    return openInFolder(folder, kFileName, TextUtils::hashString(user), kSchemaVersion, false, kSchemaVersion);
}

bool GroupStorage::openDatabase(const std::string& folder, const std::string& key)
{
    // Takes the folder and the key as they are: no subfolder is appended, no directory is made and
    // the key is not hashed.
    return openFile(folder, kFileName, key, kSchemaVersion, false, kSchemaVersion);
}

void GroupStorage::declareTables()
{
    // The registry outlives reopening; a second declaration would only log a duplicate.
    if (m_tablesDeclared)
        return;
    // Set before the columns are added, and shared by the three create methods, so whichever runs
    // first declares all three tables.
    m_tablesDeclared = true;
    // The conditions, column lists and index statements in this file spell these names out as
    // text; renaming a column here means changing them there too.
    tableFactory()
        .addTable<GroupModel>()
        .addColumn("groupType", &GroupModel::groupType)
        .addColumn("subType", &GroupModel::subType)
        .addColumn("pin", &GroupModel::pin)
        .addColumn("nickname", &GroupModel::nickname)
        .addColumn("nickname_qp", &GroupModel::nickname_qp)
        .addColumn("nickname_jp", &GroupModel::nickname_jp)
        .addColumn("namecard", &GroupModel::namecard)
        .addColumn("namecard_qp", &GroupModel::namecard_qp)
        .addColumn("namecard_jp", &GroupModel::namecard_jp)
        .addColumn("ownerApp", &GroupModel::ownerApp)
        .addColumn("ownerPin", &GroupModel::ownerPin)
        .addColumn("identity", &GroupModel::identity)
        .addColumn("avatar", &GroupModel::avatar)
        .addColumn("sCode", &GroupModel::sCode)
        .addColumn("approvalRule", &GroupModel::approvalRule)
        .addColumn("intro", &GroupModel::intro)
        .addColumn("notice", &GroupModel::notice)
        .addColumn("tips", &GroupModel::tips)
        .addColumn("threshold", &GroupModel::threshold)
        .addColumn("autoReply", &GroupModel::autoReply)
        .addColumn("belong", &GroupModel::belong)
        .addColumn("timestamp", &GroupModel::timestamp)
        .addColumn("banned", &GroupModel::banned)
        .addColumn("canSearch", &GroupModel::canSearch)
        .addColumn("maxMember", &GroupModel::maxMember)
        .addColumn("memberCount", &GroupModel::memberCount)
        .addColumn("groupVer", &GroupModel::groupVer)
        .addColumn("memberVer", &GroupModel::memberVer)
        .addColumn("flag", &GroupModel::flag)
        .addColumn("teamID", &GroupModel::teamID)
        .addColumn("lastTimestamp", &GroupModel::lastTimestamp);
    tableFactory()
        .addTable<GroupMember>()
        .addColumn("groupType", &GroupMember::groupType)
        .addColumn("groupPin", &GroupMember::groupPin)
        .addColumn("memberAppPin", &GroupMember::memberAppPin)
        .addColumn("app", &GroupMember::app)
        .addColumn("pin", &GroupMember::pin)
        .addColumn("nickname", &GroupMember::nickname)
        .addColumn("nickname_qp", &GroupMember::nickname_qp)
        .addColumn("nickname_jp", &GroupMember::nickname_jp)
        .addColumn("gnamecard", &GroupMember::gnamecard)
        .addColumn("gnamecard_qp", &GroupMember::gnamecard_qp)
        .addColumn("gnamecard_jp", &GroupMember::gnamecard_jp)
        .addColumn("joinTime", &GroupMember::joinTime)
        .addColumn("banned", &GroupMember::banned)
        .addColumn("identity", &GroupMember::identity)
        .addColumn("removed", &GroupMember::removed);
    tableFactory()
        .addTable<GroupTeam>()
        .addColumn("teamType", &GroupTeam::teamType)
        .addColumn("teamID", &GroupTeam::teamID)
        .addColumn("teamName", &GroupTeam::teamName)
        .addColumn("seq", &GroupTeam::seq)
        .addColumn("sttr", &GroupTeam::sttr)
        .addColumn("kind", &GroupTeam::kind)
        .addColumn("teamVer", &GroupTeam::teamVer)
        .addColumn("removed", &GroupTeam::removed);
}

bool GroupStorage::createTables()
{
    // Stops at the first failure: when the group table cannot be created, the member and team
    // tables are not attempted.
    return isOpen() && createGroupTable() && createMemberTable() && createTeamTable();
}

bool GroupStorage::createGroupTable()
{
    declareTables();
    return createWithIndexes<GroupModel>(*this, kGroupIndexes);
}

bool GroupStorage::createMemberTable()
{
    declareTables();
    return createWithIndexes<GroupMember>(*this, kMemberIndexes);
}

bool GroupStorage::createTeamTable()
{
    declareTables();
    return createWithIndexes<GroupTeam>(*this, kTeamIndexes);
}

std::string GroupStorage::valueWithKey(const std::string& key)
{
    return stringValue(key);
}

bool GroupStorage::setValueWithKey(const std::string& key, const std::string& value)
{
    return setStringValue(key, value);
}

// --- Groups ---------------------------------------------------------------------------

std::shared_ptr<GroupModel> GroupStorage::groupWithPin(const std::string& pin)
{
    if (pin.empty())
        return nullptr;
    // Reads with no column list, unlike the brief and versions variants below, which name the few
    // columns they want.
    return db::queryRow<GroupModel>(*this, {}, "pin=?", pin);
}

std::shared_ptr<GroupModel> GroupStorage::groupBriefWithPin(const std::string& pin)
{
    if (pin.empty())
        return nullptr;
    // Only the named columns come from the row. The other fields of the result do not show what is
    // stored, so it must not be handed to updateGroup or saveGroup, which write without a column
    // list.
    return db::queryRow<GroupModel>(*this,
                                    {"groupType", "subType", "pin", "nickname", "namecard", "avatar", "memberCount",
                                     "groupVer", "memberVer", "teamID", "flag"},
                                    "pin=?", pin);
}

std::shared_ptr<GroupModel> GroupStorage::groupVersionsWithPin(const std::string& pin)
{
    if (pin.empty())
        return nullptr;
    // Enough to compare versions with the server's; the same warning as for the brief record
    // applies to writing it back.
    return db::queryRow<GroupModel>(*this, {"pin", "groupVer", "memberVer"}, "pin=?", pin);
}

bool GroupStorage::teamColumnsWithPins(const std::vector<std::string>& pins, std::vector<GroupModel>& rows)
{
    // Nothing to look up counts as success on an open file, with rows left untouched.
    if (pins.empty())
        return isOpen();
    // The pins travel as a single argument built by listedTexts, not as one placeholder per pin,
    // so the condition's text is the same for 2 pins or 2000.
    return db::queryRows(*this, rows, kTeamListColumns, std::string("pin in ") + db::kListedTexts, std::string(),
                         std::string(), std::string(), db::listedTexts(pins));
}

bool GroupStorage::groupExists(const std::string& pin)
{
    // An empty pin is answered without asking the database.
    return !pin.empty() && db::countRows<GroupModel>(*this, "pin=?", pin) > 0;
}

bool GroupStorage::groupsOfTeam(int groupType, const std::string& teamID, std::vector<GroupModel>& rows)
{
    if (teamID.empty())
        return false;
    // The pin breaks ties between equal timestamps, which keeps the order the same from one call
    // to the next.
    return db::queryRows(*this, rows, {}, "groupType=? and teamID=?", std::string(), "order by timestamp desc,pin desc",
                         std::string(), groupType, teamID);
}

bool GroupStorage::groupsInTeams(std::vector<GroupModel>& rows)
{
    // The last argument is the value bound to the placeholder; the three before it are clauses
    // left out. Rows whose teamID is NULL drop out too, since SQL does not count a comparison with
    // NULL as true.
    return db::queryRows(*this, rows, {}, "teamID<>?", std::string(), std::string(), std::string(), std::string());
}

std::unique_ptr<std::map<std::string, GroupModel>> GroupStorage::groupMapInTeams()
{
    std::vector<GroupModel> rows;
    // A null result means the query failed; no groups in teams gives an empty map instead, so
    // callers can tell the two apart.
    if (!groupsInTeams(rows))
        return nullptr;
    auto map = std::make_unique<std::map<std::string, GroupModel>>();
    // The key is copied before the row is moved, because a pair builds its first part before its
    // second. If a pin occurs twice, the row read first stays in the map.
    for (GroupModel& row : rows)
        map->emplace(row.pin, std::move(row));
    return map;
}

bool GroupStorage::searchGroups(const std::string& keyword, int limit, std::vector<GroupModel>& rows)
{
    const std::string pattern = db::containsPattern(keyword);
    // One flag and four patterns are bound, in the order of the five placeholders; a new column in
    // the condition needs another pattern here. The escape clauses make backslash the escape
    // character in the patterns. A limit of 20 adds " limit 20", while 0 or a negative one adds no
    // limit.
    return db::queryRows(*this, rows, {},
                         "flag = ? and (pin like ? escape '\\' or nickname like ? escape '\\' or "
                         "nickname_jp like ? escape '\\' or nickname_qp like ? escape '\\')",
                         std::string(), " order by timestamp desc",
                         limit > 0 ? " limit " + std::to_string(limit) : std::string(), kJoined, pattern, pattern,
                         pattern, pattern);
}

bool GroupStorage::insertGroup(const GroupModel& group)
{
    return !group.pin.empty() && db::insertRow(*this, group);
}

bool GroupStorage::insertGroups(const std::vector<GroupModel>& groups)
{
    // An empty list answers false, so callers with possibly nothing to insert must not read that
    // as a database error.
    return !groups.empty() && db::insertRows(*this, groups, true);
}

bool GroupStorage::saveGroup(const GroupModel& group)
{
    if (group.pin.empty())
        return false;
    // Looking first is what keeps one row per pin, as the index on pin would accept another.
    // insertGroup has no such check and expects a group that is not stored yet.
    if (groupExists(group.pin))
        return db::updateRow(*this, group, {}, "pin=?", group.pin);
    return db::insertRow(*this, group);
}

bool GroupStorage::updateGroup(const GroupModel& group)
{
    // Writes the record without a column list, so it should come from a full read or be completely
    // filled; the narrower updates below suit partial records.
    return !group.pin.empty() && db::updateRow(*this, group, {}, kPinKey);
}

bool GroupStorage::updateGroups(const std::vector<GroupModel>& groups)
{
    return !groups.empty() && db::updateRows(*this, groups, {}, kPinKey, true);
}

bool GroupStorage::updateGroupBanned(const GroupModel& group)
{
    return !group.pin.empty() && db::updateRow(*this, group, {"banned"}, kPinKey);
}

bool GroupStorage::updateGroupOwner(const GroupModel& group)
{
    return !group.pin.empty() && db::updateRow(*this, group, {"ownerApp", "ownerPin"}, kPinKey);
}

bool GroupStorage::updateGroupTeamID(const GroupModel& group)
{
    return !group.pin.empty() && db::updateRow(*this, group, {"teamID"}, kPinKey);
}

bool GroupStorage::updateGroupsTeamID(const std::vector<GroupModel>& groups)
{
    return !groups.empty() && db::updateRows(*this, groups, {"teamID"}, kPinKey, true);
}

bool GroupStorage::updateGroupInfo(const GroupModel& group)
{
    return !group.pin.empty() && db::updateRow(*this, group, kInfoColumns, kPinKey);
}

bool GroupStorage::updateGroupInfos(const std::vector<GroupModel>& groups)
{
    return !groups.empty() && db::updateRows(*this, groups, kInfoColumns, kPinKey, true);
}

bool GroupStorage::updateGroupVersions(const GroupModel& group)
{
    return !group.pin.empty() && db::updateRow(*this, group, {"groupVer", "memberVer"}, "pin=?", group.pin);
}

bool GroupStorage::resetGroupVersions(const std::string& pin)
{
    if (pin.empty())
        return false;
    // A default-built record supplies the values: both versions go back to what a new GroupModel
    // holds, and its other fields are not written.
    const GroupModel stale;
    return db::updateRow(*this, stale, {"groupVer", "memberVer"}, "pin=?", pin);
}

bool GroupStorage::clearGroupsTeam(int groupType, const std::string& teamID, const std::vector<std::string>& keptPins)
{
    if (teamID.empty())
        return false;
    const GroupModel noTeam;
    // Without pins to keep, the condition omits the "not in" part and takes in the whole team.
    if (keptPins.empty())
        return db::updateRow(*this, noTeam, {"teamID"}, "groupType=? and teamID=?", groupType, teamID);
    // Groups of the team that the caller did not list lose their teamID but stay in the table,
    // with their members.
    return db::updateRow(*this, noTeam, {"teamID"},
                         std::string("groupType=? and teamID=? and pin not in ") + db::kListedTexts, groupType, teamID,
                         db::listedTexts(keptPins));
}

bool GroupStorage::deleteGroup(const std::string& pin)
{
    if (pin.empty() || !isOpen())
        return false;
    // Members go first and the group second, in one transaction, so that a group is not removed
    // while its members are left behind. If the first delete fails, the second is not run.
    return executeInTransaction([&pin](Database& db) {
        return db::deleteRows<GroupMember>(db, "groupPin=?", pin) && db::deleteRows<GroupModel>(db, "pin=?", pin);
    });
}

bool GroupStorage::saveTeamGroups(const std::string& teamID, const std::vector<GroupModel>& newGroups,
                                  const std::vector<GroupModel>& changedGroups)
{
    if (teamID.empty() || !isOpen())
        return false;
    // The lists must be split beforehand: changedGroups holds pins already stored, newGroups those
    // that are not, since nothing here looks for existing rows.
    return executeInTransaction([&](Database& db) {
        // Only the columns a group list carries are written, so a known group keeps its notice,
        // owner and the like. The last argument is false inside the transaction, where the
        // standalone calls in this file pass true.
        if (!changedGroups.empty() &&
            !db::updateRows(db, changedGroups, {"teamID", "namecard", "namecard_qp", "groupVer", "memberVer"}, kPinKey,
                            false))
            return false;
        return newGroups.empty() || db::insertRows(db, newGroups, false);
    });
}

bool GroupStorage::replaceSaleSubGroups(const std::string& teamID, const std::vector<GroupModel>& groups)
{
    if (teamID.empty() || !isOpen())
        return false;
    return executeInTransaction([&](Database& db) {
        // Moves groups stored under another team or kind into this one first, so that the delete
        // below removes their old rows and the insert does not double them. This works only if the
        // given groups carry groupType 2 and this teamID.
        if (!db::updateRows(db, groups, {"groupType", "teamID"}, kPinKey, false))
            return false;
        // Clears the sale groups of the team, those just moved included; groups missing from the
        // new list are gone after this step.
        if (!db::deleteRows<GroupModel>(db, "groupType=? and teamID=?", 2, teamID))
            return false;
        // The rows come back from the given records alone, so whatever those do not carry is not
        // kept from the deleted rows.
        return groups.empty() || db::insertRows(db, groups, false);
    });
}

} // namespace group
