// The module operations of the reception statistics and the one-shot configuration
// queries: each reaches the waiter processor or the network on the queue.
#include "WaiterModule.h"

#include "inner/WaiterModulePrivate.h"
#include "inner/WaiterNetwork.h"
#include "inner/WaiterProcessor.h"

namespace waiter {

void WaiterModule::queryWaiterReceptionData(ReceptionItems callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor, [callback = std::move(callback)](WaiterProcessor& processor) {
        processor.queryWaiterReceptionData(callback);
    });
}

void WaiterModule::queryWaiterReceptionData(bool force)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [force](WaiterProcessor& processor) { processor.queryWaiterReceptionData(force); });
}

void WaiterModule::refreshWaiterReceptionData()
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [](WaiterProcessor& processor) { processor.refreshWaiterReceptionData(); });
}

void WaiterModule::sortWaiterReceptionData(const std::string& sortKeys, std::function<void(int code)> callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [sortKeys, callback = std::move(callback)](WaiterProcessor& processor) {
                processor.sortWaiterReceptionData(sortKeys, callback);
            });
}

void WaiterModule::queryResourcesConfigData(const std::string& platform, CodeText callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [platform, callback = std::move(callback)](WaiterProcessor& processor) {
                processor.queryResourcesConfigData(platform, callback);
            });
}

void WaiterModule::getCAABConfigUrl(
    const std::string& venderId,
    std::function<void(int code, const std::string& message, const std::string& value)> callback)
{
    runWith(&WaiterModulePrivate::network, [venderId, callback = std::move(callback)](WaiterNetwork& network) {
        network.getCAABConfigUrl(venderId, callback);
    });
}

void WaiterModule::queryDesignerVenderID(CodeText callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor, [callback = std::move(callback)](WaiterProcessor& processor) {
        processor.queryDesignerVenderID(callback);
    });
}

void WaiterModule::queryMasterAccount(const std::string& mallMark, CodeText callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [mallMark, callback = std::move(callback)](WaiterProcessor& processor) {
                processor.queryMasterAccount(mallMark, callback);
            });
}

void WaiterModule::queryPinByXid(const std::string& xid, const std::string& appKey, CodeText callback)
{
    runWith(&WaiterModulePrivate::network, [xid, appKey, callback = std::move(callback)](WaiterNetwork& network) {
        network.queryPinByXid(xid, appKey, callback);
    });
}

void WaiterModule::postVELMORBurypoint(const std::string& venderId, const std::string& details)
{
    runWith(&WaiterModulePrivate::network,
            [venderId, details](WaiterNetwork& network) { network.postVELMORBurypoint(venderId, details); });
}

} // namespace waiter
