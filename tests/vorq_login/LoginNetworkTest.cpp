// The login network layer on its own: the request bodies it sends.
#include "LoginFixture.h"

#include "vorq_base/SerialQueue.h"
#include "vorq_business/login/LoginModule.h"
#include "vorq_business/login/inner/LoginNetwork.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

using devserver::Reply;

namespace {

class LoginNetworkTest : public logintest::LoginTest
{
protected:
    // A connected, not yet authenticated network layer.
    std::shared_ptr<login::LoginNetwork> connected()
    {
        queue = std::make_shared<SerialQueue>("login");
        auto network = std::make_shared<login::LoginNetwork>(config, queue, client);
        network->attachBroadcast(std::weak_ptr<login::ILoginBroadcast>());
        EXPECT_TRUE(network->connectServer("trace", 1, "agent01"));
        EXPECT_TRUE(testsupport::pumpUntil([&] { return client->isConnected(); }, 15000));
        return network;
    }

    // Runs the call on the layer's queue, as the module does.
    template <class Call> bool onQueue(Call call)
    {
        bool result = false;
        queue->sync([&] { result = call(); });
        return result;
    }

    Json::Value authBody(std::size_t n)
    {
        EXPECT_TRUE(waitReceived("auth", n));
        return received("auth").at(n - 1)["body"];
    }

    std::shared_ptr<SerialQueue> queue;
};

TEST_F(LoginNetworkTest, AidAndQrcodeLogins)
{
    auto network = connected();
    EXPECT_TRUE(onQueue([&] { return network->aidLogin("agent01", "aid-agent01", 3, true, nullptr); }));
    Json::Value body = authBody(1);
    EXPECT_EQ("aid-agent01", received("auth")[0]["aid"].asString());
    EXPECT_EQ(0, body["setstatus"].asInt());
    EXPECT_EQ(0, body["versionCheck"].asInt());
    EXPECT_EQ("dnd", body["presence"].asString());
    EXPECT_FALSE(body.isMember("token"));

    EXPECT_TRUE(onQueue([&] { return network->aidLogin("agent01", "aid-agent01", 6, false, nullptr); }));
    body = authBody(2);
    EXPECT_EQ(1, body["setstatus"].asInt());
    EXPECT_EQ("off", body["presence"].asString());

    EXPECT_TRUE(onQueue([&] { return network->qrcodeLogin("agent01", "qr-1", "tok-1", 1, nullptr); }));
    body = authBody(3);
    EXPECT_TRUE(body["loginMode"].isString());
    EXPECT_EQ("2", body["loginMode"].asString());
    EXPECT_EQ("qr-1", body["qrcode"].asString());
    EXPECT_EQ("tok-1", body["token"].asString());
    EXPECT_EQ(1, body["versionCheck"].asInt());
}

TEST_F(LoginNetworkTest, VerificationKeysFollowTheSwitch)
{
    config.vennowSwitchClose = true;
    auto network = connected();
    EXPECT_TRUE(onQueue([&] { return network->passwordLogin("agent01", "secret-1", "trace-1", "eid-1", 1, nullptr); }));
    Json::Value body = authBody(1);
    EXPECT_FALSE(body.isMember("loginMode"));
    EXPECT_FALSE(body.isMember("traceId"));
    EXPECT_FALSE(body.isMember("ext"));
    EXPECT_EQ("eid-1", body["eid"].asString());
}

TEST_F(LoginNetworkTest, MissingCredentialsSendNothing)
{
    auto network = connected();
    int called = 0;
    auto count = [&called](std::shared_ptr<TCPPacket>) { ++called; };
    EXPECT_FALSE(onQueue([&] { return network->passwordLogin("", "secret-1", 1, count); }));
    EXPECT_FALSE(onQueue([&] { return network->passwordLogin("agent01", "", 1, count); }));
    EXPECT_FALSE(onQueue([&] { return network->passwordLogin("agent01", "", "t", "e", 1, count); }));
    EXPECT_FALSE(onQueue([&] { return network->aidLogin("agent01", "", 1, false, count); }));
    EXPECT_FALSE(onQueue([&] { return network->dremTokenLogin("agent01", "", "d", "ip", 1, false, count); }));
    EXPECT_FALSE(onQueue([&] { return network->qrcodeLogin("agent01", "qr", "", 1, count); }));
    // Not authenticated: no request after authentication can be made.
    EXPECT_FALSE(onQueue([&] { return network->heartbeat(0, 1, count); }));
    EXPECT_FALSE(onQueue([&] { return network->out(1, count); }));
    testsupport::pumpFor(200);
    EXPECT_EQ(0, called);
    EXPECT_EQ(0u, receivedCount("auth"));
}

TEST_F(LoginNetworkTest, EmptyPinConnectsWithAnEmptyAccount)
{
    queue = std::make_shared<SerialQueue>("login");
    auto network = std::make_shared<login::LoginNetwork>(config, queue, client);
    network->attachBroadcast(std::weak_ptr<login::ILoginBroadcast>());
    EXPECT_TRUE(network->connectServer("trace", 1, ""));
    ASSERT_TRUE(waitReceived("connect", 1));
    EXPECT_EQ("", received("connect")[0]["body"]["account"].asString());
}

TEST_F(LoginNetworkTest, ProxyTest)
{
    EXPECT_EQ(0, answerOf([&](std::function<void(int)> cb) { module()->testProxy(1, "127.0.0.1", 0, "", "", cb); }));
    EXPECT_EQ(0, answerOf([&](std::function<void(int)> cb) { module()->testProxy(0, "127.0.0.1", 1080, "", "", cb); }));
    module()->passwordLogin("agent01", "secret-1", 1, false, false, nullptr, nullptr, nullptr);
    ASSERT_TRUE(waitReceived("connect", 1));
    EXPECT_EQ(1, answerOf([&](std::function<void(int)> cb) {
        module()->testProxy(1, "127.0.0.1", server->socksPort(), "", "", cb);
    }));
    server->setSocks(devserver::DevServer::SocksMode::Refuse);
    EXPECT_EQ(0, answerOf([&](std::function<void(int)> cb) {
        module()->testProxy(1, "127.0.0.1", server->socksPort(), "", "", cb);
    }));
}

} // namespace
