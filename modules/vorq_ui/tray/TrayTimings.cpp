#include "TrayTimings.h"

namespace vorq {

namespace {
TrayTimings& timings()
{
    static TrayTimings value;
    return value;
}
} // namespace

const TrayTimings& TrayTimings::current()
{
    return timings();
}

void TrayTimings::set(const TrayTimings& value)
{
    timings() = value;
}

} // namespace vorq
