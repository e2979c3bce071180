/*
 * Runs the session observer against a real session store and checks what it hands to list
 * listeners and to the delegate. A test puts rows into the store, then marks a session changed,
 * registers a listener or changes a setting, with observer calls wrapped in the harness's run.
 * Some results are there as soon as run returns; others come on a later tick, so the test pumps
 * until an expected count is reached. The fixture counts list deliveries by kind under a mutex,
 * while delegate reports are read back from the harness.
 */
#include "SessionTestSupport.h"

#include "common/TestSupport.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_business/session/inner/SessionObserver.h"
#include "vorq_business/session/inner/SessionStorage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>

using sessiontest::consultation;
using sessiontest::Harness;

using sessiontest::kNow;

namespace {

class SessionObserverTest : public ::testing::Test
{
protected:
    // The clock is set to kNow before the observer gets its user, so the times the tests write as
    // offsets from kNow have a known age. The queue is started first, ahead of the first call into
    // the observer.
    void SetUp() override
    {
        MainQueue::startQueue();
        TimeCorrector::calibrateTimestamp(kNow);
        h.run([this] { h.observer->didChangeUser("waiter", 0); });
    }

    void add(const SessionModel& session)
    {
        h.run([&] { h.storage->insertSession(session); });
    }

    // Builds the row in memory only; a test must pass it to add before a list can show it. In
    // these tests flag 1 puts a session on list 1 and flag 2 on list 2, and the incoming time is
    // set so that the consultation counts as recent.
    SessionModel listed(const std::string& pin, int flag, u64 incoming)
    {
        SessionModel s = consultation(pin);
        s.consultFlag = flag;
        s.incomingTime = incoming;
        return s;
    }

    // Counts the deliveries of each kind.
    void listen(int kind)
    {
        // Registering delivers the list once before run returns, so a count of 1 straight after
        // listen is the starting point and not the result of a change.
        h.run([this, kind] {
            h.observer->addSessionListListener(kind, [this, kind](std::vector<SessionModel>, int, int) {
                std::lock_guard<std::mutex> lock(mutex);
                ++deliveries[kind];
            });
        });
    }

    // Takes the lock the listener counts under. A kind that was never delivered reads as 0,
    // because the map's operator[] inserts a zero for a missing key.
    int delivered(int kind)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return deliveries[kind];
    }

    Harness h;
    std::mutex mutex;
    std::map<int, int> deliveries;
};

TEST_F(SessionObserverTest, ChangesWithinHalfASecondCostOneReadOfEachMarkedList)
{
    const SessionModel consulting = listed("amy", 1, kNow - 1000);
    const SessionModel consulted = listed("ben", 2, kNow - 1000);
    add(consulting);
    add(consulted);
    listen(1);
    listen(2);
    listen(4);
    EXPECT_EQ(1, delivered(1)); // at registration
    EXPECT_EQ(1, delivered(2));
    // Three marks fall within one tick, two of them for the same session. Lists 1 and 2 should
    // each be read once more, taking their counts from 1 to 2, not to 3.
    h.run([&] {
        h.observer->markSessionChanged(consulting);
        h.observer->markSessionChanged(consulting);
        h.observer->markSessionChanged(consulted);
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return delivered(1) == 2 && delivered(2) == 2; }, 10000));
    // pumpUntil stops as soon as the counts are reached, so a surplus delivery could still be on
    // its way. Pumping on for more than another tick lets it show up in the exact counts below.
    testsupport::pumpFor(1200);
    EXPECT_EQ(2, delivered(1));
    EXPECT_EQ(2, delivered(2));
    EXPECT_EQ(2, delivered(4)); // still marked from its registration

    // A mark after the tick starts a new round; lists not marked are not read again.
    h.run([&] { h.observer->markSessionChanged(consulting); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return delivered(1) == 3; }, 10000));
    testsupport::pumpFor(700);
    EXPECT_EQ(3, delivered(1));
    EXPECT_EQ(2, delivered(2));
    EXPECT_EQ(2, delivered(4));
}

// The customers' activity of a second is reported at once: each session once, in the
// order they first came, with what it reported last; the next second starts afresh.
TEST_F(SessionObserverTest, CustomerActivityIsReportedOncePerSessionInTheOrderItCame)
{
    // The status follows from the time, so a report shows which of a customer's entries won: 3500
    // and 4000 give status 2, while times up to 3000 give 1.
    const auto report = [this](const std::vector<std::pair<std::string, u64>>& activity) {
        h.run([&] {
            for (const auto& entry : activity)
                h.observer->updateCustomerActive(consultation(entry.first), entry.second > 3000 ? 2 : 1, entry.second);
        });
    };
    const auto reported = [this](std::size_t n) {
        std::vector<std::string> texts;
        // The reports are handed back by value: keep the one read while its sessions are walked.
        const auto reports = h.delegate.reports("updateCustomerStatus");
        for (const SessionModel& s : reports.at(n).sessions)
            texts.push_back(s.pin + " " + std::to_string(s.customerSendTime) + " " +
                            std::to_string(s.consultingStatus));
        return texts;
    };
    report({{"kim", 1000}, {"lee", 2000}, {"kim", 3500}, {"max", 2500}, {"lee", 2100}});
    ASSERT_TRUE(testsupport::pumpUntil([&] { return h.delegate.count("updateCustomerStatus") == 1; }, 10000));
    // kim came first at 1000 and keeps first place, but with the time and status of the 3500
    // entry. lee's 2100 replaces 2000 without moving behind max.
    EXPECT_EQ((std::vector<std::string>{"kim 3500 2", "lee 2100 1", "max 2500 1"}), reported(0));

    report({{"max", 2600}, {"kim", 4000}});
    ASSERT_TRUE(testsupport::pumpUntil([&] { return h.delegate.count("updateCustomerStatus") == 2; }, 10000));
    // lee was not active in this round and must be missing, and max now precedes kim, so neither
    // entries nor order carry over from the first report.
    EXPECT_EQ((std::vector<std::string>{"max 2600 1", "kim 4000 2"}), reported(1));
}

TEST_F(SessionObserverTest, LongestWaitingSortPutsWaitingCustomersFirst)
{
    auto session = [this](const std::string& pin, int replyType, u64 noReply, u64 replied) {
        SessionModel s = listed(pin, 1, kNow - 1000);
        s.replyType = replyType;
        s.noReplyTime = noReply;
        s.replyTime = replied;
        add(s);
    };
    // The rows go in mixed on purpose, so that insertion order cannot pass for the sorted one.
    session("answered-late", 2, 0, kNow - 100);
    session("waits-short", 1, kNow - 5000, kNow - 9000);
    session("answered-early", 2, 0, kNow - 800);
    session("waits-long", 1, kNow - 50000, kNow - 90000);
    std::vector<std::string> order;
    h.run([&] {
        h.observer->settingSort(3);
        std::vector<SessionModel> list;
        EXPECT_TRUE(h.observer->querySessionList(1, list));
        for (const auto& s : list)
            order.push_back(s.pin);
    });
    // Waiting sessions come by earliest noReplyTime, so a wait of 50 s precedes one of 5 s.
    // Answered ones follow by latest replyTime, 100 ms ago before 800 ms ago.
    EXPECT_EQ((std::vector<std::string>{"waits-long", "waits-short", "answered-late", "answered-early"}), order);
}

TEST_F(SessionObserverTest, UnreadTotalsLeaveShieldedSessionsOut)
{
    SessionModel open = listed("cat", 1, kNow - 1000);
    open.unreadCount = 3;
    SessionModel shielded = listed("dan", 1, kNow - 1000);
    shielded.unreadCount = 5;
    shielded.isShield = 1;
    add(open);
    add(shielded);
    h.run([&] { h.observer->refreshSessionListByKind(1, false); });
    const auto reports = h.delegate.reports("unreadCountChanged");
    ASSERT_FALSE(reports.empty());
    // Only cat's 3 may count. With dan's 5 unread messages included the first total would be 8.
    EXPECT_EQ((std::vector<int>{3, 0, 0}), reports.back().values);
}

TEST_F(SessionObserverTest, SettingsAnswerWhetherTheyWereStored)
{
    // Zero stands for no answer yet; the expected answers are 1 and -1, so waiting for a nonzero
    // value works for both outcomes.
    std::atomic<int> stored{0};
    h.run([&] { h.observer->settingLayoutMode(2, [&stored](int result) { stored = result; }); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stored.load() != 0; }));
    EXPECT_EQ(1, stored.load());
    EXPECT_EQ((std::vector<int>{4, 2, 2}), h.delegate.reports("sessionSettingChanged").back().values);

    std::atomic<int> refused{0};
    h.run([&] {
        // With the database closed the setting cannot be written, and the callback must still
        // come, with -1, or the wait below runs out.
        h.storage->closeDatabase();
        h.observer->settingShowAutoReplyList(1, [&refused](int result) { refused = result; });
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return refused.load() != 0; }));
    EXPECT_EQ(-1, refused.load());
}

TEST_F(SessionObserverTest, TagsOlderThanAnHourAreDropped)
{
    SessionModel stale = listed("eve", 1, kNow - 1000);
    stale.tagInfo = "[{\"type\":1,\"name\":\"old\"}]";
    // 3,700,000 ms is 100 s more than an hour, just enough for the tags to be dropped.
    stale.lastTimestamp = kNow - 3700000;
    SessionModel hour = listed("fay", 1, kNow - 1000);
    hour.tagInfo = stale.tagInfo;
    // Times are unsigned, so a plain subtraction of this one from the current time would wrap to a
    // huge age and take the tags away too.
    hour.lastTimestamp = kNow + 60000; // a clock ahead: no age at all
    add(stale);
    add(hour);
    // Registering reads list 1, and that read is what clears the stale tags in the stored row;
    // without it both rows would keep theirs.
    listen(1);
    h.run([&] {
        EXPECT_TRUE(h.storage->querySession(4, stale.sessionID)->tagInfo.empty());
        EXPECT_FALSE(h.storage->querySession(4, hour.sessionID)->tagInfo.empty());
    });
}

TEST_F(SessionObserverTest, AfterSaleMarksShowOnTheConsultingList)
{
    SessionModel bySid = listed("gus", 1, kNow - 1000);
    bySid.sid = "sid-g";
    SessionModel byPin = listed("hal", 1, kNow - 1000);
    add(bySid);
    add(byPin);
    std::vector<SessionModel> delivered;
    h.run([&] {
        h.observer->setAfterSaleMark("sid-g", "", true);
        // The sid matches neither session, so hal can only be found by pin, just as gus above is
        // found by sid alone.
        h.observer->setAfterSaleMark("other-sid", "hal", true);
        h.observer->addSessionListListener(1, [&delivered](std::vector<SessionModel> list, int, int) {
            delivered = std::move(list);
        });
    });
    // Asserted before the loop, since an empty list would pass the loop without checking a single
    // mark.
    ASSERT_EQ(2u, delivered.size());
    for (const auto& s : delivered)
        EXPECT_TRUE(s.consultMask & 0x200) << s.pin;
    // The mark is put on the delivered copies only; the stored row's mask stays as it was.
    h.run([&] { EXPECT_FALSE(h.storage->querySession(4, bySid.sessionID)->consultMask & 0x200); });
}

TEST_F(SessionObserverTest, TheChatListHoldsTheAgentsOwnChatsLatestFirstAndFollowsTheirChanges)
{
    auto chat = [](int type, const std::string& pin, int owner, u64 last) {
        SessionModel s;
        s.sessionType = type;
        s.pin = pin;
        s.appID = type == 1 ? "vi.ridiru" : "";
        s.sessionID = type == 1 ? "agent01:vi.ridiru:" + pin + ":vi.ridiru" : pin;
        s.ownerType = owner;
        s.lastTimestamp = last;
        return s;
    };
    const SessionModel colleague = chat(1, "colleague01", 0, kNow - 5000);
    SessionModel team = chat(2, "g7", 1, kNow - 1000);
    const SessionModel unknownGroup = chat(2, "g9", 0, kNow - 9000);
    SessionModel removed = chat(1, "gone", 0, kNow);
    // Its time is the latest of the chats added, so it would head the list if removed sessions
    // were not left out.
    removed.isRemoved = 1;
    add(colleague);
    add(team);
    add(unknownGroup);
    add(removed);
    add(chat(2, "customers", 2, kNow)); // the reception's groups
    add(listed("amy", 1, kNow - 1000)); // a consultation
    const auto pins = [this] {
        std::vector<std::string> order;
        h.run([&] {
            std::vector<SessionModel> list;
            EXPECT_TRUE(h.observer->querySessionList(5, list));
            for (const auto& s : list)
                order.push_back(s.pin);
        });
        return order;
    };
    // Latest first: g7 is 1 s old, colleague01 5 s and g9 9 s. The removed chat, the group with
    // owner type 2 and the consultation are absent.
    EXPECT_EQ((std::vector<std::string>{"g7", "colleague01", "g9"}), pins());

    // A change of a chat reads the list again; a group found to be the customers' leaves it.
    listen(5);
    listen(4);
    ASSERT_EQ(1, delivered(5));
    const int chats = delivered(5);
    h.run([&] { h.observer->markSessionChanged(colleague); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return delivered(5) == chats + 1; }, 10000));
    // The registrations' own marks went with that tick.
    testsupport::pumpFor(700);
    // Read only after the extra pumping, so that the delivery still owed to the registration of
    // list 4 is not taken for the effect of the change below.
    const int groups = delivered(4);
    team.ownerType = 2;
    h.run([&] {
        // The row is written before the mark, because the read that the mark causes must find the
        // new owner type. One mark then refreshes both the list the group leaves and list 4.
        h.storage->updateOwnerType(team);
        h.observer->markSessionChanged(team);
    });
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return delivered(5) == chats + 2 && delivered(4) == groups + 1; }, 10000));
    EXPECT_EQ((std::vector<std::string>{"colleague01", "g9"}), pins());
}

} // namespace
