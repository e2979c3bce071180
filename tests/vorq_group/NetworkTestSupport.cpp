/*
 * Runs a group network against a development server in the same process and turns what comes out
 * of it into text lines or JSON packets that a test can compare. The listener and the callbacks
 * append to shared Calls objects, which the test can still read once the network is gone. Work on
 * the network goes through onQueue, which waits for it to finish; sentBy relies on that to send
 * its probe after the work and cut out the packets in between. SetUp builds server, client, queue
 * and network in that order, and TearDown starts with the network.
 */
#include "NetworkTestSupport.h"

#include "common/HeldWork.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_business/group/GroupResults.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

#include <atomic>

namespace grouptest {

RecordingListener::RecordingListener(std::shared_ptr<Calls> calls)
    : m_calls(std::move(calls))
{
}

void RecordingListener::recvGroups(const std::string& teamId, const std::vector<GroupModel>& groups, u64 version)
{
    std::string line = "groups " + teamId + " v" + std::to_string(version) + " [";
    // An open bracket at the end of the line means no group has been added yet, so the first one
    // gets no comma. No groups for team t1 at version 5 gives "groups t1 v5 []".
    for (const GroupModel& group : groups)
        line += (line.back() == '[' ? "" : ", ") + brief(group);
    m_calls->add(line + "]");
}

void RecordingListener::recvGroupCreated(const GroupSet& created)
{
    // The field bits are written in decimal, so 128 reads "bits128". The set's code, msg and max
    // are left out here; recordSet writes those.
    m_calls->add("created " + brief(created.group) + " bits" + std::to_string(created.modifyFiled) + " by "
                 + created.nickName + " " + brief(created.invitees));
}

void RecordingListener::recvGroupModified(const GroupModel& group, int modifyFiled, const GroupMember& actor)
{
    m_calls->add("modified " + brief(group) + " bits" + std::to_string(modifyFiled) + " by " + brief(actor));
}

void RecordingListener::recvGroupBanned(const std::string& groupId, int operation,
                                        const std::vector<GroupMember>& members, const GroupMember& actor)
{
    m_calls->add("banned " + groupId + " op" + std::to_string(operation) + " " + brief(members) + " by "
                 + brief(actor));
}

void RecordingListener::recvGroupDeleted(const std::vector<std::string>& groupIds)
{
    std::string line = "deleted";
    // Each id brings its own leading space, so an empty list leaves the bare word "deleted".
    for (const std::string& id : groupIds)
        line += " " + id;
    m_calls->add(line);
}

void RecordingListener::recvGroupAdminChanged(int action, const std::string& groupId, const GroupMember& target,
                                              const GroupMember& actor)
{
    // Both members are written in the same form, so their places tell them apart: the target
    // first, the actor after "by".
    m_calls->add("admin " + groupId + " action" + std::to_string(action) + " " + brief(target) + " by " + brief(actor));
}

void RecordingListener::recvGroupMemberIn(const GroupModel& group, const GroupMember& actor,
                                          const std::vector<GroupMember>& invitees)
{
    m_calls->add("joined " + brief(group) + " " + brief(invitees) + " by " + brief(actor));
}

void RecordingListener::recvGroupMemberDeleted(const std::string& groupId, const std::vector<GroupMember>& members,
                                               const GroupMember& actor)
{
    m_calls->add("removed " + groupId + " " + brief(members) + " by " + brief(actor));
}

void RecordingListener::recvGroupMemberInfo(const std::string& groupId, const GroupMember& member)
{
    m_calls->add("member " + groupId + " " + brief(member));
}

void RecordingListener::recvGroupInfos(const std::vector<GroupModel>& groups)
{
    std::string line = "infos [";
    for (const GroupModel& group : groups)
        line += (line.back() == '[' ? "" : ", ") + brief(group);
    m_calls->add(line + "]");
}

// A failed ASSERT leaves this method early. GoogleTest then skips the test body but still calls
// TearDown, which is why that method checks queue and client for null.
void GroupNetworkTest::SetUp()
{
    MainQueue::startQueue();
    server = std::make_unique<devserver::DevServer>();
    ASSERT_TRUE(server->start());
    client = testsupport::agentClient(*server);
    ASSERT_TRUE(client);
    queue = std::make_shared<SerialQueue>("group logic");
    listener = std::make_shared<RecordingListener>(pushes);
    // The network gets a bare pointer to the listener, so the fixture's shared_ptr has to outlive
    // the network.
    network = std::make_shared<group::GroupNetwork>(queue, client, listener.get(), 1,
                                                    std::make_shared<RecordingGateway>(queue, gatewayCalls));
}

void GroupNetworkTest::TearDown()
{
    // The network goes first, while its queue, client and listener still exist. The server goes
    // last, after the client has closed its connection.
    network.reset();
    if (queue)
        queue->quitQueue();
    if (client)
        client->closeConnect();
    client.reset();
    server.reset();
}

void GroupNetworkTest::onQueue(const std::function<void()>& work)
{
    // A failure here marks the test as failed but returns only from onQueue; the caller goes on.
    ASSERT_TRUE(testsupport::runHeldWork([this](std::function<void()> job) { queue->dispatch(std::move(job)); }, work));
}

Json::Value GroupNetworkTest::post(const std::string& path, const Json::Value& body)
{
    // The overload that takes a string does the posting, and also lets a test send a body that is
    // not valid JSON.
    return post(path, JSONUtils::stringFromJSON(body));
}

Json::Value GroupNetworkTest::post(const std::string& path, const std::string& body)
{
    return routeAnswer(*server, "POST", path, body);
}

Json::Value routeAnswer(const devserver::DevServer& server, const std::string& method, const std::string& path,
                        const std::string& body)
{
    devserver::HttpExchange exchange;
    exchange.method = method;
    exchange.body = body;
    Json::Value answer;
    JSONUtils::parseJSON(server.answerAs(path, exchange).body, answer);
    return answer;
}

std::vector<Json::Value> GroupNetworkTest::sentBy(const std::function<void()>& work)
{
    return packetsSentBy(*server, *client, [&] { onQueue(work); });
}

std::vector<Json::Value> packetsSentBy(const devserver::DevServer& server, TCPClient& client,
                                       const std::function<void()>& work)
{
    // The counter is shared by all calls in the process, so ids run "probe-1", "probe-2" and a
    // late probe of one call cannot end the wait of the next.
    static std::atomic<int> probes{0};
    // The mark counts what has arrived, not what was sent: a packet sent earlier that arrives
    // after this line is counted as the work's.
    const std::size_t mark = server.receivedCount();
    work();
    auto probe = client.makePacket("group_probe");
    const std::string id = "probe-" + std::to_string(++probes);
    probe->id = id;
    client.sendRequest(probe);
    std::vector<Json::Value> sent;
    const bool seen = server.waitUntil(
        [&] {
            const std::vector<Json::Value> all = server.received();
            for (std::size_t i = mark; i < all.size(); ++i) {
                if (all[i]["id"].asString() == id) {
                    // Keeps the packets from the mark up to, but without, the probe: with a mark
                    // of 3 and the probe at index 5, those at 3 and 4.
                    sent.assign(all.begin() + long(mark), all.begin() + long(i));
                    return true;
                }
            }
            return false;
        },
        15000);
    // When the probe does not arrive in time the test fails but goes on, with an empty list.
    EXPECT_TRUE(seen);
    return sent;
}

group::ResultCallback recordResult(std::shared_ptr<Calls> calls)
{
    // The callback holds its own share of the calls, so it may run after the caller has let go of
    // them. Code 0 with message "ok" gives "0 ok".
    return [calls](int code, const std::string& message) { calls->add(std::to_string(code) + " " + message); };
}

group::GroupNetwork::GroupSetCallback recordSet(std::shared_ptr<Calls> calls)
{
    return [calls](const GroupSet& set) {
        calls->add(std::to_string(set.code) + " " + set.msg + " max" + std::to_string(set.max) + " " + brief(set.group)
                   + " " + brief(set.invitees));
    };
}

group::GroupNetwork::GroupInviteCallback recordInvite(std::shared_ptr<Calls> calls)
{
    return [calls](const GroupInvite& invite) {
        calls->add(std::to_string(invite.code) + " " + invite.msg + " remain" + std::to_string(invite.remain) + " "
                   + invite.gid + " " + brief(invite.invitees));
    };
}

group::GroupNetwork::GroupInCallback recordIn(std::shared_ptr<Calls> calls)
{
    return [calls](const GroupIn& in) { calls->add(std::to_string(in.code) + " " + in.msg + " " + brief(in.group)); };
}

} // namespace grouptest
