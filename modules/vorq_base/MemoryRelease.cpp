#include "MemoryRelease.h"

#include "SerialQueue.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace {

const int kDelayMs = 30000;
const int kLargeBlockBytes = 1024 * 1024;

std::atomic<bool> g_armed{false};
std::atomic<int> g_delayMs{kDelayMs};
std::atomic<u64> g_timer{0};

std::mutex& releaseMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void()>& releaseHook()
{
    static std::function<void()> hook;
    return hook;
}

// Its worker thread ends after a minute without work, as every queue's does.
const std::shared_ptr<SerialQueue>& releaseQueue()
{
    static const auto queue = std::make_shared<SerialQueue>("memory release");
    return queue;
}

void release()
{
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(releaseMutex());
        hook = releaseHook();
    }
    if (hook)
        hook();
    else
        malloc_trim(0);
}

void arm()
{
    const u64 timer = releaseQueue()->startTimer(u64(g_delayMs.load()), [](u64) {
        // Work from here on arms the next release.
        g_timer = 0;
        g_armed = false;
        release();
    });
    g_timer = timer;
    if (timer == 0)
        g_armed = false;
}

} // namespace

void MemoryRelease::afterWork()
{
    if (g_armed.load(std::memory_order_relaxed) || g_armed.exchange(true))
        return;
    arm();
}

void MemoryRelease::mapLargeBlocksApart()
{
    // A bound set is fixed: the C library raises it no more. One given in the environment
    // stands.
    if (std::getenv("MALLOC_MMAP_THRESHOLD_") == nullptr)
        mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
}

void MemoryRelease::setDelay(int milliseconds)
{
    g_delayMs = milliseconds > 0 ? milliseconds : kDelayMs;
    // A release armed before runs at the new delay, not at the one it was armed with.
    const u64 timer = g_timer.exchange(0);
    if (timer == 0)
        return;
    releaseQueue()->stopTimer(timer);
    g_armed = true;
    arm();
}

void MemoryRelease::setRelease(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(releaseMutex());
    releaseHook() = std::move(hook);
}
