// Quick replies at 20,000 phrases a type (200 groups of 100), each beside bare sqlite3
// running the same statements in the same run: a type loaded for its report (the
// processor's load: its groups and its phrases, one query each), the all-types search
// of one keystroke and the one-type search, a type replaced whole, the stored step of
// a move in a group of 100 and of a sort of 200 groups. And the images of 100 phrases
// of such a type downloaded from the stand-in's file service to the type's report with
// all of them, beside the same downloads through the file service alone and the
// store's two queries of the type twice. Run by hand:
//   vorq_waiter_qr_bench --benchmark_min_time=1
#include "vorq_waiter/QuietDelegate.h"
#include "common/StandIn.h"
#include "devserver/DevServer.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_waiter/inner/QRProcessor.h"
#include "vorq_waiter/inner/WaiterStorage.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kGroups = 200;
const int kPerGroup = 100;
// Must not exceed kPerGroup. The images go to the first phrases of the type, and Reports counts
// images in group 1 alone, so with 101 the wait for all images could never be met.
const int kImages = 100;

// Appends one type's data to both vectors. IDs start at 1 and orders at 0: for g = 2 and p = 5 the
// phrase has phraseID 206, groupID 3, orderID 5, quickCode c5 and parcel number 205. IDs repeat
// between types, so a row is identified together with its qrType.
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
            // A copy of the group's order held in the phrase, which lets the searches sort by
            // group without a join. BM_SortGroupsRaw has to update it along with the group.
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
    // The store creates and fills the file before the raw connection opens it, since a read-only
    // open does not create a missing database.
    Filled()
    {
        storage->openDatabaseWithPath(dir.path().toStdString(), "waiter", nullptr);
        for (int qrType : {1, 2, 3}) {
            std::vector<waiter::QRGroup> groups;
            std::vector<waiter::QRPhrase> phrases;
            kind(qrType, groups, phrases);
            storage->saveQuickReply(qrType, groups, phrases);
        }
        // Runs without a queue, a cloud service or a delegate; the benchmarks on this processor
        // call loadQR and searchQR and take the results through arguments or callbacks.
        processor = std::make_shared<waiter::QRProcessor>(nullptr, nullptr, nullptr, storage, nullptr);
        // Read-only, so the raw reads cannot alter what the store is measured on. The raw writers
        // open their own connection through openWritable.
        sqlite3_open_v2((dir.path().toStdString() + "/waiter/database/waiter.db").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Filled()
    {
        sqlite3_close(raw);
        storage->closeDatabase();
    }

    // Declared first and therefore destroyed last, after the destructor has closed both
    // connections to the file inside it.
    QTemporaryDir dir;
    std::shared_ptr<waiter::WaiterStorage> storage = std::make_shared<waiter::WaiterStorage>();
    std::shared_ptr<waiter::QRProcessor> processor;
    sqlite3* raw = nullptr;
};

// Built on the first call and shared from then on. The move and sort benchmarks write to its type
// 2, so orders there can differ from those that kind() gave.
Filled& filled()
{
    static Filled instance;
    return instance;
}

// Steps the statement with the values bound, reading every column of every row.
long long readAll(sqlite3* db, const char* sql, std::initializer_list<std::string> texts, int qrType)
{
    // Prepared on every call, so unlike a statement kept ready, the time to compile the SQL is
    // part of what is measured.
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    sqlite3_bind_int(statement, 1, qrType);
    // Parameter 1 is the type in each statement passed here, so the texts begin at 2. They are
    // bound as transient, which makes SQLite take its own copy.
    int index = 2;
    for (const std::string& text : texts)
        sqlite3_bind_text(statement, index++, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
    // Adding up the sizes makes SQLite fetch every column. For an integer column it first converts
    // the value to text, so 1999 counts as 4 bytes.
    long long bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            bytes += sqlite3_column_bytes(statement, c);
    }
    // Needed on each call, because the connection is kept and could not be closed with statements
    // still open.
    sqlite3_finalize(statement);
    return bytes;
}

// Measures the two queries together with the building of the models and of the map from groupID to
// phrases; the raw version reads the same rows and keeps nothing.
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

// The limit holds per type, since the statement is run once for each. "parcel 1999" matches number
// 1999 and numbers 19990 to 19999, which is 11 rows a type and well below 100.
const char kSearch[] = "SELECT * FROM QRPhrase WHERE qrType=? AND (quickCode LIKE ? ESCAPE '\\' OR content LIKE ? "
                       "ESCAPE '\\') ORDER BY groupOrder, orderID LIMIT 100";

// The search text is found in content alone, as the quick codes run from c0 to c99. LIKE with a
// leading % cannot seek in an ordinary index, so the phrases of each type are compared one by one.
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

// The overload that takes a type reports groups as well as phrases, which is why the raw version
// also runs the group query. The 11 matches lie in the groups with IDs 20 and 200.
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

// Uses a folder of its own so that the data in filled() stays untouched. The first pass writes
// into empty tables; from the second on, 20,000 phrases and 200 groups are replaced.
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

// waiter.db of the user folder, opened as the store opens it.
sqlite3* openAsStore(const std::string& userFolder)
{
    sqlite3* db = nullptr;
    // Creates a missing file but neither the folders nor the tables, so the store must have opened
    // this folder before. The caller closes the returned connection.
    sqlite3_open((userFolder + "/waiter/database/waiter.db").c_str(), &db);
    // WAL mode is recorded in the file, but synchronous and temp_store belong to the connection
    // and have to be set each time one is opened.
    for (const char* sql : {"PRAGMA journal_mode=WAL;", "PRAGMA synchronous=NORMAL;", "PRAGMA temp_store=MEMORY;"})
        exec(db, sql);
    return db;
}

void BM_SaveTypeRaw(benchmark::State& state)
{
    QTemporaryDir dir;
    // The same file, tables and indexes as the store builds.
    {
        // The block ends the store's life before the raw connection opens, so just one connection
        // is at work during the measurement.
        waiter::WaiterStorage storage;
        storage.openDatabaseWithPath(dir.path().toStdString(), "waiter", nullptr);
        storage.closeDatabase();
    }
    sqlite3* db = openAsStore(dir.path().toStdString());
    std::vector<waiter::QRGroup> groups;
    std::vector<waiter::QRPhrase> phrases;
    kind(2, groups, phrases);
    for (auto _ : state) {
        // Everything up to COMMIT is one transaction, so the 20,200 inserts share one commit and a
        // reader on another connection would not see the type half replaced.
        exec(db, "BEGIN");
        exec(db, "DELETE FROM QRGroup WHERE qrType=2");
        exec(db, "DELETE FROM QRPhrase WHERE qrType=2");
        sqlite3_stmt* group = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO QRGroup (qrType, groupID, groupName, orderID) VALUES (?,?,?,?)", -1,
                           &group, nullptr);
        for (const waiter::QRGroup& g : groups) {
            sqlite3_bind_int(group, 1, g.qrType);
            sqlite3_bind_int64(group, 2, sqlite3_int64(g.groupID));
            // Bound without a copy. This holds because the strings live in groups, which is not
            // changed while the statement runs.
            sqlite3_bind_text(group, 3, g.groupName.c_str(), int(g.groupName.size()), SQLITE_STATIC);
            sqlite3_bind_int64(group, 4, sqlite3_int64(g.orderID));
            sqlite3_step(group);
            // Makes the statement ready for the next row; the bindings stay, but all four are
            // overwritten in the next turn.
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
            // kind() sets neither name, url nor localName. An empty string still has a non-null
            // c_str(), so it is stored as empty text and not as NULL.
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

// The group's phrases renumbered 1 to 100, the first moved last or back each time.
std::vector<waiter::QRPhrase> movedOrder(waiter::WaiterStorage& storage, bool back)
{
    std::vector<waiter::QRPhrase> phrases;
    storage.phrases(2, 1, phrases);
    // With back, the phrases get 1 to 100 in the order read. Without it the first gets (0 + 99) %
    // 100 + 1 = 100, the second 1 and the last 99. An empty group skips the loop, so there is no
    // division by zero.
    for (std::size_t i = 0; i < phrases.size(); ++i)
        phrases[i].orderID = back ? u64(i + 1) : u64((i + phrases.size() - 1) % phrases.size() + 1);
    return phrases;
}

void BM_MovePhraseInGroup(benchmark::State& state)
{
    Filled& f = filled();
    // Both orders are read and computed before the loop, so only the update is timed.
    const std::vector<waiter::QRPhrase> orders[2] = {movedOrder(*f.storage, false), movedOrder(*f.storage, true)};
    // Alternating between the two orders gives all 100 phrases a new number on every turn: the
    // first switches between 100 and 1, and the others shift by one.
    int turn = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.storage->updateQRPhrasesOrder(orders[turn++ % 2]));
}

// The statement once per row, as the store writes them.
template <class Row, class Bind>
void updateEach(sqlite3* db, const char* sql, const std::vector<Row>& rows, Bind bind)
{
    // One prepared statement serves all the rows, with bind setting every parameter for each. It
    // opens no transaction; the callers put BEGIN and COMMIT around it, without which each row
    // would be a commit of its own.
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    for (const Row& row : rows) {
        bind(statement, row);
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
}

// A separate connection, because the one in Filled is read-only. The caller has to close it.
sqlite3* openWritable(Filled& f)
{
    return openAsStore(f.dir.path().toStdString());
}

void BM_MovePhraseInGroupRaw(benchmark::State& state)
{
    Filled& f = filled();
    sqlite3* db = openWritable(f);
    const std::vector<waiter::QRPhrase> orders[2] = {movedOrder(*f.storage, false), movedOrder(*f.storage, true)};
    int turn = 0;
    for (auto _ : state) {
        exec(db, "BEGIN");
        updateEach(db, "UPDATE QRPhrase SET orderID=? WHERE qrType=? AND groupID=? AND phraseID=?", orders[turn++ % 2],
                   [](sqlite3_stmt* statement, const waiter::QRPhrase& p) {
                       // The new value comes first and the key after it, following the order of
                       // the placeholders in the UPDATE.
                       sqlite3_bind_int64(statement, 1, sqlite3_int64(p.orderID));
                       sqlite3_bind_int(statement, 2, p.qrType);
                       sqlite3_bind_int64(statement, 3, sqlite3_int64(p.groupID));
                       sqlite3_bind_int64(statement, 4, sqlite3_int64(p.phraseID));
                   });
        exec(db, "COMMIT");
    }
    sqlite3_close(db);
}

// The type's 200 groups renumbered, the first moved last or back each time.
std::vector<waiter::QRGroup> sortedGroups(waiter::WaiterStorage& storage, bool back)
{
    std::vector<waiter::QRGroup> groups;
    storage.groups(2, groups);
    // Sorting by ID ties each position to a fixed group, whatever order an earlier run left in the
    // store.
    std::sort(groups.begin(), groups.end(),
              [](const waiter::QRGroup& a, const waiter::QRGroup& b) { return a.groupID < b.groupID; });
    // With back, group i gets order i, the value kind() gave it. Without it the first of 200 gets
    // (0 + 199) % 200 = 199, the second 0 and the last 198.
    for (std::size_t i = 0; i < groups.size(); ++i)
        groups[i].orderID = back ? u64(i) : u64((i + groups.size() - 1) % groups.size());
    return groups;
}

void BM_SortGroups(benchmark::State& state)
{
    Filled& f = filled();
    const std::vector<waiter::QRGroup> orders[2] = {sortedGroups(*f.storage, false), sortedGroups(*f.storage, true)};
    int turn = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.storage->updateQRGroupOrder(orders[turn++ % 2]));
    }
}

void BM_SortGroupsRaw(benchmark::State& state)
{
    Filled& f = filled();
    sqlite3* db = openWritable(f);
    const std::vector<waiter::QRGroup> orders[2] = {sortedGroups(*f.storage, false), sortedGroups(*f.storage, true)};
    int turn = 0;
    // Serves both updates below, since each takes the order, the type and the group ID in the same
    // positions.
    const auto bind = [](sqlite3_stmt* statement, const waiter::QRGroup& g) {
        sqlite3_bind_int64(statement, 1, sqlite3_int64(g.orderID));
        sqlite3_bind_int(statement, 2, g.qrType);
        sqlite3_bind_int64(statement, 3, sqlite3_int64(g.groupID));
    };
    for (auto _ : state) {
        const std::vector<waiter::QRGroup>& groups = orders[turn++ % 2];
        exec(db, "BEGIN");
        updateEach(db, "UPDATE QRGroup SET orderID=? WHERE qrType=? AND groupID=?", groups, bind);
        // Each of the 200 runs touches the 100 phrases of its group, so a sort rewrites 20,000
        // phrase rows beside the 200 group rows. Leaving it out would keep the searches sorting by
        // the old group order.
        updateEach(db, "UPDATE QRPhrase SET groupOrder=? WHERE qrType=? AND groupID=?", groups, bind);
        exec(db, "COMMIT");
    }
    sqlite3_close(db);
}

// The images of the first group's phrases in a type of 20,000, on the stand-in.
struct ImageRig
{
    // Counts the reports of type 2 and how many phrases of the last one had an image.
    class Reports : public QuietDelegate
    {
    public:
        void quickReplyChanged(int qrType, const std::vector<waiter::QRGroup>&,
                               const std::map<u64, std::vector<waiter::QRPhrase>>& phrases, bool) override
        {
            int images = 0;
            const auto first = phrases.find(1);
            // Group 1 holds all the phrases that were given an image. A report without that group
            // counts as zero images.
            for (const waiter::QRPhrase& p : first == phrases.end() ? std::vector<waiter::QRPhrase>() : first->second)
                images += !p.localName.empty();
            // Taken after the counting, so the benchmark thread is not held up while the phrases
            // are walked through.
            std::lock_guard<std::mutex> lock(mutex);
            reports += qrType == 2;
            lastImages = images;
            changed.notify_one();
        }
        bool waitForImages(int n)
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The condition is tested before sleeping, so a report that came in earlier is not
            // missed, and reports with fewer images keep it waiting. Returns false if 120 seconds
            // pass first.
            return changed.wait_for(lock, std::chrono::seconds(120), [&] { return lastImages == n; });
        }

        std::mutex mutex;
        std::condition_variable changed;
        int reports = 0;
        // -1 means no report yet, as distinct from a report with no images.
        int lastImages = -1;
    };

    ImageRig()
    {
        // Leaves ok false and both cloud and processor null; the benchmarks test ok before using
        // the rig.
        if (!server.start())
            return;
        storage->openDatabaseWithPath(dir.path().toStdString(), "waiter", nullptr);
        std::vector<waiter::QRGroup> groups;
        std::vector<waiter::QRPhrase> phrases;
        kind(2, groups, phrases);
        for (int i = 0; i < kImages; ++i) {
            const std::string name = "image" + std::to_string(i) + ".png";
            // Each file is 4,096 bytes of one letter, repeating after 26 files: image0 is all a,
            // image27 all b.
            server.putFile(name, std::string(4096, char('a' + i % 26)));
            // The address has to be in the phrase before saveQuickReply, since the processor works
            // from what is stored.
            phrases[std::size_t(i)].url = server.httpBase() + "/files/" + name;
        }
        storage->saveQuickReply(2, groups, phrases);
        cloud = testsupport::standInCloudStorage(server, dir.path().toStdString());
        // The processor gets a plain pointer to reports, which is declared before it and so
        // outlives it.
        processor = std::make_shared<waiter::QRProcessor>(queue, cloud, nullptr, storage, &reports);
        processor->createQRPath(dir.path().toStdString());
        // Keeps the phrases with their addresses and cuts the copy to the first 100, the ones that
        // have a file on the server.
        images = phrases;
        images.resize(kImages);
        ok = true;
    }
    ~ImageRig()
    {
        // Null if the server did not start. Downloads are cancelled first, so that fewer callbacks
        // are left to arrive while the rest is taken down.
        if (cloud)
            cloud->cancelAllReqest();
        // Released on its own queue, behind the tasks already waiting there, and sync returns once
        // that is done. The store is closed after that, when this reference to the processor is
        // gone.
        queue->sync([this] { processor.reset(); });
        storage->closeDatabase();
    }
    // Both benchmarks depend on this path: removeImages deletes the files there, and the raw
    // version downloads to it.
    std::string cachePath(const waiter::QRPhrase& phrase) const
    {
        return FileUtils::cachePathForUrl(dir.path().toStdString() + "/waiter/quick_reply", phrase.url);
    }
    void removeImages() const
    {
        for (const waiter::QRPhrase& phrase : images)
            FileUtils::removeFile(cachePath(phrase));
    }
    // A rig apart from filled(), because it needs the server and phrases with addresses. It is
    // built on first use, before the timed loop.
    static ImageRig& get()
    {
        static ImageRig rig;
        return rig;
    }

    devserver::DevServer server;
    QTemporaryDir dir;
    std::shared_ptr<SerialQueue> queue = std::make_shared<SerialQueue>("waiter");
    std::shared_ptr<waiter::WaiterStorage> storage = std::make_shared<waiter::WaiterStorage>();
    std::shared_ptr<CloudStorageService> cloud;
    Reports reports;
    std::shared_ptr<waiter::QRProcessor> processor;
    std::vector<waiter::QRPhrase> images;
    bool ok = false;
};

void BM_ReloadsAfter100Downloads(benchmark::State& state)
{
    ImageRig& rig = ImageRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not ready");
        return;
    }
    int reports = 0;
    for (auto _ : state) {
        // Deleting the files and clearing the counts is preparation and stays off the clock.
        state.PauseTiming();
        rig.removeImages();
        {
            std::lock_guard<std::mutex> lock(rig.reports.mutex);
            rig.reports.reports = 0;
            // Without this the 100 left by the previous pass would satisfy waitForImages at once,
            // before anything was downloaded.
            rig.reports.lastImages = -1;
        }
        state.ResumeTiming();
        // Runs on the queue the processor was built with, while this thread waits for the reports.
        rig.queue->dispatch([&rig] { rig.processor->refreshQRList(2); });
        if (!rig.reports.waitForImages(kImages)) {
            state.SkipWithError("images not reported");
            break;
        }
        std::lock_guard<std::mutex> lock(rig.reports.mutex);
        reports += rig.reports.reports;
    }
    // Shown as an average per iteration: 30 reports over 10 iterations appear as 3.
    state.counters["reports"] = benchmark::Counter(reports, benchmark::Counter::kAvgIterations);
}

// The store's two queries of a type, without the processor's building of its report.
void readType(waiter::WaiterStorage& storage)
{
    std::vector<waiter::QRGroup> groups;
    std::vector<waiter::QRPhrase> phrases;
    storage.groups(2, groups);
    storage.phrases(2, phrases);
    benchmark::DoNotOptimize(phrases.size());
}

void BM_ReloadsAfter100DownloadsRaw(benchmark::State& state)
{
    ImageRig& rig = ImageRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not ready");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        rig.removeImages();
        state.ResumeTiming();
        // One read before the downloads and one after them stand for a first load and a single
        // reload once all the images are there.
        readType(*rig.storage);
        // Shared with the callbacks, which run on the file service's queue.
        struct Ends
        {
            std::mutex mutex;
            std::condition_variable done;
            int count = 0;
        };
        // A new object for each pass, so the count starts at 0. The callbacks hold it by shared
        // pointer, so one that runs late still finds it alive.
        auto ends = std::make_shared<Ends>();
        for (const waiter::QRPhrase& phrase : rig.images) {
            auto request = CloudStorageRequest::download("raw-" + std::to_string(phrase.phraseID), 1, phrase.url,
                                                         rig.cachePath(phrase));
            // Set before the request is handed over, so that no event can arrive without a
            // callback.
            request->stateCallback = [ends](std::shared_ptr<CloudStorageRequest>, int event) {
                if (event != 3)
                    return;
                std::lock_guard<std::mutex> lock(ends->mutex);
                ++ends->count;
                ends->done.notify_one();
            };
            rig.cloud->excuteRequest(request);
        }
        {
            std::unique_lock<std::mutex> lock(ends->mutex);
            // The count is tested under the lock before sleeping, so downloads that ended before
            // this point are included.
            ends->done.wait(lock, [&] { return ends->count == kImages; });
        }
        readType(*rig.storage);
    }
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
// From here to BM_SortGroupsRaw the benchmarks write to the shared store; they are registered
// after the load and search ones, which therefore read the data as it was seeded.
BENCHMARK(BM_MovePhraseInGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovePhraseInGroupRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortGroups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortGroupsRaw)->Unit(benchmark::kMillisecond);
// The work happens on other threads while this one sleeps, so its CPU time would say little;
// wall-clock time also decides the number of iterations.
BENCHMARK(BM_ReloadsAfter100Downloads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReloadsAfter100DownloadsRaw)->Unit(benchmark::kMillisecond)->UseRealTime();
