/*
 * Checks the event store on real database files in temporary folders. A row's uploadSeq is its
 * upload mark: 0 means waiting, any other value ties it to one upload. Rows go through
 * selectDatas(), get a mark by updateUploadSeq(), and then are either deleted by that mark or
 * reset to waiting. The last cases cover reopening, a closed store and a damaged file.
 */
#include "vorq_analytics/inner/ZorvanAnStorage.h"
#include "vorq_base/FileUtils.h"
#include "vorq_database/Transaction.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class StorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(store.openDatabaseWithPath(folder(), "name"));
    }

    std::string folder() const { return dir.path().toStdString(); }

    // A mark other than 0 puts in a row that already belongs to an upload.
    void insert(u64 timestamp, const std::string& json, u64 mark = 0)
    {
        DataModel row;
        row.timestamp = timestamp;
        row.uploadSeq = mark;
        row.jsonObj = json;
        ASSERT_TRUE(store.insertData(row));
    }

    // Returns waiting rows, oldest first; 0 or a negative count sets no limit.
    std::vector<DataModel> unsent(int count)
    {
        std::vector<DataModel> rows;
        EXPECT_TRUE(store.selectDatas(count, rows));
        return rows;
    }

    QTemporaryDir dir;
    ZorvanAnStorage store;
};

TEST_F(StorageTest, OpensOnceAndKeepsTheOpenDatabaseOnABadFolder)
{
    EXPECT_TRUE(FileUtils::fileExists(folder() + "/datas/analytics.db"));
    insert(1, "{}");
    // Opening the same folder again succeeds and keeps the row. A missing folder is refused
    // without closing the database in use.
    EXPECT_TRUE(store.openDatabaseWithPath(folder(), "name"));
    EXPECT_FALSE(store.openDatabaseWithPath(folder() + "/missing", "name"));
    EXPECT_TRUE(store.isOpen());
    EXPECT_EQ(store.dataCount(), 1);
}

TEST_F(StorageTest, SelectsTheOldestUnmarkedRows)
{
    for (u64 t : {50, 10, 40, 20, 30})
        insert(t, std::to_string(t));
    // With timestamp 5 this row is the oldest of all, so it would come first if marked rows were
    // not left out.
    insert(5, "marked", 99);
    std::vector<std::string> order;
    for (const DataModel& row : unsent(3))
        order.push_back(row.jsonObj);
    EXPECT_EQ(order, (std::vector<std::string>{"10", "20", "30"}));
    EXPECT_EQ(unsent(0).size(), 5u);
    EXPECT_EQ(unsent(-1).size(), 5u);
}

// Events of one millisecond share a timestamp: a batch that ends between two of them
// must mark, and later delete, only the rows it took.
TEST_F(StorageTest, MarksFindRowsByRowidNotTimestamp)
{
    for (const char* json : {"a", "b", "c"})
        insert(1000, json);
    std::vector<DataModel> batch = unsent(2);
    ASSERT_EQ(batch.size(), 2u);
    // The rows must be the ones selected, because they carry the rowid by which the mark finds
    // them; timestamp 1000 would match all three.
    for (DataModel& row : batch)
        row.uploadSeq = 77;
    ASSERT_TRUE(store.updateUploadSeq(batch));
    const std::vector<DataModel> left = unsent(0);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].jsonObj, "c");

    // Two of the three rows carry mark 77, so one is left, and it is still waiting.
    EXPECT_TRUE(store.deleteUploaded(77));
    EXPECT_EQ(store.dataCount(), 1);
    EXPECT_EQ(unsent(0).size(), 1u);
}

TEST_F(StorageTest, ResetUnmarksOnlyThatMark)
{
    insert(1, "a", 5);
    insert(2, "b", 6);
    // 0 is the value of waiting rows and is refused as a mark. An unknown mark such as 8 succeeds
    // and changes no row.
    EXPECT_FALSE(store.resetUploadSeq(0));
    EXPECT_TRUE(store.resetUploadSeq(8));
    EXPECT_TRUE(unsent(0).empty());
    EXPECT_TRUE(store.resetUploadSeq(5));
    const std::vector<DataModel> rows = unsent(0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].jsonObj, "a");
}

// Rows of an upload that never answered (the process ended) are sent again.
TEST_F(StorageTest, ReopeningClearsMarksOfUnansweredUploads)
{
    insert(1, "a");
    insert(2, "b");
    std::vector<DataModel> batch = unsent(0);
    for (DataModel& row : batch)
        row.uploadSeq = 42;
    ASSERT_TRUE(store.updateUploadSeq(batch));
    ASSERT_TRUE(unsent(0).empty());
    store.close();

    // A second store object on the same folder takes nothing from the first one's memory, so what
    // it finds comes from the file.
    ZorvanAnStorage again;
    ASSERT_TRUE(again.openDatabaseWithPath(folder(), "name"));
    std::vector<DataModel> rows;
    ASSERT_TRUE(again.selectDatas(0, rows));
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(again.dataCount(), 2);
}

// Without a database the calls report failure, and the count is 0, the same as for an empty store.
TEST_F(StorageTest, ClosedStoreChangesNothing)
{
    store.close();
    std::vector<DataModel> rows;
    EXPECT_FALSE(store.selectDatas(1, rows));
    EXPECT_FALSE(store.updateUploadSeq({DataModel()}));
    EXPECT_FALSE(store.resetUploadSeq(1));
    EXPECT_FALSE(store.insertData(DataModel()));
    EXPECT_EQ(store.dataCount(), 0);
}

// A damaged file is set aside, never deleted, and a new empty store takes its place.
TEST(StorageFileTest, DamagedFileIsSetAside)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    ASSERT_TRUE(FileUtils::makeDirectory(folder + "/datas"));
    QFile file(QString::fromStdString(folder + "/datas/analytics.db"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 8192 equal bytes: the file exists and has a size, but holds no database.
    file.write(QByteArray(8192, 'x'));
    file.close();

    ZorvanAnStorage store;
    ASSERT_TRUE(store.openDatabaseWithPath(folder, "name"));
    EXPECT_EQ(store.dataCount(), 0);
    // The key-value part starts empty as well, so the default passed in comes back.
    EXPECT_EQ(store.int64ValueWithKey("vts_key", 0), 0);
    EXPECT_TRUE(FileUtils::fileExists(folder + "/datas/analytics.db.damaged"));
}

} // namespace
