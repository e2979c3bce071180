// waiter.db as the account's file: where it is made, its tables, indexes and version,
// an older file brought up to date, the change of user and the key-value settings.
#include "common/SqlRows.h"
#include "vorq_base/FileUtils.h"
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/inner/WaiterStorage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

using testsupport::sqlExecOnFile;
using waiter::WaiterStorage;

namespace {

// Reads the first column of a query through a connection of its own, so the tests see what is in
// the file and not what WaiterStorage answers. Read-only mode does not create a missing file: the
// open fails and the result is empty.
std::vector<std::string> column(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        rows = testsupport::sqlColumn(db, sql);
    // Also needed after a failed open, since SQLite usually hands back a handle then too; closing
    // a null one does nothing.
    sqlite3_close(db);
    return rows;
}

std::vector<std::string> columnsOf(const std::string& path, const std::string& table)
{
    return column(path, "SELECT name FROM pragma_table_info('" + table + "')");
}

// SetUp leaves the storage closed, because the tests open it for different users and one must
// write an old file first. The folder is declared before the storage, so it is removed after the
// storage is destroyed.
class WaiterFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(user.isValid()); }
    void TearDown() override { storage.closeDatabase(); }

    std::string userPath() const { return user.path().toStdString(); }
    // Where openDatabaseWithPath(userPath(), "waiter", ...) puts its file; the upgrade test plants
    // its old database at the same place.
    std::string filePath() const { return userPath() + "/waiter/database/waiter.db"; }

    QTemporaryDir user;
    WaiterStorage storage;
};

} // namespace

TEST_F(WaiterFileTest, AFreshFileHoldsTheElevenTablesTheirIndexesAndVersionNine)
{
    // The temporary folder starts empty, so opening has to make the folders between it and the
    // file.
    ASSERT_TRUE(storage.openDatabaseWithPath(userPath(), "waiter", nullptr));
    ASSERT_TRUE(FileUtils::fileExists(filePath()));
    storage.closeDatabase();
    std::vector<std::string> tables = column(filePath(), "SELECT name FROM sqlite_master WHERE type = 'table'");
    // The key-value table is taken out before the comparison, so the eleven names are those of the
    // other tables. Sorting makes the check independent of the order they were created in.
    tables.erase(std::remove(tables.begin(), tables.end(), "DBKeyValue"), tables.end());
    std::sort(tables.begin(), tables.end());
    EXPECT_EQ(tables, (std::vector<std::string>{"ConsultEntrance", "ConsultSession", "CustomerModel", "NewFeaturesModel",
                                                "ProductModel", "QRGroup", "QRPhrase", "TodoTaskModel", "TodoTypeModel",
                                                "TransferGroup", "VenderModel"}));
    // Indexes that SQLite makes by itself for a UNIQUE or PRIMARY KEY constraint have a null sql
    // and are left out. Names sort by byte, so IDX_TG_venderID comes before IDX_TodoTaskModel_c:
    // "G" is less than "o".
    std::vector<std::string> indexes =
        column(filePath(), "SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name");
    // SQLite keeps the text of the CREATE statement, so a change of spacing or of column order in
    // the storage's SQL fails here as well.
    EXPECT_EQ(indexes, (std::vector<std::string>{
                           "CREATE INDEX IDX_Customer_appPin ON CustomerModel (appPin)",
                           "CREATE INDEX IDX_Customer_starred ON CustomerModel (starredFlag)",
                           "CREATE INDEX IDX_Entrance_key ON ConsultEntrance (entryKey)",
                           "CREATE INDEX IDX_NewFeatures_nfID ON NewFeaturesModel (nfID)",
                           "CREATE INDEX IDX_Product_pid ON ProductModel (pid)",
                           "CREATE INDEX IDX_QRGroup_type ON QRGroup (qrType)",
                           "CREATE INDEX IDX_QRGroup_type_id ON QRGroup (qrType,groupID)",
                           "CREATE INDEX IDX_QRPhrase_type ON QRPhrase (qrType)",
                           "CREATE INDEX IDX_QRPhrase_type_gid ON QRPhrase (qrType,groupID)",
                           "CREATE INDEX IDX_QRPhrase_type_gid_id ON QRPhrase (qrType,groupID,phraseID)",
                           "CREATE INDEX IDX_QRPhrase_type_order ON QRPhrase (qrType,groupOrder,orderID)",
                           "CREATE INDEX IDX_Session_customer ON ConsultSession (appID,pin)",
                           "CREATE INDEX IDX_TG_venderID ON TransferGroup (venderID)",
                           "CREATE INDEX IDX_TodoTaskModel_c ON TodoTaskModel (cPin,cApp,venderId)",
                           "CREATE INDEX IDX_TodoTypeModel_parentIdx ON TodoTypeModel (parentIdx)",
                           "CREATE INDEX IDX_Vender_ID ON VenderModel (venderID)",
                       }));
    EXPECT_EQ(column(filePath(), "PRAGMA user_version"), std::vector<std::string>{"9"});
}

TEST_F(WaiterFileTest, AnOlderFileKeepsItsRowsAndGainsTheColumnsItLacks)
{
    // SQLite creates a missing file but not the folders above it.
    ASSERT_TRUE(FileUtils::makeDirectory(userPath() + "/waiter/database"));
    // Five of the eleven tables, without their newer columns and without indexes, marked as
    // version 8. A row in each shows whether the upgrade alters a table in place or loses what it
    // held.
    sqlExecOnFile(filePath(),
                  "CREATE TABLE VenderModel (venderID TEXT, venderName TEXT, avatar TEXT);"
                  "INSERT INTO VenderModel VALUES ('v1', 'Old shop', 'a.png');"
                  "CREATE TABLE QRPhrase (qrType INTEGER, groupID INTEGER, groupOrder INTEGER, phraseID INTEGER,"
                  " content TEXT, quickCode TEXT, orderID INTEGER, url TEXT, localName TEXT);"
                  "INSERT INTO QRPhrase VALUES (1, 2, 0, 3, 'hello', 'h', 0, '', '');"
                  "CREATE TABLE ConsultSession (appID TEXT, pin TEXT, venderId TEXT, osid TEXT, sid TEXT,"
                  " incomingTime INTEGER, entry TEXT, pid TEXT, productParams TEXT, orderID TEXT, BKivParams TEXT,"
                  " params TEXT, pluginSummary TEXT);"
                  "INSERT INTO ConsultSession (appID, pin, venderId, sid, incomingTime)"
                  " VALUES ('im.customer', 'buyer1', 'v1', 's1', 5);"
                  "CREATE TABLE ProductModel (pid TEXT, buId TEXT, channelTag TEXT, venderID TEXT, name TEXT,"
                  " url TEXT, imgUrl TEXT, price3 TEXT, tags TEXT, timestamp INTEGER);"
                  "INSERT INTO ProductModel (pid, buId, channelTag, venderID, name) VALUES ('p1', '', '', 'v1', 'Tea');"
                  "CREATE TABLE TodoTaskModel (cPin TEXT, cApp TEXT, venderId TEXT, todoID INTEGER);"
                  "INSERT INTO TodoTaskModel VALUES ('buyer1', 'im.customer', 'v1', 77);"
                  "PRAGMA user_version = 8;");
    ASSERT_TRUE(storage.openDatabaseWithPath(userPath(), "waiter", nullptr));

    // Reading through the storage shows that its queries work on upgraded rows, whose added
    // columns the old file never filled.
    const auto vender = storage.vender("v1");
    ASSERT_TRUE(vender);
    EXPECT_EQ(vender->venderName, "Old shop");
    EXPECT_EQ(vender->avatar, "a.png");
    const auto session = storage.consultSession("v1", "im.customer", "buyer1");
    ASSERT_TRUE(session);
    EXPECT_EQ(session->sid, "s1");
    // The product is looked up by four values; the two empty ones match the empty strings stored
    // above.
    const auto product = storage.product("p1", "", "", "v1");
    ASSERT_TRUE(product);
    EXPECT_EQ(product->name, "Tea");
    storage.closeDatabase();

    const std::vector<std::pair<std::string, std::vector<std::string>>> added = {
        {"VenderModel", {"timestamp"}},
        {"QRPhrase", {"name"}},
        {"ConsultSession", {"incomingCtn", "incomingCtnTime", "inspectSkuId", "qtInfo"}},
        {"ProductModel", {"buttons", "productType"}},
        {"TodoTaskModel", {"createdStatus", "createTip", "countdown", "isAutoCreate"}},
    };
    for (const auto& table : added) {
        SCOPED_TRACE(table.first);
        const std::vector<std::string> columns = columnsOf(filePath(), table.first);
        // Stepping back from the end by more than the vector holds would be undefined, and a table
        // that cannot be read gives an empty one.
        ASSERT_GE(columns.size(), table.second.size());
        // Added after the columns the file had, in their order.
        EXPECT_EQ(std::vector<std::string>(columns.end() - long(table.second.size()), columns.end()), table.second);
    }
    // The task and the phrase were not read through the storage above, so their rows are checked
    // in the file itself.
    EXPECT_EQ(column(filePath(), "SELECT todoID FROM TodoTaskModel"), std::vector<std::string>{"77"});
    EXPECT_EQ(column(filePath(), "SELECT content FROM QRPhrase"), std::vector<std::string>{"hello"});
    // The old file had no index and lacked six tables. An index needs its table, so reaching the
    // full 16 shows that the missing tables with an index were created too.
    EXPECT_EQ(column(filePath(), "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"),
              std::vector<std::string>{"16"});
}

TEST_F(WaiterFileTest, EachUserHasItsOwnFileAndTheSameUserAgainKeepsItOpen)
{
    QTemporaryDir other;
    ASSERT_TRUE(storage.openDatabaseWithPath(userPath(), "alice", nullptr));
    ASSERT_TRUE(storage.updateValueWithKey("INVITE_MESSAGE_KEY", std::string("Welcome")));
    // Opening again for the same user succeeds and leaves the stored value readable.
    EXPECT_TRUE(storage.openDatabaseWithPath(userPath(), "alice", nullptr));
    EXPECT_EQ(storage.textValueWithKey("INVITE_MESSAGE_KEY"), "Welcome");

    // A user folder that is missing keeps nobody's rows open for the next user.
    EXPECT_FALSE(storage.openDatabaseWithPath(userPath() + "/missing", "bob", nullptr));
    // The failed open has closed alice's file too, so her greeting is no longer answered. The
    // folder passed in must exist already; only what lies below it is made.
    EXPECT_FALSE(storage.isOpen());
    EXPECT_EQ(storage.textValueWithKey("INVITE_MESSAGE_KEY"), "");

    ASSERT_TRUE(storage.openDatabaseWithPath(other.path().toStdString(), "bob", nullptr));
    EXPECT_EQ(storage.textValueWithKey("INVITE_MESSAGE_KEY"), "");
    // Back on the first file, the value written before the two changes of user is read from disk
    // again.
    ASSERT_TRUE(storage.openDatabaseWithPath(userPath(), "alice", nullptr));
    EXPECT_EQ(storage.textValueWithKey("INVITE_MESSAGE_KEY"), "Welcome");
}

TEST_F(WaiterFileTest, AKeyHoldsATextOrAnIntegerAndAnEmptyKeyNothing)
{
    // Before a file is open a write is refused and reported, not kept for later.
    EXPECT_FALSE(storage.updateValueWithKey("CLOSED", i64(1)));
    ASSERT_TRUE(storage.openDatabaseWithPath(userPath(), "waiter", nullptr));
    ASSERT_TRUE(storage.updateValueWithKey("A", std::string("text")));
    // A key has one value of one kind: asked for the other kind, it answers 0 or an empty text.
    // Writing the integer below replaces the text.
    EXPECT_EQ(storage.int64ValueWithKey("A"), 0);
    // The number needs more than 32 bits, so a narrower column type or conversion on the way would
    // change it.
    ASSERT_TRUE(storage.updateValueWithKey("A", i64(1700000000000)));
    EXPECT_EQ(storage.int64ValueWithKey("A"), 1700000000000);
    EXPECT_EQ(storage.textValueWithKey("A"), "");
    EXPECT_FALSE(storage.updateValueWithKey("", std::string("x")));
    EXPECT_FALSE(storage.updateValueWithKey("", i64(3)));
    EXPECT_EQ(storage.textValueWithKey(""), "");

    // Starts as true so that the check fails unless the callback has run, and run before
    // checkIntegrity returns.
    bool damaged = true;
    storage.checkIntegrity([&damaged](bool answer) { damaged = answer; });
    EXPECT_FALSE(damaged);
}
