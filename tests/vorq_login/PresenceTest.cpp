// Presence switches, the mobile client's status and pushes of the login layer.
#include "LoginFixture.h"

#include "devserver/WireProbe.h"
#include "vorq_base/LogCapture.h"
#include "vorq_business/login/LoginModule.h"

using devserver::Reply;
using devserver::WireProbe;

namespace {

class PresenceTest : public logintest::LoginTest
{
protected:
    int switchPresence(const std::string& vendor, int vendorMode, int presence, int reason)
    {
        return answerOf([&](std::function<void(int)> cb) {
            module()->switchPresence(vendor, vendorMode, presence, reason, cb);
        });
    }

    static Json::Value eventMessage(const std::string& subType, const Json::Value& sts)
    {
        Json::Value push(Json::objectValue);
        push["type"] = "event_message";
        push["body"]["type"] = "multiple_ct_status";
        push["body"]["subType"] = subType;
        push["body"]["sts"] = sts;
        return push;
    }
};

TEST_F(PresenceTest, SwitchSendsTheStatusAndTheMappedReason)
{
    ASSERT_TRUE(loginToMainWindow());
    EXPECT_EQ(0, switchPresence("v1", 1, 3, 11));
    Json::Value body = received("waiter_status_switch").at(0)["body"];
    EXPECT_EQ(3, body["s"].asInt());
    EXPECT_EQ(2, body["ext"].asInt());
    EXPECT_EQ(R"({"vendor":"v1","vendorMode":1})", body["extjsn"].asString());
    EXPECT_EQ((std::vector<std::string>{"agent01", "2", "3", "aid-agent01"}), recorder.last("loginStateChanged").values);

    EXPECT_EQ(0, switchPresence("v1", 2, 1, 0));
    body = received("waiter_status_switch").at(1)["body"];
    EXPECT_FALSE(body.isMember("ext"));
    EXPECT_FALSE(body.isMember("extjsn"));
    EXPECT_EQ(0, switchPresence("", 1, 1, 15));
    body = received("waiter_status_switch").at(2)["body"];
    EXPECT_EQ(0, body["ext"].asInt());
    EXPECT_FALSE(body.isMember("extjsn"));
}

TEST_F(PresenceTest, InvalidPresenceIsRefusedAtOnce)
{
    ASSERT_TRUE(loginToMainWindow());
    EXPECT_EQ(-1, switchPresence("v1", 1, 2, 0));
    EXPECT_EQ(-1, switchPresence("v1", 1, 0, 0));
    testsupport::pumpFor(100);
    EXPECT_EQ(0u, receivedCount("waiter_status_switch"));
}

TEST_F(PresenceTest, OfflineIsALogout)
{
    ASSERT_TRUE(loginToMainWindow());
    EXPECT_EQ(1, switchPresence("v1", 1, 6, 0));
    EXPECT_EQ(1u, receivedCount("out"));
    EXPECT_EQ(0u, receivedCount("waiter_status_switch"));
    EXPECT_EQ((std::vector<std::string>{"agent01", "3", "6", "aid-agent01"}), recorder.last("loginStateChanged").values);
}

TEST_F(PresenceTest, SwitchWhileDisconnectedLogsIn)
{
    // From the login window, so that no relogin comes first.
    ASSERT_EQ(1, passwordLogin());
    LogCapture log(log4cplus::ERROR_LOG_LEVEL);
    server->dropConnections();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return server->connectionCount() == 0; }));
    // The switch comes once the module has seen the drop: before, it would go out on
    // the closing connection.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return log.text().find("socketFailure:") != std::string::npos; }, 15000));
    EXPECT_EQ(1, switchPresence("v1", 1, 3, 0));
    ASSERT_TRUE(waitReceived("auth", 2));
    EXPECT_EQ("dnd", received("auth").back()["body"]["presence"].asString());
}

TEST_F(PresenceTest, RefusedSwitchKeepsThePresence)
{
    ASSERT_TRUE(loginToMainWindow());
    server->fail("waiter_status_switch", 9, "not allowed");
    EXPECT_EQ(1, switchPresence("v1", 1, 3, 0));
    bool reported = false;
    for (const auto& r : recorder.all("performance"))
        reported = reported || (r.values[2] == "waiter_status_switch" && r.values[3] == "status switch failure not allowed");
    EXPECT_TRUE(reported);
    module()->refreshLoginState();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return recorder.count("loginStateChanged") >= 2; }));
    EXPECT_EQ("1", recorder.last("loginStateChanged").values[2]);
}

TEST_F(PresenceTest, ServerSwitchToOfflineDisconnectsAndDeliversTheHint)
{
    ASSERT_TRUE(loginToMainWindow());
    Json::Value body(Json::objectValue);
    body["s"] = 1;
    body["autoSwitchStatus"] = 6;
    body["hint"] = "you are offline now";
    server->answer("waiter_status_switch", body);
    EXPECT_EQ(0, switchPresence("v1", 1, 1, 0));
    ASSERT_TRUE(recorder.waitFor("recvHint"));
    EXPECT_EQ("you are offline now", recorder.last("recvHint").values[0]);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return server->connectionCount() == 0; }));
    EXPECT_EQ("3", recorder.last("loginStateChanged").values[1]);
    testsupport::pumpFor(200);
    EXPECT_EQ(1u, receivedCount("connect"));
}

TEST_F(PresenceTest, MobileStatusWhileDetectionIsOn)
{
    Json::Value answer(Json::objectValue);
    Json::Value pc(Json::objectValue);
    pc["ct"] = "pc";
    pc["status"] = "1";
    Json::Value android(Json::objectValue);
    android["ct"] = "android";
    android["status"] = "3";
    Json::Value ios(Json::objectValue);
    ios["ct"] = "ios";
    ios["status"] = "1";
    answer["status"].append(pc);
    answer["status"].append(android);
    answer["status"].append(ios);
    server->answer("get_multiple_ct_status", answer);
    module()->setDetectSwitch(true);
    ASSERT_TRUE(loginToMainWindow());
    // The first mobile entry decides.
    ASSERT_TRUE(recorder.waitFor("mobileStatusChanged"));
    EXPECT_EQ((std::vector<std::string>{"1", "3"}), recorder.last("mobileStatusChanged").values);
    const Json::Value asked = received("get_multiple_ct_status").at(0)["body"];
    ASSERT_TRUE(asked.isArray());
    EXPECT_EQ("agent01", asked[0]["pin"].asString());
    EXPECT_EQ("vi.ridiru", asked[0]["app"].asString());

    // Switched off, a known status is reported as none, once.
    module()->setDetectSwitch(false);
    module()->setDetectSwitch(false);
    ASSERT_TRUE(recorder.waitFor("mobileStatusChanged", 2));
    EXPECT_EQ((std::vector<std::string>{"1", "0"}), recorder.last("mobileStatusChanged").values);
    testsupport::pumpFor(100);
    EXPECT_EQ(2u, recorder.count("mobileStatusChanged"));
}

TEST_F(PresenceTest, MobileOfflinePushLogsOut)
{
    module()->setDetectSwitch(true);
    ASSERT_TRUE(loginToMainWindow());
    WireProbe probe(*server);
    Json::Value sts(Json::objectValue);
    sts["ct"] = 2;
    sts["inf"] = 1; // not offline: nothing
    probe.inject(eventMessage("offline_status_notify", sts));
    sts["inf"] = 0;
    Json::Value push = eventMessage("offline_status_notify", sts);
    push["timestamp"] = static_cast<Json::UInt64>(1700000000123ull);
    probe.inject(push);
    ASSERT_TRUE(recorder.waitFor("mobileOffline"));
    EXPECT_EQ((std::vector<std::string>{"agent01", "1700000000123"}), recorder.last("mobileOffline").values);
    EXPECT_EQ(1u, recorder.count("mobileOffline"));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return server->connectionCount() == 0; }));
    testsupport::pumpFor(200);
    EXPECT_EQ(1u, receivedCount("connect"));
}

TEST_F(PresenceTest, MobileOfflineIgnoredWhileDetectionIsOff)
{
    ASSERT_TRUE(loginToMainWindow());
    Json::Value sts(Json::objectValue);
    sts["ct"] = 3;
    sts["inf"] = 0;
    server->push(eventMessage("offline_status_notify", sts));
    testsupport::pumpFor(300);
    EXPECT_EQ(0u, recorder.count("mobileOffline"));
    EXPECT_EQ(1, server->connectionCount());
}

TEST_F(PresenceTest, ServerSwitchPushAndOtherClients)
{
    ASSERT_TRUE(loginToMainWindow());
    Json::Value push(Json::objectValue);
    push["type"] = "event_message";
    push["body"]["type"] = "multiple_ct_status";
    push["body"]["subType"] = "auto_switch_status";
    push["body"]["autoSwitchStatus"] = 3;
    push["body"]["hint"] = "busy by rule";
    server->push(push);
    ASSERT_TRUE(recorder.waitFor("recvHint"));
    EXPECT_EQ("busy by rule", recorder.last("recvHint").values[0]);
    EXPECT_EQ("3", recorder.last("loginStateChanged").values[2]);

    // Another client of the agent changed the presence.
    const std::size_t before = recorder.count("loginStateChanged");
    module()->loginStateSwitching(1);
    ASSERT_TRUE(recorder.waitFor("loginStateChanged", before + 1));
    EXPECT_EQ("1", recorder.last("loginStateChanged").values[2]);
    module()->loginStateSwitching(1);
    testsupport::pumpFor(100);
    EXPECT_EQ(before + 1, recorder.count("loginStateChanged"));
}

TEST_F(PresenceTest, LogReportRequest)
{
    ASSERT_TRUE(loginToMainWindow());
    Json::Value push(Json::objectValue);
    push["type"] = "iep_app_log";
    push["body"]["log_level"] = "verbose"; // not a level: the level stays
    server->push(push);
    ASSERT_TRUE(recorder.waitFor("runReporter"));
    EXPECT_EQ((std::vector<std::string>{"vi.ridiru", "agent01", "aid-agent01"}), recorder.last("runReporter").values);
}

TEST_F(PresenceTest, PushesReachTheModuleOnceAfterRelogins)
{
    ASSERT_TRUE(loginToMainWindow());
    for (int i = 0; i < 2; ++i) {
        const std::size_t logins = recorder.count("authSucceed");
        server->dropConnections();
        ASSERT_TRUE(recorder.waitFor("authSucceed", logins + 1));
    }
    Json::Value push(Json::objectValue);
    push["type"] = "iep_app_log";
    push["body"] = Json::Value(Json::objectValue);
    server->push(push);
    ASSERT_TRUE(recorder.waitFor("runReporter"));
    testsupport::pumpFor(200);
    EXPECT_EQ(1u, recorder.count("runReporter"));
}

} // namespace
