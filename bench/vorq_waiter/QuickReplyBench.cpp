// Quick replies at 20,000 phrases a type (200 groups of 100), each beside bare sqlite3
// running the same statements in the same run: a type loaded for its report (the
// processor's load: its groups and its phrases, one query each), the all-types search
// of one keystroke and the one-type search, and a type replaced whole. Run by hand:
//   vorq_waiter_qr_bench --benchmark_min_time=1
#include "vorq_waiter/inner/QRProcessor.h"
#include "vorq_waiter/inner/WaiterStorage.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kGroups = 200;
const int kPerGroup = 100;

void kind(int qrType, std::vector<waiter::QRGroup>& groups, std::vector<waiter::QRPhrase>& phrases)
{
    for (int g = 0; g < kGroups; ++g) {
        waiter::QRGroup group;
        group.qrType = qrType;
        group.groupID = u64(g + 1);
        group.orderID = u64(g);
        group.groupName = "group " + std::to_string(g);
        groups.push_back(group);
        for (int p = 0; p < kPerGroup; ++p) {
            waiter::QRPhrase phrase;
            phrase.qrType = qrType;
            phrase.groupID = group.groupID;
            phrase.groupOrder = group.orderID;
            phrase.phraseID = u64(g * kPerGroup + p + 1);
            phrase.orderID = u64(p);
            phrase.content = "Thank you for waiting, your parcel " + std::to_string(g * kPerGroup + p) + " is on its way";
            phrase.quickCode = "c" + std::to_string(p);
            phrases.push_back(phrase);
        }
    }
}

// waiter.db with the three kinds stored.
struct Filled
{
    Filled()
    {
        storage->openDatabaseWithPath(dir.path().toStdString(), "waiter", nullptr);
        for (int qrType : {1, 2, 3}) {
            std::vector<waiter::QRGroup> groups;
            std::vector<waiter::QRPhrase> phrases;
            kind(qrType, groups, phrases);
            storage->saveQuickReply(qrType, groups, phrases);
        }
        processor = std::make_shared<waiter::QRProcessor>(nullptr, nullptr, nullptr, storage, nullptr);
        sqlite3_open_v2((dir.path().toStdString() + "/waiter/database/waiter.db").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Filled()
    {
        sqlite3_close(raw);
        storage->closeDatabase();
    }

    QTemporaryDir dir;
    std::shared_ptr<waiter::WaiterStorage> storage = std::make_shared<waiter::WaiterStorage>();
    std::shared_ptr<waiter::QRProcessor> processor;
    sqlite3* raw = nullptr;
};

Filled& filled()
{
    static Filled instance;
    return instance;
}

// Steps the statement with the values bound, reading every column of every row.
long long readAll(sqlite3* db, const char* sql, std::initializer_list<std::string> texts, int qrType)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    sqlite3_bind_int(statement, 1, qrType);
    int index = 2;
    for (const std::string& text : texts)
        sqlite3_bind_text(statement, index++, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
    long long bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            bytes += sqlite3_column_bytes(statement, c);
    }
    sqlite3_finalize(statement);
    return bytes;
}

void BM_LoadType(benchmark::State& state)
{
    Filled& f = filled();
    for (auto _ : state) {
        std::vector<waiter::QRGroup> groups;
        std::map<u64, std::vector<waiter::QRPhrase>> phrases;
        f.processor->loadQR(2, groups, phrases);
        benchmark::DoNotOptimize(phrases.size());
    }
}

void BM_LoadTypeRaw(benchmark::State& state)
{
    Filled& f = filled();
    for (auto _ : state) {
        benchmark::DoNotOptimize(readAll(f.raw, "SELECT * FROM QRGroup WHERE qrType=? ORDER BY orderID", {}, 2));
        benchmark::DoNotOptimize(readAll(f.raw, "SELECT * FROM QRPhrase WHERE qrType=? ORDER BY orderID", {}, 2));
    }
}

const char kSearch[] = "SELECT * FROM QRPhrase WHERE qrType=? AND (quickCode LIKE ? ESCAPE '\\' OR content LIKE ? "
                       "ESCAPE '\\') ORDER BY groupOrder, orderID LIMIT 100";

void BM_SearchAllTypes(benchmark::State& state)
{
    Filled& f = filled();
    for (auto _ : state) {
        f.processor->searchQR("parcel 1999", [](std::vector<waiter::QRPhrase>& phrases, int, bool) {
            benchmark::DoNotOptimize(phrases.size());
        });
    }
}

void BM_SearchAllTypesRaw(benchmark::State& state)
{
    Filled& f = filled();
    for (auto _ : state) {
        for (int qrType : {1, 2, 3})
            benchmark::DoNotOptimize(readAll(f.raw, kSearch, {"%parcel 1999%", "%parcel 1999%"}, qrType));
    }
}

void BM_SearchOneType(benchmark::State& state)
{
    Filled& f = filled();
    for (auto _ : state) {
        f.processor->searchQR(2, "parcel 1999",
                              [](std::vector<waiter::QRGroup>& groups, std::map<u64, std::vector<waiter::QRPhrase>>&,
                                 bool) { benchmark::DoNotOptimize(groups.size()); });
    }
}

void BM_SearchOneTypeRaw(benchmark::State& state)
{
    Filled& f = filled();
    for (auto _ : state) {
        benchmark::DoNotOptimize(readAll(f.raw,
                                         "SELECT * FROM QRPhrase WHERE qrType=? AND (quickCode LIKE ? ESCAPE '\\' OR "
                                         "content LIKE ? ESCAPE '\\') ORDER BY groupOrder, orderID",
                                         {"%parcel 1999%", "%parcel 1999%"}, 2));
        benchmark::DoNotOptimize(readAll(f.raw, "SELECT * FROM QRGroup WHERE qrType=? ORDER BY orderID", {}, 2));
    }
}

void BM_SaveType(benchmark::State& state)
{
    QTemporaryDir dir;
    waiter::WaiterStorage storage;
    storage.openDatabaseWithPath(dir.path().toStdString(), "waiter", nullptr);
    std::vector<waiter::QRGroup> groups;
    std::vector<waiter::QRPhrase> phrases;
    kind(2, groups, phrases);
    for (auto _ : state)
        benchmark::DoNotOptimize(storage.saveQuickReply(2, groups, phrases));
    storage.closeDatabase();
}

void exec(sqlite3* db, const char* sql)
{
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

void BM_SaveTypeRaw(benchmark::State& state)
{
    QTemporaryDir dir;
    // The same file, tables and indexes as the store builds.
    {
        waiter::WaiterStorage storage;
        storage.openDatabaseWithPath(dir.path().toStdString(), "waiter", nullptr);
        storage.closeDatabase();
    }
    sqlite3* db = nullptr;
    sqlite3_open((dir.path().toStdString() + "/waiter/database/waiter.db").c_str(), &db);
    std::vector<waiter::QRGroup> groups;
    std::vector<waiter::QRPhrase> phrases;
    kind(2, groups, phrases);
    for (auto _ : state) {
        exec(db, "BEGIN");
        exec(db, "DELETE FROM QRGroup WHERE qrType=2");
        exec(db, "DELETE FROM QRPhrase WHERE qrType=2");
        sqlite3_stmt* group = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO QRGroup (qrType, groupID, groupName, orderID) VALUES (?,?,?,?)", -1,
                           &group, nullptr);
        for (const waiter::QRGroup& g : groups) {
            sqlite3_bind_int(group, 1, g.qrType);
            sqlite3_bind_int64(group, 2, sqlite3_int64(g.groupID));
            sqlite3_bind_text(group, 3, g.groupName.c_str(), int(g.groupName.size()), SQLITE_STATIC);
            sqlite3_bind_int64(group, 4, sqlite3_int64(g.orderID));
            sqlite3_step(group);
            sqlite3_reset(group);
        }
        sqlite3_finalize(group);
        sqlite3_stmt* phrase = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO QRPhrase (qrType, groupID, groupOrder, phraseID, name, content, quickCode, "
                           "orderID, url, localName) VALUES (?,?,?,?,?,?,?,?,?,?)",
                           -1, &phrase, nullptr);
        for (const waiter::QRPhrase& p : phrases) {
            sqlite3_bind_int(phrase, 1, p.qrType);
            sqlite3_bind_int64(phrase, 2, sqlite3_int64(p.groupID));
            sqlite3_bind_int64(phrase, 3, sqlite3_int64(p.groupOrder));
            sqlite3_bind_int64(phrase, 4, sqlite3_int64(p.phraseID));
            sqlite3_bind_text(phrase, 5, p.name.c_str(), int(p.name.size()), SQLITE_STATIC);
            sqlite3_bind_text(phrase, 6, p.content.c_str(), int(p.content.size()), SQLITE_STATIC);
            sqlite3_bind_text(phrase, 7, p.quickCode.c_str(), int(p.quickCode.size()), SQLITE_STATIC);
            sqlite3_bind_int64(phrase, 8, sqlite3_int64(p.orderID));
            sqlite3_bind_text(phrase, 9, p.url.c_str(), int(p.url.size()), SQLITE_STATIC);
            sqlite3_bind_text(phrase, 10, p.localName.c_str(), int(p.localName.size()), SQLITE_STATIC);
            sqlite3_step(phrase);
            sqlite3_reset(phrase);
        }
        sqlite3_finalize(phrase);
        exec(db, "COMMIT");
    }
    sqlite3_close(db);
}

} // namespace

BENCHMARK(BM_LoadType)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTypeRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAllTypes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAllTypesRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchOneType)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchOneTypeRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveType)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTypeRaw)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
