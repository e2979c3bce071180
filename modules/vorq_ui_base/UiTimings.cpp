#include "UiTimings.h"

namespace vorq {

namespace {

UiTimings& timings()
{
    static UiTimings value;
    return value;
}

} // namespace

const UiTimings& UiTimings::current()
{
    return timings();
}

void UiTimings::set(const UiTimings& value)
{
    timings() = value;
}

} // namespace vorq
