#include "common/TestSupport.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/MemoryRelease.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

using testsupport::pumpFor;
using testsupport::pumpUntil;

// A burst of work arms one release, run after the delay off the main thread; without work
// none follows; a job handed to the main thread counts as work.
TEST(MemoryRelease, ABurstOfWorkGivesOneReleaseAfterItAndNoneWithoutWork)
{
    ASSERT_TRUE(MainQueue::startQueue());
    struct Seen
    {
        std::atomic<int> releases{0};
        std::atomic<bool> onMain{false};
    };
    auto seen = std::make_shared<Seen>();
    MemoryRelease::setDelay(100);
    MemoryRelease::setRelease([seen] {
        ++seen->releases;
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            seen->onMain = true;
    });
    // A release armed earlier in the process runs out first.
    pumpFor(300);
    seen->releases = 0;

    for (int i = 0; i < 1000; ++i)
        MemoryRelease::afterWork();
    ASSERT_TRUE(pumpUntil([&] { return seen->releases > 0; }, 10000));
    pumpFor(400);
    EXPECT_EQ(seen->releases, 1);
    EXPECT_FALSE(seen->onMain);

    std::thread([] { MainQueue::asyncDispatch([] {}); }).join();
    EXPECT_TRUE(pumpUntil([&] { return seen->releases == 2; }, 10000));
    pumpFor(400);
    EXPECT_EQ(seen->releases, 2);

    MemoryRelease::setRelease(nullptr);
    MemoryRelease::setDelay(0);
}

// Set up, a large block is mapped apart and goes back to the system when freed, also after
// a larger one was freed, which by the C library's own rule brings blocks of its size into
// the heap. (Sizes above any hole the heap has.)
TEST(MemoryRelease, ALargeBlockIsMappedApartAfterALargerOneWasFreed)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator stands in for the C library's heap";
#endif
    MemoryRelease::mapLargeBlocksApart();
    void* volatile larger = std::malloc(24 << 20);
    std::free(larger);
    const size_t before = mallinfo2().hblkhd;
    void* volatile block = std::malloc(16 << 20);
    const size_t held = mallinfo2().hblkhd;
    std::free(block);
    EXPECT_GE(held, before + (size_t(16) << 20));
    EXPECT_EQ(mallinfo2().hblkhd, before);
}
