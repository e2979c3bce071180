// plugins.db at the size of a full plug-in list: 500 plug-ins of one kind stored over
// the old ones, and the plug-in list read over 500 stored. Each runs through the
// plug-in store and, side by side, as the same SQL on bare prepared sqlite3
// statements of the same connection. Then the processors, each beside a plain
// baseline in the same run: the refresh chain with 200 plug-ins of every kind from the
// stand-in (the same five requests, answers dropped), the tool area's list over 500
// stored with their logos (the bare query), and the folder of a web package of 1,000
// files and 50 MB (the files hashed in a plain loop). Run by hand:
//   vorq_plugin_bench --benchmark_min_time=1

#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/CipherUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_database/inner/TableRows.h"
#include "vorq_network/TCPClient.h"
#include "vorq_plugin/IPluginDelegate.h"
#include "vorq_plugin/inner/H5UpgradeProcessor.h"
#include "vorq_plugin/inner/PluginModel.h"
#include "vorq_plugin/inner/PluginNetwork.h"
#include "vorq_plugin/inner/PluginProcessor.h"
#include "vorq_plugin/inner/PluginStorage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kPlugins = 500;
const int kKind = 2;

// The record depends on n alone, so repeated calls give equal lists. Position 9 falls on n = 9,
// 21, up to 489, which is 41 of the 500, so a query without positions 9 and 10 finds 459. sortIdx
// runs against the order of insertion, from 500 down to 1, so reading by sortIdx is not reading in
// stored order.
PluginModel benchPlugin(int n)
{
    PluginModel p;
    p.pluginType = kKind;
    // The sum has twelve digits for each n used here, so the ids are of equal length.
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
        // The folder is declared after the storage, yet it exists here, because members are built
        // before the constructor's body runs. A failed open skips the filling and is kept in
        // m_ready, which the benchmarks check before they measure.
        m_ready = storage.openDatabaseWithPath(m_dir.path().toStdString(), "bench-agent");
        if (filled)
            m_ready = m_ready && storage.savePlugins(kKind, benchPlugins());
        // In WAL mode this moves the filled rows into the database file and empties the log, so
        // the timed loop does not begin with the checkpoint work of the setup.
        sqlite3_exec(storage.handle(), "PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
    }

    bool ready() const { return m_ready; }
    // The raw variants take their SQL from this table, so both sides run the statements of one
    // definition and differ in the way they are run.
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
    // A failed prepare leaves the statement null, and stepping null returns an error instead of a
    // row. The connection must outlive the object: the benchmarks keep the store static and these
    // statements local.
    RawStatement(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr); }
    ~RawStatement() { sqlite3_finalize(m_stmt); }
    // Not copyable, as two objects would finalize the same statement.
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

void bindText(sqlite3_stmt* stmt, int index, const std::string& text)
{
    // SQLITE_STATIC makes no copy, so the text must stay in place and unchanged until the
    // statement has been stepped. BM_SavePlugins meets this with a list that lives longer than its
    // loop.
    sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_STATIC);
}

std::string textAt(sqlite3_stmt* stmt, int i)
{
    const unsigned char* text = sqlite3_column_text(stmt, i);
    // A NULL column becomes an empty string. The length is taken from sqlite3, after the text was
    // fetched, so a text with a zero byte inside is not cut short.
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(stmt, i)))
                : std::string();
}

void bindPlugin(sqlite3_stmt* stmt, const PluginModel& p)
{
    // Parameters are filled by position, so this sequence must be the column order of insertSQL():
    // the type at 1, seven texts at 2 to 8, ten numbers at 9 to 18, the two extra texts at 19 and
    // 20. A column added to the model needs its place here and in readPlugin().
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
    // The same sequence as in bindPlugin(), but counted from 0, as sqlite3 numbers result columns:
    // the type is 0, the texts 1 to 7, the numbers 8 to 17, the extra texts 18 and 19.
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
    // Static, because the library calls this function several times while it settles the number of
    // iterations, and once more for the other argument. Both variants thus write to one database,
    // where after the first save there are 500 rows to replace.
    static BenchStore s(false);
    if (!s.ready()) {
        state.SkipWithError("store not built");
        return;
    }
    const bool raw = state.range(0) != 0;
    const std::vector<PluginModel> plugins = benchPlugins();
    sqlite3* db = s.storage.handle();
    // Prepared once outside the loop, so the raw variant pays for binding and stepping but not for
    // parsing SQL.
    const RawStatement remove(db, s.table().deleteSQL("pluginType=?"));
    const RawStatement insert(db, s.table().insertSQL());
    for (auto _ : state) {
        bool ok;
        if (raw) {
            // IMMEDIATE takes the write lock at the start, so a busy database shows here and not
            // halfway through the inserts.
            ok = sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_bind_int(remove.get(), 1, kKind);
            ok = ok && sqlite3_step(remove.get()) == SQLITE_DONE;
            sqlite3_reset(remove.get());
            for (const PluginModel& p : plugins) {
                if (!ok)
                    break;
                bindPlugin(insert.get(), p);
                ok = sqlite3_step(insert.get()) == SQLITE_DONE;
                // Reset after each row, failed or not: the next bind needs a statement at rest,
                // and the transaction should not end with one still in progress.
                sqlite3_reset(insert.get());
            }
            // The exec stands left of the && on purpose. With ok first, a failed insert would skip
            // the ROLLBACK and leave the transaction open for the next BEGIN; this way it runs,
            // and the result still stays false.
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
    // Two parameters stand for the positions to leave out, bound below to 9 and 10. The rows come
    // back in the column order readPlugin() expects.
    const RawStatement query(s.storage.handle(),
                             s.table().selectSQL({}, "position<>? and position<>?", "", "order by sortIdx", ""));
    size_t found = 0;
    for (auto _ : state) {
        std::vector<PluginModel> rows;
        bool ok = true;
        if (raw) {
            sqlite3_bind_int(query.get(), 1, 9);
            sqlite3_bind_int(query.get(), 2, 10);
            // Kept beyond the loop to tell the regular end, SQLITE_DONE, from an error, which also
            // stops the rows.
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
    // Reported so that the two variants can be seen to read the same number of rows; the raw query
    // finds 459.
    state.counters["found"] = double(found);
}
BENCHMARK(BM_QueryPluginList)->ArgName("raw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// --- The processors ---------------------------------------------------------------------

const int kChainPlugins = 200;
// The file size follows from the total: 50,000,000 bytes over 1,000 files is 50,000 bytes each.
// Changing the number of files keeps the package at about 50 MB.
const int kPackageFiles = 1000;
const int kPackageFileBytes = 50 * 1000 * 1000 / kPackageFiles;

class CountingDelegate : public IPluginDelegate
{
public:
    void pluginListChanged(const std::vector<PluginModel>& plugins) override
    {
        benchmark::DoNotOptimize(plugins.data());
        // refresh() takes this call as the end of a chain. The counter is atomic because it may be
        // raised on another thread than the one that polls it.
        ++lists;
    }
    void pluginNotice(const PluginModel&) override {}
    void leftbarListChanged(const std::string&, const std::vector<LeftbarItem>&,
                            const std::vector<LeftbarItem>&) override
    {
    }
    void leftbarItemChanged(const std::string&, const LeftbarItem&) override {}
    void pluginLog(const std::string&, bool, const std::string&) override {}

    std::atomic<int> lists{0};
};

bool touch(const std::string& path, const QByteArray& content = QByteArray())
{
    QFile file(QString::fromStdString(path));
    // Creates the file or empties an existing one; with no content the result is an empty file and
    // still true, as 0 bytes were asked for and written. The folder must exist already, since
    // QFile does not create it.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The stand-in with 200 plug-ins in each of the five lists (the host's with logos of
// its file service), an agent's client, and the processor with its store in a user
// folder on a "plugin" queue.
struct ChainWorld
{
    ChainWorld()
    {
        // The client is made only if the server started. Each later step adds its result to ready,
        // so one failure anywhere leaves it false.
        ready = server.start() && (client = testsupport::agentClient(server)) != nullptr;
        Json::Value script(Json::objectValue);
        for (int n = 0; n < kChainPlugins; ++n) {
            const std::string id = std::to_string(n);
            Json::Value host(Json::objectValue);
            host["name"] = "Host tool " + id;
            host["request_url"] = "https://plugins.zorvan.com/host-" + id;
            host["icon_url"] = "/files/plugin/logos/logo-" + id + ".png";
            host["sort"] = n;
            // JSON text inside a JSON string, hence the escaped quotes. The serialNo differs
            // between the lists, host-7, p9-7 and p10-7, so no plug-in shares it with another.
            host["config_args"] = "{\"serialNo\":\"host-" + id + "\",\"openLocation\":3,\"free\":true}";
            script["hostPlugins"].append(host);
            for (const char* position : {"9", "10"}) {
                // Starts as a copy of the host plug-in and replaces what must differ. The logo
                // address is emptied, so that the host list alone brings logos: 200 files, the
                // number BM_RefreshChain200 waits for.
                Json::Value placed = host;
                placed["request_url"] = std::string("https://plugins.zorvan.com/p") + position + "-" + id;
                placed["icon_url"] = "";
                placed["config_args"] = std::string("{\"serialNo\":\"p") + position + "-" + id +
                                        "\",\"openLocation\":" + position + "}";
                script["positionPlugins"][position].append(placed);
            }
            Json::Value parvu(Json::objectValue);
            parvu["pluginCode"] = "parvu-" + id;
            parvu["serviceCode"] = "svc-" + id;
            parvu["pluginName"] = "Workbench tool " + id;
            parvu["pluginPosition"] = 2;
            parvu["platformCode"] = n % 5;
            parvu["versionCode"] = "1.4.0";
            script["parvu"]["code"] = "0";
            script["parvu"]["items"].append(parvu);
            Json::Value isv(Json::objectValue);
            isv["appKey"] = "isv-" + id;
            isv["appName"] = "Vendor tool " + id;
            isv["platformCode"] = 4;
            script["isv"]["code"] = "0";
            script["isv"]["items"].append(isv);
        }
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(script);
        ready = ready && server.answerAs("/plugin/script", exchange).status == 200;

        queue = std::make_shared<SerialQueue>("plugin");
        plugin::PluginNetworkSettings settings;
        // The three addresses lead to the local server, so the requests made through them stay on
        // this machine.
        settings.hostUrl = settings.logUrl = settings.passportUrl = server.httpBase();
        network = std::make_shared<plugin::PluginNetwork>(queue, client, settings);
        storage = std::make_shared<plugin::PluginStorage>();
        cloud = testsupport::standInCloudStorage(server, dir.path().toStdString());
        processor = std::make_shared<plugin::PluginProcessor>(queue, network, storage, cloud, &delegate);
        // The database is opened on the queue on which refresh() later runs the processor. ready
        // comes last in the chain, so the setup is attempted in any case while an earlier failure
        // is kept.
        queue->sync([this] {
            ready = storage->openDatabaseWithPath(dir.path().toStdString(), "waiter") &&
                    processor->createCachePath(dir.path().toStdString()) && ready;
        });
    }
    ~ChainWorld()
    {
        // The order takes users away before what they use: downloads are cancelled, the processor
        // is released and the database closed on their own queue, and only then does the queue end
        // and the connection close.
        cloud->cancelAllReqest();
        queue->sync([this] {
            processor.reset();
            storage->closeDatabase();
        });
        queue->quitQueue();
        if (client)
            client->closeConnect();
    }

    // One refresh chain, to its report.
    bool refresh()
    {
        // Read before the dispatch, or a chain that ended quickly would already be in it and the
        // wait would run to its 30 seconds. The task holds its own pointer to the processor.
        const int before = delegate.lists;
        queue->dispatch([p = processor] { p->refreshPlugins(); });
        return testsupport::pumpUntil([&] { return delegate.lists > before; }, 30000);
    }
    // The chain's five requests in its order, without storing or reading anything.
    bool requestsOnly()
    {
        // Shared with the callbacks, because after a timeout this function has returned while an
        // answer may still arrive and set the flag.
        auto done = std::make_shared<std::atomic<bool>>(false);
        auto net = network;
        queue->dispatch([net, done] {
            // Each request starts in the answer of the one before, so they run one after another
            // as in a refresh. The gateway call answers with two lists, which is how four calls
            // cover the five lists.
            net->queryGatewayPlugins([net, done](int, std::vector<PluginModel>, int, std::vector<PluginModel>,
                                                 const std::string&) {
                net->queryPluginList([net, done](int, std::vector<PluginModel>) {
                    net->queryPluginsAtPosition9([net, done](int, std::vector<PluginModel>) {
                        net->queryPluginsAtPosition10([done](int, std::vector<PluginModel>) { *done = true; });
                    });
                });
            });
        });
        return testsupport::pumpUntil([done] { return done->load(); }, 30000);
    }

    QTemporaryDir dir;
    devserver::DevServer server;
    std::shared_ptr<TCPClient> client;
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<plugin::PluginNetwork> network;
    std::shared_ptr<plugin::PluginStorage> storage;
    std::shared_ptr<CloudStorageService> cloud;
    // Declared before the processor, which is given its address, so it is still there when the
    // processor goes.
    CountingDelegate delegate;
    std::shared_ptr<plugin::PluginProcessor> processor;
    bool ready = false;
};

// A refresh of every list with 200 plug-ins each, the host's logos already downloaded.
// range(0): 1 the same requests, answers dropped.
void BM_RefreshChain200(benchmark::State& state)
{
    static ChainWorld world;
    // Evaluated once, for both arguments. The first refresh starts the logo downloads, and the
    // wait lasts until the folder holds 200 files, so no timed refresh has logos to fetch. A
    // failure is kept as well, and each later call is skipped.
    static const bool warm = world.ready && world.refresh() && testsupport::pumpUntil([] {
        return QDir(world.dir.path() + "/plugin/logos").entryList(QDir::Files).size() == kChainPlugins;
    }, 60000);
    if (!warm) {
        state.SkipWithError("stand-in or logos not ready");
        return;
    }
    const bool requestsOnly = state.range(0) != 0;
    for (auto _ : state) {
        if (!(requestsOnly ? world.requestsOnly() : world.refresh())) {
            state.SkipWithError("refresh did not end");
            return;
        }
    }
    // Five lists of 200 make 1,000 plug-ins for each iteration, in both variants.
    state.SetItemsProcessed(state.iterations() * 5 * kChainPlugins);
}
BENCHMARK(BM_RefreshChain200)->ArgName("requests")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tool area's list over 500 stored plug-ins whose logos are all on disk (one
// listing of the logo folder, each logo's file name from its address). range(0): 1 the
// bare query of the same rows.
void BM_LoadAllPlugins500(benchmark::State& state)
{
    static BenchStore s(true);
    static QTemporaryDir user;
    static auto queue = std::make_shared<SerialQueue>("plugin");
    // The storage is a member of the static store, so this shared pointer must not delete it: its
    // deleter does nothing. The statics are destroyed in reverse order, the processor before the
    // store it reads.
    static auto storage = std::shared_ptr<plugin::PluginStorage>(&s.storage, [](plugin::PluginStorage*) {});
    static auto processor = std::make_shared<plugin::PluginProcessor>(
        queue, nullptr, storage, std::make_shared<CloudStorageService>(false), nullptr);
    // One empty file for each plug-in, at the path the processor itself derives from the logo
    // address, so the names match what it looks for. createCachePath() comes first, as touch()
    // cannot create a folder.
    static const bool logos = [] {
        if (!processor->createCachePath(user.path().toStdString()))
            return false;
        for (const PluginModel& p : benchPlugins())
            if (!touch(processor->logoPath(p.logo)))
                return false;
        return true;
    }();
    if (!s.ready() || !logos) {
        state.SkipWithError("store or logos not built");
        return;
    }
    const bool raw = state.range(0) != 0;
    const RawStatement query(s.storage.handle(),
                             s.table().selectSQL({}, "position<>? and position<>?", "", "order by sortIdx", ""));
    std::size_t found = 0;
    for (auto _ : state) {
        std::vector<PluginModel> rows;
        if (raw) {
            sqlite3_bind_int(query.get(), 1, 9);
            sqlite3_bind_int(query.get(), 2, 10);
            while (sqlite3_step(query.get()) == SQLITE_ROW) {
                rows.emplace_back();
                readPlugin(query.get(), rows.back());
            }
            sqlite3_reset(query.get());
        } else {
            // The callback writes to a local by reference, which relies on it being run before
            // loadAllPlugins() returns. The call is made on the benchmark's own thread, not
            // through the queue, so no switch of threads is in the time.
            processor->loadAllPlugins([&rows](std::vector<PluginModel> plugins) { rows = std::move(plugins); });
        }
        found = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["found"] = double(found);
}
BENCHMARK(BM_LoadAllPlugins500)->ArgName("raw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A package folder of 1,000 files of 50 kB with its config.json.
bool writePackage(const std::string& folder, const std::string& version)
{
    // The version is written to the config alone; the files of two packages are the same.
    // config.json comes last, when each file is on disk and its MD5 has been taken from there.
    Json::Value config(Json::objectValue);
    config["pkgVersion"] = version;
    config["fileList"] = Json::Value(Json::arrayValue);
    QByteArray content(kPackageFileBytes, '\0');
    for (int n = 0; n < kPackageFiles; ++n) {
        const std::string name = "js/chunk-" + std::to_string(n) + ".js";
        // The letters depend on the file's number: file 0 begins a, h, o and file 1 begins b, i,
        // p. The pattern repeats after 26 files, so files 0 and 26 are equal.
        for (int i = 0; i < content.size(); ++i)
            content[i] = char('a' + (i * 7 + n) % 26);
        if (!QDir().mkpath(QString::fromStdString(folder + "/js")) || !touch(folder + "/" + name, content))
            return false;
        Json::Value entry(Json::objectValue);
        entry["path"] = name;
        entry["md5"] = CipherUtils::fileMD5(folder + "/" + name);
        config["fileList"].append(entry);
    }
    return touch(folder + "/config.json", QByteArray::fromStdString(JSONUtils::stringFromJSON(config)));
}

// The folder of a package whose verified version 2.0.0 in the cache is above the
// shipped 1.0.0, each of 1,000 files and 50 MB: range(0) 0 to the answer (the cached
// version verified; the shipped folder's check that follows is left out of the time),
// 1 also to the end of that check; 2 the cached files hashed in a plain loop, 3 those
// of both folders.
void BM_H5ResourcePath1000(benchmark::State& state)
{
    static QTemporaryDir user;
    static auto queue = std::make_shared<SerialQueue>("plugin");
    static auto storage = std::make_shared<plugin::PluginStorage>();
    const std::string cache = user.path().toStdString() + "/plugin/H5Resource";
    // The folder's name is the resourceId of the record stored below, and the path is compared
    // with the processor's answer, so the three have to change together.
    const std::string installed = cache + "/reception_2.0.0";
    const std::string shipped = user.path().toStdString() + "/app/reception";
    // Built once for the four variants, as writing and hashing 100 MB is setup. The lambda may
    // capture locals by reference because it runs on the spot, and the sync inside waits for its
    // task.
    static const bool built = [&] {
        H5ResourceModel resource;
        resource.pkgName = "reception";
        resource.version = "2.0.0";
        resource.resourceId = "reception_2.0.0";
        resource.url = "https://static.zorvan.com/h5/reception_2.0.0.zip";
        resource.state = 2;
        bool ok = false;
        queue->sync([&] {
            ok = storage->openDatabaseWithPath(user.path().toStdString(), "waiter") &&
                 storage->insertH5Resource(resource);
        });
        return ok && writePackage(installed, "2.0.0") && writePackage(shipped, "1.0.0");
    }();
    if (!built) {
        state.SkipWithError("packages not built");
        return;
    }
    const int variant = int(state.range(0));
    for (auto _ : state) {
        // The baselines hash the files directly, without a processor, a config or a comparison.
        // Variant 2 stops after the installed folder, variant 3 goes on to the shipped one.
        if (variant >= 2) {
            for (const std::string& folder : {installed, shipped}) {
                for (int n = 0; n < kPackageFiles; ++n)
                    benchmark::DoNotOptimize(CipherUtils::fileMD5(folder + "/js/chunk-" + std::to_string(n) + ".js"));
                if (variant == 2)
                    break;
            }
            continue;
        }
        // A new processor: nothing of the package is known yet.
        auto processor = std::make_shared<plugin::H5UpgradeProcessor>(queue, nullptr, storage, nullptr);
        // Shared, since the callback may come after a timeout has ended this function. The path is
        // stored before the atomic flag is set, and the waiting side reads it only after seeing
        // the flag, so it never reads a half-written string.
        auto answer = std::make_shared<std::string>();
        auto answered = std::make_shared<std::atomic<bool>>(false);
        queue->dispatch([processor, folder = user.path().toStdString(), shipped, answer, answered] {
            processor->createCachePath(folder);
            processor->h5ResourcePath("reception", shipped, [answer, answered](const std::string& path) {
                *answer = path;
                *answered = true;
            });
        });
        // A wrong folder is an error too: the cached 2.0.0 must win over the shipped 1.0.0, or the
        // time would belong to other work.
        if (!testsupport::pumpUntil([answered] { return answered->load(); }, 60000) || *answer != installed) {
            state.SkipWithError("not answered with the cached version");
            return;
        }
        if (variant == 0)
            state.PauseTiming();
        // An empty task returns when the queue has worked off what came before it, here the check
        // of the shipped folder. Variant 0 waits as well, with the clock stopped, so that the
        // check does not run into the next iteration's time.
        queue->sync([] {});
        if (variant == 0)
            state.ResumeTiming();
        // Released on the queue it works on, after its tasks are done, so the next iteration
        // starts without it.
        queue->sync([&processor] { processor.reset(); });
    }
    // Odd variants cover both folders and even ones the installed folder: 100 MB or 50 MB for each
    // iteration. That makes 0 comparable with 2, and 1 with 3.
    const std::int64_t folders = variant % 2 == 1 ? 2 : 1;
    state.SetBytesProcessed(state.iterations() * folders * std::int64_t(kPackageFiles) * kPackageFileBytes);
}
BENCHMARK(BM_H5ResourcePath1000)
    ->ArgName("variant")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
