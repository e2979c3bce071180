#include "ServiceFixture.h"

#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/WaiterServicePrivate.h"

namespace waitertest {

void WaiterServiceFixture::SetUp()
{
    ServicesTest::SetUp();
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

} // namespace waitertest
