// The group processor's lists: the ordinary teams after login and the groups the
// server pushes for them, the team notifications gathered over the delay, the stored
// lists, and the groups a group-list answer names as gone or still joined.
#include "ProcessorTestSupport.h"

#include "GroupTestSupport.h"
#include "devserver/DevServer.h"

#include <gtest/gtest.h>

using namespace grouptest;

namespace {

GroupTeam team(int type, const std::string& id, int seq)
{
    return makeTeam(type, id, seq);
}

// The defaults describe an ordinary group, type 1; type 2 belongs to the sale teams. The timestamp
// matters only where the order inside a team is checked.
GroupModel inTeam(const std::string& pin, const std::string& teamID, u64 timestamp = 0, int groupType = 1)
{
    GroupModel g = makeGroup(pin, timestamp);
    g.groupType = groupType;
    g.teamID = teamID;
    return g;
}

} // namespace

TEST_F(GroupProcessorTest, LabelsAreStoredWithTeamOneAsZeroAndTheirGroupsAskedAsReceived)
{
    post("/group/script", json(R"({"clear": true,
        "labels": [{"labelId": "1", "name": "Default", "seq": 1}, {"labelId": "7", "name": "VIP", "seq": 2}],
        "groups": [{"gid": "g1", "name": "One", "flag": 3, "gVer": 4, "mVer": 2, "labelId": "1"}]})"));
    onQueue([](group::GroupProcessor& p, group::GroupStorage&) { p.authSucceed(); });

    // "get_groups" names the teams as the server did; their groups arrive in a push.
    Json::Value asked;
    // The condition is tried again until a "get_groups" has arrived. A null value means not yet,
    // so a request without labels would keep the wait going until it fails.
    ASSERT_TRUE(server->waitUntil([&] {
        for (const Json::Value& packet : server->received()) {
            if (packet["type"] == "get_groups")
                asked = packet["body"]["labels"];
        }
        return !asked.isNull();
    }));
    // Team "1" is stored as "0", but the request must still carry "1", the only id the server
    // knows it by.
    EXPECT_EQ(text(asked), text(json(R"([{"labelId": "1"}, {"labelId": "7"}])")));
    ASSERT_TRUE(waitForReports("teams", 1));
    // Each team is written as its id, a colon and its groups, with semicolons between teams. Team
    // 7 has no groups and is listed all the same.
    EXPECT_EQ(reportsOf("teams").back(), "teams sale[] normal[0:g1;7:]");
    EXPECT_EQ(idsOf(storedTeams(1)), (std::vector<std::string>{"0", "7"}));
    auto stored = storedGroup("g1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->teamID, "0");
    EXPECT_EQ(stored->groupVer, 0u) << "a new group is fetched on its first read";
}

TEST_F(GroupProcessorTest, APushSavesKnownGroupsWithTheirTeamAndNewOnesStaleAndTellsTheTeamsOnceLater)
{
    // Versions 5 and 3 are compared with the pushed 6 and 3 below: the first differs and is reset
    // to 0, the second matches and is kept.
    GroupModel known = inTeam("known", "0");
    known.nickname = "Stored name";
    known.intro = "stored intro";
    known.groupVer = 5;
    known.memberVer = 3;
    // This group sits in team 7, while the push lists team 0. It shows that groups absent from a
    // list lose their team only if it was the listed one.
    GroupModel elsewhere = inTeam("elsewhere", "7");
    onQueue([&](group::GroupProcessor&, group::GroupStorage& s) {
        ASSERT_TRUE(s.replaceGroupTeams(1, {team(1, "0", 1), team(1, "7", 2)}));
        ASSERT_TRUE(s.insertGroups({known, inTeam("dropped", "0"), elsewhere}));
    });

    GroupModel changed = makeGroup("known");
    changed.nickname = "Pushed name";
    changed.groupVer = 6;
    changed.memberVer = 3;
    GroupModel fresh = makeGroup("fresh");
    fresh.nickname = "Fresh";
    fresh.groupVer = 2;
    fresh.memberVer = 2;
    // Starts at 1 so that the later check for 0 fails if the job never sets it.
    std::size_t atOnce = 1;
    onQueue([&](group::GroupProcessor& p, group::GroupStorage&) {
        // The entry with an empty pin must leave no trace: the report further down lists only
        // "known" and "fresh" in team 0.
        p.processNormalGroupList(1, "0", {changed, fresh, makeGroup("")});
        // Counted in the same job right after the call, so only a report made during the call
        // itself could show here.
        atOnce = reportsOf("teams").size();
    });
    EXPECT_EQ(atOnce, 0u) << "the teams are told after the delay";

    auto storedKnown = storedGroup("known");
    ASSERT_TRUE(storedKnown);
    EXPECT_EQ(storedKnown->teamID, "0");
    EXPECT_EQ(storedKnown->groupVer, 0u) << "its information changed";
    EXPECT_EQ(storedKnown->memberVer, 3u) << "its members did not";
    // The old name stays until the group is read: version 0 makes that read fetch the new one.
    // Copying the name from the push would mix pushed and stored information.
    EXPECT_EQ(storedKnown->nickname, "Stored name") << "a list carries the team columns only";
    auto storedFresh = storedGroup("fresh");
    ASSERT_TRUE(storedFresh);
    EXPECT_EQ(storedFresh->nickname, "Fresh");
    EXPECT_EQ(storedFresh->teamID, "0");
    EXPECT_EQ(storedFresh->groupVer, 0u);
    EXPECT_EQ(storedFresh->memberVer, 0u);
    // The group itself stays in the store; only its team id is emptied.
    EXPECT_EQ(storedGroup("dropped")->teamID, "") << "no longer listed in the team";
    EXPECT_EQ(storedGroup("elsewhere")->teamID, "7");

    ASSERT_TRUE(waitForReports("teams", 1));
    EXPECT_EQ(reportsOf("teams").back(), "teams sale[] normal[0:known,fresh;7:elsewhere]");
    // Known groups alone tell nothing: the next report is the marker's.
    onQueue([&](group::GroupProcessor& p, group::GroupStorage&) {
        p.processNormalGroupList(1, "0", {changed});
        p.refreshGroupTeams(true);
    });
    ASSERT_TRUE(waitForReports("teams", 2));
    // Another marker is started once the second report is in. A leftover timer of the same delay
    // would be told before it, so a total of three leaves no room for an extra report.
    onQueue([&](group::GroupProcessor& p, group::GroupStorage&) { p.refreshGroupTeams(true); });
    ASSERT_TRUE(waitForReports("teams", 3));
    EXPECT_EQ(reportsOf("teams").size(), 3u);
}

// Timers of one delay fire in the order they were started: a marker started after the
// gathered refreshes is told after them, so a second timer of theirs would show first.
TEST_F(GroupProcessorTest, DelayedRefreshesGatherIntoOneAndAnImmediateOneCancelsThem)
{
    // The three calls are made in one job, before their delay can pass, and have to end in a
    // single report.
    onQueue([](group::GroupProcessor& p, group::GroupStorage&) {
        p.refreshGroupTeams(true);
        p.refreshGroupTeams(true);
        p.refreshGroupTeams(true);
    });
    ASSERT_TRUE(waitForReports("teams", 1));
    onQueue([](group::GroupProcessor& p, group::GroupStorage&) { p.refreshGroupTeams(true); });
    ASSERT_TRUE(waitForReports("teams", 2));
    EXPECT_EQ(reportsOf("teams").size(), 2u);

    std::size_t atOnce = 0;
    onQueue([&](group::GroupProcessor& p, group::GroupStorage&) {
        p.refreshGroupTeams(true);
        p.refreshGroupTeams(false);
        // Two reports were told before this job, so 3 means that the immediate refresh reported
        // inside its own call, without waiting for the delay started one line earlier.
        atOnce = reportsOf("teams").size();
    });
    EXPECT_EQ(atOnce, 3u);
    onQueue([](group::GroupProcessor& p, group::GroupStorage&) { p.refreshGroupTeams(true); });
    ASSERT_TRUE(waitForReports("teams", 4));
    EXPECT_EQ(reportsOf("teams").size(), 4u) << "the cancelled timer told nothing";
}

TEST_F(GroupProcessorTest, TheStoredListsComeInTeamOrderWithEachTeamIdOnce)
{
    onQueue([](group::GroupProcessor&, group::GroupStorage& s) {
        // Team 7 is stored twice, with seq 1 and 3 around team 0 with seq 2, so the expected order
        // is 7, 0, 7. Rows with the same id must survive storing, and the groups must still be
        // keyed once by id.
        ASSERT_TRUE(s.replaceGroupTeams(1, {team(1, "0", 2), team(1, "7", 1), team(1, "7", 3)}));
        ASSERT_TRUE(s.replaceGroupTeams(2, {team(2, "s1", 1)}));
        // "new" has the later timestamp, 20 against 10, and must come before "old". "wrong kind"
        // names the sale team but is of type 1, so the sale list has to leave it out.
        ASSERT_TRUE(s.insertGroups({inTeam("old", "0", 10), inTeam("new", "0", 20), inTeam("vip", "7"),
                                    inTeam("sale", "s1", 0, 2), inTeam("wrong kind", "s1", 0, 1)}));
    });
    std::vector<std::string> teams;
    std::map<std::string, std::vector<std::string>> groups;
    onQueue([&](group::GroupProcessor& p, group::GroupStorage&) {
        // The callback writes to locals by reference and the results are read straight after the
        // job, so it has to run before the job ends.
        p.loadAllGroup(1, [&](const std::vector<GroupTeam>& t, const std::map<std::string, std::vector<GroupModel>>& g) {
            teams = idsOf(t);
            for (const auto& entry : g)
                groups[entry.first] = pinsOf(entry.second);
        });
        p.refreshGroupTeams(false);
    });
    EXPECT_EQ(teams, (std::vector<std::string>{"7", "0", "7"}));
    EXPECT_EQ(groups, (std::map<std::string, std::vector<std::string>>{{"0", {"new", "old"}}, {"7", {"vip"}}}));
    // The report walks the teams, not the map, so "vip" appears under both rows of team 7 although
    // the map holds it once. The refresh was immediate, so no wait is needed.
    EXPECT_EQ(reportsOf("teams"), std::vector<std::string>{"teams sale[s1:sale] normal[7:vip;0:new,old;7:vip]"});
}

TEST_F(GroupProcessorTest, AGroupListAnswerRemovesTheGroupsItNamesGoneAndKeepsTheStoredCardsOfTheRest)
{
    GroupModel kept = inTeam("kept", "0");
    kept.namecard = "my card";
    kept.memberVer = 4;
    onQueue([&](group::GroupProcessor&, group::GroupStorage& s) {
        // "gone" has a team and "left" has none; both must be removed, but only a group with a
        // team is a reason to tell the teams.
        ASSERT_TRUE(s.insertGroups({inTeam("gone", "0"), inTeam("left", ""), kept}));
        ASSERT_TRUE(s.insertGroupMembers({makeMember("gone", "a")}));
    });
    // The result is pushed without a request having been made. Flags 1 and 2 both mean the agent
    // is out of the group and 3 means still joined; "never" is not stored, so its removal must
    // report nothing.
    post("/group/push", json(R"({"type": "group_get_result", "from": {"app": "vi.ridiru", "pin": "server"},
        "body": {"groups": [{"gid": "gone", "flag": 1}, {"gid": "left", "flag": 2}, {"gid": "never", "flag": 1},
                            {"gid": "kept", "name": "Renamed", "flag": 3, "mVer": 4},
                            {"gid": "new", "name": "New", "flag": 3, "mVer": 8}]}})"));
    ASSERT_TRUE(waitForReports("info", 2));
    // "left" is told with f1 although the packet gave it flag 2, and its team is blank because it
    // had none.
    EXPECT_EQ(reportsOf("info"), (std::vector<std::string>{"info 0 gone f1 team0 group gone avatar=",
                                                           "info 0 left f1 team group left avatar="}));
    EXPECT_FALSE(storedGroup("gone"));
    EXPECT_FALSE(storedGroup("left"));
    EXPECT_TRUE(storedMembers("gone").empty());
    auto storedKept = storedGroup("kept");
    ASSERT_TRUE(storedKept);
    EXPECT_EQ(storedKept->nickname, "Renamed");
    // The packet names neither a card nor a team for "kept". Both must be carried over from the
    // stored row when the new name is written.
    EXPECT_EQ(storedKept->namecard, "my card");
    EXPECT_EQ(storedKept->teamID, "0");
    EXPECT_EQ(storedKept->memberVer, 4u) << "the same version is kept";
    auto storedNew = storedGroup("new");
    ASSERT_TRUE(storedNew);
    // The server's version 8 is not stored, because no member list came with it. A stored 8 would
    // make the empty list look current.
    EXPECT_EQ(storedNew->memberVer, 0u);
    ASSERT_TRUE(waitForReports("teams", 1)) << "a removed group with a team tells the teams";
}
