// Answers fed straight to the hand-over operations: each case's callback runs once, on
// the chat module queue, with the values of its fixture.
#include "ChatNetworkTestSupport.h"

#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatMessageResult.h"
#include "vorq_core/chat/ChatRoamingRequest.h"
#include "vorq_core/chat/TranslateModel.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPPacket.h"

#include <algorithm>
#include <future>

using chattest::ChatNetworkTest;
using chattest::fixture;
using chattest::Inbox;
using chattest::packetOf;
using chattest::responseOf;

namespace {

std::string text(const Json::Value& json, const char* key)
{
    return JSONUtils::optString(key, json);
}

u64 number(const Json::Value& json, const char* key)
{
    return JSONUtils::optUInt64(key, json);
}

} // namespace

TEST_F(ChatNetworkTest, ChatMessageAcknowledgements)
{
    for (const Json::Value& c : fixture("ack_replies.json")) {
        SCOPED_TRACE(text(c, "name"));
        Inbox<std::shared_ptr<chat::ChatMessageResult>> results;
        network->processChatMessageAck(packetOf(c["reply"]), results.adder());
        ASSERT_TRUE(results.waitFor(1));
        const auto result = results.at(0);
        const Json::Value& expect = c["expect"];
        if (expect.isMember("outcome")) {
            EXPECT_FALSE(result) << "a send that did not reach the server has no outcome";
            continue;
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(expect["code"].asInt(), result->code);
        if (expect.isMember("mid")) {
            EXPECT_EQ(number(expect, "mid"), result->mid);
        }
        if (expect.isMember("timestamp")) {
            EXPECT_EQ(number(expect, "timestamp"), result->timestamp);
        }
        for (const char* key : {"message", "failureText1", "failureText2", "failureText3"}) {
            if (!expect.isMember(key))
                continue;
            const std::string got = std::string(key) == "message" ? result->message
                : std::string(key) == "failureText1"              ? result->failureText1
                : std::string(key) == "failureText2"              ? result->failureText2
                                                                  : result->failureText3;
            EXPECT_EQ(text(expect, key), got) << key;
        }
    }
}

TEST_F(ChatNetworkTest, TcpReplies)
{
    for (const Json::Value& c : fixture("tcp_replies.json")) {
        SCOPED_TRACE(text(c, "name"));
        const std::string handler = text(c, "handler");
        const std::size_t pointsBefore = listener.performance.size();
        Inbox<std::pair<int, std::string>> codes;
        auto onCode = [codes = codes.adder()](int code, std::string t) { codes({code, t}); };
        const auto reply = packetOf(c["reply"]);
        const Json::Value& expect = c["expect"];
        if (handler == "checkRead") {
            Inbox<std::pair<std::string, u64>> marks;
            network->processCheckSessionReadResponse(reply, [marks = marks.adder()](const std::string& id, u64 mid) {
                marks({id, mid});
            });
            ASSERT_TRUE(marks.waitFor(1));
            EXPECT_EQ(text(expect, "sessionId"), marks.at(0).first);
            EXPECT_EQ(number(expect, "mid"), marks.at(0).second);
            continue;
        }
        if (handler == "revoke")
            network->processRevokeMessageResponse(reply, onCode);
        else if (handler == "transfer")
            network->processTransferResponse(reply, onCode);
        else
            network->processInviteEvaluateResponse(reply, onCode);
        ASSERT_TRUE(codes.waitFor(1));
        EXPECT_EQ(expect["code"].asInt(), codes.at(0).first);
        EXPECT_EQ(text(expect, "text"), codes.at(0).second);
        if (c.isMember("performance")) {
            std::vector<std::string> got = listener.performance.all();
            got.erase(got.begin(), got.begin() + static_cast<long>(pointsBefore));
            std::vector<std::string> want;
            for (const Json::Value& p : c["performance"])
                want.push_back(p.asString());
            EXPECT_EQ(want, got);
        }
    }
}

TEST_F(ChatNetworkTest, GatewayReplies)
{
    for (const Json::Value& c : fixture("gateway_replies.json")) {
        SCOPED_TRACE(text(c, "name"));
        const std::string handler = text(c, "handler");
        const auto response = responseOf(c["response"]);
        const Json::Value& expect = c["expect"];
        Inbox<Json::Value> answers; // the callback's values as a JSON list
        auto add = [&](std::initializer_list<Json::Value> values) {
            Json::Value list(Json::arrayValue);
            for (const Json::Value& v : values)
                list.append(v);
            answers.add(list);
        };
        if (handler == "negative")
            network->processNegativeServiceResponse(response, [&](bool n, const std::string& r, const std::string& t,
                                                                  const std::string& c2) { add({n, r, t, c2}); });
        else if (handler == "recommend")
            network->processAiRecommendResponse(response, [&](int code) { add({code}); });
        else if (handler == "trusteeship")
            network->processTrusteeshipResponse(response, [&](int code, int mode, u64 t) {
                add({code, mode, static_cast<Json::UInt64>(t)});
            });
        else if (handler == "assistInfo")
            network->processVenderAssistInfoResponse(response, [&](int code, bool show) { add({code, show}); });
        else if (handler == "magician")
            network->parseMagicianChangeResponse(response, "key-1",
                                                 [&](int code, const std::string& m, const std::string& k,
                                                     const std::string& b) { add({code, m, k, b}); });
        else if (handler == "translate" || handler == "storedTranslate") {
            chat::TranslateModel model;
            model.msgID = "t-9";
            auto record = [&](int code, chat::TranslateModel m) { add({code, m.state, m.content}); };
            if (handler == "translate")
                network->processTranslateResponse(response, model, record);
            else
                network->processQueryTranslateResponse(response, model, record);
        } else {
            network->processRedPacketResponse(response, "req-1", "remark", "wish", "sendB2CRedPacket",
                                              [&](int code, const std::string& id, const std::string& t) {
                                                  Json::Value answer;
                                                  JSONUtils::parseJSON(t, answer);
                                                  add({code, id, t.empty() ? Json::Value("") : answer});
                                              });
        }
        ASSERT_TRUE(answers.waitFor(1));
        // Compared as text: numbers parsed from a file and numbers made here differ in kind.
        EXPECT_EQ(JSONUtils::stringFromJSON(expect), JSONUtils::stringFromJSON(answers.at(0)));
    }
}

TEST_F(ChatNetworkTest, HistoryReplies)
{
    for (const Json::Value& c : fixture("history_replies.json")) {
        SCOPED_TRACE(text(c, "name"));
        const std::size_t pointsBefore = delegate.points.size();
        Inbox<std::pair<int, bool>> answers;
        std::size_t count = 99;
        network->processHistoryMessageResponse(responseOf(c["response"]), customerRequest(), 1000,
                                               [&](int code, bool flag, std::vector<chat::ChatMessageModel>& m) {
                                                   count = m.size();
                                                   answers.add({code, flag});
                                               });
        ASSERT_TRUE(answers.waitFor(1));
        const Json::Value& expect = c["expect"];
        EXPECT_EQ(expect["code"].asInt(), answers.at(0).first);
        EXPECT_EQ(expect["flag"].asBool(), answers.at(0).second);
        EXPECT_EQ(expect["count"].asUInt(), count);
        std::vector<std::string> got = delegate.points.all();
        got.erase(got.begin(), got.begin() + static_cast<long>(pointsBefore));
        std::vector<std::string> want;
        for (const Json::Value& p : c["points"])
            want.push_back(p.asString());
        EXPECT_EQ(want, got);
    }
}

TEST_F(ChatNetworkTest, PullAndQuoteReplies)
{
    for (const Json::Value& c : fixture("pull_replies.json")) {
        SCOPED_TRACE(text(c, "name"));
        Inbox<std::pair<int, bool>> answers;
        std::size_t count = 99;
        network->processPullMessageResponse(packetOf(c["reply"]), customerRequest(),
                                            [&](int code, bool end, std::vector<chat::ChatMessageModel>& m) {
                                                count = m.size();
                                                answers.add({code, end});
                                            });
        ASSERT_TRUE(answers.waitFor(1));
        EXPECT_EQ(c["expect"]["code"].asInt(), answers.at(0).first);
        EXPECT_EQ(c["expect"]["flag"].asBool(), answers.at(0).second);
        EXPECT_EQ(c["expect"]["count"].asUInt(), count);
    }
    for (const Json::Value& c : fixture("quote_replies.json")) {
        SCOPED_TRACE(text(c, "name"));
        Inbox<int> answers;
        std::size_t count = 99;
        network->processQuoteMessageResponse(responseOf(c["response"]), customerRequest(),
                                             [&](int code, std::vector<chat::ChatMessageModel>& m) {
                                                 count = m.size();
                                                 answers.add(code);
                                             });
        ASSERT_TRUE(answers.waitFor(1));
        EXPECT_EQ(c["expect"]["code"].asInt(), answers.at(0));
        EXPECT_EQ(c["expect"]["count"].asUInt(), count);
    }
}

// Answers in a history list belong to the asked customer only: another application or
// another pin of the same application is left out.
TEST_F(ChatNetworkTest, HistoryKeepsOnlyTheRequestsPeer)
{
    const Json::Value c = fixture("history_peers.json");
    Inbox<int> answers;
    std::vector<std::string> ids;
    network->processHistoryMessageResponse(responseOf(c["response"]), customerRequest(), 1000,
                                           [&](int code, bool, std::vector<chat::ChatMessageModel>& m) {
                                               for (const auto& message : m) {
                                                   ids.push_back(message.msgID);
                                                   EXPECT_EQ(3u, message.sessionNumber);
                                               }
                                               answers.add(code);
                                           });
    ASSERT_TRUE(answers.waitFor(1));
    EXPECT_EQ(0, answers.at(0));
    std::vector<std::string> want;
    for (const Json::Value& id : c["kept"])
        want.push_back(id.asString());
    EXPECT_EQ(want, ids);
}

TEST_F(ChatNetworkTest, PullKeepsOnlyTheRequestsPeer)
{
    const Json::Value c = fixture("pull_peers.json");
    auto request = customerRequest();
    request->sessionType = 1;
    request->ownerAppID = "vi.ridiru";
    request->ownerPin = "colleague";
    Inbox<int> answers;
    std::vector<std::string> ids;
    network->processPullMessageResponse(packetOf(c["reply"]), request,
                                        [&](int code, bool, std::vector<chat::ChatMessageModel>& m) {
                                            for (const auto& message : m)
                                                ids.push_back(message.msgID);
                                            answers.add(code);
                                        });
    ASSERT_TRUE(answers.waitFor(1));
    EXPECT_EQ(1, answers.at(0));
    std::vector<std::string> want;
    for (const Json::Value& id : c["kept"])
        want.push_back(id.asString());
    EXPECT_EQ(want, ids);
}

// A late answer finds the network gone and calls nothing.
TEST_F(ChatNetworkTest, AnswerAfterTheNetworkIsGoneCallsNothing)
{
    Inbox<int> answers;
    std::shared_ptr<chat::ChatNetwork> doomed = networkWithoutClient();
    queue->sync([] {}); // the queue is idle
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future();
    queue->dispatch([opened] { opened.wait(); });
    doomed->processRevokeMessageResponse(
        nullptr, [answers = answers.adder()](int code, std::string) { answers(code); });
    doomed.reset();
    gate.set_value();
    queue->sync([] {});
    EXPECT_EQ(0u, answers.size());
}

// Answers are handled in the order they were handed over.
TEST_F(ChatNetworkTest, AnswersKeepTheirOrder)
{
    Inbox<int> order;
    for (int i = 0; i < 50; ++i)
        network->processInviteEvaluateResponse(nullptr, [&order, i](int, std::string) { order.add(i); });
    ASSERT_TRUE(order.waitFor(50));
    std::vector<int> all = order.all();
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
}
