// The notice module against the stand-in, each beside a bare baseline in the same run:
// a burst of 1,000 notices pushed, stored and acknowledged (100 acknowledgements of
// ten), beside the same packets observed on the same client, inserted with one
// prepared statement in one transaction and acknowledged alike; and the walk of the
// first 20 pages of 10,000 stored notices to a listener, beside the same 20 queries on
// raw prepared sqlite3 turned into the same JSON. Run by hand:
//   vorq_notice_bench --benchmark_min_time=1
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_notice/INoticeDelegate.h"
#include "vorq_notice/NoticeContext.h"
#include "vorq_notice/NoticeMessage.h"
#include "vorq_notice/NoticeModule.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// These counts are tied together. sendAcks() puts ten notices in a packet, so a burst of 1,000
// makes the 100 packets of kAcksPerBurst; a burst of 1,005 would make 101 while the division still
// gives 100. kStored is filled in steps of kBurst, so it has to stay a multiple of it.
const int kBurst = 1000;
const int kAcksPerBurst = kBurst / 10;
const int kStored = 10000;
const int kPages = 20;
const u64 kBaseTime = 1700000000000ULL;
// The module's flush window is a wait, not work: kept short here.
const u64 kFlushMs = 1;

class QuietDelegate : public notice::INoticeDelegate
{
public:
    void recvNotice(const notice::NoticeMessage& notice) override { benchmark::DoNotOptimize(notice.mid); }
    void recvOrderStatusNotice(const std::string&) override {}
};

// The stand-in and an agent's client on it.
struct StandIn
{
    // The client is made from a server that is already running. On the way out the connection is
    // closed first, then the members go in reverse order, so the server outlives this reference to
    // its client.
    StandIn()
    {
        server.start();
        client = testsupport::agentClient(server);
    }
    ~StandIn()
    {
        if (client)
            client->closeConnect();
    }

    // Pushes notices [first, first + count), each of its own time.
    void push(int first, int count)
    {
        // The number i fixes the whole notice: push(1000, 1000) makes ids n1000 to n1999 with mids
        // 1001 to 2000 and times from kBaseTime + 1000 on. Ranges must not overlap within a run,
        // since RawNotices::store() skips an id it already holds.
        Json::Value pushes(Json::arrayValue);
        for (int i = first; i < first + count; ++i) {
            Json::Value push(Json::objectValue);
            push["type"] = "unified_notice_message";
            push["id"] = "n" + std::to_string(i);
            push["mid"] = Json::UInt64(i + 1);
            push["from"]["app"] = "notice";
            push["from"]["pin"] = "platform";
            Json::Value& body = push["body"];
            body["title"] = "订单提醒 " + std::to_string(i);
            body["content"] = "您有一笔新的订单待处理，请及时查看。";
            body["time"] = Json::UInt64(kBaseTime + u64(i));
            body["noticeId"] = Json::UInt64(i + 1);
            pushes.append(push);
        }
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(pushes);
        server.answerAs("/notice/push", exchange);
    }

    bool waitForPackets(std::size_t count)
    {
        // The count is a total, not an increase, so callers read receivedCount() before they push
        // and add what they expect. False means that the total was not reached within 60 seconds.
        return server.waitUntil([&] { return server.receivedCount() >= count; }, 60000);
    }

    devserver::DevServer server;
    std::shared_ptr<TCPClient> client;
};

// A notice module of a user in a folder of its own, on the stand-in's client.
struct ModuleOnStandIn : StandIn
{
    ModuleOnStandIn()
        : module(std::make_shared<notice::NoticeModule>(client, &delegate, kFlushMs))
    {
        // The base class has already connected the client when the module is built on it. The
        // user's data goes to the temporary folder, so each run of a benchmark starts with an
        // empty one.
        module->didChangeUser("vi.ridiru", "waiter", true, folder.path().toStdString());
    }
    ~ModuleOnStandIn() { module->quitNotice(); }

    // The order of declaration matters: the module is given the delegate's address, so the
    // delegate is declared before it and destroyed after it. The folder likewise stays until the
    // module's reference is gone.
    QTemporaryDir folder;
    QuietDelegate delegate;
    std::shared_ptr<notice::NoticeModule> module;
};

// Each iteration: a burst of new notices, until all its acknowledgements arrived.
void runBursts(benchmark::State& state, StandIn& standIn)
{
    // The number runs on across iterations, so each burst has new ids and is really inserted. The
    // table therefore grows during a run: the third burst goes onto 2,000 rows.
    int next = 0;
    for (auto _ : state) {
        // Read before the push: an acknowledgement that arrived in between would otherwise be part
        // of the base, and the wait would ask for one packet too many. With 5 packets received so
        // far, the wait ends at 105.
        const std::size_t expected = standIn.server.receivedCount() + kAcksPerBurst;
        standIn.push(next, kBurst);
        next += kBurst;
        if (!standIn.waitForPackets(expected)) {
            state.SkipWithError("the acknowledgements did not come");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}

void BM_NoticeBurst_Module(benchmark::State& state)
{
    ModuleOnStandIn standIn;
    runBursts(state, standIn);
}
// Real time is measured because the benchmark's own thread spends the iteration waiting for
// packets, which its CPU time would hardly show.
BENCHMARK(BM_NoticeBurst_Module)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bare way: the packets' fields straight into prepared inserts, the acknowledgements
// built by hand.
class RawNotices
{
public:
    // The path must name a new database, as the CREATE statements have no IF NOT EXISTS. They also
    // have to run before the three statements are prepared, because sqlite3 resolves table and
    // column names at that point.
    explicit RawNotices(const std::string& path)
    {
        sqlite3_open(path.c_str(), &m_db);
        sqlite3_exec(m_db,
                     "CREATE TABLE NoticeMessage (pType INTEGER, type INTEGER, nType INTEGER, sourece INTEGER, "
                     "senderApp TEXT, sender TEXT, msgID TEXT, mid INTEGER, title TEXT, content TEXT, url TEXT, "
                     "extend TEXT, jsonData TEXT, timestamp INTEGER, isRead INTEGER, isRemoved INTEGER, "
                     "noticeId INTEGER);"
                     "CREATE INDEX IDX_NM_msgID ON NoticeMessage (msgID);"
                     "CREATE INDEX IDX_NM_page ON NoticeMessage (isRemoved,timestamp,mid);",
                     nullptr, nullptr, nullptr);
        // The constants among the values shift the numbering: parameter 1 is the second column,
        // type, parameter 12 is the fourteenth, timestamp, and parameter 13 the last, noticeId.
        // store() binds by these numbers.
        sqlite3_prepare_v2(m_db,
                           "INSERT INTO NoticeMessage VALUES (2,?,?,?,?,?,?,?,?,?,?,?,'',?,0,0,?)", -1, &m_insert,
                           nullptr);
        sqlite3_prepare_v2(m_db, "SELECT 1 FROM NoticeMessage WHERE msgID=?", -1, &m_find, nullptr);
        // The position is a pair of timestamp and mid, with mid deciding between notices of the
        // same time, so a page neither repeats nor drops rows that share a timestamp. IDX_NM_page
        // holds the same columns in the same order.
        sqlite3_prepare_v2(m_db,
                           "SELECT pType,title,content,url,extend,isRead,timestamp,msgID,mid FROM NoticeMessage "
                           "WHERE isRemoved=0 AND (timestamp<? OR (timestamp=? AND mid<?)) "
                           "ORDER BY timestamp DESC,mid DESC LIMIT 20",
                           -1, &m_page, nullptr);
    }
    ~RawNotices()
    {
        // Statements go before the connection: sqlite3_close() refuses to close while one of them
        // is still open.
        sqlite3_finalize(m_insert);
        sqlite3_finalize(m_find);
        sqlite3_finalize(m_page);
        sqlite3_close(m_db);
    }

    void store(const std::vector<std::shared_ptr<TCPPacket>>& packets)
    {
        // One transaction for the whole list, as a commit per row would dominate the time. The
        // lookup by msgID also sees rows inserted earlier in it, so an id that comes twice in the
        // list is stored once.
        sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& packet : packets) {
            const std::string id = packet->id;
            sqlite3_bind_text(m_find, 1, id.data(), int(id.size()), SQLITE_TRANSIENT);
            const bool known = sqlite3_step(m_find) == SQLITE_ROW;
            // Reset before the result is acted on, so that the continue below leaves the statement
            // ready too; sqlite3 rejects a bind on a statement that is still being stepped.
            sqlite3_reset(m_find);
            if (known)
                continue;
            // The reference is const, so a missing field reads as JSON null and adds nothing to
            // the packet: numbers become 0 and texts empty. The packets of BM_NoticePages_Raw,
            // which have no type or noticeId, are stored that way.
            const Json::Value& body = packet->body;
            const std::string title = body["title"].asString();
            const std::string content = body["content"].asString();
            sqlite3_bind_int(m_insert, 1, body["type"].asInt());
            sqlite3_bind_int(m_insert, 2, body["nType"].asInt());
            sqlite3_bind_int(m_insert, 3, body["source"].asInt());
            sqlite3_bind_text(m_insert, 4, packet->from.app.data(), int(packet->from.app.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(m_insert, 5, packet->from.pin.data(), int(packet->from.pin.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(m_insert, 6, id.data(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(m_insert, 7, sqlite3_int64(packet->mid));
            sqlite3_bind_text(m_insert, 8, title.data(), int(title.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(m_insert, 9, content.data(), int(content.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(m_insert, 10, "", 0, SQLITE_STATIC);
            sqlite3_bind_text(m_insert, 11, "", 0, SQLITE_STATIC);
            sqlite3_bind_int64(m_insert, 12, sqlite3_int64(body["time"].asUInt64()));
            sqlite3_bind_int64(m_insert, 13, sqlite3_int64(body["noticeId"].asUInt64()));
            sqlite3_step(m_insert);
            sqlite3_reset(m_insert);
        }
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }

    // One page before the position, as the page JSON; moves the position.
    Json::Value page(u64& timestamp, u64& mid)
    {
        // The caller's position is both input and output. With n0 to n9999 stored and a start
        // above them, the first page is n9999 down to n9980 and leaves the position at n9980, so
        // the next one begins with n9979. An empty page leaves the position as it was.
        Json::Value notices(Json::arrayValue);
        sqlite3_bind_int64(m_page, 1, sqlite3_int64(timestamp));
        sqlite3_bind_int64(m_page, 2, sqlite3_int64(timestamp));
        sqlite3_bind_int64(m_page, 3, sqlite3_int64(mid));
        while (sqlite3_step(m_page) == SQLITE_ROW) {
            Json::Value notice(Json::objectValue);
            // Column numbers follow the SELECT: 4 is extend, so isRead is 5, and 8 is the mid that
            // only moves the position. The texts can be taken as C strings because store() binds a
            // value, if an empty one, to each of these columns.
            notice["pType"] = sqlite3_column_int(m_page, 0);
            notice["title"] = reinterpret_cast<const char*>(sqlite3_column_text(m_page, 1));
            notice["content"] = reinterpret_cast<const char*>(sqlite3_column_text(m_page, 2));
            notice["url"] = reinterpret_cast<const char*>(sqlite3_column_text(m_page, 3));
            notice["isRead"] = sqlite3_column_int(m_page, 5);
            notice["timestamp"] = Json::UInt64(sqlite3_column_int64(m_page, 6));
            notice["id"] = reinterpret_cast<const char*>(sqlite3_column_text(m_page, 7));
            timestamp = u64(sqlite3_column_int64(m_page, 6));
            mid = u64(sqlite3_column_int64(m_page, 8));
            notices.append(notice);
        }
        sqlite3_reset(m_page);
        return notices;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_find = nullptr;
    sqlite3_stmt* m_page = nullptr;
};

void sendAcks(TCPClient& client, const std::vector<std::shared_ptr<TCPPacket>>& packets)
{
    // The last group may be short: 25 packets make groups of 10, 10 and 5. If no packet can be
    // made, the rest is not sent and the waiting benchmark ends by its timeout.
    for (std::size_t first = 0; first < packets.size(); first += 10) {
        auto ack = client.makePacket("msg_receive_ack");
        if (!ack)
            return;
        ack->body = Json::Value(Json::arrayValue);
        for (std::size_t i = first; i < std::min(packets.size(), first + 10); ++i) {
            Json::Value item(Json::objectValue);
            item["app"] = packets[i]->from.app;
            item["sender"] = packets[i]->from.pin;
            item["id"] = packets[i]->id;
            item["mid"] = Json::UInt64(packets[i]->mid);
            ack->body.append(item);
        }
        client.sendRequest(ack);
    }
}

void BM_NoticeBurst_Raw(benchmark::State& state)
{
    StandIn standIn;
    QTemporaryDir folder;
    // The observer captures by value, so these shared pointers keep the database, the mutex and
    // the list alive for as long as the client holds the callback.
    auto raw = std::make_shared<RawNotices>(folder.filePath("raw.db").toStdString());
    auto mutex = std::make_shared<std::mutex>();
    auto received = std::make_shared<std::vector<std::shared_ptr<TCPPacket>>>();
    // Weak, because the client holds the observer: a strong pointer in the callback would form a
    // cycle and keep the client alive. Once the client is gone, the acknowledgements are simply
    // left out.
    std::weak_ptr<TCPClient> weakClient = standIn.client;
    int owner = 0;
    standIn.client->observe(
        "unified_notice_message",
        [=](std::shared_ptr<TCPPacket> packet) {
            std::vector<std::shared_ptr<TCPPacket>> burst;
            {
                // The lock covers the collecting alone. Packets 1 to 999 are put aside; the
                // 1,000th takes the list, leaving it empty for the next burst, and stores it
                // unlocked. Two stores do not meet, since runBursts() pushes again only after the
                // acknowledgements, which follow the commit.
                std::lock_guard<std::mutex> lock(*mutex);
                received->push_back(packet);
                if (received->size() < std::size_t(kBurst))
                    return;
                burst.swap(*received);
            }
            raw->store(burst);
            if (auto client = weakClient.lock())
                sendAcks(*client, burst);
        },
        &owner);
    runBursts(state, standIn);
    // The address of owner is the key of the registration, so it is removed while the local
    // variable still exists.
    standIn.client->unobserve("unified_notice_message", &owner);
}
BENCHMARK(BM_NoticeBurst_Raw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NoticePages_Module(benchmark::State& state)
{
    ModuleOnStandIn standIn;
    notice::NoticeModule* module = standIn.module.get();
    // Filled in ten bursts before timing starts, each awaited by its 100 acknowledgements, so the
    // walk is not measured against notices still on their way.
    for (int first = 0; first < kStored; first += kBurst) {
        const std::size_t expected = standIn.server.receivedCount() + kAcksPerBurst;
        standIn.push(first, kBurst);
        if (!standIn.waitForPackets(expected)) {
            state.SkipWithError("the stored notices were not all acknowledged");
            return;
        }
    }
    // The pages arrive on the main thread; the loop ends with the last one.
    struct Walk
    {
        // pages counts on across iterations and target moves ahead of it: after 40 pages the next
        // target is 60. The callbacks share ownership of this state, so a page that comes late
        // still finds it.
        int pages = 0;
        int target = 0;
        QEventLoop* loop = nullptr;
    };
    auto walk = std::make_shared<Walk>();
    auto context = std::make_shared<notice::NoticeContext>();
    context->id = "bench";
    const auto count = [walk](const Json::Value& notices, const std::string&) {
        benchmark::DoNotOptimize(notices.size());
        if (++walk->pages == walk->target && walk->loop)
            walk->loop->quit();
    };
    context->firstPageCallback = count;
    context->pullCallback = count;
    module->addChatContext(context);
    for (auto _ : state) {
        QEventLoop loop;
        walk->loop = &loop;
        walk->target = walk->pages + kPages;
        // The first page and 19 pulls make the 20. They are asked for before the loop runs, which
        // relies on the pages being delivered by the loop: a quit() before exec() would be lost.
        module->loadFirstPage("bench");
        for (int i = 1; i < kPages; ++i)
            module->pullDownRefresh("bench");
        // Ends a walk whose pages stay away; the count then falls short of the target and is
        // reported below. The loop is the timer's context, so a timer left from a finished
        // iteration dies with its loop.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        // Cleared before the local loop is destroyed, so a late page is counted without touching
        // it.
        walk->loop = nullptr;
        if (walk->pages != walk->target) {
            state.SkipWithError("the pages did not come");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPages * 20);
}
BENCHMARK(BM_NoticePages_Module)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NoticePages_Raw(benchmark::State& state)
{
    QTemporaryDir folder;
    RawNotices raw(folder.filePath("raw.db").toStdString());
    std::vector<std::shared_ptr<TCPPacket>> packets;
    // The same ids, mids, senders and times as StandIn::push() makes, but built in memory and
    // stored directly, as only the reading is timed here.
    for (int i = 0; i < kStored; ++i) {
        auto packet = std::make_shared<TCPPacket>();
        packet->id = "n" + std::to_string(i);
        packet->mid = u64(i + 1);
        packet->from.app = "notice";
        packet->from.pin = "platform";
        packet->body["title"] = "订单提醒 " + std::to_string(i);
        packet->body["content"] = "您有一笔新的订单待处理，请及时查看。";
        packet->body["time"] = Json::UInt64(kBaseTime + u64(i));
        packets.push_back(packet);
    }
    raw.store(packets);
    for (auto _ : state) {
        // The largest value of a signed 64-bit integer, above any stored position. All 64 bits set
        // would turn into -1 in the cast for sqlite3, and the page would be empty.
        u64 timestamp = ~0ULL >> 1;
        u64 mid = ~0ULL >> 1;
        for (int i = 0; i < kPages; ++i) {
            Json::Value page = raw.page(timestamp, mid);
            benchmark::DoNotOptimize(page.size());
        }
    }
    state.SetItemsProcessed(state.iterations() * kPages * 20);
}
BENCHMARK(BM_NoticePages_Raw)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
