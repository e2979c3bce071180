/*
 * Exercises the group rows of a SQLite-backed store: searching, partial reads, column-wise
 * updates, team membership, deletion and rollback. A typical test inserts rows built by the
 * support helpers, calls one operation, then reads the table back and compares pins or the text
 * from describe(). List reads append to the vector they are given, so tests clear a used vector
 * before checking the next result in it. Refused input and a closed database show up as false or
 * as an empty result.
 */
#include "GroupTestSupport.h"

#include <gtest/gtest.h>

using namespace grouptest;

namespace {

// The one statement of the work that reads or writes the table.
std::string statementOn(const std::vector<std::string>& statements, const std::string& table)
{
    std::string found;
    for (const std::string& sql : statements) {
        // The quotes are part of the search, so a longer table name that begins with the same word
        // does not match, and neither does an unquoted mention.
        if (sql.find("\"" + table + "\"") != std::string::npos) {
            // EXPECT and not ASSERT, because GoogleTest's fatal form returns without a value and
            // cannot be used in a function that returns a string.
            EXPECT_TRUE(found.empty()) << "a second statement: " << sql;
            found = sql;
        }
    }
    return found;
}

// Skips the seven characters of the first " WHERE ". A statement without one comes back whole, so
// a failed comparison prints the full SQL.
std::string afterWhere(const std::string& sql)
{
    const size_t where = sql.find(" WHERE ");
    return where == std::string::npos ? sql : sql.substr(where + 7);
}

} // namespace

TEST_F(GroupStorageTest, SearchGroupsBindsTheJoinedFlagFirstAndLimitsOnlyAboveZero)
{
    std::vector<GroupModel> found;
    // The captured text already holds the values: 3 for the flag, then the keyword once per
    // column, wrapped in "%". The parentheses matter, since AND binds tighter than OR in SQL:
    // without them a row with another flag could match on one of the last three columns. The
    // doubled backslash is a single one in the SQL.
    const std::string condition = "flag = 3 and (pin like '%vip%' escape '\\' or nickname like '%vip%' escape '\\' or "
                                  "nickname_jp like '%vip%' escape '\\' or nickname_qp like '%vip%' escape '\\')";
    struct LimitCase
    {
        int limit;
        std::string tail;
    };
    // Only 20 yields a limit clause; 0 and -1 both leave it out. The comparison is exact, so even
    // the double spaces count.
    for (const LimitCase& c : {LimitCase{20, "  order by timestamp desc  limit 20;"},
                               LimitCase{0, "  order by timestamp desc;"}, LimitCase{-1, "  order by timestamp desc;"}}) {
        SCOPED_TRACE(c.limit);
        const auto statements = statementsOf(storage, [&] { EXPECT_TRUE(storage.searchGroups("vip", c.limit, found)); });
        EXPECT_EQ(afterWhere(statementOn(statements, "GroupModel")), condition + c.tail);
    }
}

// The first four groups carry "vip" in different columns: nickname, nickname_qp, nickname_jp and
// pin. Their timestamps 30, 40, 10 and 20 do not follow the insertion order, so the expected 101,
// 100, vip103, 102 comes from sorting.
TEST_F(GroupStorageTest, SearchGroupsFindsJoinedGroupsByTheirKeysNewestFirst)
{
    GroupModel byName = makeGroup("100", 30);
    byName.nickname = "Spring VIP";
    GroupModel byPinyin = makeGroup("101", 40);
    byPinyin.nickname = "春季";
    byPinyin.nickname_qp = "chunjivip";
    GroupModel bySecondForm = makeGroup("102", 10);
    bySecondForm.nickname_jp = "vipjp";
    GroupModel byPin = makeGroup("vip103", 20);
    // Flag 1 keeps this group out although its name matches; with timestamp 50 it would head the
    // results if the flag condition were lost.
    GroupModel left = makeGroup("104", 50, 1);
    left.nickname = "VIP but left";
    GroupModel wildcards = makeGroup("105", 5);
    wildcards.nickname = "50% off_now";
    // Differs from the group above just where that one has "%" and "_". Unescaped, the keyword "0%
    // off_" would accept "500 offxnow" as well: "0", any text, " off", then "x" for the
    // underscore.
    GroupModel lookalike = makeGroup("106", 6);
    lookalike.nickname = "500 offxnow";
    ASSERT_TRUE(storage.insertGroups({byName, byPinyin, bySecondForm, byPin, left, wildcards, lookalike}));

    struct SearchCase
    {
        const char* keyword;
        int limit;
        std::vector<std::string> pins;
    };
    const SearchCase cases[] = {
        // LIKE ignores ASCII case; groups the agent left are never found.
        {"vip", 0, {"101", "100", "vip103", "102"}},
        {"vip", 2, {"101", "100"}},
        {"VIP", -3, {"101", "100", "vip103", "102"}},
        // "%" and "_" are the keyword's own characters, not wildcards.
        {"0% off_", 0, {"105"}},
        {"_", 0, {"105"}},
        {"%", 0, {"105"}},
        {"nothing", 0, {}},
        // An empty keyword lists every joined group.
        {"", 0, {"101", "100", "vip103", "102", "106", "105"}},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.keyword);
        // The vector starts with a row of its own that must still come first afterwards:
        // searchGroups appends and does not clear what the caller has.
        std::vector<GroupModel> found{makeGroup("kept")};
        ASSERT_TRUE(storage.searchGroups(c.keyword, c.limit, found));
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pins.begin(), c.pins.end());
        EXPECT_EQ(pinsOf(found), expected);
    }
}

TEST_F(GroupStorageTest, PartialReadsFillOnlyTheirColumns)
{
    GroupModel full = makeGroup("g1", 7);
    full.subType = 5;
    full.namecard = "card";
    full.avatar = "a.png";
    full.memberCount = 12;
    full.groupVer = 3;
    full.memberVer = 4;
    full.teamID = "101";
    full.intro = "not in the brief";
    full.ownerPin = "owner";
    ASSERT_TRUE(storage.insertGroup(full));

    auto brief = storage.groupBriefWithPin("g1");
    ASSERT_TRUE(brief);
    // Starts from a default model and not from a copy of `full`, so columns not listed here, such
    // as intro, ownerPin and the timestamp, must come back as defaults. The groupType 1 and flag 3
    // are what makeGroup sets by itself.
    GroupModel expected;
    expected.groupType = 1;
    expected.subType = 5;
    expected.pin = "g1";
    expected.nickname = full.nickname;
    expected.namecard = "card";
    expected.avatar = "a.png";
    expected.memberCount = 12;
    expected.groupVer = 3;
    expected.memberVer = 4;
    expected.teamID = "101";
    expected.flag = 3;
    EXPECT_EQ(describe(*brief), describe(expected));

    // Even flag and groupType stay at their defaults here, so such a model must not be passed to
    // updateGroup, which writes the whole row.
    auto versions = storage.groupVersionsWithPin("g1");
    ASSERT_TRUE(versions);
    GroupModel versionsOnly;
    versionsOnly.pin = "g1";
    versionsOnly.groupVer = 3;
    versionsOnly.memberVer = 4;
    EXPECT_EQ(describe(*versions), describe(versionsOnly));

    EXPECT_FALSE(storage.groupWithPin("missing"));
    EXPECT_FALSE(storage.groupBriefWithPin(""));
    EXPECT_TRUE(storage.groupExists("g1"));
    EXPECT_FALSE(storage.groupExists("missing"));
}

// Many pins, among them unknown and repeated ones and one that needs quoting.
TEST_F(GroupStorageTest, TheTeamColumnsOfManyPinsComeForTheStoredOnes)
{
    // Passes 1001 pins in one call: 900 stored, 100 unknown, and "g0" a second time. The values
    // derive from n, so a row can be checked against its pin: n = 899 gives groupVer 899,
    // memberVer 900 and team "t2", as 899 % 3 is 2.
    std::vector<GroupModel> groups;
    std::vector<std::string> pins;
    for (int n = 0; n < 900; ++n) {
        GroupModel g = makeGroup(n == 899 ? "g\\\"899" : "g" + std::to_string(n));
        g.groupVer = u64(n);
        g.memberVer = u64(n) + 1;
        g.teamID = "t" + std::to_string(n % 3);
        g.namecard = "card " + std::to_string(n);
        g.intro = "not read";
        groups.push_back(g);
        pins.push_back(g.pin);
    }
    ASSERT_TRUE(storage.insertGroups(groups));
    for (int n = 0; n < 100; ++n)
        pins.push_back("unknown" + std::to_string(n));
    pins.push_back("g0");

    std::vector<GroupModel> rows;
    ASSERT_TRUE(storage.teamColumnsWithPins(pins, rows));
    // Unknown pins add no rows, and the repeated "g0" does not return its row twice. The order is
    // not checked, hence the map by pin.
    ASSERT_EQ(rows.size(), 900u);
    std::map<std::string, GroupModel> byPin;
    for (const GroupModel& row : rows)
        byPin[row.pin] = row;
    GroupModel last;
    last.pin = "g\\\"899";
    last.teamID = "t2";
    last.namecard = "card 899";
    last.groupVer = 899;
    last.memberVer = 900;
    // Must come before the subscript below, which would insert an empty model for a missing pin.
    ASSERT_EQ(byPin.count(last.pin), 1u);
    EXPECT_EQ(describe(byPin[last.pin]), describe(last));
    EXPECT_EQ(byPin.count("unknown0"), 0u);

    rows.clear();
    EXPECT_TRUE(storage.teamColumnsWithPins({}, rows));
    EXPECT_TRUE(rows.empty());
}

TEST_F(GroupStorageTest, TeamGroupsAndTheMapOfGroupsInTeams)
{
    GroupModel a = makeGroup("a", 1);
    a.teamID = "t1";
    GroupModel b = makeGroup("b", 3);
    b.teamID = "t1";
    GroupModel c = makeGroup("c", 3);
    c.teamID = "t1";
    GroupModel sale = makeGroup("s", 9);
    sale.groupType = 2;
    sale.teamID = "t1";
    GroupModel loose = makeGroup("loose", 5);
    // insertGroups accepts a second row for the pin "a". Team "t2" keeps it out of the t1 list,
    // but it still counts among the rows that have a team.
    GroupModel duplicate = makeGroup("a", 2);
    duplicate.teamID = "t2";
    duplicate.nickname = "the second row of a";
    ASSERT_TRUE(storage.insertGroups({a, b, c, sale, loose, duplicate}));

    std::vector<GroupModel> rows;
    ASSERT_TRUE(storage.groupsOfTeam(1, "t1", rows));
    // b and c share timestamp 3, so the pin decides between them. The sale group is newer, but its
    // type 2 excludes it.
    EXPECT_EQ(pinsOf(rows), (std::vector<std::string>{"c", "b", "a"})) << "newest first, then by pin descending";
    rows.clear();
    ASSERT_TRUE(storage.groupsInTeams(rows));
    EXPECT_EQ(rows.size(), 5u) << "every row with a team";
    EXPECT_FALSE(storage.groupsOfTeam(1, "", rows));

    auto map = storage.groupMapInTeams();
    ASSERT_TRUE(map);
    // The five rows share four pins, a, b, c and s, and the newer row of "a" does not replace the
    // first one.
    EXPECT_EQ(map->size(), 4u);
    EXPECT_EQ(map->count("loose"), 0u);
    EXPECT_EQ(map->at("a").teamID, "t1") << "the first row of a pin is kept";
    storage.closeDatabase();
    EXPECT_FALSE(storage.groupMapInTeams());
}

TEST_F(GroupStorageTest, UpdatesByPinWriteTheirColumnsOnly)
{
    const GroupModel stored = makeGroup("g1", 7);
    ASSERT_TRUE(storage.insertGroup(stored));
    GroupModel changed = makeGroup("g1", 99, 1);
    changed.nickname = "new name";
    changed.nickname_qp = "newname";
    changed.avatar = "new.png";
    changed.intro = "new intro";
    changed.notice = "new notice";
    changed.ownerApp = "im.waiter";
    changed.ownerPin = "new_owner";
    changed.banned = 1;
    changed.teamID = "t9";
    changed.groupVer = 5;
    changed.memberVer = 6;

    // Pairs an operation with its expected effect. Methods taking one group fit `update` as plain
    // member function pointers; list methods need a lambda that wraps the group in a one-element
    // list. `written` edits a copy of the stored row.
    struct UpdateCase
    {
        const char* name;
        std::function<bool(group::GroupStorage&, const GroupModel&)> update;
        std::function<void(GroupModel& expected)> written;
    };
    const UpdateCase cases[] = {
        {"updateGroupInfo", &group::GroupStorage::updateGroupInfo,
         [&](GroupModel& e) {
             // The lambdas hold `changed` by reference, so it must keep its values until the loops
             // have run. The notice is not in this set: updateGroupInfo leaves the stored one in
             // place.
             e.nickname = changed.nickname;
             e.nickname_qp = changed.nickname_qp;
             e.avatar = changed.avatar;
             e.intro = changed.intro;
         }},
        {"updateGroupInfos", [](group::GroupStorage& s, const GroupModel& g) { return s.updateGroupInfos({g}); },
         [&](GroupModel& e) {
             e.nickname = changed.nickname;
             e.nickname_qp = changed.nickname_qp;
             e.avatar = changed.avatar;
             e.intro = changed.intro;
         }},
        {"updateGroupBanned", &group::GroupStorage::updateGroupBanned, [&](GroupModel& e) { e.banned = 1; }},
        {"updateGroupOwner", &group::GroupStorage::updateGroupOwner,
         [&](GroupModel& e) {
             e.ownerApp = changed.ownerApp;
             e.ownerPin = changed.ownerPin;
         }},
        {"updateGroupTeamID", &group::GroupStorage::updateGroupTeamID, [&](GroupModel& e) { e.teamID = "t9"; }},
        {"updateGroupsTeamID", [](group::GroupStorage& s, const GroupModel& g) { return s.updateGroupsTeamID({g}); },
         [&](GroupModel& e) { e.teamID = "t9"; }},
        {"updateGroupVersions", &group::GroupStorage::updateGroupVersions,
         [&](GroupModel& e) {
             e.groupVer = 5;
             e.memberVer = 6;
         }},
        {"updateGroup", &group::GroupStorage::updateGroup, [&](GroupModel& e) { e = changed; }},
        {"updateGroups", [](group::GroupStorage& s, const GroupModel& g) { return s.updateGroups({g}); },
         [&](GroupModel& e) { e = changed; }},
        {"saveGroup", &group::GroupStorage::saveGroup, [&](GroupModel& e) { e = changed; }},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the original row back before each case; otherwise columns written by an earlier
        // case would be taken for writes of the current one. The delete comes first because a
        // second insert would leave two rows.
        ASSERT_TRUE(storage.deleteGroup("g1"));
        ASSERT_TRUE(storage.insertGroup(stored));
        EXPECT_TRUE(c.update(storage, changed));
        GroupModel expected = stored;
        c.written(expected);
        auto row = storage.groupWithPin("g1");
        ASSERT_TRUE(row);
        EXPECT_EQ(describe(*row), describe(expected));
    }
    // A pin without a row: nothing changes, and the write still succeeds.
    GroupModel absent = changed;
    absent.pin = "absent";
    for (const UpdateCase& c : cases) {
        // saveGroup inserts a group whose pin is unknown, so the check below does not apply to it.
        if (std::string(c.name) == "saveGroup")
            continue;
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.update(storage, absent));
        EXPECT_FALSE(storage.groupExists("absent"));
    }
    GroupModel noPin = changed;
    // An unknown pin is accepted but an empty one refused, so a true result does not prove that a
    // row was changed.
    noPin.pin.clear();
    EXPECT_FALSE(storage.updateGroup(noPin));
    EXPECT_FALSE(storage.updateGroupInfo(noPin));
    EXPECT_FALSE(storage.updateGroups({}));
}

TEST_F(GroupStorageTest, SaveGroupInsertsOnceThenUpdatesTheRow)
{
    GroupModel g = makeGroup("g1", 1);
    ASSERT_TRUE(storage.saveGroup(g));
    g.nickname = "renamed";
    ASSERT_TRUE(storage.saveGroup(g));
    std::vector<GroupModel> rows;
    // The search returns each matching row, so a second insert would show up here as two rows.
    ASSERT_TRUE(storage.searchGroups("g1", 0, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].nickname, "renamed");
    EXPECT_FALSE(storage.saveGroup(makeGroup("")));
    EXPECT_FALSE(storage.insertGroup(makeGroup("")));
}

TEST_F(GroupStorageTest, VersionResetsAndTeamClearing)
{
    GroupModel a = makeGroup("a");
    a.groupVer = 4;
    a.memberVer = 5;
    a.teamID = "t1";
    GroupModel sale = makeGroup("s");
    sale.groupType = 2;
    sale.teamID = "t1";
    ASSERT_TRUE(storage.insertGroups({a, sale}));

    ASSERT_TRUE(storage.resetGroupVersions("a"));
    auto row = storage.groupVersionsWithPin("a");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->groupVer, 0u);
    EXPECT_EQ(row->memberVer, 0u);
    EXPECT_FALSE(storage.resetGroupVersions(""));

    GroupModel kept = makeGroup("k\"1");
    kept.teamID = "t1";
    ASSERT_TRUE(storage.insertGroup(kept));
    // The list names pins to keep, not pins to clear. An unknown pin in it does no harm, and the
    // double quote in k"1 has to reach the comparison intact or that group would lose its team.
    ASSERT_TRUE(storage.clearGroupsTeam(1, "t1", {"k\"1", "not stored"}));
    EXPECT_EQ(storage.groupWithPin("a")->teamID, "");
    EXPECT_EQ(storage.groupWithPin("k\"1")->teamID, "t1") << "kept, its pin quoted in the list";
    EXPECT_EQ(storage.groupWithPin("s")->teamID, "t1") << "only the groups of that type leave the team";
    ASSERT_TRUE(storage.clearGroupsTeam(1, "t1"));
    EXPECT_EQ(storage.groupWithPin("k\"1")->teamID, "");
    EXPECT_FALSE(storage.clearGroupsTeam(1, ""));
}

TEST_F(GroupStorageTest, DeletingAGroupTakesItsMembers)
{
    ASSERT_TRUE(storage.insertGroups({makeGroup("g1"), makeGroup("g2")}));
    ASSERT_TRUE(storage.insertGroupMembers({makeMember("g1", "a"), makeMember("g1", "b"), makeMember("g2", "c")}));
    ASSERT_TRUE(storage.deleteGroup("g1"));
    EXPECT_FALSE(storage.groupExists("g1"));
    std::vector<GroupMember> members;
    ASSERT_TRUE(storage.membersOfGroup("g1", members));
    EXPECT_TRUE(members.empty());
    ASSERT_TRUE(storage.membersOfGroup("g2", members));
    EXPECT_EQ(pinsOf(members), std::vector<std::string>{"c"});
    EXPECT_TRUE(storage.deleteGroup("never stored"));
    EXPECT_FALSE(storage.deleteGroup(""));
}

TEST_F(GroupStorageTest, SaveTeamGroupsWritesTheTeamColumnsOfKnownGroupsAndInsertsNewOnes)
{
    GroupModel known = makeGroup("known", 5);
    known.intro = "stored intro";
    known.nickname = "stored name";
    known.banned = 1;
    ASSERT_TRUE(storage.insertGroup(known));

    // Also differs in name, intro, banned, flag and timestamp, none of which saveTeamGroups may
    // overwrite: the empty intro here must not erase "stored intro".
    GroupModel changed = makeGroup("known", 99, 1);
    changed.nickname = "a name the list does not carry";
    changed.intro = "";
    changed.banned = 0;
    changed.teamID = "t1";
    changed.namecard = "card";
    changed.namecard_qp = "card_qp";
    changed.groupVer = 8;
    changed.memberVer = 9;
    GroupModel fresh = makeGroup("fresh", 6);
    fresh.teamID = "t1";
    // The second argument holds groups to insert whole, the third groups to update by pin.
    ASSERT_TRUE(storage.saveTeamGroups("t1", {fresh}, {changed}));

    GroupModel expected = known;
    expected.teamID = "t1";
    expected.namecard = "card";
    expected.namecard_qp = "card_qp";
    expected.groupVer = 8;
    expected.memberVer = 9;
    EXPECT_EQ(describe(*storage.groupWithPin("known")), describe(expected));
    EXPECT_EQ(describe(*storage.groupWithPin("fresh")), describe(fresh));

    EXPECT_TRUE(storage.saveTeamGroups("t1", {}, {}));
    EXPECT_FALSE(storage.saveTeamGroups("", {fresh}, {}));
}

TEST_F(GroupStorageTest, SaleSubGroupsOfATeamAreReplaced)
{
    GroupModel old = makeGroup("old");
    old.groupType = 2;
    old.teamID = "s1";
    GroupModel otherTeam = makeGroup("other");
    otherTeam.groupType = 2;
    otherTeam.teamID = "s2";
    // A type 1 group of team s2 with the pin of the incoming sale group. Removing just the sale
    // groups of s1 would leave this row as a duplicate.
    GroupModel moved = makeGroup("moved");
    moved.teamID = "s2";
    ASSERT_TRUE(storage.insertGroups({old, otherTeam, moved}));

    GroupModel incoming = makeGroup("moved");
    incoming.groupType = 2;
    incoming.teamID = "s1";
    incoming.nickname = "moved into s1";
    ASSERT_TRUE(storage.replaceSaleSubGroups("s1", {incoming}));
    std::vector<GroupModel> rows;
    ASSERT_TRUE(storage.groupsOfTeam(2, "s1", rows));
    EXPECT_EQ(pinsOf(rows), std::vector<std::string>{"moved"});
    EXPECT_EQ(rows[0].nickname, "moved into s1");
    rows.clear();
    ASSERT_TRUE(storage.groupsInTeams(rows));
    EXPECT_EQ(pinsOf(rows), (std::vector<std::string>{"other", "moved"})) << "one row for the moved group";

    EXPECT_TRUE(storage.replaceSaleSubGroups("s1", {}));
    rows.clear();
    ASSERT_TRUE(storage.groupsOfTeam(2, "s1", rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(storage.groupExists("other"));
    EXPECT_FALSE(storage.replaceSaleSubGroups("", {}));
}

// A list write that fails part way keeps none of its rows, and a write of several
// statements keeps none of its steps.
TEST_F(GroupStorageTest, AFailingBatchWritesNothing)
{
    // In SQLite, RAISE(ABORT) undoes just the failing statement; rows written by earlier
    // statements of the same transaction stay until it is rolled back. The checks below therefore
    // show that the storage rolls back.
    exec(storage.handle(), "CREATE TRIGGER refuse_group BEFORE INSERT ON GroupModel WHEN NEW.pin='bad' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                           "CREATE TRIGGER refuse_member BEFORE INSERT ON GroupMember WHEN NEW.pin='bad' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                           "CREATE TRIGGER refuse_team BEFORE INSERT ON GroupTeam WHEN NEW.teamID='bad' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    ASSERT_TRUE(storage.insertGroup(makeGroup("stored")));
    GroupModel sale = makeGroup("sale");
    sale.groupType = 2;
    sale.teamID = "t1";
    ASSERT_TRUE(storage.insertGroup(sale));
    ASSERT_TRUE(storage.insertGroupMembers({makeMember("g1", "stored")}));
    ASSERT_TRUE(storage.insertGroupTeams({makeTeam(1, "stored", 1)}));

    // "bad" stands in the middle, so a valid row precedes the failure. The absence of "first" is
    // what tells a rollback from a plain stop.
    EXPECT_FALSE(storage.insertGroups({makeGroup("first"), makeGroup("bad"), makeGroup("third")}));
    EXPECT_FALSE(storage.groupExists("first"));
    EXPECT_FALSE(storage.insertGroupMembers({makeMember("g1", "first"), makeMember("g1", "bad")}));
    EXPECT_FALSE(storage.memberExists("g1", "first:im.waiter"));
    EXPECT_FALSE(storage.insertGroupTeams({makeTeam(1, "first", 2), makeTeam(1, "bad", 3)}));
    EXPECT_FALSE(storage.teamExists("first", 1));

    // Steps of one write: the delete of the old rows goes back with the failed insert.
    EXPECT_FALSE(storage.replaceGroupMembers("g1", {makeMember("g1", "first"), makeMember("g1", "bad")}));
    EXPECT_TRUE(storage.memberExists("g1", "stored:im.waiter"));
    EXPECT_FALSE(storage.replaceGroupTeams(1, {makeTeam(1, "bad", 1)}));
    EXPECT_TRUE(storage.teamExists("stored", 1));
    // The update of "stored" is valid by itself, yet it must not remain once the insert of "bad"
    // in the same call fails.
    GroupModel moved = makeGroup("stored");
    moved.teamID = "t1";
    EXPECT_FALSE(storage.saveTeamGroups("t1", {makeGroup("bad")}, {moved}));
    EXPECT_EQ(storage.groupWithPin("stored")->teamID, "");
    EXPECT_FALSE(storage.replaceSaleSubGroups("t1", {makeGroup("bad")}));
    EXPECT_TRUE(storage.groupExists("sale")) << "the team's sale groups stay";
}
