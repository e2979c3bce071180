#pragma once

#include <map>
#include <string>
#include <vector>

struct GroupMember;
struct GroupModel;
struct GroupTeam;

namespace group {

// How the group module reports what changed: the group processor calls it, on the
// "group logic" queue, one call at a time. References live only for the call: an
// implementation copies what it keeps. Not owned; it must outlive the module.
class IGroupDelegate
{
public:
    virtual ~IGroupDelegate() = default;

    // The stored sale-group teams (team type 2) with their groups by team id, then the
    // ordinary ones (team type 1); teams in their order.
    virtual void recvGroupTeams(const std::vector<GroupTeam>& saleTeams,
                                const std::map<std::string, std::vector<GroupModel>>& saleGroups,
                                const std::vector<GroupTeam>& normalTeams,
                                const std::map<std::string, std::vector<GroupModel>>& normalGroups) = 0;
    // A group stored or changed, with the agent's role in it; a group the agent left,
    // or that was dissolved, comes with identity 0 and flag 1.
    virtual void recvGroupInfo(int identity, const GroupModel& group) = 0;
    // Every stored member of a group whose member list changed.
    virtual void recvGroupMembers(const std::string& groupId, int identity,
                                  const std::vector<GroupMember>& members) = 0;
    virtual void recvGroupMember(const std::string& groupId, const GroupMember& member) = 0;
    // The notice of a group event, shown in the group's chat.
    virtual void groupTipMessage(int groupType, const std::string& groupId, const std::string& text) = 0;
};

} // namespace group
