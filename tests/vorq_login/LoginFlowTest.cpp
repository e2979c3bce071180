// Password, verification-step and token logins through the stand-in.
#include "LoginFixture.h"

#include "devserver/WireProbe.h"
#include "vorq_base/CipherUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/OSUtils.h"
#include "vorq_business/login/LoginModule.h"
#include "vorq_business/login/inner/LoginResult.h"
#include "vorq_network/TCPClient.h"

#include <QDir>

using devserver::Reply;
using devserver::WireProbe;
using logintest::Answer;

namespace {

std::string encrypted(std::string text, std::string key)
{
    return CipherUtils::aesEncrypt(text, key);
}

class LoginFlowTest : public logintest::LoginTest
{
protected:
    // A password check of the stand-in: the token must be the password under the key.
    void requirePassword(const std::string& password)
    {
        const std::string token = encrypted(password, config.defaultPasswordKey);
        server->handle("auth", [token](const Json::Value& request) {
            if (request["body"]["token"].asString() != token)
                return Reply::failure(7, "password error", "auth_result");
            Json::Value packet(Json::objectValue);
            packet["type"] = "auth_result";
            packet["aid"] = "aid-1";
            packet["to"]["pin"] = request["from"]["pin"];
            packet["body"]["waiterType"] = "waiter";
            Reply reply;
            reply.packets.push_back(packet);
            return reply;
        });
    }
};

TEST_F(LoginFlowTest, PasswordLoginReachesTheLoggedInState)
{
    ASSERT_EQ(1, passwordLogin("Agent01", "secret-1"));

    // The connection carried the encrypted account.
    ASSERT_EQ(1u, receivedCount("connect"));
    EXPECT_EQ(encrypted("agent01", config.defaultConnectKey), received("connect")[0]["body"]["account"].asString());

    EXPECT_EQ("waiter", recorder.last("didLoginResult").values.at(0));
    const auto change = recorder.last("didChangeUser").values;
    ASSERT_EQ(4u, change.size());
    EXPECT_EQ("vi.ridiru", change[0]);
    EXPECT_EQ("agent01", change[1]);
    EXPECT_NE("0", change[2]); // the server time of the answer
    EXPECT_EQ(root.path().toStdString() + "/agent01", change[3]);
    EXPECT_TRUE(QDir(QString::fromStdString(change[3])).exists());
    const auto saved = recorder.last("saveLoginAccount").values;
    EXPECT_EQ((std::vector<std::string>{"vi.ridiru", "Agent01", "agent01", "1", "secret-1", "0", "1"}), saved);
    EXPECT_EQ("0", recorder.last("sendAuthResult").values.at(4));

    // Logged in (state 4): the main window starts the modules without a new login.
    module()->enterMainUI();
    ASSERT_TRUE(recorder.waitFor("authSucceed"));
    EXPECT_EQ("aid-agent01", recorder.last("authSucceed").values[0]);
    EXPECT_EQ(encrypted("secret-1", config.defaultPasswordKey), recorder.last("authSucceed").values[1]);
    EXPECT_EQ(1u, receivedCount("auth"));
    ASSERT_TRUE(recorder.waitFor("loginStateChanged"));
    EXPECT_EQ((std::vector<std::string>{"agent01", "2", "1", "aid-agent01"}), recorder.last("loginStateChanged").values);
    EXPECT_TRUE(client->isAuthenticated());
    EXPECT_EQ("agent01", client->loginPin());
    EXPECT_EQ("ext-agent01", client->extPin());
}

TEST_F(LoginFlowTest, PasswordAuthenticationBody)
{
    ASSERT_EQ(1, passwordLogin("Agent01", "secret-1", 3));
    const Json::Value auth = received("auth").at(0);
    EXPECT_EQ("vi.ridiru", auth["from"]["app"].asString());
    EXPECT_EQ("pc", auth["from"]["clientType"].asString());
    EXPECT_EQ("agent01", auth["from"]["pin"].asString());
    EXPECT_EQ("customerGroupMsg", auth["from"]["tag"].asString());
    EXPECT_EQ("vi.ridiru", auth["to"]["app"].asString());
    EXPECT_EQ(config.imDomain, auth["to"]["pin"].asString());
    EXPECT_EQ("4.4", auth["ver"].asString());
    const Json::Value& body = auth["body"];
    EXPECT_EQ((std::vector<std::string>{"clientKind", "clientLocalIp", "clientType", "clientVersion", "dvc", "os",
                                        "presence", "setstatus", "token", "versionCheck"}),
              body.getMemberNames());
    EXPECT_EQ("1.0.0", body["clientVersion"].asString());
    EXPECT_EQ("KIV", body["clientType"].asString());
    EXPECT_EQ("waiter", body["clientKind"].asString());
    EXPECT_EQ("dnd", body["presence"].asString());
    EXPECT_EQ(OSUtils::osVersion(), body["os"].asString());
    EXPECT_EQ(1, body["versionCheck"].asInt());
    EXPECT_EQ(OSUtils::localIP(), body["clientLocalIp"].asString());
    EXPECT_EQ("device-1", body["dvc"].asString());
    EXPECT_EQ(1, body["setstatus"].asInt());
    EXPECT_EQ(encrypted("secret-1", config.defaultPasswordKey), body["token"].asString());
}

TEST_F(LoginFlowTest, ConfiguredKeysReplaceTheDefaults)
{
    config.tokenKey = "00112233445566778899AABBCCDDEEFF0011223344556677";
    config.connectKey = "FFEEDDCCBBAA99887766554433221100";
    ASSERT_EQ(1, passwordLogin("Agent01", "secret-1"));
    EXPECT_EQ(encrypted("secret-1", config.tokenKey), received("auth").at(0)["body"]["token"].asString());
    EXPECT_EQ(encrypted("agent01", config.connectKey), received("connect").at(0)["body"]["account"].asString());
}

TEST_F(LoginFlowTest, CipherFailureStopsTheLogin)
{
    // A key the cipher refuses: no text of zeros goes out, the login stops.
    config.tokenKey = "0123";
    EXPECT_EQ(101, passwordLogin("Agent01", "secret-1"));
    EXPECT_EQ(0u, receivedCount("connect"));
    EXPECT_EQ(0u, receivedCount("auth"));
}

TEST_F(LoginFlowTest, ConnectCipherFailureStopsTheLogin)
{
    config.connectKey = "ABC";
    EXPECT_EQ(101, passwordLogin("Agent01", "secret-1"));
    EXPECT_EQ(0u, receivedCount("connect"));
}

TEST_F(LoginFlowTest, EmptyCredentialsAreRefused)
{
    EXPECT_EQ(-98, passwordLogin("", "secret-1"));
    EXPECT_EQ(-98, passwordLogin("Agent01", ""));
    EXPECT_EQ(0u, receivedCount("connect"));
}

TEST_F(LoginFlowTest, WrongPasswordAnswersTheServerCode)
{
    requirePassword("right");
    EXPECT_EQ(7, passwordLogin("Agent01", "wrong"));
    const auto report = recorder.last("sendAuthResult").values;
    ASSERT_FALSE(report.empty());
    EXPECT_EQ("1", report[4]);
    EXPECT_EQ("3", report[5]);
    EXPECT_EQ("failure type:  code: 7 reason: password error", report[6]);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return server->connectionCount() == 0; }));
    // No relogin from the login window.
    EXPECT_EQ(0u, recorder.count("authFailure"));
    EXPECT_EQ(1, passwordLogin("Agent01", "right"));
}

TEST_F(LoginFlowTest, AuthenticationTimeOut)
{
    server->silence("auth");
    config.timings.requestTimeoutSec = 1;
    EXPECT_EQ(-87, passwordLogin());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return server->connectionCount() == 0; }));
}

TEST_F(LoginFlowTest, ClientSideFailureDropsTheConnection)
{
    // A request too large for a frame (the password doubles as hexadecimal text)
    // fails on the client side (-1000). Ciphering the password alone takes seconds of
    // CPU, so the answer may take long on a busy machine.
    const std::string huge(9 * 1024 * 1024, 'p');
    EXPECT_EQ(-88, passwordLogin("Agent01", huge, 1, 120000));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return server->connectionCount() == 0; }));
}

TEST_F(LoginFlowTest, ClientSideFailureRelogsInReloginMode)
{
    // Sent as it is: larger than a frame may be.
    const std::string huge(17 * 1024 * 1024, 't');
    auto answer = std::make_shared<Answer<int>>();
    module()->dremTokenLogin("agent01", huge, "dvc", "10.0.0.1", 1,
                             [answer](int code, std::string) { answer->set(code); });
    ASSERT_TRUE(answer->wait());
    EXPECT_EQ(1, answer->value());
    // Dropped and tried again like after a time-out.
    EXPECT_TRUE(waitReceived("connect", 2));
}

TEST_F(LoginFlowTest, UnknownReplyEndsTheLogin)
{
    server->handle("auth", [](const Json::Value&) { return Reply::body(Json::Value(Json::objectValue), "odd"); });
    EXPECT_EQ(-99, passwordLogin());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return server->connectionCount() == 0; }));
}

TEST_F(LoginFlowTest, ForcedUpgradeReachesTheUpgradeCallback)
{
    Json::Value body(Json::objectValue);
    body["isObsolete"] = 1;
    body["versionNum"] = "2.0.0";
    body["outLink"] = "https://example.test/setup";
    body["fileSize"] = 42;
    server->handle("auth", [body](const Json::Value&) { return Reply::body(body, "version_check_result"); });
    auto upgrade = std::make_shared<Answer<login::UpgradeInfo>>();
    auto result = std::make_shared<Answer<int>>();
    module()->passwordLogin("Agent01", "secret-1", 1, false, false,
                            [upgrade](const login::UpgradeInfo& info) { upgrade->set(info); }, nullptr,
                            [result](int code, std::string) { result->set(code); });
    ASSERT_TRUE(upgrade->wait());
    EXPECT_EQ(1, upgrade->value().isObsolete);
    EXPECT_EQ("2.0.0", upgrade->value().versionNum);
    EXPECT_EQ("https://example.test/setup", upgrade->value().outLink);
    EXPECT_EQ(42u, upgrade->value().fileSize);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return server->connectionCount() == 0; }));
    EXPECT_EQ(0u, result->count());
}

TEST_F(LoginFlowTest, AccountVerificationThenTheTicket)
{
    server->handle("auth", [](const Json::Value& request) {
        if (!request["body"].isMember("traceId")) {
            Json::Value body(Json::objectValue);
            body["type"] = 1;
            body["safeURL"] = "https://verify.test/page";
            body["traceId"] = "trace-7";
            return Reply::body(body, "auth_verify_result");
        }
        Json::Value packet(Json::objectValue);
        packet["type"] = "auth_result";
        packet["aid"] = "aid-v";
        packet["to"]["pin"] = "agent01";
        Reply reply;
        reply.packets.push_back(packet);
        return reply;
    });
    auto verify = std::make_shared<Answer<std::pair<std::string, std::string>>>();
    auto first = std::make_shared<Answer<int>>();
    module()->passwordLogin("Agent01", "secret-1", "eid-1", "", 1, true, false, nullptr, nullptr,
                            [verify](std::string url, std::string trace) { verify->set({url, trace}); },
                            [first](int code, std::string) { first->set(code); });
    ASSERT_TRUE(verify->wait());
    EXPECT_EQ("https://verify.test/page", verify->value().first);
    EXPECT_EQ("trace-7", verify->value().second);
    const Json::Value firstBody = received("auth").at(0)["body"];
    EXPECT_EQ("eid-1", firstBody["eid"].asString());
    EXPECT_EQ("", firstBody["clientLocalIp"].asString());
    EXPECT_EQ("1", firstBody["ext"]["safeVerify"].asString());
    EXPECT_FALSE(firstBody.isMember("loginMode"));
    EXPECT_EQ((std::vector<std::string>{"eid-1", ""}), recorder.last("setAuthDevice").values);

    auto second = std::make_shared<Answer<int>>();
    module()->passwordLogin("Agent01", "secret-1", "trace-7", "eid-1", "", 1, true, false, nullptr,
                            [second](int code, std::string) { second->set(code); });
    ASSERT_TRUE(second->wait());
    EXPECT_EQ(1, second->value());
    EXPECT_EQ(0u, first->count());
    // The same connection; the ticket went with the request.
    EXPECT_EQ(1u, receivedCount("connect"));
    const Json::Value secondBody = received("auth").at(1)["body"];
    EXPECT_EQ(11, secondBody["loginMode"].asInt());
    EXPECT_EQ("trace-7", secondBody["traceId"].asString());
    EXPECT_EQ("agent01", recorder.last("saveLoginAccount").values.at(2));
}

TEST_F(LoginFlowTest, VerificationWithoutCallbackIsRefused)
{
    auto result = std::make_shared<Answer<int>>();
    module()->passwordLogin("Agent01", "secret-1", "eid-1", "", 1, true, false, nullptr, nullptr, nullptr,
                            [result](int code, std::string) { result->set(code); });
    ASSERT_TRUE(result->wait());
    EXPECT_EQ(-99, result->value());
    EXPECT_EQ(0u, receivedCount("connect"));
}

TEST_F(LoginFlowTest, VerificationDemandInReloginModeEndsTheLogin)
{
    ASSERT_TRUE(loginToMainWindow());
    Json::Value body(Json::objectValue);
    body["type"] = 1;
    body["safeURL"] = "https://verify.test/page";
    body["traceId"] = "trace-8";
    server->handle("auth", [body](const Json::Value&) { return Reply::body(body, "auth_verify_result"); });
    server->dropConnections();
    ASSERT_TRUE(recorder.waitFor("authFailure"));
    EXPECT_EQ("2030003", recorder.last("authFailure").values[1]);
    testsupport::pumpFor(300);
    EXPECT_EQ(2u, receivedCount("auth"));
}

TEST_F(LoginFlowTest, TokenLogin)
{
    auto answer = std::make_shared<Answer<int>>();
    module()->dremTokenLogin("Agent01", "handed-over", "dvc-9", "10.0.0.9", 3,
                             [answer](int code, std::string) { answer->set(code); });
    ASSERT_TRUE(answer->wait());
    EXPECT_EQ(1, answer->value());
    ASSERT_TRUE(recorder.waitFor("authSucceed"));
    const Json::Value body = received("auth").at(0)["body"];
    EXPECT_EQ("parvu_pc", body["clientType"].asString());
    EXPECT_EQ("handed-over", body["token"].asString());
    EXPECT_EQ("dvc-9", body["dvc"].asString());
    EXPECT_EQ("10.0.0.9", body["clientLocalIp"].asString());
    EXPECT_EQ(0, body["versionCheck"].asInt());
    EXPECT_EQ("dnd", body["presence"].asString());
    EXPECT_EQ((std::vector<std::string>{"dvc-9", "10.0.0.9"}), recorder.last("setAuthDevice").values);
    EXPECT_EQ((std::vector<std::string>{"vi.ridiru", "agent01", "agent01", "3", "", "0", "0"}),
              recorder.last("saveLoginAccount").values);
    EXPECT_EQ("handed-over", recorder.last("authSucceed").values[1]);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return recorder.last("loginStateChanged").values.at(1) == "2"; }));
}

TEST_F(LoginFlowTest, TokenLoginOfflineMakesNoConnection)
{
    auto answer = std::make_shared<Answer<int>>();
    module()->dremTokenLogin("agent01", "handed-over", "dvc", "10.0.0.1", 6,
                             [answer](int code, std::string) { answer->set(code); });
    ASSERT_TRUE(answer->wait());
    EXPECT_EQ(1, answer->value());
    ASSERT_TRUE(recorder.waitFor("loginStateChanged"));
    EXPECT_EQ((std::vector<std::string>{"agent01", "3", "6", ""}), recorder.last("loginStateChanged").values);
    testsupport::pumpFor(200);
    EXPECT_EQ(0u, receivedCount("connect"));
}

TEST_F(LoginFlowTest, TokenLoginWithoutTokenIsAnswered)
{
    auto answer = std::make_shared<Answer<int>>();
    module()->dremTokenLogin("agent01", "", "dvc", "10.0.0.1", 1,
                             [answer](int code, std::string) { answer->set(code); });
    ASSERT_TRUE(answer->wait());
    EXPECT_EQ(-98, answer->value());
    testsupport::pumpFor(200);
    EXPECT_EQ(0u, receivedCount("connect"));
}

TEST_F(LoginFlowTest, SecretsStayOutOfTheLog)
{
    LogCapture capture(log4cplus::DEBUG_LOG_LEVEL);
    ASSERT_TRUE(capture.ready());
    ASSERT_TRUE(loginToMainWindow());
    ASSERT_TRUE(waitReceived("client_heartbeat", 1));
    auto out = answerOf([&](std::function<void(int)> cb) { module()->quitLogin(cb); });
    EXPECT_EQ(1, out);
    const std::string log = capture.text();
    EXPECT_NE(std::string::npos, log.find("start password login"));
    for (const std::string& secret : {std::string("secret-1"), encrypted("secret-1", config.defaultPasswordKey),
                                      std::string("aid-agent01"), encrypted("agent01", config.defaultConnectKey)})
        EXPECT_EQ(std::string::npos, log.find(secret)) << secret;
}

} // namespace
