#include "NetFixture.h"

#include "devserver/WireProbe.h"
#include "vorq_core/NetworkService.h"
#include "vorq_core/inner/NetworkServicePrivate.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

using coretest::Inbox;
using devserver::Reply;
using devserver::WireProbe;

namespace {

class NetworkServiceTest : public coretest::StandInTest
{
protected:
    void SetUp() override
    {
        StandInTest::SetUp();
        std::weak_ptr<TCPClient> weak = client;
        service = std::make_unique<NetworkService>(NetworkServicePrivate::create([weak] { return weak.lock(); }));
        // Told after the service, in the same delivery: once this one knows, the
        // service has observed its types.
        // Deliveries may outlive this fixture: the listener holds its inbox.
        client->addConnectionStateListener([inbox = settled](bool up) { inbox->add(up); });
    }

    bool connectAndAuth()
    {
        const std::size_t before = settled->size();
        return StandInTest::connectAndAuth() && settled->waitFor(before + 1) && settled->all().back();
    }

    bool drop()
    {
        const std::size_t before = settled->size();
        return StandInTest::drop() && settled->waitFor(before + 1) && !settled->all().back();
    }
    void TearDown() override
    {
        service.reset();
        StandInTest::TearDown();
    }

    // Records envelopes with the thread they arrived on.
    // An envelope after the test's wait gave up goes nowhere.
    NetworkService::Callback recorder(Inbox<QNetworkEnvelope>& inbox)
    {
        return [onMain = onMain.adder(), add = inbox.adder()](const QNetworkEnvelope& e) {
            onMain(QThread::currentThread() == QCoreApplication::instance()->thread());
            add(e);
        };
    }

    Json::Value pushOf(const std::string& type, const std::string& text)
    {
        Json::Value packet(Json::objectValue);
        packet["type"] = type;
        packet["id"] = "push-" + text;
        packet["body"]["text"] = text;
        return packet;
    }

    std::unique_ptr<NetworkService> service;
    Inbox<bool> onMain;
    std::shared_ptr<Inbox<bool>> settled = std::make_shared<Inbox<bool>>();
};

} // namespace

TEST_F(NetworkServiceTest, ProtocolVersionsByType)
{
    EXPECT_EQ(NetworkServicePrivate::protocolVersion("set_user_info"), "4.1");
    EXPECT_EQ(NetworkServicePrivate::protocolVersion("org_new"), "4.0");
    EXPECT_EQ(NetworkServicePrivate::protocolVersion("get_waiter_info"), "4.0");
    EXPECT_EQ(NetworkServicePrivate::protocolVersion("set_user_infox"), "4.4");
    EXPECT_EQ(NetworkServicePrivate::protocolVersion(""), "4.4");

    ASSERT_TRUE(connectAndAuth());
    WireProbe wire(*server);
    for (const char* type : {"set_user_info", "org_new", "chat_any"})
        service->request(type, Json::Value(Json::objectValue), 5, nullptr);
    EXPECT_EQ(wire.expect("set_user_info")["ver"].asString(), "4.1");
    EXPECT_EQ(wire.expect("org_new")["ver"].asString(), "4.0");
    EXPECT_EQ(wire.expect("chat_any")["ver"].asString(), "4.4");
}

TEST_F(NetworkServiceTest, ClientSideFailuresAnswerMinus1000WithTheirTexts)
{
    Inbox<QNetworkEnvelope> got;
    // No private part, no client, no packet (not authenticated): answered before the
    // call returns on the main thread.
    NetworkService(std::shared_ptr<NetworkServicePrivate>()).request("t1", Json::Value(), 0, recorder(got));
    ASSERT_EQ(got.size(), 1u);
    NetworkService noClient(NetworkServicePrivate::create([] { return std::shared_ptr<TCPClient>(); }));
    noClient.request("t2", Json::Value(), 0, recorder(got));
    ASSERT_EQ(got.size(), 2u);
    service->request("t3", Json::Value(), 0, recorder(got));
    ASSERT_EQ(got.size(), 3u);

    const char* texts[] = {"network service not ready", "tcp client not ready", "make packet failed"};
    const char* types[] = {"t1", "t2", "t3"};
    for (std::size_t i = 0; i < 3; ++i) {
        const QNetworkEnvelope e = got.at(i);
        EXPECT_EQ(e.code, -1000);
        EXPECT_EQ(e.msgType, types[i]);
        EXPECT_EQ(e.errMsg, texts[i]);
        EXPECT_TRUE(e.msgID.empty());
        EXPECT_TRUE(e.body.isNull());
    }

    QNetworkEnvelope empty;
    empty.msgType = "kept";
    NetworkServicePrivate::fillEnvelope(nullptr, empty);
    EXPECT_EQ(empty.code, -1000);
    EXPECT_EQ(empty.errMsg, "empty response");
    EXPECT_EQ(empty.msgType, "kept");

    // Silent without a callback; no subscription without a client or a type.
    NetworkService(std::shared_ptr<NetworkServicePrivate>()).request("t1", Json::Value(), 0, nullptr);
    EXPECT_TRUE(noClient.subscribe("push", [](const QNetworkEnvelope&) {}).empty());
    EXPECT_TRUE(service->subscribe("", [](const QNetworkEnvelope&) {}).empty());
    EXPECT_TRUE(service->subscribe("push", nullptr).empty());
    EXPECT_FALSE(noClient.isAuthenticated());
    EXPECT_TRUE(noClient.deviceID().empty());
    Json::Value params(Json::objectValue);
    EXPECT_FALSE(noClient.httpGatewayParams(params));
}

TEST_F(NetworkServiceTest, RepliesFillTheEnvelope)
{
    ASSERT_TRUE(connectAndAuth());
    server->handle("rich", [](const Json::Value& request) {
        Reply r;
        Json::Value packet(Json::objectValue);
        packet["type"] = "rich_result";
        packet["from"]["pin"] = "server";
        packet["from"]["app"] = "im";
        packet["gid"] = "g1";
        packet["mid"] = Json::UInt64(9007199254740993ull);
        packet["timestamp"] = Json::UInt64(1700000000000ull);
        packet["revokeFlag"] = 1;
        packet["body"]["id"] = "own-id";
        packet["body"]["value"] = request["body"]["value"];
        r.packets.push_back(packet);
        return r;
    });
    server->fail("broken", 1234, "server says no");
    server->handle("listed", [](const Json::Value&) { return Reply::body(Json::Value(Json::arrayValue)); });

    Inbox<QNetworkEnvelope> got;
    Json::Value body(Json::objectValue);
    body["value"] = 7;
    service->request("rich", body, 5, recorder(got));
    service->request("broken", body, 5, recorder(got));
    service->request("listed", body, 5, recorder(got));
    ASSERT_TRUE(got.waitFor(3));

    std::map<std::string, QNetworkEnvelope> byType;
    for (const auto& e : got.all())
        byType[e.msgType] = e;
    const QNetworkEnvelope& rich = byType["rich_result"];
    EXPECT_EQ(rich.code, 1);
    EXPECT_FALSE(rich.msgID.empty());
    EXPECT_EQ(rich.body["value"].asInt(), 7);
    EXPECT_EQ(rich.body["id"].asString(), "own-id"); // the body's own member stays
    EXPECT_EQ(rich.body["from"]["pin"].asString(), "server");
    EXPECT_EQ(rich.body["gid"].asString(), "g1");
    EXPECT_EQ(rich.body["mid"].asUInt64(), 9007199254740993ull);
    EXPECT_EQ(rich.body["timestamp"].asUInt64(), 1700000000000ull);
    EXPECT_EQ(rich.body["revokeFlag"].asUInt(), 1u);
    EXPECT_TRUE(rich.errMsg.empty());

    const QNetworkEnvelope& broken = byType["broken"];
    EXPECT_EQ(broken.code, 1234);
    EXPECT_EQ(broken.errMsg, "server says no");

    const QNetworkEnvelope& listed = byType["listed"];
    EXPECT_EQ(listed.code, 1);
    EXPECT_TRUE(listed.body.isArray());
    for (bool main : onMain.all())
        EXPECT_TRUE(main);
}

TEST_F(NetworkServiceTest, EnvelopeMembersOfTheBodyDecideTheDestination)
{
    ASSERT_TRUE(connectAndAuth());
    WireProbe wire(*server);
    Json::Value to(Json::objectValue);
    to["_to"]["pin"] = "buyer";
    to["_to"]["app"] = "im.customer";
    to["keep"] = 1;
    service->request("to_object", to, 5, nullptr);

    Json::Value textTo(Json::objectValue);
    textTo["_to"] = "buyer";
    service->request("to_text", textTo, 5, nullptr);

    Json::Value group = to;
    group["_gid"] = "group-1";
    service->request("to_group", group, 5, nullptr);

    Json::Value emptyGroup = to;
    emptyGroup["_gid"] = "";
    service->request("empty_group", emptyGroup, 5, nullptr);

    Json::Value list(Json::arrayValue);
    list.append(1);
    service->request("list_body", list, 5, nullptr);

    const Json::Value a = wire.expect("to_object");
    EXPECT_FALSE(a["body"].isMember("_to"));
    EXPECT_EQ(a["body"]["keep"].asInt(), 1);
    EXPECT_EQ(a["to"]["pin"].asString(), "buyer");
    EXPECT_EQ(a["to"]["app"].asString(), "im.customer");

    const Json::Value b = wire.expect("to_text");
    EXPECT_FALSE(b["body"].isMember("_to"));
    EXPECT_NE(b["to"]["pin"].asString(), "buyer");

    const Json::Value c = wire.expect("to_group");
    EXPECT_FALSE(c["body"].isMember("_to"));
    EXPECT_FALSE(c["body"].isMember("_gid"));
    EXPECT_EQ(c["gid"].asString(), "group-1");
    EXPECT_TRUE(c["to"].get("pin", "").asString().empty());

    const Json::Value d = wire.expect("empty_group");
    EXPECT_FALSE(d["body"].isMember("_gid"));
    EXPECT_EQ(d["to"]["pin"].asString(), "buyer");
    EXPECT_TRUE(d.get("gid", "").asString().empty());

    const Json::Value e = wire.expect("list_body");
    ASSERT_TRUE(e["body"].isArray());
    EXPECT_EQ(e["body"][0].asInt(), 1);
}

TEST_F(NetworkServiceTest, SubscriptionBeforeAuthenticationDeliversEachPushOnceAcrossReconnects)
{
    Inbox<QNetworkEnvelope> first;
    Inbox<QNetworkEnvelope> second;
    const std::string a = service->subscribe("notice_push", recorder(first));
    const std::string b = service->subscribe("notice_push", recorder(second));
    ASSERT_EQ(a.size(), 36u);
    EXPECT_NE(a, b);
    // A module of the core observing the same type (under the default owner) keeps its
    // deliveries.
    Inbox<std::string> module;
    client->observe("notice_push", [&module](std::shared_ptr<TCPPacket> p) { module.add(p->id); });

    ASSERT_TRUE(connectAndAuth());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return server->connectionCount() == 1; }, 15000));
    server->push(pushOf("notice_push", "one"));
    ASSERT_TRUE(first.waitFor(1));
    ASSERT_TRUE(second.waitFor(1));
    EXPECT_EQ(first.at(0).code, 1);
    EXPECT_EQ(first.at(0).msgType, "notice_push");
    EXPECT_EQ(first.at(0).msgID, "push-one");
    EXPECT_EQ(first.at(0).body["text"].asString(), "one");
    EXPECT_EQ(first.at(0).body["id"].asString(), "push-one");

    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(drop());
        ASSERT_TRUE(connectAndAuth());
        server->push(pushOf("notice_push", "again"));
        ASSERT_TRUE(first.waitFor(2 + round));
    }
    server->push(pushOf("other_type", "x"));
    server->push(pushOf("notice_push", "last"));
    ASSERT_TRUE(first.waitFor(5));
    testsupport::pumpFor(300);
    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(second.size(), 5u);
    EXPECT_EQ(first.at(4).msgID, "push-last");
    EXPECT_TRUE(module.waitFor(5));
    for (bool main : onMain.all())
        EXPECT_TRUE(main);
}

TEST_F(NetworkServiceTest, SubscribersOfOneTypeShareOnePushInOrder)
{
    ASSERT_TRUE(connectAndAuth());
    std::vector<std::string> order;
    const QNetworkEnvelope* seen = nullptr;
    bool same = true;
    service->subscribe("p", [&](const QNetworkEnvelope& e) {
        order.push_back("a");
        seen = &e;
    });
    service->subscribe("p", [&](const QNetworkEnvelope& e) {
        order.push_back("b");
        same = same && seen == &e;
    });
    server->push(pushOf("p", "x"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return order.size() == 2; }, 15000));
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(same);
}

TEST_F(NetworkServiceTest, UnsubscribeStopsDeliveryAndIgnoresUnknownIds)
{
    ASSERT_TRUE(connectAndAuth());
    Inbox<QNetworkEnvelope> kept;
    Inbox<QNetworkEnvelope> dropped;
    service->subscribe("p", recorder(kept));
    const std::string id = service->subscribe("p", recorder(dropped));
    service->unsubscribe("never-given");
    service->unsubscribe(id);
    service->unsubscribe(id);
    server->push(pushOf("p", "1"));
    ASSERT_TRUE(kept.waitFor(1));
    testsupport::pumpFor(200);
    EXPECT_EQ(dropped.size(), 0u);

    // A later subscription of a type whose subscribers all left is served again.
    Inbox<QNetworkEnvelope> late;
    const std::string only = service->subscribe("q", recorder(dropped));
    service->unsubscribe(only);
    service->subscribe("q", recorder(late));
    server->push(pushOf("q", "2"));
    ASSERT_TRUE(late.waitFor(1));
    EXPECT_EQ(dropped.size(), 0u);
}

TEST_F(NetworkServiceTest, NothingArrivesOnceThePrivatePartIsGone)
{
    ASSERT_TRUE(connectAndAuth());
    server->handle("slow", [](const Json::Value&) { return Reply::body(Json::Value(Json::objectValue)).after(300); });
    Inbox<QNetworkEnvelope> got;
    service->subscribe("p", recorder(got));
    service->request("slow", Json::Value(Json::objectValue), 5, recorder(got));
    service.reset();
    server->push(pushOf("p", "late"));
    testsupport::pumpFor(800);
    EXPECT_EQ(got.size(), 0u);
}

TEST_F(NetworkServiceTest, IdentityComesFromTheClient)
{
    EXPECT_FALSE(service->isAuthenticated());
    EXPECT_EQ(service->deviceID(), "device-1");
    ASSERT_TRUE(connectAndAuth());
    EXPECT_TRUE(service->isAuthenticated());
    Json::Value params(Json::objectValue);
    EXPECT_TRUE(service->httpGatewayParams(params));
    EXPECT_EQ(params["pin"].asString(), "waiter");
    NetworkService copy = *service; // copies share the private part
    EXPECT_TRUE(copy.isAuthenticated());
}
