#pragma once

#include "FrontTestSupport.h"

#include "vorq_business/group/inner/GroupNetwork.h"
#include "vorq_business/group/inner/IGroupNetworkListener.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;
class TCPClient;

namespace devserver {
class DevServer;
}

namespace grouptest {

// Writes every push it is told as one line on its calls.
class RecordingListener : public group::IGroupNetworkListener {
public:
    explicit RecordingListener(std::shared_ptr<Calls> calls);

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

private:
    std::shared_ptr<Calls> m_calls;
};

// The group network of an agent logged in to the stand-in, on a queue of its own, with
// a recording listener and gateway, and a request time-out of one second.
class GroupNetworkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the work on the group queue and waits for it.
    void onQueue(const std::function<void()>& work);
    // A route of the stand-in, answered in process.
    Json::Value post(const std::string& path, const Json::Value& body);
    Json::Value post(const std::string& path, const std::string& body);
    // The packets the stand-in received while the work ran on the queue.
    std::vector<Json::Value> sentBy(const std::function<void()>& work);

    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<TCPClient> client;
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<Calls> results = std::make_shared<Calls>();
    std::shared_ptr<Calls> pushes = std::make_shared<Calls>();
    std::shared_ptr<Calls> gatewayCalls = std::make_shared<Calls>();
    std::shared_ptr<RecordingListener> listener;
    std::shared_ptr<group::GroupNetwork> network;
};

// The stand-in's answer of one of its routes, in process; null when it is not JSON.
Json::Value routeAnswer(const devserver::DevServer& server, const std::string& method, const std::string& path,
                        const std::string& body = std::string());

// The packets the stand-in received while the work ran: a probe the client sends after
// it marks the end, since the connection keeps the order.
std::vector<Json::Value> packetsSentBy(const devserver::DevServer& server, TCPClient& client,
                                       const std::function<void()>& work);

// Callbacks that write what they are given as one line on the calls.
group::ResultCallback recordResult(std::shared_ptr<Calls> calls);
group::GroupNetwork::GroupSetCallback recordSet(std::shared_ptr<Calls> calls);
group::GroupNetwork::GroupInviteCallback recordInvite(std::shared_ptr<Calls> calls);
group::GroupNetwork::GroupInCallback recordIn(std::shared_ptr<Calls> calls);

} // namespace grouptest
