// emojis.db on real files: its place, schema and open states, and the rows of its four
// tables as the emoji module reads and writes them.
#include "vorq_emoji/EmojiModel.h"
#include "vorq_emoji/inner/EmojiStorage.h"

#include "vorq_base/LogCapture.h"
#include "vorq_core/CoreTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <functional>
#include <thread>

using emoji::EmojiGroup;
using emoji::EmojiModel;
using emoji::EmojiSetting;
using emoji::EmojiStorage;
using emoji::RecentEmoji;
using emoji::SmallEmoji;

namespace {

// Every row of a statement on a connection of its own, columns as text.
std::vector<std::string> rowsOf(const std::string& file, const std::string& sql)
{
    // Reads through a second connection, past the storage under test, so it sees what is really
    // committed to the file. Failures come back as rows too, which makes them visible in a failed
    // comparison.
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    // Opened without the create flag, so a file that does not exist is reported and not made by
    // the look at it.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when the open fails, and it has to be closed
        // all the same.
        sqlite3_close(db);
        return {"<no file>"};
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        out.push_back(std::string("<error> ") + sqlite3_errmsg(db));
    } else {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const unsigned char* text = sqlite3_column_text(stmt, i);
                // A NULL column becomes an empty text between the bars, so NULL and "" look alike
                // in the result.
                row += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
            }
            out.push_back(row);
        }
    }
    // The statement goes first: sqlite3_close refuses a connection that still has one. Finalizing
    // the null left by a failed prepare does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// Runs SQL behind the storage's back, for triggers and prepared files. Unlike rowsOf it creates
// the file when there is none.
void execOn(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

bool exists(const std::string& path)
{
    return QFile::exists(QString::fromStdString(path));
}

// Leaves the kind at the model's default, which is stored as 3; tests that need another kind set
// it afterwards.
EmojiGroup group(u64 id, const std::string& name, int order = 0)
{
    EmojiGroup g;
    g.groupID = id;
    g.groupName = name;
    g.orderID = order;
    return g;
}

// Name, md5, url and local file are derived from the emoji id, so a test can name them without
// keeping the object: id 20 has the md5 "md5-20".
EmojiModel emojiOf(u64 groupID, u64 emojiID, const std::string& code, int order = 0)
{
    EmojiModel e;
    e.groupID = groupID;
    e.emojiID = emojiID;
    e.emojiCode = code;
    e.emojiName = "name " + std::to_string(emojiID);
    e.md5 = "md5-" + std::to_string(emojiID);
    e.url = "http://h/" + std::to_string(emojiID) + ".png";
    e.localName = "/emojis/" + std::to_string(emojiID) + ".png";
    e.orderID = order;
    return e;
}

// Sets the fields the lookups use. Kind 3 is found by md5 and the other kinds by code, so a test
// may leave the other of the two empty.
RecentEmoji recent(int kind, const std::string& code, const std::string& md5, u64 timestamp)
{
    RecentEmoji r;
    r.emojiType = kind;
    r.emojiCode = code;
    r.md5 = md5;
    r.timestamp = timestamp;
    return r;
}

// Turns rows into one text each, so a whole result, order included, is compared in one
// expectation.
template <class T, class F> std::vector<std::string> mapped(const std::vector<T>& rows, F f)
{
    std::vector<std::string> out;
    for (const T& row : rows)
        out.push_back(f(row));
    return out;
}

std::vector<std::string> codes(const std::vector<EmojiModel>& rows)
{
    return mapped(rows, [](const EmojiModel& e) { return e.emojiCode; });
}

// A user's cache folder with its emojis.db open.
class EmojiStorageTest : public ::testing::Test
{
protected:
    // The cache folder must exist before the open; the storage makes the folders below it.
    void SetUp() override { ASSERT_TRUE(storage.openDatabaseWithPath(cache(), "waiter")); }

    std::string cache() const { return m_root.path().toStdString(); }
    std::string file() const { return cache() + "/emojis/database/emojis.db"; }

    EmojiStorage storage;

private:
    QTemporaryDir m_root;
};

} // namespace

TEST_F(EmojiStorageTest, TheFileAndItsSchema)
{
    EXPECT_TRUE(exists(file()));
    EXPECT_EQ(storage.databaseDir(), cache() + "/emojis/database");
    // The schema's version is kept in the file itself and is part of what later opens depend on.
    EXPECT_EQ(rowsOf(file(), "PRAGMA user_version;"), std::vector<std::string>{"3"});
    const struct
    {
        const char* table;
        const char* columns;
    } tables[] = {
        {"EmojiGroup", "emojiType,groupID,groupName,imageUrl,md5,desc,orderID,ver"},
        {"EmojiModel", "emojiType,groupID,emojiID,emojiCode,emojiName,md5,url,orderID,localName"},
        {"RecentEmoji", "emojiType,emojiCode,md5,url,localName,timestamp"},
        {"SmallEmoji", "emojiType,groupID,emojiID,emojiCode,cnName,enName,fileName,ext,flag,orderID"},
    };
    // Sorting by cid gives the columns in the order they were declared, so a column that moved
    // fails as much as one that was renamed.
    for (const auto& t : tables) {
        std::string names;
        for (const std::string& row : rowsOf(file(), std::string("SELECT name FROM pragma_table_info('") + t.table +
                                                         "') ORDER BY cid;"))
            names += (names.empty() ? "" : ",") + row;
        EXPECT_EQ(names, t.columns);
    }
    // No key, unique or not-null column: rows are told apart by the operations alone.
    EXPECT_EQ(rowsOf(file(), "SELECT count(*) FROM pragma_table_info('EmojiModel') WHERE pk OR \"notnull\";"),
              std::vector<std::string>{"0"});
    // Compares the whole CREATE INDEX text that SQLite keeps, so an index on another column under
    // the same name is noticed.
    EXPECT_EQ(rowsOf(file(), "SELECT name || ':' || sql FROM sqlite_master WHERE type='index' AND name LIKE 'IDX%' "
                             "ORDER BY name;"),
              (std::vector<std::string>{"IDX_Emoji_ID:CREATE INDEX IDX_Emoji_ID ON EmojiModel (emojiID)",
                                        "IDX_Emoji_groupID:CREATE INDEX IDX_Emoji_groupID ON EmojiModel (groupID)",
                                        "IDX_Emoji_md5:CREATE INDEX IDX_Emoji_md5 ON EmojiModel (md5)",
                                        "IDX_Group_ID:CREATE INDEX IDX_Group_ID ON EmojiGroup (groupID)"}));
    // Every kind of member survives the file: the largest ids, negative orders, texts.
    EmojiModel wide = emojiOf(18446744073709551615ull, 18446744073709551614ull, "\xe5\xbc\x80\xe5\xbf\x83", -3);
    // SQLite's integers are signed with 64 bits, and these ids lie above their largest value. They
    // must still come back unchanged and work in a lookup.
    ASSERT_TRUE(storage.insertEmoji(wide));
    auto read = storage.emojiWithID(wide.groupID, wide.emojiID);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->emojiCode, wide.emojiCode);
    EXPECT_EQ(read->orderID, -3);
    EXPECT_EQ(read->localName, wide.localName);
    EXPECT_EQ(read->emojiType, 3);
}

TEST(EmojiStorageFile, OpenFolderRules)
{
    QTemporaryDir root;
    const std::string alice = root.path().toStdString() + "/alice";
    const std::string bob = root.path().toStdString() + "/bob";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(alice)));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(bob)));
    EmojiStorage storage;
    {
        // The capture ends with this block, so it covers the one refused open.
        LogCapture log(log4cplus::ERROR_LOG_LEVEL);
        // A cache folder that does not exist is an error and is not created, in contrast to the
        // folders below it.
        EXPECT_FALSE(storage.openDatabaseWithPath(root.path().toStdString() + "/nobody", "nobody"));
        EXPECT_NE(log.text().find("cache dir not exists, " + root.path().toStdString() + "/nobody"),
                  std::string::npos);
    }
    ASSERT_TRUE(storage.openDatabaseWithPath(alice, "alice"));
    ASSERT_TRUE(storage.insertGroup(group(1, "alice's")));
    // Opening the same folder again while it is open succeeds and keeps the rows.
    EXPECT_TRUE(storage.openDatabaseWithPath(alice, "alice"));
    EXPECT_TRUE(storage.groupExists(1));

    // Another user's folder: their own file.
    ASSERT_TRUE(storage.openDatabaseWithPath(bob, "bob"));
    EXPECT_FALSE(storage.groupExists(1));
    EXPECT_EQ(storage.databaseDir(), bob + "/emojis/database");
    ASSERT_TRUE(storage.openDatabaseWithPath(alice, "alice"));
    EXPECT_TRUE(storage.groupExists(1));

    // A user whose folder cannot be had: the previous user's file is closed, so that
    // nothing of the next user lands in it.
    EXPECT_FALSE(storage.openDatabaseWithPath(root.path().toStdString() + "/missing", "carol"));
    EXPECT_FALSE(storage.isOpen());
    // Alice's file is open again when bob's open fails below, so there is something that must be
    // closed. It also means bob's file is no longer in use when his folder is removed.
    ASSERT_TRUE(storage.openDatabaseWithPath(alice, "alice"));
    QFile blocker(QString::fromStdString(bob + "/emojis"));
    ASSERT_TRUE(QDir(QString::fromStdString(bob + "/emojis")).removeRecursively());
    // An empty plain file takes the name of the "emojis" folder, so the folder cannot be made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(storage.openDatabaseWithPath(bob, "bob")) << "a file where the folder must go";
    EXPECT_FALSE(storage.isOpen());
    EXPECT_FALSE(storage.insertGroup(group(2, "lost")));

    ASSERT_TRUE(storage.openDatabaseWithPath(alice, "alice"));
    EXPECT_TRUE(storage.closeDatabase());
    EXPECT_FALSE(storage.groupExists(1));
}

// What the open finds on disk: only a damaged file is moved aside (never deleted); a
// busy, locked or unwritable one keeps its data and opens once it can.
TEST(EmojiStorageFile, OpenOverTheFileStates)
{
    // What the open must lead to: a new empty file, the old rows, or a refusal that leaves the
    // file where it was.
    enum class Outcome { OpensEmpty, OpensWithData, RefusedFileKept };
    struct Case
    {
        const char* name;
        // Runs on the path of emojis.db after a valid file has been made there, except in the
        // first case, which starts with an empty folder.
        std::function<void(const std::string& file)> prepare;
        Outcome outcome;
        bool movedAside;
    };
    // The storage closes at the end of this function, so each case starts from a file that nobody
    // has open.
    const auto withGroup = [](const std::string& cache) {
        EmojiStorage first;
        ASSERT_TRUE(first.openDatabaseWithPath(cache, "waiter"));
        ASSERT_TRUE(first.insertGroup(group(7, "kept")));
    };
    const Case cases[] = {
        {"no file yet", [](const std::string&) {}, Outcome::OpensEmpty, false},
        {"an intact file", [](const std::string&) {}, Outcome::OpensWithData, false},
        {"a damaged file",
         [](const std::string& file) { coretest::writeFile(file, std::string(4096, 'x')); }, Outcome::OpensEmpty,
         true},
        {"a file the schema cannot be built in",
         [](const std::string& file) {
             // Tables and indexes share one set of names in SQLite, so an index called EmojiGroup
             // keeps the table of that name from being created. The file itself is sound and so
             // must not be treated as damaged.
             QFile::remove(QString::fromStdString(file));
             execOn(file, "CREATE TABLE t (a); CREATE INDEX EmojiGroup ON t (a);");
         },
         Outcome::RefusedFileKept, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const std::string cache = root.path().toStdString();
        const std::string file = cache + "/emojis/database/emojis.db";
        // Skipped only for "no file yet". The damaged case expects an empty result but still needs
        // the folders, since its file is written into them.
        if (c.outcome != Outcome::OpensEmpty || c.movedAside)
            withGroup(cache);
        c.prepare(file);
        EmojiStorage storage;
        const bool opened = storage.openDatabaseWithPath(cache, "waiter");
        EXPECT_EQ(opened, c.outcome != Outcome::RefusedFileKept);
        EXPECT_EQ(storage.isOpen(), opened);
        // Exactly the damaged file gets a copy under the new name; being refused is no reason to
        // move a file.
        EXPECT_EQ(exists(file + ".damaged"), c.movedAside);
        // Holds in every case: after a damaged file was moved aside, a fresh one stands in its
        // place.
        EXPECT_TRUE(exists(file));
        EXPECT_EQ(storage.groupExists(7), c.outcome == Outcome::OpensWithData);
        if (c.outcome == Outcome::RefusedFileKept) {
            // The foreign table is still there, so the refused open did not replace the file.
            EXPECT_EQ(rowsOf(file, "SELECT count(*) FROM sqlite_master WHERE name='t';"),
                      std::vector<std::string>{"1"});
        }
    }
}

TEST(EmojiStorageFile, AFileInUseByAnotherProcessIsKeptAndOpensLater)
{
    QTemporaryDir root;
    const std::string cache = root.path().toStdString();
    const std::string file = cache + "/emojis/database/emojis.db";
    {
        EmojiStorage first;
        ASSERT_TRUE(first.openDatabaseWithPath(cache, "waiter"));
        ASSERT_TRUE(first.insertGroup(group(7, "kept")));
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // An exclusive transaction on a second connection locks the storage out just as another
    // process would.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);

    // Held throughout: refused, the file untouched.
    EmojiStorage storage;
    EXPECT_FALSE(storage.openDatabaseWithPath(cache, "waiter"));
    EXPECT_FALSE(exists(file + ".damaged"));

    // Released while the next open waits: it opens with the data.
    std::thread releaser([other] {
        // Long enough for the open below to meet the lock first. The test expects the open to keep
        // trying for longer than this before it gives up.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    });
    const bool opened = storage.openDatabaseWithPath(cache, "waiter");
    // The releaser uses the other connection, so it must be finished before that connection is
    // closed.
    releaser.join();
    sqlite3_close(other);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(storage.groupExists(7));
    EXPECT_FALSE(exists(file + ".damaged"));
}

TEST(EmojiStorageFile, AnUnwritableFileGetsOwnerWriteOnlyAndKeepsItsRows)
{
    QTemporaryDir root;
    const std::string cache = root.path().toStdString();
    const std::string file = cache + "/emojis/database/emojis.db";
    {
        EmojiStorage first;
        ASSERT_TRUE(first.openDatabaseWithPath(cache, "waiter"));
        ASSERT_TRUE(first.insertGroup(group(7, "kept")));
    }
    // Readable by its owner and writable by nobody.
    ASSERT_EQ(::chmod(file.c_str(), 0400), 0);
    // Run without privileges because root may write regardless of the mode, which would leave
    // nothing to test. The result tells the failures apart: 1 for an open that was refused, 2 for
    // a file that opened without its row.
    const int result = coretest::runUnprivileged(cache, [](const std::string& given) {
        EmojiStorage storage;
        if (!storage.openDatabaseWithPath(given, "waiter"))
            return 1;
        return storage.groupExists(7) ? 0 : 2;
    });
    EXPECT_EQ(result, 0);
    // 0400 plus the owner's write bit 0200, and nothing for group or others.
    EXPECT_EQ(coretest::fileMode(file), 0600u);
    EXPECT_FALSE(exists(file + ".damaged"));
}

TEST_F(EmojiStorageTest, SettingsKeepTheirKeysAndDefaults)
{
    // The keys are part of the file format: a key that changed would lose the users' stored
    // values. Showing the quick emojis is the one setting that defaults to 1.
    const struct
    {
        EmojiSetting setting;
        const char* key;
        i64 defaultValue;
    } settings[] = {
        {EmojiSetting::ShowQuickEmoji, "SHOW_QUICK_EMOJI", 1},
        {EmojiSetting::CustomEmojiPreview, "CUSTOM_EMOJI_PREVIEW", 0},
        {EmojiSetting::SmallEmojiGroup, "SMALL_EMOJI_GROUP", 0},
        {EmojiSetting::SyncSmallEmojis, "SYNC_SMALL_EMOJIS", 0},
    };
    // Never opened: it answers each setting with its default and refuses to store one.
    EmojiStorage closed;
    for (const auto& s : settings) {
        SCOPED_TRACE(s.key);
        EXPECT_EQ(storage.setting(s.setting), s.defaultValue);
        EXPECT_EQ(closed.setting(s.setting), s.defaultValue);
        EXPECT_FALSE(closed.setSetting(s.setting, 5));
    }
    // Gives the settings 11, 12, 13 and 14. The values differ, so two settings sharing a key would
    // be noticed.
    i64 value = 10;
    for (const auto& s : settings)
        ASSERT_TRUE(storage.setSetting(s.setting, ++value));
    value = 10;
    for (const auto& s : settings) {
        SCOPED_TRACE(s.key);
        EXPECT_EQ(storage.setting(s.setting), ++value);
        // The typed setting and the plain key reach the same row, as does the direct look into the
        // table after it.
        EXPECT_EQ(storage.intValue(s.key, -1), value);
        EXPECT_EQ(rowsOf(file(), std::string("SELECT intValue FROM DBKeyValue WHERE key='") + s.key + "';"),
                  std::vector<std::string>{std::to_string(value)});
    }
    EXPECT_EQ(storage.intValue("", 4), 4);
    EXPECT_FALSE(storage.setIntValue("", 4));
    ASSERT_TRUE(storage.setStringValue("k", "text"));
    EXPECT_EQ(storage.stringValue("k"), "text");
    storage.closeDatabase();
    // The stored 11 is no longer reachable, and the default the caller passed comes back.
    EXPECT_EQ(storage.intValue("SHOW_QUICK_EMOJI", 1), 1) << "closed: the default";
    EXPECT_EQ(storage.stringValue("k"), "");
}

TEST_F(EmojiStorageTest, Groups)
{
    EXPECT_FALSE(storage.insertGroup(group(0, "no id")));
    EXPECT_FALSE(storage.insertGroups({}));
    ASSERT_TRUE(storage.insertGroups({group(1, "one", 3), group(2, "two", 1)}));
    ASSERT_TRUE(storage.insertGroup(group(3, "three", 2)));
    // Starts with one blank group, which is still first in the result: reading appends and does
    // not clear. The others follow by order 1, 2 and 3.
    std::vector<EmojiGroup> groups(1);
    ASSERT_TRUE(storage.emojiGroups(groups));
    EXPECT_EQ(mapped(groups, [](const EmojiGroup& g) { return g.groupName; }),
              (std::vector<std::string>{"", "two", "three", "one"}));

    // Id 0 stands for no group: it cannot be inserted above and is not found here.
    EXPECT_EQ(storage.groupWithID(0), nullptr);
    ASSERT_TRUE(storage.groupWithID(2));
    EXPECT_EQ(storage.groupWithID(2)->groupName, "two");
    EXPECT_EQ(storage.groupWithName(""), nullptr);
    ASSERT_TRUE(storage.groupWithName("three"));
    EXPECT_EQ(storage.groupWithName("three")->groupID, 3u);
    EXPECT_TRUE(storage.groupExists(1));
    EXPECT_FALSE(storage.groupExists(9));
    EXPECT_FALSE(storage.groupExists(0));

    // A full update sets the five members of the group of that kind, never its order.
    EmojiGroup changed = group(1, "uno", 9);
    changed.imageUrl = "http://h/cover.png";
    changed.desc = "d";
    changed.md5 = "m";
    changed.ver = 4;
    ASSERT_TRUE(storage.updateGroup(changed));
    // No group 1 of this kind is stored, so the update changes nothing and still returns true. The
    // result says that the statement ran, not that a row was found.
    EmojiGroup otherKind = changed;
    otherKind.emojiType = 1;
    otherKind.groupName = "not this kind";
    ASSERT_TRUE(storage.updateGroup(otherKind));
    // Read by columns: kind 3, id 1, the new name, image, md5 and description, the old order 3 and
    // the new version 4.
    EXPECT_EQ(rowsOf(file(), "SELECT * FROM EmojiGroup WHERE groupID=1;"),
              std::vector<std::string>{"3|1|uno|http://h/cover.png|m|d|3|4"});
    // Only the name is written; the order 0 passed along leaves the stored 1 alone.
    ASSERT_TRUE(storage.updateGroupName(group(2, "dos", 0)));
    EXPECT_EQ(storage.groupWithID(2)->groupName, "dos");
    EXPECT_EQ(storage.groupWithID(2)->orderID, 1);
    // The reverse of the update above: the orders are written and the empty names are not.
    ASSERT_TRUE(storage.updateGroupOrders({group(1, "", 1), group(2, "", 2), group(3, "", 3)}));
    groups.clear();
    ASSERT_TRUE(storage.emojiGroups(groups));
    EXPECT_EQ(mapped(groups, [](const EmojiGroup& g) { return g.groupName; }),
              (std::vector<std::string>{"uno", "dos", "three"}));
    EXPECT_FALSE(storage.updateGroupOrders({}));
    ASSERT_TRUE(storage.deleteAllGroups());
    EXPECT_FALSE(storage.groupExists(1));
}

TEST_F(EmojiStorageTest, DeletingAGroupTakesItsEmojisOrNothing)
{
    ASSERT_TRUE(storage.insertGroups({group(1, "one"), group(2, "two")}));
    ASSERT_TRUE(storage.insertEmojis({emojiOf(1, 10, "a"), emojiOf(1, 11, "b"), emojiOf(2, 20, "c")}));
    // A group delete that fails after the emojis were deleted keeps both.
    execOn(file(), "CREATE TRIGGER refuse BEFORE DELETE ON EmojiGroup BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // The trigger stops the group's row from being deleted. The emojis' deletion belongs to the
    // same transaction and is undone with it, so both are still there.
    EXPECT_FALSE(storage.deleteGroup(group(1, "one")));
    EXPECT_EQ(storage.emojiCountOfGroup(1), 2);
    EXPECT_TRUE(storage.groupExists(1));
    execOn(file(), "DROP TRIGGER refuse;");

    EmojiGroup otherKind = group(1, "one");
    otherKind.emojiType = 1;
    // Returns true although no group of this kind exists, as with the updates.
    ASSERT_TRUE(storage.deleteGroup(otherKind));
    EXPECT_TRUE(storage.groupExists(1)) << "only the group of that kind";
    ASSERT_TRUE(storage.deleteGroup(group(1, "one")));
    EXPECT_FALSE(storage.groupExists(1));
    EXPECT_EQ(storage.emojiCountOfGroup(1), 0);
    // The other group's emojis are untouched.
    EXPECT_EQ(storage.emojiCountOfGroup(2), 1);
    EXPECT_TRUE(storage.groupExists(2));
    EXPECT_FALSE(storage.deleteGroup(group(0, "")));
}

TEST_F(EmojiStorageTest, ReplacingTheGroupsAndAGroupsEmojisIsAllOrNothing)
{
    ASSERT_TRUE(storage.insertGroups({group(1, "one", 1), group(2, "two", 2), group(3, "three", 3)}));
    ASSERT_TRUE(storage.insertEmojis({emojiOf(1, 10, "a"), emojiOf(2, 20, "b"), emojiOf(3, 30, "c")}));
    // Holds an id beforehand to show that the dropped ones are added behind it. Groups 1 and 2 are
    // not in the new list and are reported; 3 is in both and is not.
    std::vector<u64> removed = {99};
    ASSERT_TRUE(storage.replaceGroups({group(3, "three again", 1), group(4, "four", 2)}, removed));
    EXPECT_EQ(removed, (std::vector<u64>{99, 1, 2}));
    std::vector<EmojiGroup> groups;
    storage.emojiGroups(groups);
    EXPECT_EQ(mapped(groups, [](const EmojiGroup& g) { return g.groupName; }),
              (std::vector<std::string>{"three again", "four"}));
    // The emojis of dropped groups go with them, while group 3 keeps its emoji through the
    // replacement.
    EXPECT_EQ(storage.emojiCountOfGroup(1) + storage.emojiCountOfGroup(2), 0);
    EXPECT_EQ(storage.emojiCountOfGroup(3), 1);

    // The new list takes the place of the old one, so "c" is gone and not merely joined by "d" and
    // "e".
    ASSERT_TRUE(storage.replaceGroupEmojis(3, {emojiOf(3, 31, "d", 1), emojiOf(3, 32, "e", 2)}));
    std::vector<EmojiModel> rows;
    storage.groupEmojis(3, rows);
    EXPECT_EQ(codes(rows), (std::vector<std::string>{"d", "e"}));
    EXPECT_FALSE(storage.replaceGroupEmojis(9, {emojiOf(9, 90, "x")})) << "a group not stored";
    EXPECT_EQ(storage.emojiCountOfGroup(9), 0);

    // A statement refused midway keeps everything as it was.
    execOn(file(), "CREATE TRIGGER refuse BEFORE INSERT ON EmojiModel WHEN NEW.emojiID = 33 "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // The trigger lets 34 pass and refuses 33. Neither the deletion of the old rows nor the insert
    // of "f" may remain, or the group would be left half replaced.
    EXPECT_FALSE(storage.replaceGroupEmojis(3, {emojiOf(3, 34, "f"), emojiOf(3, 33, "g")}));
    rows.clear();
    storage.groupEmojis(3, rows);
    EXPECT_EQ(codes(rows), (std::vector<std::string>{"d", "e"}));
    execOn(file(), "CREATE TRIGGER refuseGroup BEFORE INSERT ON EmojiGroup WHEN NEW.groupID = 5 "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    removed.clear();
    // If this went through, groups 3 and 4 would be dropped. Since it fails, their ids are not
    // reported either: a caller acting on the list would otherwise clean up after groups that
    // still exist.
    EXPECT_FALSE(storage.replaceGroups({group(5, "five")}, removed));
    EXPECT_TRUE(removed.empty());
    EXPECT_TRUE(storage.groupExists(3) && storage.groupExists(4));
    EXPECT_EQ(storage.emojiCountOfGroup(3), 2);
}

TEST_F(EmojiStorageTest, CustomEmojis)
{
    // A custom emoji needs both a group and an id when it is inserted or renamed on its own.
    EXPECT_FALSE(storage.insertEmoji(emojiOf(0, 1, "no group")));
    EXPECT_FALSE(storage.insertEmoji(emojiOf(1, 0, "no id")));
    EXPECT_FALSE(storage.insertEmojis({}));
    // The orders run against the order of insertion, so the sorted result below cannot come about
    // by chance.
    ASSERT_TRUE(storage.insertEmojis({emojiOf(1, 10, "c", 3), emojiOf(1, 11, "a", 1), emojiOf(2, 20, "x", 0)}));
    ASSERT_TRUE(storage.insertEmoji(emojiOf(1, 12, "b", 2)));
    std::vector<EmojiModel> emojis;
    ASSERT_TRUE(storage.groupEmojis(1, emojis));
    EXPECT_EQ(codes(emojis), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(storage.groupEmojis(0, emojis));
    EXPECT_EQ(storage.emojiCountOfGroup(1), 3);
    EXPECT_EQ(storage.emojiCountOfGroup(0), 0);

    // The lookup uses both ids: emoji 11 exists, but not in group 2.
    ASSERT_TRUE(storage.emojiWithID(1, 11));
    EXPECT_EQ(storage.emojiWithID(1, 11)->md5, "md5-11");
    EXPECT_EQ(storage.emojiWithID(2, 11), nullptr);
    // Ids of 0 are no guard here: the query runs and finds such a row.
    ASSERT_TRUE(storage.insertEmojis({emojiOf(0, 0, "zero")}));
    // The insert of a list above let this row in, although the insert of a single emoji refuses an
    // id of 0.
    ASSERT_TRUE(storage.emojiWithID(0, 0));
    EXPECT_EQ(storage.emojiWithID(0, 0)->emojiCode, "zero");

    ASSERT_TRUE(storage.emojiWithMd5("md5-12"));
    EXPECT_EQ(storage.emojiWithMd5("md5-12")->emojiID, 12u);
    EXPECT_EQ(storage.emojiWithMd5(""), nullptr);
    // Both values must belong to the same row; the md5 of another stored emoji does not do.
    ASSERT_TRUE(storage.emojiWithIDAndMd5(20, "md5-20"));
    EXPECT_EQ(storage.emojiWithIDAndMd5(20, "md5-12"), nullptr);
    EXPECT_EQ(storage.emojiWithIDAndMd5(20, ""), nullptr);
    EXPECT_TRUE(storage.hasEmojiWithMd5("md5-20"));
    EXPECT_FALSE(storage.hasEmojiWithMd5("md5-99"));
    EXPECT_FALSE(storage.hasEmojiWithMd5(""));

    // Carries a different md5 and order, to show that the update writes the code and nothing else.
    EmojiModel renamed = emojiOf(1, 10, "renamed", 99);
    renamed.md5 = "not written";
    ASSERT_TRUE(storage.updateEmojiCode(renamed));
    EXPECT_EQ(storage.emojiWithID(1, 10)->emojiCode, "renamed");
    EXPECT_EQ(storage.emojiWithID(1, 10)->md5, "md5-10");
    EXPECT_EQ(storage.emojiWithID(1, 10)->orderID, 3);
    EXPECT_FALSE(storage.updateEmojiCode(emojiOf(0, 10, "x")));
    // Swaps the first and the last: the orders 1, 3 and 2 make the list "renamed", "b", "a".
    ASSERT_TRUE(storage.updateEmojiOrders({emojiOf(1, 10, "", 1), emojiOf(1, 11, "", 3), emojiOf(1, 12, "", 2)}));
    emojis.clear();
    ASSERT_TRUE(storage.groupEmojis(1, emojis));
    EXPECT_EQ(codes(emojis), (std::vector<std::string>{"renamed", "b", "a"}));

    // The ids alone choose the row; the code is left empty here.
    ASSERT_TRUE(storage.deleteEmoji(emojiOf(1, 12, "")));
    EXPECT_EQ(storage.emojiWithID(1, 12), nullptr);
    EXPECT_FALSE(storage.deleteEmoji(emojiOf(1, 0, "")));
    // One call may delete from several groups. In group 1 only emoji 11 is left.
    ASSERT_TRUE(storage.deleteEmojis({emojiOf(1, 10, ""), emojiOf(2, 20, "")}));
    EXPECT_EQ(storage.emojiCountOfGroup(1), 1);
    EXPECT_EQ(storage.emojiCountOfGroup(2), 0);
    EXPECT_FALSE(storage.deleteEmojis({}));
    ASSERT_TRUE(storage.deleteGroupEmojis(1));
    EXPECT_EQ(storage.emojiCountOfGroup(1), 0);
    EXPECT_FALSE(storage.deleteGroupEmojis(0));
}

TEST_F(EmojiStorageTest, SearchMatchesTheKeywordLiterallyFiftyAtMost)
{
    std::vector<EmojiModel> many;
    // The order falls as the number rises: word59 has order 1 and word0 has 60.
    for (int i = 0; i < 60; ++i)
        many.push_back(emojiOf(1, u64(100 + i), "word" + std::to_string(i), 60 - i));
    // These four have the highest orders, so they come after the words and stay out of the first
    // 50 results.
    many.push_back(emojiOf(2, 1, "50%_off", 100));
    many.push_back(emojiOf(2, 2, "a_b", 101));
    many.push_back(emojiOf(2, 3, "axb", 102));
    many.push_back(emojiOf(2, 4, "back\\slash", 103));
    ASSERT_TRUE(storage.insertEmojis(many));

    std::vector<EmojiModel> found;
    ASSERT_TRUE(storage.searchEmojis("word", found));
    ASSERT_EQ(found.size(), 50u);
    // The limit is applied after sorting. Of the 60 matches the 50 with the lowest order stay,
    // word59 down to word10.
    EXPECT_EQ(found.front().emojiCode, "word59");
    EXPECT_EQ(found.back().emojiCode, "word10");
    // In a LIKE pattern "_" and "%" are wildcards: unescaped, "_" would match every row and "a_b"
    // would also find "axb". The backslash needs care as well, being a usual escape character.
    // Without a match the search still succeeds, with an empty list.
    const struct
    {
        const char* keyword;
        std::vector<std::string> codes;
    } cases[] = {
        {"_", {"50%_off", "a_b"}},
        {"%", {"50%_off"}},
        {"%_", {"50%_off"}},
        {"a_b", {"a_b"}},
        {"\\", {"back\\slash"}},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        found.clear();
        ASSERT_TRUE(storage.searchEmojis(c.keyword, found));
        EXPECT_EQ(codes(found), c.codes);
    }
    found.clear();
    // An empty keyword matches every emoji, under the same limit and order.
    ASSERT_TRUE(storage.searchEmojis("", found));
    ASSERT_EQ(found.size(), 50u);
    EXPECT_EQ(found.front().emojiCode, "word59");
}

TEST_F(EmojiStorageTest, RecentEmojis)
{
    // The timestamps run from 1001 to 1020, one for each code, so the order of the result is
    // known.
    for (int i = 1; i <= 20; ++i)
        ASSERT_TRUE(storage.insertRecentEmoji(recent(1, "#E-a" + std::to_string(i), "", 1000 + u64(i))));
    std::vector<RecentEmoji> list;
    ASSERT_TRUE(storage.recentEmojis(list));
    // The list is cut to the 16 newest: a20 down to a5. The older rows stay in the table.
    ASSERT_EQ(list.size(), 16u);
    EXPECT_EQ(list.front().emojiCode, "#E-a20");
    EXPECT_EQ(list.back().emojiCode, "#E-a5");

    // Two custom emojis with the same code; only their md5 tells them apart.
    ASSERT_TRUE(storage.insertRecentEmoji(recent(3, "association", "m1", 500)));
    ASSERT_TRUE(storage.insertRecentEmoji(recent(3, "association", "m2", 600)));
    EXPECT_TRUE(storage.hasRecentEmojiWithCode(1, "#E-a3"));
    // The kind is part of each lookup, so a code or an md5 stored under one kind is not found
    // under another.
    EXPECT_FALSE(storage.hasRecentEmojiWithCode(3, "#E-a3"));
    EXPECT_TRUE(storage.hasRecentEmojiWithMd5(3, "m1"));
    EXPECT_FALSE(storage.hasRecentEmojiWithMd5(1, "m1"));

    // A custom emoji is found by its md5 whatever its code; the others by their code.
    ASSERT_TRUE(storage.updateRecentEmoji(recent(3, "another word", "m1", 5000)));
    // Matched by its code, although an md5 is passed along that the stored row does not have.
    ASSERT_TRUE(storage.updateRecentEmoji(recent(1, "#E-a3", "some md5", 5001)));
    list.clear();
    ASSERT_TRUE(storage.recentEmojis(list));
    // The updates moved both to the front, at 5001 and 5000. The row of m2 kept its 600, so
    // sharing a code with m1 did not affect it.
    EXPECT_EQ(list[0].emojiCode, "#E-a3");
    EXPECT_EQ(list[1].md5, "m1");
    EXPECT_EQ(rowsOf(file(), "SELECT timestamp FROM RecentEmoji WHERE md5='m2';"), std::vector<std::string>{"600"});

    // A time of 0 is refused and deletes nothing: 20 small emojis and 2 custom ones are still
    // there.
    EXPECT_FALSE(storage.deleteRecentEmojisBefore(0));
    EXPECT_EQ(rowsOf(file(), "SELECT count(*) FROM RecentEmoji;"), std::vector<std::string>{"22"});
    // Before 1010: eight of the small emojis (the ninth was used again) and m2.
    ASSERT_TRUE(storage.deleteRecentEmojisBefore(1010));
    // 22 less 9. The bound itself is kept: a10, used at exactly 1010, stays.
    EXPECT_EQ(rowsOf(file(), "SELECT count(*) FROM RecentEmoji;"), std::vector<std::string>{"13"});
    EXPECT_TRUE(storage.hasRecentEmojiWithCode(1, "#E-a3"));
    // m1 began at 500, earlier than m2, but was used again at 5000 and so survives.
    EXPECT_FALSE(storage.hasRecentEmojiWithMd5(3, "m2"));
}

TEST_F(EmojiStorageTest, SmallEmojis)
{
    // Nothing to insert counts as done here, unlike the group and custom emoji lists, where an
    // empty list is refused.
    EXPECT_TRUE(storage.insertSmallEmojis({}));
    std::vector<SmallEmoji> rows;
    for (int i = 0; i < 3; ++i) {
        SmallEmoji s;
        s.groupID = 5;
        s.emojiID = u64(i + 1);
        s.emojiCode = "#E-a0" + std::to_string(i);
        // Orders 3, 2 and 1, so reading returns the rows in the reverse of their insertion.
        s.orderID = 3 - i;
        s.flag = 3;
        rows.push_back(s);
    }
    // The third row goes to another package: group 5 then has two rows, while the read of all
    // groups finds three.
    rows[2].groupID = 6;
    ASSERT_TRUE(storage.insertSmallEmojis(rows));
    std::vector<SmallEmoji> read;
    ASSERT_TRUE(storage.groupSmallEmojis(5, read));
    EXPECT_EQ(mapped(read, [](const SmallEmoji& s) { return s.emojiCode; }),
              (std::vector<std::string>{"#E-a01", "#E-a00"}));
    // The kind was not set above; small emojis are 1 by default, where the custom models are 3.
    EXPECT_EQ(read.front().emojiType, 1);
    EXPECT_EQ(read.front().flag, 3);
    EXPECT_FALSE(storage.groupSmallEmojis(0, read));
    read.clear();
    ASSERT_TRUE(storage.smallEmojis(read));
    EXPECT_EQ(mapped(read, [](const SmallEmoji& s) { return s.emojiCode; }),
              (std::vector<std::string>{"#E-a02", "#E-a01", "#E-a00"}));
    EXPECT_EQ(storage.smallEmojiCountOfGroup(5), 2);
    ASSERT_TRUE(storage.deleteAllSmallEmojis());
    EXPECT_EQ(storage.smallEmojiCountOfGroup(5), 0);
}

TEST(EmojiStorageFile, AClosedStoreAnswersItsFailureValues)
{
    EmojiStorage storage;
    std::vector<EmojiGroup> groups;
    std::vector<EmojiModel> emojis;
    std::vector<RecentEmoji> recents;
    std::vector<SmallEmoji> smalls;
    EXPECT_FALSE(storage.emojiGroups(groups));
    EXPECT_FALSE(storage.insertGroup(group(1, "a")));
    EXPECT_FALSE(storage.insertEmojis({emojiOf(1, 1, "a")}));
    EXPECT_FALSE(storage.deleteGroup(group(1, "a")));
    EXPECT_FALSE(storage.searchEmojis("a", emojis));
    // Ids of 0 are looked up like others in an open store, so the null comes from the store being
    // closed and not from a check of the ids.
    EXPECT_EQ(storage.emojiWithID(0, 0), nullptr);
    EXPECT_FALSE(storage.recentEmojis(recents));
    EXPECT_FALSE(storage.insertRecentEmoji(recent(1, "a", "", 1)));
    EXPECT_FALSE(storage.updateRecentEmoji(recent(1, "a", "", 1)));
    // An open store answers true to an empty list; closed, it refuses even that.
    EXPECT_FALSE(storage.insertSmallEmojis({}));
    EXPECT_FALSE(storage.smallEmojis(smalls));
    EXPECT_FALSE(storage.deleteAllSmallEmojis());
    EXPECT_EQ(storage.smallEmojiCountOfGroup(1), 0);
    // A failed read leaves the caller's lists as they were.
    EXPECT_TRUE(groups.empty() && emojis.empty() && recents.empty() && smalls.empty());
}
