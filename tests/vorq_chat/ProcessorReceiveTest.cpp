// Received batches, local sessions, unread counts and read marks.
#include "ProcessorTestSupport.h"

#include "vorq_business/chat/inner/ChatProcessor.h"

#include "vorq_base/SerialQueue.h"

#include <QDir>

#include <json/value.h>

#include <sqlite3.h>

namespace proctest {
namespace {

using chat::ChatMessageModel;
using chat::ChatProcessor;
using chat::LocalSessionModel;
using Messages = std::vector<ChatMessageModel>;

// Runs a ChatProcessor against the storage, network and logic objects of the base fixture, then
// checks the result in three places: the stored rows, the packets sent, and the calls the logic
// object recorded. Calls into the processor's methods go through onQueue, and the results captured
// by reference are read straight after, so the tests depend on onQueue having finished its work.
// Received batches enter through receive(); other tests put rows straight into storage and then
// call one processor method. Packets arrive asynchronously, so a test waits for the expected
// number before comparing.
class ChatProcessorTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base SetUp only returns from that function, so the flag is tested
        // before its objects are used. The test body is then skipped, but TearDown still runs,
        // with processor null.
        ProcessorTest::SetUp();
        if (HasFatalFailure())
            return;
        // The processor gets plain pointers to delegate and logic, so it must not outlive the
        // fixture's members.
        processor = std::make_shared<ChatProcessor>(4, logicQueue, network, storage, &delegate, &logic);
    }
    void TearDown() override
    {
        // Order matters: work still queued may use the processor, so the queue is drained first.
        // The processor is then released before the base class takes down the objects it was built
        // with.
        drainQueue();
        processor.reset();
        ProcessorTest::TearDown();
    }

    // Returns what the processor reports as new, which leaves out copies of stored messages and is
    // empty for a refused batch. The session goes in by reference, so a caller that needs the same
    // starting values twice must pass a fresh copy. A null chat means that no chat is open.
    Messages receive(Messages batch, LocalSessionModel& session, chat::ChatContext* chat, bool history = false)
    {
        Messages fresh;
        onQueue([&] { fresh = processor->receivedChatMessages(batch, history, session, chat); });
        return fresh;
    }

    // The msgIDs of every acknowledgement packet of the type, in order.
    std::vector<std::string> acknowledged(const std::string& type)
    {
        std::vector<std::string> ids;
        // Flattens all packets into one list, so the result is the same whether the ids came in
        // one packet or several. An entry that is not an object adds an empty string, which keeps
        // the size equal to the number of entries.
        for (const Json::Value& packet : sent(type))
            for (const Json::Value& entry : packet["body"])
                ids.push_back(entry.isObject() ? entry.get("id", "").asString() : "");
        return ids;
    }

    std::shared_ptr<ChatProcessor> processor;
};

struct AutoReadCase
{
    const char* name;
    bool withChat;
    bool historyView;
    // In the cases below the window's activity decides only for the value 1; with 0 and 2 an
    // arrival is read even while the window is inactive.
    int reminded;
    bool active;
    // Expected both from the rule itself and from the rows after a real arrival.
    bool readAtOnce;
};

TEST_F(ChatProcessorTest, AutoReadRuleDecidesWhetherAnArrivalIsReadAtOnce)
{
    const AutoReadCase cases[] = {
        {"no open chat", false, false, 0, true, false},
        {"history view", true, true, 0, true, false},
        {"reminder 1, window active", true, false, 1, true, true},
        {"reminder 1, window inactive", true, false, 1, false, false},
        {"reminder 0, window inactive", true, false, 0, false, true},
        {"reminder 2, window inactive", true, false, 2, false, true},
    };
    // Incremented before use, so the cases get sessions 11 to 16. A new session and message id per
    // case keep the counts of one from leaking into the next.
    u64 number = 10;
    for (const AutoReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = storeSession(4, ++number);
        // A chat is opened even for the "no open chat" case; what differs there is the null
        // pointer passed to the processor.
        chat::ChatContext& chat = openChat(*session, "chat-" + std::to_string(number));
        chat.isHistoryView = c.historyView;
        chat.isApplicationActive = c.active;
        logic.reminded = c.reminded;
        bool rule = false;
        onQueue([&] { rule = processor->autoReadCurrentSession(c.withChat ? &chat : nullptr); });
        EXPECT_EQ(c.readAtOnce, rule);

        const std::string id = "auto-" + std::to_string(number);
        // The arrival has mid 500, so reading it moves the session's read mark to 500; left
        // unread, it raises the count to 1 and the mark stays 0.
        const Messages fresh = receive({incoming(id, 500, now())}, *session, c.withChat ? &chat : nullptr);
        ASSERT_EQ(1u, fresh.size());
        EXPECT_EQ(c.readAtOnce ? 1 : 0, stored(id)->isRead);
        EXPECT_EQ(c.readAtOnce ? 0 : 1, storedSession(number)->unreadCount);
        EXPECT_EQ(c.readAtOnce ? 500u : 0u, storedSession(number)->readMid);
    }
}

// An open chat reads what came before its batch only once the batch is stored: a batch
// the database refuses leaves those rows unread and the read mark where it was.
TEST_F(ChatProcessorTest, ABatchTheDatabaseRefusesLeavesTheRowsBeforeItUnread)
{
    // Without arguments storeSession() gives the session that is looked up below as number 3.
    auto session = storeSession();
    chat::ChatContext& chat = openChat(*session);
    store({incoming("earlier", 30, now() - 5000), incoming("older", 20, now() - 6000)});
    const auto exec = [&](const char* sql) {
        // Starts as an error, so a statement that never ran fails the check too. The ASSERT leaves
        // only this lambda, not the test.
        int rc = SQLITE_ERROR;
        onQueue([&] { rc = sqlite3_exec(storage->handle(), sql, nullptr, nullptr, nullptr); });
        ASSERT_EQ(SQLITE_OK, rc) << sql;
    };
    // The abort hits the second insert of the batch, after "ok" went in. That "ok" is missing
    // afterwards shows that the batch is stored as a whole or not at all.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON ChatMessageModel WHEN NEW.msgID = 'bad' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // The mark 25 is set only in this copy, between "older" (20) and "earlier" (30); the stored
    // row keeps 0. That makes an unwanted write of the mark visible.
    LocalSessionModel refused = *session;
    refused.readMid = 25;
    const Messages batch = {incoming("ok", 31, now() - 2000), incoming("bad", 32, now() - 1000)};
    EXPECT_TRUE(receive(batch, refused, &chat).empty());
    EXPECT_EQ(0, stored("earlier")->isRead);
    EXPECT_EQ(0, stored("older")->isRead);
    EXPECT_FALSE(stored("ok"));
    EXPECT_EQ(0u, storedSession(3)->readMid);

    exec("DROP TRIGGER refuse;");
    // A new copy, because the refused call had the first one by reference. With the trigger gone
    // the same batch reads from above 25 up to its newest mid 32: "earlier" at 30 falls inside,
    // "older" at 20 does not.
    LocalSessionModel accepted = *session;
    accepted.readMid = 25;
    EXPECT_EQ(2u, receive(batch, accepted, &chat).size());
    EXPECT_EQ(1, stored("earlier")->isRead);
    EXPECT_EQ(0, stored("older")->isRead); // below the read mark it came with
    EXPECT_EQ(32u, storedSession(3)->readMid);
}

TEST_F(ChatProcessorTest, ABatchStoresEachMessageOnceAndMergesChangesOfStoredOnes)
{
    auto session = storeSession();
    ChatMessageModel echoed = outgoing("own", 0, now() - 5000); // sent here, no mid yet
    ChatMessageModel voice = incoming("voice", 40, now() - 4000);
    voice.contentType = chat::ContentVoice;
    voice.content = "old";
    store({echoed, voice});

    // The echo has the msgID of the stored row, so it is merged: the row gains mid 41 and the
    // recommendation text, and the echo is not reported as new.
    ChatMessageModel echo = echoed;
    echo.mid = 41;
    echo.recommendMsg = "{\"event_message_id\":\"e1\"}";
    ChatMessageModel newVoice = voice;
    newVoice.content = "new";
    newVoice.extraStr2 = "amr";
    ChatMessageModel a = incoming("a", 42, now() - 3000);
    ChatMessageModel b = incoming("b", 43, now() - 2000);
    // A second copy inside the same batch. The first one wins, so the stored text stays "hello a".
    ChatMessageModel aAgain = a;
    aAgain.content = "changed copy";
    const Messages fresh = receive({a, echo, b, aAgain, newVoice}, *session, nullptr);

    ASSERT_EQ((std::vector<std::string>{"a", "b"}), ids(fresh));
    EXPECT_EQ("hello a", stored("a")->content);
    EXPECT_EQ(41u, stored("own")->mid);
    EXPECT_EQ("{\"event_message_id\":\"e1\"}", stored("own")->recommendMsg);
    EXPECT_EQ("new", stored("voice")->content);
    EXPECT_EQ("amr", stored("voice")->extraStr2);
    // Counts the two new messages; the merged echo and voice message add nothing.
    EXPECT_EQ(2, storedSession(3)->unreadCount);
    // One call covers the whole batch with its new ids joined, while the status query gets the
    // newest id alone.
    EXPECT_EQ((std::vector<std::string>{"a,b"}), logic.callsOf("refreshQuotingMessages"));
    EXPECT_EQ((std::vector<std::string>{"b"}), logic.callsOf("querySessionStatus"));
    ASSERT_TRUE(server->waitUntil([&] { return sent("msg_receive_ack").size() >= 1; }));

    // Nothing new: acknowledged again, the session row is left as it was.
    LocalSessionModel again = *storedSession(3);
    // Differs on purpose from the stored count of 2: if the processor wrote this session back, the
    // row would show 7.
    again.unreadCount = 7;
    EXPECT_TRUE(receive({a, b}, again, nullptr).empty());
    EXPECT_EQ(2, storedSession(3)->unreadCount);
    ASSERT_TRUE(server->waitUntil([&] { return sent("msg_receive_ack").size() >= 2; }));
    // History is never acknowledged.
    receive({incoming("c", 44, now())}, again, nullptr, true);
    // Proving that no packet was sent needs some waiting, otherwise a late acknowledgement would
    // slip past the count below.
    drainQueue();
    testsupport::pumpFor(300);
    EXPECT_EQ(2u, sent("msg_receive_ack").size());
}

TEST_F(ChatProcessorTest, AnAgentReplyReadsWhatCameBeforeAndEndsReplyRequests)
{
    auto session = storeSession();
    // The times are in milliseconds and built around the reply at t: "request" is one second
    // older, "old-request" one millisecond more than a day older. The reply ends the first by
    // setting its expireTime to 0 and leaves the second at 300.
    const u64 t = now() - 60000;
    ChatMessageModel request = incoming("request", 0, t - 1000);
    request.contentType = chat::ContentSystem;
    request.extraVal1 = 6;
    request.expireTime = 300;
    ChatMessageModel old = request;
    old.msgID = "old-request";
    old.timestamp = t - 86400001;
    store({request, old});

    ChatMessageModel reply = outgoing("reply", 12, t);
    ChatMessageModel ignored = outgoing("mt3", 13, t + 10);
    ignored.msgFlag = chat::MsgFlag::Mt3;
    const Messages fresh = receive({incoming("q", 11, t - 500), reply, ignored}, *session, nullptr);
    // The flagged message is stored as new like the others. It just moves neither the read mark to
    // 13 nor the reply time to t + 10.
    ASSERT_EQ(3u, fresh.size());
    EXPECT_EQ(12u, storedSession(3)->readMid); // 0x8 does not count as a reply
    // No chat is open, so "q" is read because the reply's mid 12 lies above its 11.
    EXPECT_EQ(1, stored("q")->isRead);
    EXPECT_EQ(t, storedSession(3)->replyTime);
    EXPECT_EQ(0, stored("request")->expireTime);
    EXPECT_EQ(300, stored("old-request")->expireTime);
    EXPECT_EQ((std::vector<std::string>{"request"}), logic.callsOf("refreshSessionMessages"));

    // An older reply changes nothing.
    onQueue([&] { processor->updateReplyMessage(3, t - 100); });
    // The reply time only moves forward: t - 100 is older than the stored t.
    EXPECT_EQ(t, storedSession(3)->replyTime);
}

TEST_F(ChatProcessorTest, ANoticeOfKindFourStaysUnreadAndMakesTheSessionWait)
{
    auto session = storeSession();
    chat::ChatContext& chat = openChat(*session);
    ChatMessageModel notice = incoming("notice", 20, now() - 1000);
    notice.contentType = chat::ContentSystem;
    notice.extraVal1 = 4;
    // The chat is open, yet the notice is left unread, unlike the ordinary messages further down.
    receive({notice}, *session, &chat);
    EXPECT_EQ(0, stored("notice")->isRead);
    EXPECT_EQ((std::vector<std::string>{"notice"}), logic.callsOf("querySessionStatus"));

    onQueue([&] { processor->refreshRecentSession(3, "", true); });
    ASSERT_FALSE(logic.lastMessages().empty());
    const RecordingLogic::LastMessage last = logic.lastMessages().back();
    EXPECT_EQ("notice", last.message.msgID);
    EXPECT_TRUE(last.option.needReply);
    EXPECT_EQ(1, last.option.unreadCount);

    // Beside messages read at once (below its mid), only those are read and acknowledged
    // as read.
    auto mixed = storeSession(4, 7);
    chat::ChatContext& open = openChat(*mixed, "chat-mixed");
    ChatMessageModel waiting = notice;
    waiting.msgID = "waiting";
    // The notice's mid 40 lies above the 30 and 32 of the messages around it, so a read range
    // ending at 32 does not reach it. That is why the mark ends at 32 and the count at 1.
    waiting.mid = 40;
    ChatMessageModel first = incoming("first", 30, now() - 900);
    ChatMessageModel second = incoming("second", 32, now() - 800);
    // Messages from the helper belong to session 3 until they are renumbered.
    for (ChatMessageModel* m : {&first, &waiting, &second})
        m->sessionNumber = 7;
    EXPECT_EQ(3u, receive({first, waiting, second}, *mixed, &open).size());
    EXPECT_EQ(1, stored("first")->isRead);
    EXPECT_EQ(0, stored("waiting")->isRead);
    EXPECT_EQ(1, stored("second")->isRead);
    EXPECT_EQ(1, storedSession(7)->unreadCount);
    EXPECT_EQ(32u, storedSession(7)->readMid);
    ASSERT_TRUE(server->waitUntil([&] { return acknowledged("msg_read_ack").size() >= 2; }));
    // Two acknowledgements have arrived by now; the extra time lets a wrong third one, for
    // "waiting", show up.
    testsupport::pumpFor(100);
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), acknowledged("msg_read_ack"));
}

// A batch shown in an open chat reads the rows stored unread up to its newest, its own
// arrive read; a waiting notice among them is read with the range, as before; the
// session's row ends with the batch's sid and read mark together.
struct OpenBatchCase
{
    const char* name;
    bool noticeInBatch;
    // The count expected in the session row, which is not a recount of unread rows: old30 stays
    // unread in both cases, and the notice counts as 1 although its own row ends read.
    int unreadCount;
};

TEST_F(ChatProcessorTest, AnOpenChatsBatchReadsTheRangeUpToItsNewestAndKeepsItsSid)
{
    const OpenBatchCase cases[] = {{"messages only", false, 0}, {"a waiting notice among them", true, 1}};
    u64 number = 20;
    for (const OpenBatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Part of every msgID, since rows of the first case are still stored when the second one
        // runs.
        const std::string tag = std::to_string(++number);
        auto session = storeSession(4, number);
        session->readMid = 10;
        session->unreadCount = 2;
        // Writes the mark 10 and the count 2 to the row, so that it agrees with the copy handed to
        // the processor.
        onQueue([&] { EXPECT_TRUE(storage->updateSessionUnread(*session)); });
        // Stored unread while the window was away: two inside the batch's range, one past it.
        std::vector<ChatMessageModel> before;
        // With the mark at 10 and a batch ending at mid 21, the range to read covers 11 and 12 but
        // not 30.
        for (u64 mid : {11, 12, 30}) {
            ChatMessageModel m = incoming("old" + std::to_string(mid) + "-" + tag, mid, now() - 9000 + mid);
            m.sessionNumber = number;
            before.push_back(m);
        }
        store(before);

        chat::ChatContext& chat = openChat(*session, "chat-" + tag);
        const u64 t = now() - 1000;
        Messages batch;
        for (u64 mid : {20, 21}) {
            ChatMessageModel m = incoming("new" + std::to_string(mid) + "-" + tag, mid, t + mid);
            m.sid = "sid-2";
            // Here the notice has mid 20, below the batch's newest 21, so it falls inside the
            // range and is read, unlike a notice above the range.
            if (c.noticeInBatch && mid == 20) {
                m.contentType = chat::ContentSystem;
                m.extraVal1 = 4;
            }
            batch.push_back(m);
        }
        ASSERT_EQ(2u, receive(batch, *session, &chat).size());

        EXPECT_EQ(1, stored("old11-" + tag)->isRead);
        EXPECT_EQ(1, stored("old12-" + tag)->isRead);
        EXPECT_EQ(0, stored("old30-" + tag)->isRead);
        EXPECT_EQ(1, stored("new20-" + tag)->isRead);
        EXPECT_EQ(1, stored("new21-" + tag)->isRead);
        const auto row = storedSession(number);
        ASSERT_TRUE(row);
        EXPECT_EQ(21u, row->readMid);
        EXPECT_EQ(c.unreadCount, row->unreadCount);
        EXPECT_EQ("sid-2", row->sid);
        // The time of the first message that carried the new sid (mid 20), not of the newest.
        EXPECT_EQ(t + 20, row->sidTime);
        EXPECT_EQ(0u, row->trusteeshipTime);
    }
}

// With nothing unread, a consultation waits for the agent when the customer spoke last
// (passing over what is no reply: notices, messages marked as no answer).
TEST_F(ChatProcessorTest, ASessionWaitsWhenTheCustomerSpokeLastOfWhatCounts)
{
    const struct
    {
        const char* name;
        // Example: for "in", "notice", "noreply" the search goes back from the newest, passes over
        // the last two and stops at "in", so the session waits. If nothing that counts is found,
        // it does not wait.
        std::vector<const char*> kinds; // oldest first: "in", "reply", "noreply", "notice"
        bool waits;
    } cases[] = {
        {"the customer last", {"reply", "in"}, true},
        {"the agent's reply last", {"in", "reply"}, false},
        {"no answer behind the customer", {"in", "noreply"}, true},
        {"no answer behind a reply", {"reply", "noreply"}, false},
        {"a notice behind the customer", {"in", "notice", "noreply"}, true},
        {"only what is no answer", {"noreply", "notice"}, false},
    };
    u64 number = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = storeSession(4, ++number);
        Messages messages;
        const u64 t = now() - 10000;
        int n = 0;
        for (const char* kind : c.kinds) {
            const std::string id = std::string(c.name) + "-" + std::to_string(n);
            const std::string k = kind;
            // The mids are all 0, so the order rests on the timestamps, which are 10 apart.
            ChatMessageModel m = k == "in" ? incoming(id, 0, t + 10 * u64(n)) : outgoing(id, 0, t + 10 * u64(n));
            m.sessionNumber = number;
            // Everything is already read; the answer must come from who spoke last and not from an
            // unread count.
            m.isRead = 1;
            if (k != "in")
                m.direction = chat::DirectionOut;
            if (k == "noreply")
                m.msgFlag = chat::MsgFlag::Mt3;
            // A notice is turned back into an incoming message, so it has to be passed over for
            // its content type, not its direction.
            if (k == "notice") {
                m.contentType = chat::ContentSystem;
                m.direction = chat::DirectionIn;
            }
            messages.push_back(m);
            ++n;
        }
        store(messages);
        // The recorded calls pile up over the cases, so the check is for exactly one more.
        const std::size_t before = logic.lastMessages().size();
        onQueue([&] { processor->refreshRecentSession(number, "", true); });
        ASSERT_EQ(before + 1, logic.lastMessages().size());
        EXPECT_EQ(0, logic.lastMessages().back().option.unreadCount);
        EXPECT_EQ(c.waits, logic.lastMessages().back().option.needReply);
    }
}

TEST_F(ChatProcessorTest, UnreadCountStopsAtTwoHundredAndGivesUpOlderMessages)
{
    auto session = storeSession();
    Messages unread;
    const u64 t = now() - 100000;
    // The mids run from 101 to 350. The newest 200 are u51 to u250, which includes the mention at
    // u120; u1 to u50 are given up and marked read, and the read mark becomes u50's mid, 150.
    for (int i = 1; i <= 250; ++i) {
        ChatMessageModel m = incoming("u" + std::to_string(i), 100 + i, t + i);
        m.msgFlag = i == 120 ? chat::MsgFlag::MentionsMe : 0;
        unread.push_back(m);
    }
    store(unread);
    onQueue([&] { processor->refreshRecentSession(3, "", true); });
    ASSERT_EQ(1u, logic.lastMessages().size());
    const RecordingLogic::LastMessage last = logic.lastMessages().back();
    EXPECT_EQ("u250", last.message.msgID);
    EXPECT_EQ(200, last.option.unreadCount);
    EXPECT_TRUE(last.option.hasMention);
    EXPECT_TRUE(last.option.needReply);
    EXPECT_EQ(200, storedSession(3)->unreadCount);
    EXPECT_EQ(150u, storedSession(3)->readMid); // below the oldest of the 200 kept
    EXPECT_EQ(1, stored("u50")->isRead);
    EXPECT_EQ(0, stored("u51")->isRead);

    // Reading the session marks the rest and acknowledges them.
    LocalSessionModel current = *storedSession(3);
    // Starts false, so the true checked below must come from the call.
    bool read = false;
    onQueue([&] { read = processor->readSession(current, true); });
    EXPECT_TRUE(read);
    EXPECT_EQ(350u, storedSession(3)->readMid);
    EXPECT_EQ(0, storedSession(3)->unreadCount);
    EXPECT_EQ(1, stored("u250")->isRead);
    ASSERT_TRUE(server->waitUntil([&] { return acknowledged("msg_read_ack").size() >= 200; }));
    // Exactly 200: the 50 messages given up earlier are not acknowledged here either.
    EXPECT_EQ(200u, acknowledged("msg_read_ack").size());
}

TEST_F(ChatProcessorTest, ReadingAGroupAcknowledgesTheNewestOnlyAndASessionWithoutRowsResetsItsCount)
{
    auto group = storeSession(2, 5);
    Messages unread;
    // The mids run from 201 to 230. All 30 rows are read, but g30 alone is acknowledged.
    for (int i = 1; i <= 30; ++i)
        unread.push_back(incoming("g" + std::to_string(i), 200 + i, now() - 10000 + i));
    unread.back().sessionNumber = 5;
    for (ChatMessageModel& m : unread)
        m.sessionNumber = 5;
    store(unread);
    LocalSessionModel session = *storedSession(5);
    onQueue([&] { processor->readSession(session, false); });
    EXPECT_EQ(230u, storedSession(5)->readMid);
    EXPECT_EQ(1, stored("g1")->isRead);
    ASSERT_TRUE(server->waitUntil([&] { return !acknowledged("msg_read_ack").empty(); }));
    EXPECT_EQ((std::vector<std::string>{"g30"}), acknowledged("msg_read_ack"));

    // A count of 3 without unread rows: reset, nothing acknowledged.
    auto empty = storeSession(4, 6);
    empty->unreadCount = 3;
    ASSERT_TRUE(storage->updateSessionUnread(*empty));
    // 172800000 milliseconds are two days, so this notice is two days and a minute old and stays
    // unread, while the one from a second ago is marked read. Neither makes readSession return
    // true.
    ChatMessageModel oldNotice = incoming("old-notice", 0, now() - 172800000 - 60000);
    oldNotice.contentType = chat::ContentSystem;
    oldNotice.sessionNumber = 6;
    ChatMessageModel newNotice = oldNotice;
    newNotice.msgID = "new-notice";
    newNotice.timestamp = now() - 1000;
    store({oldNotice, newNotice});
    bool read = true;
    onQueue([&] { read = processor->readSession(*empty, true); });
    EXPECT_FALSE(read);
    EXPECT_EQ(0, storedSession(6)->unreadCount);
    EXPECT_EQ(0, stored("old-notice")->isRead);
    EXPECT_EQ(1, stored("new-notice")->isRead);
    testsupport::pumpFor(300);
    // Still the single packet from the group above; the wait before it gives a wrong second one
    // time to arrive.
    EXPECT_EQ(1u, sent("msg_read_ack").size());
}

TEST_F(ChatProcessorTest, MentionsOfTheAgentAreMarkedAndTheOldestIsTheAnchor)
{
    auto group = storeSession(2, 7);
    auto mention = [&](const std::string& id, u64 mid, const std::string& list) {
        ChatMessageModel m = incoming(id, mid, now() - 10000 + mid);
        m.extraStr0 = list;
        return m;
    };
    // m2 and m3 name the same app, so the pin "all" is what marks m2. Text that cannot be parsed,
    // as in m4, leaves the message unmarked, but it is still stored and reported as new.
    const Messages fresh = receive({mention("m1", 301, "[{\"app\":\"vi.ridiru\",\"pin\":\"WAITER\"}]"),
                                    mention("m2", 302, "[{\"app\":\"x\",\"pin\":\"all\"}]"),
                                    mention("m3", 303, "[{\"app\":\"x\",\"pin\":\"someone\"}]"),
                                    mention("m4", 304, "not json")},
                                   *group, nullptr);
    ASSERT_EQ(4u, fresh.size());
    EXPECT_TRUE(stored("m1")->msgFlag & chat::MsgFlag::MentionsMe);
    EXPECT_TRUE(stored("m2")->msgFlag & chat::MsgFlag::MentionsMe);
    EXPECT_FALSE(stored("m3")->msgFlag & chat::MsgFlag::MentionsMe);
    EXPECT_FALSE(stored("m4")->msgFlag & chat::MsgFlag::MentionsMe);

    chat::ChatContext& chat = openChat(*group);
    Json::Value anchor;
    // Both m1 and m2 are marked and unread; m1 has the lower mid, 301 against 302.
    onQueue([&] { anchor = processor->unreadMessageAckJson(&chat); });
    EXPECT_EQ("m1", anchor["uuid"].asString());
    // The rows stay the same, so the session type of the chat alone takes the anchor away.
    chat.sessionType = 4;
    onQueue([&] { anchor = processor->unreadMessageAckJson(&chat); });
    EXPECT_TRUE(anchor.isNull());
}

TEST_F(ChatProcessorTest, SessionNumbersNeverRepeatAcrossUsersOrLostKeys)
{
    ChatProcessor::Session first;
    onQueue([&] {
        // Runs before the first session is made, and again after the database changes, because new
        // numbers follow the cached maximum.
        processor->cacheMaxSessionNumber();
        first = processor->makeLocalSession("v1", 4, "", 1, "IM.Customer", "Cust9");
    });
    ASSERT_TRUE(first);
    EXPECT_EQ(1u, first->sessionNumber);
    EXPECT_EQ("cust9", first->ownerPin);
    EXPECT_EQ("im.customer", first->ownerAppID);
    // The empty id passed in is replaced by one built from pin, app, "v1" and type in their
    // original case, although the owner fields are stored in lower case.
    EXPECT_EQ("Cust9:IM.Customer:v1:4", first->sessionID);
    ChatProcessor::Session same;
    // An id that already exists gives back its session with number 1 instead of using up a new
    // number.
    onQueue([&] { same = processor->makeLocalSession("v1", 4, first->sessionID, 1, "im.customer", "cust9"); });
    EXPECT_EQ(1u, same->sessionNumber);
    ChatProcessor::Session none;
    // An empty pin makes no session at all, and the caller gets null.
    onQueue([&] { none = processor->makeLocalSession("v1", 4, "x", 1, "im.customer", ""); });
    EXPECT_FALSE(none);

    // Another user's database already holds numbers up to 9 (its key lost).
    const std::string other = folder() + "/../../other/chat/chat_4";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(other)));
    onQueue([&] { ASSERT_TRUE(storage->openDatabaseWithPath(other, "agent2", false, {})); });
    storeSession(4, 9);
    ChatProcessor::Session next;
    onQueue([&] {
        // The maximum cached so far was 1, from the first user. The next number 10 shows that it
        // is now taken from the rows of this database, whose highest is 9.
        processor->cacheMaxSessionNumber();
        next = processor->makeLocalSession("v1", 4, "new-session", 1, "im.customer", "cust2");
    });
    ASSERT_TRUE(next);
    EXPECT_EQ(10u, next->sessionNumber);
    // The new maximum is also written back under its key.
    EXPECT_EQ(10u, storage->uint64ValueWithKey(chat::ChatStorage::kMaxSessionNumberKey));
}

TEST_F(ChatProcessorTest, SessionsSharingANumberLoseTheOtherRowAndTheMessages)
{
    auto kept = storeSession(4, 4);
    // A copy with another id but the same number 4, so a message numbered 4 could belong to either
    // row.
    LocalSessionModel twin = *kept;
    twin.sessionID = "twin";
    ASSERT_TRUE(storage->insertLocalSession(twin));
    ChatMessageModel m = incoming("shared", 1, now());
    m.sessionNumber = 4;
    store({m});
    // The id passed in names the row to keep. The messages under the shared number go as well,
    // even though that session stays.
    onQueue([&] { processor->removeDuplicates(kept->sessionID, 4); });
    EXPECT_TRUE(storage->sessionWithID(kept->sessionID));
    EXPECT_FALSE(storage->sessionWithID("twin"));
    EXPECT_FALSE(stored("shared"));

    // Removing a session's data answers what happened.
    ChatMessageModel other = incoming("other", 2, now());
    other.sessionNumber = 4;
    store({other});
    int removed = 0;
    onQueue([&] { removed = processor->removeSessionData(kept->sessionID); });
    EXPECT_EQ(1, removed);
    EXPECT_FALSE(stored("other"));
    EXPECT_FALSE(storage->sessionWithID(kept->sessionID));
    // The session is gone by now, so the answer is 0, where the first call gave 1.
    onQueue([&] { removed = processor->removeSessionData(kept->sessionID); });
    EXPECT_EQ(0, removed);
}

TEST_F(ChatProcessorTest, LateTemplateUpdatesReplaceOnlyOlderVersions)
{
    auto session = storeSession();
    ChatMessageModel card = incoming("card", 5, now());
    // The version of a template is the timestamp inside this text, not the message's own time.
    card.extraStr3 = "{\"timestamp\":100,\"v\":1}";
    ChatMessageModel broken = incoming("broken", 6, now());
    broken.extraStr3 = "not json";
    store({card, broken});
    // Carries just the id and the new text; the stored row is found by the id.
    auto update = [](const std::string& id, const std::string& text) {
        ChatMessageModel m;
        m.msgID = id;
        m.extraStr3 = text;
        return m;
    };
    onQueue([&] {
        // Version 90 is older than the stored 100 and is dropped. The stored text of "broken" has
        // no readable version to compare with, so even 200 does not replace it.
        processor->updateMessagesOfSession({update("card", "{\"timestamp\":90,\"v\":0}"),
                                            update("broken", "{\"timestamp\":200}")},
                                           *session);
    });
    EXPECT_EQ("{\"timestamp\":100,\"v\":1}", stored("card")->extraStr3);
    EXPECT_EQ("not json", stored("broken")->extraStr3);
    onQueue([&] { processor->updateMessagesOfSession({update("card", "{\"timestamp\":101,\"v\":2}")}, *session); });
    EXPECT_EQ("{\"timestamp\":101,\"v\":2}", stored("card")->extraStr3);
    // One entry after three updates: those that were dropped refresh nothing.
    EXPECT_EQ((std::vector<std::string>{"card"}), logic.callsOf("refreshChangedMessage"));
}

} // namespace
} // namespace proctest
