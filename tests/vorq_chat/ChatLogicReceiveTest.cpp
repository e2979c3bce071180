// Pushed messages into the open chat and its pages, read marks, roaming by mid.
#include "ChatLogicTestSupport.h"
#include "common/SetClock.h"

#include "vorq_business/chat/ChatReceiveQueue.h"
#include "vorq_business/chat/ReceiveCache.h"
#include "vorq_business/chat/inner/AiRecommendModel.h"
#include "vorq_business/chat/inner/ChatRoaming.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_business/chat/inner/LastMessageOption.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatModule.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/ConcurrentQueue.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/SerialQueue.h"

#include "vorq_database/Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using logictest::ChatLogicTest;
using logictest::PageEvent;
using logictest::idsOf;

using logictest::kSkipCheck;

namespace {

// Hands the receive queue's batches to the hub, as the chat module does.
class HubFeed : public testsupport::NullReceiveListener
{
public:
    // Picks the parts of the hub's own session type out of the batch, so the parts of other types
    // are dropped here. A hub that is gone, a type the batch lacks and an empty list all end in
    // the same early return, and nothing is queued. What remains is handed over as a job on the
    // hub's own queue, not worked off on the caller's.
    void receiveMessages(const std::map<int, std::vector<std::shared_ptr<chat::ReceiveCache>>>& caches) override
    {
        std::shared_ptr<chat::ChatLogicPrivate> logic = hub.lock();
        auto it = logic ? caches.find(logic->sessionType()) : caches.end();
        if (it == caches.end() || it->second.empty())
            return;
        // The job gets a weak pointer and its own copy of the list. A job still waiting therefore
        // does not keep the hub alive, and the caller's map may go as soon as this method returns.
        // The parts themselves are shared pointers, so the copy shares them.
        std::weak_ptr<chat::ChatLogicPrivate> weak = hub;
        std::vector<std::shared_ptr<chat::ReceiveCache>> list = it->second;
        logic->queue()->dispatch([weak, list] {
            if (auto self = weak.lock())
                self->receiveMessages(list);
        });
    }
    // Read marks go to the hub whole, without the choice by session type that messages get. The
    // map is captured by value because the job runs after this call has returned.
    void receiveReadAcks(const std::map<std::string, chat::ReadAckEntry>& acks) override
    {
        std::weak_ptr<chat::ChatLogicPrivate> weak = hub;
        if (auto logic = hub.lock())
            logic->queue()->dispatch([weak, acks] {
                if (auto self = weak.lock())
                    self->receiveReadAcks(acks);
            });
    }

    // Filled by startReceiving(). While it is empty, or once the hub has gone, lock() gives null
    // and both methods above let their input fall.
    std::weak_ptr<chat::ChatLogicPrivate> hub;
};

// Builds a customer's text packet whose id, mid and content all follow from n: 12 gives "in-12",
// mid 5012 and "question 12". Sender cust1 and vender v1 place it in the session
// "v1|4|im.customer|cust1" that the tests look up. Tests that need another sender or body change
// the returned packet before pushing it.
Json::Value customerText(int n, u64 timestamp)
{
    Json::Value json;
    json["type"] = "chat_message";
    json["id"] = "in-" + std::to_string(n);
    json["mid"] = Json::UInt64(5000 + n);
    json["timestamp"] = Json::UInt64(timestamp);
    json["from"]["app"] = "im.customer";
    json["from"]["pin"] = "cust1";
    json["from"]["clientType"] = "android";
    json["to"]["app"] = "vi.ridiru";
    json["to"]["pin"] = "waiter";
    json["body"]["type"] = "text";
    json["body"]["content"] = "question " + std::to_string(n);
    json["body"]["chatinfo"]["venderId"] = "v1";
    json["body"]["chatinfo"]["sid"] = "s1";
    return json;
}

class ChatLogicReceive : public ChatLogicTest
{
protected:
    // The receive queue holds plain pointers to the feed and the delegate, so it is let go before
    // the base class takes its part down. The empty job passed to sync() returns only after the
    // jobs queued ahead of it have run. Tests that never called startReceiving() skip this.
    void TearDown() override
    {
        if (receive) {
            queue->sync([] {});
            receive.reset();
        }
        ChatLogicTest::TearDown();
    }

    // Must come after makeHub(), because the feed takes its pointer to the hub here and would
    // otherwise drop every batch. The broadcast is registered last, when the queue that is to take
    // the pushes exists. The short batch time of 50 ms keeps the waits of the tests short while
    // still letting pushes sent together be gathered.
    void startReceiving()
    {
        feed.hub = hub;
        chat::ReceiveQueueSettings settings;
        settings.batchMs = 50;
        receive = std::make_shared<chat::ChatReceiveQueue>(queue, network, serializer, &feed, &logicDelegate,
                                                           settings);
        network->registerBroadcast();
    }

    // The front's part of opening a page: reset, then the first page of what is stored.
    void loadFirstPage(const std::string& chatId)
    {
        // The three steps run as one job on the hub's queue, so no received batch can come between
        // the reset and the loading of the page. The tests wait for the resulting "first" event,
        // or look for it once this has returned.
        onHub([&] {
            chat::ChatContext* chat = context(chatId);
            chat->reset();
            hub->loadFirstPage(hub->storage()->sessionWithID(chat->sessionID), chat);
        });
    }

    // Sums messages, not events: one append may carry several messages, and how a burst is split
    // over batches depends on timing. Appends of another kind are left out.
    std::size_t appendedCount(int kind) const
    {
        std::size_t n = 0;
        for (const PageEvent& e : page.of("append"))
            if (e.kind == kind)
                n += e.messages.size();
        return n;
    }

    // Declared before the receive queue that points to it. Members are destroyed in reverse order,
    // so the feed outlives the fixture's hold on that queue.
    HubFeed feed;
    std::shared_ptr<chat::ChatReceiveQueue> receive;
};

} // namespace

// Follows 45 pushed messages through receiving, storing and paging. With the newest 20 on the
// first page, 25 are left for the pulls, which must bring 20, then 5, then none.
TEST_F(ChatLogicReceive, BurstIsStoredShownAndPagedThrough)
{
    // 4 is the session type. It is the second part of session ids such as
    // "v1|4|im.customer|cust1", and HubFeed uses the hub's type to choose its part of a batch.
    makeHub(4);
    startReceiving();
    const std::string chatId = openChat("im.customer", "cust1");
    loadFirstPage(chatId);
    // The empty first page is awaited before anything is pushed, so the 45 messages can reach the
    // page only as appends and the count below is exact.
    ASSERT_EQ(0u, page.waitFor("first").messages.size());

    const u64 base = 1700000000000ull;
    // The timestamps rise by 10 ms from message to message, so the order expected below does not
    // hang on how the pushes are batched.
    for (int i = 1; i <= 45; ++i)
        server->push(customerText(i, base + i * 10));
    // The wait asks for exactly 45. Should a message be appended twice and the count step over 45,
    // the wait runs out and the test fails here.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return appendedCount(1) == 45; }, 20000));
    std::vector<std::string> appended;
    for (const PageEvent& e : page.of("append"))
        for (const std::string& id : idsOf(e.messages))
            appended.push_back(id);
    ASSERT_EQ(45u, appended.size());
    EXPECT_EQ("in-1", appended.front());
    EXPECT_EQ("in-45", appended.back());
    // Receipts travel on their own path after storing, so they get a wait of their own instead of
    // being expected as soon as the page has its messages.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !sent("msg_receive_ack").empty(); }));

    loadFirstPage(chatId);
    // Index 1 asks for the second "first" event. Index 0 is the empty page from the start of the
    // test and would satisfy the wait at once.
    const PageEvent first = page.waitFor("first", 1);
    std::vector<std::string> expected;
    // The newest 20 of 45 are numbers 26 to 45, and they are expected oldest first.
    for (int i = 26; i <= 45; ++i)
        expected.push_back("in-" + std::to_string(i));
    EXPECT_EQ(expected, idsOf(first.messages));
    // The twenty messages share the one sender cust1, so the page is to be given one sender, not
    // one per message.
    EXPECT_EQ(1u, first.senders);

    std::set<std::string> seen(expected.begin(), expected.end());
    // The last entry is 0 on purpose: a pull with nothing older left must still answer the page
    // with an event, or the third wait would run out.
    const std::vector<std::size_t> sizes = {20, 5, 0};
    for (std::size_t n = 0; n < sizes.size(); ++n) {
        onHub([&] { hub->showPullDownMessages(context(chatId)); });
        const PageEvent older = page.waitFor("pull", n);
        ASSERT_EQ(sizes[n], older.messages.size()) << n;
        // The set starts with the ids of the first page, so insert() reports false both for a
        // message repeated from that page and for one repeated between two pulls.
        for (const std::string& id : idsOf(older.messages))
            EXPECT_TRUE(seen.insert(id).second) << id;
        // Checks that a pulled page runs from older to newer. The guard also covers the empty last
        // page, where size() - 1 would wrap round, as the size is unsigned.
        if (older.messages.size() > 1) {
            EXPECT_LT(older.messages[0]["timestamp"].asUInt64(),
                      older.messages[older.messages.size() - 1]["timestamp"].asUInt64());
        }
    }
    // With no id met twice, 45 different ids mean that paging left no message out between one page
    // and the next.
    EXPECT_EQ(45u, seen.size());
}

// Two messages are sent and the peer's mark is set at the mid of the first. Only that one may be
// shown again; the second lies above the mark. The acks go to the hub directly, so this test needs
// no receive queue.
TEST_F(ChatLogicReceive, PeerReadMarkReShowsTheMessagesItCovers)
{
    makeHub(4);
    const std::string chatId = openChat("im.customer", "cust1");
    chat::ChatMessageModel first = newText(chatId, "one", kSkipCheck);
    chat::ChatMessageModel second = newText(chatId, "two", kSkipCheck);
    send(first);
    send(second);
    // The mids are assigned in the course of sending, so the row of the first message is read only
    // after the second, sent later, is stored as sent.
    ASSERT_TRUE(waitForStoredStatus(second.msgID, chat::StatusSent));
    ASSERT_TRUE(page.waitForStatus(second.msgID, 1));
    const u64 readMid = stored(first.msgID)->mid;
    // The count of status events so far is the index of the next one. It is taken after the page
    // has heard of the second message's sending, so that this event is not mistaken for the answer
    // to the read mark.
    const std::size_t before = page.of("status").size();

    std::map<std::string, chat::ReadAckEntry> acks;
    // Entries are keyed by the full session id. The subscript creates a default entry, and only
    // its read mark is then filled in.
    acks["v1|4|im.customer|cust1"].peerReadMid = readMid;
    onHub([&] { hub->receiveReadAcks(acks); });

    const PageEvent shown = page.waitFor("status", before);
    ASSERT_EQ(1u, shown.messages.size());
    EXPECT_EQ(first.msgID, shown.messages[0]["id"].asString());
    // Both bits of 0x30 must be set. The mask leaves the other flags of the message out of the
    // comparison, so the check does not depend on them.
    EXPECT_EQ(0x30u, shown.messages[0]["b_flag"].asUInt64() & 0x30u);
    u64 peerReadMid = 0;
    // The store is read on the hub's queue, like every other use of it here. onHub() returns after
    // its job has run, so the local captured by reference is filled by the next line.
    onHub([&] { peerReadMid = hub->storage()->sessionWithID("v1|4|im.customer|cust1")->peerReadMid; });
    EXPECT_EQ(readMid, peerReadMid);

    // A lower mark never lowers the stored one.
    acks["v1|4|im.customer|cust1"].peerReadMid = readMid - 1;
    onHub([&] { hub->receiveReadAcks(acks); });
    onHub([&] { peerReadMid = hub->storage()->sessionWithID("v1|4|im.customer|cust1")->peerReadMid; });
    EXPECT_EQ(readMid, peerReadMid);
}

// Looks at one chat twice: with an unbroken run of mids, where no pull may go out, and with three
// rows removed, where one pull must go out and fill the hole before the page is shown.
TEST_F(ChatLogicReceive, RoamingPullsByMidOnlyWhenTheStoredRunHasAGap)
{
    makeHub(1);
    const std::string chatId = openChat("vi.ridiru", "peer");
    std::vector<chat::ChatMessageModel> sentMessages;
    for (int i = 0; i < 30; ++i) {
        sentMessages.push_back(newText(chatId, "note " + std::to_string(i), kSkipCheck));
        send(sentMessages.back());
    }
    // The messages were sent in order, so the wait is for the last one. The rows are read for
    // their mids right after this.
    ASSERT_TRUE(waitForStoredStatus(sentMessages.back().msgID, chat::StatusSent));
    // Local rows take the server's times, as fetched copies carry them.
    std::vector<u64> mids;
    // The mids are gathered in the order of sending, so mids[i] belongs to sentMessages[i]. The
    // checks on the pull further down rely on that pairing.
    onHub([&] {
        for (const auto& m : sentMessages) {
            std::shared_ptr<chat::ChatMessageModel> row = hub->storage()->messageWithMsgID(m.msgID);
            row->timestamp = row->revokeTimestamp;
            hub->storage()->updateSendResult(*row);
            mids.push_back(row->mid);
        }
    });

    // Thirty unbroken mids: nothing to fetch.
    std::string requestId = "unset";
    // The id starts as "unset" so that the empty string expected below can only come from
    // checkRoaming(), not from a job that did not assign it.
    onHub([&] {
        chat::ChatContext* chat = context(chatId);
        chat->reset();
        requestId = hub->roaming()->checkRoaming(hub->storage()->sessionWithID(chat->sessionID), chat);
    });
    EXPECT_EQ("", requestId);
    EXPECT_TRUE(sent("pull").empty());

    // A hole below the newest run: the pull starts at the run's lowest mid.
    onHub([&] {
        // Removes messages 5, 6 and 7. What stays are the runs 0 to 4 and 8 to 29, so the newest
        // run begins at index 8 and the older one ends at index 4.
        for (int i = 5; i < 8; ++i)
            hub->storage()->deleteMessage(sessionNumberOf(chatId), sentMessages[i].msgID);
    });
    onHub([&] {
        chat::ChatContext* chat = context(chatId);
        chat->reset();
        auto session = hub->storage()->sessionWithID(chat->sessionID);
        // The request id and the roaming flag are set before loadFirstPage() and in the same job,
        // so the loading already sees that a pull is under way. An empty id means that nothing was
        // asked for, and the flag then stays false.
        chat->roamingRequestId = hub->roaming()->checkRoaming(session, chat);
        chat->isRoaming = !chat->roamingRequestId.empty();
        hub->loadFirstPage(session, chat);
    });
    // The earlier check found no pull at all, so the one awaited here belongs to this second
    // opening. Exactly one is wanted: a hole must not be asked for twice.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return sent("pull").size() == 1; }));
    const Json::Value pull = sent("pull").at(0)["body"];
    EXPECT_EQ(mids[8], pull["startMid"].asUInt64());
    ASSERT_TRUE(pull["clientMids"].isArray());
    // The first two client mids are the two edges of the hole: mids[8], the lowest of the newest
    // run, and mids[4], the highest stored row below it.
    EXPECT_EQ(mids[8], pull["clientMids"][0].asUInt64());
    EXPECT_EQ(mids[4], pull["clientMids"][1].asUInt64());

    // Message 6 lay in the middle of the hole and its row was deleted, so finding it again shows
    // that the answer to the pull has been stored.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stored(sentMessages[6].msgID) != nullptr; }));
    bool roaming = true;
    // The flag starts as true here, so the false expected next must have been read from the
    // context. It has to be cleared once the pull is answered.
    onHub([&] { roaming = context(chatId)->isRoaming; });
    EXPECT_FALSE(roaming);
    const PageEvent first = page.waitFor("first");
    // The first page holds messages 10 to 29. The hole lies below it, so the pull that follows is
    // what shows whether the fetched rows took their places.
    EXPECT_EQ(20u, first.messages.size());

    onHub([&] { hub->showPullDownMessages(context(chatId)); });
    const PageEvent older = page.waitFor("pull");
    // Messages 0 to 9 in order, with the fetched 5, 6 and 7 among them. A copy stored with another
    // time or stored twice would break this list.
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i)
        expected.push_back(sentMessages[i].msgID);
    EXPECT_EQ(expected, idsOf(older.messages));
}

// The receipts of a batch that spans sessions go out together, ten to a packet, each
// message once; and only once the batch is stored.
TEST_F(ChatLogicReceive, ReceiptsOfABatchArePackedAcrossSessions)
{
    makeHub(4);
    startReceiving();
    std::vector<Json::Value> burst;
    std::set<std::string> ids;
    const u64 base = 1700000000000ull;
    // i % 3 + 1 gives cust2, cust3, cust1 and so on, four messages to each of three sessions.
    // Twelve receipts do not fit a packet of ten, so at least two packets are needed, and receipts
    // packed in order of arrival mix senders.
    for (int i = 1; i <= 12; ++i) {
        Json::Value packet = customerText(i, base + i * 10);
        packet["from"]["pin"] = "cust" + std::to_string(i % 3 + 1); // sessions taking turns
        ids.insert(packet["id"].asString());
        burst.push_back(packet);
    }
    // Pushed in one go so that the messages can be gathered into one batch; sent one by one, they
    // could fall into batches that each hold a single session.
    server->pushAll(burst);

    // A multiset keeps a receipt that was sent twice as two entries, so the comparison with the
    // ids fails on a repeat. A set would hide it.
    std::multiset<std::string> receipted;
    bool sharedPacket = false;
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            // The condition is run again at each poll and reads all packets sent so far, so both
            // results are built anew each time. Without clearing them, the receipts of earlier
            // polls would be counted again.
            receipted.clear();
            sharedPacket = false;
            for (const Json::Value& packet : sent("msg_receive_ack")) {
                EXPECT_LE(packet["body"].size(), 10u);
                std::set<std::string> senders;
                for (const Json::Value& entry : packet["body"]) {
                    receipted.insert(entry["id"].asString());
                    senders.insert(entry["sender"].asString());
                }
                // One packet whose entries name different senders is enough, since the split into
                // packets otherwise depends on the batch.
                sharedPacket = sharedPacket || senders.size() > 1;
            }
            // At least as many, not exactly as many: surplus receipts end the wait and then fail
            // the comparison below, which shows what was sent, instead of running into the time
            // limit.
            return receipted.size() >= ids.size();
        },
        15000));
    EXPECT_EQ(std::multiset<std::string>(ids.begin(), ids.end()), receipted);
    EXPECT_TRUE(sharedPacket) << "each session's receipts went apart";
    for (const std::string& id : ids)
        EXPECT_TRUE(stored(id)) << id;
}

namespace {

// The rows of the table in the file whose column holds the value, compared whole (NULs
// included), read through a connection of its own: what is written, not what the store
// reads as kept.
int rowsWith(const std::string& file, const std::string& table, const std::string& column, const std::string& value)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    // Stays -1 when the file cannot be opened or the query fails. A check for 0 rows therefore
    // does not pass merely because nothing could be read.
    int count = -1;
    // Table and column names cannot be bound as parameters, so they are joined into the text; the
    // callers pass fixed names. The value is bound with its length, which is what keeps a NUL
    // inside it part of the comparison.
    const std::string sql = "SELECT count(*) FROM " + table + " WHERE " + column + " = ?;";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_bind_text(statement, 1, value.data(), int(value.size()), SQLITE_TRANSIENT) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int(statement, 0);
    // Reached on every path. SQLite accepts a null statement here, and a handle whose opening
    // failed still has to be closed.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

// The usual question of the storage tests: 0 means not written, 1 written once, and more than 1 a
// repeat that was stored again.
int rowsWithMsgID(const std::string& file, const std::string& msgID)
{
    return rowsWith(file, "ChatMessageModel", "msgID", msgID);
}

} // namespace

// A batch the database could not keep is not acknowledged: the server delivers it again,
// and then it is stored and acknowledged.
TEST_F(ChatLogicReceive, ABatchThatCouldNotBeKeptIsNotAcknowledged)
{
    makeHub(4);
    // The file lies below the user's directory in a folder named after the session type, here
    // chat_4. makeHub() comes first, since the trigger below needs the table to exist.
    const std::string file = userDir.path().toStdString() + "/chat/chat_4/database/chat.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(file.c_str(), &db));
    // The trigger is written into the file's schema through a second connection, so the hub's own
    // connection meets it too. RAISE(ROLLBACK) undoes the whole transaction, not only the insert
    // of in-2, which is why in-1 is expected to be missing as well.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db,
                                      "CREATE TRIGGER refuse_batch BEFORE INSERT ON ChatMessageModel "
                                      "WHEN NEW.msgID = 'in-2' BEGIN SELECT RAISE(ROLLBACK, 'refused'); END;",
                                      nullptr, nullptr, nullptr));
    startReceiving();
    const u64 base = 1700000000000ull;
    Json::Value first = customerText(1, base + 10);
    Json::Value second = customerText(2, base + 20);
    // The second message comes from another customer, so the batch spans two sessions and the
    // refusal of one has to hold back the receipt of the other.
    second["from"]["pin"] = "cust2";
    server->pushAll({first, second});
    // The delegate's report is the sign that storing was tried. Without waiting for it, the
    // absence of receipts would prove nothing, as the batch might not have arrived yet.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return logicDelegate.has("db:2"); }, 15000));
    // Leaves 300 ms for a wrongly sent receipt to reach the server before its absence is checked.
    testsupport::pumpFor(300);
    EXPECT_TRUE(sent("msg_receive_ack").empty());
    EXPECT_EQ(0, rowsWithMsgID(file, "in-1"));

    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "DROP TRIGGER refuse_batch;", nullptr, nullptr, nullptr));
    sqlite3_close(db);
    // The same two packets with the same ids. Nothing of the failed try may make them count as
    // known, or they would be receipted without being stored.
    server->pushAll({first, second});
    ASSERT_TRUE(testsupport::pumpUntil([&] { return sent("msg_receive_ack").size() >= 1; }, 15000));
    EXPECT_TRUE(stored("in-1"));
    EXPECT_TRUE(stored("in-2"));
}

// Two messages are put into the store without being sent and the user is changed away and back.
// Opening the file again must mark both as failed, and only the chat that shows its message is
// given something to redraw.
TEST_F(ChatLogicReceive, MessagesLeftSendingFailWhenTheDatabaseOpens)
{
    makeHub(4);
    const std::string chatA = openChat("im.customer", "cust1");
    const std::string chatB = openChat("im.customer", "cust2");
    chat::ChatMessageModel a = newText(chatA, "left a");
    chat::ChatMessageModel b = newText(chatB, "left b");
    // The rows are inserted directly, past the sending path, so no answer of the server can change
    // their status. Only the message of chat A is listed among its shown ids; chat B is open but
    // does not show its own.
    onHub([&] {
        hub->storage()->insertMessage(a);
        hub->storage()->insertMessage(b);
        context(chatA)->shownMsgIds.push_back(a.msgID);
    });
    // Another user in between: the first user's file opens again.
    QTemporaryDir other;
    // Both paths are copied to std::string before the job uses them. The second directory belongs
    // to this test and lasts until its end.
    const std::string path = userDir.path().toStdString();
    const std::string otherPath = other.path().toStdString();
    onHub([&] {
        // Moving to another user leaves the first user's database. The call after it opens that
        // database anew, with the two rows still as they were inserted.
        hub->changeCurrentUser("vi.ridiru", "waiter2", 0, otherPath, nullptr);
        hub->changeCurrentUser("vi.ridiru", "waiter", 0, path, nullptr);
    });

    EXPECT_EQ(chat::StatusFailed, stored(a.msgID)->status);
    EXPECT_EQ(chat::StatusFailed, stored(b.msgID)->status);
    // The page of chat A gets its event because the message is among those it shows. The loop
    // below then looks at the events of chat B, which may come but must carry no messages.
    ASSERT_TRUE(page.waitForStatus(a.msgID, 3));
    for (const PageEvent& e : page.of("status")) {
        if (e.chatId == chatB) {
            EXPECT_TRUE(e.messages.isNull()); // not shown there: nothing to redraw
        }
    }
}

// Opens a chat with a target that is not on its first page. Of 60 stored messages the first page
// holds h-40 to h-59, while the target is h-5, so older pages have to be pulled before the page
// can scroll.
TEST_F(ChatLogicReceive, TargetBeforeTheFirstPageIsReachedByPagingThenScrolledTo)
{
    chat::ChatLogicSettings settings;
    // A short tick lets the steps toward the target pass quickly, and makes the wait near the end
    // span several of them.
    settings.scrollTickMs = 20;
    makeHub(4, settings);
    const std::string chatId = openChat("im.customer", "cust1");
    const u64 number = sessionNumberOf(chatId);
    std::vector<chat::ChatMessageModel> history;
    // Ids, mids and times rise together, one second apart, so the position of a message follows
    // from its index: h-5 has mid 3005 and lies 35 rows before h-40.
    for (int i = 0; i < 60; ++i) {
        chat::ChatMessageModel m;
        m.sessionNumber = number;
        m.msgID = "h-" + std::to_string(i);
        m.mid = 3000 + i;
        m.contentType = chat::ContentText;
        m.content = "old " + std::to_string(i);
        m.senderAppID = "im.customer";
        m.senderPin = "cust1";
        m.direction = chat::DirectionIn;
        m.isRead = 1;
        m.timestamp = 1700000000000ull + i * 1000;
        history.push_back(m);
    }
    onHub([&] { ASSERT_TRUE(hub->storage()->insertMessages(history)); });

    onHub([&] {
        chat::ChatContext* chat = context(chatId);
        chat->reset();
        // The target is set after reset() and before loadFirstPage(), in one job, so the loading
        // starts with the target known. The position is the target's own timestamp.
        chat->locateMsgId = "h-5";
        chat->locatePosition = history[5].timestamp;
        hub->loadFirstPage(hub->storage()->sessionWithID(chat->sessionID), chat);
    });
    EXPECT_EQ(20u, page.waitFor("first").messages.size());
    const PageEvent scroll = page.waitFor("scroll");
    EXPECT_EQ("h-5", scroll.msgID);
    std::size_t pulled = 0;
    for (const PageEvent& e : page.of("pull"))
        pulled += e.messages.size();
    // h-5 to h-39 are 35 messages, the fewest that must be pulled for the target to be on the
    // page.
    EXPECT_GE(pulled, 35u); // down to the target and a little past it
    // 150 ms is room for about seven ticks of 20 ms. A timer still running would scroll a second
    // time within it.
    testsupport::pumpFor(150);
    EXPECT_EQ(1u, page.of("scroll").size());
    // Starts at 1 so that the 0 checked below has to come from the context: the display timer is
    // to be gone after the scroll.
    u64 timer = 1;
    onHub([&] { timer = context(chatId)->displayTimerId; });
    EXPECT_EQ(0u, timer);
}

namespace {

// The last message each session's refresh reported, by session.
class LastMessageDelegate : public logictest::LogicDelegate
{
public:
    // Flattens a report into one line of text, such as "cust1-2 unread 3 reply 1 mention 0 readMid
    // 0". Two runs can then be compared with plain equality, and a difference prints readably. The
    // reports of a session are kept in the order they came.
    void updateLastMessage(const chat::LocalSessionModel& session, const chat::ChatMessageModel& message,
                           const chat::LastMessageOption& option) override
    {
        // Reports arrive on the queue of the chat logic while the test reads from its own thread,
        // so both sides take the mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_last[session.sessionID].push_back(message.msgID + " unread " + std::to_string(option.unreadCount) +
                                            " reply " + std::to_string(option.needReply) + " mention " +
                                            std::to_string(option.hasMention) + " readMid " +
                                            std::to_string(session.readMid));
    }
    // Returns a copy made under the lock, so the caller can go through it while further reports
    // come in.
    std::map<std::string, std::vector<std::string>> last() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_last;
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<std::string>> m_last;
};

// What a scenario of received batches left: the stored rows, the sessions' counts and
// read marks, the reported last messages, the pages' appends and the receipts sent.
struct ReceiveOutcome
{
    // One string per row with its columns joined by "|", in the order the query sorts them. The
    // sorting keeps the order of inserting out of the comparison.
    std::vector<std::string> rows;
    std::vector<std::string> sessions;
    std::map<std::string, std::vector<std::string>> lastMessages;
    // Keyed by the customer's pin, with the message ids in the order the page was given them.
    std::map<std::string, std::vector<std::string>> appended;
    // A multiset, since the order of the receipts may differ between runs but their number per
    // message may not.
    std::multiset<std::string> receipts;
};

// Reads through a read-only connection of its own, so what counts is what has been committed to
// the file. A failed open or query gives an empty list, just as an empty table does, so callers
// have to check the number of rows before they trust that two lists are equal.
std::vector<std::string> tableRows(const std::string& file, const char* sql)
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                // SQLite returns a null pointer for a NULL column, from which a std::string must
                // not be built; it becomes an empty field instead.
                const unsigned char* text = sqlite3_column_text(statement, c);
                row += (c ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Builds a customer's message as the receive queue would hand it on. The id is pin and number, so
// pin cust1 with k 3 gives "cust1-3". The mid and time are left to the caller, because the tests
// turn on their order. Agent answers and revokes are made from it by changing fields.
chat::ChatMessageModel incoming(const std::string& pin, int k, u64 mid, u64 timestamp)
{
    chat::ChatMessageModel message;
    message.msgID = pin + "-" + std::to_string(k);
    message.mid = mid;
    message.timestamp = timestamp;
    message.direction = chat::DirectionIn;
    message.contentType = chat::ContentText;
    message.content = "question " + std::to_string(k);
    message.senderAppID = "im.customer";
    message.senderPin = pin;
    message.sid = "sid-" + pin;
    return message;
}

// A received part of customer pin's consultation, as the receive queue makes it, without messages.
std::shared_ptr<chat::ReceiveCache> customerPart(const std::string& pin)
{
    auto cache = std::make_shared<chat::ReceiveCache>();
    cache->session = std::make_shared<chat::LocalSessionModel>();
    cache->session->sessionType = 4;
    cache->session->venderID = "v1";
    cache->session->ownerType = 1;
    cache->session->ownerAppID = "im.customer";
    cache->session->ownerPin = pin;
    // Joins vender, session type, app and pin. The chats opened in the tests carry the same four
    // values, which is how a part finds its open page.
    cache->session->sessionID = "v1|4|im.customer|" + pin;
    return cache;
}

} // namespace

// A batch over many sessions leaves what the same sessions' parts received one batch at
// a time leave: the same rows, unread counts and read marks, the same last messages
// reported, the same appends to each open page and the same receipts.
TEST_F(ChatLogicReceive, ABatchOverManySessionsLeavesWhatOneSessionAtATimeLeaves)
{
    const int customers = 12;
    const u64 base = 1700000000000ull;
    // Customer i's part: three questions; every third customer's agent answered after the
    // second (what came before it is read); every fourth revokes its first question.
    // A second round meets the stored sessions, two questions each, and two customers
    // (one chat closed, one open) twice in the batch, their second parts carrying again
    // a question of their first part.
    auto caches = [&](int round) {
        // The mids of a customer start at 10000 + i * 100 and its questions take even steps, so
        // customer 1 asks at 10100, 10102 and 10104. The odd mids between them stay free for an
        // agent's answer. The parts are built anew on each call, so two runs do not share them.
        std::vector<std::shared_ptr<chat::ReceiveCache>> list;
        for (int i = 0; i < customers; ++i) {
            const std::string pin = "cust" + std::to_string(i);
            auto cache = customerPart(pin);
            const u64 mid = 10000 + u64(i) * 100;
            if (round == 1) {
                // Questions 30 and 31 lie beyond anything of the first round: for customer 1 they
                // have mids 10160 and 10162, and times 300 and 310 ms after the customer's start.
                for (int k = 30; k < 32; ++k)
                    cache->messages.push_back(incoming(pin, k, mid + u64(k) * 2, base + u64(i) * 1000 + u64(k) * 10));
                list.push_back(cache);
                continue;
            }
            for (int k = 0; k < 3; ++k)
                cache->messages.push_back(incoming(pin, k, mid + u64(k) * 2, base + u64(i) * 1000 + u64(k) * 10));
            if (i % 3 == 0) {
                // The answer has mid + 3 and time 15, between the second question (mid + 2, time
                // 10) and the third (mid + 4, time 20). It is inserted at index 2, so the part
                // stays in the order of its mids.
                chat::ChatMessageModel answer = incoming(pin, 9, mid + 3, base + u64(i) * 1000 + 15);
                answer.direction = chat::DirectionOut;
                answer.senderAppID = "vi.ridiru";
                answer.senderPin = "waiter";
                cache->messages.insert(cache->messages.begin() + 2, answer);
            }
            if (i % 4 == 0) {
                // A revoke travels in its own list and names its target by message id in
                // extraStr0, here the first question. Its mid and time lie after the questions of
                // its part.
                chat::ChatMessageModel revoke = incoming(pin, 20, mid + 50, base + u64(i) * 1000 + 50);
                revoke.contentType = chat::ContentSystem;
                revoke.extraVal1 = 1;
                revoke.extraStr0 = pin + "-0";
                revoke.revokePin = pin;
                cache->revokes.push_back(revoke);
            }
            list.push_back(cache);
        }
        if (round == 1) {
            // Customer 1 has no open chat and customer 2 has one, as only even numbers are opened.
            // Question 31 is built with the same id, mid and time as in the first part, 10162 for
            // customer 1, so it is a true repeat; question 40 is new.
            for (int i : {1, 2}) {
                const std::string pin = "cust" + std::to_string(i);
                auto again = customerPart(pin);
                again->messages.push_back(incoming(pin, 31, 10000 + u64(i) * 100 + 62, base + u64(i) * 1000 + 310));
                again->messages.push_back(incoming(pin, 40, 10000 + u64(i) * 100 + 80, base + u64(i) * 1000 + 400));
                list.push_back(again);
            }
        }
        return list;
    };
    // Does one complete run with its own directory, delegate, page listener and chat logic, so
    // that nothing stored or reported by one run can show up in another. Only the network is
    // common to the runs.
    auto run = [&](bool oneBatch, int rounds) {
        ReceiveOutcome outcome;
        QTemporaryDir dir;
        LastMessageDelegate lastMessages;
        logictest::PageListener pages;
        // The packets sent to the server add up over the runs. This index is where the packets of
        // the present run begin.
        const std::size_t receiptsBefore = sent("msg_receive_ack").size();
        // The logic is given plain pointers to the delegate and, through the chats, to the
        // listener. Both are locals of this run, so the logic has to be gone before the run
        // returns.
        auto logic = std::make_shared<chat::ChatLogicPrivate>(4, network, nullptr, serializer, &lastMessages,
                                                             chat::ChatLogicSettings());
        const std::string path = dir.path().toStdString();
        std::map<std::string, std::string> pinOfChat;
        logic->queue()->sync([&] {
            // The user is set first, as this opens the database, and the chats are added in the
            // same job before any batch can come.
            logic->changeCurrentUser("vi.ridiru", "waiter", 0, path, nullptr);
            // Every other customer's chat is open.
            for (int i = 0; i < customers; i += 2) {
                auto* chat = new chat::ChatContext();
                chat->owner = &pages;
                chat->chatId = "chat-" + std::to_string(i);
                chat->venderID = "v1";
                chat->sessionType = 4;
                chat->ownerType = 1;
                chat->ownerAppID = "im.customer";
                chat->ownerPin = "cust" + std::to_string(i);
                // The page's events carry only the chat id. This map leads from it back to the
                // customer, by which the appends are gathered below.
                pinOfChat[chat->chatId] = chat->ownerPin;
                logic->addChatContext(chat);
            }
        });
        // Each message and revoke is receipted once.
        std::size_t receipted = 0;
        // Counts the receipts to wait for. The first round brings 36 questions, 4 answers and 3
        // revokes, 43 in all; the second brings 24 questions and twice 2 in the repeated parts,
        // another 28. A repeated question is counted again, since it is receipted again.
        for (int round = 0; round < rounds; ++round) {
            const std::vector<std::shared_ptr<chat::ReceiveCache>> list = caches(round);
            for (const auto& cache : list)
                receipted += cache->messages.size() + cache->revokes.size();
            if (oneBatch) {
                // The whole list is one call in one job. The other branch gives the same parts in
                // the same order, each as a batch of one in a job of its own.
                logic->queue()->sync([&] { logic->receiveMessages(list); });
            } else {
                for (const auto& cache : list)
                    logic->queue()->sync([&] { logic->receiveMessages({cache}); });
            }
        }
        // An empty job at the end of the queue: once it has run, the jobs queued by the batches
        // before it have run too.
        logic->queue()->sync([] {});
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] {
                outcome.receipts.clear();
                const std::vector<Json::Value> packets = sent("msg_receive_ack");
                for (std::size_t p = receiptsBefore; p < packets.size(); ++p)
                    for (const Json::Value& entry : packets[p]["body"])
                        outcome.receipts.insert(entry["id"].asString());
                return outcome.receipts.size() >= receipted;
            },
            15000));
        // A little longer than needed, so that a receipt too many still arrives and fails the
        // comparison.
        testsupport::pumpFor(100);
        const std::string file = path + "/chat/chat_4/database/chat.db";
        outcome.rows = tableRows(file, "select msgID, mid, isRead, status, isRemoved, extraVal1, msgFlag "
                                       "from ChatMessageModel order by msgID");
        outcome.sessions = tableRows(file, "select sessionID, unreadCount, readMid, peerReadMid, sid "
                                           "from LocalSessionModel order by sessionID");
        outcome.lastMessages = lastMessages.last();
        for (const PageEvent& event : pages.of("append"))
            for (const std::string& id : idsOf(event.messages))
                outcome.appended[pinOfChat[event.chatId]].push_back(id);
        // Drains the queue, lets the logic go and gives the event loop a moment, before the
        // directory, delegate and listener leave scope at the return.
        logic->queue()->sync([] {});
        logic.reset();
        testsupport::pumpFor(20);
        return outcome;
    };

    // The lines expected below follow from the input. Customer 0 has an open chat, so it is read
    // up to its last question, 10004. Customer 1 is closed and unanswered: three unread and no
    // read mark. Customer 3 is closed, but its answer at 10303 reads the first two questions and
    // leaves one.
    const ReceiveOutcome alone = run(false, 1);
    const ReceiveOutcome together = run(true, 1);
    // Open chats read what came; a closed one counts it, an answer reads what came before it.
    const std::vector<std::pair<std::string, std::string>> reported = {
        {"cust0", "cust0-2 unread 0 reply 0 mention 0 readMid 10004"},
        {"cust1", "cust1-2 unread 3 reply 1 mention 0 readMid 0"},
        {"cust3", "cust3-2 unread 1 reply 1 mention 0 readMid 10303"},
    };
    for (const auto& expected : reported) {
        const std::vector<std::string>& last = together.lastMessages.at("v1|4|im.customer|" + expected.first);
        EXPECT_EQ(last.back(), expected.second) << expected.first;
    }
    // The first question of every fourth customer is revoked.
    EXPECT_NE(std::find(together.rows.begin(), together.rows.end(), "cust4-0|10400|1|2|0|1|0"), together.rows.end());
    // The sizes are checked before the equalities, as two runs that both left nothing would be
    // equal as well. Only the six even customers have an open page, hence half as many entries
    // among the appends.
    ASSERT_EQ(alone.sessions.size(), std::size_t(customers));
    EXPECT_EQ(alone.lastMessages.size(), std::size_t(customers));
    EXPECT_EQ(alone.appended.size(), std::size_t(customers / 2));
    EXPECT_EQ(together.rows, alone.rows);
    EXPECT_EQ(together.sessions, alone.sessions);
    EXPECT_EQ(together.lastMessages, alone.lastMessages);
    EXPECT_EQ(together.appended, alone.appended);
    EXPECT_EQ(together.receipts, alone.receipts);

    // Fresh runs that go through both rounds, so the second round meets sessions and messages
    // which the same run has stored.
    const ReceiveOutcome aloneAgain = run(false, 2);
    const ReceiveOutcome togetherAgain = run(true, 2);
    // Two new questions for each of the twelve customers, and question 40 for two of them. The
    // repeated question 31 must add no row.
    ASSERT_EQ(aloneAgain.rows.size(), alone.rows.size() + std::size_t(customers) * 2 + 2);
    EXPECT_EQ(aloneAgain.appended.at("cust2").back(), "cust2-40");
    EXPECT_EQ(togetherAgain.rows, aloneAgain.rows);
    EXPECT_EQ(togetherAgain.sessions, aloneAgain.sessions);
    // A session twice in the batch is refreshed after both its parts are stored: each
    // refresh reports its newest message then.
    const auto finalOf = [](const std::map<std::string, std::vector<std::string>>& reports) {
        // Keeps only the last report of each session. How many reports a repeated session gives,
        // and what the earlier ones say, may differ between the two ways of receiving; where they
        // end may not.
        std::map<std::string, std::string> last;
        for (const auto& entry : reports)
            last[entry.first] = entry.second.back();
        return last;
    };
    EXPECT_EQ(finalOf(togetherAgain.lastMessages), finalOf(aloneAgain.lastMessages));
    // Customer 5 stands only once in the batch, so for it the complete list of reports has to
    // agree, not just the last one.
    const std::string once = "v1|4|im.customer|cust5";
    EXPECT_EQ(togetherAgain.lastMessages.at(once), aloneAgain.lastMessages.at(once));
    EXPECT_EQ(togetherAgain.appended, aloneAgain.appended);
    EXPECT_EQ(togetherAgain.receipts, aloneAgain.receipts);
}

// A session's part of a batch is shown and kept as what of it is new: a message stored
// before or met twice in the part is neither stored again nor shown, wherever it stands.
TEST_F(ChatLogicReceive, APartShowsAndStoresOnlyItsNewMessages)
{
    makeHub(4);
    const std::string chatId = openChat("im.customer", "cust1");
    const u64 base = 1700000000000ull;
    // The content records the place a message had in its part, "copy 1" for the first. The ids and
    // mids follow from k alone, so when a message comes more than once the stored content tells
    // which of the copies was kept.
    const auto part = [&](const std::vector<int>& ks) {
        auto cache = customerPart("cust1");
        for (int k : ks) {
            cache->messages.push_back(incoming("cust1", k, 100 + u64(k), base + u64(k) * 10));
            cache->messages.back().content = "copy " + std::to_string(cache->messages.size());
        }
        return cache;
    };
    struct Round
    {
        std::vector<int> received;
        std::vector<std::string> shown;
    };
    // The second round is the telling one. Of 3, 1, 4, 3 the 1 is already stored and the second 3
    // repeats the first, so 3 and 4 are shown, kept as "copy 1" and "copy 3". The fourth round
    // holds nothing new and must show nothing; the fifth shows that new messages still pass after
    // that.
    const Round rounds[] = {
        {{1, 2}, {"cust1-1", "cust1-2"}},
        {{3, 1, 4, 3}, {"cust1-3", "cust1-4"}},
        {{2, 5}, {"cust1-5"}},
        {{1, 2}, {}},
        {{6, 7}, {"cust1-6", "cust1-7"}},
    };
    // Events gather over all rounds. This is the number already looked at, so that idsOf() reads
    // only those of the present round.
    std::size_t appends = 0;
    for (const Round& round : rounds) {
        SCOPED_TRACE(testing::PrintToString(round.received));
        onHub([&] { hub->receiveMessages({part(round.received)}); });
        // Lets work which the receiving queued on the hub run before the events are read.
        onHub([] {});
        const std::vector<PageEvent> events = page.of("append");
        EXPECT_EQ(round.shown, idsOf(events, appends));
        appends = events.size();
    }
    // Each kept as it first came: the first of its part.
    const std::vector<std::pair<const char*, const char*>> kept = {
        {"cust1-1", "copy 1"}, {"cust1-2", "copy 2"}, {"cust1-3", "copy 1"}, {"cust1-4", "copy 3"},
        {"cust1-5", "copy 2"}, {"cust1-6", "copy 1"}, {"cust1-7", "copy 2"}};
    // Message 1 came three times and message 2 three times, yet both still hold the text of the
    // first round: a repeat must not overwrite what is stored.
    for (const auto& [msgID, content] : kept) {
        std::shared_ptr<chat::ChatMessageModel> row = stored(msgID);
        ASSERT_TRUE(row) << msgID;
        EXPECT_EQ(content, row->content) << msgID;
    }
}

// The open chat's first page holds the newest 20 of 25 stored; the customer's 30 then come
// again with 5 older ones: the page is given the 5 new ones and the 5 stored ones it lacked
// between them and its first row, in order, and no row twice.
TEST_F(ChatLogicReceive, APartOlderThanTheFirstPageShowsTheStoredRowsBetween)
{
    makeHub(4);
    const std::string chatId = openChat("im.customer", "cust1");
    const u64 base = 1700000000000ull;
    const auto part = [&](int from, int to) {
        auto cache = customerPart("cust1");
        for (int k = from; k <= to; ++k)
            cache->messages.push_back(incoming("cust1", k, 100 + u64(k), base + u64(k) * 10));
        return cache;
    };
    // Stores messages 6 to 30 while the chat is open. loadFirstPage() then resets the page, which
    // afterwards holds 11 to 30, leaving 6 to 10 stored but not shown.
    onHub([&] { hub->receiveMessages({part(6, 30)}); });
    onHub([] {});
    loadFirstPage(chatId);
    ASSERT_FALSE(page.of("first").empty());
    const PageEvent first = page.of("first").back();
    ASSERT_EQ(20u, idsOf(first.messages).size());
    EXPECT_EQ("cust1-11", idsOf(first.messages).front());
    // The first batch was received with the chat open, so appends may exist already. Only those
    // after this index answer the second batch.
    const std::size_t appends = page.of("append").size();
    onHub([&] { hub->receiveMessages({part(1, 30)}); });
    onHub([] {});
    const std::vector<std::string> shown = idsOf(page.of("append"), appends);
    std::vector<std::string> expected;
    // 1 to 5 are new and 6 to 10 come from the store. Numbers 11 to 30 are in the received part
    // too, but stand on the page already and must not be given again.
    for (int k = 1; k <= 10; ++k)
        expected.push_back("cust1-" + std::to_string(k));
    EXPECT_EQ(expected, shown);
}

namespace {

// The ids of every entry of the acknowledgement packets of the type.
std::vector<std::string> entryIDs(const std::vector<Json::Value>& packets)
{
    // Repeats are kept and the list is sorted, so it can be compared with a sorted list of
    // expected ids whatever the split into packets. An entry that is not an object counts as an
    // empty id instead of being left out, so the number of entries stays right.
    std::vector<std::string> ids;
    for (const Json::Value& packet : packets)
        for (const Json::Value& entry : packet["body"])
            ids.push_back(entry.isObject() ? entry.get("id", "").asString() : "");
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// A message id holding a NUL, pushed three times: stored once, counted once, receipted at
// each push (the server asks again until it hears).
TEST_F(ChatLogicReceive, AMessageIdHoldingANulIsStoredAndCountedOnceHoweverOftenItIsPushed)
{
    makeHub(4);
    startReceiving();
    const std::string file = userDir.path().toStdString() + "/chat/chat_4/database/chat.db";
    // The length is given because a string built from the literal alone would end at the NUL. Six
    // characters, the NUL and "-1" make 9.
    const std::string id("in-nul\0-1", 9);
    Json::Value pushed = customerText(1, 1700000000000ull);
    pushed["id"] = id;
    Json::Value plain = customerText(2, 1700000000100ull);
    // The second id is exactly what remains of the first when it is cut at its NUL. A step that
    // treats ids as C strings would take the two messages for one.
    plain["id"] = "in-nul";
    for (int push = 1; push <= 3; ++push) {
        SCOPED_TRACE(push);
        // Both messages come with the first push and only the one with the NUL after that, so the
        // receipts must number 2, 3 and 4. That is the push + 1 waited for below.
        server->pushAll(push == 1 ? std::vector<Json::Value>{pushed, plain} : std::vector<Json::Value>{pushed});
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return entryIDs(sent("msg_receive_ack")).size() >= std::size_t(push + 1); }, 15000));
        onHub([] {});
        // Both ids are counted at every push. A repeat stored again would raise the first count,
        // and an id cut short on writing would move its row to the second.
        EXPECT_EQ(1, rowsWithMsgID(file, id));
        EXPECT_EQ(1, rowsWithMsgID(file, "in-nul"));
        int unread = -1;
        onHub([&] { unread = hub->storage()->sessionWithID("v1|4|im.customer|cust1")->unreadCount; });
        // One unread for each of the two messages, and still two after the pushes that only
        // repeat.
        EXPECT_EQ(2, unread);
    }
}

// SQLite ends the transaction in the middle of a batch, as a full disk or an I/O error makes
// it do: nothing of the batch is written outside it (not its later sessions either), nothing
// is told to the server, and the batch is stored whole, and receipted, at the next try.
TEST_F(ChatLogicReceive, ABatchWhoseTransactionSQLiteEndsMidwayIsStoredWholeAtTheNextTry)
{
    // A long pause before a held batch is tried again gives the checks after the fault time to
    // look at the file while nothing of the batch may be in it. The setting belongs to the class,
    // not to one database, so it is put back at the end.
    Database::setHeldRetryPause(1500);
    makeHub(4);
    // Static because the SQLite callback below is passed as a plain function pointer, and a lambda
    // that captures cannot become one. It is set to 0 again as a static keeps its value if the
    // test is repeated in one process.
    static std::atomic<int> faults{0};
    faults = 0;
    onHub([&] {
        sqlite3* db = hub->storage()->handle();
        // Functions are registered per connection, so this is done on the store's own handle and
        // on the hub's queue. fetch_add() returns the earlier value, so the function gives 1 at
        // its first call and 0 later: the first try fails and the next one passes.
        ASSERT_EQ(SQLITE_OK, sqlite3_create_function(
                                 db, "fault_once", 0, SQLITE_UTF8, nullptr,
                                 [](sqlite3_context* context, int, sqlite3_value**) {
                                     sqlite3_result_int(context, faults.fetch_add(1) == 0);
                                 },
                                 nullptr, nullptr));
        // A temporary trigger lives only in the connection that makes it, which is the one that
        // knows fault_once(). It asks for the fault at message cust2-1, and ROLLBACK ends the
        // transaction there, not just the one insert.
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(db,
                                          "CREATE TEMP TRIGGER injected_fault BEFORE INSERT ON main.ChatMessageModel "
                                          "WHEN NEW.msgID = 'cust2-1' AND fault_once() "
                                          "BEGIN SELECT RAISE(ROLLBACK, 'injected fault'); END;",
                                          nullptr, nullptr, nullptr));
    });
    const u64 base = 1700000000000ull;
    std::vector<std::shared_ptr<chat::ReceiveCache>> batch;
    std::vector<std::string> ids;
    // The fault strikes in the second of four sessions. cust1 has been written by then and must be
    // undone, and cust3 and cust4 are still to come and must not be written on their own after the
    // transaction has ended.
    for (const char* pin : {"cust1", "cust2", "cust3", "cust4"}) {
        auto cache = customerPart(pin);
        for (int k = 1; k <= 2; ++k) {
            cache->messages.push_back(incoming(pin, k, 100 + u64(k), base + u64(k) * 10));
            ids.push_back(cache->messages.back().msgID);
        }
        batch.push_back(cache);
    }
    std::sort(ids.begin(), ids.end());
    const std::string file = userDir.path().toStdString() + "/chat/chat_4/database/chat.db";
    onHub([&] { hub->receiveMessages(batch); });
    onHub([] {});
    // Exactly one call so far: the first try did reach the fault, and the next try has not begun.
    // Without this, the empty tables below might only mean that nothing had been tried.
    EXPECT_EQ(1, faults.load());
    for (const std::string& id : ids)
        EXPECT_EQ(0, rowsWithMsgID(file, id)) << id << " written outside the batch's transaction";
    // Session rows belong to the batch as well. cust3 comes after the fault, so a row for it would
    // have been written after the transaction was gone.
    EXPECT_EQ(0, rowsWith(file, "LocalSessionModel", "sessionID", "v1|4|im.customer|cust3"));
    EXPECT_TRUE(sent("msg_receive_ack").empty());

    // Nothing is pushed again here. The batch held back by the hub has to be stored and receipted
    // on its own once the pause is over.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return entryIDs(sent("msg_receive_ack")).size() >= ids.size(); }, 15000));
    for (const std::string& id : ids)
        EXPECT_EQ(1, rowsWithMsgID(file, id)) << id;
    // Both lists are sorted and keep repeats, so equality means one receipt for each message of
    // the batch and no others.
    EXPECT_EQ(ids, entryIDs(sent("msg_receive_ack")));
    // Puts the pause back for the tests that follow in the same process.
    Database::setHeldRetryPause(0);
}

// A part's new peer read mark is kept whatever the part stores: new messages, none, only
// messages stored before, or a batch the database refuses.
TEST_F(ChatLogicReceive, EachPartKeepsItsPeerReadMarkWhateverItStores)
{
    makeHub(4);
    // cust1 and cust3 have open chats, cust2 and cust4 have none, so the marks are checked with
    // and without a page.
    openChat("im.customer", "cust1");
    openChat("im.customer", "cust3");
    const u64 base = 1700000000000ull;
    // The mark is carried by the session of the part, not by its messages, so a part without
    // messages can still bring one.
    const auto part = [&](const std::string& pin, const std::vector<int>& ks, u64 peerReadMid) {
        auto cache = customerPart(pin);
        cache->session->peerReadMid = peerReadMid;
        for (int k : ks)
            cache->messages.push_back(incoming(pin, k, 100 + u64(k), base + u64(k) * 10));
        return cache;
    };
    const auto peerReadMids = [&] {
        std::map<std::string, u64> marks;
        // A session that has no row is left out of the map. Comparing whole maps then shows a
        // missing session as well as a wrong mark.
        onHub([&] {
            for (const char* pin : {"cust1", "cust2", "cust3", "cust4"}) {
                if (auto row = hub->storage()->sessionWithID(std::string("v1|4|im.customer|") + pin))
                    marks[pin] = row->peerReadMid;
            }
        });
        return marks;
    };
    // Every session stored, cust3's messages with it.
    onHub([&] {
        // These parts bring no mark of their own. The marks expected after them are the mid of
        // each customer's newest message: 101 for message 1, and 102 for cust3, which sent two.
        hub->receiveMessages({part("cust1", {1}, 0), part("cust2", {1}, 0), part("cust3", {1, 2}, 0),
                              part("cust4", {1}, 0)});
    });
    // A customer's message marks the agent's messages before it read.
    const std::map<std::string, u64> first = {{"cust1", 101}, {"cust2", 101}, {"cust3", 102}, {"cust4", 101}};
    ASSERT_EQ(first, peerReadMids());
    const std::string file = userDir.path().toStdString() + "/chat/chat_4/database/chat.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(file.c_str(), &db));
    // RAISE(ABORT) undoes the refused insert but leaves the transaction open, unlike the ROLLBACK
    // used in other tests here. The trigger is written to the file, so the hub's connection meets
    // it.
    const int rc = sqlite3_exec(db,
                                "CREATE TRIGGER refuse BEFORE INSERT ON ChatMessageModel WHEN NEW.msgID = 'cust4-9' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                                nullptr, nullptr, nullptr);
    // The connection is closed before the result is checked, because a failed assertion leaves the
    // test at once.
    sqlite3_close(db);
    ASSERT_EQ(SQLITE_OK, rc);
    // New messages, none, only stored ones again, and one the database refuses.
    onHub([&] {
        hub->receiveMessages({part("cust1", {5}, 501), part("cust2", {}, 502), part("cust3", {1, 2}, 503),
                              part("cust4", {9}, 504)});
    });
    onHub([] {});
    const std::map<std::string, u64> marked = {{"cust1", 501}, {"cust2", 502}, {"cust3", 503}, {"cust4", 504}};
    // cust4 is the hard case: its only message was refused, yet its mark must have gone from 101
    // to 504. cust2 brought no message and cust3 only stored ones, and both marks must have moved
    // as well.
    EXPECT_EQ(marked, peerReadMids());
    EXPECT_TRUE(stored("cust1-5"));
    EXPECT_FALSE(stored("cust4-9"));
}

// In a batch over sessions with and without recommendations, each session's
// recommendations are expired by its customer's message, shown with the message they
// answer and marked shown, as when it comes alone.
TEST_F(ChatLogicReceive, ABatchShowsAndExpiresTheRecommendationsOfItsSessions)
{
    makeHub(4);
    const u64 base = 1700000000000ull;
    // Sets the time to one minute after the messages for this scope, so what the hub reads from
    // the clock fits the times given to the messages and recommendations.
    testsupport::SetClock clock(base + 60000);
    const std::vector<std::string> pins = {"cust1", "cust2", "cust3"};
    std::map<std::string, std::string> pinOfChat;
    for (const std::string& pin : pins)
        pinOfChat[openChat("im.customer", pin)] = pin;
    const auto sessionID = [](const std::string& pin) { return "v1|4|im.customer|" + pin; };
    // An empty msgID makes a recommendation that answers no particular message. The tests tell the
    // rows apart by agentID.
    const auto recommendation = [&](const std::string& pin, const std::string& agentID, const std::string& msgID,
                                    u64 timestamp) {
        chat::AiRecommendModel row;
        row.sessionID = sessionID(pin);
        row.sid = "sid-" + pin;
        row.agentID = agentID;
        row.msgID = msgID;
        row.data = "{}";
        row.countdown = 30;
        row.timestamp = timestamp;
        return row;
    };
    // cust1: one older than its question, one answering it; cust2 none; cust3 one
    // answering it.
    onHub([&] {
        // The question of cust1 is at base. old-1 lies 100 ms before it and is to be expired by
        // it; rec-1 lies after it and names it as the message it answers. cust2 gets none, so that
        // sessions with and without recommendations share the batch.
        ASSERT_TRUE(hub->storage()->insertAiRecommends(
            {recommendation("cust1", "old-1", "", base - 100), recommendation("cust1", "rec-1", "cust1-1", base + 100),
             recommendation("cust3", "rec-3", "cust3-1", base + 200)}));
    });
    std::vector<std::shared_ptr<chat::ReceiveCache>> list;
    for (const std::string& pin : pins) {
        auto cache = customerPart(pin);
        cache->messages.push_back(incoming(pin, 1, 100, base));
        list.push_back(cache);
    }
    onHub([&] { hub->receiveMessages(list); });
    onHub([] {});
    // Maps each customer to the recommendation its message was shown with. A missing member reads
    // as null and then as an empty string, so cust2 gives "". A message not shown at all would
    // leave its customer out of the map, which also fails the comparison.
    std::map<std::string, std::string> shownWith;
    for (const PageEvent& event : page.of("append"))
        for (const Json::Value& message : event.messages)
            shownWith[pinOfChat[event.chatId]] = message["b_agent_recommend"]["agentID"].asString();
    EXPECT_EQ((std::map<std::string, std::string>{{"cust1", "rec-1"}, {"cust2", ""}, {"cust3", "rec-3"}}), shownWith);
    onHub([&] {
        EXPECT_EQ(1, hub->storage()->aiRecommendWithAgentID("old-1")->isExpired);
        for (const char* agentID : {"rec-1", "rec-3"}) {
            std::shared_ptr<chat::AiRecommendModel> shown = hub->storage()->aiRecommendWithAgentID(agentID);
            EXPECT_EQ(0, shown->isExpired) << agentID;
            // A display time has to have been set, at base or later, since the two recommendations
            // were given to their pages.
            EXPECT_GE(shown->displayTime, base) << agentID;
        }
    });
}

namespace {

// A pushed packet and the text of the object the page is handed for it.
struct ShownCase
{
    const char* name;
    // A function, not a finished packet, so that a case can alter the common packet in steps
    // before it returns it.
    std::function<Json::Value()> packet;
    // Compared as text and not as parsed JSON. Equality of values would miss a changed member
    // order, and this text is what the page is handed.
    const char* shown;
};

// Lays the given fields over the packet's body: members of the same name are replaced and the
// others stay. The packet is taken by value, so the caller's own is not changed.
Json::Value withBody(Json::Value packet, const Json::Value& fields)
{
    for (const std::string& key : fields.getMemberNames())
        packet["body"][key] = fields[key];
    return packet;
}

Json::Value parsedJSON(const char* text)
{
    Json::Value value;
    // A mistake in a literal is reported with its text, and the test goes on with whatever value
    // the parser left.
    EXPECT_TRUE(JSONUtils::parseJSON(text, value)) << text;
    return value;
}

// The texts of the objects of an array's text, as they stand in it.
std::vector<std::string> objectTexts(const std::string& array)
{
    std::vector<std::string> objects;
    // Braces and brackets are counted together, so depth 1 means directly inside the outer array.
    // In [{"a":[1]},{"b":2}] the objects that open at depth 1 are the two elements; the inner
    // array only takes the depth to 3 and back to 2.
    int depth = 0;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < array.size(); ++i) {
        const char c = array[i];
        // Inside a string, brackets do not count. A backslash skips the character after it, so an
        // escaped quote does not end the string, and text such as "a}" cannot close an object too
        // early.
        if (quoted) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '{') {
            // The test looks at the depth before the brace and raises it in any case. Only an
            // object that opens directly in the array sets the start, so nested objects leave it
            // alone.
            if (depth++ == 1)
                start = i;
        } else if (c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            // Lowers the depth first: an object that brings it back to 1 is a whole element. An
            // array closing to the same depth is passed over, as only objects are wanted.
            if (--depth == 1 && c == '}')
                objects.push_back(array.substr(start, i + 1 - start));
        }
    }
    return objects;
}

// The text of each message appended to the page so far, by id, as the page got it.
std::map<std::string, std::string> appendedTexts(const logictest::PageListener& page)
{
    std::map<std::string, std::string> shown;
    for (const PageEvent& e : page.of("append")) {
        const std::vector<std::string> texts = objectTexts(e.text);
        // The texts are matched to the parsed messages by index, which holds only if both have the
        // same number. A mismatch is reported with the text, and the loop stops at the shorter of
        // the two.
        EXPECT_EQ(e.messages.size(), texts.size()) << e.text;
        for (Json::ArrayIndex i = 0; i < e.messages.size() && i < texts.size(); ++i)
            shown[e.messages[i]["id"].asString()] = texts[i];
    }
    return shown;
}

} // namespace

// What a page is handed for each kind of received message, byte for byte: its script
// reads these names and types.
TEST_F(ChatLogicReceive, EachKindOfReceivedMessageReachesThePageAsItsScriptReadsIt)
{
    const u64 at = 1700000000000ull;
    const ShownCase cases[] = {
        {"text with chatinfo", [&] { return customerText(1, at + 10); },
         R"({"b_flag":2,"b_status":1,"body":{"chatinfo":{"sid":"s1"},"content":"question 1","type":"text"},)"
         R"("from":{"app":"im.customer","clientType":"android","pin":"cust1"},"id":"in-1","mid":5001,)"
         R"("timestamp":1700000000010,"to":{"app":"vi.ridiru","pin":"waiter"},"type":"chat_message"})"},
        {"picture",
         [&] {
             Json::Value packet = customerText(2, at + 20);
             // The body is replaced whole, so the packet has to name its chatinfo again. The text
             // expected for the picture has none.
             packet["body"] = parsedJSON(R"({"type":"image","url":"https://img.example/p/2.png","width":64,
                                            "height":48,"size":2048,"chatinfo":{"venderId":"v1","sid":"s1"}})");
             return packet;
         },
         R"({"b_flag":2,"b_status":1,"body":{"height":48,"size":2048,"type":"image",)"
         R"("url":"https://img.example/p/2.png","width":64},"from":{"app":"im.customer",)"
         R"("clientType":"android","pin":"cust1"},"id":"in-2","mid":5002,"timestamp":1700000000020,)"
         R"("to":{"app":"vi.ridiru","pin":"waiter"},"type":"chat_message"})"},
        {"file",
         [&] {
             Json::Value packet = customerText(3, at + 30);
             packet["body"] = parsedJSON(R"({"type":"file","url":"https://files.example/f/3.pdf","name":"bill.pdf",
                                            "fileType":"pdf","size":4096,"chatinfo":{"venderId":"v1","sid":"s1"}})");
             return packet;
         },
         R"({"b_flag":2,"b_status":1,"body":{"fileType":"pdf","name":"bill.pdf","size":4096,"type":"file",)"
         R"("url":"https://files.example/f/3.pdf"},"from":{"app":"im.customer","clientType":"android",)"
         R"("pin":"cust1"},"id":"in-3","mid":5003,"timestamp":1700000000030,"to":{"app":"vi.ridiru",)"
         R"("pin":"waiter"},"type":"chat_message"})"},
        {"quoting the text",
         [&] {
             // The reply names message in-1 of the first case. Its stored row supplies the
             // quote_msg in the expected text, so this case has to come after that one. The quoted
             // copy goes without its chatinfo.
             return withBody(customerText(4, at + 40),
                             parsedJSON(R"({"reply":{"root":5001,"mid":5001,"msgId":"in-1","timestamp":1700000000010,
                                           "content":"question 1"}})"));
         },
         R"({"b_flag":2,"b_status":1,"body":{"chatinfo":{"sid":"s1"},"content":"question 4",)"
         R"("reply":{"content":"question 1","mid":5001,"msgId":"in-1","root":5001,)"
         R"("timestamp":1700000000010},"type":"text"},"from":{"app":"im.customer","clientType":"android",)"
         R"("pin":"cust1"},"id":"in-4","mid":5004,"quote_msg":{"b_flag":2,"b_status":1,)"
         R"("body":{"content":"question 1","type":"text"},"from":{"app":"im.customer",)"
         R"("clientType":"android","pin":"cust1"},"id":"in-1","mid":5001,"timestamp":1700000000010,)"
         R"("to":{"app":"vi.ridiru","pin":"waiter"},"type":"chat_message"},"timestamp":1700000000040,)"
         R"("to":{"app":"vi.ridiru","pin":"waiter"},"type":"chat_message"})"},
        {"answer of an assistant with its chatinfo",
         [&] {
             Json::Value packet = customerText(5, at + 50);
             // Sender and receiver are swapped, so this message comes from the agent's side of the
             // same session. The flags expected for it therefore differ from those of the
             // customer's messages.
             packet["from"] = parsedJSON(R"({"app":"vi.ridiru","pin":"waiter","clientType":"pc"})");
             packet["to"] = parsedJSON(R"({"app":"im.customer","pin":"cust1"})");
             packet["body"]["chatinfo"] = parsedJSON(R"({"sid":"s1","venderId":"v1","robot_code":"bot-2",
                 "msg_operation":[{"op":"like"},{"op":"fix"}],"msgSourceFlag":1,"msgSourceAiCode":"ai-7"})");
             return packet;
         },
         R"({"b_flag":4112,"b_status":1,"body":{"chatinfo":{"msgSourceAiCode":"ai-7","msgSourceFlag":1,)"
         R"("msg_operation":[{"op":"like"},{"op":"fix"}],"robot_code":"bot-2","sid":"s1"},)"
         R"("content":"question 5","type":"text"},"from":{"app":"vi.ridiru","clientType":"pc",)"
         R"("pin":"waiter"},"id":"in-5","mid":5005,"timestamp":1700000000050,"to":{"app":"im.customer",)"
         R"("pin":"cust1"},"type":"chat_message"})"},
        {"customer text whose chatinfo names a robot",
         [&] {
             Json::Value packet = customerText(6, at + 60);
             // msgSourceFlag is sent as the string "2" here, and the page must be given the number
             // 2. A change of type would reach the page's script, which is what the comparison by
             // text is for.
             packet["body"]["chatinfo"] =
                 parsedJSON(R"({"sid":"s1","venderId":"v1","robot_code":"bot-9","msgSourceFlag":"2"})");
             return packet;
         },
         R"({"b_flag":2,"b_status":1,"body":{"chatinfo":{"msgSourceFlag":2,"robot_code":"bot-9",)"
         R"("sid":"s1"},"content":"question 6","type":"text"},"from":{"app":"im.customer",)"
         R"("clientType":"android","pin":"cust1"},"id":"in-6","mid":5006,"timestamp":1700000000060,)"
         R"("to":{"app":"vi.ridiru","pin":"waiter"},"type":"chat_message"})"},
    };

    makeHub(4);
    startReceiving();
    const std::string chatId = openChat("im.customer", "cust1");
    loadFirstPage(chatId);
    ASSERT_EQ(0u, page.waitFor("first").messages.size());
    // The order of the cases matters, since a later one may quote an earlier one.
    for (const ShownCase& c : cases) {
        const Json::Value packet = c.packet();
        server->push(packet);
        // One at a time: the quote is read from what was stored before.
        std::string text;
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            // The subscript gives an empty string for an id not yet appended, and the wait goes on
            // as long as the text is empty. The texts are built anew at each poll.
            text = appendedTexts(page)[packet["id"].asString()];
            return !text.empty();
        }, 15000)) << c.name;
        EXPECT_EQ(c.shown, text) << c.name;
    }
}

// The text a page is handed for a received batch of every content kind, byte for byte: a
// member renamed, retyped or reordered shows.
TEST_F(ChatLogicReceive, ABatchOfEveryKindReachesThePageByteForByte)
{
    const u64 at = 1700000000000ull;
    // Number, mid and time go together: n 12 gives in-12, mid 5012 and a time ending in 120. The
    // reply in the list below repeats exactly these values.
    const auto text = [&](int n) { return customerText(n, at + u64(n) * 10); };
    // Takes the place of the whole body, chatinfo included, so each literal below brings its own.
    // withBody() is the one that keeps what was there.
    const auto withNewBody = [&](int n, const char* body) {
        Json::Value packet = text(n);
        packet["body"] = parsedJSON(body);
        return packet;
    };
    const ShownCase cases[] = {
        {"text whose chatinfo names no sid",
         [&] {
             Json::Value packet = text(11);
             // sid is the only member of this chatinfo that the page would be shown. Without it,
             // the expected text has no chatinfo at all instead of an empty one.
             packet["body"]["chatinfo"].removeMember("sid");
             return packet;
         },
         R"({"b_flag":2,"b_status":1,"body":{"content":"question 11","type":"text"},)"
         R"("from":{"app":"im.customer","clientType":"android","pin":"cust1"},"id":"in-11",)"
         R"("mid":5011,"timestamp":1700000000110,"to":{"app":"vi.ridiru","pin":"waiter"},)"
         R"("type":"chat_message"})"},
        {"text with chatinfo", [&] { return text(12); },
         R"({"b_flag":2,"b_status":1,"body":{"chatinfo":{"sid":"s1"},"content":"question 12",)"
         R"("type":"text"},"from":{"app":"im.customer","clientType":"android","pin":"cust1"},)"
         R"("id":"in-12","mid":5012,"timestamp":1700000000120,"to":{"app":"vi.ridiru",)"
         R"("pin":"waiter"},"type":"chat_message"})"},
        {"text of the customer on another device",
         [&] {
             // Sender and session stay the same and only the device changes, so what is shown of
             // the sender has to be made per message and not once per customer.
             Json::Value packet = text(19);
             packet["from"]["clientType"] = "ios";
             return packet;
         },
         R"({"b_flag":2,"b_status":1,"body":{"chatinfo":{"sid":"s1"},"content":"question 19",)"
         R"("type":"text"},"from":{"app":"im.customer","clientType":"ios","pin":"cust1"},)"
         R"("id":"in-19","mid":5019,"timestamp":1700000000190,"to":{"app":"vi.ridiru",)"
         R"("pin":"waiter"},"type":"chat_message"})"},
        {"picture",
         [&] {
             // The sticker and the chatinfo of the pushed body do not appear in the expected text,
             // while the url, the measures and the size do.
             return withNewBody(13, R"({"type":"image","url":"https://img.example/p/13.jpg","width":640,
                                        "height":480,"size":20480,"sticker":{"id":"st-1"},
                                        "chatinfo":{"venderId":"v1","sid":"s1"}})");
         },
         R"({"b_flag":2,"b_status":1,"body":{"height":480,"size":20480,"type":"image",)"
         R"("url":"https://img.example/p/13.jpg","width":640},"from":{"app":"im.customer",)"
         R"("clientType":"android","pin":"cust1"},"id":"in-13","mid":5013,"timestamp":1700000000130,)"
         R"("to":{"app":"vi.ridiru","pin":"waiter"},"type":"chat_message"})"},
        {"file",
         [&] {
             // Unlike the picture's sticker, the description of a file is handed on to the page.
             // Its chatinfo is not.
             return withNewBody(14, R"({"type":"file","url":"https://files.example/f/14.xlsx","name":"stock.xlsx",
                                        "fileType":"xlsx","size":9000,"desc":"counts",
                                        "chatinfo":{"venderId":"v1","sid":"s1"}})");
         },
         R"({"b_flag":2,"b_status":1,"body":{"desc":"counts","fileType":"xlsx","name":"stock.xlsx",)"
         R"("size":9000,"type":"file","url":"https://files.example/f/14.xlsx"},"from":{"app":"im.customer",)"
         R"("clientType":"android","pin":"cust1"},"id":"in-14","mid":5014,"timestamp":1700000000140,)"
         R"("to":{"app":"vi.ridiru","pin":"waiter"},"type":"chat_message"})"},
        {"video",
         [&] {
             // The packet names no fileType, but the expected text carries "mp4": the page is
             // given it for videos even though the sender left it out.
             return withNewBody(15, R"({"type":"video","url":"https://media.example/v/15.mp4",
                                        "thumbnail":"https://media.example/v/15.jpg","duration":12,"thumbWidth":320,
                                        "thumbHeight":180,"size":123456,"md5":"0f0f",
                                        "chatinfo":{"venderId":"v1","sid":"s1"}})");
         },
         R"({"b_flag":2,"b_status":1,"body":{"duration":12,"fileType":"mp4","md5":"0f0f",)"
         R"("size":123456,"thumbHeight":180,"thumbWidth":320,"thumbnail":"https://media.example/v/15.jpg",)"
         R"("type":"video","url":"https://media.example/v/15.mp4"},"from":{"app":"im.customer",)"
         R"("clientType":"android","pin":"cust1"},"id":"in-15","mid":5015,"timestamp":1700000000150,)"
         R"("to":{"app":"vi.ridiru","pin":"waiter"},"type":"chat_message"})"},
        {"reply to the text of the batch",
         [&] {
             // The quoted message is pushed in the same run of packets, just before. The quote
             // must be found even when both messages are received in one batch.
             return withBody(text(16), parsedJSON(R"({"reply":{"root":5012,"mid":5012,"msgId":"in-12",
                                                      "timestamp":1700000000120,"content":"question 12"}})"));
         },
         R"({"b_flag":2,"b_status":1,"body":{"chatinfo":{"sid":"s1"},"content":"question 16",)"
         R"("reply":{"content":"question 12","mid":5012,"msgId":"in-12","root":5012,)"
         R"("timestamp":1700000000120},"type":"text"},"from":{"app":"im.customer","clientType":"android",)"
         R"("pin":"cust1"},"id":"in-16","mid":5016,"quote_msg":{"b_flag":2,"b_status":1,)"
         R"("body":{"content":"question 12","type":"text"},"from":{"app":"im.customer",)"
         R"("clientType":"android","pin":"cust1"},"id":"in-12","mid":5012,"timestamp":1700000000120,)"
         R"("to":{"app":"vi.ridiru","pin":"waiter"},"type":"chat_message"},"timestamp":1700000000160,)"
         R"("to":{"app":"vi.ridiru","pin":"waiter"},"type":"chat_message"})"},
        {"system message",
         [&] {
             // The expected text of a system message has flags of 0 and an originType that the
             // packet does not name. Its data object is passed on as it came.
             return withNewBody(17, R"({"type":"sys","content":"The customer left the chat","flag":3,
                                        "data":{"reason":"left"},"chatinfo":{"venderId":"v1","sid":"s1"}})");
         },
         R"({"b_flag":0,"b_status":1,"body":{"content":"The customer left the chat",)"
         R"("data":{"reason":"left"},"flag":3,"originType":0,"type":"sys"},"from":{"app":"im.customer",)"
         R"("clientType":"android","pin":"cust1"},"id":"in-17","mid":5017,"timestamp":1700000000170,)"
         R"("to":{"app":"vi.ridiru","pin":"waiter"},"type":"chat_message"})"},
    };

    // With the chat info switched off the text goes without it.
    const ShownCase hidden = {"text with its chatinfo switched off", [&] { return text(18); },
                              R"({"b_flag":2,"b_status":1,"body":{"content":"question 18",)"
                              R"("type":"text"},"from":{"app":"im.customer","clientType":"android",)"
                              R"("pin":"cust1"},"id":"in-18","mid":5018,"timestamp":1700000000180,)"
                              R"("to":{"app":"vi.ridiru","pin":"waiter"},"type":"chat_message"})"};

    makeHub(4);
    startReceiving();
    const std::string chatId = openChat("im.customer", "cust1");
    loadFirstPage(chatId);
    ASSERT_EQ(0u, page.waitFor("first").messages.size());
    // Pushes the given cases without waiting in between, so they can be received as one batch,
    // then waits until the page has them all and compares each by its id. The order and number of
    // the append events do not matter here.
    const auto shownFor = [&](const std::vector<const ShownCase*>& batch) {
        std::vector<std::string> ids;
        for (const ShownCase* c : batch) {
            const Json::Value packet = c->packet();
            ids.push_back(packet["id"].asString());
            server->push(packet);
        }
        std::map<std::string, std::string> shown;
        EXPECT_TRUE(testsupport::pumpUntil([&] {
            shown = appendedTexts(page);
            // Asks for presence only. The comparison of the texts follows after the wait, so a
            // wrong text fails with the name of its case instead of a time limit.
            return std::all_of(ids.begin(), ids.end(), [&](const std::string& id) { return shown.count(id) > 0; });
        }, 15000));
        for (std::size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(batch[i]->shown, shown[ids[i]]) << batch[i]->name;
    };
    std::vector<const ShownCase*> batch;
    for (const ShownCase& c : cases)
        batch.push_back(&c);
    shownFor(batch);
    // Changed only after the first batch has been shown and compared. From here on the texts go
    // out without chatinfo, which the single case pushed next checks.
    logicDelegate.rollback = true;
    shownFor({&hidden});
}

// The last message and reply state a received batch reports for its session are what
// the stored messages give when read back, whatever the batch holds: its newest message
// hidden, revoked in the batch (shown as the revoke), older than one stored before,
// sharing its time with another, or the agent's message that is no answer; with the
// chat open (what came is read, the reply state alone tells) and closed.
TEST_F(ChatLogicReceive, ABatchReportsTheLastMessageTheStoredMessagesGive)
{
    const u64 base = 1700000000000ull;
    // The clock stands one hour after the messages, which are a few milliseconds apart, so they
    // all lie in the past for the chat logic.
    testsupport::SetClock clock(base + 3600000);
    const std::string pin = "cust1";
    const std::string sessionID = "v1|4|im.customer|" + pin;
    // The arguments are number, mid and offset from base in milliseconds. The cases below can then
    // be read as triples: customer(2, 102, 20) is cust1-2 with mid 102 at base + 20.
    auto customer = [&](int k, u64 mid, u64 at) { return incoming(pin, k, mid, base + at); };
    auto agent = [&](int k, u64 mid, u64 at) {
        chat::ChatMessageModel answer = incoming(pin, k, mid, base + at);
        answer.direction = chat::DirectionOut;
        answer.senderAppID = "vi.ridiru";
        answer.senderPin = "waiter";
        return answer;
    };
    auto hidden = [&](int k, u64 mid, u64 at) {
        chat::ChatMessageModel message = customer(k, mid, at);
        // The flag is added to those the message has. A message with it is stored, but is not to
        // be reported as the last one.
        message.msgFlag |= chat::MsgFlag::Mt60;
        return message;
    };
    auto noAnswer = [&](int k, u64 mid, u64 at) {
        chat::ChatMessageModel message = agent(k, mid, at);
        message.msgFlag |= chat::MsgFlag::Mt3;
        return message;
    };
    // The revoke gets the number 100 + k, so its own id, cust1-103 for message 3, does not collide
    // with that of a message. extraStr0 names the message it takes back.
    auto revokeOf = [&](int k, u64 mid, u64 at) {
        chat::ChatMessageModel revoke = incoming(pin, 100 + k, mid, base + at);
        revoke.contentType = chat::ContentSystem;
        revoke.extraVal1 = 1;
        revoke.extraStr0 = pin + "-" + std::to_string(k);
        revoke.revokePin = pin;
        return revoke;
    };
    struct Case
    {
        const char* name;
        // When this list is empty no batch is sent ahead, and the batch under test meets a session
        // that is not stored yet.
        std::vector<chat::ChatMessageModel> before; // a batch stored first
        std::vector<chat::ChatMessageModel> batch;
        std::vector<chat::ChatMessageModel> revokes;
        std::string last;    // msgID reported for the batch
        // Checked only in the runs with an open chat. The closed runs rely on the comparison with
        // the refresh.
        bool awaitedWhenOpen; // its reply state with the chat open
    };
    // Newest goes by time and then by mid. A customer's message at 20 does not displace an answer
    // stored at 50. With equal times of 20 the stored mid 201 wins over 102, and in the last case
    // 103 wins over 102 although 102 stands later in the batch.
    const std::vector<Case> cases = {
        {"newest customer message", {agent(1, 101, 10)}, {customer(2, 102, 20), customer(3, 103, 30)}, {},
         pin + "-3", true},
        {"newest is the agent's answer", {customer(1, 101, 10)}, {customer(2, 102, 20), agent(3, 103, 30)}, {},
         pin + "-3", false},
        {"newest is the agent's message that is no answer", {agent(1, 101, 10)},
         {customer(2, 102, 20), noAnswer(3, 103, 30)}, {}, pin + "-3", true},
        {"newest hidden", {}, {customer(1, 101, 10), agent(2, 102, 20), hidden(3, 103, 30)}, {}, pin + "-2", false},
        {"newest revoked in the batch", {customer(1, 101, 10)}, {agent(2, 102, 20), customer(3, 103, 30)},
         {revokeOf(3, 104, 40)}, pin + "-3", false},
        {"older than an answer stored before", {agent(1, 201, 50)}, {customer(2, 102, 20)}, {}, pin + "-1", false},
        {"same time as a stored one of a later mid", {agent(1, 201, 20)}, {customer(2, 102, 20)}, {}, pin + "-1",
         false},
        {"two of the batch at one time", {}, {customer(1, 101, 10), agent(3, 103, 20), customer(2, 102, 20)}, {},
         pin + "-3", false},
    };
    logictest::PageListener pages;
    // The eight cases run with the chat open and again with it closed. Each run has a directory
    // and a logic of its own, so no stored session carries over from one to the next.
    for (const bool open : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (open ? ", open" : ", closed"));
            QTemporaryDir dir;
            LastMessageDelegate lastMessages;
            auto logic = std::make_shared<chat::ChatLogicPrivate>(4, network, nullptr, serializer, &lastMessages,
                                                                 chat::ChatLogicSettings());
            logic->queue()->sync([&] {
                logic->changeCurrentUser("vi.ridiru", "waiter", 0, dir.path().toStdString(), nullptr);
                // A closed chat simply has no context: the job ends after the user has been set,
                // and the session exists only in the store.
                if (!open)
                    return;
                auto* chat = new chat::ChatContext();
                chat->owner = &pages;
                chat->chatId = "chat-last";
                chat->venderID = "v1";
                chat->sessionType = 4;
                chat->ownerType = 1;
                chat->ownerAppID = "im.customer";
                chat->ownerPin = pin;
                logic->addChatContext(chat);
            });
            auto cacheOf = [&](const std::vector<chat::ChatMessageModel>& messages,
                               const std::vector<chat::ChatMessageModel>& revokes) {
                auto cache = customerPart(pin);
                cache->messages = messages;
                cache->revokes = revokes;
                return cache;
            };
            if (!c.before.empty())
                logic->queue()->sync([&] { logic->receiveMessages({cacheOf(c.before, {})}); });
            logic->queue()->sync([&] { logic->receiveMessages({cacheOf(c.batch, c.revokes)}); });
            logic->queue()->sync([] {});
            std::vector<std::string> reported = lastMessages.last()[sessionID];
            ASSERT_FALSE(reported.empty());
            const std::string fromBatch = reported.back();
            // The report begins with the message id, followed by a space, so the part before the
            // first space is the id.
            EXPECT_EQ(fromBatch.substr(0, fromBatch.find(' ')), c.last);
            if (open) {
                // With the chat open what came is read, so unread must be 0 and the reply state
                // stands alone. It is looked for as one piece of text, so the digit cannot be
                // taken from another field.
                EXPECT_NE(fromBatch.find(std::string(" unread 0 reply ") + (c.awaitedWhenOpen ? "1" : "0")),
                          std::string::npos)
                    << fromBatch;
            }
            // The same refresh with nothing in hand reads the stored messages.
            logic->queue()->sync([&] {
                std::shared_ptr<chat::LocalSessionModel> session = logic->storage()->sessionWithID(sessionID);
                ASSERT_TRUE(session);
                // The refresh is asked for by session number, with no message passed along, so its
                // report has to come from the stored rows. Comparing the full line covers the
                // unread count, the mention and the read mark as well.
                logic->chatProcessor()->refreshRecentSession(session->sessionNumber, std::string(), true);
            });
            reported = lastMessages.last()[sessionID];
            EXPECT_EQ(reported.back(), fromBatch);
            // The same closing order as in the runs above: drain the queue, let the logic go, give
            // the event loop a moment, and only then leave the scope of the delegate and
            // directory.
            logic->queue()->sync([] {});
            logic.reset();
            testsupport::pumpFor(20);
        }
    }
}

// The chat service ends as its chat logic begins to store a customer's message (the
// core's last owner let go on that queue, and the service's end quits the module there):
// the quit does not wait for the job it is called from, and the rest of that job, the
// batch's end among it, reports to nobody instead of to the service that is gone.
TEST_F(ChatLogicReceive, ADelegateEndingInsideABatchGetsNothingMore)
{
    // A delegate that ends the chat module from inside the start of a batch and then notes
    // whatever is still reported. It overrides the reports a batch can lead to, and each passes
    // through heard().
    class EndingDelegate : public logictest::LogicDelegate
    {
    public:
        using logictest::LogicDelegate::performance;

        void receivingBatch(bool begins) override
        {
            // exchange() lets only the first batch quit the module. A batch that begins after that
            // is noted like any other report.
            if (begins && !quitting.exchange(true)) {
                // The weak pointer is locked only for the quit, so the delegate holds the module
                // no longer than the call takes. A module already gone is passed over.
                if (std::shared_ptr<chat::ChatModule> owner = module.lock())
                    owner->quit();
                // Set after quit() has returned. Reports that come while quit() is at work are not
                // counted; those after it are.
                ended = true;
                return;
            }
            heard(begins ? "a batch begins" : "a batch ends");
        }
        void updateLastMessage(const chat::LocalSessionModel&, const chat::ChatMessageModel&,
                               const chat::LastMessageOption&) override
        {
            heard("last message");
        }
        void querySessionStatus(const chat::LocalSessionModel&, const chat::ChatMessageModel&) override
        {
            heard("session status");
        }
        void recvMessagePointer(const std::string&, const std::string&, const std::string&, const std::string&,
                                const std::string&, bool) override
        {
            heard("received message");
        }
        void databasePerformance(int state) override { heard("database " + std::to_string(state)); }
        void performance(const std::string& kind, bool, const std::string&) override { heard(kind); }
        void performance(std::string, const std::string& kind, const std::string&) override { heard(kind); }

        std::vector<std::string> heardAfterTheEnd() const
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            return m_heard;
        }

        // Weak, as the module is given a pointer to this delegate and a strong one back would keep
        // the module alive past the test's own release of it.
        std::weak_ptr<chat::ChatModule> module;
        // Two flags mark the two sides of quit(): quitting that it has been called, ended that it
        // has returned. The time between them is how the test tells whether the call was blocked.
        std::atomic<bool> quitting{false};
        std::atomic<bool> ended{false};

    private:
        // Drops whatever comes before the end, since those reports are in order. The flag is
        // atomic and is read without the lock, which guards only the list.
        void heard(const std::string& report)
        {
            if (!ended.load())
                return;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_heard.push_back(report);
        }

        mutable std::mutex m_mutex;
        std::vector<std::string> m_heard;
    };
    // A quit that waited for the job calling it would hang far past the wait below.
    ConcurrentQueue::setQuitWaitMs(60000);
    auto ending = std::make_shared<EndingDelegate>();
    // The module takes the plain pointer of the delegate, so the shared pointer beside it has to
    // last until the module and its logic are gone.
    auto module = std::make_shared<chat::ChatModule>(client, ending.get());
    ending->module = module;
    // A weak pointer, so that its expiry shows when the logic has really gone. A strong one would
    // keep it alive and the wait below could not end.
    const std::weak_ptr<chat::ChatLogic> logic = module->addChatLogic(4);
    // The module takes the pin before the app, the other way round from the changeCurrentUser() of
    // the chat logic used in other tests.
    module->changeCurrentUser("waiter", "vi.ridiru", 1, userDir.path().toStdString(), nullptr);
    server->push(customerText(1, 1700000000000ull));

    const bool quitting = testsupport::pumpUntil([&] { return ending->quitting.load(); }, 15000);
    // Asked only if the quit was reached. The 15 seconds lie well below the quit wait of 60 set
    // above, so a quit that blocks shows as ended still being false.
    const bool ended = quitting && testsupport::pumpUntil([&] { return ending->ended.load(); }, 15000);
    // Either way the job is let finish before the delegate goes.
    if (quitting && !ended)
        testsupport::pumpUntil([&] { return ending->ended.load(); }, 200000);
    // Put back before the first assertion that can leave the test, so that the long wait does not
    // stay on for the tests after it.
    ConcurrentQueue::setQuitWaitMs(10000);
    ASSERT_TRUE(quitting) << "the batch never began";
    EXPECT_TRUE(ended) << "the quit from inside the chat logic's job waited for that job";
    // The logic's jobs hold it: once it is gone, the job that quit has run to its end.
    module.reset();
    // After this no job of the logic is left that could still report, so the list read next is
    // complete.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return logic.expired(); }, 15000));
    const std::vector<std::string> heard = ending->heardAfterTheEnd();
    EXPECT_TRUE(heard.empty()) << heard.size() << " report(s) after the end, the first: "
                               << (heard.empty() ? std::string() : heard.front());
}

// The chat module's receive queue is handing a batch over (the consultations told first)
// when the module's owner lets it go on another thread: the module's end waits for that
// job, which finishes on a whole module.
TEST_F(ChatLogicReceive, ABatchBeingHandedOverWhenTheChatModuleGoesFinishesOnAWholeModule)
{
    // Lets the test decide what happens while the receive queue tells of the consultations, which
    // it does before it hands the batch on. An empty function makes the call do nothing.
    class HoldingDelegate : public logictest::LogicDelegate
    {
    public:
        void receivedConsultMessages(const std::vector<std::shared_ptr<chat::ConsultationParameter>>&) override
        {
            if (onConsultations)
                onConsultations();
        }
        std::function<void()> onConsultations;
    };
    // Shared between the test's thread and the job that is handing over, and owned by both through
    // a shared pointer, so it lasts as long as either needs it.
    struct Race
    {
        std::atomic<bool> handingOver{false};
        std::atomic<bool> handedOver{false};
        std::weak_ptr<chat::ChatModule> module;
    };
    auto race = std::make_shared<Race>();
    auto moduleDelegate = std::make_shared<HoldingDelegate>();
    moduleDelegate->onConsultations = [race] {
        // Tells the test that the job is now inside the delegate. Only then does the test let the
        // module go, so the two are certain to overlap.
        race->handingOver = true;
        // Until the owner has let the module go, then a little longer: time for its end
        // to release its parts while the batch has still to reach them.
        for (int i = 0; i < 15000 && !race->module.expired(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The weak pointer expires as soon as the last owner lets go, before the module's
        // destructor has done its work. This pause therefore falls into the time in which the
        // destructor is running.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        race->handedOver = true;
    };
    auto module = std::make_shared<chat::ChatModule>(client, moduleDelegate.get());
    race->module = module;
    const std::weak_ptr<chat::ChatLogic> logic = module->addChatLogic(4);
    module->changeCurrentUser("waiter", "vi.ridiru", 1, userDir.path().toStdString(), nullptr);
    server->push(customerText(1, 1700000000000ull));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return race->handingOver.load(); }));

    // The owner's release, on the test's own thread while the job is still held in the delegate.
    // It must not return before that job has finished.
    module.reset();
    // Read directly after the release and without a wait, since a wait would also accept a module
    // that went first and a job that finished later.
    EXPECT_TRUE(race->handedOver) << "the chat module ended under the job handing its batch over";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return race->handedOver.load(); }));
    // The batch went on to the chat logic's queue, whose jobs hold the logic and call the
    // delegate: the delegate goes once they have.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return logic.expired(); }));
}
