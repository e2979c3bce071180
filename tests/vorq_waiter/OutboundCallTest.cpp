// Outbound calls against the stand-in on 127.0.0.1: the card check and card sent
// through the gateway for the logged-in agent, the recharge address, and the call and
// customer-data services, which take the agent's aid and so are reached over HTTPS only.
#include "NetworkTestSupport.h"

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
