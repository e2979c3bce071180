// The reads and writes of plugins.db.
#include "PluginTestSupport.h"

#include "common/SqlRows.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace plugintest;
using testsupport::sqlColumn;
using testsupport::sqlExec;
using testsupport::sqlRows;
using testsupport::sqlStatementsOf;

namespace {

using Ids = std::vector<std::string>;

// The expiry is a plain number handed in by the test, so the cache tests compare small values such
// as 999 and 1001 and need no clock.
PluginCacheModel makeCache(int cacheType, const std::string& sessionID, const std::string& pluginID,
                           const std::string& content, u64 expirTime)
{
    PluginCacheModel c;
    c.cacheType = cacheType;
    c.sessionID = sessionID;
    c.pluginID = pluginID;
    c.content = content;
    c.expirTime = expirTime;
    return c;
}

// Members without a parameter, exInfo2 among them, keep the model's own defaults; a test that
// needs them sets them on the returned value.
ProductUrlModel makeProductUrl(const std::string& localUrl, const std::string& jumpUrl, u64 timestamp)
{
    ProductUrlModel u;
    u.localUrl = localUrl;
    u.jumpUrl = jumpUrl;
    u.timestamp = timestamp;
    return u;
}

// The url is built from robotCode, so two robots with different codes differ in it too, while two
// versions of the same robot share it.
RobotModel makeRobot(const std::string& robotCode, int robotType, const std::string& name, u64 lastTimestamp)
{
    RobotModel r;
    r.robotCode = robotCode;
    r.robotType = robotType;
    r.name = name;
    r.url = "https://robot.zorvan.com/" + robotCode;
    r.lastTimestamp = lastTimestamp;
    return r;
}

// The third insert of a list, and any later one, fails.
void failInsertsOf(sqlite3* db, const std::string& table, const std::string& key, const std::string& value)
{
    // The trigger refuses the row whose key equals the value and lets other rows in. ABORT undoes
    // just the failing statement, so rows inserted earlier in the same transaction stay until the
    // storage rolls back, which is what the callers check. The arguments are pasted into the SQL
    // unquoted, so they must be plain words.
    sqlExec(db, "CREATE TRIGGER refuse_" + table + " BEFORE INSERT ON " + table + " WHEN NEW." + key + "='" + value +
                    "' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
}

} // namespace

TEST_F(PluginStorageTest, ThePluginListLeavesOutPositionsNineAndTenAndSortsByIndex)
{
    // The optional last argument is the position. "banner" has the lowest index, 0, and would lead
    // the kinds' rows if position 9 did not keep it out.
    ASSERT_TRUE(storage.savePlugins(1, {makePlugin(1, "w3", 3), makePlugin(1, "banner", 0, 9)}));
    ASSERT_TRUE(storage.savePlugins(2, {makePlugin(2, "h1", 1), makePlugin(2, "recommended", 2, 10)}));
    ASSERT_TRUE(storage.savePlugins(5, {makePlugin(5, "v2", 2, 1)}));
    // The query adds to the vector it is given and does not clear it. The entry put in beforehand
    // stays in front, followed by the indexes 1, 2 and 3, which come from the kinds 2, 5 and 1 in
    // that order.
    std::vector<PluginModel> plugins{makePlugin(2, "kept", 0)};
    ASSERT_TRUE(storage.queryPluginList(plugins));
    EXPECT_EQ(idsOf(plugins), (Ids{"kept", "h1", "v2", "w3"}));

    std::vector<PluginModel> none;
    // Saving kind 2 again replaces h1 and recommended, and the two empty saves clear the other
    // kinds. The table then holds one row, at position 9, so the list is empty though the table is
    // not.
    ASSERT_TRUE(storage.savePlugins(2, {makePlugin(2, "only9", 1, 9)}));
    ASSERT_TRUE(storage.savePlugins(1, {}));
    ASSERT_TRUE(storage.savePlugins(5, {}));
    EXPECT_TRUE(storage.queryPluginList(none)) << "no row is still a list";
    EXPECT_TRUE(none.empty());
}

TEST_F(PluginStorageTest, PluginsAreFoundByIdAndByKind)
{
    ASSERT_TRUE(storage.savePlugins(2, {makePlugin(2, "shared", 1)}));
    ASSERT_TRUE(storage.savePlugins(5, {makePlugin(5, "shared", 7), makePlugin(5, "isv", 2)}));
    // The id is stored under the kinds 2 and 5. Without a kind either row may come back, so
    // nothing but the id is checked.
    auto any = storage.queryPlugin("shared");
    ASSERT_TRUE(any);
    EXPECT_EQ("shared", any->pluginID);
    auto ofKind = storage.queryPlugin(5, "shared");
    ASSERT_TRUE(ofKind);
    // Index 7 belongs to the row of kind 5; the row of kind 2 has index 1, so a lookup that
    // ignored the kind could be told apart here.
    EXPECT_EQ(7, ofKind->sortIdx);
    EXPECT_FALSE(storage.queryPlugin(1, "shared"));
    EXPECT_FALSE(storage.queryPlugin("missing"));
    // An empty id gives no result, with or without a kind, just like an id that is not stored.
    EXPECT_FALSE(storage.queryPlugin(""));
    EXPECT_FALSE(storage.queryPlugin(5, ""));
}

TEST_F(PluginStorageTest, SavingAKindReplacesOnlyThatKindAndAllOrNothing)
{
    // Kind 2 goes from a and b to c, while the row v of kind 5 must come through all three saves
    // untouched.
    ASSERT_TRUE(storage.savePlugins(2, {makePlugin(2, "a", 1), makePlugin(2, "b", 2)}));
    ASSERT_TRUE(storage.savePlugins(5, {makePlugin(5, "v", 1)}));
    ASSERT_TRUE(storage.savePlugins(2, {makePlugin(2, "c", 1)}));
    EXPECT_EQ(sqlColumn(storage.handle(), "SELECT pluginID FROM PluginModel ORDER BY pluginID;"), (Ids{"c", "v"}));

    // An empty list empties its kind only.
    ASSERT_TRUE(storage.savePlugins(2, {}));
    EXPECT_EQ(sqlColumn(storage.handle(), "SELECT pluginID FROM PluginModel;"), (Ids{"v"}));

    // The third insert failing keeps the kind as it was.
    ASSERT_TRUE(storage.savePlugins(2, {makePlugin(2, "old", 1)}));
    failInsertsOf(storage.handle(), "PluginModel", "pluginID", "third");
    // The rows first and second are accepted before third is refused. If the delete and the
    // inserts were not one transaction, old would be gone and first and second would be left
    // behind.
    EXPECT_FALSE(storage.savePlugins(2, {makePlugin(2, "first", 1), makePlugin(2, "second", 2), makePlugin(2, "third", 3),
                                         makePlugin(2, "fourth", 4)}));
    EXPECT_EQ(sqlColumn(storage.handle(), "SELECT pluginID FROM PluginModel ORDER BY pluginID;"), (Ids{"old", "v"}));
}

TEST_F(PluginStorageTest, ACacheValueHasOneRowPerKindSessionAndPlugin)
{
    // The kind, the session and the plug-in together are the key. The second save has the same
    // three and overwrites content and expiry; the third differs in the kind alone and gets a row
    // of its own.
    ASSERT_TRUE(storage.savePluginCache(makeCache(1, "s1", "p1", "first", 100)));
    ASSERT_TRUE(storage.savePluginCache(makeCache(1, "s1", "p1", "second", 200)));
    ASSERT_TRUE(storage.savePluginCache(makeCache(2, "s1", "p1", "other kind", 300)));
    // sqlRows hands back the columns as text, so the numbers are compared as strings.
    EXPECT_EQ(sqlRows(storage.handle(), "SELECT cacheType, content, expirTime FROM PluginCacheModel ORDER BY cacheType;"),
              (std::vector<std::vector<std::string>>{{"1", "second", "200"}, {"2", "other kind", "300"}}));

    // Without its session or plug-in nothing is written or found.
    EXPECT_FALSE(storage.savePluginCache(makeCache(1, "", "p1", "x", 1)));
    EXPECT_FALSE(storage.savePluginCache(makeCache(1, "s1", "", "x", 1)));
    EXPECT_FALSE(storage.queryPluginCache(1, "", "p1"));
    EXPECT_FALSE(storage.queryPluginCache(1, "s1", ""));
    // Still the two rows from above, so the refused saves wrote nothing before they failed.
    EXPECT_EQ(sqlColumn(storage.handle(), "SELECT count(*) FROM PluginCacheModel;"), Ids{"2"});
}

TEST_F(PluginStorageTest, ExpiredCachesAreReadUntilDeletedAtTheirTime)
{
    // The three expiry times lie on, just below and just above the limit of 1000 used further
    // down, to pin the comparison at its edge.
    ASSERT_TRUE(storage.savePluginCache(makeCache(1, "s1", "p1", "at t", 1000)));
    ASSERT_TRUE(storage.savePluginCache(makeCache(1, "s2", "p1", "before t", 999)));
    ASSERT_TRUE(storage.savePluginCache(makeCache(1, "s3", "p1", "after t", 1001)));
    // The read hands back an expired row too: the caller decides.
    auto expired = storage.queryPluginCache(1, "s2", "p1");
    ASSERT_TRUE(expired);
    EXPECT_EQ("before t", expired->content);

    // The limit is inclusive: 999 and 1000 go, 1001 stays. A strict comparison would leave s1
    // behind.
    ASSERT_TRUE(storage.deleteExpiredPluginCaches(1000));
    EXPECT_EQ(sqlColumn(storage.handle(), "SELECT sessionID FROM PluginCacheModel;"), Ids{"s3"});
    EXPECT_TRUE(storage.deleteExpiredPluginCaches(1000)) << "no row is no failure";
}

TEST_F(PluginStorageTest, AProductLinkHasOneRowAndOldOnesGo)
{
    ASSERT_TRUE(storage.saveProductUrl(makeProductUrl("https://item/1", "https://m/1", 10)));
    ProductUrlModel changed = makeProductUrl("https://item/1", "https://m/1b", 20);
    // A member that the first save left at its default is set now, so the comparison of the whole
    // model shows that an update writes it as well.
    changed.exInfo2 = "x";
    ASSERT_TRUE(storage.saveProductUrl(changed));
    ASSERT_TRUE(storage.saveProductUrl(makeProductUrl("https://item/2", "https://m/2", 30)));
    auto stored = storage.queryProductUrl("https://item/1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(describe(changed), describe(*stored));
    EXPECT_EQ(sqlColumn(storage.handle(), "SELECT count(*) FROM ProductUrlModel;"), Ids{"2"});

    // Both addresses are required: a link with either one empty is refused.
    EXPECT_FALSE(storage.saveProductUrl(makeProductUrl("https://item/3", "", 40)));
    EXPECT_FALSE(storage.saveProductUrl(makeProductUrl("", "https://m/3", 40)));
    EXPECT_FALSE(storage.queryProductUrl(""));

    // This limit is inclusive too. The first link was saved at 10 and then again at 20, and it is
    // the later time that counts; the second link, at 30, stays.
    ASSERT_TRUE(storage.deleteProductUrlsBefore(20));
    EXPECT_EQ(sqlColumn(storage.handle(), "SELECT localUrl FROM ProductUrlModel;"), Ids{"https://item/2"});
}

TEST_F(PluginStorageTest, TheLeftBarIsReadByThemeAndKindAndReplacedWhole)
{
    // The arguments are theme, kind, id and index. Item b is saved before a, so the order expected
    // below can come from the index but not from the order of insertion.
    ASSERT_TRUE(storage.saveLeftbarItems({makeLeftbarItem("dark", 1, "b", 2), makeLeftbarItem("dark", 1, "a", 1),
                                          makeLeftbarItem("dark", 2, "tool", 1), makeLeftbarItem("light", 1, "a", 1)}));
    // As with the plug-in list, the entry already in the vector is kept and the rows read are
    // added after it.
    std::vector<LeftbarItem> items{makeLeftbarItem("kept", 0, "kept", 0)};
    ASSERT_TRUE(storage.queryLeftbarItems("dark", 1, items));
    EXPECT_EQ(idsOf(items), (Ids{"kept/kept", "dark/a", "dark/b"}));
    EXPECT_FALSE(storage.queryLeftbarItems("", 1, items));

    // The whole table goes, whatever the theme.
    ASSERT_TRUE(storage.saveLeftbarItems({makeLeftbarItem("blue", 1, "c", 1)}));
    EXPECT_EQ(sqlColumn(storage.handle(), "SELECT theme || '/' || itemID FROM LeftbarItem;"), Ids{"blue/c"});
    failInsertsOf(storage.handle(), "LeftbarItem", "itemID", "bad");
    // The items x and y go in before bad is refused. The row blue/c must still be there
    // afterwards, which needs the clearing of the table to be rolled back together with the
    // inserts.
    EXPECT_FALSE(storage.saveLeftbarItems({makeLeftbarItem("dark", 1, "x", 1), makeLeftbarItem("dark", 1, "y", 2),
                                           makeLeftbarItem("dark", 1, "bad", 3)}));
    EXPECT_EQ(sqlColumn(storage.handle(), "SELECT theme || '/' || itemID FROM LeftbarItem;"), Ids{"blue/c"});
    // An empty list is a valid bar: it clears the table and reports success.
    ASSERT_TRUE(storage.saveLeftbarItems({}));
    EXPECT_EQ(sqlColumn(storage.handle(), "SELECT count(*) FROM LeftbarItem;"), Ids{"0"});
}

TEST_F(PluginStorageTest, OlderPackagesAreFoundByTheirDottedNumbers)
{
    // The versions are stored in a mixed order, and the expected lists below keep that order, so
    // the results are not sorted by version.
    for (const char* version : {"10.0.0", "9.0.0", "1.2", "1.10.0", "1.9.9", "1.2.0.1"})
        ASSERT_TRUE(storage.insertH5Resource(makeResource("reception", version, 2, 1)));
    // This package is older than every version asked about but belongs to another module, so it
    // must not turn up in a result.
    ASSERT_TRUE(storage.insertH5Resource(makeResource("history", "0.1", 2, 1)));
    const struct
    {
        const char* given;
        Ids older;
    } cases[] = {
        {"9.0.0", {"reception_1.2", "reception_1.10.0", "reception_1.9.9", "reception_1.2.0.1"}},
        {"10.0.0", {"reception_9.0.0", "reception_1.2", "reception_1.10.0", "reception_1.9.9", "reception_1.2.0.1"}},
        {"1.2.0", {}}, // "1.2" is the same version
        {"1.2.0.2", {"reception_1.2", "reception_1.2.0.1"}},
        {"1.10", {"reception_1.2", "reception_1.9.9", "reception_1.2.0.1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        std::vector<H5ResourceModel> older;
        ASSERT_TRUE(storage.queryOlderH5Resources("reception", c.given, older));
        EXPECT_EQ(idsOf(older), c.older);
    }
    // An empty module or version is a failure and leaves the vector alone, unlike the case 1.2.0
    // above, which succeeds with an empty result.
    std::vector<H5ResourceModel> none;
    EXPECT_FALSE(storage.queryOlderH5Resources("", "1.0", none));
    EXPECT_FALSE(storage.queryOlderH5Resources("reception", "", none));
    EXPECT_TRUE(none.empty());
}

TEST_F(PluginStorageTest, PackageVersionsByStateAndTheLatestInstalledOne)
{
    // The last two arguments are the state and the time. State 2 is the installed one, so 1.2 at
    // 500 and 0.9 at 900 do not count despite their later times, nor does the newer package of
    // history. That leaves 1.0 and 1.1, of which 1.1 is the latest.
    ASSERT_TRUE(storage.insertH5Resource(makeResource("reception", "1.0", 2, 100)));
    ASSERT_TRUE(storage.insertH5Resource(makeResource("reception", "1.1", 2, 300)));
    ASSERT_TRUE(storage.insertH5Resource(makeResource("reception", "1.2", 1, 500)));
    ASSERT_TRUE(storage.insertH5Resource(makeResource("reception", "0.9", 0, 900)));
    ASSERT_TRUE(storage.insertH5Resource(makeResource("history", "2.0", 2, 1000)));
    auto latest = storage.queryLatestH5Resource("reception");
    ASSERT_TRUE(latest);
    EXPECT_EQ("reception_1.1", latest->resourceId);
    EXPECT_FALSE(storage.queryLatestH5Resource("unknown"));
    EXPECT_FALSE(storage.queryLatestH5Resource(""));

    std::vector<H5ResourceModel> offered;
    ASSERT_TRUE(storage.queryH5Resources("reception", 1, offered));
    EXPECT_EQ(idsOf(offered), Ids{"reception_1.2"});
    EXPECT_FALSE(storage.queryH5Resources("", 1, offered));

    // An update writes the digest and state of its row only.
    H5ResourceModel verified = makeResource("reception", "1.2", 2, 0);
    verified.filesMd5 = "md5";
    verified.url = "changed";
    ASSERT_TRUE(storage.updateH5Resource(verified));
    auto stored = storage.queryH5Resource("reception_1.2");
    ASSERT_TRUE(stored);
    // The digest and state come from the update, the time 500 and the url from the insert.
    H5ResourceModel expected = makeResource("reception", "1.2", 2, 500);
    expected.filesMd5 = "md5";
    EXPECT_EQ(describe(expected), describe(*stored));
    // The change of state alone brings 1.2 into the running, and it takes over from 1.1.
    latest = storage.queryLatestH5Resource("reception");
    ASSERT_TRUE(latest);
    EXPECT_EQ("reception_1.2", latest->resourceId);

    // The whole table is compared before and after, in rowid order so that the two readings line
    // up. This shows that updating an unknown id neither adds a row nor touches another one.
    const char* const everything = "SELECT * FROM H5ResourceModel ORDER BY rowid;";
    const auto before = sqlRows(storage.handle(), everything);
    H5ResourceModel unknown = makeResource("reception", "7.7", 0, 0);
    unknown.filesMd5 = "other";
    EXPECT_TRUE(storage.updateH5Resource(unknown)) << "no row is no failure";
    EXPECT_EQ(before, sqlRows(storage.handle(), everything));
    // A model without an id is refused, whereas an unknown id above counts as success.
    EXPECT_FALSE(storage.updateH5Resource(H5ResourceModel()));

    // An insert does not look for the row first; a delete takes every row of the id.
    ASSERT_TRUE(storage.insertH5Resource(makeResource("reception", "1.0", 1, 2000)));
    EXPECT_EQ(sqlColumn(storage.handle(), "SELECT count(*) FROM H5ResourceModel WHERE resourceId='reception_1.0';"),
              Ids{"2"});
    // The id has two rows by now. If the delete took just one, the query after it would still find
    // the other.
    ASSERT_TRUE(storage.deleteH5Resource("reception_1.0"));
    EXPECT_FALSE(storage.queryH5Resource("reception_1.0"));
    EXPECT_FALSE(storage.insertH5Resource(H5ResourceModel()));
    EXPECT_FALSE(storage.queryH5Resource(""));
}

TEST_F(PluginStorageTest, ARobotHasOneRowUpdatedInPlace)
{
    // The robot code is the key, and the second save changes type, name and time of the same row.
    // The url follows from the code and so stays equal.
    ASSERT_TRUE(storage.saveRobot(makeRobot("r1", 1, "first", 10)));
    ASSERT_TRUE(storage.saveRobot(makeRobot("r1", 2, "second", 20)));
    ASSERT_TRUE(storage.saveRobot(makeRobot("r2", 1, "other", 30)));
    auto stored = storage.queryRobot("r1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(describe(makeRobot("r1", 2, "second", 20)), describe(*stored));
    EXPECT_EQ(sqlColumn(storage.handle(), "SELECT count(*) FROM RobotModel;"), Ids{"2"});
    EXPECT_FALSE(storage.saveRobot(makeRobot("", 1, "nameless", 40)));
    EXPECT_FALSE(storage.queryRobot(""));
    EXPECT_EQ(sqlColumn(storage.handle(), "SELECT count(*) FROM RobotModel;"), Ids{"2"});
}

TEST_F(PluginStorageTest, AClosedStoreAnswersFailureAndTouchesNothing)
{
    // This row is stored while the file is open and read back at the end, to show that none of the
    // refused operations reached the file.
    ASSERT_TRUE(storage.savePlugins(2, {makePlugin(2, "kept", 1)}));
    ASSERT_TRUE(storage.closeDatabase());
    std::vector<PluginModel> plugins;
    std::vector<LeftbarItem> items;
    std::vector<H5ResourceModel> resources;
    // The arguments are ones an open store would accept, with no empty keys, so that a refusal
    // comes from the store being closed. Saving an empty plug-in list for kind 2 would delete the
    // row stored above if it went through. Lookups that return an object are turned into a bool.
    const std::pair<const char*, std::function<bool()>> operations[] = {
        {"queryPluginList", [&] { return storage.queryPluginList(plugins); }},
        {"queryPlugin", [&] { return bool(storage.queryPlugin("kept")); }},
        {"queryPlugin of a kind", [&] { return bool(storage.queryPlugin(2, "kept")); }},
        {"savePlugins", [&] { return storage.savePlugins(2, {}); }},
        {"queryPluginCache", [&] { return bool(storage.queryPluginCache(1, "s", "p")); }},
        {"savePluginCache", [&] { return storage.savePluginCache(makeCache(1, "s", "p", "c", 1)); }},
        {"deleteExpiredPluginCaches", [&] { return storage.deleteExpiredPluginCaches(1); }},
        {"queryProductUrl", [&] { return bool(storage.queryProductUrl("u")); }},
        {"saveProductUrl", [&] { return storage.saveProductUrl(makeProductUrl("u", "j", 1)); }},
        {"deleteProductUrlsBefore", [&] { return storage.deleteProductUrlsBefore(1); }},
        {"queryLeftbarItems", [&] { return storage.queryLeftbarItems("dark", 1, items); }},
        {"saveLeftbarItems", [&] { return storage.saveLeftbarItems({}); }},
        {"queryH5Resource", [&] { return bool(storage.queryH5Resource("r_1")); }},
        {"queryH5Resources", [&] { return storage.queryH5Resources("r", 1, resources); }},
        {"queryOlderH5Resources", [&] { return storage.queryOlderH5Resources("r", "1", resources); }},
        {"queryLatestH5Resource", [&] { return bool(storage.queryLatestH5Resource("r")); }},
        {"insertH5Resource", [&] { return storage.insertH5Resource(makeResource("r", "1", 1, 1)); }},
        {"updateH5Resource", [&] { return storage.updateH5Resource(makeResource("r", "1", 1, 1)); }},
        {"deleteH5Resource", [&] { return storage.deleteH5Resource("r_1"); }},
        {"queryRobot", [&] { return bool(storage.queryRobot("r")); }},
        {"saveRobot", [&] { return storage.saveRobot(makeRobot("r", 1, "n", 1)); }},
    };
    for (const auto& operation : operations)
        EXPECT_FALSE(operation.second()) << operation.first;
    EXPECT_TRUE(plugins.empty() && items.empty() && resources.empty());

    // The storage's own connection is closed, so the file is read through a second one, read-only
    // so that the check itself cannot create or change anything.
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(databasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr));
    EXPECT_EQ(sqlColumn(db, "SELECT pluginID FROM PluginModel;"), Ids{"kept"});
    sqlite3_close(db);
}

// The lookups by a key find their rows through an index.
TEST_F(PluginStorageTest, LookupsUseIndexes)
{
    // The lookups need no matching rows: what is examined is the SQL they run, not their results.
    const std::pair<const char*, std::function<void()>> lookups[] = {
        {"queryPlugin", [&] { storage.queryPlugin("p"); }},
        {"queryPlugin of a kind", [&] { storage.queryPlugin(2, "p"); }},
        {"savePlugins", [&] { storage.savePlugins(2, {makePlugin(2, "p", 1)}); }},
        {"savePluginCache", [&] { storage.savePluginCache(makeCache(1, "s", "p", "c", 1)); }},
        {"saveProductUrl", [&] { storage.saveProductUrl(makeProductUrl("u", "j", 1)); }},
        {"queryLeftbarItems",
         [&] {
             std::vector<LeftbarItem> items;
             storage.queryLeftbarItems("dark", 1, items);
         }},
        {"queryH5Resource", [&] { storage.queryH5Resource("r_1"); }},
        {"updateH5Resource", [&] { storage.updateH5Resource(makeResource("r", "1", 2, 1)); }},
        {"deleteH5Resource", [&] { storage.deleteH5Resource("r_1"); }},
        {"saveRobot", [&] { storage.saveRobot(makeRobot("r", 1, "n", 1)); }},
    };
    for (const auto& lookup : lookups) {
        SCOPED_TRACE(lookup.first);
        // Runs the lookup and collects the statements the storage's connection executed meanwhile.
        const std::vector<std::string> statements = sqlStatementsOf(storage.handle(), lookup.second);
        // Without a statement the loop below would check nothing and the test would pass for the
        // wrong reason.
        EXPECT_FALSE(statements.empty());
        for (const std::string& sql : statements) {
            // rfind with position 0 tests for a prefix. Inserts and transaction statements look up
            // no rows, so they are passed over and the statements that search for rows remain.
            if (sql.rfind("INSERT", 0) == 0 || sql.rfind("BEGIN", 0) == 0 || sql.rfind("COMMIT", 0) == 0 ||
                sql.rfind("SAVEPOINT", 0) == 0 || sql.rfind("RELEASE", 0) == 0)
                continue;
            // EXPLAIN QUERY PLAN describes a statement without running it. The fourth column holds
            // the text of a step: SCAN walks through a whole table, SEARCH goes straight to the
            // rows by a key or index.
            for (const auto& row : sqlRows(storage.handle(), "EXPLAIN QUERY PLAN " + sql))
                EXPECT_NE(row[3].rfind("SCAN", 0), 0u) << sql << ": " << row[3];
        }
    }
}
