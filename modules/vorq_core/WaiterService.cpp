#include "WaiterService.h"

#include "inner/ServiceHandle.h"
#include "inner/WaiterCall.h"
#include "inner/WaiterServicePrivate.h"

#include "vorq_waiter/WaiterModule.h"

WaiterService::WaiterService(std::shared_ptr<CoreContext> context)
    : d(std::make_shared<WaiterServicePrivate>(std::move(context)))
{
    d->init();
}

VORQ_SERVICE_HANDLE_MEMBERS(WaiterService)

// --- Business-tag white list ------------------------------------------------------------------------

void WaiterService::fetchBizTagWhiteList(const std::string& venderId,
                                         std::function<void(int, const std::string&, bool)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.fetchBizTagWhiteList(venderId, std::move(callback));
    });
}

bool WaiterService::isVenderInBizTagWhiteList() const
{
    bool inList = false;
    waitercall::forward(d, [&](waiter::WaiterModule& module) { inList = module.isVenderInBizTagWhiteList(); });
    return inList;
}

void WaiterService::addBizTagWhiteListObserver(std::function<void(bool)> observer)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.addBizTagWhiteListObserver(std::move(observer));
    });
}

void WaiterService::removeBizTagWhiteListObserver()
{
    waitercall::forward(d, [](waiter::WaiterModule& module) { module.removeBizTagWhiteListObserver(); });
}
