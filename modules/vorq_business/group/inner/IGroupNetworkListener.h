#pragma once

#include "vorq_base/Types.h"

#include <string>
#include <vector>

struct GroupMember;
struct GroupModel;
struct GroupSet;

namespace group {

// The group pushes, read; called on the "group logic" queue. References live only for
// the call. The actor is the member who acted: the push's sender, with the name the
// push gives.
class IGroupNetworkListener {
public:
    // "get_groups": the ordinary groups of team "0".
    virtual void recvGroups(const std::string& teamId, const std::vector<GroupModel>& groups, u64 version) = 0;
    // "group_set" creating a group.
    virtual void recvGroupCreated(const GroupSet& created) = 0;
    // "group_set" changing the fields of modifyFiled.
    virtual void recvGroupModified(const GroupModel& group, int modifyFiled, const GroupMember& actor) = 0;
    // "group_banned_post".
    virtual void recvGroupBanned(const std::string& groupId, int operation, const std::vector<GroupMember>& members,
                                 const GroupMember& actor)
        = 0;
    // "group_delete".
    virtual void recvGroupDeleted(const std::vector<std::string>& groupIds) = 0;
    // "group_admin_set": actions 1 owner, 2 add an administrator, 3 remove one.
    virtual void recvGroupAdminChanged(int action, const std::string& groupId, const GroupMember& target,
                                       const GroupMember& actor)
        = 0;
    // "group_member_in".
    virtual void recvGroupMemberIn(const GroupModel& group, const GroupMember& actor,
                                   const std::vector<GroupMember>& invitees)
        = 0;
    // "group_member_delete", and "group_out" with the sender as the one removed.
    virtual void recvGroupMemberDeleted(const std::string& groupId, const std::vector<GroupMember>& members,
                                        const GroupMember& actor)
        = 0;
    // "group_user_info_set".
    virtual void recvGroupMemberInfo(const std::string& groupId, const GroupMember& member) = 0;
    // "group_get_result", with the server's flag of each group.
    virtual void recvGroupInfos(const std::vector<GroupModel>& groups) = 0;

protected:
    ~IGroupNetworkListener() = default;
};

} // namespace group
