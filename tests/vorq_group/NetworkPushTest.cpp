// The ten group pushes from the stand-in, read on the group queue: what each reports to
// the listener, the kind worked out from the envelope, and the pushes dropped for a
// missing member.
#include "NetworkTestSupport.h"

#include "GroupTestSupport.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

using grouptest::json;

// One push as the server sends it and the lines the listener should record. An empty list means
// that the push is dropped.
struct PushCase {
    const char* name;
    const char* push; // POST /group/push; "from" defaults to the agent "boss"
    std::vector<std::string> told;
};

// GoogleTest finds this by the argument's type and prints the case's name instead of the raw bytes
// of the struct.
void PrintTo(const PushCase& c, std::ostream* out)
{
    *out << c.name;
}

// What the lines show: entries without a gid are skipped, and a list that has none left is
// dropped, while an empty team list is still reported. Pins are lower-cased ("Buyer_2" gives
// buyer_2), application names keep their case. A team list gives type 1 and flag 3 whatever kind
// and flag were sent, a group list keeps its flag. The same group_set type is reported as created
// or as modified: modifyFiled 3 gives the first, 2 the second. ADD_ADMIN becomes 2 and
// DELETE_ADMIN 3; the lower-case add_admin is unknown and dropped.
const std::vector<PushCase> kPushCases = {
    {"team list from the customer application is still ordinary",
     R"({"type":"get_groups","kind":2,"body":{"ver":9,"groups":[)"
     R"({"gid":"g1","name":"A","flag":1,"marketGroupFlag":true},{"name":"no id"}]}})",
     {"groups 0 v9 [g1 t1 f3 team0 A]"}},
    {"empty team list", R"({"type":"get_groups","body":{"ver":3,"groups":[]}})", {"groups 0 v3 []"}},
    {"team list without groups", R"({"type":"get_groups","body":{"ver":3}})", {}},
    {"group list keeps the server's flag",
     R"({"type":"group_get_result","body":{"groups":[{"gid":"g1","name":"A","flag":2},)"
     R"({"gid":"g2","name":"B","flag":3},{"name":"no id"}]}})",
     {"infos [g1 t1 f2 team A, g2 t1 f3 team B]"}},
    {"group list without ids", R"({"type":"group_get_result","body":{"groups":[{"name":"no id"}]}})", {}},
    {"creation",
     R"({"type":"group_set","body":{"gid":"g5","name":"New","modifyFiled":3,"nickName":"Boss","flag":3,)"
     R"("invitees":[{"app":"vi.buyer","pin":"Buyer_2","nickName":"B2"}]}})",
     {"created g5 t1 f3 team0 New bits3 by Boss [vi.buyer/buyer_2/B2 t1]"}},
    {"change",
     R"({"type":"group_set","from":{"app":"vi.ridiru","pin":"Boss"},)"
     R"("body":{"gid":"g5","name":"Renamed","modifyFiled":2,"nickName":"Boss"}})",
     {"modified g5 t1 f0 team0 Renamed bits2 by vi.ridiru/boss/Boss"}},
    {"change without gid", R"({"type":"group_set","body":{"name":"x","modifyFiled":2}})", {}},
    {"mute in a sale group",
     R"({"type":"group_banned_post","kind":2,"from":{"app":"vi.ridiru","pin":"waiter"},)"
     R"("body":{"gid":"s1","operation":2,"members":[{"app":"im.customer","pin":"Buyer","nickName":"B"},"junk"]}})",
     {"banned s1 op2 [im.customer/buyer/B t2] by vi.ridiru/waiter/"}},
    {"customer application in another case",
     R"({"type":"group_banned_post","from":{"app":"IM.Customer","pin":"x"},)"
     R"("body":{"gid":"s1","operation":4,"members":[{"app":"im.customer","pin":"b"}]}})",
     {"banned s1 op4 [im.customer/b/ t1] by IM.Customer/x/"}},
    {"mute without gid", R"({"type":"group_banned_post","body":{"operation":1}})", {}},
    {"administrator",
     R"({"type":"group_admin_set","body":{"gid":"g1","action":"ADD_ADMIN","nickName":"Boss",)"
     R"("uid":{"app":"im.waiter","pin":"Agent_02","nickName":"Second"}}})",
     {"admin g1 action2 im.waiter/agent_02/Second by vi.ridiru/boss/Boss"}},
    {"administrator unreadable",
     R"({"type":"group_admin_set","body":{"gid":"g1","action":"DELETE_ADMIN","uid":"x"}})",
     {"admin g1 action3 // by vi.ridiru/boss/"}},
    {"administrator with an unknown action",
     R"({"type":"group_admin_set","body":{"gid":"g1","action":"add_admin"}})",
     {}},
    {"leaving",
     R"({"type":"group_out","from":{"app":"vi.ridiru","pin":"Leaver_1"},)"
     R"("body":{"gid":"g1","nickName":"Leaver"}})",
     {"removed g1 [vi.ridiru/leaver_1/Leaver t0] by vi.ridiru/leaver_1/Leaver"}},
    {"leaving without gid", R"({"type":"group_out","body":{"nickName":"Leaver"}})", {}},
    {"dissolved", R"({"type":"group_delete","body":{"gid":"g3"}})", {"deleted g3"}},
    {"dissolved without gid", R"({"type":"group_delete","body":{"gid":""}})", {}},
    {"joined",
     R"({"type":"group_member_in","body":{"nickName":"Boss","group":{"gid":"g1","name":"A","flag":3},)"
     R"("invitees":[{"app":"vi.buyer","pin":"b1"}]}})",
     {"joined g1 t1 f3 team0 A [vi.buyer/b1/ t1] by vi.ridiru/boss/Boss"}},
    {"joined without group", R"({"type":"group_member_in","body":{"nickName":"Boss","group":"g1"}})", {}},
    {"removed",
     R"({"type":"group_member_delete","body":{"gid":"g1","nickName":"Boss","members":[{"app":"vi.buyer","pin":"b1"}]}})",
     {"removed g1 [vi.buyer/b1/ t1] by vi.ridiru/boss/Boss"}},
    {"removed without a list", R"({"type":"group_member_delete","body":{"gid":"g1","members":{"pin":"b1"}}})", {}},
    {"alias",
     R"({"type":"group_user_info_set","body":{"gid":"g1","uid":{"app":"im.waiter","pin":"Agent_02","nickName":"New"}}})",
     {"member g1 im.waiter/agent_02/New"}},
    {"alias without uid", R"({"type":"group_user_info_set","body":{"gid":"g1"}})", {}},
};

// GoogleTest accepts letters, digits and underscores in a parameter name, so other characters
// become underscores: "team list without groups" gives team_list_without_groups. Two case names
// must not fall together after that. The cast is needed because isalnum is undefined for negative
// char values.
std::string pushName(const ::testing::TestParamInfo<PushCase>& info)
{
    std::string name;
    for (char c : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

} // namespace

class GroupPushTest : public grouptest::GroupNetworkTest {
protected:
    // The network is made by the base class, so its SetUp has to come before the pushes can be
    // registered.
    void SetUp() override
    {
        GroupNetworkTest::SetUp();
        network->registerBroadcast();
    }

    // What the listener was told of the pushes the work sent: a last push marks the end.
    std::vector<std::string> toldBy(const std::function<void()>& send)
    {
        // The recorder keeps growing through a test, so the lines of this call start at the
        // present size.
        const std::size_t mark = pushes->size();
        send();
        // Sent last on the same connection, so once it is reported the earlier pushes have been
        // read or dropped. No case may use the gid "end" itself.
        post("/group/push", json(R"({"type":"group_delete","body":{"gid":"end"}})"));
        // Makes sure that at least one line is there, since the next wait calls back() on the
        // list.
        EXPECT_TRUE(pushes->waitFor(mark + 1));
        EXPECT_TRUE(testsupport::pumpUntil([&] { return pushes->all().back() == "deleted end"; }, 15000));
        const std::vector<std::string> all = pushes->all();
        // Cuts off the older lines and the end mark: with mark 0 and the lines "deleted g3",
        // "deleted end" the result is "deleted g3". A dropped push leaves an empty list.
        return std::vector<std::string>(all.begin() + long(mark), all.end() - 1);
    }
};

class GroupPushRead : public GroupPushTest, public ::testing::WithParamInterface<PushCase> { };

TEST_P(GroupPushRead, TellsTheListenerWhatThePushSays)
{
    Json::Value push = json(GetParam().push);
    // Fills in the agent "boss" as sender where the case names none; a case with its own "from"
    // keeps it, as the mute and leaving cases do.
    if (!push.isMember("from")) {
        push["from"]["app"] = "vi.ridiru";
        push["from"]["pin"] = "boss";
    }
    // Code 0 says that the server accepted the push for sending, so an empty list means the client
    // dropped it and not that it was never sent.
    EXPECT_EQ(toldBy([&] { EXPECT_EQ(post("/group/push", push)["code"].asInt(), 0); }), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(Group, GroupPushRead, ::testing::ValuesIn(kPushCases), pushName);

// A push whose body is not an object is dropped before it reaches the queue; a network
// registered again still hears each push once.
TEST_F(GroupPushTest, PushesWithoutAnObjectAreDroppedAndRegisteringAgainKeepsOne)
{
    // The second registration, after the one in SetUp. It must replace the first or leave it
    // alone, not add to it.
    network->registerBroadcast();
    Json::Value raw(Json::objectValue);
    raw["type"] = "group_delete";
    raw["id"] = "raw-1";
    // An array in place of the object. The packet is built by hand and given to the server's
    // push() directly instead of going through /group/push.
    raw["body"] = json(R"(["g7"])");
    const std::vector<std::string> told = toldBy([&] {
        server->push(raw);
        post("/group/push", json(R"({"type":"group_delete","body":{"gid":"g8"}})"));
    });
    // One line settles both questions: g7 is missing because its body was no object, and g8
    // appears once in spite of the two registrations.
    EXPECT_EQ(told, (std::vector<std::string>{"deleted g8"}));
}
