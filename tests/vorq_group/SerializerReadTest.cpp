#include "GroupTestSupport.h"

#include "vorq_base/LogCapture.h"
#include "vorq_base/TextUtils.h"
#include "vorq_business/group/GroupResults.h"
#include "vorq_business/group/inner/GroupSerializer.h"
#include "vorq_network/TCPPacket.h"

#include <gtest/gtest.h>

using group::GroupSerializer;
using namespace grouptest;

namespace {

// The group object of a fixture's "groups" with that id (the id as its text).
const Json::Value& groupObject(const Json::Value& body, const std::string& gid)
{
    for (const Json::Value& element : body["groups"]) {
        if (element.isObject() && element["gid"].asString() == gid)
            return element;
    }
    ADD_FAILURE() << "no group " << gid;
    return Json::Value::nullSingleton();
}

} // namespace

TEST(GroupReaderTest, AGroupAnswerFillsEveryField)
{
    auto packet = packetFixture("group_get.json");
    std::vector<GroupModel> groups{makeGroup("kept")};
    ASSERT_TRUE(GroupSerializer::groupModelsWithJSON(1, packet, groups));
    // The element without an id and the text element are skipped.
    ASSERT_EQ(pinsOf(groups), (std::vector<std::string>{"kept", "1016688201", "1016688202"}));

    GroupModel expected;
    expected.groupType = 1;
    expected.subType = 5;
    expected.pin = "1016688201";
    expected.nickname = "Spring sale VIP customers";
    expected.nickname_qp = TextUtils::pinyinWithString(expected.nickname);
    expected.maxMember = 500;
    expected.intro = "Members of the spring campaign";
    expected.notice = "Coupons go out every Friday at 10:00";
    expected.approvalRule = "NEED_APPROVAL";
    expected.ownerApp = "im.waiter";
    expected.ownerPin = "shop_owner";
    expected.autoReply = "Thanks, an agent will answer shortly";
    expected.threshold = "LEVEL_2";
    expected.tips = "Be kind";
    expected.belong = "vender_10001";
    expected.sCode = "A7F3Q";
    expected.avatar = "https://img.zorvan.com/group/1016688201.png";
    expected.timestamp = 1690000000000ull;
    expected.banned = 1;
    expected.canSearch = 1;
    expected.memberCount = 137;
    expected.groupVer = 42;
    expected.memberVer = 97;
    expected.flag = 3;
    expected.teamID = "0";
    EXPECT_EQ(describe(groups[1]), describe(expected));

    GroupModel first;
    ASSERT_TRUE(GroupSerializer::firstGroupWithJSON(1, packet, first));
    EXPECT_EQ(describe(first), describe(expected));

    auto empty = std::make_shared<TCPPacket>();
    empty->body = json(R"({"groups":[{"name":"no id"}]})");
    GroupModel untouched = makeGroup("untouched");
    EXPECT_FALSE(GroupSerializer::firstGroupWithJSON(1, empty, untouched));
    EXPECT_EQ(untouched.pin, "untouched");
    empty->body = json(R"({"groups":{}})");
    EXPECT_FALSE(GroupSerializer::groupModelsWithJSON(1, empty, groups));
    EXPECT_FALSE(GroupSerializer::groupModelsWithJSON(1, nullptr, groups));
    EXPECT_EQ(groups.size(), 3u);
}

// The value conversions, one group object of the fixture each.
TEST(GroupReaderTest, ValueConversions)
{
    const Json::Value body = bodyFixture("group_values.json");
    struct ValueCase
    {
        const char* gid;
        int type;
        int groupType;
        int subType;
        int maxMember;
        u64 timestamp;
        const char* teamID;
        const char* ownerPin;
    };
    const ValueCase cases[] = {
        {"bus-1", 1, 1, 1, 0, 0, "before", ""},
        {"bus-2", 1, 1, 2, 0, 0, "before", ""},
        {"bus-3", 1, 1, 0, 0, 0, "before", ""},
        {"bus-5", 1, 1, 5, 0, 0, "before", ""},
        {"bus-6", 1, 1, 6, 0, 0, "before", ""},
        {"bus-5-text", 1, 1, 5, 0, 0, "before", ""},
        {"bus-none", 1, 1, 0, 0, 0, "before", ""},
        {"max-text", 1, 1, 0, 500, 0, "before", ""},
        {"max-negative-text", 1, 1, 0, 0, 0, "before", ""},
        {"created-text", 1, 1, 0, 0, 0, "before", ""},
        {"1016688299", 1, 1, 0, 0, 0, "before", ""},
        // The sale flag decides the kind only when the caller does not know it.
        {"sale-flag", 0, 2, 0, 0, 0, "before", ""},
        {"sale-flag-false", 0, 1, 0, 0, 0, "before", ""},
        {"sale-flag-text", 0, 2, 0, 0, 0, "before", ""},
        {"bus-1", 0, 1, 1, 0, 0, "before", ""},
        {"sale-flag", 1, 1, 0, 0, 0, "before", ""},
        {"sale-flag-false", 2, 2, 0, 0, 0, "before", ""},
        // A joined ordinary group sorts into team "0"; otherwise the record's team stays.
        {"joined", 1, 1, 0, 0, 0, "0", ""},
        {"joined", 2, 2, 0, 0, 0, "before", ""},
        {"left", 1, 1, 0, 0, 0, "before", ""},
        {"owner-text", 1, 1, 0, 0, 0, "before", ""},
        {"owner-upper", 1, 1, 0, 0, 0, "before", "shop_owner"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.gid) + " as kind " + std::to_string(c.type));
        GroupModel g;
        g.teamID = "before";
        ASSERT_TRUE(GroupSerializer::groupModelWithJSON(c.type, groupObject(body, c.gid), g));
        EXPECT_EQ(g.pin, c.gid);
        EXPECT_EQ(g.groupType, c.groupType);
        EXPECT_EQ(g.subType, c.subType);
        EXPECT_EQ(g.maxMember, c.maxMember);
        EXPECT_EQ(g.timestamp, c.timestamp);
        EXPECT_EQ(g.teamID, c.teamID);
        EXPECT_EQ(g.ownerPin, c.ownerPin);
    }

    struct CodeCase
    {
        int busType;
        int subType;
    };
    for (const CodeCase& c : {CodeCase{1, 1}, CodeCase{2, 2}, CodeCase{5, 5}, CodeCase{6, 6}, CodeCase{0, 0},
                              CodeCase{3, 0}, CodeCase{4, 0}, CodeCase{7, 0}, CodeCase{-1, 0}})
        EXPECT_EQ(GroupSerializer::subTypeWithBusType(c.busType), c.subType) << c.busType;
}

TEST(GroupReaderTest, TheKindFromTheSaleFlagIsLogged)
{
    LogCapture log(log4cplus::DEBUG_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    const Json::Value body = bodyFixture("group_values.json");
    GroupModel g;
    ASSERT_TRUE(GroupSerializer::groupModelWithJSON(0, groupObject(body, "sale-flag"), g));
    ASSERT_TRUE(GroupSerializer::groupModelWithJSON(0, groupObject(body, "bus-1"), g));
    ASSERT_TRUE(GroupSerializer::groupModelWithJSON(2, groupObject(body, "sale-flag-false"), g));
    const std::string text = log.text();
    EXPECT_EQ(testsupport::countOf(text, "set group type, market group flag 1"), 1);
    EXPECT_EQ(testsupport::countOf(text, "set group type, market group flag 0"), 1);
}

TEST(GroupReaderTest, AGroupObjectOverwritesWhatItReadsAndNothingElse)
{
    GroupModel g = makeGroup("old");
    g.notice = "old notice";
    g.namecard = "my card";
    g.lastTimestamp = 77;
    g.identity = 2;
    g.nickname_jp = "jp";
    ASSERT_TRUE(GroupSerializer::groupModelWithJSON(1, json(R"({"gid":"g1"})"), g));
    EXPECT_EQ(g.pin, "g1");
    EXPECT_EQ(g.nickname, "");
    EXPECT_EQ(g.nickname_qp, "");
    EXPECT_EQ(g.notice, "");
    EXPECT_EQ(g.flag, 0);
    EXPECT_EQ(g.namecard, "my card");
    EXPECT_EQ(g.lastTimestamp, 77u);
    EXPECT_EQ(g.identity, 2);
    EXPECT_EQ(g.nickname_jp, "jp");

    // Without an id only the pin is emptied; a non-object changes nothing.
    g.nickname = "kept name";
    EXPECT_FALSE(GroupSerializer::groupModelWithJSON(1, json(R"({"gid":"","name":"x"})"), g));
    EXPECT_EQ(g.pin, "");
    EXPECT_EQ(g.nickname, "kept name");
    g.pin = "p";
    EXPECT_FALSE(GroupSerializer::groupModelWithJSON(1, json("[1]"), g));
    EXPECT_FALSE(GroupSerializer::groupModelWithJSON(1, Json::Value(), g));
    EXPECT_EQ(g.pin, "p");
}

TEST(GroupReaderTest, TheGroupListPutsEachGroupIntoItsTeam)
{
    const Json::Value body = bodyFixture("get_groups.json");
    std::vector<GroupModel> joined;
    ASSERT_TRUE(GroupSerializer::teamGroupsWithJSON(1, "101", body["groups"], joined));
    ASSERT_EQ(pinsOf(joined), (std::vector<std::string>{"1016688201", "1016688205", "1016688206", "1016688207"}));
    for (const GroupModel& g : joined) {
        EXPECT_EQ(g.teamID, "101");
        EXPECT_EQ(g.flag, 3);
    }
    // The answer's own flags, which name the groups that are gone.
    std::vector<GroupModel> asSent;
    ASSERT_TRUE(GroupSerializer::teamGroupsWithJSON(1, "0", body["groups"], asSent, true));
    std::vector<int> flags;
    for (const GroupModel& g : asSent) {
        flags.push_back(g.flag);
        EXPECT_EQ(g.teamID, "0");
    }
    EXPECT_EQ(flags, (std::vector<int>{3, 1, 2, 0}));
    EXPECT_EQ(asSent[1].groupVer, 43u);

    EXPECT_FALSE(GroupSerializer::teamGroupsWithJSON(1, "0", body["labelId"], joined));
    EXPECT_EQ(joined.size(), 4u);
}

TEST(GroupReaderTest, LabelsBecomeOrdinaryTeams)
{
    const Json::Value body = bodyFixture("get_labels.json");
    std::vector<GroupTeam> teams;
    ASSERT_TRUE(GroupSerializer::groupTeamsWithJSON(body["labels"], teams));
    ASSERT_EQ(teams.size(), 3u) << "the number element is skipped";
    GroupTeam first;
    first.teamType = 1;
    first.teamID = "101";
    first.teamName = "Key customers";
    first.seq = 2;
    first.kind = 1;
    first.teamVer = 12;
    EXPECT_EQ(describe(teams[0]), describe(first));
    EXPECT_EQ(teams[1].teamID, "102") << "a numeric id reads as its text";
    EXPECT_EQ(teams[1].seq, 3);
    EXPECT_EQ(teams[2].teamID, "");
    EXPECT_EQ(teams[2].teamType, 1);
    EXPECT_FALSE(GroupSerializer::groupTeamsWithJSON(json("{}"), teams));
}

TEST(GroupReaderTest, TheMemberListOfAGroup)
{
    const Json::Value body = bodyFixture("group_roster_get.json");
    std::vector<GroupMember> members;
    ASSERT_TRUE(GroupSerializer::groupRosterWithJSON(2, "1016688201", body["items"], members));
    ASSERT_EQ(pinsOf(members),
              (std::vector<std::string>{"shop_owner", "agent_02", "buyer_7788", "buyer_9900", "buyer_1234"}));

    GroupMember owner;
    owner.groupType = 2;
    owner.groupPin = "1016688201";
    owner.memberAppPin = "shop_owner:im.waiter";
    owner.app = "im.waiter";
    owner.pin = "shop_owner";
    owner.nickname = "店主";
    owner.nickname_qp = TextUtils::pinyinWithString("店主");
    owner.gnamecard = "Owner";
    owner.gnamecard_qp = "owner";
    owner.joinTime = 1690000000000ull;
    owner.identity = 2;
    EXPECT_EQ(describe(members[0]), describe(owner));
    EXPECT_NE(members[0].nickname_qp, members[0].nickname) << "the alias has a spelling";
    EXPECT_EQ(members[1].memberAppPin, "agent_02:im.waiter") << "both parts lower case";
    EXPECT_EQ(members[1].app, "IM.Waiter");
    EXPECT_EQ(members[2].banned, 1);
    EXPECT_EQ(members[4].joinTime, 0u) << "a time written as text";

    // Roles are compared exactly.
    std::vector<int> roles;
    for (const GroupMember& m : members)
        roles.push_back(m.identity);
    EXPECT_EQ(roles, (std::vector<int>{2, 1, 0, 0, 0}));
    struct RoleCase
    {
        const char* text;
        int role;
    };
    for (const RoleCase& c : {RoleCase{"administrator", 2}, RoleCase{"sub_administrator", 1},
                              RoleCase{"Administrator", 0}, RoleCase{"administrator ", 0}, RoleCase{"", 0},
                              RoleCase{"owner", 0}})
        EXPECT_EQ(GroupSerializer::identityWithString(c.text), c.role) << c.text;

    EXPECT_FALSE(GroupSerializer::groupRosterWithJSON(2, "", body["items"], members)) << "no group id";
    EXPECT_TRUE(GroupSerializer::groupRosterWithJSON(2, "g", json("[]"), members));
    EXPECT_FALSE(GroupSerializer::groupRosterWithJSON(2, "g", body, members));
    EXPECT_EQ(members.size(), 5u);
}

TEST(GroupReaderTest, MembersOfPushes)
{
    std::vector<GroupMember> members{makeMember("g", "kept")};
    ASSERT_TRUE(GroupSerializer::groupMembersWithJSON(
        2, json(R"([{"app":"im.customer","pin":"Buyer_1","nickName":"B"},3,{"app":"im.customer"}])"), members));
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[1].pin, "buyer_1");
    EXPECT_EQ(members[1].memberAppPin, "buyer_1:im.customer");
    EXPECT_EQ(members[1].nickname, "B");
    EXPECT_EQ(members[1].groupType, 2);
    EXPECT_EQ(members[2].memberAppPin, "") << "no key without a pin";
    EXPECT_FALSE(GroupSerializer::groupMembersWithJSON(2, json("{}"), members));

    GroupMember uid = makeMember("g", "old");
    uid.identity = 2;
    ASSERT_TRUE(GroupSerializer::groupMemberWithJSON(json(R"({"app":"im.waiter","pin":"NEW"})"), uid));
    EXPECT_EQ(uid.memberAppPin, "new:im.waiter");
    EXPECT_EQ(uid.nickname, "");
    EXPECT_EQ(uid.identity, 2);
    EXPECT_EQ(uid.groupPin, "g");
    EXPECT_FALSE(GroupSerializer::groupMemberWithJSON(json("\"x\""), uid));
    EXPECT_EQ(uid.pin, "new");
}

TEST(GroupReaderTest, AdministratorActions)
{
    struct ActionCase
    {
        const char* text;
        int code;
    };
    for (const ActionCase& c : {ActionCase{"SET_OWNER", 1}, ActionCase{"ADD_ADMIN", 2}, ActionCase{"DELETE_ADMIN", 3},
                                ActionCase{"add_admin", 0}, ActionCase{"ADD_ADMIN ", 0}, ActionCase{"", 0}}) {
        EXPECT_EQ(GroupSerializer::adminActionWithString(c.text), c.code) << c.text;
        if (c.code != 0) {
            EXPECT_EQ(GroupSerializer::stringWithAdminAction(c.code), c.text);
        }
    }
    for (int code : {0, 4, -1})
        EXPECT_EQ(GroupSerializer::stringWithAdminAction(code), "") << code;
}

TEST(GroupReaderTest, TheFilesOfAGroup)
{
    std::vector<GroupFile> files;
    ASSERT_TRUE(GroupSerializer::groupFilesWithJSON(bodyFixture("group_file_get.json")["files"], files));
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].name, "") << "an element that is not an object gives an empty entry";
    EXPECT_EQ(files[0].size, 0u);
    const GroupFile& list = files[1];
    EXPECT_EQ(list.senderApp, "im.waiter");
    EXPECT_EQ(list.sender, "shop_owner");
    EXPECT_EQ(list.mid, 880012345u);
    EXPECT_EQ(list.name, "price list.xlsx");
    EXPECT_EQ(list.type, "xlsx");
    EXPECT_EQ(list.url, "https://files.zorvan.com/g/1016688201/price-list.xlsx");
    EXPECT_EQ(list.thumbnail, "");
    EXPECT_EQ(list.desc, "Spring prices");
    EXPECT_EQ(list.md5, "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(list.size, 48213u);
    EXPECT_EQ(list.timestamp, 1699990000000ll);
    EXPECT_EQ(files[2].mid, 0u) << "numbers written as text read 0";
    EXPECT_EQ(files[2].size, 0u);
    EXPECT_EQ(files[2].timestamp, 0);
    EXPECT_FALSE(GroupSerializer::groupFilesWithJSON(json("{}"), files));
}

TEST(GroupReaderTest, JoinAnswers)
{
    GroupIn in;
    ASSERT_TRUE(GroupSerializer::groupInWithJSON(in, 1, bodyFixture("group_in.json")));
    EXPECT_EQ(in.code, 1);
    EXPECT_EQ(in.msg, "joined");
    EXPECT_EQ(in.nickName, "shop_agent01");
    EXPECT_EQ(in.group.pin, "1016688210");
    EXPECT_EQ(in.group.memberCount, 12);
    EXPECT_EQ(in.group.teamID, "0");

    GroupIn bare;
    EXPECT_FALSE(GroupSerializer::groupInWithJSON(bare, 1, json(R"({"msg":"full","group":{"name":"x"}})")));
    EXPECT_EQ(bare.code, 0) << "without \"code\" the answer reads 0, not the record's -1";
    EXPECT_EQ(bare.msg, "full");
    EXPECT_EQ(bare.group.teamID, "0");

    GroupIn untouched;
    EXPECT_FALSE(GroupSerializer::groupInWithJSON(untouched, 1, json("[]")));
    EXPECT_EQ(untouched.code, -1);
    EXPECT_EQ(untouched.group.teamID, "");
}

TEST(GroupReaderTest, InvitationAnswers)
{
    GroupInvite invite;
    ASSERT_TRUE(GroupSerializer::groupInviteWithJSON(invite, 2, bodyFixture("group_invite.json")));
    EXPECT_EQ(invite.code, 1);
    EXPECT_EQ(invite.gid, "1016688201");
    EXPECT_EQ(invite.nickName, "shop_agent01");
    ASSERT_EQ(invite.invitees.size(), 2u);
    EXPECT_EQ(invite.invitees[0].memberAppPin, "buyer_5566:im.customer");
    EXPECT_EQ(invite.invitees[0].groupType, 2);
    EXPECT_EQ(text(invite.failResult), R"({"buyer_0001":236003})");

    GroupInvite untouched;
    EXPECT_FALSE(GroupSerializer::groupInviteWithJSON(untouched, 2, json("3")));
    EXPECT_EQ(untouched.code, -1);
}

TEST(GroupReaderTest, ChangePushes)
{
    GroupSet set;
    ASSERT_TRUE(GroupSerializer::groupSetWithJSON(set, 1, bodyFixture("group_set_push.json")));
    EXPECT_EQ(set.code, 1);
    EXPECT_EQ(set.nickName, "Owner");
    EXPECT_EQ(set.modifyFiled, 0x90);
    EXPECT_EQ(set.group.pin, "1016688201");
    EXPECT_EQ(set.group.nickname, "Spring sale VIP customers (2024)");
    EXPECT_EQ(set.group.notice, "");
    EXPECT_EQ(set.group.groupVer, 44u);
    EXPECT_EQ(set.group.teamID, "0");
    ASSERT_EQ(set.invitees.size(), 1u);
    EXPECT_EQ(set.invitees[0].pin, "buyer_5566");
    EXPECT_EQ(text(set.failResult), R"({"buyer_0001":"blocked"})");

    // Any object reads, also one without "gid"; a sale group keeps its team.
    GroupSet sale;
    sale.group.teamID = "s1";
    ASSERT_TRUE(GroupSerializer::groupSetWithJSON(sale, 2, json(R"({"gid":"g","flag":3,"modifyFiled":"16"})")));
    EXPECT_EQ(sale.group.teamID, "s1");
    EXPECT_EQ(sale.modifyFiled, 16);
    GroupSet noId;
    EXPECT_TRUE(GroupSerializer::groupSetWithJSON(noId, 1, json(R"({"nickName":"x"})")));
    EXPECT_EQ(noId.code, 1);
    EXPECT_TRUE(noId.failResult.isNull());
    GroupSet untouched;
    EXPECT_FALSE(GroupSerializer::groupSetWithJSON(untouched, 1, Json::Value()));
    EXPECT_EQ(untouched.code, -1);
}
