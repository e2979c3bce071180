#include "ServicesFixture.h"

#include "common/StandIn.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_network/NetworkConfig.h"

#include <sys/stat.h>

namespace servicetest {

void ServicesTest::SetUp()
{
    MainQueue::startQueue();
    clock = ManualClock::install();
    server = std::make_unique<devserver::DevServer>();
    ASSERT_TRUE(server->start());
    coretest::useLoopbackEndpoints(config);
    config.dataRoot = root.path();
    config.appVersion = "2.0.0";
    config.upgradeUrl = server->httpBase();
    configure();
    context = std::make_shared<CoreContext>();
    context->initContext(config);
    testsupport::useStandIn(*server); // the process's gateway
    changeUser("waiter");
}

void ServicesTest::TearDown()
{
    if (context)
        context->quitApp();
    context.reset();
    testsupport::pumpFor(50);
    server.reset();
    ManualClock::uninstall();
}

void ServicesTest::changeUser(const std::string& pin)
{
    const std::string folder = root.path(pin);
    ::mkdir(folder.c_str(), 0700);
    context->didChangeUser("vi.ridiru", pin, false, folder);
    drainCore();
}

void ServicesTest::drainCore()
{
    context->coreQueue()->sync([] {});
}

void ServicesTest::script(const Json::Value& script)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(script);
    ASSERT_EQ(200, server->answerAs("/support/script", exchange).status);
}

std::vector<Json::Value> ServicesTest::gatewayBodies(const std::string& functionId) const
{
    return testsupport::gatewayBodies(*server, functionId);
}

bool ServicesTest::settleCalls(const std::string& functionId, int calls)
{
    if (!testsupport::pumpUntil([&] { return server->gatewayCalls(functionId) >= calls; }, 15000))
        return false;
    testsupport::pumpFor(150);
    return server->gatewayCalls(functionId) == calls;
}

} // namespace servicetest
