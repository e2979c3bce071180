#include "NetFixture.h"

#include "devserver/WireProbe.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_core/SearchTypes.h"
#include "vorq_core/inner/CoreNetwork.h"
#include "vorq_core/inner/ModelConverters.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/NetworkConfig.h"
#include "vorq_network/TCPClient.h"

#include <gtest/gtest.h>

#include <thread>

using coretest::Inbox;
using devserver::HttpAnswer;
using devserver::HttpExchange;
using devserver::Reply;

namespace {

struct Answer
{
    int code = 0;
    std::vector<QSearchInfo> entries;
    std::thread::id thread;
};

struct TextAnswer
{
    int code = 0;
    std::string text;
};

class CoreNetworkTest : public coretest::StandInTest
{
protected:
    void SetUp() override
    {
        StandInTest::SetUp();
        queue = std::make_shared<SerialQueue>("core test");
        network = std::make_shared<CoreNetwork>(queue, client);
    }
    void TearDown() override
    {
        network.reset();
        queue->quitQueue();
        StandInTest::TearDown();
    }

    CoreNetwork::SearchCallback recorder()
    {
        return [this](int code, const QVector<QSearchInfo*>& entries) {
            Answer a;
            a.code = code;
            a.thread = std::this_thread::get_id();
            for (QSearchInfo* e : entries) {
                a.entries.push_back(*e);
                delete e;
            }
            answers.add(a);
        };
    }
    CoreNetwork::TextCallback textRecorder()
    {
        return [this](int code, const std::string& text) { texts.add(TextAnswer{code, text}); };
    }

    static Json::Value json(const char* text)
    {
        Json::Value v;
        EXPECT_TRUE(JSONUtils::parseJSON(text, v)) << text;
        return v;
    }

    static std::vector<QSearchInfo> take(QVector<QSearchInfo*> entries)
    {
        std::vector<QSearchInfo> out;
        for (QSearchInfo* e : entries) {
            out.push_back(*e);
            delete e;
        }
        return out;
    }

    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<CoreNetwork> network;
    Inbox<Answer> answers;
    Inbox<TextAnswer> texts;
};

} // namespace

TEST_F(CoreNetworkTest, SearchThatCannotBeSentAnswersAtOnce)
{
    network->searchUniverse("v1", "kw", recorder()); // not authenticated: no packet
    network->searchOrders("", "kw", recorder());
    network->searchOrders("v1", "", recorder());
    CoreNetwork withoutClient(queue, nullptr);
    withoutClient.searchUniverse("v1", "kw", recorder());
    ASSERT_EQ(answers.size(), 4u);
    for (const auto& a : answers.all()) {
        EXPECT_EQ(a.code, -1);
        EXPECT_TRUE(a.entries.empty());
        EXPECT_EQ(a.thread, std::this_thread::get_id());
    }
    network->searchUniverse("v1", "kw", nullptr); // nothing to answer
    EXPECT_EQ(server->receivedCount(), 0u);
}

TEST_F(CoreNetworkTest, UniversalSearchAgainstTheStandIn)
{
    ASSERT_TRUE(connectAndAuth());
    devserver::WireProbe wire(*server);
    network->searchUniverse("v1", "kw", recorder());
    network->searchOrders("v1", "kw", recorder());
    const Json::Value sent = wire.expect("search_universe");
    EXPECT_EQ(sent["ver"].asString(), "4.4");
    EXPECT_EQ(JSONUtils::stringFromJSON(sent["body"]),
              R"({"app":"vi.ridiru","ext":{"customerRes":1,"search_mode":3},"keyword":"kw","mallId":"v1","size":50,"start":0})");
    ASSERT_TRUE(answers.waitFor(2));

    std::thread::id coreThread;
    queue->sync([&] { coreThread = std::this_thread::get_id(); });
    // The universal answer lists customers, colleagues, groups; the order answer its customers.
    for (const auto& a : answers.all()) {
        EXPECT_EQ(a.code, 1);
        EXPECT_EQ(a.thread, coreThread);
        if (a.entries.size() == 3) {
            EXPECT_EQ(a.entries[0].appPin, "buyer-kw:im.customer");
            EXPECT_EQ(a.entries[0].venderId, "v1");
            EXPECT_EQ(a.entries[1].pin, "mate-kw");
            EXPECT_EQ(a.entries[1].sessionType, 1);
            EXPECT_EQ(a.entries[2].pin, "group-kw");
            EXPECT_EQ(a.entries[2].sCode, "s1");
        } else {
            ASSERT_EQ(a.entries.size(), 1u);
            EXPECT_EQ(a.entries[0].pin, "order-kw");
        }
        for (const auto& e : a.entries)
            EXPECT_EQ(e.keyword, "kw");
    }

    server->fail("search_universe", 5001, "busy");
    network->searchUniverse("v1", "kw", recorder());
    ASSERT_TRUE(answers.waitFor(3));
    EXPECT_EQ(answers.at(2).code, -1);
    EXPECT_TRUE(answers.at(2).entries.empty());
}

TEST_F(CoreNetworkTest, UniversalAnswerEntries)
{
    const auto universe = take(CoreNetwork::universeEntries(json(R"({
        "customerArray": [{"appId": "im.customer", "pin": "BuyerA", "venderId": 7},
                          {"appId": "", "pin": "nobody"},
                          {"appId": "eim.customer", "pin": "abcdef"}],
        "customers": ["ignored"],
        "mates": [{"app": "im.customer", "pin": "C1", "name": ""},
                  {"app": "vi.ridiru", "pin": "m1", "name": "Mia"},
                  {"app": "ee", "pin": "m2"},
                  {"app": "vi.ridiru.x", "pin": "m3"},
                  {"app": "vi.ridiru"}],
        "groups": [{"gid": "G1", "name": "Team", "avatar": "http://a/g.png", "scode": "sc"},
                   {"gid": "g2"}, {"name": "no id"}]
    })"), "kw"));
    ASSERT_EQ(universe.size(), 7u);
    EXPECT_EQ(universe[0].sessionType, 4);
    EXPECT_EQ(universe[0].pin, "buyera");
    EXPECT_EQ(universe[0].appPin, "buyera:im.customer");
    EXPECT_EQ(universe[0].showName, "buyera");
    EXPECT_EQ(universe[0].venderId, "7");
    // An enterprise-IM customer's pin is masked as in every customer list.
    EXPECT_EQ(universe[1].pin, "abcdef");
    EXPECT_EQ(universe[1].showName, "a******f");
    EXPECT_EQ(universe[2].sessionType, 4);
    EXPECT_EQ(universe[2].showName, "c1");
    EXPECT_EQ(universe[3].sessionType, 1);
    EXPECT_EQ(universe[3].showName, "Mia");
    EXPECT_EQ(universe[3].nickname, "Mia");
    EXPECT_EQ(universe[4].app, "ee");
    EXPECT_EQ(universe[4].showName, "m2");
    EXPECT_EQ(universe[5].sessionType, 2);
    EXPECT_EQ(universe[5].pin, "g1");
    EXPECT_EQ(universe[5].showName, "Team");
    EXPECT_EQ(universe[5].avatar, "http://a/g.png");
    EXPECT_EQ(universe[5].sCode, "sc");
    EXPECT_EQ(universe[6].showName, "g2");

    const auto pins = take(CoreNetwork::universeEntries(json(R"({"customers": ["Pin1", 5, "", "pin2"]})"), "kw"));
    ASSERT_EQ(pins.size(), 2u);
    EXPECT_EQ(pins[0].pin, "pin1");
    EXPECT_EQ(pins[0].app, "im.customer");
    EXPECT_EQ(pins[0].appPin, "pin1:im.customer");
    EXPECT_EQ(pins[0].showName, "pin1");

    EXPECT_TRUE(CoreNetwork::universeEntries(json(R"({"customers": "x", "mates": {}, "groups": 3})"), "kw").isEmpty());
    EXPECT_TRUE(CoreNetwork::universeEntries(Json::Value(), "kw").isEmpty());

    const auto orders = take(CoreNetwork::orderEntries(json(R"({"orders": [
        {"pin": "OrderA", "venderId": "v9"}, {"appId": "eim.customer", "pin": "abcdef"}, {"appId": "x"}]})"), "kw"));
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].app, "im.customer");
    EXPECT_EQ(orders[0].pin, "ordera");
    EXPECT_EQ(orders[0].showName, "ordera");
    EXPECT_EQ(orders[0].venderId, "v9");
    EXPECT_EQ(orders[1].showName, "a******f");
}

TEST_F(CoreNetworkTest, LateReplyAfterTheObjectIsGoneIsDropped)
{
    ASSERT_TRUE(connectAndAuth());
    server->handle("search_universe",
                   [](const Json::Value&) { return Reply::body(Json::Value(Json::objectValue)).after(300); });
    network->searchUniverse("v1", "kw", recorder());
    network.reset();
    testsupport::pumpFor(900);
    EXPECT_EQ(answers.size(), 0u);
}

TEST_F(CoreNetworkTest, ConfigurationCentre)
{
    Inbox<Json::Value> asked;
    server->handleFunction("getZuvoConfig", [&asked](const Json::Value& body, const HttpExchange&) {
        asked.add(body);
        Json::Value answer(Json::objectValue);
        answer["code"] = "0";
        answer["subCode"] = "0";
        if (body["configKey"].asString() == "in_data")
            answer["data"]["v"] = 2;
        else if (body["configKey"].asString() != "missing")
            answer["body"]["pluginListSwitch"] = true;
        return HttpAnswer::json(answer);
    });
    network->getZuvoConfig("plugin_list_config", "v1", textRecorder());
    ASSERT_TRUE(texts.waitFor(1));
    EXPECT_EQ(texts.at(0).code, 1);
    EXPECT_EQ(texts.at(0).text, R"({"pluginListSwitch":true})");
    const Json::Value params = asked.at(0);
    EXPECT_EQ(params["configKey"].asString(), "plugin_list_config");
    EXPECT_EQ(params["encryptNew"].asString(), "plaintext");
    EXPECT_EQ(params["authType"].asInt(), 4);
    EXPECT_EQ(params["talloAuthUUid"]["appId"].asString(), "vi.ridiru");
    EXPECT_EQ(params["talloAuthUUid"]["client"].asString(), "pc");
    EXPECT_EQ(params["talloAuthUUid"]["venderId"].asString(), "v1");

    network->getZuvoConfig("in_data", "v1", textRecorder());
    ASSERT_TRUE(texts.waitFor(2));
    EXPECT_EQ(texts.at(1).code, 1);
    EXPECT_EQ(texts.at(1).text, R"({"v":2})");

    network->getZuvoConfig("missing", "v1", textRecorder());
    ASSERT_TRUE(texts.waitFor(3));
    EXPECT_EQ(texts.at(2).code, -1);
    EXPECT_EQ(texts.at(2).text, "");

    network->getZuvoConfig("", "v1", textRecorder());
    network->getZuvoConfig("k", "v1", nullptr);
    testsupport::pumpFor(200);
    EXPECT_EQ(server->gatewayCalls("getZuvoConfig"), 3);

    // The stand-in's own answer, read with the switch test as the user interface does.
    server = std::make_unique<devserver::DevServer>();
    ASSERT_TRUE(server->start());
    NetworkConfig config;
    config.talloGateWayUrl = server->gatewayUrl();
    HttpClient::configNetwork(config);
    network->getZuvoConfig("plugin_list_config", "v1", textRecorder());
    ASSERT_TRUE(texts.waitFor(4));
    EXPECT_TRUE(CoreNetwork::isZuvoSwitchOn(QString::fromStdString(texts.at(3).text), "pluginListSwitch", "v1"));
}

TEST_F(CoreNetworkTest, WorkbenchGrayConfigAndConfig)
{
    // Without a TCP client the gray configuration is not asked for.
    CoreNetwork withoutClient(queue, nullptr);
    withoutClient.requireWorkbenchGrayConfig("v1", textRecorder());

    ASSERT_TRUE(connectAndAuth());
    network->requireWorkbenchGrayConfig("v1", textRecorder());
    ASSERT_TRUE(texts.waitFor(1));
    EXPECT_EQ(texts.at(0).code, 1);
    EXPECT_EQ(texts.at(0).text,
              R"({"ADD_BLACKLIST_GRAY":false,"FIXED_FLOAT_WINDOW":false,"OFFLINE_PRESENCE_SYS":false,"SHOW_LEAVE_MSG_FLAG":true})");
    EXPECT_EQ(server->gatewayCalls("getTalloWorkbenchGrayConfig"), 1);

    Inbox<Json::Value> asked;
    server->handleFunction("getTalloWorkbenchGrayConfig", [&asked](const Json::Value& body, const HttpExchange&) {
        asked.add(body);
        return HttpAnswer::json(Json::Value(Json::objectValue)); // no "data"
    });
    network->requireWorkbenchGrayConfig("v1", textRecorder());
    ASSERT_TRUE(texts.waitFor(2));
    EXPECT_EQ(texts.at(1).code, -1);
    EXPECT_EQ(asked.at(0)["venderId"].asString(), "v1");
    EXPECT_EQ(asked.at(0)["pin"].asString(), "waiter");
    EXPECT_EQ(asked.at(0)["aid"].asString(), "aid-1");

    network->requireWorkbenchConfig("waiter", "v1", "KIV", textRecorder());
    ASSERT_TRUE(texts.waitFor(3));
    EXPECT_EQ(texts.at(2).code, 1);
    EXPECT_NE(texts.at(2).text.find("\"vorqRollbackList\""), std::string::npos);

    // "code" 0 as a number and "subCode" "0" as text succeed; anything else fails.
    const char* replies[] = {R"({"code":0,"subCode":"0","body":{"a":1}})", R"({"code":"0","subCode":"1","body":{}})",
                             R"({"code":"0","subCode":"0","body":[]})", R"(not json)"};
    for (const char* reply : replies) {
        const std::string text = reply;
        server->handleFunction("talloWorkbenchConfig", [text](const Json::Value& body, const HttpExchange&) {
            EXPECT_EQ(body["reqSrc"].asString(), "KIV");
            EXPECT_EQ(body["waiterPin"].asString(), "waiter");
            EXPECT_EQ(body["appId"].asString(), "vi.ridiru");
            return HttpAnswer::text(text, 200, "application/json");
        });
        const std::size_t before = texts.size();
        network->requireWorkbenchConfig("waiter", "v1", "KIV", textRecorder());
        ASSERT_TRUE(texts.waitFor(before + 1));
    }
    EXPECT_EQ(texts.at(3).code, 1);
    EXPECT_EQ(texts.at(3).text, R"({"a":1})");
    for (std::size_t i = 4; i < 7; ++i) {
        EXPECT_EQ(texts.at(i).code, -1);
        EXPECT_EQ(texts.at(i).text, "");
    }
}
