// The rows of contacts.db: searches, joins, batches and the rules of each write.
#include "StorageTestSupport.h"

#include "common/SqlRows.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <map>

using usertest::ContactsStoreTest;
using usertest::failWritesOf;
using usertest::rowsOf;
using usertest::statusOf;
using usertest::userOf;

namespace {

// Keeps the order of the rows and any repeats, so comparing its result with an expected list
// checks the sorting and the row count as well as the pins.
std::vector<std::string> pinsOf(const std::vector<UserModel>& users)
{
    std::vector<std::string> pins;
    for (const UserModel& user : users)
        pins.push_back(user.pin);
    return pins;
}

// Flattens each row to kind/parent/pin/name/status, so one string comparison covers five columns.
// An empty parent leaves two slashes side by side: a root group reads "1//1/Service/6".
std::vector<std::string> membersOf(const std::vector<OrgModel>& orgs)
{
    std::vector<std::string> texts;
    for (const OrgModel& org : orgs)
        texts.push_back(std::to_string(org.orgKind) + "/" + org.parentID + "/" + org.orgPin + "/" + org.orgName + "/" +
                        std::to_string(org.status));
    return texts;
}

// Leaves the application fields and the status as the model sets them; the tree tests get their
// status from the query, not from what is stored here.
OrgModel group(const std::string& id, const std::string& parent, const std::string& name)
{
    OrgModel org;
    org.orgKind = 1;
    org.orgPin = id;
    org.parentID = parent;
    org.orgName = name;
    return org;
}

// The appPin is built as pin, colon, application, the same form that keys users and presences, so
// a member can be matched with its stored card and presence.
OrgModel member(const std::string& pin, const std::string& parent, const std::string& name)
{
    OrgModel org;
    org.orgKind = 10;
    org.orgPin = pin;
    org.parentID = parent;
    org.appID = kOrgMemberApp;
    org.appPin = pin + ":" + kOrgMemberApp;
    org.orgName = name;
    return org;
}

// An empty pin also leaves the appPin empty instead of ":im.customer", so a record made without an
// applicant has no usable key at all. The status starts at 1, which lets a later change to 2 be
// seen.
ApplyRosterModel application(u64 id, const std::string& pin, int applyType, int isRead)
{
    ApplyRosterModel apply;
    apply.applyID = id;
    apply.applyType = applyType;
    apply.app = "im.customer";
    apply.pin = pin;
    apply.appPin = pin.empty() ? std::string() : pin + ":im.customer";
    apply.isRead = isRead;
    apply.status = 1;
    return apply;
}

// The version defaults to 0, which the store lists as unversioned. Type and id together tell
// labels apart, so tests can give the same id twice under different types.
ContactsTeam team(const std::string& id, int seq, u64 version = 0, int type = 1)
{
    ContactsTeam label;
    label.teamType = type;
    label.teamID = id;
    label.teamName = "Label " + id;
    label.seq = seq;
    label.teamVer = version;
    return label;
}

} // namespace

// --- Users ---------------------------------------------------------------------------------

TEST_F(ContactsStoreTest, CustomersAreSearchedByEveryNameWithinTheirApplication)
{
    // Users 1 to 7 each carry the searched text in a different column, so a column dropped from
    // the search loses one particular pin. The times rise with the index, which makes the
    // newest-first order predictable.
    std::vector<UserModel> users;
    for (int i = 0; i < 8; ++i)
        users.push_back(userOf("buyer" + std::to_string(i), "im.customer", 100 + u64(i)));
    users[1].nickname = "Harbour";
    users[2].nickname_qp = "zhangsan";
    users[3].namecard = "Harbourmaster";
    users[4].namecard_qp = "lisi";
    users[5].userName = "harbour-pin";
    users[6].shopName = "Harbour Books";
    // The pin, the real pin and the appPin change together, because the appPin is the key of the
    // row and is made from the pin.
    users[7].pin = users[7].realPin = "harbour7";
    users[7].appPin = "harbour7:im.customer";
    users.push_back(userOf("harbour8", "vi.ridiru", 200)); // another application
    users.push_back(userOf("harbour9", "shop.customer", 50)); // the app ends with "customer"
    // The waiter has the latest time, 300, and a matching nickname. It therefore leads every
    // "harbour" result within its application unless the case excludes it.
    users.push_back(userOf("waiter", "im.customer", 300));
    users.back().nickname = "Harbour agent";
    ASSERT_TRUE(storage.saveUserModels(users));

    // A limit of 0 or below means no limit: the cases with 0 and -1 both return every match. The
    // pins are compared in order.
    struct Case
    {
        const char* app;
        const char* key;
        int limit;
        const char* exclude;
        std::vector<std::string> pins;
    };
    // For "harbour" the times are 107, 106, 105, 103 and 101, giving harbour7, buyer6, buyer5,
    // buyer3, buyer1. Buyers 2 and 4 hold only "zhangsan" and "lisi" and stay out. With a limit of
    // 2 and nobody excluded, the waiter at 300 takes the first place and harbour7 the second.
    const Case cases[] = {
        // Newest first; every searched column; the excluded pin never shows.
        {"im.customer", "harbour", 0, "waiter", {"harbour7", "buyer6", "buyer5", "buyer3", "buyer1"}},
        {"im.customer", "harbour", 2, "", {"waiter", "harbour7"}},
        {"im.customer", "harbour", -1, "", {"waiter", "harbour7", "buyer6", "buyer5", "buyer3", "buyer1"}},
        {"im.customer", "zhang", 0, "", {"buyer2"}},
        {"im.customer", "lisi", 0, "", {"buyer4"}},
        {"customer", "harbour9", 0, "", {"harbour9"}},
        {"im.customer", "harbour9", 0, "", {}},
        {"vi.ridiru", "", 0, "", {"harbour8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.app) + " " + c.key + " " + std::to_string(c.limit));
        std::vector<UserModel> found;
        ASSERT_TRUE(storage.searchUsers(c.app, c.key, c.limit, c.exclude, found));
        EXPECT_EQ(c.pins, pinsOf(found));
    }

    // The longer key matches only the remark name of buyer3. Its nickname must come back unchanged
    // beside it, since the search returns the columns as stored and does not merge the names.
    std::vector<UserModel> found;
    ASSERT_TRUE(storage.searchUsers("im.customer", "Harbourmaster", 0, "", found));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ("buyer3:im.customer", found[0].appPin);
    EXPECT_EQ("Harbourmaster", found[0].namecard);
    EXPECT_EQ("Nick buyer3", found[0].nickname);
    EXPECT_TRUE(found[0].realPin.empty()) << "the search reads its seven columns only";
}

// Each special character of an SQL LIKE pattern has a near twin in the data: "50%" beside "500",
// "5_0" beside "510", a backslash beside an x. If the key reached the pattern unescaped, the twin
// would be found too.
TEST_F(ContactsStoreTest, SearchKeysMatchLiterally)
{
    std::vector<UserModel> users;
    for (const char* pin : {"50%", "500", "5_0", "510", "back\\slash", "backxslash"})
        users.push_back(userOf(pin, "im.customer"));
    // The same trap for the application text: an underscore taken as a wildcard would let
    // "im_customer" match "imxcustomer" and return odder as well.
    users.push_back(userOf("odd", "im_customer"));
    users.push_back(userOf("odder", "imxcustomer"));
    ASSERT_TRUE(storage.saveUserModels(users));
    const std::pair<const char*, std::vector<std::string>> keys[] = {
        {"50%", {"50%"}}, {"5_", {"5_0"}}, {"\\", {"back\\slash"}}, {"%", {"50%"}}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.first);
        std::vector<UserModel> found;
        ASSERT_TRUE(storage.searchUsers("im.customer", key.first, 0, "", found));
        EXPECT_EQ(key.second, pinsOf(found));
    }
    std::vector<UserModel> found;
    ASSERT_TRUE(storage.searchUsers("im_customer", "", 0, "", found));
    EXPECT_EQ(std::vector<std::string>{"odd"}, pinsOf(found)) << "the application text is literal too";
    found.clear();
    // The list by application builds its own match on the application text, so the literal rule is
    // checked for it separately from the search.
    ASSERT_TRUE(storage.usersOfApp("im_customer", 0, found));
    EXPECT_EQ(std::vector<std::string>{"odd"}, pinsOf(found));
}

// The users held in memory answer every search as the stored statement does, across
// the writes of this connection (rolled back ones included) and another's.
TEST_F(ContactsStoreTest, TheSearchInMemoryAnswersAsTheStoredStatement)
{
    // Gives every user an avatar address of its own, so that a row mixed up with another shows in
    // the comparison of texts below.
    auto user = [](const std::string& pin, const std::string& app, u64 time) {
        UserModel made = userOf(pin, app, time);
        made.avatar = "https://a/" + pin + ".png";
        return made;
    };
    // The index modulo 4 puts three buyers on each time from 100 to 103; buyers 1, 5 and 9 share
    // 101. Both searches must break such ties the same way, or a limit would cut off different
    // rows.
    std::vector<UserModel> users;
    for (int i = 0; i < 12; ++i)
        users.push_back(user("buyer" + std::to_string(i), "im.customer", 100 + u64(i % 4))); // ties
    users[1].nickname = "Harbour";
    users[2].nickname_qp = "zhangsan";
    users[2].nickname = "张三";
    users[3].namecard = "李四老板";
    users[3].namecard_qp = "lisilaoban";
    users[3].teamID = "7";
    users[4].userName = "HARBOUR-pin";
    users[5].shopName = "Harbour Books";
    // An accented capital beside ASCII names shows how far matching without case reaches, and the
    // next nickname holds all three pattern characters at once.
    users[6].nickname = "Éclair";
    users[7].nickname = "50%_off\\";
    users.push_back(user("waiter", "im.customer", 300));
    // The upper-case ending brings the comparison of application texts under test too, not just
    // that of names.
    users.push_back(user("seller", "shop.CUSTOMER", 100));
    users.push_back(user("colleague", "vi.ridiru", 500));
    ASSERT_TRUE(storage.saveUserModels(users));

    // Four applications, nineteen keys, five limits and three exclusions make 1140 searches of
    // each kind at every step. The empty application and the empty key are included on purpose, as
    // they are the widest matches.
    const char* const apps[] = {"customer", "im.customer", "vi.ridiru", ""};
    const char* const keys[] = {"",  "harbour", "HARBOUR", "Harbour Books", "张", "三", "李四", "zhang", "lisi",
                                "books", "buyer1", "colleague", "é", "É", "%", "_", "\\", "%_", "nobody"};
    const int limits[] = {0, 1, 3, 100, -1};
    const char* const excluded[] = {"", "waiter", "buyer1"};
    // Joins the seven columns a search fills. The time is not among them; a wrong time would show
    // only through the order of the rows.
    auto texts = [](const std::vector<UserModel>& found) {
        std::vector<std::string> rows;
        for (const UserModel& u : found)
            rows.push_back(u.appPin + "|" + u.app + "|" + u.pin + "|" + u.nickname + "|" + u.avatar + "|" +
                           u.namecard + "|" + u.teamID);
        return rows;
    };
    // Every search of the table; the count of rows found, so that no step is empty.
    auto expectSameAnswers = [&](const std::string& step) {
        SCOPED_TRACE(step);
        std::size_t rows = 0;
        for (const char* app : apps) {
            for (const char* key : keys) {
                for (int limit : limits) {
                    for (const char* exclude : excluded) {
                        SCOPED_TRACE(std::string(app) + " '" + key + "' " + std::to_string(limit) + " " + exclude);
                        std::vector<UserModel> inMemory;
                        std::vector<UserModel> stored;
                        // EXPECT is used here and not ASSERT, because a failing ASSERT returns
                        // without a value and cannot stand in a lambda that returns a count.
                        EXPECT_TRUE(storage.searchUsers(app, key, limit, exclude, inMemory));
                        EXPECT_TRUE(storage.searchStoredUsers(app, key, limit, exclude, stored));
                        EXPECT_EQ(texts(stored), texts(inMemory));
                        rows += inMemory.size();
                    }
                }
            }
        }
        return rows;
    };
    // Searches by the ending "customer", without limit or exclusion, so the results cover several
    // applications but leave out the colleague under vi.ridiru.
    auto pinsFor = [&](const std::string& key) {
        std::vector<UserModel> found;
        EXPECT_TRUE(storage.searchUsers("customer", key, 0, "", found));
        return pinsOf(found);
    };

    EXPECT_GT(expectSameAnswers("stored"), 0u);
    // Buyers 1 and 5 both have the time 101 and come in the order they were stored; buyer4 follows
    // with 100. They match by nickname, shop name and user name in turn.
    EXPECT_EQ((std::vector<std::string>{"buyer1", "buyer5", "buyer4"}), pinsFor("harbour")) << "ties in stored order";
    EXPECT_EQ(std::vector<std::string>{"buyer2"}, pinsFor("张"));
    EXPECT_EQ(std::vector<std::string>{"buyer6"}, pinsFor("É"));
    EXPECT_TRUE(pinsFor("é").empty()) << "only ASCII letters match without case";

    // Adds, edits and removals of this connection.
    UserModel added = user("harbourmaster", "im.customer", 103);
    added.nickname = "Harbour master";
    // The searches above have already run, so these rows arrive after the users were first read
    // into memory. The user "late" has the time 1 and exists only to be removed by the deletion
    // below.
    ASSERT_TRUE(storage.saveUserModels({added, user("late", "im.customer", 1)}));
    // Starts from the saved record, so only the nickname and the time differ. The new name must be
    // found and the old one must no longer match.
    UserModel renamed = users[1];
    renamed.nickname = "Quay";
    renamed.lastTimestamp = 400;
    ASSERT_TRUE(storage.updateUserBase(renamed));
    // The label protects buyer5 from the deletion below: its time, 101, lies under the bound of
    // 102, but users with a label are kept.
    UserModel labelled = users[5];
    labelled.teamID = "7";
    labelled.namecard = "港口";
    ASSERT_TRUE(storage.updateUserTeams({labelled}));
    // Moves buyer0 from time 100 to 450 before the deletion, so it survives by its new time.
    // Running this update after deleteUsers would find no row left to change.
    UserModel newer = users[0];
    newer.lastTimestamp = 450;
    ASSERT_TRUE(storage.updateLastTimestamps({newer}));
    ASSERT_TRUE(storage.deleteUsers(102)); // buyers 4, 8 and 9, "late" and the seller
    EXPECT_GT(expectSameAnswers("written"), 0u);
    // buyer1 has been renamed and buyer4 deleted, which leaves the new user at 103 and buyer5 at
    // 101.
    EXPECT_EQ((std::vector<std::string>{"harbourmaster", "buyer5"}), pinsFor("harbour"));
    EXPECT_EQ(std::vector<std::string>{"buyer1"}, pinsFor("quay"));
    EXPECT_EQ(std::vector<std::string>{"buyer5"}, pinsFor("港"));
    // Clearing a label also empties the remark name of its users, which is why the key that found
    // buyer5 a moment ago now finds nobody.
    ASSERT_TRUE(storage.clearTeamUsers("7"));
    EXPECT_TRUE(pinsFor("港").empty());
    EXPECT_GT(expectSameAnswers("label cleared"), 0u);

    // A transaction rolled back leaves what was stored.
    UserModel undone = users[3];
    undone.nickname = "Undone";
    // The update has to come first in the expression: it runs, and only then does the false result
    // make transact roll back. With the operands swapped, nothing would be written and the
    // rollback would go untested.
    EXPECT_FALSE(storage.transact([&] { return storage.updateUserBase(undone) && false; }));
    EXPECT_TRUE(pinsFor("undone").empty());
    EXPECT_GT(expectSameAnswers("rolled back"), 0u);

    // Another connection's writes, NULL columns among them.
    usertest::runSql(path, "UPDATE UserModel SET userName = NULL, shopName = NULL WHERE pin = 'buyer5';"
                           "UPDATE UserModel SET lastTimestamp = NULL WHERE pin IN ('buyer3', 'buyer10');"
                           "UPDATE UserModel SET nickname = 'Ferry' WHERE pin = 'buyer7';"
                           "INSERT INTO UserModel (appPin, app, pin, nickname) VALUES"
                           " ('nulls:im.customer', 'im.customer', 'nulls', NULL),"
                           " ('nothing:im.customer', 'im.customer', NULL, NULL);");
    // buyer7 was last known in memory by the nickname "50%_off\". Finding it as "ferry" shows that
    // a write made through another connection is noticed by the next search.
    EXPECT_EQ(std::vector<std::string>{"buyer7"}, pinsFor("ferry"));
    // Also compares rows whose time, names or even pin are NULL, where reading NULL as zero or as
    // empty text could change a match or its place in the order.
    EXPECT_GT(expectSameAnswers("another connection"), 0u);
}

// Three reads of the same row fill different sets of columns. A field outside the set keeps the
// default of the model, so callers must not take an empty field from a brief read as the stored
// value.
TEST_F(ContactsStoreTest, UserReadsTakeTheirColumns)
{
    UserModel full = userOf("buyer1", "im.customer", 7, "3");
    full.intro = "signature";
    full.nickname_qp = "nick buyer1";
    full.namecard = "Card";
    full.userName = "customer-pin";
    full.maskFlag = 1;
    // Wraps to 2^64 - 5, which needs the top bit. SQLite integers are signed, so this checks that
    // the value survives being stored as a negative number and read back.
    full.encourage = u64(-5);
    full.lastDownTime = 8;
    full.transientFlag = 9;
    ASSERT_TRUE(storage.saveUserModel(full));
    // The single save only inserts and fails on an existing key, whereas the batch save of users
    // rewrites a row that is already there.
    EXPECT_FALSE(storage.saveUserModel(full)) << "a user is stored once";
    EXPECT_FALSE(storage.saveUserModel(userOf("", "")));

    auto brief = storage.userModel("buyer1:im.customer");
    ASSERT_TRUE(brief);
    EXPECT_EQ("Card", brief->namecard);
    EXPECT_EQ("customer-pin", brief->userName);
    EXPECT_EQ(1, brief->maskFlag);
    EXPECT_EQ(u64(-5), brief->encourage);
    EXPECT_EQ(8u, brief->lastDownTime);
    EXPECT_TRUE(brief->intro.empty()) << "not among the 17 columns";
    EXPECT_TRUE(brief->nickname_qp.empty());
    EXPECT_EQ(0, brief->transientFlag);

    auto whole = storage.fullUserModel("buyer1:im.customer");
    ASSERT_TRUE(whole);
    EXPECT_EQ("signature", whole->intro);
    EXPECT_EQ("nick buyer1", whole->nickname_qp);
    EXPECT_FALSE(storage.fullUserModel(""));
    EXPECT_FALSE(storage.userModel("nobody:im.customer"));

    // The application is matched by its ending, so "customer" finds a user stored under
    // "im.customer".
    std::vector<UserModel> apps;
    ASSERT_TRUE(storage.usersOfApp("customer", 0, apps));
    ASSERT_EQ(1u, apps.size());
    EXPECT_EQ("Card", apps[0].namecard);
    EXPECT_TRUE(apps[0].teamID.empty()) << "not among the eight columns";
}

// The fourth argument of userOf is the label id. User c has none and user d has "1", so each list
// below can be told apart by who is missing from it.
TEST_F(ContactsStoreTest, UserListsAndTheUserMap)
{
    ASSERT_TRUE(storage.saveUserModels({userOf("b", "im.customer", 1, "2"), userOf("a", "im.customer", 1, "9"),
                                        userOf("c", "im.customer", 1), userOf("d", "im.customer", 1, "1")}));
    // Without a nickname and without a label this user is stored like any other, but it does not
    // appear in the map.
    UserModel nameless = userOf("e", "im.customer");
    nameless.nickname.clear();
    ASSERT_TRUE(storage.saveUserModel(nameless));

    std::vector<UserModel> list;
    ASSERT_TRUE(storage.teamedUsers(list));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "d"}), pinsOf(list));
    list.clear();
    ASSERT_TRUE(storage.teamUsers("2", list));
    EXPECT_EQ((std::vector<std::string>{"b"}), pinsOf(list));
    // An empty label id is refused instead of being read as a request for the users without a
    // label.
    EXPECT_FALSE(storage.teamUsers("", list));
    list.clear();
    // Ordered by label the users run 9, 2, 1 and then those without one. The limit of 2 is applied
    // after sorting and so keeps a and b.
    ASSERT_TRUE(storage.usersOfApp("im.customer", 2, list));
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), pinsOf(list)) << "teamID descending, then the limit";

    std::unique_ptr<user::UserStorage::UserMap> users = storage.userMap();
    ASSERT_TRUE(users);
    // The map is keyed by appPin and walked in ascending key order, which the expected list
    // depends on.
    std::vector<std::string> keys;
    for (const auto& entry : *users)
        keys.push_back(entry.first + "=" + entry.second.teamID);
    EXPECT_EQ((std::vector<std::string>{"a:im.customer=9", "b:im.customer=2", "c:im.customer=",
                                        "d:im.customer=1"}),
              keys)
        << "a user with neither a name nor a label is left out";

    ASSERT_TRUE(storage.clearTeamUsers("2"));
    list.clear();
    ASSERT_TRUE(storage.teamedUsers(list));
    EXPECT_EQ((std::vector<std::string>{"a", "d"}), pinsOf(list));
    ASSERT_TRUE(storage.clearAllTeamUsers());
    list.clear();
    ASSERT_TRUE(storage.teamedUsers(list));
    EXPECT_TRUE(list.empty());
    // Clearing labels changes columns and removes nobody: c, which never had a label, and the
    // users that just lost theirs are all still stored.
    EXPECT_TRUE(storage.hasUserModel("c:im.customer"));
}

// One user stands on each side of every rule. Only "old" goes: 99 is below 100, it has no label
// and its time is not zero. "edge" at exactly 100 stays, "never" stays because its time is 0, and
// "contact" stays for its label despite the time 1.
TEST_F(ContactsStoreTest, OldUsersWithoutALabelAreDeleted)
{
    ASSERT_TRUE(storage.saveUserModels({userOf("never", "im.customer", 0), userOf("old", "im.customer", 99),
                                        userOf("edge", "im.customer", 100), userOf("new", "im.customer", 101),
                                        userOf("contact", "im.customer", 1, "7")}));
    // A bound of 0 is refused as a failure, not run as a deletion that happens to match nothing;
    // the count confirms that all five rows remain.
    EXPECT_FALSE(storage.deleteUsers(0));
    EXPECT_EQ(std::vector<std::string>{"5"}, rowsOf(path, "SELECT count(*) FROM UserModel"));
    ASSERT_TRUE(storage.deleteUsers(100));
    EXPECT_EQ((std::vector<std::string>{"contact", "edge", "never", "new"}),
              rowsOf(path, "SELECT pin FROM UserModel ORDER BY pin"));
}

// A batch holding a user twice, or a user already stored, still writes each user once.
TEST_F(ContactsStoreTest, BatchesStoreEachUserAndPresenceOnce)
{
    // This row exists before the batch, so the batch below has to rewrite one user and insert
    // another.
    ASSERT_TRUE(storage.saveUserModel(userOf("stored", "im.customer", 1)));
    UserModel first = userOf("twice", "im.customer", 2);
    UserModel second = userOf("twice", "im.customer", 3);
    second.nickname = "Later";
    UserModel again = userOf("stored", "im.customer", 4);
    again.nickname = "Renamed";
    // Within a batch the later record wins. "twice" ends with the values of the second record, 3
    // and "Later", although another user stands between the two.
    ASSERT_TRUE(storage.saveUserModels({first, again, second}));
    EXPECT_EQ((std::vector<std::string>{"stored|Renamed|4", "twice|Later|3"}),
              rowsOf(path, "SELECT pin, nickname, lastTimestamp FROM UserModel ORDER BY pin"));
    // An empty batch counts as a failure here, unlike replacing the organisation or reading
    // presences, where an empty list succeeds.
    EXPECT_FALSE(storage.saveUserModels({}));
    // One record without a key rejects the whole batch, so the valid user placed before it must
    // not be stored either.
    EXPECT_FALSE(storage.saveUserModels({userOf("fine", "im.customer"), userOf("", "")})) << "a user needs its key";
    EXPECT_FALSE(storage.hasUserModel("fine:im.customer"));

    ASSERT_TRUE(storage.saveUserStatus(statusOf("alice", 1)));
    // Covers both cases at once: alice is rewritten from 1 to 3, and bob, given twice, ends with
    // the later status 4.
    ASSERT_TRUE(storage.saveUserStatuses({statusOf("alice", 3), statusOf("bob", 1), statusOf("bob", 4)}));
    EXPECT_EQ((std::vector<std::string>{"alice|3", "bob|4"}),
              rowsOf(path, "SELECT pin, status FROM UserStatus ORDER BY pin"));
    EXPECT_FALSE(storage.saveUserStatus(statusOf("alice", 1))) << "a presence is stored once";
}

// Each update writes its own set of columns and leaves the rest alone. The changed record differs
// from the stored one in every column looked at, so a column written by the wrong update shows up
// at once.
TEST_F(ContactsStoreTest, UserUpdatesWriteTheirColumns)
{
    UserModel stored = userOf("buyer", "im.customer", 1, "7");
    stored.namecard = "Card";
    stored.intro = "kept";
    ASSERT_TRUE(storage.saveUserModel(stored));

    UserModel change = userOf("buyer", "im.customer", 50, "9");
    change.nickname = "New";
    change.avatar = "https://a/new.png";
    change.namecard = "Other";
    // An empty value is still written: the stored intro "kept" must become empty, not survive
    // because the new text is blank.
    change.intro = "";
    change.lastDownTime = 77;
    ASSERT_TRUE(storage.updateUserBase(change));
    // Read by position: the empty third field is the cleared intro, and the last three, 7, Card
    // and 0, are the stored label, remark and download time that this update must not touch.
    EXPECT_EQ(std::vector<std::string>{"New|https://a/new.png||50|7|Card|0"},
              rowsOf(path, "SELECT nickname, avatar, intro, lastTimestamp, teamID, namecard, lastDownTime"
                           " FROM UserModel"))
        << "the profile columns only (intro among them)";
    // This update carries the label and the remark name together, the next one the download time
    // alone.
    ASSERT_TRUE(storage.updateUserTeam(change));
    ASSERT_TRUE(storage.updateAvatarDownTime(change));
    EXPECT_EQ(std::vector<std::string>{"9|Other|77"}, rowsOf(path, "SELECT teamID, namecard, lastDownTime FROM UserModel"));
    change.teamID = "11";
    change.namecard = "ignored";
    // Writes the label only. The remark stays "Other" although the record passed in holds a
    // different one.
    ASSERT_TRUE(storage.updateUserTeamID(change));
    EXPECT_EQ(std::vector<std::string>{"11|Other"}, rowsOf(path, "SELECT teamID, namecard FROM UserModel"));
    EXPECT_FALSE(storage.updateUserModel(userOf("", "")));
    EXPECT_TRUE(storage.updateUserModel(userOf("absent", "im.customer"))) << "matching no row still ran";
}

// --- Batches that fail part-way ------------------------------------------------------------------

TEST(ContactsStoreBatchTest, ABatchFailingAtItsSecondRecordWritesNothing)
{
    using Store = user::UserStorage;
    // Builds the same two users in two states. An empty text gives nicknames "a" and "b", no label
    // and the time 5; "new" gives "newa" and "newb", the label "new" and the time 99. An update
    // that got through for the first user alone would therefore be visible.
    auto users = [](const std::string& change) {
        UserModel a = userOf("a", "im.customer", 5, "7");
        UserModel b = userOf("b", "im.customer", 5, "7");
        for (UserModel* user : {&a, &b}) {
            user->nickname = change + user->pin;
            user->teamID = change;
            user->lastTimestamp = change.empty() ? 5 : 99;
        }
        return std::vector<UserModel>{a, b};
    };
    auto statuses = [](int status) {
        return std::vector<UserStatus>{statusOf("a", status), statusOf("b", status)};
    };
    // Only the name varies between calls, which is enough to tell an updated label from the one
    // stored before.
    auto teams = [](const std::string& name) {
        std::vector<ContactsTeam> list{team("1", 1), team("2", 2)};
        for (ContactsTeam& label : list)
            label.teamName = name;
        return list;
    };
    // The value names the key of the second record, so the first one is accepted and there is
    // something to undo. Where before is null the batch starts on an empty table.
    struct Case
    {
        const char* name;
        const char* table;
        const char* column; // the second record's row is refused by this text column
        const char* value;
        std::function<void(Store&)> before;
        std::function<bool(Store&)> batch;
    };
    const Case cases[] = {
        {"saveUserModels", "UserModel", "appPin", "b:im.customer", nullptr,
         [&](Store& s) { return s.saveUserModels(users("new")); }},
        {"saveUserModels of stored users", "UserModel", "appPin", "b:im.customer",
         [&](Store& s) { s.saveUserModels(users("")); }, [&](Store& s) { return s.saveUserModels(users("new")); }},
        {"updateUserBases", "UserModel", "appPin", "b:im.customer", [&](Store& s) { s.saveUserModels(users("")); },
         [&](Store& s) { return s.updateUserBases(users("new")); }},
        {"updateUserTeams", "UserModel", "appPin", "b:im.customer", [&](Store& s) { s.saveUserModels(users("")); },
         [&](Store& s) { return s.updateUserTeams(users("new")); }},
        {"updateUserTeamIDs", "UserModel", "appPin", "b:im.customer", [&](Store& s) { s.saveUserModels(users("")); },
         [&](Store& s) { return s.updateUserTeamIDs(users("new")); }},
        {"updateLastTimestamps", "UserModel", "appPin", "b:im.customer",
         [&](Store& s) { s.saveUserModels(users("")); }, [&](Store& s) { return s.updateLastTimestamps(users("new")); }},
        {"saveUserStatuses", "UserStatus", "appPin", "b:vi.ridiru", nullptr,
         [&](Store& s) { return s.saveUserStatuses(statuses(1)); }},
        {"updateUserStatuses", "UserStatus", "appPin", "b:vi.ridiru", [&](Store& s) { s.saveUserStatuses(statuses(1)); },
         [&](Store& s) { return s.updateUserStatuses(statuses(3)); }},
        {"insertUserStatuses", "UserStatus", "appPin", "b:vi.ridiru", nullptr,
         [&](Store& s) { return s.insertUserStatuses(statuses(1)); }},
        {"updateConsultingStatuses", "UserStatus", "appPin", "b:vi.ridiru",
         [&](Store& s) { s.saveUserStatuses(statuses(1)); },
         [&](Store& s) {
             // The active time is moved to 900 so that the consulting update has something to
             // change in the stored rows.
             std::vector<UserStatus> consulting = statuses(1);
             for (UserStatus& status : consulting)
                 status.activeTime = 900;
             return s.updateConsultingStatuses(consulting);
         }},
        {"saveContactsTeams", "ContactsTeam", "teamID", "2", nullptr,
         [&](Store& s) { return s.saveContactsTeams(teams("new")); }},
        {"updateContactsTeams", "ContactsTeam", "teamID", "2", [&](Store& s) { s.saveContactsTeams(teams("old")); },
         [&](Store& s) { return s.updateContactsTeams(teams("new")); }},
        {"deleteContactsTeams", "ContactsTeam", "teamID", "2", [&](Store& s) { s.saveContactsTeams(teams("old")); },
         [&](Store& s) { return s.deleteContactsTeams(teams("old")); }},
        {"saveApplyRosters", "ApplyRosterModel", "pin", "b", nullptr,
         [&](Store& s) { return s.saveApplyRosters({application(1, "a", 2, 0), application(2, "b", 2, 0)}); }},
        {"saveAppInfos", "AppInfoModel", "appID", "b.customer", nullptr,
         [&](Store& s) {
             AppInfoModel a;
             a.appID = "a.customer";
             AppInfoModel b;
             b.appID = "b.customer";
             return s.saveAppInfos({a, b});
         }},
    };
    // Every case gets its own directory and database, because the refusal set up for one table and
    // value would otherwise stay in force for the cases after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        Store store;
        ASSERT_TRUE(store.openDatabaseWithPath(dir.path().toStdString(), "waiter"));
        const std::string path = usertest::contactsPath(dir.path().toStdString());
        // The starting rows must be stored before writes are refused; they include the very record
        // that the refusal is aimed at.
        if (c.before)
            c.before(store);
        failWritesOf(path, c.table, c.column, c.value);
        // Takes every column in a fixed row order, so the two snapshots differ if any value, row
        // or position has changed.
        const std::string snapshot = "SELECT * FROM " + std::string(c.table) + " ORDER BY rowid";
        const std::vector<std::string> before = rowsOf(path, snapshot);
        // Failure must be reported and also leave no trace: the write for the first record has to
        // be rolled back along with the second.
        EXPECT_FALSE(c.batch(store));
        EXPECT_EQ(before, rowsOf(path, snapshot));
    }
}

// --- Presence ------------------------------------------------------------------------------------

TEST_F(ContactsStoreTest, PresenceRows)
{
    // The arguments after the pin are the status, the consulting status and the active time.
    ASSERT_TRUE(storage.saveUserStatuses({statusOf("idle", 1, 0, 500), statusOf("serving", 1, 1, 50),
                                          statusOf("recent", 3, 1, 500)}));
    std::vector<UserStatus> statuses;
    // Zero means not consulting and cannot be asked for: the list fails and the check answers no,
    // even though "idle" is stored with that value.
    EXPECT_FALSE(storage.userStatuses(0, statuses));
    EXPECT_FALSE(storage.hasConsultingStatus(0));
    EXPECT_FALSE(storage.hasConsultingStatus(2));
    EXPECT_TRUE(storage.hasConsultingStatus(1));
    ASSERT_TRUE(storage.userStatuses(1, statuses));
    EXPECT_EQ(2u, statuses.size());

    UserStatus change = statusOf("serving", 4, 2, 600);
    change.terminal = 7;
    change.lastTimestamp = 9;
    // Both updates run on the same record and the row is read once afterwards, so the five
    // expectations below describe their joint result.
    ASSERT_TRUE(storage.updateConsultingStatus(change));
    ASSERT_TRUE(storage.updateUserStatuses({change}));
    auto serving = storage.userStatus("serving:vi.ridiru");
    ASSERT_TRUE(serving);
    EXPECT_EQ(4, serving->status);
    EXPECT_EQ(7, serving->terminal);
    EXPECT_EQ(2, serving->consultingStatus);
    EXPECT_EQ(600u, serving->activeTime);
    EXPECT_EQ(9u, serving->lastTimestamp);

    // Not consulting, or active before the time.
    ASSERT_TRUE(storage.saveUserStatus(statusOf("stale", 1, 1, 10)));
    // "idle" goes because it is not consulting, although it was active at 500. "stale" goes
    // because 10 is before 100. "serving" was stored with 50 and stays only because the update
    // above moved it to 600.
    ASSERT_TRUE(storage.deleteExpiredStatus(100));
    EXPECT_EQ((std::vector<std::string>{"recent", "serving"}), rowsOf(path, "SELECT pin FROM UserStatus ORDER BY pin"));
}

// Many presences at once are read as each lookup of its own reads them: through the same
// index, whatever the keys hold, given twice or many more than fill a page of the file.
TEST(ContactsStorePlanTest, PresencesOfManyCustomersAreReadAsEachLookupReadsThem)
{
    // The store keeps its connection to itself: it is caught as it opens.
    static std::vector<sqlite3*> opened;
    // SQLite takes a plain function pointer, which only a lambda without captures can become. That
    // is why the list it fills is static and not a local variable caught by reference.
    const auto record = [](sqlite3* db, char**, const sqlite3_api_routines*) {
        opened.push_back(db);
        return SQLITE_OK;
    };
    using Entry = int (*)(sqlite3*, char**, const sqlite3_api_routines*);
    // The registration call wants a pointer of type void(*)(), while SQLite calls the function
    // with three arguments. The inner cast fixes the real signature first, and the outer one only
    // changes how it is passed.
    const auto entry = reinterpret_cast<void (*)()>(static_cast<Entry>(record));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    user::UserStorage storage;
    // The list is static and would still hold closed connections if the test ran again in the same
    // process.
    opened.clear();
    ASSERT_EQ(sqlite3_auto_extension(entry), SQLITE_OK);
    // The result is kept and checked only after the hook has been cancelled. Asserting at once
    // could leave the test with the hook still registered, and it applies to every connection the
    // process opens later.
    const bool open = storage.openDatabaseWithPath(dir.path().toStdString(), "waiter");
    sqlite3_cancel_auto_extension(entry);
    ASSERT_TRUE(open);
    const std::string path = usertest::contactsPath(dir.path().toStdString());
    // More than one connection may open in the meantime, so the right one is picked by its main
    // file. The paths are compared as files, since SQLite may spell the same path differently; a
    // database held in memory has no name and is passed over.
    sqlite3* connection = nullptr;
    for (sqlite3* db : opened) {
        const char* file = sqlite3_db_filename(db, "main");
        if (file && QFileInfo(QString::fromUtf8(file)) == QFileInfo(QString::fromStdString(path)))
            connection = db;
    }
    ASSERT_TRUE(connection);

    // The batch read hands its keys to SQLite as a JSON array, so these pins hold what could break
    // there: quotes, backslashes, control characters, brackets, bytes that are not valid UTF-8,
    // and a text that looks like a JSON escape but must stay six plain characters.
    const std::vector<std::string> awkward{"q\"uote'",   "back\\slash\\", "ctl\x01\x08\x0c\x1f\x7f", "tab\tline\nend\r",
                                           "消息-ü",     "\xc3(\xff\xfe", "a,b]\"",                  "\\u0041"};
    // Statuses and consulting values repeat in cycles of 5 and 3, while each active time is its
    // own, so a row returned under the wrong key is noticed. With the eight awkward pins there are
    // 88 rows.
    std::vector<UserStatus> stored;
    for (int i = 0; i < 80; ++i)
        stored.push_back(statusOf("c" + std::to_string(i), i % 5, i % 3, u64(100 + i)));
    for (const std::string& pin : awkward)
        stored.push_back(statusOf(pin, 2, 1, 7));
    ASSERT_TRUE(storage.saveUserStatuses(stored));

    std::vector<std::string> asked;
    for (const UserStatus& status : stored)
        asked.push_back(status.appPin);
    // Twice, unknown, empty, and the key a backslash escape would spell.
    asked.insert(asked.end(), {stored[3].appPin, std::string("missing:") + kOrgMemberApp, "", std::string("A:") + kOrgMemberApp});
    std::map<std::string, UserStatus> read;
    ASSERT_TRUE(storage.userStatusesOf(asked, read));
    ASSERT_EQ(read.size(), stored.size());
    // The single lookup serves as the reference, so the test holds the two ways of reading to the
    // same answer, key by key.
    for (const UserStatus& status : stored) {
        auto single = storage.userStatus(status.appPin);
        ASSERT_TRUE(single) << status.appPin;
        auto found = read.find(status.appPin);
        ASSERT_NE(found, read.end()) << status.appPin;
        EXPECT_EQ(found->second.pin, single->pin);
        EXPECT_EQ(found->second.status, single->status) << status.appPin;
        EXPECT_EQ(found->second.consultingStatus, single->consultingStatus) << status.appPin;
        EXPECT_EQ(found->second.activeTime, single->activeTime) << status.appPin;
    }

    // Asking for nothing and asking only for keys that do not exist both succeed and leave the map
    // empty; callers cannot tell a missing presence from a failure by the size of the map alone.
    std::map<std::string, UserStatus> none;
    EXPECT_TRUE(storage.userStatusesOf({}, none));
    EXPECT_TRUE(storage.userStatusesOf({"", std::string("missing:") + kOrgMemberApp}, none));
    EXPECT_TRUE(none.empty());

    // Runs the work, collects the statements it sent over the caught connection and asks SQLite
    // for the plan of each. The fourth column of a plan row holds the readable description.
    const auto plansOf = [connection](const std::function<void()>& work) {
        std::vector<std::string> plans;
        for (const std::string& sql : testsupport::sqlStatementsOf(connection, work)) {
            for (const auto& row : testsupport::sqlRows(connection, "EXPLAIN QUERY PLAN " + sql))
                plans.push_back(row[3]);
        }
        return plans;
    };
    // One lookup must be one statement with a one-step plan. The rfind with position 0 is a test
    // of how the text starts, and here it rules out a scan of the table.
    const std::vector<std::string> single = plansOf([&] { storage.userStatus(stored[0].appPin); });
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].rfind("SEARCH UserStatus USING INDEX ", 0), 0u) << single[0];
    // Two steps are expected: walk the list of keys, then look each one up. The order matters, as
    // the reverse would scan all presences for every request.
    const std::vector<std::string> batch = plansOf([&] { storage.userStatusesOf({stored[0].appPin, stored[1].appPin}, none); });
    ASSERT_EQ(batch.size(), 2u);
    EXPECT_EQ(batch[0].rfind("SCAN json_each VIRTUAL TABLE", 0), 0u) << batch[0];
    // Swaps the table name for the alias s and keeps the rest of the single plan, so the index and
    // its condition must be identical. The comparison rests on the exact wording SQLite gives its
    // plans.
    EXPECT_EQ(batch[1], "SEARCH s" + single[0].substr(std::string("SEARCH UserStatus").size()));
}

// --- Labels ----------------------------------------------------------------------------------------

TEST_F(ContactsStoreTest, LabelsByTypeAndId)
{
    // The arguments are id, sequence and version. The sequences do not follow the ids, so sorting
    // by one cannot pass for sorting by the other.
    ASSERT_TRUE(storage.saveContactsTeams({team("3", 3, 8), team("1", 1), team("2", 5, 2)}));
    ContactsTeam group = team("1", 9, 1, 2);
    group.teamName = "A group";
    ASSERT_TRUE(storage.saveContactsTeam(group)) << "the same id of another type is another label";
    // Saving a label that exists rewrites it, whereas the single saves of users and presences
    // refuse a second row.
    ContactsTeam renamed = team("1", 4, 6);
    renamed.teamName = "Rewritten";
    ASSERT_TRUE(storage.saveContactsTeam(renamed));
    EXPECT_FALSE(storage.saveContactsTeam(team("", 1)));

    std::vector<ContactsTeam> teams;
    ASSERT_TRUE(storage.contactsTeams(1, teams));
    ASSERT_EQ(3u, teams.size());
    EXPECT_EQ("Rewritten", teams[0].teamName) << "every column rewritten, ordered by teamID";
    EXPECT_EQ(6u, teams[0].teamVer);
    EXPECT_EQ("3", teams[2].teamID);
    teams.clear();
    // The versions of type 1 are now 6, 2 and 8, as the rewrite took label 1 off its initial 0, so
    // none counts as unversioned.
    ASSERT_TRUE(storage.unversionedTeams(1, teams));
    EXPECT_TRUE(teams.empty());
    // The new version comes first, then the id and the type. Setting it back to 0 makes label 3
    // unversioned again.
    ASSERT_TRUE(storage.updateTeamVer(0, "3", 1));
    ASSERT_TRUE(storage.unversionedTeams(1, teams));
    ASSERT_EQ(1u, teams.size());
    EXPECT_EQ("3", teams[0].teamID);

    // The last label is the one with the highest sequence, not the highest id: label 2 has 5,
    // against 4 for label 1 and 3 for label 3. The 9 belongs to type 2 and does not count here,
    // though it does for the maximum below.
    auto last = storage.lastContactsTeam(1);
    ASSERT_TRUE(last);
    EXPECT_EQ("2", last->teamID);
    EXPECT_FALSE(storage.lastContactsTeam(7));
    EXPECT_EQ(9, storage.maxTeamSeq()) << "of any type";
    EXPECT_TRUE(storage.hasContactsTeam("1", 2));
    EXPECT_FALSE(storage.hasContactsTeam("3", 2));
    auto one = storage.contactsTeam("1", 2);
    ASSERT_TRUE(one);
    EXPECT_EQ("A group", one->teamName);

    // The new name comes first, then id and type. An empty name is refused, and a valid one
    // changes only the label of the given type, although another type uses the same id.
    EXPECT_FALSE(storage.renameContactsTeam("", "1", 1));
    ASSERT_TRUE(storage.renameContactsTeam("Friends", "1", 1));
    EXPECT_EQ("Friends", storage.contactsTeam("1", 1)->teamName);
    EXPECT_EQ("A group", storage.contactsTeam("1", 2)->teamName);

    // Removal only sets a flag and the rows stay in the table. The last row, of type 2, keeps its
    // 0.
    ASSERT_TRUE(storage.removeContactsTeams(1));
    EXPECT_EQ((std::vector<std::string>{"1|1", "2|1", "3|1", "1|0"}),
              rowsOf(path, "SELECT teamID, removed FROM ContactsTeam ORDER BY teamType, teamID"));
    // These two delete rows for good. Label 2 goes by id and type, then all of type 2, which
    // leaves labels 1 and 3 of type 1.
    ASSERT_TRUE(storage.deleteContactsTeam("2", 1));
    ASSERT_TRUE(storage.deleteTeamsOfType(2));
    EXPECT_EQ((std::vector<std::string>{"1", "3"}), rowsOf(path, "SELECT teamID FROM ContactsTeam ORDER BY teamID"));
    // A database without labels must give 0, not a failure, so the lambda opens a fresh one and
    // lets it go as soon as the value is returned.
    EXPECT_EQ(0, [] {
        QTemporaryDir empty;
        user::UserStorage fresh;
        fresh.openDatabaseWithPath(empty.path().toStdString(), "waiter");
        return fresh.maxTeamSeq();
    }());
}

// --- Organisation -----------------------------------------------------------------------------------

TEST_F(ContactsStoreTest, TheOrganisationTreeWithPresence)
{
    // amy belongs to two groups and must appear under both in the tree, but once in the flat list.
    // Group 2 lies inside group 1.
    ASSERT_TRUE(storage.replaceOrgs({group("1", "", "Service"), member("zed", "1", "Zed"), member("amy", "1", "Amy"),
                                     group("2", "1", "Night"), member("bob", "2", "Bob"), member("amy", "2", "Amy"),
                                     member("waiter", "2", "Me")}));
    // Only two members get a presence, so the others show what the join gives when there is no row
    // to match.
    ASSERT_TRUE(storage.saveUserStatuses({statusOf("zed", 1), statusOf("bob", 3)}));

    std::vector<OrgModel> orgs;
    ASSERT_TRUE(storage.orgTree(1, "waiter", orgs));
    std::vector<std::string> tree = membersOf(orgs);
    // Two groups and four member rows: the excluded waiter is left out, and amy counts twice.
    ASSERT_EQ(6u, tree.size());
    // Only the last two rows are sorted, as both are amy with the same presence and pin and their
    // order is not fixed. The first four are still checked in the order the store returned them.
    std::sort(tree.begin() + 4, tree.end()); // the same member in two groups
    EXPECT_EQ((std::vector<std::string>{"1//1/Service/6", "1/1/2/Night/6", "10/1/zed/Zed/1", "10/2/bob/Bob/3",
                                        "10/1/amy/Amy/6", "10/2/amy/Amy/6"}),
              tree)
        << "groups, then members by presence and pin; without a presence a member reads 6";

    orgs.clear();
    // With 6 as the first argument the stored presences are not shown: zed and bob read 6 like the
    // rest. Nobody is excluded, so the waiter makes it seven rows.
    ASSERT_TRUE(storage.orgTree(6, "", orgs));
    for (const OrgModel& org : orgs)
        EXPECT_EQ(6, org.status) << org.orgPin;
    EXPECT_EQ(7u, orgs.size());

    orgs.clear();
    // Five rows are the one matching group and all four member rows, including those whose parent
    // group was filtered out.
    ASSERT_TRUE(storage.searchOrgTree("nig", 0, 1, "waiter", orgs));
    EXPECT_EQ(5u, orgs.size()) << "the key filters the groups only";
    EXPECT_EQ("Night", orgs[0].orgName);
    orgs.clear();
    ASSERT_TRUE(storage.searchOrgTree("", 1, 1, "waiter", orgs));
    EXPECT_EQ("1//1/Service/6", membersOf(orgs)[0]);
    EXPECT_EQ(5u, orgs.size()) << "the limit holds for the groups only";

    orgs.clear();
    // The flat list gives each member once, without a parent, ordered by pin. It does not join the
    // presences, so zed and bob read 6 despite their stored rows.
    ASSERT_TRUE(storage.allOrgUsers("waiter", orgs));
    EXPECT_EQ((std::vector<std::string>{"10//amy/Amy/6", "10//bob/Bob/6", "10//zed/Zed/6"}), membersOf(orgs));
}

// A colleague can be found through the organisation row or through the stored card, and the name
// shown may come from a different column than the one that matched.
TEST_F(ContactsStoreTest, ColleaguesAreSearchedByTheirNames)
{
    ASSERT_TRUE(storage.replaceOrgs({group("1", "", "Service"), member("amy", "1", "Amy O."), member("amy", "2", "Amy O."),
                                     member("bea", "1", "Bea O."), member("cid", "1", "Cid O."),
                                     member("dan", "1", "Dan O."), member("waiter", "1", "Me")}));
    UserModel amy = userOf("amy", kOrgMemberApp);
    amy.namecard = "Team lead";
    UserModel bea = userOf("bea", kOrgMemberApp);
    bea.nickname = "Beatrix";
    bea.nickname_qp = "beatrix";
    // Without a nickname or a remark the shown name falls back to the organisation's. The
    // spelled-out remark can still be searched, so "chen" finds this member although the result
    // reads "Cid O.".
    UserModel cid = userOf("cid", kOrgMemberApp);
    cid.nickname.clear();
    cid.namecard_qp = "xiaochen";
    ASSERT_TRUE(storage.saveUserModels({amy, bea, cid}));

    // The expected texts pair the pin with the name chosen for display, and their order is checked
    // too.
    struct Case
    {
        const char* key;
        int limit;
        const char* exclude;
        std::vector<std::string> members;
    };
    // "o." matches all four through the organisation's name, even where another name is shown. dan
    // has no card at all and must still be found. amy is in two groups but takes up one row, so a
    // limit of 2 also reaches bea.
    const Case cases[] = {
        // One row per pin; the remark name, else the card's nickname, else the organisation's name.
        {"o.", 0, "waiter", {"amy=Team lead", "bea=Beatrix", "cid=Cid O.", "dan=Dan O."}},
        {"o.", 2, "waiter", {"amy=Team lead", "bea=Beatrix"}},
        {"lead", 0, "", {"amy=Team lead"}},
        {"trix", 0, "", {"bea=Beatrix"}},
        {"chen", 0, "", {"cid=Cid O."}},
        {"wai", 0, "", {"waiter=Me"}},
        {"wai", 0, "waiter", {}},
        {"%", 0, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::vector<OrgModel> found;
        ASSERT_TRUE(storage.searchOrgUsers(c.key, c.limit, c.exclude, found));
        std::vector<std::string> texts;
        for (const OrgModel& org : found) {
            texts.push_back(org.orgPin + "=" + org.orgName);
            EXPECT_EQ(10, org.orgKind);
            EXPECT_EQ(6, org.status);
        }
        EXPECT_EQ(c.members, texts);
    }
    std::vector<OrgModel> found;
    // An empty key is refused here, whereas the search of users takes it as a wish to see everyone
    // of the application.
    EXPECT_FALSE(storage.searchOrgUsers("", 0, "", found));
}

// A replacement removes the old rows and inserts the new ones as one step. The refused member
// comes second, after the old rows have gone and the new group has been written, so both must be
// undone.
TEST_F(ContactsStoreTest, ReplacingTheOrganisationIsAllOrNothing)
{
    ASSERT_TRUE(storage.replaceOrgs({group("1", "", "Old"), member("amy", "1", "Amy")}));
    failWritesOf(path, "OrgModel", "orgPin", "refused");
    EXPECT_FALSE(storage.replaceOrgs({group("2", "", "New"), member("refused", "2", "Nobody")}));
    EXPECT_EQ((std::vector<std::string>{"1|Old", "amy|Amy"}), rowsOf(path, "SELECT orgPin, orgName FROM OrgModel ORDER BY rowid"));

    ASSERT_TRUE(storage.replaceOrgs({group("3", "", "Newest")}));
    EXPECT_EQ(std::vector<std::string>{"3|Newest"}, rowsOf(path, "SELECT orgPin, orgName FROM OrgModel"));
    // An empty organisation is valid input and clears the table.
    ASSERT_TRUE(storage.replaceOrgs({}));
    EXPECT_EQ(std::vector<std::string>{"0"}, rowsOf(path, "SELECT count(*) FROM OrgModel"));
}

// --- Friend applications and application information -------------------------------------------------------

TEST_F(ContactsStoreTest, FriendApplications)
{
    // The arguments are id, applicant, type and read flag, stored out of order so that the sorting
    // is tested. cat drops out of the unread list by its type, dee because it has been read.
    ASSERT_TRUE(storage.saveApplyRosters({application(3, "ann", 2, 0), application(5, "ann", 2, 0),
                                          application(7, "ben", 2, 0), application(4, "cat", 1, 0),
                                          application(2, "dee", 2, 1)}));
    // An application needs an applicant; this one has neither pin nor appPin.
    EXPECT_FALSE(storage.saveApplyRoster(application(9, "", 2, 0)));
    std::vector<ApplyRosterModel> applies;
    ASSERT_TRUE(storage.unreadApplyRosters(applies));
    std::vector<u64> ids;
    for (const ApplyRosterModel& apply : applies)
        ids.push_back(apply.applyID);
    EXPECT_EQ((std::vector<u64>{7, 5, 3}), ids) << "received and unread, newest first";

    // Keyed by its id: the applicant's other application keeps its status.
    ApplyRosterModel answered = application(5, "ann", 2, 0);
    answered.status = 2;
    ASSERT_TRUE(storage.updateApplyStatus(answered));
    EXPECT_EQ((std::vector<std::string>{"3|1", "5|2"}),
              rowsOf(path, "SELECT applyID, status FROM ApplyRosterModel WHERE pin = 'ann' ORDER BY applyID"));
    // Without an id there is no row to address, so the update is refused, not reported as having
    // matched nothing.
    answered.applyID = 0;
    EXPECT_FALSE(storage.updateApplyStatus(answered));

    EXPECT_FALSE(storage.markApplyRostersRead(0));
    // Marks everything up to and including the given id: 3, 4 and 5 turn read, 4 too although its
    // type keeps it off the unread list. 7 came later and stays unread.
    ASSERT_TRUE(storage.markApplyRostersRead(5));
    EXPECT_EQ((std::vector<std::string>{"2|1", "3|1", "4|1", "5|1", "7|0"}),
              rowsOf(path, "SELECT applyID, isRead FROM ApplyRosterModel ORDER BY applyID"));
    auto one = storage.applyRoster(7);
    ASSERT_TRUE(one);
    EXPECT_EQ("ben", one->pin);
    EXPECT_FALSE(storage.applyRoster(0));
    applies.clear();
    ASSERT_TRUE(storage.applyRosters(applies));
    EXPECT_EQ(7u, applies.front().applyID);
    ASSERT_TRUE(storage.deleteApplyRosters());
    EXPECT_EQ(std::vector<std::string>{"0"}, rowsOf(path, "SELECT count(*) FROM ApplyRosterModel"));
}

// Application information is keyed by type and id together. The two records share an id, so every
// change or deletion below must leave the other one alone.
TEST_F(ContactsStoreTest, ApplicationInformationAndValues)
{
    AppInfoModel shop;
    shop.appID = "shop.customer";
    shop.bizName = "Shop";
    AppInfoModel other = shop;
    other.type = 2;
    ASSERT_TRUE(storage.saveAppInfos({shop, other}));
    shop.downTimestamp = 77;
    ASSERT_TRUE(storage.updateAppInfoDownTime(shop));
    EXPECT_EQ((std::vector<std::string>{"1|77", "2|0"}),
              rowsOf(path, "SELECT type, downTimestamp FROM AppInfoModel ORDER BY type"));
    EXPECT_EQ(77u, storage.appInfo(1, "shop.customer")->downTimestamp);
    EXPECT_FALSE(storage.appInfo(1, ""));
    shop.appID.clear();
    EXPECT_FALSE(storage.updateAppInfoDownTime(shop));
    ASSERT_TRUE(storage.deleteAppInfo(2, "shop.customer"));
    EXPECT_FALSE(storage.appInfo(2, "shop.customer"));
    ASSERT_TRUE(storage.deleteAppInfos());
    EXPECT_FALSE(storage.appInfo(1, "shop.customer"));

    // A key never stored reads as 0, which callers cannot tell from a stored 0.
    EXPECT_EQ(0, storage.int64Value("APPLY_PULL_TIMESTAMP"));
    // The value is larger than 32 bits can hold, so any narrowing on the way in or out would
    // change it.
    ASSERT_TRUE(storage.setInt64Value("APPLY_PULL_TIMESTAMP", 1700000000000ll));
    EXPECT_EQ(1700000000000ll, storage.int64Value("APPLY_PULL_TIMESTAMP"));
    EXPECT_FALSE(storage.setInt64Value("", 1));
    // Reading a number through the text accessor gives empty text, not its digits, so a value has
    // to be read as the kind it was stored as.
    EXPECT_EQ("", storage.textValue("APPLY_PULL_TIMESTAMP"));
}
