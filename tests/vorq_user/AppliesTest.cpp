// The friend applications: pulls and their throttle, replacement, reading and
// confirming, against the stand-in and a real contacts.db.
#include "ProcessorTestSupport.h"

#include "common/ParsedJson.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/user/inner/ApplyRosterProcessor.h"
#include "vorq_business/user/inner/UserStorage.h"

using usertest::Inbox;
using usertest::UserProcessorTest;

using testsupport::parsed;

namespace {

// Pin and appPin follow from the id, so 7 gives "buyer7:im.customer" and a test can name the user
// by the id alone. The status is 1 throughout, which is how the client shows a wire status of 0 in
// AnswersTest.
ApplyRosterModel application(u64 id, int applyType, int isRead)
{
    ApplyRosterModel apply;
    apply.applyID = id;
    apply.applyType = applyType;
    apply.app = "im.customer";
    apply.pin = "buyer" + std::to_string(id);
    apply.appPin = apply.pin + ":im.customer";
    apply.isRead = isRead;
    apply.status = 1;
    return apply;
}

} // namespace

TEST_F(UserProcessorTest, ApplicationsArePulledAtMostOnceAMinute)
{
    // Signed, so that the cases can add to and subtract from it and be stored as they are.
    const i64 now = static_cast<i64>(TimeCorrector::currentTimestamp());
    struct Case
    {
        const char* name;
        i64 lastPull;
        bool atOnce;
    };
    // The first case lies one millisecond past the 60000 of a minute. A last pull in the future
    // counts as due, since otherwise a clock that was set back would hold up pulls until it caught
    // up.
    const Case cases[] = {
        {"a minute and a moment ago", now - 60001, true},
        {"in the future", now + 3600000, true},
        {"a second ago", now - 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests of earlier cases stay recorded, so each case counts from here.
        const size_t before = sent("get_apply_rosters").size();
        // The time is stored first and in the same turn on the queue, so authSucceed decides on
        // this case's value.
        onQueue([&] {
            storage->setInt64Value("APPLY_PULL_TIMESTAMP", c.lastPull);
            applies->authSucceed();
        });
        // Long enough for a pull that starts at once to be sent, and short enough that a delayed
        // one has not started yet.
        testsupport::pumpFor(150);
        EXPECT_EQ(before + (c.atOnce ? 1 : 0), sent("get_apply_rosters").size());
        ASSERT_TRUE(waitSent("get_apply_rosters", before + 1)) << "a pull waits, it is not dropped";
        settle();
    }

    // Pushes soon after a pull start one delayed pull between them, and forget the version.
    onQueue([&] { storage->setInt64Value("APPLY_ROSTERS_VER", 8); });
    const size_t before = sent("get_apply_rosters").size();
    push("apply_roster", parsed(R"({"id": 21, "app": "im.customer", "pin": "b3"})"));
    push("confirm_roster", parsed(R"({"id": 22, "app": "im.customer", "pin": "b4"})"));
    // The first wait shows that a pull comes, the 500 ms after it that the second push did not
    // start another.
    ASSERT_TRUE(waitSent("get_apply_rosters", before + 1));
    testsupport::pumpFor(500);
    EXPECT_EQ(before + 1, sent("get_apply_rosters").size());
    // Starting at -1, a 0 below can only have been read from the storage.
    i64 version = -1;
    onQueue([&] { version = storage->int64Value("APPLY_ROSTERS_VER"); });
    EXPECT_EQ(0, version);
}

// Three pulls follow each other on one store: a new list, an empty list and a failure. The
// delegate's calls add up through the test, so later checks count from the earlier ones.
TEST_F(UserProcessorTest, ANewListReplacesTheStoredOneWholeAndIsReported)
{
    // These two must be gone after the pull; a merge would list them beside 5 and 6.
    onQueue([&] { ASSERT_TRUE(storage->saveApplyRosters({application(1, 2, 0), application(2, 2, 0)})); });
    script(parsed(R"({"applyVer": 3, "applies": [
        {"id": 5, "applyType": 2, "app": "im.customer", "pin": "b5", "status": 0},
        {"id": 6, "applyType": 1, "app": "im.customer", "pin": "b6", "status": 1, "flag": 1}]})"));
    onQueue([&] { applies->authSucceed(); });
    ASSERT_TRUE(delegate->calls.waitFor(2));
    // The highest id comes first. The count is 1 although two applications came, because 6 has
    // type 1 and only type 2 counts as unread.
    EXPECT_EQ((std::vector<std::string>{"applies:6,5,:1", "unread:1"}), delegate->calls.all());
    i64 version = 0;
    onQueue([&] { version = storage->int64Value("APPLY_ROSTERS_VER"); });
    EXPECT_EQ(3, version);

    // An empty list of a new version empties the store, keeps its version and says so.
    script(parsed(R"({"clear": true, "applyVer": 4})"));
    // The pull above has just been noted, so the next one would be delayed. A time of 0 makes it
    // due at once.
    onQueue([&] { storage->setInt64Value("APPLY_PULL_TIMESTAMP", 0); });
    onQueue([&] { applies->authSucceed(); });
    // Two calls per successful pull, so four in all; the list of the second pull is entry 2.
    ASSERT_TRUE(delegate->calls.waitFor(4));
    EXPECT_EQ("applies::0", delegate->calls.at(2));
    onQueue([&] { version = storage->int64Value("APPLY_ROSTERS_VER"); });
    EXPECT_EQ(4, version);

    // A failed pull keeps everything.
    onQueue([&] {
        ASSERT_TRUE(storage->saveApplyRosters({application(9, 2, 0)}));
        storage->setInt64Value("APPLY_PULL_TIMESTAMP", 0);
    });
    server->fail("get_apply_rosters", 5001, "busy");
    onQueue([&] { applies->authSucceed(); });
    // The failed pull is the third request of this test, after the two that succeeded.
    ASSERT_TRUE(waitSent("get_apply_rosters", 3));
    settle(500);
    std::vector<ApplyRosterModel> stored;
    onQueue([&] { storage->applyRosters(stored); });
    EXPECT_EQ(1u, stored.size());
    // Still the four calls from before: a failed pull reports nothing.
    EXPECT_EQ(4u, delegate->calls.size());
}

// The callback sees the list as it was before marking, so the user can still tell which entries
// are new. Marking, telling the server and reporting to the delegate come after it.
TEST_F(UserProcessorTest, OpeningTheListCountsFirstThenMarksRead)
{
    // Ids 3, 4 and 5 are plainly unread, 6 has a read mark that is neither 0 nor 1, and 7 is of
    // type 1. That gives four unread, of which three are to be marked.
    onQueue([&] {
        ASSERT_TRUE(storage->saveApplyRosters(
            {application(3, 2, 0), application(4, 2, 0), application(5, 2, 0), application(6, 2, 5), application(7, 1, 0)}));
        // A fresh pull time keeps a pull from starting at once and replacing these entries.
        storage->setInt64Value("APPLY_PULL_TIMESTAMP", static_cast<i64>(TimeCorrector::currentTimestamp()));
    });
    auto lists = std::make_shared<Inbox<std::string>>();
    onQueue([&] {
        applies->queryApplyRosters(true, [lists](const std::vector<ApplyRosterModel>& list, int unread) {
            std::string text;
            for (const ApplyRosterModel& apply : list)
                text += std::to_string(apply.applyID) + "r" + std::to_string(apply.isRead) + ",";
            lists->add(text + ":" + std::to_string(unread));
        });
    });
    // Type 2 not read counts, an odd read mark too.
    EXPECT_EQ(std::vector<std::string>{"7r0,6r5,5r0,4r0,3r0,:4"}, lists->all());
    ASSERT_TRUE(waitSent("read_roster_apply", 1));
    std::vector<u64> ids;
    const Json::Value read = sent("read_roster_apply")[0];
    for (const Json::Value& entry : read["body"]["applys"])
        ids.push_back(entry["id"].asUInt64());
    EXPECT_EQ((std::vector<u64>{5, 4, 3}), ids) << "only those marked 0 are read";
    ASSERT_TRUE(delegate->calls.waitFor(2));
    // The 1 left over is application 6: marking changes only entries with mark 0, so its 5 stays
    // and goes on counting.
    EXPECT_EQ((std::vector<std::string>{"applies:7,6,5,4,3,:1", "unread:1"}), delegate->calls.all());

    // Read elsewhere: marked here up to the pushed id, reported after the wait.
    onQueue([&] { ASSERT_TRUE(storage->saveApplyRosters({application(8, 2, 0), application(9, 2, 0)})); });
    push("read_roster_apply", parsed(R"({"applys": [{"id": 8}]})"));
    ASSERT_TRUE(delegate->calls.waitFor(4));
    // Application 8 is marked by the push. Application 6 with its odd mark still counts beside 9,
    // which makes 2.
    EXPECT_EQ("unread:2", delegate->calls.at(3)) << "9 is still unread";
    onQueue([&] { applies->queryApplyRosters(false, nullptr); });
    settle();
    EXPECT_EQ(1u, sent("read_roster_apply").size()) << "an empty callback reads, marks and syncs nothing";
}

TEST_F(UserProcessorTest, ConfirmingAnApplication)
{
    onQueue([&] {
        ASSERT_TRUE(storage->saveApplyRosters({application(7, 2, 1)}));
        storage->setInt64Value("APPLY_PULL_TIMESTAMP", static_cast<i64>(TimeCorrector::currentTimestamp()));
    });
    // The server needs the application as well, since it refuses to confirm one it does not know.
    script(parsed(R"({"applies": [{"id": 7, "applyType": 2, "app": "im.customer", "pin": "buyer7"}]})"));
    auto answers = std::make_shared<Inbox<std::string>>();
    auto record = [answers](int code, std::string message) { answers->add(std::to_string(code) + ":" + message); };
    onQueue([&] { applies->confirmApplyRoster(999, 2, record); });
    // The inbox is read without waiting, so the refusal must run the callback before
    // confirmApplyRoster returns.
    EXPECT_EQ(std::vector<std::string>{"-1:"}, answers->all()) << "an application not stored is refused at once";

    onQueue([&] { applies->confirmApplyRoster(7, 2, record); });
    ASSERT_TRUE(answers->waitFor(2));
    EXPECT_EQ("1:", answers->at(1));
    ASSERT_TRUE(waitSent("confirm_roster", 1));
    // The caller's 2 goes out as 1. The wire counts one lower than the client, which matches a
    // wire status of 0 being shown as 1.
    EXPECT_EQ(1, sent("confirm_roster")[0]["body"]["status"].asInt());
    ASSERT_TRUE(delegate->calls.waitFor(2));
    std::shared_ptr<ApplyRosterModel> stored;
    onQueue([&] { stored = storage->applyRoster(7); });
    // The store keeps the client's number 2, not the 1 that was sent.
    EXPECT_EQ(2, stored->status);
    // Only the list reports are compared, as other calls come too. The count is 0 because the
    // application was stored as read.
    EXPECT_EQ(std::vector<std::string>{"applies:7,:0"}, delegate->callsOf("applies:"));
    EXPECT_TRUE(storedUser("buyer7:im.customer")) << "the accepted applicant is a contact";
}
