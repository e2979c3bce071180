// The user processor's labels, contacts, cards, presences and consultations, against
// the stand-in and a real contacts.db, reporting to a recording delegate.
#include "ProcessorTestSupport.h"
#include "common/ParsedJson.h"
#include "vorq_base/Types.h"
#include "StorageTestSupport.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/user/inner/UserProcessor.h"
#include "vorq_business/user/inner/UserStorage.h"

#include <set>

using usertest::Inbox;
using usertest::UserProcessorTest;
using usertest::userOf;

using testsupport::parsed;

namespace {

// Sets the id, a name derived from it and the version. Every other field keeps the type's default,
// so a test that cares about the order sets seq itself.
ContactsTeam label(const std::string& id, u64 version)
{
    ContactsTeam team;
    team.teamID = id;
    team.teamName = "Label " + id;
    team.teamVer = version;
    return team;
}

// Leaves appPin empty. updateCustomerStatus takes rows like this and files them under "pin:app",
// as "late" is read back as "late:im.customer". A test that writes such a row straight to the
// storage has to fill appPin first. In these tests consultingStatus 1 is a running consultation
// and 2 an ended one.
UserStatus consultation(const std::string& pin, u64 activeTime)
{
    UserStatus status;
    status.app = "im.customer";
    status.pin = pin;
    status.consultingStatus = 1;
    status.activeTime = activeTime;
    return status;
}

} // namespace

// Sets three stored labels against the server's three so that each case occurs once: "1" has
// version 5 on both sides, "2" goes from 3 to 4, "3" is missing from the answer and "4" is new.
TEST_F(UserProcessorTest, TheLabelSyncKeepsMatchingVersionsAndPullsTheOtherRosters)
{
    onQueue([&] {
        ASSERT_TRUE(storage->saveContactsTeams({label("1", 5), label("2", 3), label("3", 1)}));
        // This contact belongs to label "3", which the server no longer lists, so it shows what
        // happens to the members of a dropped label.
        ASSERT_TRUE(storage->saveUserModel(userOf("gone", "im.customer", 1, "3")));
    });
    script(parsed(R"({"labels": [{"labelId": "1", "name": "Friends", "seq": 1, "ver": 5},
                                 {"labelId": "2", "name": "Regulars", "seq": 2, "ver": 4},
                                 {"labelId": "4", "name": "New", "seq": 3, "ver": 2}],
                      "rosters": {"2": [{"app": "im.customer", "pin": "Buyer2", "note": "Two"}],
                                  "4": [{"app": "im.customer", "pin": "Buyer4"}]}})"));
    onQueue([&] { processor->authSucceed(); });
    // Both rosters are expected in one request, so a single get_rosters is awaited and its first
    // packet is read.
    ASSERT_TRUE(waitSent("get_rosters", 1));
    const Json::Value rosters = sent("get_rosters")[0];
    std::map<std::string, u64> asked;
    for (const Json::Value& entry : rosters["body"]["labels"])
        asked[entry["labelId"].asString()] = entry["ver"].asUInt64();
    // Version 0 is asked although label "2" is stored with 3 and listed with 4. The listed version
    // may be stored only together with its roster, so the request must not claim to have it yet.
    EXPECT_EQ((std::map<std::string, u64>{{"2", 0}, {"4", 0}}), asked)
        << "a label of the same version keeps its roster";
    ASSERT_TRUE(delegate->calls.waitFor(3));
    settle();

    std::vector<ContactsTeam> labels;
    onQueue([&] { storage->contactsTeams(1, labels); });
    std::vector<std::string> stored;
    for (const ContactsTeam& team : labels)
        stored.push_back(team.teamID + ":" + team.teamName + ":" + std::to_string(team.teamVer));
    // Label "1" was stored as "Label 1" and now reads "Friends": an equal version spares the
    // roster request, but the name is still taken from the list.
    EXPECT_EQ((std::vector<std::string>{"1:Friends:5", "2:Regulars:4", "4:New:2"}), stored)
        << "the pulled rosters took their versions";
    EXPECT_TRUE(storedUser("gone:im.customer")->teamID.empty()) << "a label gone takes its contacts with it";
    EXPECT_EQ("Two", storedUser("buyer2:im.customer")->namecard);
    EXPECT_EQ(std::vector<std::string>{"teams:1,2,4,"}, delegate->callsOf("teams:"));
    // The pins come back in lower case, "Buyer2" as "buyer2", and that is the form under which
    // rows are stored and looked up.
    EXPECT_EQ(std::vector<std::string>{"contacts:1=;2=buyer2:im.customer ;4=buyer4:im.customer ;"},
              delegate->callsOf("contacts:"))
        << "the label changes and both rosters gave one report";
}

// Tells an empty list, which is an instruction to remove the labels, from an answer that has no
// list, which must change nothing. The second half stores a label again to have something that
// could be lost.
TEST_F(UserProcessorTest, AnEmptyLabelListEmptiesEveryLabelAndSaysSo)
{
    onQueue([&] {
        ASSERT_TRUE(storage->saveContactsTeams({label("1", 5)}));
        ASSERT_TRUE(storage->saveUserModel(userOf("member", "im.customer", 1, "1")));
    });
    script(parsed(R"({"clear": true})"));
    onQueue([&] { processor->authSucceed(); });
    ASSERT_TRUE(delegate->calls.waitFor(2));
    settle();
    std::vector<ContactsTeam> labels;
    onQueue([&] { storage->contactsTeams(1, labels); });
    // The label row is gone, while its contact stays stored and merely loses its teamID.
    EXPECT_TRUE(labels.empty());
    EXPECT_TRUE(storedUser("member:im.customer")->teamID.empty());
    // The bare prefixes are full reports about no labels: an observer is told of the empty state
    // instead of hearing nothing.
    EXPECT_EQ(std::vector<std::string>{"teams:"}, delegate->callsOf("teams:"));
    EXPECT_EQ(std::vector<std::string>{"contacts:"}, delegate->callsOf("contacts:"));
    EXPECT_TRUE(sent("get_rosters").empty());

    // An answer without its list is no empty list: nothing is touched.
    onQueue([&] { ASSERT_TRUE(storage->saveContactsTeams({label("1", 5)})); });
    server->answer("get_labels", parsed(R"({"ver": 3})"));
    onQueue([&] { processor->authSucceed(); });
    // Sent packets are counted from the start of the test, so 2 means the request made by this
    // second authSucceed.
    ASSERT_TRUE(waitSent("get_labels", 2));
    settle();
    onQueue([&] { storage->contactsTeams(1, labels); });
    EXPECT_EQ(1u, labels.size());
}

// Pushes two rosters for one label. The first replaces the membership, the second fails halfway
// and must leave users, membership and version as the first one left them.
TEST_F(UserProcessorTest, ARosterIsStoredWholeWithItsVersionOrNotAtAll)
{
    onQueue([&] {
        ASSERT_TRUE(storage->saveContactsTeams({label("7", 0)}));
        ASSERT_TRUE(storage->saveUserModel(userOf("before", "im.customer", 1, "7")));
    });
    // Only new users, one of them twice: stored once, and the version kept.
    push("get_rosters", parsed(R"({"labelId": "7", "ver": 9, "rosters": [
        {"app": "im.customer", "pin": "new1", "note": "first"}, {"app": "im.customer", "pin": "New1", "note": "last"},
        {"app": "im.customer", "pin": "new2"}]})"));
    ASSERT_TRUE(delegate->calls.waitFor(1));
    settle();
    std::vector<UserModel> members;
    std::shared_ptr<ContactsTeam> team;
    onQueue([&] {
        storage->teamUsers("7", members);
        team = storage->contactsTeam("7", 1);
    });
    std::set<std::string> pins;
    for (const UserModel& user : members)
        pins.insert(user.pin + ":" + user.namecard);
    // "New1" and "new1" are one user once the pin is in lower case, and the later entry wins,
    // hence the note "last". "before" is missing because a roster replaces the members and does
    // not add to them.
    EXPECT_EQ((std::set<std::string>{"new1:last", "new2:"}), pins);
    ASSERT_TRUE(team);
    EXPECT_EQ(9u, team->teamVer);

    // A roster one of whose users cannot be written leaves the label as it was.
    usertest::failWritesOf(usertest::contactsPath(folder), "UserModel", "pin", "bad");
    // "other" stands before "bad" in the list, so it would be in the store if users were written
    // one by one without being undone together.
    push("get_rosters", parsed(R"({"labelId": "7", "ver": 10, "rosters": [
        {"app": "im.customer", "pin": "other"}, {"app": "im.customer", "pin": "bad"}]})"));
    // The delegate is called a second time although the write fails, which gives the test
    // something to wait for before it looks at the store.
    ASSERT_TRUE(delegate->calls.waitFor(2));
    settle();
    // The vector still holds the members read for the first roster and is reused for the second
    // reading.
    members.clear();
    onQueue([&] {
        storage->teamUsers("7", members);
        team = storage->contactsTeam("7", 1);
    });
    EXPECT_EQ(2u, members.size()) << "new1 and new2 are still the label's";
    EXPECT_FALSE(storedUser("other:im.customer"));
    EXPECT_EQ(9u, team->teamVer);
}

// Relies on the fixture's report delay of 200 ms. Roster reports wait for it and merge, while a
// pushed label change does not wait.
TEST_F(UserProcessorTest, ContactReportsGatherButASingleChangeReportsAtOnce)
{
    onQueue([&] { ASSERT_TRUE(storage->saveContactsTeams({label("7", 0)})); });
    push("get_rosters", parsed(R"({"labelId": "7", "ver": 1, "rosters": [{"app": "im.customer", "pin": "a"}]})"));
    push("get_rosters", parsed(R"({"labelId": "7", "ver": 2, "rosters": [{"app": "im.customer", "pin": "b"}]})"));
    ASSERT_TRUE(delegate->calls.waitFor(1));
    // 500 ms is well over the delay of 200 ms, so a second report, if one were pending, would have
    // been recorded by now.
    settle(500);
    // The report is built from the store when it is due. By then the second roster has replaced
    // "a" with "b", so "a" does not appear in it.
    EXPECT_EQ(std::vector<std::string>{"contacts:7=b:im.customer ;"}, delegate->callsOf("contacts:"))
        << "two rosters, one report after the wait";

    // A label pushed right after a roster reports at once and the waiting report goes.
    push("get_rosters", parsed(R"({"labelId": "7", "ver": 3, "rosters": [{"app": "im.customer", "pin": "c"}]})"));
    push("set_label", parsed(R"({"labelId": "8", "name": "Pushed", "seq": 4})"));
    ASSERT_TRUE(delegate->calls.waitFor(3));
    settle(500);
    // The immediate report already contains "c" from the roster pushed just before it. If the
    // waiting report were not dropped, a third entry would turn up during the 500 ms. The new
    // label "8" has no contacts and still gets its empty entry.
    EXPECT_EQ((std::vector<std::string>{"contacts:7=b:im.customer ;", "contacts:7=c:im.customer ;8=;"}),
              delegate->callsOf("contacts:"));
}

// Takes one contact through being set, noted and removed. Each step waits for its own answer
// before the next starts, since the later steps depend on the row the earlier one stored.
TEST_F(UserProcessorTest, ContactsAreSetRemovedAndNoted)
{
    onQueue([&] {
        ASSERT_TRUE(storage->saveContactsTeams({label("1", 1), label("2", 1)}));
        ContactsTeam last = label("3", 1);
        // Labels "1" and "2" keep the default seq, so 9 puts "3" at the end of the order, and that
        // makes it the label chosen when none is given.
        last.seq = 9;
        ASSERT_TRUE(storage->saveContactsTeam(last));
    });
    script(parsed(R"({"labels": [{"labelId": "1"}, {"labelId": "2"}, {"labelId": "3"}]})"));
    auto answers = std::make_shared<Inbox<std::string>>();
    // Records code, appPin and label as one string, such as "1:buyer:im.customer:3". The inbox is
    // shared with the callback by value, so it stays alive for as long as the callback does.
    auto record = [answers](int code, std::string, const UserModel& user) {
        answers->add(std::to_string(code) + ":" + user.appPin + ":" + user.teamID);
    };
    onQueue([&] { processor->setRoster("", "im.customer", "Buyer", record); });
    ASSERT_TRUE(answers->waitFor(1));
    EXPECT_EQ("1:buyer:im.customer:3", answers->at(0)) << "an empty label is the last one";
    EXPECT_EQ("3", storedUser("buyer:im.customer")->teamID);

    onQueue([&] { processor->modifyNote("im.customer", "Buyer", "Pays late", record); });
    ASSERT_TRUE(answers->waitFor(2));
    EXPECT_EQ("Pays late", storedUser("buyer:im.customer")->namecard);

    onQueue([&] { processor->removeRoster("3", "im.customer", "Buyer", record); });
    ASSERT_TRUE(answers->waitFor(3));
    flushQueue();
    auto removed = storedUser("buyer:im.customer");
    // Removal keeps the user row but clears the label and the note with it, so "Pays late" does
    // not come back if the contact is set again.
    EXPECT_TRUE(removed->teamID.empty());
    EXPECT_TRUE(removed->namecard.empty());
    EXPECT_EQ(2u, delegate->callsOf("contacts:").size()) << "a set and a removal report at once, a note does not";
}

// Reads the same stored presence three times while the agent goes from offline to 1 and back to 6.
// What alice reads depends on the agent's own state, not on her row alone.
TEST_F(UserProcessorTest, EverybodyReadsSixWhileTheAgentIsOffline)
{
    onQueue([&] {
        ASSERT_TRUE(storage->saveUserModel(userOf("alice", "vi.ridiru")));
        ASSERT_TRUE(storage->saveUserStatuses({usertest::statusOf("alice", 1)}));
    });
    // The server also has alice at 1, so neither the store nor an answer can be the source of the
    // 6.
    script(parsed(R"({"statuses": [{"uid": "alice", "app": "vi.ridiru", "inf": 1}]})"));
    auto statuses = std::make_shared<Inbox<int>>();
    auto read = [&] {
        onQueue([&] {
            processor->pullUserInfo("vi.ridiru", "alice",
                                    [statuses](const UserModel&, int status, const std::string&) { statuses->add(status); });
        });
    };
    read();
    onQueue([&] { processor->didSwitchStatus(1); });
    read();
    onQueue([&] { processor->didSwitchStatus(6); });
    read();
    // Nothing is awaited before this check: the first answer of pullUserInfo is given while the
    // queue is still running the call.
    EXPECT_EQ((std::vector<int>{6, 1, 6}), statuses->all());
    // The agent is "waiter" in "vi.ridiru", as the fixture logged it in. Its own presence is kept
    // as an ordinary status row.
    auto own = storedStatus("waiter:vi.ridiru");
    ASSERT_TRUE(own);
    EXPECT_EQ(6, own->status);
    EXPECT_EQ(0, own->terminal);
    EXPECT_TRUE(delegate->callsOf("user:").empty()) << "the agent's own presence reports nothing";
}

// Covers the two ways a consultation ends, at once when it arrives already too old and later by
// the tick, and then that the tick stops when there is nothing left to end.
TEST_F(UserProcessorTest, AConsultationIdleForTenMinutesEndsAndTheTickStops)
{
    const u64 now = TimeCorrector::currentTimestamp();
    delegate->observe("late:im.customer");
    onQueue([&] {
        // The agent must be online here. Offline, everybody reads 6, and the 6 expected for "late"
        // would prove nothing about idling.
        processor->didSwitchStatus(1);
        ASSERT_TRUE(storage->saveUserModel(userOf("late", "im.customer")));
        ASSERT_TRUE(storage->saveUserModel(userOf("busy", "im.customer")));
        // The limit is 600000 ms. "late" is 1 ms past it and ends during this call, while "busy"
        // has just been active. Nobody observes "busy", so it causes no report.
        processor->updateCustomerStatus({consultation("late", now - 600001), consultation("busy", now)});
    });
    EXPECT_EQ((std::vector<std::string>{"user:late:im.customer:6:Nick late::"}), delegate->callsOf("user:"))
        << "an observed consultation idle too long reads 6";
    EXPECT_EQ(2, storedStatus("late:im.customer")->consultingStatus);
    auto statuses = std::make_shared<Inbox<int>>();
    onQueue([&] {
        processor->pullUserInfo("im.customer", "busy",
                                [statuses](const UserModel&, int status, const std::string&) { statuses->add(status); });
        // An older activity does not undo a newer one.
        processor->updateCustomerStatus({consultation("busy", now - 700000)});
    });
    EXPECT_EQ(std::vector<int>{1}, statuses->all());
    // The older activity, 700000 ms ago, would also have ended the consultation had it been taken
    // over. The stored time stays at now.
    EXPECT_EQ(now, storedStatus("busy:im.customer")->activeTime);

    // Nobody watches this one: the tick ends it all the same.
    onQueue([&] { processor->updateCustomerStatus({consultation("quiet", now - 600000 + 200)}); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return storedStatus("quiet:im.customer")->consultingStatus == 2; }));

    // Once no consultation is left, the tick has stopped: a row written behind its back stays.
    onQueue([&] {
        // Ends the last running consultation directly in the storage. The processor is not told
        // and has to find out at its next tick.
        UserStatus busyEnds = consultation("busy", now);
        busyEnds.appPin = "busy:im.customer";
        busyEnds.consultingStatus = 2;
        ASSERT_TRUE(storage->updateConsultingStatus(busyEnds));
    });
    // Two tick intervals, enough for a tick to find no running consultation and stop.
    testsupport::pumpFor(400);
    onQueue([&] {
        // 700000 ms idle, so a tick that still ran would set this row to 2 within the 600 ms that
        // follow, three intervals.
        UserStatus unseen = consultation("unseen", now - 700000);
        unseen.appPin = "unseen:im.customer";
        ASSERT_TRUE(storage->saveUserStatus(unseen));
    });
    testsupport::pumpFor(600);
    EXPECT_EQ(1, storedStatus("unseen:im.customer")->consultingStatus);
}

// Mixes new, older and newer stored rows with one customer listed twice, then checks each row by
// its index.
TEST_F(UserProcessorTest, ABatchOfConsultationsKeepsTheNewestActivityOfEachCustomer)
{
    const u64 now = TimeCorrector::currentTimestamp();
    // More customers than are read to a statement, every other one stored already,
    // half of those with a newer activity than the batch brings.
    std::vector<UserStatus> batch;
    onQueue([&] {
        for (int i = 0; i < 80; i += 2) {
            // Of the 40 stored rows, c0, c4, c8 and so on are 5 s ahead of the batch and must win.
            // c2, c6 and so on are 5 s behind and must be overwritten.
            UserStatus known = consultation("c" + std::to_string(i), i % 4 == 0 ? now + 5000 : now - 5000);
            known.appPin = known.pin + ":im.customer";
            known.consultingStatus = 2;
            // Status 3 marks the rows that were there before. The batch does not carry a status of
            // its own, so the mark must survive even where the consultation is overwritten.
            known.status = 3;
            ASSERT_TRUE(storage->saveUserStatus(known));
        }
    });
    for (int i = 0; i < 80; ++i)
        batch.push_back(consultation("c" + std::to_string(i), now));
    // A customer twice: the later, newer activity wins over the one inserted before it.
    batch.push_back(consultation("c1", now + 100));
    batch.back().consultingStatus = 2;
    onQueue([&] { processor->updateCustomerStatus(batch); });
    settle();
    for (int i = 0; i < 80; ++i) {
        const std::string appPin = "c" + std::to_string(i) + ":im.customer";
        auto row = storedStatus(appPin);
        ASSERT_TRUE(row) << appPin;
        const bool newerStored = i % 4 == 0;
        // For example, c0 stays at now + 5000 and ended, c1 takes now + 100 and ended from its
        // second entry, and c2 and c3 take now and are running.
        EXPECT_EQ(row->activeTime, newerStored ? now + 5000 : i == 1 ? now + 100 : now) << appPin;
        EXPECT_EQ(row->consultingStatus, newerStored || i == 1 ? 2 : 1) << appPin;
        // Only the consultation's columns are written over a stored row.
        EXPECT_EQ(row->status, i % 2 == 0 ? 3 : kStatusUnknown) << appPin;
    }
}

// Puts one card just inside the hour and one just outside it, then compares what is returned with
// the number of get_card requests.
TEST_F(UserProcessorTest, ACardIsServedFromTheStoreForAnHour)
{
    const u64 now = TimeCorrector::currentTimestamp();
    onQueue([&] {
        // "fresh" has 2 s left before it is an hour old, so the queries below must run within that
        // time. "stale" is past the hour by 1 ms.
        UserModel fresh = userOf("fresh", "im.customer", now - kHourMs + 2000);
        UserModel stale = userOf("stale", "im.customer", now - kHourMs - 1, "7");
        stale.namecard = "Kept note";
        stale.lastDownTime = 42;
        ASSERT_TRUE(storage->saveUserModels({fresh, stale}));
    });
    script(parsed(R"({"cards": [{"app": "im.customer", "pin": "stale", "nickname": "From the server"}]})"));
    auto cards = std::make_shared<Inbox<std::string>>();
    auto record = [cards](std::shared_ptr<UserModel> user) { cards->add(user ? user->nickname : "null"); };
    onQueue([&] {
        processor->queryUserBase("im.customer", "fresh", false, record);
        // With an empty app the second argument is the whole appPin, and it finds the same card as
        // the call above.
        processor->queryUserBase("", "fresh:im.customer", false, record);
        processor->queryUserBase("im.customer", "stale", false, record);
    });
    ASSERT_TRUE(cards->waitFor(3));
    EXPECT_EQ((std::vector<std::string>{"Nick fresh", "Nick fresh", "From the server"}), cards->all());
    // One request for three queries: the two for "fresh" were met from the store, and the request
    // names "stale" first.
    ASSERT_EQ(1u, sent("get_card").size());
    EXPECT_EQ("stale", sent("get_card")[0]["body"][0]["pin"].asString());
    auto stored = storedUser("stale:im.customer");
    // The server's card brings a nickname and no note or label. Those belong to the roster and
    // have to outlive the refresh.
    EXPECT_EQ("Kept note", stored->namecard);
    EXPECT_EQ("7", stored->teamID);
    EXPECT_EQ(42u, stored->lastDownTime) << "a card does not restart the avatar's throttle";
    EXPECT_GE(stored->lastTimestamp, now);

    onQueue([&] { processor->queryUserBase("im.customer", "fresh", true, record); });
    ASSERT_TRUE(cards->waitFor(4));
    EXPECT_EQ(2u, sent("get_card").size()) << "forced";
    onQueue([&] { processor->queryUserBase("im.customer", "nobody", false, record); });
    ASSERT_TRUE(cards->waitFor(5));
    EXPECT_EQ("nobody", cards->at(4)) << "the stand-in names an unknown user by the pin";
}

// Pushes one card that changes nothing visible and then one with a new nickname. Only the second
// may reach the observer, while both are written.
TEST_F(UserProcessorTest, PushedCardsKeepTheRosterAndReportOnlyChanges)
{
    delegate->observe("alice:vi.ridiru");
    onQueue([&] {
        UserModel alice = userOf("alice", "vi.ridiru", 1, "7");
        alice.nickname = "Alice";
        alice.avatar = "https://img.example/a.png";
        alice.namecard = "Al";
        ASSERT_TRUE(storage->saveUserModel(alice));
    });
    push("get_card", parsed(R"([{"app": "vi.ridiru", "pin": "alice", "nickname": "Alice",
                                 "avatar": "https://img.example/a.png"}])"));
    // No report is expected from this push, so there is no delegate call to wait for. The row was
    // stored with lastTimestamp 1, and a larger value shows that the card was saved.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return storedUser("alice:vi.ridiru")->lastTimestamp > 1; }));
    EXPECT_TRUE(delegate->callsOf("user:").empty()) << "the same name and avatar report nothing";
    push("get_card", parsed(R"([{"app": "vi.ridiru", "pin": "alice", "nickname": "Alicia"},
                                {"app": "vi.ridiru", "pin": "newcomer", "nickname": "New"}])"));
    ASSERT_TRUE(delegate->calls.waitFor(1));
    settle();
    // The second card has no avatar, and the report shows it empty: the card's own fields are
    // replaced, not merged. "newcomer" is stored without a report because nobody observes it. The
    // 6 comes from the agent being offline.
    EXPECT_EQ((std::vector<std::string>{"user:alice:vi.ridiru:6:Alicia::"}), delegate->callsOf("user:"));
    auto alice = storedUser("alice:vi.ridiru");
    EXPECT_EQ("Al", alice->namecard);
    EXPECT_EQ("7", alice->teamID);
    EXPECT_TRUE(storedUser("newcomer:vi.ridiru"));
}

// Four presences arrive, and just two have an effect. The agent's first entry comes from another
// terminal and the second carries no presence, so neither may switch the login.
TEST_F(UserProcessorTest, TheAgentsPresenceFromItsDesktopSwitchesTheLogin)
{
    delegate->observe("bob:vi.ridiru");
    onQueue([&] {
        // With the agent online, bob's pushed 3 is reported as it is and not as 6.
        processor->didSwitchStatus(1);
        ASSERT_TRUE(storage->saveUserModel(userOf("bob", "vi.ridiru")));
    });
    // ct 1 is the desktop (terminal 2); ct 4 another terminal; inf 0 no presence.
    push("status_sub", parsed(R"([{"uid": "waiter", "app": "vi.ridiru", "inf": 3, "ct": 4},
                                  {"uid": "waiter", "app": "vi.ridiru", "inf": 0, "ct": 1},
                                  {"uid": "bob", "app": "vi.ridiru", "inf": 3, "ct": 1}])"));
    // The capital in "Waiter" still matches the agent, since pins are compared in lower case. This
    // is the one entry that gives "login:1".
    push("broadcast", parsed(R"({"uid": "Waiter", "app": "vi.ridiru", "inf": 1, "ct": 1})"));
    ASSERT_TRUE(delegate->calls.waitFor(2));
    settle();
    EXPECT_EQ(std::vector<std::string>{"login:1"}, delegate->callsOf("login:"));
    EXPECT_EQ(std::vector<std::string>{"user:bob:vi.ridiru:3:Nick bob::"}, delegate->callsOf("user:"));
    EXPECT_EQ(3, storedStatus("bob:vi.ridiru")->status);
}

// The first query answers from the stored tree and also fetches a new one. The second query then
// shows that the fetched tree has replaced the old one.
TEST_F(UserProcessorTest, TheOrganisationIsReadFromTheStoreThenReplacedFromTheServer)
{
    onQueue([&] {
        OrgModel group;
        group.orgKind = 1;
        group.orgPin = "1";
        group.orgName = "Old group";
        OrgModel self;
        self.orgKind = 10;
        self.orgPin = "waiter";
        self.parentID = "1";
        self.appPin = "waiter:vi.ridiru";
        // Copies the agent's entry, so alice has the same kind and the same parent group "1".
        OrgModel alice = self;
        alice.orgPin = "alice";
        alice.appPin = "alice:vi.ridiru";
        ASSERT_TRUE(storage->replaceOrgs({group, self, alice}));
        ASSERT_TRUE(storage->saveUserStatuses({usertest::statusOf("alice", 1)}));
    });
    script(parsed(R"({"org": {"group": [{"groupid": 2, "groupname": "New group",
                                         "users": [{"pin": "Bob", "nickname": "Bob"}]}]}})"));
    auto trees = std::make_shared<Inbox<std::string>>();
    auto record = [trees](int code, const std::vector<OrgModel>& orgs) {
        std::string text = std::to_string(code) + ":";
        for (const OrgModel& org : orgs)
            text += org.orgPin + "=" + std::to_string(org.status) + ",";
        trees->add(text);
    };
    onQueue([&] { processor->queryOrgs(true, true, record); });
    // The agent's own entry is left out, and alice reads 6 although her stored status is 1. The
    // tree is there without waiting, so it came from the store.
    EXPECT_EQ(std::vector<std::string>{"1:1=6,alice=6,"}, trees->all())
        << "without the agent, and everybody 6 while the agent is offline";
    ASSERT_TRUE(waitSent("org_new", 1));
    ASSERT_TRUE(waitSent("get_card", 1)) << "the members' cards are pulled";
    settle();
    EXPECT_TRUE(delegate->calls.all().empty()) << "a new organisation is read, not reported";
    onQueue([&] {
        processor->didSwitchStatus(1);
        processor->queryOrgs(false, false, record);
    });
    // The agent is online now, but there is no stored presence for bob, so he still reads 6. The
    // old group and alice are gone.
    EXPECT_EQ("1:2=6,bob=6,", trees->at(1));
}

// Counts the gateway calls to show that a change of merchant causes a new fetch and a repeated
// merchant does not.
TEST_F(UserProcessorTest, ApplicationInformationFollowsTheMerchant)
{
    script(parsed(R"({"appInfos": [{"customerAppId": "shop.customer", "bizName": "Shop"}]})"));
    onQueue([&] { processor->refreshAppInfos("v-1"); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return server->gatewayCalls("talloGetConfig4B") == 1; }));
    settle();
    std::shared_ptr<AppInfoModel> info;
    onQueue([&] { info = storage->appInfo(1, "shop.customer"); });
    ASSERT_TRUE(info);
    EXPECT_EQ("Shop", info->bizName);

    onQueue([&] { processor->refreshAppInfos("v-1"); });
    // Gives a second request time to be made. Without the wait the unchanged count would prove
    // nothing.
    settle();
    EXPECT_EQ(1, server->gatewayCalls("talloGetConfig4B")) << "the same merchant asks nothing";

    script(parsed(R"({"clear": true})"));
    onQueue([&] { processor->refreshAppInfos("v-2"); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return server->gatewayCalls("talloGetConfig4B") == 2; }));
    settle();
    onQueue([&] { info = storage->appInfo(1, "shop.customer"); });
    EXPECT_FALSE(info) << "an empty list empties the store";
}
