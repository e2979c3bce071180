// The merchant login security check of a password login.
#include "LoginFixture.h"

#include "vorq_business/login/LoginModule.h"

#include <tuple>

using devserver::Reply;
using logintest::Answer;

namespace {

// Logs in with an account whose auth answer carries the waiter type "kiv", which makes the module
// ask for the security type before it reports a result. The scripted answer to that request
// decides whether the login completes, waits for a check or fails with -99. While a check is open,
// the login callback must stay silent, so the tests look at result as well as at the answer of the
// check itself. securityType has to be called before startLogin, as the module asks during the
// login.
class SecurityCheckTest : public logintest::LoginTest
{
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        // A merchant account.
        server->handle("auth", [](const Json::Value& request) {
            Json::Value packet(Json::objectValue);
            packet["type"] = "auth_result";
            packet["aid"] = "aid-m";
            packet["to"]["pin"] = request["from"]["pin"];
            packet["body"]["waiterType"] = "kiv";
            Reply reply;
            reply.packets.push_back(packet);
            return reply;
        });
    }

    void securityType(const std::string& checkWay, const std::string& phone, int sequence = 5)
    {
        Json::Value body(Json::objectValue);
        body["success"] = true;
        body["needCheck"] = true;
        body["checkWay"] = checkWay;
        // A sequence of 0 stands for an answer without the field, not for one that holds 0.
        if (sequence != 0)
            body["requestSequence"] = sequence;
        body["phone"] = phone;
        server->answer("kiv_security_type_get", body);
    }

    // Starts the login; the phone check, when asked for, lands in phoneChecks.
    void startLogin(bool withPhoneCheck)
    {
        LoginModuleRef m = module();
        // The callbacks hold their own references to the answers. A late call then still has a
        // living target, even when the test has ended or result has been replaced.
        auto checks = phoneChecks;
        // Left empty, this tells the module that the user interface offers no phone step.
        login::LoginModule::PhoneCheckCallback phoneCheck;
        if (withPhoneCheck)
            phoneCheck = [checks](int type, unsigned int sequence, std::string phone) {
                checks->set(std::make_tuple(type, sequence, phone));
            };
        auto r = result;
        // The mixed case is deliberate input: the requests that follow are expected to carry
        // "merchant01".
        m->passwordLogin("Merchant01", "secret-1", 1, true, false, nullptr, phoneCheck,
                         [r](int code, std::string) { r->set(code); });
    }

    // Gives the code and message of the callback. When no answer comes in time the code is -10000,
    // which none of the expected values equals, so a timeout fails the comparison. In these tests
    // type 2 asks for a code to be sent and type 3 submits one.
    std::pair<int, std::string> phoneVerify(int type, const std::string& phone, const std::string& code)
    {
        auto answer = std::make_shared<Answer<std::pair<int, std::string>>>();
        module()->requestPhoneVerify(type, phone, code,
                                     [answer](int r, std::string message) { answer->set({r, message}); });
        return answer->wait() ? answer->value() : std::make_pair(-10000, std::string());
    }

    using LoginModuleRef = std::shared_ptr<login::LoginModule>;
    std::shared_ptr<Answer<std::tuple<int, unsigned int, std::string>>> phoneChecks =
        std::make_shared<Answer<std::tuple<int, unsigned int, std::string>>>();
    std::shared_ptr<Answer<int>> result = std::make_shared<Answer<int>>();
};

TEST_F(SecurityCheckTest, NoCheckNeeded)
{
    // No security type is scripted here, so the server's default answer applies and the login goes
    // through without a phone check.
    startLogin(true);
    ASSERT_TRUE(result->wait());
    EXPECT_EQ(1, result->value());
    const Json::Value asked = received("kiv_security_type_get").at(0)["body"];
    EXPECT_EQ("merchant01", asked["pin"].asString());
    EXPECT_EQ("device-1", asked["mac"].asString());
    EXPECT_EQ(0u, phoneChecks->count());
}

TEST_F(SecurityCheckTest, PassedPhoneCheckCompletesTheLogin)
{
    securityType("PHONE_CHECK", "138****0000");
    startLogin(true);
    ASSERT_TRUE(phoneChecks->wait());
    // PHONE_CHECK arrives as type 1, with the sequence and phone number taken from the server's
    // answer.
    EXPECT_EQ(std::make_tuple(1, 5u, std::string("138****0000")), phoneChecks->value());
    // The login is held open: neither success nor failure is reported while the check is pending.
    EXPECT_EQ(0u, result->count());

    EXPECT_EQ(1, phoneVerify(2, "138****0000", "").first);
    const Json::Value sent = received("seller_phone_verify").at(0)["body"];
    EXPECT_EQ("merchant01", sent["pin"].asString());
    EXPECT_EQ(2, sent["type"].asInt());
    // The caller never passes the sequence. The module remembers the 5 from the security type
    // answer and adds it itself.
    EXPECT_EQ(5u, sent["requestSequence"].asUInt());
    EXPECT_EQ("device-1", sent["mac"].asString());
    // Gives a login completed too early the time to show.
    testsupport::pumpFor(100);
    EXPECT_EQ(0u, result->count()); // a code was only sent

    // Only the accepted code releases the login, whose own callback then reports 1.
    EXPECT_EQ(1, phoneVerify(3, "138****0000", "123456").first);
    ASSERT_TRUE(result->wait());
    EXPECT_EQ(1, result->value());
}

TEST_F(SecurityCheckTest, RefusedCodeAnswersZero)
{
    securityType("CA_ALTERNATIVE", "139****1111", 0);
    // The refusal is a normal answer with "check" false, not a failed request, so its text reaches
    // the caller along with 0.
    Json::Value refused(Json::objectValue);
    refused["type"] = 3;
    refused["check"] = false;
    refused["msg"] = "wrong code";
    server->answer("seller_phone_verify", refused);
    startLogin(true);
    ASSERT_TRUE(phoneChecks->wait());
    // CA_ALTERNATIVE with a phone number is offered as a phone check too, but as type 4.
    EXPECT_EQ(4, std::get<0>(phoneChecks->value()));
    EXPECT_EQ(std::make_pair(0, std::string("wrong code")), phoneVerify(3, "139****1111", "000000"));
    // A sequence of 0 is left out.
    EXPECT_FALSE(received("seller_phone_verify").at(0)["body"].isMember("requestSequence"));
    testsupport::pumpFor(100);
    // A wrong code does not end the login; it goes on waiting.
    EXPECT_EQ(0u, result->count());
}

TEST_F(SecurityCheckTest, RequiredChecksThatCannotRun)
{
    const struct
    {
        const char* checkWay;
        const char* phone;
        bool phoneCallback;
    } cases[] = {
        {"PHONE_CHECK", "", true},            // no phone number
        {"PHONE_CHECK", "138****0000", false}, // no user-interface step
        {"CA_CHECK", "", true},               // no certificate step at all
        {"PHONE_ALTERNATIVE", "", true},
    };
    for (const auto& c : cases) {
        // Each case needs a new answer, since the old one still holds the value of the case before
        // and would satisfy the wait at once.
        result = std::make_shared<Answer<int>>();
        securityType(c.checkWay, c.phone);
        startLogin(c.phoneCallback);
        ASSERT_TRUE(result->wait()) << c.checkWay;
        EXPECT_EQ(-99, result->value()) << c.checkWay;
    }
    // Counted over all four cases, because the server's record is not cleared between them.
    EXPECT_EQ(2u, receivedCount("kiv_get_cert"));
}

TEST_F(SecurityCheckTest, FailedSecurityTypeRequest)
{
    server->fail("kiv_security_type_get", 500, "unavailable");
    startLogin(true);
    ASSERT_TRUE(result->wait());
    // A request that fails gives the same -99 as a check that cannot run: without knowing the
    // security type, the login is not let through. The connection is closed as well.
    EXPECT_EQ(-99, result->value());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return server->connectionCount() == 0; }));
}

TEST_F(SecurityCheckTest, CertificateCheckAnswer)
{
    securityType("PHONE_CHECK", "138****0000");
    startLogin(true);
    ASSERT_TRUE(phoneChecks->wait());
    // The signature is the only part that varies, so one login can be tried first with a refused
    // and then with an accepted one.
    auto check = [&](const std::string& signedData) {
        return answerOf([&](std::function<void(int)> cb) {
            module()->requestKivCheckCert("origin", signedData, "serial-1", cb);
        });
    };
    EXPECT_EQ(0, check("")); // the stand-in refuses an unsigned one
    const Json::Value sent = received("kiv_check_cert").at(0)["body"];
    EXPECT_EQ("origin", sent["oriToSign"].asString());
    EXPECT_EQ("serial-1", sent["serialNumber"].asString());
    EXPECT_EQ(5u, sent["requestSequence"].asUInt());
    EXPECT_EQ(0u, result->count());
    // The refusal before left the login open, so a second try can still complete it. The
    // certificate answer releases a login that was waiting for a phone check.
    EXPECT_EQ(1, check("signed"));
    ASSERT_TRUE(result->wait());
    EXPECT_EQ(1, result->value());
}

} // namespace
