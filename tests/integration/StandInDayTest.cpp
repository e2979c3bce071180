// The stand-in's day as scripts/run gives it: made for whichever agent logs in, the wrong
// password refused, and what the agent did kept for a later stand-in given the same day, as
// the stand-in's own servers answer it (its packets, gateway functions and pages).
#include "agent/AgentKit.h"
#include "devserver/DevServer.h"
#include "vorq_base/CipherUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/CoreTestSupport.h"
#include "vorq_network/HttpGateway.h"
#include "vorq_network/NetworkConfig.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using u64 = unsigned long long;

const char kVender[] = "10001";

Json::Value json(const char* text)
{
    Json::Value value;
    EXPECT_TRUE(JSONUtils::parseJSON(text, value)) << text;
    return value;
}
const u64 kDay = 1798581600000ull; // 2026-12-30 08:00 in China

class StandInDayTest : public ::testing::Test
{
protected:
    // A stand-in keeping the day in the test's record file, given the day of the time.
    std::unique_ptr<devserver::DevServer> standIn(u64 dayTime)
    {
        devserver::Options options;
        options.dayRecord = folder.path("server-day.json");
        auto server = std::make_unique<devserver::DevServer>(options);
        EXPECT_TRUE(server->start());
        CoreConfig config;
        config.fileServiceUrl = server->httpBase();
        for (const Json::Value& step : agent::anyAgentsDay(dayTime, config))
            EXPECT_EQ(200, post(*server, step["path"].asString(), JSONUtils::stringFromJSON(step["body"])).status);
        return server;
    }

    static devserver::HttpAnswer post(devserver::DevServer& server, const std::string& path, const std::string& body)
    {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = body;
        return server.answerAs(path, exchange);
    }

    static Json::Value get(devserver::DevServer& server, const std::string& path)
    {
        devserver::HttpExchange exchange;
        exchange.method = "GET";
        Json::Value answer;
        JSONUtils::parseJSON(server.answerAs(path, exchange).body, answer);
        return answer;
    }

    // A gateway function called as the workbench signs its calls, answered.
    static Json::Value gateway(devserver::DevServer& server, const std::string& functionId, Json::Value body)
    {
        for (const auto& [key, value] : std::map<std::string, std::string>{
                 {"pin", "agent01"}, {"appid", "vi.ridiru"}, {"aid", "aid-agent01"}, {"clientType", "pc"}})
            if (!body.isMember(key))
                body[key] = value;
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.form = {{"functionId", functionId}, {"body", JSONUtils::stringFromJSON(body)}};
        const std::string signed_ = HttpGateway::sha256Sign(exchange.form, NetworkConfig::defaultGatewaySecret());
        exchange.form["signature"] = signed_.substr(signed_.rfind('=') + 1);
        Json::Value answer;
        JSONUtils::parseJSON(server.answerAs("/gateway", exchange).body, answer);
        return answer;
    }

    // A packet of the account, the stand-in's answer to it.
    static devserver::Reply packet(devserver::DevServer& server, const std::string& type, const std::string& pin,
                                   Json::Value body, const std::string& id = std::string())
    {
        Json::Value request(Json::objectValue);
        request["type"] = type;
        request["id"] = id.empty() ? type + "-1" : id;
        request["from"]["pin"] = pin;
        request["from"]["app"] = "vi.ridiru";
        request["body"] = std::move(body);
        return server.handlerOf(type)(request);
    }

    static devserver::Reply passwordLogin(devserver::DevServer& server, const std::string& pin,
                                          const std::string& password)
    {
        CoreConfig config;
        std::string text = password;
        std::string key = config.defaultPasswordKey;
        Json::Value body(Json::objectValue);
        body["token"] = CipherUtils::aesEncrypt(text, key);
        return packet(server, "auth", pin, body);
    }

    static std::vector<std::string> unreadIds(devserver::DevServer& server, const std::string& pin)
    {
        std::vector<std::string> ids;
        for (const Json::Value& message : packet(server, "push_unread", pin, Json::Value(Json::objectValue)).packets)
            ids.push_back(message["id"].asString() + ">" + message["to"]["pin"].asString());
        return ids;
    }

    static Json::Value callService(devserver::DevServer& server, std::map<std::string, std::string> form)
    {
        form.insert({{"app", "vi.ridiru"}, {"token", "t"}, {"pin", "agent01"}, {"clientType", "pc"},
                     {"clientVersion", "10.5.1.0"}, {"venderId", kVender}});
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.headers["content-type"] = "application/x-www-form-urlencoded;charset=utf-8";
        exchange.form = std::move(form);
        Json::Value answer;
        JSONUtils::parseJSON(server.answerAs("/api.do", exchange).body, answer);
        return answer;
    }

    coretest::TempFolder folder;
};

TEST_F(StandInDayTest, TheDayIsMadeForTheAgentThatLogsInAndTheWrongPasswordIsRefused)
{
    const auto server = standIn(kDay);

    // The wrong password: the login server's refusal, and no day made for that account.
    const devserver::Reply refused = passwordLogin(*server, "Agent02", agent::kRefusedPassword);
    ASSERT_EQ(1u, refused.packets.size());
    EXPECT_EQ(7, refused.packets[0]["failure"]["code"].asInt());
    EXPECT_EQ(agent::kRefusedPasswordText, refused.packets[0]["failure"]["msg"].asString());
    EXPECT_TRUE(unreadIds(*server, "agent02").empty());

    // Another agent's password login: the customers wrote to it, its chats name it, its own
    // phrases are there and it owns the customer group.
    ASSERT_FALSE(passwordLogin(*server, "Agent02", "any-password").packets[0].isMember("failure"));
    const std::vector<std::string> unread = unreadIds(*server, "agent02");
    ASSERT_EQ(10u, unread.size());
    EXPECT_EQ("cust1-wrote-1>agent02", unread.front());
    const devserver::Reply sync = packet(*server, "sync", "agent02", json(R"({"clientSessionVer": 0})"));
    std::string sessions;
    const Json::Value changes = sync.packets.at(0)["body"]["changeList"];
    for (const Json::Value& change : changes)
        sessions += change["sessionId"].asString() + " ";
    EXPECT_NE(std::string::npos, sessions.find("agent02:vi.ridiru:alice:im.waiter")) << sessions;
    EXPECT_EQ(std::string::npos, sessions.find("agent01")) << sessions;
    Json::Value init(Json::objectValue);
    init["m"] = "LoginInit";
    init["pin"] = "agent02";
    const Json::Value phrases = gateway(*server, "shortcut_web_api", init);
    EXPECT_EQ("常用语", phrases["data"]["groups"][0]["groupName"].asString()) << JSONUtils::stringFromJSON(phrases);

    // The agent the day was written for logs in again: its own day once more.
    ASSERT_FALSE(passwordLogin(*server, "Agent01", "any-password").packets[0].isMember("failure"));
    EXPECT_EQ(10u, unreadIds(*server, "agent01").size());
}

TEST_F(StandInDayTest, WhatTheAgentDidIsThereForALaterStandInOfTheSameDayButNotOfAnotherDay)
{
    {
        const auto server = standIn(kDay);
        EXPECT_EQ(json(R"({"sid-cust3": 2})"), get(*server, "/waiter/tags")["customers"]);
        // Tags: cust1's set, cust3's taken off.
        EXPECT_EQ("0", gateway(*server, "addMark", json(R"({"venderId": "10001", "sid": "sid-cust1",
            "customerPin": "cust1", "tagId": "2"})"))["code"].asString());
        EXPECT_EQ("0", gateway(*server, "cancelTagCustomer",
                                json(R"({"venderId": "10001", "sid": "sid-cust3"})"))["code"].asString());
        // A to-do for cust1, an urge of its order, its consultation pinned, and an answer.
        EXPECT_EQ("0", gateway(*server, "waiterCreateTodo", json(R"({"venderId": "10001",
            "sid": "sid-cust1", "sessionVenderId": "10001", "customerAppId": "im.customer", "customerPin": "cust1",
            "todoTypeName": "查物流", "deadlineTime": 1798668000000})"))["code"].asString());
        EXPECT_EQ("0", gateway(*server, "processUrgeOrder", json(R"({"customerAppId": "im.customer",
            "customerPin": "cust1", "venderId": "10001", "orderId": "20261224-1041", "requestId": "r-1",
            "reminderCause": 1, "option": 1})"))["code"].asString());
        packet(*server, "set_session_status", "agent01",
               json(R"({"sessionId": "cust1:im.customer:10001", "sessionType": 4,
                                        "sessionMap": {"top": 1798581700000}})"));
        Json::Value answer = json(R"({"to": {"pin": "cust1", "app": "im.customer"},
            "body": {"type": "text", "content": "我帮您查一下", "chatinfo": {"venderId": "10001", "sid": "sid-cust1"}}})");
        answer["type"] = "chat_message";
        answer["id"] = "agent01-answer-1";
        answer["from"]["pin"] = "agent01";
        answer["from"]["app"] = "vi.ridiru";
        ASSERT_EQ(1, server->handlerOf("chat_message")(answer).packets.at(0)["body"]["code"].asInt());
        // The customers' messages delivered, a text sent on the shop's line.
        EXPECT_EQ(10u, unreadIds(*server, "agent01").size());
        EXPECT_EQ(226001, callService(*server, {{"action", "message"}, {"type", "2"}, {"caller", "400-A1"},
                                                {"called", "13800000001"}, {"accountId", "A1"}, {"template", "101"},
                                                {"sms", "您的订单已发出"}})["code"].asInt());
    }

    // The next start over the same record, given the same day.
    {
        const auto server = standIn(kDay);
        EXPECT_EQ(json(R"({"sid-cust1": 2})"), get(*server, "/waiter/tags")["customers"]);
        const Json::Value todos = get(*server, "/waiter/todos")["tasks"];
        ASSERT_EQ(1u, todos.size());
        EXPECT_EQ("cust1", todos[0]["customerPin"].asString());
        EXPECT_TRUE(get(*server, "/waiter/urges")["urged"].isMember("20261224-1041"));
        std::string waiting;
        const Json::Value sessions = get(*server, "/session/waiting");
        for (const Json::Value& customer : sessions["waiting"])
            waiting += customer["pin"].asString() + " ";
        EXPECT_EQ("cust2 cust3 ", waiting);
        const devserver::Reply statuses = packet(*server, "session_status", "agent01", json(R"({"ver": 0})"));
        EXPECT_NE(std::string::npos, JSONUtils::stringFromJSON(statuses.packets.at(0)["body"]).find(
                                         R"({"sessionId":"cust1:im.customer:10001","sessionMap":{"top":1798581700000})"))
            << JSONUtils::stringFromJSON(statuses.packets.at(0)["body"]);
        const Json::Value history = gateway(*server, "queryLastLogs", json(R"({"customer": "cust1",
            "cAppId": "im.customer", "uid": {"pin": "agent01"}, "startTimeStamp": 0, "reverse": 1, "num": 50})"));
        std::string said;
        for (const Json::Value& message : history["data"])
            said += message["body"]["content"].asString() + "|";
        EXPECT_NE(std::string::npos, said.find("我帮您查一下")) << JSONUtils::stringFromJSON(history);
        EXPECT_TRUE(unreadIds(*server, "agent01").empty()) << "what was delivered comes again";
        std::string texts;
        const Json::Value lines = callService(*server, {{"action", "accountInfoList"}, {"type", "2"}});
        for (const Json::Value& line : lines["body"])
            texts += line["accountId"].asString() + ":" + line["balance"].asString() + " ";
        EXPECT_EQ("A1:499 B1:20 C1:7 ", texts);
    }

    // Another day over the same file: the day's own state, nothing of the one before.
    const auto server = standIn(kDay + 24ull * 3600 * 1000);
    EXPECT_EQ(json(R"({"sid-cust3": 2})"), get(*server, "/waiter/tags")["customers"]);
    EXPECT_EQ(0u, get(*server, "/waiter/todos")["tasks"].size());
    EXPECT_EQ(3u, get(*server, "/session/waiting")["waiting"].size());
    EXPECT_EQ(10u, unreadIds(*server, "agent01").size());
}

// The chat server's history of a customer with the agent: both ways, pins in any letters'
// case, nothing of another customer, agent or customer app, by time however it was kept,
// the newest or the oldest of a span as asked.
TEST_F(StandInDayTest, AHistoryQueryAnswersTheTwoPinsConversationByTime)
{
    const auto server = standIn(kDay);
    const auto message = [](const char* id, const char* from, const char* fromApp, const char* to,
                            const char* toApp, u64 at) {
        Json::Value packet(Json::objectValue);
        packet["id"] = id;
        packet["timestamp"] = static_cast<Json::UInt64>(kDay + at);
        packet["from"]["pin"] = from;
        packet["from"]["app"] = fromApp;
        packet["to"]["pin"] = to;
        packet["to"]["app"] = toApp;
        packet["body"]["type"] = "text";
        packet["body"]["content"] = id;
        return packet;
    };
    Json::Value script(Json::objectValue);
    for (Json::Value packet : {message("a1", "histA", "im.customer", "agent01", "vi.ridiru", 1),
                               message("a2", "agent01", "vi.ridiru", "HistA", "im.customer", 2),
                               message("b1", "histB", "im.customer", "agent01", "vi.ridiru", 3),
                               message("x1", "histA", "im.customer", "agent02", "vi.ridiru", 4),
                               message("o1", "histA", "other.app", "agent01", "vi.ridiru", 5),
                               message("a3", "histA", "im.customer", "agent01", "vi.ridiru", 6),
                               message("a0", "histA", "im.customer", "agent01", "vi.ridiru", 0)})
        script["messages"].append(packet);
    ASSERT_EQ(200, post(*server, "/chat/script", JSONUtils::stringFromJSON(script)).status);
    struct Asked
    {
        const char* customer;
        const char* agent;
        u64 start;
        int older;
        int num;
        const char* said;
    };
    for (const Asked& asked : {Asked{"histA", "agent01", 0, 1, 3, "a1|a2|a3|"},
                               Asked{"HISTA", "Agent01", 0, 1, 50, "a0|a1|a2|a3|"},
                               Asked{"histA", "agent01", kDay + 2, 1, 50, "a0|a1|"},
                               Asked{"histA", "agent01", kDay + 1, 0, 50, "a2|a3|"},
                               Asked{"histA", "agent01", kDay, 0, 1, "a1|"},
                               Asked{"histB", "agent01", 0, 1, 50, "b1|"},
                               Asked{"histC", "agent01", 0, 1, 50, ""}}) {
        Json::Value body(Json::objectValue);
        body["customer"] = asked.customer;
        body["cAppId"] = "im.customer";
        body["uid"]["pin"] = asked.agent;
        body["startTimeStamp"] = static_cast<Json::UInt64>(asked.start);
        body["reverse"] = asked.older;
        body["num"] = asked.num;
        const Json::Value history = gateway(*server, "queryLastLogs", body);
        std::string said;
        for (const Json::Value& kept : history["data"])
            said += kept["body"]["content"].asString() + "|";
        EXPECT_EQ(asked.said, said) << JSONUtils::stringFromJSON(body);
    }
}

// The to-do board's buttons: a task marked done or cancelled there is kept, for the
// board and the workbench's calls alike and for a later stand-in of the day; a task the shop
// does not have, or a status the board does not give, is refused and changes nothing.
TEST_F(StandInDayTest, TheBoardsDoneAndCancelAreKeptAndAnUnknownTaskIsRefused)
{
    const auto board = [](devserver::DevServer& server) {
        devserver::HttpExchange exchange;
        exchange.method = "GET";
        return server.answerAs("/day/todo", exchange).body;
    };
    const auto mark = [](devserver::DevServer& server, const std::string& id, const std::string& status) {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.headers["content-type"] = "application/x-www-form-urlencoded";
        exchange.form = {{"venderId", "10001"}, {"id", id}, {"status", status}};
        return server.answerAs("/waiter/todos/status", exchange).status;
    };
    const auto statuses = [](devserver::DevServer& server) {
        std::string all;
        const Json::Value held = get(server, "/waiter/todos");
        for (const Json::Value& task : held["tasks"])
            all += task["remark"].asString() + ":" + task["todoItemStatus"].asString() + " ";
        return all;
    };
    {
        const auto server = standIn(kDay);
        std::vector<std::string> ids;
        for (const char* remark : {"first", "second", "third"}) {
            const std::string asked = std::string(R"({"venderId": "10001", "sid": "sid-cust1", "sessionVenderId": "10001",
                "customerAppId": "im.customer", "customerPin": "cust1", "todoTypeName": "查物流", "remark": ")") +
                                      remark + "\"}";
            ids.push_back(gateway(*server, "waiterCreateTodo", json(asked.c_str()))["body"]["id"].asString());
        }
        ASSERT_EQ(3u, ids.size());
        ASSERT_FALSE(ids[0].empty()) << "no id for the to-do";
        const std::string before = board(*server);
        EXPECT_NE(std::string::npos, before.find("aria-label=\"完成 查物流 cust1\"")) << before;
        EXPECT_NE(std::string::npos, before.find("aria-label=\"取消 查物流 cust1\"")) << before;

        EXPECT_EQ(200, mark(*server, ids[0], "done"));
        EXPECT_EQ(200, mark(*server, ids[1], "cancel"));
        for (const auto& [id, status] : std::vector<std::pair<std::string, std::string>>{
                 {"999", "done"}, {ids[2], "closed"}, {ids[2] + "x", "done"}, {"", "done"}, {ids[2], ""}})
            EXPECT_EQ(400, mark(*server, id, status)) << "'" << id << "' " << status;
        EXPECT_EQ("first:PROCESSED second:CANCELLED third:PENDING_PROCESS ", statuses(*server));
        // The board: the one done under the done ones without buttons, the cancelled gone.
        const std::string after = board(*server);
        const std::size_t done = after.find("<tbody id=\"done\">");
        ASSERT_NE(std::string::npos, done) << after;
        EXPECT_NE(std::string::npos, after.find("first", done)) << after;
        EXPECT_EQ(std::string::npos, after.find("second")) << after;
        EXPECT_LT(after.find("third"), done) << after;
        EXPECT_EQ(1u, [&] {
            std::size_t count = 0;
            for (std::size_t at = after.find("完成 查物流"); at != std::string::npos; at = after.find("完成 查物流", at + 1))
                ++count;
            return count;
        }()) << "only the pending task has its buttons";
    }
    const auto later = standIn(kDay);
    EXPECT_EQ("first:PROCESSED second:CANCELLED third:PENDING_PROCESS ", statuses(*later));
}

// The reports the agent files are kept: none listed on a day without one, each one filed
// listed with its detail, also by a later stand-in of the day.
TEST_F(StandInDayTest, TheReportsFiledAreListedWithTheirDetailAndKeptForTheNextStart)
{
    const auto list = [](devserver::DevServer& server) {
        return gateway(server, "queryRiskReportList", json(R"({"venderId": "10001", "page": 1, "pageSize": 20,
            "talloAuthUUid": {"pin": "agent01", "aid": "aid-agent01"}})"));
    };
    std::string trace;
    {
        const auto server = standIn(kDay);
        const Json::Value none = list(*server);
        EXPECT_EQ("0", none["code"].asString()) << JSONUtils::stringFromJSON(none);
        EXPECT_EQ(0, none["body"]["total"].asInt()) << JSONUtils::stringFromJSON(none);
        EXPECT_EQ(0u, none["body"]["list"].size()) << JSONUtils::stringFromJSON(none);
        const Json::Value filed = gateway(*server, "submitRiskReport", json(R"({"venderId": "10001",
            "businessCode": "RM", "reportAccount": "cust1", "reportTypeCode": "TALLO", "questionCode": "HR",
            "reportContentList": [{"content": "辱骂客服"}], "extendMap": {"appId": "im.customer",
            "venderId": "10001", "clientType": "pc"}})"));
        trace = filed["body"]["traceId"].asString();
        ASSERT_FALSE(trace.empty()) << JSONUtils::stringFromJSON(filed);
    }
    const auto later = standIn(kDay);
    const Json::Value listed = list(*later);
    EXPECT_EQ(1, listed["body"]["total"].asInt()) << JSONUtils::stringFromJSON(listed);
    ASSERT_EQ(1u, listed["body"]["list"].size()) << JSONUtils::stringFromJSON(listed);
    EXPECT_EQ(trace, listed["body"]["list"][0].asString());
    Json::Value asked(Json::objectValue);
    asked["traceId"] = trace;
    const Json::Value detail = gateway(*later, "queryRiskReportDetail", asked);
    EXPECT_EQ("0", detail["code"].asString()) << JSONUtils::stringFromJSON(detail);
    const Json::Value& info = detail["body"][0]["riskReportDetailInfoList"][0];
    EXPECT_EQ("RM", info["businessCode"].asString()) << JSONUtils::stringFromJSON(detail);
    EXPECT_EQ("辱骂客服", info["reportContent"]["content"].asString()) << JSONUtils::stringFromJSON(detail);
}

// Every order the day's customers have is served with a time of day that reads as one.
TEST_F(StandInDayTest, EveryOrderTimeServedIsAValidTime)
{
    const auto server = standIn(kDay);
    int orders = 0;
    for (const char* customer : {"cust1", "cust2", "cust3", "cust4", "cust5"}) {
        Json::Value asked = json(R"({"client": "pc", "aid": "aid-agent01", "venderId": "10001", "page": 1,
            "pageSize": 20})");
        asked["customer"] = customer;
        const Json::Value answer = gateway(*server, "quennaOrderList", asked);
        for (const Json::Value& order : answer["data"]["data"]) {
            ++orders;
            const QString time = QString::fromStdString(order["time"].asString());
            EXPECT_TRUE(QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid())
                << order["orderId"].asString() << ": " << time.toStdString();
        }
    }
    EXPECT_GE(orders, 5);
}

} // namespace
