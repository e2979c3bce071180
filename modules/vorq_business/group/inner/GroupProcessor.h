#pragma once

#include "GroupTipBuilder.h"
#include "vorq_base/Types.h"
#include "vorq_business/group/GroupCallbacks.h"
#include "vorq_business/group/GroupModel.h"
#include "vorq_cloud/IAvatarManagerListener.h"
#include "vorq_core_export.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AvatarManager;
class CloudStorageService;
class SerialQueue;
struct GroupSet;

namespace group {

class GroupNetwork;
class GroupStorage;

// The worker of the group module: every request of the group service and every event
// of the group network, on the module's "group logic" queue. It keeps Group.db up to
// date, sends the requests through the group network, and tells the delegate what
// changed. Callbacks are answered on that queue; a missing one is skipped. Must be
// owned by a std::shared_ptr: completions and timers hold it weakly, and what comes
// back for a user the agent has since switched away from changes nothing. The entries
// are virtual so that a test can stand in for the processor under the module.
class VORQ_CORE_EXPORT GroupProcessor : public IAvatarManagerListener,
                                        public std::enable_shared_from_this<GroupProcessor>
{
public:
    static constexpr u64 kTeamsDelayMs = 1000;

    GroupProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> cloudStorage,
                   std::shared_ptr<GroupNetwork> network, std::shared_ptr<GroupStorage> storage,
                   DelegateLink delegate);
    // Stops the pending team notification.
    virtual ~GroupProcessor();

    GroupProcessor(const GroupProcessor&) = delete;
    GroupProcessor& operator=(const GroupProcessor&) = delete;

    // How long delayed team notifications gather (0 keeps kTeamsDelayMs).
    void setTeamsDelay(u64 milliseconds);

    // --- The agent ----------------------------------------------------------------------
    // Another user drops what waits for answers of the previous one; the avatar folder
    // "group" under the user folder is made.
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
    // Every stored team and group to the delegate: at once, or once for all the delayed
    // refreshes of the delay.
    virtual void refreshGroupTeams(bool delayed);
    void notifyGroupTeams();
    // "get_labels": the ordinary teams are stored ("1" as "0") and their groups asked for.
    void proccessNormalGroupTeams(const std::vector<GroupTeam>& teams);
    // A "get_groups" push: the team's groups; new ones notify the teams.
    void processNormalGroupList(int groupType, const std::string& teamID, const std::vector<GroupModel>& groups);
    // The groups of a group-list answer the agent is still in.
    void processGroupResults(const std::vector<GroupModel>& groups);
    // The group and its members go; the delegate hears of it with flag 1.
    void removeGroup(const std::string& groupId);

    // --- Sale groups -------------------------------------------------------------------------
    void querySaleGroupTeams();
    void querySaleGroups();
    void querySaleSubGroups(const GroupTeam& team);
    void proccessSaleGroupTeams(const std::vector<GroupTeam>& teams);
    void proccessSaleGroups(const std::vector<GroupTeam>& teams,
                            const std::map<std::string, std::vector<GroupModel>>& groups);
    void proccessSaleSubGroups(const GroupTeam& team, const std::vector<GroupModel>& groups);

    // --- One group and its members ----------------------------------------------------------
    // mode 0 and 2 take a stored group younger than an hour, 1 and 3 one younger than
    // five seconds, else "group_get" (one at a time per group, later callers waiting
    // for it); 2 and 3 refresh the member list as well. A group type of 0 takes the
    // stored group's.
    virtual void groupInfo(int mode, int groupType, const std::string& groupId, GroupInfoCallback callback);
    virtual void queryGroupMember(const std::string& groupId, MembersCallback callback);
    // Only when the group is stored.
    virtual void queryLocalGroup(const std::string& groupId, LocalGroupCallback callback);
    // Joined groups matching the keyword, newest first; an empty keyword gives none.
    virtual void searchGroup(const std::string& keyword, int limit, GroupsCallback callback);
    // Every stored member for an empty keyword.
    virtual void searchGroupMember(const std::string& groupId, const std::string& keyword, int limit,
                                   MemberSearchCallback callback);
    // The group from the server, stored with the time and told.
    void saveGroupInfo(GroupModel& group);
    // The write of saveGroupInfo: the row stored (or updated) with the fields it keeps.
    bool storeGroupInfo(GroupModel& group);
    // Modes 2 and 3 only.
    void refreshGroupMembers(int mode, int groupType, const std::string& groupId);
    // The whole member list; false, nothing told, for an empty one.
    bool saveGroupMembers(int groupType, const std::string& groupId, const std::vector<GroupMember>& members,
                          u64 memberVersion);
    // Members not yet stored, each once.
    bool addGroupMembers(int groupType, const std::string& groupId, const std::vector<GroupMember>& members);

    // --- Requests of the agent ------------------------------------------------------------------
    // Actions 1 owner, 2 add an administrator, 3 remove one.
    virtual void changeGroupAdmin(const std::string& groupId, int action, const GroupMember& target,
                                  ResultCallback callback);
    // Without a name the group is named after the agent and the invitees.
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
    // The agent's name followed by the invitees' until 40 bytes, joined by "、".
    std::string defaultGroupName(const std::vector<GroupMember>& invitees) const;

    // --- Events, of the group network or of the agent's own requests ----------------------------
    void processGroupCreated(const GroupSet& created);
    void processGroupModified(const GroupModel& changed, int modifyFiled);
    void processGroupBanned(const std::string& groupId, int operation, std::vector<GroupMember> members,
                            const GroupMember& acting);
    void processGroupAdminChanged(const std::string& groupId, int action, const GroupMember& acting,
                                  const GroupMember& target);
    void processMembersJoined(GroupModel group, const GroupMember& acting, const std::vector<GroupMember>& members);
    void processMembersRemoved(const std::string& groupId, const std::vector<GroupMember>& members,
                               const GroupMember& acting);
    void processMemberInfoChanged(const std::string& groupId, GroupMember member);

    // The listener slots of the group network, onto the events above.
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

    // --- Notifications ----------------------------------------------------------------------------
    // The group with the agent's role and its cached avatar file (empty while it loads).
    void notifyGroupInfo(GroupModel group);
    void notifyGroupMembers(int groupType, const std::string& groupId);
    void avatarDownloaded(const std::string& key) override;

private:
    // What a completion holds: the processor, weakly, and the user it was sent for.
    struct Ticket
    {
        std::weak_ptr<GroupProcessor> processor;
        u64 generation;
        // The processor while it lives and serves that user; else null.
        std::shared_ptr<GroupProcessor> lock() const;
    };
    Ticket ticket();
    // The completion of a request: while this processor lives the caller is answered
    // before or after the follow-up, which runs on success while it serves the user
    // the request was sent for.
    enum class Order { CallbackFirst, HandlerFirst };
    ResultCallback completion(Order order, ResultCallback callback, std::function<void(GroupProcessor&)> onSuccess);
    void localGroupInfo(const std::string& groupId, const GroupInfoCallback& callback);
    void fetchGroupInfo(int mode, int groupType, const std::string& groupId, GroupInfoCallback callback);
    void localGroupMembers(const std::string& groupId, const MembersCallback& callback);
    // The teams of the type and their groups by team id, the first team of an id kept.
    void teamsWithGroups(int teamType, std::vector<GroupTeam>& teams,
                         std::map<std::string, std::vector<GroupModel>>& groups);
    int currentIdentity(const std::string& groupId);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<GroupNetwork> m_network;
    std::shared_ptr<GroupStorage> m_storage;
    std::shared_ptr<AvatarManager> m_avatarManager;
    DelegateLink m_delegate;
    bool m_saleSwitch = false;
    GroupMember m_currentMember;
    GroupTipBuilder m_tipBuilder;
    u64 m_teamsDelayMs = kTeamsDelayMs;
    u64 m_teamsTimer = 0;
    // Callers waiting for a "group_get" answer, and the member refreshes to run after
    // it, by group id.
    std::map<std::string, std::vector<GroupInfoCallback>> m_pendingGroupInfo;
    std::map<std::string, int> m_pendingMemberRefresh;
    // Counts the switches to another user.
    u64 m_generation = 0;
};

} // namespace group
