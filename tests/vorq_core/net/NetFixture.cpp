#include "NetFixture.h"

#include "vorq_base/MainQueue.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/NetworkConfig.h"
#include "vorq_network/NetworkProxy.h"
#include "vorq_network/ITCPClientListener.h"
#include "vorq_network/TCPClient.h"

#include <atomic>

namespace coretest {

class ConnectedCounter : public ITCPClientListener
{
public:
    void onConnected() override { ++connected; }
    void onFailure(const std::string&) override {}
    std::atomic<int> connected{0};
};

void StandInTest::SetUp()
{
    MainQueue::startQueue();
    HttpClient::curlGlobalInit();
    server = std::make_unique<devserver::DevServer>();
    ASSERT_TRUE(server->start());
    NetworkConfig config;
    config.appId = "vi.ridiru";
    config.deviceId = "device-1";
    config.appVersion = "1.0.0";
    config.tcpHost = "127.0.0.1";
    config.tcpPort = server->imPort();
    config.sslEnable = false;
    config.talloGateWayUrl = server->gatewayUrl();
    HttpClient::configNetwork(config);
    HttpClient::configProxy(NetworkProxy());
    client = std::make_shared<TCPClient>();
    client->configNetwork(config);
    // Deliveries may outlive this fixture: the listener holds its inbox.
    client->addConnectionStateListener([inbox = states](bool up) { inbox->add(up); });
    listener = std::make_shared<ConnectedCounter>();
    client->addListener(listener);
}

void StandInTest::TearDown()
{
    if (client)
        client->closeConnect();
    client.reset();
    server.reset();
}

bool StandInTest::connect()
{
    const int before = listener->connected.load();
    client->startConnectServer("trace", 1, "account");
    return testsupport::pumpUntil([&] { return listener->connected.load() > before; }, 15000);
}

bool StandInTest::connectAndAuth()
{
    if (!connect())
        return false;
    client->didAuthResult("vi.ridiru", "waiter", "aid-1", "ext-pin");
    return testsupport::pumpUntil([&] { return client->isAuthenticated(); }, 15000);
}

bool StandInTest::drop()
{
    server->dropConnections();
    return testsupport::pumpUntil([&] { return !client->isAuthenticated() && !client->isConnected(); }, 15000);
}

} // namespace coretest
