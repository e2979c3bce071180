#pragma once

#include "vorq_base/MainQueue.h"

namespace waiter {

// Calls a copy of the callback, when it is set, on the main thread with copies of the
// values; a later change of the caller's member does not stop a call already posted.
template <class Callback, class... Values> void deliver(const Callback& callback, Values... values)
{
    if (!callback)
        return;
    MainQueue::asyncDispatch([callback, values...] { callback(values...); });
}

} // namespace waiter
