#pragma once

#include "common/Inbox.h"
#include "vorq_business/group/GroupModel.h"
#include "vorq_business/group/GroupModule.h"
#include "vorq_business/group/inner/GroupProcessor.h"
#include "vorq_business/group/inner/SaleGroupHttp.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace grouptest {

using Calls = testsupport::Inbox<std::string>;

// Brief forms that tests compare: "app/pin/nickname", and a group's
// "pin type flag team name".
std::string brief(const GroupMember& member);
std::string brief(const std::vector<GroupMember>& members);
std::string brief(const GroupModel& group);

// What the processor double answers, set by the test (any thread).
struct ProcessorScript {
    std::mutex mutex;
    std::map<std::string, GroupModel> groups; // groupInfo answers these with identity, others null
    int identity = 0;
    std::vector<GroupMember> members;
    std::vector<GroupTeam> saleTeams;
    std::map<std::string, std::vector<GroupModel>> saleGroups;
    std::vector<GroupTeam> normalTeams;
    std::map<std::string, std::vector<GroupModel>> normalGroups;
    bool groupInfoOverNetwork = false; // groupInfo asks the real group network instead
    // While closed, authSucceed waits for it (at most ten seconds).
    bool gateOpen = true;
    std::condition_variable gate;

    void openGate();
};

// Stands in for the group processor under the module: records every call, in order, as
// one line on its "calls", and answers from its script on the queue: results (1, ""),
// groupInfo with the scripted group, refreshGroupTeams(false) with the scripted lists
// through the delegate.
class RecordingProcessor : public group::GroupProcessor {
public:
    RecordingProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> cloudStorage,
                       std::shared_ptr<group::GroupNetwork> network, std::shared_ptr<group::GroupStorage> storage,
                       group::DelegateLink delegate, std::shared_ptr<Calls> calls,
                       std::shared_ptr<ProcessorScript> script);

    // A module factory that makes a double recording into calls.
    static group::GroupModule::ProcessorFactory factory(std::shared_ptr<Calls> calls,
                                                        std::shared_ptr<ProcessorScript> script);

    void didChangeUser(const std::string& app, const std::string& pin, const std::string& userFolder) override;
    void refreshCurrentUser(const std::string& app, const std::string& pin, const std::string& nickname) override;
    void saleGroupSwitch(bool on) override;
    void authSucceed() override;
    void loadAllGroup(int groupType, group::GroupTeamsCallback callback) override;
    void refreshGroupTeams(bool delayed) override;
    void groupInfo(int mode, int groupType, const std::string& groupId, group::GroupInfoCallback callback) override;
    void queryGroupMember(const std::string& groupId, group::MembersCallback callback) override;
    void queryLocalGroup(const std::string& groupId, group::LocalGroupCallback callback) override;
    void searchGroup(const std::string& keyword, int limit, group::GroupsCallback callback) override;
    void searchGroupMember(const std::string& groupId, const std::string& keyword, int limit,
                           group::MemberSearchCallback callback) override;
    void changeGroupAdmin(const std::string& groupId, int action, const GroupMember& target,
                          group::ResultCallback callback) override;
    void createGroup(int groupType, const std::string& name, const std::string& intro, const std::string& notice,
                     const std::string& sCode, const std::vector<GroupMember>& invitees,
                     group::GroupResultCallback callback) override;
    void deleteGroup(const std::string& groupId, group::ResultCallback callback) override;
    void deleteGroupFile(const std::string& groupId, u64 fileId, group::ResultCallback callback) override;
    void deleteMember(int actionType, const std::string& groupId, const std::vector<GroupMember>& members,
                      group::ResultCallback callback) override;
    void inviteMembers(const std::string& groupId, const std::vector<GroupMember>& invitees,
                       group::ResultCallback callback) override;
    void joinInGroup(const std::string& groupId, const std::string& sCode, const std::string& source,
                     group::GroupResultCallback callback) override;
    void modifyGroup(const std::string& groupId, const std::string& name, const std::string& intro,
                     const std::string& notice, const std::string& autoReply, const std::string& sCode, int canSearch,
                     const std::string& approvalRule, int modifyFiled, group::ResultCallback callback) override;
    void modifyGroupBanned(const std::string& groupId, int operation, const std::vector<GroupMember>& members,
                           group::ResultCallback callback) override;
    void modifyMemberNickname(const std::string& groupId, const std::string& nickname,
                              group::ResultCallback callback) override;
    void quitGroup(int groupType, const std::string& groupId, group::ResultCallback callback) override;
    void queryGroupFiles(const std::string& groupId, int page, int size, group::GroupFilesCallback callback) override;
    void recvGroups(const std::string& teamId, const std::vector<GroupModel>& groups, u64 version) override;
    void recvGroupDeleted(const std::vector<std::string>& groupIds) override;
    void recvGroupMemberInfo(const std::string& groupId, const GroupMember& member) override;

private:
    void record(const std::string& line) { m_calls->add(line); }

    std::shared_ptr<group::GroupNetwork> m_network;
    group::DelegateLink m_delegate;
    std::shared_ptr<Calls> m_calls;
    std::shared_ptr<ProcessorScript> m_script;
};

// Stands in for the sale-group gateway: records the two actions and answers them
// (1, "") at once.
class RecordingGateway : public group::SaleGroupHttp {
public:
    RecordingGateway(std::shared_ptr<SerialQueue> queue, std::shared_ptr<Calls> calls);

    void deleteChatGroupMember(int actionType, const std::string& groupId, const std::string& memberPin,
                               group::ResultCallback callback) override;
    void setOrCancelChatGroupSuperAdmin(int operation, const std::string& groupId, const std::string& adminPin,
                                        group::ResultCallback callback) override;

private:
    std::shared_ptr<Calls> m_calls;
};

// Runs the work on the module's queue and waits until it, and everything it handed to
// the main thread before it ended, has run.
bool drain(group::GroupModule& module, std::function<void()> work = nullptr);

} // namespace grouptest
