// The signed passport token, its relay, and the login token of the instant-messaging
// server, against the stand-in.
#include "PluginTestSupport.h"

#include "common/StandIn.h"
#include "vorq_base/LogCapture.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/HttpGateway.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

#include <regex>

using namespace plugintest;

namespace {

// The HMAC-SHA256 of the text under the key, as the gateway's signer writes it.
std::string hmacOf(const std::string& text, const std::string& key)
{
    const std::string signedForm = HttpGateway::sha256Sign({{"", text}}, key);
    return signedForm.substr(signedForm.rfind('=') + 1);
}

// The decoded parameters of a query, in their order.
std::vector<std::pair<std::string, std::string>> pairsOf(const std::string& query)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string text = query;
    std::replace(text.begin(), text.end(), '+', ' ');
    for (const auto& item : QUrlQuery(QString::fromStdString(text)).queryItems(QUrl::FullyDecoded))
        pairs.emplace_back(item.first.toStdString(), item.second.toStdString());
    return pairs;
}

std::vector<std::string> keysOf(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::vector<std::string> keys;
    for (const auto& pair : pairs)
        keys.push_back(pair.first);
    return keys;
}

std::string valueOf(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key)
{
    for (const auto& pair : pairs)
        if (pair.first == key)
            return pair.second;
    return "<absent>";
}

const char kEid1[] = "eid one&x=1";
const char kEid2[] = "eid-two";

} // namespace

TEST_F(PluginNetworkTest, TheSignatureCoversThePlainValuesInKeyOrder)
{
    const std::string key = devserver::passportSignKey();
    const struct
    {
        plugin::PluginNetwork::Params params;
        const char* query;
        const char* signing;
    } cases[] = {
        {{{"a", "x y"}, {"b", "2"}}, "a=x+y&b=2", "x y&2"},
        {{{"b", "1&2"}, {"a", ""}}, "a=&b=1%262", "&1&2"},
        {{{"k", "a-b_c.d~e/:?="}}, "k=a-b_c.d~e%2F%3A%3F%3D", "a-b_c.d~e/:?="},
        {{{"Z", "upper"}, {"a", "lower"}}, "Z=upper&a=lower", "upper&lower"}, // capitals sort first
        {{{"z", std::string("ab\0cd", 5)}}, "z=ab", "ab"},                    // a C text ends at its zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const std::string signed_ = network->sha256Sign(c.params, "", "");
        EXPECT_EQ(std::string(c.query) + "&signature=" + hmacOf(c.signing, key), signed_);
        EXPECT_TRUE(std::regex_search(signed_, std::regex("&signature=[0-9a-f]{64}$"))) << signed_;
    }

    // The eids follow the signature, encoded; only those that are given.
    const plugin::PluginNetwork::Params params{{"a", "1"}};
    const std::string signature = "&signature=" + hmacOf("1", key);
    EXPECT_EQ("a=1" + signature + "&X-WEB-AUTH-eid1=eid+one%26x%3D1&X-WEB-AUTH-eid2=eid-two",
              network->sha256Sign(params, kEid1, kEid2));
    EXPECT_EQ("a=1" + signature + "&X-WEB-AUTH-eid2=eid-two", network->sha256Sign(params, "", kEid2));

    // Without a key nothing is signed, and that is logged.
    settings.passportSignKey.clear();
    LogCapture log;
    ASSERT_TRUE(log.ready());
    EXPECT_EQ("a=1", networkOver(client)->sha256Sign(params, "", ""));
    EXPECT_EQ(1, testsupport::countOf(log.text(), "HMACSHA256Encrypt failed"));
}

TEST_F(PluginNetworkTest, TheTokenAndRelayQueriesHoldTheirKeysInByteOrder)
{
    const auto token = pairsOf(network->passportTokenParams("vi.ridiru", "waiter", "aid-1", "9.1.0", {}, "", "",
                                                            "https://target/page?a=1"));
    EXPECT_EQ(keysOf(token), (std::vector<std::string>{"ReturnUrl", "business_id", "client_name", "client_token",
                                                       "client_version", "pin", "request_id", "timestamp",
                                                       "signature"}));
    EXPECT_EQ("https://target/page?a=1", valueOf(token, "ReturnUrl"));
    EXPECT_EQ("vi.ridiru", valueOf(token, "business_id"));
    EXPECT_EQ("vorq_tallo_pc", valueOf(token, "client_name"));
    EXPECT_EQ("aid-1", valueOf(token, "client_token"));
    EXPECT_EQ("9.1.0", valueOf(token, "client_version"));
    EXPECT_EQ("waiter", valueOf(token, "pin"));
    EXPECT_TRUE(std::regex_match(valueOf(token, "request_id"),
                                 std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")));
    EXPECT_TRUE(std::regex_match(valueOf(token, "timestamp"), std::regex("[1-9][0-9]{12}")));

    const auto withCookies = pairsOf(network->passportTokenParams("vi.ridiru", "waiter", "aid-1", "9.1.0",
                                                                  {"a=1", "b=2"}, "", "", "https://t"));
    EXPECT_EQ("a=1;b=2", valueOf(withCookies, "cookies"));
    EXPECT_EQ("client_version", keysOf(withCookies)[4]);
    EXPECT_EQ("cookies", keysOf(withCookies)[5]);

    const auto relay = pairsOf(network->passportRelayParams("vi.ridiru", "9.1.0", kEid1, kEid2, "https://t", "req-1",
                                                            "web-token-9"));
    EXPECT_EQ(keysOf(relay), (std::vector<std::string>{"ReturnUrl", "business_id", "client_name", "client_version",
                                                       "request_id", "timestamp", "web_auth_token", "signature",
                                                       "X-WEB-AUTH-eid1", "X-WEB-AUTH-eid2"}));
    EXPECT_EQ("req-1", valueOf(relay, "request_id"));
    EXPECT_EQ("web-token-9", valueOf(relay, "web_auth_token"));
    EXPECT_EQ(kEid1, valueOf(relay, "X-WEB-AUTH-eid1"));
}

// The whole road: a signed token request with the eids as headers, the relay built
// from its answer, and the relay opening the target page.
TEST_F(PluginNetworkTest, AWebTokenOpensTheTargetThroughTheRelay)
{
    LogCapture log(log4cplus::DEBUG_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    const std::string target = server->httpBase() + "/plugin/target?order=7";
    auto urls = std::make_shared<Inbox<std::string>>();
    network->passportGetToken("9.1.0", "Workbench/9.1.0", {"sid=1", "lang=zh"}, kEid1, kEid2, target,
                              [urls](const std::string& url) { urls->add(url); });
    ASSERT_TRUE(urls->waitFor(1));
    const std::string relay = urls->at(0);
    const std::string relayBase = server->httpBase() + "/npl/relay?";
    ASSERT_EQ(0u, relay.rfind(relayBase, 0)) << relay;

    const auto asked = requestsTo("/npl/get_token");
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("GET", asked[0].method);
    EXPECT_EQ(kEid1, asked[0].headers.at("x-web-auth-eid1"));
    EXPECT_EQ(kEid2, asked[0].headers.at("x-web-auth-eid2"));
    EXPECT_EQ("XMLHttpRequest", asked[0].headers.at("x-requested-with"));
    EXPECT_EQ("Workbench/9.1.0", asked[0].headers.at("user-agent"));
    EXPECT_EQ("<absent>", formValue(asked[0], "X-WEB-AUTH-eid1")) << "the eids travel as headers only";
    EXPECT_EQ("sid=1;lang=zh", formValue(asked[0], "cookies"));
    EXPECT_EQ("aid-1", formValue(asked[0], "client_token"));
    const auto relayQuery = pairsOf(relay.substr(relayBase.size()));
    EXPECT_EQ(target, valueOf(relayQuery, "ReturnUrl"));
    EXPECT_EQ(formValue(asked[0], "request_id"), valueOf(relayQuery, "request_id"));
    EXPECT_EQ(kEid2, valueOf(relayQuery, "X-WEB-AUTH-eid2"));

    auto statuses = std::make_shared<Inbox<int>>();
    HttpClient::executeGet(relay, [statuses](std::shared_ptr<HttpResponse> response) {
        statuses->add(response ? response->status : -1);
    });
    ASSERT_TRUE(statuses->waitFor(1));
    const auto landed = requestsTo("/plugin/target");
    ASSERT_EQ(1u, landed.size()) << "the relay accepted the signature, the token and the eids";
    EXPECT_EQ("7", formValue(landed[0], "order"));

    // The log names the addresses, never the query, the eids or the token.
    const std::string text = log.text();
    EXPECT_EQ(1, testsupport::countOf(text, "passport get token " + server->httpBase() + "/npl/get_token\n"));
    EXPECT_EQ(1, testsupport::countOf(text, "jump to passport " + server->httpBase() + "/npl/relay\n"));
    for (const std::string& secret : {std::string("eid one"), std::string(kEid2), std::string("aid-1"),
                                      valueOf(relayQuery, "web_auth_token"), std::string("client_token")})
        EXPECT_EQ(0, testsupport::countOf(text, secret)) << secret;
}

TEST_F(PluginNetworkTest, ATokenAnswerCountsOnlyWithCode200AndBothTexts)
{
    const struct
    {
        const char* reply;
        bool relayed;
    } cases[] = {
        {R"({"code":200,"data":{"request_id":"r1","web_auth_token":"t1"}})", true},
        {R"({"code":"200","data":{"request_id":"r1","web_auth_token":"t1"}})", true},
        {R"({"code":"0","data":{"request_id":"r1","web_auth_token":"t1"}})", false},
        {R"({"code":"200","data":{"request_id":"r1","web_auth_token":""}})", false},
        {R"({"code":"200","data":{"web_auth_token":"t1"}})", false},
        {R"({"code":"200","data":"r1"})", false},
        {R"(["200"])", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        Json::Value reply(Json::objectValue);
        reply["passportReply"] = json(c.reply);
        script(reply);
        LogCapture log;
        ASSERT_TRUE(log.ready());
        auto urls = std::make_shared<Inbox<std::string>>();
        network->passportGetToken("9.1.0", "ua", {}, kEid1, kEid2, "https://t",
                                  [urls](const std::string& url) { urls->add(url); });
        ASSERT_TRUE(urls->waitFor(1));
        EXPECT_EQ(c.relayed, !urls->at(0).empty()) << urls->at(0);
        EXPECT_EQ(c.relayed ? 0 : 1, testsupport::countOf(log.text(), "query token failed"));
        EXPECT_EQ(0, testsupport::countOf(log.text(), "t1")) << "no answer body in the log";
    }
}

TEST_F(PluginNetworkTest, AWrongKeyOrNoConnectionGivesNoRelay)
{
    settings.passportSignKey = "another key";
    auto urls = std::make_shared<Inbox<std::string>>();
    auto record = [urls](const std::string& url) { urls->add(url); };
    auto otherKey = networkOver(client);
    otherKey->passportGetToken("9.1.0", "ua", {}, kEid1, kEid2, "https://t", record);
    ASSERT_TRUE(urls->waitFor(1));
    EXPECT_EQ("", urls->at(0)) << "the passport refuses the signature";

    // Without a connection nothing can be signed for the account: "" rather than the
    // target unsigned.
    networkOver(nullptr)->passportGetToken("9.1.0", "ua", {}, kEid1, kEid2, "https://t", record);
    ASSERT_EQ(2u, urls->size());
    EXPECT_EQ("", urls->at(1));
    EXPECT_EQ(1u, requestsTo("/npl/get_token").size());
}

TEST_F(PluginNetworkTest, TheLoginTokenComesOverTheConnection)
{
    const struct
    {
        const char* reply;
        const char* token;
    } cases[] = {
        {"token", "login-token-1"},
        {"failure", ""}, // a failure packet carrying a token all the same
        {"silence", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        Json::Value reply(Json::objectValue);
        reply["loginToken"]["reply"] = c.reply;
        reply["loginToken"]["token"] = "login-token-1";
        script(reply);
        LogCapture log;
        ASSERT_TRUE(log.ready());
        auto tokens = std::make_shared<Inbox<std::string>>();
        network->passportLoginToken([tokens](const std::string& token) { tokens->add(token); });
        ASSERT_TRUE(tokens->waitFor(1));
        EXPECT_EQ(c.token, tokens->at(0));
        EXPECT_EQ(*c.token ? 0 : 1, testsupport::countOf(log.text(), "get passport token failed "));
    }
    std::vector<Json::Value> asked;
    for (const Json::Value& packet : server->received())
        if (packet["type"].asString() == "get_login_token")
            asked.push_back(packet);
    ASSERT_EQ(3u, asked.size());
    EXPECT_EQ("4.4", asked[0]["ver"].asString());

    // No connection, or one not logged in: "" at once.
    auto tokens = std::make_shared<Inbox<std::string>>();
    networkOver(nullptr)->passportLoginToken([tokens](const std::string& token) { tokens->add(token); });
    networkOver(std::make_shared<TCPClient>())->passportLoginToken([tokens](const std::string& token) {
        tokens->add(token);
    });
    EXPECT_EQ(tokens->all(), (std::vector<std::string>{"", ""}));
}
