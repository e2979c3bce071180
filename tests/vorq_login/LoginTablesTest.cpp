// The protocol's tables and parsers, without a connection.
#include "vorq_business/login/LoginModule.h"
#include "vorq_business/login/inner/KIVVerification.h"
#include "vorq_business/login/inner/LoginNetwork.h"
#include "vorq_business/login/inner/LoginResult.h"
#include "vorq_network/TCPPacket.h"

#include <gtest/gtest.h>

using login::KIVVerification;
using login::LoginNetwork;

TEST(LoginTablesTest, PresenceNames)
{
    EXPECT_STREQ("chat", LoginNetwork::presenceName(1));
    EXPECT_STREQ("dnd", LoginNetwork::presenceName(3));
    EXPECT_STREQ("off", LoginNetwork::presenceName(6));
    EXPECT_STREQ("chat", LoginNetwork::presenceName(2));
    EXPECT_STREQ("chat", LoginNetwork::presenceName(0));
}

TEST(LoginTablesTest, MobileStatusOfAPush)
{
    const struct
    {
        int inf;
        int status;
    } cases[] = {{0, 6}, {1, 1}, {2, 1}, {3, 3}, {6, 4}, {4, 0}, {5, 0}, {-1, 0}, {99, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.status, LoginNetwork::mapMobileStatus(c.inf)) << "inf " << c.inf;
}

TEST(LoginTablesTest, MobileStatusOfAnAnswer)
{
    EXPECT_EQ(1, LoginNetwork::mapCtStatus("1"));
    EXPECT_EQ(3, LoginNetwork::mapCtStatus("3"));
    EXPECT_EQ(6, LoginNetwork::mapCtStatus("0"));
    EXPECT_EQ(0, LoginNetwork::mapCtStatus("2"));
    EXPECT_EQ(0, LoginNetwork::mapCtStatus(""));
    EXPECT_EQ(0, LoginNetwork::mapCtStatus("01"));
}

TEST(LoginTablesTest, SwitchReasons)
{
    const struct
    {
        int reason;
        int ext;
    } cases[] = {{11, 2}, {12, 3}, {13, 8}, {14, 5}, {17, 9}, {15, 0}, {16, 0}, {1, 0}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.ext, LoginNetwork::mapSwitchReason(c.reason)) << "reason " << c.reason;
}

TEST(LoginTablesTest, SecurityTypes)
{
    EXPECT_EQ(1, KIVVerification::securityTypeCode("PHONE_CHECK"));
    EXPECT_EQ(2, KIVVerification::securityTypeCode("PHONE_ALTERNATIVE"));
    EXPECT_EQ(3, KIVVerification::securityTypeCode("CA_CHECK"));
    EXPECT_EQ(4, KIVVerification::securityTypeCode("CA_ALTERNATIVE"));
    EXPECT_EQ(0, KIVVerification::securityTypeCode("phone_check"));
    EXPECT_EQ(0, KIVVerification::securityTypeCode(""));
    EXPECT_EQ(0, KIVVerification::securityTypeCode("NONE"));
    for (int code : {1, 4})
        EXPECT_TRUE(KIVVerification::isPhoneCheck(code) && !KIVVerification::isCACheck(code));
    for (int code : {2, 3})
        EXPECT_TRUE(KIVVerification::isCACheck(code) && !KIVVerification::isPhoneCheck(code));
}

TEST(LoginTablesTest, ReloginDelaysByAttempt)
{
    const login::LoginTimings timings; // the production values
    for (int attempt = 1; attempt <= 4; ++attempt)
        EXPECT_EQ(2000u, login::LoginModule::reloginDelay(attempt, timings)) << attempt;
    for (int attempt = 5; attempt <= 9; ++attempt)
        EXPECT_EQ(5000u, login::LoginModule::reloginDelay(attempt, timings)) << attempt;
    for (int attempt : {10, 11, 50, 1000})
        EXPECT_EQ(10000u, login::LoginModule::reloginDelay(attempt, timings)) << attempt;
}

TEST(LoginTablesTest, AuthResultRecord)
{
    auto packet = std::make_shared<TCPPacket>();
    ASSERT_TRUE(packet->json2Packet(std::string(
        R"({"type":"auth_result","aid":"aid-9","to":{"app":"vi.ridiru","pin":"agent01","ext":{"pin":"ext-1"}},)"
        R"("body":{"waiterType":"kiv","waiterLevel":2,"venderMode":"1","currentStatus":"3","autoSwitchStatus":6,)"
        R"("hint":"busy now","signature":true}})")));
    auto result = LoginNetwork::parseAuthResult("vi.ridiru", "agent01", packet);
    ASSERT_TRUE(result);
    EXPECT_EQ("vi.ridiru", result->appId);
    EXPECT_EQ("agent01", result->pin);
    EXPECT_EQ("ext-1", result->extPin);
    EXPECT_EQ("aid-9", result->aid);
    EXPECT_EQ("kiv", result->waiterType);
    EXPECT_EQ("2", result->waiterLevel);
    EXPECT_EQ("true", result->signature);
    EXPECT_EQ(1, result->venderMode);
    EXPECT_EQ(3, result->currentStatus);
    EXPECT_TRUE(result->hasCurrentStatus);
    EXPECT_EQ(6, result->autoSwitchStatus);
    EXPECT_EQ("busy now", result->hint);

    packet->body = Json::Value(Json::objectValue);
    result = LoginNetwork::parseAuthResult("vi.ridiru", "agent01", packet);
    EXPECT_FALSE(result->hasCurrentStatus);
    EXPECT_EQ(0, result->currentStatus);
    EXPECT_FALSE(LoginNetwork::parseAuthResult("a", "p", nullptr));
}

TEST(LoginTablesTest, UpgradeAndVerifyRecords)
{
    login::UpgradeInfo info;
    Json::Value value(Json::objectValue);
    value["outLink"] = "https://example.test/pkg";
    value["fileSize"] = -5; // only an unsigned number counts
    ASSERT_TRUE(LoginNetwork::parseUpgradeInfo(value, info));
    EXPECT_EQ(4, info.isObsolete);
    EXPECT_EQ("https://example.test/pkg", info.outLink);
    EXPECT_EQ(0u, info.fileSize);
    value["isObsolete"] = "1";
    value["fileSize"] = 1234;
    ASSERT_TRUE(LoginNetwork::parseUpgradeInfo(value, info));
    EXPECT_EQ(1, info.isObsolete);
    EXPECT_EQ(1234u, info.fileSize);
    EXPECT_FALSE(LoginNetwork::parseUpgradeInfo(Json::Value("text"), info));

    login::AuthVerifyInfo verify;
    Json::Value body(Json::objectValue);
    body["type"] = 1;
    body["safeURL"] = "https://verify.test/";
    body["traceId"] = "t-1";
    ASSERT_TRUE(LoginNetwork::parseAuthVerifyInfo(body, verify));
    EXPECT_EQ(1, verify.type);
    EXPECT_EQ("https://verify.test/", verify.safeURL);
    EXPECT_EQ("t-1", verify.traceId);
    EXPECT_FALSE(LoginNetwork::parseAuthVerifyInfo(Json::Value(Json::arrayValue), verify));
}
