#pragma once

#include "common/Inbox.h"
#include "devserver/DevServer.h"
#include "vorq_business/user/inner/IUserNetworkListener.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

class SerialQueue;
class TCPClient;
class TCPPacket;

namespace user {
class UserNetwork;
}

namespace usertest {

using testsupport::Inbox;

// A JSON fixture of the fixtures folder.
Json::Value fixture(const std::string& name);
// A packet in the layer's JSON form.
std::shared_ptr<TCPPacket> packetOf(const Json::Value& json);
// A packet of the type whose body is the value.
std::shared_ptr<TCPPacket> packetWithBody(const std::string& type, const Json::Value& body);

// The stand-in's user routes: the scripted state, and one user push of the type to
// every connection.
void scriptStandIn(devserver::DevServer& server, const Json::Value& state);
void pushFromStandIn(devserver::DevServer& server, const std::string& type, const Json::Value& body);

// The listener's calls as short texts, in order:
//   "rosters:<labelId>:<ver>:<appPin>/<teamID>,...", "label:<kind>:<teamID>:<name>",
//   "roster:<kind>:<appPin>:<teamID>:<namecard>", "apply:<applyID>:<appPin>", "applyUpdate",
//   "read:<applyID>", "cards:<appPin>,...", "status:<subscribed 1/0>:<appPin>=<status>,..."
class RecordingListener : public user::IUserNetworkListener
{
public:
    void recvRosters(const std::string& labelId, u64 version, const std::vector<UserModel>& users) override;
    void recvLabelChanged(int kind, const ContactsTeam& label) override;
    void recvRosterChanged(int kind, const UserModel& user) override;
    void recvApplyRoster(const ApplyRosterModel& apply) override;
    void recvApplyRosterUpdate() override;
    void recvApplyRead(u64 applyId) override;
    void recvUserInfos(const std::vector<UserModel>& users) override;
    void recvStatusSubscribed(bool subscribed, const std::vector<UserStatus>& statuses) override;

    Inbox<std::string> calls;
};

// The stand-in on 127.0.0.1 with a TCP client logged in as agent "waiter" of
// "vi.ridiru", and a user network over it on its own "contacts" queue, broadcasts
// registered.
class UserNetworkTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs on the stand-in's script route.
    void script(const Json::Value& state);
    // Sends one user push of the type to every connection.
    void push(const std::string& type, const Json::Value& body);
    // The packets of a type the stand-in received, in order.
    std::vector<Json::Value> sent(const std::string& type) const;
    // Waits until the stand-in received that many packets of the type.
    bool waitSent(const std::string& type, std::size_t count) const;
    // Returns once everything queued on the "contacts" queue before it has run.
    void flushQueue();

    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<TCPClient> client;
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
    std::shared_ptr<user::UserNetwork> network;
};

} // namespace usertest
