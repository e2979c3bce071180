#include "SessionTestSupport.h"

#include "vorq_base/FileUtils.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_business/session/inner/SessionStorage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include <fstream>

using session::SessionStorage;
using sessiontest::consultation;

namespace {

std::string databasePath(const std::string& root)
{
    return root + "/session/database/Session.db";
}

// Runs SQL on the file through a connection of its own.
void runSql(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
    char* error = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error)) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

class SessionStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString();
        ASSERT_TRUE(storage.openDatabaseWithPath(root, "waiter", nullptr));
    }

    QTemporaryDir dir;
    std::string root;
    SessionStorage storage;
};

TEST_F(SessionStorageTest, AnOlderFileGainsTheNewColumnsAndKeepsItsRows)
{
    storage.closeDatabase();
    QTemporaryDir older;
    const std::string olderRoot = older.path().toStdString();
    ASSERT_TRUE(FileUtils::makeDirectory(olderRoot + "/session/database"));
    // The table of an earlier schema: no msgInfo and no tagInfo.
    runSql(databasePath(olderRoot),
           "CREATE TABLE SessionModel (sessionType INTEGER, sessionID TEXT, appID TEXT, pin TEXT, ownerType INTEGER,"
           " unreadCount INTEGER, lastMid INTEGER, lastReadMid INTEGER, lastDelMid INTEGER, lastMsg TEXT,"
           " lastTimestamp INTEGER, venderID TEXT, sid TEXT, consultingStatus INTEGER, incomingTime INTEGER,"
           " replyType INTEGER, noReplyTime INTEGER, replyTime INTEGER, customerSendTime INTEGER,"
           " consultFlag INTEGER, consultMask INTEGER, mark INTEGER, topTimestamp INTEGER, isShield INTEGER,"
           " extInfo TEXT, draftContent TEXT, draftDate INTEGER, orderByDate INTEGER, sessionVer INTEGER,"
           " isRemoved INTEGER);"
           "INSERT INTO SessionModel (sessionType, sessionID, appID, pin, lastMsg, unreadCount) VALUES"
           " (4, 'old:im.customer:v1', 'im.customer', 'old', 'hello', 3);");

    SessionStorage reopened;
    ASSERT_TRUE(reopened.openDatabaseWithPath(olderRoot, "waiter", nullptr));
    auto row = reopened.querySession(4, "old:im.customer:v1");
    ASSERT_TRUE(row);
    EXPECT_EQ("hello", row->lastMsg);
    EXPECT_EQ(3, row->unreadCount);
    EXPECT_TRUE(row->msgInfo.empty());
    EXPECT_TRUE(row->tagInfo.empty());

    const SessionModel stored = *row;
    row->tagInfo = "[{\"type\":1,\"name\":\"late\"}]";
    row->msgInfo = "{\"msgSourceFlag\":2}";
    ASSERT_TRUE(reopened.updateTagInfo(*row));
    ASSERT_TRUE(reopened.updateLastMessageChanges(stored, *row));
    reopened.closeDatabase();
    ASSERT_TRUE(reopened.openDatabaseWithPath(olderRoot, "waiter", nullptr));
    auto again = reopened.querySession(4, "old:im.customer:v1");
    ASSERT_TRUE(again);
    EXPECT_EQ(row->tagInfo, again->tagInfo);
    EXPECT_EQ(row->msgInfo, again->msgInfo);
}

// A row is rewritten only where the caller changed it: the list order of a row whose
// order did not change, written meanwhile by another statement, keeps its value, and a
// row that did not change at all is not written.
TEST_F(SessionStorageTest, OnlyTheChangedPartsOfARowAreWritten)
{
    SessionModel chat = consultation("chat");
    chat.sessionType = 1;
    for (const SessionModel& row : {consultation("a"), consultation("b"), chat})
        ASSERT_TRUE(storage.insertSession(row));
    const auto stored = [this](const SessionModel& row) { return *storage.querySession(row.sessionType, row.sessionID); };
    const SessionModel a = stored(consultation("a"));
    const SessionModel b = stored(consultation("b"));
    const SessionModel c = stored(chat);
    for (SessionModel row : {a, b, c}) {
        row.consultFlag = 2;
        row.incomingTime = 77;
        row.orderByDate = 88;
        ASSERT_TRUE(storage.updateConsultState(row));
    }
    ASSERT_TRUE(storage.updateUnreadCount(7, b.sessionType, b.sessionID));

    SessionModel lastA = a;
    lastA.lastMsg = "new";
    lastA.noReplyTime = 900;
    SessionModel lastC = c;
    lastC.lastTimestamp = 50;
    lastC.noReplyTime = 900; // not a consultation: its reply state is not the last message's
    ASSERT_TRUE(storage.updateLastMessageChanges(a, lastA));
    ASSERT_TRUE(storage.updateLastMessageChanges(c, lastC));
    ASSERT_TRUE(storage.updateLastMessageChanges(b, b));
    EXPECT_EQ("new", stored(a).lastMsg);
    EXPECT_EQ(900u, stored(a).noReplyTime);
    EXPECT_EQ(50u, stored(c).lastTimestamp);
    EXPECT_EQ(0u, stored(c).noReplyTime);
    EXPECT_EQ(7, stored(b).unreadCount);
    for (const SessionModel& row : {a, b, c}) {
        EXPECT_EQ(2, stored(row).consultFlag) << row.sessionID;
        EXPECT_EQ(77u, stored(row).incomingTime) << row.sessionID;
        EXPECT_EQ(88u, stored(row).orderByDate) << row.sessionID;
    }

    SessionModel consultB = b;
    consultB.customerSendTime = 1234;
    consultB.unreadCount = 0; // not a column of the consult info
    EXPECT_FALSE(storage.updateConsultInfoChanges({a}, {lastA, consultB}));
    ASSERT_TRUE(storage.updateConsultInfoChanges({stored(a), b}, {stored(a), consultB}));
    EXPECT_EQ(1234u, stored(b).customerSendTime);
    EXPECT_EQ(7, stored(b).unreadCount);
    EXPECT_EQ(2, stored(b).consultFlag);
    EXPECT_EQ(77u, stored(b).incomingTime);
    EXPECT_EQ("new", stored(a).lastMsg);
}

// A run's rows written together, those of the same changed columns by one statement,
// each still only where it changed: other rows' changes are not written over it.
TEST_F(SessionStorageTest, ARunOfRowsWritesEachRowOnlyWhereItChanged)
{
    SessionModel chat = consultation("chat");
    chat.sessionType = 1;
    const std::vector<SessionModel> rows = {consultation("a"), consultation("b"), consultation("d"), chat};
    for (const SessionModel& row : rows)
        ASSERT_TRUE(storage.insertSession(row));
    const auto stored = [this](const SessionModel& row) { return *storage.querySession(row.sessionType, row.sessionID); };
    std::vector<SessionModel> before;
    for (const SessionModel& row : rows)
        before.push_back(stored(row));
    // Written meanwhile by other statements: the run must keep them.
    for (SessionModel row : before) {
        row.consultFlag = 2;
        row.incomingTime = 77;
        row.orderByDate = 88;
        ASSERT_TRUE(storage.updateConsultState(row));
    }
    ASSERT_TRUE(storage.updateUnreadCount(7, before[1].sessionType, before[1].sessionID));

    std::vector<SessionModel> after = before;
    after[0].lastMsg = "new a";
    after[0].replyType = 2;
    after[2].lastMsg = "new d";
    after[2].orderByDate = 99;
    after[3].lastTimestamp = 50;
    after[3].noReplyTime = 900; // not a consultation: its reply state is not the last message's
    EXPECT_FALSE(storage.updateLastMessageChanges(before, {after[0]}));
    ASSERT_TRUE(storage.updateLastMessageChanges(before, after));
    EXPECT_EQ("new a", stored(rows[0]).lastMsg);
    EXPECT_EQ(2, stored(rows[0]).replyType);
    EXPECT_EQ(88u, stored(rows[0]).orderByDate);
    EXPECT_EQ(7, stored(rows[1]).unreadCount);
    EXPECT_EQ("new d", stored(rows[2]).lastMsg);
    EXPECT_EQ(99u, stored(rows[2]).orderByDate);
    EXPECT_EQ(0, stored(rows[2]).replyType);
    EXPECT_EQ(50u, stored(rows[3]).lastTimestamp);
    EXPECT_EQ(0u, stored(rows[3]).noReplyTime);
    for (const SessionModel& row : rows) {
        EXPECT_EQ(2, stored(row).consultFlag) << row.sessionID;
        EXPECT_EQ(77u, stored(row).incomingTime) << row.sessionID;
    }

    // The consult info likewise: a's customer time and b's flag, each alone.
    before.clear();
    for (const SessionModel& row : rows)
        before.push_back(stored(row));
    after = before;
    after[0].customerSendTime = 1234;
    after[1].consultFlag = 1;
    ASSERT_TRUE(storage.updateUnreadCount(5, before[0].sessionType, before[0].sessionID));
    ASSERT_TRUE(storage.updateConsultInfoChanges(before, after));
    EXPECT_EQ(1234u, stored(rows[0]).customerSendTime);
    EXPECT_EQ(2, stored(rows[0]).consultFlag);
    EXPECT_EQ(5, stored(rows[0]).unreadCount);
    EXPECT_EQ(1, stored(rows[1]).consultFlag);
    EXPECT_EQ(0u, stored(rows[1]).customerSendTime);

    // Every row of the run changing the same columns, as a received batch's do.
    const std::vector<SessionModel> same = {before[0], before[1]};
    for (SessionModel row : same) {
        row.incomingTime = 66;
        row.orderByDate = 55;
        ASSERT_TRUE(storage.updateConsultState(row));
    }
    after = same;
    for (SessionModel& row : after) {
        row.customerSendTime = 4321;
        row.lastMsg = "same";
    }
    ASSERT_TRUE(storage.updateConsultInfoChanges(same, after));
    ASSERT_TRUE(storage.updateLastMessageChanges(same, after));
    for (const SessionModel& row : same) {
        EXPECT_EQ(4321u, stored(row).customerSendTime) << row.sessionID;
        EXPECT_EQ("same", stored(row).lastMsg) << row.sessionID;
        EXPECT_EQ(66u, stored(row).incomingTime) << row.sessionID;
        EXPECT_EQ(55u, stored(row).orderByDate) << row.sessionID;
    }
}

TEST_F(SessionStorageTest, OnlyADamagedFileIsMovedAsideAndBuiltAgain)
{
    ASSERT_TRUE(storage.insertSession(consultation("kept")));
    storage.closeDatabase();
    const std::string path = databasePath(root);
    {
        std::ofstream garbage(path, std::ios::binary | std::ios::trunc);
        garbage << std::string(8192, 'x');
    }
    ASSERT_TRUE(storage.openDatabaseWithPath(root, "waiter", nullptr));
    EXPECT_FALSE(storage.querySession(4, consultation("kept").sessionID));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path + ".damaged")));
    EXPECT_TRUE(storage.insertSession(consultation("fresh")));
}

TEST_F(SessionStorageTest, ALockedFileIsNeverDiscarded)
{
    ASSERT_TRUE(storage.insertSession(consultation("kept")));
    storage.closeDatabase();
    sqlite3* holder = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(databasePath(root).c_str(), &holder));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr));
    // Another account process holds the file past every wait of the three attempts.
    EXPECT_FALSE(storage.openDatabaseWithPath(root, "waiter", nullptr));
    EXPECT_EQ(0, storage.int64ValueWithKey("SyncSessionListVersion", 0));
    sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    ASSERT_TRUE(storage.openDatabaseWithPath(root, "waiter", nullptr));
    EXPECT_TRUE(storage.querySession(4, consultation("kept").sessionID));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(databasePath(root) + ".damaged")));
}

TEST_F(SessionStorageTest, AUserChangeThatCannotOpenClosesThePreviousUsersFile)
{
    ASSERT_TRUE(storage.isOpen());
    QTemporaryDir other;
    // A file where the session folder should be: the folder cannot be made.
    {
        std::ofstream blocker(other.path().toStdString() + "/session");
        blocker << "not a folder";
    }
    EXPECT_FALSE(storage.openDatabaseWithPath(other.path().toStdString(), "next", nullptr));
    EXPECT_FALSE(storage.isOpen());
    EXPECT_FALSE(storage.insertSession(consultation("lost")));

    ASSERT_TRUE(storage.openDatabaseWithPath(root, "waiter", nullptr));
    EXPECT_FALSE(storage.openDatabaseWithPath(root + "/missing", "next", nullptr));
    EXPECT_FALSE(storage.isOpen());
}

TEST_F(SessionStorageTest, TheSameFolderAgainKeepsTheFileAndItsCallback)
{
    int reported = 0;
    ASSERT_TRUE(storage.openDatabaseWithPath(root, "waiter", [&reported](int) { ++reported; }));
    EXPECT_TRUE(storage.isOpen());
    EXPECT_TRUE(storage.updateValueWithKey("SessionStatusVersion", 4));
    EXPECT_EQ(4, storage.int64ValueWithKey("SessionStatusVersion", 0));
    EXPECT_FALSE(storage.updateValueWithKey("", 4));
    EXPECT_EQ(0, storage.int64ValueWithKey("", 0));
    int damaged = -1;
    storage.checkForDamage([&damaged](int answer) { damaged = answer; });
    EXPECT_EQ(0, damaged);
}

TEST_F(SessionStorageTest, SearchMatchesWildcardsLiterally)
{
    u64 order = 1;
    for (const char* pin : {"a_b", "axb", "100%", "1000", "back\\slash"}) {
        SessionModel session = consultation(pin);
        session.orderByDate = order++;
        ASSERT_TRUE(storage.insertSession(session));
    }
    auto pins = [this](const std::string& keyword, int limit) {
        std::vector<SessionModel> found;
        EXPECT_TRUE(storage.searchSessions(4, keyword, limit, found));
        std::vector<std::string> out;
        for (const auto& s : found)
            out.push_back(s.pin);
        return out;
    };
    EXPECT_EQ(std::vector<std::string>{"a_b"}, pins("_", 0));
    EXPECT_EQ(std::vector<std::string>{"100%"}, pins("0%", 0));
    EXPECT_EQ(std::vector<std::string>{"back\\slash"}, pins("k\\s", 0));
    EXPECT_EQ((std::vector<std::string>{"1000", "100%"}), pins("100", 0));
    EXPECT_EQ(std::vector<std::string>{"1000"}, pins("100", 1));
}

TEST_F(SessionStorageTest, CleanUpDeletesOnlyOldConsultationsCountedOnTheSameColumn)
{
    SessionModel old = consultation("old");
    old.orderByDate = 1000;
    old.lastTimestamp = 99999; // newer message time: the order key decides
    SessionModel recent = consultation("recent");
    recent.orderByDate = 5000;
    SessionModel unordered = consultation("unordered");
    SessionModel group;
    group.sessionType = 2;
    group.sessionID = group.pin = "g1";
    group.lastTimestamp = 10;
    group.orderByDate = 10;
    for (const SessionModel& s : {old, recent, unordered, group})
        ASSERT_TRUE(storage.insertSession(s));

    EXPECT_EQ(2, storage.countSessionsBefore(4000)); // old and unordered (0)
    EXPECT_FALSE(storage.deleteSessionsBefore(0));
    ASSERT_TRUE(storage.deleteSessionsBefore(4000));
    EXPECT_FALSE(storage.querySession(4, old.sessionID));
    EXPECT_TRUE(storage.querySession(4, recent.sessionID));
    EXPECT_TRUE(storage.querySession(4, unordered.sessionID));
    EXPECT_TRUE(storage.querySession(2, "g1"));
}

TEST_F(SessionStorageTest, ASessionListIsSavedWholeOrNotAtAll)
{
    SessionModel gone = consultation("gone");
    SessionModel bad = consultation("bad");
    ASSERT_TRUE(storage.insertSession(gone));
    ASSERT_TRUE(storage.insertSession(bad));
    runSql(databasePath(root), "CREATE TRIGGER refuse BEFORE UPDATE ON SessionModel WHEN NEW.pin = 'bad' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    bad.lastMid = 9;
    EXPECT_FALSE(storage.saveSessionList({gone}, {bad}, {consultation("new")}));
    EXPECT_TRUE(storage.querySession(4, gone.sessionID));
    EXPECT_FALSE(storage.querySession(4, consultation("new").sessionID));

    EXPECT_FALSE(storage.saveSessionList({}, {}, {}));
    EXPECT_TRUE(storage.saveSessionList({gone}, {}, {}));
    EXPECT_FALSE(storage.querySession(4, gone.sessionID));
}

TEST_F(SessionStorageTest, ClearingTheConsultingListSparesWaitingAndCurrentSessions)
{
    auto add = [this](const std::string& pin, int replyType, u64 incoming, u64 replied) {
        SessionModel s = consultation(pin);
        s.consultFlag = 1;
        s.replyType = replyType;
        s.incomingTime = incoming;
        s.replyTime = replied;
        ASSERT_TRUE(storage.insertSession(s));
    };
    add("current", 2, 100, 100);
    add("answered", 2, 100, 100);
    add("late", 2, 100, 900);
    add("waiting", 1, 100, 100);
    add("seven", 7, 100, 100);
    auto flag = [this](const std::string& pin) {
        return storage.querySession(4, consultation(pin).sessionID)->consultFlag;
    };

    EXPECT_FALSE(storage.clearRepliedConsultFlags(0, consultation("current").sessionID));
    ASSERT_TRUE(storage.clearRepliedConsultFlags(500, consultation("current").sessionID));
    EXPECT_EQ(0, flag("answered"));
    EXPECT_EQ(1, flag("late"));
    EXPECT_EQ(1, flag("current"));
    ASSERT_TRUE(storage.clearOtherConsultFlags(consultation("current").sessionID));
    EXPECT_EQ(0, flag("late"));
    EXPECT_EQ(1, flag("current"));
    EXPECT_EQ(1, flag("waiting"));
    EXPECT_EQ(1, flag("seven"));
}

TEST(SessionStorageClosedTest, AClosedStoreAnswersEmpty)
{
    SessionStorage storage;
    std::vector<SessionModel> list;
    EXPECT_FALSE(storage.queryConsultSessions(1, 0, list, true, true));
    EXPECT_FALSE(storage.insertSession(consultation("x")));
    EXPECT_FALSE(storage.querySession(4, "x"));
    EXPECT_EQ(0, storage.countSessionsByOwner(4, 0));
    EXPECT_EQ(0, storage.int64ValueWithKey("SyncSessionListVersion", 0));
    EXPECT_FALSE(storage.updateValueWithKey("SyncSessionListVersion", 1));
}

} // namespace
