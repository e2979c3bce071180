/*
 * Runs a real user network against a local development server and turns what it tells its listener
 * into short texts. The script and push helpers act on the server's side, the TCP client carries
 * the resulting packets to the network, and RecordingListener stores each call in its inbox. In
 * the other direction, sent and waitSent look at what the server received. SetUp builds this chain
 * from the server upwards and TearDown takes it down from the network.
 */
#include "UserTestSupport.h"

#include "common/StandIn.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_business/user/inner/UserNetwork.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

namespace usertest {

Json::Value fixture(const std::string& name)
{
    Json::Value value;
    // An expectation rather than an assertion, because gtest's fatal assertions need a function
    // that returns void. After a failure the test goes on with whatever value holds.
    EXPECT_TRUE(JSONUtils::parseJSON(testsupport::readFile(std::string(USER_FIXTURES) + "/" + name), value))
        << name;
    return value;
}

std::shared_ptr<TCPPacket> packetOf(const Json::Value& json)
{
    auto packet = std::make_shared<TCPPacket>();
    EXPECT_TRUE(packet->json2Packet(json));
    return packet;
}

std::shared_ptr<TCPPacket> packetWithBody(const std::string& type, const Json::Value& body)
{
    auto packet = std::make_shared<TCPPacket>();
    packet->type = type;
    packet->body = body;
    return packet;
}

void RecordingListener::recvRosters(const std::string& labelId, u64 version, const std::vector<UserModel>& users)
{
    // A comma follows each user, the last one included: label "1" at version 2 with buyer1 in team
    // "1" reads "rosters:1:2:buyer1:im.customer/1,". An empty list ends right after the version's
    // colon.
    std::string text = "rosters:" + labelId + ":" + std::to_string(version) + ":";
    for (const UserModel& user : users)
        text += user.appPin + "/" + user.teamID + ",";
    calls.add(text);
}

void RecordingListener::recvLabelChanged(int kind, const ContactsTeam& label)
{
    calls.add("label:" + std::to_string(kind) + ":" + label.teamID + ":" + label.teamName);
}

void RecordingListener::recvRosterChanged(int kind, const UserModel& user)
{
    calls.add("roster:" + std::to_string(kind) + ":" + user.appPin + ":" + user.teamID + ":" + user.namecard);
}

void RecordingListener::recvApplyRoster(const ApplyRosterModel& apply)
{
    calls.add("apply:" + std::to_string(apply.applyID) + ":" + apply.appPin);
}

void RecordingListener::recvApplyRosterUpdate()
{
    calls.add("applyUpdate");
}

void RecordingListener::recvApplyRead(u64 applyId)
{
    calls.add("read:" + std::to_string(applyId));
}

void RecordingListener::recvUserInfos(const std::vector<UserModel>& users)
{
    std::string text = "cards:";
    for (const UserModel& user : users)
        text += user.appPin + ",";
    calls.add(text);
}

void RecordingListener::recvStatusSubscribed(bool subscribed, const std::vector<UserStatus>& statuses)
{
    std::string text = std::string("status:") + (subscribed ? "1" : "0") + ":";
    // One "appPin=status," for each entry, so bob with status 1 in a subscription reads
    // "status:1:bob:vi.ridiru=1,".
    for (const UserStatus& status : statuses)
        text += status.appPin + "=" + std::to_string(status.status) + ",";
    calls.add(text);
}

void UserNetworkTest::SetUp()
{
    MainQueue::startQueue();
    server = std::make_unique<devserver::DevServer>();
    // The server has to listen before the client below can connect to it.
    ASSERT_TRUE(server->start());
    client = testsupport::agentClient(*server);
    ASSERT_TRUE(client);
    queue = std::make_shared<SerialQueue>("contacts");
    // The network gets a plain pointer to the listener, which the fixture owns and keeps alive
    // beyond the network's release in TearDown.
    network = std::make_shared<user::UserNetwork>(queue, client, listener.get());
    network->registerBroadcast();
}

void UserNetworkTest::TearDown()
{
    // The network goes first, while the queue and the client it was given still exist. The null
    // checks below matter because gtest runs TearDown even when an assertion has ended SetUp
    // early.
    network.reset();
    // Nothing queued reaches the listener once the queue has quit.
    if (queue)
        queue->quitQueue();
    if (client)
        client->closeConnect();
    client.reset();
    server.reset();
}

void scriptStandIn(devserver::DevServer& server, const Json::Value& state)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(state);
    // A failed assertion leaves this helper, not the test that called it; the test is marked as
    // failed but continues.
    ASSERT_EQ(200, server.answerAs("/user/script", exchange).status);
}

void pushFromStandIn(devserver::DevServer& server, const std::string& type, const Json::Value& body)
{
    Json::Value request(Json::objectValue);
    request["type"] = type;
    request["body"] = body;
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(request);
    ASSERT_EQ(200, server.answerAs("/user/push", exchange).status) << type;
}

void UserNetworkTest::script(const Json::Value& state)
{
    scriptStandIn(*server, state);
}

void UserNetworkTest::push(const std::string& type, const Json::Value& body)
{
    pushFromStandIn(*server, type, body);
}

std::vector<Json::Value> UserNetworkTest::sent(const std::string& type) const
{
    std::vector<Json::Value> packets;
    for (const Json::Value& packet : server->received()) {
        if (packet["type"].asString() == type)
            packets.push_back(packet);
    }
    return packets;
}

bool UserNetworkTest::waitSent(const std::string& type, std::size_t count) const
{
    // Counts every packet of the type that received() holds, not just those arriving after the
    // call. If one is already there, waiting for the next one takes a count of 2.
    return server->waitUntil([&] { return sent(type).size() >= count; });
}

void UserNetworkTest::flushQueue()
{
    // The empty task serves as a marker: a serial queue reaches it after the tasks queued earlier.
    queue->sync([] {});
}

} // namespace usertest
