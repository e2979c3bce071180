#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

// The stored consultation messages, older and newer than 30 days: the days a clean-up
// should keep (7, 15 or 30), or 0 while fewer than 300,000 are stored.
VORQ_CORE_EXPORT int cacheCleanDays(u64 older, u64 newer);
