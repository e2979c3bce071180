// Answers and pushes of the user protocol from the stand-in on 127.0.0.1: what each
// request's callback gets, server failures, silence, late answers, and the thirteen
// observed push types.
#include "UserTestSupport.h"

#include "common/ParsedJson.h"
#include "common/StandIn.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_business/user/inner/UserNetwork.h"
#include "vorq_network/TCPClient.h"

#include <algorithm>

using user::UserNetwork;
using usertest::Inbox;
using usertest::UserNetworkTest;

using testsupport::parsed;

namespace {

// One callback's arguments as a short text.
using Answers = std::shared_ptr<Inbox<std::string>>;

// Each team becomes id=name with a trailing comma, in the order received, so a comparison with
// this text also checks the order. No teams give an empty text, and a team without id and name
// gives only "=,".
std::string teamsText(const std::vector<ContactsTeam>& teams)
{
    std::string text;
    for (const ContactsTeam& team : teams)
        text += team.teamID + "=" + team.teamName + ",";
    return text;
}

// The id stays 3, the id of the one application in kContacts, while pin and status vary. A test
// can therefore send a known id with a foreign pin, as AcceptingAnApplicationAddsTheContact does
// with "stranger". Status 2 accepts and 3 refuses there; 1 is used where the status plays no part.
ApplyRosterModel application(const std::string& pin, int status)
{
    ApplyRosterModel apply;
    apply.applyID = 3;
    apply.app = "im.customer";
    apply.pin = pin;
    apply.status = status;
    return apply;
}

// The fields are joined by colons and appPin holds a colon of its own, so a moved contact reads
// "1::buyer1:im.customer:8:Moved": code 1, no message, the user, label 8, the note. A failure that
// hands an empty user ends in three colons, as in "-1:not a contact:::".
UserNetwork::RosterCallback rosterAnswer(const Answers& answers)
{
    return [answers](int code, std::string message, const UserModel& user) {
        answers->add(std::to_string(code) + ":" + message + ":" + user.appPin + ":" + user.teamID + ":" +
                     user.namecard);
    };
}

// The lambda holds the inbox by shared pointer, so an answer that comes after the test body has
// ended still writes to a living object. Success carries no message and reads "1:".
UserNetwork::ResultCallback resultAnswer(const Answers& answers)
{
    return [answers](int code, std::string message) { answers->add(std::to_string(code) + ":" + message); };
}

// The versions differ on purpose: 3 and 5 belong to the single labels, 12 to the label list and 30
// to the applications, so an expected number tells which one was handed on. "Buyer1" is written
// with a capital because the client must hand pins on in lower case.
const char kContacts[] = R"({"clear": true,
    "labels": [{"labelId": "7", "name": "Regulars", "seq": 1, "ver": 3},
               {"labelId": "8", "name": "Suppliers", "seq": 2, "ver": 5}],
    "labelsVer": 12,
    "rosters": {"7": [{"app": "im.customer", "pin": "Buyer1", "note": "Pays late"}],
                "8": [{"app": "vi.ridiru", "pin": "supplier"}, {"app": "vi.ridiru", "pin": "other"}]},
    "applies": [{"id": 3, "applyType": 2, "app": "im.customer", "pin": "buyer9", "info": "add me", "status": 0}],
    "applyVer": 30})";

} // namespace

// Six requests go out without waiting in between and share one inbox. The comparison at the end is
// ordered, so it also requires the answers to come back in the order of the requests.
TEST_F(UserNetworkTest, LabelsAreListedAddedRenamedAndRemoved)
{
    script(parsed(kContacts));
    auto answers = std::make_shared<Inbox<std::string>>();
    network->requestRosterLabels(0, [answers](int code, u64 version, const std::vector<ContactsTeam>& labels) {
        answers->add(std::to_string(code) + ":" + std::to_string(version) + ":" + teamsText(labels));
    });
    // Adding and renaming share this callback, as both hand back the label they touched. The new
    // label comes back with the id 9, which the request did not name.
    auto label = [answers](int code, std::string message, const ContactsTeam& team) {
        answers->add(std::to_string(code) + ":" + message + ":" + team.teamID + "=" + team.teamName);
    };
    network->addLabel("Family", label);
    network->renameLabel("7", "Best", label);
    // No label 99 exists, so the callback gets the message and an empty team, which prints as a
    // bare "=".
    network->renameLabel("99", "Nobody", label);
    network->removeLabel("8", resultAnswer(answers));
    // The same removal again: the label went with the first call, so this one must fail instead of
    // passing as already done.
    network->removeLabel("8", resultAnswer(answers));
    ASSERT_TRUE(answers->waitFor(6));
    EXPECT_EQ((std::vector<std::string>{"1:12:7=Regulars,8=Suppliers,", "1::9=Family", "1::7=Best",
                                        "-1:label not found:=", "1:", "-1:label not found"}),
              answers->all());
}

// queryRosters takes no callback. Its result reaches the listener as roster pushes, one for each
// label asked for, which is why the test waits on the listener's inbox.
TEST_F(UserNetworkTest, RostersComeAsOnePushPerLabel)
{
    script(parsed(kContacts));
    ContactsTeam regulars;
    regulars.teamID = "7";
    ContactsTeam suppliers;
    suppliers.teamID = "8";
    // A label the server does not know is still answered, with version 0 and no users. The caller
    // thus hears about each label it asked for and need not wait for a missing one.
    ContactsTeam unknown;
    unknown.teamID = "42";
    network->queryRosters({regulars, suppliers, unknown});
    ASSERT_TRUE(listener->calls.waitFor(3));
    // The text reads label, version, then each user with its label. The version is that of the
    // label itself, 3 for label 7 and 5 for label 8, not the 12 of the whole label list.
    EXPECT_EQ((std::vector<std::string>{"rosters:7:3:buyer1:im.customer/7,",
                                        "rosters:8:5:supplier:vi.ridiru/8,other:vi.ridiru/8,", "rosters:42:0:"}),
              listener->calls.all());
}

// The steps build on each other: the contact starts under label 7, moves to 8, gets a new note and
// is then removed. Changing the order changes the expected texts.
TEST_F(UserNetworkTest, ContactsAreSetNotedAndRemoved)
{
    script(parsed(kContacts));
    auto answers = std::make_shared<Inbox<std::string>>();
    // Buyer1 is already a contact under label 7, so this call moves it. The answer shows the new
    // label 8 together with the old note "Pays late", so moving must not lose the note.
    network->setRoster("8", "im.customer", "Buyer1", rosterAnswer(answers));
    network->modifyNote("im.customer", "buyer1", "Moved", rosterAnswer(answers));
    // The answer to a removal still carries the user and the last note, but an empty label.
    network->removeRoster("8", "im.customer", "buyer1", rosterAnswer(answers));
    // The contact is gone by now, so a second removal fails and hands an empty user.
    network->removeRoster("8", "im.customer", "buyer1", rosterAnswer(answers));
    // The label is checked as well as the contact: an unknown label refuses the call, again with
    // an empty user.
    network->setRoster("404", "im.customer", "buyer1", rosterAnswer(answers));
    ASSERT_TRUE(answers->waitFor(5));
    EXPECT_EQ((std::vector<std::string>{"1::buyer1:im.customer:8:Pays late", "1::buyer1:im.customer:8:Moved",
                                        "1::buyer1:im.customer::Moved", "-1:not a contact:::",
                                        "-1:label not found:::"}),
              answers->all());
}

// The accepted contact reaches the listener before the callback.
TEST_F(UserNetworkTest, AcceptingAnApplicationAddsTheContact)
{
    script(parsed(kContacts));
    // The callback writes into the listener's own inbox. With both events in one list, their order
    // can be compared, which two separate inboxes would not show.
    auto calls = listener;
    network->confirmApplyRoster(application("buyer9", 2),
                                [calls](int code, std::string) { calls->calls.add("confirmed:" + std::to_string(code)); });
    ASSERT_TRUE(listener->calls.waitFor(2));
    // The listener's entry comes first. Its last number is the label the accepted contact landed
    // under, here 1, although the request named no label.
    EXPECT_EQ((std::vector<std::string>{"roster:1:buyer9:im.customer:1:", "confirmed:1"}), listener->calls.all());

    network->confirmApplyRoster(application("buyer9", 3),
                                [calls](int code, std::string) { calls->calls.add("refused:" + std::to_string(code)); });
    ASSERT_TRUE(listener->calls.waitFor(3));
    // Entry 2 is the third call. Had the refusal added a contact ahead of its callback, as the
    // acceptance did, a roster entry would stand here instead.
    EXPECT_EQ("refused:1", listener->calls.at(2)) << "a refusal adds nobody";

    auto answers = std::make_shared<Inbox<std::string>>();
    // The id is still 3, which exists, but the pin does not match. The request fails, so the id
    // alone does not identify an application.
    network->confirmApplyRoster(application("stranger", 2), resultAnswer(answers));
    ASSERT_TRUE(answers->waitFor(1));
    EXPECT_EQ("-1:no such application", answers->at(0));
}

TEST_F(UserNetworkTest, ApplicationsAreListedAndRead)
{
    script(parsed(kContacts));
    auto answers = std::make_shared<Inbox<std::string>>();
    network->queryApplyRosters(0, [answers](int code, u64 version, const std::vector<ApplyRosterModel>& applies) {
        std::string text = std::to_string(code) + ":" + std::to_string(version) + ":";
        for (const ApplyRosterModel& apply : applies)
            text += std::to_string(apply.applyID) + "=" + apply.appPin + "/" + std::to_string(apply.status) + ",";
        answers->add(text);
    });
    // This call is sent before the list has been answered. Both answers go to the same inbox, and
    // the list is expected first.
    network->readApplyRoster({application("buyer9", 1)}, resultAnswer(answers));
    ASSERT_TRUE(answers->waitFor(2));
    // The server's status 0 arrives as 1, so the client's numbers are not those on the wire. The
    // 30 is applyVer from the script.
    EXPECT_EQ("1:30:3=buyer9:im.customer/1,", answers->at(0));
    EXPECT_EQ("1:", answers->at(1));
}

// The members belong to the workbench's application whatever the client logged in as,
// so that their presence, stored under that key, joins.
TEST_F(UserNetworkTest, OrganisationMembersBelongToTheWorkbenchApplication)
{
    // The group id is a number and the member's pin has a capital; the client must hand them on as
    // the text "5" and as "alice".
    script(parsed(R"({"org": {"group": [{"groupid": 5, "groupname": "Desk",
                                        "users": [{"pin": "Alice", "nickname": "Alice"}]}]}})"));
    auto other = std::make_shared<TCPClient>();
    other->configNetwork(testsupport::useStandIn(*server));
    other->startConnectServer("trace", 1, "colleague");
    // The login below needs an open connection, so the test first pumps events until the client
    // reports one, for at most 15 seconds.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return other->isConnected(); }, 15000));
    other->didAuthResult("zorvan.waiter", "colleague", "aid-2", "ext-2");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return other->isAuthenticated(); }, 15000));
    // The network shares the fixture's queue and gets the listener as a plain pointer, so the
    // fixture's listener must outlive it.
    auto otherNetwork = std::make_shared<UserNetwork>(queue, other, listener.get());

    auto answers = std::make_shared<Inbox<std::string>>();
    otherNetwork->queryOrgs([answers](int code, const std::vector<OrgModel>& orgs) {
        std::string text = std::to_string(code) + ":";
        for (const OrgModel& org : orgs)
            text += std::to_string(org.orgKind) + "/" + org.orgPin + "/" + org.appPin + ",";
        answers->add(text);
    });
    ASSERT_TRUE(answers->waitFor(1));
    // Kind 1 is a group and has no appPin, which leaves its last part empty. Kind 10 is a member,
    // and its appPin ends in vi.ridiru although this client logged in as zorvan.waiter.
    EXPECT_EQ("1:1/5/,10/alice/alice:vi.ridiru,", answers->at(0));
    otherNetwork.reset();
    other->closeConnect();
}

// The script knows one card and one presence only. The other user of each pair, buyer2 and bob,
// shows what comes back for somebody the server has nothing on.
TEST_F(UserNetworkTest, CardsAndPresence)
{
    script(parsed(R"({"cards": [{"app": "im.customer", "pin": "Buyer1", "nickname": "Bea"}],
                     "statuses": [{"uid": "alice", "app": "vi.ridiru", "inf": 3, "ct": 1}]})"));
    auto answers = std::make_shared<Inbox<std::string>>();
    auto card = [answers](int code, const UserModel& user) {
        answers->add(std::to_string(code) + ":" + user.appPin + ":" + user.nickname);
    };
    network->queryUserCard("im.customer", "buyer1", card);
    // The logged-in user is "waiter" of vi.ridiru. No card is scripted for it, and the nickname in
    // the answer equals its pin.
    network->queryCurrentUser(card);
    UserModel first;
    first.app = "im.customer";
    first.pin = "buyer1";
    UserModel second = first;
    second.pin = "buyer2";
    // One call asks for two cards, and both come back in one answer in the order asked: Bea from
    // the script, then buyer2 with its pin as nickname.
    network->pullUserInfos({first, second}, [answers](int code, const std::vector<UserModel>& users) {
        std::string text = std::to_string(code) + ":";
        for (const UserModel& user : users)
            text += user.nickname + ",";
        answers->add(text);
    });
    UserStatus alice;
    alice.app = "vi.ridiru";
    alice.pin = "alice";
    UserStatus bob = alice;
    bob.pin = "bob";
    // The text is user=status/terminal. For alice the scripted inf 3 stays 3 while ct 1 becomes
    // terminal 2. Bob has no scripted presence and is still listed, with status 6 and terminal 0.
    network->subscribeStatus({alice, bob}, [answers](int code, const std::vector<UserStatus>& statuses) {
        std::string text = std::to_string(code) + ":";
        for (const UserStatus& status : statuses)
            text += status.appPin + "=" + std::to_string(status.status) + "/" + std::to_string(status.terminal) + ",";
        answers->add(text);
    });
    ASSERT_TRUE(answers->waitFor(4));
    EXPECT_EQ((std::vector<std::string>{"1:buyer1:im.customer:Bea", "1:waiter:vi.ridiru:waiter", "1:Bea,buyer2,",
                                        "1:alice:vi.ridiru=3/2,bob:vi.ridiru=6/0,"}),
              answers->all());

    // An answer of several cards to a single card request hands the first.
    server->handle("get_card", [](const Json::Value&) {
        // Neither card is the one asked for and neither has a nickname, so the result below can
        // only come from taking the first entry as it stands, with the pin in lower case.
        return devserver::Reply::body(parsed(R"([{"app": "im.customer", "pin": "First"},
                                                 {"app": "im.customer", "pin": "Second"}])"));
    });
    network->queryUserCard("im.customer", "anyone", card);
    ASSERT_TRUE(answers->waitFor(5));
    EXPECT_EQ("1:first:im.customer:", answers->at(4));
}

// The table pairs a request type with a malformed or minimal body and the code its callback must
// get. An empty list is a valid answer and gives 1; a missing list, or a value of another type in
// its place, gives -1.
TEST_F(UserNetworkTest, AnswersWithoutTheirListFail)
{
    struct Case
    {
        const char* type;
        const char* body;
        int code;
    };
    // A version without the list it covers would be stored and skip what never came.
    const Case cases[] = {
        {"get_labels", R"({"ver": 5})", -1},
        {"get_labels", R"({"ver": 5, "labels": {"labelId": "1"}})", -1},
        {"get_labels", R"({"ver": 5, "labels": []})", 1},
        {"get_apply_rosters", R"({"ver": 7})", -1},
        {"get_apply_rosters", R"({"ver": 0, "rosters": "none"})", -1},
        {"get_apply_rosters", R"({"ver": 0, "rosters": []})", 1},
        {"org_new", R"([])", -1},
        {"org_new", R"({"group": "none"})", -1},
    };
    for (const Case& c : cases) {
        // A failed check names the type and body, which the shared lines below would not show.
        SCOPED_TRACE(std::string(c.type) + " " + c.body);
        const Json::Value body = parsed(c.body);
        // Each case replaces the handler of its type, so the previous body for that type no longer
        // answers.
        server->handle(c.type, [body](const Json::Value&) { return devserver::Reply::body(body); });
        // A new inbox for each case makes entry 0 the answer to this case's request.
        auto codes = std::make_shared<Inbox<std::string>>();
        // The callbacks have different signatures, so the type decides which request is made.
        // Organisations carry no version, and their text ends in a fixed 0 to fit the common
        // check.
        if (std::string(c.type) == "get_labels")
            network->requestRosterLabels(0, [codes](int code, u64 version, const std::vector<ContactsTeam>&) {
                codes->add(std::to_string(code) + ":" + std::to_string(version));
            });
        else if (std::string(c.type) == "get_apply_rosters")
            network->queryApplyRosters(0, [codes](int code, u64 version, const std::vector<ApplyRosterModel>&) {
                codes->add(std::to_string(code) + ":" + std::to_string(version));
            });
        else
            network->queryOrgs([codes](int code, const std::vector<OrgModel>&) { codes->add(std::to_string(code) + ":0"); });
        ASSERT_TRUE(codes->waitFor(1));
        // A failure must hand version 0 whatever the body says: a bare "ver" of 5 expects "-1:0",
        // while the same version with an empty list expects "1:5".
        const u64 version = c.code == 1 ? body["ver"].asUInt64() : 0;
        EXPECT_EQ(std::to_string(c.code) + ":" + std::to_string(version), codes->at(0));
    }
}

// The server's code 5003 must reach no caller as such. The callbacks get -1, and those that take a
// message also get the server's text.
TEST_F(UserNetworkTest, ServerFailuresAnswerMinus1WithTheirText)
{
    // These are the types on the wire. get_card serves both the single card and the list of cards,
    // so twelve types stand for thirteen requests below.
    for (const char* type : {"set_label", "remove_roster_label", "get_labels", "set_roster", "modify_roster",
                             "set_user_info", "confirm_roster", "get_apply_rosters", "read_roster_apply", "org_new",
                             "get_card", "status_sub"})
        server->fail(type, 5003, "refused");
    auto answers = std::make_shared<Inbox<std::string>>();
    // Each callback writes the name of its request into the text. Without it the failures would
    // look alike, and a callback that was never called could not be told from one called twice.
    network->addLabel("x", [answers](int code, std::string message, const ContactsTeam&) {
        answers->add("set_label " + std::to_string(code) + ":" + message);
    });
    network->removeLabel("7", [answers](int code, std::string message) {
        answers->add("remove_roster_label " + std::to_string(code) + ":" + message);
    });
    network->requestRosterLabels(0, [answers](int code, u64, const std::vector<ContactsTeam>&) {
        answers->add("get_labels " + std::to_string(code));
    });
    network->setRoster("7", "a", "b", [answers](int code, std::string message, const UserModel&) {
        answers->add("set_roster " + std::to_string(code) + ":" + message);
    });
    network->modifyNote("a", "b", "n", [answers](int code, std::string message, const UserModel&) {
        answers->add("modify_roster " + std::to_string(code) + ":" + message);
    });
    // An empty user is enough here, since the request is refused whatever it carries.
    UserModel me;
    network->modifyUserInfo(1, me, [answers](int code, std::string message) {
        answers->add("set_user_info " + std::to_string(code) + ":" + message);
    });
    network->confirmApplyRoster(application("buyer9", 2), [answers](int code, std::string message) {
        answers->add("confirm_roster " + std::to_string(code) + ":" + message);
    });
    network->queryApplyRosters(0, [answers](int code, u64, const std::vector<ApplyRosterModel>&) {
        answers->add("get_apply_rosters " + std::to_string(code));
    });
    network->readApplyRoster({application("buyer9", 1)}, [answers](int code, std::string message) {
        answers->add("read_roster_apply " + std::to_string(code) + ":" + message);
    });
    network->queryOrgs([answers](int code, const std::vector<OrgModel>&) {
        answers->add("org_new " + std::to_string(code));
    });
    network->queryUserCard("a", "b", [answers](int code, const UserModel&) {
        answers->add("get_card " + std::to_string(code));
    });
    UserModel card;
    card.app = "a";
    card.pin = "b";
    network->pullUserInfos({card}, [answers](int code, const std::vector<UserModel>&) {
        // The same type as the single card above, so it gets a name of its own to keep the two
        // answers apart.
        answers->add("get_card list " + std::to_string(code));
    });
    UserStatus status;
    status.app = "a";
    status.pin = "b";
    network->subscribeStatus({status}, [answers](int code, const std::vector<UserStatus>&) {
        answers->add("status_sub " + std::to_string(code));
    });
    ASSERT_TRUE(answers->waitFor(13));
    std::vector<std::string> all = answers->all();
    // The order of the answers is not the subject here, so both sides are compared sorted. The
    // expected list must stay in byte order: "get_card -1" stands before "get_card list -1"
    // because '-' sorts before 'l'.
    std::sort(all.begin(), all.end());
    // The entries without a text belong to callbacks that take no message.
    EXPECT_EQ((std::vector<std::string>{"confirm_roster -1:refused", "get_apply_rosters -1", "get_card -1",
                                        "get_card list -1", "get_labels -1", "modify_roster -1:refused",
                                        "org_new -1", "read_roster_apply -1:refused",
                                        "remove_roster_label -1:refused", "set_label -1:refused",
                                        "set_roster -1:refused", "set_user_info -1:refused", "status_sub -1"}),
              all);
}

// One wait covers the time-out of every request that awaits an answer.
TEST_F(UserNetworkTest, ASilentServerTimesOutEveryRequest)
{
    // A silenced type gets no answer at all, so the callback can only be run by the client's own
    // time-out.
    for (const char* type : {"set_label", "get_labels", "confirm_roster", "org_new", "get_card", "status_sub"})
        server->silence(type);
    auto codes = std::make_shared<Inbox<int>>();
    network->addLabel("x", [codes](int code, std::string, const ContactsTeam&) { codes->add(code); });
    network->requestRosterLabels(0, [codes](int code, u64, const std::vector<ContactsTeam>&) { codes->add(code); });
    network->confirmApplyRoster(application("buyer9", 2), [codes](int code, std::string) { codes->add(code); });
    network->queryOrgs([codes](int code, const std::vector<OrgModel>&) { codes->add(code); });
    network->queryUserCard("a", "b", [codes](int code, const UserModel&) { codes->add(code); });
    UserStatus status;
    status.app = "a";
    status.pin = "b";
    network->subscribeStatus({status}, [codes](int code, const std::vector<UserStatus>&) { codes->add(code); });
    // The requests wait side by side, so their time-outs pass together and not one after the
    // other. The 30 seconds must stay longer than one time-out.
    ASSERT_TRUE(codes->waitFor(6, 30000));
    // Exactly six codes, all -1: a time-out reports as a failure, and no callback has run twice by
    // then.
    EXPECT_EQ(std::vector<int>(6, -1), codes->all());
}

TEST_F(UserNetworkTest, AnAnswerAfterTheNetworkIsGoneCallsNobody)
{
    // The delay of 300 ms leaves time to drop the network while its request is still open.
    server->handle("get_labels", [](const Json::Value&) {
        return devserver::Reply::body(parsed(R"({"ver": 1, "labels": []})")).after(300);
    });
    auto codes = std::make_shared<Inbox<int>>();
    network->requestRosterLabels(0, [codes](int code, u64, const std::vector<ContactsTeam>&) { codes->add(code); });
    // The request must have left before the network goes. Otherwise no answer would be under way
    // and the test would prove nothing.
    ASSERT_TRUE(waitSent("get_labels", 1));
    network.reset();
    // The answer arrives and is dropped; a later request of a new network is answered.
    network = std::make_shared<UserNetwork>(queue, client, listener.get());
    server->handle("get_labels", [](const Json::Value&) { return devserver::Reply::body(parsed(R"({"labels": []})")); });
    // The added 10 tells the two callbacks apart: the old request would record 1, the new one
    // records 11.
    network->requestRosterLabels(0, [codes](int code, u64, const std::vector<ContactsTeam>&) { codes->add(code + 10); });
    ASSERT_TRUE(codes->waitFor(1));
    // The wait outlasts the 300 ms of the old answer, and flushing the queue lets work it may have
    // queued run before the inbox is compared.
    testsupport::pumpFor(500);
    flushQueue();
    EXPECT_EQ(std::vector<int>{11}, codes->all());
}

// Each push has its own ids or users, so the single comparison at the end shows for each type what
// the listener was told and that it was told once.
TEST_F(UserNetworkTest, TheThirteenPushesReachTheListenerOnce)
{
    // Registered again, as on every change of user: still one delivery each.
    network->registerBroadcast();
    // Type and body in the order they are sent; the expected texts below follow the same order, so
    // a new push needs an entry in both.
    const std::pair<const char*, const char*> pushes[] = {
        {"get_rosters", R"({"labelId": "7", "ver": 4, "rosters": [{"app": "im.customer", "pin": "B1"}]})"},
        {"get_card", R"([{"app": "im.customer", "pin": "B1"}, {"app": "im.customer", "pin": "B2"}])"},
        {"status_sub", R"([{"uid": "alice", "app": "vi.ridiru", "inf": 1}])"},
        {"broadcast", R"({"uid": "bob", "app": "vi.ridiru", "inf": 3})"},
        {"set_label", R"({"labelId": "7", "name": "Regulars"})"},
        {"move_label", R"({"labelId": "8", "name": "Moved"})"},
        {"remove_roster_label", R"({"labelId": "9"})"},
        {"set_roster", R"({"app": "im.customer", "pin": "B1", "labelId": "7"})"},
        {"modify_roster", R"({"app": "im.customer", "pin": "B1", "labelId": "7", "note": "N"})"},
        {"remove_roster", R"({"app": "im.customer", "pin": "B1"})"},
        {"apply_roster", R"({"id": 21, "app": "im.customer", "pin": "B3"})"},
        {"confirm_roster", R"({"id": 22, "app": "im.customer", "pin": "B4"})"},
        {"read_roster_apply", R"({"applys": [{"id": 5}, {"id": 23}, {"id": 9}]})"},
    };
    // The loop variable must stay a reference, because the wait below works out the index from its
    // address.
    for (const auto& p : pushes) {
        push(p.first, parsed(p.second));
        // One at a time: pushes of one connection keep their order, these go through HTTP.
        ASSERT_TRUE(listener->calls.waitFor(size_t(&p - pushes) + 1)) << p.first;
    }
    // The waits above end as soon as the expected number is reached. This extra time lets a second
    // delivery of the last push show up.
    testsupport::pumpFor(300);
    flushQueue();
    // In the label entries 1 stands for set or moved and 2 for removed; in the roster entries 1 is
    // set, 2 modified and 3 removed. A status starts with 1 for status_sub and 0 for broadcast.
    // confirm_roster is reported as an application, like apply_roster. Of the read ids 5, 23 and 9
    // only the highest, 23, is handed on.
    EXPECT_EQ((std::vector<std::string>{"rosters:7:4:b1:im.customer/7,",
                                        "cards:b1:im.customer,b2:im.customer,",
                                        "status:1:alice:vi.ridiru=1,",
                                        "status:0:bob:vi.ridiru=3,",
                                        "label:1:7:Regulars",
                                        "label:1:8:Moved",
                                        "label:2:9:",
                                        "roster:1:b1:im.customer:7:",
                                        "roster:2:b1:im.customer:7:N",
                                        "roster:3:b1:im.customer::",
                                        "apply:21:b3:im.customer",
                                        "apply:22:b4:im.customer",
                                        "read:23"}),
              listener->calls.all());
}

TEST_F(UserNetworkTest, PushesWithoutTheirIdentityReachNobody)
{
    // Each body lacks what its push is about: a user, a label id, an application, or the array
    // form that get_card needs. An id of 0 counts as no id.
    const std::pair<const char*, const char*> ignored[] = {
        {"status_sub", R"("alice")"},
        {"broadcast", R"(7)"},
        {"get_card", R"({"app": "im.customer", "pin": "B1"})"},
        {"set_label", R"({"name": "no id"})"},
        {"set_roster", R"({"pin": "no app"})"},
        {"apply_roster", R"([])"},
        {"read_roster_apply", R"({"applys": [{"id": 0}]})"},
        {"read_roster_apply", R"({})"},
    };
    for (const auto& p : ignored)
        push(p.first, parsed(p.second));
    // A roster push is handed on even without its label or users.
    push("get_rosters", parsed("{}"));
    // This push is the one expected to arrive and shows that pushes are being delivered. The pause
    // after it leaves time for any of the ignored ones that come later.
    ASSERT_TRUE(listener->calls.waitFor(1));
    testsupport::pumpFor(300);
    flushQueue();
    // Empty label, version 0 and no users: the missing parts turn into defaults.
    EXPECT_EQ(std::vector<std::string>{"rosters::0:"}, listener->calls.all());
}
