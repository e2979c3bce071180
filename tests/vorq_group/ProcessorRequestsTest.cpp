// The agent's group requests through the processor: what goes out, what the caller is
// told, and what the store holds by the time it is told.
#include "ProcessorTestSupport.h"

#include "GroupTestSupport.h"
#include "NetworkTestSupport.h"
#include "common/StandIn.h"
#include "devserver/DevServer.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

#include <gtest/gtest.h>

using namespace grouptest;

namespace {

// Puts the group in team 0, which the "info" reports then show as "team0".
GroupModel stored(const std::string& pin, int groupType = 1)
{
    GroupModel g = makeGroup(pin);
    g.groupType = groupType;
    g.teamID = "0";
    return g;
}

// The first packet of the type among the sent ones.
Json::Value firstOf(const std::vector<Json::Value>& packets, const std::string& type)
{
    for (const Json::Value& packet : packets) {
        if (packet["type"] == type)
            return packet;
    }
    // Nothing matched: JsonCpp reads the fields of a null value as null and their text as empty,
    // so a check for a non-empty text fails instead of crashing.
    return Json::Value();
}

} // namespace

TEST_F(GroupProcessorTest, TheDefaultNameJoinsTheAgentAndTheInviteesUntilFortyBytes)
{
    struct Case
    {
        const char* name;
        std::vector<GroupMember> invitees;
        std::string expected;
    };
    // "Agent Z" is 7 bytes; separators are not counted.
    const Case cases[] = {
        {"nobody", {}, ""},
        {"two", {member("alice", "Alice"), member("bob", "Bob")}, "Agent Z、Alice、Bob"},
        {"a pin for no nickname, nothing for neither", {member("e17", ""), member("", "")}, "Agent Z、e17"},
        {"exactly forty", {member("a", std::string(33, 'a'))}, "Agent Z、" + std::string(33, 'a')},
        {"stops before the first that passes",
         {member("a", std::string(20, 'a')), member("b", std::string(14, 'b')), member("c", "c")},
         "Agent Z、" + std::string(20, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name;
        onQueue([&](group::GroupProcessor& p, group::GroupStorage&) { name = p.defaultGroupName(c.invitees); });
        EXPECT_EQ(name, c.expected);
    }
}

TEST_F(GroupProcessorTest, ACreatedGroupIsStoredAndToldBeforeTheCallerHearsOfIt)
{
    // The callback is given no store, so its address is fetched first to let the callback look the
    // new group up at the moment it is told.
    group::GroupStorage* storage = nullptr;
    onQueue([&](group::GroupProcessor&, group::GroupStorage& s) { storage = &s; });
    auto answers = std::make_shared<Calls>();
    // A copy for the callback to hold, so that it does not reach into the fixture through this.
    auto seen = reports;
    std::vector<Json::Value> sent = sentBy([&](group::GroupProcessor& p) {
        // The empty name is what asks for the default one; the packet sent must already carry it.
        p.createGroup(1, "", "intro", "", "", {member("alice", "Alice"), member("bob", "Bob")},
                      [answers, seen, storage](int code, const std::string&, const GroupModel& group) {
                          // One line: the test reads it once it is there.
                          std::string line = std::to_string(code) + " " + group.nickname + " | "
                                             + (storage->groupWithPin(group.pin) ? "stored" : "not stored");
                          // Cuts each report at its second space, which drops the generated group
                          // id: "tip 1 <id> <text>" becomes "tip 1".
                          for (const std::string& report : seen->all())
                              line += " | " + report.substr(0, report.find(' ', report.find(' ') + 1));
                          answers->add(line);
                      });
    });
    EXPECT_EQ(firstOf(sent, "group_set")["body"]["name"].asString(), "Agent Z、Alice、Bob");
    ASSERT_TRUE(answers->waitFor(1));
    // The order in the line is the point: by the time the caller hears of it, the group is stored
    // and both the information and the notice have been told.
    EXPECT_EQ(answers->at(0), "1 Agent Z、Alice、Bob | stored | info 0 | tip 1");
    // The notice is whatever follows the last space. This works because neither the text nor the
    // invitees' names contain one; a name such as "Agent Z" would be cut in two.
    EXPECT_EQ(reportsOf("tip").back().substr(reportsOf("tip").back().rfind(' ') + 1), "您已成功邀请Alice、Bob加入本群");

    // Without a name and without invitees the name stays empty.
    sent = sentBy([](group::GroupProcessor& p) { p.createGroup(1, "", "", "", "", {}, nullptr); });
    EXPECT_EQ(firstOf(sent, "group_set")["body"]["name"].asString(), "");
}

TEST_F(GroupProcessorTest, JoiningTellsTheCallerItsOwnTextsForOfflineAndTimeOut)
{
    struct Case
    {
        const char* script;
        std::string answer;
    };
    // The first three answers show the client's own texts: the server's "socket" is replaced, and
    // a server that stays silent ends in -1002. Code 2 passes the server's text through. The last
    // answer has two spaces because the message between code and pin is empty.
    const Case cases[] = {
        {R"({"clear": true, "fail": {"group_in": {"code": -1000, "msg": "socket"}}})", "-1000 账号未登录"},
        {R"({"clear": true, "fail": {"group_in": {"code": -1001, "msg": ""}}})", "-1001 账号未登录"},
        {R"({"clear": true, "silent": ["group_in"]})", "-1002 请求超时"},
        {R"({"clear": true})", "2 no such group"},
        {R"({"clear": true, "groups": [{"gid": "g5", "name": "Five", "flag": 3}]})", "1  g5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Each script starts with "clear", so a failure set for one case does not reach the next.
        post("/group/script", json(c.script));
        auto answers = std::make_shared<Calls>();
        onQueue([&](group::GroupProcessor& p, group::GroupStorage&) {
            p.joinInGroup("g5", "", "search", [answers](int code, const std::string& message, const GroupModel& g) {
                answers->add(std::to_string(code) + " " + message + (code == 1 ? " " + g.pin : ""));
            });
        });
        ASSERT_TRUE(answers->waitFor(1));
        EXPECT_EQ(answers->at(0), c.answer);
    }
    // Only the success joined: the agent is stored as a member and named in the notice.
    EXPECT_EQ(storedMembers("g5"), std::vector<std::string>{"waiter"});
    // One notice after five attempts: the four failures must not have produced any.
    EXPECT_EQ(reportsOf("tip"), std::vector<std::string>{"tip 1 g5 您已成功邀请Agent Z加入本群"});
}

TEST_F(GroupProcessorTest, ARefusedInvitationShowsTheServersTextOtherFailuresNone)
{
    onQueue([](group::GroupProcessor&, group::GroupStorage& s) { ASSERT_TRUE(s.insertGroup(stored("g1"))); });
    struct Case
    {
        const char* script;
        std::string answer;
        std::vector<std::string> tips;
    };
    // Code 8 loses its text "blocked" on the way to the caller, while 196 keeps it and also shows
    // it as a notice. The tips are the whole list so far, so the case without one has to come
    // first.
    const Case cases[] = {
        {R"({"fail": {"group_invite": {"code": 8, "msg": "blocked"}}})", "8 ", {}},
        {R"({"fail": {"group_invite": {"code": 196, "msg": "需要群主审核"}}})", "196 需要群主审核",
         {"tip 1 g1 需要群主审核"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        post("/group/script", json(c.script));
        auto answers = std::make_shared<Calls>();
        onQueue([&](group::GroupProcessor& p, group::GroupStorage&) {
            p.inviteMembers("g1", {member("alice", "Alice")}, recordResult(answers));
        });
        ASSERT_TRUE(answers->waitFor(1));
        EXPECT_EQ(answers->at(0), c.answer);
        EXPECT_EQ(reportsOf("tip"), c.tips);
    }
    // Neither failure may store the invited member.
    EXPECT_TRUE(storedMembers("g1").empty());
}

TEST_F(GroupProcessorTest, QuittingRemovesTheGroupBeforeTheCallbackAndAnUnstoredGroupFailsAtOnce)
{
    onQueue([](group::GroupProcessor&, group::GroupStorage& s) {
        ASSERT_TRUE(s.insertGroup(stored("g1")));
        ASSERT_TRUE(s.insertGroupMembers({makeMember("g1", "waiter"), makeMember("g1", "alice")}));
    });
    auto answers = std::make_shared<Calls>();
    auto seen = reports;
    onQueue([&](group::GroupProcessor& p, group::GroupStorage& s) {
        group::GroupStorage* storage = &s;
        p.quitGroup(1, "g1", [answers, seen, storage](int code, const std::string&) {
            // The flag is printed as 0 or 1, and the first report is read only if there is one.
            // Quitting has to remove the group and tell it before this runs, which gives
            // "stored=0" followed by the "info" line.
            answers->add(std::to_string(code) + " stored=" + std::to_string(storage->groupWithPin("g1") != nullptr)
                         + " " + (seen->size() ? seen->at(0) : std::string()));
        });
    });
    ASSERT_TRUE(answers->waitFor(1));
    EXPECT_EQ(answers->at(0), "1 stored=0 info 0 g1 f1 team0 group g1 avatar=");
    EXPECT_TRUE(storedMembers("g1").empty());

    std::vector<std::string> types = typesSentBy([&](group::GroupProcessor& p) {
        p.deleteGroup("nowhere", recordResult(answers));
    });
    // A group that is not stored is refused locally: no packet leaves and the caller gets -1 with
    // an empty text.
    EXPECT_EQ(std::count(types.begin(), types.end(), "group_delete"), 0);
    ASSERT_TRUE(answers->waitFor(2));
    EXPECT_EQ(answers->at(1), "-1 ");
}

TEST_F(GroupProcessorTest, RenamingOneselfGoesAsTheCustomerApplicationsMemberInASaleGroup)
{
    onQueue([](group::GroupProcessor&, group::GroupStorage& s) {
        // The two groups differ only in pin and type; type 2 makes "s1" the sale group.
        ASSERT_TRUE(s.insertGroups({stored("g1"), stored("s1", 2)}));
        ASSERT_TRUE(s.insertGroupMembers({makeMember("g1", "waiter"), makeMember("s1", "waiter")}));
    });
    // Each group is paired with the application expected in the member's uid. The pin stays
    // "waiter" in both, so the application alone tells the two identities apart.
    const std::pair<std::string, std::string> cases[] = {{"g1", "vi.ridiru"}, {"s1", "im.customer"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        auto answers = std::make_shared<Calls>();
        const Json::Value sent = firstOf(sentBy([&](group::GroupProcessor& p) {
            p.modifyMemberNickname(c.first, "Z in group", recordResult(answers));
        }), "group_user_info_set");
        EXPECT_EQ(sent["body"]["uid"]["app"].asString(), c.second);
        EXPECT_EQ(sent["body"]["uid"]["pin"].asString(), "waiter");
        EXPECT_EQ(sent["body"]["alias"].asString(), "Z in group");
        ASSERT_TRUE(answers->waitFor(1));
        EXPECT_EQ(answers->at(0), "1 ");
    }
}

// The stand-in tells the agent's other connections what its requests changed.
TEST_F(GroupProcessorTest, AnotherConnectionHearsOfTheAgentsChanges)
{
    auto other = testsupport::agentClient(*server);
    ASSERT_TRUE(other);
    auto heard = std::make_shared<Calls>();
    for (const char* type : {"group_set", "group_member_in", "group_delete"}) {
        other->observe(type, [heard](const std::shared_ptr<TCPPacket>& push) {
            // The id sits either directly in the body or inside "group", depending on the push.
            // The missing one reads as empty text, so joining both gives the id once.
            heard->add(push->type + " " + push->body["gid"].asString() + push->body["group"]["gid"].asString());
        });
    }
    auto answers = std::make_shared<Calls>();
    onQueue([&](group::GroupProcessor& p, group::GroupStorage&) {
        p.createGroup(1, "Spring", "", "", "", {}, [answers](int code, const std::string&, const GroupModel& g) {
            answers->add(std::to_string(code) + " " + g.pin);
        });
    });
    // The group must exist before the next job: its id comes from this answer, and a deletion is
    // only sent for a stored group.
    ASSERT_TRUE(answers->waitFor(1));
    // Skips the code and the space of "1 <id>".
    const std::string gid = answers->at(0).substr(2);
    ASSERT_FALSE(gid.empty());
    onQueue([&](group::GroupProcessor& p, group::GroupStorage&) {
        // Both requests leave in one job, the invitation without a callback. The other connection
        // must hear of them in the order they were made.
        p.inviteMembers(gid, {member("alice", "Alice")}, nullptr);
        p.deleteGroup(gid, recordResult(answers));
    });
    ASSERT_TRUE(answers->waitFor(2));
    ASSERT_TRUE(heard->waitFor(3));
    EXPECT_EQ(heard->all(), (std::vector<std::string>{"group_set " + gid, "group_member_in " + gid,
                                                      "group_delete " + gid}));
    other->closeConnect();
}

TEST_F(GroupProcessorTest, ACompletionForAUserTheAgentHasLeftAnswersButChangesNothing)
{
    onQueue([](group::GroupProcessor&, group::GroupStorage& s) { ASSERT_TRUE(s.insertGroup(stored("g1"))); });
    // Holds the answer back for 300 ms, so that the change of user below happens while the
    // deletion is still under way.
    post("/group/script", json(R"({"delayMs": {"group_delete": 300}})"));
    auto answers = std::make_shared<Calls>();
    onQueue([&](group::GroupProcessor& p, group::GroupStorage&) { p.deleteGroup("g1", recordResult(answers)); });

    QTemporaryDir otherFolder;
    module->didChangeUser(kApp, "colleague", 1, otherFolder.path().toStdString());
    module->refreshCurrentUser(kApp, "colleague", "Colleague");
    // The colleague gets a group of the same id before the late answer arrives. A completion that
    // worked on whichever store is current would delete this one.
    onQueue([](group::GroupProcessor&, group::GroupStorage& s) { ASSERT_TRUE(s.insertGroup(stored("g1"))); });
    ASSERT_TRUE(answers->waitFor(1));
    // The caller is still told of the success; only the changes to the store and the reports are
    // dropped.
    EXPECT_EQ(answers->at(0), "1 ");
    EXPECT_TRUE(storedGroup("g1")) << "the colleague's group of the same id stays";
    EXPECT_TRUE(reportsOf("info").empty());
}
