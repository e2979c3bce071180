// The sixteen user requests on the wire, against the stand-in on 127.0.0.1, and the
// requests that are answered without reaching it.
#include "UserTestSupport.h"

#include "vorq_base/SerialQueue.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_business/user/inner/UserNetwork.h"
#include "vorq_network/TCPClient.h"

#include <algorithm>
#include <functional>

using user::UserNetwork;
using usertest::Inbox;
using usertest::UserNetworkTest;

namespace {

using Codes = std::shared_ptr<Inbox<int>>;

// A label as queryRosters needs it: the id and the version already held. Everything else keeps its
// default, so a query can be built without a stored label.
ContactsTeam label(const std::string& id, u64 version)
{
    ContactsTeam team;
    team.teamID = id;
    team.teamVer = version;
    return team;
}

// A customer whose nickname and avatar are both set, so that in the profile tests the mask alone
// decides which of them is sent. The appPin is joined by hand without folding the letter case, so
// it has the usual lower-case form only if the pin is given in lower case.
UserModel customer(const std::string& pin, u64 version)
{
    UserModel user;
    user.app = "im.customer";
    user.pin = pin;
    user.appPin = pin + ":im.customer";
    user.ver = version;
    user.nickname = "New name";
    user.avatar = "https://img.example/new.png";
    return user;
}

// A presence record of a colleague. Its pin travels under another name: presenceOf("alice") goes
// out as uid "alice" with app "vi.ridiru".
UserStatus presenceOf(const std::string& pin)
{
    UserStatus status;
    status.app = "vi.ridiru";
    status.pin = pin;
    status.appPin = pin + ":vi.ridiru";
    return status;
}

// An application as the client stores it. An id of 0 marks one without an id, which
// readApplyRoster leaves out, and the status uses the stored numbering, which confirmApplyRoster
// translates before sending.
ApplyRosterModel application(u64 id, const std::string& pin, int status)
{
    ApplyRosterModel apply;
    apply.applyID = id;
    apply.app = "im.customer";
    apply.pin = pin;
    apply.appPin = pin + ":im.customer";
    apply.status = status;
    return apply;
}

// Each callback form, reporting its code.
UserNetwork::ResultCallback result(const Codes& codes)
{
    // The callback shares ownership of the inbox, so an answer that comes in after the test body
    // has let go of its own reference still has a place to write to.
    return [codes](int code, std::string) { codes->add(code); };
}
UserNetwork::LabelCallback labelResult(const Codes& codes)
{
    return [codes](int code, std::string, const ContactsTeam&) { codes->add(code); };
}
UserNetwork::RosterCallback rosterResult(const Codes& codes)
{
    return [codes](int code, std::string, const UserModel&) { codes->add(code); };
}

// Sorted so that the comparison does not depend on the member order. The value must be an object
// or null, as getMemberNames accepts nothing else; the wire test checks isObject before it passes
// a body.
std::vector<std::string> keysOf(const Json::Value& object)
{
    std::vector<std::string> keys = object.getMemberNames();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// One row for one request. Three tests run over the same table: the packets on the wire, the
// client not logged in and the missing client. A new row therefore also changes their counts: 16
// requests, 15 answers of a client not logged in and three answers without a client.
struct RequestCase
{
    const char* name;
    // Sends the request with a callback that reports into the inbox. The queryRosters row ignores
    // the inbox, because that request takes no callback.
    std::function<void(UserNetwork&, const Codes&)> send;
    const char* type;
    // Expected in the packet's "ver". It belongs to the request and not to the connection: the
    // profile change has 4.1, the organisation query 4.0 and the other rows 4.4.
    const char* version;
    bool arrayBody;
    // The body's members, or those of each element of an array body.
    std::vector<std::string> keys;
    // Further checks on the values, or null when the member names say enough. Callers must test it
    // before the call, since calling an empty std::function throws.
    std::function<void(const Json::Value& packet)> check;
};

// Built once, on first use, and then shared by the tests. The keys of a row must be written in
// sorted order, for example "kind", "labelId", "name", because they are compared with the sorted
// result of keysOf.
const std::vector<RequestCase>& requestCases()
{
    static const std::vector<RequestCase> cases = {
        {"addLabel", [](UserNetwork& n, const Codes& c) { n.addLabel("Regulars", labelResult(c)); }, "set_label",
         "4.4", false, {"kind", "name"},
         [](const Json::Value& p) {
             EXPECT_EQ(0, p["body"]["kind"].asInt());
             EXPECT_EQ("Regulars", p["body"]["name"].asString());
         }},
        {"renameLabel", [](UserNetwork& n, const Codes& c) { n.renameLabel("7", "Best", labelResult(c)); },
         "set_label", "4.4", false, {"kind", "labelId", "name"},
         [](const Json::Value& p) {
             // The type is checked on its own because asString would also turn a number 7 into
             // "7". The id has to travel as text.
             EXPECT_TRUE(p["body"]["labelId"].isString());
             EXPECT_EQ("7", p["body"]["labelId"].asString());
         }},
        {"removeLabel", [](UserNetwork& n, const Codes& c) { n.removeLabel("7", result(c)); }, "remove_roster_label",
         "4.4", false, {"kind", "labelId"}, [](const Json::Value& p) { EXPECT_EQ(0, p["body"]["kind"].asInt()); }},
        {"requestRosterLabels",
         [](UserNetwork& n, const Codes& c) {
             n.requestRosterLabels(41, [c](int code, u64, const std::vector<ContactsTeam>&) { c->add(code); });
         },
         "get_labels", "4.4", false, {"kind", "ver"},
         [](const Json::Value& p) {
             EXPECT_EQ(0, p["body"]["kind"].asInt());
             EXPECT_EQ(41u, p["body"]["ver"].asUInt64());
         }},
        {"queryRosters", [](UserNetwork& n, const Codes&) { n.queryRosters({label("7", 3), label("8", 0)}); },
         "get_rosters", "4.4", false, {"labels"},
         [](const Json::Value& p) {
             const Json::Value& labels = p["body"]["labels"];
             // An ASSERT inside a lambda leaves only the lambda. That is enough here: it keeps the
             // lines below from indexing a list of the wrong size. Label "8" with version 0 must
             // be in the list too, as nothing held yet is no reason to leave it out.
             ASSERT_EQ(2u, labels.size());
             EXPECT_EQ("7", labels[0]["labelId"].asString());
             EXPECT_EQ(3u, labels[0]["ver"].asUInt64());
             EXPECT_EQ("8", labels[1]["labelId"].asString());
             EXPECT_EQ(0u, labels[1]["ver"].asUInt64());
         }},
        {"setRoster", [](UserNetwork& n, const Codes& c) { n.setRoster("7", "im.customer", "Buyer1", rosterResult(c)); },
         "set_roster", "4.4", false, {"app", "labelId", "pin"},
         [](const Json::Value& p) { EXPECT_EQ("Buyer1", p["body"]["pin"].asString()); }},
        {"removeRoster",
         [](UserNetwork& n, const Codes& c) { n.removeRoster("7", "im.customer", "buyer1", rosterResult(c)); },
         "remove_roster", "4.4", false, {"app", "labelId", "pin"}, nullptr},
        {"modifyNote",
         [](UserNetwork& n, const Codes& c) { n.modifyNote("im.customer", "buyer1", "Pays late", rosterResult(c)); },
         "modify_roster", "4.4", false, {"app", "note", "pin"},
         [](const Json::Value& p) { EXPECT_EQ("Pays late", p["body"]["note"].asString()); }},
        {"modifyUserInfo", [](UserNetwork& n, const Codes& c) { n.modifyUserInfo(1, customer("me", 0), result(c)); },
         "set_user_info", "4.1", false, {"profile"},
         [](const Json::Value& p) { EXPECT_EQ("New name", p["body"]["profile"]["nickname"].asString()); }},
        {"confirmApplyRoster",
         [](UserNetwork& n, const Codes& c) { n.confirmApplyRoster(application(4, "buyer9", 2), result(c)); },
         "confirm_roster", "4.4", false, {"app", "labelId", "pin", "status"}, nullptr},
        {"queryApplyRosters",
         [](UserNetwork& n, const Codes& c) {
             n.queryApplyRosters(17, [c](int code, u64, const std::vector<ApplyRosterModel>&) { c->add(code); });
         },
         "get_apply_rosters", "4.4", false, {"ver"},
         [](const Json::Value& p) { EXPECT_EQ(17u, p["body"]["ver"].asUInt64()); }},
        {"readApplyRoster",
         [](UserNetwork& n, const Codes& c) { n.readApplyRoster({application(4, "buyer9", 1)}, result(c)); },
         "read_roster_apply", "4.4", false, {"applys"},
         [](const Json::Value& p) {
             ASSERT_EQ(1u, p["body"]["applys"].size());
             // Each application is cut down to what identifies it: the status and the appPin that
             // application() sets do not go out.
             EXPECT_EQ((std::vector<std::string>{"app", "id", "pin"}), keysOf(p["body"]["applys"][0]));
             EXPECT_EQ(4u, p["body"]["applys"][0]["id"].asUInt64());
         }},
        {"queryOrgs",
         [](UserNetwork& n, const Codes& c) { n.queryOrgs([c](int code, const std::vector<OrgModel>&) { c->add(code); }); },
         "org_new", "4.0", false, {}, nullptr},
        {"queryUserCard",
         [](UserNetwork& n, const Codes& c) {
             n.queryUserCard("im.customer", "Buyer1", [c](int code, const UserModel&) { c->add(code); });
         },
         "get_card", "4.4", true, {"app", "pin"},
         [](const Json::Value& p) {
             // A single card is asked for with an array of one. The type is the same as for
             // pullUserInfos, but no version is sent, and the pin keeps its capital letter.
             ASSERT_EQ(1u, p["body"].size());
             EXPECT_EQ("Buyer1", p["body"][0]["pin"].asString());
         }},
        {"pullUserInfos",
         [](UserNetwork& n, const Codes& c) {
             n.pullUserInfos({customer("a", 3), customer("b", 0)},
                             [c](int code, const std::vector<UserModel>&) { c->add(code); });
         },
         "get_card", "4.4", true, {"app", "pin", "ver"},
         [](const Json::Value& p) {
             // The order of the users is kept. "b" has version 0 and still carries a "ver", since
             // the member names are compared for each element.
             ASSERT_EQ(2u, p["body"].size());
             EXPECT_EQ("a", p["body"][0]["pin"].asString());
             EXPECT_EQ(3u, p["body"][0]["ver"].asUInt64());
             EXPECT_EQ("b", p["body"][1]["pin"].asString());
         }},
        {"subscribeStatus",
         [](UserNetwork& n, const Codes& c) {
             n.subscribeStatus({presenceOf("alice"), presenceOf("bob")},
                               [c](int code, const std::vector<UserStatus>&) { c->add(code); });
         },
         "status_sub", "4.4", true, {"app", "uid"},
         [](const Json::Value& p) {
             ASSERT_EQ(2u, p["body"].size());
             EXPECT_EQ("alice", p["body"][0]["uid"].asString());
             EXPECT_EQ("vi.ridiru", p["body"][0]["app"].asString());
         }},
    };
    return cases;
}

// The requests about friend applications carry the tag "vevo" in "from". For the others the test
// expects an empty text, which is also what a missing tag reads as.
bool routedToApplications(const std::string& type)
{
    return type == "confirm_roster" || type == "get_apply_rosters" || type == "read_roster_apply";
}

} // namespace

TEST_F(UserNetworkTest, EveryRequestOnTheWire)
{
    // Stops a row from being added or dropped unnoticed, as the other tests count answers by the
    // same table.
    ASSERT_EQ(16u, requestCases().size());
    for (const RequestCase& c : requestCases()) {
        SCOPED_TRACE(c.name);
        // Counted first because two rows can share a type. For example, addLabel and renameLabel
        // both send set_label, so the second must wait for the second packet and not be content
        // with the first.
        const size_t before = sent(c.type).size();
        auto codes = std::make_shared<Inbox<int>>();
        c.send(*network, codes);
        ASSERT_TRUE(waitSent(c.type, before + 1));
        // The last packet is this row's own, because each row waits for its packet before the next
        // request is sent.
        const Json::Value packet = sent(c.type).back();
        EXPECT_EQ(c.version, packet["ver"].asString());
        const Json::Value& body = packet["body"];
        if (c.arrayBody) {
            ASSERT_TRUE(body.isArray());
            // An empty array would pass this loop without a single comparison. The rows with an
            // array body therefore also assert the number of elements in their check.
            for (const Json::Value& element : body)
                EXPECT_EQ(c.keys, keysOf(element));
        } else {
            ASSERT_TRUE(body.isObject());
            EXPECT_EQ(c.keys, keysOf(body));
        }
        EXPECT_EQ(routedToApplications(c.type) ? "vevo" : "", packet["from"]["tag"].asString());
        if (c.check)
            c.check(packet);
    }
}

TEST_F(UserNetworkTest, ConfirmingAnApplicationAcceptsOnlyItsStatus2)
{
    // Pairs of stored status and status on the wire. Stored 2 goes out as 1, and each other value
    // tried goes out as 2: a stored 4 is sent as 2, and so is 0.
    const std::pair<int, int> statuses[] = {{2, 1}, {0, 2}, {1, 2}, {3, 2}, {4, 2}};
    for (const auto& status : statuses) {
        SCOPED_TRACE(status.first);
        const size_t before = sent("confirm_roster").size();
        // Without a callback the request must still go out. The label "1" expected below is not
        // set by application(), so it comes from the sending side.
        network->confirmApplyRoster(application(4, "Buyer9", status.first), nullptr);
        ASSERT_TRUE(waitSent("confirm_roster", before + 1));
        const Json::Value packet = sent("confirm_roster").back();
        EXPECT_EQ(status.second, packet["body"]["status"].asInt());
        EXPECT_EQ("1", packet["body"]["labelId"].asString());
        EXPECT_EQ("Buyer9", packet["body"]["pin"].asString());
        EXPECT_EQ("im.customer", packet["to"]["app"].asString()) << "addressed to the applicant";
        EXPECT_EQ("Buyer9", packet["to"]["pin"].asString());
        EXPECT_EQ("vevo", packet["from"]["tag"].asString());
    }
}

TEST_F(UserNetworkTest, ProfileMaskChoosesTheFieldsSent)
{
    struct Case
    {
        int mask;
        std::vector<std::string> fields;
    };
    // Bit 1 selects the nickname and bit 2 the avatar; further bits are ignored. Mask 7 is 1 + 2 +
    // 4 and so sends the same two fields as mask 3.
    const Case cases[] = {{3, {"avatar", "nickname"}}, {2, {"avatar"}}, {1, {"nickname"}}, {7, {"avatar", "nickname"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        const size_t before = sent("set_user_info").size();
        auto codes = std::make_shared<Inbox<int>>();
        network->modifyUserInfo(c.mask, customer("me", 0), result(codes));
        ASSERT_TRUE(waitSent("set_user_info", before + 1));
        const Json::Value profile = sent("set_user_info").back()["body"]["profile"];
        EXPECT_EQ(c.fields, keysOf(profile));
        if (profile.isMember("avatar")) {
            EXPECT_EQ("https://img.example/new.png", profile["avatar"].asString());
        }
        ASSERT_TRUE(codes->waitFor(1));
        EXPECT_EQ(1, codes->at(0));
    }

    // Mask 4 holds neither of the two known bits, so there is no field to send. The request is
    // refused with -1 inside the call, and the flush below lets queued work run before the packets
    // are counted again.
    const size_t before = sent("set_user_info").size();
    auto codes = std::make_shared<Inbox<int>>();
    network->modifyUserInfo(4, customer("me", 0), result(codes));
    ASSERT_EQ(1u, codes->size()) << "answered before the call returns";
    EXPECT_EQ(-1, codes->at(0));
    flushQueue();
    EXPECT_EQ(before, sent("set_user_info").size());
}

TEST_F(UserNetworkTest, ReadingApplicationsLeavesOutThoseWithoutAnId)
{
    // Only the middle one of three has an id, so a filter that merely stops at the first or last
    // entry would be noticed.
    network->readApplyRoster({application(0, "a", 1), application(4, "b", 1), application(0, "c", 1)}, nullptr);
    ASSERT_TRUE(waitSent("read_roster_apply", 1));
    const Json::Value applys = sent("read_roster_apply")[0]["body"]["applys"];
    ASSERT_EQ(1u, applys.size());
    EXPECT_EQ("b", applys[0]["pin"].asString());

    auto codes = std::make_shared<Inbox<int>>();
    // A list that becomes empty through the filter is still sent, with an empty array, and is
    // answered with 1. A list that is empty from the start sends nothing, as EmptyListsSendNothing
    // shows.
    network->readApplyRoster({application(0, "a", 1)}, result(codes));
    ASSERT_TRUE(waitSent("read_roster_apply", 2));
    const Json::Value empty = sent("read_roster_apply")[1]["body"]["applys"];
    // Checked apart from the size, because a missing or null member would also have size 0.
    EXPECT_TRUE(empty.isArray());
    EXPECT_EQ(0u, empty.size());
    ASSERT_TRUE(codes->waitFor(1));
    EXPECT_EQ(1, codes->at(0));
}

TEST_F(UserNetworkTest, EmptyListsSendNothing)
{
    auto codes = std::make_shared<Inbox<int>>();
    network->pullUserInfos({}, [codes](int code, const std::vector<UserModel>& users) {
        // 100 stands out from the expected -1 and would show a callback that was given a list with
        // entries.
        codes->add(users.empty() ? code : 100);
    });
    network->subscribeStatus({}, [codes](int code, const std::vector<UserStatus>& statuses) {
        codes->add(statuses.empty() ? code : 100);
    });
    ASSERT_EQ((std::vector<int>{-1, -1}), codes->all()) << "both answered before they return";

    network->queryRosters({});
    network->readApplyRoster({}, result(codes));
    // A request that goes out afterwards shows that nothing went before it.
    network->queryOrgs([codes](int, const std::vector<OrgModel>&) {});
    ASSERT_TRUE(waitSent("org_new", 1));
    for (const char* type : {"get_card", "status_sub", "get_rosters", "read_roster_apply"})
        EXPECT_TRUE(sent(type).empty()) << type;
    flushQueue();
    // The two answers are those of the card pull and the presence subscription. The callback of
    // queryOrgs records nothing, so its answer cannot disturb this count.
    EXPECT_EQ(2u, codes->size()) << "the empty application list is not answered";
}

// Before the login (or while a reconnect is under way) the client makes no packets.
TEST_F(UserNetworkTest, RequestsOfAClientNotLoggedInAnswerMinus1)
{
    // The client is new and never connected. Queue and listener are those of the fixture, so
    // flushQueue also covers the work of this second network object.
    auto offline = std::make_shared<UserNetwork>(queue, std::make_shared<TCPClient>(), listener.get());
    auto codes = std::make_shared<Inbox<int>>();
    for (const RequestCase& c : requestCases())
        c.send(*offline, codes);
    // Every request with a callback; get_rosters has none.
    ASSERT_TRUE(codes->waitFor(15));
    // The wait ends at the 15th answer; the flush gives a surplus one the chance to arrive before
    // the exact comparison.
    flushQueue();
    EXPECT_EQ(std::vector<int>(15, -1), codes->all());
    EXPECT_EQ(0u, sent("set_label").size() + sent("get_card").size());
}

TEST_F(UserNetworkTest, WithoutAClientOnlyTheListsAnswer)
{
    // With no client at all most requests are dropped without an answer, unlike with a client that
    // is not logged in. Callers must not rely on a callback here. Registering for broadcasts has
    // to get by without a client too.
    auto detached = std::make_shared<UserNetwork>(queue, nullptr, listener.get());
    detached->registerBroadcast();
    EXPECT_FALSE(detached->isLoginPin("vi.ridiru", "waiter"));
    EXPECT_TRUE(network->isLoginPin("vi.ridiru", "waiter"));

    auto codes = std::make_shared<Inbox<int>>();
    for (const RequestCase& c : requestCases())
        c.send(*detached, codes);
    flushQueue();
    // The requests whose sending does not wait for a client: the profile change, the
    // card pull and the presence subscription.
    EXPECT_EQ((std::vector<int>{-1, -1, -1}), codes->all());

    // The agent's own card is not in the table. Without a client its query stays unanswered as
    // well.
    auto cards = std::make_shared<Inbox<int>>();
    detached->queryCurrentUser([cards](int code, const UserModel&) { cards->add(code); });
    flushQueue();
    EXPECT_EQ(0u, cards->size());
}
