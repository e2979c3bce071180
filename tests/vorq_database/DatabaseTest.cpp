/*
 * Runs the Database wrapper against real SQLite files: opening and damage, locks, transactions,
 * listeners, and writes that wait in order for a held file. A test opens a store, acts on it
 * through the db:: helpers and checks rows, files or the codes gathered in errors. Where the file
 * has to be held or changed from outside, a raw sqlite3 connection plays the other process. The
 * tests with a SerialQueue do their store work inside queue->sync, and the other connection must
 * let go before pumpUntil can see the waiting writes run out. Some settings and counters are
 * static in Database, so tests put them back or compare against a value read beforehand.
 */
#include "DatabaseTestSupport.h"

#include "common/TestSupport.h"
#include "common/Unprivileged.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_database/Database.h"
#include "vorq_database/ResultSet.h"
#include "vorq_database/Statement.h"
#include "vorq_database/Transaction.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>
#include <sys/stat.h>

using namespace dbtest;

namespace {

class DatabaseTest : public ::testing::Test, public DatabaseFixture
{
};

void writeFile(const std::string& path, const std::string& content)
{
    // Replaces the whole content; the stream is closed on return, so a test may read or open the
    // file right after.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

bool exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Keeps the permission bits alone: a regular file's 0100600 becomes 0600. A missing file gives 0,
// which matches none of the modes expected below.
unsigned modeOf(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0u;
}

// The empty condition counts the whole table, including rows this connection has written but not
// yet committed.
int countItems(Database& db)
{
    return db::countRows<Item>(db, "");
}

// Another connection makes the table "kept" with the committed rows given and holds the
// file in an exclusive transaction that inserts one more.
void holdExclusively(const std::string& file, const std::string& committed, sqlite3** other)
{
    // ASSERT macros need a void function, so the handle goes out through a pointer. They also
    // leave just this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(sqlite3_open(file.c_str(), other), SQLITE_OK);
    // With the rollback journal an exclusive transaction shuts out readers too; in WAL mode other
    // connections could still read, and an open might get through.
    const std::string sql = "PRAGMA journal_mode=DELETE; CREATE TABLE kept (a INTEGER); " + committed +
                            "BEGIN EXCLUSIVE; INSERT INTO kept VALUES (2);";
    // The transaction stays open on the connection after the return; the caller ends it with
    // ROLLBACK, which drops row 2, and then closes the handle.
    ASSERT_EQ(sqlite3_exec(*other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
}

} // namespace

TEST_F(DatabaseTest, NewFileIsPrivateInWalMode)
{
    Database db;
    // Neither folder exists yet, so the open has to create both levels as well as the file, and
    // each must be closed to group and others.
    const std::string file = path("a/b/new.db");
    ASSERT_TRUE(openItems(db, "a/b/new.db"));
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(path("a")), 0700u);
    EXPECT_EQ(modeOf(path("a/b")), 0700u);
    auto rs = db::querySQL(db, "PRAGMA journal_mode;");
    ASSERT_TRUE(rs && rs->moveToNext());
    EXPECT_EQ(rs->optString(0), "wal");
    rs = db::querySQL(db, "PRAGMA user_version;");
    ASSERT_TRUE(rs && rs->moveToNext());
    EXPECT_EQ(rs->optInt32(0), 1);
    EXPECT_TRUE(db.checkDatabaseIntegrity());
    EXPECT_TRUE(db.close());
    EXPECT_FALSE(db.isOpen());
}

// The page cache a store asks for holds at every open of its file, its own and a
// reopen's; a store that asks for none keeps SQLite's.
TEST_F(DatabaseTest, AStoreOpensWithThePageCacheItAsksFor)
{
    // SQLite reports a negative cache_size for a size in KiB and a positive one for a number of
    // pages, so 4096 KiB reads back as -4096. A failed query gives 0, which equals neither
    // expected value.
    const auto cacheSize = [](Database& db) {
        auto rs = db::querySQL(db, "PRAGMA cache_size;");
        return rs && rs->moveToNext() ? rs->optInt32(0) : 0;
    };
    StoreFile sized("sized.db", "key", 1, [] { return true; });
    sized.pageCacheKiB = 4096;
    Database db;
    for (int open = 0; open < 2; ++open) {
        ASSERT_TRUE(db.openStore(path("sized.db"), sized));
        EXPECT_EQ(cacheSize(db), -4096) << "open " << open;
        ASSERT_TRUE(db.close());
    }

    // The default is asked of the linked library instead of written as a number, since it can be
    // changed when SQLite is built.
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open(path("plain.db").c_str(), &plain), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(plain, "PRAGMA cache_size;", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const int sqliteDefault = sqlite3_column_int(statement, 0);
    // The statement must be finalized first: sqlite3_close refuses a connection that still has
    // one.
    sqlite3_finalize(statement);
    sqlite3_close(plain);
    ASSERT_TRUE(db.openStore(path("own.db"), StoreFile("own.db", "key", 1, [] { return true; })));
    EXPECT_EQ(cacheSize(db), sqliteDefault);
}

TEST_F(DatabaseTest, NotADatabaseIsDamagedAndMovedAside)
{
    const std::string file = path("garbage.db");
    // One block of plain letters lacks the header every SQLite database starts with, so the file
    // exists and can be read but is no database.
    const std::string junk(4096, 'x');
    writeFile(file, junk);
    Database db;
    EXPECT_EQ(db.open(file, "key", 1, false), DatabaseDamaged);
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(testsupport::readFile(file), junk) << "open must not change the file";

    // The file is renamed, not deleted: its bytes turn up under .damaged, and the freed path lets
    // the next open start a new database.
    EXPECT_TRUE(Database::removeDBFiles(file));
    EXPECT_FALSE(exists(file));
    EXPECT_EQ(testsupport::readFile(file + ".damaged"), junk);
    EXPECT_EQ(db.open(file, "key", 1, false), DatabaseOpened);
    db.close();

    // One kept copy: the next damaged file replaces it, a missing file leaves it.
    writeFile(file, "second");
    // The side file has to move along with its database; left behind, it would lie next to the new
    // file created under the same name.
    writeFile(file + "-wal", "wal");
    EXPECT_TRUE(Database::removeDBFiles(file));
    EXPECT_EQ(testsupport::readFile(file + ".damaged"), "second");
    EXPECT_EQ(testsupport::readFile(file + ".damaged-wal"), "wal");
    EXPECT_FALSE(exists(file + "-wal"));
    // Nothing is at the path any more. That counts as success and must not overwrite the kept copy
    // with nothing.
    EXPECT_TRUE(Database::removeDBFiles(file));
    EXPECT_EQ(testsupport::readFile(file + ".damaged"), "second");
}

TEST_F(DatabaseTest, CorruptPagesFailTheIntegrityCheck)
{
    const std::string file = path("corrupt.db");
    {
        // The scope ends the store before the bytes are read. In WAL mode fresh pages can sit in
        // the -wal file until the last connection closes, and the main file alone would be too
        // short.
        Database db;
        ASSERT_TRUE(openItems(db, "corrupt.db"));
        std::vector<Item> rows;
        for (int i = 0; i < 2000; ++i)
            rows.push_back(item(i, u64(i), "name " + std::to_string(i), std::string(40, 'n')));
        ASSERT_TRUE(db::insertRows(db, rows, true));
        ASSERT_TRUE(db::executeUpdateSQL(db, "CREATE INDEX IF NOT EXISTS IDX_Item_name ON Item (name);"));
    }
    std::string bytes = testsupport::readFile(file);
    // Guards the loop below, which writes up to byte 24575 of the string.
    ASSERT_GT(bytes.size(), 40000u);
    // Overwrites 16384 bytes. With pages of 4096 bytes these are pages 3 to 6, so the header on
    // page 1 stays readable and the damage lies in the content.
    for (size_t i = 8192; i < 24576; ++i)
        bytes[i] = char(0x5a);
    writeFile(file, bytes);

    Database db;
    // Both outcomes are allowed, because an open need not read the spoiled pages. If it succeeds,
    // the integrity check has to find them.
    const DatabaseState state = db.open(file, "key", 1, false);
    if (state == DatabaseOpened)
        EXPECT_FALSE(db.checkDatabaseIntegrity());
    else
        EXPECT_EQ(state, DatabaseDamaged);
}

TEST_F(DatabaseTest, ReadOnlyFileIsNotWritableAndKept)
{
    const std::string file = path("readonly.db");
    {
        Database db;
        ASSERT_TRUE(openItems(db, "readonly.db"));
        ASSERT_TRUE(db::insertRow(db, item(1, 2, "kept")));
    }
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    // Root may write any file.
    EXPECT_EQ(testsupport::runUnprivileged(path(""),
                                           [](const std::string& folder) {
                                               // The store is made inside the callback so that the
                                               // open itself runs without root's rights; the state
                                               // comes back as an int to be compared outside.
                                               Database db;
                                               return int(db.open(folder + "readonly.db", "", 1, false));
                                           }),
              DatabaseNotWritable);
    // A file that cannot be written is not a damaged one: moving it aside would take away good
    // data, so it must stay under its own name.
    EXPECT_TRUE(exists(file));
    EXPECT_FALSE(exists(file + ".damaged"));

    // With the permission back, the row written at the start shows that the refused open changed
    // nothing.
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    Database db;
    ASSERT_TRUE(openItems(db, "readonly.db"));
    EXPECT_EQ(countItems(db), 1);
}

TEST_F(DatabaseTest, FileLockedByAnotherConnectionIsNotWritableAndIntact)
{
    const std::string file = path("locked.db");
    sqlite3* other = nullptr;
    // Row 1 is committed before the lock is taken, row 2 is inserted under it and never committed.
    ASSERT_NO_FATAL_FAILURE(holdExclusively(file, "INSERT INTO kept VALUES (1); ", &other));

    Database db;
    EXPECT_EQ(db.open(file, "key", 1, false), DatabaseNotWritable); // after the 5 s busy time-out
    EXPECT_FALSE(db.isOpen());
    // A lock must not be taken for damage, or a database in use elsewhere would be moved aside.
    EXPECT_FALSE(exists(file + ".damaged"));

    // The rollback removes row 2, so the count of 1 below is the committed row alone, untouched by
    // the failed open.
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    ASSERT_EQ(db.open(file, "key", 1, false), DatabaseOpened);
    auto rs = db::querySQL(db, "SELECT count(*) FROM kept;");
    ASSERT_TRUE(rs && rs->moveToNext());
    EXPECT_EQ(rs->optInt32(0), 1);
}

// The wait on a busy file is the caller's: none at all gives up at once, a long one
// outlives a lock that is released meanwhile.
TEST_F(DatabaseTest, BusyWaitIsASettingOfTheConnection)
{
    const std::string file = path("busy.db");
    sqlite3* other = nullptr;
    ASSERT_NO_FATAL_FAILURE(holdExclusively(file, "", &other));

    Database quick;
    // Set before the open, because the open itself is what meets the lock.
    quick.setBusyTimeout(0);
    EXPECT_EQ(quick.open(file, "key", 1, false), DatabaseNotWritable);

    Database patient;
    patient.setBusyTimeout(20000);
    // Lets go after 300 ms, far inside the 20 s the second store is ready to wait. Until the join,
    // this thread alone uses the other connection.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    });
    EXPECT_EQ(patient.open(file, "key", 1, false), DatabaseOpened);
    // Joined before the handle is closed, so that the thread cannot still be using it; a
    // std::thread destroyed unjoined would also end the program.
    release.join();
    sqlite3_close(other);
}

TEST_F(DatabaseTest, BuildRunsInOneTransactionAndRecordsTheVersion)
{
    Database db;
    // Opening with version 3 does not run any build step; the calls of build below do, as the
    // counter shows.
    ASSERT_EQ(db.open(path("build.db"), "", 3, false), DatabaseOpened);
    int calls = 0;
    EXPECT_TRUE(db.build(3, [&] {
        ++calls;
        return db.execSQL("CREATE TABLE IF NOT EXISTS first (a INTEGER);");
    }));
    // The callback creates its table and then returns false. The table and the version must go
    // back together: a recorded 4 without the table would make the file look up to date.
    EXPECT_FALSE(db.build(4, [&] {
        ++calls;
        db.execSQL("CREATE TABLE IF NOT EXISTS second (a INTEGER);");
        return false;
    }));
    EXPECT_EQ(calls, 2);
    auto rs = db::querySQL(db, "SELECT name FROM sqlite_master WHERE type=? ORDER BY name;", "table");
    std::vector<std::string> tables;
    while (rs && rs->moveToNext())
        tables.push_back(rs->optString(0));
    // DBKeyValue comes from the store itself, not from the callbacks. It sorts first because
    // SQLite compares bytes by default, and capitals come before small letters; second is absent,
    // as its build was rolled back.
    EXPECT_EQ(tables, (std::vector<std::string>{"DBKeyValue", "first"}));
    rs = db::querySQL(db, "PRAGMA user_version;");
    ASSERT_TRUE(rs && rs->moveToNext());
    EXPECT_EQ(rs->optInt32(0), 3);
}

TEST_F(DatabaseTest, KeyValueEntries)
{
    Database db;
    // Without an open file the read hands back the caller's default, here -7, and the write
    // reports false.
    EXPECT_EQ(db.int64ValueWithKey("k", -7), -7) << "closed";
    EXPECT_FALSE(db.updateValueWithKey("k", 1, ""));
    ASSERT_TRUE(openItems(db, "kv.db"));

    EXPECT_EQ(db.int64ValueWithKey("never", -7), -7);
    EXPECT_EQ(db.textValueWithKey("never"), "");
    ASSERT_TRUE(db.updateValueWithKey("k", 5, ""));
    EXPECT_EQ(db.int64ValueWithKey("k", -7), 5);
    // An entry holds an integer and a text, and each write replaces both. A caller that wants to
    // keep one of them has to pass it again.
    ASSERT_TRUE(db.updateValueWithKey("k", 0, "text"));
    EXPECT_EQ(db.int64ValueWithKey("k", -7), 0) << "writing the text resets the integer";
    EXPECT_EQ(db.textValueWithKey("k"), "text");
    ASSERT_TRUE(db.updateValueWithKey("k", 9, ""));
    EXPECT_EQ(db.textValueWithKey("k"), "") << "writing the integer resets the text";

    // This is 2^64 - 2, which as a signed 64-bit number is -2. Stored as -2 and converted back, it
    // gives the same unsigned value, so ids above the signed range survive.
    const u64 big = ~u64(0) - 1;
    ASSERT_TRUE(db.updateValueWithKey("big", i64(big), ""));
    // Both kinds of quotes in the key would break an SQL text they were pasted into; the entry
    // must be found again under exactly this key.
    ASSERT_TRUE(db.updateValueWithKey("it's \"quoted\"", -3, "x"));
    db.close();
    ASSERT_TRUE(openItems(db, "kv.db"));
    EXPECT_EQ(u64(db.int64ValueWithKey("big", 0)), big);
    EXPECT_EQ(db.int64ValueWithKey("it's \"quoted\"", 0), -3);
    EXPECT_EQ(db.int64ValueWithKey("k", 0), 9);
}

TEST_F(DatabaseTest, TransactionsNestAndRollBackWhenNotCommitted)
{
    Database db;
    ASSERT_TRUE(openItems(db, "tx.db"));
    {
        Transaction outer(db);
        ASSERT_TRUE(outer.isActive());
        db::insertRow(db, item(1, 1, "outer"));
        {
            Transaction inner(db);
            ASSERT_TRUE(inner.isActive());
            db::insertRow(db, item(2, 2, "inner"));
            // An inner commit succeeds but settles nothing for good: its rows still depend on the
            // outer transaction.
            EXPECT_TRUE(inner.commit());
        }
        // Both rows are visible here because a connection sees its own uncommitted writes.
        EXPECT_EQ(countItems(db), 2);
    } // outer rolls back, inner's rows with it
    EXPECT_EQ(countItems(db), 0);

    {
        Transaction outer(db);
        db::insertRow(db, item(1, 1, "outer"));
        {
            Transaction inner(db);
            // This time the inner transaction ends without a commit. Only its own row may go, so
            // the outer one can still commit and keep "outer".
            db::insertRow(db, item(2, 2, "inner"));
        }
        EXPECT_TRUE(outer.commit());
        // A transaction commits once; the second call finds nothing open and says so.
        EXPECT_FALSE(outer.commit());
    }
    std::vector<Item> rows;
    ASSERT_TRUE(db::queryRows(db, rows, {}, "", "", "", ""));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "outer");

    // The callback's result decides: false rolls back even though the insert worked, true commits.
    // One row from before plus "kept" makes the 2 counted below.
    EXPECT_FALSE(db.executeInTransaction([](Database& d) {
        db::insertRow(d, item(3, 3, "dropped"));
        return false;
    }));
    EXPECT_TRUE(db.executeInTransaction([](Database& d) { return db::insertRow(d, item(4, 4, "kept")); }));
    EXPECT_EQ(countItems(db), 2);

    // With false the object begins nothing, so code can keep the same shape whether or not it
    // needs a transaction; its commit is false and must not be read as a failed write.
    Transaction disabled(db, false);
    EXPECT_FALSE(disabled.isActive());
    EXPECT_FALSE(disabled.commit());
}

// Begin and commit come prepared from the connection's cache: they still run after
// another connection changed the schema, after a begin that found the file busy, and
// on the handle of a reopen, never on the closed one.
TEST_F(DatabaseTest, TransactionsBeginAndCommitAcrossSchemaChangesBusyFilesAndReopens)
{
    const std::string file = path("kept.db");
    Database db;
    ASSERT_TRUE(openItems(db, "kept.db"));
    // No waiting, so that the begin on the held file further down fails at once.
    db.setBusyTimeout(0);
    {
        // This first round puts begin and commit into the cache, so the later rounds test their
        // reuse.
        Transaction first(db);
        ASSERT_TRUE(first.isActive());
        ASSERT_TRUE(db::insertRow(db, item(1, 1, "a")));
        ASSERT_TRUE(first.commit());
    }

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // A schema change by another connection makes statements prepared earlier out of date; they
    // must be prepared again before they run. Item also gains a column, which the store's later
    // inserts simply leave NULL.
    ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE Item ADD COLUMN late TEXT; CREATE TABLE other (a INTEGER);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    {
        Transaction afterSchema(db);
        ASSERT_TRUE(afterSchema.isActive());
        ASSERT_TRUE(db::insertRows(db, std::vector<Item>{item(2, 2, "b"), item(3, 3, "c")}, true));
        ASSERT_TRUE(afterSchema.commit());
    }
    EXPECT_EQ(countItems(db), 3);

    // Takes the write lock and keeps it, so the next begin of the store finds the file busy.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO other VALUES (1);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    errors.clear();
    {
        Transaction busy(db);
        EXPECT_FALSE(busy.isActive());
        // A begin that failed must leave no trace: if the store believed itself in a transaction,
        // the next one would count as nested and commit nothing.
        EXPECT_FALSE(db.inTransaction());
    }
    EXPECT_EQ(errors, std::vector<int>{SQLITE_BUSY});
    ASSERT_EQ(sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        Transaction free(db);
        ASSERT_TRUE(free.isActive());
        ASSERT_TRUE(db::insertRow(db, item(4, 4, "d")));
        // The other connection reads while this one commits: WAL lets both on.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT count(*) FROM Item;", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_TRUE(free.commit());
        ASSERT_EQ(sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(other);
    EXPECT_EQ(countItems(db), 4);

    {
        Transaction open(db);
        ASSERT_TRUE(open.isActive());
        ASSERT_TRUE(db::insertRow(db, item(5, 5, "e")));
        // Closing drops the open transaction together with row 5. The Transaction object outlives
        // the connection it began on and has to notice that, now and when it is destroyed.
        db.close();
        EXPECT_FALSE(open.commit()) << "the connection closed under it";
    }
    // This object stays alive across the reopen below. As it never became active, its end must not
    // touch the transactions of the new connection.
    Transaction closed(db);
    EXPECT_FALSE(closed.isActive());
    ASSERT_TRUE(openItems(db, "kept.db"));
    EXPECT_EQ(countItems(db), 4) << "the write of the closed connection is not kept";
    {
        Transaction reopened(db);
        ASSERT_TRUE(reopened.isActive());
        ASSERT_TRUE(db::insertRow(db, item(6, 6, "f")));
        ASSERT_TRUE(reopened.commit());
    }
    EXPECT_FALSE(db.inTransaction());
    // Rows 1 to 4 and row 6; row 5 was lost with the closed connection.
    EXPECT_EQ(countItems(db), 5);
}

// The listener hears each row this connection writes, rolled back ones too, across a
// reopen; not another connection's writes.
TEST_F(DatabaseTest, TheRowListenerHearsTheRowsThisConnectionWrites)
{
    Database db;
    std::vector<std::string> heard;
    // Set before any open, so the store has to keep it and attach it when a connection comes to
    // exist.
    db.setRowChangeListener(
        [&heard](const char* table, i64 rowid) { heard.push_back(std::string(table) + ":" + std::to_string(rowid)); });
    ASSERT_TRUE(openItems(db, "rows.db"));
    ASSERT_TRUE(db::insertRows(db, std::vector<Item>{item(1, 1, "a"), item(2, 2, "b"), item(3, 3, "c")}, true));
    ASSERT_TRUE(db::executeUpdateSQL(db, "UPDATE Item SET note='x' WHERE kind=?;", 2));
    ASSERT_TRUE(db::executeUpdateSQL(db, "DELETE FROM Item WHERE kind=?;", 3));
    // Rows are reported as they are written, not when they are committed, so a listener may hear
    // of a row that is gone again after the rollback.
    EXPECT_FALSE(db.executeInTransaction([](Database& d) {
        db::insertRow(d, item(4, 4, "dropped"));
        return false;
    }));
    // The dropped row took the free rowid 3 again.
    EXPECT_EQ((std::vector<std::string>{"Item:1", "Item:2", "Item:3", "Item:2", "Item:3", "Item:3"}), heard);

    heard.clear();
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path("rows.db").c_str(), &other));
    // Changes both remaining rows. SQLite's update hook belongs to one connection, so the store
    // hears nothing of it; a listener cannot stand in for watching the file.
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(other, "UPDATE Item SET note='y';", nullptr, nullptr, nullptr));
    sqlite3_close(other);
    EXPECT_TRUE(heard.empty()) << "another connection's writes";

    ASSERT_TRUE(db.close());
    // A reopen gives a new SQLite handle without a hook, so the listener has to be attached again.
    ASSERT_EQ(DatabaseOpened, db.open(path("rows.db"), "key", 1, false));
    ASSERT_TRUE(db::executeUpdateSQL(db, "UPDATE Item SET note='z' WHERE kind=?;", 1));
    EXPECT_EQ(std::vector<std::string>{"Item:1"}, heard) << "kept across a reopen";

    // After null the update below still changes two rows, yet the list stays at the one entry from
    // the reopen.
    db.setRowChangeListener(nullptr);
    ASSERT_TRUE(db::executeUpdateSQL(db, "UPDATE Item SET note='w';"));
    EXPECT_EQ(1u, heard.size());
}

TEST_F(DatabaseTest, FailingStatementsReachTheErrorCallbackWithSQLiteCode)
{
    Database db;
    ASSERT_TRUE(openItems(db, "errors.db"));
    // Makes a second row with the same name fail while it runs, unlike the two broken texts below,
    // which already fail when prepared.
    ASSERT_TRUE(db::executeUpdateSQL(db, "CREATE UNIQUE INDEX IF NOT EXISTS IDX_Item_u ON Item (name);"));
    errors.clear();

    EXPECT_FALSE(db.execSQL("this is no sql"));
    // A query that cannot be prepared gives an empty pointer, so callers have to test the result
    // before they step it.
    EXPECT_FALSE(db::querySQL(db, "SELECT * FROM missing;"));
    ASSERT_TRUE(db::insertRow(db, item(1, 1, "same")));
    EXPECT_FALSE(db::insertRow(db, item(2, 2, "same")));
    // The order shows one report per failure. The duplicate arrives as the primary code
    // SQLITE_CONSTRAINT, not as the extended code for a unique index, so callers can compare with
    // the plain constants.
    EXPECT_EQ(errors, (std::vector<int>{SQLITE_ERROR, SQLITE_ERROR, SQLITE_CONSTRAINT}));

    // One statement per text; unbound placeholders run nothing.
    errors.clear();
    auto statement = db.createStatement();
    // SQLite alone would compile the first statement and leave the rest unread. The wrapper
    // refuses the whole text, so nobody believes the second part ran.
    EXPECT_FALSE(statement->prepare("DELETE FROM Item; DELETE FROM Item;"));
    ASSERT_TRUE(statement->prepare("DELETE FROM Item WHERE kind=? OR kind=?;"));
    EXPECT_EQ(statement->parameterCount(), 2);
    EXPECT_TRUE(statement->bind(1, 1));
    // One of two placeholders is bound. SQLite would take the other as NULL and delete the row of
    // kind 1; the wrapper reports SQLITE_RANGE instead, and the count of 1 below proves nothing
    // ran.
    EXPECT_FALSE(statement->executeUpdate());
    // Placeholders count from 1, so with two of them index 3 is out of range.
    EXPECT_FALSE(statement->bind(3, 1));
    EXPECT_EQ(errors, (std::vector<int>{SQLITE_MISUSE, SQLITE_RANGE, SQLITE_RANGE}));
    EXPECT_EQ(countItems(db), 1);

    // A replaced callback is not called again.
    std::vector<int> replaced;
    // Despite the add in its name, the call puts this callback in the place of the fixture's.
    db.addErrorCallback([&replaced](int code) { replaced.push_back(code); });
    errors.clear();
    EXPECT_FALSE(db.execSQL("still no sql"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(replaced, (std::vector<int>{SQLITE_ERROR}));
}

TEST_F(DatabaseTest, AlterAddColumnIsTrueWhenTheColumnExists)
{
    Database db;
    ASSERT_TRUE(openItems(db, "alter.db"));
    // The table already has name, and SQLite compares column names without regard to case, so NAME
    // is the same column. Its presence counts as success, which lets an upgrade step run again on
    // a file that already has the column.
    EXPECT_TRUE(db.alterAddColumn("Item", "NAME", "\"NAME\" TEXT"));
    EXPECT_TRUE(db.alterAddColumn("Item", "added", "\"added\" INTEGER"));
    EXPECT_TRUE(db.alterAddColumn("Item", "added", "\"added\" INTEGER"));
    // A missing table stays an error; just the column that is already there is forgiven.
    EXPECT_FALSE(db.alterAddColumn("NoSuchTable", "a", "\"a\" TEXT"));
}

TEST_F(DatabaseTest, ResultsStayReadableAndQueriesNestOnReusedStatements)
{
    Database db;
    ASSERT_TRUE(openItems(db, "nest.db"));
    ASSERT_TRUE(db::insertRows(db, std::vector<Item>{item(1, 1, "a"), item(2, 2, "b")}, true));
    // Outer and inner query use exactly the same text. If both got the same cached statement, the
    // inner one would reset the outer one's position and the pairs would come out wrong.
    const std::string sql = "SELECT name FROM Item WHERE kind>=? ORDER BY kind;";
    auto outer = db::querySQL(db, sql, 1);
    ASSERT_TRUE(outer);
    std::vector<std::string> pairs;
    while (outer->moveToNext()) {
        auto inner = db::querySQL(db, sql, 1);
        while (inner && inner->moveToNext())
            pairs.push_back(outer->optString(0) + inner->optString(0));
    }
    EXPECT_EQ(pairs, (std::vector<std::string>{"aa", "ab", "ba", "bb"}));
    // Repeats one query with one value, so a reused statement that kept an old binding or position
    // would give a different count in a later round.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(db::countRows<Item>(db, "kind=?", 2), 1);
    // SQLite refuses VACUUM while another statement of the connection is running, so the finished
    // queries above must have been reset even though outer still exists.
    EXPECT_TRUE(db.execVacuum()) << "no statement may stay in progress";

    // The condition leaves one row, "b". It is first read after the close below, so the result
    // must not need the connection any longer.
    auto kept = db::querySQL(db, sql, 2);
    ASSERT_TRUE(kept);
    // Created while the store is open but prepared after the close; it has to find the connection
    // gone instead of using the old handle.
    auto statement = db.createStatement();
    db.close();
    EXPECT_FALSE(statement->prepare(sql)) << "the connection is closed";
    ASSERT_TRUE(kept->moveToNext());
    EXPECT_EQ(kept->optString(0), "b");
    EXPECT_FALSE(kept->moveToNext());
}

// Another process writing the same file: the store's writes wait for it in the order
// they came, each told once committed, and run on the store's queue once it is free.
TEST_F(DatabaseTest, WritesHeldByAnotherConnectionWaitInOrderAndRunOnceTheFileIsFree)
{
    // Held writes are tried again every 50 ms here to keep the test short. The pause is static, so
    // it applies to other stores as well and is set back at the end.
    Database::setHeldRetryPause(50);
    auto queue = std::make_shared<SerialQueue>("held writes");
    auto db = std::make_shared<Database>();
    const std::string file = path("held.db");
    // The list is filled by callbacks on the store's queue and read by the test's thread, so each
    // access goes through toldMutex.
    auto told = std::make_shared<std::vector<std::string>>();
    std::mutex toldMutex;
    // Makes a callback that adds its name and result, such as "2 stored", so the list shows both
    // the outcome and the order of the reports.
    auto tell = [told, &toldMutex](const std::string& what) {
        return [told, &toldMutex, what](bool stored) {
            std::lock_guard<std::mutex> lock(toldMutex);
            told->push_back(what + (stored ? " stored" : " failed"));
        };
    };
    auto insert = [](int kind) {
        return [kind](Database& store) { return db::insertRow(store, item(kind, 0, "held")); };
    };
    queue->sync([&] {
        // A short wait per try, so that the queue is not blocked for long while the file is held.
        db->setBusyTimeout(50);
        ASSERT_TRUE(openItems(*db, "held.db"));
        // The queue is where held writes run later. The test itself also touches the store inside
        // sync, so the two cannot overlap.
        db->setWriteQueue(queue);
        EXPECT_TRUE(db->writeInOrder(insert(1), tell("1")));
    });

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Takes the write lock alone. In WAL mode reading goes on, which is why rows can still be
    // counted while the writes wait.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    queue->sync([&] {
        // False means not stored yet, not lost: the write is kept, and its callback tells the
        // final outcome later.
        EXPECT_FALSE(db->writeInOrder(insert(2), tell("2")));
        // One that fails of itself is told so in its turn; those after it go on.
        EXPECT_FALSE(db->writeInOrder([](Database& store) { return store.execSQL("INSERT INTO missing VALUES (1);"); },
                                      tell("bad")));
        EXPECT_FALSE(db->writeInOrder(insert(3), tell("3")));
        // The broken write waits too. It could not even begin, so nobody knows yet that it will
        // fail.
        EXPECT_EQ(db->waitingWrites(), 3u);
    });
    // Long enough for several tries at a pause of 50 ms. None of them may tell a callback, drop a
    // write or let a later one pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    queue->sync([&] { EXPECT_EQ(countItems(*db), 1); });
    {
        std::lock_guard<std::mutex> lock(toldMutex);
        EXPECT_EQ(*told, (std::vector<std::string>{"1 stored"}));
    }

    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return db->waitingWrites() == 0; }, 5000));
    queue->sync([&] {
        std::vector<Item> rows;
        ASSERT_TRUE(db::queryRows(*db, rows, {}, "", "", " ORDER BY rowid", ""));
        std::vector<int> kinds;
        for (const Item& row : rows)
            kinds.push_back(row.kind);
        // Rowids are given out in the order of insertion, so sorting by them shows that 2 went in
        // before 3.
        EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3}));
    });
    {
        std::lock_guard<std::mutex> lock(toldMutex);
        EXPECT_EQ(*told, (std::vector<std::string>{"1 stored", "2 stored", "bad failed", "3 stored"}));
    }

    // Held still when the store closes: tried once more, then given up and told so.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    queue->sync([&] {
        EXPECT_FALSE(db->writeInOrder(insert(4), tell("4")));
        // The lock is still held, so the close cannot store write 4. It succeeds all the same, and
        // the callback hears false before the store is gone.
        EXPECT_TRUE(db->close());
        EXPECT_EQ(db->waitingWrites(), 0u);
        db.reset();
    });
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    std::lock_guard<std::mutex> lock(toldMutex);
    EXPECT_EQ(told->back(), "4 failed");
    Database::setHeldRetryPause(0);
}

// The store measures how long its caller stood waiting for a file another connection
// holds: a try of writeInOrder gives up after 30 ms, a statement outside it after the busy
// time-out.
TEST_F(DatabaseTest, TheStoreMeasuresItsWaitsForAHeldFile)
{
    auto queue = std::make_shared<SerialQueue>("held waits");
    auto db = std::make_shared<Database>();
    const std::string file = path("waits.db");
    queue->sync([&] {
        // Far longer than the 30 ms of an ordered try, so the two kinds of wait can be told apart
        // by their length.
        db->setBusyTimeout(400);
        ASSERT_TRUE(openItems(*db, "waits.db"));
        db->setWriteQueue(queue);
    });
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    queue->sync([&] {
        // The longest wait is a static maximum; without the reset an earlier, longer wait would
        // hide this one.
        Database::resetLongestHeldWait();
        EXPECT_FALSE(db->writeInOrder([](Database& store) { return db::insertRow(store, item(1, 0, "kept")); }));
        EXPECT_GE(Database::longestHeldWaitMs(), 25);
        // The upper bound matters most: had the ordered try used the busy time-out of 400 ms, the
        // value would be far above 100. The 25 below it leaves room for rounding of the 30 ms.
        EXPECT_LT(Database::longestHeldWaitMs(), 100);

        Database::resetLongestHeldWait();
        // A direct statement waits out the full time-out and is then lost: unlike the ordered
        // write above, nothing keeps it for later.
        EXPECT_FALSE(db->execSQL("INSERT INTO Item (kind) VALUES (99);"));
        EXPECT_GE(Database::longestHeldWaitMs(), 350);
        db->close();
        db.reset();
    });
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    Database::resetLongestHeldWait();
}

// A store that takes every write through writeInOrder counts, and names in the log, each
// write it commits otherwise; its open, its build and its reads count for nothing.
TEST_F(DatabaseTest, AStoreWhoseWritesGoInOrderCountsEachWriteCommittedOutsideTheOrderedWriter)
{
    QTemporaryDir logDir;
    Logger::initLogger(logDir.path().toStdString(), "log.log", log4cplus::WARN_LOG_LEVEL);
    auto queue = std::make_shared<SerialQueue>("ordered only");
    auto db = std::make_shared<Database>();
    queue->sync([&] {
        // Set before the open, so that the rows and tables the open itself writes are covered by
        // the check that they count for nothing.
        db->setWritesInOrderOnly(true);
        // The counter is static and may already be above zero, so the test compares differences.
        const u64 before = Database::writesOutsideOrder();
        ASSERT_TRUE(openItems(*db, "ordered.db"));
        db->setWriteQueue(queue);
        EXPECT_TRUE(db->writeInOrder([](Database& store) {
            // The inner ordered write joins the one that is running: it goes into the same
            // transaction, in place, and neither of the two counts as outside.
            return db::insertRow(store, item(1, 0, "in order")) &&
                   store.writeInOrder([](Database& inner) { return db::insertRow(inner, item(2, 0, "joined")); });
        }));
        EXPECT_EQ(countItems(*db), 2);
        EXPECT_EQ(Database::writesOutsideOrder(), before)
            << testsupport::readFile(logDir.path().toStdString() + "/log.log");

        EXPECT_TRUE(db::insertRow(*db, item(3, 0, "alone")));
        // Outside again: executeInTransaction has a transaction but does not pass through the
        // ordered writer.
        EXPECT_TRUE(db->executeInTransaction([](Database& store) {
            return store.execSQL("UPDATE Item SET note = 'outside' WHERE kind = 3;");
        }));
        // A transaction takes the file's write lock, and waits for a held file, whatever it runs.
        {
            Transaction reading(*db);
            EXPECT_EQ(countItems(*db), 3);
            EXPECT_TRUE(reading.commit());
        }
        const std::string logged = testsupport::readFile(logDir.path().toStdString() + "/log.log");
        // Three counts: the single insert, the update in executeInTransaction, and the transaction
        // that only read.
        EXPECT_EQ(Database::writesOutsideOrder(), before + 3);
        EXPECT_NE(logged.find("committed a write outside the ordered writer: INSERT"), std::string::npos) << logged;

        // Another store's writes are its own.
        Database plain;
        ASSERT_TRUE(openItems(plain, "plain.db"));
        EXPECT_TRUE(db::insertRow(plain, item(4, 0, "plain")));
        EXPECT_EQ(Database::writesOutsideOrder(), before + 3);
        db->close();
        db.reset();
    });
}

// The writes in order asked within a group commit together, in one transaction, when the
// file is free; held, the group begins nothing, and they are kept in order and stored once
// it is free. Neither is a write outside the ordered writer.
TEST_F(DatabaseTest, AGroupOfWritesCommitsThemTogetherOrKeepsThemInOrderWhenTheFileIsHeld)
{
    Database::setHeldRetryPause(50);
    auto queue = std::make_shared<SerialQueue>("grouped writes");
    auto db = std::make_shared<Database>();
    const std::string file = path("grouped.db");
    auto insert = [](int kind) {
        return [kind](Database& store) { return db::insertRow(store, item(kind, 0, "grouped")); };
    };
    u64 before = 0;
    queue->sync([&] {
        db->setWritesInOrderOnly(true);
        ASSERT_TRUE(openItems(*db, "grouped.db"));
        db->setWriteQueue(queue);
        // Read after the open, so the final comparison covers the grouped and the held writes
        // alone.
        before = Database::writesOutsideOrder();
        // The group begins its transaction before the callback runs, so both ordered writes join
        // it. They return true inside it, before the shared commit at its end.
        db->groupWrites([&] {
            EXPECT_TRUE(db->inTransaction());
            EXPECT_TRUE(db->writeInOrder(insert(1)));
            EXPECT_TRUE(db->writeInOrder(insert(2)));
        });
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(countItems(*db), 2);
    });
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    queue->sync([&] {
        // The begin fails on the held file, but the callback still runs, so its writes are not
        // skipped: each one returns false and goes to the waiting list.
        db->groupWrites([&] {
            EXPECT_FALSE(db->inTransaction());
            EXPECT_FALSE(db->writeInOrder(insert(3)));
            EXPECT_FALSE(db->writeInOrder(insert(4)));
        });
        EXPECT_EQ(db->waitingWrites(), 2u);
    });
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return db->waitingWrites() == 0; }, 5000));
    queue->sync([&] {
        std::vector<Item> rows;
        ASSERT_TRUE(db::queryRows(*db, rows, {}, "", "", " ORDER BY rowid", ""));
        std::vector<int> kinds;
        for (const Item& row : rows)
            kinds.push_back(row.kind);
        // Kinds 1 and 2 came from the group's own commit, 3 and 4 from the later tries, in the
        // order they were asked for.
        EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(Database::writesOutsideOrder(), before);
        db->close();
        db.reset();
    });
    Database::setHeldRetryPause(0);
}

// SQLite ends a write's transaction midway, as a full disk or an I/O error makes it do:
// what the write runs after that end (statements, lists with their own transaction, a
// write joining it) commits nothing, and the write is kept and tried again whole, with
// the joined write told once with it. A fault that stays gives the write up after three
// tries more.
TEST_F(DatabaseTest, AWriteWhoseTransactionSQLiteEndsCommitsNothingAfterTheEndAndIsTriedAgainWhole)
{
    Database::setHeldRetryPause(50);
    auto queue = std::make_shared<SerialQueue>("ended writes");
    auto db = std::make_shared<Database>();
    // Static because the SQL function below is a plain C callback: a lambda passed as a function
    // pointer cannot capture, but it can reach a static.
    static std::atomic<int> faultsLeft{0};
    auto told = std::make_shared<std::vector<std::string>>();
    std::mutex toldMutex;
    auto tell = [told, &toldMutex](const std::string& what) {
        return [told, &toldMutex, what](bool stored) {
            std::lock_guard<std::mutex> lock(toldMutex);
            told->push_back(what + (stored ? " stored" : " failed"));
        };
    };
    // Goes on past a failure, as a batch of many parts did.
    auto batch = [db, tell](int first) {
        // Ignores the result of every insert and returns true, so the store cannot rely on the
        // callback to learn of the lost transaction; it has to notice the end itself. For first =
        // 10 the kinds are 10 to 14, with 11 as the one that can fail.
        return [db, tell, first](Database& store) {
            db::insertRow(store, item(first, 0, "a"));
            db::insertRow(store, item(first + 1, 0, "faulty"));
            db::insertRows(store, std::vector<Item>{item(first + 2, 0, "b"), item(first + 3, 0, "c")}, true);
            store.writeInOrder([first](Database& inner) { return db::insertRow(inner, item(first + 4, 0, "d")); },
                               tell("joined " + std::to_string(first)));
            return true;
        };
    };
    queue->sync([&] {
        ASSERT_TRUE(openItems(*db, "ended.db"));
        db->setWriteQueue(queue);
        // Registered on the store's own handle, so the function exists for this connection and no
        // other.
        ASSERT_EQ(SQLITE_OK, sqlite3_create_function(
                                 db->handle(), "fault", 0, SQLITE_UTF8, nullptr,
                                 [](sqlite3_context* context, int, sqlite3_value**) {
                                     // fetch_sub returns the value before the subtraction. With 1
                                     // left the first call gives 1 > 0 and fails, the second 0 > 0
                                     // and passes; the counter may go below zero without harm.
                                     sqlite3_result_int(context, faultsLeft.fetch_sub(1) > 0);
                                 },
                                 nullptr, nullptr));
        // RAISE(ROLLBACK) ends the whole transaction, where ABORT would undo just the one
        // statement. As a TEMP trigger it belongs to this connection and is not stored in the
        // file.
        ASSERT_TRUE(db->execSQL("CREATE TEMP TRIGGER injected BEFORE INSERT ON main.Item WHEN NEW.name = 'faulty' "
                                "AND fault() BEGIN SELECT RAISE(ROLLBACK, 'injected fault'); END;"));
        faultsLeft = 1;
        EXPECT_FALSE(db->writeInOrder(batch(10), tell("batch 10")));
        EXPECT_EQ(db->waitingWrites(), 1u);
        // Row 10 went with the rollback. Rows 12 to 14 were asked for afterwards, when SQLite
        // would by itself commit each statement at once; a count above 0 would mean that half a
        // batch had been stored.
        EXPECT_EQ(countItems(*db), 0);
    });
    EXPECT_TRUE(testsupport::pumpUntil([&] { return db->waitingWrites() == 0; }, 5000));
    queue->sync([&] {
        std::vector<Item> rows;
        ASSERT_TRUE(db::queryRows(*db, rows, {}, "", "", " ORDER BY rowid", ""));
        std::vector<int> kinds;
        for (const Item& row : rows)
            kinds.push_back(row.kind);
        // The second try ran the batch from its start, so all five rows are there once and in
        // order.
        EXPECT_EQ(kinds, (std::vector<int>{10, 11, 12, 13, 14}));
    });
    {
        std::lock_guard<std::mutex> lock(toldMutex);
        // The batch ran twice but its joined write is told once, when the outcome is certain, and
        // before the write it joined.
        EXPECT_EQ(*told, (std::vector<std::string>{"joined 10 stored", "batch 10 stored"}));
        told->clear();
    }

    // The fault stays: four tries in all, then failed, and the writes behind it go on.
    queue->sync([&] {
        // Far more faults than tries, so every try of this batch fails.
        faultsLeft = 1000;
        EXPECT_FALSE(db->writeInOrder(batch(20), tell("batch 20")));
        // Asked for while the batch still waits, so it has to queue behind it although it could
        // succeed at once.
        EXPECT_FALSE(db->writeInOrder([](Database& store) { return db::insertRow(store, item(30, 0, "e")); },
                                      tell("after")));
    });
    EXPECT_TRUE(testsupport::pumpUntil([&] { return db->waitingWrites() == 0; }, 5000));
    queue->sync([&] {
        // The five rows of batch 10 and row 30; nothing of batch 20.
        EXPECT_EQ(countItems(*db), 6);
        // Each try calls fault() once, so the counter gives the number of tries: one at once and
        // three later.
        EXPECT_EQ(faultsLeft.load(), 1000 - 4);
        db->close();
        db.reset();
    });
    std::lock_guard<std::mutex> lock(toldMutex);
    EXPECT_EQ(*told, (std::vector<std::string>{"joined 20 failed", "batch 20 failed", "after stored"}));
    Database::setHeldRetryPause(0);
}

// Writes still waiting when the store closes, or opens another user's folder: stored
// in order while the other connection lets go within the wait, else given up and told
// so, never written into the next file.
TEST_F(DatabaseTest, WritesWaitingAtACloseOrAChangeOfFolderFinishWithinTheWaitElseAreGivenUp)
{
    // Only the close tries them again.
    Database::setHeldRetryPause(60000);
    auto queue = std::make_shared<SerialQueue>("closing writes");
    auto db = std::make_shared<Database>();
    // Two folders stand for two users; the same store file name is opened in each.
    ASSERT_EQ(::mkdir(path("first").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(path("second").c_str(), 0700), 0);
    bool declared = false;
    // Runs when the store opens and must work for each new file. The flag keeps the declaration of
    // Item to the first run, while the table has to be created in every folder.
    const StoreFile store("closing.db", "key", 1, [&db, &declared] {
        if (!declared)
            declareItem(*db);
        declared = true;
        return db::createTable<Item>(*db);
    });
    auto told = std::make_shared<std::vector<std::string>>();
    std::mutex toldMutex;
    auto tell = [told, &toldMutex](const std::string& what) {
        return [told, &toldMutex, what](StoreWriteResult result) {
            // The result's code is the index into this list, so its order must follow the values
            // of the code. Giving up is told apart from failing: the write itself was never found
            // to be wrong.
            const char* names[] = {" stored", " failed", " given up"};
            std::lock_guard<std::mutex> lock(toldMutex);
            told->push_back(what + names[result.code]);
        };
    };
    auto insert = [](int kind) {
        return [kind](Database& store) { return db::insertRow(store, item(kind, 0, "closing")); };
    };
    queue->sync([&] {
        // The later release after 150 ms falls inside this wait, while a lock that is kept
        // outlasts it.
        db->setBusyTimeout(400);
        ASSERT_TRUE(db->openStoreInFolder(path("first"), store));
        db->setWriteQueue(queue);
    });

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path("first/closing.db").c_str(), &other), SQLITE_OK);
    // Counts in the first folder through the other connection, so it works while the store is
    // closed or open elsewhere. A failed read gives -1 and cannot pass for an empty table.
    auto countFirst = [other] {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(other, "SELECT count(*) FROM Item;", -1, &statement, nullptr);
        const int rows = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        return rows;
    };
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    queue->sync([&] {
        EXPECT_FALSE(db->writeInOrder(insert(1), tell("1")));
        EXPECT_FALSE(db->writeInOrder(insert(2), tell("2")));
    });
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    });
    // The close blocks the queue while it waits for the lock, so the release has to come from a
    // separate thread; released from here, it would come too late.
    queue->sync([&] {
        EXPECT_TRUE(db->close());
        EXPECT_EQ(db->waitingWrites(), 0u);
    });
    // From here on the test's thread uses the other connection again, so the helper must have
    // finished with it.
    release.join();
    EXPECT_EQ(countFirst(), 2);
    {
        std::lock_guard<std::mutex> lock(toldMutex);
        EXPECT_EQ(*told, (std::vector<std::string>{"1 stored", "2 stored"}));
    }

    // Held past the wait when the next user's folder opens.
    queue->sync([&] { ASSERT_TRUE(db->openStoreInFolder(path("first"), store)); });
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    queue->sync([&] {
        EXPECT_FALSE(db->writeInOrder(insert(3), tell("3")));
        // Opening the second folder leaves the first file, so write 3 has to be settled before the
        // switch: kept on the list, it would run against the new file and give one user's row to
        // another.
        EXPECT_TRUE(db->openStoreInFolder(path("second"), store));
        EXPECT_EQ(db->waitingWrites(), 0u);
        EXPECT_EQ(countItems(*db), 0) << "the next user's file got the previous user's write";
    });
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    // The lock is gone now, yet the count stays at 2: a write that was given up is not stored
    // later, so its callback told the truth.
    EXPECT_EQ(countFirst(), 2);
    {
        std::lock_guard<std::mutex> lock(toldMutex);
        EXPECT_EQ(told->back(), "3 given up");
    }

    // Still waiting when the store goes: told too.
    queue->sync([&] {
        ASSERT_TRUE(db->openStoreInFolder(path("first"), store));
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_FALSE(db->writeInOrder(insert(4), tell("4")));
        // Destroys the store without a close before it. The waiting write must still be told, or
        // its caller would wait for an answer for good.
        db.reset();
    });
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    std::lock_guard<std::mutex> lock(toldMutex);
    EXPECT_EQ(told->back(), "4 given up");
    Database::setHeldRetryPause(0);
}
