// The user parsers over fixture files of real-looking packets.
#include "UserTestSupport.h"

#include "common/ParsedJson.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TextUtils.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_business/user/inner/UserSerializer.h"
#include "vorq_network/TCPPacket.h"

#include <gtest/gtest.h>

using user::UserSerializer;
using usertest::fixture;

using testsupport::parsed;

namespace {

// Written as UTF-8 bytes, so the expected text does not depend on the encoding the compiler
// assumes for the source. A hex escape swallows every hex digit that follows it, so text added
// behind one may need a literal of its own.
const char kZhangSan[] = "\xe5\xbc\xa0\xe4\xb8\x89";     // 张三
const char kWangXiaoming[] = "\xe7\x8e\x8b\xe5\xb0\x8f\xe6\x98\x8e"; // 王小明

} // namespace

TEST(UserSerializerTest, CardsKeepTheirPinAndDropThoseWithoutIdentity)
{
    std::vector<UserModel> users;
    users.emplace_back(); // parsers append
    ASSERT_TRUE(UserSerializer::parseUserCards(usertest::packetOf(fixture("cards.json")), users));
    // One entry was there before the call and three cards were kept, so the parsed cards begin at
    // index 1.
    ASSERT_EQ(4u, users.size());

    const UserModel& shop = users[1];
    // The spelling as sent survives only in realPin. The pin and the appPin built from it are in
    // lower case: "Shop01" gives "shop01" and "shop01:vi.ridiru".
    EXPECT_EQ("Shop01", shop.realPin);
    EXPECT_EQ("shop01", shop.pin);
    EXPECT_EQ("shop01:vi.ridiru", shop.appPin);
    EXPECT_EQ("vi.ridiru", shop.app);
    EXPECT_EQ("t-100", shop.talloId);
    EXPECT_EQ("shop01-account", shop.talloAccount);
    EXPECT_EQ(kZhangSan, shop.nickname);
    EXPECT_EQ("zhangsan", shop.nickname_qp);
    EXPECT_EQ("https://img.example/a/shop01.png", shop.avatar);
    EXPECT_EQ("Glad to help", shop.intro);
    EXPECT_EQ(1, shop.plusFlag);
    EXPECT_EQ(42u, shop.encourage);
    EXPECT_EQ(1, shop.maskFlag);
    EXPECT_EQ("buyer-7", shop.userName);
    EXPECT_EQ("Harbour Books", shop.shopName);
    EXPECT_TRUE(shop.teamID.empty());
    EXPECT_TRUE(shop.nickname_jp.empty());

    const UserModel& buyer = users[2];
    EXPECT_EQ("buyer2:im.customer", buyer.appPin);
    EXPECT_EQ(0, buyer.maskFlag) << "\"True\" is not a true text";
    EXPECT_TRUE(buyer.userName.empty());
    EXPECT_TRUE(buyer.shopName.empty());
    EXPECT_EQ(7, buyer.plusFlag) << "a text of digits reads as its number";

    const UserModel& third = users[3];
    EXPECT_EQ("buyer3:im.customer", third.appPin);
    EXPECT_EQ(1, third.maskFlag);
    // The signed value is reinterpreted as unsigned: -5 becomes 2^64 - 5, which is
    // 18446744073709551611.
    EXPECT_EQ(u64(-5), third.encourage) << "kept bit for bit";
    EXPECT_EQ(0, third.plusFlag) << "nine digits are beyond a number";
}

TEST(UserSerializerTest, CardsNeedAPacketWithAnArrayBody)
{
    std::vector<UserModel> users;
    EXPECT_FALSE(UserSerializer::parseUserCards(nullptr, users));
    EXPECT_FALSE(UserSerializer::parseUserCards(usertest::packetWithBody("get_card", parsed("{\"app\":\"a\"}")),
                                                users));
    // The result tells whether the body had the right shape, not whether it held users: an empty
    // array succeeds and adds nothing, while an object or a null packet fails.
    EXPECT_TRUE(UserSerializer::parseUserCards(usertest::packetWithBody("get_card", parsed("[]")), users));
    EXPECT_TRUE(users.empty());
}

TEST(UserSerializerTest, PresenceAndTerminalCodes)
{
    // parseUserStatus takes one entry at a time and appends a record or skips the entry, so this
    // list can be shorter than the fixture.
    std::vector<UserStatus> statuses;
    for (const Json::Value& entry : fixture("statuses.json"))
        UserSerializer::parseUserStatus(entry, statuses);
    struct Expected
    {
        const char* appPin;
        int status;
        int terminal;
    };
    // In the order of the fixture, as the loop compares by index. An entry added to the fixture
    // needs its row at the same place here.
    const Expected expected[] = {
        {"a1:vi.ridiru", 1, 2}, {"a2:vi.ridiru", 1, 3}, {"a3:vi.ridiru", 3, 3},  {"a4:vi.ridiru", 4, 1},
        {"a5:vi.ridiru", 6, 4}, {"a6:vi.ridiru", 6, 6}, {"a7:vi.ridiru", 6, 0},  {"a8:vi.ridiru", 6, 6},
        {"a9:vi.ridiru", 4, 7}, {"a10:vi.ridiru", 6, 0}, {"a11:vi.ridiru", 6, 0},
    };
    // Must stop the test on a mismatch, because the loop below uses the index of one list in the
    // other.
    ASSERT_EQ(std::size(expected), statuses.size()) << "entries without uid or app are dropped";
    for (size_t i = 0; i < statuses.size(); ++i) {
        SCOPED_TRACE(expected[i].appPin);
        EXPECT_EQ(expected[i].appPin, statuses[i].appPin);
        EXPECT_EQ(expected[i].status, statuses[i].status);
        EXPECT_EQ(expected[i].terminal, statuses[i].terminal);
        // Parsing an entry leaves these three at zero.
        EXPECT_EQ(0, statuses[i].consultingStatus);
        EXPECT_EQ(0u, statuses[i].activeTime);
        EXPECT_EQ(0u, statuses[i].lastTimestamp);
    }
    EXPECT_EQ("a1", statuses[0].pin) << "the uid in lower case";
}

TEST(UserSerializerTest, FriendApplications)
{
    const Json::Value answer = fixture("apply_rosters.json");
    std::vector<ApplyRosterModel> applies;
    ASSERT_TRUE(UserSerializer::parseApplyRosters(answer["rosters"], applies));
    struct Expected
    {
        u64 id;
        int applyType;
        int status;
        int isRead;
    };
    // Server statuses 0 to 3 are stored as 1 to 4; any other leaves the record's 0.
    const Expected expected[] = {{5, 1, 1, 1}, {12, 2, 2, 0}, {7, 2, 3, 0}, {8, 1, 4, 0}, {9, 2, 0, 0}, {10, 2, 1, 0}};
    ASSERT_EQ(std::size(expected), applies.size());
    for (size_t i = 0; i < applies.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(expected[i].id, applies[i].applyID);
        EXPECT_EQ(expected[i].applyType, applies[i].applyType);
        EXPECT_EQ(expected[i].status, applies[i].status);
        EXPECT_EQ(expected[i].isRead, applies[i].isRead);
    }
    // Unlike a user card, an application keeps the spelling of pin and app. Only the appPin is
    // folded: "Buyer1" and "IM.Customer" give "buyer1:im.customer".
    EXPECT_EQ("Buyer1", applies[0].pin) << "the pin as sent";
    EXPECT_EQ("IM.Customer", applies[0].app);
    EXPECT_EQ("buyer1:im.customer", applies[0].appPin);
    EXPECT_EQ("hello", applies[0].intro);
    EXPECT_EQ(1700000000001ull, applies[0].timestamp);

    ApplyRosterModel kept;
    // Set beforehand to show that the parser does not reset the record. Status 9 is outside 0 to 3
    // and has no stored counterpart, so the 3 has to survive a parse that otherwise succeeds.
    kept.status = 3;
    ASSERT_TRUE(UserSerializer::parseApplyRoster(parsed("{\"app\":\"a\",\"pin\":\"b\",\"status\":9}"), kept));
    EXPECT_EQ(3, kept.status) << "an unknown status leaves the record's";
    EXPECT_FALSE(UserSerializer::parseApplyRoster(parsed("[]"), kept));
    EXPECT_FALSE(UserSerializer::parseApplyRosters(answer, applies)) << "not an array";

    // The highest id, 12, is the second entry of six, so neither the first nor the last entry
    // would give the right result. A value that is not an array, or an empty one, gives 0.
    EXPECT_EQ(12u, UserSerializer::maxApplyId(answer["rosters"]));
    EXPECT_EQ(0u, UserSerializer::maxApplyId(answer));
    EXPECT_EQ(0u, UserSerializer::maxApplyId(parsed("[]")));
}

TEST(UserSerializerTest, OrganisationTreeInPreOrder)
{
    std::vector<OrgModel> orgs;
    // The empty text is the parent given to the outermost groups, and the app is stamped on the
    // members, not on the groups.
    ASSERT_TRUE(UserSerializer::parseOrgs(fixture("org.json"), std::string(), kOrgMemberApp, orgs));
    struct Expected
    {
        int kind;
        const char* parent;
        const char* pin;
        const char* name;
        u64 groupID;
    };
    // Each group comes before its members, and those come before its subgroups, so a parent is
    // always listed ahead of its children. Alice belongs to two groups and has a record in each.
    // The largest id is 2^64 - 1 and must survive both as text and as a number.
    const Expected expected[] = {
        {1, "", "100", "Service", 100},
        {10, "100", "alice", "Alice L.", 100},
        {10, "100", "bob", "Bob", 100},
        {1, "100", "110", "Night shift", 110},
        {10, "110", "carol", "Carol", 110},
        {1, "100", "130", "Open", 130},
        {10, "130", "alice", "Alice again", 130},
        {1, "", "18446744073709551615", "Everyone", 18446744073709551615ull},
        {1, "18446744073709551615", "2", "Only child", 2},
    };
    ASSERT_EQ(std::size(expected), orgs.size()) << "the closed group and its subtree are left out";
    for (size_t i = 0; i < orgs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].kind, orgs[i].orgKind);
        EXPECT_EQ(expected[i].parent, orgs[i].parentID);
        EXPECT_EQ(expected[i].pin, orgs[i].orgPin);
        EXPECT_EQ(expected[i].name, orgs[i].orgName);
        EXPECT_EQ(expected[i].groupID, orgs[i].groupID);
        EXPECT_EQ(6, orgs[i].status);
        // Kind 10 is a member and kind 1 a group. A member has an app and an appPin and carries
        // the id of its group; a group has neither and uses its own id as orgPin.
        if (orgs[i].orgKind == 10) {
            EXPECT_EQ("vi.ridiru", orgs[i].appID);
            EXPECT_EQ(std::string(expected[i].pin) + ":vi.ridiru", orgs[i].appPin);
        } else {
            EXPECT_TRUE(orgs[i].appID.empty());
            EXPECT_TRUE(orgs[i].appPin.empty());
        }
    }

    std::vector<OrgModel> none;
    EXPECT_FALSE(UserSerializer::parseOrgs(parsed("{\"group\":{}}"), "", kOrgMemberApp, none));
    EXPECT_FALSE(UserSerializer::parseOrgs(parsed("[]"), "", kOrgMemberApp, none));
    EXPECT_TRUE(none.empty());
}

TEST(UserSerializerTest, AnOrganisationTooDeepIsCut)
{
    Json::Value root(Json::objectValue);
    Json::Value* node = &root;
    // Builds a chain of 200 nested groups, with the level as id and one more group inside the
    // last. The pointer stays valid on the way down because nothing is added to a parent after the
    // step into its "group".
    for (int level = 1; level <= 200; ++level) {
        (*node)["groupid"] = level;
        node = &(*node)["group"];
        *node = Json::Value(Json::objectValue);
    }
    (*node)["groupid"] = 999;
    std::vector<OrgModel> orgs;
    UserSerializer::parseOrgGroup(root, "", kOrgMemberApp, orgs);
    ASSERT_FALSE(orgs.empty());
    // The exact limit is left open; the test only asks that there is one below 200.
    EXPECT_LT(orgs.size(), 200u);
    EXPECT_EQ("1", orgs.front().orgPin);
    // Each level gives one record and has its number as id, so the last pin equals the count. If
    // ten levels were kept, the last pin would be "10"; a gap in between would break the match.
    EXPECT_EQ(TextUtils::toString(u64(orgs.size())), orgs.back().orgPin) << "every level above the cut is kept";
}

TEST(UserSerializerTest, RostersAndLabels)
{
    const Json::Value push = fixture("rosters.json");
    std::vector<std::string> rosters;
    for (const Json::Value& entry : push["rosters"]) {
        UserModel user;
        // Entries that parseRoster refuses leave no line. The others become
        // "appPin|teamID|namecard|namecard_qp", where the last part is the pinyin of a Chinese
        // name and the lower-case text of a Latin one, as "Desk 3" gives "desk 3".
        if (UserSerializer::parseRoster(entry, user))
            rosters.push_back(user.appPin + "|" + user.teamID + "|" + user.namecard + "|" + user.namecard_qp);
    }
    EXPECT_EQ((std::vector<std::string>{std::string("buyer1:im.customer||") + kWangXiaoming + "|wangxiaoming",
                                        "buyer2:im.customer|||", "colleague:vi.ridiru|ignored|Desk 3|desk 3"}),
              rosters);

    std::vector<std::string> labels;
    const Json::Value answer = fixture("labels.json");
    for (const Json::Value& entry : answer["labels"]) {
        ContactsTeam label;
        // A value the parser has to replace, so that the check below also means something for a
        // label that is refused.
        label.teamType = 5;
        const bool ok = UserSerializer::parseLabel(entry, label);
        EXPECT_EQ(1, label.teamType) << "set before the id is checked";
        if (ok)
            labels.push_back(label.teamID + "|" + label.teamName + "|" + std::to_string(label.seq) + "|" +
                             std::to_string(label.sttr) + "|" + std::to_string(label.teamVer));
    }
    // Read as id, name, seq, sttr and version. The second label shows the zeros that remain for
    // the last two.
    EXPECT_EQ((std::vector<std::string>{"1|Friends|1|3|9", "2|Regulars|2|0|0"}), labels);
}

TEST(UserSerializerTest, ApplicationInformation)
{
    struct Case
    {
        const char* answer;
        int code;
        size_t count;
    };
    // Only an array under "data" counts as an answer; an empty one is still a success. Entries are
    // not filtered, so the last case yields three records: the complete one, the one without an id
    // and the bare number 7.
    const Case cases[] = {
        {"{\"data\":[]}", 1, 0},
        {"{\"data\":{}}", -1, 0},
        {"{}", -1, 0},
        {"[]", -1, 0},
        {"{\"data\":[{\"customerAppId\":\"shop.customer\",\"bizName\":\"Shop\",\"icon\":\"https://i/x.png\"},"
         "{\"bizName\":\"no id, kept\"},7]}",
         1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::vector<AppInfoModel> infos;
        EXPECT_EQ(c.code, UserSerializer::parseAppInfos(parsed(c.answer), infos));
        EXPECT_EQ(c.count, infos.size());
    }
    std::vector<AppInfoModel> infos;
    // Uses the last case by its index, so a case added to the table belongs behind it.
    UserSerializer::parseAppInfos(parsed(cases[4].answer), infos);
    EXPECT_EQ("shop.customer", infos[0].appID);
    EXPECT_EQ("Shop", infos[0].bizName);
    EXPECT_EQ("https://i/x.png", infos[0].url);
    EXPECT_EQ(1, infos[0].type);
    EXPECT_EQ(0u, infos[0].downTimestamp);
}
