/*
 * Checks the JSON bodies that GroupSerializer builds for group requests, and the edits it makes to
 * a group record. A typical case hands one function a fresh packet, then compares both the
 * returned bool and the body left behind, since a refusal is also judged by what it wrote.
 * Expected bodies go through the same parsing and printing as real ones, so the spacing and key
 * order of a literal do not matter, but a member too many or too few does. Everything runs
 * directly in the test, with no server, queue or store.
 */
#include "GroupTestSupport.h"

#include "vorq_base/TextUtils.h"
#include "vorq_business/group/inner/GroupSerializer.h"
#include "vorq_network/TCPPacket.h"

#include <gtest/gtest.h>

using group::GroupSerializer;
using namespace grouptest;

namespace {

// A new packet's body is null, which prints as "null"; the tests rely on that to see that nothing
// was written. Taking a new one for each request also keeps members of an earlier body out of the
// comparison.
std::shared_ptr<TCPPacket> newPacket()
{
    return std::make_shared<TCPPacket>();
}

// A stored group whose every editable field is set.
std::shared_ptr<GroupModel> editedGroup()
{
    // A new record on each call, so a test may change it freely and call again to get the starting
    // values back.
    auto g = std::make_shared<GroupModel>(makeGroup("1016688201"));
    g->nickname = "Spring VIP";
    g->intro = "intro";
    g->notice = "notice";
    g->autoReply = "auto";
    g->sCode = "A7F3Q";
    g->avatar = "a.png";
    g->canSearch = 0;
    g->approvalRule = "NEED_APPROVAL";
    return g;
}

// An empty pin makes a member that cannot be named, which the tests use to see who is dropped and
// what is refused. The memberAppPin key is not filled in.
GroupMember invitee(const std::string& app, const std::string& pin, const std::string& nickname)
{
    GroupMember m;
    m.app = app;
    m.pin = pin;
    m.nickname = nickname;
    return m;
}

} // namespace

TEST(GroupBodyTest, AChangeWritesTheFieldsOfItsBits)
{
    struct ChangeCase
    {
        const char* name;
        // Goes into the body unchanged as modifyFiled, in decimal: 0x90 is 144.
        int mask;
        // Changes the record before the body is built; null leaves it as editedGroup made it.
        std::function<void(GroupModel&)> edit;
        bool accepted;
        // Compared for refused changes too, so it can be a body that was only begun.
        const char* body;
    };
    // A mask is a sum of field bits: 0x90 is 0x10 for the name plus 0x80 for the notice. In the
    // bodies "name" is the group's nickname, while "nickName" is the agent's, passed in
    // separately. With 0xFFF the record's approval rule is set and its bit is on, yet no member
    // for it is expected.
    const ChangeCase cases[] = {
        {"name and notice", 0x90, nullptr, true,
         R"({"gid":"1016688201","modifyFiled":144,"name":"Spring VIP","nickName":"agent","notice":"notice"})"},
        {"every bit", 0xFFF, nullptr, true,
         R"({"autoReply":"auto","avatar":"a.png","canSearch":0,"gid":"1016688201","intro":"intro",)"
         R"("modifyFiled":4095,"name":"Spring VIP","nickName":"agent","notice":"notice","sCode":"A7F3Q"})"},
        // An empty name is refused once the first three members are written.
        {"an empty name", 0x90, [](GroupModel& g) { g.nickname.clear(); }, false,
         R"({"gid":"1016688201","modifyFiled":144,"nickName":"agent"})"},
        // Bits without a member of their own.
        {"approval rule only", 0x800, nullptr, true, R"({"gid":"1016688201","modifyFiled":2048,"nickName":"agent"})"},
        {"the new-group bit", 0x1, nullptr, true, R"({"gid":"1016688201","modifyFiled":1,"nickName":"agent"})"},
        {"search permission 0", 0x400, nullptr, true,
         R"({"canSearch":0,"gid":"1016688201","modifyFiled":1024,"nickName":"agent"})"},
        // Fields the change cleared go empty, so that the server clears them too.
        {"cleared texts", 0x3C8,
         [](GroupModel& g) {
             // The mask 0x3C8 is 512 + 256 + 128 + 64 + 8 = 968, one bit for each of these five
             // texts. The name bit 0x10 is not among them, because an empty name would be refused.
             g.intro.clear();
             g.notice.clear();
             g.autoReply.clear();
             g.sCode.clear();
             g.avatar.clear();
         },
         true,
         R"({"autoReply":"","avatar":"","gid":"1016688201","intro":"","modifyFiled":968,"nickName":"agent",)"
         R"("notice":"","sCode":""})"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The edit changes the record itself, so sharing one between cases would carry cleared
        // fields into the next.
        auto g = editedGroup();
        if (c.edit)
            c.edit(*g);
        auto packet = newPacket();
        EXPECT_EQ(GroupSerializer::modifyGroupBody(g, c.mask, "agent", packet), c.accepted);
        EXPECT_EQ(text(packet->body), text(json(c.body)));
    }
}

TEST(GroupBodyTest, CreatingAGroup)
{
    GroupModel g = GroupSerializer::newGroupModel(1, "春季 VIP", "intro", "", "A7F3Q");
    EXPECT_EQ(g.canSearch, 1) << "a new group can be searched, unlike a default record";
    EXPECT_EQ(g.nickname_qp, TextUtils::pinyinWithString("春季 VIP"));
    // A group that is yet to be created has no pin, and the body below accordingly has no gid.
    EXPECT_EQ(g.pin, "");
    EXPECT_EQ(g.approvalRule, "");

    auto packet = newPacket();
    // The invitee without a pin is left out and the request still goes ahead with the other one.
    ASSERT_TRUE(GroupSerializer::createGroupBody(
        g, {invitee("im.waiter", "agent_02", "Second"), invitee("im.waiter", "", "no pin")}, "agent", packet));
    EXPECT_EQ(text(packet->body),
              text(json(R"({"canSearch":1,"intro":"intro","invitees":[{"app":"im.waiter","nickName":"Second",)"
                        R"("pin":"agent_02"}],"modifyFiled":1,"name":"春季 VIP","nickName":"agent","sCode":"A7F3Q"})")));

    // An owner is written with its pin only; invitees without pins write no list.
    g.ownerApp = "im.waiter";
    g.ownerPin = "shop_owner";
    g.canSearch = 0;
    packet = newPacket();
    // With an empty agent nickname the nickName member is left out altogether, not sent empty.
    ASSERT_TRUE(GroupSerializer::createGroupBody(g, {invitee("im.waiter", "", "no pin")}, "", packet));
    EXPECT_EQ(text(packet->body),
              text(json(R"({"canSearch":0,"intro":"intro","modifyFiled":1,"name":"春季 VIP",)"
                        R"("owner":{"app":"im.waiter","pin":"shop_owner"},"sCode":"A7F3Q"})")));
    // The owner's app is still set, but without a pin no owner is written.
    g.ownerPin.clear();
    packet = newPacket();
    ASSERT_TRUE(GroupSerializer::createGroupBody(g, {}, "agent", packet));
    EXPECT_FALSE(packet->body.isMember("owner"));
    EXPECT_FALSE(packet->body.isMember("invitees"));
    EXPECT_FALSE(GroupSerializer::createGroupBody(g, {}, "agent", nullptr));
}

TEST(GroupBodyTest, InviteesOfASaleGroupGoAsCustomers)
{
    GroupModel sale = makeGroup("1016688201");
    sale.groupType = 2;
    Json::Value body;
    // For a sale group, type 2, the app sent is im.customer whatever it was, and the former one is
    // kept in originalApp. An invitee without a pin stays in the list here, written without pin
    // and nickname, while createGroupBody drops such an entry.
    ASSERT_TRUE(GroupSerializer::inviteBody(
        {invitee("im.waiter", "buyer_1", "Buyer"), invitee("eim.customer", "", "")}, sale, "agent", body));
    EXPECT_EQ(text(body), text(json(R"({"gid":"1016688201","invitees":[)"
                                    R"({"app":"im.customer","nickName":"Buyer","originalApp":"im.waiter","pin":"buyer_1"},)"
                                    R"({"app":"im.customer","originalApp":"eim.customer"}],"nickName":"agent"})")));

    GroupModel ordinary = makeGroup("1016688202");
    body = Json::Value();
    // In a group of another type the app goes out as it is and there is no originalApp.
    ASSERT_TRUE(GroupSerializer::inviteBody({invitee("im.waiter", "agent_2", "")}, ordinary, "", body));
    EXPECT_EQ(text(body), text(json(R"({"gid":"1016688202","invitees":[{"app":"im.waiter","pin":"agent_2"}]})")));

    body = Json::Value();
    EXPECT_FALSE(GroupSerializer::inviteBody({}, ordinary, "agent", body));
    EXPECT_FALSE(GroupSerializer::inviteBody({invitee("a", "b", "c")}, makeGroup(""), "agent", body));
    // Both refusals, for no invitees and for a group without a pin, come before anything is
    // written.
    EXPECT_TRUE(body.isNull());
}

TEST(GroupBodyTest, MutingTheGroupOrItsMembers)
{
    auto g = std::make_shared<GroupModel>(makeGroup("1016688201"));
    const std::vector<GroupMember> one{invitee("im.customer", "buyer_1", "")};
    const std::vector<GroupMember> pinless{invitee("im.customer", "", "nobody")};
    struct MuteCase
    {
        // Operations 1 and 3 act on the whole group and need no members; 2 and 4 act on the
        // members given and are refused without any. Operation 0 is refused even with a member.
        int operation;
        std::vector<GroupMember> members;
        const char* body; // null: refused
    };
    const MuteCase cases[] = {
        {1, {}, R"({"gid":"1016688201","operation":1})"},
        {3, {}, R"({"gid":"1016688201","operation":3})"},
        {2, one, R"({"gid":"1016688201","members":[{"app":"im.customer","pin":"buyer_1"}],"operation":2})"},
        {4, one, R"({"gid":"1016688201","members":[{"app":"im.customer","pin":"buyer_1"}],"operation":4})"},
        {2, {}, nullptr},
        {4, {}, nullptr},
        // Members that cannot be named are no members.
        {2, pinless, nullptr},
        {0, one, nullptr},
    };
    for (const MuteCase& c : cases) {
        SCOPED_TRACE(c.operation);
        auto packet = newPacket();
        EXPECT_EQ(GroupSerializer::bannedPostBody(g, c.operation, c.members, packet), c.body != nullptr);
        // A refused request must leave the new packet's body null, so no half-written body can be
        // left over.
        EXPECT_EQ(text(packet->body), c.body ? text(json(c.body)) : "null");
    }
    EXPECT_FALSE(GroupSerializer::bannedPostBody(nullptr, 1, {}, newPacket()));
    // A default record has no pin, so there is no group to name and the request is refused like
    // one with a null group.
    EXPECT_FALSE(GroupSerializer::bannedPostBody(std::make_shared<GroupModel>(), 1, {}, newPacket()));
}

TEST(GroupBodyTest, MemberRequests)
{
    const GroupModel g = makeGroup("1016688201");
    const GroupMember target = invitee("im.waiter", "agent_02", "Second");

    auto packet = newPacket();
    // The type 2 becomes the action ADD_ADMIN. A type with no action, such as 4, is refused, and
    // so is a target without a pin.
    ASSERT_TRUE(GroupSerializer::adminSetBody(g, target, "agent", 2, packet));
    EXPECT_EQ(text(packet->body), text(json(R"({"action":"ADD_ADMIN","gid":"1016688201","nickName":"agent",)"
                                            R"("uid":{"app":"im.waiter","nickName":"Second","pin":"agent_02"}})")));
    EXPECT_FALSE(GroupSerializer::adminSetBody(g, target, "agent", 4, newPacket()));
    EXPECT_FALSE(GroupSerializer::adminSetBody(g, invitee("im.waiter", "", "x"), "agent", 2, newPacket()));

    packet = newPacket();
    // The entry without a pin is left out as long as another remains. If none remains the request
    // is refused, just as for an empty list.
    ASSERT_TRUE(GroupSerializer::memberDeleteBody(g, {target, invitee("im.waiter", "", "x")}, "agent", packet));
    EXPECT_EQ(text(packet->body), text(json(R"({"gid":"1016688201","members":[)"
                                            R"({"app":"im.waiter","nickName":"Second","pin":"agent_02"}],"nickName":"agent"})")));
    EXPECT_FALSE(GroupSerializer::memberDeleteBody(g, {}, "agent", newPacket()));
    EXPECT_FALSE(GroupSerializer::memberDeleteBody(g, {invitee("im.waiter", "", "x")}, "agent", newPacket()));
    EXPECT_FALSE(GroupSerializer::memberDeleteBody(makeGroup(""), {target}, "agent", newPacket()));

    // Clearing an alias sends it empty.
    auto shared = std::make_shared<GroupModel>(g);
    // The member's nickname is what goes out as the alias. Once it is cleared, "alias" is still
    // written, as an empty string, whereas the nickName inside uid disappears.
    GroupMember self = target;
    self.nickname.clear();
    packet = newPacket();
    ASSERT_TRUE(GroupSerializer::memberAliasBody(shared, self, packet));
    EXPECT_EQ(text(packet->body), text(json(R"({"alias":"","gid":"1016688201","modifyFiled":1,)"
                                            R"("uid":{"app":"im.waiter","pin":"agent_02"}})")));
    packet = newPacket();
    ASSERT_TRUE(GroupSerializer::memberAliasBody(shared, target, packet));
    EXPECT_EQ(packet->body["alias"].asString(), "Second");
    EXPECT_FALSE(GroupSerializer::memberAliasBody(nullptr, target, newPacket()));
    EXPECT_FALSE(GroupSerializer::memberAliasBody(shared, invitee("im.waiter", "", "x"), newPacket()));
}

TEST(GroupBodyTest, GroupRequests)
{
    auto packet = newPacket();
    ASSERT_TRUE(GroupSerializer::groupIdBody("1016688201", "agent", packet));
    EXPECT_EQ(text(packet->body), text(json(R"({"gid":"1016688201","nickName":"agent"})")));
    EXPECT_FALSE(GroupSerializer::groupIdBody("", "agent", newPacket()));

    Json::Value body;
    // The empty second argument leaves no member in the body.
    ASSERT_TRUE(GroupSerializer::groupInBody("1016688201", "", "agent", "qrcode", body));
    EXPECT_EQ(text(body), text(json(R"({"gid":"1016688201","nickName":"agent","source":"qrcode"})")));
    // The second argument cannot stand in for a missing group id: with "A7F3Q" but no gid the
    // request is refused.
    EXPECT_FALSE(GroupSerializer::groupInBody("", "A7F3Q", "agent", "qrcode", body));

    packet = newPacket();
    ASSERT_TRUE(GroupSerializer::groupGetBody(2, json(R"(["g1","g2"])"), packet));
    EXPECT_EQ(text(packet->body), text(json(R"({"gids":["g1","g2"],"type":2})")));
    packet = newPacket();
    // A null list of ids leaves out "gids" instead of writing an empty one.
    ASSERT_TRUE(GroupSerializer::groupGetBody(1, Json::Value(), packet));
    EXPECT_EQ(text(packet->body), text(json(R"({"type":1})")));

    packet = newPacket();
    // Version 0 is a value like any other and is still written.
    ASSERT_TRUE(GroupSerializer::rosterGetBody("1016688201", 0, packet));
    EXPECT_EQ(text(packet->body), text(json(R"({"gid":"1016688201","ver":0})")));
    packet = newPacket();
    // This is 2^64 - 1, the largest version there can be. It comes back whole only if it stays an
    // unsigned 64-bit number on the way; a signed integer cannot hold it and a double would round
    // it.
    ASSERT_TRUE(GroupSerializer::rosterGetBody("g", 18446744073709551615ull, packet));
    EXPECT_EQ(packet->body["ver"].asUInt64(), 18446744073709551615ull);
    EXPECT_FALSE(GroupSerializer::rosterGetBody("", 1, newPacket()));

    packet = newPacket();
    // The team with an empty id is skipped, while "0" counts as a real id and is sent.
    ASSERT_TRUE(GroupSerializer::groupLabelsBody({makeTeam(1, "101", 1), makeTeam(1, "", 2), makeTeam(1, "0", 3)}, packet));
    EXPECT_EQ(text(packet->body), text(json(R"({"labels":[{"labelId":"101"},{"labelId":"0"}]})")));
    packet = newPacket();
    // Teams that all lack an id are accepted but write nothing, so the body stays null. That
    // differs from an empty list, which is refused, and a caller cannot take true to mean that
    // there are labels in the body.
    ASSERT_TRUE(GroupSerializer::groupLabelsBody({makeTeam(1, "", 2)}, packet));
    EXPECT_EQ(text(packet->body), "null");
    EXPECT_FALSE(GroupSerializer::groupLabelsBody({}, newPacket()));
}

// A request without a packet, or with one whose body is not an object, is refused
// without writing.
TEST(GroupBodyTest, RequestsWithoutAWritableBodyAreRefused)
{
    const GroupModel g = makeGroup("1016688201");
    auto shared = std::make_shared<GroupModel>(g);
    const std::vector<GroupMember> members{invitee("im.waiter", "agent_02", "")};
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "no packet" : "an array body");
        std::shared_ptr<TCPPacket> packet;
        // JsonCpp cannot put a named member into an array, so the functions have to check the kind
        // of body before their first write.
        if (!missing) {
            packet = newPacket();
            packet->body = Json::Value(Json::arrayValue);
        }
        // The other arguments are fit for a request here, which leaves the packet as the reason
        // for each refusal.
        EXPECT_FALSE(GroupSerializer::createGroupBody(g, members, "agent", packet));
        EXPECT_FALSE(GroupSerializer::modifyGroupBody(shared, 0x10, "agent", packet));
        EXPECT_FALSE(GroupSerializer::adminSetBody(g, members[0], "agent", 1, packet));
        EXPECT_FALSE(GroupSerializer::memberDeleteBody(g, members, "agent", packet));
        EXPECT_FALSE(GroupSerializer::groupIdBody("g", "agent", packet));
        EXPECT_FALSE(GroupSerializer::groupGetBody(1, json("[]"), packet));
        EXPECT_FALSE(GroupSerializer::rosterGetBody("g", 1, packet));
        EXPECT_FALSE(GroupSerializer::groupLabelsBody({makeTeam(1, "1", 1)}, packet));
        EXPECT_FALSE(GroupSerializer::bannedPostBody(shared, 1, members, packet));
        EXPECT_FALSE(GroupSerializer::memberAliasBody(shared, members[0], packet));
        if (packet) {
            // Still an empty array: nothing was added before the refusal. Without a packet there
            // is no body to look at.
            EXPECT_EQ(text(packet->body), "[]");
        }
    }
    // These functions take the JSON value itself instead of a packet, so there is no null packet
    // to try, just the wrong kind of value.
    Json::Value array(Json::arrayValue);
    EXPECT_FALSE(GroupSerializer::inviteBody(members, g, "agent", array));
    EXPECT_FALSE(GroupSerializer::groupInBody("g", "", "agent", "", array));
    Json::Value object(Json::objectValue);
    // The other way round from the rest: this one fills a list, so it is an object that it
    // refuses.
    EXPECT_FALSE(GroupSerializer::groupMembersToJSON(members, object));
    EXPECT_EQ(text(array), "[]");
}

TEST(GroupBodyTest, RecordEdits)
{
    auto g = editedGroup();
    // The record as text, so that one comparison covers the fields describe prints and not just
    // the one being edited.
    const std::string before = describe(*g);
    GroupModel changes = *editedGroup();
    changes.nickname = "春季";
    changes.intro = "new intro";
    changes.notice = "";
    changes.autoReply = "new auto";
    changes.sCode = "NEW";
    changes.avatar = "new.png";
    changes.canSearch = 1;
    changes.approvalRule = "FREE";
    // The banned flag and the member count differ from the record as well, but no bit stands for
    // them. They must not come across even with every bit set.
    changes.banned = 1;
    changes.memberCount = 99;

    // An empty mask is a valid change that touches nothing, not an error.
    ASSERT_TRUE(GroupSerializer::applyModifiedFields(g, changes, 0));
    EXPECT_EQ(describe(*g), before);

    ASSERT_TRUE(GroupSerializer::applyModifiedFields(g, changes, 0x10));
    // Built up along with the record: it gets the name now and the remaining fields after the
    // second change, since both changes are applied to the same g.
    GroupModel expected = *editedGroup();
    expected.nickname = "春季";
    expected.nickname_qp = TextUtils::pinyinWithString("春季");
    EXPECT_EQ(describe(*g), describe(expected)) << "the name and its spelling only";

    // Here the bit 0x800 does copy the approval rule, although modifyGroupBody writes no member
    // for it. The empty notice replaces the old one, because the mask decides what is copied and
    // not whether the new value has text.
    ASSERT_TRUE(GroupSerializer::applyModifiedFields(g, changes, 0xFFF));
    expected.intro = "new intro";
    expected.notice = "";
    expected.autoReply = "new auto";
    expected.sCode = "NEW";
    expected.avatar = "new.png";
    expected.canSearch = 1;
    expected.approvalRule = "FREE";
    EXPECT_EQ(describe(*g), describe(expected)) << "the change's fields, never the rest";
    EXPECT_FALSE(GroupSerializer::applyModifiedFields(nullptr, changes, 0x10));

    // There is no mask here, so empty arguments overwrite what was stored.
    GroupSerializer::updateGroupModel(g, "", "", "", "", "", 0, "");
    GroupModel cleared = expected;
    // The avatar is not among the arguments and keeps "new.png" from the change before. The
    // spelling is emptied together with the name it is made from.
    cleared.nickname = cleared.nickname_qp = cleared.intro = cleared.notice = cleared.autoReply = cleared.sCode =
        cleared.approvalRule = "";
    cleared.canSearch = 0;
    EXPECT_EQ(describe(*g), describe(cleared));
    // Nothing to compare: a null record has to be ignored without a crash.
    GroupSerializer::updateGroupModel(nullptr, "x", "", "", "", "", 0, "");
}
