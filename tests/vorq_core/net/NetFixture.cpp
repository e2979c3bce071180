#include "NetFixture.h"

#include "common/StandIn.h"
#include "vorq_base/MainQueue.h"
#include "vorq_network/ITCPClientListener.h"
#include "vorq_network/NetworkConfig.h"
#include "vorq_network/TCPClient.h"

#include <atomic>

namespace coretest {

class ConnectedCounter : public ITCPClientListener
{
public:
    void onConnected(u64) override { ++connected; }
    void onFailure(u64, const std::string&) override {}
    std::atomic<int> connected{0};
};

void StandInTest::SetUp()
{
    MainQueue::startQueue();
    server = std::make_unique<devserver::DevServer>();
    ASSERT_TRUE(server->start());
    client = std::make_shared<TCPClient>();
    client->configNetwork(testsupport::useStandIn(*server));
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
    return testsupport::authenticateAgent(*client);
}

bool StandInTest::drop()
{
    server->dropConnections();
    return testsupport::pumpUntil([&] { return !client->isAuthenticated() && !client->isConnected(); }, 15000);
}

} // namespace coretest
