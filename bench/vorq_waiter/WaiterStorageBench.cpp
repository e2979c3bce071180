// Opening waiter.db: the first build of a fresh file and a later open of a built one,
// each beside bare sqlite3 running the same statements (the tables and indexes if
// missing, the column checks of older files, the version and the integrity check, in
// one transaction). Run by hand:
//   vorq_waiter_storage_bench --benchmark_min_time=1
#include "vorq_base/FileUtils.h"
#include "vorq_waiter/inner/WaiterStorage.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

const char kFile[] = "/waiter/database/waiter.db";

// The schema a store build leaves, as statements that create what is missing.
std::vector<std::string> schemaStatements()
{
    QTemporaryDir dir;
    waiter::WaiterStorage storage;
    storage.openDatabaseWithPath(dir.path().toStdString(), "waiter", nullptr);
    storage.closeDatabase();
    std::vector<std::string> statements;
    sqlite3* db = nullptr;
    sqlite3_open((dir.path().toStdString() + kFile).c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY type DESC", -1,
                       &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        const std::string head = type == "table" ? "CREATE TABLE " : "CREATE INDEX ";
        sql.replace(0, head.size(), head + "IF NOT EXISTS ");
        statements.push_back(sql);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    for (const char* table : {"VenderModel", "QRPhrase", "ConsultSession", "ProductModel", "TodoTaskModel"})
        statements.push_back(std::string("PRAGMA table_info(") + table + ")");
    return statements;
}

void run(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW) {
        }
    sqlite3_finalize(statement);
}

// fresh: the version is written (a built file has it already).
void rawOpen(const std::string& path, const std::vector<std::string>& schema, bool fresh)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_busy_timeout(db, 5000);
    run(db, "PRAGMA journal_mode=WAL");
    run(db, "PRAGMA synchronous=NORMAL");
    run(db, "BEGIN");
    for (const std::string& sql : schema)
        run(db, sql);
    run(db, "PRAGMA user_version");
    if (fresh)
        run(db, "PRAGMA user_version=9");
    run(db, "COMMIT");
    run(db, "PRAGMA quick_check");
    sqlite3_close(db);
}

void BM_FirstBuild(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        waiter::WaiterStorage storage;
        state.ResumeTiming();
        benchmark::DoNotOptimize(storage.openDatabaseWithPath(dir.path().toStdString(), "waiter", nullptr));
        storage.closeDatabase();
    }
}

void BM_FirstBuildRaw(benchmark::State& state)
{
    const std::vector<std::string> schema = schemaStatements();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString() + "/waiter/database";
        FileUtils::makeDirectory(folder);
        state.ResumeTiming();
        rawOpen(folder + "/waiter.db", schema, true);
    }
}

// The module's one store opening its built file again (the tables are declared once
// per store object, at its first open).
void BM_Reopen(benchmark::State& state)
{
    QTemporaryDir dir;
    waiter::WaiterStorage storage;
    storage.openDatabaseWithPath(dir.path().toStdString(), "waiter", nullptr);
    storage.closeDatabase();
    for (auto _ : state) {
        benchmark::DoNotOptimize(storage.openDatabaseWithPath(dir.path().toStdString(), "waiter", nullptr));
        storage.closeDatabase();
    }
}

void BM_ReopenRaw(benchmark::State& state)
{
    const std::vector<std::string> schema = schemaStatements();
    QTemporaryDir dir;
    {
        waiter::WaiterStorage first;
        first.openDatabaseWithPath(dir.path().toStdString(), "waiter", nullptr);
    }
    for (auto _ : state)
        rawOpen(dir.path().toStdString() + kFile, schema, false);
}

} // namespace

BENCHMARK(BM_FirstBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstBuildRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reopen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReopenRaw)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
