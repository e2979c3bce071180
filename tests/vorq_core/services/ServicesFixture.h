#pragma once

#include "../CoreTestSupport.h"
#include "../ManualClock.h"
#include "common/Inbox.h"
#include "devserver/DevServer.h"
#include "vorq_core/CoreConfig.h"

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

using coretest::ManualClock;

// The stand-in on 127.0.0.1, a core context started against it with agent "waiter"
// changed to (its store open), and the manual clock.
class ServicesTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // More of the configuration, before the context starts.
    virtual void configure() {}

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
