#include "WaiterComponents.h"

namespace waiter {

WaiterComponents makeWaiterComponents(const WaiterComponentArgs&)
{
    // Each component joins here, in the order of WaiterComponents, once it is built;
    // until then the module drops the work that needs it.
    return WaiterComponents();
}

} // namespace waiter
