/*
 * Turns typed requests for member and team rows into where clauses, column lists and key columns,
 * which the db:: row helpers run on the open database. Values are bound to the question marks in
 * the order they are passed, so clause and arguments must change together. An empty column list
 * stands for every column, and a partial update names its columns. The save methods count first
 * and then update or insert, while the replace methods and the delete by a list of pins run their
 * statements inside executeInTransaction, where answering false undoes the earlier ones.
 */
#include "GroupStorage.h"

#include "vorq_business/group/GroupModel.h"
#include "vorq_database/inner/TableRows.h"

namespace group {

namespace {

// The identity value that hasAdministrator counts. It is also the reason for the descending order
// below, which puts 2 before 1 and 1 before 0.
const int kAdministrator = 2;
const char kMemberOrder[] = "order by identity desc, pin asc";
const char kTeamOrder[] = "order by seq asc";

// The columns that pick the row in updates. A member is keyed by memberAppPin here, while
// memberIdentity and the keyword search look at the separate pin column.
const std::vector<std::string> kMemberKey = {"groupPin", "memberAppPin"};
// teamType belongs to the key, so the same teamID under types 1 and 2 is two different teams.
const std::vector<std::string> kTeamKey = {"teamType", "teamID"};

// The leading space separates the text from the clause before it: 20 gives " limit 20", while 0 or
// -1 gives an empty string and so no limit.
std::string limitText(int limit)
{
    return limit > 0 ? " limit " + std::to_string(limit) : std::string();
}

bool hasMemberKey(const GroupMember& member)
{
    return !member.groupPin.empty() && !member.memberAppPin.empty();
}

} // namespace

// --- Members --------------------------------------------------------------------------

bool GroupStorage::membersOfGroup(const std::string& groupPin, std::vector<GroupMember>& rows)
{
    if (groupPin.empty())
        return false;
    return db::queryRows(*this, rows, {}, "groupPin=?", std::string(), kMemberOrder, std::string(), groupPin);
}

bool GroupStorage::searchGroupMembers(const std::string& groupPin, const std::string& keyword, int limit,
                                      std::vector<GroupMember>& rows)
{
    if (groupPin.empty() || keyword.empty())
        return false;
    // The doubled backslash is one backslash in the SQL text. It is the escape character for the
    // pattern, so an underscore in the keyword "a_1" matches only an underscore and not any
    // character.
    return db::queryRows(*this, rows, {}, "groupPin=? and pin like ? escape '\\'", std::string(), kMemberOrder,
                         limitText(limit), groupPin, db::containsPattern(keyword));
}

int GroupStorage::memberIdentity(const std::string& groupPin, const std::string& pin)
{
    if (groupPin.empty() || pin.empty())
        return 0;
    auto row = db::queryRow<GroupMember>(*this, {"identity"}, "groupPin=? and pin=?", groupPin, pin);
    // The answer 0 covers both a stored ordinary member and an account without a row; use
    // memberExists where the difference matters.
    return row ? row->identity : 0;
}

bool GroupStorage::memberExists(const std::string& groupPin, const std::string& memberAppPin)
{
    return !groupPin.empty() && !memberAppPin.empty() &&
           db::countRows<GroupMember>(*this, "groupPin=? and memberAppPin=?", groupPin, memberAppPin) > 0;
}

// Only identity 2 counts, so a group whose highest identity is 1 answers false.
bool GroupStorage::hasAdministrator(const std::string& groupPin)
{
    return !groupPin.empty() &&
           db::countRows<GroupMember>(*this, "groupPin=? and identity=?", groupPin, kAdministrator) > 0;
}

bool GroupStorage::insertGroupMembers(const std::vector<GroupMember>& members)
{
    return !members.empty() && db::insertRows(*this, members, true);
}

bool GroupStorage::saveGroupMember(const GroupMember& member)
{
    if (!hasMemberKey(member))
        return false;
    // An update also answers true when no row matched, so its result could not tell that the
    // member is new. Hence the count before choosing between update and insert.
    if (memberExists(member.groupPin, member.memberAppPin))
        return db::updateRow(*this, member, {}, kMemberKey);
    return db::insertRow(*this, member);
}

bool GroupStorage::replaceGroupMembers(const std::string& groupPin, const std::vector<GroupMember>& members)
{
    if (!isOpen())
        return false;
    // Delete and insert share one transaction: if the insert fails, the old members are still
    // there.
    return executeInTransaction([&](Database& db) {
        // The last argument is false because executeInTransaction already encloses the rows; list
        // writes outside such a block pass true. The name before the double colon is still the
        // namespace, since that lookup ignores the parameter called db.
        return db::deleteRows<GroupMember>(db, "groupPin=?", groupPin) && db::insertRows(db, members, false);
    });
}

bool GroupStorage::updateGroupMembers(const std::vector<GroupMember>& members)
{
    return !members.empty() && db::updateRows(*this, members, {}, kMemberKey, true);
}

bool GroupStorage::updateMembersBanned(const std::vector<GroupMember>& members)
{
    // Only banned is written, so the other fields of the given members, apart from the two keys,
    // need not be filled in.
    return !members.empty() && db::updateRows(*this, members, {"banned"}, kMemberKey, true);
}

// memberAppPin comes before groupPin here, the reverse of the other methods. Both are strings, so
// swapped arguments compile and simply match no row or the wrong one.
bool GroupStorage::updateMemberIdentity(int identity, const std::string& memberAppPin, const std::string& groupPin)
{
    GroupMember member;
    member.groupPin = groupPin;
    member.memberAppPin = memberAppPin;
    member.identity = identity;
    return hasMemberKey(member) && db::updateRow(*this, member, {"identity"}, kMemberKey);
}

bool GroupStorage::updateMemberNicknames(const GroupMember& member)
{
    return hasMemberKey(member) &&
           db::updateRow(*this, member, {"nickname", "nickname_jp", "nickname_qp"}, kMemberKey);
}

bool GroupStorage::deleteGroupMember(const std::string& groupPin, const std::string& memberAppPin)
{
    if (groupPin.empty() || memberAppPin.empty())
        return false;
    return db::deleteRows<GroupMember>(*this, "groupPin=? and memberAppPin=?", groupPin, memberAppPin);
}

bool GroupStorage::deleteGroupMembers(const std::string& groupPin, const std::vector<std::string>& memberAppPins)
{
    if (groupPin.empty() || memberAppPins.empty() || !isOpen())
        return false;
    return executeInTransaction([&](Database& db) {
        for (const std::string& memberAppPin : memberAppPins) {
            // A pin without a row does not stop the loop, as its delete still succeeds. With three
            // pins and a failure at the second, the third is not tried and the first delete is
            // undone.
            if (!db::deleteRows<GroupMember>(db, "groupPin=? and memberAppPin=?", groupPin, memberAppPin))
                return false;
        }
        return true;
    });
}

bool GroupStorage::deleteRemovedMembers(const std::string& groupPin)
{
    return !groupPin.empty() && db::deleteRows<GroupMember>(*this, "removed=? and groupPin=?", 1, groupPin);
}

// --- Teams ----------------------------------------------------------------------------

std::shared_ptr<GroupTeam> GroupStorage::teamWithID(const std::string& teamID, int teamType)
{
    if (teamID.empty())
        return nullptr;
    return db::queryRow<GroupTeam>(*this, {}, "teamType=? and teamID=?", teamType, teamID);
}

bool GroupStorage::teamExists(const std::string& teamID, int teamType)
{
    return !teamID.empty() && db::countRows<GroupTeam>(*this, "teamType=? and teamID=?", teamType, teamID) > 0;
}

bool GroupStorage::teamsWithType(int teamType, std::vector<GroupTeam>& rows)
{
    return db::queryRows(*this, rows, {}, "teamType=?", std::string(), kTeamOrder, std::string(), teamType);
}

bool GroupStorage::allTeams(std::vector<GroupTeam>& rows)
{
    // Lists types 1 and 2 together, sorted by seq across both; teams of another type are left out.
    return db::queryRows(*this, rows, {}, "teamType=? or teamType=?", std::string(), kTeamOrder, std::string(), 1, 2);
}

bool GroupStorage::queryTeamsWithoutVersion(int teamType, std::vector<GroupTeam>& rows)
{
    // The zero is cast to u64, the type updateTeamVer takes for this column. No order is
    // requested, so callers must not rely on one.
    return db::queryRows(*this, rows, {}, "teamType=? and teamVer=?", std::string(), std::string(), std::string(),
                         teamType, u64(0));
}

int GroupStorage::maxTeamSeq()
{
    // The largest seq across all team types, as there is no type condition. Stored values 3, 7 and
    // 5 give 7; a table holding only 0 gives 0, just like an empty one.
    auto row = db::queryOrderedRow<GroupTeam>(*this, {"seq"}, "seq > ?", "order by seq desc", 0);
    return row ? row->seq : 0;
}

bool GroupStorage::insertGroupTeams(const std::vector<GroupTeam>& teams)
{
    return !teams.empty() && db::insertRows(*this, teams, true);
}

bool GroupStorage::saveGroupTeam(const GroupTeam& team)
{
    if (team.teamID.empty())
        return false;
    if (teamExists(team.teamID, team.teamType))
        return updateGroupTeam(team);
    return db::insertRow(*this, team);
}

bool GroupStorage::updateGroupTeam(const GroupTeam& team)
{
    return !team.teamID.empty() && db::updateRow(*this, team, {}, kTeamKey);
}

bool GroupStorage::updateGroupTeams(const std::vector<GroupTeam>& teams)
{
    return !teams.empty() && db::updateRows(*this, teams, {}, kTeamKey, true);
}

bool GroupStorage::updateTeamName(const std::string& teamName, const std::string& teamID, int teamType)
{
    if (teamName.empty() || teamID.empty())
        return false;
    // A temporary row carries the key and the new name. Naming the single column keeps its other,
    // unset fields from overwriting stored values.
    GroupTeam team;
    team.teamType = teamType;
    team.teamID = teamID;
    team.teamName = teamName;
    return db::updateRow(*this, team, {"teamName"}, kTeamKey);
}

bool GroupStorage::updateTeamVer(u64 teamVer, const std::string& teamID, int teamType)
{
    if (teamID.empty())
        return false;
    GroupTeam team;
    team.teamType = teamType;
    team.teamID = teamID;
    team.teamVer = teamVer;
    return db::updateRow(*this, team, {"teamVer"}, kTeamKey);
}

bool GroupStorage::markTeamsRemoved(int teamType)
{
    GroupTeam removed;
    removed.teamType = teamType;
    removed.removed = 1;
    // The key is teamType alone, so one statement marks every team of the type. The rows stay in
    // the table until they are deleted.
    return db::updateRow(*this, removed, {"removed"}, {"teamType"});
}

bool GroupStorage::deleteGroupTeam(const std::string& teamID, int teamType)
{
    if (teamID.empty())
        return false;
    return db::deleteRows<GroupTeam>(*this, "teamType=? and teamID=?", teamType, teamID);
}

bool GroupStorage::deleteGroupTeams(const std::vector<GroupTeam>& teams)
{
    return !teams.empty() && db::deleteRows(*this, teams, kTeamKey, true);
}

bool GroupStorage::deleteTeamsWithType(int teamType)
{
    // Removes the teams only. Unlike replaceGroupTeams with an empty list, it leaves the groups of
    // that type stored.
    return db::deleteRows<GroupTeam>(*this, "teamType=?", teamType);
}

bool GroupStorage::replaceGroupTeams(int teamType, const std::vector<GroupTeam>& teams)
{
    if (!isOpen())
        return false;
    // The old teams must go before the new ones are inserted, since the delete takes every row of
    // the type. A failure in either branch brings the old teams back.
    return executeInTransaction([&](Database& db) {
        if (!db::deleteRows<GroupTeam>(db, "teamType = ?", teamType))
            return false;
        // A type without teams keeps no groups of the same type.
        if (teams.empty())
            return db::deleteRows<GroupModel>(db, "groupType = ?", teamType);
        return db::insertRows(db, teams, false);
    });
}

} // namespace group
