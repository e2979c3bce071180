// 10,000 rows written in one transaction and read back, through the table-mapping
// templates and through hand-written sqlite3 statements over the same table.

#include "vorq_base/Types.h"
#include "vorq_database/Database.h"
#include "vorq_database/Transaction.h"
#include "vorq_database/inner/TableRows.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

// The same number drives makeRows, the row checks of the read benchmarks and the item counts, so
// the reported rate is rows per second and stays right when it is changed.
const int kRows = 10000;

// Shaped like a stored chat message.
struct BenchMessage
{
    int kind = 0;
    u64 mid = 0;
    u64 timestamp = 0;
    int state = 0;
    std::string sessionID;
    std::string sender;
    std::string content;
    std::string extra;
};

// Each row is computed from its index alone, so all benchmarks store the same data and runs can be
// compared. Index 7 gives kind 3, mid 1000007, timestamp 1700000000259 (7 * 37 = 259 added), state
// 1, "session-7" and "customer7".
std::vector<BenchMessage> makeRows()
{
    std::vector<BenchMessage> rows(kRows);
    for (int i = 0; i < kRows; ++i) {
        BenchMessage& m = rows[size_t(i)];
        m.kind = i % 4;
        m.mid = 1000000u + u64(i);
        m.timestamp = 1700000000000ull + u64(i) * 37;
        m.state = i % 3;
        m.sessionID = "session-" + std::to_string(i % 50);
        m.sender = "customer" + std::to_string(i % 200);
        m.content = "{\"text\":\"message number " + std::to_string(i) + ", a sentence of ordinary length\"}";
        m.extra = "";
    }
    return rows;
}

class BenchDatabase : public Database
{
public:
    // The database is opened first, and the mapping is then registered inside the callback given
    // to build, ahead of createTable, which works from it. The column names here must agree with
    // the names spelled out in kInsert and kSelect.
    BenchDatabase()
    {
        open(m_dir.path().toStdString() + "/bench.db", "", 1, false);
        build(1, [this] {
            tableFactory()
                .addTable<BenchMessage>()
                .addColumn("kind", &BenchMessage::kind)
                .addColumn("mid", &BenchMessage::mid)
                .addColumn("timestamp", &BenchMessage::timestamp)
                .addColumn("state", &BenchMessage::state)
                .addColumn("sessionID", &BenchMessage::sessionID)
                .addColumn("sender", &BenchMessage::sender)
                .addColumn("content", &BenchMessage::content)
                .addColumn("extra", &BenchMessage::extra);
            return db::createTable<BenchMessage>(*this);
        });
    }

    // Run with the clock paused before each insert round; otherwise the table would grow by 10,000
    // rows per round and later rounds would measure a bigger table.
    void clear() { db::deleteAllRows<BenchMessage>(*this); }

private:
    QTemporaryDir m_dir;
};

// The column order is a contract with insertRaw, whose bind indices run from 1 to 8 in this order.
const char* const kInsert = "INSERT INTO BenchMessage (kind,mid,timestamp,state,sessionID,sender,content,extra) "
                            "VALUES (?,?,?,?,?,?,?,?);";
// Names the columns in the order readRaw fetches them, where the indices start at 0 instead of 1.
const char* const kSelect = "SELECT kind,mid,timestamp,state,sessionID,sender,content,extra FROM BenchMessage;";

// One prepared statement serves all rows inside one explicit transaction. Without the BEGIN,
// SQLite would commit after each INSERT and the commits would dominate the time.
void insertRaw(sqlite3* db, const std::vector<BenchMessage>& rows)
{
    sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kInsert, -1, &stmt, nullptr);
    for (const BenchMessage& m : rows) {
        sqlite3_bind_int(stmt, 1, m.kind);
        // SQLite integers are signed 64-bit, so the unsigned value is cast here and cast back in
        // readRaw, which restores the same bits.
        sqlite3_bind_int64(stmt, 2, sqlite3_int64(m.mid));
        sqlite3_bind_int64(stmt, 3, sqlite3_int64(m.timestamp));
        sqlite3_bind_int(stmt, 4, m.state);
        // SQLITE_STATIC makes SQLite use the string's own memory without a copy. That holds
        // because the rows outlive the step below and are not changed meanwhile.
        sqlite3_bind_text(stmt, 5, m.sessionID.data(), int(m.sessionID.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 6, m.sender.data(), int(m.sender.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 7, m.content.data(), int(m.content.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 8, m.extra.data(), int(m.extra.size()), SQLITE_STATIC);
        sqlite3_step(stmt);
        // A statement must be reset before it can be bound and stepped again. The old bindings
        // survive the reset, but the next turn overwrites all eight.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
}

// A NULL column becomes an empty string, since building a std::string from a null pointer is
// undefined. The text is fetched before its byte count, because fetching may convert the value and
// so change the count.
std::string textAt(sqlite3_stmt* stmt, int i)
{
    const unsigned char* text = sqlite3_column_text(stmt, i);
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(stmt, i)))
                : std::string();
}

std::vector<BenchMessage> readRaw(sqlite3* db)
{
    std::vector<BenchMessage> rows;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &stmt, nullptr);
    // A failing step ends the loop just as the end of the rows does; BM_ReadRaw tells the two
    // apart by the number of rows.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        rows.emplace_back();
        // The record is filled in place, so no finished row is copied. The reference holds until
        // the next emplace_back, which may move the storage.
        BenchMessage& m = rows.back();
        m.kind = sqlite3_column_int(stmt, 0);
        m.mid = u64(sqlite3_column_int64(stmt, 1));
        m.timestamp = u64(sqlite3_column_int64(stmt, 2));
        m.state = sqlite3_column_int(stmt, 3);
        m.sessionID = textAt(stmt, 4);
        m.sender = textAt(stmt, 5);
        m.content = textAt(stmt, 6);
        m.extra = textAt(stmt, 7);
    }
    sqlite3_finalize(stmt);
    return rows;
}

void BM_InsertRaw(benchmark::State& state)
{
    BenchDatabase db;
    const std::vector<BenchMessage> rows = makeRows();
    for (auto _ : state) {
        state.PauseTiming();
        db.clear();
        state.ResumeTiming();
        insertRaw(db.handle(), rows);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_InsertTemplatesList(benchmark::State& state)
{
    BenchDatabase db;
    const std::vector<BenchMessage> rows = makeRows();
    for (auto _ : state) {
        state.PauseTiming();
        db.clear();
        state.ResumeTiming();
        if (!db::insertRows(db, rows, true))
            state.SkipWithError("insertRows failed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_InsertTemplatesRowByRow(benchmark::State& state)
{
    BenchDatabase db;
    const std::vector<BenchMessage> rows = makeRows();
    for (auto _ : state) {
        state.PauseTiming();
        db.clear();
        state.ResumeTiming();
        // The transaction lives for one iteration and is created after the clock resumes, so its
        // cost is measured along with the rows, as in insertRaw.
        Transaction transaction(db);
        for (const BenchMessage& row : rows)
            db::insertRow(db, row);
        transaction.commit();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ReadRaw(benchmark::State& state)
{
    BenchDatabase db;
    // Both read benchmarks fill the table with the raw writer, once and outside the timed loop, so
    // they differ in the reading alone.
    insertRaw(db.handle(), makeRows());
    for (auto _ : state) {
        std::vector<BenchMessage> rows = readRaw(db.handle());
        if (rows.size() != size_t(kRows))
            state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ReadTemplates(benchmark::State& state)
{
    BenchDatabase db;
    insertRaw(db.handle(), makeRows());
    for (auto _ : state) {
        // A new vector per iteration makes its growth part of the measured time, as it is in
        // readRaw.
        std::vector<BenchMessage> rows;
        if (!db::queryRows(db, rows, {}, "", "", "", "") || rows.size() != size_t(kRows))
            state.SkipWithError("queryRows failed");
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

BENCHMARK(BM_InsertRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertTemplatesList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertTemplatesRowByRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTemplates)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
