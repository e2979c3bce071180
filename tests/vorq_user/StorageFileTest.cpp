// contacts.db as a file: where it is made, its tables and indexes, older files,
// damaged and busy files, the change of user, and a closed store.
#include "StorageTestSupport.h"

#include "vorq_base/FileUtils.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

using usertest::contactsPath;
using usertest::ContactsStoreTest;
using usertest::rowsOf;
using usertest::runSql;
using usertest::userOf;

namespace {

std::vector<std::string> columnsOf(const std::string& path, const std::string& table)
{
    std::vector<std::string> names;
    for (const std::string& row : rowsOf(path, "SELECT name FROM pragma_table_info('" + table + "')"))
        names.push_back(row);
    return names;
}

bool exists(const std::string& path)
{
    return QFile::exists(QString::fromStdString(path));
}

} // namespace

TEST_F(ContactsStoreTest, AFirstOpenMakesTheTablesAndIndexes)
{
    EXPECT_TRUE(FileUtils::directoryExists(folder + "/contacts/database"));
    EXPECT_TRUE(exists(path));
    EXPECT_EQ((std::vector<std::string>{"AppInfoModel", "ApplyRosterModel", "ContactsTeam", "DBKeyValue", "OrgModel",
                                        "UserModel", "UserStatus"}),
              rowsOf(path, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));

    // The statements as they stand, in the form SQLite keeps them.
    const char* const statements[] = {
        "CREATE INDEX IF NOT EXISTS IDX_Contact_appPin ON UserModel (appPin);",
        "CREATE INDEX IF NOT EXISTS IDX_Contact_teamID ON UserModel (teamID);",
        "CREATE INDEX IF NOT EXISTS IDX_Team_teamID ON ContactsTeam (teamID);",
        "CREATE INDEX IF NOT EXISTS IDX_Team_teamType ON ContactsTeam (teamType);",
        "CREATE INDEX IF NOT EXISTS IDX_Team_teamType_teamID ON ContactsTeam (teamType,teamID);",
        "CREATE INDEX IF NOT EXISTS IDX_Status_appPin ON UserStatus (appPin);",
        "CREATE INDEX IF NOT EXISTS IDX_Org_kind ON OrgModel (orgKind);",
        "CREATE INDEX IF NOT EXISTS IDX_Org_kind_pin ON OrgModel (orgKind,orgPin);",
        "CREATE INDEX IF NOT EXISTS IDX_Org_kind_pid ON OrgModel (orgKind,parentID);",
        "CREATE INDEX IF NOT EXISTS IDX_FR_applyID ON ApplyRosterModel (applyID);",
        "CREATE INDEX IF NOT EXISTS IDX_FR_applyType_appPin ON ApplyRosterModel (applyType,appPin);",
        "CREATE INDEX IF NOT EXISTS IDX_AppInfo_appID ON AppInfoModel (appID);",
    };
    std::vector<std::string> expected;
    for (std::string statement : statements) {
        statement.replace(0, std::string("CREATE INDEX IF NOT EXISTS").size(), "CREATE INDEX");
        statement.pop_back();
        expected.push_back(statement);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, rowsOf(path, "SELECT sql FROM sqlite_master WHERE type = 'index' AND name LIKE 'IDX\\_%'"
                                     " ESCAPE '\\' ORDER BY sql"));
    // A user and a presence are stored once.
    EXPECT_EQ((std::vector<std::string>{"UNQ_Contact_appPin|UserModel", "UNQ_Status_appPin|UserStatus"}),
              rowsOf(path, "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND name LIKE 'UNQ%'"
                           " ORDER BY name"));

    EXPECT_EQ((std::vector<std::string>{"contactType", "appPin", "app", "pin", "realPin", "talloId", "talloAccount",
                                        "nickname", "nickname_qp", "nickname_jp", "namecard", "namecard_qp",
                                        "namecard_jp", "avatar", "intro", "userName", "shopName", "plusFlag",
                                        "encourage", "flag", "maskFlag", "fields", "ver", "teamID", "lastTimestamp",
                                        "lastDownTime"}),
              columnsOf(path, "UserModel"));
    EXPECT_EQ((std::vector<std::string>{"teamType", "teamID", "teamName", "seq", "sttr", "teamVer", "removed"}),
              columnsOf(path, "ContactsTeam"));
    EXPECT_EQ(8u, columnsOf(path, "UserStatus").size());
    EXPECT_EQ(7u, columnsOf(path, "OrgModel").size()) << "the member's presence is not a column";
    EXPECT_EQ(10u, columnsOf(path, "ApplyRosterModel").size());
    EXPECT_EQ(10u, columnsOf(path, "AppInfoModel").size());
    EXPECT_EQ(std::vector<std::string>{"6"}, rowsOf(path, "PRAGMA user_version"));
}

TEST_F(ContactsStoreTest, TheSameUserKeepsItsFileAndAnotherUserOpensTheirs)
{
    ASSERT_TRUE(storage.saveUserModel(userOf("kept", "im.customer")));
    EXPECT_TRUE(storage.openDatabaseWithPath(folder, "waiter"));
    EXPECT_TRUE(storage.hasUserModel("kept:im.customer")) << "still the same file";

    QTemporaryDir other;
    ASSERT_TRUE(storage.openDatabaseWithPath(other.path().toStdString(), "colleague"));
    EXPECT_TRUE(exists(contactsPath(other.path().toStdString())));
    EXPECT_FALSE(storage.hasUserModel("kept:im.customer"));
    ASSERT_TRUE(storage.saveUserModel(userOf("theirs", "im.customer")));

    ASSERT_TRUE(storage.openDatabaseWithPath(folder, "waiter"));
    EXPECT_TRUE(storage.hasUserModel("kept:im.customer"));
    EXPECT_FALSE(storage.hasUserModel("theirs:im.customer"));
}

TEST_F(ContactsStoreTest, AUserFolderThatCannotBeHadClosesThePreviousFile)
{
    const std::string missing = folder + "/missing";
    EXPECT_FALSE(storage.openDatabaseWithPath(missing, "next"));
    EXPECT_FALSE(FileUtils::directoryExists(missing)) << "no folder is made for a missing user folder";
    EXPECT_FALSE(storage.isOpen()) << "the next user's contacts must not land in the previous user's file";

    ASSERT_TRUE(storage.openDatabaseWithPath(folder, "waiter"));
    QTemporaryDir other;
    {
        std::ofstream blocker(other.path().toStdString() + "/contacts");
        blocker << "a file where the folder goes";
    }
    EXPECT_FALSE(storage.openDatabaseWithPath(other.path().toStdString(), "next"));
    EXPECT_FALSE(storage.isOpen());
}

// A file of an older version: no userName, shopName or maskFlag, and users and
// presences stored twice.
TEST_F(ContactsStoreTest, AnOlderFileKeepsItsRowsAndStoresEachUserOnce)
{
    storage.close();
    QTemporaryDir older;
    const std::string olderFolder = older.path().toStdString();
    ASSERT_TRUE(FileUtils::makeDirectory(olderFolder + "/contacts/database"));
    const std::string olderPath = contactsPath(olderFolder);
    runSql(olderPath,
           "CREATE TABLE UserModel (contactType INTEGER, appPin TEXT, app TEXT, pin TEXT, realPin TEXT,"
           " talloId TEXT, talloAccount TEXT, nickname TEXT, nickname_qp TEXT, nickname_jp TEXT, namecard TEXT,"
           " namecard_qp TEXT, namecard_jp TEXT, avatar TEXT, intro TEXT, plusFlag INTEGER, encourage INTEGER,"
           " flag INTEGER, fields TEXT, ver INTEGER, teamID TEXT, lastTimestamp INTEGER, lastDownTime INTEGER);"
           "INSERT INTO UserModel (appPin, app, pin, nickname, namecard, teamID, lastTimestamp) VALUES"
           " ('solo:im.customer', 'im.customer', 'solo', 'Solo', '', '', 10),"
           " ('twice:im.customer', 'im.customer', 'twice', 'Old name', 'Best buyer', '7', 11),"
           " ('twice:im.customer', 'im.customer', 'twice', 'New name', '', '', 12);"
           "CREATE TABLE UserStatus (appPin TEXT, app TEXT, pin TEXT, status INTEGER, terminal INTEGER,"
           " consultingStatus INTEGER, activeTime INTEGER, lastTimestamp INTEGER);"
           "INSERT INTO UserStatus (appPin, status) VALUES ('alice:vi.ridiru', 3), ('alice:vi.ridiru', 1);"
           "PRAGMA user_version = 5;");

    user::UserStorage reopened;
    ASSERT_TRUE(reopened.openDatabaseWithPath(olderFolder, "waiter"));
    const std::vector<std::string> columns = columnsOf(olderPath, "UserModel");
    ASSERT_EQ(26u, columns.size());
    EXPECT_EQ((std::vector<std::string>{"userName", "shopName", "maskFlag"}),
              std::vector<std::string>(columns.end() - 3, columns.end()))
        << "added in this order";

    auto solo = reopened.fullUserModel("solo:im.customer");
    ASSERT_TRUE(solo);
    EXPECT_EQ("Solo", solo->nickname);
    EXPECT_EQ(10u, solo->lastTimestamp);
    EXPECT_TRUE(solo->userName.empty());
    EXPECT_EQ(0, solo->maskFlag);

    // The row written last stays, keeping the label and remark of the earlier one.
    EXPECT_EQ(std::vector<std::string>{"New name|Best buyer|7|12"},
              rowsOf(olderPath, "SELECT nickname, namecard, teamID, lastTimestamp FROM UserModel"
                                " WHERE appPin = 'twice:im.customer'"));
    EXPECT_EQ(std::vector<std::string>{"1"}, rowsOf(olderPath, "SELECT status FROM UserStatus"));

    UserModel card = userOf("twice", "im.customer", 20);
    card.shopName = "Corner shop";
    card.maskFlag = 1;
    ASSERT_TRUE(reopened.saveUserModels({card}));
    auto stored = reopened.fullUserModel("twice:im.customer");
    ASSERT_TRUE(stored);
    EXPECT_EQ("Corner shop", stored->shopName);
    EXPECT_EQ(1, stored->maskFlag);
    EXPECT_EQ(std::vector<std::string>{"1"}, rowsOf(olderPath, "SELECT count(*) FROM UserModel WHERE pin = 'twice'"));
}

TEST_F(ContactsStoreTest, OnlyADamagedFileIsMovedAsideAndBuiltAgain)
{
    ASSERT_TRUE(storage.saveUserModel(userOf("lost", "im.customer")));
    storage.close();
    {
        std::ofstream garbage(path, std::ios::binary | std::ios::trunc);
        garbage << std::string(8192, 'x');
    }
    ASSERT_TRUE(storage.openDatabaseWithPath(folder, "waiter"));
    EXPECT_TRUE(exists(path + ".damaged"));
    EXPECT_FALSE(storage.hasUserModel("lost:im.customer"));
    EXPECT_TRUE(storage.saveUserModel(userOf("fresh", "im.customer")));
}

// Another account process holds the file past the first attempt's wait: the file is
// waited for, not discarded.
TEST_F(ContactsStoreTest, ABusyFileIsWaitedForAndKept)
{
    ASSERT_TRUE(storage.saveUserModel(userOf("kept", "im.customer")));
    storage.close();
    sqlite3* holder = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &holder));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr));
    std::thread release([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5500));
        sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    });
    const bool opened = storage.openDatabaseWithPath(folder, "waiter");
    release.join();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(storage.hasUserModel("kept:im.customer"));
    EXPECT_FALSE(exists(path + ".damaged"));
}

TEST_F(ContactsStoreTest, AClosedStoreAnswersEmpty)
{
    ASSERT_TRUE(storage.saveUserModel(userOf("kept", "im.customer", 5, "7")));
    ASSERT_TRUE(storage.setInt64Value("APPLY_ROSTERS_VER", 9));
    ASSERT_TRUE(storage.close());
    EXPECT_FALSE(storage.isOpen());
    std::vector<UserModel> users;
    std::vector<OrgModel> orgs;
    std::vector<ContactsTeam> teams;
    std::vector<ApplyRosterModel> applies;
    EXPECT_FALSE(storage.userModel("kept:im.customer"));
    EXPECT_FALSE(storage.hasUserModel("kept:im.customer"));
    EXPECT_FALSE(storage.teamUsers("7", users));
    EXPECT_FALSE(storage.searchUsers("im.customer", "", 0, "", users));
    EXPECT_FALSE(storage.userMap());
    EXPECT_FALSE(storage.saveUserModels({userOf("new", "im.customer")}));
    EXPECT_FALSE(storage.deleteUsers(100));
    EXPECT_FALSE(storage.orgTree(1, "", orgs));
    EXPECT_FALSE(storage.searchOrgUsers("a", 0, "", orgs));
    EXPECT_FALSE(storage.replaceOrgs({}));
    EXPECT_FALSE(storage.contactsTeams(1, teams));
    EXPECT_EQ(0, storage.maxTeamSeq());
    EXPECT_FALSE(storage.applyRosters(applies));
    EXPECT_FALSE(storage.markApplyRostersRead(5));
    EXPECT_EQ(0, storage.int64Value("APPLY_ROSTERS_VER"));
    EXPECT_TRUE(users.empty() && orgs.empty() && teams.empty() && applies.empty());

    ASSERT_TRUE(storage.openDatabaseWithPath(folder, "waiter"));
    EXPECT_TRUE(storage.hasUserModel("kept:im.customer"));
    EXPECT_EQ(9, storage.int64Value("APPLY_ROSTERS_VER"));
}
