// The eleven tables of waiter.db on a real file: their names and columns, the
// replacement of one kind of quick replies and the new-feature synchronisation, each
// in one transaction, and the defaults of the rows read back.
#include "FileStorage.h"

#include "vorq_base/LogCapture.h"
#include "vorq_database/ResultSet.h"
#include "vorq_database/inner/TableRows.h"
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/inner/WaiterStorage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace waiter;
using waitertest::FileStorage;

namespace {

// Each test works on a database file of its own. Two tests close the storage themselves, so
// TearDown then calls closeDatabase a second time on the closed storage.
class WaiterTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        storage = std::make_shared<FileStorage>();
        ASSERT_TRUE(storage->openIn(dir.path().toStdString()));
    }
    void TearDown() override { storage->closeDatabase(); }

    // "<name> <type>" of each column, in order.
    std::vector<std::string> columnsOf(const std::string& table)
    {
        std::vector<std::string> columns;
        auto rs = db::querySQL(*storage, "PRAGMA table_info(" + table + ")");
        while (rs && rs->moveToNext())
            columns.push_back(rs->optString(1) + " " + rs->optString(2));
        return columns;
    }

    // "<qrType>/<groupID>" of every group and "<qrType>/<groupID>/<phraseID>" of every phrase.
    std::vector<std::string> quickReplies()
    {
        std::vector<std::string> rows;
        std::vector<QRGroup> groups;
        std::vector<QRPhrase> phrases;
        // An empty column list reads all columns and an empty condition all rows. The fixed order
        // makes the texts independent of the order of insertion; groups come as one block ahead of
        // the phrases, for example "1/3 group 3" and later "1/3/30 phrase 30".
        EXPECT_TRUE(db::queryRows(*storage, groups, {}, "", "", "order by qrType, groupID", ""));
        EXPECT_TRUE(db::queryRows(*storage, phrases, {}, "", "", "order by qrType, groupID, phraseID", ""));
        for (const QRGroup& g : groups)
            rows.push_back(std::to_string(g.qrType) + "/" + std::to_string(g.groupID) + " " + g.groupName);
        for (const QRPhrase& p : phrases)
            rows.push_back(std::to_string(p.qrType) + "/" + std::to_string(p.groupID) + "/" +
                           std::to_string(p.phraseID) + " " + p.content);
        return rows;
    }

    // "<nfID>:<removed>" of every notice by nfID.
    std::vector<std::string> notices()
    {
        std::vector<NewFeaturesModel> rows;
        EXPECT_TRUE(db::queryRows(*storage, rows, {}, "", "", "order by nfID", ""));
        std::vector<std::string> texts;
        for (const NewFeaturesModel& n : rows)
            texts.push_back(std::to_string(n.nfID) + ":" + std::to_string(n.removed));
        return texts;
    }

    QTemporaryDir dir;
    std::shared_ptr<FileStorage> storage;
};

// id serves as groupID, as orderID and as part of the name, so a row in the wrong place shows in
// the text.
QRGroup tableGroup(int qrType, u64 id)
{
    QRGroup g;
    g.qrType = qrType;
    g.groupID = id;
    g.orderID = id;
    g.groupName = "group " + std::to_string(id);
    return g;
}

QRPhrase tablePhrase(int qrType, u64 groupID, u64 id)
{
    QRPhrase p;
    p.qrType = qrType;
    p.groupID = groupID;
    p.phraseID = id;
    p.content = "phrase " + std::to_string(id);
    return p;
}

// removed = 1 marks a notice for deletion by the next sync; 0 keeps it.
NewFeaturesModel notice(u64 id, int removed)
{
    NewFeaturesModel n;
    n.nfID = id;
    n.title = "notice " + std::to_string(id);
    n.removed = removed;
    return n;
}

} // namespace

TEST_F(WaiterTablesTest, EachRowHasItsTableWithItsColumnsInOrder)
{
    // The vectors are compared as a whole, so an added, dropped, renamed or moved column fails the
    // test. A change to a row's columns in the code needs the same change here.
    const std::map<std::string, std::vector<std::string>> tables = {
        {"VenderModel", {"venderID TEXT", "venderName TEXT", "avatar TEXT", "timestamp INTEGER"}},
        {"CustomerModel",
         {"appPin TEXT", "appID TEXT", "pin TEXT", "blacklist INTEGER", "starredFlag INTEGER", "starredTime INTEGER",
          "orderStatus INTEGER", "timestamp INTEGER"}},
        {"TransferGroup",
         {"type INTEGER", "appID TEXT", "venderID TEXT", "name TEXT", "name_qp TEXT", "groupID INTEGER",
          "status INTEGER", "orderID INTEGER"}},
        {"QRGroup", {"qrType INTEGER", "groupID INTEGER", "groupName TEXT", "orderID INTEGER"}},
        {"QRPhrase",
         {"qrType INTEGER", "groupID INTEGER", "groupOrder INTEGER", "phraseID INTEGER", "name TEXT", "content TEXT",
          "quickCode TEXT", "orderID INTEGER", "url TEXT", "localName TEXT"}},
        {"ConsultSession",
         {"appID TEXT", "pin TEXT", "venderId TEXT", "osid TEXT", "sid TEXT", "incomingTime INTEGER",
          "incomingCtn TEXT", "incomingCtnTime INTEGER", "entry TEXT", "pid TEXT", "inspectSkuId TEXT",
          "productParams TEXT", "orderID TEXT", "BKivParams TEXT", "params TEXT", "pluginSummary TEXT", "qtInfo TEXT"}},
        {"ConsultEntrance", {"entryKey TEXT", "entryName TEXT", "timestamp INTEGER"}},
        {"ProductModel",
         {"pid TEXT", "buId TEXT", "channelTag TEXT", "venderID TEXT", "name TEXT", "url TEXT", "imgUrl TEXT",
          "price3 TEXT", "productType INTEGER", "tags TEXT", "buttons TEXT", "timestamp INTEGER"}},
        {"NewFeaturesModel",
         {"type INTEGER", "nfID INTEGER", "title TEXT", "content TEXT", "url TEXT", "imgUrl TEXT",
          "expireTimestamp INTEGER", "timestamp INTEGER", "localPath TEXT", "state INTEGER", "dlState INTEGER",
          "removed INTEGER"}},
        {"TodoTypeModel",
         {"parentIdx INTEGER", "typeIdx INTEGER", "name TEXT", "typeCode TEXT", "processTemplate TEXT"}},
        {"TodoTaskModel",
         {"cPin TEXT",
          "cApp TEXT",
          "venderId TEXT",
          "todoID INTEGER",
          "todoType TEXT",
          "todoTypeCode TEXT",
          "deadlineTime INTEGER",
          "orderIds TEXT",
          "assigneePin TEXT",
          "assigneeApp TEXT",
          "remark TEXT",
          "submitter TEXT",
          "todoItemStatus TEXT",
          "overdueStatus INTEGER",
          "processTemplate TEXT",
          "createdStatus INTEGER",
          "createTip TEXT",
          "countdown INTEGER",
          "isAutoCreate INTEGER",
          "refreshTime INTEGER"}},
    };
    for (const auto& table : tables)
        EXPECT_EQ(columnsOf(table.first), table.second) << table.first;

    // Reopened, the tables are built again on the same connection without a second declaration.
    LogCapture log;
    // The log is captured from here on, after the first opening in SetUp, so a "Duplicate Table
    // Model" in it would come from the second one. The same storage object is reopened, not a new
    // one.
    ASSERT_TRUE(storage->closeDatabase());
    ASSERT_TRUE(storage->openIn(dir.path().toStdString()));
    EXPECT_EQ(columnsOf("QRPhrase"), tables.at("QRPhrase"));
    EXPECT_EQ(log.text().find("Duplicate Table Model"), std::string::npos) << log.text();
}

TEST_F(WaiterTablesTest, QuickRepliesOfOneTypeAreReplacedAndTheOthersStay)
{
    ASSERT_TRUE(storage->saveQuickReply(1, {tableGroup(1, 1), tableGroup(1, 2)}, {tablePhrase(1, 1, 10), tablePhrase(1, 2, 20)}));
    // Type 2 uses the same groupID 1 and phraseID 10 as type 1, so a replacement that went by
    // these ids without qrType would hit its rows too.
    ASSERT_TRUE(storage->saveQuickReply(2, {tableGroup(2, 1)}, {tablePhrase(2, 1, 10)}));
    ASSERT_TRUE(storage->saveQuickReply(1, {tableGroup(1, 3)}, {tablePhrase(1, 3, 30)}));
    // Groups 1 and 2 with phrases 10 and 20 are gone, not merged with group 3.
    EXPECT_EQ(quickReplies(),
              (std::vector<std::string>{"1/3 group 3", "2/1 group 1", "1/3/30 phrase 30", "2/1/10 phrase 10"}));

    // Empty lists empty the type; type 0 is no kind and changes nothing.
    ASSERT_TRUE(storage->saveQuickReply(1, {}, {}));
    EXPECT_FALSE(storage->saveQuickReply(0, {tableGroup(0, 9)}, {}));
    EXPECT_EQ(quickReplies(), (std::vector<std::string>{"2/1 group 1", "2/1/10 phrase 10"}));

    // A phrase that cannot be written keeps the type's replies as they were.
    ASSERT_TRUE(db::executeUpdateSQL(*storage,
                                     "CREATE TRIGGER refuse BEFORE INSERT ON QRPhrase WHEN NEW.phraseID = 666 "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    // Group 5 and phrase 50 can be written, phrase 666 is refused by the trigger. RAISE(ABORT)
    // undoes just the failing statement, so it takes a rollback of the whole transaction to keep
    // the old rows and drop the new ones.
    EXPECT_FALSE(storage->saveQuickReply(2, {tableGroup(2, 5)}, {tablePhrase(2, 5, 50), tablePhrase(2, 5, 666)}));
    EXPECT_EQ(quickReplies(), (std::vector<std::string>{"2/1 group 1", "2/1/10 phrase 10"}));

    storage->closeDatabase();
    // Even a save with nothing to write reports false on a closed database.
    EXPECT_FALSE(storage->saveQuickReply(2, {}, {}));
}

TEST_F(WaiterTablesTest, NewFeatureSyncRemovesTheMarkedNoticesOrKeepsEverything)
{
    ASSERT_TRUE(
        db::insertRows(*storage, std::vector<NewFeaturesModel>{notice(1, 0), notice(2, 0), notice(3, 1)}, true));
    // Marked by the update, added marked, stored marked: all three go.
    ASSERT_TRUE(storage->saveNewFeatures({notice(2, 1)}, {notice(4, 0), notice(5, 1)}));
    // 1 was there before and 4 was added, both unmarked; 2, 3 and 5 are gone.
    EXPECT_EQ(notices(), (std::vector<std::string>{"1:0", "4:0"}));
    ASSERT_TRUE(db::insertRows(*storage, std::vector<NewFeaturesModel>{notice(6, 1)}, false));
    // The deletion does not depend on the arguments: a sync without updates or additions still
    // clears notice 6.
    ASSERT_TRUE(storage->saveNewFeatures({}, {}));
    EXPECT_EQ(notices(), (std::vector<std::string>{"1:0", "4:0"}));

    struct Case
    {
        const char* name;
        const char* trigger;
    };
    // In both cases the refused row stands second in its list, so notice 1 or notice 7 may already
    // be written when the trigger fires. That makes the rollback visible and not just the refusal.
    const std::vector<Case> failing = {
        {"a failed update adds and deletes nothing",
         "CREATE TRIGGER refuse BEFORE UPDATE ON NewFeaturesModel WHEN NEW.nfID = 4 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END;"},
        {"a failed addition keeps nothing of the sync",
         "CREATE TRIGGER refuse BEFORE INSERT ON NewFeaturesModel WHEN NEW.nfID = 8 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END;"},
    };
    for (const Case& c : failing) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db::executeUpdateSQL(*storage, c.trigger));
        EXPECT_FALSE(storage->saveNewFeatures({notice(1, 1), notice(4, 1)}, {notice(7, 0), notice(8, 0)}));
        // Still 1:0 and 4:0: neither the marks of the updates nor notice 7 outlive the failure,
        // and nothing was deleted.
        EXPECT_EQ(notices(), (std::vector<std::string>{"1:0", "4:0"}));
        // Both cases name their trigger refuse, so it must go before the next one can be created.
        ASSERT_TRUE(db::executeUpdateSQL(*storage, "DROP TRIGGER refuse;"));
    }

    storage->closeDatabase();
    EXPECT_FALSE(storage->saveNewFeatures({}, {}));
}

// Reading chosen columns fills just those members; the others keep what a new model starts with
// and say nothing about the stored row. A caller must not take such a member for the stored value.
TEST_F(WaiterTablesTest, ColumnsLeftOutOfASelectKeepTheRowsDefaults)
{
    TodoTaskModel task;
    task.cPin = "buyer1";
    task.cApp = "im.customer";
    task.venderId = "10001";
    // Stored values unlike the defaults, so the checks can tell a member that was read from one
    // left alone.
    task.overdueStatus = 2;
    task.countdown = 30;
    ASSERT_TRUE(db::insertRow(*storage, task));
    auto read = db::queryRow<TodoTaskModel>(*storage, {"cPin", "cApp"}, "cPin=? and cApp=?", std::string("buyer1"),
                                            std::string("im.customer"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->cPin, "buyer1");
    // The default of overdueStatus is -1, not 0: 2 is stored, but the column was not selected.
    EXPECT_EQ(read->overdueStatus, -1);
    EXPECT_EQ(read->countdown, 0);
    EXPECT_EQ(read->venderId, "");
    // With no columns named all of them are read, and now the stored 2 and 30 arrive.
    auto full = db::queryRow<TodoTaskModel>(*storage, {}, "cPin=?", std::string("buyer1"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->overdueStatus, 2);
    EXPECT_EQ(full->countdown, 30);

    ProductModel product;
    product.pid = "p1";
    product.productType = 3;
    product.tags = "[1]";
    ASSERT_TRUE(db::insertRow(*storage, product));
    auto card = db::queryRow<ProductModel>(*storage, {"pid"}, "pid=?", std::string("p1"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->productType, 0);
    EXPECT_EQ(card->tags, "");
    // No matching row gives an empty result, not a model of defaults.
    EXPECT_FALSE(db::queryRow<ProductModel>(*storage, {}, "pid=?", std::string("p2")));
}
