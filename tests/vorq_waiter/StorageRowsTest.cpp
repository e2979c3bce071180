// The rows the waiter processor keeps in waiter.db, on a real file: customers' marks
// and their lists, vendors, products, consult sessions and transfer groups, and the
// clean-up by time.
#include "FileStorage.h"

#include "common/SqlRows.h"

#include "vorq_waiter/WaiterModels.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace waiter;
using waitertest::FileStorage;

namespace {

class WaiterRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(storage.openIn(dir.path().toStdString()));
    }
    void TearDown() override { storage.closeDatabase(); }

    // The key appPin is put together as pin + ":im.customer", so "f2" is later looked up as
    // "f2:im.customer". The ASSERT in here leaves this helper alone on a failed insert; the
    // calling test goes on, already marked as failed.
    void addCustomer(const std::string& pin, int starredFlag, u64 starredTime, u64 blacklist = 0, int orderStatus = 0)
    {
        CustomerModel c;
        c.pin = pin;
        c.appID = "im.customer";
        c.appPin = pin + ":im.customer";
        c.starredFlag = starredFlag;
        c.starredTime = starredTime;
        c.blacklist = blacklist;
        c.orderStatus = orderStatus;
        ASSERT_TRUE(storage.insertCustomer(c));
    }

    static std::vector<std::string> pins(const std::vector<CustomerModel>& customers)
    {
        std::vector<std::string> out;
        for (const CustomerModel& c : customers)
            out.push_back(c.pin);
        return out;
    }

    // Members are destroyed in reverse order: storage goes before dir, whose destructor removes
    // the directory with the database file in it.
    QTemporaryDir dir;
    FileStorage storage;
};

TransferGroup transferGroup(int type, const std::string& venderID, const std::string& name, int orderID)
{
    TransferGroup g;
    g.type = type;
    g.venderID = venderID;
    g.name = name;
    g.orderID = orderID;
    return g;
}

} // namespace

TEST_F(WaiterRowsTest, CustomerListsSelectByTheirMarks)
{
    // Flags as bits; the times order the starred list newest first.
    addCustomer("f2", 2, 10);
    addCustomer("f4", 4, 20);
    addCustomer("f6", 6, 30);
    addCustomer("f7", 7, 50);
    addCustomer("f14", 14, 40);
    addCustomer("none", 0, 0, 5);
    addCustomer("black", 0, 0, 3, 2);
    struct Case
    {
        int flag;
        std::vector<std::string> starred;
    };
    // A row matches when it holds all the asked bits, not just one of them: for 6 (2 + 4), f14 = 8
    // + 4 + 2 and f7 = 4 + 2 + 1 pass, while f2 and f4 hold one bit each and fail. 0 and -1 ask
    // for no particular bit and give the five starred rows, but not the two with a flag of 0.
    const std::vector<Case> cases = {
        {6, {"f7", "f14", "f6"}},
        {2, {"f7", "f14", "f6", "f2"}},
        {0, {"f7", "f14", "f6", "f4", "f2"}},
        {-1, {"f7", "f14", "f6", "f4", "f2"}},
        {8, {"f14"}},
        {16, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        std::vector<CustomerModel> out;
        ASSERT_TRUE(storage.starredCustomers(c.flag, out));
        EXPECT_EQ(pins(out), c.starred);
        EXPECT_EQ(storage.starredCount(c.flag), int(c.starred.size()));
    }
    std::vector<CustomerModel> blacklisted;
    ASSERT_TRUE(storage.blacklistCustomers(blacklisted));
    // Blacklist value 3 comes ahead of 5 although "none" was inserted first: this list runs
    // upwards, the starred one downwards.
    EXPECT_EQ(pins(blacklisted), (std::vector<std::string>{"black", "none"}));
    EXPECT_EQ(storage.blacklistCount(), 2);
    EXPECT_EQ(storage.orderStatusCount(2), 1);

    // The resets clear one mark each; what has no mark left goes with the clean-up.
    ASSERT_TRUE(storage.resetOrderStatus());
    EXPECT_EQ(storage.orderStatusCount(2), 0);
    ASSERT_TRUE(storage.resetBlacklist());
    EXPECT_EQ(storage.blacklistCount(), 0);
    // Both resets have to come first: by now none and black hold 0 in starredFlag, blacklist and
    // orderStatus, so nothing keeps them. f2 stays for its starredFlag of 2.
    ASSERT_TRUE(storage.deleteUnmarkedCustomers());
    EXPECT_FALSE(storage.customer("none:im.customer"));
    EXPECT_FALSE(storage.customer("black:im.customer"));
    EXPECT_TRUE(storage.customer("f2:im.customer"));

    // An update writes the marks of the row found by its key.
    CustomerModel changed = *storage.customer("f2:im.customer");
    changed.starredFlag = 0;
    changed.blacklist = 9;
    ASSERT_TRUE(storage.updateCustomer(changed));
    EXPECT_EQ(storage.customer("f2:im.customer")->blacklist, 9u);
    EXPECT_EQ(storage.starredCount(0), 4);
}

// The clean-up takes rows with 0 < time < t. With t = 1000 the rows at 1 and 999 go, while those
// at 0, 1000 and 1001 stay; a time of 0 does not count as old.
TEST_F(WaiterRowsTest, CleanUpByTimeKeepsRowsAtZeroAndAtTheTimeItself)
{
    const u64 t = 1000;
    for (const u64 time : {u64(0), u64(1), t - 1, t, t + 1}) {
        ProductModel p;
        p.pid = "p" + std::to_string(time);
        p.timestamp = time;
        ASSERT_TRUE(storage.insertProduct(p));
        ConsultSession s;
        s.appID = "im.customer";
        s.pin = "s" + std::to_string(time);
        s.incomingTime = time;
        ASSERT_TRUE(storage.insertSession(s));
    }
    EXPECT_FALSE(storage.deleteProducts(0));
    EXPECT_FALSE(storage.deleteSessions(0));
    ASSERT_TRUE(storage.deleteProducts(t));
    ASSERT_TRUE(storage.deleteSessions(t));
    for (const u64 time : {u64(0), t, t + 1}) {
        SCOPED_TRACE(time);
        // buId, channelTag and venderID were not set on these products, so the empty strings are
        // their key values here and not placeholders for anything.
        EXPECT_TRUE(storage.product("p" + std::to_string(time), "", "", ""));
        EXPECT_TRUE(storage.consultSession("", "im.customer", "s" + std::to_string(time)));
    }
    for (const u64 time : {u64(1), t - 1}) {
        SCOPED_TRACE(time);
        EXPECT_FALSE(storage.product("p" + std::to_string(time), "", "", ""));
        EXPECT_FALSE(storage.consultSession("", "im.customer", "s" + std::to_string(time)));
    }
}

// A lookup needs each key column to match; an empty argument is a value to compare and not a
// wildcard. The narrow updates write their own columns and leave name or sid as stored, whatever
// the model passed in holds.
TEST_F(WaiterRowsTest, RowsAreFoundByAllTheirKeyColumns)
{
    ProductModel tea;
    tea.pid = "p1";
    tea.buId = "bu";
    tea.channelTag = "ch";
    tea.venderID = "v1";
    tea.name = "Tea";
    ASSERT_TRUE(storage.insertProduct(tea));
    EXPECT_FALSE(storage.product("p1", "bu", "", "v1"));
    EXPECT_FALSE(storage.product("", "bu", "ch", "v1"));
    tea.buttons = R"([{"text":"buy"}])";
    tea.name = "not written";
    ASSERT_TRUE(storage.updateProductButtons(tea));
    EXPECT_EQ(storage.product("p1", "bu", "ch", "v1")->buttons, tea.buttons);
    EXPECT_EQ(storage.product("p1", "bu", "ch", "v1")->name, "Tea");
    ProductModel missing = tea;
    missing.pid = "p2";
    // No matching row still counts as success, so the result true does not tell the caller that
    // something changed. The lookup after it shows that no p2 row was created either.
    EXPECT_TRUE(storage.updateProductButtons(missing)) << "an update that matches no row";
    EXPECT_FALSE(storage.product("p2", "bu", "ch", "v1"));

    ConsultSession session;
    session.appID = "im.customer";
    session.pin = "buyer1";
    session.venderId = "v1";
    session.sid = "s1";
    ASSERT_TRUE(storage.insertSession(session));
    session.incomingCtn = "3";
    session.incomingCtnTime = 7;
    session.sid = "not written";
    ASSERT_TRUE(storage.updateSessionIncomingCtn(session));
    const auto stored = storage.consultSession("v1", "im.customer", "buyer1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->incomingCtn, "3");
    EXPECT_EQ(stored->sid, "s1");
    EXPECT_FALSE(storage.consultSession("v2", "im.customer", "buyer1"));
    EXPECT_FALSE(storage.consultSession("v1", "", "buyer1"));

    VenderModel vender;
    vender.venderID = "v1";
    vender.venderName = "Shop";
    ASSERT_TRUE(storage.insertVender(vender));
    vender.avatar = "a.png";
    ASSERT_TRUE(storage.updateVender(vender));
    EXPECT_EQ(storage.vender("v1")->avatar, "a.png");
    EXPECT_FALSE(storage.insertVender(VenderModel()));

    ConsultEntrance entrance;
    entrance.entryKey = "e1";
    entrance.entryName = "Front";
    ASSERT_TRUE(storage.insertEntrance(entrance));
    entrance.entryName = "Shop front";
    ASSERT_TRUE(storage.updateEntrance(entrance));
    EXPECT_EQ(storage.consultEntrance("e1")->entryName, "Shop front");
    EXPECT_FALSE(storage.consultEntrance(""));
}

// The consult sessions of a batch are read as each lookup of its own reads them: through
// the customer index, the first row of a customer stored twice, whatever the pins hold.
TEST_F(WaiterRowsTest, ABatchOfCustomersFindsTheRowsEachLookupFinds)
{
    const auto session = [](const std::string& appID, const std::string& pin, const std::string& venderId,
                            const std::string& sid) {
        ConsultSession row;
        row.appID = appID;
        row.pin = pin;
        row.venderId = venderId;
        row.sid = sid;
        return row;
    };
    std::vector<ConsultSession> stored;
    for (int i = 0; i < 70; ++i)
        stored.push_back(session("im.customer", "c" + std::to_string(i), "v1", "s" + std::to_string(i)));
    for (const char* pin : {"q\"uote'", "back\\slash\\", "ctl\x01\x08\x0c\x1f\x7f", "tab\tline\nend\r",
                                   "消息-ü", "\xc3(\xff\xfe", "a,b]\"", "\\u0041"})
        stored.push_back(session("im.customer", pin, "v1", "awkward"));
    stored.push_back(session("im.customer", "c0", "v2", "other vendor"));
    stored.push_back(session("app.d", "c0", "v1", "other app"));
    for (const ConsultSession& row : stored)
        ASSERT_TRUE(storage.insertSession(row));
    // Stored twice: the lookup finds the first.
    ASSERT_TRUE(storage.insertSession(session("im.customer", "c1", "v1", "second")));

    // 85 keys are asked for and 80 rows expected: stored has 70 plain pins, 8 awkward ones and 2
    // variants of c0. The five additions are a repeated key, which must not give a second entry,
    // and four keys without a row.
    std::vector<ConsultSession> asked = stored;
    asked.push_back(stored[5]);
    asked.push_back(session("im.customer", "missing", "v1", ""));
    asked.push_back(session("im.customer", "A", "v1", ""));
    asked.push_back(session("", "c2", "v1", ""));
    asked.push_back(session("im.customer", "", "v1", ""));
    const WaiterStorage::ConsultRows rows = storage.consultSessions(asked);
    ASSERT_EQ(rows.size(), stored.size());
    for (const ConsultSession& row : stored) {
        const auto single = storage.consultSession(row.venderId, row.appID, row.pin);
        ASSERT_TRUE(single) << row.pin;
        const auto found = rows.find(WaiterStorage::ConsultKey(row.venderId, row.appID, row.pin));
        ASSERT_NE(found, rows.end()) << row.appID << " " << row.pin << " " << row.venderId;
        EXPECT_EQ(found->second->sid, single->sid) << row.pin;
        EXPECT_EQ(found->second->sid, row.sid) << row.pin;
    }
    EXPECT_TRUE(storage.consultSessions({}).empty());

    // Runs work, takes the SQL statements it caused on the connection and asks SQLite for the plan
    // of each. Column 3 of an EXPLAIN QUERY PLAN row is the readable detail, and one statement can
    // give several rows.
    const auto plansOf = [this](const std::function<void()>& work) {
        std::vector<std::string> plans;
        for (const std::string& sql : testsupport::sqlStatementsOf(storage.handle(), work)) {
            for (const auto& row : testsupport::sqlRows(storage.handle(), "EXPLAIN QUERY PLAN " + sql))
                plans.push_back(row[3]);
        }
        return plans;
    };
    const std::vector<std::string> single = plansOf([&] { storage.consultSession("v1", "im.customer", "c0"); });
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].rfind("SEARCH ConsultSession USING INDEX IDX_Session_customer ", 0), 0u) << single[0];
    const std::vector<std::string> batch = plansOf([&] { storage.consultSessions({stored[0], stored[1]}); });
    // Two plan rows: json_each is the outer loop over the asked keys, and each key is then
    // searched in the index. A scan of ConsultSession would read the whole table and fail here.
    // venderId is not among the index columns used, so it has to be compared on the rows found.
    ASSERT_EQ(batch.size(), 2u);
    EXPECT_EQ(batch[0].rfind("SCAN json_each VIRTUAL TABLE", 0), 0u) << batch[0];
    EXPECT_EQ(batch[1], "SEARCH s USING INDEX IDX_Session_customer (appID=? AND pin=?)");
}

TEST_F(WaiterRowsTest, TransferGroupsAreReplacedWholeAndSearchedLiterally)
{
    // The order numbers run against the order of insertion, so a missing sort shows. LIKE
    // wildcards sit next to rows they would wrongly match: % in "5% off" beside "50 items", _ in
    // "a_b" beside "axb".
    ASSERT_TRUE(storage.saveTransferGroups({transferGroup(1, "v1", "Shop one", 2), transferGroup(1, "v2", "Shop two", 1),
                                            transferGroup(2, "v1", "5% off", 3), transferGroup(2, "v1", "50 items", 1),
                                            transferGroup(2, "v1", "a_b", 2), transferGroup(2, "v2", "axb", 4),
                                            transferGroup(2, "", "unowned", 5)}));
    const auto names = [](const std::vector<TransferGroup>& groups) {
        std::vector<std::string> out;
        for (const TransferGroup& g : groups)
            out.push_back(g.name);
        return out;
    };
    std::vector<TransferGroup> shops;
    ASSERT_TRUE(storage.allTransferGroups(shops));
    EXPECT_EQ(names(shops), (std::vector<std::string>{"Shop two", "Shop one"}));
    std::map<std::string, std::vector<TransferGroup>> groups;
    ASSERT_TRUE(storage.groupsByVender(groups));
    // The group with an empty venderID gets no entry. The size is checked before the lookups with
    // [], which would add a missing key to the map.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(names(groups["v1"]), (std::vector<std::string>{"50 items", "a_b", "5% off"}));
    EXPECT_EQ(names(groups["v2"]), (std::vector<std::string>{"axb"}));

    // As a LIKE pattern, 5% would also bring "50 items" and a_b would bring "axb". OFF shows that
    // case does not matter, and Shop finds nothing since the type 1 rows are not searched.
    const std::vector<std::pair<std::string, std::vector<std::string>>> searches = {
        {"5%", {"5% off"}}, {"5", {"50 items", "5% off"}}, {"a_b", {"a_b"}}, {"OFF", {"5% off"}},
        {"Shop", {}},
    };
    for (const auto& search : searches) {
        SCOPED_TRACE(search.first);
        std::vector<TransferGroup> found;
        ASSERT_TRUE(storage.searchTransferGroup(search.first, found));
        EXPECT_EQ(names(found), search.second);
    }
    std::vector<TransferGroup> none;
    EXPECT_FALSE(storage.searchTransferGroup("", none));

    // Saving replaces the stored set, so an empty list clears it.
    ASSERT_TRUE(storage.saveTransferGroups({}));
    shops.clear();
    ASSERT_TRUE(storage.allTransferGroups(shops));
    EXPECT_TRUE(shops.empty());
}
