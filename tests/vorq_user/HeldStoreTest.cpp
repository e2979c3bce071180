// contacts.db held by another connection (a backup tool, a second program on the same
// data) while the server's lists and the agent's changes arrive: what arrives waits,
// in order, and is stored once the file is free; the pages hear of it only then.
#include "ProcessorTestSupport.h"
#include "StorageTestSupport.h"

#include "common/ParsedJson.h"
#include "common/Pictures.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/user/inner/ApplyRosterProcessor.h"
#include "vorq_business/user/inner/UserProcessor.h"
#include "vorq_business/user/inner/UserStorage.h"

#include <sqlite3.h>

using testsupport::parsed;
using usertest::userOf;

namespace {

// Declared ahead because the two types need each other: the case's functions take the fixture, and
// the fixture is parameterised by the case.
class HeldContactsTest;

// One change that arrives during the hold, with the query that shows its effect. The query's
// result before the change has to differ from stored, or the final comparison would pass without
// any write. LabelList, for example, goes from "30|Gone" to "31|Friends,32|Regulars".
struct HeldContactsCase
{
    const char* name;
    // Before the hold: stored rows and the stand-in's script.
    std::function<void(HeldContactsTest&)> prepare;
    // While the file is held.
    std::function<void(HeldContactsTest&)> change;
    const char* query;
    // The query's rows, joined by ",", once stored.
    std::string stored;
    // The delegate's report that waits for the store; none when empty.
    std::string told;
};

// GoogleTest finds this by argument-dependent lookup when it prints the parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const HeldContactsCase& c, std::ostream* out)
{
    *out << c.name;
}

// The case table's lambdas are not members of the fixture, so what they use is made public here
// through the using lines and the small accessors.
class HeldContactsTest : public usertest::UserProcessorTest, public ::testing::WithParamInterface<HeldContactsCase>
{
public:
    using UserProcessorTest::onQueue;
    using UserProcessorTest::script;

    std::shared_ptr<user::UserProcessor> userProcessor() const { return processor; }
    std::shared_ptr<user::ApplyRosterProcessor> applyProcessor() const { return applies; }
    user::UserStorage& store() { return *storage; }
    devserver::DevServer& standIn() { return *server; }
    usertest::RecordingDelegate& reports() { return *delegate; }

    // Puts a comma only where something has already been joined: the rows "2" and "bob" become
    // "2,bob", and no rows give an empty string. Queries that return several rows need an ORDER
    // BY, as the result is compared as text.
    std::string rows(const std::string& query) const
    {
        std::string joined;
        for (const std::string& row : usertest::rowsOf(usertest::contactsPath(folder), query))
            joined += (joined.empty() ? "" : ",") + row;
        return joined;
    }

protected:
    void SetUp() override
    {
        // A held write is found out and tried again within a fraction of a second.
        Database::setDefaultBusyTimeout(100);
        // Both settings are static, so they are in force before the base fixture starts and apply
        // to whichever connection meets the lock.
        Database::setHeldRetryPause(50);
        UserProcessorTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the next line could use a storage that was never made.
        if (HasFatalFailure())
            return;
        // Gives the storage the queue on which held writes wait, and does so on that queue, where
        // the processors also work.
        onQueue([this] { storage->setWriteQueue(queue); });
    }
    void TearDown() override
    {
        // The base fixture goes down first, while the short times still apply. The static values
        // would outlive this test, so they are reset afterwards.
        UserProcessorTest::TearDown();
        Database::setDefaultBusyTimeout(0);
        Database::setHeldRetryPause(0);
    }
};

// The version starts at 1, below the 2, 3 and 7 that the cases bring, so a newer version is
// recognisable in the table.
ContactsTeam contactLabel(const std::string& id, const std::string& name)
{
    ContactsTeam label;
    label.teamType = 1;
    label.teamID = id;
    label.teamName = name;
    label.teamVer = 1;
    return label;
}

// The appID has to match the application of the user that IconDownloadTime asks for, since the
// icon is reached through that user.
AppInfoModel shopInfo(const std::string& url)
{
    AppInfoModel info;
    info.type = 1;
    info.appID = "shop.customer";
    info.bizName = "Shop";
    info.url = url;
    return info;
}

// The order of the entries is name, prepare, change, query, stored rows, awaited report. The
// change functions ignore the callbacks' results, because the proof is what the file holds
// afterwards.
const HeldContactsCase kHeldContactsCases[] = {
    {"LabelList",
     [](HeldContactsTest& t) {
         // Label 30 is stored here but missing from the scripted list. The expected rows lack it
         // too, so the list must replace what was stored and not merely add to it.
         t.onQueue([&] { ASSERT_TRUE(t.store().saveContactsTeams({contactLabel("30", "Gone")})); });
         t.script(parsed(R"({"labels": [{"labelId": "31", "name": "Friends", "seq": 1, "ver": 2},
                                        {"labelId": "32", "name": "Regulars", "seq": 2, "ver": 3}]})"));
     },
     [](HeldContactsTest& t) { t.onQueue([&] { t.userProcessor()->authSucceed(); }); },
     "SELECT teamID, teamName FROM ContactsTeam ORDER BY teamID", "31|Friends,32|Regulars", "teams:"},
    {"LabelRosters",
     [](HeldContactsTest& t) {
         // The label has to exist beforehand with version 1: the case expects "31|7", so both the
         // new contact's row and the raised version of the existing label must be written.
         t.onQueue([&] { ASSERT_TRUE(t.store().saveContactsTeams({contactLabel("31", "Friends")})); });
     },
     [](HeldContactsTest& t) {
         t.onQueue([&] {
             UserModel buyer = userOf("buyer1", "im.customer", 1, "31");
             t.userProcessor()->recvRosters("31", 7, {buyer});
         });
     },
     "SELECT (SELECT teamID FROM UserModel WHERE appPin = 'buyer1:im.customer'), (SELECT teamVer FROM ContactsTeam "
     "WHERE teamID = '31')",
     "31|7", "contacts:"},
    {"LabelEdits", nullptr,
     [](HeldContactsTest& t) {
         // The query looks for the name, as the test does not choose the id of the new label. With
         // nullptr as its preparation, this case starts without stored labels of its own.
         t.onQueue([&] { t.userProcessor()->addLabel("Held", [](int, std::string, const ContactsTeam&) {}); });
     },
     "SELECT teamName FROM ContactsTeam WHERE teamName = 'Held'", "Held", "teams:"},
    {"RosterEdits",
     [](HeldContactsTest& t) {
         t.onQueue([&] { ASSERT_TRUE(t.store().saveContactsTeams({contactLabel("31", "Friends")})); });
         t.script(parsed(R"({"labels": [{"labelId": "31", "name": "Friends", "seq": 1, "ver": 2}]})"));
     },
     [](HeldContactsTest& t) {
         t.onQueue([&] {
             t.userProcessor()->setRoster("31", "im.customer", "buyer1", [](int, std::string, const UserModel&) {});
         });
     },
     "SELECT teamID FROM UserModel WHERE appPin = 'buyer1:im.customer'", "31", "contacts:"},
    {"Organisation",
     [](HeldContactsTest& t) {
         // The numeric group id is expected back as the text "2" and the pin "Bob" in lower case,
         // which gives "2,bob". The empty report at the end means that only the rows are checked.
         t.script(parsed(R"({"org": {"group": [{"groupid": 2, "groupname": "New group",
                                               "users": [{"pin": "Bob", "nickname": "Bob"}]}]}})"));
     },
     [](HeldContactsTest& t) { t.onQueue([&] { t.userProcessor()->pullOrgs(); }); },
     "SELECT orgPin FROM OrgModel ORDER BY orgPin", "2,bob", ""},
    {"ApplicationInformation",
     [](HeldContactsTest& t) { t.script(parsed(R"({"appInfos": [{"customerAppId": "shop.customer", "bizName": "Shop"}]})")); },
     [](HeldContactsTest& t) { t.onQueue([&] { t.userProcessor()->refreshAppInfos("v-1"); }); },
     "SELECT appID, bizName FROM AppInfoModel", "shop.customer|Shop", ""},
    {"FriendApplications",
     [](HeldContactsTest& t) {
         // The query reads the application and the list's version together. "5|3" is reached only
         // when both are stored, not when the version went ahead of its rows or the other way
         // round.
         t.script(parsed(R"({"applyVer": 3, "applies": [
             {"id": 5, "applyType": 2, "app": "im.customer", "pin": "b5", "status": 0}]})"));
     },
     [](HeldContactsTest& t) { t.onQueue([&] { t.applyProcessor()->authSucceed(); }); },
     "SELECT (SELECT group_concat(applyID) FROM ApplyRosterModel), (SELECT intValue FROM DBKeyValue WHERE key = "
     "'APPLY_ROSTERS_VER')",
     "5|3", "applies:"},
    {"Presence",
     [](HeldContactsTest& t) {
         t.onQueue([&] { ASSERT_TRUE(t.store().saveUserModel(userOf("alice", kOrgMemberApp))); });
         t.reports().observe("alice:" + std::string(kOrgMemberApp));
         // The agent's own status is 1 before the hold and 3 during it, so the expected row
         // "waiter:vi.ridiru|3|0" can only come from the held change.
         t.onQueue([&] { t.userProcessor()->didSwitchStatus(1); });
     },
     [](HeldContactsTest& t) {
         // Three changes of different origin fall into one job: the agent's own status, a
         // colleague's and a customer's. Each must end up in the table. For the customer only
         // consultingStatus is set here, and the row is expected with status 6.
         t.onQueue([&] {
             t.userProcessor()->didSwitchStatus(3);
             t.userProcessor()->statusesReady({usertest::statusOf("alice", 1)});
             UserStatus buyer;
             buyer.app = "im.customer";
             buyer.pin = "buyer1";
             buyer.consultingStatus = 1;
             buyer.activeTime = TimeCorrector::currentTimestamp();
             t.userProcessor()->updateCustomerStatus({buyer});
         });
     },
     "SELECT appPin, status, consultingStatus FROM UserStatus ORDER BY appPin",
     "alice:vi.ridiru|1|0,buyer1:im.customer|6|1,waiter:vi.ridiru|3|0", "user:alice"},
    {"AvatarDownloadTime",
     [](HeldContactsTest& t) {
         t.standIn().putFile("face.png", testsupport::pngBytes(40, 30));
         t.onQueue([&] {
             UserModel alice = userOf("alice", "vi.ridiru", TimeCorrector::currentTimestamp());
             alice.avatar = t.standIn().fileUrl("face.png");
             ASSERT_TRUE(t.store().saveUserModel(alice));
         });
     },
     [](HeldContactsTest& t) {
         // The download time itself varies from run to run, so the query asks only whether it is
         // above 0, and the result turns from "0" to "1".
         t.onQueue([&] { t.userProcessor()->pullUserInfo("vi.ridiru", "alice", [](const UserModel&, int, const std::string&) {}); });
     },
     "SELECT lastDownTime > 0 FROM UserModel WHERE appPin = 'alice:vi.ridiru'", "1", ""},
    {"IconDownloadTime",
     [](HeldContactsTest& t) {
         t.standIn().putFile("shop.png", testsupport::pngBytes(32, 32));
         t.onQueue([&] {
             // The icon needs both rows: the application with its address, and a user of that
             // application for pullUserInfo to ask about.
             ASSERT_TRUE(t.store().saveAppInfos({shopInfo(t.standIn().fileUrl("shop.png"))}));
             ASSERT_TRUE(t.store().saveUserModel(userOf("b1", "shop.customer", TimeCorrector::currentTimestamp())));
         });
     },
     [](HeldContactsTest& t) {
         t.onQueue([&] { t.userProcessor()->pullUserInfo("shop.customer", "b1", [](const UserModel&, int, const std::string&) {}); });
     },
     "SELECT downTimestamp > 0 FROM AppInfoModel WHERE appID = 'shop.customer'", "1", ""},
};

TEST_P(HeldContactsTest, WhatArrivesMeanwhileIsStoredInOrderAndToldOnceTheFileIsFree)
{
    const HeldContactsCase& c = GetParam();
    if (c.prepare)
        c.prepare(*this);
    // Late effects of the preparation must be over before the reports are cleared and the baseline
    // is read. Otherwise they would be taken for effects of the change.
    settle();
    reports().calls.clear();
    const std::string before = rows(c.query);

    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(usertest::contactsPath(folder).c_str(), &other));
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything. Other
    // connections can still read, so rows() keeps working during the hold.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr));
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    c.change(*this);
    // The log line proves that a write was tried and met the lock. Without it, unchanged rows
    // could simply mean that nothing had been written yet.
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return log.text().find("held by another connection, the write waits for it") != std::string::npos; },
        5000));
    // With a busy timeout of 100 and a pause of 50, one round takes about 150, so 400 leaves room
    // for further attempts. None of them may change the rows or report anything.
    settle(400);
    EXPECT_EQ(before, rows(c.query));
    if (!c.told.empty()) {
        EXPECT_TRUE(reports().callsOf(c.told).empty()) << "told before it was stored";
    }

    // Nothing was written in this transaction, so the rollback only frees the lock; the waiting
    // write can succeed from here on.
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The write comes with its next retry, at a moment the test does not control, so the file is
    // polled until its rows match exactly.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return rows(c.query) == c.stored; }, 5000)) << rows(c.query);
    if (!c.told.empty()) {
        // The report follows the store and may still be on its way when the rows are already
        // right, so it gets a wait of its own.
        EXPECT_TRUE(testsupport::pumpUntil([&] { return !reports().callsOf(c.told).empty(); }, 5000));
    }
    settle();
}

// The name becomes part of the test's name, so each case needs a unique one made of letters and
// digits only, without spaces.
INSTANTIATE_TEST_SUITE_P(Changes, HeldContactsTest, ::testing::ValuesIn(kHeldContactsCases),
                         [](const ::testing::TestParamInfo<HeldContactsCase>& info) { return info.param.name; });

} // namespace
