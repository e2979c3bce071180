/*
 * Exercises the account, merge reminder and key stores against real database files in temporary
 * folders. The tests write through a store's own methods and read back through them, and go
 * beneath them with plain SQL where the stored form itself matters, as for passwords and column
 * order. The fixtures open the store before each test, so every test begins with an empty
 * database. Several tests close the database as their last step to see that calls afterwards
 * report failure or a default value.
 */
#include "CoreTestSupport.h"

#include "vorq_base/linux/DataProtection.h"
#include "vorq_core/storage/DataStorage.h"
#include "vorq_core/storage/MergeReminderStorage.h"
#include "vorq_core/storage/SharedStorage.h"
#include "vorq_database/ResultSet.h"
#include "vorq_database/inner/TableRows.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using coretest::TempFolder;

using coretest::account;

namespace {

// Reads the column with plain SQL, so the result is the stored form and not the password that
// queryLoginAccount hands out. A missing row gives a marker text, which keeps it apart from a row
// whose password column is empty.
std::string storedPassword(SharedStorage& store, const std::string& lowerPin)
{
    auto rs = db::querySQL(store, "SELECT pwd FROM LoginAccount WHERE lowerPin=?;", lowerPin);
    return rs && rs->moveToNext() ? rs->optString(0) : std::string("<no row>");
}

// GoogleTest builds a new fixture object for each test, hence a new folder and store. The store is
// declared after the folder so that it is destroyed first, while its files still exist.
class SharedStorageTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can take an open
    // database for granted.
    void SetUp() override { ASSERT_TRUE(store.openDatabaseWithPath(folder.path(), "owner")); }

    TempFolder folder;
    SharedStorage store;
};

// Sets every member of the row, with values that differ from one another so that a mix-up shows.
// reminder("alice", "s1", 1000) has mrID 10000, loginApp "app.alice", pin "peer-s1" and sid
// "sid-s1". The id comes from the timestamp alone, so two rows with the same timestamp would share
// it.
MergeReminderModel reminder(const std::string& loginPin, const std::string& sessionID, u64 lastTimestamp)
{
    MergeReminderModel row;
    row.mrID = lastTimestamp * 10;
    row.loginApp = "app." + loginPin;
    row.loginPin = loginPin;
    row.venderID = "v1";
    row.sessionType = 1;
    row.sessionID = sessionID;
    row.appID = "customer";
    row.pin = "peer-" + sessionID;
    row.sid = "sid-" + sessionID;
    row.ownerType = 4;
    row.unreadCount = 3;
    row.lastMsg = "hello";
    row.lastTimestamp = lastTimestamp;
    // The largest u64, beyond the range of a signed 64-bit integer, so the round trip also shows
    // that no bit is lost on the way through the database.
    row.noReplyTime = 18446744073709551615ull;
    row.refreshTime = 77;
    row.hideFlag = 0;
    return row;
}

class MergeReminderStorageTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(store.openDatabaseWithPath(folder.path(), "mergeReminder")); }

    TempFolder folder;
    MergeReminderStorage store;
};

} // namespace

TEST_F(SharedStorageTest, AccountsComeNewestFirst)
{
    // Inserted neither rising nor falling, so the order of the result can only come from the
    // query.
    for (u64 stamp : {5ull, 9ull, 7ull})
        ASSERT_TRUE(store.insertLoginAccount(account("a" + std::to_string(stamp), stamp)));
    std::vector<LoginAccount> rows;
    ASSERT_TRUE(store.queryLoginAccounts(rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].timestamp, 9u);
    EXPECT_EQ(rows[1].timestamp, 7u);
    EXPECT_EQ(rows[2].timestamp, 5u);
    EXPECT_EQ(rows[0].lowerPin, "a9");
    // The account helper doesn't set presence, so this is the value a row has by default.
    EXPECT_EQ(rows[0].presence, 1);

    // Timestamps 100 to 126, all later than the first three, so b26 comes first. With 3 + 27 rows
    // the query must still return all 30.
    for (int i = 0; i < 27; ++i)
        ASSERT_TRUE(store.insertLoginAccount(account("b" + std::to_string(i), 100 + u64(i))));
    rows.clear();
    ASSERT_TRUE(store.queryLoginAccounts(rows));
    EXPECT_EQ(rows.size(), 30u);
    EXPECT_EQ(rows.front().lowerPin, "b26");
}

TEST_F(SharedStorageTest, RowOperationsByAccountName)
{
    ASSERT_TRUE(store.insertLoginAccount(account("alice", 1)));
    // An empty name is refused alike by lookup, deletion and insertion.
    EXPECT_EQ(store.queryLoginAccount(""), nullptr);
    EXPECT_FALSE(store.deleteLoginAccount(""));
    EXPECT_FALSE(store.insertLoginAccount(account("", 1)));
    EXPECT_EQ(store.queryLoginAccount("ALICE"), nullptr) << "names are compared as given";

    // updateLoginAccount writes the avatar name and autoLogin as well, the two columns that the
    // narrower updates below treat differently.
    LoginAccount changed = account("alice", 2);
    changed.avatarName = "a.png";
    changed.autoLogin = 1;
    ASSERT_TRUE(store.updateLoginAccount(changed));
    auto row = store.queryLoginAccount("alice");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->avatarName, "a.png");
    EXPECT_EQ(row->autoLogin, 1);

    // A login rewrites the login columns and keeps the avatar copy's name.
    LoginAccount login = account("alice", 3);
    // This row has autoLogin 0 and no avatar name, as the helper leaves both alone. The first
    // replaces the stored 1, while the second is not among the columns written, so a.png survives.
    ASSERT_TRUE(store.updateLoginColumns(login));
    row = store.queryLoginAccount("alice");
    EXPECT_EQ(row->timestamp, 3u);
    EXPECT_EQ(row->autoLogin, 0);
    EXPECT_EQ(row->avatarName, "a.png");

    // The timestamp 99 is there to be ignored: the row must still read 3 afterwards.
    LoginAccount avatar = account("alice", 99);
    avatar.avatarName = "b.png";
    ASSERT_TRUE(store.updateAvatarName(avatar));
    row = store.queryLoginAccount("alice");
    EXPECT_EQ(row->avatarName, "b.png");
    EXPECT_EQ(row->timestamp, 3u) << "only the avatar name is written";

    ASSERT_TRUE(store.deleteLoginAccount("alice"));
    EXPECT_EQ(store.queryLoginAccount("alice"), nullptr);
}

// The password is kept protected for the OS user; what does not unprotect is none.
TEST_F(SharedStorageTest, PasswordsAreProtectedAtRest)
{
    ASSERT_TRUE(store.insertLoginAccount(account("alice", 1, "s3cret!")));
    ASSERT_TRUE(store.insertLoginAccount(account("bob", 2)));
    // The raw column must hold something for alice, yet not her password in readable form. The
    // same password comes back in clear only through queryLoginAccount below.
    const std::string stored = storedPassword(store, "alice");
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);
    EXPECT_EQ(storedPassword(store, "bob"), "");
    EXPECT_EQ(store.queryLoginAccount("alice")->pwd, "s3cret!");
    EXPECT_EQ(store.queryLoginAccount("bob")->pwd, "");

    // Text written by anything else (plain text, another user's cipher text) is no
    // password, never the secret itself.
    for (const std::string& foreign : {std::string("plain-password"), std::string("c2HedwW4EDGsiJEwxI6rTb8rhr96M4v="),
                                       DataProtection::protect("x").substr(0, 20)}) {
        // Plain SQL goes around the protection, so the text lands in the column exactly as given.
        // The third value is a genuine sealed text cut to 20 characters, which shows that a
        // damaged one is treated like a foreign one.
        ASSERT_TRUE(db::executeUpdateSQL(store, "UPDATE LoginAccount SET pwd=? WHERE lowerPin='alice';", foreign));
        EXPECT_EQ(store.queryLoginAccount("alice")->pwd, "") << foreign;
        std::vector<LoginAccount> rows;
        ASSERT_TRUE(store.queryLoginAccounts(rows));
        // Accounts come newest first and alice has timestamp 1 against bob's 2, so the last row is
        // hers. The list query must hide the foreign text just as the single lookup does.
        EXPECT_EQ(rows.back().pwd, "");
    }
}

// A key holds either a number or a text: writing one resets the other to its default. Code that
// reads a key with the wrong type therefore gets a default and not a stale value from an earlier
// write.
TEST_F(SharedStorageTest, KeyValuesResetTheOtherHalf)
{
    // A key that was never written reads as 0, the same as a stored 0.
    EXPECT_EQ(store.intValue("SCALE_MULTIPLE"), 0);
    ASSERT_TRUE(store.setIntValue("SCALE_MULTIPLE", 150));
    EXPECT_EQ(store.intValue("SCALE_MULTIPLE"), 150);
    EXPECT_EQ(store.stringValue("SCALE_MULTIPLE"), "");
    ASSERT_TRUE(store.setStringValue("SCALE_MULTIPLE", "text"));
    EXPECT_EQ(store.intValue("SCALE_MULTIPLE"), 0);
    EXPECT_EQ(store.stringValue("SCALE_MULTIPLE"), "text");
    EXPECT_FALSE(store.setIntValue("", 1));
    // With the database closed a write returns false and a read gives the default, so the text
    // stored above is no longer seen.
    store.closeDatabase();
    EXPECT_FALSE(store.setIntValue("SCALE_MULTIPLE", 1));
    EXPECT_EQ(store.stringValue("SCALE_MULTIPLE"), "");
}

// The table puts ownerType before sid, the model sid before ownerType: every member
// still comes back in its own place.
TEST_F(MergeReminderStorageTest, RowsRoundTripThroughTheColumnOrder)
{
    const MergeReminderModel written = reminder("alice", "s1", 1000);
    ASSERT_TRUE(store.insertMergeReminder(written));

    // Selecting every column returns them in table order, so 8 and 9 are places in the table and
    // not in the model. Rows filled by the model's order would have ownerType and sid exchanged
    // here.
    auto rs = db::querySQL(store, "SELECT * FROM MergeReminderModel;");
    ASSERT_TRUE(rs && rs->moveToNext());
    // One column for each of the sixteen members that the reminder helper sets; the comparisons
    // below cover all of them.
    ASSERT_EQ(rs->columnCount(), 16);
    EXPECT_EQ(rs->columnName(8), "ownerType");
    EXPECT_EQ(rs->columnName(9), "sid");
    EXPECT_EQ(rs->optInt32(8), 4);
    EXPECT_EQ(rs->optString(9), "sid-s1");

    auto read = store.queryMergeReminder("alice", "s1");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->mrID, written.mrID);
    EXPECT_EQ(read->loginApp, written.loginApp);
    EXPECT_EQ(read->loginPin, written.loginPin);
    EXPECT_EQ(read->venderID, written.venderID);
    EXPECT_EQ(read->sessionType, written.sessionType);
    EXPECT_EQ(read->sessionID, written.sessionID);
    EXPECT_EQ(read->appID, written.appID);
    EXPECT_EQ(read->pin, written.pin);
    EXPECT_EQ(read->sid, written.sid);
    EXPECT_EQ(read->ownerType, written.ownerType);
    EXPECT_EQ(read->unreadCount, written.unreadCount);
    EXPECT_EQ(read->lastMsg, written.lastMsg);
    EXPECT_EQ(read->lastTimestamp, written.lastTimestamp);
    EXPECT_EQ(read->noReplyTime, written.noReplyTime);
    EXPECT_EQ(read->refreshTime, written.refreshTime);
    EXPECT_EQ(read->hideFlag, written.hideFlag);

    // The id alone isn't enough: the lookup is limited to one login account, so bob doesn't find
    // alice's row by its id.
    auto byId = store.queryMergeReminderById(written.mrID, "alice");
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->sid, "sid-s1");
    EXPECT_EQ(store.queryMergeReminderById(written.mrID, "bob"), nullptr);
}

TEST_F(MergeReminderStorageTest, AccountsAndSessionsOfTheFile)
{
    std::vector<MergeReminderModel> rows;
    // An empty table is a success with no rows, not a failure.
    ASSERT_TRUE(store.queryMergeReminders(rows));
    EXPECT_TRUE(rows.empty());

    ASSERT_TRUE(store.insertMergeReminder(reminder("alice", "s1", 10)));
    ASSERT_TRUE(store.insertMergeReminder(reminder("alice", "s2", 30)));
    // Differs from the other rows in ownerType, 2 in place of 4, so that the deletion by type
    // further down has something to leave behind.
    MergeReminderModel group = reminder("alice", "s3", 20);
    group.ownerType = 2;
    ASSERT_TRUE(store.insertMergeReminder(group));
    // The same session ID as one of alice's rows. A reminder is identified by login account and
    // session together, and both must be given, as the two refused inserts show.
    ASSERT_TRUE(store.insertMergeReminder(reminder("bob", "s1", 40)));
    EXPECT_FALSE(store.insertMergeReminder(reminder("bob", "", 1)));
    EXPECT_FALSE(store.insertMergeReminder(reminder("", "s9", 1)));

    ASSERT_TRUE(store.queryMergeReminders(rows));
    // The refused inserts left nothing behind. The rows come newest first: 40, 30, 20, 10, across
    // both accounts.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].lastTimestamp, 40u);
    EXPECT_EQ(rows[3].lastTimestamp, 10u);
    EXPECT_EQ(store.mergeReminderCount("alice"), 3);
    EXPECT_EQ(store.mergeReminderCount(""), 0);

    // The update finds its row by account and session and writes the unread count and the
    // timestamp, but not the sid. A new sid for an existing reminder doesn't get in this way.
    MergeReminderModel update = reminder("alice", "s1", 50);
    update.unreadCount = 9;
    update.sid = "not written";
    ASSERT_TRUE(store.updateMergeReminder(update));
    auto row = store.queryMergeReminder("alice", "s1");
    EXPECT_EQ(row->unreadCount, 9);
    EXPECT_EQ(row->lastTimestamp, 50u);
    EXPECT_EQ(row->sid, "sid-s1");
    // Bob's row of the same session ID keeps the 3 from the helper, so the update was limited to
    // alice's account.
    EXPECT_EQ(store.queryMergeReminder("bob", "s1")->unreadCount, 3);

    // Takes no account: the flag is set on the rows of alice and bob alike.
    ASSERT_TRUE(store.updateHideFlag(1));
    rows.clear();
    ASSERT_TRUE(store.queryMergeReminders(rows));
    for (const MergeReminderModel& r : rows)
        EXPECT_EQ(r.hideFlag, 1);

    // The numbers match sessionType 1 and ownerType 4, so s1 and s2 go and s3 with ownerType 2
    // stays. Bob's row has the same two types and stays because the deletion is limited to alice.
    ASSERT_TRUE(store.deleteMergeRemindersByType("alice", 1, 4));
    EXPECT_EQ(store.mergeReminderCount("alice"), 1);
    EXPECT_TRUE(store.queryMergeReminder("alice", "s3"));
    EXPECT_EQ(store.mergeReminderCount("bob"), 1);

    ASSERT_TRUE(store.deleteMergeReminders("alice"));
    EXPECT_EQ(store.mergeReminderCount("alice"), 0);
    // An empty account is refused and isn't taken to mean every account.
    EXPECT_FALSE(store.deleteMergeReminders(""));
    ASSERT_TRUE(store.deleteMergeReminder("bob", "s1"));
    EXPECT_EQ(store.mergeReminderCount("bob"), 0);

    // This store keeps key values next to its reminders. The 7 must come back and not the 0 passed
    // along with the key.
    ASSERT_TRUE(store.setIntValue("MERGE_REMINDER_ID", 7));
    EXPECT_EQ(store.intValue("MERGE_REMINDER_ID", 0), 7);
    store.deleteAllMergeReminders();
    // Once closed, the store counts 0 reminders and refuses the update.
    store.closeDatabase();
    EXPECT_EQ(store.mergeReminderCount("bob"), 0);
    EXPECT_FALSE(store.updateHideFlag(0));
}

// Covers the limit on the search keys returned, the edge of the deletion by time, and the key
// values of this store. The folder is declared before the store so that it outlives the open
// database.
TEST(DataStorageTest, SearchKeysKeepTheNewest)
{
    TempFolder user;
    DataStorage store;
    ASSERT_TRUE(store.openDatabaseWithPath(user.path(), "alice"));
    std::vector<SearchKey> keys;
    // k1 lies at 10, k2 at 20 and so on up to k150 at 1500, so each timestamp tells which key it
    // belongs to.
    for (u64 i = 1; i <= 150; ++i)
        keys.push_back(SearchKey{"k" + std::to_string(i), i * 10});
    ASSERT_TRUE(db::insertRows(store, keys, true));
    std::vector<SearchKey> newest;
    ASSERT_TRUE(store.querySearchKeys(newest));
    // The query returns at most 110 keys, the newest first. Of 150 these are k150 down to k41,
    // hence 1500 at the front and 410 at the back. The other 40 are still in the table, as the
    // count of 150 below shows.
    ASSERT_EQ(newest.size(), 110u);
    EXPECT_EQ(newest.front().timestamp, 1500u);
    EXPECT_EQ(newest.back().timestamp, 410u);

    EXPECT_FALSE(store.insertSearchKey(SearchKey{"", 1}));
    // Moves k1 from the oldest place at 10 to the newest, which takes it out of reach of the
    // deletion by time below.
    ASSERT_TRUE(store.updateSearchKey(SearchKey{"k1", 5000}));
    EXPECT_EQ(store.querySearchKey("k1")->timestamp, 5000u);
    EXPECT_EQ(store.querySearchKey(""), nullptr);

    // No timestamp lies before 0, so nothing is deleted.
    store.deleteSearchKeysBefore(0);
    EXPECT_EQ(db::countRows<SearchKey>(store, ""), 150);
    // Deletes the rows strictly earlier than 500. These would be k1 to k49, but k1 has moved,
    // which makes 48 and leaves 102. k50 lies at exactly 500 and stays.
    store.deleteSearchKeysBefore(500);
    EXPECT_EQ(db::countRows<SearchKey>(store, ""), 150 - 48) << "k1 now lies at 5000";
    EXPECT_TRUE(store.querySearchKey("k50")) << "a row at the time itself stays";
    ASSERT_TRUE(store.deleteAllSearchKeys());
    EXPECT_EQ(db::countRows<SearchKey>(store, ""), 0);

    ASSERT_TRUE(store.setIntValue("WORKBENCH_GRAY_CONFIG", 3));
    EXPECT_EQ(store.stringValue("WORKBENCH_GRAY_CONFIG"), "");
}
