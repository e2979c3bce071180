// The group requests of an agent logged in to the stand-in: every body on the wire, the
// addressing of sale groups, the requests refused before they go, and the answers the
// stand-in gives (acknowledgements, limits, failures, silence, unreadable bodies).
#include "NetworkTestSupport.h"

#include "GroupTestSupport.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_business/group/GroupResults.h"
#include "vorq_business/group/inner/GroupSerializer.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>

namespace {

using group::GroupNetwork;
using grouptest::GroupNetworkTest;
using grouptest::json;
using grouptest::text;

// Leaves the member's type unset, so a type that shows up in an expected answer was worked out by
// the code under test.
GroupMember member(const std::string& app, const std::string& pin, const std::string& nickname)
{
    GroupMember m;
    m.app = app;
    m.pin = pin;
    m.nickname = nickname;
    return m;
}

// Makes a new model at each call, so a case that wants to alter its group can do so without
// touching the shared ones. The group's name is kept in nickname, and the memberVer of 7 is what
// the roster request sends as "ver".
std::shared_ptr<GroupModel> group(int groupType, const std::string& pin)
{
    auto g = std::make_shared<GroupModel>();
    g->groupType = groupType;
    g->pin = pin;
    g->nickname = "group " + pin;
    g->memberVer = 7;
    return g;
}

// The pointers are const, the models behind them are not, and the cases share them. A case that
// changes a group therefore copies it first, as "change" does.
const auto kOrdinary = group(1, "g1");
// Type 2 is the sale group. Most requests about it are addressed to the customer application,
// which the toCustomers column states.
const auto kSale = group(2, "s1");
const GroupMember kColleague = member("im.waiter", "agent_02", "Second");
const GroupMember kCustomer = member("vi.buyer", "buyer_9", "Buyer");
// Stands for an entry that cannot be addressed. Depending on the request it is left out, sent
// without a pin, or leads to a refusal.
const GroupMember kNoPin = member("im.waiter", "", "Nobody");

using Send = std::function<void(GroupNetwork&, const std::shared_ptr<grouptest::Calls>&)>;

// One request and what should leave the client for it: the packet's type, its body and its
// addressing, or nothing when the request is refused.
struct RequestCase {
    const char* name;
    // Gets the recorder as an argument, so the same table entry can be used with whatever recorder
    // the test holds.
    Send send;
    const char* type; // empty: refused, nothing goes out
    // Parsed and written out again before it is compared, so the order of keys here has no
    // meaning; a missing or additional key does.
    const char* body;
    bool toCustomers; // both envelope applications are the customer application
    bool unanswered = false; // refused without a callback to tell
};

void PrintTo(const RequestCase& c, std::ostream* out)
{
    *out << c.name;
}

// The first part of the table holds one accepted request per packet type, with variants where the
// body or the addressing differs; the second part holds requests refused for a missing group, an
// empty pin, an empty list or a value out of range. In the second part type and body are empty.
std::vector<RequestCase> requestCases()
{
    using grouptest::recordIn;
    using grouptest::recordInvite;
    using grouptest::recordResult;
    using grouptest::recordSet;
    using Calls = std::shared_ptr<grouptest::Calls>;
    // Captured by value in the "create" case, because the table outlives this function.
    const GroupModel created = group::GroupSerializer::newGroupModel(1, "Spring", "For buyers", "Fridays", "42");
    return {
        {"admin",
         [](GroupNetwork& n, const Calls& r) {
             // Action 2 goes out as "ADD_ADMIN". The leading false switches the sale gateway off,
             // so the packet path is taken.
             n.changeGroupAdmin(false, kOrdinary, 2, kColleague, "Agent", recordResult(r));
         },
         "group_admin_set",
         R"({"action":"ADD_ADMIN","gid":"g1","nickName":"Agent","uid":{"app":"im.waiter","nickName":"Second","pin":"agent_02"}})",
         false},
        {"create",
         [created](GroupNetwork& n, const Calls& r) {
             // The colleague is sent and the entry without a pin is left out of the invitees; the
             // creation still goes through.
             n.createGroup(created, {kColleague, kNoPin}, "Agent", recordSet(r));
         },
         "group_set",
         R"({"canSearch":1,"intro":"For buyers","invitees":[{"app":"im.waiter","nickName":"Second","pin":"agent_02"}],)"
         R"("modifyFiled":1,"name":"Spring","nickName":"Agent","notice":"Fridays","sCode":"42"})",
         false},
        {"change",
         [](GroupNetwork& n, const Calls& r) {
             // Works on a copy, since kOrdinary is used by the other cases. The bits 0x90, 144 on
             // the wire, choose which fields are sent: name and notice go out, the notice even
             // though it is empty, while the changed intro stays behind because its bit is not
             // set.
             auto changed = std::make_shared<GroupModel>(*kOrdinary);
             changed->nickname = "Renamed";
             changed->notice = "";
             changed->intro = "kept out";
             n.modifyGroup(changed, "Agent", 0x90, recordResult(r));
         },
         "group_set", R"({"gid":"g1","modifyFiled":144,"name":"Renamed","nickName":"Agent","notice":""})", false},
        {"dissolve", [](GroupNetwork& n, const Calls& r) { n.deleteGroup(kSale, "Agent", recordResult(r)); },
         "group_delete", R"({"gid":"s1","nickName":"Agent"})", true},
        {"quit", [](GroupNetwork& n, const Calls& r) { n.quitGroup(2, "s1", "Agent", recordResult(r)); }, "group_out",
         R"({"gid":"s1","nickName":"Agent"})", true},
        {"invite",
         [](GroupNetwork& n, const Calls& r) {
             // In a sale group the invitees are rewritten to the customer application, and their
             // own one moves to "originalApp". Unlike in "create", the entry without a pin is kept
             // and sent without the "pin" key.
             n.inviteMembers(kSale, {kCustomer, kNoPin}, "Agent", recordInvite(r));
         },
         "group_invite",
         R"({"gid":"s1","invitees":[{"app":"im.customer","nickName":"Buyer","originalApp":"vi.buyer","pin":"buyer_9"},)"
         R"({"app":"im.customer","nickName":"Nobody","originalApp":"im.waiter"}],"nickName":"Agent"})",
         true},
        {"remove",
         [](GroupNetwork& n, const Calls& r) {
             // The 3 does not appear in the packet; it has a place in the gateway call alone, as
             // SaleGroupChangesTakeTheGatewayWhenSwitchedOn shows.
             n.deleteMember(false, 3, kOrdinary, {kColleague}, "Agent", recordResult(r));
         },
         "group_member_delete",
         R"({"gid":"g1","members":[{"app":"im.waiter","nickName":"Second","pin":"agent_02"}],"nickName":"Agent"})",
         false},
        {"join", [](GroupNetwork& n, const Calls& r) { n.joinInGroup("s1", "42", "Agent", "search", recordIn(r)); },
         "group_in", R"({"gid":"s1","nickName":"Agent","sCode":"42","source":"search"})", false},
        {"mute all", [](GroupNetwork& n, const Calls& r) { n.modifyGroupBanned(kOrdinary, 1, {}, recordResult(r)); },
         "group_banned_post", R"({"gid":"g1","operation":1})", false},
        {"mute one",
         [](GroupNetwork& n, const Calls& r) { n.modifyGroupBanned(kSale, 2, {kCustomer}, recordResult(r)); },
         "group_banned_post",
         R"({"gid":"s1","members":[{"app":"vi.buyer","nickName":"Buyer","pin":"buyer_9"}],"operation":2})", true},
        {"alias",
         [](GroupNetwork& n, const Calls& r) {
             // An empty alias is sent as an empty string and not left out, so that a member can
             // take the alias back. The "uid" carries no nickName here.
             n.modifyMemberNickname(kSale, member("im.customer", "waiter", ""), recordResult(r));
         },
         "group_user_info_set", R"({"alias":"","gid":"s1","modifyFiled":1,"uid":{"app":"im.customer","pin":"waiter"}})",
         true},
        {"group",
         [](GroupNetwork& n, const Calls& r) {
             // The model in the answer is ignored: this table is about what goes out, and the
             // answers have their own table below.
             n.requestGroupInfo(2, "s1", [r](int code, const GroupModel&) { r->add(std::to_string(code)); });
         },
         "group_get", R"({"gids":["s1"],"type":5})", true},
        {"roster",
         [](GroupNetwork& n, const Calls& r) {
             // The "ver" of 7 in the body comes from the memberVer that group() sets.
             n.queryGroupRoster(kOrdinary,
                                [r](int code, u64, const std::vector<GroupMember>&) { r->add(std::to_string(code)); });
         },
         "group_roster_get", R"({"gid":"g1","ver":7})", false},
        {"labels",
         [](GroupNetwork& n, const Calls& r) {
             n.queryGroupLabels([r](int code, const std::vector<GroupTeam>&) { r->add(std::to_string(code)); });
         },
         "get_labels", R"({"kind":1,"ver":0})", false},
        {"teams",
         [](GroupNetwork& n, const Calls&) {
             // The team without an id is skipped, so one label goes out. This request takes no
             // callback, which is why its refused twin at the end of the table is marked
             // unanswered.
             n.queryGroups({grouptest::makeTeam(1, "101", 1), grouptest::makeTeam(1, "", 2)});
         },
         "get_groups", R"({"labels":[{"labelId":"101"}]})", false},
        {"files",
         [](GroupNetwork& n, const Calls& r) {
             n.queryGroupFiles(kOrdinary, 2, 20, [r](int code, int, int, int, const std::vector<GroupFile>&) {
                 r->add(std::to_string(code));
             });
         },
         "group_file_get", R"({"gid":"g1","page":2,"size":20})", false},
        {"file removal", [](GroupNetwork& n, const Calls& r) { n.deleteGroupFile(kSale, 42, recordResult(r)); },
         "group_file_delete", R"({"gid":"s1","mid":42})", true},

        // Refused before anything goes out.
        {"admin without group",
         [](GroupNetwork& n, const Calls& r) {
             // A null group has to be caught before its pin or type is read.
             n.changeGroupAdmin(false, nullptr, 2, kColleague, "Agent", recordResult(r));
         },
         "", "", false},
        {"admin action 0",
         [](GroupNetwork& n, const Calls& r) {
             // Together with the case for 4 this marks the ends of the range: actions 1 to 3 are
             // accepted, and the values just outside it are refused.
             n.changeGroupAdmin(false, kOrdinary, 0, kColleague, "Agent", recordResult(r));
         },
         "", "", false},
        {"admin action 4",
         [](GroupNetwork& n, const Calls& r) {
             n.changeGroupAdmin(false, kOrdinary, 4, kColleague, "Agent", recordResult(r));
         },
         "", "", false},
        {"admin without pin",
         [](GroupNetwork& n, const Calls& r) {
             // Action 1 is valid, so the refusal is due to the missing pin alone.
             n.changeGroupAdmin(false, kOrdinary, 1, kNoPin, "Agent", recordResult(r));
         },
         "", "", false},
        {"change without group",
         [](GroupNetwork& n, const Calls& r) { n.modifyGroup(nullptr, "Agent", 0x40, recordResult(r)); }, "", "",
         false},
        {"change of an empty pin",
         [](GroupNetwork& n, const Calls& r) { n.modifyGroup(group(1, ""), "Agent", 0x40, recordResult(r)); }, "", "",
         false},
        {"empty name",
         [](GroupNetwork& n, const Calls& r) {
             // A fresh model and not kOrdinary, as its name is cleared. With the bit 0x10 the name
             // is to be changed and may not be empty, whereas the empty notice in "change" was let
             // through.
             auto unnamed = group(1, "g1");
             unnamed->nickname.clear();
             n.modifyGroup(unnamed, "Agent", 0x10, recordResult(r));
         },
         "", "", false},
        {"dissolve without group",
         [](GroupNetwork& n, const Calls& r) { n.deleteGroup(nullptr, "Agent", recordResult(r)); }, "", "", false},
        {"dissolve an empty pin",
         [](GroupNetwork& n, const Calls& r) { n.deleteGroup(group(1, ""), "Agent", recordResult(r)); }, "", "", false},
        {"quit an empty pin", [](GroupNetwork& n, const Calls& r) { n.quitGroup(1, "", "Agent", recordResult(r)); }, "",
         "", false},
        {"invite without group",
         [](GroupNetwork& n, const Calls& r) { n.inviteMembers(nullptr, {kColleague}, "Agent", recordInvite(r)); }, "",
         "", false},
        {"invite nobody",
         [](GroupNetwork& n, const Calls& r) { n.inviteMembers(kOrdinary, {}, "Agent", recordInvite(r)); }, "", "",
         false},
        {"remove without group",
         [](GroupNetwork& n, const Calls& r) {
             n.deleteMember(false, 0, nullptr, {kColleague}, "Agent", recordResult(r));
         },
         "", "", false},
        {"remove nobody",
         [](GroupNetwork& n, const Calls& r) { n.deleteMember(false, 0, kOrdinary, {}, "Agent", recordResult(r)); }, "",
         "", false},
        {"remove a member without pin",
         [](GroupNetwork& n, const Calls& r) {
             // The list is not empty, but its one member has no pin, so nobody is left to remove.
             n.deleteMember(false, 0, kOrdinary, {kNoPin}, "Agent", recordResult(r));
         },
         "", "", false},
        {"join an empty pin",
         [](GroupNetwork& n, const Calls& r) { n.joinInGroup("", "42", "Agent", "search", recordIn(r)); }, "", "",
         false},
        {"mute operation 0",
         [](GroupNetwork& n, const Calls& r) { n.modifyGroupBanned(kOrdinary, 0, {kColleague}, recordResult(r)); }, "",
         "", false},
        {"mute members: none",
         [](GroupNetwork& n, const Calls& r) { n.modifyGroupBanned(kOrdinary, 2, {}, recordResult(r)); }, "", "",
         false},
        {"free members: none",
         [](GroupNetwork& n, const Calls& r) { n.modifyGroupBanned(kOrdinary, 4, {kNoPin}, recordResult(r)); }, "", "",
         false},
        {"mute without group",
         [](GroupNetwork& n, const Calls& r) { n.modifyGroupBanned(nullptr, 1, {}, recordResult(r)); }, "", "", false},
        {"alias without group",
         [](GroupNetwork& n, const Calls& r) { n.modifyMemberNickname(nullptr, kColleague, recordResult(r)); }, "", "",
         false},
        {"alias without pin",
         [](GroupNetwork& n, const Calls& r) { n.modifyMemberNickname(kOrdinary, kNoPin, recordResult(r)); }, "", "",
         false},
        {"roster without group",
         [](GroupNetwork& n, const Calls& r) {
             n.queryGroupRoster(nullptr,
                                [r](int code, u64, const std::vector<GroupMember>&) { r->add(std::to_string(code)); });
         },
         "", "", false},
        {"files without group",
         [](GroupNetwork& n, const Calls& r) {
             // A refusal still hands back the page and size that were asked for, giving "-1 2 20".
             // A caller can match it to its request just like a success.
             n.queryGroupFiles(nullptr, 2, 20, [r](int code, int page, int size, int, const std::vector<GroupFile>&) {
                 r->add(std::to_string(code) + " " + std::to_string(page) + " " + std::to_string(size));
             });
         },
         "", "", false},
        {"file removal without group",
         [](GroupNetwork& n, const Calls& r) { n.deleteGroupFile(nullptr, 42, recordResult(r)); }, "", "", false},
        {"teams: none", [](GroupNetwork& n, const Calls&) { n.queryGroups({grouptest::makeTeam(1, "", 1)}); }, "", "",
         false, true},
    };
}

// Turns a case's name into one GoogleTest accepts: "mute members: none" becomes
// mute_members__none. Names that differ in punctuation alone would clash.
std::string caseName(const ::testing::TestParamInfo<RequestCase>& info)
{
    std::string name;
    for (char c : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// Accepts "-1" alone or followed by a space and more, such as "-1 2 20". The space matters: "-1001
// ..." also begins with "-1" but is the code for being offline, not a refusal.
bool isRefusal(const std::string& answer)
{
    return answer == "-1" || answer.rfind("-1 ", 0) == 0;
}

} // namespace

// Joins the logged-in network fixture to the table, so each case starts with a network of its own.
class GroupRequestBody : public GroupNetworkTest, public ::testing::WithParamInterface<RequestCase> { };

TEST_P(GroupRequestBody, GoesOutAsWrittenOrNotAtAll)
{
    const RequestCase& c = GetParam();
    auto answers = results;
    // Runs the request and gathers the packets that reached the server meanwhile. An empty list is
    // therefore a result in itself: nothing went out.
    const std::vector<Json::Value> sent = sentBy([&] { c.send(*network, answers); });
    if (std::string(c.type).empty()) {
        // The message is put together only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(sent.empty()) << text(sent.front());
        // Refused on the caller's thread: the answer is there when the call returns.
        const std::vector<std::string> told = answers->all();
        // Read without waiting, so an answer that came later would fail here. The request without
        // a callback has nobody to tell and must leave no line.
        ASSERT_EQ(told.size(), c.unanswered ? 0u : 1u);
        if (!told.empty()) {
            EXPECT_TRUE(isRefusal(told[0])) << told[0];
        }
        return;
    }
    // Exactly one packet: a request sent twice is as wrong as one that is missing. It is an ASSERT
    // because the next line takes the first element.
    ASSERT_EQ(sent.size(), 1u);
    const Json::Value& packet = sent[0];
    EXPECT_EQ(packet["type"].asString(), c.type);
    EXPECT_EQ(packet["ver"].asString(), "4.4");
    // Both sides pass through the same writer, which makes the comparison independent of key order
    // and spacing.
    EXPECT_EQ(text(packet["body"]), text(json(c.body)));
    // Compares two truth values, so it also catches an ordinary group's request that is wrongly
    // addressed to the customer application. The same holds for the receiver below.
    EXPECT_EQ(packet["from"]["app"].asString() == "im.customer", c.toCustomers) << text(packet["from"]);
    EXPECT_EQ(packet["to"]["app"].asString() == "im.customer", c.toCustomers) << text(packet["to"]);
}

INSTANTIATE_TEST_SUITE_P(Group, GroupRequestBody, ::testing::ValuesIn(requestCases()), caseName);

namespace {

// One request sent to the scripted server and the line its callback should record, which also
// carries the values taken from the answer.
struct AnswerCase {
    const char* name;
    Send send;
    const char* answer; // what the callback is told, or its beginning with a trailing "*"
};

void PrintTo(const AnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

// The pins count up from buyer_0, so the entries differ and cannot be merged as duplicates. The
// nicknames stay empty.
std::vector<GroupMember> manyInvitees(int count)
{
    std::vector<GroupMember> invitees;
    for (int i = 0; i < count; ++i)
        invitees.push_back(member("vi.buyer", "buyer_" + std::to_string(i), ""));
    return invitees;
}

// Many expected lines are "1 ", the code 1 for success, a space and an empty text. The numbers
// follow from the script in GroupRequestAnswer: g1 holds 2 of at most 3 members, so inviting one
// succeeds with remain0, while inviting two is refused with remain1 and nobody is added.
std::vector<AnswerCase> answerCases()
{
    using grouptest::recordIn;
    using grouptest::recordInvite;
    using grouptest::recordResult;
    using grouptest::recordSet;
    using Calls = std::shared_ptr<grouptest::Calls>;
    // Has a name and nothing else; the server's answer supplies the new group's id.
    const GroupModel created = group::GroupSerializer::newGroupModel(1, "Spring", "", "", "");
    return {
        {"admin",
         [](GroupNetwork& n, const Calls& r) {
             n.changeGroupAdmin(false, kOrdinary, 1, kColleague, "Agent", recordResult(r));
         },
         "1 "},
        {"dissolve", [](GroupNetwork& n, const Calls& r) { n.deleteGroup(kSale, "Agent", recordResult(r)); }, "1 "},
        {"quit", [](GroupNetwork& n, const Calls& r) { n.quitGroup(1, "g1", "Agent", recordResult(r)); }, "1 "},
        {"remove",
         [](GroupNetwork& n, const Calls& r) {
             n.deleteMember(false, 0, kOrdinary, {kColleague}, "Agent", recordResult(r));
         },
         "1 "},
        {"mute", [](GroupNetwork& n, const Calls& r) { n.modifyGroupBanned(kOrdinary, 3, {}, recordResult(r)); }, "1 "},
        {"alias",
         [](GroupNetwork& n, const Calls& r) { n.modifyMemberNickname(kOrdinary, kColleague, recordResult(r)); }, "1 "},
        {"file removal", [](GroupNetwork& n, const Calls& r) { n.deleteGroupFile(kOrdinary, 9, recordResult(r)); },
         "1 "},
        {"change of a group the server has not",
         [](GroupNetwork& n, const Calls& r) { n.modifyGroup(group(1, "nope"), "Agent", 0x40, recordResult(r)); },
         "2 no such group"},
        {"create",
         [created](GroupNetwork& n, const Calls& r) { n.createGroup(created, {kColleague}, "Agent", recordSet(r)); },
         "1  max0 88100001 t1 f3 team0 Spring [im.waiter/agent_02/Second t1]"},
        {"create beyond the member limit",
         [created](GroupNetwork& n, const Calls& r) {
             // The answer gives 500 as the limit, so 500 invitees are already too many. The line
             // ends in "*" because what follows the limit is not compared.
             n.createGroup(created, manyInvitees(500), "Agent", recordSet(r));
         },
         "236000 too many members max500*"},
        {"invite",
         [](GroupNetwork& n, const Calls& r) { n.inviteMembers(kOrdinary, {kCustomer}, "Agent", recordInvite(r)); },
         "1  remain0 g1 [vi.buyer/buyer_9/Buyer t1]"},
        {"invite beyond the member limit",
         [](GroupNetwork& n, const Calls& r) { n.inviteMembers(kOrdinary, manyInvitees(2), "Agent", recordInvite(r)); },
         "236000 the group is full remain1*"},
        {"join", [](GroupNetwork& n, const Calls& r) { n.joinInGroup("g1", "", "Agent", "search", recordIn(r)); },
         "1  g1 t1 f3 team0 Shop"},
        {"join a group the server has not",
         [](GroupNetwork& n, const Calls& r) { n.joinInGroup("nope", "", "Agent", "search", recordIn(r)); },
         "2 no such group  t0 f0 team0 "},
        {"group",
         [](GroupNetwork& n, const Calls& r) {
             // Records the group as well as the code, to show that the server's name and flag
             // reach the caller.
             n.requestGroupInfo(1, "g1", [r](int code, const GroupModel& g) {
                 r->add(std::to_string(code) + " " + grouptest::brief(g));
             });
         },
         "1 g1 t1 f3 team0 Shop"},
        {"group the server has not",
         [](GroupNetwork& n, const Calls& r) {
             // On failure the callback still gets a model, but an empty one: no id, type 0, flag
             // 0. The id that was asked for is not filled in.
             n.requestGroupInfo(1, "nope", [r](int code, const GroupModel& g) {
                 r->add(std::to_string(code) + " " + grouptest::brief(g));
             });
         },
         "-1  t0 f0 team "},
        {"roster",
         [](GroupNetwork& n, const Calls& r) {
             // The version is the server's 4, not the 7 sent with the request. The scripted pin
             // "Buyer_1" arrives in lower case.
             n.queryGroupRoster(kOrdinary, [r](int code, u64 ver, const std::vector<GroupMember>& members) {
                 r->add(std::to_string(code) + " v" + std::to_string(ver) + " " + grouptest::brief(members));
             });
         },
         "1 v4 [im.waiter/waiter/ t1 vi.buyer/buyer_1/ t1]"},
        {"labels",
         [](GroupNetwork& n, const Calls& r) {
             // Reads "1 2 1": the code, two teams, and the first team's id. The check for an empty
             // list keeps a failure from reading past its end.
             n.queryGroupLabels([r](int code, const std::vector<GroupTeam>& teams) {
                 r->add(std::to_string(code) + " " + std::to_string(teams.size()) + " "
                        + (teams.empty() ? "" : teams[0].teamID));
             });
         },
         "1 2 1"},
        {"files",
         [](GroupNetwork& n, const Calls& r) {
             // Page 2 and size 20 come back as asked, with a total of 0, since the script gives g1
             // no files.
             n.queryGroupFiles(kOrdinary, 2, 20,
                               [r](int code, int page, int size, int total, const std::vector<GroupFile>&) {
                                   r->add(std::to_string(code) + " " + std::to_string(page) + " " + std::to_string(size)
                                          + " " + std::to_string(total));
                               });
         },
         "1 2 20 0"},
    };
}

// The same conversion as caseName, for the other parameter type.
std::string answerName(const ::testing::TestParamInfo<AnswerCase>& info)
{
    std::string name;
    for (char c : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

} // namespace

// The stand-in knows group g1 ("Shop", at most 3 members, 2 in it) and two teams.
class GroupRequestAnswer : public GroupNetworkTest, public ::testing::WithParamInterface<AnswerCase> {
protected:
    // The script can be posted only after the base class has brought up the server. The limit of 3
    // and the two roster entries leave one free place, which the invite cases depend on, so
    // changing either number changes their expected lines.
    void SetUp() override
    {
        GroupNetworkTest::SetUp();
        // "clear" comes with the new state, so the groups listed here do not mix with earlier
        // ones. The code is asserted, because without the script the cases would fail with
        // misleading answers.
        ASSERT_EQ(post("/group/script",
                       json(R"({"clear":true,)"
                            R"("groups":[{"gid":"g1","name":"Shop","max":3,"flag":3}],)"
                            R"("rosters":{"g1":{"ver":4,"items":[)"
                            R"({"user":{"app":"im.waiter","pin":"waiter"}},)"
                            R"({"user":{"app":"vi.buyer","pin":"Buyer_1"}}]}},)"
                            R"("labels":[{"labelId":"1","name":"Mine","seq":1},{"labelId":"7","seq":2}]})"))["code"]
                      .asInt(),
                  0);
    }
};

TEST_P(GroupRequestAnswer, ReachesTheCallbackOnTheQueue)
{
    const AnswerCase& c = GetParam();
    auto answers = results;
    // The requests are made on the group queue, as the network is used there.
    onQueue([&] { c.send(*network, answers); });
    ASSERT_TRUE(answers->waitFor(1));
    const std::string told = answers->at(0);
    const std::string expected = c.answer;
    // A trailing "*" asks for a comparison of the beginning: "236000 too many members max500*"
    // compares the first 30 characters. An answer shorter than that simply differs, as substr from
    // 0 does not throw.
    if (!expected.empty() && expected.back() == '*') {
        EXPECT_EQ(told.substr(0, expected.size() - 1), expected.substr(0, expected.size() - 1)) << told;
    } else {
        EXPECT_EQ(told, expected);
    }
    // Leaves time for a second answer, since a callback has to be called exactly once.
    testsupport::pumpFor(50);
    EXPECT_EQ(answers->size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Group, GroupRequestAnswer, ::testing::ValuesIn(answerCases()), answerName);

// The texts of the client's own failure codes, and the server's text for any other.
TEST(GroupFailureInfo, OfflineAndTimeOutHaveTheirTextsOtherCodesTheServers)
{
    // A failure packet's code and message, and the text a user should be shown for it.
    struct Case {
        int code;
        const char* msg;
        const char* text;
    };
    // For -1000, -1001 and -1002 the fixed text wins, even over a message such as "socket". Other
    // codes keep the server's message as it is, and an empty one stays empty.
    const Case cases[] = {
        {-1000, "socket", "账号已离线，请稍候再试"},
        {-1001, "", "账号已离线，请稍候再试"},
        {-1002, "", "请求超时，请稍候再试"},
        {196, "需要群主审核", "需要群主审核"},
        {236000, "", ""},
    };
    for (const Case& c : cases) {
        std::string text;
        // Gives two results: the code is returned and the text is written to the second argument.
        EXPECT_EQ(GroupNetwork::failureInfo(TCPPacket::makeFailure("group_delete", "id", c.code, c.msg), text), c.code);
        EXPECT_EQ(text, c.text) << c.code;
    }
    // A null packet gives -1 and leaves the text as it was, so a caller has to start with the text
    // it wants to show in that case.
    std::string text = "untouched";
    EXPECT_EQ(GroupNetwork::failureInfo(nullptr, text), -1);
    EXPECT_EQ(text, "untouched");
}

// Failures the server sends, and a server that does not answer within the time-out.
TEST_F(GroupNetworkTest, ServerFailuresAndSilenceReachTheCallbackWithTheirTexts)
{
    // A script for the server and the line the callback should record under it.
    struct Case {
        const char* script;
        const char* answer;
    };
    // The first case shows that a server's own -1001 gets the offline text and loses its "gone".
    // The order matters: the last script clears the failures set before it, otherwise group_delete
    // would still be answered and the silence could not be seen.
    const Case cases[] = {
        {R"({"fail":{"group_delete":{"code":-1001,"msg":"gone"}}})", "-1001 账号已离线，请稍候再试"},
        {R"({"fail":{"group_delete":{"code":196,"msg":"需要群主审核"}}})", "196 需要群主审核"},
        {R"({"clear":true,"silent":["group_delete"]})", "-1002 请求超时，请稍候再试"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // A new recorder for each case, as the line is read at index 0.
        auto answers = std::make_shared<grouptest::Calls>();
        post("/group/script", std::string(c.script));
        onQueue([&] { network->deleteGroup(kOrdinary, "Agent", grouptest::recordResult(answers)); });
        // Has to outlast the network's own time-out, because the silent case is answered only when
        // that has run out.
        ASSERT_TRUE(answers->waitFor(1, 10000));
        EXPECT_EQ(answers->at(0), c.answer);
    }
}

// An answer whose body cannot be what the request expects is a failure, never a
// success the server did not give.
TEST_F(GroupNetworkTest, AnswersWithoutAnObjectOrWithAFailedCodeFail)
{
    // A packet type, the body the server answers with, and the line the matching request should
    // record.
    struct Case {
        const char* type;
        const char* body;
        const char* answer;
    };
    // A body that is an array or a string gives -1. A code in the body is passed on with its
    // message, and 1 counts as success. On failure the content is dropped: code 7 carries the gid
    // g9, yet the group stays empty. A roster for another group keeps its version 3 but loses its
    // members. A body without a code, as for group_user_info_set, gives 0, which is not the
    // success code 1.
    const Case cases[] = {
        {"group_delete", "[]", "-1 "},
        {"group_delete", R"("done")", "-1 "},
        {"group_delete", R"({"code":5,"msg":"not the owner"})", "5 not the owner"},
        {"group_delete", R"({"code":1,"msg":"ok"})", "1 "},
        {"group_set", R"({"code":7,"msg":"bad name","gid":"g9"})", "7 bad name max0  t0 f0 team  []"},
        {"group_set", "[1]", "-1  max0  t0 f0 team  []"},
        {"group_invite", R"({"code":8,"msg":"blocked"})", "8 blocked remain0  []"},
        {"group_user_info_set", "{}", "0 "},
        {"group_roster_get", R"({"gid":"another","ver":3,"items":[{"user":{"app":"a","pin":"b"}}]})", "-1 v3 []"},
        {"group_get", R"({"groups":[]})", "-1  t0 f0 team "},
    };
    const GroupModel created = group::GroupSerializer::newGroupModel(1, "Spring", "", "", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.body);
        // Sets the answer for this type from now on; a later case of the same type replaces it.
        server->answer(c.type, json(c.body));
        auto answers = std::make_shared<grouptest::Calls>();
        // A std::string, because comparing the char pointers with == would compare addresses and
        // not the text.
        const std::string type = c.type;
        // Picks the request whose answer has the case's type. The last branch takes what is left,
        // group_get, so a new type in the table needs a branch of its own here.
        onQueue([&] {
            if (type == "group_delete")
                network->deleteGroup(kOrdinary, "Agent", grouptest::recordResult(answers));
            else if (type == "group_set")
                network->createGroup(created, {}, "Agent", grouptest::recordSet(answers));
            else if (type == "group_invite")
                network->inviteMembers(kOrdinary, {kCustomer}, "Agent", grouptest::recordInvite(answers));
            else if (type == "group_user_info_set")
                network->modifyMemberNickname(kOrdinary, kColleague, grouptest::recordResult(answers));
            else if (type == "group_roster_get")
                network->queryGroupRoster(kOrdinary, [answers](int code, u64 ver, const std::vector<GroupMember>& m) {
                    answers->add(std::to_string(code) + " v" + std::to_string(ver) + " " + grouptest::brief(m));
                });
            else
                network->requestGroupInfo(1, "g1", [answers](int code, const GroupModel& g) {
                    answers->add(std::to_string(code) + " " + grouptest::brief(g));
                });
        });
        ASSERT_TRUE(answers->waitFor(1));
        EXPECT_EQ(answers->at(0), c.answer);
    }
}

// With the sale switch, a sale group's administrator and member changes take the
// gateway; anything the gateway cannot carry is refused instead of cut short.
TEST_F(GroupNetworkTest, SaleGroupChangesTakeTheGatewayWhenSwitchedOn)
{
    // A sale group change has three possible ends: a gateway call, a packet, or a refusal with
    // neither. At most one of gateway and tcpType is filled in.
    struct Case {
        const char* name;
        Send send;
        const char* gateway; // the gateway call, or ""
        const char* tcpType; // the packet sent instead, or ""
        const char* answer;
    };
    using Calls = std::shared_ptr<grouptest::Calls>;
    using grouptest::recordResult;
    // On the gateway the actions get other numbers: 2, adding, becomes 1, and 3, cancelling,
    // becomes 2. Action 1 has no counterpart there and is refused, although it may be sent as a
    // packet.
    const Case cases[] = {
        {"add",
         [](GroupNetwork& n, const Calls& r) {
             n.changeGroupAdmin(true, kSale, 2, kCustomer, "Agent", recordResult(r));
         },
         "setOrCancelChatGroupSuperAdmin 1 s1 buyer_9", "", "1 "},
        {"cancel",
         [](GroupNetwork& n, const Calls& r) {
             n.changeGroupAdmin(true, kSale, 3, kCustomer, "Agent", recordResult(r));
         },
         "setOrCancelChatGroupSuperAdmin 2 s1 buyer_9", "", "1 "},
        {"owner",
         [](GroupNetwork& n, const Calls& r) {
             n.changeGroupAdmin(true, kSale, 1, kCustomer, "Agent", recordResult(r));
         },
         "", "", "-1 "},
        {"remove one",
         [](GroupNetwork& n, const Calls& r) { n.deleteMember(true, 5, kSale, {kCustomer}, "Agent", recordResult(r)); },
         "deleteChatGroupMember 5 s1 buyer_9", "", "1 "},
        {"remove two",
         [](GroupNetwork& n, const Calls& r) {
             // The gateway call names a single pin. Removing just the first of two members would
             // report a success for half the work, so the request is refused as a whole.
             n.deleteMember(true, 5, kSale, {kCustomer, kColleague}, "Agent", recordResult(r));
         },
         "", "", "-1 "},
        {"remove one without pin",
         [](GroupNetwork& n, const Calls& r) { n.deleteMember(true, 5, kSale, {kNoPin}, "Agent", recordResult(r)); },
         "", "", "-1 "},
        {"ordinary group",
         [](GroupNetwork& n, const Calls& r) {
             // The switch is on, but the group is an ordinary one, so the packet is used: both
             // conditions are needed for the gateway.
             n.changeGroupAdmin(true, kOrdinary, 2, kColleague, "Agent", recordResult(r));
         },
         "", "group_admin_set", "1 "},
        {"switched off",
         [](GroupNetwork& n, const Calls& r) {
             // The same two members as in the refused case. With the switch off they fit into one
             // packet, and the request succeeds.
             n.deleteMember(false, 5, kSale, {kCustomer, kColleague}, "Agent", recordResult(r));
         },
         "", "group_member_delete", "1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto answers = std::make_shared<grouptest::Calls>();
        // The gateway recorder runs on through the loop, so the calls of this case are those
        // beyond the present count.
        const std::size_t gatewayBefore = gatewayCalls->size();
        const std::vector<Json::Value> sent = sentBy([&] { c.send(*network, answers); });
        // The gateway and the server answer later than the call returns, while a refusal is there
        // at once; waiting covers both.
        ASSERT_TRUE(answers->waitFor(1));
        EXPECT_EQ(answers->at(0), c.answer);
        const std::vector<std::string> calls = gatewayCalls->all();
        const std::vector<std::string> made(calls.begin() + long(gatewayBefore), calls.end());
        // Compares the complete list, so a refused request that had already called the gateway
        // would be noticed.
        EXPECT_EQ(made,
                  std::string(c.gateway).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.gateway});
        // For gateway calls and refusals this expects no packet, which rules out a change that is
        // made both ways.
        ASSERT_EQ(sent.size(), std::string(c.tcpType).empty() ? 0u : 1u);
        if (!sent.empty()) {
            EXPECT_EQ(sent[0]["type"].asString(), c.tcpType);
        }
    }
}

// Without a client nothing goes out: the group asked for comes back with its kind and
// id only, the teams are never answered.
TEST_F(GroupNetworkTest, WithoutAClientRequestsAnswerAtOnce)
{
    // A second network on the same queue and with the same listener, differing from the fixture's
    // in having no client.
    auto offline = std::make_shared<GroupNetwork>(queue, nullptr, listener.get());
    auto answers = results;
    onQueue([&] {
        offline->requestGroupInfo(2, "s1", [answers](int code, const GroupModel& g) {
            answers->add(std::to_string(code) + " " + grouptest::brief(g));
        });
        // Leaves a line if it is called at all; the expected list below has none for it.
        offline->queryGroupLabels([answers](int, const std::vector<GroupTeam>&) { answers->add("labels"); });
        offline->deleteGroup(kOrdinary, "Agent", grouptest::recordResult(answers));
        // Nothing at all without a callback.
        offline->requestGroupInfo(1, "g1", nullptr);
    });
    // Read as soon as onQueue returns, so the answers must have been given within the calls
    // themselves. The group keeps its id s1 and type 2 and has nothing else.
    EXPECT_EQ(answers->all(), (std::vector<std::string>{"-1 s1 t2 f0 team ", "-1 "}));
    // With no client there is no login to compare with, so the agent's own pin is not recognised;
    // the network with a client recognises the same one.
    EXPECT_FALSE(offline->isLoginPin("vi.ridiru", "waiter"));
    EXPECT_TRUE(network->isLoginPin("vi.ridiru", "waiter"));
}

// An answer that arrives once the network is gone is dropped.
TEST_F(GroupNetworkTest, AnAnswerAfterTheNetworkIsGoneCallsNothing)
{
    // The two delays fix the order: the deletion is answered after 100, the file request after
    // 400. So the first answer reaches the client when the network is already gone, and the second
    // marks that it has passed.
    server->handle("group_delete", [](const Json::Value&) {
        return devserver::Reply::body(Json::Value(Json::objectValue)).after(100);
    });
    server->handle("group_file_get", [](const Json::Value&) {
        return devserver::Reply::body(Json::Value(Json::objectValue)).after(400);
    });
    auto answers = results;
    // The request has to be on its way before the network is released, otherwise there would be no
    // late answer to drop.
    onQueue([&] { network->deleteGroup(kOrdinary, "Agent", grouptest::recordResult(answers)); });
    // The client is held by the fixture and stays connected, so the answer still arrives; only its
    // receiver is missing.
    network.reset();
    // A later answer on the same connection: the earlier one has been handed over by then.
    auto later = std::make_shared<grouptest::Calls>();
    // Sent through the client directly, as there is no network left to send it.
    client->sendRequest(client->makePacket("group_file_get"), 5,
                        [later](std::shared_ptr<TCPPacket>) { later->add("answered"); });
    ASSERT_TRUE(later->waitFor(1));
    // An empty task run behind whatever the late answer may have put on the queue, so that it
    // would have been recorded before the count is read.
    onQueue([] {});
    EXPECT_EQ(answers->size(), 0u);
}
