#include "ServiceFixture.h"

#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/WaiterServicePrivate.h"
#include "vorq_waiter/inner/QRProcessor.h"
#include "vorq_waiter/inner/TodoTaskProcessor.h"
#include "vorq_waiter/inner/WaiterModulePrivate.h"

namespace waitertest {

void postToStandIn(const devserver::DevServer& server, const std::string& path, const Json::Value& request)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(request);
    ASSERT_EQ(200, server.answerAs(path, exchange).status) << path;
}

void scriptWaiterGateway(const devserver::DevServer& server, const Json::Value& answers)
{
    Json::Value request(Json::objectValue);
    request["clear"] = true;
    request["answers"] = answers;
    postToStandIn(server, "/waiter/gateway", request);
}

void WaiterServiceFixture::SetUp()
{
    ServicesTest::SetUp();
    // The core's own waiter service switched to the same user's waiter.db on its queue
    // (its order states reset there): done before this test's service writes the file.
    if (std::shared_ptr<waiter::WaiterModule> own = context->waiterModule()) {
        ASSERT_TRUE(onQueue(*own, [] {}));
    }
    service = std::make_shared<WaiterServicePrivate>(context);
    service->init(components());
    module = service->module();
    ASSERT_TRUE(module);
    facade = WaiterService(service);
}

void WaiterServiceFixture::TearDown()
{
    facade = WaiterService(std::shared_ptr<WaiterServicePrivate>());
    module.reset();
    service.reset();
    ServicesTest::TearDown();
}

void WaiterServiceFixture::onWaiterQueue(const std::function<void()>& work)
{
    ASSERT_TRUE(onQueue(*module, work));
}

void WaiterServiceFixture::settle()
{
    testsupport::pumpFor(100);
}

waiter::WaiterComponentFactory LoggedInServiceTest::components()
{
    EXPECT_TRUE(testsupport::connectAgent(*context->tcpClient(), *server));
    return {};
}

void LoggedInServiceTest::SetUp()
{
    WaiterServiceFixture::SetUp();
    module->didChangeUser("vi.ridiru", "waiter", TimeCorrector::currentTimestamp(), root.path("waiter"), [](int) {});
    onWaiterQueue([] {});
    context->setVenderId("10001");
}

void LoggedInServiceTest::TearDown()
{
    WaiterServiceFixture::TearDown();
    TimeCorrector::calibrateTimestamp(0);
}

void VendorServiceTest::SetUp()
{
    LoggedInServiceTest::SetUp();
    module->run([](waiter::WaiterModulePrivate& p) {
        p.venderId = "10001";
        p.qrProcessor->changeUser(p.venderId);
        p.todoTaskProcessor->updateCurrentUser(p.venderId);
    });
    onWaiterQueue([] {});
}

} // namespace waitertest
