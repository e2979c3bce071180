/*
 * Shortens the kept days as recent messages grow: 150,000 older and 200,000 newer give 15.
 */
#include "CacheVolume.h"

namespace {

const u64 kManyMessages = 300000;
const u64 kManyRecentMessages = 200000;

} // namespace

int cacheCleanDays(u64 older, u64 newer)
{
    if (older + newer < kManyMessages)
        return 0;
    return newer >= kManyMessages ? 7 : newer >= kManyRecentMessages ? 15 : 30;
}
