#pragma once

#include "vorq_base/LetGoLink.h"

class IWaiterDelegate;

namespace waiter {

// The module's delegate as the module and its components reach it, all through one link
// that the module's quit lets go of. The delegate's owner may end inside a job of the
// queue (the core's last owner let go there, and its end quits the module inline): the
// rest of that job then reports to nobody instead of to the gone delegate.
using DelegateLink = LetGoLink<IWaiterDelegate>;

} // namespace waiter
