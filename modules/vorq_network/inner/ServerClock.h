#pragma once

#include "vorq_base/Types.h"

namespace vorqnet {

// The server's clock as seen in the timestamps of its acknowledgements.
class ServerClock
{
public:
    static u64 localMs();
    static u64 nowMs();
    static void didServerTime(u64 serverMs);
};

} // namespace vorqnet
