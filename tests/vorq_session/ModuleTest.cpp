#include "SessionTestSupport.h"

#include "common/TestSupport.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_business/session/SessionModule.h"
#include "vorq_business/session/inner/SessionKeys.h"
#include "vorq_business/session/inner/SessionStorage.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>
#include <tuple>
#include <vector>

using sessiontest::consultation;
using sessiontest::FakeDelegate;

using sessiontest::kNow;

namespace {

const u64 kDay = 86400000ull;

// Consultations of owner type 0 ordered that many days ago, by count.
struct Ages
{
    int days1;
    int days45;
    int days75;
    int days100;
};

void fill(const std::string& root, const Ages& ages, int otherOwnersOld = 0)
{
    session::SessionStorage storage;
    ASSERT_TRUE(storage.openDatabaseWithPath(root, "waiter", nullptr));
    std::vector<SessionModel> rows;
    int n = 0;
    auto add = [&](int count, int daysAgo, int ownerType) {
        for (int i = 0; i < count; ++i) {
            SessionModel s = consultation("c" + std::to_string(n++));
            s.ownerType = ownerType;
            s.orderByDate = kNow - u64(daysAgo) * kDay;
            rows.push_back(std::move(s));
        }
    };
    add(ages.days1, 1, 0);
    add(ages.days45, 45, 0);
    add(ages.days75, 75, 0);
    add(ages.days100, 100, 0);
    add(otherOwnersOld, 100, 1);
    if (!rows.empty()) {
        ASSERT_TRUE(storage.insertSessions(rows));
    }
    storage.closeDatabase();
}

quint32 bigEndian32(const char* at)
{
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

// The commits in the write-ahead log of the one database under root: the frames that end
// a transaction, of the log's current generation (its salts). -1 when there is none.
int walCommits(const QString& root)
{
    QDirIterator files(root, {QStringLiteral("*-wal")}, QDir::Files, QDirIterator::Subdirectories);
    if (!files.hasNext())
        return -1;
    QFile wal(files.next());
    if (!wal.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray log = wal.readAll();
    const int header = 32;
    const int frameHeader = 24;
    if (log.size() < header)
        return 0;
    const qint64 frameSize = frameHeader + qint64(bigEndian32(log.constData() + 8));
    int commits = 0;
    for (qint64 at = header; at + frameSize <= log.size(); at += frameSize) {
        const char* frame = log.constData() + at;
        if (std::memcmp(frame + 8, log.constData() + 16, 8) != 0)
            break;
        if (bigEndian32(frame + 4) != 0)
            ++commits;
    }
    return commits;
}

class SessionModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainQueue::startQueue();
        TimeCorrector::calibrateTimestamp(kNow);
        module = std::make_shared<session::SessionModule>(nullptr, &delegate);
    }
    void TearDown() override
    {
        if (module)
            module->quit();
        module.reset();
    }

    void openUser()
    {
        module->didChangeUser("waiter.app", "waiter", 0, dir.path().toStdString(), nullptr);
    }

    // The stored row of a customer's session. The answer lands in state the callback
    // shares, so a late answer after a failed wait writes nowhere it must not.
    SessionModel storedRow(const std::string& pin)
    {
        struct Answer
        {
            std::mutex m;
            bool answered = false;
            SessionModel row;
        };
        auto answer = std::make_shared<Answer>();
        module->querySessionModel(4, consultation(pin).sessionID, [answer](SessionModel s) {
            std::lock_guard<std::mutex> lock(answer->m);
            answer->row = std::move(s);
            answer->answered = true;
        });
        EXPECT_TRUE(testsupport::pumpUntil([&] {
            std::lock_guard<std::mutex> lock(answer->m);
            return answer->answered;
        }));
        std::lock_guard<std::mutex> lock(answer->m);
        return answer->row;
    }

    std::pair<unsigned int, int> cacheSize()
    {
        std::mutex m;
        std::pair<unsigned int, int> answer{0, -1};
        module->checkSessionCacheSize([&](unsigned int count, int days) {
            std::lock_guard<std::mutex> lock(m);
            answer = {count, days};
        });
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] {
                std::lock_guard<std::mutex> lock(m);
                return answer.second != -1;
            },
            30000));
        std::lock_guard<std::mutex> lock(m);
        return answer;
    }

    FakeDelegate delegate;
    QTemporaryDir dir;
    std::shared_ptr<session::SessionModule> module;
};

struct CacheCase
{
    Ages ages;
    int otherOwners;
    unsigned int count;
    int days;
};

void PrintTo(const CacheCase& c, std::ostream* out)
{
    *out << c.count << " stored, " << c.days << " days";
}

class CacheRule : public SessionModuleTest, public ::testing::WithParamInterface<CacheCase>
{
};

TEST_P(CacheRule, KeepsTheLongestPeriodWithFewerThanTwentyThousandNewer)
{
    const CacheCase& c = GetParam();
    fill(dir.path().toStdString(), c.ages, c.otherOwners);
    openUser();
    EXPECT_EQ(std::make_pair(c.count, c.days), cacheSize());
}

INSTANTIATE_TEST_SUITE_P(
    Periods, CacheRule,
    ::testing::Values(CacheCase{{29999, 0, 0, 0}, 0, 29999, 0},
                      CacheCase{{19999, 0, 0, 10001}, 0, 30000, 90},
                      CacheCase{{19999, 0, 1, 10000}, 0, 30000, 60},
                      CacheCase{{19999, 1, 0, 10000}, 0, 30000, 30},
                      CacheCase{{20000, 0, 0, 10000}, 0, 30000, 15},
                      // Old rows of other owners make the older count exceed the total: no wrap-around.
                      CacheCase{{0, 0, 0, 30000}, 5000, 30000, 90}));

TEST_F(SessionModuleTest, BeforeAUserTheStoreAnswersEmpty)
{
    EXPECT_EQ(std::make_pair(0u, 0), cacheSize());
    std::atomic<int> restore{0};
    module->restoreRecentConsultationDuration(5, [&restore](int result) { restore = result; });
    std::atomic<bool> loaded{false};
    u64 duration = 99;
    i64 join = 99;
    module->loadConsultationSetting([&](u64 d, i64 j) {
        duration = d;
        join = j;
        loaded = true;
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return restore.load() != 0 && loaded.load(); }));
    EXPECT_EQ(-1, restore.load());
    EXPECT_EQ(0u, duration);
    EXPECT_EQ(0, join);
    EXPECT_EQ("pin9:im.customer:v1", module->makeSessionID("v1", 4, "im.customer", "Pin9"));
    EXPECT_EQ("", module->makeSessionID("v1", 1, "appB", "bob")); // no own account yet
}

TEST_F(SessionModuleTest, SettingsDraftsAndSearchReachTheUsersStore)
{
    openUser();
    std::atomic<int> stored{0};
    module->mutilEndMsgJoinOnline(1, [&stored](int result) { stored = result; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stored.load() != 0; }));
    EXPECT_EQ(1, stored.load());
    EXPECT_EQ("bob:appB:waiter:waiter.app", module->makeSessionID("", 1, "appB", "Bob"));

    SessionModel s = consultation("ann_e");
    module->updateLastMessage(s, false);
    module->updateDraft(4, s.sessionID, "half typed");
    std::atomic<bool> loaded{false};
    std::string draft;
    module->loadDraft(4, s.sessionID, [&](std::string text) {
        draft = text;
        loaded = true;
    });
    std::atomic<bool> searched{false};
    std::vector<std::string> pins;
    module->searchSessions(4, "n_e", 0, [&](std::vector<SessionModel> found) {
        for (const auto& f : found)
            pins.push_back(f.pin);
        searched = true;
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return loaded.load() && searched.load(); }));
    EXPECT_EQ("half typed", draft);
    EXPECT_EQ(std::vector<std::string>{"ann_e"}, pins);
}

// A received batch updates its sessions' last messages in a run of calls, stored
// together; a call between two of them keeps its place: a draft given before a session
// is first stored finds no row, one given after does.
TEST_F(SessionModuleTest, ARunOfLastMessagesIsStoredWithTheCallsBetweenInTheirOrder)
{
    openUser();
    std::vector<SessionModel> run;
    for (int i = 0; i < 50; ++i) {
        SessionModel s = consultation("run" + std::to_string(i));
        s.lastMsg = "first " + std::to_string(i);
        s.lastTimestamp = kNow + u64(i);
        module->updateLastMessage(s, false);
        run.push_back(s);
    }
    SessionModel late = consultation("late");
    late.lastMsg = "late";
    module->updateDraft(4, late.sessionID, "before it was stored");
    module->updateLastMessage(late, false);
    module->updateDraft(4, run[0].sessionID, "after it was stored");
    run[0].lastMsg = "second";
    module->updateLastMessage(run[0], false);

    std::atomic<int> answers{0};
    std::vector<SessionModel> found;
    std::string lateDraft = "unread";
    std::string firstDraft;
    module->searchSessions(4, "", 0, [&](std::vector<SessionModel> sessions) {
        found = std::move(sessions);
        ++answers;
    });
    module->loadDraft(4, late.sessionID, [&](std::string draft) {
        lateDraft = draft;
        ++answers;
    });
    module->loadDraft(4, run[0].sessionID, [&](std::string draft) {
        firstDraft = draft;
        ++answers;
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return answers.load() == 3; }));
    std::map<std::string, std::string> lastMessages;
    for (const SessionModel& s : found)
        lastMessages[s.pin] = s.lastMsg;
    ASSERT_EQ(lastMessages.size(), 51u);
    EXPECT_EQ(lastMessages["run0"], "second");
    EXPECT_EQ(lastMessages["run49"], "first 49");
    EXPECT_EQ(lastMessages["late"], "late");
    EXPECT_EQ(lateDraft, "");
    EXPECT_EQ(firstDraft, "after it was stored");
}

// Each consultation of a run keeps what the same call awaited alone stores: its last
// message and its reply state both, whatever the kind of the update.
TEST_F(SessionModuleTest, EachConsultationOfARunStoresWhatACallAloneStores)
{
    openUser();
    const int count = 30;
    // The second update of consultation i: a plain message, an answer, or a special answer.
    auto update = [](const std::string& pin, int i) {
        SessionModel s = consultation(pin);
        s.lastMsg = "second " + std::to_string(i);
        s.lastTimestamp = kNow + 1000 + u64(i);
        s.lastMid = 900 + u64(i);
        s.lastReadMid = 800 + u64(i);
        s.unreadCount = i % 5;
        s.msgInfo = "{\"n\":" + std::to_string(i) + "}";
        if (i % 3 == 1) {
            s.replyType = 2;
            s.replyTime = kNow + 500 + u64(i);
        } else if (i % 3 == 2) {
            s.replyType = 7;
            s.replyTime = kNow + 600 + u64(i);
            s.consultMask = session::kMaskReplied;
        }
        return s;
    };
    auto stored = [&](const std::string& pin) { return storedRow(pin); };
    for (int i = 0; i < count; ++i) {
        for (const std::string& pin : {"alone" + std::to_string(i), "run" + std::to_string(i)}) {
            SessionModel first = consultation(pin);
            first.lastMsg = "first";
            first.lastTimestamp = kNow;
            module->updateLastMessage(first, false);
        }
    }
    std::vector<SessionModel> alone;
    for (int i = 0; i < count; ++i) {
        module->updateLastMessage(update("alone" + std::to_string(i), i), i % 2 == 0);
        alone.push_back(stored("alone" + std::to_string(i)));
    }
    for (int i = 0; i < count; ++i)
        module->updateLastMessage(update("run" + std::to_string(i), i), i % 2 == 0);
    for (int i = 0; i < count; ++i) {
        const SessionModel ran = stored("run" + std::to_string(i));
        const SessionModel& one = alone[std::size_t(i)];
        const SessionModel given = update("run" + std::to_string(i), i);
        SCOPED_TRACE(i);
        EXPECT_EQ(ran.lastMsg, given.lastMsg);
        EXPECT_EQ(ran.lastTimestamp, given.lastTimestamp);
        EXPECT_EQ(ran.msgInfo, given.msgInfo);
        EXPECT_EQ(ran.replyType, given.replyType);
        EXPECT_EQ(ran.replyTime, given.replyTime);
        EXPECT_EQ(std::make_tuple(ran.lastMsg, ran.lastTimestamp, ran.lastReadMid, ran.unreadCount, ran.msgInfo,
                                  ran.orderByDate, ran.replyType, ran.replyTime, ran.noReplyTime, ran.consultMask,
                                  ran.sid, ran.consultFlag, ran.consultingStatus),
                  std::make_tuple(one.lastMsg, one.lastTimestamp, one.lastReadMid, one.unreadCount, one.msgInfo,
                                  one.orderByDate, one.replyType, one.replyTime, one.noReplyTime, one.consultMask,
                                  one.sid, one.consultFlag, one.consultingStatus));
    }
}

// A received batch's refresh holds the run: its last messages, however far apart they
// come, are stored by one commit, and a call made while it holds finds them stored.
TEST_F(SessionModuleTest, AHeldRunOfLastMessagesIsOneCommitStoredBeforeTheCallsAfterIt)
{
    openUser();
    const int count = 12;
    auto pin = [](int i) { return "held" + std::to_string(i); };
    auto stored = [&](int i) { return storedRow(pin(i)); };
    for (int i = 0; i < 2 * count; ++i) {
        SessionModel first = consultation(pin(i));
        first.lastMsg = "first";
        first.lastTimestamp = kNow;
        module->updateLastMessage(first, false);
    }
    stored(2 * count - 1);
    const int commitsBefore = walCommits(dir.path());
    ASSERT_GT(commitsBefore, 0);
    const std::size_t changesBefore = delegate.count("sessionChanged");

    auto update = [&](int i) {
        SessionModel s = consultation(pin(i));
        s.lastMsg = "held " + std::to_string(i);
        s.lastTimestamp = kNow + 1000 + u64(i);
        module->updateLastMessage(s, false);
        // Spaced as a batch's refresh spaces them: unheld, each would be a run of its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    };
    module->holdLastMessages(true);
    for (int i = 0; i < count; ++i)
        update(i);
    // Answered on the module's queue, where it runs between the two runs.
    struct Between
    {
        std::atomic<bool> answered{false};
        std::size_t changes = 0;
        std::map<std::string, std::string> lastMessages;
    };
    auto between = std::make_shared<Between>();
    FakeDelegate* reports = &delegate;
    module->searchSessions(4, "", 0, [between, reports](std::vector<SessionModel> sessions) {
        between->changes = reports->count("sessionChanged");
        for (const SessionModel& s : sessions)
            between->lastMessages[s.pin] = s.lastMsg;
        between->answered = true;
    });
    for (int i = count; i < 2 * count; ++i)
        update(i);
    module->holdLastMessages(false);

    ASSERT_TRUE(testsupport::pumpUntil([&] { return between->answered.load(); }));
    EXPECT_EQ(between->changes, changesBefore + count);
    for (int i = 0; i < 2 * count; ++i)
        EXPECT_EQ(between->lastMessages[pin(i)], i < count ? "held " + std::to_string(i) : "first") << i;
    for (int i = 0; i < 2 * count; ++i)
        EXPECT_EQ(stored(i).lastMsg, "held " + std::to_string(i)) << i;
    EXPECT_EQ(delegate.count("sessionChanged"), changesBefore + 2 * count);
    // One commit before the call between, one for the rest at the release.
    EXPECT_EQ(walCommits(dir.path()), commitsBefore + 2);
}

// A run that touches a session twice, among others, goes on from the row the first
// update left, as two calls one after the other do; a session the run stores first too.
TEST_F(SessionModuleTest, ARunTouchingASessionTwiceLeavesWhatTwoCallsLeave)
{
    openUser();
    auto stored = [&](const std::string& pin) { return storedRow(pin); };
    // The updates of one side, prefixed: an answer then a later plain message with a
    // lower read mark to the stored session, two to a session not stored yet, one to
    // another session between them.
    auto updates = [](const std::string& side) {
        std::vector<SessionModel> list;
        SessionModel answered = consultation(side + "twice");
        answered.lastMsg = "one";
        answered.lastTimestamp = kNow + 10;
        answered.lastReadMid = 50;
        answered.replyType = 2;
        answered.replyTime = kNow + 10;
        list.push_back(answered);
        SessionModel other = consultation(side + "other");
        other.lastMsg = "other";
        other.lastTimestamp = kNow + 15;
        list.push_back(other);
        SessionModel later = consultation(side + "twice");
        later.lastMsg = "two";
        later.lastTimestamp = kNow + 20;
        later.lastReadMid = 40;
        list.push_back(later);
        for (const char* text : {"new one", "new two"}) {
            SessionModel fresh = consultation(side + "fresh");
            fresh.lastMsg = text;
            fresh.lastTimestamp = kNow + (list.size() == 3 ? 30 : 40);
            fresh.lastReadMid = list.size() == 3 ? 30 : 20;
            list.push_back(fresh);
        }
        return list;
    };
    for (const std::string side : {"run-", "calls-"}) {
        for (const char* pin : {"twice", "other"}) {
            SessionModel first = consultation(side + pin);
            first.lastMsg = "first";
            first.lastTimestamp = kNow;
            first.lastReadMid = 5;
            first.noReplyTime = kNow;
            module->updateLastMessage(first, false);
        }
        stored(side + "other");
    }
    module->holdLastMessages(true);
    for (const SessionModel& update : updates("run-"))
        module->updateLastMessage(update, false);
    module->holdLastMessages(false);
    for (const SessionModel& update : updates("calls-")) {
        module->updateLastMessage(update, false);
        stored(update.pin);
    }
    const auto kept = [&](const std::string& pin) {
        const SessionModel row = stored(pin);
        return std::make_tuple(row.lastMsg, row.lastTimestamp, row.lastReadMid, row.unreadCount, row.orderByDate,
                               row.replyType, row.replyTime, row.noReplyTime, row.consultMask);
    };
    for (const char* pin : {"twice", "other", "fresh"}) {
        SCOPED_TRACE(pin);
        EXPECT_EQ(kept(std::string("run-") + pin), kept(std::string("calls-") + pin));
    }
    EXPECT_EQ(kept("run-twice"), std::make_tuple(std::string("two"), kNow + 20, u64(50), 0, kNow + 20, 2, kNow + 10,
                                                 u64(0), u64(0)));
    EXPECT_EQ(std::get<0>(kept("run-fresh")), "new two");
    EXPECT_EQ(std::get<2>(kept("run-fresh")), u64(30));
}

// Each opening of a chat asks whether its consultation was handed over to a colleague. One
// never handed over is answered during the call, while the queue is still busy; one
// handed over is answered behind its hand-over, from the stored consultation.
TEST_F(SessionModuleTest, OnlyAConsultationHandedOverWaitsForTheQueueToSaySo)
{
    openUser();
    const SessionModel alice = consultation("alice");
    module->updateLastMessage(alice, false);
    ASSERT_EQ(alice.sessionID, storedRow("alice").sessionID);
    // The queue held busy: an answer that waited for it comes after the check.
    auto held = std::make_shared<std::atomic<bool>>(true);
    module->querySessionModel(4, alice.sessionID, [held](SessionModel) {
        for (int i = 0; i < 5000 && held->load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    auto never = std::make_shared<std::atomic<int>>(-1);
    module->queryHandedOver(alice.sessionID, [never](bool handed) { *never = handed ? 1 : 0; });
    EXPECT_EQ(0, never->load()) << "the answer for a consultation never handed over waited for the queue";
    *held = false;

    SessionModel leaving;
    leaving.sessionType = 4;
    leaving.sessionID = alice.sessionID;
    module->handOverConsultation(leaving);
    auto handed = std::make_shared<std::atomic<int>>(-1);
    module->queryHandedOver(alice.sessionID, [handed](bool answer) { *handed = answer ? 1 : 0; });
    ASSERT_TRUE(testsupport::pumpUntil([handed] { return handed->load() != -1; }));
    EXPECT_EQ(1, handed->load());
    EXPECT_EQ(0, storedRow("alice").consultFlag);
}

// The service ends inside the report of a session read up to its last message (the core's
// last owner let go on the session queue, and its end quits the module there): the rest of
// that job, the session's change among it, reports to nobody instead of to the service
// that is gone.
TEST_F(SessionModuleTest, ADelegateEndingInsideAReportGetsNothingMore)
{
    struct Ending
    {
        std::weak_ptr<session::SessionModule> module;
        std::atomic<bool> ended{false};
        std::atomic<std::size_t> changesAtEnd{0};
    };
    auto ending = std::make_shared<Ending>();
    ending->module = module;
    FakeDelegate* reports = &delegate; // outlives the module's quit
    delegate.onReport = [ending, reports](const std::string& name) {
        if (name != "closeSession" || ending->ended.exchange(true))
            return;
        if (std::shared_ptr<session::SessionModule> owner = ending->module.lock())
            owner->quit();
        ending->changesAtEnd = reports->count("sessionChanged");
    };
    openUser();
    SessionModel read = consultation("read");
    read.lastMsg = "first";
    read.lastMid = 10;
    read.lastReadMid = 10;
    module->updateLastMessage(read, false);
    ASSERT_EQ(10u, storedRow("read").lastReadMid);
    read.lastMsg = "again";
    read.unreadCount = 1;
    module->updateLastMessage(read, false);

    ASSERT_TRUE(testsupport::pumpUntil([&] { return ending->ended.load(); }));
    // A job holds the module: once it is gone, the job that quit has run to its end.
    module.reset();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ending->module.expired(); }));
    EXPECT_EQ(ending->changesAtEnd.load(), delegate.count("sessionChanged"));
}

TEST_F(SessionModuleTest, NothingRunsAfterQuit)
{
    openUser();
    module->quit();
    std::atomic<bool> answered{false};
    module->querySessionModel(4, "x", [&answered](SessionModel) { answered = true; });
    module->removeSession(consultation("x"), [&answered](int, SessionModel) { answered = true; });
    testsupport::pumpFor(300);
    EXPECT_FALSE(answered.load());
    EXPECT_EQ(0u, delegate.count("removeLocalSession"));
}

} // namespace
