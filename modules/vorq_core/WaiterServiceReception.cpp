// WaiterService: the reception statistics and the one-shot configuration queries.
#include "WaiterService.h"

#include "inner/CoreContext.h"
#include "inner/ModelConverters.h"
#include "inner/WaiterCall.h"
#include "inner/WaiterConverters.h"
#include "inner/WaiterServicePrivate.h"

#include "vorq_core/CoreObservers.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_waiter/WaiterModule.h"
#include "vorq_waiter/WaiterRecords.h"

#include <json/value.h>

namespace {

// A code and a UTF-8 text, handed on unchanged on the main thread.
std::function<void(int, const std::string&)> codeAndTextOnMain(std::function<void(int, std::string)> callback)
{
    return waitercall::onMainThread<int, const std::string&>(
        std::move(callback), [](int code, const std::string& text) { return std::make_tuple(code, text); });
}

} // namespace

void WaiterService::queryWaiterReceptionData(
    std::function<void(int roleType, const std::vector<QReceptionData>& items)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.queryWaiterReceptionData(waitercall::onMainThread<int, const std::vector<waiter::WaiterDataItem>&>(
            std::move(callback), [](int roleType, const std::vector<waiter::WaiterDataItem>& items) {
                return std::make_tuple(roleType, waiterconv::receptionItems(items));
            }));
    });
}

void WaiterService::queryWaiterReceptionData(bool force)
{
    waitercall::forward(d, [force](waiter::WaiterModule& module) { module.queryWaiterReceptionData(force); });
}

void WaiterService::addReceptionDataObserver(WaiterReceptionDataObserver* observer)
{
    if (d && d->module() && observer)
        d->onQueue([observer](WaiterServicePrivate& self) { self.setReceptionDataObserver(observer); });
}

void WaiterService::removeReceptionDataObserver(WaiterReceptionDataObserver* observer)
{
    if (d)
        d->onQueue([observer](WaiterServicePrivate& self) { self.removeReceptionDataObserver(observer); });
}

void WaiterService::sortWaiterReceptionData(const std::string& sortKeys, std::function<void(int code)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.sortWaiterReceptionData(
            sortKeys, waitercall::onMainThread<int>(std::move(callback), [](int code) { return std::make_tuple(code); }));
    });
}

void WaiterService::queryResourcesConfigData(const std::string& platform,
                                             std::function<void(int code, std::string data)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.queryResourcesConfigData(platform, codeAndTextOnMain(std::move(callback)));
    });
}

void WaiterService::getCAABConfigUrl(std::function<void(int code, const QString& message, const QString& value)> callback)
{
    const std::shared_ptr<CoreContext> context = d ? d->context() : nullptr;
    if (!context)
        return;
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.getCAABConfigUrl(
            context->venderId(),
            waitercall::onMainThread<int, const std::string&, const std::string&>(
                std::move(callback), [](int code, const std::string& message, const std::string& value) {
                    return std::make_tuple(code, QString::fromStdString(message), QString::fromStdString(value));
                }));
    });
}

void WaiterService::queryDesignerVenderID(std::function<void(int found, std::string venderId)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.queryDesignerVenderID(codeAndTextOnMain(std::move(callback)));
    });
}

void WaiterService::queryMasterAccount(const std::string& mallMark,
                                       std::function<void(int code, const std::string& masterPin)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.queryMasterAccount(mallMark, codeAndTextOnMain(std::move(callback)));
    });
}

void WaiterService::queryPinByXid(const std::string& xid, const QString& appKey,
                                  std::function<void(int code, const QString& pin)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.queryPinByXid(xid, appKey.toStdString(), waitercall::onMainThread(std::move(callback)));
    });
}

bool WaiterService::parseTextConent(const QString& text, Json::Value& out)
{
    return parseTextContentToJson(text.toStdString(), 0, out);
}

void WaiterService::postVELMORBurypoint(const std::string& venderId, const std::string& details)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.postVELMORBurypoint(venderId, details); });
}
