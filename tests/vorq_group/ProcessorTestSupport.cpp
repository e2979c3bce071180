/*
 * Runs a real group module against a server in the test's own process and turns what it reports to
 * its delegate into plain text lines that tests can compare. SetUp brings up server, client and
 * module in that order, and the factory it passes to the module catches the processor and the
 * store on their way in. Tests reach those two through onQueue, which runs their work on the group
 * queue and blocks until it is done; the stored* readers and sentBy are built on it. Reports
 * travel the other way, from the delegate into the shared calls, where reportsOf and
 * waitForReports look them up by prefix.
 */
#include "ProcessorTestSupport.h"

#include "GroupTestSupport.h"
#include "NetworkTestSupport.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_network/TCPClient.h"

#include <algorithm>
#include <future>

namespace grouptest {

namespace {

std::string pins(const std::vector<GroupModel>& groups)
{
    std::string out;
    for (const GroupModel& group : groups)
        out += (out.empty() ? "" : ",") + group.pin;
    return out;
}

// Order follows the teams vector, not the map, so a test also sees the order in which teams were
// reported. Team t1 with s1 and s2, then t2 without an entry in the map, gives "t1:s1,s2;t2:".
// Groups filed under a team that is not in the vector do not show.
std::string teamsLine(const std::vector<GroupTeam>& teams, const std::map<std::string, std::vector<GroupModel>>& groups)
{
    std::string out;
    for (const GroupTeam& team : teams) {
        auto found = groups.find(team.teamID);
        out += (out.empty() ? "" : ";") + team.teamID + ":" + (found == groups.end() ? "" : pins(found->second));
    }
    return out;
}

} // namespace

// The calls are shared with the fixture, so the lines stay readable whatever happens to the
// delegate.
RecordingDelegate::RecordingDelegate(std::shared_ptr<Calls> calls)
    : m_calls(std::move(calls))
{
}

void RecordingDelegate::recvGroupTeams(const std::vector<GroupTeam>& saleTeams,
                                       const std::map<std::string, std::vector<GroupModel>>& saleGroups,
                                       const std::vector<GroupTeam>& normalTeams,
                                       const std::map<std::string, std::vector<GroupModel>>& normalGroups)
{
    m_calls->add("teams sale[" + teamsLine(saleTeams, saleGroups) + "] normal[" + teamsLine(normalTeams, normalGroups)
                 + "]");
}

void RecordingDelegate::recvGroupInfo(int identity, const GroupModel& group)
{
    m_calls->add("info " + std::to_string(identity) + " " + group.pin + " f" + std::to_string(group.flag) + " team"
                 + group.teamID + " " + group.nickname + " avatar=" + group.avatar);
}

void RecordingDelegate::recvGroupMembers(const std::string& groupId, int identity,
                                         const std::vector<GroupMember>& members)
{
    std::string line = "members " + groupId + " " + std::to_string(identity) + " ";
    // The comma depends on the index, so a member with an empty pin still leaves its place
    // visible; an empty list ends the line after the identity and a space.
    for (std::size_t i = 0; i < members.size(); ++i)
        line += (i ? "," : "") + members[i].pin;
    m_calls->add(line);
}

void RecordingDelegate::recvGroupMember(const std::string& groupId, const GroupMember& member)
{
    // "member" is also the start of the "members" lines, so a prefix search for this report needs
    // the trailing space.
    m_calls->add("member " + groupId + " " + member.pin);
}

void RecordingDelegate::groupTipMessage(int groupType, const std::string& groupId, const std::string& text)
{
    m_calls->add("tip " + std::to_string(groupType) + " " + groupId + " " + text);
}

void GroupProcessorTest::SetUp()
{
    MainQueue::startQueue();
    server = std::make_unique<devserver::DevServer>();
    // A failed ASSERT leaves SetUp at once and gtest still calls TearDown, which is why TearDown
    // tests module and client before using them.
    ASSERT_TRUE(server->start());
    client = testsupport::agentClient(*server);
    ASSERT_TRUE(client);
    delegate = std::make_unique<RecordingDelegate>(reports);
    group::GroupTimings timings;
    timings.requestTimeoutSec = 1;
    timings.teamsDelayMs = 100;
    module = std::make_shared<group::GroupModule>(
        client, nullptr, delegate.get(), timings,
        [this](std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> cloud,
               std::shared_ptr<group::GroupNetwork> network, std::shared_ptr<group::GroupStorage> storage,
               group::DelegateLink d) {
            // The storage is copied into the processor, not moved, because the fixture takes its
            // own reference just below.
            auto made = std::make_shared<group::GroupProcessor>(std::move(queue), std::move(cloud), std::move(network),
                                                                storage, d);
            // A plain pointer, so the fixture does not prolong the processor's life; it must not
            // be used once the module has let go of it.
            m_processor = made.get();
            m_storage = std::move(storage);
            return made;
        });
    module->didChangeUser(kApp, kPin, 1, folder.path().toStdString());
    module->refreshCurrentUser(kApp, kPin, kNickname);
    // The store is looked at only after the drain, when work queued by the two calls above has
    // run.
    ASSERT_TRUE(drain(*module));
    ASSERT_TRUE(m_storage && m_storage->isOpen());
}

void GroupProcessorTest::TearDown()
{
    // The module goes first, while the client, the server and the delegate it knows by plain
    // pointer still exist.
    if (module)
        module->didQuit();
    module.reset();
    if (client)
        client->closeConnect();
    client.reset();
    server.reset();
}

void GroupProcessorTest::onQueue(const std::function<void(group::GroupProcessor&, group::GroupStorage&)>& work)
{
    // No time limit on this wait: the work may hold references into the test.
    auto ran = std::make_shared<std::promise<void>>();
    std::future<void> done = ran->get_future();
    // The promise is captured by shared pointer because the wait can end while set_value is still
    // returning on the queue. The work can go by reference since the wait outlasts its use.
    // Calling onQueue from the group queue itself would wait for ever.
    module->runOnQueue([this, &work, ran] {
        work(*m_processor, *m_storage);
        ran->set_value();
    });
    done.wait();
    ASSERT_TRUE(drain(*module));
}

std::vector<Json::Value> GroupProcessorTest::sentBy(const std::function<void(group::GroupProcessor&)>& work)
{
    return packetsSentBy(*server, *client, [&] { onQueue([&](group::GroupProcessor& p, group::GroupStorage&) { work(p); }); });
}

std::vector<std::string> GroupProcessorTest::typesSentBy(const std::function<void(group::GroupProcessor&)>& work)
{
    std::vector<std::string> types;
    for (const Json::Value& packet : sentBy(work))
        types.push_back(packet["type"].asString());
    return types;
}

Json::Value GroupProcessorTest::post(const std::string& path, const Json::Value& body)
{
    return routeAnswer(*server, "POST", path, JSONUtils::stringFromJSON(body));
}

Json::Value GroupProcessorTest::get(const std::string& path)
{
    return routeAnswer(*server, "GET", path);
}

std::vector<std::string> GroupProcessorTest::reportsOf(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const std::string& line : reports->all()) {
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test.
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    }
    return found;
}

bool GroupProcessorTest::waitForReports(const std::string& prefix, std::size_t count)
{
    // Counts from the start of the test, not from this call: to wait for one more report after the
    // first, ask for two.
    return testsupport::pumpUntil([&] { return reportsOf(prefix).size() >= count; }, 15000);
}

std::shared_ptr<GroupModel> GroupProcessorTest::storedGroup(const std::string& pin)
{
    // Null when the store has no such group. Writing to the local from the queue is sound because
    // onQueue returns only after the work has ended.
    std::shared_ptr<GroupModel> group;
    onQueue([&](group::GroupProcessor&, group::GroupStorage& storage) { group = storage.groupWithPin(pin); });
    return group;
}

std::vector<GroupTeam> GroupProcessorTest::storedTeams(int teamType)
{
    std::vector<GroupTeam> teams;
    onQueue([&](group::GroupProcessor&, group::GroupStorage& storage) { storage.teamsWithType(teamType, teams); });
    return teams;
}

std::vector<std::string> GroupProcessorTest::storedMembers(const std::string& groupPin)
{
    std::vector<GroupMember> members;
    onQueue([&](group::GroupProcessor&, group::GroupStorage& storage) { storage.membersOfGroup(groupPin, members); });
    return pinsOf(members);
}

GroupMember agentMember()
{
    // Has to stay in step with kPin and kNickname of the fixture.
    return member("waiter", "Agent Z");
}

GroupMember member(const std::string& pin, const std::string& nickname, const std::string& app)
{
    GroupMember m;
    m.app = app;
    m.pin = pin;
    m.nickname = nickname;
    // For "waiter" with the default app the key is "waiter:vi.ridiru". The group is left unset, so
    // a caller that stores the member must fill it in.
    m.memberAppPin = pin + ":" + app;
    return m;
}

} // namespace grouptest
