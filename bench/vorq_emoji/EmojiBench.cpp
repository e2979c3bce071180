// emojis.db as the emoji panel uses it: keyword search and look-ups by image digest over
// 5,000 custom emojis, and storing 30 groups of 100 emojis, each beside the same work
// done with raw SQLite statements on the same file. Run by hand:
//   vorq_emoji_bench --benchmark_min_time=1
#include "vorq_emoji/EmojiModel.h"
#include "vorq_emoji/inner/EmojiStorage.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

using emoji::EmojiModel;

namespace {

// Groups are numbered 1 to 50, which with 100 emojis each gives the 5,000 stored rows.
// BM_LookUpByMd5 computes its ids from both numbers.
const int kGroups = 50;
const int kPerGroup = 100;

// Derives all fields from the two ids, so a stored emoji can be rebuilt without reading the
// database. Emoji 1005 gets the code "word8 tag4" (1005 % 997 and 1005 % 13) and orderID 5.
EmojiModel emojiOf(u64 groupID, u64 emojiID)
{
    EmojiModel e;
    e.groupID = groupID;
    e.emojiID = emojiID;
    e.emojiName = "emoji " + std::to_string(emojiID);
    e.emojiCode = "word" + std::to_string(emojiID % 997) + " tag" + std::to_string(emojiID % 13);
    // Adding 100000000000 keeps the numeric part at 12 digits, so the 20-character prefix yields a
    // 32-character digest. Emoji 1005 ends in 100000001005.
    e.md5 = "d41d8cd98f00b204e980" + std::to_string(100000000000ull + emojiID);
    e.url = "https://img.example/emoji/" + std::to_string(emojiID) + ".png";
    e.localName = "/home/agent/.cache/emojis/" + std::to_string(groupID) + "/" + std::to_string(emojiID) + ".png";
    e.orderID = int(emojiID % kPerGroup);
    return e;
}

// Ids start at groupID * 1000, so group 2 holds 2000 to 2099. Groups do not overlap as long as
// kPerGroup stays at 1000 or below.
std::vector<EmojiModel> groupOf(u64 groupID)
{
    std::vector<EmojiModel> rows;
    for (int i = 0; i < kPerGroup; ++i)
        rows.push_back(emojiOf(groupID, groupID * 1000 + u64(i)));
    return rows;
}

// Owns one prepared statement and finalizes it on destruction. Copying is deleted because two
// owners would finalize the same statement.
class RawStatement
{
public:
    RawStatement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~RawStatement() { sqlite3_finalize(m_stmt); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

std::string textAt(sqlite3_stmt* stmt, int column)
{
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), std::size_t(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

// The rows of a bound query read into records, as the storage reads them.
bool readRaw(sqlite3_stmt* stmt, std::vector<EmojiModel>& out)
{
    // Kept outside the loop so that the last step result is still known afterwards; it separates a
    // finished query from a failed one.
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        EmojiModel e;
        // The queries use SELECT *, so these indices depend on the column order of the table
        // itself, from emojiType at 0 to localName at 8.
        e.emojiType = sqlite3_column_int(stmt, 0);
        e.groupID = u64(sqlite3_column_int64(stmt, 1));
        e.emojiID = u64(sqlite3_column_int64(stmt, 2));
        e.emojiCode = textAt(stmt, 3);
        e.emojiName = textAt(stmt, 4);
        e.md5 = textAt(stmt, 5);
        e.url = textAt(stmt, 6);
        e.orderID = sqlite3_column_int(stmt, 7);
        e.localName = textAt(stmt, 8);
        out.push_back(std::move(e));
    }
    // Resetting ends the read, which would otherwise stay open after an early stop, and lets the
    // caller bind the next value. The verdict comes from rc, taken before this call.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

// A user's emojis.db with 5,000 emojis, and a raw connection to the same file.
struct Store
{
    // The storage creates and fills the file before the raw connection opens it, so both work on
    // the same tables and rows.
    Store()
    {
        storage.openDatabaseWithPath(dir.path().toStdString(), "waiter");
        for (int g = 1; g <= kGroups; ++g)
            storage.insertEmojis(groupOf(u64(g)));
        const std::string file = dir.path().toStdString() + "/emojis/database/emojis.db";
        sqlite3_open(file.c_str(), &raw);
        // This setting belongs to a connection, not to the file, so the raw side has to set it for
        // itself; SQLite's usual default is FULL, which syncs more often.
        sqlite3_exec(raw, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    }
    ~Store()
    {
        // sqlite3_close refuses to close while statements are open. The benchmarks hold theirs as
        // locals, so they are gone before this static object is destroyed.
        sqlite3_close(raw);
        storage.closeDatabase();
    }

    // Declared first and therefore destroyed last, so the folder is removed after the storage
    // object is gone.
    QTemporaryDir dir;
    emoji::EmojiStorage storage;
    sqlite3* raw = nullptr;
};

// Built on the first call and shared by all benchmarks of the process, so the 5,000 inserts happen
// once and outside the timed loops. A benchmark that adds rows has to take them out again.
Store& store()
{
    static Store s;
    return s;
}

// range(0): 1 raw.
void BM_SearchKeyword(benchmark::State& state)
{
    Store& s = store();
    const bool raw = state.range(0) != 0;
    // Prepared once ahead of the loop, so the raw timing covers binding, stepping and reading but
    // not the parsing of the SQL.
    const RawStatement query(s.raw, "SELECT * FROM EmojiModel WHERE emojiCode like ? escape '\\' "
                                    "ORDER BY orderID asc limit 50;");
    int n = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        // The keyword changes with each iteration, starting at "word1" and wrapping to "word0" at
        // 997. It is matched as a substring, so "word12" also finds "word120".
        const std::string keyword = "word" + std::to_string(++n % 997);
        std::vector<EmojiModel> out;
        bool ok = true;
        if (raw) {
            const std::string pattern = "%" + keyword + "%";
            sqlite3_bind_text(query.get(), 1, pattern.c_str(), int(pattern.size()), SQLITE_TRANSIENT);
            ok = readRaw(query.get(), out);
        } else {
            ok = s.storage.searchEmojis(keyword, out);
        }
        if (!ok)
            state.SkipWithError("search failed");
        found += out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["rows"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_SearchKeyword)->ArgName("raw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// range(0): 0 storage, 1 raw, 2 raw without IDX_Emoji_md5.
void BM_LookUpByMd5(benchmark::State& state)
{
    Store& s = store();
    const int mode = int(state.range(0));
    // NOT INDEXED forbids SQLite to use an index for this table, so mode 2 scans the rows and
    // shows what the index saves.
    const char* sql = mode == 2 ? "SELECT * FROM EmojiModel NOT INDEXED WHERE md5=?;"
                                : "SELECT * FROM EmojiModel WHERE md5=?;";
    const RawStatement query(s.raw, sql);
    u64 n = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        ++n;
        // Picks an id that is known to be stored: n = 1 gives 2001 and n = 50 gives 1050. The
        // group can be 0 because the digest depends on the emoji id alone.
        const EmojiModel wanted = emojiOf(0, u64(1 + n % kGroups) * 1000 + n % kPerGroup);
        if (mode == 0) {
            found += s.storage.emojiWithMd5(wanted.md5) ? 1 : 0;
        } else {
            std::vector<EmojiModel> out;
            sqlite3_bind_text(query.get(), 1, wanted.md5.c_str(), int(wanted.md5.size()), SQLITE_TRANSIENT);
            readRaw(query.get(), out);
            found += out.empty() ? 0 : 1;
        }
    }
    // Each iteration adds at most 1, so a single miss makes the total fall short of the iteration
    // count.
    if (found != std::size_t(state.iterations()))
        state.SkipWithError("a digest was not found");
}
BENCHMARK(BM_LookUpByMd5)->ArgName("raw")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// 30 groups of 100 emojis, one transaction each. range(0): 1 raw.
void BM_StoreGroups(benchmark::State& state)
{
    Store& s = store();
    const bool raw = state.range(0) != 0;
    std::vector<std::vector<EmojiModel>> groups;
    // Groups 1000 to 1029 lie outside the store's 1 to 50, and their emoji ids start at 1000000,
    // so deleting them afterwards leaves the shared 5,000 rows as they were.
    for (int g = 0; g < 30; ++g)
        groups.push_back(groupOf(u64(1000 + g)));
    const RawStatement insert(s.raw, "INSERT INTO EmojiModel (emojiType,groupID,emojiID,emojiCode,emojiName,md5,url,"
                                     "orderID,localName) VALUES (?,?,?,?,?,?,?,?,?);");
    for (auto _ : state) {
        bool ok = true;
        for (const std::vector<EmojiModel>& rows : groups) {
            if (!raw) {
                // The call stands before ok, so the remaining groups are still inserted after one
                // has failed and the amount of work stays the same.
                ok = s.storage.insertEmojis(rows) && ok;
                continue;
            }
            sqlite3_exec(s.raw, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
            sqlite3_stmt* stmt = insert.get();
            for (const EmojiModel& e : rows) {
                sqlite3_bind_int(stmt, 1, e.emojiType);
                sqlite3_bind_int64(stmt, 2, sqlite3_int64(e.groupID));
                sqlite3_bind_int64(stmt, 3, sqlite3_int64(e.emojiID));
                sqlite3_bind_text(stmt, 4, e.emojiCode.c_str(), int(e.emojiCode.size()), SQLITE_STATIC);
                sqlite3_bind_text(stmt, 5, e.emojiName.c_str(), int(e.emojiName.size()), SQLITE_STATIC);
                sqlite3_bind_text(stmt, 6, e.md5.c_str(), int(e.md5.size()), SQLITE_STATIC);
                sqlite3_bind_text(stmt, 7, e.url.c_str(), int(e.url.size()), SQLITE_STATIC);
                sqlite3_bind_int(stmt, 8, e.orderID);
                sqlite3_bind_text(stmt, 9, e.localName.c_str(), int(e.localName.size()), SQLITE_STATIC);
                ok = sqlite3_step(stmt) == SQLITE_DONE && ok;
                sqlite3_reset(stmt);
            }
            ok = sqlite3_exec(s.raw, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
        }
        if (!ok)
            state.SkipWithError("insert failed");
        // The groups are removed off the clock and through the storage in both modes, so the next
        // iteration inserts the same ids into a table of the same size.
        state.PauseTiming();
        for (int g = 0; g < 30; ++g)
            s.storage.deleteGroupEmojis(u64(1000 + g));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 3000);
}
// Real time is reported because a commit may wait for the disk, and CPU time would leave that wait
// out.
BENCHMARK(BM_StoreGroups)->ArgName("raw")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Has to come first, because it takes the --benchmark flags from the command line that decide
    // what the next call runs.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
