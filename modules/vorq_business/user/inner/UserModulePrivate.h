#pragma once

#include "DelegateLink.h"
#include "IUserNetworkListener.h"
#include "vorq_business/user/UserTimings.h"

#include <atomic>
#include <memory>

class CloudStorageService;
class SerialQueue;
class TCPClient;

namespace user {

class ApplyRosterProcessor;
class UserNetwork;
class UserProcessor;
class UserStorage;

// The parts of the user module, made in this order: the delegate's link, queue, storage,
// network, user processor, friend-application processor. Hands every push the network
// read straight to its processor, on the queue.
class UserModulePrivate : public IUserNetworkListener
{
public:
    UserModulePrivate(std::shared_ptr<TCPClient> tcpClient, std::shared_ptr<CloudStorageService> cloudStorage,
                      IUserDelegate* target, const UserTimings& timings);
    // Stops the queue first: nothing queued reaches a part released here.
    ~UserModulePrivate();

    void recvRosters(const std::string& labelId, u64 version, const std::vector<UserModel>& users) override;
    void recvLabelChanged(int kind, const ContactsTeam& label) override;
    void recvRosterChanged(int kind, const UserModel& user) override;
    void recvApplyRoster(const ApplyRosterModel& apply) override;
    void recvApplyRosterUpdate() override;
    void recvApplyRead(u64 applyId) override;
    void recvUserInfos(const std::vector<UserModel>& users) override;
    void recvStatusSubscribed(bool subscribed, const std::vector<UserStatus>& statuses) override;

    // Made first: both processors take a copy of it.
    DelegateLink delegate;
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<UserStorage> storage;
    std::shared_ptr<UserNetwork> network;
    std::shared_ptr<UserProcessor> processor;
    std::shared_ptr<ApplyRosterProcessor> applies;
    // Set by didQuit: from then on nothing is posted.
    std::atomic<bool> quitting{false};
};

} // namespace user
