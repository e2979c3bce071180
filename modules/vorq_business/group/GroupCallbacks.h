#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct GroupFile;
struct GroupMember;
struct GroupModel;
struct GroupTeam;

namespace group {

// The answers of the group module's work, called on the "group logic" queue. Codes:
// 1 success, -1 a failure found on the client side (no stored group, no packet, no
// connection), -1002 a time-out, -1000 and -1001 an account not logged in, else the
// server's.
using ResultCallback = std::function<void(int code, const std::string& message)>;
// Creating and joining a group also hand over the group.
using GroupResultCallback = std::function<void(int code, const std::string& message, const GroupModel& group)>;
// identity is the agent's role in the group (0 member, 1 sub-administrator, 2
// administrator); the group is null when none is stored.
using GroupInfoCallback = std::function<void(int identity, std::shared_ptr<GroupModel> group)>;
using MembersCallback =
    std::function<void(const std::string& groupId, int identity, const std::vector<GroupMember>& members)>;
using MemberSearchCallback = std::function<void(int identity, const std::vector<GroupMember>& members)>;
using LocalGroupCallback = std::function<void(const std::string& groupId, int groupType)>;
using GroupsCallback = std::function<void(const std::vector<GroupModel>& groups)>;
// The teams in their order, and the groups of each team by team id.
using GroupTeamsCallback = std::function<void(const std::vector<GroupTeam>& teams,
                                              const std::map<std::string, std::vector<GroupModel>>& groups)>;
using GroupFilesCallback =
    std::function<void(int code, int page, int size, int total, const std::vector<GroupFile>& files)>;

} // namespace group
