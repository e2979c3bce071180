#pragma once

#include "vorq_base/Types.h"
#include "vorq_business/group/inner/DelegateLink.h"
#include "vorq_business/group/GroupCallbacks.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CloudStorageService;
class SerialQueue;
class TCPClient;
struct GroupMember;

namespace group {

class GroupModulePrivate;
class GroupNetwork;
class GroupProcessor;
class GroupStorage;
class IGroupDelegate;

// The waits of the group module; 0 keeps the built-in one.
struct GroupTimings {
    int requestTimeoutSec = 0; // of every group request (15 s)
    int teamsDelayMs = 0;      // that delayed team notifications gather (1000 ms)
};

// The group module: Group.db, the group protocol and the group processor, on its own
// "group logic" queue. Every operation copies its arguments into a task for that queue
// and returns; the processor answers the callbacks there, and reports changes through
// the delegate. Callable from any thread. Nothing runs once the module is gone or has
// quit. Must be owned by a std::shared_ptr.
class VORQ_CORE_EXPORT GroupModule : public std::enable_shared_from_this<GroupModule> {
public:
    // Makes the processor from the module's parts; empty makes the group processor.
    using ProcessorFactory = std::function<std::shared_ptr<GroupProcessor>(
        std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> cloudStorage,
        std::shared_ptr<GroupNetwork> network, std::shared_ptr<GroupStorage> storage, DelegateLink delegate)>;

    // The delegate is not owned and must outlive the module.
    GroupModule(std::shared_ptr<TCPClient> tcpClient, std::shared_ptr<CloudStorageService> cloudStorage,
                IGroupDelegate* delegate, GroupTimings timings = {}, ProcessorFactory makeProcessor = nullptr);
    ~GroupModule();

    GroupModule(const GroupModule&) = delete;
    GroupModule& operator=(const GroupModule&) = delete;

    // Runs the task on the "group logic" queue while the module lives; posted from that
    // queue it runs at once.
    void runOnQueue(std::function<void()> task);

    // --- Life cycle ------------------------------------------------------------------------
    // After a login: the teams and the sale groups are asked for.
    void authSucceed();
    // A login time other than 0 registers the group pushes at once, on this thread; then
    // the queue opens the user's Group.db (the open folder stays open) and tells the
    // processor, whether the file opened or not.
    void didChangeUser(const std::string& appId, const std::string& pin, u64 loginTime, const std::string& userFolder);
    // Runs what is queued, stops the queue and closes Group.db; returns once done.
    void didQuit();
    void refreshCurrentUser(const std::string& appId, const std::string& pin, const std::string& nickname);

    // --- Requests of the agent ----------------------------------------------------------------
    void changeGroupAdmin(const std::string& groupId, int action, const GroupMember& member, ResultCallback callback);
    // Always an ordinary group.
    void createGroup(const std::string& name, const std::string& intro, const std::string& notice,
                     const std::string& sCode, const std::vector<GroupMember>& members, GroupResultCallback callback);
    void deleteGroup(const std::string& groupId, ResultCallback callback);
    void deleteMember(int actionType, const std::string& groupId, const std::vector<GroupMember>& members,
                      ResultCallback callback);
    void inviteMembers(const std::string& groupId, const std::vector<GroupMember>& members, ResultCallback callback);
    void joinInGroup(const std::string& groupId, const std::string& sCode, const std::string& source,
                     GroupResultCallback callback);
    void modifyGroup(const std::string& groupId, const std::string& name, const std::string& intro,
                     const std::string& notice, const std::string& autoReply, const std::string& sCode, int canSearch,
                     const std::string& approvalRule, int modifyFiled, ResultCallback callback);
    void modifyGroupBanned(const std::string& groupId, int operation, const std::vector<GroupMember>& members,
                           ResultCallback callback);
    void modifyMemberNickname(const std::string& groupId, const std::string& nickname, ResultCallback callback);
    void quitGroup(int groupType, const std::string& groupId, ResultCallback callback);
    void deleteGroupFile(const std::string& groupId, u64 fileId, ResultCallback callback);
    void queryGroupFiles(const std::string& groupId, int page, int size, GroupFilesCallback callback);

    // --- Reads ----------------------------------------------------------------------------------
    void loadAllGroup(int teamType, GroupTeamsCallback callback);
    // The kind is not used.
    void queryGroupMember(int kind, const std::string& groupId, MembersCallback callback);
    // See GroupProcessor::groupInfo for the request kinds.
    void requestGroupInfo(int requestKind, int groupType, const std::string& groupId, GroupInfoCallback callback);
    void searchGroupMember(const std::string& groupId, const std::string& keyword, int limit,
                           MemberSearchCallback callback);
    // The stored teams and groups go to the delegate at once.
    void notifyGroupTeams();
    void saleGroupSwitch(bool on);
    // Answered only when the group is stored.
    void queryLocalGroup(const std::string& groupId, LocalGroupCallback callback);
    void searchGroup(const std::string& keyword, int limit, GroupsCallback callback);

private:
    void post(std::function<void(GroupModulePrivate&)> task);

    std::shared_ptr<GroupModulePrivate> d;
};

} // namespace group
