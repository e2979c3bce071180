/*
 * Runs a TCPClient against a local DevServer and checks what both sides see: connecting,
 * authentication, requests and their deadlines, observers, framing, locating, proxies and TLS. The
 * fixture starts a server and a client for the test, and two recording classes turn the client's
 * callbacks into strings kept in Inbox objects. Replies, events and state changes arrive
 * asynchronously, so a test starts an action, waits with waitFor or pumpUntil, and then asserts.
 * Requests normally need connect() followed by didAuthResult(), because makePacket() returns null
 * while there is no connection. To show that something does not happen, tests pump for a short
 * while and then count.
 */
#include "NetTestSupport.h"

#include "devserver/DevServer.h"
#include "devserver/WireProbe.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_network/FrameCodec.h"
#include "vorq_network/INetworkBuryingPoint.h"
#include "vorq_network/ITCPClientListener.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

#include <QDateTime>
#include <QSslCertificate>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <regex>
#include <set>
#include <thread>

using devserver::DevServer;
using devserver::HttpAnswer;
using devserver::HttpExchange;
using devserver::Reply;
using devserver::WireProbe;
using nettest::Inbox;
using PacketPtr = std::shared_ptr<TCPPacket>;

namespace {

// Connection events go into one sequence of texts, so a test can check their order as well as
// their number. The reason for a failure is kept behind the "failure:" prefix.
class RecordingListener : public ITCPClientListener
{
public:
    void onConnected(u64) override { events.add("connected"); }
    void onFailure(u64, const std::string& reason) override { events.add("failure:" + reason); }
    // Matches the start of the text, so "failure:" counts failures whatever their reason. An event
    // shorter than the prefix compares unequal and adds nothing.
    int count(const std::string& prefix) const
    {
        int n = 0;
        for (const auto& e : events.all())
            n += e.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return n;
    }
    // Public because the framing test also adds the packets it observes here, which puts packets
    // and failures in one order.
    Inbox<std::string> events;
};

// Joins the fields a test cares about into one string per report, so that a single comparison
// covers them. The unnamed parameters are left out of the text.
class RecordingBuryingPoint : public INetworkBuryingPoint
{
public:
    void performanceLog(int level, const std::string& kind, const std::string& text) override
    {
        logs.add(std::to_string(level) + " " + kind + " " + text);
    }
    void tcpConnectPoint(const std::string& traceId, u64 attempt, int result, int, u64, u64,
                         const std::string&) override
    {
        // Reads as trace id, attempt, result: "trace-1/1/0" after a connection that succeeded,
        // "trace-2/3/1" after one the server refused.
        connects.add(traceId + "/" + std::to_string(attempt) + "/" + std::to_string(result));
    }
    void interfaceException(int kind, const std::string& name, const std::string& detail,
                            const std::string&) override
    {
        exceptions.add(std::to_string(kind) + " " + name + " " + detail);
    }
    Inbox<std::string> logs;
    Inbox<std::string> connects;
    Inbox<std::string> exceptions;
};

// Members are destroyed in reverse order of declaration, so the client goes before the server it
// talks to, while `states` and `listener` go before the client. Keep that in mind when adding a
// member that a callback writes to.
class TcpClientTest : public ::testing::Test
{
protected:
    void SetUp() override { start(devserver::Options()); }

    // Kept apart from SetUp so that derived fixtures can start the server with other options. The
    // ASSERT only leaves this function, but gtest skips the test body after a fatal failure in
    // SetUp, so tests may use server and client unchecked.
    void start(const devserver::Options& options)
    {
        server = std::make_unique<DevServer>(options);
        ASSERT_TRUE(server->start());
        bp = std::make_shared<RecordingBuryingPoint>();
        client = std::make_unique<TCPClient>(bp);
        listener = std::make_shared<RecordingListener>();
        client->addListener(listener);
        client->addListener(listener); // registering twice changes nothing
        // The state change of the client's close may come after the fixture has gone.
        client->addConnectionStateListener(states.adder());
        config.appId = "vi.ridiru";
        config.deviceId = "device-1";
        config.appVersion = "1.2.3";
        config.tcpHost = "127.0.0.1";
        config.tcpPort = server->imPort();
        // The client follows the server's mode, so a fixture that turns TLS on in the options
        // needs no second switch.
        config.sslEnable = options.tls;
        config.connectTimeoutMs = 10000;
        client->configNetwork(config);
    }

    // Waits for one more "connected" event than there was at the start, which makes it usable for
    // reconnecting: with one event recorded, it waits for the second. No earlier attempt may still
    // be under way, or its event would end the wait. The 15 seconds exceed the configured connect
    // timeout of 10, so a timed-out attempt can be reported before the wait gives up.
    bool connect()
    {
        const int before = listener->count("connected");
        client->startConnectServer("trace-1", 1, "encrypted-account");
        return testsupport::pumpUntil([&] { return listener->count("connected") > before; }, 15000);
    }

    // The test itself tells the client the outcome of the login; no login request goes to the
    // server. The identity given here, "vi.ridiru", "waiter" and "aid-1", is what later assertions
    // expect in packets.
    bool connectAndAuth()
    {
        if (!connect())
            return false;
        client->didAuthResult("vi.ridiru", "waiter", "aid-1", "ext-pin");
        return testsupport::pumpUntil([&] { return client->isAuthenticated(); }, 15000);
    }

    // Returns null when the client cannot make a packet, for instance without a connection, so
    // callers that use the result directly must have connected. A given id replaces the generated
    // one, which lets a test find the packet again on the server's side.
    PacketPtr request(const std::string& type, const std::string& id = std::string())
    {
        PacketPtr p = client->makePacket(type);
        if (p && !id.empty())
            p->id = id;
        return p;
    }

    std::unique_ptr<DevServer> server;
    std::shared_ptr<RecordingBuryingPoint> bp;
    std::unique_ptr<TCPClient> client;
    std::shared_ptr<RecordingListener> listener;
    // Receives true when authentication takes effect and false when that connection ends. After
    // connectAndAuth() index 0 is therefore true, and a later drop or close shows at index 1.
    Inbox<bool> states;
    NetworkConfig config;
};

TEST_F(TcpClientTest, ConnectSendsTheConnectFrameAndItsAckCallsOnConnected)
{
    // Set up before connecting, because the frame of interest is sent during the connect itself.
    WireProbe wire(*server);
    ASSERT_TRUE(connect());
    const Json::Value frame = wire.expect("connect");
    ASSERT_TRUE(frame.isObject());
    EXPECT_EQ(frame["body"]["account"].asString(), "encrypted-account");
    EXPECT_EQ(frame["body"]["traceId"].asString(), "trace-1");
    EXPECT_EQ(frame["body"]["attempt"].asUInt64(), 1u);
    EXPECT_EQ(frame["body"]["appId"].asString(), "vi.ridiru");
    EXPECT_EQ(frame["body"]["deviceId"].asString(), "device-1");
    EXPECT_EQ(frame["body"]["clientVersion"].asString(), "1.2.3");
    EXPECT_EQ(frame["body"]["clientType"].asString(), "KIV");
    EXPECT_TRUE(client->isConnected());
    // The acknowledged connect frame opens the connection and no more; authentication is a
    // separate step that starts with didAuthResult().
    EXPECT_FALSE(client->isAuthenticated());
    EXPECT_EQ(listener->count("connected"), 1); // one listener, though added twice
    ASSERT_TRUE(bp->connects.waitFor(1));
    EXPECT_EQ(bp->connects.at(0), "trace-1/1/0");
}

// The program ends with the connection open: the network layer goes down at exit and the
// socket closes in its destructor, which must call none of the connection's handlers on a
// half-destroyed socket (the sanitized build reports that call).
TEST_F(TcpClientTest, AConnectionStillOpenAtTheProgramsEndClosesQuietly)
{
    // In this style the child process runs the test binary anew up to the death test, with its own
    // fixture and threads. A plain fork would carry over the calling thread alone, and a
    // connection depends on others.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs the destructors of static objects but not those of the fixture, so the client
    // is still connected while the process goes down. Exit code 2 tells a connection that was
    // never made from a clean end.
    EXPECT_EXIT(std::exit(connectAndAuth() ? 0 : 2), testing::ExitedWithCode(0), "");
}

TEST_F(TcpClientTest, IdentityFillsPacketsAndGatewayParameters)
{
    // Without a connection there is no packet and there are no gateway parameters; the second call
    // reports this by its return value.
    EXPECT_EQ(client->makePacket("x"), nullptr);
    Json::Value params;
    EXPECT_FALSE(client->httpGatewayParams(params));
    ASSERT_TRUE(connectAndAuth());
    PacketPtr p = client->makePacket("get_waiter_info", "4.0");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->ver, "4.0");
    EXPECT_FALSE(p->id.empty());
    EXPECT_EQ(p->aid, "aid-1");
    EXPECT_EQ(p->from.app, "vi.ridiru");
    EXPECT_EQ(p->from.pin, "waiter");
    // A new packet has a null body until something is put into it.
    EXPECT_TRUE(p->body.isNull());
    // The pin is compared without regard to case: "Waiter" matches the "waiter" given at login. A
    // different app does not match even with the same pin.
    EXPECT_TRUE(client->isLoginPin("vi.ridiru", "Waiter"));
    EXPECT_FALSE(client->isLoginPin("other", "waiter"));
    ASSERT_TRUE(client->httpGatewayParams(params));
    EXPECT_EQ(params["clientType"].asString(), "pc");
    EXPECT_EQ(params["appId"].asString(), "vi.ridiru");
    EXPECT_EQ(params["pin"].asString(), "waiter");
    EXPECT_EQ(params["aid"].asString(), "aid-1");
    EXPECT_EQ(client->extPin(), "ext-pin");
    EXPECT_EQ(client->deviceID(), "device-1");
    // The state listener is told asynchronously, so its event has to be waited for although
    // isAuthenticated() is already true.
    ASSERT_TRUE(states.waitFor(1));
    EXPECT_TRUE(states.at(0));
}

TEST_F(TcpClientTest, PacketIdsAreRandomUuidsDistinctAcrossThreads)
{
    ASSERT_TRUE(connectAndAuth());
    // The fixed 4 marks a version 4 (random) UUID, and the [89ab] position holds the variant bits.
    // Upper-case digits would not match.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    // Sized before the threads start, so the elements stay where they are. Each thread appends to
    // its own element, which needs no lock.
    std::vector<std::vector<std::string>> made(4);
    std::vector<std::thread> threads;
    for (auto& ids : made)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i)
                ids.push_back(client->makePacket("x")->id);
        });
    // The vectors may be read only after the threads that fill them have ended.
    for (auto& t : threads)
        t.join();
    std::set<std::string> distinct;
    for (const auto& ids : made)
        for (const std::string& id : ids) {
            EXPECT_TRUE(std::regex_match(id, uuid)) << id;
            distinct.insert(id);
        }
    // 4 threads times 2000 ids gives 8000; a single id made twice would leave the set smaller.
    EXPECT_EQ(8000u, distinct.size());
}

TEST_F(TcpClientTest, PacketsSentTogetherGoOutInOrder)
{
    // request() passes on the null that makePacket() returns here, so this list holds one null
    // pointer and no packet named "early" exists.
    client->sendRequests({request("echo", "early")}); // not connected: dropped
    ASSERT_TRUE(connectAndAuth());
    client->sendRequests({});
    // Built without makePacket(), so it starts with no id. The client writes the id into this same
    // object when sending, which is why the expected list below can read unnamed->id.
    auto unnamed = std::make_shared<TCPPacket>();
    unnamed->type = "echo";
    unnamed->bodyText = R"([{"n":2}])";
    client->sendRequest(request("echo", "first"));
    // The null in the middle is skipped and the packets around it keep their order, also relative
    // to the single sends before and after.
    client->sendRequests({request("echo", "second"), nullptr, unnamed, request("ping", "fourth")});
    client->sendRequest(request("echo", "fifth"));
    std::vector<Json::Value> sent;
    server->waitUntil([&] {
        // The condition can be evaluated several times, and each evaluation reads the server's
        // list from its start. Without clearing, packets seen earlier would be counted again.
        sent.clear();
        for (const Json::Value& packet : server->received())
            if (packet["type"] == "echo" || packet["type"] == "ping")
                sent.push_back(packet);
        return sent.size() >= 5;
    });
    std::vector<std::string> ids;
    for (const Json::Value& packet : sent)
        ids.push_back(packet["id"].asString());
    EXPECT_FALSE(unnamed->id.empty()); // a packet without id gets one
    EXPECT_EQ((std::vector<std::string>{"first", "second", unnamed->id, "fourth", "fifth"}), ids);
    ASSERT_EQ(5u, sent.size());
    // The text in bodyText goes out as the JSON body itself, an array here, and not as a quoted
    // string.
    EXPECT_EQ(R"([{"n":2}])", JSONUtils::stringFromJSON(sent[2]["body"]));
    EXPECT_EQ("ping", sent[3]["type"].asString());
}

TEST_F(TcpClientTest, AuthenticationTakesEffectWithinTheCall)
{
    // The identity is stored without a connection, but it does not count as authentication. The
    // later call with "aid-2" replaces it.
    client->didAuthResult("vi.ridiru", "waiter", "aid-1", ""); // not connected: identity only
    EXPECT_FALSE(client->isAuthenticated());
    EXPECT_EQ(client->loginPin(), "waiter");
    ASSERT_TRUE(connect());
    client->didAuthResult("vi.ridiru", "waiter", "aid-2", "");
    EXPECT_TRUE(client->isAuthenticated());
    ASSERT_TRUE(client->makePacket("heartbeat")); // callers send right after logging in
    EXPECT_EQ(client->makePacket("heartbeat")->aid, "aid-2");
    ASSERT_TRUE(states.waitFor(1));
    // Leaves time for a surplus state event. The expected list holds one true, so the first
    // didAuthResult() must not have reported anything.
    testsupport::pumpFor(100);
    EXPECT_EQ(states.all(), std::vector<bool>{true});
}

TEST_F(TcpClientTest, UnsolicitedDropCallsOnFailureThenStateListenersWithFalse)
{
    ASSERT_TRUE(connectAndAuth());
    server->dropConnections();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return listener->count("failure:") == 1; }, 15000));
    ASSERT_TRUE(states.waitFor(2));
    // Index 0 is the true from authentication; the drop adds this false.
    EXPECT_FALSE(states.at(1));
    EXPECT_FALSE(client->isConnected());
    EXPECT_FALSE(client->isAuthenticated());
    EXPECT_EQ(client->aid(), "aid-1"); // the identity survives the drop
    // A stored identity is not enough to make a packet; the connection has to be open too.
    EXPECT_EQ(client->makePacket("x"), nullptr);
    ASSERT_TRUE(connect()); // and the client connects again
}

TEST_F(TcpClientTest, CloseConnectIsSilent)
{
    ASSERT_TRUE(connectAndAuth());
    client->closeConnect();
    ASSERT_TRUE(states.waitFor(2));
    EXPECT_FALSE(states.at(1));
    // Waits until the server has seen the close, then pumps a little longer, so that a failure
    // event caused by the closing socket would have arrived before the count.
    ASSERT_TRUE(server->waitUntil([&] { return server->connectionCount() == 0; }));
    testsupport::pumpFor(200);
    EXPECT_EQ(listener->count("failure:"), 0);
}

TEST_F(TcpClientTest, ServerRefusingTheConnectFrameIsAFailure)
{
    // Of the code and the message in this refusal, the message is what reaches onFailure() as the
    // reason.
    server->fail("connect", 5, "account locked");
    client->startConnectServer("trace-2", 3, "acct");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return listener->count("failure:") == 1; }, 15000));
    EXPECT_EQ(listener->events.at(0), "failure:account locked");
    EXPECT_EQ(listener->count("connected"), 0);
    ASSERT_TRUE(bp->connects.waitFor(1));
    // The refusal is also reported to the burying point, with result 1 where a success gives 0.
    EXPECT_EQ(bp->connects.at(0), "trace-2/3/1");
}

TEST_F(TcpClientTest, ReplyGoesToItsRequestOnly)
{
    ASSERT_TRUE(connectAndAuth());
    Inbox<PacketPtr> observed;
    // Observes the very type the reply will have. The reply matches a request by id and goes to
    // that request's callback, so this observer must stay empty.
    client->observe("echo", observed.adder(), this);
    Inbox<PacketPtr> replies;
    Inbox<std::thread::id> threads;
    PacketPtr p = request("echo");
    p->putBodyValue("text", "hello");
    client->sendRequest(p, 15, [&](PacketPtr reply) {
        threads.add(std::this_thread::get_id());
        replies.add(reply);
        // Callbacks may call back into the layer.
        PacketPtr again = client->makePacket("echo");
        again->putBodyValue("text", "again");
        client->sendRequest(again, 15, replies.adder());
    });
    // The first reply is "hello"; the second answers the request sent from inside the first
    // callback.
    ASSERT_TRUE(replies.waitFor(2));
    // Never inside the starting call: the reply runs on the delivery thread. (Counting the replies right after
    // the call races that thread, which may already have answered.)
    EXPECT_NE(threads.at(0), std::this_thread::get_id());
    ASSERT_TRUE(replies.at(0));
    EXPECT_FALSE(replies.at(0)->isFailure());
    EXPECT_EQ(replies.at(0)->id, p->id);
    EXPECT_EQ(replies.at(0)->body["text"].asString(), "hello");
    EXPECT_EQ(replies.at(1)->body["text"].asString(), "again");
    testsupport::pumpFor(100);
    EXPECT_EQ(observed.size(), 0u);
}

TEST_F(TcpClientTest, TimeoutArrivesAtTheRequestsOwnDeadline)
{
    ASSERT_TRUE(connectAndAuth());
    // The server takes the request but gives no answer, so the deadline is the only thing that can
    // end it.
    server->silence("slow");
    Inbox<PacketPtr> replies;
    const auto start = std::chrono::steady_clock::now();
    client->sendRequest(request("slow"), 1, replies.adder());
    ASSERT_TRUE(replies.waitFor(1));
    const auto waited = std::chrono::steady_clock::now() - start;
    // The deadline is 1 second; the 50 milliseconds below it allow for timers and clocks that do
    // not agree exactly.
    EXPECT_GE(waited, std::chrono::milliseconds(950));
    ASSERT_TRUE(replies.at(0)->isFailure());
    EXPECT_EQ(replies.at(0)->failureBody().code, FailureBody::kTimeout);
    // A timeout is produced by the client, not received, and counts as a client failure. The
    // failure packet keeps the type of its request.
    EXPECT_TRUE(replies.at(0)->failureBody().isClientFailure());
    EXPECT_EQ(replies.at(0)->type, "slow");
}

// However a connection ends, its requests end with it: a request sent again under the
// same id on the next connection takes that connection's reply, and the first one is
// answered once, with -1000, never with the reply meant for the second.
TEST_F(TcpClientTest, RequestsEndWithTheirConnectionAndNeverTakeALaterReply)
{
    struct Case
    {
        const char* name;
        std::function<void()> end;
        // Whether the requests' end is a warning: the client's own close (the program
        // quitting or logging out) is no fault.
        bool warned;
    };
    // The three ways a connection can end here. The functions capture the fixture by reference and
    // run later, one per round, on whatever connection is open then.
    const Case cases[] = {
        {"dropped by the server", [&] { server->dropConnections(); }, true},
        {"closed by the client", [&] { client->closeConnect(); }, false},
        // Waits for its own connection: connecting again below while it is still on its
        // way would take its connected event for the later one.
        {"connected anew", [&] { EXPECT_TRUE(connect()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each round, so a warning logged in an earlier case cannot satisfy or spoil
        // the check for this one.
        const LogCapture log(log4cplus::WARN_LOG_LEVEL);
        ASSERT_TRUE(log.ready());
        ASSERT_TRUE(connectAndAuth());
        // Shared with the handler, which stays registered on the server after this round's
        // variables are gone. While it is true the server leaves the request unanswered;
        // afterwards the same id gets "second".
        auto silent = std::make_shared<std::atomic<bool>>(true);
        server->handle("resend", [silent](const Json::Value&) {
            Json::Value body;
            body["answer"] = "second";
            return silent->load() ? Reply::silence() : Reply::body(body);
        });
        // The id differs from case to case because the wait below searches the server's received
        // packets by id, where a packet of an earlier case could otherwise match.
        const std::string id = std::string("same-id-") + c.name;
        // The callback holds its own reference to the inbox, so a call that comes late still has
        // somewhere to write.
        auto first = std::make_shared<Inbox<PacketPtr>>();
        client->sendRequest(request("resend", id), 30, [first](PacketPtr r) { first->add(r); });
        // The connection must end while the request is with the server and unanswered. Ending it
        // earlier could test a request that was never sent.
        ASSERT_TRUE(server->waitUntil([&] {
            for (const Json::Value& p : server->received())
                if (p["id"].asString() == id)
                    return true;
            return false;
        }));
        c.end();
        ASSERT_TRUE(first->waitFor(1)); // long before its deadline
        EXPECT_EQ(first->at(0)->failureBody().code, FailureBody::kClientFailure);
        EXPECT_EQ(first->at(0)->id, id);
        // Checks both directions: the warning must be there when `warned` is true and must be
        // absent when it is false.
        EXPECT_EQ(c.warned, !log.lineWith("1 request(s) ended unanswered").empty()) << log.text();

        ASSERT_TRUE(connectAndAuth());
        silent->store(false);
        auto second = std::make_shared<Inbox<PacketPtr>>();
        client->sendRequest(request("resend", id), 30, [second](PacketPtr r) { second->add(r); });
        ASSERT_TRUE(second->waitFor(1));
        EXPECT_FALSE(second->at(0)->isFailure());
        EXPECT_EQ(second->at(0)->body["answer"].asString(), "second");
        // Time for a wrong extra callback to show. Each inbox must still hold one answer, so the
        // first request did not also take the second one's reply.
        testsupport::pumpFor(100);
        EXPECT_EQ(first->size(), 1u);
        EXPECT_EQ(second->size(), 1u);
    }
}

TEST_F(TcpClientTest, DeadlinesInMillisecondsEndRequestsAtTheirOwnTime)
{
    ASSERT_TRUE(connectAndAuth());
    server->silence("slow");
    auto replies = std::make_shared<Inbox<std::string>>();
    const auto start = std::chrono::steady_clock::now();
    // Sent first but due last. The request with 150 milliseconds must end before this one with
    // 600, so the order of sending does not decide the order of expiry.
    client->sendRequest(request("slow", "late"), std::chrono::milliseconds(600),
                        [replies](PacketPtr r) { replies->add(r->id); });
    client->sendRequest(request("slow", "early"), std::chrono::milliseconds(150),
                        [replies](PacketPtr r) { replies->add(r->id); });
    ASSERT_TRUE(replies->waitFor(2));
    // 590 leaves 10 milliseconds of tolerance under the longer deadline of 600.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(590));
    EXPECT_EQ(replies->all(), (std::vector<std::string>{"early", "late"}));
}

TEST_F(TcpClientTest, TwoRequestsWithOneIdAreAnsweredOldestFirst)
{
    ASSERT_TRUE(connectAndAuth());
    // Numbers the server's answers: the first request handled gets n = 0, the next n = 1. As both
    // requests share an id, n shows which reply went to which callback.
    auto counter = std::make_shared<std::atomic<int>>(0);
    server->handle("dup", [counter](const Json::Value&) {
        Json::Value body;
        body["n"] = (*counter)++;
        return Reply::body(body, "dup_result"); // a reply of another type still matches
    });
    Inbox<std::string> order;
    client->sendRequest(request("dup", "same-id"), 15,
        [order = order.adder()](PacketPtr r) { order("first:" + r->body["n"].asString() + ":" + r->type); });
    client->sendRequest(request("dup", "same-id"), 15,
                        [order = order.adder()](PacketPtr r) { order("second:" + r->body["n"].asString()); });
    ASSERT_TRUE(order.waitFor(2));
    // Callback, answer number and reply type: the older request took answer 0 although its type
    // "dup_result" differs from the requested "dup".
    EXPECT_EQ(order.at(0), "first:0:dup_result");
    EXPECT_EQ(order.at(1), "second:1");
}

TEST_F(TcpClientTest, ObserversAreKeptPerTypeAndOwner)
{
    ASSERT_TRUE(connectAndAuth());
    WireProbe wire(*server);
    // The two integers serve as owners through their addresses; their values play no part.
    int ownerA = 0;
    int ownerB = 0;
    Inbox<std::string> seen;
    // The next call uses the same type and owner and replaces this observer, so "old-a" must not
    // appear. The observer of ownerB has another owner and is kept beside it.
    client->observe("event_message", [seen = seen.adder()](PacketPtr) { seen("old-a"); }, &ownerA);
    client->observe("event_message", [seen = seen.adder()](PacketPtr p) { seen("a:" + p->id); }, &ownerA);
    client->observe("event_message", [seen = seen.adder()](PacketPtr p) { seen("b:" + p->id); }, &ownerB);

    Json::Value push;
    push["type"] = "event_message";
    push["id"] = "unknown-id"; // answers no request: goes to the observers
    push["body"]["type"] = "sys_data";
    wire.inject(push);
    ASSERT_TRUE(seen.waitFor(2));
    testsupport::pumpFor(100);
    EXPECT_EQ(seen.all(), (std::vector<std::string>{"a:unknown-id", "b:unknown-id"}));

    // Removes the observer of this owner for this type. The second push therefore adds one entry,
    // from ownerB, which makes three in all.
    client->unobserve("event_message", &ownerA);
    push["id"] = "second";
    wire.inject(push);
    ASSERT_TRUE(seen.waitFor(3));
    testsupport::pumpFor(100);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.at(2), "b:second");
}

TEST_F(TcpClientTest, OversizedOrMalformedFramesCloseTheConnection)
{
    // 16 MiB plus one is 16777217, or 0x01000001. Written lowest byte first it becomes 01 00 00
    // 01. No payload follows, so the client has to refuse the frame on its length alone.
    const std::uint32_t n = 16u * 1024u * 1024u + 1;
    const std::string oversized = std::string(1, char(n & 0xff)) + char((n >> 8) & 0xff) + char((n >> 16) & 0xff)
        + char((n >> 24) & 0xff);
    // An array nested 5000 deep, with properly paired brackets. Frames must carry an object, and
    // the parser must also survive the depth.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    const std::string cases[] = {oversized, FrameCodec::encode("{not json"), FrameCodec::encode("[1,2,3]"),
                                 FrameCodec::encode(deep)};
    int failures = 0;
    for (const std::string& bytes : cases) {
        ASSERT_TRUE(connectAndAuth());
        server->sendRaw(bytes);
        ++failures;
        // The listener is not cleared between cases, so the expected count grows by one with each
        // refused frame.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return listener->count("failure:") == failures; }, 15000));
        EXPECT_FALSE(client->isConnected());
        // The reasons differ, "frame too large" or "malformed frame"; the shared word is what this
        // test relies on.
        EXPECT_NE(listener->events.all().back().find("frame"), std::string::npos) << listener->events.all().back();
    }
}

// Each frame, however the socket's reads cut the stream, is handed to its observers as the
// packet it is written back to, in order, and a frame the connection cannot take ends it
// after the packets before it. Written back as JSONUtils writes the packet's value.
TEST_F(TcpClientTest, FramesReachTheirObserversWholeHoweverTheReadsCutThem)
{
    const auto frame = [](const std::string& payload) { return FrameCodec::encode(payload); };
    const auto deep = [](int depth) {
        return R"({"type":"t","id":"deep","body":)" + std::string(depth, '[') + "1" + std::string(depth, ']') + "}";
    };
    // The expected text lists body, id, type, although deep() sends type first: Json::Value keeps
    // object members sorted by name, and so does the text written from it. The other expected
    // texts follow the same order.
    const auto deepText = [](int depth) {
        return R"(packet:{"body":)" + std::string(depth, '[') + "1" + std::string(depth, ']')
            + R"(,"id":"deep","type":"t"})";
    };
    // Its members are already in sorted order and its values in their final form, so the expected
    // text is this same string behind "packet:".
    const std::string push = R"({"body":{"chatinfo":{"sid":"sid-c1","venderId":"v1"},"content":"question 7",)"
                             R"("type":"text"},"from":{"app":"im.customer","clientType":"android","pin":"c1"},)"
                             R"("id":"m-7","mid":1007,"timestamp":1700000000123,"to":{"app":"vi.ridiru",)"
                             R"("pin":"agent01"},"type":"t"})";
    const std::string pushText = "packet:" + push;
    const std::string a = frame(R"({"type":"t","id":"a","body":{"n":1}})");
    const std::string b = frame(R"({"type":"t","id":"b","body":{"n":2}})");
    const std::string c = frame(push);
    const std::string aText = R"(packet:{"body":{"n":1},"id":"a","type":"t"})";
    const std::string bText = R"(packet:{"body":{"n":2},"id":"b","type":"t"})";
    std::vector<std::string> bytes;
    // One read per byte, which cuts the four-byte length header as well as the payload.
    for (char ch : c)
        bytes.push_back(std::string(1, ch));
    // A payload of exactly the cap, and a header of one byte more.
    const std::string bigHead = R"({"type":"t","id":"big","body":{"pad":")";
    const std::string bigTail = R"("}})";
    // Fills the payload to the cap exactly: head, padding and tail together make kMaxPayload
    // bytes.
    const std::string pad(FrameCodec::kMaxPayload - bigHead.size() - bigTail.size(), 'x');
    const std::string atCap = frame(bigHead + pad + bigTail);
    const std::string atCapText = R"(packet:{"body":{"pad":")" + pad + R"("},"id":"big","type":"t"})";
    // Drops the four header bytes the codec wrote, so that a header announcing one byte more than
    // the cap can take their place. The payload behind it is far shorter, so the announced length
    // alone must end the connection.
    std::string overCap = frame(R"({"type":"t","id":"over"})").substr(4);
    const std::uint32_t n = FrameCodec::kMaxPayload + 1;
    overCap = std::string{char(n & 0xff), char((n >> 8) & 0xff), char((n >> 16) & 0xff), char((n >> 24) & 0xff)}
        + overCap;

    struct Case
    {
        const char* name;
        std::vector<std::string> reads; // sent apart, so that most arrive in reads of their own
        // The texts show how a packet normalizes its members: id 7 becomes "7", mid "12" becomes
        // 12, revokeFlag true becomes 1. A "to" that is no object is dropped, as are the unknown
        // "extra" and "zz". Of two members with one name the last wins, so "dup" and "twice" give
        // "twice".
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"several frames in one read", {a + b + c}, {aText, bText, pushText}},
        {"a length cut in two", {c.substr(0, 2), c.substr(2)}, {pushText}},
        {"a payload cut, its rest with the next frame's start",
         {a.substr(0, 9), a.substr(9) + c.substr(0, 7), c.substr(7) + b},
         {aText, pushText, bText}},
        {"a frame byte by byte", bytes, {pushText}},
        {"escapes",
         {frame(R"({"type":"t","id":"e\"\\\/",)"
                R"("body":{"k\n":"\b\f\n\r\t \u00e9\u4E2D\ud83d\ude00 \u0000\u001f\u007f"}})")},
         {R"(packet:{"body":{"k\n":"\b\f\n\r\t \u00e9\u4e2d\ud83d\ude00 \u0000\u001f)" "\x7f"
          R"("},"id":"e\"\\/","type":"t"})"}},
        {"invalid UTF-8",
         {frame("{\"type\":\"t\",\"id\":\"u\xff\","
                "\"body\":{\"\xc3(\":\"\xe4\xb8 \xc0\xaf \xed\xa0\x80 \xf8\x88\x80\x80\x80\"}}")},
         {R"(packet:{"body":{"\u00e8":"\u4e20\ufffd \ufffd \ufffd\u0200\ufffd"},"id":"u\ufffd","type":"t"})"}},
        {"header members in every form",
         {frame(R"({"type":"t","id":7,"mid":"12","timestamp":1700000000123,"revokeFlag":true,"offline":"-3",)"
                R"("from":{"pin":"p","ext":{"x":[1]}},"to":"x","extra":{"y":1},"zz":[1],"gid":"g","ver":"4.4"})"),
          frame(R"({"type":"t","id":"dup","id":"twice","body":{"a":1,"a":2},"failure":{"code":"7","msg":3}})"),
          frame(R"(/*c*/{"type":"t","id":"reals","body":[1.5,-0.25,1e3,18446744073709551615]}//c)")},
         {R"(packet:{"body":{},"from":{"ext":{"x":[1]},"pin":"p"},"gid":"g","id":"7","mid":12,"offline":-3,)"
          R"("revokeFlag":1,"timestamp":1700000000123,"type":"t","ver":"4.4"})",
          R"(packet:{"body":{"a":2},"failure":{"code":7,"msg":"3"},"id":"twice","type":"t"})",
          R"(packet:{"body":[1.5,-0.25,1000.0,18446744073709551615],"id":"reals","type":"t"})"}},
        {"a type nobody observes", {frame(R"({"type":"u","id":"x"})") + a}, {aText}},
        {"nesting the direct parse takes", {frame(deep(99))}, {deepText(99)}},
        {"nesting only the reader takes", {frame(deep(150))}, {deepText(150)}},
        {"nesting past the reader's limit", {a + frame(deep(5000)) + b}, {aText, "failure:malformed frame"}},
        {"a frame that is no object", {a + frame("[1]")}, {aText, "failure:malformed frame"}},
        {"an empty frame", {frame("")}, {"failure:malformed frame"}},
        {"text after the object", {frame(R"({"type":"t"}x)")}, {"failure:malformed frame"}},
        {"a frame of the cap", {atCap.substr(0, 100000), atCap.substr(100000)}, {atCapText}},
        {"a frame over the cap", {a + overCap}, {aText, "failure:frame too large"}},
    };
    int owner = 0;
    // Writes into the listener's inbox on purpose: a packet and the failure that follows it then
    // stand in one list, and their order can be compared.
    client->observe("t", [events = listener->events.adder()](PacketPtr p) {
        events("packet:" + JSONUtils::stringFromJSON(p->packet2Value()));
    }, &owner);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Cases that ended the connection need a new one; the others go on with the open
        // connection. Authentication is not needed for pushed packets to reach observers.
        if (!client->isConnected()) {
            ASSERT_TRUE(connect());
        }
        // Comes after connect(), so that the "connected" event is not among the events compared.
        listener->events.clear();
        for (const std::string& read : test.reads) {
            server->sendRaw(read);
            // The byte-by-byte case has far more than ten reads and waits 2 milliseconds after
            // each instead of 30, which keeps the test short.
            testsupport::pumpFor(test.reads.size() > 10 ? 2 : 30);
        }
        ASSERT_TRUE(listener->events.waitFor(test.events.size()));
        // Lets surplus events arrive, so that the exact size check below can catch them.
        testsupport::pumpFor(50);
        const std::vector<std::string> events = listener->events.all();
        ASSERT_EQ(events.size(), test.events.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            // Compared without printing: one is sixteen mebibytes long.
            EXPECT_TRUE(events[i] == test.events[i]) << i << ": " << events[i].substr(0, 300);
        }
    }
}

TEST_F(TcpClientTest, RequestsFailOnTheClientSideWithoutConnectionOrAuthentication)
{
    Inbox<PacketPtr> replies;
    // Built by hand, since makePacket() would return null at this point.
    auto manual = std::make_shared<TCPPacket>();
    manual->type = "echo";
    client->sendRequest(manual, 15, replies.adder());
    ASSERT_TRUE(replies.waitFor(1));
    EXPECT_EQ(replies.at(0)->failureBody().code, FailureBody::kClientFailure);
    EXPECT_FALSE(manual->id.empty()); // a packet without id gets one

    ASSERT_TRUE(connect());
    client->sendRequest(manual, 15, replies.adder());
    ASSERT_TRUE(replies.waitFor(2));
    // Once connected, the same packet fails for another reason: the connection is there but
    // authentication is missing.
    EXPECT_EQ(replies.at(1)->failureBody().code, FailureBody::kNotAuthenticated);

    // Skips the authentication check that stopped the previous call, and the server's answer comes
    // back although nobody has logged in.
    client->sendBeforeAuthRequest(manual, 15, replies.adder());
    ASSERT_TRUE(replies.waitFor(3));
    EXPECT_FALSE(replies.at(2)->isFailure());
}

TEST_F(TcpClientTest, LocatesTheServerWhenNoHostIsConfigured)
{
    // start() has already configured a host, so it is cleared and the configuration applied again.
    // With no host to use, the client asks the locate URL for one.
    config.tcpHost.clear();
    config.locateUrl = server->locateUrl();
    client->configNetwork(config);
    ASSERT_TRUE(connect());
}

// A locate answer whose port is out of range is refused; cut to 16 bits it would be
// the messaging port itself.
TEST_F(TcpClientTest, LocateAnswersWithAPortOutOfRangeAreRefused)
{
    config.tcpHost.clear();
    config.locateUrl = server->locateUrl();
    client->configNetwork(config);
    const int port = server->imPort();
    int failures = 0;
    // With a messaging port of 40000 the first value is 105536, whose low 16 bits are 40000 again.
    // A client that truncated it would connect, which the count of "connected" events below would
    // reveal.
    for (const int answered : {port + 65536, 0, -1}) {
        SCOPED_TRACE(answered);
        // Sets the answer for this round. The number is captured by value because the handler runs
        // later, when the request comes in.
        server->route("GET", "/locate", [answered](const HttpExchange&) {
            Json::Value answer;
            answer["host"] = "127.0.0.1";
            answer["port"] = answered;
            return HttpAnswer::json(answer);
        });
        client->startConnectServer("trace", 1, "acct");
        ++failures;
        ASSERT_TRUE(testsupport::pumpUntil([&] { return listener->count("failure:") == failures; }, 15000));
        EXPECT_EQ(listener->events.all().back(), "failure:locate failed: unreadable answer");
        EXPECT_EQ(listener->count("connected"), 0);
    }
}

TEST_F(TcpClientTest, InterfaceReportsReachTheBuryingPoint)
{
    // Needs no connection: the report goes straight on to the burying point, where kind, name and
    // detail are joined with spaces.
    client->networkZpqReport(102, "get_waiter_info", "timeout", "");
    ASSERT_TRUE(bp->exceptions.waitFor(1));
    EXPECT_EQ(bp->exceptions.at(0), "102 get_waiter_info timeout");
}

TEST_F(TcpClientTest, RefusingSocksProxyFailsTheConnection)
{
    server->setSocks(DevServer::SocksMode::Refuse);
    NetworkProxy proxy;
    proxy.type = NetworkProxy::Socks5;
    proxy.host = "127.0.0.1";
    proxy.port = server->socksPort();
    // Applies to connections started afterwards, so it has to come before startConnectServer().
    client->configProxy(proxy);
    client->startConnectServer("trace", 1, "acct");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return listener->count("failure:") == 1; }, 15000));
    EXPECT_EQ(listener->count("connected"), 0);

    Inbox<PacketPtr> result;
    // Tries a proxy from the settings passed in and answers with a packet, whose isFailure() tells
    // whether the proxy could be used.
    client->testProxy(NetworkProxy::Socks5, "127.0.0.1", server->socksPort(), "", "",
                      result.adder());
    ASSERT_TRUE(result.waitFor(1));
    EXPECT_TRUE(result.at(0)->isFailure());
}

TEST_F(TcpClientTest, SocksProxyWithCredentialsCarriesTheConnection)
{
    server->setSocks(DevServer::SocksMode::Forward, "agent", "s3cret");
    NetworkProxy proxy;
    proxy.type = NetworkProxy::Socks5;
    proxy.host = "127.0.0.1";
    proxy.port = server->socksPort();
    proxy.userName = "agent";
    proxy.password = "s3cret";
    client->configProxy(proxy);
    ASSERT_TRUE(connectAndAuth());
    // Shows that the connection really went through the proxy; a direct one would also have passed
    // connectAndAuth().
    EXPECT_GE(server->socksTunnels(), 1);
    Inbox<PacketPtr> replies;
    client->sendRequest(request("echo"), 15, replies.adder());
    ASSERT_TRUE(replies.waitFor(1));
    EXPECT_FALSE(replies.at(0)->isFailure());

    Inbox<PacketPtr> result;
    // These credentials are the call's own: the wrong password here is tried although the
    // configured proxy has the right one.
    client->testProxy(NetworkProxy::Socks5, "127.0.0.1", server->socksPort(), "agent", "wrong",
                      result.adder());
    client->testProxy(NetworkProxy::Socks5, "127.0.0.1", server->socksPort(), "agent", "s3cret",
                      result.adder());
    ASSERT_TRUE(result.waitFor(2));
    // The two results may arrive in either order, so successes are counted instead of indexed. One
    // wrong and one right password must give 1.
    int ok = 0;
    for (const auto& p : result.all())
        ok += p->isFailure() ? 0 : 1;
    EXPECT_EQ(ok, 1);
}

class TlsClientTest : public TcpClientTest
{
protected:
    // Does not call the base SetUp, which would start a server without TLS first.
    void SetUp() override
    {
        devserver::Options options;
        options.tls = true;
        start(options);
    }
};

TEST_F(TlsClientTest, ConnectsWhenTheCertificateIsTrusted)
{
    config.sslCaCertificates = server->tlsCertificatePem();
    config.sslPeerName = "vorq-devserver";
    client->configNetwork(config);
    ASSERT_TRUE(connectAndAuth());
    Inbox<PacketPtr> replies;
    client->sendRequest(request("echo"), 15, replies.adder());
    ASSERT_TRUE(replies.waitFor(1));
    EXPECT_FALSE(replies.at(0)->isFailure());
}

// The stand-in started on a day the program's clock was set to, years from the machine's.
class TlsOnASetDayTest : public TcpClientTest
{
protected:
    static constexpr u64 kDay = 1924992000000; // 2031-01-01 00:00 UTC

    void SetUp() override
    {
        // Must come before start(), so that the server is already running on the set day when it
        // provides its certificate.
        TimeCorrector::setSystemTime(kDay);
        devserver::Options options;
        options.tls = true;
        start(options);
    }
    void TearDown() override
    {
        // The server and client are finished with by the test at this point; the clock is reset
        // afterwards because it is a static setting that later tests in the process would
        // otherwise inherit.
        TcpClientTest::TearDown();
        TimeCorrector::setSystemTime(0);
    }
};

TEST_F(TlsOnASetDayTest, TheCertificateHoldsOnTheSetDayAndTheConnectionStillOpens)
{
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromData(QByteArray::fromStdString(server->tlsCertificatePem()));
    ASSERT_EQ(certificates.size(), 1);
    const QDateTime day = QDateTime::fromMSecsSinceEpoch(qint64(kDay), Qt::UTC);
    // The certificate must already be valid at the start of the set day and stay valid for more
    // than an hour (3600 seconds) after it.
    EXPECT_LE(certificates.at(0).effectiveDate(), day);
    EXPECT_GT(certificates.at(0).expiryDate(), day.addSecs(3600));
    config.sslCaCertificates = server->tlsCertificatePem();
    config.sslPeerName = "vorq-devserver";
    client->configNetwork(config);
    EXPECT_TRUE(connectAndAuth());
}

TEST_F(TlsClientTest, UntrustedCertificateFailsTheConnection)
{
    // Uses the configuration from start(), which turns TLS on but names no authority for the
    // server's certificate. The handshake must end as a failure and not as a connection.
    client->startConnectServer("trace", 1, "acct");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return listener->count("failure:") == 1; }, 15000));
    EXPECT_EQ(listener->count("connected"), 0);
}

} // namespace
