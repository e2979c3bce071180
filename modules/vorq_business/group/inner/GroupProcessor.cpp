#include "GroupProcessor.h"

namespace group {

// The processor's work lands with the group lists, events and requests; until then
// every entry takes its arguments and answers nothing.

GroupProcessor::GroupProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> cloudStorage,
                               std::shared_ptr<GroupNetwork> network, std::shared_ptr<GroupStorage> storage,
                               IGroupDelegate* delegate)
    : m_queue(std::move(queue))
    , m_cloudStorage(std::move(cloudStorage))
    , m_network(std::move(network))
    , m_storage(std::move(storage))
    , m_delegate(delegate)
{
}

GroupProcessor::~GroupProcessor() = default;

void GroupProcessor::didChangeUser(const std::string&, const std::string&, const std::string&) {}
void GroupProcessor::refreshCurrentUser(const std::string&, const std::string&, const std::string&) {}
void GroupProcessor::saleGroupSwitch(bool) {}
void GroupProcessor::authSucceed() {}
void GroupProcessor::loadAllGroup(int, GroupTeamsCallback) {}
void GroupProcessor::refreshGroupTeams(bool) {}
void GroupProcessor::groupInfo(int, int, const std::string&, GroupInfoCallback) {}
void GroupProcessor::queryGroupMember(const std::string&, MembersCallback) {}
void GroupProcessor::queryLocalGroup(const std::string&, LocalGroupCallback) {}
void GroupProcessor::searchGroup(const std::string&, int, GroupsCallback) {}
void GroupProcessor::searchGroupMember(const std::string&, const std::string&, int, MemberSearchCallback) {}
void GroupProcessor::changeGroupAdmin(const std::string&, int, const GroupMember&, ResultCallback) {}
void GroupProcessor::createGroup(int, const std::string&, const std::string&, const std::string&, const std::string&,
                                 const std::vector<GroupMember>&, GroupResultCallback)
{
}
void GroupProcessor::deleteGroup(const std::string&, ResultCallback) {}
void GroupProcessor::deleteGroupFile(const std::string&, u64, ResultCallback) {}
void GroupProcessor::deleteMember(int, const std::string&, const std::vector<GroupMember>&, ResultCallback) {}
void GroupProcessor::inviteMembers(const std::string&, const std::vector<GroupMember>&, ResultCallback) {}
void GroupProcessor::joinInGroup(const std::string&, const std::string&, const std::string&, GroupResultCallback) {}
void GroupProcessor::modifyGroup(const std::string&, const std::string&, const std::string&, const std::string&,
                                 const std::string&, const std::string&, int, const std::string&, int,
                                 ResultCallback)
{
}
void GroupProcessor::modifyGroupBanned(const std::string&, int, const std::vector<GroupMember>&, ResultCallback) {}
void GroupProcessor::modifyMemberNickname(const std::string&, const std::string&, ResultCallback) {}
void GroupProcessor::quitGroup(int, const std::string&, ResultCallback) {}
void GroupProcessor::queryGroupFiles(const std::string&, int, int, GroupFilesCallback) {}

void GroupProcessor::recvGroups(const std::string&, const std::vector<GroupModel>&, u64) {}
void GroupProcessor::recvGroupCreated(const GroupSet&) {}
void GroupProcessor::recvGroupModified(const GroupModel&, int, const GroupMember&) {}
void GroupProcessor::recvGroupBanned(const std::string&, int, const std::vector<GroupMember>&, const GroupMember&) {}
void GroupProcessor::recvGroupDeleted(const std::vector<std::string>&) {}
void GroupProcessor::recvGroupAdminChanged(int, const std::string&, const GroupMember&, const GroupMember&) {}
void GroupProcessor::recvGroupMemberIn(const GroupModel&, const GroupMember&, const std::vector<GroupMember>&) {}
void GroupProcessor::recvGroupMemberDeleted(const std::string&, const std::vector<GroupMember>&, const GroupMember&)
{
}
void GroupProcessor::recvGroupMemberInfo(const std::string&, const GroupMember&) {}
void GroupProcessor::recvGroupInfos(const std::vector<GroupModel>&) {}

} // namespace group
