/*
 * Checks the group store on real SQLite files in temporary folders: its tables and indexes,
 * records written and read back, and which file is open as users change. The tests start with the
 * store open on userFolder() for "shop_agent01", and those that switch away come back to it to see
 * what was kept. What the store writes is often read again with plain SQL on its handle, so that
 * an error made alike in writing and reading still shows. Other tests capture the statements the
 * store runs, to compare their text or to ask SQLite for their query plans.
 */
#include "GroupTestSupport.h"

#include "vorq_database/inner/TableRows.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include <fstream>

using group::GroupStorage;
using namespace grouptest;

namespace {

bool exists(const std::string& path)
{
    return QFile::exists(QString::fromStdString(path));
}

// Gives each column as name and type, such as "pin TEXT". In a row of table_info, field 1 is the
// name and field 2 the declared type; the rows come in the order of declaration.
std::vector<std::string> columnsOf(sqlite3* db, const std::string& table)
{
    std::vector<std::string> columns;
    for (const auto& row : rows(db, "PRAGMA table_info(" + table + ");"))
        columns.push_back(row[1] + " " + row[2]);
    return columns;
}

// Compared as a whole with the statements captured from the store, so the order and every blank
// count. IF NOT EXISTS lets the same statements run again on a file that already has the indexes.
const std::vector<std::string> kIndexStatements = {
    "CREATE INDEX IF NOT EXISTS IDX_Group_pin ON GroupModel (pin);",
    "CREATE INDEX IF NOT EXISTS IDX_Group_teamID ON GroupModel (teamID);",
    "CREATE INDEX IF NOT EXISTS IDX_GroupMember_TypeAndPin ON GroupMember (groupType,groupPin);",
    "CREATE INDEX IF NOT EXISTS IDX_GroupMember_TypeAndPin_AppPin ON GroupMember (groupType,groupPin,memberAppPin);",
    "CREATE INDEX IF NOT EXISTS IDX_GroupMember_groupPin ON GroupMember (groupPin);",
    "CREATE INDEX IF NOT EXISTS IDX_GroupTeam_teamID ON GroupTeam (teamID);",
    "CREATE INDEX IF NOT EXISTS IDX_GroupTeam_teamType ON GroupTeam (teamType);",
    "CREATE INDEX IF NOT EXISTS IDX_GroupTeam_TypeAndID ON GroupTeam (teamType,teamID);",
};

// Every field different from its default and from the others.
GroupModel filledGroup()
{
    GroupModel g;
    g.groupType = 2;
    g.subType = 5;
    g.pin = "1016688201";
    g.nickname = "Spring sale";
    g.nickname_qp = "springsale";
    g.nickname_jp = "ss";
    g.namecard = "card";
    g.namecard_qp = "card_qp";
    g.namecard_jp = "card_jp";
    g.ownerApp = "im.waiter";
    g.ownerPin = "shop_owner";
    g.identity = 2;
    g.avatar = "https://img.zorvan.com/g.png";
    g.sCode = "A7F3Q";
    g.approvalRule = "NEED_APPROVAL";
    g.intro = "intro";
    g.notice = "notice";
    g.tips = "tips";
    g.threshold = "LEVEL_2";
    g.autoReply = "auto reply";
    g.belong = "vender_10001";
    g.timestamp = 1690000000000ull;
    g.banned = 1;
    g.canSearch = 7;
    g.maxMember = 500;
    g.memberCount = 137;
    g.groupVer = 42;
    // Above the largest signed 64-bit number, to show that the full unsigned range survives
    // storage. It is 2^64 minus 616.
    g.memberVer = 18446744073709551000ull;
    g.flag = 3;
    g.teamID = "101";
    g.lastTimestamp = 1700000000001ull;
    return g;
}

GroupMember filledMember()
{
    GroupMember m;
    m.groupType = 2;
    m.groupPin = "1016688201";
    // The pin and the app joined by a colon; this is the form in which members are looked up and
    // deleted.
    m.memberAppPin = "buyer:im.customer";
    m.app = "im.customer";
    m.pin = "buyer";
    m.nickname = "alias";
    m.nickname_qp = "alias_qp";
    m.nickname_jp = "alias_jp";
    m.gnamecard = "card";
    m.gnamecard_qp = "card_qp";
    m.gnamecard_jp = "card_jp";
    m.joinTime = 1690000500000ull;
    m.banned = 1;
    m.identity = 1;
    m.removed = 1;
    return m;
}

GroupTeam filledTeam()
{
    // A team is found by its id together with its type, so a test that reads this one back has to
    // pass both "101" and 2.
    GroupTeam t;
    t.teamType = 2;
    t.teamID = "101";
    t.teamName = "Key customers";
    t.seq = 4;
    t.sttr = 9;
    t.kind = 3;
    t.teamVer = 12;
    t.removed = 1;
    return t;
}

} // namespace

TEST_F(GroupStorageTest, TheTablesHaveTheirColumnsInRecordOrder)
{
    // The list is compared in order, so a column that is added, moved or given another type fails
    // here even if records still read back well.
    EXPECT_EQ(columnsOf(storage.handle(), "GroupModel"),
              (std::vector<std::string>{
                  "groupType INTEGER", "subType INTEGER", "pin TEXT", "nickname TEXT", "nickname_qp TEXT",
                  "nickname_jp TEXT", "namecard TEXT", "namecard_qp TEXT", "namecard_jp TEXT", "ownerApp TEXT",
                  "ownerPin TEXT", "identity INTEGER", "avatar TEXT", "sCode TEXT", "approvalRule TEXT",
                  "intro TEXT", "notice TEXT", "tips TEXT", "threshold TEXT", "autoReply TEXT", "belong TEXT",
                  "timestamp INTEGER", "banned INTEGER", "canSearch INTEGER", "maxMember INTEGER",
                  "memberCount INTEGER", "groupVer INTEGER", "memberVer INTEGER", "flag INTEGER", "teamID TEXT",
                  "lastTimestamp INTEGER"}));
    EXPECT_EQ(columnsOf(storage.handle(), "GroupMember"),
              (std::vector<std::string>{"groupType INTEGER", "groupPin TEXT", "memberAppPin TEXT", "app TEXT",
                                        "pin TEXT", "nickname TEXT", "nickname_qp TEXT", "nickname_jp TEXT",
                                        "gnamecard TEXT", "gnamecard_qp TEXT", "gnamecard_jp TEXT",
                                        "joinTime INTEGER", "banned INTEGER", "identity INTEGER", "removed INTEGER"}));
    EXPECT_EQ(columnsOf(storage.handle(), "GroupTeam"),
              (std::vector<std::string>{"teamType INTEGER", "teamID TEXT", "teamName TEXT", "seq INTEGER",
                                        "sttr INTEGER", "kind INTEGER", "teamVer INTEGER", "removed INTEGER"}));
    // The version number is kept in the database file itself; column() gives it as text, hence "3"
    // in quotes.
    EXPECT_EQ(column(storage.handle(), "PRAGMA user_version;"), std::vector<std::string>{"3"});
}

TEST_F(GroupStorageTest, TheBuildRunsTheIndexStatementsAsWritten)
{
    std::vector<std::string> indexStatements;
    // The tables exist already, so this is a second build. It must succeed, and it issues the
    // index statements again.
    for (const std::string& sql : statementsOf(storage, [this] { EXPECT_TRUE(storage.createTables()); })) {
        // The build also runs statements that are not about indexes. rfind with position 0 matches
        // only at the start of the text, so it works as a prefix test.
        if (sql.rfind("CREATE INDEX", 0) == 0)
            indexStatements.push_back(sql);
    }
    EXPECT_EQ(indexStatements, kIndexStatements);
    // The first build made them on their tables.
    EXPECT_EQ(rows(storage.handle(),
                   "SELECT name, tbl_name FROM sqlite_master WHERE type='index' AND name LIKE 'IDX_Group%' ORDER BY name;"),
              (std::vector<std::vector<std::string>>{{"IDX_GroupMember_TypeAndPin", "GroupMember"},
                                                     {"IDX_GroupMember_TypeAndPin_AppPin", "GroupMember"},
                                                     {"IDX_GroupMember_groupPin", "GroupMember"},
                                                     {"IDX_GroupTeam_TypeAndID", "GroupTeam"},
                                                     {"IDX_GroupTeam_teamID", "GroupTeam"},
                                                     {"IDX_GroupTeam_teamType", "GroupTeam"},
                                                     {"IDX_Group_pin", "GroupModel"},
                                                     {"IDX_Group_teamID", "GroupModel"}}));
}

TEST_F(GroupStorageTest, RecordsComeBackAsStored)
{
    // A record with only its key, and one with every field set: a column bound to the
    // wrong member, or read into one, shows in either.
    GroupModel bare;
    // Only the pin is set; the other fields keep their defaults, which must come back as they are
    // and not as something the table fills in.
    bare.pin = "bare";
    GroupMember bareMember;
    bareMember.groupPin = "bare";
    bareMember.memberAppPin = "m:app";
    GroupTeam bareTeam;
    bareTeam.teamType = 1;
    bareTeam.teamID = "bare";
    // Both records go in through one call, so a value left bound from the first would show in the
    // second.
    ASSERT_TRUE(storage.insertGroups({bare, filledGroup()}));
    ASSERT_TRUE(storage.insertGroupMembers({bareMember, filledMember()}));
    ASSERT_TRUE(storage.insertGroupTeams({bareTeam, filledTeam()}));

    for (const GroupModel& expected : {bare, filledGroup()}) {
        auto stored = storage.groupWithPin(expected.pin);
        ASSERT_TRUE(stored);
        // describe() turns a record into a comparable form, so a difference shows in the failure
        // message.
        EXPECT_EQ(describe(*stored), describe(expected));
    }
    std::vector<GroupMember> members;
    ASSERT_TRUE(storage.membersOfGroup("bare", members));
    // The second call appends to the vector and doesn't clear it. That is why two members are
    // expected, with the bare one first.
    ASSERT_TRUE(storage.membersOfGroup(filledMember().groupPin, members));
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(describe(members[0]), describe(bareMember));
    EXPECT_EQ(describe(members[1]), describe(filledMember()));
    for (const GroupTeam& expected : {bareTeam, filledTeam()}) {
        auto stored = storage.teamWithID(expected.teamID, expected.teamType);
        ASSERT_TRUE(stored);
        EXPECT_EQ(describe(*stored), describe(expected));
    }
    // The columns hold the fields of their names.
    EXPECT_EQ(rows(storage.handle(), "SELECT pin, nickname_jp, namecard_jp, belong, memberVer, teamID FROM GroupModel "
                                     "WHERE pin='1016688201';"),
              (std::vector<std::vector<std::string>>{
                  {"1016688201", "ss", "card_jp", "vender_10001", "-616", "101"}}));
}

TEST_F(GroupStorageTest, TheKeyValueEntriesHoldTexts)
{
    EXPECT_TRUE(storage.setValueWithKey("GROUP_LIST_VERSION", "17"));
    EXPECT_EQ(storage.valueWithKey("GROUP_LIST_VERSION"), "17");
    // An empty key is refused on writing and reads as an empty text.
    EXPECT_FALSE(storage.setValueWithKey("", "x"));
    EXPECT_EQ(storage.valueWithKey(""), "");
    // A missing key gives the same empty text as a stored empty value would, so a caller cannot
    // tell the two apart by the result.
    EXPECT_EQ(storage.valueWithKey("missing"), "");
    storage.closeDatabase();
    // After the close the value is still in the file, but the store answers as if there were none,
    // and a write reports false.
    EXPECT_EQ(storage.valueWithKey("GROUP_LIST_VERSION"), "");
    EXPECT_FALSE(storage.setValueWithKey("GROUP_LIST_VERSION", "18"));
}

TEST_F(GroupStorageTest, OpeningFollowsTheUsersFolder)
{
    ASSERT_TRUE(storage.insertGroup(makeGroup("kept")));
    // Kept to compare with the handle after the second open: the same pointer means that the
    // connection was not replaced.
    sqlite3* const first = storage.handle();
    EXPECT_TRUE(exists(databasePath()));

    // The same user again: nothing is closed, reopened or built.
    std::vector<std::string> statements =
        statementsOf(storage, [this] { EXPECT_TRUE(storage.openDatabaseWithPath(userFolder(), "shop_agent01")); });
    // Not one statement may run, which rules out a repeated table build as well as a reopened
    // file.
    EXPECT_TRUE(statements.empty());
    EXPECT_EQ(storage.handle(), first);

    // Another user: the first file is closed, the other opened empty.
    QTemporaryDir other;
    const std::string otherFolder = other.path().toStdString();
    ASSERT_TRUE(storage.openDatabaseWithPath(otherFolder, "shop_agent02"));
    // The store adds "/group/database" to the user's folder and creates what is missing of it; the
    // file inside is Group.db.
    EXPECT_EQ(storage.folder(), otherFolder + "/group/database");
    // The group stored for the first user must not be found here; if it were, the old file would
    // still be in use.
    EXPECT_FALSE(storage.groupWithPin("kept"));
    EXPECT_TRUE(exists(otherFolder + "/group/database/Group.db"));

    // A closed store opens again on the same folder, with its rows.
    ASSERT_TRUE(storage.openDatabaseWithPath(userFolder(), "shop_agent01"));
    EXPECT_TRUE(storage.closeDatabase());
    EXPECT_FALSE(storage.isOpen());
    // Closing keeps the folder. The open that follows gets the same folder and user as the one
    // before the close, so it must also look at whether a file is open and not take the matching
    // folder as enough.
    EXPECT_EQ(storage.folder(), userFolder() + "/group/database");
    ASSERT_TRUE(storage.openDatabaseWithPath(userFolder(), "shop_agent01"));
    EXPECT_TRUE(storage.groupWithPin("kept"));
}

TEST_F(GroupStorageTest, AUserWhoseFolderCannotBeHadClosesThePreviousUsersFile)
{
    ASSERT_TRUE(storage.insertGroup(makeGroup("kept")));
    QTemporaryDir root;
    // A folder that is never created, inside one that does exist and is removed when the test
    // ends.
    const std::string missing = root.path().toStdString() + "/nobody";
    EXPECT_FALSE(storage.openDatabaseWithPath(missing, "nobody"));
    EXPECT_FALSE(exists(missing)) << "no folder is made for a missing user";
    // The next user's groups must not land in the previous user's file.
    EXPECT_FALSE(storage.isOpen());
    // The store has no file after the failed open, so the insert has to fail; the last line of the
    // test makes sure that it didn't reach the first user's file.
    EXPECT_FALSE(storage.insertGroup(makeGroup("lost")));

    // A file where the group folder should be: the folder cannot be made.
    ASSERT_TRUE(storage.openDatabaseWithPath(userFolder(), "shop_agent01"));
    const std::string blocked = root.path().toStdString();
    // A plain file takes the name "group", so "group/database" cannot be made below it. The stream
    // is a temporary and closes at the end of the statement, before the open.
    std::ofstream(blocked + "/group") << "not a folder";
    EXPECT_FALSE(storage.openDatabaseWithPath(blocked, "shop_agent02"));
    EXPECT_FALSE(storage.isOpen());

    ASSERT_TRUE(storage.openDatabaseWithPath(userFolder(), "shop_agent01"));
    EXPECT_TRUE(storage.groupWithPin("kept"));
    EXPECT_FALSE(storage.groupWithPin("lost"));
}

namespace {

// OpensEmpty means that the store works but the earlier row is gone, OpensWithData that the row is
// still there, and RefusedFileKept that the open fails and leaves the file and its rows in place.
enum class Outcome { OpensEmpty, OpensWithData, RefusedFileKept };

// One state of the file on disk and what opening it must lead to.
struct FileCase
{
    // Shown with each failure through SCOPED_TRACE, as all the cases run in one loop.
    const char* name;
    // Works on the closed file; answers a connection to hold open during the open.
    std::function<sqlite3*(const std::string& path)> prepare;
    Outcome outcome;
    // Whether a file with ".damaged" added to its name must be there after the open.
    bool movedAside;
};

} // namespace

// What the open does with what it finds on disk: only a damaged file is moved aside.
TEST_F(GroupStorageTest, OnlyADamagedFileIsMovedAside)
{
    const FileCase cases[] = {
        {"an intact file", [](const std::string&) { return nullptr; }, Outcome::OpensWithData, false},
        {"a file that is not a database",
         [](const std::string& path) {
             // Truncates the file and fills it with 8192 letters, so the header that marks a
             // SQLite database is gone and nothing of the old rows remains.
             std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
             return nullptr;
         },
         Outcome::OpensEmpty, true},
        {"a file whose index name is taken",
         [](const std::string& path) {
             // Tables and indexes share one set of names in SQLite, so a table with the index's
             // name makes CREATE INDEX fail even with IF NOT EXISTS. The store must open all the
             // same: a missing index costs speed, not data.
             execOnFile(path, "DROP INDEX IDX_Group_teamID; CREATE TABLE IDX_Group_teamID (a);");
             return nullptr;
         },
         Outcome::OpensWithData, false},
        {"a file whose tables cannot be built",
         [](const std::string& path) {
             // The same clash the other way round: an index takes the name GroupTeam, so that
             // table cannot be created. Without it the store is unusable and the open must fail,
             // but the file is sound and stays where it is.
             execOnFile(path, "DROP TABLE GroupTeam; CREATE INDEX GroupTeam ON GroupModel (pin);");
             return nullptr;
         },
         Outcome::RefusedFileKept, false},
        {"a file another connection keeps locked",
         [](const std::string& path) {
             sqlite3* holder = nullptr;
             sqlite3_open(path.c_str(), &holder);
             // The exclusive transaction is left open on purpose; the lock lasts until the loop
             // rolls it back through the returned connection.
             if (sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) != SQLITE_OK)
                 ADD_FAILURE() << "the lock was not taken";
             return holder;
         },
         Outcome::RefusedFileKept, false},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new folder, so a file changed or moved aside by one cannot affect the
        // next.
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        const std::string path = folder + "/group/database/Group.db";
        {
            // Lives only in this block. Its destructor closes the file before prepare works on it,
            // and the row "kept" marks the data that the later checks look for.
            GroupStorage first;
            ASSERT_TRUE(first.openDatabaseWithPath(folder, "shop_agent01"));
            ASSERT_TRUE(first.insertGroup(makeGroup("kept")));
        }
        sqlite3* holder = c.prepare(path);

        // Declared after dir and so destroyed before it: the store lets go of the file before the
        // folder is removed.
        GroupStorage reopened;
        const bool opened = reopened.openDatabaseWithPath(folder, "shop_agent01");
        EXPECT_EQ(opened, c.outcome != Outcome::RefusedFileKept);
        EXPECT_EQ(exists(path + ".damaged"), c.movedAside);
        // A refused open leaves the store closed, where the lookup finds nothing, so this is false
        // for RefusedFileKept too. The rows of that file are checked separately below.
        EXPECT_EQ(bool(reopened.groupWithPin("kept")), c.outcome == Outcome::OpensWithData);
        if (opened) {
            // Opening is not enough: the tables must also take a new row, including those of a
            // file built anew after a damaged one.
            EXPECT_TRUE(reopened.insertGroup(makeGroup("fresh")));
        }
        if (holder) {
            // Ends the lock before the check below opens the same file.
            sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
            sqlite3_close(holder);
        }
        if (c.outcome == Outcome::RefusedFileKept) {
            sqlite3* db = nullptr;
            // Opened read-only and without the store, so the check can neither create the file nor
            // change what the refused open left.
            ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr));
            EXPECT_EQ(column(db, "SELECT pin FROM GroupModel;"), std::vector<std::string>{"kept"})
                << "the refused file keeps its rows";
            sqlite3_close(db);
        }
    }
}

TEST_F(GroupStorageTest, AdministratorsAndTeamsWithoutVersion)
{
    EXPECT_FALSE(storage.hasAdministrator(""));
    // The third argument is the role. g1 has members with 0 and 1, g2 one with 2, and only role 2
    // counts as an administrator.
    ASSERT_TRUE(storage.insertGroupMembers({makeMember("g1", "a", 0), makeMember("g1", "b", 1), makeMember("g2", "c", 2)}));
    EXPECT_FALSE(storage.hasAdministrator("g1")) << "roles 0 and 1 only";
    EXPECT_TRUE(storage.hasAdministrator("g2"));

    // Filled beforehand to show that the query appends to the vector and leaves what is in it.
    std::vector<GroupTeam> teams{makeTeam(1, "kept", 0)};
    EXPECT_TRUE(storage.queryTeamsWithoutVersion(1, teams));
    EXPECT_EQ(idsOf(teams), std::vector<std::string>{"kept"}) << "an empty table appends nothing";
    GroupTeam versioned = makeTeam(1, "versioned", 2);
    // Any version set takes a team out of the result. Of the three stored, this one goes for its
    // version and "sale" for its type 2, which leaves "t1".
    versioned.teamVer = 5;
    ASSERT_TRUE(storage.insertGroupTeams({makeTeam(1, "t1", 1), versioned, makeTeam(2, "sale", 3)}));
    teams.clear();
    EXPECT_TRUE(storage.queryTeamsWithoutVersion(1, teams));
    EXPECT_EQ(idsOf(teams), std::vector<std::string>{"t1"});

    storage.closeDatabase();
    EXPECT_FALSE(storage.hasAdministrator("g2"));
    // False stands for a query that could not run. An empty result is true with nothing appended,
    // so a caller can tell the two apart.
    EXPECT_FALSE(storage.queryTeamsWithoutVersion(1, teams));
}

// The lookups by a group, a member or a team find their rows through an index; only
// the keyword search of groups reads the whole table.
TEST_F(GroupStorageTest, LookupsUseIndexes)
{
    // Only there to receive results; what the lookups find is not checked, just how they search.
    std::vector<GroupModel> groups;
    std::vector<GroupMember> members;
    std::vector<GroupTeam> teams;
    // Includes updates, deletes and a replace as well as reads, since each of them has to find its
    // rows first. A new lookup by key belongs in this list.
    const std::pair<const char*, std::function<void()>> lookups[] = {
        {"groupWithPin", [&] { storage.groupWithPin("g1"); }},
        {"updateGroup", [&] { storage.updateGroup(makeGroup("g1")); }},
        {"groupsOfTeam", [&] { storage.groupsOfTeam(1, "t1", groups); }},
        {"deleteGroup", [&] { storage.deleteGroup("g1"); }},
        {"membersOfGroup", [&] { storage.membersOfGroup("g1", members); }},
        {"searchGroupMembers", [&] { storage.searchGroupMembers("g1", "buyer", 0, members); }},
        {"memberIdentity", [&] { storage.memberIdentity("g1", "buyer"); }},
        {"memberExists", [&] { storage.memberExists("g1", "buyer:im.customer"); }},
        {"hasAdministrator", [&] { storage.hasAdministrator("g1"); }},
        {"replaceGroupMembers", [&] { storage.replaceGroupMembers("g1", {makeMember("g1", "buyer")}); }},
        {"deleteGroupMembers", [&] { storage.deleteGroupMembers("g1", {"buyer:im.waiter"}); }},
        {"updateMemberIdentity", [&] { storage.updateMemberIdentity(1, "buyer:im.waiter", "g1"); }},
        {"teamWithID", [&] { storage.teamWithID("t1", 1); }},
        {"teamsWithType", [&] { storage.teamsWithType(1, teams); }},
    };
    for (const auto& lookup : lookups) {
        SCOPED_TRACE(lookup.first);
        const std::vector<std::string> statements = statementsOf(storage, lookup.second);
        // Without this check a lookup that ran no statement would pass, as the loop below would
        // have nothing to look at.
        EXPECT_FALSE(statements.empty());
        for (const std::string& sql : statements) {
            // Field 3 of a plan row is its text. It begins with "SEARCH" when an index narrows the
            // rows and with "SCAN" when the table is read through; rfind gives 0 only if "SCAN"
            // stands at the very start. A statement without a plan, such as a plain insert, gives
            // no rows and passes.
            for (const auto& row : rows(storage.handle(), "EXPLAIN QUERY PLAN " + sql))
                EXPECT_NE(row[3].rfind("SCAN", 0), 0u) << sql << ": " << row[3];
        }
    }
}
