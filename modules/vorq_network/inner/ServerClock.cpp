/*
 * Keeps the server's time as an offset over the local clock: at local 1000 a stamp of 1250 stores
 * 250, which later readings add.
 */
#include "vorq_network/inner/ServerClock.h"

#include "vorq_base/TimeCorrector.h"

#include <atomic>

namespace vorqnet {
namespace {
std::atomic<i64> g_offset{0};
}

u64 ServerClock::localMs()
{
    return TimeCorrector::systemTime();
}

u64 ServerClock::nowMs()
{
    return static_cast<u64>(static_cast<i64>(localMs()) + g_offset.load());
}

void ServerClock::didServerTime(u64 serverMs)
{
    if (serverMs != 0)
        g_offset.store(static_cast<i64>(serverMs) - static_cast<i64>(localMs()));
}

} // namespace vorqnet
