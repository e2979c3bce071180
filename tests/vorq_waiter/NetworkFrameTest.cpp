// The waiter network's frame against the stand-in on 127.0.0.1: what runs once the
// network, its queue or its listener is missing, the requests that cannot start, the
// packets on the wire, the one time-out of every request, and the gateway path that
// the gateway requests are built on.
#include "NetworkTestSupport.h"

#include "vorq_base/LogCapture.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_waiter/inner/WaiterNetwork.h"

#include <atomic>
#include <chrono>
#include <future>

using waiter::CustomerModel;
using waiter::WaiterNetwork;
using waitertest::Results;
using waitertest::Texts;
using waitertest::where;
using waitertest::WaiterNetworkTest;

namespace {

CustomerModel customer(const std::string& pin, int flag = 1)
{
    CustomerModel c;
    c.appID = "im.customer";
    c.pin = pin;
    c.appPin = pin + ":im.customer";
    c.starredFlag = flag;
    return c;
}

std::vector<CustomerModel> customers(int count)
{
    std::vector<CustomerModel> list;
    for (int i = 0; i < count; ++i)
        list.push_back(customer("buyer" + std::to_string(i)));
    return list;
}

// Every request with a reply, each answer written as "<where> <values>".
struct Request
{
    const char* name;
    const char* type;
    std::function<void(WaiterNetwork&, const Results&)> send;
    const char* noClient; // the answer at once without a client; null: none ever
    const char* noLogin; // the answer at once with a client not logged in
    const char* timedOut; // the answer on the queue once the stand-in stays silent
};

const std::vector<Request>& requests()
{
    static const std::vector<Request> table = {
        {"getBlackList", "get_black_list",
         [](WaiterNetwork& n, const Results& r) {
             n.getBlackList("10001", [r](int code, const std::vector<CustomerModel>& list) {
                 r->add(where() + " " + std::to_string(code) + " " + std::to_string(list.size()));
             });
         },
         nullptr, "main -1 0", "queue -1 0"},
        {"batchSetCustomerStarred", "batch_set_customer_starred_flags",
         [](WaiterNetwork& n, const Results& r) {
             n.batchSetCustomerStarred({customer("buyer1")},
                                       [r](int code) { r->add(where() + " " + std::to_string(code)); });
         },
         "main -1", "main -1", "queue -1002"},
        {"setCustomerStarredFlag", "set_customer_starred_flag",
         [](WaiterNetwork& n, const Results& r) {
             n.setCustomerStarredFlag("im.customer", "buyer1", 1,
                                      [r](int code) { r->add(where() + " " + std::to_string(code)); });
         },
         "main -1", "main -1", "queue -1002"},
        {"queryCustomerStarredList", "get_customer_starred_list",
         [](WaiterNetwork& n, const Results& r) {
             n.queryCustomerStarredList(0, [r](int code, int end, const std::vector<CustomerModel>& list) {
                 r->add(where() + " " + std::to_string(code) + " " + std::to_string(end) + " " +
                        std::to_string(list.size()));
             });
         },
         nullptr, "main -1 1 0", "queue -1002 1 0"},
        {"queryWaiterInfo", "get_waiter_info",
         [](WaiterNetwork& n, const Results& r) {
             n.queryWaiterInfo([r](int code, waiter::WaiterInfo& info) {
                 r->add(where() + " " + std::to_string(code) + " " + std::to_string(info.status) + " " + info.venderId);
             });
         },
         nullptr, "main -1 -1 ", "queue -1 -1 "},
        // A failed answer of the invitation message is read like any other: no code is 0.
        {"getInviteMessage", "invite_message_get",
         [](WaiterNetwork& n, const Results& r) {
             n.getInviteMessage([r](int code, const std::string& content) {
                 r->add(where() + " " + std::to_string(code) + " " + content);
             });
         },
         "main -1 ", "main -1 ", "queue 0 "},
        {"setInviteMessage", "invite_message_set",
         [](WaiterNetwork& n, const Results& r) {
             n.setInviteMessage("Welcome", [r](int code) { r->add(where() + " " + std::to_string(code)); });
         },
         "main -1", "main -1", "queue 0"},
        {"getOverShopTransferGroup", "get_over_shop_transfer_group",
         [](WaiterNetwork& n, const Results& r) {
             n.getOverShopTransferGroup(5, [r](int code, std::string& message, std::vector<waiter::TransferGroup>& g) {
                 r->add(where() + " " + std::to_string(code) + " " + message + " " + std::to_string(g.size()));
             });
         },
         nullptr, "main -1  0", "queue -1  0"},
    };
    return table;
}

} // namespace

// --- Lifetime ---------------------------------------------------------------------------------------

TEST_F(WaiterNetworkTest, NothingIsCalledOnceTheNetworkItsQueueOrItsListenerIsMissing)
{
    struct Case
    {
        const char* name;
        std::function<void(const Results&)> run;
        std::vector<std::string> answers; // of the requests made
    };
    const std::vector<Case> cases = {
        {"a reply that comes after the network is gone",
         [this](const Results& r) {
             server->handle("get_customer_starred_list", [](const Json::Value&) {
                 return devserver::Reply::body(Json::Value(Json::objectValue)).after(300);
             });
             network->queryCustomerStarredList(
                 0, [r](int code, int, const std::vector<CustomerModel>&) { r->add(std::to_string(code)); });
             network.reset();
             // Answered with the same delay, so after the first.
             ASSERT_TRUE(settle("get_customer_starred_list"));
         },
         {}},
        {"an answer posted while the network lives and run after it went",
         [this](const Results& r) {
             auto gate = std::make_shared<std::promise<void>>();
             std::shared_future<void> opened = gate->get_future().share();
             queue->dispatch([opened] { opened.wait(); });
             network->setInviteMessage("Hi", [r](int code) { r->add(std::to_string(code)); });
             ASSERT_TRUE(roundTrip());
             network.reset();
             gate->set_value();
             flushQueue();
         },
         {}},
        {"a push that comes after the network is gone",
         [this](const Results&) {
             network.reset();
             push("call_result", Json::Value(Json::objectValue));
             ASSERT_TRUE(settle());
         },
         {}},
        {"a network without a queue: sent, never answered",
         [this](const Results& r) {
             network.reset();
             auto bare = std::make_shared<WaiterNetwork>(nullptr, client, listener.get());
             bare->registerBroadcast();
             const std::size_t before = sent("invite_message_set").size();
             bare->setInviteMessage("Hi", [r](int code) { r->add(std::to_string(code)); });
             push("call_result", Json::Value(Json::objectValue));
             ASSERT_TRUE(settle());
             EXPECT_EQ(sent("invite_message_set").size(), before + 1);
         },
         {}},
        {"a network without a listener: answers come, pushes tell nobody",
         [this](const Results& r) {
             network.reset();
             auto deaf = std::make_shared<WaiterNetwork>(queue, client, nullptr);
             deaf->registerBroadcast();
             deaf->batchSetCustomerStarred({customer("buyer1")}, [r](int code) { r->add(std::to_string(code)); });
             push("call_result", Json::Value(Json::objectValue));
             push("transfer_is_over_shop", Json::Value(Json::objectValue));
             ASSERT_TRUE(settle());
         },
         {"1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        network = std::make_shared<WaiterNetwork>(queue, client, listener.get());
        network->registerBroadcast();
        auto results = std::make_shared<Texts>();
        const std::size_t callsBefore = listener->calls.size();
        c.run(results);
        EXPECT_EQ(results->all(), c.answers);
        EXPECT_EQ(listener->calls.size(), callsBefore) << (listener->calls.size() ? listener->calls.all().back() : "");
    }
}

TEST_F(WaiterNetworkTest, ARequestThatCannotStartAnswersAtOnceOnTheCallingThreadOrNever)
{
    auto idle = std::make_shared<TCPClient>(); // never connected: makes no packets
    for (const Request& request : requests()) {
        SCOPED_TRACE(request.name);
        for (const bool withClient : {false, true}) {
            auto lacking = std::make_shared<WaiterNetwork>(queue, withClient ? idle : nullptr, listener.get());
            auto results = std::make_shared<Texts>();
            request.send(*lacking, results);
            // Before the method returned.
            const char* expected = withClient ? request.noLogin : request.noClient;
            EXPECT_EQ(results->all(), expected ? std::vector<std::string>{expected} : std::vector<std::string>{})
                << (withClient ? "client not logged in" : "no client");
            flushQueue();
            EXPECT_EQ(results->size(), expected ? 1u : 0u);
        }
    }
}

TEST_F(WaiterNetworkTest, RequestsWithoutTheirArgumentOrCallbackSendNothing)
{
    auto results = std::make_shared<Texts>();
    network->setCustomerStarredFlag("im.customer", "", 1,
                                    [results](int code) { results->add(where() + " " + std::to_string(code)); });
    EXPECT_EQ(results->all(), std::vector<std::string>{"main -1"});
    network->getBlackList("10001", nullptr);
    network->queryCustomerStarredList(0, nullptr);
    network->queryWaiterInfo(nullptr);
    network->getOverShopTransferGroup(5, nullptr);
    network->queryCustomerStarredFlag({});
    ASSERT_TRUE(settle());
    for (const char* type : {"set_customer_starred_flag", "get_black_list", "get_customer_starred_list",
                             "get_waiter_info", "get_over_shop_transfer_group", "get_customer_starred_flag"})
        EXPECT_TRUE(sent(type).empty()) << type;
}

TEST_F(WaiterNetworkTest, AnswersAndPushesAreReadInTheOrderTheyCame)
{
    // Each answer comes with a push on its one connection, before or after it.
    const auto withPush = [](bool pushFirst, int status) {
        return [pushFirst, status](const Json::Value&) {
            Json::Value reply(Json::objectValue);
            reply["body"]["code"] = 1;
            Json::Value push(Json::objectValue);
            push["type"] = "call_result";
            push["id"] = "push-" + std::to_string(status);
            push["body"]["statusCode"] = status;
            push["body"]["statusName"] = pushFirst ? "before" : "after";
            devserver::Reply answer;
            answer.packets = pushFirst ? std::vector<Json::Value>{push, reply} : std::vector<Json::Value>{reply, push};
            return answer;
        };
    };
    server->handle("invite_message_set", withPush(false, 1));
    server->handle("invite_message_get", withPush(true, 2));
    auto calls = listener;
    for (int round = 0; round < 20; ++round) {
        network->setInviteMessage("x", [calls](int) { calls->calls.add("set"); });
        network->getInviteMessage([calls](int, const std::string&) { calls->calls.add("get"); });
    }
    ASSERT_TRUE(listener->calls.waitFor(80));
    const std::vector<std::string> all = listener->calls.all();
    for (std::size_t i = 0; i + 3 < all.size(); i += 4)
        EXPECT_EQ(std::vector<std::string>(all.begin() + std::ptrdiff_t(i), all.begin() + std::ptrdiff_t(i + 4)),
                  (std::vector<std::string>{"set", "call 1 after", "call 2 before", "get"}))
            << i;
}

// --- The wire ---------------------------------------------------------------------------------------

TEST_F(WaiterNetworkTest, PacketsCarryTheirVersionAndBody)
{
    struct Case
    {
        const char* type;
        std::function<void()> send;
        const char* version;
        std::function<void(const Json::Value& body)> check;
    };
    auto results = std::make_shared<Texts>();
    const Results r = results;
    const std::vector<Case> cases = {
        {"get_black_list",
         [&] { network->getBlackList("10001", [r](int, const std::vector<CustomerModel>&) { r->add("b"); }); }, "4.4",
         [](const Json::Value& b) {
             EXPECT_EQ(b["venderId"].asString(), "10001");
             EXPECT_EQ(b["page"].asInt(), 1);
             EXPECT_EQ(b["pageSize"].asInt(), 100);
         }},
        {"batch_set_customer_starred_flags",
         [&] {
             network->batchSetCustomerStarred({customer("buyer1", 3), customer("buyer2", 0)},
                                              [r](int) { r->add("s"); });
         },
         "4.4",
         [](const Json::Value& b) {
             ASSERT_EQ(b["items"].size(), 2u);
             EXPECT_EQ(b["items"][0]["appId"].asString(), "im.customer");
             EXPECT_EQ(b["items"][0]["pin"].asString(), "buyer1");
             EXPECT_EQ(b["items"][0]["status"].asInt(), 3);
             EXPECT_EQ(b["items"][1]["status"].asInt(), 0);
         }},
        {"set_customer_starred_flag",
         [&] { network->setCustomerStarredFlag("im.customer", "Buyer1", 2, [r](int) { r->add("f"); }); }, "4.4",
         [](const Json::Value& b) {
             EXPECT_EQ(b["appId"].asString(), "im.customer");
             EXPECT_EQ(b["pin"].asString(), "Buyer1");
             EXPECT_EQ(b["status"].asInt(), 2);
         }},
        {"get_customer_starred_list",
         [&] {
             network->queryCustomerStarredList(1700000000123ull,
                                               [r](int, int, const std::vector<CustomerModel>&) { r->add("l"); });
         },
         "4.4", [](const Json::Value& b) { EXPECT_EQ(b["startTime"].asUInt64(), 1700000000123ull); }},
        {"get_waiter_info", [&] { network->queryWaiterInfo([r](int, waiter::WaiterInfo&) { r->add("w"); }); }, "4.0",
         [](const Json::Value& b) { EXPECT_TRUE(b.empty()); }},
        {"invite_message_get", [&] { network->getInviteMessage([r](int, const std::string&) { r->add("g"); }); }, "4.4",
         [](const Json::Value& b) { EXPECT_TRUE(b.empty()); }},
        {"invite_message_set", [&] { network->setInviteMessage("Welcome!", [r](int) { r->add("i"); }); }, "4.4",
         [](const Json::Value& b) { EXPECT_EQ(b["content"].asString(), "Welcome!"); }},
        {"get_over_shop_transfer_group",
         [&] {
             network->getOverShopTransferGroup(
                 5, [r](int, std::string&, std::vector<waiter::TransferGroup>&) { r->add("t"); });
         },
         "4.4", [](const Json::Value& b) { EXPECT_EQ(b["type"].asInt(), 5); }},
        {"transfer_over_shop_type", [&] { network->transferOverShopType(); }, "4.4",
         [](const Json::Value& b) { EXPECT_TRUE(b.empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        c.send();
        ASSERT_TRUE(waitSent(c.type, 1));
        const Json::Value packet = sent(c.type).back();
        EXPECT_EQ(packet["ver"].asString(), c.version);
        c.check(packet["body"]);
    }
    // Each request with a reply was answered once.
    EXPECT_TRUE(results->waitFor(8));

    // "askType" only with the flag.
    network->transferIsOverShop(true);
    network->transferIsOverShop(false);
    ASSERT_TRUE(waitSent("transfer_is_over_shop", 2));
    const std::vector<Json::Value> asked = sent("transfer_is_over_shop");
    EXPECT_EQ(asked[0]["ver"].asString(), "4.0");
    EXPECT_EQ(asked[0]["body"]["waiter"].asString(), "waiter");
    EXPECT_EQ(asked[0]["body"]["askType"].asString(), "o2o");
    EXPECT_EQ(asked[1]["body"].getMemberNames(), std::vector<std::string>{"waiter"});
}

TEST_F(WaiterNetworkTest, StarFlagQueriesGoTwentyCustomersToAPacket)
{
    const std::vector<std::pair<int, std::vector<unsigned>>> cases = {
        {45, {20, 20, 5}}, {40, {20, 20}}, {1, {1}}, {0, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const std::size_t before = sent("get_customer_starred_flag").size();
        network->queryCustomerStarredFlag(customers(c.first));
        ASSERT_TRUE(roundTrip());
        const std::vector<Json::Value> packets = sent("get_customer_starred_flag");
        std::vector<unsigned> sizes;
        for (std::size_t i = before; i < packets.size(); ++i) {
            ASSERT_TRUE(packets[i]["body"].isArray());
            sizes.push_back(packets[i]["body"].size());
            EXPECT_EQ(packets[i]["ver"].asString(), "4.4");
        }
        EXPECT_EQ(sizes, c.second);
    }
}

// The one test that waits for the 15 s time-out: every request with a reply at once.
TEST_F(WaiterNetworkTest, EveryRequestWithAReplyTimesOutAfterFifteenSecondsWithItsFailure)
{
    Json::Value silent(Json::arrayValue);
    for (const Request& request : requests())
        silent.append(request.type);
    Json::Value state(Json::objectValue);
    state["silent"] = silent;
    script(state);

    std::vector<Results> results;
    const auto start = std::chrono::steady_clock::now();
    for (const Request& request : requests()) {
        results.push_back(std::make_shared<Texts>());
        request.send(*network, results.back());
    }
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            for (const Results& r : results) {
                if (r->size() == 0)
                    return false;
            }
            return true;
        },
        40000));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, 14.5);
    for (std::size_t i = 0; i < requests().size(); ++i)
        EXPECT_EQ(results[i]->all(), std::vector<std::string>{requests()[i].timedOut}) << requests()[i].name;
    EXPECT_TRUE(reports->reports.waitFor(1));
    EXPECT_EQ(reports->reports.all(), std::vector<std::string>{"102 get_waiter_info request timeout"});
}

// --- The gateway path -------------------------------------------------------------------------------

TEST_F(WaiterNetworkTest, GatewayAnswersComeOnTheQueueOrTheNetworkThreadWhileTheNetworkLives)
{
    Json::Value body(Json::objectValue);
    body["value"] = "answered";
    server->answerFunction("waiterProbe", body);
    Json::Value params;
    ASSERT_TRUE(network->gatewayParams(params));
    EXPECT_EQ(params["pin"].asString(), "waiter");
    EXPECT_EQ(params["aid"].asString(), "aid-1");

    auto results = std::make_shared<Texts>();
    auto read = [results](WaiterNetwork&, const std::shared_ptr<HttpResponse>& response) {
        Json::Value answer;
        const bool ok = WaiterNetwork::gatewaySucceeded(response, answer);
        results->add(std::string(ok ? "ok " : "failed ") + answer["body"]["value"].asString());
    };
    auto queueThread = std::make_shared<std::promise<std::thread::id>>();
    queue->dispatch([queueThread] { queueThread->set_value(std::this_thread::get_id()); });
    const std::thread::id onQueue = queueThread->get_future().get();
    auto threads = std::make_shared<testsupport::Inbox<std::thread::id>>();
    network->postGateway("waiterProbe", params,
                         [read, threads](WaiterNetwork& n, const std::shared_ptr<HttpResponse>& r) {
                             threads->add(std::this_thread::get_id());
                             read(n, r);
                         });
    network->postGateway(
        "waiterProbe", params,
        [read, threads](WaiterNetwork& n, const std::shared_ptr<HttpResponse>& r) {
            threads->add(std::this_thread::get_id());
            read(n, r);
        },
        WaiterNetwork::AnswerOn::NetworkThread);
    ASSERT_TRUE(results->waitFor(2));
    EXPECT_EQ(results->all(), (std::vector<std::string>{"ok answered", "ok answered"}));
    const std::vector<std::thread::id> ran = threads->all();
    EXPECT_EQ(std::count(ran.begin(), ran.end(), onQueue), 1);

    // An unknown function fails; an answer after the network is gone reads nothing.
    network->postGateway("waiterNoSuchFunction", params, read);
    ASSERT_TRUE(results->waitFor(3));
    EXPECT_EQ(results->at(2), "failed ");
    // Held until the network is gone: an answer that came before the reset would be read.
    server->handleFunction("waiterProbe", [](const Json::Value&, const devserver::HttpExchange&) {
        Json::Value answer(Json::objectValue);
        answer["code"] = "0";
        answer["body"]["value"] = "answered";
        devserver::HttpAnswer held = devserver::HttpAnswer::json(answer);
        held.holdKey = "probe-after-reset";
        return held;
    });
    network->postGateway("waiterProbe", params, read);
    ASSERT_TRUE(server->waitUntil([this] { return server->gatewayCalls("waiterProbe") == 3; }));
    network.reset();
    server->release("probe-after-reset");
    testsupport::pumpFor(300);
    flushQueue();
    EXPECT_EQ(results->size(), 3u);
}

TEST_F(WaiterNetworkTest, GatewayGuardNeedsAClientItsLoginAndItsParameters)
{
    Json::Value params;
    const auto without = std::make_shared<WaiterNetwork>(queue, nullptr, listener.get());
    const auto idle = std::make_shared<WaiterNetwork>(queue, std::make_shared<TCPClient>(), listener.get());
    EXPECT_FALSE(without->gatewayParams(params));
    EXPECT_FALSE(idle->gatewayParams(params));
    EXPECT_FALSE(idle->gatewayParams(params, false));
    EXPECT_TRUE(params.isNull());
    EXPECT_TRUE(network->gatewayParams(params, false));
    EXPECT_EQ(params["appId"].asString(), "vi.ridiru");

    network->reportFailure(101, "waiterProbe", "{\"code\":\"3\"}");
    without->reportFailure(101, "waiterProbe", "none");
    ASSERT_TRUE(reports->reports.waitFor(1));
    testsupport::pumpFor(100);
    EXPECT_EQ(reports->reports.all(), std::vector<std::string>{"101 waiterProbe {\"code\":\"3\"}"});
}

TEST_F(WaiterNetworkTest, AnswersForAQueueThatHasQuitDoNotPileUp)
{
    LogCapture log;
    queue->quitQueue();
    auto ran = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < 100001; ++i)
        network->dispatch([ran] { ++*ran; });
    network->dispatch([ran] { ++*ran; });
    EXPECT_EQ(testsupport::countOf(log.text(), "waiter queue does not drain"), 1) << log.text();
    EXPECT_EQ(ran->load(), 0);
}

TEST_F(WaiterNetworkTest, WorkPostedBesideTheNetworkRunsBeforeWhatTheNetworkTakesInAfterIt)
{
    // The queue held, so that the network's first turn still waits when the rest comes.
    auto held = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = held->get_future().share();
    queue->dispatch([released] { released.wait(); });
    auto order = std::make_shared<Texts>();
    network->dispatch([order] { order->add("answer"); });
    network->closeBatch();
    queue->dispatch([order] { order->add("caller's work"); });
    network->dispatch([order] { order->add("push"); });
    network->dispatch([order] { order->add("second push"); });
    held->set_value();
    ASSERT_TRUE(order->waitFor(4));
    flushQueue();
    EXPECT_EQ(order->all(), (std::vector<std::string>{"answer", "caller's work", "push", "second push"}));
}
