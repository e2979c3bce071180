/*
 * Exercises the member and team rows of the same store, then the behaviour of the whole store once
 * it is closed. Members are addressed by group pin plus a key of the form pin:app, teams by type
 * plus id, and the tests check that both parts of such a key count. As with groups, rows are
 * inserted, changed by one operation and read back through another. The last test closes the
 * database, calls the operations one by one and reopens it to see that the stored group survived.
 */
#include "GroupTestSupport.h"

#include <gtest/gtest.h>

using namespace grouptest;

TEST_F(GroupStorageTest, MemberListsPutAdministratorsFirst)
{
    ASSERT_TRUE(storage.insertGroupMembers({makeMember("g1", "carol", 0), makeMember("g1", "bob", 2), makeMember("g1", "alice", 0),
                                            makeMember("g1", "dave", 1), makeMember("g2", "erin", 2)}));
    // The extra row must stay in front of the results, as membersOfGroup appends to the vector.
    std::vector<GroupMember> rows{makeMember("kept", "kept")};
    ASSERT_TRUE(storage.membersOfGroup("g1", rows));
    // Sorted by identity from high to low, bob with 2 and dave with 1, then by pin: alice precedes
    // carol although carol was inserted first. Erin belongs to g2.
    EXPECT_EQ(pinsOf(rows), (std::vector<std::string>{"kept", "bob", "dave", "alice", "carol"}));
    EXPECT_FALSE(storage.membersOfGroup("", rows));
}

TEST_F(GroupStorageTest, MemberSearchMatchesThePinLiterally)
{
    // shop_a and shopxa differ only at the underscore, so the keyword "p_a" would find both if "_"
    // acted as a wildcard. The shop_b member of g2 must not appear in a search of g1.
    ASSERT_TRUE(storage.insertGroupMembers({makeMember("g1", "shop_a", 0), makeMember("g1", "shopxa", 2),
                                            makeMember("g1", "buyer_7", 0), makeMember("g1", "50%buyer", 1),
                                            makeMember("g2", "shop_b", 0)}));
    struct SearchCase
    {
        const char* keyword;
        int limit;
        std::vector<std::string> pins;
    };
    // Results keep the order of the member list, so shopxa with identity 2 precedes shop_a. The
    // limit applies after sorting: with 1, only shopxa is left. A limit of 0 or -1 means no limit.
    const SearchCase cases[] = {
        {"shop", 0, {"shopxa", "shop_a"}},
        {"shop", 1, {"shopxa"}},
        {"SHOP", -1, {"shopxa", "shop_a"}},
        {"p_a", 0, {"shop_a"}},
        {"_", 0, {"buyer_7", "shop_a"}},
        {"0%b", 0, {"50%buyer"}},
        {"nobody", 0, {}},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.keyword);
        std::vector<GroupMember> rows;
        ASSERT_TRUE(storage.searchGroupMembers("g1", c.keyword, c.limit, rows));
        EXPECT_EQ(pinsOf(rows), c.pins);
    }
    std::vector<GroupMember> rows;
    // Differs from searchGroups, where an empty keyword lists the joined groups.
    EXPECT_FALSE(storage.searchGroupMembers("g1", "", 0, rows)) << "an empty keyword is the member list's work";
    EXPECT_FALSE(storage.searchGroupMembers("", "shop", 0, rows));
    EXPECT_TRUE(rows.empty());
}

TEST_F(GroupStorageTest, MemberRolesAndPresence)
{
    // The app and the key have to be changed together, since memberAppPin is a stored text of its
    // own. memberIdentity looks by pin alone and finds this row, whereas memberExists needs the
    // full key, so "boss:im.waiter" is a different member.
    GroupMember admin = makeMember("g1", "boss", 2);
    admin.app = "im.customer";
    admin.memberAppPin = "boss:im.customer";
    ASSERT_TRUE(storage.insertGroupMembers({admin, makeMember("g1", "helper", 1)}));
    EXPECT_EQ(storage.memberIdentity("g1", "boss"), 2);
    EXPECT_EQ(storage.memberIdentity("g1", "helper"), 1);
    // The 0 for a missing row equals the 0 of a stored ordinary member, so this result cannot
    // prove membership; memberExists can.
    EXPECT_EQ(storage.memberIdentity("g1", "stranger"), 0) << "no row: an ordinary member's role";
    EXPECT_EQ(storage.memberIdentity("g2", "boss"), 0);
    EXPECT_EQ(storage.memberIdentity("", "boss"), 0);
    EXPECT_TRUE(storage.memberExists("g1", "boss:im.customer"));
    EXPECT_FALSE(storage.memberExists("g1", "boss:im.waiter"));

    // The order of arguments is new identity, member key, group pin. The last two are both
    // strings, so the compiler would not notice a swap.
    ASSERT_TRUE(storage.updateMemberIdentity(0, "boss:im.customer", "g1"));
    EXPECT_EQ(storage.memberIdentity("g1", "boss"), 0);
    EXPECT_FALSE(storage.updateMemberIdentity(2, "", "g1"));
}

TEST_F(GroupStorageTest, MemberUpdatesByKeyWriteTheirColumnsOnly)
{
    const GroupMember stored = makeMember("g1", "m1", 1);
    ASSERT_TRUE(storage.insertGroupMembers({stored, makeMember("g1", "m2")}));
    GroupMember changed = stored;
    changed.nickname = "new alias";
    changed.nickname_qp = "newalias";
    changed.nickname_jp = "na";
    changed.banned = 1;
    changed.identity = 0;
    changed.gnamecard = "new card";

    // Builds the expected text from the original row plus one edit, so a column written beyond
    // that edit makes the comparison fail.
    auto only = [&](const std::function<void(GroupMember&)>& edit) {
        GroupMember expected = stored;
        edit(expected);
        return describe(expected);
    };
    // Reads the row by searching for its pin, which m2 and m3 do not match. With any count but one
    // it returns a text such as "rows: 0", which fails the comparison and shows the count instead
    // of indexing an empty vector.
    auto storedM1 = [&] {
        std::vector<GroupMember> rows;
        EXPECT_TRUE(storage.searchGroupMembers("g1", "m1", 0, rows));
        return rows.size() == 1 ? describe(rows[0]) : std::string("rows: ") + std::to_string(rows.size());
    };

    ASSERT_TRUE(storage.updateMemberNicknames(changed));
    EXPECT_EQ(storedM1(), only([&](GroupMember& e) {
                  e.nickname = changed.nickname;
                  e.nickname_qp = changed.nickname_qp;
                  e.nickname_jp = changed.nickname_jp;
              }));
    // Writes the original row back, so the nicknames changed above do not leak into the check of
    // updateMembersBanned. That call gets `changed` with its new card and identity too, but may
    // write only banned.
    ASSERT_TRUE(storage.updateGroupMembers({stored}));
    ASSERT_TRUE(storage.updateMembersBanned({changed}));
    EXPECT_EQ(storedM1(), only([](GroupMember& e) { e.banned = 1; }));
    ASSERT_TRUE(storage.updateGroupMembers({changed}));
    EXPECT_EQ(storedM1(), describe(changed));

    // Saving a stored pair updates its row; a new pair is inserted.
    GroupMember saved = stored;
    saved.nickname = "saved";
    ASSERT_TRUE(storage.saveGroupMember(saved));
    EXPECT_EQ(storedM1(), describe(saved));
    ASSERT_TRUE(storage.saveGroupMember(makeMember("g1", "m3")));
    EXPECT_TRUE(storage.memberExists("g1", "m3:im.waiter"));
    GroupMember keyless = stored;
    // Without a key there is no row to address, so the calls are refused and no member is
    // inserted.
    keyless.memberAppPin.clear();
    EXPECT_FALSE(storage.saveGroupMember(keyless));
    EXPECT_FALSE(storage.updateMemberNicknames(keyless));
    EXPECT_FALSE(storage.updateGroupMembers({}));
}

TEST_F(GroupStorageTest, ReplacingAMemberListAndRemovingMembers)
{
    ASSERT_TRUE(storage.insertGroupMembers({makeMember("g1", "old1"), makeMember("g1", "old2"), makeMember("g2", "other")}));
    // Only the rows of g1 give way to the new list; the member of g2 is checked below.
    ASSERT_TRUE(storage.replaceGroupMembers("g1", {makeMember("g1", "new1"), makeMember("g1", "new2")}));
    std::vector<GroupMember> rows;
    ASSERT_TRUE(storage.membersOfGroup("g1", rows));
    EXPECT_EQ(pinsOf(rows), (std::vector<std::string>{"new1", "new2"}));
    EXPECT_TRUE(storage.memberExists("g2", "other:im.waiter"));

    GroupMember marked = makeMember("g1", "marked");
    marked.removed = 1;
    ASSERT_TRUE(storage.insertGroupMembers({marked}));
    // Deletes by the removed mark, which insertGroupMembers stored as 1; new1 is unmarked and
    // stays.
    ASSERT_TRUE(storage.deleteRemovedMembers("g1"));
    EXPECT_FALSE(storage.memberExists("g1", "marked:im.waiter"));
    EXPECT_TRUE(storage.memberExists("g1", "new1:im.waiter"));

    ASSERT_TRUE(storage.deleteGroupMember("g1", "new1:im.waiter"));
    EXPECT_FALSE(storage.memberExists("g1", "new1:im.waiter"));
    // An unknown key does not fail the call, while an empty list of keys does.
    ASSERT_TRUE(storage.deleteGroupMembers("g1", {"new2:im.waiter", "never:im.waiter"}));
    rows.clear();
    ASSERT_TRUE(storage.membersOfGroup("g1", rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(storage.deleteGroupMembers("g1", {}));
    EXPECT_FALSE(storage.deleteGroupMember("", "x"));
}

TEST_F(GroupStorageTest, AFailingMemberDeleteKeepsEveryMember)
{
    ASSERT_TRUE(storage.insertGroupMembers({makeMember("g1", "a"), makeMember("g1", "guarded"), makeMember("g1", "c")}));
    // The guarded member sits in the middle of the list, with a valid key before it. "a" must be
    // present afterwards, so a delete that stopped half way without a rollback would be caught.
    exec(storage.handle(), "CREATE TRIGGER guard BEFORE DELETE ON GroupMember WHEN OLD.pin='guarded' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_FALSE(storage.deleteGroupMembers("g1", {"a:im.waiter", "guarded:im.waiter", "c:im.waiter"}));
    std::vector<GroupMember> rows;
    ASSERT_TRUE(storage.membersOfGroup("g1", rows));
    EXPECT_EQ(pinsOf(rows), (std::vector<std::string>{"a", "c", "guarded"}));
    // The trigger is still in place. No group row g1 was inserted in this test, so the false comes
    // from the refused member delete: deleteGroup reports that failure as its own.
    EXPECT_FALSE(storage.deleteGroup("g1")) << "the group's members cannot all go";
}

TEST_F(GroupStorageTest, TeamListsAndSequence)
{
    EXPECT_EQ(storage.maxTeamSeq(), 0);
    // The sequence numbers are out of insertion order, and the type 3 team has the highest one, 9.
    ASSERT_TRUE(storage.insertGroupTeams({makeTeam(1, "t3", 3), makeTeam(1, "t1", 1), makeTeam(2, "s2", 2), makeTeam(3, "x", 9)}));
    std::vector<GroupTeam> rows;
    ASSERT_TRUE(storage.teamsWithType(1, rows));
    EXPECT_EQ(idsOf(rows), (std::vector<std::string>{"t1", "t3"}));
    rows.clear();
    ASSERT_TRUE(storage.allTeams(rows));
    // Both types are merged into one order by sequence, 1, 2, 3, not grouped by type.
    EXPECT_EQ(idsOf(rows), (std::vector<std::string>{"t1", "s2", "t3"})) << "types 1 and 2 only";
    // The maximum also counts type 3, which allTeams leaves out. It drops once that team is
    // deleted, which is why 8 is expected further down.
    EXPECT_EQ(storage.maxTeamSeq(), 9);

    ASSERT_TRUE(storage.deleteTeamsWithType(3));
    ASSERT_TRUE(storage.updateTeamName("renamed", "t1", 1));
    ASSERT_TRUE(storage.updateTeamVer(77, "t1", 1));
    auto t1 = storage.teamWithID("t1", 1);
    ASSERT_TRUE(t1);
    // Rebuilt from the inserted values with two edits, which shows that the name and version
    // updates left the sequence alone.
    GroupTeam expected = makeTeam(1, "t1", 1);
    expected.teamName = "renamed";
    expected.teamVer = 77;
    EXPECT_EQ(describe(*t1), describe(expected));
    EXPECT_FALSE(storage.teamWithID("t1", 2)) << "a team is found by type and id";
    EXPECT_FALSE(storage.updateTeamName("", "t1", 1));

    ASSERT_TRUE(storage.markTeamsRemoved(1));
    // Marking sets a flag and deletes nothing: t3 can still be read by id, and allTeams still
    // lists it at the end of this test.
    EXPECT_EQ(storage.teamWithID("t3", 1)->removed, 1);
    EXPECT_EQ(storage.teamWithID("s2", 2)->removed, 0);

    GroupTeam saved = makeTeam(2, "s2", 5);
    saved.teamName = "saved";
    ASSERT_TRUE(storage.saveGroupTeam(saved));
    EXPECT_EQ(describe(*storage.teamWithID("s2", 2)), describe(saved));
    ASSERT_TRUE(storage.saveGroupTeam(makeTeam(2, "s9", 6)));
    EXPECT_TRUE(storage.teamExists("s9", 2));
    ASSERT_TRUE(storage.updateGroupTeams({makeTeam(2, "s9", 8)}));
    EXPECT_EQ(storage.maxTeamSeq(), 8);

    // Teams are matched by type and id; the sequence 0 given here differs from the stored 8 and 1
    // and does not matter.
    ASSERT_TRUE(storage.deleteGroupTeams({makeTeam(2, "s9", 0), makeTeam(1, "t1", 0)}));
    ASSERT_TRUE(storage.deleteGroupTeam("s2", 2));
    rows.clear();
    ASSERT_TRUE(storage.allTeams(rows));
    EXPECT_EQ(idsOf(rows), std::vector<std::string>{"t3"});
}

TEST_F(GroupStorageTest, ReplacingTheTeamsOfAType)
{
    GroupModel ordinary = makeGroup("ordinary");
    ordinary.teamID = "t1";
    GroupModel sale = makeGroup("sale");
    sale.groupType = 2;
    sale.teamID = "s1";
    ASSERT_TRUE(storage.insertGroups({ordinary, sale}));
    ASSERT_TRUE(storage.insertGroupTeams({makeTeam(1, "t1", 1), makeTeam(2, "s1", 1), makeTeam(2, "s2", 2)}));

    // With teams, the type's teams are replaced and its groups stay.
    ASSERT_TRUE(storage.replaceGroupTeams(2, {makeTeam(2, "s3", 2)}));
    std::vector<GroupTeam> rows;
    ASSERT_TRUE(storage.allTeams(rows));
    EXPECT_EQ(idsOf(rows), (std::vector<std::string>{"t1", "s3"}));
    // The sale group still names team s1, which is gone now, so a group can outlive its team after
    // such a replacement.
    EXPECT_TRUE(storage.groupExists("sale"));

    // Without teams, the groups of the same type go too.
    ASSERT_TRUE(storage.replaceGroupTeams(2, {}));
    rows.clear();
    ASSERT_TRUE(storage.allTeams(rows));
    EXPECT_EQ(idsOf(rows), std::vector<std::string>{"t1"});
    // The team type selects the groups by their groupType: 2 removes "sale", while "ordinary" with
    // type 1 stays.
    EXPECT_FALSE(storage.groupExists("sale"));
    EXPECT_TRUE(storage.groupExists("ordinary"));
}

// Every operation of a closed store answers its failure value and touches nothing.
TEST_F(GroupStorageTest, AClosedStoreAnswersItsFailureValues)
{
    ASSERT_TRUE(storage.insertGroup(makeGroup("g1")));
    ASSERT_TRUE(storage.closeDatabase());
    // The arguments would pass the checks for empty pins, keys and ids, so the refusals below come
    // from the closed database and not from the input.
    const GroupModel g = makeGroup("g1");
    const GroupMember m = makeMember("g1", "m");
    const GroupTeam t = makeTeam(1, "t1", 1);
    std::vector<GroupModel> groups;
    std::vector<GroupMember> members;
    std::vector<GroupTeam> teams;
    group::GroupStorage& s = storage;
    // Reduces each operation to a bool where false is the failure value. Optional-like results are
    // tested for content, and memberIdentity and maxTeamSeq are compared with 0, their answer on
    // failure. The lambdas refer to the locals above and run only in the loop, where the name
    // identifies a failing entry. An operation added to the store needs its own entry here.
    const std::pair<const char*, std::function<bool()>> answers[] = {
        {"groupWithPin", [&] { return bool(s.groupWithPin("g1")); }},
        {"groupBriefWithPin", [&] { return bool(s.groupBriefWithPin("g1")); }},
        {"groupVersionsWithPin", [&] { return bool(s.groupVersionsWithPin("g1")); }},
        {"groupExists", [&] { return s.groupExists("g1"); }},
        {"groupsOfTeam", [&] { return s.groupsOfTeam(1, "t1", groups); }},
        {"groupsInTeams", [&] { return s.groupsInTeams(groups); }},
        {"groupMapInTeams", [&] { return bool(s.groupMapInTeams()); }},
        {"searchGroups", [&] { return s.searchGroups("g", 0, groups); }},
        {"insertGroup", [&] { return s.insertGroup(g); }},
        {"insertGroups", [&] { return s.insertGroups({g}); }},
        {"saveGroup", [&] { return s.saveGroup(g); }},
        {"updateGroup", [&] { return s.updateGroup(g); }},
        {"updateGroups", [&] { return s.updateGroups({g}); }},
        {"updateGroupBanned", [&] { return s.updateGroupBanned(g); }},
        {"updateGroupOwner", [&] { return s.updateGroupOwner(g); }},
        {"updateGroupTeamID", [&] { return s.updateGroupTeamID(g); }},
        {"updateGroupsTeamID", [&] { return s.updateGroupsTeamID({g}); }},
        {"updateGroupInfo", [&] { return s.updateGroupInfo(g); }},
        {"updateGroupInfos", [&] { return s.updateGroupInfos({g}); }},
        {"updateGroupVersions", [&] { return s.updateGroupVersions(g); }},
        {"resetGroupVersions", [&] { return s.resetGroupVersions("g1"); }},
        {"clearGroupsTeam", [&] { return s.clearGroupsTeam(1, "t1"); }},
        {"deleteGroup", [&] { return s.deleteGroup("g1"); }},
        {"saveTeamGroups", [&] { return s.saveTeamGroups("t1", {g}, {g}); }},
        {"replaceSaleSubGroups", [&] { return s.replaceSaleSubGroups("t1", {g}); }},
        {"membersOfGroup", [&] { return s.membersOfGroup("g1", members); }},
        {"searchGroupMembers", [&] { return s.searchGroupMembers("g1", "m", 0, members); }},
        {"memberIdentity", [&] { return s.memberIdentity("g1", "m") != 0; }},
        {"memberExists", [&] { return s.memberExists("g1", "m:im.waiter"); }},
        {"hasAdministrator", [&] { return s.hasAdministrator("g1"); }},
        {"insertGroupMembers", [&] { return s.insertGroupMembers({m}); }},
        {"saveGroupMember", [&] { return s.saveGroupMember(m); }},
        {"replaceGroupMembers", [&] { return s.replaceGroupMembers("g1", {m}); }},
        {"updateGroupMembers", [&] { return s.updateGroupMembers({m}); }},
        {"updateMembersBanned", [&] { return s.updateMembersBanned({m}); }},
        {"updateMemberIdentity", [&] { return s.updateMemberIdentity(1, "m:im.waiter", "g1"); }},
        {"updateMemberNicknames", [&] { return s.updateMemberNicknames(m); }},
        {"deleteGroupMember", [&] { return s.deleteGroupMember("g1", "m:im.waiter"); }},
        {"deleteGroupMembers", [&] { return s.deleteGroupMembers("g1", {"m:im.waiter"}); }},
        {"deleteRemovedMembers", [&] { return s.deleteRemovedMembers("g1"); }},
        {"teamWithID", [&] { return bool(s.teamWithID("t1", 1)); }},
        {"teamExists", [&] { return s.teamExists("t1", 1); }},
        {"teamsWithType", [&] { return s.teamsWithType(1, teams); }},
        {"allTeams", [&] { return s.allTeams(teams); }},
        {"queryTeamsWithoutVersion", [&] { return s.queryTeamsWithoutVersion(1, teams); }},
        {"maxTeamSeq", [&] { return s.maxTeamSeq() != 0; }},
        {"insertGroupTeams", [&] { return s.insertGroupTeams({t}); }},
        {"saveGroupTeam", [&] { return s.saveGroupTeam(t); }},
        {"updateGroupTeam", [&] { return s.updateGroupTeam(t); }},
        {"updateGroupTeams", [&] { return s.updateGroupTeams({t}); }},
        {"updateTeamName", [&] { return s.updateTeamName("n", "t1", 1); }},
        {"updateTeamVer", [&] { return s.updateTeamVer(1, "t1", 1); }},
        {"markTeamsRemoved", [&] { return s.markTeamsRemoved(1); }},
        {"deleteGroupTeam", [&] { return s.deleteGroupTeam("t1", 1); }},
        {"deleteGroupTeams", [&] { return s.deleteGroupTeams({t}); }},
        {"deleteTeamsWithType", [&] { return s.deleteTeamsWithType(1); }},
        {"replaceGroupTeams", [&] { return s.replaceGroupTeams(1, {}); }},
        {"setValueWithKey", [&] { return s.setValueWithKey("k", "v"); }},
    };
    for (const auto& answer : answers)
        EXPECT_FALSE(answer.second()) << answer.first;
    // A failing read must also leave the caller's vectors as they were.
    EXPECT_TRUE(groups.empty() && members.empty() && teams.empty());

    // Reopens the store to look at the rows. Had one of the calls reached the database,
    // deleteGroup("g1") or the empty replaceGroupTeams(1, {}), which also removes the type 1
    // groups, could have taken this group.
    ASSERT_TRUE(storage.openDatabaseWithPath(userFolder(), "shop_agent01"));
    EXPECT_TRUE(storage.groupExists("g1")) << "nothing was deleted while closed";
}
