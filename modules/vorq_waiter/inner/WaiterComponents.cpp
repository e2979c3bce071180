#include "WaiterComponents.h"

#include "WaiterNetwork.h"

namespace waiter {

WaiterComponents makeWaiterComponents(const WaiterComponentArgs& args)
{
    // Each component joins here, in the order of WaiterComponents, once it is built;
    // until then the module drops the work that needs it.
    WaiterComponents components;
    components.network = std::make_shared<WaiterNetwork>(args.queue, args.tcpClient, args.listener);
    return components;
}

} // namespace waiter
