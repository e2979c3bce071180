#pragma once

#include "vorq_base/LetGoLink.h"

namespace login {

class ILoginDelegate;

// The login module's delegate as the module and its login flows reach it: one link, which
// the module's quit lets go of. The delegate's owner may end inside a job of the queue
// (the core's last owner let go there, and its end quits the module inline): the rest of
// that job then reports to nobody.
using DelegateLink = LetGoLink<ILoginDelegate>;

} // namespace login
