// The waiter network and tables beside their bare baselines in the same run:
// 10,000 black-list events pushed by the stand-in on loopback to the listener on the
// "waiter" queue, beside the same pushes to a bare TCPClient::observe handler; and
// the replacement of 5,000 quick-reply phrases in waiter.db, beside the same deletes
// and prepared inserts on raw sqlite3 in one transaction. Run by hand:
//   vorq_waiter_network_bench --benchmark_min_time=1
#include "common/StandIn.h"
#include "devserver/DevServer.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_waiter/FileStorage.h" // of tests/
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/inner/IWaiterNetworkListener.h"
#include "vorq_waiter/inner/WaiterNetwork.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// One iteration of a push benchmark sends this many events, and the same constant scales the item
// rate, so the figures stay per event when it is changed.
const int kPushes = 10000;
const int kPhrases = 5000;
// 5,000 phrases over 50 groups give 100 phrases in each group.
const int kGroups = 50;

// Counts deliveries from another thread; wakes the benchmark only at its target.
struct Counter
{
    std::mutex mutex;
    std::condition_variable cv;
    std::atomic<long long> count{0};
    std::atomic<long long> target{0};

    // Called on the delivering thread. fetch_add returns the count before the addition, so the + 1
    // gives this delivery's own number: with a target of 10,000, number 9,999 skips the mutex and
    // number 10,000 takes it and wakes the waiter.
    void add()
    {
        if (count.fetch_add(1) + 1 >= target.load()) {
            // Taking the mutex keeps the wake-up from falling between the waiter's check of the
            // count and its going to sleep, where it would be lost.
            std::lock_guard<std::mutex> lock(mutex);
            cv.notify_one();
        }
    }
    // n is a running total, not a number of further deliveries. Returns false when the total is
    // not reached within 60 seconds.
    bool waitFor(long long n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Stored under the mutex and before the count is first checked. A delivery that still
        // reads the older, lower target merely notifies once too often; one that reads the new
        // target notifies when it reaches it.
        target.store(n);
        return cv.wait_for(lock, std::chrono::seconds(60), [&] { return count.load() >= n; });
    }
};

class CountingListener : public waiter::IWaiterNetworkListener
{
public:
    void recvVenderInfo(const waiter::VenderModel&) override { }
    void recvSetStarredFlag(const waiter::CustomerModel&) override { }
    void recvCustomers(const std::vector<waiter::CustomerModel>&) override { }
    void recvSettingsResult(const std::string&, const std::string&) override { }
    void recvBlackList(int, const waiter::CustomerModel& customer) override
    {
        // Reading the converted customer through DoNotOptimize keeps the compiler from dropping
        // the access, matching what the bare observer does with the packet body.
        benchmark::DoNotOptimize(customer.appPin.size());
        delivered.add();
    }
    void recvIsOverShop(int) override { }
    void recvOverShopType(int) override { }
    void recvCallResult(int, const std::string&, const std::string&) override { }
    void recvSmsResult(int, const std::string&) override { }
    void recvRobotActivation(const std::string&) override { }
    void recvTodoReminder(int, const std::string&, const std::string&) override { }
    void recvAgentCreateTodo(const waiter::TodoTaskModel&) override { }
    void recvIncoming(const std::string&) override { }
    void notifyEncourageEvent() override { }
    void recvWaiterNoticeBanner(const std::string&) override { }
    void performanceReport(const std::string&, const std::string&) override { }

    // Grows for the whole life of the rig and is not set back between runs, so a benchmark has to
    // start from its present value.
    Counter delivered;
};

// One stand-in and one agent client for the run; the push benchmarks take turns
// observing "event_message" on it.
struct PushRig
{
    // Declared first and therefore destroyed last, after the client that is connected to it.
    devserver::DevServer server;
    std::shared_ptr<TCPClient> client;
    std::shared_ptr<SerialQueue> queue = std::make_shared<SerialQueue>("waiter");
    CountingListener listener;
    Json::Value packet;
    // Stays false when the server does not start or no client is obtained; both push benchmarks
    // check it before touching the client.
    bool ok = false;

    PushRig()
    {
        if (!server.start())
            return;
        client = testsupport::agentClient(server);
        // Both push benchmarks send this one packet, so the difference between them comes from the
        // receiving side and not from the payload.
        packet["type"] = "event_message";
        packet["id"] = "bench-black-list";
        packet["from"]["app"] = "vi.ridiru";
        packet["from"]["pin"] = "system";
        packet["body"]["type"] = "black_list";
        packet["body"]["subType"] = "add";
        packet["body"]["uid"]["app"] = "im.customer";
        packet["body"]["uid"]["pin"] = "Buyer123456";
        ok = client != nullptr;
    }
    static PushRig& get()
    {
        // Built at the first call, inside whichever push benchmark runs first and before its timed
        // loop, then shared by the later runs.
        static PushRig rig;
        return rig;
    }
};

void BM_PushesToTheWaiterListener(benchmark::State& state)
{
    PushRig& rig = PushRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    // The network is given a plain pointer to the listener, which lives in the static rig and so
    // outlasts this run's network.
    auto network = std::make_shared<waiter::WaiterNetwork>(rig.queue, rig.client, &rig.listener);
    // Has to come before the first push: the wait below depends on the listener being told of
    // every event.
    network->registerBroadcast();
    // The library calls this function several times with different iteration counts while the
    // listener's counter keeps growing. After a run of 3 iterations it stands at 30,000, so the
    // next run's first target must be 40,000, not 10,000.
    long long total = rig.listener.delivered.count.load();
    for (auto _ : state) {
        rig.server.pushMany(rig.packet, kPushes);
        total += kPushes;
        // Waiting for the whole batch in each iteration keeps batches from overlapping, so the
        // time covers sending through to the last delivery.
        if (!rig.listener.delivered.waitFor(total)) {
            state.SkipWithError("pushes missing");
            break;
        }
    }
    // This function's reference goes first; the empty synchronous task then returns only after the
    // work queued ahead of it, so the next benchmark does not start on top of this one's
    // leftovers.
    network.reset();
    rig.queue->sync([] {});
    state.SetItemsProcessed(state.iterations() * kPushes);
}
// Real time is used because the deliveries are handled on other threads while this one sleeps; its
// own CPU time would leave most of the work out.
BENCHMARK(BM_PushesToTheWaiterListener)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PushesToABareObserver(benchmark::State& state)
{
    PushRig& rig = PushRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    // The handler holds this local counter by reference, which is why the observer is taken off
    // again before the function returns.
    Counter delivered;
    // Only the address matters: it identifies the subscription for unobserve, and the value is not
    // read here.
    const int owner = 0;
    rig.client->observe(
        "event_message",
        [&delivered](std::shared_ptr<TCPPacket> packet) {
            benchmark::DoNotOptimize(packet->body.size());
            delivered.add();
        },
        &owner);
    // Starts at zero, unlike in the listener benchmark, because the counter is new in each call.
    long long total = 0;
    for (auto _ : state) {
        rig.server.pushMany(rig.packet, kPushes);
        total += kPushes;
        if (!delivered.waitFor(total)) {
            state.SkipWithError("pushes missing");
            break;
        }
    }
    rig.client->unobserve("event_message", &owner);
    state.SetItemsProcessed(state.iterations() * kPushes);
}
BENCHMARK(BM_PushesToABareObserver)->Unit(benchmark::kMillisecond)->UseRealTime();

std::vector<waiter::QRGroup> groups()
{
    std::vector<waiter::QRGroup> list;
    for (int g = 0; g < kGroups; ++g) {
        waiter::QRGroup group;
        group.qrType = 1;
        // Ids and positions start at 1, so g = 0 becomes group 1 and the last one group 50, the
        // same range that phrases() refers to.
        group.groupID = u64(g + 1);
        group.orderID = u64(g + 1);
        group.groupName = "售后分组 " + std::to_string(g);
        list.push_back(group);
    }
    return list;
}

std::vector<waiter::QRPhrase> phrases()
{
    std::vector<waiter::QRPhrase> list;
    for (int p = 0; p < kPhrases; ++p) {
        waiter::QRPhrase phrase;
        phrase.qrType = 1;
        // Phrases are dealt out to the groups in turn: p = 0 goes to group 1, p = 49 to group 50
        // and p = 50 to group 1 again.
        phrase.groupID = u64(p % kGroups + 1);
        phrase.groupOrder = phrase.groupID;
        phrase.phraseID = u64(p + 1);
        // The position rises once per full turn through the groups: p = 0 to 49 get 1, p = 50 gets
        // 2, so every group holds positions 1 to 100 without a gap or a repeat.
        phrase.orderID = u64(p / kGroups + 1);
        phrase.name = "Phrase " + std::to_string(p);
        phrase.content = "您好，您的订单已发货，预计两到三天送达，请注意查收。Order shipped, arriving in 2-3 days.";
        phrase.quickCode = "q" + std::to_string(p);
        list.push_back(phrase);
    }
    return list;
}

void BM_SaveQuickReply5000(benchmark::State& state)
{
    // Declared before the storage so that the directory is removed after the storage object is
    // gone.
    QTemporaryDir dir;
    waitertest::FileStorage storage;
    if (!storage.openIn(dir.path().toStdString())) {
        state.SkipWithError("waiter.db not opened");
        return;
    }
    // Both lists are built ahead of the loop, so the time covers the saving and not the making of
    // the strings.
    const std::vector<waiter::QRGroup> g = groups();
    const std::vector<waiter::QRPhrase> p = phrases();
    for (auto _ : state) {
        // The 1 matches the qrType of the rows built above. The first iteration writes into empty
        // tables; the later ones replace the 5,000 rows of the one before.
        if (!storage.saveQuickReply(1, g, p)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    storage.closeDatabase();
    state.SetItemsProcessed(state.iterations() * kPhrases);
}
BENCHMARK(BM_SaveQuickReply5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same tables, statements and transaction on raw sqlite3, as the library sets
// up its connections (WAL, synchronous NORMAL).
void BM_RawQuickReplyInserts5000(benchmark::State& state)
{
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    if (sqlite3_open((dir.path().toStdString() + "/raw.db").c_str(), &db) != SQLITE_OK) {
        state.SkipWithError("raw file not opened");
        return;
    }
    // The journal mode is set before any BEGIN because SQLite cannot switch to WAL inside a
    // transaction.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE QRGroup (qrType INTEGER, groupID INTEGER, groupName TEXT, orderID INTEGER);"
                 "CREATE TABLE QRPhrase (qrType INTEGER, groupID INTEGER, groupOrder INTEGER, phraseID INTEGER,"
                 " name TEXT, content TEXT, quickCode TEXT, orderID INTEGER, url TEXT, localName TEXT);",
                 nullptr, nullptr, nullptr);
    const std::vector<waiter::QRGroup> g = groups();
    const std::vector<waiter::QRPhrase> p = phrases();
    sqlite3_stmt* deleteGroups = nullptr;
    sqlite3_stmt* deletePhrases = nullptr;
    sqlite3_stmt* insertGroup = nullptr;
    sqlite3_stmt* insertPhrase = nullptr;
    // Prepared after the tables exist, since SQLite resolves table and column names while
    // preparing, and once for all iterations, so the loop does not pay for parsing SQL.
    sqlite3_prepare_v2(db, "DELETE FROM QRGroup WHERE qrType=?", -1, &deleteGroups, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM QRPhrase WHERE qrType=?", -1, &deletePhrases, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO QRGroup VALUES (?,?,?,?)", -1, &insertGroup, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO QRPhrase VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &insertPhrase, nullptr);
    // SQLITE_STATIC makes SQLite keep the pointer without copying the text. That holds here
    // because the strings belong to g and p, which stay unchanged until the statements are
    // finalised.
    const auto text = [](sqlite3_stmt* s, int i, const std::string& t) {
        sqlite3_bind_text(s, i, t.data(), int(t.size()), SQLITE_STATIC);
    };
    for (auto _ : state) {
        // One transaction spans 2 deletes, 50 group inserts and 5,000 phrase inserts, so there is
        // a single commit instead of one for each of the 5,052 statements.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (sqlite3_stmt* d : {deleteGroups, deletePhrases}) {
            sqlite3_bind_int(d, 1, 1);
            sqlite3_step(d);
            // A stepped statement must be reset before its parameters can be bound again.
            sqlite3_reset(d);
        }
        // The parameters are numbered from 1 in the column order of CREATE TABLE, as the INSERT
        // names no columns.
        for (const waiter::QRGroup& group : g) {
            sqlite3_bind_int(insertGroup, 1, group.qrType);
            sqlite3_bind_int64(insertGroup, 2, sqlite3_int64(group.groupID));
            text(insertGroup, 3, group.groupName);
            sqlite3_bind_int64(insertGroup, 4, sqlite3_int64(group.orderID));
            sqlite3_step(insertGroup);
            sqlite3_reset(insertGroup);
        }
        for (const waiter::QRPhrase& phrase : p) {
            sqlite3_bind_int(insertPhrase, 1, phrase.qrType);
            sqlite3_bind_int64(insertPhrase, 2, sqlite3_int64(phrase.groupID));
            sqlite3_bind_int64(insertPhrase, 3, sqlite3_int64(phrase.groupOrder));
            sqlite3_bind_int64(insertPhrase, 4, sqlite3_int64(phrase.phraseID));
            text(insertPhrase, 5, phrase.name);
            text(insertPhrase, 6, phrase.content);
            text(insertPhrase, 7, phrase.quickCode);
            sqlite3_bind_int64(insertPhrase, 8, sqlite3_int64(phrase.orderID));
            text(insertPhrase, 9, phrase.url);
            text(insertPhrase, 10, phrase.localName);
            sqlite3_step(insertPhrase);
            sqlite3_reset(insertPhrase);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Statements go before the connection: sqlite3_close refuses with SQLITE_BUSY while any is
    // still unfinalised.
    for (sqlite3_stmt* s : {deleteGroups, deletePhrases, insertGroup, insertPhrase})
        sqlite3_finalize(s);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kPhrases);
}
BENCHMARK(BM_RawQuickReplyInserts5000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
