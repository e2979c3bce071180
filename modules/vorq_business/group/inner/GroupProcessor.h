#pragma once

#include "vorq_base/Types.h"
#include "vorq_business/group/GroupCallbacks.h"
#include "vorq_core_export.h"

#include <memory>
#include <string>
#include <vector>

class CloudStorageService;
class SerialQueue;
struct GroupMember;
struct GroupModel;
struct GroupSet;

namespace group {

class GroupNetwork;
class GroupStorage;
class IGroupDelegate;

// The worker of the group module: every request of the group service and every event
// of the group network, on the module's "group logic" queue. It keeps Group.db up to
// date, sends the requests through the group network, and tells the delegate what
// changed. Callbacks are answered on that queue; a missing one is skipped. Must be
// owned by a std::shared_ptr: completions and timers hold it weakly. The entries are
// virtual so that a test can stand in for the processor under the module.
class VORQ_CORE_EXPORT GroupProcessor : public std::enable_shared_from_this<GroupProcessor>
{
public:
    GroupProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> cloudStorage,
                   std::shared_ptr<GroupNetwork> network, std::shared_ptr<GroupStorage> storage,
                   IGroupDelegate* delegate);
    virtual ~GroupProcessor();

    GroupProcessor(const GroupProcessor&) = delete;
    GroupProcessor& operator=(const GroupProcessor&) = delete;

    // --- The agent ----------------------------------------------------------------------
    // A new user: the avatar folder "group" under the user folder is made.
    virtual void didChangeUser(const std::string& app, const std::string& pin, const std::string& userFolder);
    // The nickname is the "nickName" the agent's requests carry.
    virtual void refreshCurrentUser(const std::string& app, const std::string& pin, const std::string& nickname);
    // On: sale groups load with their teams in one gateway answer, and sale groups'
    // administrators and members change through the gateway.
    virtual void saleGroupSwitch(bool on);
    // After a login: the ordinary teams ("get_labels", then "get_groups") and the sale
    // groups.
    virtual void authSucceed();

    // --- Lists ----------------------------------------------------------------------------
    // The stored teams of the type with their groups.
    virtual void loadAllGroup(int groupType, GroupTeamsCallback callback);
    // Every stored team and group to the delegate: at once, or once a second later for
    // all the delayed refreshes of that second.
    virtual void refreshGroupTeams(bool delayed);

    // --- One group and its members ----------------------------------------------------------
    // mode 0 and 2 take a stored group younger than an hour, 1 and 3 one younger than
    // five seconds, else "group_get"; 2 and 3 refresh the member list as well. A group
    // type of 0 takes the stored group's.
    virtual void groupInfo(int mode, int groupType, const std::string& groupId, GroupInfoCallback callback);
    virtual void queryGroupMember(const std::string& groupId, MembersCallback callback);
    // Only when the group is stored.
    virtual void queryLocalGroup(const std::string& groupId, LocalGroupCallback callback);
    // Joined groups matching the keyword, newest first; an empty keyword gives none.
    virtual void searchGroup(const std::string& keyword, int limit, GroupsCallback callback);
    // Every stored member for an empty keyword.
    virtual void searchGroupMember(const std::string& groupId, const std::string& keyword, int limit,
                                   MemberSearchCallback callback);

    // --- Requests of the agent ------------------------------------------------------------------
    // Actions 1 owner, 2 add an administrator, 3 remove one.
    virtual void changeGroupAdmin(const std::string& groupId, int action, const GroupMember& target,
                                  ResultCallback callback);
    virtual void createGroup(int groupType, const std::string& name, const std::string& intro,
                             const std::string& notice, const std::string& sCode,
                             const std::vector<GroupMember>& invitees, GroupResultCallback callback);
    virtual void deleteGroup(const std::string& groupId, ResultCallback callback);
    virtual void deleteGroupFile(const std::string& groupId, u64 fileId, ResultCallback callback);
    // The action type is used by the gateway's removal from a sale group.
    virtual void deleteMember(int actionType, const std::string& groupId, const std::vector<GroupMember>& members,
                              ResultCallback callback);
    virtual void inviteMembers(const std::string& groupId, const std::vector<GroupMember>& invitees,
                               ResultCallback callback);
    virtual void joinInGroup(const std::string& groupId, const std::string& sCode, const std::string& source,
                             GroupResultCallback callback);
    // The changed fields are the bits of GroupSerializer::ModifiedField in modifyFiled.
    virtual void modifyGroup(const std::string& groupId, const std::string& name, const std::string& intro,
                             const std::string& notice, const std::string& autoReply, const std::string& sCode,
                             int canSearch, const std::string& approvalRule, int modifyFiled,
                             ResultCallback callback);
    // Operations 1 mute the group, 2 the members, 3 and 4 lift those.
    virtual void modifyGroupBanned(const std::string& groupId, int operation,
                                   const std::vector<GroupMember>& members, ResultCallback callback);
    virtual void modifyMemberNickname(const std::string& groupId, const std::string& nickname,
                                      ResultCallback callback);
    virtual void quitGroup(int groupType, const std::string& groupId, ResultCallback callback);
    virtual void queryGroupFiles(const std::string& groupId, int page, int size, GroupFilesCallback callback);

    // --- Events of the group network (the operator is the member who acted) ----------------
    virtual void recvGroups(const std::string& teamId, const std::vector<GroupModel>& groups, u64 version);
    virtual void recvGroupCreated(const GroupSet& created);
    virtual void recvGroupModified(const GroupModel& group, int modifyFiled, const GroupMember& actor);
    virtual void recvGroupBanned(const std::string& groupId, int operation, const std::vector<GroupMember>& members,
                                 const GroupMember& actor);
    virtual void recvGroupDeleted(const std::vector<std::string>& groupIds);
    virtual void recvGroupAdminChanged(int action, const std::string& groupId, const GroupMember& target,
                                       const GroupMember& actor);
    virtual void recvGroupMemberIn(const GroupModel& group, const GroupMember& actor,
                                   const std::vector<GroupMember>& invitees);
    virtual void recvGroupMemberDeleted(const std::string& groupId, const std::vector<GroupMember>& members,
                                        const GroupMember& actor);
    virtual void recvGroupMemberInfo(const std::string& groupId, const GroupMember& member);
    // The groups of a group-list answer with the server's flag: 1 and 2 name groups the
    // agent is no longer in.
    virtual void recvGroupInfos(const std::vector<GroupModel>& groups);

private:
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<CloudStorageService> m_cloudStorage;
    std::shared_ptr<GroupNetwork> m_network;
    std::shared_ptr<GroupStorage> m_storage;
    IGroupDelegate* m_delegate;
};

} // namespace group
