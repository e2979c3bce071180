#pragma once

#include "common/TestSupport.h"
#include "devserver/DevServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

class TCPClient;

namespace coretest {
class ConnectedCounter;
}

namespace coretest {

// Values handed over by other threads, read by the test's thread.
template <class T>
class Inbox
{
public:
    void add(T value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.push_back(std::move(value));
    }
    std::vector<T> all() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_items;
    }
    std::size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_items.size();
    }
    T at(std::size_t i) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_items.at(i);
    }
    // Generous on purpose: CI machines are loaded.
    bool waitFor(std::size_t n, int timeoutMs = 15000) const
    {
        return testsupport::pumpUntil([&] { return size() >= n; }, timeoutMs);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<T> m_items;
};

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
