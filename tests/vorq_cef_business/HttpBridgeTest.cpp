// Gateway calls of pages: checks in order, the families' parameters, the answers and
// what the log keeps of them.
#include "BridgeFixture.h"

#include "agent/AgentKit.h"
#include "vorq_core/CoreConfig.h"

#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/NetworkService.h"
#include "vorq_core/VORQCore.h"

using namespace bridgetest;
using devserver::HttpAnswer;
using devserver::HttpExchange;

namespace {

class HttpBridgeTest : public BridgeTest
{
protected:
    Json::Value http(const Json::Value& message)
    {
        const std::size_t before = page.calls("onHttpResponse").size();
        call("httpRequest", page, message);
        return awaitCall(page, "onHttpResponse", before + 1);
    }
    Json::Value lastBody(const std::string& api)
    {
        const auto bodies = testsupport::gatewayBodies(*server, api);
        return bodies.empty() ? Json::Value() : bodies.back();
    }
};

} // namespace

TEST_F(HttpBridgeTest, ChecksComeInOrderAndProfilesPickTheEntry)
{
    EXPECT_EQ(http(parse(R"({"reqId":1,"profile":"other"})"))["errMsg"], "invalid request: empty api");
    const Json::Value profile = http(parse(R"({"reqId":2,"api":"f","profile":"other"})"));
    EXPECT_EQ(profile["code"], -1);
    EXPECT_EQ(profile["errMsg"], "invalid http profile");
    EXPECT_TRUE(profile["body"].isObject() && profile["body"].empty());

    std::vector<std::string> appids;
    server->handleFunction("echoApi", [&appids](const Json::Value& body, const HttpExchange& exchange) {
        auto found = exchange.form.find("appid");
        appids.push_back(found == exchange.form.end() ? "" : found->second);
        Json::Value answer(Json::objectValue);
        answer["code"] = "0";
        answer["data"] = object({{"seen", body["x"]}});
        return HttpAnswer::json(answer);
    });
    const Json::Value plain = http(parse(R"({"reqId":3,"api":"echoApi","data":{"x":5}})"));
    EXPECT_EQ(plain["reqId"], 3);
    EXPECT_EQ(plain["code"], 0);
    EXPECT_EQ(plain["body"]["data"]["seen"], 5);
    http(parse(R"({"reqId":4,"api":"echoApi","profile":"pc_tallo_workbench_app"})"));
    ASSERT_EQ(appids.size(), 2u);
    EXPECT_NE(appids[0], appids[1]);
    EXPECT_EQ(appids[0], "pc_tallo_workbench");
    EXPECT_EQ(appids[1], "pc_tallo_workbench_app");
    // The agent's authentication goes with the call.
    EXPECT_FALSE(JSONUtils::optString("aid", lastBody("echoApi")).empty());
}

TEST_F(HttpBridgeTest, FamiliesAdjustTheirParameters)
{
    server->answerFunction("imCardSend", Json::Value(Json::objectValue));
    server->answerFunction("updateEmoji", Json::Value(Json::objectValue));
    server->answerFunction("withDevice", Json::Value(Json::objectValue));

    http(parse(R"({"api":"imCardSend","data":{"k":1}})"));
    Json::Value card = lastBody("imCardSend");
    for (const char* key : {"clientType", "appId", "pin", "aid"})
        EXPECT_FALSE(card.isMember(key)) << key;
    EXPECT_EQ(card["k"], 1);

    // Inside "talloAuthUUid" the card family gets the saved values, never nulls.
    http(parse(R"({"api":"imCardSend","data":{"talloAuthUUid":{"keep":true}}})"));
    card = lastBody("imCardSend");
    const Json::Value& auth = card["talloAuthUUid"];
    EXPECT_EQ(auth["keep"], true);
    for (const char* key : {"client", "appId", "pin", "aid"})
        EXPECT_TRUE(auth[key].isString() && !auth[key].asString().empty()) << key;
    EXPECT_EQ(auth["pin"], "agent01");
    EXPECT_FALSE(card.isMember("aid"));

    http(parse(R"({"api":"updateEmoji","data":{"g":2}})"));
    const Json::Value emoji = lastBody("updateEmoji");
    EXPECT_FALSE(emoji.isMember("aid"));
    EXPECT_TRUE(emoji.isMember("pin"));
    EXPECT_EQ(emoji["g"], 2);

    http(parse(R"({"api":"withDevice","data":{"cid":"page's own"}})"));
    const std::string device = VORQCore::shareInstance()->networkService()->deviceID();
    ASSERT_FALSE(device.empty());
    EXPECT_EQ(lastBody("withDevice")["cid"], device);
}

TEST_F(HttpBridgeTest, AnswersByKind)
{
    server->handleFunction("getEmojiGroupList", [](const Json::Value&, const HttpExchange&) {
        return HttpAnswer::json(object({{"code", "7"}, {"own", "error inside"}}));
    });
    server->handleFunction("zavedBody", [](const Json::Value&, const HttpExchange&) {
        return HttpAnswer::json(object({{"code", "0"}, {"body", object({{"b", 1}})}, {"data", 2}}));
    });
    server->handleFunction("rawObject", [](const Json::Value&, const HttpExchange&) {
        return HttpAnswer::json(object({{"code", "1"}, {"r", 3}}));
    });
    server->handleFunction("withSubCode", [](const Json::Value&, const HttpExchange&) {
        return HttpAnswer::json(object({{"code", "1"}, {"subCode", "9"}}));
    });
    server->handleFunction("broken", [](const Json::Value&, const HttpExchange&) {
        return HttpAnswer::text("server fell over", 500);
    });

    const Json::Value emoji = http(parse(R"({"reqId":1,"api":"getEmojiGroupList"})"));
    EXPECT_EQ(emoji["code"], 0);
    EXPECT_EQ(emoji["body"]["own"], "error inside"); // passed through untouched

    const Json::Value zaved = http(parse(R"({"reqId":2,"api":"zavedBody"})"));
    EXPECT_EQ(zaved["code"], 0);
    EXPECT_EQ(zaved["body"]["b"], 1);
    EXPECT_EQ(zaved["body"]["data"], 2);

    EXPECT_EQ(http(parse(R"({"reqId":3,"api":"rawObject"})"))["body"]["r"], 3);

    const Json::Value sub = http(parse(R"({"reqId":4,"api":"withSubCode"})"));
    EXPECT_EQ(sub["code"], -1);
    EXPECT_TRUE(sub["body"].isObject() && sub["body"].empty());

    const Json::Value failed = http(parse(R"({"reqId":5,"api":"broken"})"));
    EXPECT_EQ(failed["code"], 2); // the transport's HTTP error
    EXPECT_FALSE(failed["errMsg"].asString().empty());
}

TEST_F(HttpBridgeTest, SoaCallsPostTheirFormAndTheLogKeepsNoSecret)
{
    auto received = std::make_shared<std::vector<HttpExchange>>();
    server->route("POST", "/request.do", [received](const HttpExchange& exchange) {
        received->push_back(exchange);
        return HttpAnswer::json(object({{"code", "0"}, {"data", "soa"}}));
    });
    const Json::Value answer = http(parse(
        R"({"reqId":8,"api":"talloSoaRequest","data":{"ptype":"p1","pid":"9","storeId":"","siteId":"s",
            "uniformBizInfo":{"u":1},"talloAuthUUid":{"x":1}}})"));
    EXPECT_EQ(answer["code"], 0);
    EXPECT_EQ(answer["body"]["data"], "soa");
    const std::vector<HttpExchange> posts = *received;
    ASSERT_EQ(posts.size(), 1u);
    const auto& form = posts[0].form;
    EXPECT_EQ(posts[0].headers.at("content-type"), "application/x-www-form-urlencoded;charset=utf-8");
    EXPECT_EQ(form.at("ptype"), "p1");
    EXPECT_EQ(form.at("pid"), "9");
    EXPECT_EQ(form.at("_pin_"), "agent01");
    EXPECT_FALSE(form.at("_token_").empty());
    EXPECT_EQ(form.count("storeId"), 0u);
    EXPECT_EQ(form.at("siteId"), "s");
    EXPECT_EQ(form.at("uniformBizInfo"), R"({"u":1})");
    EXPECT_EQ(form.count("aid"), 0u);

    const std::string text = log->text();
    EXPECT_NE(text.find("[httpbridge] post api=talloSoaRequest"), std::string::npos);
    EXPECT_EQ(text.find(form.at("_token_")), std::string::npos);
    EXPECT_EQ(text.find("\"aid\":\"" + form.at("_token_")), std::string::npos);
}

TEST_F(HttpBridgeTest, TheSoaServiceAnswersItsCall)
{
    const Json::Value answer = http(parse(R"({"reqId":1,"api":"talloSoaRequest","data":{"ptype":"p2","pid":"7"}})"));
    EXPECT_EQ(answer["code"], 0);
    EXPECT_EQ(answer["body"]["data"]["ptype"], "p2");
    EXPECT_EQ(answer["body"]["data"]["pid"], "7");
}
