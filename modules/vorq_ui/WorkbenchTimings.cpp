/*
 * Keeps one process-wide set of workbench delays, which current() reads and set() replaces whole,
 * through timings().
 */
#include "WorkbenchTimings.h"

namespace vorq {

namespace {

// Built with the header's defaults on the first call; being a local static, it is ready even when
// another static's construction asks for it.
WorkbenchTimings& timings()
{
    static WorkbenchTimings value;
    return value;
}

} // namespace

const WorkbenchTimings& WorkbenchTimings::current()
{
    return timings();
}

void WorkbenchTimings::set(const WorkbenchTimings& value)
{
    timings() = value;
}

} // namespace vorq
