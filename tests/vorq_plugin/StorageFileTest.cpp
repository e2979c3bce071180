// plugins.db on disk: its tables and indexes, the user's folder, and what the open
// does with the file it finds.
#include "PluginTestSupport.h"

#include "common/SqlRows.h"
#include "vorq_base/LogCapture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>

using plugin::PluginStorage;
using namespace plugintest;
using testsupport::sqlColumn;
using testsupport::sqlExecOnFile;
using testsupport::sqlRows;
using testsupport::sqlStatementsOf;

namespace {

bool exists(const std::string& path)
{
    return QFile::exists(QString::fromStdString(path));
}

std::vector<std::string> columnsOf(sqlite3* db, const std::string& table)
{
    std::vector<std::string> columns;
    for (const auto& row : sqlRows(db, "PRAGMA table_info(" + table + ");"))
        columns.push_back(row[1] + " " + row[2]);
    return columns;
}

const std::vector<std::string> kIndexStatements = {
    "CREATE INDEX IF NOT EXISTS IDX_plugin_position ON PluginModel (position);",
    "CREATE INDEX IF NOT EXISTS IDX_plugin_type ON PluginModel (pluginType);",
    "CREATE INDEX IF NOT EXISTS IDX_plugin_id ON PluginModel (pluginID);",
    "CREATE INDEX IF NOT EXISTS IDX_RP_pluginID ON PluginRedPoint (pluginID);",
    "CREATE INDEX IF NOT EXISTS IDX_plugin_cache ON PluginCacheModel (cacheType,sessionID,pluginID);",
    "CREATE INDEX IF NOT EXISTS IDX_plugin_cache_pluginID ON PluginCacheModel (cacheType,pluginID);",
    "CREATE INDEX IF NOT EXISTS IDX_PU_localUrl ON ProductUrlModel (localUrl);",
    "CREATE INDEX IF NOT EXISTS IDX_Leftbar_theme_itemType ON LeftbarItem (theme,itemType);",
    "CREATE INDEX IF NOT EXISTS IDX_Leftbar_itemID ON LeftbarItem (itemID);",
    "CREATE INDEX IF NOT EXISTS IDX_H5_resourceId ON H5ResourceModel (resourceId);",
    "CREATE INDEX IF NOT EXISTS IDX_Robot_robotCode ON RobotModel (robotCode);",
};

std::vector<std::vector<std::string>> indexesOf(sqlite3* db)
{
    return sqlRows(db, "SELECT name, tbl_name FROM sqlite_master WHERE type='index' AND name LIKE 'IDX_%' "
                       "ORDER BY name;");
}

const std::vector<std::vector<std::string>> kIndexes = {
    {"IDX_H5_resourceId", "H5ResourceModel"},       {"IDX_Leftbar_itemID", "LeftbarItem"},
    {"IDX_Leftbar_theme_itemType", "LeftbarItem"},  {"IDX_PU_localUrl", "ProductUrlModel"},
    {"IDX_RP_pluginID", "PluginRedPoint"},          {"IDX_Robot_robotCode", "RobotModel"},
    {"IDX_plugin_cache", "PluginCacheModel"},       {"IDX_plugin_cache_pluginID", "PluginCacheModel"},
    {"IDX_plugin_id", "PluginModel"},               {"IDX_plugin_position", "PluginModel"},
    {"IDX_plugin_type", "PluginModel"},
};

} // namespace

TEST_F(PluginStorageTest, TheTablesHaveTheirColumnsInOrder)
{
    sqlite3* db = storage.handle();
    EXPECT_EQ(columnsOf(db, "PluginModel"),
              (std::vector<std::string>{"pluginType INTEGER", "pluginID TEXT", "serviceCode TEXT", "name TEXT",
                                        "url TEXT", "logo TEXT", "summary TEXT", "version TEXT",
                                        "platformCode INTEGER", "position INTEGER", "isOrder INTEGER",
                                        "isAuthorize INTEGER", "isAuthority INTEGER", "freeLogin INTEGER",
                                        "isActived INTEGER", "sortIdx INTEGER", "state INTEGER", "redPoint INTEGER",
                                        "extInfo1 TEXT", "extInfo2 TEXT"}));
    EXPECT_EQ(columnsOf(db, "PluginRedPoint"), (std::vector<std::string>{"pluginID TEXT", "redPoint INTEGER"}));
    EXPECT_EQ(columnsOf(db, "PluginCacheModel"),
              (std::vector<std::string>{"cacheType INTEGER", "sessionID TEXT", "pluginID TEXT", "content TEXT",
                                        "exInfo1 TEXT", "exInfo2 TEXT", "exInfo3 TEXT", "expirTime INTEGER"}));
    EXPECT_EQ(columnsOf(db, "ProductUrlModel"),
              (std::vector<std::string>{"localUrl TEXT", "jumpUrl TEXT", "exInfo1 TEXT", "exInfo2 TEXT",
                                        "exInfo3 TEXT", "timestamp INTEGER"}));
    EXPECT_EQ(columnsOf(db, "LeftbarItem"),
              (std::vector<std::string>{"theme TEXT", "itemType INTEGER", "orderId INTEGER", "itemID TEXT",
                                        "itemName TEXT", "jumpType INTEGER", "url TEXT", "normalIcon TEXT",
                                        "hoverIcon TEXT", "checkedIcon TEXT", "clickEventID TEXT"}));
    EXPECT_EQ(columnsOf(db, "H5ResourceModel"),
              (std::vector<std::string>{"resourceId TEXT", "pkgName TEXT", "version TEXT", "url TEXT",
                                        "describe TEXT", "filesMd5 TEXT", "state INTEGER", "timestamp INTEGER"}));
    // The robot's kind comes first in its table, unlike in the record.
    EXPECT_EQ(columnsOf(db, "RobotModel"), (std::vector<std::string>{"robotType INTEGER", "robotCode TEXT",
                                                                     "name TEXT", "url TEXT",
                                                                     "lastTimestamp INTEGER"}));
    EXPECT_EQ(sqlColumn(db, "PRAGMA user_version;"), std::vector<std::string>{"2"});
}

TEST_F(PluginStorageTest, EveryBuildRunsTheElevenIndexStatements)
{
    std::vector<std::string> indexStatements;
    for (const std::string& sql : sqlStatementsOf(storage.handle(), [this] { EXPECT_TRUE(storage.createTables()); })) {
        if (sql.rfind("CREATE INDEX", 0) == 0)
            indexStatements.push_back(sql);
    }
    EXPECT_EQ(indexStatements, kIndexStatements);
    EXPECT_EQ(indexesOf(storage.handle()), kIndexes);

    // A file that has them all opens again without a complaint.
    LogCapture log(log4cplus::INFO_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    PluginStorage again;
    ASSERT_TRUE(again.openDatabaseWithPath(userFolder(), "shop_agent01"));
    EXPECT_EQ(0, testsupport::countOf(log.text(), "ERROR"));
    EXPECT_EQ(1, testsupport::countOf(log.text(), "open databse complete"));
}

TEST_F(PluginStorageTest, RecordsComeBackAsStored)
{
    // Every field set and different from the others: a column bound to the wrong
    // member, or read into one, shows.
    PluginModel plugin;
    plugin.pluginType = 2;
    plugin.pluginID = "p-1";
    plugin.serviceCode = "svc";
    plugin.name = "Orders";
    plugin.url = "https://p/o";
    plugin.logo = "https://p/o.png";
    plugin.summary = "summary";
    plugin.version = "1.2.3";
    plugin.platformCode = 7;
    plugin.position = 3;
    plugin.isOrder = 1;
    plugin.isAuthorize = 2;
    plugin.isAuthority = 3;
    plugin.freeLogin = 1;
    plugin.isActived = 4;
    plugin.sortIdx = 5;
    plugin.state = 6;
    plugin.redPoint = 1;
    plugin.extInfo1 = "e1";
    plugin.extInfo2 = "e2";
    ASSERT_TRUE(storage.savePlugins(2, {plugin}));
    auto storedPlugin = storage.queryPlugin(2, "p-1");
    ASSERT_TRUE(storedPlugin);
    EXPECT_EQ(describe(plugin), describe(*storedPlugin));

    RobotModel robot;
    robot.robotCode = "robot-1";
    robot.robotType = 3;
    robot.name = "Night robot";
    robot.url = "https://r/1";
    robot.lastTimestamp = 1700000000123ull;
    ASSERT_TRUE(storage.saveRobot(robot));
    auto storedRobot = storage.queryRobot("robot-1");
    ASSERT_TRUE(storedRobot);
    EXPECT_EQ(describe(robot), describe(*storedRobot));
    EXPECT_EQ(sqlRows(storage.handle(), "SELECT * FROM RobotModel;"),
              (std::vector<std::vector<std::string>>{{"3", "robot-1", "Night robot", "https://r/1", "1700000000123"}}));

    H5ResourceModel resource = makeResource("reception", "3.2.0", 2, 1700000000456ull);
    resource.describe = "the chat page";
    resource.filesMd5 = "d41d8cd98f00b204e9800998ecf8427e";
    ASSERT_TRUE(storage.insertH5Resource(resource));
    auto storedResource = storage.queryH5Resource("reception_3.2.0");
    ASSERT_TRUE(storedResource);
    EXPECT_EQ(describe(resource), describe(*storedResource));

    PluginCacheModel cache;
    cache.cacheType = 4;
    cache.sessionID = "s-1";
    cache.pluginID = "p-1";
    cache.content = "{\"draft\":1}";
    cache.exInfo1 = "x1";
    cache.exInfo2 = "x2";
    cache.exInfo3 = "x3";
    cache.expirTime = 1700000000789ull;
    ASSERT_TRUE(storage.savePluginCache(cache));
    auto storedCache = storage.queryPluginCache(4, "s-1", "p-1");
    ASSERT_TRUE(storedCache);
    EXPECT_EQ(describe(cache), describe(*storedCache));

    ProductUrlModel productUrl;
    productUrl.localUrl = "https://item.zorvan.com/1.html";
    productUrl.jumpUrl = "https://m.zorvan.com/1";
    productUrl.exInfo1 = "y1";
    productUrl.exInfo2 = "y2";
    productUrl.exInfo3 = "y3";
    productUrl.timestamp = 1700000000999ull;
    ASSERT_TRUE(storage.saveProductUrl(productUrl));
    auto storedUrl = storage.queryProductUrl(productUrl.localUrl);
    ASSERT_TRUE(storedUrl);
    EXPECT_EQ(describe(productUrl), describe(*storedUrl));

    LeftbarItem item = makeLeftbarItem("dark", 1, "orders", 2);
    item.jumpType = 3;
    item.url = "https://l/o";
    item.normalIcon = "n.png";
    item.hoverIcon = "h.png";
    item.checkedIcon = "c.png";
    item.clickEventID = "ev";
    ASSERT_TRUE(storage.saveLeftbarItems({item}));
    std::vector<LeftbarItem> items;
    ASSERT_TRUE(storage.queryLeftbarItems("dark", 1, items));
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(describe(item), describe(items[0]));
}

TEST_F(PluginStorageTest, OpeningFollowsTheUsersFolder)
{
    ASSERT_TRUE(storage.savePlugins(2, {makePlugin(2, "kept", 1)}));
    sqlite3* const first = storage.handle();

    // The same user again: nothing is closed, reopened or built.
    EXPECT_TRUE(sqlStatementsOf(storage.handle(), [this] {
                    EXPECT_TRUE(storage.openDatabaseWithPath(userFolder(), "shop_agent01"));
                }).empty());
    EXPECT_EQ(storage.handle(), first);

    // Another user: the first file is closed, the other one opened empty.
    QTemporaryDir other;
    const std::string otherFolder = other.path().toStdString();
    ASSERT_TRUE(storage.openDatabaseWithPath(otherFolder, "shop_agent02"));
    EXPECT_EQ(storage.folder(), otherFolder + "/plugin/database");
    EXPECT_TRUE(exists(otherFolder + "/plugin/database/plugins.db"));
    EXPECT_FALSE(storage.queryPlugin("kept"));

    // Closed on quit, it opens again on the same folder with its rows.
    ASSERT_TRUE(storage.openDatabaseWithPath(userFolder(), "shop_agent01"));
    EXPECT_TRUE(storage.closeDatabase());
    EXPECT_FALSE(storage.isOpen());
    EXPECT_FALSE(storage.queryPlugin("kept"));
    EXPECT_EQ(storage.folder(), userFolder() + "/plugin/database");
    ASSERT_TRUE(storage.openDatabaseWithPath(userFolder(), "shop_agent01"));
    EXPECT_TRUE(storage.queryPlugin("kept"));
}

TEST_F(PluginStorageTest, AUserWhoseFolderCannotBeHadClosesThePreviousUsersFile)
{
    ASSERT_TRUE(storage.savePlugins(2, {makePlugin(2, "kept", 1)}));
    QTemporaryDir root;
    const std::string missing = root.path().toStdString() + "/nobody";
    {
        LogCapture log;
        ASSERT_TRUE(log.ready());
        EXPECT_FALSE(storage.openDatabaseWithPath(missing, "nobody"));
        EXPECT_EQ(1, testsupport::countOf(log.text(), "cache dir not exists, " + missing));
    }
    EXPECT_FALSE(exists(missing)) << "no folder is made for a missing user";
    // The next user's plug-ins must not land in the previous user's file.
    EXPECT_FALSE(storage.isOpen());
    EXPECT_FALSE(storage.savePlugins(2, {makePlugin(2, "lost", 1)}));

    // A file where the plug-in folder should be: the folder cannot be made.
    ASSERT_TRUE(storage.openDatabaseWithPath(userFolder(), "shop_agent01"));
    const std::string blocked = root.path().toStdString();
    std::ofstream(blocked + "/plugin") << "not a folder";
    EXPECT_FALSE(storage.openDatabaseWithPath(blocked, "shop_agent02"));
    EXPECT_FALSE(storage.isOpen());

    ASSERT_TRUE(storage.openDatabaseWithPath(userFolder(), "shop_agent01"));
    EXPECT_TRUE(storage.queryPlugin("kept"));
    EXPECT_FALSE(storage.queryPlugin("lost"));
}

namespace {

enum class Outcome { OpensEmpty, OpensWithData, RefusedFileKept };

struct FileCase
{
    const char* name;
    std::function<void(const std::string& path)> prepare; // on the closed file
    Outcome outcome;
    bool movedAside;
    const char* logged; // a line the open writes
    int times;
    size_t indexes; // on the file once open
};

} // namespace

// What the open does with what it finds on disk: only a damaged file is moved aside
// and built anew; a file it may not use stays for a later attempt.
TEST_F(PluginStorageTest, OnlyADamagedFileIsMovedAside)
{
    const FileCase cases[] = {
        {"an intact file", [](const std::string&) {}, Outcome::OpensWithData, false, "open databse complete", 1, 11},
        {"a file that is not a database",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
         },
         Outcome::OpensEmpty, true, "rebuild db ", 1, 11},
        {"a file whose index name is taken",
         [](const std::string& path) {
             sqlExecOnFile(path, "DROP INDEX IDX_plugin_id; CREATE TABLE IDX_plugin_id (a);");
         },
         Outcome::OpensWithData, false, "create IDX_plugin_id failed", 1, 10},
        {"a file whose robot table cannot be built",
         [](const std::string& path) {
             sqlExecOnFile(path, "DROP TABLE RobotModel; CREATE INDEX RobotModel ON PluginModel (pluginID);");
         },
         Outcome::RefusedFileKept, false, "build db failed. ", 3, 0},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        const std::string path = folder + "/plugin/database/plugins.db";
        {
            PluginStorage first;
            ASSERT_TRUE(first.openDatabaseWithPath(folder, "shop_agent01"));
            ASSERT_TRUE(first.savePlugins(2, {makePlugin(2, "kept", 1)}));
        }
        c.prepare(path);

        LogCapture log(log4cplus::INFO_LOG_LEVEL);
        ASSERT_TRUE(log.ready());
        PluginStorage reopened;
        const bool opened = reopened.openDatabaseWithPath(folder, "shop_agent01");
        EXPECT_EQ(opened, c.outcome != Outcome::RefusedFileKept);
        EXPECT_EQ(exists(path + ".damaged"), c.movedAside);
        EXPECT_EQ(bool(reopened.queryPlugin("kept")), c.outcome == Outcome::OpensWithData);
        EXPECT_EQ(c.times, testsupport::countOf(log.text(), c.logged));
        if (opened) {
            // Rebuilt or not, the file has every table, and every index it can have.
            EXPECT_EQ(c.indexes, indexesOf(reopened.handle()).size());
            EXPECT_TRUE(reopened.saveRobot([] {
                RobotModel robot;
                robot.robotCode = "fresh";
                return robot;
            }()));
        } else {
            sqlite3* db = nullptr;
            ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr));
            EXPECT_EQ(sqlColumn(db, "SELECT pluginID FROM PluginModel;"), std::vector<std::string>{"kept"})
                << "the refused file keeps its rows";
            sqlite3_close(db);
        }
    }
}

// A path the database cannot be opened at: three attempts 100 ms apart, and the
// folder is tried again on the next change of user.
TEST_F(PluginStorageTest, AFileThatCannotBeOpenedIsTriedThreeTimesAndLaterAgain)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/plugin/database/plugins.db";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path))); // a folder in the file's place

    LogCapture log(log4cplus::INFO_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(storage.openDatabaseWithPath(folder, "shop_agent02"));
    EXPECT_GE(timer.elapsed(), 200) << "two pauses of 100 ms";
    EXPECT_FALSE(storage.isOpen());
    const std::string text = log.text();
    EXPECT_EQ(3, testsupport::countOf(text, "cannot open " + path));
    EXPECT_EQ(0, testsupport::countOf(text, "rebuild db "));
    EXPECT_FALSE(exists(path + ".damaged"));
    EXPECT_TRUE(QDir(QString::fromStdString(path)).exists()) << "nothing is removed";

    ASSERT_TRUE(QDir(QString::fromStdString(path)).removeRecursively());
    EXPECT_TRUE(storage.openDatabaseWithPath(folder, "shop_agent02"));
    EXPECT_TRUE(storage.savePlugins(2, {makePlugin(2, "later", 1)}));
}
