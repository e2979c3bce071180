#include "ServiceFixture.h"

#include "common/TestSupport.h"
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

} // namespace waitertest
