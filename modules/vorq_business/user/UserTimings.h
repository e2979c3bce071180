#pragma once

#include "vorq_base/Types.h"

// The user module's waits. The defaults are the production values; tests make them
// short.
struct UserTimings
{
    u64 reportDelayMs = 1000;         // contacts and friend-application reports gather changes
    u64 applyPullIntervalMs = 60000;  // friend applications are pulled at most this often
    u64 applySyncDelayMs = 10000;     // a pull asked for sooner waits this long
    u64 consultingTickMs = 60000;     // consultations are checked for expiry this often
    int requestTimeoutSec = 15;       // a request the server leaves unanswered fails after this
};
