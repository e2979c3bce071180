// Heartbeat: the interval, the drop after three misses in a row, and the clock.
#include "LoginFixture.h"

#include "vorq_base/TimeCorrector.h"
#include "vorq_business/login/LoginModule.h"
#include "vorq_network/TCPClient.h"

#include <chrono>

using devserver::Reply;

namespace {

using Clock = std::chrono::steady_clock;

// Counts the stand-in's connections and heartbeats, in the order they came.
std::size_t heartbeatsBefore(const std::vector<Json::Value>& packets, std::size_t connects)
{
    std::size_t seen = 0;
    std::size_t beats = 0;
    for (const Json::Value& p : packets) {
        if (p["type"].asString() == "connect" && ++seen > connects)
            break;
        if (p["type"].asString() == "client_heartbeat")
            ++beats;
    }
    return beats;
}

class HeartbeatTest : public logintest::LoginTest
{
};

TEST_F(HeartbeatTest, SentEveryInterval)
{
    auto stamps = std::make_shared<std::vector<Clock::time_point>>();
    auto mutex = std::make_shared<std::mutex>();
    server->handle("client_heartbeat", [stamps, mutex](const Json::Value&) {
        std::lock_guard<std::mutex> lock(*mutex);
        stamps->push_back(Clock::now());
        return Reply::body(Json::Value(Json::objectValue));
    });
    ASSERT_TRUE(loginToMainWindow());
    const Clock::time_point loggedIn = Clock::now();
    ASSERT_TRUE(waitReceived("client_heartbeat", 4));
    std::vector<Clock::time_point> seen;
    {
        std::lock_guard<std::mutex> lock(*mutex);
        seen = *stamps;
    }
    // Timers never fire early: each gap is at least the interval (less a little for
    // the clocks of the two threads).
    using std::chrono::milliseconds;
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i] - seen[i - 1], milliseconds(config.timings.heartbeatIntervalMs - 30)) << i;
    EXPECT_LE(seen.front() - loggedIn, std::chrono::seconds(10));
    EXPECT_EQ(1u, receivedCount("connect"));
    EXPECT_TRUE(received("client_heartbeat")[0]["body"].empty());
}

TEST_F(HeartbeatTest, DropAfterTheThirdSilentMiss)
{
    server->silence("client_heartbeat");
    ASSERT_TRUE(loginToMainWindow());
    // Three time-outs in a row drop the connection; a relogin follows.
    ASSERT_TRUE(waitReceived("connect", 2, 20000));
    EXPECT_EQ(3u, heartbeatsBefore(server->received(), 1));
    ASSERT_TRUE(recorder.waitFor("authSucceed", 2));
    bool dropped = false;
    for (const auto& r : recorder.all("performance"))
        dropped = dropped || r.values[3].find("heartbeat timeout three times") == 0;
    EXPECT_TRUE(dropped);
}

TEST_F(HeartbeatTest, AnAnswerBetweenMissesKeepsTheConnection)
{
    // Miss, miss, answer, miss, miss, answer...
    auto count = std::make_shared<std::atomic<int>>(0);
    server->handle("client_heartbeat", [count](const Json::Value&) {
        if (++*count % 3 != 0)
            return Reply::silence();
        return Reply::body(Json::Value(Json::objectValue));
    });
    ASSERT_TRUE(loginToMainWindow());
    ASSERT_TRUE(waitReceived("client_heartbeat", 7, 30000));
    EXPECT_EQ(1u, receivedCount("connect"));
}

TEST_F(HeartbeatTest, ADeadLinkIsNoticed)
{
    ASSERT_TRUE(loginToMainWindow());
    ASSERT_TRUE(waitReceived("client_heartbeat", 1));
    // Closed under the module's feet, without a failure event: the heartbeats cannot
    // be sent, which counts as missing answers.
    client->closeConnect();
    ASSERT_TRUE(waitReceived("connect", 2));
    EXPECT_TRUE(recorder.waitFor("authSucceed", 2));
}

TEST_F(HeartbeatTest, VenderModeOneAsksForO2o)
{
    server->handle("auth", [](const Json::Value& request) {
        Json::Value packet(Json::objectValue);
        packet["type"] = "auth_result";
        packet["aid"] = "aid-o";
        packet["to"]["pin"] = request["from"]["pin"];
        packet["body"]["venderMode"] = 1;
        Reply reply;
        reply.packets.push_back(packet);
        return reply;
    });
    ASSERT_TRUE(loginToMainWindow());
    ASSERT_TRUE(waitReceived("client_heartbeat", 1));
    EXPECT_EQ("o2o", received("client_heartbeat")[0]["body"]["askType"].asString());
}

TEST_F(HeartbeatTest, QuickAnswersCalibrateTheClock)
{
    const u64 tenDays = 10ull * 24 * 3600 * 1000;
    auto ahead = [tenDays](int delayMs) {
        return [tenDays, delayMs](const Json::Value&) {
            Json::Value packet(Json::objectValue);
            packet["body"] = Json::Value(Json::objectValue);
            packet["timestamp"] = static_cast<Json::UInt64>(TimeCorrector::localTimestamp() + tenDays);
            Reply reply;
            reply.packets.push_back(packet);
            reply.delayMs = delayMs;
            return reply;
        };
    };
    config.timings.heartbeatTimeoutSec = 5;
    config.timings.heartbeatIntervalMs = 200;
    // A slow answer says nothing about the server's clock.
    server->handle("client_heartbeat", ahead(1500));
    ASSERT_TRUE(loginToMainWindow());
    ASSERT_TRUE(waitReceived("client_heartbeat", 2, 20000));
    EXPECT_LT(TimeCorrector::currentTimestamp(), TimeCorrector::localTimestamp() + tenDays / 2);

    server->handle("client_heartbeat", ahead(0));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return TimeCorrector::currentTimestamp() > TimeCorrector::localTimestamp() + tenDays / 2; }, 15000));
}

} // namespace
