// One group and its members: when the stored copy answers and when the server is asked,
// one "group_get" per group at a time, the member refreshes, and the reads and searches
// of the store.
#include "ProcessorTestSupport.h"

#include "GroupTestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/TimeCorrector.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace grouptest;

namespace {

// The stored copies in the tests mostly use group version 5 and member version 42, so gVer 9
// differs from them while mVer 42 matches. Each roster carries 43, one above its group's mVer,
// which shows whether a stored member version came from the group answer or from the roster.
// "Buyer" has a capital because the reports are expected to carry the pin in lower case.
const char kServerGroup[] = R"({"clear": true,
    "groups": [{"gid": "g1", "name": "Server name", "flag": 3, "gVer": 9, "mVer": 42},
               {"gid": "g2", "name": "Second", "flag": 3, "gVer": 9, "mVer": 42}],
    "rosters": {"g1": {"ver": 43, "items": [
        {"user": {"app": "vi.ridiru", "pin": "waiter"}, "alias": "Agent Z", "identity": "administrator"},
        {"user": {"app": "im.customer", "pin": "Buyer"}, "alias": "Buyer"}]},
                "g2": {"ver": 43, "items": [{"user": {"app": "im.customer", "pin": "b2"}}]}}})";

bool has(const std::vector<std::string>& types, const std::string& type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Takes an age instead of a timestamp, so a case stays on its side of a freshness limit whenever
// the test runs. "Stored name" differs from both server names, so an answer shows which copy it
// came from.
GroupModel storedCopy(const std::string& pin, u64 groupVer, u64 memberVer, int flag, i64 ageMs)
{
    GroupModel g = makeGroup(pin, 0, flag);
    g.nickname = "Stored name";
    g.groupVer = groupVer;
    g.memberVer = memberVer;
    // The subtraction is signed, so a negative age works: -60000 gives a time one minute ahead of
    // TimeCorrector's clock. The conversion to unsigned comes last.
    g.lastTimestamp = u64(i64(TimeCorrector::currentTimestamp()) - ageMs);
    return g;
}

} // namespace

TEST_F(GroupProcessorTest, TheStoredCopyAnswersWhileItIsFreshForTheMode)
{
    struct FreshnessCase
    {
        int mode;
        i64 ageMs;
        u64 groupVer;
        u64 memberVer;
        int flag;
        // A "group_get" must go out, and the caller must then get the server's name instead of the
        // stored one.
        bool fetched;
        // At most one of these two is true in a case: the member list is asked from the server, or
        // the stored list is reported, or neither happens.
        bool rosterAsked;
        bool storedMembersTold;
    };
    // The ages bracket the limits without fixing them: mode 0 is fresh at 50 minutes (3000000 ms)
    // and stale at about 62 (3700000 ms), mode 1 is fresh at 3 seconds and stale at 10. Mode 2
    // still accepts a group of 50 minutes, so it does not share the short limit of mode 1. No case
    // joins a group fetch with a member refresh; the next test does.
    const FreshnessCase cases[] = {
        {0, 3000000, 5, 42, 3, false, false, false},
        {0, 3700000, 5, 42, 3, true, false, false},
        {1, 3000, 5, 42, 3, false, false, false},
        {1, 10000, 5, 42, 3, true, false, false},
        // 2: members from the server only when the stored list is stale.
        {2, 3000000, 5, 42, 3, false, false, true},
        {2, 3000000, 5, 0, 3, false, true, false},
        // 3: members from the server for a group the agent is in.
        {3, 3000, 5, 42, 3, false, true, false},
        {3, 3000, 5, 42, 1, false, false, true},
        // Other modes are 0.
        {7, 3000000, 5, 0, 3, false, false, false},
        {7, 3700000, 5, 42, 3, true, false, false},
        // A time ahead of the clock, and a version 0, are stale.
        {0, -60000, 5, 42, 3, true, false, false},
        {0, 0, 0, 42, 3, true, false, false},
    };
    post("/group/script", json(kServerGroup));
    for (const FreshnessCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " age " + std::to_string(c.ageMs) + " versions "
                     + std::to_string(c.groupVer) + "/" + std::to_string(c.memberVer) + " flag "
                     + std::to_string(c.flag));
        onQueue([&](group::GroupProcessor&, group::GroupStorage& s) {
            // An earlier case may have fetched the group and left "Server name" in the row, so the
            // row is replaced before each read.
            s.deleteGroup("g1");
            ASSERT_TRUE(s.insertGroup(storedCopy("g1", c.groupVer, c.memberVer, c.flag, c.ageMs)));
        });
        // Member reports add up over the cases, so each case compares with the count it started
        // from.
        const std::size_t membersBefore = reportsOf("members").size();
        auto answers = std::make_shared<Calls>();
        const std::vector<std::string> types = typesSentBy([&](group::GroupProcessor& p) {
            p.groupInfo(c.mode, 1, "g1", [answers](int identity, std::shared_ptr<GroupModel> g) {
                answers->add(std::to_string(identity) + " " + (g ? g->nickname : "null"));
            });
        });
        ASSERT_TRUE(answers->waitFor(1));
        EXPECT_EQ(has(types, "group_get"), c.fetched);
        // This is the first answer the caller got: a stale copy must not be handed out ahead of
        // the fetched one.
        EXPECT_EQ(answers->at(0), std::string(c.fetched ? "0 Server name" : "0 Stored name"));
        EXPECT_EQ(has(types, "group_roster_get"), c.rosterAsked);
        if (c.rosterAsked) {
            // The roster arrives in a later packet than anything the caller waited for, so its
            // report needs a wait of its own.
            ASSERT_TRUE(waitForReports("members", membersBefore + 1));
            EXPECT_EQ(reportsOf("members").back(), "members g1 2 waiter,buyer");
        } else {
            // No wait here: a stored list must already be reported once the caller has its answer,
            // and in the other cases the count must not have moved.
            EXPECT_EQ(reportsOf("members").size(), membersBefore + (c.storedMembersTold ? 1 : 0));
        }
    }
}

TEST_F(GroupProcessorTest, CallersOfAStaleGroupShareOneRequestAndTheHighestMemberRefreshRuns)
{
    post("/group/script", json(kServerGroup));
    onQueue([](group::GroupProcessor&, group::GroupStorage& s) {
        // Age 0 would be fresh, so it is group version 0 that makes both copies stale. Member
        // version 42 equals the server's mVer, which leaves the mode alone to decide whether a
        // roster is asked.
        ASSERT_TRUE(s.insertGroups({storedCopy("g1", 0, 42, 3, 0), storedCopy("g2", 0, 42, 3, 0)}));
    });
    auto answers = std::make_shared<Calls>();
    const auto record = [answers](const std::string& who) {
        return [answers, who](int, std::shared_ptr<GroupModel> g) { answers->add(who + " " + (g ? g->nickname : "")); };
    };
    // g1 is asked with 2 then 3: its members come from the server. g2 with 2 alone: its
    // stored list is current (the server's member version is the stored one).
    std::vector<std::string> types = typesSentBy([&](group::GroupProcessor& p) {
        // The three calls share one job, so the second finds the request for g1 still open and has
        // to join it. Its mode 3 must also outrank the 2 already waiting: with 2 alone, g1 would
        // behave like g2 and no roster would be asked.
        p.groupInfo(2, 1, "g1", record("first"));
        p.groupInfo(3, 1, "g1", record("second"));
        p.groupInfo(2, 1, "g2", record("other"));
    });
    EXPECT_EQ(std::count(types.begin(), types.end(), "group_get"), 2) << "one request per group";
    ASSERT_TRUE(answers->waitFor(3));
    // The answer for g2 may fall before, between or after those for g1, so it is filtered out and
    // only the order of g1's two callers is checked.
    std::vector<std::string> ofFirstGroup;
    for (const std::string& line : answers->all()) {
        if (line.rfind("other", 0) != 0)
            ofFirstGroup.push_back(line);
    }
    EXPECT_EQ(ofFirstGroup, (std::vector<std::string>{"first Server name", "second Server name"}));
    ASSERT_TRUE(waitForReports("members", 2));
    typesSentBy([](group::GroupProcessor&) {}); // all the client sent has arrived
    // The two groups' reports may come in either order, so they are looked up by text and not by
    // position.
    const std::vector<std::string> members = reportsOf("members");
    EXPECT_NE(std::find(members.begin(), members.end(), "members g1 2 waiter,buyer"), members.end());
    // No members were inserted for g2, so its stored list is empty and the line ends after the
    // identity 0.
    EXPECT_NE(std::find(members.begin(), members.end(), "members g2 0 "), members.end()) << "the stored list";
    int rosters = 0;
    for (const Json::Value& packet : server->received()) {
        if (packet["type"] == "group_roster_get") {
            ++rosters;
            EXPECT_EQ(packet["body"]["gid"].asString(), "g1");
        }
    }
    EXPECT_EQ(rosters, 1);
    auto g1 = storedGroup("g1");
    ASSERT_TRUE(g1);
    // A 42 here would mean that the version from the group answer was kept instead of the roster's
    // own.
    EXPECT_EQ(g1->memberVer, 43u) << "the member list's version is stored with it";
    EXPECT_EQ(storedMembers("g1"), (std::vector<std::string>{"waiter", "buyer"}));
}

TEST_F(GroupProcessorTest, MemberQueriesAndSearchesAnswerFromTheStore)
{
    post("/group/script", json(kServerGroup));
    auto answers = std::make_shared<Calls>();
    const group::MembersCallback membersOf = [answers](const std::string& gid, int identity,
                                                       const std::vector<GroupMember>& members) {
        std::string line = gid + " " + std::to_string(identity) + " [";
        // An open bracket at the end of the line marks the first member, so commas come only
        // between pins, and an empty list gives "[]".
        for (const GroupMember& m : members)
            line += (line.back() == '[' ? "" : ",") + m.pin;
        answers->add(line + "]");
    };
    onQueue([&](group::GroupProcessor& p, group::GroupStorage& s) {
        // An unknown group still answers the member query, with identity 0 and an empty list,
        // while the local query for it never calls back. That is why the first comparison holds
        // two lines for three queries.
        p.queryGroupMember("unknown", membersOf);
        p.queryLocalGroup("unknown", [answers](const std::string& gid, int) { answers->add("local " + gid); });
        // The group version 5 and the age 0 are fresh and only the member version 0 is stale, so
        // the later query has to fetch the roster without touching the name "Shop", which the
        // search relies on.
        GroupModel stale = storedCopy("g1", 5, 0, 3, 0);
        stale.nickname = "Shop";
        stale.timestamp = 20;
        GroupModel other = storedCopy("g9", 5, 1, 3, 0);
        other.groupType = 2;
        other.nickname = "Shop two";
        other.timestamp = 10;
        ASSERT_TRUE(s.insertGroups({stale, other}));
        p.queryLocalGroup("g9", [answers](const std::string& gid, int type) {
            answers->add("local " + gid + " " + std::to_string(type));
        });
    });
    EXPECT_EQ(answers->all(), (std::vector<std::string>{"unknown 0 []", "local g9 2"}));

    // A stale member list is fetched, stored, then answered.
    onQueue([&](group::GroupProcessor& p, group::GroupStorage&) { p.queryGroupMember("g1", membersOf); });
    ASSERT_TRUE(answers->waitFor(3));
    EXPECT_EQ(answers->at(2), "g1 2 [waiter,buyer]");

    onQueue([&](group::GroupProcessor& p, group::GroupStorage&) {
        // Each member once; one already stored is left alone.
        EXPECT_TRUE(p.addGroupMembers(1, "g1", {member("new", "N"), member("new", "N again"), member("buyer", "B",
                                                                                                    "im.customer")}));
        EXPECT_FALSE(p.addGroupMembers(1, "g1", {member("new", "N")}));
        // An empty key with limit 0 finds no groups, yet the same pair in the member search below
        // returns the whole list, here waiter, buyer and new.
        p.searchGroup("", 0, [answers](const std::vector<GroupModel>& g) { answers->add("groups " + std::to_string(g.size())); });
        p.searchGroup("shop", 0, [answers](const std::vector<GroupModel>& g) {
            std::string line = "groups";
            for (const GroupModel& group : g)
                line += " " + group.pin;
            answers->add(line);
        });
        p.searchGroupMember("g1", "", 0, [answers](int identity, const std::vector<GroupMember>& m) {
            answers->add("all " + std::to_string(identity) + " " + std::to_string(m.size()));
        });
        p.searchGroupMember("g1", "buy", 0, [answers](int identity, const std::vector<GroupMember>& m) {
            answers->add("found " + std::to_string(identity) + " " + (m.empty() ? "" : m.front().pin));
        });
        // A limit above 0 bounds the empty key too.
        p.searchGroupMember("g1", "", 2, [answers](int, const std::vector<GroupMember>& m) {
            answers->add("first " + std::to_string(m.size()));
        });
    });
    EXPECT_EQ(answers->all(), (std::vector<std::string>{"unknown 0 []", "local g9 2", "g1 2 [waiter,buyer]",
                                                        "groups 0", "groups g1 g9", "all 2 3", "found 2 buyer",
                                                        "first 2"}));
    const std::vector<std::string> stored = storedMembers("g1");
    EXPECT_EQ(std::count(stored.begin(), stored.end(), "new"), 1);
}
