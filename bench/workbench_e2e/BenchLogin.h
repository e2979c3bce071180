#pragma once

// The bench's agent at the login window of the program the run starts.
#include "WorkbenchRun.h"

#include "common/TestSupport.h"

namespace e2e {

// Starts the program, waits for its login window and types the bench's account into it;
// the key that logs in is left to the caller, which times from it.
inline bool typedBenchLogin(WorkbenchRun& run, int timeoutMs)
{
    const auto loginMapped = [&] { return !mappedWindows(run.pid(), loginWindowTitle()).isEmpty(); };
    return run.start() && testsupport::pumpUntil(loginMapped, timeoutMs) &&
           run.typeLogin(QStringLiteral("Agent01"), QStringLiteral("bench")).isEmpty();
}

} // namespace e2e
