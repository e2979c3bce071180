#pragma once

#include "common/TestSupport.h"

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

namespace testsupport {

// Hands work that may hold references into the test to another thread through
// dispatch, and runs the main thread's events until the job has run or was dropped
// unrun. There is no time limit: the test must not go on while the work may still run
// and write into its stack. True when the work ran.
template <class Dispatch> bool runHeldWork(Dispatch&& dispatch, std::function<void()> work)
{
    auto ran = std::make_shared<std::atomic<bool>>(false);
    auto gone = std::make_shared<std::atomic<bool>>(false);
    // Released with the job, whether it ran or not.
    std::shared_ptr<void> token(nullptr, [gone](void*) { gone->store(true); });
    dispatch([work = std::move(work), ran, token] {
        work();
        ran->store(true);
    });
    token.reset();
    pumpUntil([gone] { return gone->load(); }, std::numeric_limits<int>::max());
    return ran->load();
}

} // namespace testsupport
