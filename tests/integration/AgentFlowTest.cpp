// The headless agent's day: the core started from the override file, a password
// login, the session sync, the server's pushes, and a second start.
#include "AgentTest.h"

#include "agent/AgentChat.h"
#include "common/TestSupport.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/SessionTypes.h"

#include <QDir>

#include <optional>

namespace e2e {
namespace {

class AgentFlowTest : public AgentTest
{
protected:
    // Taken before SetUp starts the agent.
    LogMark sinceStart;
};

std::vector<std::string> idsOf(const std::vector<agent::SessionLine>& list)
{
    std::vector<std::string> ids;
    for (const auto& session : list)
        ids.push_back(session.sessionID);
    return ids;
}

std::optional<agent::SessionLine> find(const std::vector<agent::SessionLine>& list, const std::string& id)
{
    for (const auto& session : list) {
        if (session.sessionID == id)
            return session;
    }
    return std::nullopt;
}

TEST_F(AgentFlowTest, LogsInSyncsAndFollowsThePushes)
{
    // The override file's short login timings reached the core.
    EXPECT_EQ(50, agent->config().reloginShortMs);
    EXPECT_EQ(300, agent->config().heartbeatIntervalMs);
    EXPECT_EQ("127.0.0.1", agent->config().tcpServer);
    EXPECT_FALSE(agent->config().sslEnable);

    const std::string cust1 = consultationID("cust1");
    const std::string cust2 = consultationID("cust2");
    agent->watchSession(4, cust1, events);
    agent->watchSession(2, "g1", events);
    ASSERT_TRUE(loginAndSync());

    // The account went to the stand-in; Session.db holds the synced desk.
    ASSERT_EQ(1u, received("auth"));
    EXPECT_EQ("agent01", receivedPackets("auth")[0]["from"]["pin"].asString());
    auto rows = stored();
    ASSERT_EQ(5u, rows.size());
    EXPECT_EQ(1, rows.count("agent01:vi.ridiru:alice:im.waiter"));
    EXPECT_EQ(123u, rows["g1"].topTimestamp);
    for (const std::string& id : {cust1, cust2, consultationID("cust3")}) {
        EXPECT_EQ(4, rows[id].sessionType) << id;
        EXPECT_EQ(1, rows[id].consultFlag) << id;
    }
    EXPECT_EQ(2, agent::storedValue(sessionDb(), "SyncSessionListVersion"));

    // The lists as the reception screen gets them: newest consultation first.
    EXPECT_EQ((std::vector<std::string>{cust1, cust2, consultationID("cust3")}), idsOf(agent->list(1)));
    EXPECT_EQ(3u, agent->list(3).size());
    // The group list is told on its own refresh, not with the consultations.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return idsOf(agent->list(4)) == std::vector<std::string>{"g1"}; }))
        << events.last("list 4");
    EXPECT_EQ(QSessionInfo::MarkTop, agent->list(4)[0].mark);

    // The session observers heard the stored state.
    ASSERT_TRUE(waitEvent("session g1 "));
    ASSERT_TRUE(waitEvent("session " + cust1 + " "));

    // The server tags a consultation: stored, and the list shows it.
    Json::Value tags = customerOf("cust1");
    tags["type"] = "session_tags";
    tags["subType"] = "session_tags_change";
    tags["items"] = Json::Value(Json::arrayValue);
    tags["items"].append(Json::Value(Json::objectValue));
    tags["items"][0]["type"] = 1;
    tags["items"][0]["name"] = "late delivery";
    push("event_message", tags);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stored()[cust1].tagInfo.find("late delivery") != std::string::npos; }));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        const auto told = find(agent->list(1), cust1);
        return told && told->tags == 1;
    }));

    // The server shields the group: stored, and its observer told.
    Json::Value shield(Json::objectValue);
    shield["sessionId"] = "g1";
    shield["sessionType"] = 2;
    shield["sessionMap"]["shield"] = 1;
    push("set_session_status", shield);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return events.last("session g1 ").find("mark 6") != std::string::npos; }))
        << events.last("session g1 ");
    EXPECT_EQ(1, stored()["g1"].isShield);

    // The server closes a consultation: stored, told to the close observer and listed.
    push("chat_session_close", customerOf("cust2"));
    ASSERT_TRUE(waitEvent("closed " + cust2));
    EXPECT_EQ(2, stored()[cust2].consultingStatus);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        const auto told = find(agent->list(1), cust2);
        return told && told->consultingStatus == 2;
    }));

    // A new consultation of a tagged customer clears the old tags.
    Json::Value open(Json::objectValue);
    open["venderId"] = agent::kVender;
    open["appId"] = "im.customer";
    open["customer"] = "Cust1";
    open["sid"] = "sid-2";
    push("chat_session_open", open);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stored()[cust1].tagInfo.empty(); }));

    // The heartbeat runs at the file's interval; the log file tells the story without
    // the password.
    EXPECT_TRUE(waitReceived("client_heartbeat", 2, 10000));
    const std::string log = sinceStart.since();
    EXPECT_NE(std::string::npos, log.find("tester config applied"));
    EXPECT_NE(std::string::npos, log.find("tcp connected to 127.0.0.1:" + std::to_string(server->imPort())));
    EXPECT_EQ(std::string::npos, log.find("secret-1"));
}

TEST_F(AgentFlowTest, ASecondStartKeepsTheStoredDeskAndAsksOnlyForNews)
{
    ASSERT_TRUE(loginAndSync());
    const auto first = stored();
    restartAgent();
    ASSERT_TRUE(loginAndSync());

    const auto syncs = receivedPackets("sync");
    ASSERT_EQ(2u, syncs.size());
    EXPECT_EQ(0u, syncs[0]["body"]["clientSessionVer"].asUInt64());
    EXPECT_EQ(2u, syncs[1]["body"]["clientSessionVer"].asUInt64());
    const auto second = stored();
    ASSERT_EQ(first.size(), second.size());
    for (const auto& row : first)
        EXPECT_EQ(1u, second.count(row.first)) << row.first;
    EXPECT_EQ(3u, agent->list(3).size());
}

TEST_F(AgentFlowTest, QuittingWhilePushesPourInEndsCleanlyAndKeepsTheDesk)
{
    ASSERT_TRUE(loginAndSync());
    Json::Value close = customerOf("cust1");
    Json::Value packet(Json::objectValue);
    packet["type"] = "chat_session_close";
    packet["body"] = close;
    server->pushMany(packet, 2000);
    agent->quit();
    agent.reset();
    testsupport::pumpFor(300);

    agent = std::make_unique<agent::Agent>(app, data);
    ASSERT_TRUE(agent->start());
    agent->watch(events);
    ASSERT_TRUE(loginAndSync());
    EXPECT_EQ(5u, stored().size());
}

TEST(OverrideFileTest, LoginTimingsTakeOnlyPositiveWholeNumbers)
{
    coretest::TempFolder app;
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(app.path("config"))));
    coretest::writeFile(TesterConfig::filePath(app.path()),
                        "[LoginTimingCfg]\nReloginShortMs=abc\nReloginMediumMs=-5\nReloginLongMs=250\n"
                        "HeartbeatIntervalMs=0\nHeartbeatTimeoutSec=2.5\nRequestTimeoutSec=4\n");
    CoreConfig config;
    std::string version;
    ASSERT_TRUE(TesterConfig::apply(app.path(), config, version));
    EXPECT_EQ(0, config.reloginShortMs);
    EXPECT_EQ(0, config.reloginMediumMs);
    EXPECT_EQ(250, config.reloginLongMs);
    EXPECT_EQ(0, config.heartbeatIntervalMs);
    EXPECT_EQ(0, config.heartbeatTimeoutSec);
    EXPECT_EQ(4, config.loginRequestTimeoutSec);
    EXPECT_EQ(0, config.firstHeartbeatMs);
}

} // namespace
} // namespace e2e
