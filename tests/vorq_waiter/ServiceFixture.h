#pragma once

#include "../vorq_core/services/ServicesFixture.h"
#include "vorq_base/MainQueue.h"
#include "WaiterTestSupport.h"

#include "vorq_core/WaiterService.h"

#include <functional>
#include <memory>

class WaiterServicePrivate;

namespace waitertest {

// " off-main" when called off the main thread, for answers that must arrive on it.
inline std::string thread()
{
    return MainQueue::isMainThread() ? "" : " off-main";
}

using testsupport::Inbox;

// POSTs the request to the stand-in's path, which must take it.
void postToStandIn(const devserver::DevServer& server, const std::string& path, const Json::Value& request);
// Scripted answers of the waiter's gateway; none: the stand-in's own again.
void scriptWaiterGateway(const devserver::DevServer& server, const Json::Value& answers);

// A core context started against the stand-in (agent "waiter") and a waiter service
// over recording components, its facade beside it.
class WaiterServiceFixture : public servicetest::ServicesTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Recording components; a test may give the module its own.
    virtual waiter::WaiterComponentFactory components() { return recordingComponents(parts); }
    // Runs the work on the waiter queue and returns once it has run.
    void onWaiterQueue(const std::function<void()>& work);
    // Lets what was posted to the main thread run.
    static void settle();

    std::shared_ptr<FakeParts> parts = std::make_shared<FakeParts>();
    std::shared_ptr<WaiterServicePrivate> service;
    std::shared_ptr<waiter::WaiterModule> module;
    WaiterService facade{std::shared_ptr<WaiterServicePrivate>()};
};

// The module's own components over the context's client logged in as the agent, the
// agent's waiter.db open and vendor "10001" known to the core.
class LoggedInServiceTest : public WaiterServiceFixture
{
protected:
    waiter::WaiterComponentFactory components() override;
    void SetUp() override;
    void TearDown() override;
};

// Logged in, and the agent's information has named the vendor: the processors send it.
class VendorServiceTest : public LoggedInServiceTest
{
protected:
    void SetUp() override;
};

} // namespace waitertest
