// Faults of the stand-in while the agent works: each ends with the workbench
// running, a log line that names the fault, and every stored session kept.
#include "AgentTest.h"

#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_network/FrameCodec.h"

#include <algorithm>
#include <functional>

namespace e2e {
namespace {

struct NetworkFault
{
    const char* name;
    std::function<void(devserver::DevServer&)> inject;
    // Written to the log file after the injection.
    std::vector<std::string> logLines;
    // The connection goes: the agent logs in again and syncs again.
    bool relogin;
    // After the relogin was seen (when one is expected): the stand-in behaves again.
    std::function<void(devserver::DevServer&)> heal;
};

std::string littleEndian(std::uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(i)] = char((value >> (8 * i)) & 0xff);
    return bytes;
}

std::string tail(const std::string& text)
{
    return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
}

Json::Value packet(const std::string& type, const Json::Value& body)
{
    Json::Value p(Json::objectValue);
    p["type"] = type;
    p["id"] = "fault-" + type;
    p["body"] = body;
    return p;
}

Json::Value parsed(const std::string& text)
{
    Json::Value value;
    JSONUtils::parseJSON(text, value);
    return value;
}

// The stand-in's answer to an authentication of the agent, with the body given.
devserver::Reply authResult(const Json::Value& request, const Json::Value& body)
{
    Json::Value packet(Json::objectValue);
    packet["type"] = "auth_result";
    packet["id"] = request["id"];
    packet["aid"] = "aid-agent01";
    packet["to"]["app"] = "vi.ridiru";
    packet["to"]["pin"] = "agent01";
    packet["to"]["ext"]["pin"] = "ext-agent01";
    packet["body"] = body;
    devserver::Reply reply;
    reply.packets.push_back(packet);
    return reply;
}

void replyToHeartbeats(devserver::DevServer& server)
{
    server.handle("client_heartbeat",
                  [](const Json::Value&) { return devserver::Reply::body(Json::Value(Json::objectValue)); });
}

const NetworkFault kFaults[] = {
    {"ConnectionDropped", [](devserver::DevServer& s) { s.dropConnections(); },
     {"socketFailure:The remote host closed the connection"}, true, nullptr},
    {"HeartbeatSilent", [](devserver::DevServer& s) { s.silence("client_heartbeat"); },
     {"heartbeat timeout count 3", "heartbeat timeout three times"}, true, replyToHeartbeats},
    {"AuthDroppedAgainAndAgain",
     [](devserver::DevServer& s) {
         // Six logins fail before one goes through: the delays grow after the fourth.
         auto attempts = std::make_shared<int>(0);
         s.handle("auth", [attempts](const Json::Value& request) {
             if (++*attempts <= 6)
                 return devserver::Reply::drop();
             return authResult(request, parsed(R"({"waiterType": "waiter", "venderMode": 0})"));
         });
         s.dropConnections();
     },
     {"delay auto login,100"}, true, nullptr},
    {"AidRefusedAfterADrop",
     [](devserver::DevServer& s) {
         // The server forgot the agent's aid: the login starts afresh with the password.
         auto refused = std::make_shared<bool>(false);
         s.handle("auth", [refused](const Json::Value& request) {
             if (!request["aid"].asString().empty() && !*refused) {
                 *refused = true;
                 return devserver::Reply::failure(110, "aid invalid", "auth_result");
             }
             return authResult(request, parsed(R"({"waiterType": "waiter", "venderMode": 0})"));
         });
         s.dropConnections();
     },
     {"failure code: 110 reason: aid invalid"}, true, nullptr},
    {"MalformedFrame",
     [](devserver::DevServer& s) { s.sendRaw(FrameCodec::encode("{\"type\": \"chat_session_close\", ")); },
     {"tcp connection failed: malformed frame"}, true, nullptr},
    {"DeeplyNestedFrame",
     [](devserver::DevServer& s) {
         s.sendRaw(FrameCodec::encode("{\"type\": \"sync\", \"body\": " + std::string(100000, '[') +
                                      std::string(100000, ']') + "}"));
     },
     {"tcp connection failed: malformed frame"}, true, nullptr},
    {"OversizedFrame",
     [](devserver::DevServer& s) {
         s.sendRaw(littleEndian(std::uint32_t(FrameCodec::kMaxPayload + 1)) + std::string(1024, '{'));
     },
     {"tcp connection failed: frame too large"}, true, nullptr},
    {"UnknownPacketType",
     [](devserver::DevServer& s) { s.push(packet("no_such_push", parsed(R"({"a": 1})"))); },
     {"tcp packet without observer: no_such_push"}, false, nullptr},
    {"WrongJsonTypes",
     [](devserver::DevServer& s) {
         s.push(packet("chat_session_open", parsed(R"({"venderId": 1, "appId": true, "customer": ["cust1"]})")));
         s.push(packet("set_session_status", parsed(R"({"sessionId": 7, "sessionType": "2", "sessionMap": "top"})")));
         s.push(packet("set_session_status", parsed(R"({"sessionId": "g1", "sessionType": 2, "sessionMap": [1]})")));
         s.push(packet("event_message", parsed(R"({"type": "session_tags", "subType": "session_tags_change",
                                                   "appId": "im.customer", "pin": "cust1", "venderId": "v1",
                                                   "items": {"type": 1}})")));
         s.push(packet("chat_session_close", parsed(R"([{"appId": "im.customer", "pin": "cust1"}])")));
         s.push(packet("chat_session_close", parsed(R"({"appId": 5, "pin": {"x": 1}, "venderId": []})")));
     },
     {"receive chat session open 1,true,", "receive set session status, sessionMap is not an object, 7",
      "receive set session status, sessionMap is not an object, g1", "receive session tag, items is not a list, cust1",
      "receive chat session close, the body is not an object", "receive chat session close, appId or pin is empty"},
     false, nullptr},
    {"WrongJsonTypesInAnswers",
     [](devserver::DevServer& s) {
         s.handle("auth", [](const Json::Value& request) {
             return authResult(request, parsed(R"({"waiterType": {"kind": 1}, "waiterLevel": [1],
                                                   "venderMode": "one"})"));
         });
         s.answer("sync", parsed(R"({"end": "yes", "changeList": {"sessionId": "g1", "del": 1}})"));
         s.answer("session_status", parsed(R"({"ver": "9", "sessions": 5})"));
         s.answer("chat_session_log", parsed(R"({"end": [], "sessions": "cust1"})"));
         s.dropConnections();
     },
     {"sync session list, changeList is not a list", "session status, sessions is not a list",
      "session log, sessions parsing failed"},
     true, nullptr},
};

void PrintTo(const NetworkFault& fault, std::ostream* out)
{
    *out << fault.name;
}

class NetworkFaultTest : public AgentTest, public ::testing::WithParamInterface<NetworkFault>
{
};

TEST_P(NetworkFaultTest, TheWorkbenchRecoversAndKeepsWhatWasStored)
{
    const NetworkFault& fault = GetParam();
    agent->watchSession(4, consultationID("cust1"), events);
    ASSERT_TRUE(loginAndSync());
    const auto before = stored();
    ASSERT_EQ(5u, before.size());
    const std::size_t auths = received("auth");
    const std::size_t syncs = received("sync");
    const int loggedIn = int(events.count("login state 2"));

    LogMark mark;
    fault.inject(*server);
    for (const std::string& line : fault.logLines)
        EXPECT_TRUE(mark.waitFor(line)) << line << "\n" << tail(mark.since());

    if (fault.relogin) {
        // Logged in again with the stored aid, and the list asked from the stored version.
        ASSERT_TRUE(waitReceived("auth", auths + 1, 20000));
        if (fault.heal)
            fault.heal(*server);
        ASSERT_TRUE(waitReceived("sync", syncs + 1, 20000));
        const Json::Value sync = receivedPackets("sync").back();
        EXPECT_EQ(2u, sync["body"]["clientSessionVer"].asUInt64());
        EXPECT_FALSE(receivedPackets("auth")[auths]["aid"].asString().empty());
        EXPECT_TRUE(waitEvent("login state 2", std::size_t(loggedIn) + 1));
        EXPECT_NE(std::string::npos,
                  mark.since().find("delay auto login," + std::to_string(timings.reloginShortMs)));
    } else {
        testsupport::pumpFor(1500);
        EXPECT_EQ(auths, received("auth"));
    }

    EXPECT_TRUE(coreAnswers());
    const auto after = stored();
    ASSERT_EQ(before.size(), after.size());
    for (const auto& row : before) {
        const auto& now = after.at(row.first);
        EXPECT_EQ(row.second.consultFlag, now.consultFlag) << row.first;
        EXPECT_EQ(row.second.consultingStatus, now.consultingStatus) << row.first;
        EXPECT_EQ(row.second.isShield, now.isShield) << row.first;
        EXPECT_EQ(row.second.topTimestamp, now.topTimestamp) << row.first;
        EXPECT_EQ(row.second.tagInfo, now.tagInfo) << row.first;
    }

    // The agent still follows the server: a later push is stored.
    push("chat_session_close", customerOf("cust3"));
    EXPECT_TRUE(waitEvent("closed " + consultationID("cust3")));
    EXPECT_EQ(2, stored()[consultationID("cust3")].consultingStatus);
}

using ReloginTest = AgentTest;

TEST_F(ReloginTest, AfterADropTheSyncBringsWhatChangedMeanwhile)
{
    ASSERT_TRUE(loginAndSync());
    const std::size_t syncs = received("sync");
    // The server's list changes without a push; the agent learns it after the drop.
    Json::Value news(Json::objectValue);
    Json::Value group(Json::objectValue);
    group["sessionId"] = "g2";
    group["sessionType"] = 2;
    group["gid"] = "g2";
    group["uid"]["app"] = "im.customer";
    news["sessions"].append(group);
    Json::Value removed(Json::objectValue);
    removed["sessionId"] = "agent01:vi.ridiru:alice:im.waiter";
    removed["sessionType"] = 1;
    removed["uid"]["pin"] = "alice";
    removed["uid"]["app"] = "im.waiter";
    removed["del"] = 1;
    news["sessions"].append(removed);
    ASSERT_EQ(4u, script(news)["listVersion"].asUInt64());
    server->dropConnections();

    ASSERT_TRUE(waitReceived("sync", syncs + 1, 20000));
    EXPECT_EQ(2u, receivedPackets("sync").back()["body"]["clientSessionVer"].asUInt64());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return agent->list(4).size() == 2; }));
    const auto rows = stored();
    EXPECT_EQ(1u, rows.count("g2"));
    EXPECT_EQ(0u, rows.count("agent01:vi.ridiru:alice:im.waiter"));
    EXPECT_EQ(4, agent::storedValue(sessionDb(), "SyncSessionListVersion"));
}

TEST_F(ReloginTest, ADropInAPagedSyncResumesFromTheLastStoredPage)
{
    Json::Value many(Json::objectValue);
    many["pageSize"] = 20;
    for (int i = 0; i < 1000; ++i) {
        Json::Value chat(Json::objectValue);
        chat["sessionId"] = "chat" + std::to_string(i);
        chat["sessionType"] = 1;
        chat["uid"]["pin"] = "peer" + std::to_string(i);
        chat["uid"]["app"] = "im.waiter";
        many["sessions"].append(chat);
    }
    ASSERT_EQ(1002u, script(many)["listVersion"].asUInt64());
    loginCode = -10000;
    agent->login("Agent01", "secret-1", [this](int code) { loginCode = code; });
    ASSERT_TRUE(waitReceived("sync", 10, 20000));
    server->dropConnections();
    ASSERT_TRUE(waitReceived("auth", 2, 20000));
    const std::size_t before = receivedPackets("auth").size();
    ASSERT_EQ(2u, before);

    // Every page is stored once with its version; the last one ends the sync.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return agent::storedValue(agent->sessionDbPath(), "SyncSessionListVersion") == 1002; }, 60000));
    std::vector<u64> asked;
    for (const Json::Value& sync : receivedPackets("sync"))
        asked.push_back(sync["body"]["clientSessionVer"].asUInt64());
    // Page boundaries only, and the start only once: the relogin went on from the file.
    for (u64 version : asked)
        EXPECT_EQ(0u, version % 20) << version;
    EXPECT_EQ(1, std::count(asked.begin(), asked.end(), 0u));
    std::vector<agent::StoredSession> rows;
    std::string error;
    ASSERT_TRUE(agent::readStoredSessions(agent->sessionDbPath(), rows, error)) << error;
    EXPECT_EQ(1005u, rows.size()); // the desk's five and the thousand chats
}

INSTANTIATE_TEST_SUITE_P(Faults, NetworkFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<NetworkFault>& info) { return info.param.name; });

} // namespace
} // namespace e2e
