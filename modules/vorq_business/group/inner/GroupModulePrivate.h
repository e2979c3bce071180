#pragma once

#include "IGroupNetworkListener.h"
#include "vorq_business/group/GroupModule.h"

#include <atomic>
#include <memory>

namespace group {

// The parts of the group module, made in this order: the delegate's link, queue, storage,
// network, processor. Hands every push the network read straight to the processor, on the
// queue.
class GroupModulePrivate : public IGroupNetworkListener {
public:
    GroupModulePrivate(std::shared_ptr<TCPClient> tcpClient, std::shared_ptr<CloudStorageService> cloudStorage,
                       IGroupDelegate* target, const GroupTimings& timings, const GroupModule::ProcessorFactory& make);
    // Stops the queue first: nothing queued reaches a part released here.
    ~GroupModulePrivate();

    void recvGroups(const std::string& teamId, const std::vector<GroupModel>& groups, u64 version) override;
    void recvGroupCreated(const GroupSet& created) override;
    void recvGroupModified(const GroupModel& group, int modifyFiled, const GroupMember& actor) override;
    void recvGroupBanned(const std::string& groupId, int operation, const std::vector<GroupMember>& members,
                         const GroupMember& actor) override;
    void recvGroupDeleted(const std::vector<std::string>& groupIds) override;
    void recvGroupAdminChanged(int action, const std::string& groupId, const GroupMember& target,
                               const GroupMember& actor) override;
    void recvGroupMemberIn(const GroupModel& group, const GroupMember& actor,
                           const std::vector<GroupMember>& invitees) override;
    void recvGroupMemberDeleted(const std::string& groupId, const std::vector<GroupMember>& members,
                                const GroupMember& actor) override;
    void recvGroupMemberInfo(const std::string& groupId, const GroupMember& member) override;
    void recvGroupInfos(const std::vector<GroupModel>& groups) override;

    // Made first: the processor takes a copy of it.
    DelegateLink delegate;
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<GroupStorage> storage;
    std::shared_ptr<GroupNetwork> network;
    std::shared_ptr<GroupProcessor> processor;
    // Set by didQuit: from then on nothing is posted.
    std::atomic<bool> quitting{false};
};

} // namespace group
