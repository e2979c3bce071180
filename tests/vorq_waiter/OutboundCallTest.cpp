// Outbound calls against the stand-in on 127.0.0.1: the card check and card sent
// through the gateway for the logged-in agent, the recharge address, and the call and
// customer-data services, which take the agent's aid and so are reached over HTTPS only.
#include "NetworkTestSupport.h"

#include "common/StandIn.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/NetworkConfig.h"
#include "vorq_network/TCPClient.h"
#include "vorq_waiter/inner/OCProcessor.h"

using waiter::OCHttp;
using waiter::OCProcessor;
using waiter::OCServiceUrls;
using waitertest::json;
using waitertest::scriptOf;
using waitertest::Texts;
using waitertest::textInto;
using waitertest::WaiterNetworkTest;

namespace {

class OutboundCallTest : public WaiterNetworkTest
{
protected:
    OCServiceUrls plainUrls() const { return {server->httpBase() + "/api.do", server->httpBase()}; }

    static OCHttp::ReplyCallback replyInto(const std::shared_ptr<Texts>& results)
    {
        return [results](int code, const std::string& msg, const Json::Value& body) {
            results->add(waitertest::where() + " " + std::to_string(code) + " " + msg + " " + waitertest::shown(body));
        };
    }
    static OCHttp::RechargeCallback rechargeInto(const std::shared_ptr<Texts>& results)
    {
        return [results](int code, const std::string& message, const std::string& url) {
            results->add(std::to_string(code) + " " + message + " " + url);
        };
    }
};

// The two services on a stand-in of their own that speaks HTTPS, its CA configured;
// the gateway stays on the plain one.
class OutboundCallHttpsTest : public OutboundCallTest
{
protected:
    void SetUp() override
    {
        OutboundCallTest::SetUp();
        devserver::Options options;
        options.https = true;
        secure = std::make_unique<devserver::DevServer>(options);
        ASSERT_TRUE(secure->start());
        NetworkConfig config = testsupport::useStandIn(*server);
        config.sslCaCertificates = secure->tlsCertificatePem();
        HttpClient::configNetwork(config);
    }
    void TearDown() override
    {
        if (server)
            testsupport::useStandIn(*server);
        OutboundCallTest::TearDown();
        secure.reset();
    }

    OCServiceUrls secureUrls() const { return {secure->httpBase() + "/api.do", secure->httpBase()}; }
    static OCHttp::AccountsCallback accountsInto(const std::shared_ptr<Texts>& results)
    {
        return [results](int code, const std::string& msg, std::vector<waiter::OCAccount>& accounts) {
            std::string text = waitertest::where() + " " + std::to_string(code) + " " + msg;
            for (const waiter::OCAccount& a : accounts)
                text += " " + a.accountId + ":" + std::to_string(a.callType) + ":" + std::to_string(a.balance);
            results->add(text);
        };
    }

    std::unique_ptr<devserver::DevServer> secure;
};

Json::Value refusal(const char* code, const char* msg)
{
    Json::Value answer(Json::objectValue);
    answer["code"] = code;
    answer["msg"] = msg;
    return answer;
}

} // namespace

TEST_F(OutboundCallTest, TheCardIsCheckedForTheLoggedInAgentWithTheGatewayMembers)
{
    auto oc = std::make_shared<OCProcessor>(queue, client, plainUrls());
    auto checks = std::make_shared<Texts>();
    // The page names another agent; the card asks for the one logged in.
    oc->dialTelBeforeCardCheck("buyer1", "someone-else",
                               [checks](int code, int cardState, const std::string& customer, const std::string& msg) {
                                   checks->add(std::to_string(code) + " " + std::to_string(cardState) + " " + customer
                                               + " " + msg);
                               });
    ASSERT_TRUE(checks->waitFor(1));
    EXPECT_EQ(checks->at(0), "226001 1 buyer1 checked");
    const Json::Value sent = gatewayBodies("imCardCheck").front();
    EXPECT_EQ(sent["waiter"], "waiter");
    EXPECT_EQ(sent["aid"], "aid-1");
    EXPECT_EQ(sent["cardType"], "tallo.call.ask.customer");

    // A refusal still reports what the body says, null giving 0 and "".
    scriptGateway(scriptOf("imCardCheck", json(R"({"code":"226500","msg":"busy","body":{"cardState":3}})")));
    oc->dialTelBeforeCardCheck("buyer1", "waiter",
                               [checks](int code, int cardState, const std::string& customer, const std::string& msg) {
                                   checks->add(std::to_string(code) + " " + std::to_string(cardState) + " " + customer
                                               + " " + msg);
                               });
    ASSERT_TRUE(checks->waitFor(2));
    EXPECT_EQ(checks->at(1), "226500 3  busy");
}

TEST_F(OutboundCallTest, TheCardIsSentOnlyForALoggedInAgentAndEveryRequestAnswers)
{
    auto results = std::make_shared<Texts>();
    auto oc = std::make_shared<OCProcessor>(queue, client, plainUrls());
    oc->dialTelSendCard("buyer1", "waiter", replyInto(results));
    ASSERT_TRUE(results->waitFor(1));
    EXPECT_EQ(results->at(0), "queue 226001 card sent {}");

    auto loggedOut = std::make_shared<OCProcessor>(queue, std::make_shared<TCPClient>(), plainUrls());
    loggedOut->dialTelSendCard("buyer1", "waiter", replyInto(results));
    loggedOut->dialTelBeforeCardCheck("buyer1", "waiter", [results](int code, int, const std::string&,
                                                                     const std::string&) {
        results->add(std::to_string(code));
    });
    auto recharge = std::make_shared<Texts>();
    loggedOut->queryRechargeUrl("10001", 2, rechargeInto(recharge));
    // Refused on the calling thread, before the call returns.
    EXPECT_EQ(recharge->size(), 1u);
    ASSERT_TRUE(results->waitFor(3));
    EXPECT_EQ(results->at(1), "queue -1001  null");
    EXPECT_EQ(results->at(2), "-1001");
    EXPECT_EQ(recharge->at(0), "-1001  ");
    EXPECT_EQ(gatewayBodies("imCardSend").size(), 1u);
}

TEST_F(OutboundCallTest, TheRechargeAddressComesWithTheGatewaysMessageForItsKnownCodes)
{
    auto oc = std::make_shared<OCProcessor>(queue, client, plainUrls());
    struct Case
    {
        const char* name;
        Json::Value answer; // null: the stand-in's own
        std::string expected;
    } cases[] = {
        {"the address", Json::Value(), "1  https://recharge.standin/10001?callType=2"},
        {"1006 with its message", refusal("1006", "no balance"), "-1 no balance "},
        {"1008 without", refusal("1008", "secret"), "-1  "},
        {"success without url", json(R"({"code":"0","data":{}})"), "-1  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scriptGateway(c.answer.isNull() ? Json::Value(Json::objectValue) : scriptOf("queryCallRechargeUrl", c.answer));
        auto got = std::make_shared<Texts>();
        oc->queryRechargeUrl("10001", 2, rechargeInto(got));
        ASSERT_TRUE(got->waitFor(1));
        EXPECT_EQ(got->at(0), c.expected);
    }
    const Json::Value sent = gatewayBodies("queryCallRechargeUrl").front();
    EXPECT_EQ(sent["callType"], 2);
    EXPECT_EQ(sent["venderId"], "10001");
    EXPECT_EQ(sent["pin"], "waiter");
}

TEST_F(OutboundCallTest, ServicesNotReachedOverHttpsAreNeverSentTheAid)
{
    auto oc = std::make_shared<OCProcessor>(queue, client, plainUrls());
    auto results = std::make_shared<Texts>();
    oc->startTelCall("", "13800000000", "A1", textInto(results));
    oc->querySmsTemplates(textInto(results));
    oc->queryCustomerCallablePhone("", "buyer1", textInto(results));
    oc->queryCustomerOrder("", "buyer1", textInto(results));
    oc->cancleTelCall("M-1", "A1", replyInto(results));
    oc->queryAccountList("10001", 1, [results](int code, const std::string&, std::vector<waiter::OCAccount>& a) {
        results->add(std::to_string(code) + " " + std::to_string(a.size()));
    });
    ASSERT_TRUE(results->waitFor(6));
    EXPECT_EQ(results->all(), (std::vector<std::string>{"queue -1 ", "queue -1 ", "queue -1 ", "queue -1 ",
                                                        "queue -1  null", "-1 0"}));
    EXPECT_TRUE(server->httpRequests().empty());
}

TEST_F(OutboundCallTest, AnAnswerArrivingAfterTheProcessorWentReachesNobody)
{
    Json::Value held(Json::objectValue);
    held["hold"] = "late";
    Json::Value answers(Json::objectValue);
    answers["imCardSend"] = held;
    scriptGateway(answers);
    auto oc = std::make_shared<OCProcessor>(queue, client, plainUrls());
    auto late = std::make_shared<Texts>();
    oc->dialTelSendCard("buyer1", "waiter", replyInto(late));
    ASSERT_TRUE(server->waitUntil([&] { return server->httpRequests().size() == 1; }));
    oc.reset();
    server->release("late");
    settle();
    auto after = std::make_shared<Texts>();
    auto other = std::make_shared<OCProcessor>(queue, client, plainUrls());
    scriptGateway();
    other->dialTelSendCard("buyer1", "waiter", replyInto(after));
    ASSERT_TRUE(after->waitFor(1));
    flushQueue();
    EXPECT_EQ(late->size(), 0u);
}

// Every call-service action answers over HTTPS; the stand-in accepts only forms that
// carry the agent's identity, and the aid went nowhere else.
TEST_F(OutboundCallHttpsTest, TheCallServiceAnswersEachActionOverHttps)
{
    auto oc = std::make_shared<OCProcessor>(queue, client, secureUrls());
    auto results = std::make_shared<Texts>();
    oc->startTelCall("O1", "13800000000", "A1", textInto(results));
    ASSERT_TRUE(results->waitFor(1));
    oc->querySmsTemplates(textInto(results));
    ASSERT_TRUE(results->waitFor(2));
    oc->sendSmsMessage("13800000000", "O1", "T1", "on its way", "A1", replyInto(results));
    ASSERT_TRUE(results->waitFor(3));
    oc->cancleTelCall("M-1", "A1", replyInto(results));
    ASSERT_TRUE(results->waitFor(4));
    oc->queryAccountList("10001", 1, accountsInto(results));
    ASSERT_TRUE(results->waitFor(5));
    EXPECT_EQ(results->all(), (std::vector<std::string>{
                                  "queue 226001 M-1",
                                  R"(queue 226001 [{"content":"\u60a8\u7684\u8ba2\u5355\u5df2\u53d1\u51fa\uff0c\u8bf7\u6ce8\u610f\u67e5\u6536","id":101,"title":"\u53d1\u8d27\u901a\u77e5"}])",
                                  "queue 226001 sent {}",
                                  "queue 226001 cancelled {}",
                                  // The campaign line (callType 2) first; the other type left out.
                                  "queue 226001 ok B1:2:20 A1:1:1280",
                              }));
    const std::vector<devserver::HttpExchange> requests = secure->httpRequests();
    ASSERT_EQ(requests.size(), 5u);
    for (const devserver::HttpExchange& request : requests) {
        EXPECT_EQ(request.path, "/api.do");
        EXPECT_NE(request.body.find("token=aid-1"), std::string::npos) << request.body;
    }
    for (const devserver::HttpExchange& request : server->httpRequests())
        EXPECT_EQ(request.body.find("aid-1"), std::string::npos) << request.path;
}

// The accepted code counts as a number or as text; the accounts of callType 2 come
// first, the later before the earlier, and those missing their business keys or id
// are dropped.
TEST_F(OutboundCallHttpsTest, AccountListsInTheOrderTheyAreOffered)
{
    const Json::Value accounts = json(R"([
        {"type":1,"accountId":"X1","callType":1,"balance":1},
        {"type":1,"accountId":"B1","callType":2,"bizType":"outbound","bizKey":"k1","balance":2},
        {"type":1,"accountId":"B2","callType":2,"bizType":"outbound","balance":3},
        {"type":1,"accountId":"B3","callType":2,"bizType":"outbound","bizKey":"k3","balance":18446744073709551615},
        {"type":1,"callType":1,"balance":5},
        {"type":1,"accountId":"X2","callType":1,"balance":6}])");
    auto oc = std::make_shared<OCProcessor>(queue, client, secureUrls());
    struct Case
    {
        const char* name;
        Json::Value code;
        std::string expected;
    } cases[] = {
        {"number", Json::Value(226001), "queue 226001 ok B3:2:18446744073709551615 B1:2:2 X1:1:1 X2:1:6"},
        {"text", Json::Value("226001"), "queue 226001 ok B3:2:18446744073709551615 B1:2:2 X1:1:1 X2:1:6"},
        {"another code", Json::Value(226500), "queue 226500 ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json::Value answer(Json::objectValue);
        answer["code"] = c.code;
        answer["msg"] = "ok";
        answer["body"] = accounts;
        scriptGateway(scriptOf("call:accountInfoList", answer), secure.get());
        auto got = std::make_shared<Texts>();
        oc->queryAccountList("10001", 1, accountsInto(got));
        ASSERT_TRUE(got->waitFor(1));
        EXPECT_EQ(got->at(0), c.expected);
    }
}

// The customer-data service's phones and orders over HTTPS, with the agent's aid; an
// answer the lists cannot be read from gives -1.
TEST_F(OutboundCallHttpsTest, TheCustomerDataServiceAnswersPhonesAndOrders)
{
    auto oc = std::make_shared<OCProcessor>(queue, client, secureUrls());
    auto results = std::make_shared<Texts>();
    oc->queryCustomerCallablePhone("page text", "Buyer1", textInto(results));
    ASSERT_TRUE(results->waitFor(1));
    oc->queryCustomerOrder("page text", "buyer1", textInto(results));
    ASSERT_TRUE(results->waitFor(2));
    EXPECT_EQ(results->at(0), "queue 1 [{\"customer\":\"buyer1\",\"phone\":\"13800000001\",\"type\":0}]");
    EXPECT_EQ(results->at(1), "queue 1 [{\"customer\":\"buyer1\",\"orderId\":\"O1\",\"phone\":\"13900000002\",\"type\":1},"
                              "{\"customer\":\"named-customer\",\"orderId\":\"O2\",\"phone\":\"\",\"type\":1}]");
    for (const devserver::HttpExchange& request : secure->httpRequests())
        EXPECT_NE(request.body.find("aid=aid-1"), std::string::npos) << request.path;

    struct Case
    {
        const char* name;
        const char* path;
        Json::Value answer;
        int status;
        std::string expected;
    } cases[] = {
        {"no orders", "/order/so.action", json("[]"), 200, "queue 1 []"},
        {"orders not a list", "/order/so.action", json(R"({"orderId":"O1"})"), 200, "queue -1 "},
        {"a user without pin", "/customer/userinfo.action", json(R"({"mobile":"1"})"), 200, "queue 1 "},
        {"refused", "/customer/userinfo.action", json(R"("busy")"), 503, "queue -1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scriptGateway(scriptOf(c.path, c.answer, c.status), secure.get());
        auto got = std::make_shared<Texts>();
        if (std::string(c.path) == "/order/so.action")
            oc->queryCustomerOrder("", "buyer1", textInto(got));
        else
            oc->queryCustomerCallablePhone("", "buyer1", textInto(got));
        ASSERT_TRUE(got->waitFor(1));
        EXPECT_EQ(got->at(0), c.expected);
    }
}
