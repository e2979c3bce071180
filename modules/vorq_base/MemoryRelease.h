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

    // Keeps large blocks (1 MB and over) mapped apart, each back to the system when freed,
    // for the whole run. The C library raises its bound (128 KB at the start) to a freed
    // mapped block's size each time one is freed, up to 32 MB, and from then on serves such
    // blocks (a long chat's page text, a list's answer) from the heap of whichever thread
    // asked: freed, they leave holes among small blocks that no release gives back (some
    // 16 MB after a day). A bound in MALLOC_MMAP_THRESHOLD_ stands. Call first in main,
    // before any thread.
    static void mapLargeBlocksApart();

    // Tests: the delay (0 restores the program's), which a release already armed follows,
    // and what a release does (empty restores the C library's trim).
    static void setDelay(int milliseconds);
    static void setRelease(std::function<void()> release);
};
