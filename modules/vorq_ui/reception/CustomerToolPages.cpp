#include "CustomerToolPages.h"

#include "vorq_core/VORQCore.h"

namespace vorq {

CustomerToolPages& CustomerToolPages::instance()
{
    static CustomerToolPages pages;
    return pages;
}

std::shared_ptr<WaiterService> customerToolsWaiter()
{
    auto core = VORQCore::shareInstance();
    return core ? core->waiterService() : nullptr;
}

} // namespace vorq
