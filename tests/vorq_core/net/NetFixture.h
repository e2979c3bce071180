#pragma once

#include "common/Inbox.h"
#include "devserver/DevServer.h"

#include <gtest/gtest.h>

#include <memory>

class TCPClient;

namespace coretest {
class ConnectedCounter;
}

namespace coretest {

using testsupport::Inbox;

// The stand-in on 127.0.0.1 and one TCP client of the layer pointed at it; the gateway
// of the process points at it too. The main-thread queue runs.
class StandInTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    bool connect();
    // Connected and authenticated as agent "waiter" of "vi.ridiru".
    bool connectAndAuth();
    // Drops every connection and waits until the client knows.
    bool drop();

    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<TCPClient> client;
    std::shared_ptr<ConnectedCounter> listener;
    std::shared_ptr<Inbox<bool>> states = std::make_shared<Inbox<bool>>();
};

} // namespace coretest
