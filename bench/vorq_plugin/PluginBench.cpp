// plugins.db at the size of a full plug-in list: 500 plug-ins of one kind stored over
// the old ones, and the plug-in list read over 500 stored. Each runs through the
// plug-in store and, side by side, as the same SQL on bare prepared sqlite3
// statements of the same connection. Run by hand:
//   vorq_plugin_bench --benchmark_min_time=1

#include "vorq_database/inner/TableRows.h"
#include "vorq_plugin/inner/PluginModel.h"
#include "vorq_plugin/inner/PluginStorage.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

const int kPlugins = 500;
const int kKind = 2;

PluginModel benchPlugin(int n)
{
    PluginModel p;
    p.pluginType = kKind;
    p.pluginID = "a39d585e-9092-5f57-bf59-" + std::to_string(100000000000 + n);
    p.serviceCode = "svc-" + std::to_string(n);
    p.name = "Plug-in " + std::to_string(n) + " 订单助手";
    p.url = "https://plugins.zorvan.com/open/" + p.pluginID + "?from=pc";
    p.logo = "https://img.zorvan.com/plugin/" + p.pluginID + ".png";
    p.summary = "Order, delivery and after-sale tools for the agents of the shop, number " + std::to_string(n);
    p.version = "2.1." + std::to_string(n % 10) + ".0";
    p.platformCode = n % 4;
    p.position = n % 12 == 9 ? 9 : 3;
    p.isOrder = n % 2;
    p.freeLogin = 1;
    p.sortIdx = kPlugins - n;
    p.redPoint = n % 7 == 0;
    return p;
}

std::vector<PluginModel> benchPlugins()
{
    std::vector<PluginModel> plugins;
    for (int n = 0; n < kPlugins; ++n)
        plugins.push_back(benchPlugin(n));
    return plugins;
}

// A user's plugins.db, with 500 plug-ins stored when asked.
class BenchStore
{
public:
    explicit BenchStore(bool filled)
    {
        m_ready = storage.openDatabaseWithPath(m_dir.path().toStdString(), "bench-agent");
        if (filled)
            m_ready = m_ready && storage.savePlugins(kKind, benchPlugins());
        sqlite3_exec(storage.handle(), "PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
    }

    bool ready() const { return m_ready; }
    Table_T<PluginModel>& table() { return *storage.tableFactory().tableByType<PluginModel>(); }

    plugin::PluginStorage storage;

private:
    QTemporaryDir m_dir;
    bool m_ready = false;
};

// --- The same statements on bare sqlite3 --------------------------------------------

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

void bindText(sqlite3_stmt* stmt, int index, const std::string& text)
{
    sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_STATIC);
}

std::string textAt(sqlite3_stmt* stmt, int i)
{
    const unsigned char* text = sqlite3_column_text(stmt, i);
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(stmt, i)))
                : std::string();
}

void bindPlugin(sqlite3_stmt* stmt, const PluginModel& p)
{
    int i = 1;
    sqlite3_bind_int(stmt, i++, p.pluginType);
    for (const std::string* s : {&p.pluginID, &p.serviceCode, &p.name, &p.url, &p.logo, &p.summary, &p.version})
        bindText(stmt, i++, *s);
    for (int v : {p.platformCode, p.position, p.isOrder, p.isAuthorize, p.isAuthority, p.freeLogin, p.isActived,
                  p.sortIdx, p.state, p.redPoint})
        sqlite3_bind_int(stmt, i++, v);
    bindText(stmt, i++, p.extInfo1);
    bindText(stmt, i++, p.extInfo2);
}

void readPlugin(sqlite3_stmt* stmt, PluginModel& p)
{
    int i = 0;
    p.pluginType = sqlite3_column_int(stmt, i++);
    for (std::string* s : {&p.pluginID, &p.serviceCode, &p.name, &p.url, &p.logo, &p.summary, &p.version})
        *s = textAt(stmt, i++);
    for (int* v : {&p.platformCode, &p.position, &p.isOrder, &p.isAuthorize, &p.isAuthority, &p.freeLogin,
                   &p.isActived, &p.sortIdx, &p.state, &p.redPoint})
        *v = sqlite3_column_int(stmt, i++);
    p.extInfo1 = textAt(stmt, i++);
    p.extInfo2 = textAt(stmt, i++);
}

// --- Benchmarks -----------------------------------------------------------------------

// The kind's 500 plug-ins stored over the previous 500: delete the kind, insert the
// list, in one transaction. range(0): 1 raw.
void BM_SavePlugins(benchmark::State& state)
{
    static BenchStore s(false);
    if (!s.ready()) {
        state.SkipWithError("store not built");
        return;
    }
    const bool raw = state.range(0) != 0;
    const std::vector<PluginModel> plugins = benchPlugins();
    sqlite3* db = s.storage.handle();
    const RawStatement remove(db, s.table().deleteSQL("pluginType=?"));
    const RawStatement insert(db, s.table().insertSQL());
    for (auto _ : state) {
        bool ok;
        if (raw) {
            ok = sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_bind_int(remove.get(), 1, kKind);
            ok = ok && sqlite3_step(remove.get()) == SQLITE_DONE;
            sqlite3_reset(remove.get());
            for (const PluginModel& p : plugins) {
                if (!ok)
                    break;
                bindPlugin(insert.get(), p);
                ok = sqlite3_step(insert.get()) == SQLITE_DONE;
                sqlite3_reset(insert.get());
            }
            ok = sqlite3_exec(db, ok ? "COMMIT;" : "ROLLBACK;", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
        } else {
            ok = s.storage.savePlugins(kKind, plugins);
        }
        if (!ok) {
            state.SkipWithError("save failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPlugins);
}
BENCHMARK(BM_SavePlugins)->ArgName("raw")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plug-in list of the tools panel over 500 stored: every plug-in outside
// positions 9 and 10 by sortIdx, read into records. range(0): 1 raw.
void BM_QueryPluginList(benchmark::State& state)
{
    static BenchStore s(true);
    if (!s.ready()) {
        state.SkipWithError("store not built");
        return;
    }
    const bool raw = state.range(0) != 0;
    const RawStatement query(s.storage.handle(),
                             s.table().selectSQL({}, "position<>? and position<>?", "", "order by sortIdx", ""));
    size_t found = 0;
    for (auto _ : state) {
        std::vector<PluginModel> rows;
        bool ok = true;
        if (raw) {
            sqlite3_bind_int(query.get(), 1, 9);
            sqlite3_bind_int(query.get(), 2, 10);
            int rc;
            while ((rc = sqlite3_step(query.get())) == SQLITE_ROW) {
                rows.emplace_back();
                readPlugin(query.get(), rows.back());
            }
            sqlite3_reset(query.get());
            ok = rc == SQLITE_DONE;
        } else {
            ok = s.storage.queryPluginList(rows);
        }
        if (!ok) {
            state.SkipWithError("query failed");
            return;
        }
        found = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["found"] = double(found);
}
BENCHMARK(BM_QueryPluginList)->ArgName("raw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
