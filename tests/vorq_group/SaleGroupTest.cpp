// Sale groups over the marketing gateway: the two ways they load, what a failed or
// malformed answer leaves stored, and the two actions.
#include "ProcessorTestSupport.h"

#include "GroupTestSupport.h"
#include "NetworkTestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_business/group/inner/SaleGroupHttp.h"

#include <gtest/gtest.h>

using namespace grouptest;

namespace {

// The teams t1 (kind 5) and t2 with one group each, and entries without an id.
const char* const kTwoTeams = R"({"clear": true,
    "chatGroups": [{"groupId": "t1", "groupName": "Team 1", "groupType": 5}, {"groupId": "", "groupName": "none"},
                   {"groupId": "t2", "groupName": "Team 2", "groupType": 6}],
    "subGroups": {"t1": [{"gid": "s1", "name": "Sale 1", "curUserNum": 4, "identity": 1, "avatar": "a.png"},
                         {"gid": "", "name": "none"}],
                  "t2": [{"gid": "s2", "name": "Sale 2"}]}})";

} // namespace

// Adds the gateway's side to the processor fixture: what it was asked, and a standard load of two
// teams to start from.
class SaleGroupTest : public GroupProcessorTest
{
protected:
    // The gateway calls since the last clear, as "uri" plus the named parameters.
    std::vector<std::string> calls(std::initializer_list<const char*> keys = {})
    {
        std::vector<std::string> out;
        const Json::Value answer = get("/group/sale/calls");
        for (const Json::Value& call : answer["calls"]) {
            std::string line = call["uri"].asString();
            for (const char* key : keys) {
                // A parameter the call lacks is skipped, so one list of keys serves calls of
                // different kinds; those present appear in the order of the keys, not of the call.
                if (call.isMember(key))
                    line += std::string(" ") + key + "=" + call[key].asString();
            }
            out.push_back(line);
        }
        return out;
    }

    bool waitForCalls(std::size_t count)
    {
        return testsupport::pumpUntil([&] { return calls().size() >= count; }, 15000);
    }

    // Loads with the switch off and waits for the notification of both teams.
    void loadTwoTeams()
    {
        // The script has to be in place before authSucceed, which sets off the load.
        post("/group/sale/script", json(kTwoTeams));
        onQueue([](group::GroupProcessor& p, group::GroupStorage&) { p.authSucceed(); });
        // The prefix names both groups, so a notification sent while s2 is still on its way does
        // not end the wait. A failed ASSERT here leaves only this helper, not the test that called
        // it.
        ASSERT_TRUE(waitForReports("teams sale[t1:s1;t2:s2]", 1));
    }
};

TEST_F(SaleGroupTest, SwitchedOffTheTeamsComeFirstThenEachTeamsGroupsWithOneNotification)
{
    // Long enough for both teams' answers to fall into one notification.
    onQueue([](group::GroupProcessor& p, group::GroupStorage&) { p.setTeamsDelay(1000); });
    loadTwoTeams();
    // There are two group queries for three entries in the list: the one with an empty id is
    // dropped before its groups are asked for. Each team's own groupType, 5 or 6, goes back to the
    // gateway with the query.
    EXPECT_EQ(calls({"groupId", "groupType"}),
              (std::vector<std::string>{"getChatGroupList", "getSubGroupList groupId=t1 groupType=5",
                                        "getSubGroupList groupId=t2 groupType=6"}));
    const Json::Value first = get("/group/sale/calls")["calls"][0];
    // The whole call is compared, so an extra or missing common parameter fails here.
    EXPECT_EQ(text(first), text(json(R"({"uri": "getChatGroupList", "client": "pc", "appId": "vi.ridiru",
        "pin": "waiter", "aid": "aid-1", "clientVersion": "1.0.0"})")));
    EXPECT_EQ(idsOf(storedTeams(2)), (std::vector<std::string>{"t1", "t2"}));
    auto s1 = storedGroup("s1");
    ASSERT_TRUE(s1);
    // The stored type is 2, the one for sale groups, and not the team's 5 from the answer.
    EXPECT_EQ(s1->groupType, 2);
    EXPECT_EQ(s1->teamID, "t1");
    EXPECT_EQ(s1->nickname, "Sale 1");
    // In this kind of answer the count comes from curUserNum.
    EXPECT_EQ(s1->memberCount, 4);

    // A marker after the load is the second notification: the load told once.
    onQueue([](group::GroupProcessor& p, group::GroupStorage&) { p.refreshGroupTeams(true); });
    ASSERT_TRUE(waitForReports("teams", 2));
    EXPECT_EQ(reportsOf("teams").size(), 2u);
}

TEST_F(SaleGroupTest, SwitchedOnTheAgentsTeamsComeWithTheirGroupsInOneAnswer)
{
    post("/group/sale/script", json(R"({"clear": true, "waiterGroups": [
        {"groupId": "w1", "name": "Mine", "groups": [{"gid": "s1", "name": "Sale 1", "member": 9}, {"gid": ""}]},
        {"groupId": "", "name": "none", "groups": [{"gid": "lost"}]},
        {"groupId": "w2", "name": "Other", "groups": [{"gid": "s2", "name": "Sale 2"}]}]})"));
    // The switch has to be on before authSucceed chooses how to load; doing both in one piece of
    // work lets nothing else on the queue come between them.
    onQueue([](group::GroupProcessor& p, group::GroupStorage&) {
        p.saleGroupSwitch(true);
        p.authSucceed();
    });
    ASSERT_TRUE(waitForReports("teams", 1));
    EXPECT_EQ(reportsOf("teams").back(), "teams sale[w1:s1;w2:s2] normal[]");
    // One call is enough, because the groups arrive inside their teams and no getSubGroupList
    // follows.
    EXPECT_EQ(calls({"type"}), std::vector<std::string>{"getWaiterGroups type=tallo_marketing"});
    const std::vector<GroupTeam> teams = storedTeams(2);
    ASSERT_EQ(idsOf(teams), (std::vector<std::string>{"w1", "w2"}));
    // The entry without an id is dropped but still uses up position 2, so w2 is third.
    EXPECT_EQ(teams[1].seq, 3) << "the position in the answer";
    // Here the count comes from "member", where the other way of loading reads curUserNum.
    EXPECT_EQ(storedGroup("s1")->memberCount, 9);
    // A team without an id takes its groups with it, even one that has an id of its own.
    EXPECT_FALSE(storedGroup("lost"));
}

TEST_F(SaleGroupTest, AFailedOrMalformedListStoresNothingAndOnlyAWellFormedEmptyOneWipes)
{
    loadTwoTeams();
    struct Case
    {
        const char* name;
        const char* fail;
        // The sale teams expected in the store once the case has failed.
        std::vector<std::string> teams;
    };
    const std::vector<std::string> both = {"t1", "t2"};
    // The cases run on one store without a reload, so their order matters. The first three must
    // leave t1 and t2 alone; the last one has a good list naming just t1, which removes t2, and
    // therefore has to come last.
    const Case cases[] = {
        {"the gateway refuses", R"({"getChatGroupList": {"code": "500", "msg": "down"}})", both},
        {"no data", R"({"getChatGroupList": {"body": {"code": "0", "msg": "ok"}}})", both},
        {"data without its list", R"({"getChatGroupList": {"body": {"code": "0", "data": {"data": {}}}}})", both},
        {"a team's groups without their list",
         R"({"getChatGroupList": {"body": {"code": "0", "data": {"data": [{"groupData": [{"groupId": "t1"}]}]}}},
             "getSubGroupList": {"body": {"code": "0", "data": {"data": {}}}}})",
         {"t1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that the wait below ends on this case's failure and not on
        // the line of an earlier one.
        LogCapture log;
        ASSERT_TRUE(log.ready());
        post("/group/sale/script", json(std::string(R"({"clear": true, "fail": )") + c.fail + "}"));
        onQueue([](group::GroupProcessor& p, group::GroupStorage&) { p.querySaleGroupTeams(); });
        // A failed load is meant to leave the store as it was, which gives nothing there to wait
        // for; the log line marks the end instead.
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return log.text().find("query sale groups failed") != std::string::npos; }, 15000));
        EXPECT_EQ(idsOf(storedTeams(2)), c.teams);
        EXPECT_TRUE(storedGroup("s1"));
        // Holds for the last case too: t2 has left the team list, but with the group query failed
        // its group stays.
        EXPECT_TRUE(storedGroup("s2"));
    }
    // At this point t1 is still stored. An empty list that is well formed is a real answer, so it
    // removes the last team.
    post("/group/sale/script", json(R"({"clear": true, "chatGroups": []})"));
    onQueue([](group::GroupProcessor& p, group::GroupStorage&) { p.querySaleGroupTeams(); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return storedTeams(2).empty(); }, 15000));
}

TEST_F(SaleGroupTest, TheActionsCarryTheirParametersAndTheStoreFollowsARemoval)
{
    onQueue([](group::GroupProcessor& p, group::GroupStorage& s) {
        GroupModel sale = makeGroup("s1");
        sale.groupType = 2;
        ASSERT_TRUE(s.insertGroup(sale));
        GroupMember alice = makeMember("s1", "alice");
        alice.groupType = 2;
        alice.app = "im.customer";
        // The same key that member("alice", "Alice", "im.customer") builds for the removal below.
        alice.memberAppPin = "alice:im.customer";
        ASSERT_TRUE(s.insertGroupMembers({alice, makeMember("s1", "waiter")}));
        p.saleGroupSwitch(true);
    });
    // Clears the record of calls, so that the comparison further down sees just the two actions.
    post("/group/sale/script", json(R"({"clear": true})"));
    auto answers = std::make_shared<Calls>();
    onQueue([&](group::GroupProcessor& p, group::GroupStorage&) {
        p.deleteMember(4, "s1", {member("alice", "Alice", "im.customer")}, recordResult(answers));
    });
    ASSERT_TRUE(answers->waitFor(1));
    // The line is the code, a space and the text: 1 for success, with an empty text.
    EXPECT_EQ(answers->at(0), "1 ");
    EXPECT_EQ(storedMembers("s1"), std::vector<std::string>{"waiter"});
    onQueue([&](group::GroupProcessor& p, group::GroupStorage&) {
        p.changeGroupAdmin("s1", 2, member("bob", "Bob", "im.customer"), recordResult(answers));
    });
    ASSERT_TRUE(answers->waitFor(2));
    EXPECT_EQ(answers->at(1), "1 ");
    // The action type 4 of the removal goes out unchanged, while the admin change passed in as 2
    // goes out as operation 1.
    EXPECT_EQ(calls({"gid", "member", "actionType", "adminPin", "operation"}),
              (std::vector<std::string>{"deleteChatGroupMember gid=s1 member=alice actionType=4",
                                        "setOrCancelChatGroupSuperAdmin gid=s1 adminPin=bob operation=1"}));

    // The gateway's refusal reaches the caller with its text and changes nothing.
    post("/group/sale/script", json(R"({"fail": {"deleteChatGroupMember": {"code": "2", "msg": "not allowed"}}})"));
    onQueue([&](group::GroupProcessor& p, group::GroupStorage&) {
        p.deleteMember(4, "s1", {member("waiter", "Agent Z", "im.customer")}, recordResult(answers));
    });
    ASSERT_TRUE(answers->waitFor(3));
    // The caller gets -1 and the gateway's text; the gateway's own code 2 is not passed on.
    EXPECT_EQ(answers->at(2), "-1 not allowed");
    EXPECT_EQ(storedMembers("s1"), std::vector<std::string>{"waiter"});
}

TEST_F(SaleGroupTest, WithoutAClientTheActionsFailAtOnceAndTheListsAskNothing)
{
    post("/group/sale/script", json(R"({"clear": true})"));
    auto queue = std::make_shared<SerialQueue>("sale");
    // The null stands where the client would be.
    auto gateway = std::make_shared<group::SaleGroupHttp>(queue, nullptr);
    auto answers = std::make_shared<Calls>();
    gateway->deleteChatGroupMember(4, "s1", "alice", recordResult(answers));
    gateway->setOrCancelChatGroupSuperAdmin(1, "s1", "bob", recordResult(answers));
    gateway->getChatGroupList([answers](int code, const std::vector<GroupTeam>&) {
        answers->add("teams " + std::to_string(code));
    });
    // Read without waiting: both actions must have answered before they returned. A call of the
    // list's callback would have added a "teams" line, so its absence is checked as well.
    EXPECT_EQ(answers->all(), (std::vector<std::string>{"-1 ", "-1 "}));
    EXPECT_TRUE(calls().empty());
}
