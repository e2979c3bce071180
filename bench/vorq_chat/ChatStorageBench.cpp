// chat.db at the sizes an agent reaches: batches of received messages stored into
// stores of 100,000 and 1,000,000 messages, the first page and a pull-down page of a
// long session, and the lookups that read every message without an index. Each runs
// through chat::ChatStorage and, side by side, as the same SQL over bare sqlite3.
//
// The chat logic logs a write that takes more than 200 ms and reports one above
// 2000 ms; the batch benchmarks count the iterations above each.

#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_database/inner/TableRows.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const u64 kBaseTime = 1600000000000ull;
const u64 kHotSession = 1;
const int kRowsPerSession = 500;
const int kBuildChunk = 20000;

// The i-th message of a store: one in ten belongs to the long hot session, the rest
// spread over sessions of about 500 messages; one in 50,000 is still sending.
chat::ChatMessageModel storedMessage(u64 i, u64 sessions)
{
    chat::ChatMessageModel m;
    m.sessionNumber = i % 10 == 0 ? kHotSession : 2 + i % sessions;
    m.senderAppID = "im.customer";
    m.senderPin = "customer" + std::to_string(i % 997);
    m.senderClientType = "android";
    m.contentType = i % 7 == 0 ? chat::ContentImage : chat::ContentText;
    m.msgID = "msg-" + std::to_string(i) + "-4F1C2D3E5A6B";
    m.mid = 100000 + i;
    m.content = "{\"content\":\"customer message number " + std::to_string(i) +
                ", asking about an order and its delivery time\"}";
    m.direction = i % 3 == 0 ? chat::DirectionOut : chat::DirectionIn;
    m.status = i % 50000 == 25000 ? chat::StatusSending : chat::StatusSent;
    m.isRead = 1;
    m.msgFlag = 0x10;
    m.timestamp = kBaseTime + i * 10;
    m.sid = "sid-" + std::to_string(m.sessionNumber);
    m.chatInfo = "{\"venderId\":\"10001\",\"source\":\"pc\"}";
    return m;
}

class BenchStore
{
public:
    explicit BenchStore(u64 rows) : m_sessions(rows / kRowsPerSession), m_next(rows)
    {
        const std::string folder = m_root.path().toStdString() + "/chat/chat_4";
        QDir().mkpath(QString::fromStdString(folder));
        m_opened = storage.openDatabaseWithPath(folder, "bench-agent", false, {});
        std::vector<chat::ChatMessageModel> chunk;
        for (u64 i = 0; i < rows && m_opened; ++i) {
            chunk.push_back(storedMessage(i, m_sessions));
            if (chunk.size() == size_t(kBuildChunk) || i + 1 == rows) {
                m_opened = storage.insertMessages(chunk);
                chunk.clear();
            }
        }
        sqlite3_exec(storage.handle(), "PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
    }

    bool ready() const { return m_opened; }

    // A batch of new messages of the hot session, newer than everything stored.
    std::vector<chat::ChatMessageModel> nextBatch(int count)
    {
        std::vector<chat::ChatMessageModel> batch;
        for (int i = 0; i < count; ++i) {
            batch.push_back(storedMessage(m_next++, m_sessions));
            batch.back().sessionNumber = kHotSession;
        }
        return batch;
    }

    // A time in the middle of the hot session.
    u64 middleTime() const { return kBaseTime + m_next / 2 * 10; }

    chat::ChatStorage storage;

private:
    QTemporaryDir m_root;
    u64 m_sessions;
    u64 m_next;
    bool m_opened = false;
};

// Built once per run and size.
BenchStore& store(u64 rows)
{
    static std::map<u64, std::unique_ptr<BenchStore>> stores;
    std::unique_ptr<BenchStore>& entry = stores[rows];
    if (!entry)
        entry = std::make_unique<BenchStore>(rows);
    return *entry;
}

const Table_T<chat::ChatMessageModel>& messageTable(BenchStore& s)
{
    return *s.storage.tableFactory().tableByType<chat::ChatMessageModel>();
}

// --- The same statements over bare sqlite3 ------------------------------------------

void bindText(sqlite3_stmt* stmt, int index, const std::string& text)
{
    sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_STATIC);
}

void bindMessage(sqlite3_stmt* stmt, const chat::ChatMessageModel& m)
{
    int i = 1;
    sqlite3_bind_int64(stmt, i++, sqlite3_int64(m.sessionNumber));
    bindText(stmt, i++, m.senderAppID);
    bindText(stmt, i++, m.senderPin);
    bindText(stmt, i++, m.senderClientType);
    sqlite3_bind_int(stmt, i++, m.contentType);
    bindText(stmt, i++, m.msgID);
    sqlite3_bind_int64(stmt, i++, sqlite3_int64(m.mid));
    bindText(stmt, i++, m.content);
    bindText(stmt, i++, m.nativeID);
    sqlite3_bind_int(stmt, i++, m.direction);
    sqlite3_bind_int(stmt, i++, m.status);
    sqlite3_bind_int(stmt, i++, m.isRead);
    sqlite3_bind_int64(stmt, i++, sqlite3_int64(m.msgFlag));
    sqlite3_bind_int64(stmt, i++, sqlite3_int64(m.timestamp));
    sqlite3_bind_int64(stmt, i++, sqlite3_int64(m.revokeTimestamp));
    bindText(stmt, i++, m.revokePin);
    sqlite3_bind_int(stmt, i++, m.expireTime);
    sqlite3_bind_int64(stmt, i++, sqlite3_int64(m.fileSize));
    bindText(stmt, i++, m.sid);
    bindText(stmt, i++, m.chatInfo);
    bindText(stmt, i++, m.riskData);
    bindText(stmt, i++, m.recommendMsg);
    for (const std::string* s : {&m.extraStr0, &m.extraStr1, &m.extraStr2, &m.extraStr3, &m.extraStr4, &m.extraStr5})
        bindText(stmt, i++, *s);
    for (int v : {m.extraVal1, m.extraVal2, m.extraVal3, m.extraVal4, m.extraVal5})
        sqlite3_bind_int(stmt, i++, v);
    bindText(stmt, i++, m.localName);
    bindText(stmt, i++, m.localData);
    sqlite3_bind_int64(stmt, i++, sqlite3_int64(m.replyRoot));
    bindText(stmt, i++, m.replyInfo);
    sqlite3_bind_int(stmt, i++, m.isRemoved);
}

std::string textAt(sqlite3_stmt* stmt, int i)
{
    const unsigned char* text = sqlite3_column_text(stmt, i);
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(stmt, i)))
                : std::string();
}

// The columns in table order, as a select of every column lists them.
void readMessage(sqlite3_stmt* stmt, chat::ChatMessageModel& m)
{
    int i = 0;
    m.sessionNumber = u64(sqlite3_column_int64(stmt, i++));
    m.senderAppID = textAt(stmt, i++);
    m.senderPin = textAt(stmt, i++);
    m.senderClientType = textAt(stmt, i++);
    m.contentType = sqlite3_column_int(stmt, i++);
    m.msgID = textAt(stmt, i++);
    m.mid = u64(sqlite3_column_int64(stmt, i++));
    m.content = textAt(stmt, i++);
    m.nativeID = textAt(stmt, i++);
    m.direction = sqlite3_column_int(stmt, i++);
    m.status = sqlite3_column_int(stmt, i++);
    m.isRead = sqlite3_column_int(stmt, i++);
    m.msgFlag = u64(sqlite3_column_int64(stmt, i++));
    m.timestamp = u64(sqlite3_column_int64(stmt, i++));
    m.revokeTimestamp = u64(sqlite3_column_int64(stmt, i++));
    m.revokePin = textAt(stmt, i++);
    m.expireTime = sqlite3_column_int(stmt, i++);
    m.fileSize = u64(sqlite3_column_int64(stmt, i++));
    m.sid = textAt(stmt, i++);
    m.chatInfo = textAt(stmt, i++);
    m.riskData = textAt(stmt, i++);
    m.recommendMsg = textAt(stmt, i++);
    for (std::string* s : {&m.extraStr0, &m.extraStr1, &m.extraStr2, &m.extraStr3, &m.extraStr4, &m.extraStr5})
        *s = textAt(stmt, i++);
    for (int* v : {&m.extraVal1, &m.extraVal2, &m.extraVal3, &m.extraVal4, &m.extraVal5})
        *v = sqlite3_column_int(stmt, i++);
    m.localName = textAt(stmt, i++);
    m.localData = textAt(stmt, i++);
    m.replyRoot = u64(sqlite3_column_int64(stmt, i++));
    m.replyInfo = textAt(stmt, i++);
    m.isRemoved = sqlite3_column_int(stmt, i++);
}

// One statement prepared once and reset after each use, as a hand-written store would.
class RawStatement
{
public:
    RawStatement(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr); }
    ~RawStatement() { sqlite3_finalize(m_stmt); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

bool insertRaw(sqlite3* db, const RawStatement& insert, const std::vector<chat::ChatMessageModel>& batch)
{
    sqlite3_stmt* stmt = insert.get();
    bool ok = stmt && sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const chat::ChatMessageModel& m : batch) {
        if (!ok)
            break;
        bindMessage(stmt, m);
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
    }
    return sqlite3_exec(db, ok ? "COMMIT;" : "ROLLBACK;", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
}

// Binds the values (u64 or int) in order, then reads every row.
template <class... V>
bool queryRaw(const RawStatement& query, std::vector<chat::ChatMessageModel>& out, const V&... values)
{
    sqlite3_stmt* stmt = query.get();
    if (!stmt)
        return false;
    int index = 1;
    (sqlite3_bind_int64(stmt, index++, sqlite3_int64(values)), ...);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        out.emplace_back();
        readMessage(stmt, out.back());
    }
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

// --- Benchmarks ---------------------------------------------------------------------

// range(0): rows in the store; range(1): messages in the batch; range(2): 1 raw.
void BM_StoreBatch(benchmark::State& state)
{
    BenchStore& s = store(u64(state.range(0)));
    if (!s.ready()) {
        state.SkipWithError("store not built");
        return;
    }
    const bool raw = state.range(2) != 0;
    const RawStatement insert(s.storage.handle(), messageTable(s).insertSQL());
    double maxMs = 0;
    int over200 = 0;
    int over2000 = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<chat::ChatMessageModel> batch = s.nextBatch(int(state.range(1)));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const bool ok = raw ? insertRaw(s.storage.handle(), insert, batch) : s.storage.insertMessages(batch);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!ok) {
            state.SkipWithError("insert failed");
            break;
        }
        maxMs = std::max(maxMs, ms);
        over200 += ms > 200 ? 1 : 0;
        over2000 += ms > 2000 ? 1 : 0;
    }
    state.counters["max_ms"] = maxMs;
    state.counters["over_200ms"] = over200;
    state.counters["over_2000ms"] = over2000;
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

// range(0): rows; range(1): 0 first page, 1 pull-down page; range(2): 1 raw.
void BM_Page(benchmark::State& state)
{
    BenchStore& s = store(u64(state.range(0)));
    if (!s.ready()) {
        state.SkipWithError("store not built");
        return;
    }
    const bool pullDown = state.range(1) != 0;
    const bool raw = state.range(2) != 0;
    const u64 anchor = s.middleTime();
    const Table_T<chat::ChatMessageModel>& table = messageTable(s);
    const RawStatement first(s.storage.handle(),
                             table.selectSQL({}, "sessionNumber=? and timestamp <= ? and isRemoved=?", "",
                                             "order by timestamp desc,mid desc", "limit 20"));
    const RawStatement pull(s.storage.handle(),
                            table.selectSQL({}, "sessionNumber=? and isRemoved=?  and timestamp <= ? ", "",
                                            "order by timestamp desc,mid desc", "limit ?"));
    for (auto _ : state) {
        std::vector<chat::ChatMessageModel> page;
        bool ok;
        if (raw)
            ok = pullDown ? queryRaw(pull, page, kHotSession, 0, anchor, 20)
                          : queryRaw(first, page, kHotSession, 9223372036854775807ull, 0);
        else
            ok = pullDown ? s.storage.messagesBefore(kHotSession, anchor, 20, page)
                          : s.storage.pageMessages(kHotSession, 0, 0, 20, true, page);
        if (!ok || page.size() != 20u) {
            state.SkipWithError("page not read");
            break;
        }
        benchmark::DoNotOptimize(page.data());
    }
}

// The files tab and the pictures tab of the long session (one in seven messages is a
// picture, none a file). range(0): rows; range(1): the page type.
void BM_KindPage(benchmark::State& state)
{
    BenchStore& s = store(u64(state.range(0)));
    if (!s.ready()) {
        state.SkipWithError("store not built");
        return;
    }
    for (auto _ : state) {
        std::vector<chat::ChatMessageModel> page;
        if (!s.storage.pageMessages(kHotSession, int(state.range(1)), 0, 20, true, page)) {
            state.SkipWithError("page not read");
            break;
        }
        benchmark::DoNotOptimize(page.data());
    }
}

// The table's select text, read without its indexes when asked: the plan of a table
// that has none.
std::string withoutIndexes(std::string sql, bool scan)
{
    const std::string table = "FROM \"ChatMessageModel\"";
    if (scan)
        sql.insert(sql.find(table) + table.size(), " NOT INDEXED");
    return sql;
}

// The messages still sending, read at every login: through the storage (its index),
// raw, and raw without an index. range(0): rows; range(1): 0 storage, 1 raw, 2 raw
// without an index.
void BM_MessagesWithStatus(benchmark::State& state)
{
    BenchStore& s = store(u64(state.range(0)));
    if (!s.ready()) {
        state.SkipWithError("store not built");
        return;
    }
    const RawStatement query(
        s.storage.handle(),
        withoutIndexes(messageTable(s).selectSQL({}, "isRemoved=? and status=?", "", "order by timestamp asc", ""),
                       state.range(1) == 2));
    for (auto _ : state) {
        std::vector<chat::ChatMessageModel> rows;
        const bool ok = state.range(1) == 0 ? s.storage.messagesWithStatus(chat::StatusSending, rows)
                                            : queryRaw(query, rows, 0, int(chat::StatusSending));
        if (!ok || rows.empty()) {
            state.SkipWithError("query failed");
            break;
        }
        benchmark::DoNotOptimize(rows.data());
    }
}

// The storage probe's count of the messages since a time; range(1) as above.
void BM_MessageCountSince(benchmark::State& state)
{
    BenchStore& s = store(u64(state.range(0)));
    if (!s.ready()) {
        state.SkipWithError("store not built");
        return;
    }
    const u64 since = s.middleTime();
    const RawStatement query(s.storage.handle(),
                             withoutIndexes(messageTable(s).selectCountSQL("timestamp>=?"), state.range(1) == 2));
    for (auto _ : state) {
        int count = 0;
        if (state.range(1) == 0) {
            count = s.storage.messageCountSince(since);
        } else {
            sqlite3_bind_int64(query.get(), 1, sqlite3_int64(since));
            if (sqlite3_step(query.get()) == SQLITE_ROW)
                count = sqlite3_column_int(query.get(), 0);
            sqlite3_reset(query.get());
        }
        if (count == 0) {
            state.SkipWithError("nothing counted");
            break;
        }
        benchmark::DoNotOptimize(count);
    }
}

void batchArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"rows", "batch", "raw"});
    for (long rows : {100000L, 1000000L})
        for (long batch : {50L, 200L})
            for (long raw : {0L, 1L})
                b->Args({rows, batch, raw});
}

void pageArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"rows", "pullDown", "raw"});
    for (long rows : {100000L, 1000000L})
        for (long pull : {0L, 1L})
            for (long raw : {0L, 1L})
                b->Args({rows, pull, raw});
}

void kindArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"rows", "type"});
    for (long rows : {100000L, 1000000L})
        for (long type : {1L, 2L})
            b->Args({rows, type});
}

void scanArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"rows", "path"});
    for (long rows : {100000L, 1000000L})
        for (long path : {0L, 1L, 2L})
            b->Args({rows, path});
}

} // namespace

BENCHMARK(BM_StoreBatch)->Apply(batchArgs)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_Page)->Apply(pageArgs)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_KindPage)->Apply(kindArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MessagesWithStatus)->Apply(scanArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MessageCountSince)->Apply(scanArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
