/*
 * Drives the session processor with consultation messages, last messages, synced session lists,
 * statuses, logs and closes, and checks the rows it leaves in the store and the calls it makes to
 * the delegate. Calls go through the harness's run, mostly via small helpers that build a batch,
 * hand it over and read a row back afterwards. To see what a failed write leaves behind, tests
 * open the same database file a second time and install triggers that refuse chosen rows. State
 * builds up within a test, so later steps depend on the rows and times of earlier ones.
 */
#include "SessionTestSupport.h"

#include "common/TestSupport.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/session/ConsultSession.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_business/session/inner/SessionObserver.h"
#include "vorq_business/session/inner/SessionProcessor.h"
#include "vorq_business/session/inner/SessionStorage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <ctime>

using sessiontest::consultation;
using sessiontest::Harness;

using sessiontest::kNow;

namespace {

// 2023-11-14 22:13:20 UTC.

std::shared_ptr<session::ConsultMessage> message(int sender, u64 time, const std::string& sid = "s1",
                                                 int leave = 0)
{
    auto m = std::make_shared<session::ConsultMessage>();
    // The tests use kind 1 for the customer and kinds 2 and 3 for answers from the agent's side;
    // the kind of an answer turns up again as the session's replyType.
    m->senderKind = sender;
    m->timestamp = time;
    m->sid = sid;
    m->leave = leave;
    // The id is made from the time alone, so two messages of one session need different times to
    // have different ids.
    m->msgID = "m" + std::to_string(time);
    return m;
}

std::shared_ptr<session::ConsultSession> item(const std::string& pin,
                                              std::vector<std::shared_ptr<session::ConsultMessage>> messages)
{
    auto i = std::make_shared<session::ConsultSession>();
    // The identity comes from the same helper that stored() uses, so an item's row can be found
    // again by its pin.
    const SessionModel c = consultation(pin);
    i->venderID = c.venderID;
    i->sessionID = c.sessionID;
    i->appID = c.appID;
    i->pin = c.pin;
    i->messages = std::move(messages);
    return i;
}

class SessionProcessorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The slow-reply window is read in local time.
        setenv("TZ", "UTC", 1);
        // Changing the environment variable alone need not reach the C library's time functions;
        // tzset makes them take the new zone.
        tzset();
    }

    void SetUp() override
    {
        TimeCorrector::calibrateTimestamp(kNow);
        h.run([this] { h.observer->didChangeUser("waiter", 0); });
    }

    // Reads the row of type 4, the type of the consultations here. When there is none it returns a
    // default model, and tests recognise that by the empty sessionID.
    SessionModel stored(const std::string& pin)
    {
        SessionModel copy;
        h.run([&] {
            if (auto s = h.storage->querySession(4, consultation(pin).sessionID))
                copy = *s;
        });
        return copy;
    }

    void consult(std::vector<std::shared_ptr<session::ConsultSession>> items)
    {
        h.run([&] { h.processor->receivedConsultMessages(items); });
    }

    // Uses a connection of its own to the harness's database file, so a trigger created here also
    // applies to the processor's writes. A failed ASSERT leaves only this helper, not the test
    // that called it.
    void sql(const std::string& text)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open((h.root() + "/session/database/Session.db").c_str(), &db));
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr));
        sqlite3_close(db);
    }

    Harness h;
};

TEST_F(SessionProcessorTest, ConsultationMovesThroughItsStates)
{
    const u64 t = kNow - 30000;
    // A first customer message makes a new consulting session that waits.
    consult({item("alice", {message(1, t)})});
    SessionModel s = stored("alice");
    EXPECT_EQ(1, s.consultFlag);
    EXPECT_EQ(1, s.replyType);
    EXPECT_EQ(t, s.noReplyTime);
    EXPECT_EQ(t, s.incomingTime);
    EXPECT_EQ("s1", s.sid);
    EXPECT_EQ(0x1u, s.consultMask);

    // The agent answers; the customer writes twice: the wait starts at the first.
    consult({item("alice", {message(2, t + 1000), message(1, t + 2000), message(1, t + 3000)})});
    s = stored("alice");
    EXPECT_EQ(1, s.replyType);
    // The answer at t+1000 ended the first wait. Of the two customer messages after it, the one at
    // t+2000 starts the new wait and the one at t+3000 moves only customerSendTime.
    EXPECT_EQ(t + 2000, s.noReplyTime);
    EXPECT_EQ(t + 1000, s.replyTime);
    EXPECT_EQ(t + 3000, s.customerSendTime);

    // A stale customer message and an old agent message change nothing.
    consult({item("alice", {message(1, t + 500), message(2, t + 900)})});
    // t+500 lies before the running wait, and t+900 before the recorded answer of t+1000, so
    // neither may restart or end the wait.
    EXPECT_EQ(t + 2000, stored("alice").noReplyTime);

    // The customer leaves: consulted, nothing waits, the marks are reset.
    consult({item("alice", {message(1, t + 4000, "s1", 1)})});
    s = stored("alice");
    EXPECT_EQ(2, s.consultFlag);
    EXPECT_EQ(0u, s.noReplyTime);
    EXPECT_EQ(0u, s.consultMask);

    // A new consultation (new sid) makes it consulting again.
    auto flagged = message(1, t + 5000, "s2");
    flagged->flag = true;
    consult({item("alice", {flagged})});
    s = stored("alice");
    EXPECT_EQ(1, s.consultFlag);
    EXPECT_EQ("s2", s.sid);
    EXPECT_EQ(t + 5000, s.incomingTime);
    // The leave had reset the mask to 0, so both bits come from this message: 0x1 as for alice's
    // first message, and 0x2 on top because it is flagged.
    EXPECT_EQ(0x3u, s.consultMask);
    EXPECT_EQ(1, s.replyType);

    // An agent message newer than the wait answers it.
    consult({item("alice", {message(3, t + 6000, "s2")})});
    s = stored("alice");
    // The answer's kind, 3, becomes the reply type, and the wait that began at t+5000 is cleared
    // to 0.
    EXPECT_EQ(3, s.replyType);
    EXPECT_EQ(0u, s.noReplyTime);
}

TEST_F(SessionProcessorTest, AnAgentMessageJoinsTheOnlineListOnlyWhenSwitchedOn)
{
    const u64 t = kNow - 20000;
    consult({item("bob", {message(1, t, "s1", 1)})}); // consulted at once
    h.run([&] {
        auto s = h.storage->querySession(4, consultation("bob").sessionID);
        // Flag 0 takes bob out of both the consulting and the consulted state; from there the test
        // can see whether an agent message alone brings him back.
        s->consultFlag = 0;
        h.storage->updateConsultFlag(*s);
    });
    consult({item("bob", {message(2, t + 1000)})});
    EXPECT_EQ(0, stored("bob").consultFlag);
    // The switch is a value in the store. It is set between two otherwise similar agent messages,
    // so it alone accounts for the different outcome.
    h.run([&] { h.storage->updateValueWithKey("JOIN_ONLINE_LIST_SYNC_MSG", 1); });
    consult({item("bob", {message(2, t + 2000)})});
    const SessionModel s = stored("bob");
    EXPECT_EQ(1, s.consultFlag);
    // The message is dated 18 s before kNow, so an incoming time of at least kNow shows that the
    // time of joining is used and not the message's.
    EXPECT_GE(s.incomingTime, kNow);
}

TEST_F(SessionProcessorTest, ANewSessionTwiceInOneBatchIsStoredOnceWithBothItems)
{
    const u64 t = kNow - 10000;
    // The session is not in the store when the batch starts, so the second item must find what the
    // first one made. Treated as new again, it would give a second row or lose the customer's
    // message.
    consult({item("carol", {message(1, t)}), item("carol", {message(2, t + 1000)})});
    int rows = 0;
    h.run([&] {
        std::vector<SessionModel> all;
        h.storage->querySessions(all);
        rows = int(all.size());
    });
    EXPECT_EQ(1, rows);
    const SessionModel s = stored("carol");
    EXPECT_EQ(t, s.customerSendTime);
    EXPECT_EQ(t + 1000, s.replyTime);
    // The agent's message at t+1000 follows the customer's at t, so the session ends up answered,
    // with reply type 2.
    EXPECT_EQ(2, s.replyType);
    // One batch of customer activity, reported after its second.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return h.delegate.count("updateCustomerStatus") == 1; }, 10000));
    // Two items named carol, but the activity report holds her session once.
    EXPECT_EQ(1u, h.delegate.reports("updateCustomerStatus")[0].sessions.size());
}

// The stored sessions of a batch are read together: each item still goes on from its
// own session's row, a session met earlier in the batch from that item's result.
TEST_F(SessionProcessorTest, EachItemOfABatchOfStoredSessionsGoesOnFromItsOwnRow)
{
    const u64 t = kNow - 30000;
    consult({item("alice", {message(1, t)}), item("bob", {message(1, t + 100)})});
    // Known and new sessions alternate and two of them come twice, so a row matched to the wrong
    // item, or a stored row used again instead of the earlier item's result, shows up in the times
    // below.
    consult({item("bob", {message(1, t + 50)}), item("dave", {message(1, t + 200)}),
             item("alice", {message(2, t + 1000)}), item("bob", {message(1, t + 2000)}),
             item("alice", {message(1, t + 3000)})});
    const SessionModel alice = stored("alice");
    EXPECT_EQ(t + 1000, alice.replyTime);
    EXPECT_EQ(t + 3000, alice.customerSendTime);
    // alice's wait since t is answered at t+1000, so the message at t+3000 starts a new one. The
    // consultation itself is the same, and incomingTime stays t.
    EXPECT_EQ(t + 3000, alice.noReplyTime);
    EXPECT_EQ(t, alice.incomingTime);
    const SessionModel bob = stored("bob");
    EXPECT_EQ(t + 2000, bob.customerSendTime) << "the stale message before it changed nothing";
    EXPECT_EQ(t + 100, bob.noReplyTime) << "still waiting since its first message";
    EXPECT_EQ(t + 100, bob.incomingTime);
    const SessionModel dave = stored("dave");
    EXPECT_EQ(1, dave.consultFlag);
    EXPECT_EQ(t + 200, dave.customerSendTime);
    EXPECT_EQ(0x1u, dave.consultMask);
}

// A batch is written whole or not at all: a new session that cannot be stored takes
// the batch's other changes back with it, and so does a failing update.
TEST_F(SessionProcessorTest, AConsultationBatchThatCannotBeWrittenIsRolledBack)
{
    const u64 t = kNow - 10000;
    consult({item("erin", {message(1, t)})});
    ASSERT_EQ(t, stored("erin").customerSendTime);

    // The trigger aborts only inserts of frank. erin's change would be accepted by itself, so her
    // old time afterwards must come from the rollback of the batch.
    sql("CREATE TRIGGER refuse_frank BEFORE INSERT ON SessionModel WHEN NEW.pin = 'frank' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    consult({item("erin", {message(1, t + 1000)}), item("frank", {message(1, t + 1000)})});
    EXPECT_EQ(t, stored("erin").customerSendTime); // the change of erin went back too
    EXPECT_TRUE(stored("frank").sessionID.empty());

    sql("DROP TRIGGER refuse_frank; CREATE TRIGGER refuse_update BEFORE UPDATE ON SessionModel "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    consult({item("grace", {message(1, t + 2000)}), item("erin", {message(1, t + 2000)})});
    EXPECT_TRUE(stored("grace").sessionID.empty()); // inserted, then rolled back with the update
    EXPECT_EQ(t, stored("erin").customerSendTime);

    sql("DROP TRIGGER refuse_update;");
    // After two failed batches a normal one must go through, so a failure may leave neither an
    // open transaction nor a remembered frank that is not in the store.
    consult({item("frank", {message(1, t + 3000)})});
    EXPECT_EQ(t + 3000, stored("frank").customerSendTime);
}

// A row of a run of last messages that cannot be written leaves the run's other rows
// written, as calls one by one do.
TEST_F(SessionProcessorTest, ARowOfARunThatCannotBeWrittenLeavesTheOthersWritten)
{
    session::SessionProcessor::LastMessages first;
    session::SessionProcessor::LastMessages second;
    // lee sits in the middle, so the run has a row to write both before and after the one that is
    // refused.
    for (const char* pin : {"kim", "lee", "max"}) {
        SessionModel s = consultation(pin);
        s.lastMsg = "first";
        s.lastTimestamp = kNow - 5000;
        first.push_back({s, false});
        s.lastMsg = std::string("second ") + pin;
        s.lastTimestamp = kNow - 4000;
        second.push_back({s, false});
    }
    h.run([&] { h.processor->updateLastMessages(first); });
    ASSERT_EQ("first", stored("max").lastMsg);
    // Updates are refused by the pin of the existing row. The first run has to be stored before
    // this, as the trigger needs rows that are then updated.
    sql("CREATE TRIGGER refuse_lee BEFORE UPDATE ON SessionModel WHEN OLD.pin = 'lee' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    h.run([&] { h.processor->updateLastMessages(second); });
    EXPECT_EQ("second kim", stored("kim").lastMsg);
    EXPECT_EQ("first", stored("lee").lastMsg);
    EXPECT_EQ("second max", stored("max").lastMsg);
    EXPECT_EQ(kNow - 4000, stored("max").lastTimestamp);
}

// With no list shown, the unread totals are read from the rows as each change is marked:
// a run marks its sessions once its rows are written, or the totals miss its counts.
TEST_F(SessionProcessorTest, UnreadTotalsFollowTheLastMessagesWritten)
{
    const auto listed = [](const std::string& pin, int flag) {
        SessionModel s = consultation(pin);
        s.consultFlag = flag;
        s.incomingTime = kNow - 1000;
        return s;
    };
    h.run([&] {
        for (const SessionModel& s : {listed("cat", 1), listed("dan", 1), listed("eve", 2)})
            h.storage->insertSession(s);
    });
    // Builds a last message that sets the unread count; the count replaces the stored one and is
    // not added to it.
    const auto update = [&](const SessionModel& s, int unread, u64 at) {
        SessionModel R = s;
        R.lastMsg = "hi " + std::to_string(unread);
        R.lastTimestamp = at;
        R.unreadCount = unread;
        return session::SessionProcessor::LastMessage{R, false};
    };
    // Takes the latest report, or zeros if there was none, so a missing report fails as a wrong
    // total instead of reading the back of an empty list.
    const auto totals = [&] {
        const auto reports = h.delegate.reports("unreadCountChanged");
        return reports.empty() ? std::vector<int>{0, 0, 0} : reports.back().values;
    };
    // A run touching a session twice, then a session new to the store.
    h.run([&] {
        h.processor->updateLastMessages({update(listed("cat", 1), 1, kNow - 900), update(listed("dan", 1), 3, kNow - 900),
                                         update(listed("cat", 1), 2, kNow - 800), update(listed("eve", 2), 4, kNow - 800),
                                         update(listed("fay", 1), 5, kNow - 700)});
    });
    // cat counts with her second value, so list 1 has 2 + 3 + 5 = 10, including fay, who had no
    // row before the run. eve's 4 goes to the second total.
    EXPECT_EQ((std::vector<int>{10, 4, 0}), totals());
    h.run([&] { h.processor->updateLastMessage(update(listed("dan", 1), 0, kNow - 600).session, false); });
    // dan's 3 unread messages drop to 0, leaving 2 + 5 = 7; the second total is not touched by a
    // change on the first list.
    EXPECT_EQ((std::vector<int>{7, 4, 0}), totals());
    h.run([&] { h.processor->updateLastMessages({update(listed("eve", 2), 1, kNow - 500)}); });
    EXPECT_EQ((std::vector<int>{7, 1, 0}), totals());
}

struct WindowCase
{
    int hour;
    bool watched;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of WindowCase;
// without it, failures show the parameter as raw bytes.
void PrintTo(const WindowCase& c, std::ostream* out)
{
    *out << c.hour << ":30";
}

class SlowReplyWindow : public SessionProcessorTest, public ::testing::WithParamInterface<WindowCase>
{
};

TEST_P(SlowReplyWindow, WatchesOnlyConsultationsThatCameInWithinTheWindow)
{
    // A consultation of that hour on the day before, waiting ten minutes.
    const u64 midnight = kNow - kNow % 86400000ull - 86400000ull;
    SessionModel s = consultation("dave");
    s.sid = "sid-d";
    // The base is the start of the previous UTC day, which agrees with local time only because the
    // suite sets the zone to UTC. Hour 9 adds 32,400,000 ms and the half hour 1,800,000, giving
    // 9:30.
    s.incomingTime = midnight + u64(GetParam().hour) * 3600000ull + 1800000ull;
    s.noReplyTime = kNow - 600000;
    s.replyType = 1;
    h.run([&] {
        h.storage->insertSession(s);
        // Adding is allowed for any hour here; the expected count is taken after the check, so it
        // does not matter at which of the two steps a session outside the window is left out.
        h.processor->addSlowReplySession(s);
        h.processor->checkSlowReplySessions();
    });
    EXPECT_EQ(GetParam().watched ? 1u : 0u, h.delegate.count("reportSlowReply")) << GetParam().hour;
}

// The cases lie on both sides of each bound: 8:30 is out and 9:30 in, 22:30 is in and 23:30 out.
INSTANTIATE_TEST_SUITE_P(NineToEleven, SlowReplyWindow,
                         ::testing::Values(WindowCase{8, false}, WindowCase{9, true}, WindowCase{22, true},
                                           WindowCase{23, false}));

TEST_F(SessionProcessorTest, ASlowReplyIsReportedOncePastTheThreshold)
{
    h.delegate.slowReplySeconds = 180;
    SessionModel fresh = consultation("erin");
    fresh.sid = "sid-e";
    fresh.incomingTime = kNow - 3600000;
    // 170 s of waiting is 10 s short of the threshold of 180 s, while fred below has reached it.
    fresh.noReplyTime = kNow - 170000;
    SessionModel late = consultation("fred");
    late.sid = "sid-f";
    late.incomingTime = kNow - 3600000;
    late.noReplyTime = kNow - 180000;
    SessionModel answered = consultation("gina");
    answered.incomingTime = kNow - 3600000;
    answered.noReplyTime = kNow - 900000;
    SessionModel future = consultation("hank"); // a clock ahead of ours: no wait yet
    future.incomingTime = kNow - 3600000;
    // The wait must not be computed as a plain unsigned difference: a start one hour ahead would
    // wrap to an enormous wait and be reported.
    future.noReplyTime = kNow + 3600000;
    h.run([&] {
        for (SessionModel* s : {&fresh, &late, &answered, &future}) {
            // Each session is both stored and watched. The watch entry still carries the old wait,
            // so only the row can tell the check that gina has been answered since.
            h.storage->insertSession(*s);
            h.processor->addSlowReplySession(*s);
        }
        // Answered meanwhile: the stored wait is over.
        SessionModel done = answered;
        done.noReplyTime = 0;
        h.storage->updateConsultInfo(done);
        h.processor->checkSlowReplySessions();
        // The second check finds fred still waiting, and the single report expected below shows
        // that he is not reported again.
        h.processor->checkSlowReplySessions();
    });
    const auto reports = h.delegate.reports("reportSlowReply");
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ((std::vector<std::string>{"sid-f", "v1", "fred"}), reports[0].texts);
}

TEST_F(SessionProcessorTest, LastMessageMergesWithoutLoweringTheReadMark)
{
    SessionModel first = consultation("ivy");
    first.lastMsg = "hello";
    first.lastTimestamp = kNow - 5000;
    first.lastMid = 10;
    first.lastReadMid = 10;
    h.run([&] { h.processor->updateLastMessage(first, false); });
    EXPECT_EQ("hello", stored("ivy").lastMsg);

    SessionModel lower = first;
    lower.lastMsg = "again";
    // The stored read mark is 10, so this 3 must be ignored although the text, the time and
    // lastMid of the same update are taken over.
    lower.lastReadMid = 3;
    lower.lastMid = 12;
    lower.lastTimestamp = kNow - 4000;
    lower.replyType = 7;
    h.run([&] { h.processor->updateLastMessage(lower, false); });
    SessionModel s = stored("ivy");
    EXPECT_EQ("again", s.lastMsg);
    EXPECT_EQ(10u, s.lastReadMid);
    // The order time follows the new last message, which moves the session up in lists sorted by
    // it.
    EXPECT_EQ(kNow - 4000, s.orderByDate);
    EXPECT_TRUE(s.consultMask & 0x20);

    // Unread messages the stored read mark already covers: the chat side is asked.
    SessionModel unread = lower;
    // Message 9 lies below the stored read mark of 10, yet the update claims 3 unread messages.
    // The two contradict each other, and that is what leads to closeSession.
    unread.lastMid = 9;
    unread.unreadCount = 3;
    h.run([&] { h.processor->updateLastMessage(unread, false); });
    ASSERT_EQ(1u, h.delegate.count("closeSession"));
    EXPECT_EQ(4, h.delegate.reports("closeSession")[0].values[0]);

    SessionModel invalid = first;
    invalid.pin.clear();
    // The earlier updates may have reported changes already, so the log is emptied to make a count
    // of 0 speak for this update alone.
    h.delegate.clear();
    h.run([&] { h.processor->updateLastMessage(invalid, false); });
    EXPECT_EQ(0u, h.delegate.count("sessionChanged"));
}

TEST_F(SessionProcessorTest, ASessionListAnswerIsStoredWithItsVersionInOneTransaction)
{
    SessionModel known;
    known.sessionType = 1;
    known.sessionID = "a:x:b:y";
    known.pin = "a";
    known.appID = "x";
    known.lastMid = 5;
    known.lastMsg = "kept";
    known.lastTimestamp = 700;
    known.orderByDate = 700;
    h.run([&] { h.storage->insertSession(known); });

    auto entry = [](const std::string& id, u64 version, u64 time) {
        SessionModel r;
        r.sessionType = 2;
        r.sessionID = r.pin = id;
        r.sessionVer = version;
        r.lastTimestamp = time;
        return r;
    };
    SessionModel update = known;
    update.sessionVer = 3;
    update.lastMid = 8;
    update.lastTimestamp = 900;
    // The page mixes a new group met twice, a known session and an entry without an id. The last
    // one cannot become a row, but its version still counts.
    std::vector<SessionModel> answer = {entry("g1", 1, 100), update, entry("g1", 4, 300), entry("", 9, 0)};
    bool saved = false;
    h.run([&] { saved = h.processor->processSessionList(1, false, answer); });
    ASSERT_TRUE(saved);
    h.run([&] {
        std::vector<SessionModel> groups;
        h.storage->querySessionsByOwner(2, 0, groups);
        ASSERT_EQ(1u, groups.size()); // the new group met twice is stored once
        EXPECT_EQ(4u, groups[0].sessionVer);
        // The second g1 entry wins with version 4 and time 300, and the order time is taken from
        // that last message time.
        EXPECT_EQ(300u, groups[0].orderByDate);
        auto k = h.storage->querySession(1, known.sessionID);
        EXPECT_EQ(8u, k->lastMid);
        EXPECT_EQ(700u, k->lastTimestamp); // the stored message time stays
        // The stored version is the highest of the page, max(1, 3, 4, 9) = 9, although the 9
        // belongs to the entry without an id.
        EXPECT_EQ(9, h.storage->int64ValueWithKey("SyncSessionListVersion", 0));
    });

    // A page that cannot be stored whole leaves the rows and the version as they were.
    sql("CREATE TRIGGER refuse BEFORE INSERT ON SessionModel WHEN NEW.pin = 'g3' BEGIN SELECT RAISE(ABORT, 'no'); "
        "END;");
    // g1 is to be removed in the same page whose g3 is refused. That g1 is still there below shows
    // that the removal is undone along with the version.
    SessionModel removed = entry("g1", 20, 0);
    removed.isRemoved = 1;
    h.run([&] { saved = h.processor->processSessionList(1, false, {removed, entry("g3", 21, 1)}); });
    EXPECT_FALSE(saved);
    h.run([&] {
        EXPECT_TRUE(h.storage->querySession(2, "g1"));
        EXPECT_EQ(9, h.storage->int64ValueWithKey("SyncSessionListVersion", 0));
    });
    // The entry is fit to be stored, so the false answer is due to the result code -1002 alone.
    h.run([&] { saved = h.processor->processSessionList(-1002, false, {entry("g4", 30, 1)}); });
    EXPECT_FALSE(saved);
}

// The list names a session's last message only by its id: the chat side is asked for the
// messages it lacks, by kind, once the rows are stored.
TEST_F(SessionProcessorTest, SyncedSessionsWhoseLastMessageIsMissingGoToTheChatSide)
{
    // Rows are built with vender v1 for the store; the answer reuses the same builder and has the
    // vender cleared afterwards.
    auto row = [](int type, const std::string& id, u64 lastMid, const char* lastMsg) {
        SessionModel r;
        r.sessionType = type;
        r.sessionID = r.pin = id;
        r.appID = "x";
        r.lastMid = lastMid;
        r.lastMsg = lastMsg;
        r.venderID = "v1";
        return r;
    };
    h.run([&] {
        h.storage->insertSession(row(1, "told", 5, "kept"));
        h.storage->insertSession(row(1, "newer", 5, "kept"));
        h.storage->insertSession(row(1, "silent", 5, ""));
    });
    // told matches the stored id and has its text, so nothing is missing. newer has moved from 5
    // to 9, silent has the right id but no text, g1 is new, and g2 has no last message to ask for.
    std::vector<SessionModel> answer = {row(1, "told", 5, ""), row(1, "newer", 9, ""), row(1, "silent", 5, ""),
                                        row(2, "g1", 4, ""), row(2, "g2", 0, "")};
    for (SessionModel& r : answer)
        r.venderID.clear(); // the list carries none
    h.delegate.clear();
    bool saved = false;
    h.run([&] { saved = h.processor->processSessionList(1, false, answer); });
    ASSERT_TRUE(saved);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return h.delegate.count("pullLastMessages") == 2; }, 10000));
    // Each report is folded into text as its kind followed by id/lastMid/vender, so one comparison
    // covers grouping, order and contents.
    std::string asked;
    for (const auto& report : h.delegate.reports("pullLastMessages")) {
        asked += std::to_string(report.values.at(0)) + ":";
        for (const SessionModel& s : report.sessions)
            asked += s.sessionID + "/" + std::to_string(s.lastMid) + "/" + s.venderID + " ";
    }
    // The answer carried no vender, so v1 must come from the stored rows. g1 had no row before,
    // which leaves its vender empty.
    EXPECT_EQ(asked, "1:newer/9/v1 silent/5/v1 2:g1/4/ ");
}

TEST_F(SessionProcessorTest, StatusesAreReplacedWithTheirVersionOrNotAtAll)
{
    auto status = [](const std::string& id, int shield) {
        SessionStatus s;
        s.sessionType = 2;
        s.sessionID = id;
        s.isShield = shield;
        s.topTimestamp = 11;
        return s;
    };
    SessionModel group;
    group.sessionType = 2;
    group.sessionID = group.pin = "g1";
    h.run([&] {
        h.storage->insertSession(group);
        // The status goes to two places: the status table and the matching session row. g2 has no
        // session row, but its status is kept in the table all the same.
        h.processor->processSessionStatus(1, 5, {status("g1", 1), status("g2", 0)});
        EXPECT_EQ(5, h.storage->int64ValueWithKey("SessionStatusVersion", 0));
        EXPECT_EQ(1, h.storage->querySession(2, "g1")->isShield);
        EXPECT_EQ(11u, h.storage->querySession(2, "g1")->topTimestamp);
    });

    sql("CREATE TRIGGER refuse BEFORE INSERT ON SessionStatus WHEN NEW.sessionID = 'bad' BEGIN SELECT "
        "RAISE(ABORT, 'no'); END;");
    h.run([&] {
        // g1 is acceptable and comes before the refused entry. Its shield value of 0 must not
        // stick, neither in the table nor in the session row.
        h.processor->processSessionStatus(1, 6, {status("g1", 0), status("bad", 0)});
        EXPECT_EQ(5, h.storage->int64ValueWithKey("SessionStatusVersion", 0));
        EXPECT_TRUE(h.storage->querySessionStatus(2, "g2")); // the old table stays whole
        EXPECT_EQ(1, h.storage->querySession(2, "g1")->isShield); // and the rows with it

        // An empty answer with a new version empties the table, and is stored whole.
        h.processor->processSessionStatus(1, 7, {});
        EXPECT_EQ(7, h.storage->int64ValueWithKey("SessionStatusVersion", 0));
        EXPECT_FALSE(h.storage->querySessionStatus(2, "g2"));
    });

    // A session row that cannot take its status keeps the version and the table as they
    // were, so the next sync applies it again.
    sql("DROP TRIGGER refuse; CREATE TRIGGER refuse_row BEFORE UPDATE ON SessionModel BEGIN SELECT RAISE(ABORT, "
        "'no'); END;");
    h.run([&] {
        h.processor->processSessionStatus(1, 8, {status("g1", 0)});
        EXPECT_EQ(7, h.storage->int64ValueWithKey("SessionStatusVersion", 0));
        EXPECT_FALSE(h.storage->querySessionStatus(2, "g1"));
        // The row also kept its shield through the empty answer above: emptying the status table
        // did not reset it, and the trigger now refuses the 0.
        EXPECT_EQ(1, h.storage->querySession(2, "g1")->isShield);
    });
}

TEST_F(SessionProcessorTest, APushedStatusChangesOnlyItsField)
{
    SessionStatus pushed;
    pushed.sessionType = 2;
    pushed.sessionID = "g1";
    pushed.topTimestamp = 50;
    pushed.isShield = 1;
    SessionModel group;
    group.sessionType = 2;
    group.sessionID = group.pin = "g1";
    h.run([&] {
        h.storage->insertSession(group);
        // There is no status row yet, so a push about one field stores all of them; otherwise the
        // top time of 50 would be lost.
        EXPECT_TRUE(h.processor->receivedSessionStatus(2, pushed)); // no row: the whole status
        EXPECT_EQ(50u, h.storage->querySessionStatus(2, "g1")->topTimestamp);
        SessionStatus unpin = pushed;
        unpin.topTimestamp = 0;
        unpin.isShield = 0;
        // This push is about the top time, so only that goes to 0. The isShield of 0 it also
        // carries is ignored, and both the status and the session row keep 1.
        EXPECT_TRUE(h.processor->receivedSessionStatus(1, unpin));
        auto row = h.storage->querySessionStatus(2, "g1");
        EXPECT_EQ(0u, row->topTimestamp);
        EXPECT_EQ(1, row->isShield);
        EXPECT_EQ(0u, h.storage->querySession(2, "g1")->topTimestamp);
        EXPECT_EQ(1, h.storage->querySession(2, "g1")->isShield);
        SessionStatus empty;
        // A status that names no session cannot be matched to anything and is answered with false.
        EXPECT_FALSE(h.processor->receivedSessionStatus(1, empty));
    });
    EXPECT_GE(h.delegate.count("sessionChanged"), 2u);
}

TEST_F(SessionProcessorTest, ASessionLogPageMergesRepeatsAndRaisesReadMarks)
{
    SessionModel known = consultation("jack");
    known.lastReadMid = 5;
    known.unreadCount = 2;
    known.orderByDate = 100;
    h.run([&] { h.storage->insertSession(known); });
    auto record = [](const std::string& pin, u64 incoming, u64 readMid, u64 replyTime) {
        SessionModel r = consultation(pin);
        r.incomingTime = incoming;
        r.lastTimestamp = incoming;
        r.lastReadMid = readMid;
        r.replyTime = replyTime;
        return r;
    };
    // The page runs from newest to oldest, with both customers met twice, so an older record must
    // fill in or raise values without overwriting the newer one's times.
    std::vector<SessionModel> page = {record("kate", 900, 0, 0), record("jack", 800, 7, 850),
                                      record("kate", 700, 0, 0), record("jack", 600, 9, 0)};
    bool saved = false;
    h.run([&] { saved = h.processor->processChatSessionLog(0, 1, 0, true, page); });
    EXPECT_TRUE(saved);
    h.run([&] {
        std::vector<SessionModel> all;
        h.storage->querySessions(all);
        EXPECT_EQ(2u, all.size());
        auto kate = h.storage->querySession(4, consultation("kate").sessionID);
        EXPECT_EQ(900u, kate->incomingTime); // the newest consultation of the page
        auto jack = h.storage->querySession(4, consultation("jack").sessionID);
        // The read mark is the highest seen, max(5, 7, 9) = 9, although the 9 comes in jack's
        // older record.
        EXPECT_EQ(9u, jack->lastReadMid);
        // Only the newer record has a reply time; the 0 in the older one must not erase it. Having
        // a reply also sets the reply type to 2.
        EXPECT_EQ(850u, jack->replyTime);
        EXPECT_EQ(2, jack->replyType);
        EXPECT_EQ(800u, jack->orderByDate);
    });
    const auto reads = h.delegate.reports("closeSession");
    ASSERT_EQ(1u, reads.size());
    // One report holds jack once with the final mark of 9, and not one for each of his records.
    // kate has no read mark to raise and is left out.
    ASSERT_EQ(1u, reads[0].sessions.size());
    EXPECT_EQ(9u, reads[0].sessions[0].lastReadMid);

    // The brief form raises nothing.
    h.run([&] { h.processor->processChatSessionLog(0, 1, 1, false, {record("jack", 500, 20, 9999)}); });
    // The record offered 20 as read mark, but with the fourth argument false it stays at 9.
    EXPECT_EQ(9u, stored("jack").lastReadMid);
    EXPECT_FALSE(h.processor->processChatSessionLog(0, -1002, 1, false, {}));
}

TEST_F(SessionProcessorTest, ClosePushRecordsTheEndAndTellsTheService)
{
    SessionModel s = consultation("lena");
    s.consultFlag = 1;
    s.tagInfo = "[{\"type\":1,\"name\":\"x\"}]";
    h.run([&] {
        h.storage->insertSession(s);
        // The close is a fresh model without the stored tags or flag, so the processor has to find
        // the row by its identity.
        SessionModel closed = consultation("lena");
        closed.incomingTime = kNow - 1000;
        h.processor->receiveSessionClose(closed);
    });
    const SessionModel after = stored("lena");
    // Status 2 marks the consultation as ended; the tags belonged to the running one and go with
    // it.
    EXPECT_EQ(2, after.consultingStatus);
    EXPECT_TRUE(after.tagInfo.empty());
    EXPECT_EQ(1u, h.delegate.count("sessionClosed"));
}

// The chat's messages reach the processor through other queues than the server's close,
// so one the customer sent before the close can come after it.
TEST_F(SessionProcessorTest, AMessageSentBeforeTheCloseButHeardAfterItLeavesTheConsultationClosed)
{
    SessionModel s = consultation("lena");
    s.consultFlag = 1;
    s.sid = "s1";
    h.run([&] {
        h.storage->insertSession(s);
        h.processor->receiveSessionClose(consultation("lena"));
    });
    consult({item("lena", {message(1, kNow - 5000)})});
    EXPECT_EQ(2, stored("lena").consultingStatus);
    // The late message is not dropped: its time is recorded while the status stays closed.
    EXPECT_EQ(kNow - 5000, stored("lena").customerSendTime);

    // One written after the close opens it again.
    consult({item("lena", {message(1, kNow + 60000)})});
    // The message is dated a minute ahead of kNow, so it is later than the close even though the
    // clock has run on since the setup.
    EXPECT_EQ(0, stored("lena").consultingStatus);
}

TEST_F(SessionProcessorTest, MovingOutOfTheListAnswersTheNeighbour)
{
    h.run([&] {
        u64 order = 10;
        for (const char* pin : {"a", "b", "c"}) {
            SessionModel s = consultation(pin);
            // The falling order times 10, 9 and 8 give the list order a, b, c.
            s.orderByDate = order--;
            s.consultFlag = 1;
            s.incomingTime = kNow - 100;
            h.storage->insertSession(s);
        }
    });
    auto neighbourOf = [this](const std::string& pin) {
        std::string next = "none";
        SessionModel moved;
        moved.sessionType = 4;
        moved.sessionID = consultation(pin).sessionID;
        h.run([&] {
            // Only type and id are filled in, so the list position must come from the store. If
            // the callback did not run before run returned, next would still be "none".
            h.processor->moveConsultToHistory(3, moved, [&next](SessionModel n) { next = n.pin; });
        });
        return next;
    };
    // The answers follow the order a, b, c, in which b still counts after being moved. A session
    // answers with the one after it, the last with the one before, and an unknown one with the
    // first.
    EXPECT_EQ("c", neighbourOf("b"));
    EXPECT_EQ("b", neighbourOf("c"));
    EXPECT_EQ("b", neighbourOf("a"));
    EXPECT_EQ("a", neighbourOf("zed"));
    EXPECT_EQ(0, stored("b").consultFlag);
    // Moving to history clears the flag but keeps the time the consultation came in.
    EXPECT_EQ(kNow - 100, stored("b").incomingTime);

    // -1 stands for no answer yet. The removal is called outside run and answers later, so the
    // test pumps until the value changes.
    std::atomic<int> removed{-1};
    SessionModel gone = consultation("a");
    h.processor->removeSession(gone, [&removed](int code, SessionModel) { removed = code; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return removed.load() != -1; }, 10000));
    EXPECT_EQ(1, removed.load());
    EXPECT_TRUE(stored("a").sessionID.empty());
}


// A consultation handed over to a colleague leaves the current list and an opening does
// not take it back (an ended one it does); a new consultation of the customer's (a new
// sid) is the agent's again, and an opening after it ends takes it back.
TEST_F(SessionProcessorTest, AConsultationHandedOverStaysOutOfTheListUntilANewOneComes)
{
    const u64 t = kNow - 30000;
    consult({item("alice", {message(1, t)}), item("bob", {message(1, t)})});
    ASSERT_EQ(1, stored("alice").consultFlag);
    // Tries to open the consultation and returns the flag that results: 1 if it was taken back
    // into the list, 0 if it stayed out.
    const auto opened = [this](const std::string& pin) {
        h.run([&] { h.processor->moveToConsulting(consultation(pin)); });
        return stored(pin).consultFlag;
    };
    const auto handed = [this](const std::string& pin) {
        bool answer = false;
        h.run([&] { answer = h.processor->isHandedOver(consultation(pin).sessionID); });
        return answer;
    };
    SessionModel leaving;
    leaving.sessionType = 4;
    leaving.sessionID = consultation("alice").sessionID;
    // Both a handover and a move to history clear the flag, so the row's flag cannot tell them
    // apart; isHandedOver is what makes the later opening behave differently.
    h.run([&] { h.processor->handOverConsultation(leaving); });
    EXPECT_EQ(0, stored("alice").consultFlag);
    EXPECT_TRUE(handed("alice"));
    EXPECT_EQ(0, opened("alice")) << "an opening took the colleague's customer back";
    // Ended, not handed over: an opening takes it back.
    leaving.sessionID = consultation("bob").sessionID;
    // The neighbour is not needed here, and moving works without a callback.
    h.run([&] { h.processor->moveConsultToHistory(1, leaving, nullptr); });
    EXPECT_FALSE(handed("bob"));
    EXPECT_EQ(1, opened("bob"));

    // The customer comes again in a new consultation; ended later, it opens again.
    auto flagged = message(1, t + 5000, "s2");
    flagged->flag = true;
    consult({item("alice", {flagged})});
    ASSERT_EQ("s2", stored("alice").sid);
    // The new sid ends the handover before any opening is tried, so the last move to history
    // counts as an ordinary end and alice can be opened again.
    EXPECT_FALSE(handed("alice"));
    leaving.sessionID = consultation("alice").sessionID;
    h.run([&] { h.processor->moveConsultToHistory(1, leaving, nullptr); });
    EXPECT_EQ(1, opened("alice"));
}

} // namespace
