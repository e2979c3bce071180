#pragma once

#include "../CoreTestSupport.h"
#include "common/Inbox.h"
#include "devserver/DevServer.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/inner/AuxClock.h"

#include <gtest/gtest.h>

#include <json/value.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CoreContext;

namespace servicetest {

using testsupport::Inbox;

// The auxiliary services' clock and one-shot timers, moved and fired by the test.
class ManualClock : public std::enable_shared_from_this<ManualClock>
{
public:
    static const u64 kStart = 1700000000000ULL;

    // Installed for the whole process until uninstall.
    static std::shared_ptr<ManualClock> install();
    static void uninstall();

    u64 now() const { return m_now; }
    void advance(u64 ms) { m_now += ms; }
    // The delays of the timers waiting, in the order they were started.
    std::vector<u64> waiting() const;
    // Runs the oldest waiting timer of that delay on its queue; false when none waits.
    bool fire(u64 ms);

private:
    struct Timer
    {
        u64 id;
        u64 ms;
        std::weak_ptr<SerialQueue> queue;
        AuxClock::TimerCallback callback;
    };

    std::atomic<u64> m_now{kStart};
    mutable std::mutex m_mutex;
    u64 m_nextId = 1;
    std::vector<Timer> m_timers;
};

// The stand-in on 127.0.0.1, a core context started against it with agent "waiter"
// changed to (its store open), and the manual clock.
class ServicesTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The user changes and the core queue has run everything posted so far.
    void changeUser(const std::string& pin);
    void drainCore();
    // POST /support/script of the stand-in.
    void script(const Json::Value& script);
    // The decoded bodies of the gateway calls of the function, in order.
    std::vector<Json::Value> gatewayBodies(const std::string& functionId) const;
    // Waits until the function has been called that many times, then a little more,
    // so a call too many would show.
    bool settleCalls(const std::string& functionId, int calls);

    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<ManualClock> clock;
    coretest::TempFolder root;
    CoreConfig config;
    std::shared_ptr<CoreContext> context;
};

} // namespace servicetest
