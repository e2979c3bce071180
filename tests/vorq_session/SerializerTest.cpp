#include "SessionTestSupport.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_business/session/inner/SessionSerializer.h"
#include "vorq_network/TCPPacket.h"

#include <gtest/gtest.h>

using session::SessionSerializer;
using sessiontest::fixture;

namespace {

struct IdCase
{
    int type;
    const char* vender;
    const char* app1;
    const char* pin1;
    const char* app2;
    const char* pin2;
    const char* expected;
};

void PrintTo(const IdCase& c, std::ostream* out)
{
    *out << c.type << " " << c.vender << " " << c.app1 << "/" << c.pin1 << " " << c.app2 << "/" << c.pin2;
}

class SessionIdRule : public ::testing::TestWithParam<IdCase>
{
};

TEST_P(SessionIdRule, MakesTheId)
{
    const IdCase& c = GetParam();
    EXPECT_EQ(c.expected, SessionSerializer::makeSessionID(c.type, c.vender, c.app1, c.pin1, c.app2, c.pin2));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionIdRule,
    ::testing::Values(
        // Consultations: the customer's pin lower-cased, its app, the vender; the agent is ignored.
        IdCase{4, "V1", "", "", "appA", "Pin9", "pin9:appA:V1"},
        IdCase{4, "V1", "appX", "agent", "appA", "Pin9", "pin9:appA:V1"},
        IdCase{4, "", "", "", "appA", "Pin9", ""},
        IdCase{4, "V1", "", "", "", "Pin9", ""},
        IdCase{4, "V1", "", "", "appA", "", ""},
        // One-to-one chats: the lower pin first, both pins lower-cased, apps kept.
        IdCase{1, "", "appA", "bob", "appB", "Alice", "alice:appB:bob:appA"},
        IdCase{1, "", "appB", "Alice", "appA", "bob", "alice:appB:bob:appA"},
        IdCase{1, "V1", "appA", "Bob", "appB", "bob", "bob:appB:bob:appA"},
        IdCase{1, "", "appA", "ab", "appB", "abc", "ab:appA:abc:appB"},
        IdCase{1, "", "", "bob", "appB", "alice", ""},
        IdCase{1, "", "appA", "bob", "appB", "", ""},
        // Groups: the group id as it is.
        IdCase{2, "V1", "appA", "bob", "appB", "G123", "G123"},
        IdCase{2, "", "", "", "", "", ""}));

TEST(SessionSerializerTest, ChatSessionOpenKeepsOnePinCaseAndMarksANewConsultation)
{
    SessionModel session;
    ASSERT_TRUE(SessionSerializer::chatSessionOpen(fixture("chat_session_open.json"), session));
    EXPECT_EQ(4, session.sessionType);
    EXPECT_EQ("pin9", session.pin);
    EXPECT_EQ("pin9:im.customer:V1", session.sessionID);
    EXPECT_EQ("sid-77", session.sid);
    EXPECT_EQ(1700000000123ull, session.incomingTime);
    EXPECT_EQ(1, session.consultFlag);
    EXPECT_EQ(0x1u, session.consultMask);

    // The close push names the same customer the same way.
    SessionModel closed;
    ASSERT_TRUE(SessionSerializer::chatSessionClose(fixture("chat_session_close.json"), closed));
    EXPECT_EQ(session.pin, closed.pin);
    EXPECT_EQ(session.sessionID, closed.sessionID);

    Json::Value noVender = fixture("chat_session_open.json");
    noVender.removeMember("venderId");
    SessionModel rejected;
    EXPECT_FALSE(SessionSerializer::chatSessionOpen(noVender, rejected));
    EXPECT_FALSE(SessionSerializer::chatSessionOpen(Json::Value("text"), rejected));
}

TEST(SessionSerializerTest, ChatSessionCloseRejectsAPushWithoutSessionId)
{
    for (const char* missing : {"venderId", "pin", "appId"}) {
        Json::Value body = fixture("chat_session_close.json");
        body.removeMember(missing);
        SessionModel session;
        EXPECT_FALSE(SessionSerializer::chatSessionClose(body, session)) << missing;
    }
}

TEST(SessionSerializerTest, SessionTagKeepsTheTypeOneItemsInOrder)
{
    SessionModel session;
    ASSERT_TRUE(SessionSerializer::parseSessionTag(fixture("session_tags.json"), "waiter.app", "agent", session));
    EXPECT_EQ("pin9:im.customer:V1", session.sessionID);
    EXPECT_EQ("sid-77", session.sid);
    Json::Value tags;
    ASSERT_TRUE(JSONUtils::parseJSON(session.tagInfo, tags));
    ASSERT_EQ(2u, tags.size());
    EXPECT_EQ("late delivery", tags[0]["name"].asString());
    EXPECT_EQ("b", tags[1]["code"].asString());

    Json::Value noItems = fixture("session_tags.json");
    noItems["items"] = "none";
    SessionModel untagged;
    EXPECT_TRUE(SessionSerializer::parseSessionTag(noItems, "waiter.app", "agent", untagged));
    EXPECT_TRUE(untagged.tagInfo.empty());

    Json::Value noPin = fixture("session_tags.json");
    noPin.removeMember("pin");
    SessionModel rejected;
    EXPECT_FALSE(SessionSerializer::parseSessionTag(noPin, "waiter.app", "agent", rejected));
}

TEST(SessionSerializerTest, ChatSessionLogBriefFormReadsOnlyTheTimes)
{
    std::vector<SessionModel> sessions;
    ASSERT_TRUE(SessionSerializer::chatSessionLog(false, fixture("chat_session_log_brief.json"), sessions));
    ASSERT_EQ(2u, sessions.size()); // bob has no app
    EXPECT_EQ("alice:im.customer:V1", sessions[0].sessionID);
    EXPECT_EQ(1000u, sessions[0].incomingTime);
    EXPECT_EQ(1000u, sessions[0].lastTimestamp);
    EXPECT_EQ(0, sessions[1].replyType);
    EXPECT_EQ(0u, sessions[1].replyTime);
    EXPECT_FALSE(SessionSerializer::chatSessionLog(false, Json::Value(Json::objectValue), sessions));
}

TEST(SessionSerializerTest, ChatSessionLogFullFormStartsEachSessionAfresh)
{
    std::vector<SessionModel> sessions;
    ASSERT_TRUE(
        SessionSerializer::chatSessionLog(true, fixture("chat_session_log_full.json")["sessions"], sessions));
    ASSERT_EQ(3u, sessions.size());
    // Waiting: the agent answered before the first unanswered message.
    EXPECT_EQ(1, sessions[0].consultFlag);
    EXPECT_EQ(1, sessions[0].replyType);
    EXPECT_EQ(1400u, sessions[0].noReplyTime);
    EXPECT_EQ(1500u, sessions[0].lastTimestamp);
    EXPECT_EQ(42u, sessions[0].lastReadMid);
    // Answered.
    EXPECT_EQ(0, sessions[1].consultFlag);
    EXPECT_EQ(2, sessions[1].replyType);
    EXPECT_EQ(0u, sessions[1].noReplyTime);
    EXPECT_EQ(2600u, sessions[1].lastTimestamp);
    // Equal times set nothing, and nothing of the sessions before carries over.
    EXPECT_EQ(0, sessions[2].consultFlag);
    EXPECT_EQ(0, sessions[2].replyType);
    EXPECT_EQ(3000u, sessions[2].lastTimestamp);
}

TEST(SessionSerializerTest, SessionListKeepsKindsOneAndTwoWithAPin)
{
    std::vector<SessionModel> sessions;
    ASSERT_TRUE(SessionSerializer::parseSessionList(fixture("sync.json")["changeList"], sessions));
    ASSERT_EQ(3u, sessions.size());
    EXPECT_EQ("alice", sessions[0].pin);
    EXPECT_EQ("appB", sessions[0].appID);
    EXPECT_EQ(11u, sessions[0].sessionVer);
    EXPECT_EQ(100u, sessions[0].lastMid);
    EXPECT_EQ(90u, sessions[0].lastReadMid);
    EXPECT_EQ(5000u, sessions[0].lastTimestamp);
    EXPECT_EQ("g123", sessions[1].pin);
    EXPECT_EQ(2, sessions[1].ownerType);
    EXPECT_EQ(1, sessions[1].isRemoved);
    EXPECT_EQ(200u, sessions[1].lastDelMid);
    EXPECT_EQ(0, sessions[2].ownerType);
    EXPECT_FALSE(SessionSerializer::parseSessionList(Json::Value(Json::objectValue), sessions));
}

TEST(SessionSerializerTest, SetSessionStatusPushTakesTheFirstKey)
{
    SessionStatus status;
    EXPECT_EQ(1, SessionSerializer::receiveSetSessionStatus(fixture("set_session_status.json"), status));
    EXPECT_EQ(1700000000999ull, status.topTimestamp);
    EXPECT_EQ(0, status.isShield);

    Json::Value shield = fixture("set_session_status.json");
    shield["sessionMap"] = Json::Value(Json::objectValue);
    shield["sessionMap"]["shield"] = 2;
    SessionStatus notOne;
    EXPECT_EQ(2, SessionSerializer::receiveSetSessionStatus(shield, notOne));
    EXPECT_EQ(0, notOne.isShield);

    Json::Value members = shield;
    members["sessionMap"] = Json::Value(Json::objectValue);
    members["sessionMap"]["showMemberName"] = 1;
    SessionStatus shown;
    EXPECT_EQ(4, SessionSerializer::receiveSetSessionStatus(members, shown));
    EXPECT_EQ(1, shown.isShowMemberName);

    Json::Value none = shield;
    none["sessionMap"] = Json::Value(Json::objectValue);
    SessionStatus ignored;
    EXPECT_EQ(0, SessionSerializer::receiveSetSessionStatus(none, ignored));
    none["sessionId"] = "";
    EXPECT_EQ(0, SessionSerializer::receiveSetSessionStatus(none, ignored));
}

TEST(SessionSerializerTest, SetSessionStatusRequestWritesOneMember)
{
    SessionStatus status;
    status.sessionType = 2;
    status.sessionID = "g123";
    status.topTimestamp = 555;
    status.isShield = 1;

    auto packet = std::make_shared<TCPPacket>();
    ASSERT_TRUE(SessionSerializer::setSessionStatus(2, status, packet));
    EXPECT_EQ("g123", packet->body["sessionId"].asString());
    EXPECT_EQ(2, packet->body["sessionType"].asInt());
    EXPECT_EQ(std::vector<std::string>{"shield"}, packet->body["sessionMap"].getMemberNames());
    EXPECT_EQ(1, packet->body["sessionMap"]["shield"].asInt());

    auto top = std::make_shared<TCPPacket>();
    ASSERT_TRUE(SessionSerializer::setSessionStatus(1, status, top));
    EXPECT_EQ(555u, top->body["sessionMap"]["top"].asUInt64());

    auto wrong = std::make_shared<TCPPacket>();
    EXPECT_FALSE(SessionSerializer::setSessionStatus(3, status, wrong));
    EXPECT_FALSE(wrong->body.isMember("sessionMap"));
    status.sessionID.clear();
    EXPECT_FALSE(SessionSerializer::setSessionStatus(1, status, std::make_shared<TCPPacket>()));
    EXPECT_FALSE(SessionSerializer::setSessionStatus(1, SessionStatus(), nullptr));
}

TEST(SessionSerializerTest, SessionStatusEntriesReadAllThreeValues)
{
    const Json::Value sessions = fixture("session_status.json")["sessions"];
    SessionStatus group;
    ASSERT_TRUE(SessionSerializer::parseSessionStatus(sessions[0], group));
    EXPECT_EQ(2, group.sessionType);
    EXPECT_EQ(777u, group.topTimestamp);
    EXPECT_EQ(1, group.isShield);
    EXPECT_EQ(1, group.isShowMemberName);
    SessionStatus plain;
    ASSERT_TRUE(SessionSerializer::parseSessionStatus(sessions[1], plain));
    EXPECT_EQ(0u, plain.topTimestamp);
    SessionStatus rejected;
    EXPECT_FALSE(SessionSerializer::parseSessionStatus(sessions[2], rejected));
    EXPECT_FALSE(SessionSerializer::parseSessionStatus(sessions[3], rejected));
}

} // namespace
