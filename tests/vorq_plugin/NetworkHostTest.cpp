// The plug-in host's lists and free login, the state log and the plug-in query
// parameters, against the stand-in.
#include "PluginTestSupport.h"

#include "common/StandIn.h"
#include "vorq_base/LogCapture.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/NetworkConfig.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_network/TCPClient.h"

#include <gtest/gtest.h>

using namespace plugintest;

namespace {

struct ListAnswer
{
    int code = 0;
    std::vector<PluginModel> plugins;
};

using ListInbox = std::shared_ptr<Inbox<ListAnswer>>;

plugin::PluginNetwork::ListCallback into(const ListInbox& inbox)
{
    return [inbox](int code, std::vector<PluginModel> plugins) { inbox->add(ListAnswer{code, std::move(plugins)}); };
}

std::vector<std::string> keysOf(const devserver::HttpExchange& exchange)
{
    std::vector<std::string> keys;
    for (const auto& pair : exchange.form)
        keys.push_back(pair.first);
    return keys;
}

} // namespace

TEST_F(PluginNetworkTest, ListsComeFromTheHostWithTheAccountsQuery)
{
    auto answers = std::make_shared<Inbox<ListAnswer>>();
    network->queryPluginList(into(answers));
    ASSERT_TRUE(answers->waitFor(1));
    network->queryPluginsAtPosition9(into(answers));
    ASSERT_TRUE(answers->waitFor(2));
    network->queryPluginsAtPosition10(into(answers));
    ASSERT_TRUE(answers->waitFor(3));

    const ListAnswer list = answers->at(0);
    EXPECT_EQ(1, list.code);
    EXPECT_EQ(idsOf(list.plugins), (std::vector<std::string>{"host-order-helper", "host-delivery"}));
    for (const PluginModel& p : list.plugins)
        EXPECT_EQ(2, p.pluginType);
    const struct
    {
        int kind;
        const char* id;
    } positions[] = {{3, "banner-spring"}, {4, "recommended-tool"}};
    for (int i = 0; i < 2; ++i) {
        const ListAnswer at = answers->at(size_t(i + 1));
        EXPECT_EQ(1, at.code);
        ASSERT_EQ(1u, at.plugins.size());
        EXPECT_EQ(positions[i].id, at.plugins[0].pluginID);
        EXPECT_EQ(positions[i].kind, at.plugins[0].pluginType);
    }

    const auto lists = requestsTo("/pluginapi/getList");
    ASSERT_EQ(1u, lists.size());
    EXPECT_EQ("GET", lists[0].method);
    EXPECT_EQ(keysOf(lists[0]), (std::vector<std::string>{"aid", "appid", "clientType", "clientVersion", "pin"}));
    EXPECT_EQ("aid-1", formValue(lists[0], "aid"));
    EXPECT_EQ("vi.ridiru", formValue(lists[0], "appid"));
    EXPECT_EQ("pc", formValue(lists[0], "clientType"));
    EXPECT_EQ("1.0.0", formValue(lists[0], "clientVersion"));
    EXPECT_EQ("waiter", formValue(lists[0], "pin"));
    const auto atPositions = requestsTo("/pluginapi/getPluginList4Positions");
    ASSERT_EQ(2u, atPositions.size());
    EXPECT_EQ("9", formValue(atPositions[0], "positions"));
    EXPECT_EQ("10", formValue(atPositions[1], "positions"));
}

// Before login the lists are asked for all the same, without any parameter, at the
// plug-in host the client names.
TEST_F(PluginNetworkTest, BeforeLoginTheListsGoWithoutAQuery)
{
    auto notLoggedIn = std::make_shared<TCPClient>();
    NetworkConfig config = testsupport::useStandIn(*server);
    config.talloPluginUrl = server->httpBase();
    notLoggedIn->configNetwork(config);
    settings.hostUrl = "http://127.0.0.1:9"; // the built-in origin is not used
    auto early = networkOver(notLoggedIn);

    LogCapture log;
    ASSERT_TRUE(log.ready());
    auto answers = std::make_shared<Inbox<ListAnswer>>();
    early->queryPluginList(into(answers));
    ASSERT_TRUE(answers->waitFor(1));
    early->queryPluginsAtPosition9(into(answers));
    ASSERT_TRUE(answers->waitFor(2));
    for (const ListAnswer& answer : answers->all()) {
        EXPECT_EQ(0, answer.code) << "the host's own refusal";
        EXPECT_TRUE(answer.plugins.empty());
    }
    const auto lists = requestsTo("/pluginapi/getList");
    const auto atPositions = requestsTo("/pluginapi/getPluginList4Positions");
    ASSERT_EQ(1u, lists.size());
    ASSERT_EQ(1u, atPositions.size());
    EXPECT_EQ("", lists[0].query);
    EXPECT_EQ("", atPositions[0].query) << "no positions either";
    EXPECT_EQ(2, testsupport::countOf(log.text(), "Get Plugin Error, 0"));
}

TEST_F(PluginNetworkTest, AListThatCannotBeReadAnswersItsFailure)
{
    const struct
    {
        const char* reply;
        int code;
        const char* logged;
    } cases[] = {
        {R"({"status":500})", -1, "query tallo plugin failed, host failure"},
        {R"({"text":"<html>"})", -1, ""},
        {R"({"json":{"code":1,"data":{"items":[]}}})", -1, ""},
        {R"({"json":{"code":"3","data":[]}})", 3, "Get Plugin Error, 3"},
        {R"({"json":{"code":1,"data":[{"name":"x","config_args":"{\"serialNo\":\"p\"}"}]}})", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        Json::Value reply(Json::objectValue);
        reply["hostReply"] = json(c.reply);
        script(reply);
        LogCapture log;
        ASSERT_TRUE(log.ready());
        auto answers = std::make_shared<Inbox<ListAnswer>>();
        network->queryPluginList(into(answers));
        ASSERT_TRUE(answers->waitFor(1));
        EXPECT_EQ(c.code, answers->at(0).code);
        EXPECT_EQ(c.code == 1 ? 1u : 0u, answers->at(0).plugins.size());
        if (*c.logged) {
            EXPECT_EQ(1, testsupport::countOf(log.text(), c.logged)) << log.text();
        }
    }
}

TEST_F(PluginNetworkTest, AnAnswerAfterTheNetworkIsGoneRunsNoCallback)
{
    server->route("GET", "/pluginapi/getList", [](const devserver::HttpExchange&) {
        devserver::HttpAnswer answer = devserver::HttpAnswer::text(R"({"code":1,"data":[]})", 200, "application/json");
        answer.delayMs = 200;
        return answer;
    });
    auto answers = std::make_shared<Inbox<ListAnswer>>();
    network->queryPluginList(into(answers));
    network.reset();
    ASSERT_TRUE(testsupport::pumpUntil([this] { return requestsTo("/pluginapi/getList").size() == 1; }));
    testsupport::pumpFor(800);
    EXPECT_EQ(0u, answers->size());
}

TEST_F(PluginNetworkTest, FreeLoginSendsTheUserThroughTheHostToThePage)
{
    const std::string page = server->httpBase() + "/plugin/page/a-b_c.d~e?x=1";
    const std::string url = network->freeLoginUrl(page);
    const std::string port = std::to_string(server->httpPort());
    EXPECT_EQ(server->httpBase() + "/plugin/freeLogin?aid=aid-1&appId=vi.ridiru&clientVersion=1.0.0&pin=waiter"
                                   "&pluginUrl=http%3A%2F%2F127.0.0.1%3A" + port + "%2Fplugin%2Fpage%2Fa-b_c.d~e%3Fx%3D1",
              url);
    EXPECT_EQ("", networkOver(nullptr)->freeLoginUrl(page));

    // The host's redirect lands on the page with its own query.
    auto statuses = std::make_shared<Inbox<int>>();
    HttpClient::executeGet(url, [statuses](std::shared_ptr<HttpResponse> response) {
        statuses->add(response ? response->status : -1);
    });
    ASSERT_TRUE(statuses->waitFor(1));
    const auto landed = requestsTo("/plugin/page/a-b_c.d~e");
    ASSERT_EQ(1u, landed.size());
    EXPECT_EQ("1", formValue(landed[0], "x"));
}

TEST_F(PluginNetworkTest, TheStateLogGoesOutOnlyAfterLogin)
{
    networkOver(nullptr)->logPluginState(5);
    networkOver(std::make_shared<TCPClient>())->logPluginState(6);
    network->logPluginState(-1);
    ASSERT_TRUE(testsupport::pumpUntil([this] { return requestsTo("/common/logPluginState").size() == 1; }, 15000));
    const auto logged = requestsTo("/common/logPluginState");
    EXPECT_EQ("waiter", formValue(logged[0], "sellerPin"));
    EXPECT_EQ("-1", formValue(logged[0], "state"));
    network->logPluginState(2);
    ASSERT_TRUE(testsupport::pumpUntil([this] { return requestsTo("/common/logPluginState").size() == 2; }, 15000));
    EXPECT_EQ("2", formValue(requestsTo("/common/logPluginState")[1], "state"));
}

TEST_F(PluginNetworkTest, TwoPluginsGetTheClientsDetailsInTheirQuery)
{
    const struct
    {
        const char* pluginID;
        const char* url;
        const char* expected;
    } cases[] = {
        {"611219c207e711e8ba890ed5f89f718b", "https://p/desk", "https://p/desk?ext1=1.0.0&ext2=pc&ext3=vi.ridiru"},
        {"611219c207e711e8ba890ed5f89f718b", "https://p/desk?a=1", "https://p/desk?a=1&ext1=1.0.0&ext2=pc&ext3=vi.ridiru"},
        {"5364e493ca68461c92b1b9b4b1180088", "https://p/assistant",
         "https://p/assistant?assistantuuid=device-1&from=pc&uid=waiter&version=6.1.0.0"},
        {"611219c207e711e8ba890ed5f89f718", "https://p/desk", "https://p/desk"}, // the first 31 characters
        {"611219C207E711E8BA890ED5F89F718B", "https://p/desk", "https://p/desk"},
        {"other", "https://p/other", "https://p/other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pluginID) + " " + c.url);
        auto plugin = std::make_shared<PluginModel>(makePlugin(2, c.pluginID, 1));
        plugin->url = c.url;
        network->appendPluginUrlParams(plugin);
        EXPECT_EQ(c.expected, plugin->url);
    }
    auto plugin = std::make_shared<PluginModel>(makePlugin(2, "611219c207e711e8ba890ed5f89f718b", 1));
    const std::string before = plugin->url;
    networkOver(nullptr)->appendPluginUrlParams(plugin);
    EXPECT_EQ(before, plugin->url);
    network->appendPluginUrlParams(nullptr);
}

TEST(PluginNetworkSettingsTest, TheConfigurationPointsTheNetworkAtItsHosts)
{
    CoreConfig config;
    const plugin::PluginNetworkSettings defaults;
    plugin::PluginNetworkSettings settings = plugin::PluginNetworkSettings::fromConfig(config);
    EXPECT_EQ(config.pluginHostUrl, settings.hostUrl);
    EXPECT_EQ(defaults.logUrl, settings.logUrl);
    EXPECT_EQ(defaults.passportUrl, settings.passportUrl);
    EXPECT_EQ("", settings.passportSignKey) << "no key is built in";

    config.pluginHostUrl = "http://127.0.0.1:1";
    config.pluginLogUrl = "http://127.0.0.1:2";
    config.passportUrl = "http://127.0.0.1:3";
    config.passportSignKey = "key";
    settings = plugin::PluginNetworkSettings::fromConfig(config);
    EXPECT_EQ("http://127.0.0.1:1", settings.hostUrl);
    EXPECT_EQ("http://127.0.0.1:2", settings.logUrl);
    EXPECT_EQ("http://127.0.0.1:3", settings.passportUrl);
    EXPECT_EQ("key", settings.passportSignKey);
    EXPECT_EQ(defaults.loginTokenTimeoutSec, settings.loginTokenTimeoutSec);
}
