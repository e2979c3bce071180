#pragma once

#include "vorq_base/Types.h"

namespace session {

// a - b for unsigned times and counts, 0 instead of wrapping when b is the larger:
// a clock that stepped back, or a time from the future, never looks like a long wait.
inline u64 minusFloor(u64 a, u64 b)
{
    return a > b ? a - b : 0;
}

} // namespace session
