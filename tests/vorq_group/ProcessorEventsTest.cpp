// Group events: the notices the agent sees in a group's chat, and what the pushes and
// the agent's own changes do to the stored groups and members.
#include "ProcessorTestSupport.h"

#include "GroupTestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/LogCapture.h"
#include "vorq_business/group/inner/GroupTipBuilder.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace grouptest;

namespace {

// The agent's pin is "waiter", so ownedBy(pin, "waiter") makes a group of the agent's own and any
// other pin makes somebody else's.
GroupModel ownedBy(const std::string& pin, const std::string& ownerPin)
{
    GroupModel g = makeGroup(pin);
    g.ownerApp = "vi.ridiru";
    g.ownerPin = ownerPin;
    return g;
}

} // namespace

// Checks the tip builder alone, without a processor: every row of the table fires one event and
// names the notice it must give, or none.
TEST_F(GroupStorageTest, EveryEventGivesTheAgentItsNotice)
{
    const GroupMember agent = agentMember();
    const GroupMember alice = member("alice", "Alice");
    const GroupMember bob = member("bob", "Bob");
    const GroupMember carol = member("carol", "Carol");
    const GroupMember dave = member("dave", "Dave");
    // Has a pin but no nickname, for the rows that show the pin standing in for a missing name.
    const GroupMember unnamed = member("e17", "");
    // The agent administers g1, is an ordinary member of g2 and owns g3.
    ASSERT_TRUE(storage.insertGroupMembers({makeMember("g1", "waiter", 1), makeMember("g2", "waiter", 0)}));
    const GroupModel g1 = ownedBy("g1", "owner");
    const GroupModel g2 = ownedBy("g2", "owner");
    const GroupModel g3 = ownedBy("g3", "waiter");

    auto calls = std::make_shared<Calls>();
    // The builder keeps a plain pointer to the delegate. Declared before the builder, the delegate
    // is destroyed after it.
    RecordingDelegate delegate(calls);
    // The builder wants shared ownership, but the storage belongs to the fixture. The empty
    // deleter keeps this pointer from freeing it.
    auto shared = std::shared_ptr<group::GroupStorage>(&storage, [](group::GroupStorage*) {});
    const group::GroupTipBuilder tips(shared, &delegate);
    struct TipCase
    {
        const char* name;
        std::function<void()> event;
        std::string notice; // empty: none
    };
    // For adminTip, 2 makes an administrator, 3 removes one and 1 hands the group over, which
    // gives no notice; its last three arguments are the agent, the target and the actor. For
    // bannedTip, 1 and 3 mute and free the whole group, 2 and 4 the listed members. A mute by
    // someone else is told only when the agent is in the list, and then without the other names. A
    // member leaving is told only to an administrator (g1) or the owner (g3), not to an ordinary
    // member (g2).
    const TipCase cases[] = {
        {"the agent makes an administrator", [&] { tips.adminTip(g1, 2, agent, alice, agent); },
         "您已将Alice设置为新管理员"},
        {"the agent is made one", [&] { tips.adminTip(g1, 2, agent, agent, carol); }, "Carol已将您设置为新管理员"},
        {"the agent removes one", [&] { tips.adminTip(g1, 3, agent, alice, agent); }, "您已取消了Alice的管理员"},
        {"the agent's role is removed", [&] { tips.adminTip(g1, 3, agent, agent, carol); },
         "Carol已取消您的管理员角色"},
        {"others' administrators", [&] { tips.adminTip(g1, 2, agent, alice, carol); }, ""},
        {"a transfer", [&] { tips.adminTip(g1, 1, agent, alice, agent); }, ""},
        {"a member mutes the group", [&] { tips.bannedTip(1, g1, {}, agent, carol); }, "Carol已开启全员禁言"},
        {"the agent mutes the group", [&] { tips.bannedTip(1, g1, {}, agent, agent); }, "您已开启全员禁言"},
        {"a member frees the group", [&] { tips.bannedTip(3, g1, {}, agent, carol); }, "Carol已取消全员禁言"},
        {"the agent mutes two", [&] { tips.bannedTip(2, g1, {alice, bob}, agent, agent); }, "您已成功禁言Alice、Bob"},
        {"the agent mutes five", [&] { tips.bannedTip(2, g1, {alice, bob, carol, dave, unnamed}, agent, agent); },
         "您已成功禁言Alice、Bob、Carol等"},
        {"the agent frees one", [&] { tips.bannedTip(4, g1, {alice}, agent, agent); }, "您已取消Alice禁言"},
        {"the agent is muted", [&] { tips.bannedTip(2, g1, {alice, agent}, agent, carol); }, "您已被Carol禁言"},
        {"the agent is freed", [&] { tips.bannedTip(4, g1, {agent}, agent, carol); }, "您已被Carol解除禁言"},
        {"others are muted", [&] { tips.bannedTip(2, g1, {alice}, agent, carol); }, ""},
        {"a member leaves, the agent administers", [&] { tips.removedTip(g1, {alice}, agent, alice); },
         "Alice已退出该群"},
        {"a member leaves, the agent is a member", [&] { tips.removedTip(g2, {alice}, agent, alice); }, ""},
        {"a member leaves, the agent owns", [&] { tips.removedTip(g3, {alice}, agent, alice); }, "Alice已退出该群"},
        {"the agent removes one", [&] { tips.removedTip(g2, {alice}, agent, agent); }, "您已将Alice移出该群"},
        {"the agent removes one without a name", [&] { tips.removedTip(g2, {unnamed}, agent, agent); },
         "您已将e17移出该群"},
        {"the agent removes two", [&] { tips.removedTip(g2, {alice, bob}, agent, agent); }, ""},
        {"a member removes one", [&] { tips.removedTip(g1, {alice}, agent, carol); }, ""},
        {"the agent invites two", [&] { tips.invitedTip(g2, {alice, bob}, agent, agent); },
         "您已成功邀请Alice、Bob加入本群"},
        {"a member invites", [&] { tips.invitedTip(g2, {alice}, agent, carol); }, ""},
        {"the agent invites nobody", [&] { tips.invitedTip(g2, {}, agent, agent); }, ""},
        {"a group without an id", [&] { tips.bannedTip(1, makeGroup(""), {}, agent, agent); }, ""},
    };
    for (const TipCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The record grows over the whole table, so each row is judged by what it adds: nothing
        // when no notice is expected, otherwise exactly one line.
        const std::size_t before = calls->size();
        c.event();
        const std::vector<std::string> told = calls->all();
        if (c.notice.empty()) {
            EXPECT_EQ(told.size(), before);
        } else {
            ASSERT_EQ(told.size(), before + 1);
            // Cuts the notice out of a line such as "tip 1 g1 ...". The search starts at index 7,
            // past the spaces at 3 and 5, and finds the one at 8 that ends the group id, so the
            // notice begins at 9.
            EXPECT_EQ(told.back().substr(told.back().find(' ', 7) + 1), c.notice);
        }
    }
    // The loop drops the start of each line, so the first row is compared once in full.
    EXPECT_EQ(calls->at(0), "tip 1 g1 您已将Alice设置为新管理员");

    // Names: the first three with a name, then "等" when anyone follows.
    const std::pair<std::vector<GroupMember>, std::string> names[] = {
        {{}, ""},
        {{alice}, "Alice"},
        {{alice, member("", ""), bob}, "Alice、Bob"},
        {{alice, bob, carol}, "Alice、Bob、Carol"},
        {{alice, bob, carol, member("", "")}, "Alice、Bob、Carol等"},
    };
    // An entry with neither nickname nor pin is skipped as a name but still counts as someone who
    // follows. Alice, a blank and Bob give two names and no "等"; Alice, Bob, Carol and a blank
    // give three names and "等".
    for (const auto& c : names)
        EXPECT_EQ(group::GroupTipBuilder::memberNames(c.first), c.second);
}

// The steps build on one another: Alice is muted, the group is muted, Alice loses her role, then
// she becomes the owner. The expected numbers of tips are totals since the start of the test.
TEST_F(GroupProcessorTest, MutesAndAdministratorsChangeTheStoreAndTellTheService)
{
    onQueue([](group::GroupProcessor&, group::GroupStorage& s) {
        ASSERT_TRUE(s.insertGroup(ownedBy("g1", "waiter")));
        GroupMember agent = agentMember();
        agent.groupPin = "g1";
        // Identity 2 is the owner, matching the ownerPin of g1 above; the handover further down
        // moves it to Alice.
        agent.identity = 2;
        GroupMember alice = member("alice", "Alice");
        alice.groupPin = "g1";
        ASSERT_TRUE(s.insertGroupMembers({agent, alice}));
    });
    // Another member mutes Alice: stored and told, no notice for the agent.
    post("/group/push", json(R"({"type": "group_banned_post", "from": {"app": "vi.ridiru", "pin": "carol"},
        "body": {"gid": "g1", "operation": 2, "members": [{"app": "vi.ridiru", "pin": "alice"}]}})"));
    // The push comes over the connection and is handled later, so the test has to wait for the
    // report. Calls made through onQueue are finished when it returns.
    ASSERT_TRUE(waitForReports("members", 1));
    EXPECT_EQ(reportsOf("members").back(), "members g1 2 waiter,alice");
    EXPECT_TRUE(reportsOf("tip").empty());

    std::vector<GroupMember> members;
    std::vector<std::string> types = typesSentBy([&](group::GroupProcessor& p) {
        p.processGroupBanned("g1", 1, {}, agentMember());
        // The processor takes the actor before the target, the reverse of adminTip and of the
        // network listener. Swapped arguments would still compile, as both are members.
        p.processGroupAdminChanged("g1", 3, agentMember(), member("alice", "Alice"));
    });
    EXPECT_EQ(reportsOf("tip"), (std::vector<std::string>{"tip 1 g1 您已开启全员禁言", "tip 1 g1 您已取消了Alice的管理员"}));
    // One fetch is expected for the two changes together, not one for each.
    EXPECT_EQ(std::count(types.begin(), types.end(), "group_get"), 1) << "the group is fetched again";
    auto g1 = storedGroup("g1");
    ASSERT_TRUE(g1);
    EXPECT_EQ(g1->banned, 1);
    EXPECT_EQ(g1->groupVer, 0u);

    // The agent hands the group to Alice: the roles and the owner change, no notice.
    onQueue([&](group::GroupProcessor& p, group::GroupStorage& s) {
        p.processGroupAdminChanged("g1", 1, agentMember(), member("alice", "Alice"));
        // Read in the same job as the handover, so no other work on the queue can come between the
        // change and the check.
        s.membersOfGroup("g1", members);
    });
    ASSERT_EQ(members.size(), 2u);
    // The owner leads the list: the report above named the waiter before Alice, and now Alice
    // comes first.
    EXPECT_EQ(members[0].pin + " " + std::to_string(members[0].identity), "alice 2");
    EXPECT_EQ(members[1].pin + " " + std::to_string(members[1].identity), "waiter 0");
    EXPECT_EQ(storedGroup("g1")->ownerPin, "alice");
    EXPECT_EQ(reportsOf("tip").size(), 2u);
    // The first 12 characters are exactly "info 0 g1 f3"; the team, name and avatar that follow
    // are not compared here.
    EXPECT_EQ(reportsOf("info").back().substr(0, 12), "info 0 g1 f3") << "the agent is a member now";

    // Has to be in place before the refused calls, since their log lines are the main sign that
    // they were refused.
    LogCapture log;
    ASSERT_TRUE(log.ready());
    onQueue([](group::GroupProcessor& p, group::GroupStorage&) {
        // Three calls that must change nothing: a mute operation outside 1 to 4, a mute of members
        // with an empty list, and an administrator action outside 1 to 3. The empty list is
        // refused only because operation 2 needs members; operation 1 took one above.
        p.processGroupBanned("g1", 5, {}, agentMember());
        p.processGroupBanned("g1", 2, {}, agentMember());
        p.processGroupAdminChanged("g1", 4, agentMember(), member("alice", "Alice"));
    });
    EXPECT_NE(log.text().find("unsupported action"), std::string::npos);
    EXPECT_NE(log.text().find("group banned action, 2, members is empty"), std::string::npos);
    EXPECT_NE(log.text().find("unsupported administrator action"), std::string::npos);
    // Still the two tips from before: neither the handover nor the refused calls added one.
    EXPECT_EQ(reportsOf("tip").size(), 2u);
}

// Covers the two outcomes of a removal: when others are removed the group stays and its members
// are told, and when the agent is among them the group itself goes from the store.
TEST_F(GroupProcessorTest, RemovedMembersAndTheAgentAmongThem)
{
    onQueue([](group::GroupProcessor&, group::GroupStorage& s) {
        GroupModel g1 = ownedBy("g1", "owner");
        // Puts g1 in a team, so that losing the group also has to lead to a report of the teams.
        g1.teamID = "0";
        ASSERT_TRUE(s.insertGroups({g1, ownedBy("g2", "owner")}));
        ASSERT_TRUE(s.insertGroupMembers({makeMember("g1", "alice"), makeMember("g1", "waiter"),
                                          makeMember("g2", "bob"), makeMember("g2", "carol")}));
    });
    // The agent removes Bob from g2: its notice, the members told, the group stale.
    onQueue([](group::GroupProcessor& p, group::GroupStorage&) {
        p.processMembersRemoved("g2", {member("bob", "Bob", "im.waiter")}, agentMember());
    });
    EXPECT_EQ(reportsOf("tip"), std::vector<std::string>{"tip 1 g2 您已将Bob移出该群"});
    // Only Carol is left in the report, so Bob was already out of the store when it was made.
    EXPECT_EQ(reportsOf("members"), std::vector<std::string>{"members g2 0 carol"});

    // A member removes Alice and the agent from g1: the group is gone for the agent.
    post("/group/push", json(R"({"type": "group_member_delete", "from": {"app": "vi.ridiru", "pin": "carol"},
        "body": {"gid": "g1", "nickName": "Carol",
                 "members": [{"app": "im.waiter", "pin": "alice"}, {"app": "vi.ridiru", "pin": "WAITER"}]}})"));
    // The push spells the agent's pin "WAITER" while the store has "waiter". The report comes only
    // if the two are matched without regard to case.
    ASSERT_TRUE(waitForReports("info", 1));
    // The report still carries the team and the name of g1, although the group is no longer
    // stored.
    EXPECT_EQ(reportsOf("info").back(), "info 0 g1 f1 team0 group g1 avatar=");
    EXPECT_FALSE(storedGroup("g1"));
    EXPECT_TRUE(storedMembers("g1").empty());
    // Still only the tip about Bob: being removed by someone else gives the agent no notice.
    EXPECT_EQ(reportsOf("tip").size(), 1u);
    ASSERT_TRUE(waitForReports("teams", 1)) << "the group's team lost it";
}

// Four independent cases, each on a group of its own (s9, g5, g6 and a member of g6), so what one
// stores does not disturb the next.
TEST_F(GroupProcessorTest, JoinedMembersAndChangedGroups)
{
    // A group of unknown kind that is not stored comes with the sale lists.
    onQueue([](group::GroupProcessor& p, group::GroupStorage&) {
        GroupModel unknown = makeGroup("s9");
        unknown.groupType = 0;
        p.processMembersJoined(unknown, member("carol", "Carol"), {member("alice", "Alice")});
    });
    EXPECT_FALSE(storedGroup("s9"));
    // The request for the sale lists runs on its own after the job has returned, so the test polls
    // the server until exactly one call has been counted.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return get("/group/sale/calls")["calls"].size() == 1; }, 15000));
    EXPECT_EQ(get("/group/sale/calls")["calls"][0]["uri"].asString(), "getChatGroupList");

    // An ordinary group is stored with its new members and fetched again.
    post("/group/script", json(R"({"groups": [{"gid": "g5", "name": "Five", "flag": 3, "gVer": 3}]})"));
    // The script above gives the server its g5 first, because this push makes the agent fetch that
    // group.
    post("/group/push", json(R"({"type": "group_member_in", "from": {"app": "vi.ridiru", "pin": "carol"},
        "body": {"nickName": "Carol", "group": {"gid": "g5", "name": "Five", "flag": 3},
                 "invitees": [{"app": "vi.ridiru", "pin": "alice", "nickName": "Alice"},
                              {"app": "vi.ridiru", "pin": "bob", "nickName": "Bob"}]}})"));
    ASSERT_TRUE(waitForReports("members", 1));
    EXPECT_EQ(reportsOf("members").front(), "members g5 0 alice,bob");
    EXPECT_TRUE(reportsOf("tip").empty()) << "the agent invited nobody";
    ASSERT_TRUE(server->waitUntil([&] {
        for (const Json::Value& packet : server->received()) {
            // Reading a missing key of a const Json::Value gives null, so a packet without these
            // fields simply does not match. Only the first id of a fetch is looked at.
            if (packet["type"] == "group_get" && packet["body"]["gids"][0] == "g5")
                return true;
        }
        return false;
    }));

    // A member changes the notice: only the notice is stored anew.
    onQueue([](group::GroupProcessor&, group::GroupStorage& s) {
        GroupModel g = makeGroup("g6");
        g.notice = "old notice";
        g.intro = "intro";
        ASSERT_TRUE(s.insertGroup(g));
    });
    post("/group/push", json(R"({"type": "group_set", "from": {"app": "vi.ridiru", "pin": "carol"},
        "body": {"gid": "g6", "modifyFiled": 128, "notice": "new notice", "name": "Not changed", "nickName": "Carol"}})"));
    // The field bits of 128 pick the notice alone, so the name "Not changed" in the same push must
    // be ignored. The stored group can be read straight away because g6 was inserted above.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return storedGroup("g6")->notice == "new notice"; }, 15000));
    auto g6 = storedGroup("g6");
    // This is the name makeGroup gave the group, not the one in the push.
    EXPECT_EQ(g6->nickname, "group g6");
    EXPECT_EQ(g6->intro, "intro");

    // A member's alias: stored, the members told.
    onQueue([](group::GroupProcessor&, group::GroupStorage& s) {
        ASSERT_TRUE(s.insertGroupMembers({makeMember("g6", "dave")}));
    });
    post("/group/push", json(R"({"type": "group_user_info_set", "from": {"app": "im.waiter", "pin": "dave"},
        "body": {"gid": "g6", "uid": {"app": "im.waiter", "pin": "dave", "nickName": "Dave D"}}})"));
    // Waits for the longer prefix because a members report for g5 is already there; "members"
    // alone would be satisfied at once.
    ASSERT_TRUE(waitForReports("members g6", 1));
    std::vector<GroupMember> members;
    onQueue([&](group::GroupProcessor&, group::GroupStorage& s) { s.membersOfGroup("g6", members); });
    // Still one member: the alias changed Dave's entry instead of adding a second.
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].nickname, "Dave D");
}

// The service ends inside the report of a group the agent made (the core's last owner let
// go on the group queue, and its end quits the module there): the rest of that job, the
// tip of the invitation among it, reports to nobody instead of to the service that is gone.
TEST_F(GroupProcessorTest, ADelegateEndingInsideAReportGetsNothingMore)
{
    // Ends the module from inside its own report, on the group queue, and notes how many lines had
    // been recorded by then.
    class EndingDelegate : public RecordingDelegate {
    public:
        // The base class is initialised first and copies the pointer; only then is it moved into
        // this class's own member, so both write to the same calls.
        EndingDelegate(std::shared_ptr<Calls> calls)
            : RecordingDelegate(calls), m_calls(std::move(calls))
        {
        }
        void recvGroupInfo(int identity, const GroupModel& group) override
        {
            // Recorded before the module quits, so this report counts among those allowed and the
            // count stored below is at least 1.
            RecordingDelegate::recvGroupInfo(identity, group);
            if (std::shared_ptr<group::GroupModule> owner = module.lock())
                owner->didQuit();
            reportsAtEnd = m_calls->size();
        }
        // Weak, so the delegate does not keep the module alive and the test can see from expired()
        // that it is gone.
        std::weak_ptr<group::GroupModule> module;
        // Written on the group queue and read by the test's thread. Zero means the report has not
        // come yet.
        std::atomic<std::size_t> reportsAtEnd{0};

    private:
        std::shared_ptr<Calls> m_calls;
    };
    // The fixture's own module has to stop first: the new one uses the same client and writes to
    // the same reports.
    module->didQuit();
    auto ending = std::make_shared<EndingDelegate>(reports);
    group::GroupTimings timings;
    timings.requestTimeoutSec = 1;
    timings.teamsDelayMs = 100;
    // The module gets a bare pointer to the delegate, so the local shared_ptr has to live until
    // the module has ended.
    module = std::make_shared<group::GroupModule>(client, nullptr, ending.get(), timings);
    // Set before the user is changed and the push is sent, since the delegate can end the module
    // only through this pointer.
    ending->module = module;
    module->didChangeUser(kApp, kPin, 1, folder.path().toStdString());
    module->refreshCurrentUser(kApp, kPin, kNickname);
    // Lets the work started by the login finish, so the push below meets a module that is ready.
    ASSERT_TRUE(drain(*module));
    post("/group/push", json(R"({"type": "group_set", "from": {"app": "vi.ridiru", "pin": "waiter"},
        "body": {"gid": "g8", "name": "Eight", "flag": 3, "modifyFiled": 1, "nickName": "Agent Z",
                 "owner": {"app": "vi.ridiru", "pin": "waiter"},
                 "invitees": [{"app": "vi.ridiru", "pin": "alice", "nickName": "Alice"}]}})"));

    // A count above zero shows that the module has quit inside the report, so what follows tests
    // the rest of that job.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ending->reportsAtEnd.load() > 0; }, 15000));
    // The module's end waits for the job it runs: once it is gone, that job has run out.
    module.reset();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ending->module.expired(); }, 15000));
    const std::vector<std::string> all = reports->all();
    // Any line recorded after the quit makes the total larger than the stored count, and the
    // message then shows the last one.
    EXPECT_EQ(ending->reportsAtEnd.load(), all.size()) << all.back();
}
