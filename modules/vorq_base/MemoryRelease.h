#pragma once

#include "vorq_base_export.h"

#include <functional>

// Hands the heap's free pages back to the system a while after work. The C library keeps
// what a burst of work freed for later use (some 35 MB after a day of long chats and large
// lists), and the program's memory counts it until then. Work arms one release, run on a
// queue of its own once the delay (30 s) has passed; more work meanwhile adds nothing, so
// that a busy program releases at most once a delay (a release of 5 s cost the receive
// path 2 to 4% more processor time a message, in pages taken back and faulted in again)
// and an idle one is never woken for it.
class VORQ_BASE_EXPORT MemoryRelease
{
public:
    // Any thread.
    static void afterWork();

    // Tests: the delay (0 restores the program's) and what a release does (empty
    // restores the C library's trim).
    static void setDelay(int milliseconds);
    static void setRelease(std::function<void()> release);
};
