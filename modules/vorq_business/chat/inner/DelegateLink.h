#pragma once

#include "vorq_base/LetGoLink.h"

namespace chat {

class IChatDelegate;

// The chat module's delegate as the module, its chat logics and all their parts reach
// it: one link, which the module's quit lets go of. The delegate's owner may end inside
// a job of one of the module's queues (the core's last owner let go there, and its end
// quits the module inline): the rest of that job then reports to nobody.
using DelegateLink = LetGoLink<IChatDelegate>;

} // namespace chat
