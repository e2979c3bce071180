// The waiter's requests about a consultation against the stand-in on 127.0.0.1: the
// signed click log and the consult entrance, urging and order-list cards, orders and
// products, the customer's pins, language and visits, the store, the reception figures
// and the exam, new features, resources and message feedback; the requests that cannot
// start, and what their log lines and reports take of a request and a reply.
#include "NetworkTestSupport.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_network/NetworkConfig.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_waiter/inner/WaiterNetwork.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <set>

using waiter::ConsultSession;
using waiter::ProductModel;
using waiter::WaiterNetwork;
using waitertest::Results;
using waitertest::answerOf;
using waitertest::envelope;
using waitertest::isDecimal;
using waitertest::json;
using waitertest::scriptOf;
using waitertest::shown;
using waitertest::Texts;
using waitertest::textInto;
using waitertest::WaiterNetworkTest;
using waitertest::where;

namespace {

// Writes one line per answer as "<where> <code> <message> <result>", where() telling the thread
// the callback ran on. Empty parts keep their separators, so a refusal with neither message nor
// result reads "main -1  " with two spaces at the end.
WaiterNetwork::CodeTextResultCallback resultInto(const Results& results)
{
    return [results](int code, const std::string& message, const std::string& result) {
        results->add(where() + " " + std::to_string(code) + " " + message + " " + result);
    };
}

// "<where> <code> <pid> <name> <price3> <storeless buttons>"
WaiterNetwork::ProductCallback productInto(const Results& results)
{
    // With a default ProductModel the four text fields are empty and just their separators remain,
    // so a failure reads "queue -1" followed by four spaces. The expected texts below count on
    // exactly that many.
    return [results](int code, const ProductModel& p) {
        results->add(where() + " " + std::to_string(code) + " " + p.pid + " " + p.name + " " + p.price3 + " "
                     + p.buttons);
    };
}

// The form of a request without its signature.
std::map<std::string, std::string> unsigned_(std::map<std::string, std::string> form)
{
    form.erase("signature");
    return form;
}

} // namespace

// --- Click log and consult entrance -------------------------------------------------------------

TEST_F(WaiterNetworkTest, ClickLogIsSignedUnderItsKeyWithItsParametersRenamedAndEmptyOnesLeftOut)
{
    // Capturing starts before the first call and at the lowest level, so the search for the
    // signing key at the end covers whatever was logged on the way.
    LogCapture log(log4cplus::TRACE_LOG_LEVEL);
    // "upid" goes out as "event_id" and "am_answer_type" as "answer_type". The click also holds
    // members already called "answer_type" and "event_id", with the values x and y, to show that
    // the renamed ones win. The number 42 arrives as the text "42".
    const std::string click =
        R"({"sid":"s1","upid":"e7","answer_id":42,"am_answer_type":"2","answer_type":"x","event_id":"y"})";
    // Filters the server's whole request list anew on each call, so it can serve both as a
    // condition to wait on and as the final snapshot.
    const auto clickLogs = [this] {
        std::vector<devserver::HttpExchange> posted;
        for (const devserver::HttpExchange& exchange : server->httpRequests())
            if (exchange.path == "/api")
                posted.push_back(exchange);
        return posted;
    };
    // Without its signing key the click log is not sent.
    network->postVELMORBurypoint("10001", click);

    // The key is added to the client's present configuration and the whole is set again, so the
    // other settings stay as they were. The call above was made without a key and the ones below
    // are made with it.
    NetworkConfig config = client->networkConfig();
    config.clickLogSignKey = devserver::clickLogSignKey();
    client->configNetwork(config);
    // Three calls that send nothing even with the key in place: no vender id, no click text, and
    // JSON that is an array instead of an object. Had one of them gone out, the final count would
    // be above 2.
    network->postVELMORBurypoint("", click);
    network->postVELMORBurypoint("10001", "");
    network->postVELMORBurypoint("10001", "[1]");
    network->postVELMORBurypoint("10001", click);
    ASSERT_TRUE(server->waitUntil([&] { return clickLogs().size() == 1; }));
    // An object has no plain text form and an empty string counts as absent, so both parameters
    // drop out and the form is left with its four fixed fields besides "t" and the signature.
    network->postVELMORBurypoint("10001", R"({"answer_id":{"a":1},"upid":""})");
    ASSERT_TRUE(server->waitUntil([&] { return clickLogs().size() == 2; }));
    // Waiting on a size of 2 ends as soon as the second post is there. The extra 100 ms give a
    // surplus post time to arrive before the snapshot is taken.
    testsupport::pumpFor(100);
    const std::vector<devserver::HttpExchange> posted = clickLogs();
    ASSERT_EQ(posted.size(), 2u);

    // "t" differs from run to run, so it is checked for being decimal and then removed. The rest
    // is compared as a whole map, which also fails on an unexpected extra field.
    std::map<std::string, std::string> full = unsigned_(posted[0].form);
    EXPECT_TRUE(isDecimal(full["t"])) << full["t"];
    full.erase("t");
    EXPECT_EQ(full, (std::map<std::string, std::string>{{"answer_id", "42"},
                                                        {"answer_type", "2"},
                                                        {"appid", "pc_tallo_workbench"},
                                                        {"event_id", "e7"},
                                                        {"functionId", "qvl_tallowb_click_log"},
                                                        {"sid", "s1"},
                                                        {"vender_id", "10001"},
                                                        {"waiter_pin", "waiter"}}));
    std::map<std::string, std::string> bare = unsigned_(posted[1].form);
    bare.erase("t");
    EXPECT_EQ(bare, (std::map<std::string, std::string>{{"appid", "pc_tallo_workbench"},
                                                        {"functionId", "qvl_tallowb_click_log"},
                                                        {"vender_id", "10001"},
                                                        {"waiter_pin", "waiter"}}));

    // The stand-in takes both signatures, and not one whose parameters changed.
    for (const devserver::HttpExchange& exchange : posted)
        EXPECT_EQ(server->answerAs("/api", exchange).status, 200);
    // The signature is kept while one signed parameter changes from 10001 to 10002. The 401 shows
    // that the signature covers the vender id, and that the 200 answers above were not given to
    // just anything.
    devserver::HttpExchange forged = posted[0];
    forged.form["vender_id"] = "10002";
    EXPECT_EQ(server->answerAs("/api", forged).status, 401);
    EXPECT_EQ(log.text().find(devserver::clickLogSignKey()), std::string::npos);
}

// Goes from the plain request to the empty entry and then to a table of scripted replies. The
// report check at the end covers the whole test, so a reply that should not be reported would fail
// it there.
TEST_F(WaiterNetworkTest, ConsultEntranceIsAskedWithItsFormAndNamedFromTheAnswer)
{
    // Returns the collector without waiting. A caller that expects a reply over the network waits
    // on it, while the empty entry below is read straight away, which proves its callback ran
    // inside the call.
    const auto ask = [this](const std::string& entry) {
        auto results = std::make_shared<Texts>();
        network->queryEntryInfo(entry, [results](int code, waiter::ConsultEntrance& entrance) {
            results->add(where() + " " + std::to_string(code) + " " + entrance.entryKey + " " + entrance.entryName
                         + " " + std::to_string(entrance.timestamp));
        });
        return results;
    };
    Results results = ask("e-1");
    ASSERT_TRUE(results->waitFor(1));
    EXPECT_EQ(results->at(0), "queue 1 e-1 Entrance e-1 0");
    std::vector<devserver::HttpExchange> asked;
    for (const devserver::HttpExchange& exchange : server->httpRequests())
        if (exchange.path == "/entry/getinfo.do")
            asked.push_back(exchange);
    // Exactly one request with exactly these two fields: the map comparison would also fail if the
    // agent's pin or aid were added to the form.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].headers["content-type"], "application/x-www-form-urlencoded;charset=utf-8");
    EXPECT_EQ(asked[0].form, (std::map<std::string, std::string>{{"appId", "vi.ridiru"}, {"entry", "e-1"}}));

    // An empty entry is answered at once, without asking.
    EXPECT_EQ(ask("")->all(), std::vector<std::string>{"main -1   0"});

    // A null "logged" means that the error log has to stay empty for that reply, not that the log
    // goes unchecked.
    struct Case
    {
        const char* name;
        devserver::HttpAnswer answer;
        const char* expected;
        const char* logged;
    };
    // The code may be text or a number, and 1 is success. A missing code reads as 0, so the name
    // "x" beside it is not taken. A reply that is no object, or a failed transport, gives -1. In
    // the failed cases the entry key still comes back, with an empty name.
    const std::vector<Case> cases = {
        {"a name", devserver::HttpAnswer::json(json(R"({"code":"1","body":{"name":"Shop front"}})")),
         "queue 1 e-2 Shop front 0", nullptr},
        {"another code", devserver::HttpAnswer::json(json(R"({"code":0,"msg":"unknown entry"})")), "queue 0 e-2  0",
         "entry failed,0 msg: unknown entry"},
        {"no code", devserver::HttpAnswer::json(json(R"({"body":{"name":"x"}})")), "queue 0 e-2  0",
         "entry failed,0 msg: "},
        {"an array", devserver::HttpAnswer::json(json(R"([{"code":1}])")), "queue -1 e-2  0", nullptr},
        {"a server error", devserver::HttpAnswer::text("down", 503), "queue -1 e-2  0",
         "entry failed, transport 2, status 503, 4 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler holds its own copy of the answer, so it does not depend on the loop variable
        // after this pass.
        server->route("POST", "/entry/getinfo.do", [answer = c.answer](const devserver::HttpExchange&) { return answer; });
        // A fresh capture for each case keeps an error line of an earlier case from satisfying, or
        // spoiling, this one's check.
        LogCapture log(log4cplus::ERROR_LOG_LEVEL);
        Results one = ask("e-2");
        ASSERT_TRUE(one->waitFor(1));
        EXPECT_EQ(one->at(0), c.expected);
        if (c.logged)
            EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
        else
            EXPECT_EQ(log.text(), "");
    }
    // Of all the replies above just the 503 is reported: its body "down" makes the 4 bytes.
    // Replies that arrived but carried another code are logged without a report.
    ASSERT_TRUE(reports->reports.waitFor(1));
    EXPECT_EQ(reports->reports.all(), std::vector<std::string>{"101 entry transport 2, status 503, 4 bytes"});
}

// --- Order urging and order-list cards -----------------------------------------------------------

TEST_F(WaiterNetworkTest, UrgingSendsItsArgumentsUnderTheirNamesWithADateOrNone)
{
    scriptGateway();
    auto results = std::make_shared<Texts>();
    // Each request is waited for before the next is sent, so urged[0] is surely o-1 and urged[1]
    // is o-2.
    network->magicianUrgeOrder("im.customer", "buyer1", "10001", "o-1", 3, 1, "2024-05-06", textInto(results));
    ASSERT_TRUE(results->waitFor(1));
    network->magicianUrgeOrder("im.customer", "buyer1", "10001", "o-2", 0, 2, "", textInto(results));
    ASSERT_TRUE(results->waitFor(2));
    EXPECT_EQ(results->all(), (std::vector<std::string>{"queue 1 urged", "queue 1 urged"}));
    const std::vector<Json::Value> urged = gatewayBodies("processUrgeOrder");
    ASSERT_EQ(urged.size(), 2u);
    const Json::Value& first = urged[0];
    EXPECT_EQ(first["customerAppId"], "im.customer");
    EXPECT_EQ(first["customerPin"], "buyer1");
    EXPECT_EQ(first["venderId"], "10001");
    EXPECT_EQ(first["orderId"], "o-1");
    EXPECT_EQ(first["reminderCause"], 3);
    EXPECT_EQ(first["option"], 1);
    EXPECT_EQ(first["estimateTime"], "2024-05-06");
    EXPECT_EQ(first["pin"], "waiter");
    // The request id is made anew for each call, so the test compares the two with each other and
    // not with a fixed text.
    EXPECT_NE(first["requestId"].asString(), urged[1]["requestId"].asString());
    // An order without a date still carries the member, as an empty string.
    EXPECT_EQ(urged[1]["estimateTime"], "");

    // Anything but a date is refused before it is sent.
    for (const char* time : {"2024-5-6", "2024-05-06 10:00", "tomorrow"}) {
        // The collector is read right after the call with no wait, so a refusal that came later
        // from the queue would fail here. The second value shows that a date followed by a time is
        // refused too.
        SCOPED_TRACE(time);
        auto refused = std::make_shared<Texts>();
        network->magicianUrgeOrder("im.customer", "buyer1", "10001", "o-3", 3, 1, time, textInto(refused));
        EXPECT_EQ(refused->all(), std::vector<std::string>{"main -1 "});
    }
    // An empty customer pin is refused in the same way. Two answers are already collected, so this
    // one is at index 2.
    network->magicianUrgeOrder("im.customer", "", "10001", "o-3", 3, 1, "", textInto(results));
    EXPECT_EQ(results->at(2), "main -1 ");
    // Four calls were refused, three for their time and one for its pin. The count taken after
    // settling is still 2, so none of them reached the gateway.
    ASSERT_TRUE(settle());
    EXPECT_EQ(gatewayBodies("processUrgeOrder").size(), 2u);
}

// Three requests share one collector here, so the indexes run on through the test: 0 is the urge
// action, 1 to 3 are form submissions and 4 is the order-list card.
TEST_F(WaiterNetworkTest, UrgeActionsAndFormsCarryTheAgentsIdentityAndNothingOfItsSession)
{
    scriptGateway();
    auto results = std::make_shared<Texts>();
    // The page's members go, but the identity is the agent's own.
    network->deliverUrgeAction(R"({"action":"urge","orderId":"o-1","pin":"forged","aid":"stolen"})",
                               textInto(results));
    ASSERT_TRUE(results->waitFor(1));
    EXPECT_EQ(results->at(0), "queue 1 delivered");
    // The last body recorded for the function is the request just answered, since the answer was
    // waited for first.
    const Json::Value action = gatewayBodies("talloCommonGenericInvoke").back();
    EXPECT_EQ(action["action"], "urge");
    EXPECT_EQ(action["orderId"], "o-1");
    EXPECT_EQ(action["pin"], "waiter");
    EXPECT_EQ(action["aid"], "aid-1");
    for (const char* page : {"[1]", "\"text\"", "{broken", ""}) {
        // The action has to be a JSON object. An array, a bare string, broken text and empty text
        // are all answered inside the call, before anything is sent.
        SCOPED_TRACE(page);
        auto refused = std::make_shared<Texts>();
        network->deliverUrgeAction(page, textInto(refused));
        EXPECT_EQ(refused->all(), std::vector<std::string>{"main -1 "});
    }

    network->magicianSubmit("im.customer", "buyer1", "fill", R"({"form":{"a":1}})", resultInto(results));
    ASSERT_TRUE(results->waitFor(2));
    const Json::Value submitted = gatewayBodies("talloSubmitInfo4B").back();
    EXPECT_EQ(results->at(1), R"(queue 1 success {"requestId":")" + submitted["requestId"].asString()
                                  + R"(","result":"submitted"})");
    EXPECT_EQ(submitted["action"], "sdk_submit_form");
    EXPECT_EQ(submitted["reqSrc"], "s_pc");
    EXPECT_EQ(submitted["pin"], "waiter");
    // "content" travels as JSON text inside the JSON body, so it is parsed a second time before
    // its members can be checked.
    const Json::Value content = json(submitted["content"].asString());
    EXPECT_EQ(content["type"], "event_message");
    EXPECT_EQ(content["to"]["pin"], "buyer1");
    EXPECT_EQ(content["to"]["app"], "im.customer");
    EXPECT_EQ(content["body"], json(R"({"form":{"a":1}})"));
    EXPECT_EQ(content["from"]["pin"], "waiter");
    // The message names the agent by pin but has no aid, no "ext" under its sender and no "extra".
    // Passing a complete message envelope through here would break these three checks.
    EXPECT_FALSE(content.isMember("aid")) << content;
    EXPECT_FALSE(content["from"].isMember("ext")) << content;
    EXPECT_FALSE(content.isMember("extra")) << content;
    // An array is refused within the call, with message and result both empty, hence the two
    // spaces at the end.
    network->magicianSubmit("im.customer", "buyer1", "fill", "[1]", resultInto(results));
    EXPECT_EQ(results->at(2), "main -1  ");

    // A refused form hands its answer's text back.
    scriptGateway(scriptOf("talloSubmitInfo4B", json(R"({"code":"1","msg":"closed"})")));
    // The server's own code 1 is not passed on: the caller gets -1, the reply's "msg" as message
    // and the whole reply as compact text for the result.
    network->magicianSubmit("im.customer", "buyer1", "fill", "{}", resultInto(results));
    ASSERT_TRUE(results->waitFor(4));
    EXPECT_EQ(results->at(3), R"(queue -1 closed {"code":"1","msg":"closed"})");

    // Sets the default answers again. Without this the script from the refusal above would still
    // be in force.
    scriptGateway();
    network->sendOrderListCard("im.customer", "buyer1", "10001", "sid-1", resultInto(results));
    ASSERT_TRUE(results->waitFor(5));
    EXPECT_EQ(results->at(4), "queue 1 card sent ");
    // The body is compared as a whole, so a missing member and a surplus one both fail. The order
    // of the members does not matter, as JsonCpp keeps them sorted by name.
    EXPECT_EQ(gatewayBodies("workbenckSendOrderListCard").back(),
              json(R"({"aid":"aid-1","appId":"vi.ridiru","cAppId":"im.customer","clientType":"pc",
                       "customerPin":"buyer1","pin":"waiter","sid":"sid-1","venderId":"10001"})"));
}

// --- Orders and products --------------------------------------------------------------------------

TEST_F(WaiterNetworkTest, OrderStatesAreReadFromAnswersThatCarryThemWhole)
{
    scriptGateway();
    auto results = std::make_shared<Texts>();
    // Leaves out the thread, unlike the shared collectors, so the expected texts start with the
    // code.
    const auto newest = [results](int code, const waiter::CustomerModel& c) {
        results->add(std::to_string(code) + " " + c.appPin + " " + std::to_string(c.orderStatus));
    };
    // Gives the two counts first and then the pins of the customers without an order, so "1 5 1
    // buyer1" is code 1, five consultations today, one customer without an order, and that
    // customer.
    const auto counted = [results](int code, const waiter::OrderStatusLists& lists) {
        std::string text = std::to_string(code) + " " + std::to_string(lists.todayConsulation) + " "
            + std::to_string(lists.notYetOrder);
        for (const std::string& pin : lists.notYetOrderStatusList)
            text += " " + pin;
        results->add(text);
    };
    network->queryOrderNewestStatus("10001", "im.customer", "buyer1", newest);
    ASSERT_TRUE(results->waitFor(1));
    // The model's appPin is the pin and the app joined by a colon. It is filled from what was
    // asked, so the failing case below still has it, with status 0.
    EXPECT_EQ(results->at(0), "1 buyer1:im.customer 2");
    network->queryOrderStatusCount(counted);
    ASSERT_TRUE(results->waitFor(2));
    EXPECT_EQ(results->at(1), "1 5 1 buyer1");

    // The script and the "count" flag have to agree: a script for one function with the flag of
    // the other would be answered by the defaults instead.
    struct Case
    {
        const char* name;
        Json::Value script;
        bool count; // the count, else the newest state
        const char* expected;
    };
    // The two requests have different success codes: the count wants 200 and fails on 0, while the
    // state wants 0 for both code and sub-code. Data that is no object fails the count, but wrong
    // kinds inside an object are read as 0 and an empty list, with code 1. An orderStatus of 1 in
    // the reply becomes 3 in the model.
    const std::vector<Case> cases = {
        {"a count with code 0", scriptOf("orderStatusCount", json(R"({"code":0,"data":{"notYetOrder":4}})")), true,
         "-1 0 0"},
        {"a count without data", scriptOf("orderStatusCount", json(R"({"code":200})")), true, "-1 0 0"},
        {"a count whose data is a list", scriptOf("orderStatusCount", json(R"({"code":200,"data":[1]})")), true,
         "-1 0 0"},
        {"a count of wrong kinds", scriptOf("orderStatusCount", json(R"({"code":200,"data":{"notYetOrder":"x",
                                                                  "notYetOrderStatusList":"p"}})")),
         true, "1 0 0"},
        {"a state with a sub-code", scriptOf("getOrderNewestStatus", json(R"({"code":"0","subCode":"1"})")), false,
         "-1 buyer1:im.customer 0"},
        {"a paid order", scriptOf("getOrderNewestStatus", json(R"({"code":0,"subCode":0,"body":{"orderStatus":1}})")),
         false, "1 buyer1:im.customer 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scriptGateway(c.script);
        // The collector is shared by all cases, so the size before the call is the index of this
        // case's answer.
        const std::size_t before = results->size();
        if (c.count)
            network->queryOrderStatusCount(counted);
        else
            network->queryOrderNewestStatus("10001", "im.customer", "buyer1", newest);
        ASSERT_TRUE(results->waitFor(before + 1));
        EXPECT_EQ(results->at(before), c.expected);
    }
}

// Checks which store and business members a vender id leads to, then a refused reply, an empty
// product id, and the separate request that fills a card's buttons.
TEST_F(WaiterNetworkTest, ProductsAreAskedInTheirStoreAndBusinessUnit)
{
    scriptGateway();
    // "unit" tells whether "siteId" and "uniformBizInfo" are expected in the request. They come
    // together or not at all.
    struct Case
    {
        const char* venderId;
        const char* buId;
        const char* channelTag;
        const char* storeId; // null: none sent
        bool unit;
    };
    // The store id is the last part of a store's vender id, so "store_12_34" gives "34". Such a
    // vender sends no business unit even when a buId is passed. A plain vender sends it once there
    // is a buId; a channel tag alone, as in the third case, is not enough.
    const std::vector<Case> cases = {
        {"store_12_34", "", "", "34", false},
        {"store_12_34", "bu-1", "", "34", false},
        {"10001", "", "ch-1", nullptr, false},
        {"10001", "bu-1", "ch-1", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.venderId) + "/" + c.buId + "/" + c.channelTag);
        auto results = std::make_shared<Texts>();
        network->queryProduct("p-1", c.buId, c.channelTag, c.venderId, productInto(results));
        ASSERT_TRUE(results->waitFor(1));
        // The text ends in a space because the buttons are still empty after this request. They
        // are fetched by queryProductCardFunctions, checked further down.
        EXPECT_EQ(results->at(0), "queue 1 p-1 示例商品 9.90 ");
        const Json::Value asked = gatewayBodies("talloSoaRequest").back();
        EXPECT_EQ(asked["ptype"], "product.getProduct2");
        EXPECT_EQ(asked["_token_"], "aid-1");
        EXPECT_EQ(asked["_pin_"], "waiter");
        EXPECT_EQ(asked["appId"], "vi.ridiru");
        // Tests for the member itself and not its value, so an empty "storeId" sent for a plain
        // vender would fail as well.
        EXPECT_EQ(asked.isMember("storeId"), c.storeId != nullptr);
        if (c.storeId) {
            EXPECT_EQ(asked["storeId"], c.storeId);
        }
        EXPECT_EQ(asked.isMember("siteId"), c.unit);
        if (c.unit) {
            EXPECT_EQ(asked["siteId"], "66");
            EXPECT_EQ(asked["uniformBizInfo"], json(R"({"buId":"bu-1","channelTag":"ch-1"})"));
        } else {
            EXPECT_FALSE(asked.isMember("uniformBizInfo"));
        }
    }

    // A server code other than 0 is a failure, whatever the result.
    auto results = std::make_shared<Texts>();
    // The reply holds a complete product beside its code 5. None of it may reach the caller, so
    // even the pid comes back empty.
    scriptGateway(scriptOf("talloSoaRequest", json(R"({"code":5,"result":{"pid":"p-1","name":"n"}})")));
    network->queryProduct("p-1", "", "", "10001", productInto(results));
    ASSERT_TRUE(results->waitFor(1));
    EXPECT_EQ(results->at(0), "queue -1    ");
    // Without a product id the answer is given within the call, which is why it is read without
    // waiting.
    network->queryProduct("", "", "", "10001", productInto(results));
    EXPECT_EQ(results->at(1), "main -1    ");

    // The card's buttons.
    scriptGateway();
    // The product handed in comes back with its name untouched and its buttons added. No price was
    // set, which leaves the two spaces between "kept" and the buttons.
    ProductModel product;
    product.pid = "p-2";
    product.venderID = "store_1_7";
    product.name = "kept";
    network->queryProductCardFunctions(product, productInto(results));
    ASSERT_TRUE(results->waitFor(3));
    EXPECT_EQ(results->at(2), R"(queue 1 p-2 kept  [{"name":"recommend"}])");
    // The full vender id stays in the authorization object, while "storeId" holds just its last
    // part: "store_1_7" gives "7".
    const Json::Value card = gatewayBodies("queryGoodsRecommendConfig").back();
    EXPECT_EQ(card["talloAuthUUid"],
              json(R"({"aid":"aid-1","appId":"vi.ridiru","client":"pc","pin":"waiter","venderId":"store_1_7"})"));
    EXPECT_EQ(card["authType"], 4);
    EXPECT_EQ(card["storeId"], "7");
}

// --- The customer -----------------------------------------------------------------------------

TEST_F(WaiterNetworkTest, CustomerPinsLanguageAndVisitsAreReadWithoutHandingBackWhatWasAsked)
{
    scriptGateway();
    auto results = std::make_shared<Texts>();
    // The three requests go out together and may be answered in any order, so the answers are
    // sorted before they are compared.
    network->queryPinByXid("x-1", "key-1", textInto(results));
    network->queryQtInfoPin("10001", "bp-1", "qt-info", textInto(results));
    network->queryCustomerLang("im.customer", "buyer1",
                               [results](int code, const std::string& app, const std::string& pin,
                                         const std::string& lang) {
                                   results->add(std::to_string(code) + " " + app + " " + pin + " " + lang);
                               });
    ASSERT_TRUE(results->waitFor(3));
    std::vector<std::string> answered = results->all();
    std::sort(answered.begin(), answered.end());
    EXPECT_EQ(answered, (std::vector<std::string>{"1 im.customer buyer1 en", "queue 1 buyer-x-1", "queue 1 qt-bp-1"}));
    const Json::Value xid = gatewayBodies("getPinByXid").back();
    EXPECT_EQ(xid["xid"], "x-1");
    EXPECT_EQ(xid["appKey"], "key-1");
    const Json::Value qt = gatewayBodies("commonExecute").back();
    // "apiParam" is a nested object, compared directly. Unlike the "content" of a submitted form
    // it is not JSON text to be parsed again.
    EXPECT_EQ(qt["apiParam"], json(R"({"bpin":"bp-1","qt":"qt-info"})"));
    EXPECT_EQ(qt["customer"], "bp-1");

    // A failure never passes the xid off as the pin; the qtInfo pin falls back on the one asked.
    scriptGateway(scriptOf("getPinByXid", json(R"({"code":"0","subCode":"0","body":{"pin":""}})")));
    // Without an xid nothing is asked and the answer comes within the call, so the script set
    // above is first used by the next request.
    network->queryPinByXid("", "key-1", textInto(results));
    EXPECT_EQ(results->at(3), "main -1 ");
    // The reply succeeds by its codes but holds an empty pin, and that counts as a failure. The
    // text stays empty instead of repeating "x-2", which a caller could otherwise take for a
    // customer's pin.
    network->queryPinByXid("x-2", "key-1", textInto(results));
    ASSERT_TRUE(results->waitFor(5));
    EXPECT_EQ(results->at(4), "queue -1 ");
    scriptGateway(scriptOf("commonExecute", json(R"({"code":"1"})")));
    // Here the caller does get a pin with the code -1: the one it passed in. The code alone tells
    // that it was not looked up.
    network->queryQtInfoPin("10001", "bp-2", "qt-info", textInto(results));
    ASSERT_TRUE(results->waitFor(6));
    EXPECT_EQ(results->at(5), "queue -1 bp-2");

    struct Case
    {
        const char* name;
        Json::Value answer;
        const char* expected;
    };
    // The count is the sum of both numbers, and is left empty below 2. So 2 + 1 gives "3" and 1 +
    // 1 gives "2", while 1 + 0 gives an empty text. Counts as text are read when they are numbers:
    // "4" and "x" make 4 + 0. Sub-code 20 beside code 0 is a success with no count; beside code 1
    // it is a failure.
    const std::vector<Case> visits = {
        {"two visits and a leave", envelope("body", json(R"({"imConsultNum":2,"imLeaveSessionNum":1})")), "1 3"},
        {"one visit", envelope("body", json(R"({"imConsultNum":1,"imLeaveSessionNum":0})")), "1 "},
        {"one of each", envelope("body", json(R"({"imConsultNum":1,"imLeaveSessionNum":1})")), "1 2"},
        {"counts as text", envelope("body", json(R"({"imConsultNum":"4","imLeaveSessionNum":"x"})")), "1 4"},
        {"no count kept", json(R"({"code":"0","subCode":"20"})"), "1 "},
        {"a refusal", json(R"({"code":"1","subCode":"20"})"), "-1 "},
    };
    for (const Case& c : visits) {
        SCOPED_TRACE(c.name);
        scriptGateway(scriptOf("queryCustomerImMotStat", c.answer));
        // The old value "9" must be gone from the answer in all six cases, the refusal included.
        // Otherwise a customer would keep showing an earlier visit count.
        ConsultSession session;
        session.appID = "im.customer";
        session.pin = "buyer1";
        session.venderId = "10001";
        session.incomingCtn = "9"; // an old count never stays
        auto counted = std::make_shared<Texts>();
        network->queryIncomingCtn(session, [counted](int code, const ConsultSession& s) {
            counted->add(std::to_string(code) + " " + s.incomingCtn);
        });
        ASSERT_TRUE(counted->waitFor(1));
        EXPECT_EQ(counted->at(0), c.expected);
    }
    // The customer's app goes out under the name "customerApp", not as the session's "appID".
    EXPECT_EQ(gatewayBodies("queryCustomerImMotStat").back()["customerApp"], "im.customer");
}

// --- The store -----------------------------------------------------------------------------------

TEST_F(WaiterNetworkTest, DesignerStoreVenderNameAndPaymentTipAreTakenOnlyWhenWhole)
{
    struct Case
    {
        const char* name;
        const char* functionId;
        Json::Value answer;
        const char* expected;
    };
    // A designer store needs tag 1, as number or text, and a matching relMark; the first match is
    // handed on whole. No match is a success with empty text, while data of the wrong kind is a
    // failure. A vender's name needs the inner code 1 and the id that was asked, else that id
    // returns without a name. A payment tip is passed on when the result is not 0 and a tip is
    // there.
    const std::vector<Case> cases = {
        {"the designer store", "getMallAndStoreByPin", Json::Value(),
         R"(1 {"relMark":"store_design_1","tag":1,"venderId":"20001"})"},
        {"the first of two", "getMallAndStoreByPin",
         envelope("data", json(R"({"mallList":[{"tag":"1","relMark":"a_design_b","n":1},
                                                {"tag":1,"relMark":"c_design_d","n":2}]})")),
         R"(1 {"n":1,"relMark":"a_design_b","tag":"1"})"},
        {"no designer store", "getMallAndStoreByPin",
         envelope("data", json(R"({"mallList":[{"tag":1,"relMark":"store_1"},{"tag":0,"relMark":"x_design_y"}]})")),
         "1 "},
        {"data that is a list", "getMallAndStoreByPin", envelope("data", json("[]")), "-1 "},
        {"the vender's name", "getMallInfo", Json::Value(), "1 20001 Shop 20001"},
        {"another vender's name", "getMallInfo",
         envelope("data", json(R"({"code":1,"data":{"venderId":"20002","venderName":"Other"}})")), "-1 20001 "},
        {"a name with another code", "getMallInfo",
         envelope("data", json(R"({"code":0,"data":{"venderId":"20001","venderName":"Shop"}})")), "-1 20001 "},
        {"the feature open", "talloCheckPaymentHandle", Json::Value(), "1 "},
        {"a payment tip", "talloCheckPaymentHandle", envelope("body", json(R"({"result":1,"tips":"open it first"})")),
         R"(1 {"result":1,"tips":"open it first"})"},
        {"no payment handling", "talloCheckPaymentHandle", envelope("body", json(R"({"result":0,"tips":"t"})")),
         "1 "},
        {"handling without a tip", "talloCheckPaymentHandle", envelope("body", json(R"({"result":2})")), "1 "},
        {"a refused payment check", "talloCheckPaymentHandle", json(R"({"code":"1"})"), "-1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty object scripts no function, which clears the previous case's script as well. A
        // null value is therefore turned into one first.
        scriptGateway(c.answer.isNull() ? Json::Value(Json::objectValue) : scriptOf(c.functionId, c.answer));
        auto results = std::make_shared<Texts>();
        const std::string id = c.functionId;
        // The last branch takes whatever is not named before it, so a case for a further function
        // needs a branch of its own or it would call checkPaymentHandle.
        if (id == "getMallAndStoreByPin") {
            network->queryStoreVenderInfo(
                [results](int code, const std::string& text) { results->add(std::to_string(code) + " " + text); });
        } else if (id == "getMallInfo") {
            network->queryVenderName("20001", [results](int code, waiter::VenderModel& vender) {
                results->add(std::to_string(code) + " " + vender.venderID + " " + vender.venderName);
            });
        } else {
            network->checkPaymentHandle(
                "10001", [results](int code, const std::string& text) { results->add(std::to_string(code) + " " + text); });
        }
        ASSERT_TRUE(results->waitFor(1));
        EXPECT_EQ(results->at(0), c.expected);
    }
}

// --- Reception figures and the exam ------------------------------------------------------------

namespace {

// "<code> <roleType> <key>=<value>|<tip>|<isNew>;..."
std::function<void(int, waiter::WaiterReceptionData&)> figuresInto(const Results& results)
{
    // One entry per figure, written as key=value|tip|new. The expected texts list the keys in
    // ascending order, which is the order the items are walked in.
    return [results](int code, waiter::WaiterReceptionData& data) {
        std::string text = std::to_string(code) + " " + std::to_string(data.roleType);
        for (const auto& entry : data.items) {
            const waiter::WaiterDataItem& item = entry.second;
            text += " " + entry.first + "=" + item.value + "|" + item.tip + "|" + (item.isNew ? "new" : "");
        }
        results->add(text);
    };
}

} // namespace

TEST_F(WaiterNetworkTest, ReceptionFiguresAreWrittenAsCountsAmountsAndRates)
{
    scriptGateway();
    auto results = std::make_shared<Texts>();
    // Counts are written whole, the average time and the amount with two decimals, and rates with
    // a percent sign and up to four decimals without trailing zeros: 97.5%, 12.3457%, 100%. A
    // figure that has just a tip keeps an empty value.
    network->queryWaiterReceptionData(figuresInto(results));
    ASSERT_TRUE(results->waitFor(1));
    EXPECT_EQ(results->at(0),
              "1 1 avgResponseTime=42.00|| consultNoOrder=|咨询未下单| "
              "consultNum=12|今日咨询量| evaluationRate=50%|| negativeEvaluationRate=1%|| "
              "orderNoPay=|下单未付款| orderNum=7|| orderOutAmount=1250.50|| orderWareNum=3|| "
              "phaseNoMore180sResponseRate=12.3457%|| positiveEvaluationRate=90%|| response30Rate=97.5%|| "
              "responseRate=100%||");
    EXPECT_EQ(gatewayBodies("getWaiterReceptionRealTimeData").back()["requireTip"], 1);

    // Counts are whole numbers; the sales figures come with "kcSaleNum", even a null one.
    scriptGateway(scriptOf("getWaiterReceptionRealTimeData",
                           json(R"({"code":"0","subCode":"0","body":{"consultNum":3.0,"orderNum":3.7,
                                    "kcSaleNum":null,"kcTotalMoney":5,"kcNewFlag":true,"kcTotalMoneyTip":"sales"}})")));
    // A count of 3.0 is taken as 3, but 3.7 is no whole number and becomes 0 instead of being
    // rounded. The null "kcSaleNum" reads as 0 and still brings in the other sales figures: 5
    // becomes 5.00, and the missing commission 0.00. The one new flag marks all three.
    network->queryWaiterReceptionData(figuresInto(results));
    ASSERT_TRUE(results->waitFor(2));
    const std::string sales = results->at(1);
    EXPECT_NE(sales.find(" consultNum=3||"), std::string::npos) << sales;
    EXPECT_NE(sales.find(" orderNum=0||"), std::string::npos) << sales;
    EXPECT_NE(sales.find(" kcSaleNum=0||new"), std::string::npos) << sales;
    EXPECT_NE(sales.find(" kcTotalMoney=5.00|sales|new"), std::string::npos) << sales;
    EXPECT_NE(sales.find(" kcPreCommission=0.00||new"), std::string::npos) << sales;
    // Each figure has one equals sign: the 13 of the first reply plus the three sales figures make
    // 16. Figures missing from the reply are thus still listed.
    EXPECT_EQ(testsupport::countOf(sales, "="), 16);

    // A refusal is told to the listener with its codes.
    scriptGateway(scriptOf("getWaiterReceptionRealTimeData", json(R"({"code":"5","subCode":9})")));
    // A refused request hands over empty data: role type 0 and no items. The codes go to the
    // listener instead, and are written alike whether the reply had them as text or as a number.
    network->queryWaiterReceptionData(figuresInto(results));
    ASSERT_TRUE(results->waitFor(3));
    EXPECT_EQ(results->at(2), "-1 0");
    EXPECT_EQ(listener->calls.all(),
              std::vector<std::string>{"report waiter_reception_data getWaiterReceptionRealTimeData 5, 9"});
}

// A stand-in that notes the day it asked each agent to take the exam, as scripts/run starts it.
class ExamRecordTest : public WaiterNetworkTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        serverOptions.examRecord = record().toStdString();
        WaiterNetworkTest::SetUp();
    }
    QString record() const { return folder.filePath(QStringLiteral("exam-days.json")); }
    // Whether the stand-in asks the agent to take the exam now.
    bool asked()
    {
        auto results = std::make_shared<Texts>();
        network->queryWaiterExam([results](int code, const std::string& exam) {
            results->add(std::to_string(code) + " " + exam);
        });
        // An ASSERT macro cannot be used in a function that returns a value, so the wait is an
        // EXPECT and the size is tested again below before the first answer is read.
        EXPECT_TRUE(results->waitFor(1));
        return results->size() == 1 && results->at(0).find("hint") != std::string::npos;
    }
    // QTemporaryDir deletes the folder with the record in it when the fixture is destroyed, so a
    // run starts without a record and the first call is due.
    QTemporaryDir folder;
};

// The steps build on each other: the record that the first call writes is read, backdated, removed
// and at last replaced with text that is not JSON. One asked() more or less in between would
// change what the next one returns.
TEST_F(ExamRecordTest, TheExamIsAskedOnceADayAcrossStartsOfTheStandIn)
{
    EXPECT_TRUE(asked()) << "the first login of the day";
    EXPECT_FALSE(asked()) << "a later login of that day";
    // The record is what counts: another start of the stand-in reads it again.
    QFile file(record());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json::Value days = json(file.readAll().toStdString());
    file.close();
    // Just one agent has logged in, so the record has one member. The backdating below depends on
    // this when it takes the first name.
    ASSERT_EQ(1u, days.size()) << days.toStyledString();
    EXPECT_FALSE(asked());
    // Asked on another day, or never, the agent is due again.
    Json::Value yesterday(Json::objectValue);
    yesterday[days.getMemberNames().front()] = "2000-01-01";
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::fromStdString(yesterday.toStyledString()));
    file.close();
    EXPECT_TRUE(asked()) << "asked on another day";
    // The static remove works on the path, and the closed QFile object can be opened again below,
    // where it creates the file anew.
    ASSERT_TRUE(QFile::remove(record()));
    EXPECT_TRUE(asked()) << "never asked";
    // A record that is not one is read as none, never as a reason to skip the exam.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not json");
    file.close();
    EXPECT_TRUE(asked()) << "an unreadable record";
}

TEST_F(WaiterNetworkTest, ExamIsHandedOnWhileTheAgentHasOneToTake)
{
    struct Case
    {
        const char* name;
        Json::Value answer;
        const char* expected;
    };
    // The body is passed on when the code is 0, isPass is false and "hint" is an array. Being
    // passed, having a hint of the wrong kind, or code 1 all give a success with empty text. Any
    // other code reaches the caller unchanged, here 4, and is not turned into -1.
    const std::vector<Case> cases = {
        {"an exam to take", json(R"({"code":0,"body":{"isPass":false,"hint":["take the exam"]}})"),
         R"(1 {"hint":["take the exam"],"isPass":false})"},
        {"passed", json(R"({"code":0,"body":{"isPass":true,"hint":["x"]}})"), "1 "},
        {"no hints", json(R"({"code":0,"body":{"isPass":false,"hint":"x"}})"), "1 "},
        {"nothing to take", json(R"({"code":1})"), "1 "},
        {"another code", json(R"({"code":4})"), "4 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scriptGateway(scriptOf("queryWaiterExamInfo", c.answer));
        auto results = std::make_shared<Texts>();
        network->queryWaiterExam(
            [results](int code, const std::string& exam) { results->add(std::to_string(code) + " " + exam); });
        ASSERT_TRUE(results->waitFor(1));
        EXPECT_EQ(results->at(0), c.expected);
    }
    // The stand-in's own exam has questions to read, each a title with its text.
    scriptGateway(Json::Value(Json::objectValue));
    auto own = std::make_shared<Texts>();
    network->queryWaiterExam([own](int code, const std::string& exam) { own->add(std::to_string(code) + " " + exam); });
    ASSERT_TRUE(own->waitFor(1));
    // The collected text is the code, a space and the exam. The first two characters have to be "1
    // " before the remainder can be parsed as JSON.
    ASSERT_EQ(own->at(0).substr(0, 2), "1 ");
    const Json::Value exam = json(own->at(0).substr(2));
    ASSERT_GE(exam["hint"].size(), 2u) << own->at(0);
    for (const Json::Value& hint : exam["hint"]) {
        EXPECT_FALSE(hint["title"].asString().empty()) << own->at(0);
        EXPECT_FALSE(hint["content"].asString().empty()) << own->at(0);
    }
}

// --- Resources, new features, feedback ---------------------------------------------------------

TEST_F(WaiterNetworkTest, ResourcesNewFeaturesAndFeedbackReasonsAreReadAndFeedbackIsSent)
{
    scriptGateway();
    auto results = std::make_shared<Texts>();
    // Each feature is written as id and title, so in "1 1:..." the first 1 is the answer's code
    // and the second the feature's id.
    network->queryNewFeatures("10001", [results](int code, std::vector<waiter::NewFeaturesModel>& features) {
        std::string text = std::to_string(code);
        for (const waiter::NewFeaturesModel& f : features)
            text += " " + std::to_string(f.nfID) + ":" + f.title;
        results->add(text);
    });
    ASSERT_TRUE(results->waitFor(1));
    EXPECT_EQ(results->at(0), "1 1:全新收件箱");
    network->queryResourcesConfigData("10001", "broadcast", textInto(results));
    ASSERT_TRUE(results->waitFor(2));
    EXPECT_EQ(results->at(1), R"(queue 1 {"notice":"broadcast broadcast"})");
    network->queryFeedbackConfig("dislike", "10001", textInto(results));
    ASSERT_TRUE(results->waitFor(3));
    EXPECT_EQ(results->at(2), R"(queue 1 [{"code":1,"msg":"\u6ca1\u6709\u5e2e\u52a9"},{"code":2,"msg":"\u56de\u7b54\u9519\u8bef"}])");
    // For "like" the caller gets -1 and an empty text, not an empty list of reasons.
    network->queryFeedbackConfig("like", "10001", textInto(results));
    ASSERT_TRUE(results->waitFor(4));
    EXPECT_EQ(results->at(3), "queue -1 ");

    // Feedback that is not an object still carries its type and reasons; answered on the main thread.
    waiter::FeedbackReason reason;
    // One reason is used for all four feedback texts, so "submit" has one element each time,
    // whatever became of the text itself.
    reason.code = 2;
    reason.msg = "wrong";
    reason.specificReason = "stale price";
    // Just the first text is an object, so its "msgId" is the one that survives. The array, the
    // null and the broken text are dropped without failing the request.
    for (const char* feedback : {R"({"msgId":"m-1"})", "[1,2]", "null", "{broken"}) {
        SCOPED_TRACE(feedback);
        auto sent = std::make_shared<Texts>();
        network->submitFunFeedback("dislike", "10001", feedback, {reason}, textInto(sent));
        // Unlike the refusals read directly elsewhere, this answer is waited for: it arrives on
        // the main thread after the call has returned, even on success.
        ASSERT_TRUE(sent->waitFor(1));
        EXPECT_EQ(sent->at(0), "main 1 ");
        const Json::Value form = gatewayBodies("submitMsgFeedback").back()["feedback"];
        EXPECT_EQ(form["type"], "dislike");
        ASSERT_TRUE(form["submit"].isArray());
        EXPECT_EQ(form["submit"].size(), 1u);
        EXPECT_EQ(form.isMember("msgId"), std::string(feedback).find("msgId") != std::string::npos) << form;
    }

    // On success the caller gets the "data" inside the body, not the body. A code other than 0 and
    // a reply that is no object both give -1 with empty text.
    const std::vector<std::pair<Json::Value, const char*>> resources = {
        {json(R"({"code":"0","body":{"data":{"a":1}}})"), R"(queue 1 {"a":1})"},
        {json(R"({"code":3})"), "queue -1 "},
        {json(R"([1])"), "queue -1 "},
    };
    for (const auto& c : resources) {
        SCOPED_TRACE(shown(c.first));
        scriptGateway(scriptOf("getResourcesConfigData", c.first));
        auto one = std::make_shared<Texts>();
        network->queryResourcesConfigData("10001", "broadcast", textInto(one));
        ASSERT_TRUE(one->waitFor(1));
        EXPECT_EQ(one->at(0), c.second);
    }
}

// --- Requests that cannot start, and their log lines --------------------------------------------

TEST_F(WaiterNetworkTest, EveryGatewayRequestThatCannotStartAnswersOnceAtOnce)
{
    using Send = std::function<void(WaiterNetwork&, const Results&)>;
    // These two are asked with a client whether or not it is logged in.
    const std::set<std::string> askedBeforeLogin = {"queryOrderNewestStatus", "queryProduct"};
    // Makes one callback that fits all the signatures below: it takes the code and ignores
    // whatever arguments follow. The generic parameter pack lets it convert to each std::function
    // type.
    const auto code = [](const Results& r) {
        return [r](int c, auto&&...) { r->add(where() + " " + std::to_string(c)); };
    };
    // The name beside each call is used three times: in the failure trace, to look up the two
    // requests allowed before login, and to choose the expected code. A new gateway request is
    // covered here once it is added to this list.
    const std::vector<std::pair<const char*, Send>> requests = {
        {"setWaiterSettings", [code](WaiterNetwork& n, const Results& r) { n.setWaiterSettings("1", "a", {}, code(r)); }},
        {"setSessionRobotStatus",
         [code](WaiterNetwork& n, const Results& r) { n.setSessionRobotStatus("1", "s", "p", 1, code(r)); }},
        {"queryWaiterSettings", [code](WaiterNetwork& n, const Results& r) { n.queryWaiterSettings("1", "a", code(r)); }},
        {"queryAllWaiterSettings", [code](WaiterNetwork& n, const Results& r) { n.queryAllWaiterSettings("1", code(r)); }},
        {"queryRobotSessionStatus",
         [code](WaiterNetwork& n, const Results& r) { n.queryRobotSessionStatus("1", "s", "p", code(r)); }},
        {"querySlowReplySetting", [code](WaiterNetwork& n, const Results& r) { n.querySlowReplySetting("1", code(r)); }},
        {"setAgentSwitch", [code](WaiterNetwork& n, const Results& r) { n.setAgentSwitch("1", "a", {}, code(r)); }},
        {"queryConfig4B", [code](WaiterNetwork& n, const Results& r) { n.queryConfig4B("1", "k", code(r)); }},
        {"checkWaiterTalloopen", [code](WaiterNetwork& n, const Results& r) { n.checkWaiterTalloopen("p", code(r)); }},
        {"checkVelmor6Enabled", [code](WaiterNetwork& n, const Results& r) { n.checkVelmor6Enabled("1", "", code(r)); }},
        {"checkVelmor6OpenStatus",
         [code](WaiterNetwork& n, const Results& r) { n.checkVelmor6OpenStatus("1", "g", "p", code(r)); }},
        {"queryVelmor6OpenStatus",
         [code](WaiterNetwork& n, const Results& r) { n.queryVelmor6OpenStatus("1", "t", code(r)); }},
        {"updateVelmor6OpenStatus",
         [code](WaiterNetwork& n, const Results& r) { n.updateVelmor6OpenStatus("m", "p", 1, code(r)); }},
        {"queryMasterAccount", [code](WaiterNetwork& n, const Results& r) { n.queryMasterAccount("m", code(r)); }},
        {"magicianUrgeOrder",
         [code](WaiterNetwork& n, const Results& r) { n.magicianUrgeOrder("a", "p", "1", "o", 1, 1, "", code(r)); }},
        {"deliverUrgeAction", [code](WaiterNetwork& n, const Results& r) { n.deliverUrgeAction("{}", code(r)); }},
        {"magicianSubmit", [code](WaiterNetwork& n, const Results& r) { n.magicianSubmit("a", "p", "c", "{}", code(r)); }},
        {"queryOrderNewestStatus",
         [code](WaiterNetwork& n, const Results& r) { n.queryOrderNewestStatus("1", "a", "p", code(r)); }},
        {"queryOrderStatusCount", [code](WaiterNetwork& n, const Results& r) { n.queryOrderStatusCount(code(r)); }},
        {"queryProduct", [code](WaiterNetwork& n, const Results& r) { n.queryProduct("p", "", "", "1", code(r)); }},
        {"queryProductCardFunctions",
         [code](WaiterNetwork& n, const Results& r) {
             ProductModel product;
             product.pid = "p";
             n.queryProductCardFunctions(product, code(r));
         }},
        {"queryPinByXid", [code](WaiterNetwork& n, const Results& r) { n.queryPinByXid("x", "k", code(r)); }},
        {"queryQtInfoPin", [code](WaiterNetwork& n, const Results& r) { n.queryQtInfoPin("1", "p", "q", code(r)); }},
        {"queryCustomerLang", [code](WaiterNetwork& n, const Results& r) { n.queryCustomerLang("a", "p", code(r)); }},
        {"queryIncomingCtn", [code](WaiterNetwork& n, const Results& r) { n.queryIncomingCtn({}, code(r)); }},
        {"queryStoreVenderInfo", [code](WaiterNetwork& n, const Results& r) { n.queryStoreVenderInfo(code(r)); }},
        {"queryVenderName", [code](WaiterNetwork& n, const Results& r) { n.queryVenderName("1", code(r)); }},
        {"checkPaymentHandle", [code](WaiterNetwork& n, const Results& r) { n.checkPaymentHandle("1", code(r)); }},
        {"queryWaiterReceptionData", [code](WaiterNetwork& n, const Results& r) { n.queryWaiterReceptionData(code(r)); }},
        {"queryFeedbackConfig", [code](WaiterNetwork& n, const Results& r) { n.queryFeedbackConfig("k", "1", code(r)); }},
    };
    // Requests made while the fixture was set up are already in the list, so the final check
    // compares with this number and not with zero.
    const std::size_t callsBefore = server->httpRequests().size();
    // This client is not logged in anywhere in the test, which makes it differ from having no
    // client at all.
    auto idle = std::make_shared<TCPClient>();
    for (const auto& request : requests) {
        SCOPED_TRACE(request.first);
        for (const bool withClient : {false, true}) {
            // The two are skipped in the second pass alone. With no client they have to fail like
            // the others.
            if (withClient && askedBeforeLogin.count(request.first))
                continue;
            auto lacking = std::make_shared<WaiterNetwork>(queue, withClient ? idle : nullptr, listener.get());
            auto results = std::make_shared<Texts>();
            request.second(*lacking, results);
            const std::string name = request.first;
            // Two requests fail with -1001 and the rest with -1. Callers see these numbers, so a
            // change to a method's failure code has to be matched here.
            const std::string failure =
                name == "queryFeedbackConfig" || name == "queryPinByXid" ? "main -1001" : "main -1";
            // Read before the queue is flushed, so the answer must have come from inside the call.
            // The size is checked again after the flush to catch a second answer for the same
            // request.
            EXPECT_EQ(results->all(), std::vector<std::string>{failure}) << (withClient ? "not logged in" : "no client");
            flushQueue();
            EXPECT_EQ(results->size(), 1u);
        }
    }
    // Feedback is answered on the main thread, later.
    for (const bool withClient : {false, true}) {
        auto lacking = std::make_shared<WaiterNetwork>(queue, withClient ? idle : nullptr, listener.get());
        auto results = std::make_shared<Texts>();
        // With no client and with an idle one the answer is the same -1001 and an empty text. It
        // has to be waited for, which is why this request is not in the table above.
        lacking->submitFunFeedback("t", "1", "{}", {}, textInto(results));
        ASSERT_TRUE(results->waitFor(1));
        EXPECT_EQ(results->all(), std::vector<std::string>{"main -1001 "});
    }
    // Requests may leave with a delay, so the event loop runs for another 100 ms before the count
    // is compared.
    testsupport::pumpFor(100);
    EXPECT_EQ(server->httpRequests().size(), callsBefore);
}

// A failed reply is told by its code, status, size and "msg" alone: a marker anywhere
// else in its body reaches no log line and no report.
TEST_F(WaiterNetworkTest, LogLinesAndReportsTakeNoRequestParameterAndNoReplyBody)
{
    // The lowest level is captured, since a parameter written to a trace line would be as much of
    // a leak as one in an error line.
    LogCapture log(log4cplus::TRACE_LOG_LEVEL);
    const std::string marker = "MARKER-of-a-customer";
    const std::string refused = "order service busy";
    // One script for several functions, keyed by function id. An entry has either "json" for a
    // reply that arrives normally, or "status" and "text" for a failed transport with a raw body.
    Json::Value answers(Json::objectValue);
    // Refusals inside an envelope, with the marker beside the message.
    Json::Value envelope(Json::objectValue);
    // This local variable hides the envelope() helper for the rest of the test. The marker is put
    // under both "body" and "data", as different requests read different ones.
    envelope["code"] = "500";
    envelope["msg"] = refused;
    envelope["body"]["buyer"] = marker;
    envelope["data"]["address"] = marker;
    for (const char* id : {"getOrderNewestStatus", "orderStatusCount", "processUrgeOrder"})
        answers[id]["json"] = envelope;
    // Transport failures whose whole body is the marker, short and long.
    answers["talloSoaRequest"]["status"] = 500;
    // The short body is the marker alone, so quoting even a shortened reply would show it.
    answers["talloSoaRequest"]["text"] = marker;
    answers["queryGoodsRecommendConfig"]["status"] = 502;
    // The marker sits behind 5000 filler characters, where a shortened quotation would miss it.
    // The filler is therefore searched for as well, by a run of four z.
    answers["queryGoodsRecommendConfig"]["text"] = std::string(5000, 'z') + marker;
    scriptGateway(answers);

    // All five requests are sent at once and may be answered in any order. Just their number
    // matters here, so the collected texts are not compared.
    auto results = std::make_shared<Texts>();
    network->queryOrderNewestStatus("10001", "im.customer", "buyer1", [results](int code, const waiter::CustomerModel&) {
        results->add(std::to_string(code));
    });
    network->queryOrderStatusCount([results](int code, const waiter::OrderStatusLists&) {
        results->add(std::to_string(code));
    });
    network->magicianUrgeOrder("im.customer", "buyer1", "10001", "o-1", 1, 1, "", textInto(results));
    network->queryProduct("p-1", "", "", "10001", productInto(results));
    ProductModel product;
    product.pid = "p-1";
    network->queryProductCardFunctions(product, productInto(results));
    // The answers, the queue and the reports are each waited for, and the loop runs a little
    // longer, before the log is copied. A line written after the copy would not be checked.
    ASSERT_TRUE(results->waitFor(5));
    flushQueue();
    ASSERT_TRUE(reports->reports.waitFor(3));
    testsupport::pumpFor(50);

    const std::string text = log.text();
    // The agent's aid and the names of two members that carry credentials. Finding a name would
    // mean that a request body was logged, even if its value was masked.
    for (const char* secret : {"aid-1", "_token_", "talloAuthUUid"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    EXPECT_EQ(text.find(marker), std::string::npos) << text.substr(0, 3000);
    EXPECT_EQ(text.find("zzzz"), std::string::npos);
    // What a failure does tell.
    EXPECT_GE(testsupport::countOf(text, "code 500, "), 3) << text.substr(0, 3000);
    EXPECT_GE(testsupport::countOf(text, "msg " + refused), 3);
    EXPECT_NE(text.find("status 502"), std::string::npos);
    // The marker has 20 characters, so the log has to say 5020 bytes: the full size of the body,
    // though nothing of its content.
    EXPECT_NE(text.find(std::to_string(5000 + marker.size()) + " bytes"), std::string::npos);
    const std::vector<std::string> sentReports = reports->reports.all();
    for (const std::string& report : sentReports)
        EXPECT_EQ(report.find(marker), std::string::npos) << report;
    // Matches at the very start and includes the space after the name, so a function whose name
    // merely begins the same way is not taken for it.
    const auto reported = [&](const std::string& name) {
        return std::any_of(sentReports.begin(), sentReports.end(), [&](const std::string& report) {
            return report.find("101 " + name + " ") == 0;
        });
    };
    for (const char* name : {"getOrderNewestStatus", "orderStatusCount", "processUrgeOrder"})
        EXPECT_TRUE(reported(name)) << name;

    // A cut never splits a character.
    const std::string wide = std::string(1023, 'a') + "\xE4\xB8\xAD" + "tail";
    // The three-byte character fills bytes 1024 to 1026, so a cut after 1024 bytes would keep its
    // first byte alone. The text ends before it instead, at 1023. The size given is that of the
    // whole text: 1023 + 3 + 4 = 1030.
    EXPECT_EQ(WaiterNetwork::loggedText(wide), std::string(1023, 'a') + "... (1030 bytes)");
    // A text that fits comes back unchanged, without dots or a size.
    EXPECT_EQ(WaiterNetwork::loggedText("short"), "short");
}
