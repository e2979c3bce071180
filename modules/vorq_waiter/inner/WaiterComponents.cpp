/*
 * Builds the module's storage, network, processors and request classes as shared objects and
 * returns them in one struct. They are all given the same queue, and those that need storage or
 * network receive the very instances made at the top, so they share one database and one
 * connection. That fixes the order: storage and network have to exist before the first processor
 * that takes them.
 */
#include "WaiterComponents.h"

#include "BizTagHttp.h"
#include "CustomerStarredProcessor.h"
#include "MaterialSpaceHttp.h"
#include "NewFeaturesProcessor.h"
#include "OCProcessor.h"
#include "QRProcessor.h"
#include "TipOffHttp.h"
#include "TodoTaskProcessor.h"
#include "WaiterNetwork.h"
#include "WaiterProcessor.h"
#include "WaiterStorage.h"

namespace waiter {

WaiterComponents makeWaiterComponents(const WaiterComponentArgs& args)
{
    // Each component joins here, in the order of WaiterComponents, once it is built;
    // until then the module drops the work that needs it.
    WaiterComponents components;
    components.storage = std::make_shared<WaiterStorage>();
    // Storage gets its queue through a setter, so this comes before any processor is handed the
    // storage.
    components.storage->setWriteQueue(args.queue);
    // The listener is a raw pointer and may still be under construction, as it is when
    // WaiterModulePrivate calls this factory from its constructor.
    components.network = std::make_shared<WaiterNetwork>(args.queue, args.tcpClient, args.listener);
    components.waiterProcessor = std::make_shared<WaiterProcessor>(args.queue, args.cloudStorage, components.network,
                                                                   components.storage, args.delegate);
    components.qrProcessor = std::make_shared<QRProcessor>(args.queue, args.cloudStorage, args.tcpClient,
                                                           components.storage, args.delegate);
    components.tipOffHttp = std::make_shared<TipOffHttp>(args.queue, args.tcpClient);
    components.bizTagHttp = std::make_shared<BizTagHttp>(args.queue, args.tcpClient);
    components.ocProcessor = std::make_shared<OCProcessor>(args.queue, args.tcpClient, args.ocUrls);
    components.materialSpaceHttp = std::make_shared<MaterialSpaceHttp>(args.queue, args.tcpClient);
    components.newFeaturesProcessor = std::make_shared<NewFeaturesProcessor>(
        args.queue, args.cloudStorage, components.network, components.storage, args.delegate);
    components.todoTaskProcessor =
        std::make_shared<TodoTaskProcessor>(args.queue, components.storage, args.tcpClient, args.delegate);
    components.customerStarredProcessor = std::make_shared<CustomerStarredProcessor>(
        args.queue, components.storage, components.network, args.delegate);
    return components;
}

} // namespace waiter
