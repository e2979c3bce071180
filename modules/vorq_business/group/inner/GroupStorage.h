#pragma once

#include "vorq_base/Types.h"
#include "vorq_core/storage/CoreStore.h"
#include "vorq_core_export.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct GroupMember;
struct GroupModel;
struct GroupTeam;

namespace group {

// Group.db of one user: the groups (GroupModel), their members (GroupMember) and the
// teams groups are sorted into (GroupTeam), and text entries by key. Used on the
// "group logic" queue only; takes no lock and logs nothing (callers log). While
// closed, and for an empty key argument or list, every operation answers false, 0,
// null or leaves the caller's list alone. Lists are appended to, in result order.
// Writes answer whether their statements ran, also when no row matched. List writes
// prepare one statement; two rows or more, and every write of several statements,
// run in one transaction that keeps nothing when a step fails.
class VORQ_CORE_EXPORT GroupStorage : public CoreStore
{
public:
    GroupStorage();
    ~GroupStorage() override;

    // --- The file ---------------------------------------------------------------------
    // userFolder/"group/database"/"Group.db" under a key hashed from the user text. The
    // open folder again answers true at once; another closes the open file first. A
    // user folder that is missing, or a database folder that cannot be made, fails and
    // closes the previous user's file, so that nothing of this user lands in it.
    bool openDatabaseWithPath(const std::string& userFolder, const std::string& user);
    // Three attempts 100 ms apart; only a damaged file is moved aside and built anew.
    bool openDatabase(const std::string& folder, const std::string& key);
    bool createTables() override;
    bool createGroupTable();
    bool createMemberTable();
    bool createTeamTable();

    std::string valueWithKey(const std::string& key);
    bool setValueWithKey(const std::string& key, const std::string& value);

    // --- Groups ------------------------------------------------------------------------
    std::shared_ptr<GroupModel> groupWithPin(const std::string& pin);
    // groupType, subType, pin, nickname, namecard, avatar, memberCount, the versions,
    // teamID and flag only.
    std::shared_ptr<GroupModel> groupBriefWithPin(const std::string& pin);
    // pin and the versions only.
    std::shared_ptr<GroupModel> groupVersionsWithPin(const std::string& pin);
    // pin, teamID, namecard, namecard_qp and the versions of the stored groups among the
    // pins (what a group list writes), in one statement.
    bool teamColumnsWithPins(const std::vector<std::string>& pins, std::vector<GroupModel>& rows);
    bool groupExists(const std::string& pin);
    // Newest timestamp first.
    bool groupsOfTeam(int groupType, const std::string& teamID, std::vector<GroupModel>& rows);
    // Every group with a team.
    bool groupsInTeams(std::vector<GroupModel>& rows);
    // The same by pin, the first row of a pin kept; null when the query failed.
    std::unique_ptr<std::map<std::string, GroupModel>> groupMapInTeams();
    // Joined groups (flag 3) whose pin or names contain the keyword literally, newest
    // first; limit <= 0 for all.
    bool searchGroups(const std::string& keyword, int limit, std::vector<GroupModel>& rows);

    bool insertGroup(const GroupModel& group);
    bool insertGroups(const std::vector<GroupModel>& groups);
    // Updates every column of the pin's row, or inserts when there is none.
    bool saveGroup(const GroupModel& group);
    // By pin: every column, or the columns named.
    bool updateGroup(const GroupModel& group);
    bool updateGroups(const std::vector<GroupModel>& groups);
    bool updateGroupBanned(const GroupModel& group);
    bool updateGroupOwner(const GroupModel& group);          // ownerApp, ownerPin
    bool updateGroupTeamID(const GroupModel& group);
    bool updateGroupsTeamID(const std::vector<GroupModel>& groups);
    bool updateGroupInfo(const GroupModel& group);           // nickname, nickname_qp, avatar, intro
    bool updateGroupInfos(const std::vector<GroupModel>& groups);
    bool updateGroupVersions(const GroupModel& group);       // groupVer, memberVer
    // Both versions 0: the next read fetches the group and its members again.
    bool resetGroupVersions(const std::string& pin);
    // The team's groups lose their team, but for the kept ones; one statement.
    bool clearGroupsTeam(int groupType, const std::string& teamID, const std::vector<std::string>& keptPins = {});
    // The group and its members.
    bool deleteGroup(const std::string& pin);
    // Changed groups take teamID, namecard, namecard_qp and the versions, then the new
    // groups are inserted.
    bool saveTeamGroups(const std::string& teamID, const std::vector<GroupModel>& newGroups,
                        const std::vector<GroupModel>& changedGroups);
    // The sale groups of the team become the given ones (an empty list removes them).
    bool replaceSaleSubGroups(const std::string& teamID, const std::vector<GroupModel>& groups);

    // --- Members -----------------------------------------------------------------------
    // Administrators first, then by pin.
    bool membersOfGroup(const std::string& groupPin, std::vector<GroupMember>& rows);
    // Members whose pin contains the keyword literally, in the same order; limit <= 0 for all.
    bool searchGroupMembers(const std::string& groupPin, const std::string& keyword, int limit,
                            std::vector<GroupMember>& rows);
    // The role of an account in a group; 0, an ordinary member's, without a row.
    int memberIdentity(const std::string& groupPin, const std::string& pin);
    bool memberExists(const std::string& groupPin, const std::string& memberAppPin);
    bool hasAdministrator(const std::string& groupPin);
    bool insertGroupMembers(const std::vector<GroupMember>& members);
    bool saveGroupMember(const GroupMember& member);
    // The group's stored members become the given ones (each keeps its own groupPin).
    bool replaceGroupMembers(const std::string& groupPin, const std::vector<GroupMember>& members);
    bool updateGroupMembers(const std::vector<GroupMember>& members);
    bool updateMembersBanned(const std::vector<GroupMember>& members);
    bool updateMemberIdentity(int identity, const std::string& memberAppPin, const std::string& groupPin);
    bool updateMemberNicknames(const GroupMember& member);   // nickname and its search forms
    bool deleteGroupMember(const std::string& groupPin, const std::string& memberAppPin);
    // Stops at the first failing delete, keeping none.
    bool deleteGroupMembers(const std::string& groupPin, const std::vector<std::string>& memberAppPins);
    bool deleteRemovedMembers(const std::string& groupPin);

    // --- Teams -------------------------------------------------------------------------
    std::shared_ptr<GroupTeam> teamWithID(const std::string& teamID, int teamType);
    bool teamExists(const std::string& teamID, int teamType);
    // Lists by ascending seq.
    bool teamsWithType(int teamType, std::vector<GroupTeam>& rows);
    bool allTeams(std::vector<GroupTeam>& rows);
    bool queryTeamsWithoutVersion(int teamType, std::vector<GroupTeam>& rows);
    // The largest seq above 0; 0 without one.
    int maxTeamSeq();
    bool insertGroupTeams(const std::vector<GroupTeam>& teams);
    bool saveGroupTeam(const GroupTeam& team);
    bool updateGroupTeam(const GroupTeam& team);
    bool updateGroupTeams(const std::vector<GroupTeam>& teams);
    bool updateTeamName(const std::string& teamName, const std::string& teamID, int teamType);
    bool updateTeamVer(u64 teamVer, const std::string& teamID, int teamType);
    bool markTeamsRemoved(int teamType);
    bool deleteGroupTeam(const std::string& teamID, int teamType);
    bool deleteGroupTeams(const std::vector<GroupTeam>& teams);
    bool deleteTeamsWithType(int teamType);
    // The type's teams become the given ones; without any, the groups of the same
    // type go too.
    bool replaceGroupTeams(int teamType, const std::vector<GroupTeam>& teams);

private:
    void declareTables();
};

} // namespace group
