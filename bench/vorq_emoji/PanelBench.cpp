// The emoji panel's processors on real folders against the stand-in, each beside a
// plain baseline in the same run: the built-in list of a 200-emoji package warm and
// cold (raw query, and raw query with a stat per image), the panel report of a custom
// group of 500 emojis (raw query with a stat per image), a refresh of 30 groups of 100
// emojis (the same requests answered into raw SQLite), and the install of a package of
// 200 emojis in two scales with its peak memory (the same archive unpacked, stored raw
// and checked). Run by hand:
//   vorq_emoji_panel_bench --benchmark_min_time=1
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/ZipReader.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_emoji/EmojiModel.h"
#include "vorq_emoji/IEmojiDelegate.h"
#include "vorq_emoji/inner/EmojiNetwork.h"
#include "vorq_emoji/inner/EmojiProcessor.h"
#include "vorq_emoji/inner/EmojiStorage.h"
#include "vorq_emoji/inner/SmallProcessor.h"
#include "vorq_network/TCPClient.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using emoji::EmojiGroup;
using emoji::EmojiModel;
using emoji::EmojiSetting;
using emoji::SmallEmoji;

namespace {

const int kRefreshGroups = 30;
const int kRefreshEmojis = 100;
const int kShownEmojis = 500;

// Turns the processors' callbacks into something a benchmark can wait for: the files counter rises
// with each emojiFileReady, and the install waits poll it.
class CountingDelegate : public IEmojiDelegate
{
public:
    void emojiFileReady(const std::string&, const std::map<std::string, std::string>&) override { ++files; }
    void smallEmojisChanged(const std::vector<EmojiGroup>&, const EmojiGroup&, const std::vector<EmojiModel>& emojis,
                            int) override
    {
        benchmark::DoNotOptimize(emojis.size());
    }
    void emojiGroupChanged(const EmojiGroup&) override {}
    void groupEmojisChanged(const EmojiGroup&, const std::vector<EmojiModel>&) override {}
    void emojiChanged(const EmojiModel&) override {}

    // Atomic, so that the waiting benchmark may read it whichever thread delivers the callback.
    std::atomic<int> files{0};
};

// True for a regular file; a missing path and a folder both give false. It costs one stat call,
// which is the unit of work the raw baselines are built from.
bool isFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Copies the text at once, because SQLite's pointer is valid only until the next step or reset of
// the statement. NULL gives an empty string.
std::string textAt(sqlite3_stmt* stmt, int column)
{
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), std::size_t(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

// The peak resident memory since the last reset, in MiB (Linux).
double peakMiB()
{
    // The VmHWM line gives the peak in kB. Cutting 6 characters removes the label, and stod skips
    // the blanks and stops before the unit, so 204800 kB returns 200. Where there is no such line
    // the result is 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void resetPeak()
{
    // Writing 5 here makes Linux set the peak back to the present resident size. The temporary
    // stream is flushed and closed at the end of the statement. If the write fails nothing is
    // reported, and the peak keeps covering the time before.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The stand-in, an agent's client, an "emoji" queue with the network, emojis.db of
// "waiter" in a temporary user folder, a cloud storage on the stand-in's files and a
// raw connection to the same database file.
struct World
{
    // Builds the parts in the order they depend on each other: server, client, queue, network,
    // storage, cloud and last the raw connection. Failures are collected in ready instead of being
    // thrown, so a benchmark has to check it before measuring.
    World()
    {
        // The && stops the client from being made when the server did not start; client then stays
        // null, which the destructor allows for.
        ready = server.start() && (client = testsupport::agentClient(server)) != nullptr;
        queue = std::make_shared<SerialQueue>("emoji");
        network = std::make_shared<emoji::EmojiNetwork>(queue, client);
        storage = std::make_shared<emoji::EmojiStorage>();
        // sync waits for the task, so the database file exists by the time the raw connection
        // opens it below.
        queue->sync([this] {
            network->setVenderId("v1");
            // The open call stands before ready, so it is tried even after an earlier failure, and
            // it cannot turn a false ready back to true.
            ready = storage->openDatabaseWithPath(userFolder(), "waiter") && ready;
        });
        cloud = testsupport::standInCloudStorage(server, userFolder());
        const std::string file = emojiDir() + "/database/emojis.db";
        ready = sqlite3_open(file.c_str(), &raw) == SQLITE_OK && ready;
        // Applies to this connection alone, so the raw baselines need their own setting.
        sqlite3_exec(raw, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    }
    ~World()
    {
        // Teardown runs from the users to what they use: cloud requests are cancelled, the
        // processors are dropped on the queue, and then the storage they share is closed there
        // too. The queue can be quit only after that, since this clean-up is itself a queue task.
        cloud->cancelAllReqest();
        queue->sync([this] {
            small.reset();
            processor.reset();
            storage->closeDatabase();
        });
        queue->quitQueue();
        // Succeeds only if no statement is left open on the connection. Benchmarks declare their
        // Statement objects after the World, so those are destroyed first.
        sqlite3_close(raw);
        if (client)
            client->closeConnect();
    }

    std::string userFolder() const { return dir.path().toStdString(); }
    std::string emojiDir() const { return userFolder() + "/emojis"; }
    std::string tempDir() const { return emojiDir() + "/temps"; }
    void post(const std::string& path, const Json::Value& body)
    {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(body);
        // The request is sent whatever ready says, and a status other than 200 makes ready false
        // for good.
        ready = server.answerAs(path, exchange).status == 200 && ready;
    }
    // The small processor with the 200-emoji package installed.
    bool installSmallPackage()
    {
        Json::Value body(Json::objectValue);
        body["package"] = "emojihd-200.zip";
        post("/emoji/script", body);
        QDir().mkpath(QString::fromStdString(tempDir()));
        small = std::make_shared<emoji::SmallProcessor>(queue, network, storage, cloud, &delegate);
        // The setting, the user's folders and the sync start go into one queue task, so no other
        // task of the queue can run between them and see half of the set-up.
        queue->sync([this] {
            storage->setSetting(EmojiSetting::SyncSmallEmojis, 2);
            small->didChangeUser(emojiDir(), tempDir());
            small->applySyncState();
        });
        // Waits until two emojiFileReady calls have arrived or the time limit is reached. The
        // count is absolute and starts from the zero of a new World, so this is meant to be called
        // once per World.
        return testsupport::pumpUntil([this] { return delegate.files >= 2; }, 30000);
    }

    // As the first member it is destroyed last, so the folder outlasts the members that work in
    // it.
    QTemporaryDir dir;
    devserver::DevServer server;
    std::shared_ptr<TCPClient> client;
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<emoji::EmojiNetwork> network;
    std::shared_ptr<emoji::EmojiStorage> storage;
    std::shared_ptr<CloudStorageService> cloud;
    CountingDelegate delegate;
    std::shared_ptr<emoji::SmallProcessor> small;
    std::shared_ptr<emoji::EmojiProcessor> processor;
    // A second connection to the storage's own file. What it commits can be seen by the storage,
    // which is how refreshed() can count raw rows too.
    sqlite3* raw = nullptr;
    bool ready = false;
};

// Finalizes its statement when it goes out of scope. It has to be declared after the World whose
// connection it uses, so that it is gone before that connection is closed.
class Statement
{
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// The package's rows, read as the storage reads them.
std::vector<SmallEmoji> rawSmallEmojis(sqlite3* db, u64 groupID)
{
    Statement query(db, "SELECT emojiType,groupID,emojiID,emojiCode,cnName,enName,fileName,ext,flag,orderID "
                        "FROM SmallEmoji WHERE groupID=? ORDER BY orderID;");
    sqlite3_bind_int64(query.get(), 1, sqlite3_int64(groupID));
    std::vector<SmallEmoji> rows;
    while (sqlite3_step(query.get()) == SQLITE_ROW) {
        SmallEmoji e;
        e.emojiType = sqlite3_column_int(query.get(), 0);
        e.groupID = u64(sqlite3_column_int64(query.get(), 1));
        e.emojiID = u64(sqlite3_column_int64(query.get(), 2));
        e.emojiCode = textAt(query.get(), 3);
        e.cnName = textAt(query.get(), 4);
        e.enName = textAt(query.get(), 5);
        e.fileName = textAt(query.get(), 6);
        e.ext = textAt(query.get(), 7);
        e.flag = sqlite3_column_int(query.get(), 8);
        e.orderID = sqlite3_column_int(query.get(), 9);
        rows.push_back(std::move(e));
    }
    return rows;
}

// range(0): 0 warm (the package checked before), 1 cold (a user switch first).
void BM_SmallEmojis200(benchmark::State& state)
{
    World world;
    if (!world.ready || !world.installSmallPackage()) {
        state.SkipWithError("no package installed");
        return;
    }
    const bool cold = state.range(0) != 0;
    std::size_t listed = 0;
    for (auto _ : state) {
        // The user switch is inside the timed part on purpose, so the cold figure is the switch
        // and the listing together.
        if (cold)
            world.small->didChangeUser(world.emojiDir(), world.tempDir());
        world.small->smallEmojis([&](const std::vector<EmojiGroup>&, const EmojiGroup&,
                                     const std::vector<EmojiModel>& emojis) { listed = emojis.size(); });
    }
    // listed keeps the size from the latest callback. The limit lets up to 10 of the 200 emojis be
    // absent from the list.
    if (listed < 190)
        state.SkipWithError("the package was not listed");
    state.counters["listed"] = double(listed);
}
BENCHMARK(BM_SmallEmojis200)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// range(0): 0 one query, 1 the query and a stat of each image in both scales.
void BM_RawSmallEmojis200(benchmark::State& state)
{
    World world;
    if (!world.ready || !world.installSmallPackage()) {
        state.SkipWithError("no package installed");
        return;
    }
    const bool stats = state.range(0) != 0;
    u64 groupID = 0;
    // Read on the queue, where the storage was opened and the install was started. The group id
    // picks both the rows and the image folder of the package.
    world.queue->sync([&] { groupID = u64(world.storage->setting(EmojiSetting::SmallEmojiGroup)); });
    const std::string folder = world.emojiDir() + "/small_" + std::to_string(groupID);
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<SmallEmoji> rows = rawSmallEmojis(world.raw, groupID);
        // Reset in each iteration, so the check after the loop looks at the last round alone and
        // is not summed over all rounds.
        found = 0;
        for (const SmallEmoji& e : rows) {
            const std::string name = e.fileName + "." + e.ext;
            // Without stats the left side is already true, so a row counts without touching the
            // disk. With stats it counts only if both scales exist, which makes 400 stat calls for
            // 200 complete emojis.
            found += !stats || (isFile(folder + "/2x/" + name) && isFile(folder + "/3x/" + name));
        }
    }
    if (found != 200)
        state.SkipWithError("rows or images missing");
}
BENCHMARK(BM_RawSmallEmojis200)->ArgName("stats")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A custom group of 500 emojis with their images, shown. range(0): 1 the raw baseline.
void BM_ReportCustomGroup500(benchmark::State& state)
{
    World world;
    world.processor = std::make_shared<emoji::EmojiProcessor>(world.queue, world.network, world.storage, nullptr,
                                                              &world.delegate);
    std::vector<EmojiModel> emojis;
    for (int i = 1; i <= kShownEmojis; ++i) {
        EmojiModel e;
        e.groupID = 7;
        e.emojiID = u64(i);
        e.emojiCode = "word" + std::to_string(i);
        e.md5 = "md5-" + std::to_string(i);
        e.url = "http://127.0.0.1:9/e" + std::to_string(i) + ".png";
        e.orderID = i;
        emojis.push_back(e);
    }
    // The set-up is one queue task: the user is set, then the group and its emojis are stored, the
    // images are written, and only then is the group switched to, so it is complete when it is
    // first shown.
    world.queue->sync([&] {
        world.processor->didChangeUser("vi.ridiru", "waiter", world.userFolder());
        EmojiGroup group;
        group.groupID = 7;
        group.groupName = "G";
        world.storage->insertGroup(group);
        world.storage->insertEmojis(emojis);
        QDir().mkpath(QString::fromStdString(world.emojiDir() + "/7"));
        for (const EmojiModel& e : emojis) {
            // The name comes from the processor's own function, so the files lie where the module
            // and the raw loop below look for them.
            QFile file(QString::fromStdString(world.emojiDir() + "/7/" + emoji::EmojiProcessor::emojiFileName(e)));
            file.open(QIODevice::WriteOnly);
            // The content is not a real picture; the raw baseline asks only whether the file
            // exists. QFile closes it at the end of each turn.
            file.write("img");
        }
        world.processor->switchEmojiGroup(group);
    });
    if (!world.ready) {
        state.SkipWithError("no world");
        return;
    }
    const bool raw = state.range(0) != 0;
    Statement query(world.raw, "SELECT emojiType,groupID,emojiID,emojiCode,emojiName,md5,url,orderID,localName "
                               "FROM EmojiModel WHERE groupID=? ORDER BY orderID;");
    for (auto _ : state) {
        if (!raw) {
            world.processor->reportCurrentGroup();
            // In this mode the iteration consists of the report call alone; the rest of the loop
            // body is the raw baseline.
            continue;
        }
        sqlite3_bind_int64(query.get(), 1, 7);
        std::size_t found = 0;
        while (sqlite3_step(query.get()) == SQLITE_ROW) {
            EmojiModel e;
            e.emojiID = u64(sqlite3_column_int64(query.get(), 2));
            e.emojiCode = textAt(query.get(), 3);
            e.md5 = textAt(query.get(), 5);
            // The address and the other fields are read because the record is passed to
            // emojiFileName, so the baseline also pays for building the name.
            e.url = textAt(query.get(), 6);
            // The picture's file as the module names it, by its whole address.
            found += isFile(world.emojiDir() + "/7/" + emoji::EmojiProcessor::emojiFileName(e));
        }
        // The statement ran to its end but must still be reset before the next iteration may bind
        // it again.
        sqlite3_reset(query.get());
        if (found != std::size_t(kShownEmojis))
            state.SkipWithError("images missing");
    }
}
BENCHMARK(BM_ReportCustomGroup500)->ArgName("raw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Every group of the refresh holds its emojis again.
bool refreshed(World& world, const std::vector<u64>& groups)
{
    return testsupport::pumpUntil(
        [&] {
            bool all = true;
            world.queue->sync([&] {
                for (u64 g : groups)
                    all = all && world.storage->emojiCountOfGroup(g) == kRefreshEmojis;
            });
            return all;
        },
        60000);
}

// 30 groups of 100 emojis from the stand-in. range(0): 1 the same requests through the
// bare network, each answer stored with raw statements in one transaction.
void BM_Refresh30x100(benchmark::State& state)
{
    World world;
    Json::Value seed(Json::objectValue);
    seed["pin"] = "waiter";
    seed["groups"] = kRefreshGroups;
    seed["emojis"] = kRefreshEmojis;
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(seed);
    Json::Value made;
    JSONUtils::parseJSON(world.server.answerAs("/emoji/seed", exchange).body, made);
    std::vector<u64> groups;
    for (const Json::Value& g : made["groups"])
        groups.push_back(g["id"].asUInt64());
    world.processor = std::make_shared<emoji::EmojiProcessor>(world.queue, world.network, world.storage, nullptr,
                                                              &world.delegate);
    world.queue->sync([&] { world.processor->didChangeUser("vi.ridiru", "waiter", world.userFolder()); });
    // A failed or unreadable answer leaves too few ids, and with an empty list refreshed() would
    // be true at once, so the number is checked before anything is timed.
    if (!world.ready || groups.size() != std::size_t(kRefreshGroups)) {
        state.SkipWithError("no world");
        return;
    }
    const bool raw = state.range(0) != 0;
    Statement remove(world.raw, "DELETE FROM EmojiModel WHERE groupID=?;");
    Statement insert(world.raw, "INSERT INTO EmojiModel (emojiType,groupID,emojiID,emojiCode,emojiName,md5,url,"
                                "orderID,localName) VALUES (?,?,?,?,?,?,?,?,?);");
    // Deletes and inserts in one transaction, so another connection sees a group either as it was
    // or with all its new rows. A group that arrives twice is replaced and not doubled.
    const auto storeRaw = [&](u64 groupID, const std::vector<EmojiModel>& emojis) {
        sqlite3_exec(world.raw, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(remove.get(), 1, sqlite3_int64(groupID));
        sqlite3_step(remove.get());
        sqlite3_reset(remove.get());
        for (const EmojiModel& e : emojis) {
            sqlite3_stmt* s = insert.get();
            sqlite3_bind_int(s, 1, e.emojiType);
            // Uses the group the answer was requested for, not the one in the record, so the rows
            // match the id that the DELETE above was bound to.
            sqlite3_bind_int64(s, 2, sqlite3_int64(groupID));
            sqlite3_bind_int64(s, 3, sqlite3_int64(e.emojiID));
            sqlite3_bind_text(s, 4, e.emojiCode.c_str(), int(e.emojiCode.size()), SQLITE_STATIC);
            sqlite3_bind_text(s, 5, e.emojiName.c_str(), int(e.emojiName.size()), SQLITE_STATIC);
            sqlite3_bind_text(s, 6, e.md5.c_str(), int(e.md5.size()), SQLITE_STATIC);
            sqlite3_bind_text(s, 7, e.url.c_str(), int(e.url.size()), SQLITE_STATIC);
            sqlite3_bind_int(s, 8, e.orderID);
            sqlite3_bind_text(s, 9, "", 0, SQLITE_STATIC);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_exec(world.raw, "COMMIT;", nullptr, nullptr, nullptr);
    };
    for (auto _ : state) {
        state.PauseTiming();
        // Each round starts from an empty group list, off the clock. refreshed() only counts
        // stored emojis, so rows left from the round before would satisfy it before any new answer
        // had come.
        world.queue->sync([&] {
            std::vector<u64> removed;
            world.storage->replaceGroups({}, removed);
        });
        state.ResumeTiming();
        if (!raw) {
            world.queue->sync([&] { world.processor->refreshEmojis(); });
        } else {
            world.queue->sync([&] {
                // The requests are chained: the list is stored first and then one detail request
                // goes out per group, each answer being written as it comes. Callbacks may run
                // after this sync has returned, so they use only world and storeRaw, which outlive
                // the loop.
                world.network->getEmojiGroupList([&](int, std::vector<EmojiGroup>& list) {
                    std::vector<u64> removed;
                    world.storage->replaceGroups(list, removed);
                    for (const EmojiGroup& g : list)
                        world.network->getEmojiDetailList(
                            g.groupID, [&](int, u64 groupID, std::vector<EmojiModel>& emojis) {
                                storeRaw(groupID, emojis);
                            });
                });
            });
        }
        if (!refreshed(world, groups)) {
            // Leaving the loop early is allowed only after SkipWithError; the library expects a
            // loop that reports no error to run to its end.
            state.SkipWithError("the refresh did not finish");
            break;
        }
    }
}
BENCHMARK(BM_Refresh30x100)->ArgName("raw")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 200-emoji package from the stand-in, from the request to the list in use, with
// the peak memory of the process. range(0): 1 the same archive on disk unpacked, its
// rows stored raw and each image checked.
void BM_Install200x2(benchmark::State& state)
{
    World world;
    if (!world.ready || !world.installSmallPackage()) {
        state.SkipWithError("no package installed");
        return;
    }
    const bool raw = state.range(0) != 0;
    const std::string archive = world.userFolder() + "/package.zip";
    {
        devserver::HttpExchange get;
        get.method = "GET";
        // Writes the archive to disk once, before the timing. The temporary stream is closed at
        // the end of the statement, so the file is complete when ZipReader opens it.
        std::ofstream(archive, std::ios::binary) << world.server.answerAs("/files/emoji/emojihd-200.zip", get).body;
    }
    std::vector<SmallEmoji> rows;
    // The rows of the package just installed are kept in memory as input for the raw inserts, so
    // the baseline stores the same data without parsing the package's list.
    world.queue->sync([&] { world.storage->smallEmojis(rows); });
    Statement insert(world.raw, "INSERT INTO SmallEmoji (emojiType,groupID,emojiID,emojiCode,cnName,enName,"
                                "fileName,ext,flag,orderID) VALUES (?,?,?,?,?,?,?,?,?,?);");
    // Done after the set-up, so the first install and the archive download do not count as peak.
    // What follows does count, including work done while the clock is paused.
    resetPeak();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Taken before the sync is switched off, so all callbacks of this round count from here.
        const int told = world.delegate.files;
        if (!raw)
            world.queue->sync([&] { world.small->syncSmallEmojis(false); });
        // The number grows with each iteration, giving raw1, raw2 and so on, so an unpack does not
        // meet the files of an earlier round.
        const std::string folder = world.tempDir() + "/raw" + std::to_string(++round);
        state.ResumeTiming();
        if (!raw) {
            world.queue->sync([&] { world.small->syncSmallEmojis(true); });
            // Greater than told + 1 means at least two new callbacks, the same number
            // installSmallPackage waits for. With told at 2 the wait ends when the counter reaches
            // 4.
            if (!testsupport::pumpUntil([&] { return world.delegate.files > told + 1; }, 30000)) {
                state.SkipWithError("the install did not finish");
                break;
            }
            continue;
        }
        zip::ZipReader reader(archive);
        bool ok = reader.extractAll(folder);
        sqlite3_exec(world.raw, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
        // Shares the transaction with the inserts, so the old rows are replaced in one step and
        // the table does not grow from round to round.
        sqlite3_exec(world.raw, "DELETE FROM SmallEmoji;", nullptr, nullptr, nullptr);
        for (const SmallEmoji& e : rows) {
            sqlite3_stmt* s = insert.get();
            sqlite3_bind_int(s, 1, e.emojiType);
            sqlite3_bind_int64(s, 2, sqlite3_int64(e.groupID));
            sqlite3_bind_int64(s, 3, sqlite3_int64(e.emojiID));
            sqlite3_bind_text(s, 4, e.emojiCode.c_str(), int(e.emojiCode.size()), SQLITE_STATIC);
            sqlite3_bind_text(s, 5, e.cnName.c_str(), int(e.cnName.size()), SQLITE_STATIC);
            sqlite3_bind_text(s, 6, e.enName.c_str(), int(e.enName.size()), SQLITE_STATIC);
            sqlite3_bind_text(s, 7, e.fileName.c_str(), int(e.fileName.size()), SQLITE_STATIC);
            sqlite3_bind_text(s, 8, e.ext.c_str(), int(e.ext.size()), SQLITE_STATIC);
            sqlite3_bind_int(s, 9, e.flag);
            sqlite3_bind_int(s, 10, e.orderID);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_exec(world.raw, "COMMIT;", nullptr, nullptr, nullptr);
        for (const SmallEmoji& e : rows) {
            const std::string name = e.fileName + "." + e.ext;
            // The archive unpacks into an emojihd folder with one folder per scale. ok stands
            // last, so the files of later rows are still checked after a failure.
            ok = isFile(folder + "/emojihd/2x/" + name) && isFile(folder + "/emojihd/3x/" + name) && ok;
        }
        if (!ok) {
            state.SkipWithError("the archive did not unpack");
            break;
        }
        state.PauseTiming();
        // Removing some 400 images is not part of an install, so it happens off the clock. The
        // clock is started again before the next iteration begins.
        QDir(QString::fromStdString(folder)).removeRecursively();
        state.ResumeTiming();
    }
    // This is the highest value over all iterations and for the whole process, so it includes
    // memory that was already resident when the peak was reset.
    state.counters["peakMiB"] = peakMiB();
}
// Real time is needed because the install runs largely on the queue and in the cloud storage,
// while the benchmark's own thread mostly waits and uses little CPU time.
BENCHMARK(BM_Install200x2)->ArgName("raw")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
