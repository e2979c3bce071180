#pragma once

#include <functional>

namespace benchsupport {

// Runs the main thread's events until done() holds, sleeping until an event comes as
// the program's own event loop does (a posted answer is handled at once, not at the
// next poll); false once timeoutMs passed without it.
bool waitOnEvents(const std::function<bool()>& done, int timeoutMs);

} // namespace benchsupport
