// The gateway and assistant requests against the stand-in.
#include "ChatNetworkTestSupport.h"

#include "vorq_base/LogCapture.h"

#include "vorq_core/chat/ChatInfo.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatMessageResult.h"
#include "vorq_core/chat/ChatRoamingRequest.h"
#include "vorq_core/chat/TranslateModel.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"

#include <algorithm>

using chattest::ChatNetworkTest;
using chattest::Inbox;
using Result = std::shared_ptr<chat::ChatMessageResult>;

namespace {

std::string formValue(const devserver::HttpExchange& exchange, const std::string& key)
{
    auto it = exchange.form.find(key);
    return it == exchange.form.end() ? std::string("<absent>") : it->second;
}

std::vector<devserver::HttpExchange> requestsTo(devserver::DevServer& server, const std::string& path)
{
    std::vector<devserver::HttpExchange> out;
    for (const auto& exchange : server.httpRequests())
        if (exchange.path == path)
            out.push_back(exchange);
    return out;
}

} // namespace

TEST_F(ChatNetworkTest, RecommendReportKeepsTheCallersKeysAndAddsTheSession)
{
    Inbox<int> codes;
    Json::Value list(Json::arrayValue);
    network->aiRecommendOperate(customerSession(), list, codes.adder());
    ASSERT_EQ(1u, codes.size()); // at once
    EXPECT_EQ(-1, codes.at(0));

    Json::Value params(Json::objectValue);
    params["operation"] = "accept";
    params["agentId"] = "rec-9";
    network->aiRecommendOperate(customerSession(), params, codes.adder());
    ASSERT_TRUE(codes.waitFor(2));
    EXPECT_EQ(1, codes.at(1));
    const std::vector<Json::Value> bodies = gatewayBodies("reportOperation");
    ASSERT_EQ(1u, bodies.size());
    EXPECT_EQ("accept", bodies[0]["operation"].asString());
    EXPECT_EQ("rec-9", bodies[0]["agentId"].asString());
    EXPECT_EQ("waiter", bodies[0]["pin"].asString());
    EXPECT_EQ("v1", bodies[0]["venderId"].asString());
    EXPECT_EQ("im.customer", bodies[0]["cappId"].asString());
    EXPECT_EQ("cust1", bodies[0]["cpin"].asString());
}

TEST_F(ChatNetworkTest, NegativeServiceCheckSendsThePacketAsItWouldGo)
{
    Inbox<std::vector<std::string>> verdicts;
    auto record = [verdicts = verdicts.adder()](
                      bool negative, const std::string& reason, const std::string& title, const std::string& content) {
        verdicts({negative ? "negative" : "fine", reason, title, content});
    };
    network->checkNegativeService(textMessage("n-1", "NEGATIVE words"), customerSession(), true, record);
    ASSERT_TRUE(verdicts.waitFor(1));
    network->checkNegativeService(textMessage("n-2", "thank you"), customerSession(), false, record);
    ASSERT_TRUE(verdicts.waitFor(2));
    EXPECT_EQ((std::vector<std::string>{"negative", "impolite", "请注意用语", "这条回复可能引起客户不满。"}),
              verdicts.at(0));
    EXPECT_EQ((std::vector<std::string>{"fine", "", "", ""}), verdicts.at(1));
    const std::vector<Json::Value> bodies = gatewayBodies("talloFlowEngineHttpExecute2");
    ASSERT_EQ(2u, bodies.size());
    EXPECT_EQ("NegativeServicePreCheck", bodies[0]["sceneId"].asString());
    EXPECT_EQ("n-1", bodies[0]["requestId"].asString());
    EXPECT_EQ("sid-1", bodies[0]["params"]["sid"].asString());
    const Json::Value& msg = bodies[0]["params"]["msg"];
    EXPECT_EQ("chat_message", msg["type"].asString());
    EXPECT_EQ("cust1", msg["to"]["pin"].asString());
    EXPECT_EQ("o2o", msg["body"]["chatinfo"]["askType"].asString());
    EXPECT_FALSE(bodies[1]["params"]["msg"]["body"].isMember("chatinfo"));
    EXPECT_TRUE(sent("chat_message").empty()); // only checked, not sent

    LogCapture log(log4cplus::ERROR_LOG_LEVEL);
    networkWithoutClient()->checkNegativeService(textMessage("n-3", "x"), customerSession(), false, record);
    ASSERT_EQ(3u, verdicts.size());
    EXPECT_EQ((std::vector<std::string>{"fine", "", "", ""}), verdicts.at(2));
    EXPECT_EQ(1, testsupport::countOf(log.text(), "tcp client is nullptr"));
}

TEST_F(ChatNetworkTest, HistoryAndQuotedMessagesComeFromTheServer)
{
    Inbox<Result> acks;
    for (int i = 0; i < 3; ++i)
        network->sendChatMessage(customerSession(), textMessage("h-" + std::to_string(i), "line " + std::to_string(i)),
                                 false, acks.adder());
    ASSERT_TRUE(acks.waitFor(3));

    Inbox<int> codes;
    std::vector<std::string> ids;
    bool empty = true;
    network->queryHistoryMessages(customerRequest(), [&](int code, bool e, std::vector<chat::ChatMessageModel>& m) {
        empty = e;
        for (const auto& message : m)
            ids.push_back(message.msgID + "/" + message.content);
        codes.add(code);
    });
    ASSERT_TRUE(codes.waitFor(1));
    EXPECT_EQ(0, codes.at(0));
    EXPECT_FALSE(empty);
    EXPECT_EQ((std::vector<std::string>{"h-0/line 0", "h-1/line 1", "h-2/line 2"}), ids);
    EXPECT_EQ((std::vector<std::string>{"roaming:0:0"}), delegate.points.all());
    const Json::Value body = gatewayBodies("queryLastLogs").at(0);
    EXPECT_EQ("1.0.0", body["terminal"]["version"].asString());
    EXPECT_EQ("waiter", body["uid"]["pin"].asString());
    EXPECT_EQ(1, body["reverse"].asInt());
    EXPECT_EQ(25, body["num"].asInt());

    Json::Value filters(Json::arrayValue);
    filters.append(Json::Value(Json::objectValue));
    filters[0]["mid"] = static_cast<Json::UInt64>(acks.at(1)->mid);
    std::vector<std::string> quoted;
    network->queryQuoteMessages(customerRequest(), filters, [&](int code, std::vector<chat::ChatMessageModel>& m) {
        for (const auto& message : m)
            quoted.push_back(message.msgID);
        codes.add(code);
    });
    ASSERT_TRUE(codes.waitFor(2));
    EXPECT_EQ(1, codes.at(1));
    EXPECT_EQ((std::vector<std::string>{"h-1"}), quoted);
}

TEST_F(ChatNetworkTest, TranslationsAndAssistState)
{
    Inbox<std::pair<int, chat::TranslateModel>> translations;
    auto add = [translations = translations.adder()](int code, chat::TranslateModel model) {
        translations({code, model});
    };
    chat::TranslateModel model;
    model.msgID = "t-1";
    model.lang = "en_US";
    chat::ChatMessageModel message = textMessage("t-1", "你好");
    message.extraStr1 = "zh_CN";
    network->translateMessage(customerSession(), message, model, add);
    ASSERT_TRUE(translations.waitFor(1));
    network->queryTranslateMessage(customerSession(), model, add);
    ASSERT_TRUE(translations.waitFor(2));
    chat::ChatMessageModel silent = textMessage("t-2", "");
    network->translateMessage(customerSession(), silent, model, add);
    ASSERT_TRUE(translations.waitFor(3));
    EXPECT_EQ(1, translations.at(0).first);
    EXPECT_EQ(2, translations.at(0).second.state);
    EXPECT_EQ("en_US: 你好", translations.at(0).second.content);
    EXPECT_EQ(0u, translations.at(0).second.timestamp); // only a stored translation is stamped
    EXPECT_EQ(1, translations.at(1).first);
    EXPECT_EQ("translated t-1", translations.at(1).second.content);
    EXPECT_GT(translations.at(1).second.timestamp, 0u);
    EXPECT_EQ(-1, translations.at(2).first);
    EXPECT_EQ(3, translations.at(2).second.state);
    const Json::Value asked = gatewayBodies("talloInterNalTranslation").at(0);
    EXPECT_EQ("zh_CN", asked["sourceLang"].asString());
    EXPECT_EQ("waiter", asked["from"]["pin"].asString());

    Inbox<std::vector<u64>> states;
    network->queryVenderAssistMode(customerSession(), [states = states.adder()](int code, int mode, u64 t) {
        states({static_cast<u64>(code), static_cast<u64>(mode), t > 0 ? 1u : 0u});
    });
    ASSERT_TRUE(states.waitFor(1));
    network->queryVenderAssistInfo([states = states.adder()](int code, bool show) {
        states({static_cast<u64>(code), show ? 1u : 0u});
    });
    ASSERT_TRUE(states.waitFor(2));
    EXPECT_EQ((std::vector<u64>{1, 1, 1}), states.at(0));
    EXPECT_EQ((std::vector<u64>{1, 1}), states.at(1));
}

TEST_F(ChatNetworkTest, PluginMessageOnlyUnderAllowedFunctionsAndOnTheMainThread)
{
    server->answerFunction("pluginSendMessage", Json::Value(Json::objectValue));
    server->answerFunction("deleteAllSessions", Json::Value(Json::objectValue));
    auto session = std::make_shared<chat::LocalSessionModel>(customerSession());
    Inbox<int> codes;
    bool onMain = true;
    auto record = [&](int code, const std::string& text) {
        onMain = onMain && MainQueue::isMainThread();
        EXPECT_EQ("", text);
        codes.add(code);
    };
    network->requestSendMessage("v9", session, "deleteAllSessions", R"({"x":1})", record);
    network->requestSendMessage("v9", session, "pluginSendMessage", R"({"card":{"id":5}})", record);
    ASSERT_TRUE(codes.waitFor(2));
    EXPECT_EQ((std::vector<int>{-1, 1}), codes.all());
    EXPECT_TRUE(onMain);
    EXPECT_EQ(0, server->gatewayCalls("deleteAllSessions"));
    const Json::Value body = gatewayBodies("pluginSendMessage").at(0);
    EXPECT_EQ("plaintext", body["encryptNew"].asString());
    EXPECT_EQ("v9", body["talloAuthUUid"]["venderId"].asString());
    EXPECT_EQ("v1", body["chatVenderId"].asString());
    EXPECT_EQ(5, body["data"]["card"]["id"].asInt());
}

TEST_F(ChatNetworkTest, RedPacketRequestKeepsItsIdentity)
{
    Json::Value params(Json::objectValue);
    params["pin"] = "somebody-else";
    params["aid"] = "stolen";
    params["requestId"] = "forged";
    params["amount"] = 7;
    params["anonymous"] = true;
    params["remark"] = "for you";
    params["wishing"] = "good luck";
    params["nested"]["a"] = 1;
    Inbox<std::vector<std::string>> answers;
    auto record = [answers = answers.adder()](int code, const std::string& id, const std::string& text) {
        answers({std::to_string(code), id, text});
    };
    network->sendRedPacketHttpRequest("req-1", "sendB2CRedPacket", params, record);
    network->sendRedPacketHttpRequest("req-2", "transferBalance", params, record);
    // Refused at once, before the call returns; the first one's answer comes from the
    // network thread, on a busy machine even before the second call.
    const std::vector<std::string> refusal{"-1", "req-2", ""};
    const std::vector<std::vector<std::string>> early = answers.all();
    EXPECT_NE(early.end(), std::find(early.begin(), early.end(), refusal));
    ASSERT_TRUE(answers.waitFor(2));
    const std::size_t sent = answers.at(0) == refusal ? 1 : 0;
    EXPECT_EQ(refusal, answers.at(1 - sent));
    EXPECT_EQ("0", answers.at(sent)[0]);
    EXPECT_EQ("req-1", answers.at(sent)[1]);
    Json::Value answer;
    ASSERT_TRUE(JSONUtils::parseJSON(answers.at(sent)[2], answer));
    EXPECT_EQ("for you", answer["red_packet_remark_"].asString());
    EXPECT_EQ("good luck", answer["red_packet_title_"].asString());
    EXPECT_EQ("sendB2CRedPacket", answer["red_packet_functionId"].asString());
    EXPECT_EQ(0, server->gatewayCalls("transferBalance"));
    const Json::Value body = gatewayBodies("sendB2CRedPacket").at(0);
    EXPECT_EQ("waiter", body["pin"].asString());
    EXPECT_EQ("aid-1", body["aid"].asString());
    EXPECT_EQ("vi.ridiru", body["appid"].asString());
    EXPECT_EQ("req-1", body["requestId"].asString());
    EXPECT_EQ("7", body["amount"].asString());
    EXPECT_EQ("true", body["anonymous"].asString());
    EXPECT_FALSE(body.isMember("nested"));

    networkWithoutClient()->sendRedPacketHttpRequest("req-3", "sendB2CRedPacket", params, record);
    ASSERT_EQ(3u, answers.size());
    EXPECT_EQ((std::vector<std::string>{"-1", "req-3", ""}), answers.at(2));
}

TEST_F(ChatNetworkTest, OrderAssistantForm)
{
    Inbox<std::vector<std::string>> answers;
    auto record = [answers = answers.adder()](
                      int code, const std::string& msg, const std::string& key, const std::string& body) {
        answers({std::to_string(code), msg, key, body});
    };
    network->requestMagicianChange("key-1", "im.customer", "cust1", R"({"form":{"address":"x"}})", record);
    network->requestMagicianChange("key-2", "im.customer", "cust1", "not json", record);
    network->requestMagicianChange("key-3", "", "cust1", "{}", record);
    // The two refusals come before their calls return; the first request's answer comes
    // from the network thread, on a busy machine even before them.
    const std::vector<std::string> refusal{"-1", "", "", ""};
    const std::vector<std::vector<std::string>> early = answers.all();
    EXPECT_EQ(2, std::count(early.begin(), early.end(), refusal));
    ASSERT_TRUE(answers.waitFor(3));
    const std::vector<std::vector<std::string>> all = answers.all();
    EXPECT_EQ(2, std::count(all.begin(), all.end(), refusal));
    const auto sent = std::find_if(all.begin(), all.end(), [&](const auto& answer) { return answer != refusal; });
    ASSERT_NE(all.end(), sent);
    EXPECT_EQ("1", (*sent)[0]);
    EXPECT_EQ("key-1", (*sent)[2]);
    Json::Value body;
    ASSERT_TRUE(JSONUtils::parseJSON((*sent)[3], body));
    EXPECT_EQ("submitted", body["result"].asString());
    const Json::Value asked = gatewayBodies("talloSubmitInfo4B").at(0);
    EXPECT_EQ("sdk_submit_form", asked["action"].asString());
    Json::Value content;
    ASSERT_TRUE(JSONUtils::parseJSON(asked["content"].asString(), content));
    EXPECT_EQ("cust1", content["to"]["pin"].asString());
    EXPECT_EQ("x", content["body"]["form"]["address"].asString());
}

TEST_F(ChatNetworkTest, AssistantPostsAndSummaries)
{
    auto session = std::make_shared<chat::LocalSessionModel>(customerSession());
    chat::ChatInfo info;
    info.sid = "sid-1";
    info.pid = "sku-3";
    chat::ChatMessageModel text = textMessage("a-1", "is it in stock?");
    text.direction = chat::DirectionIn;
    network->queryAiAssist(session, text, info, false);
    network->queryAiAssist(session, text, info, true);
    chat::ChatMessageModel picture = text;
    picture.contentType = chat::ContentImage;
    network->queryAiAssist(session, picture, info, false);
    networkWithoutClient()->queryAiAssist(session, text, info, false);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return requestsTo(*server, "/api/message/receive").size() >= 2; }));
    testsupport::pumpFor(200);
    const auto posts = requestsTo(*server, "/api/message/receive");
    ASSERT_EQ(2u, posts.size());
    std::vector<std::string> leave{formValue(posts[0], "leaveMsg"), formValue(posts[1], "leaveMsg")};
    std::sort(leave.begin(), leave.end());
    EXPECT_EQ((std::vector<std::string>{"false", "true"}), leave); // no blank before "false"
    EXPECT_EQ("sku-3", formValue(posts[0], "skuId"));
    EXPECT_EQ("cust1", formValue(posts[0], "customerPin"));
    EXPECT_NE(std::string::npos, posts[0].headers.at("content-type").find("application/x-www-form-urlencoded"));

    network->queryTALLOSummary(session, true, "waiter-to-waiter", "android", info);
    network->queryAiSummary(session, 2, false, "android", info);
    network->queryAiSummary(session, 3, false, "android", info);
    ASSERT_TRUE(listener.localMessages.waitFor(3));
    EXPECT_EQ(1u, requestsTo(*server, "/api/summary/getChatSummary").size());
    EXPECT_EQ(1u, requestsTo(*server, "/api/getChatSummary").size());
    EXPECT_EQ((std::vector<std::string>{"INFO/Tallo_IntelligentSummary_clienthit:{\"source\":\"waiter-to-waiter\"}"}),
              delegate.points.all());
    const Json::Value asked = gatewayBodies("im_smart_llm").at(0);
    EXPECT_EQ("smartSummary", asked["header"]["reqType"].asString());
    EXPECT_EQ("cust1", asked["body"]["customerPin"].asString());
}

// Failure lines carry the answer's code, size and request id, never its body.
TEST_F(ChatNetworkTest, AnswerBodiesAreNotLogged)
{
    LogCapture log(log4cplus::DEBUG_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    server->handleFunction("queryLastLogs", [](const Json::Value&, const devserver::HttpExchange&) {
        Json::Value answer(Json::objectValue);
        answer["code"] = 9;
        answer["msg"] = "BODY-MARKER customer phone 13800000000";
        return devserver::HttpAnswer::json(answer);
    });
    server->handleFunction("queryVenderAssistMode", [](const Json::Value&, const devserver::HttpExchange&) {
        return devserver::HttpAnswer::text("BODY-MARKER <html>", 500);
    });
    Inbox<int> codes;
    network->queryHistoryMessages(customerRequest(),
        [codes = codes.adder()](int code, bool, std::vector<chat::ChatMessageModel>&) { codes(code); });
    ASSERT_TRUE(codes.waitFor(1));
    network->queryVenderAssistMode(customerSession(), [codes = codes.adder()](int code, int, u64) { codes(code); });
    ASSERT_TRUE(codes.waitFor(2));
    EXPECT_EQ(9, codes.at(0));
    EXPECT_EQ(-1, codes.at(1));
    const std::string text = log.text();
    EXPECT_NE(std::string::npos, text.find("roaming message failed:v1,cust1,0,25, response code 0, status 200, size"));
    EXPECT_NE(std::string::npos, text.find("process trusteeship failed, code 2, status 500"));
    EXPECT_EQ(std::string::npos, text.find("BODY-MARKER"));
    EXPECT_EQ(std::string::npos, text.find("aid-1"));
}
