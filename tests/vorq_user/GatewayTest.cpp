// The user network's gateway requests against the stand-in: the customer
// applications' business information and the jump verification.
#include "UserTestSupport.h"

#include "common/ParsedJson.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_business/user/inner/UserNetwork.h"
#include "vorq_network/TCPClient.h"

using user::UserNetwork;
using usertest::Inbox;
using usertest::UserNetworkTest;

using testsupport::parsed;

namespace {

// "<code>:<message>", and whether it came on the main thread.
UserNetwork::ResultCallback verdictInto(const std::shared_ptr<Inbox<std::string>>& verdicts)
{
    // The inbox is captured as a shared_ptr, so an answer that arrives late still has a place to
    // go, even when the test body has let go of its own copy.
    return [verdicts](int code, std::string message) {
        // The suffix appears only off the main thread. Comparing with a plain "1:" therefore
        // checks the code, the message and the thread in one go.
        verdicts->add(std::to_string(code) + ":" + message + (MainQueue::isMainThread() ? "" : " (not on main)"));
    };
}

} // namespace

TEST_F(UserNetworkTest, AJumpGoesAheadOnlyWhenTheGatewaySaysSo)
{
    // "refused" has a message and "quiet" has none, so the same -4 is seen with and without text.
    // "fine" is left out of the script and is let through.
    script(parsed(R"({"jumps": {"refused": {"success": false, "msg": "Blocked"}, "quiet": {"success": false}}})"));
    auto bodies = std::make_shared<Inbox<Json::Value>>();
    struct Case
    {
        const char* toPin;
        const char* data;
        const char* verdict;
    };
    const Case cases[] = {
        {"fine", R"({"source": "order", "orderId": 7})", "1:"},
        {"refused", R"({"source": "order"})", "-4:Blocked"},
        {"quiet", R"({"source": "order"})", "-4:"},
        // Without its source the jump cannot be checked, and does not go ahead.
        {"fine", "{}", "-1:"},
        {"fine", "", "-1:"},
        {"fine", "not json", "-1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.toPin) + " " + c.data);
        // A fresh inbox for each case keeps waitFor(1) and at(0) about this case alone.
        auto verdicts = std::make_shared<Inbox<std::string>>();
        network->p2pJumpVerification("v-1", "im.customer", c.toPin, c.data, verdictInto(verdicts));
        ASSERT_TRUE(verdicts->waitFor(1));
        EXPECT_EQ(c.verdict, verdicts->at(0));
    }
    // Six cases ran, but only the three with a source may reach the gateway. A count of 6 would
    // mean that data without a source was sent as well.
    EXPECT_EQ(3, server->gatewayCalls("unimessage_checkAuditRejectErpLegality"));

    // This handler takes the place of the scripted answers from here on. It keeps the body before
    // it answers, so once the verdict is in, bodies->at(0) is there to read.
    server->handleFunction("unimessage_checkAuditRejectErpLegality",
                           [bodies](const Json::Value& body, const devserver::HttpExchange&) {
                               bodies->add(body);
                               return devserver::HttpAnswer::json(parsed(R"({"code": "0", "data": "yes"})"));
                           });
    // This inbox serves the remaining three calls, which is why the indexes below go on from 0 to
    // 2.
    auto verdicts = std::make_shared<Inbox<std::string>>();
    network->p2pJumpVerification("v-1", "im.customer", "Buyer", R"({"source": "order", "orderId": 7})",
                                 verdictInto(verdicts));
    ASSERT_TRUE(verdicts->waitFor(1));
    EXPECT_EQ("0:", verdicts->at(0)) << "an answer without its verdict lets nothing through";
    const Json::Value body = bodies->at(0);
    EXPECT_EQ("v-1", body["venderId"].asString());
    EXPECT_EQ("im.customer", body["toApp"].asString());
    EXPECT_EQ("Buyer", body["toPin"].asString());
    ASSERT_TRUE(body["data"].isObject()) << "the data goes as an object, not as its text";
    EXPECT_EQ(7, body["data"]["orderId"].asInt());

    // A reply that is an HTTP error and not JSON gets its own code, -3, apart from the -4 of a
    // refusal and the 0 of an answer without a verdict.
    server->handleFunction("unimessage_checkAuditRejectErpLegality", [](const Json::Value&, const devserver::HttpExchange&) {
        return devserver::HttpAnswer::text("<html>gateway down</html>", 502);
    });
    network->p2pJumpVerification("v-1", "im.customer", "Buyer", R"({"source": "order"})", verdictInto(verdicts));
    ASSERT_TRUE(verdicts->waitFor(2));
    EXPECT_EQ("-3:", verdicts->at(1));

    // The client is new and was never connected or logged in, while queue and listener are the
    // fixture's own. The result is the same -1 as for data without a source.
    auto offline = std::make_shared<UserNetwork>(queue, std::make_shared<TCPClient>(), listener.get());
    offline->p2pJumpVerification("v-1", "im.customer", "Buyer", R"({"source": "order"})", verdictInto(verdicts));
    ASSERT_TRUE(verdicts->waitFor(3));
    EXPECT_EQ("-1:", verdicts->at(2)) << "nothing is sent before the login";
}

TEST_F(UserNetworkTest, TheCustomerApplicationsBusinessInformation)
{
    // The second application has no icon. It must still be listed, with an empty address:
    // "mall.customer=Mall=,".
    script(parsed(R"({"appInfos": [{"customerAppId": "shop.customer", "bizName": "Shop", "icon": "https://i/s.png"},
                                   {"customerAppId": "mall.customer", "bizName": "Mall"}]})"));
    auto answers = std::make_shared<Inbox<std::string>>();
    auto record = [answers](int code, std::string message, const std::vector<AppInfoModel>& infos) {
        std::string text = std::to_string(code) + ":" + message + ":";
        for (const AppInfoModel& info : infos)
            text += info.appID + "=" + info.bizName + "=" + info.url + ",";
        answers->add(text);
    };
    network->queryVenderBizInfo("v-1", record);
    ASSERT_TRUE(answers->waitFor(1));
    EXPECT_EQ("1::shop.customer=Shop=https://i/s.png,mall.customer=Mall=,", answers->at(0));

    // An answer without any application list is a failure, not an empty success: code -1, no
    // message and no entries, which record writes as "-1::".
    server->answerFunction("talloGetConfig4B", parsed("{}"));
    network->queryVenderBizInfo("v-1", record);
    ASSERT_TRUE(answers->waitFor(2));
    EXPECT_EQ("-1::", answers->at(1));

    auto offline = std::make_shared<UserNetwork>(queue, std::make_shared<TCPClient>(), listener.get());
    offline->queryVenderBizInfo("v-1", record);
    // There is no waitFor here on purpose: size() is read straight after the call, so an answer
    // that was merely queued would fail the test.
    ASSERT_EQ(3u, answers->size()) << "answered before the call returns";
    EXPECT_EQ("-1::", answers->at(2));
}
