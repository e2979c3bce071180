#include "SerialQueue.h"

#include "ConcurrentQueue.h"
#include "Logger.h"
#include "linux/TimerQueue.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// What a SerialQueue::sync or finish caller waits on; shared, since finish may stop
// waiting before the job is gone.
struct SyncState
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool ran = false;
};

// Releases the caller when the job carrying it is destroyed: after it ran, or unrun
// when the queue dropped it.
class SyncRelease
{
public:
    explicit SyncRelease(std::shared_ptr<SyncState> state) : m_state(std::move(state)) {}
    ~SyncRelease()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->finished = true;
        m_state->done.notify_all();
    }

private:
    std::shared_ptr<SyncState> m_state;
};

} // namespace

SerialQueue::SerialQueue(const std::string& name)
    : m_pool(std::make_shared<ConcurrentQueue>(1, name))
    , m_name(name)
{
}

SerialQueue::~SerialQueue() = default;

void SerialQueue::dispatch(std::function<void()> job)
{
    if (m_pool)
        m_pool->dispatchAsync(std::move(job));
    // Counted after the job is queued, so that a count still one past a caller's own
    // dispatch never hides a job queued behind it.
    ++m_dispatched;
}

void SerialQueue::sync(std::function<void()> job)
{
    auto state = std::make_shared<SyncState>();
    {
        auto release = std::make_shared<SyncRelease>(state);
        std::weak_ptr<SerialQueue> weak = weak_from_this();
        dispatch([weak, job = std::move(job), release]() {
            if (auto self = weak.lock()) {
                if (job)
                    job();
            }
        });
    }
    std::unique_lock<std::mutex> lock(state->mutex);
    state->done.wait(lock, [&state] { return state->finished; });
}

bool SerialQueue::finish(std::function<void()> last)
{
    auto state = std::make_shared<SyncState>();
    {
        auto release = std::make_shared<SyncRelease>(state);
        std::weak_ptr<SerialQueue> weak = weak_from_this();
        dispatch([weak, state, last = std::move(last), release]() {
            auto self = weak.lock();
            if (!self)
                return;
            // From inside its own job: drops what came after, waits for nothing.
            self->quitQueue();
            if (last)
                last();
            std::lock_guard<std::mutex> lock(state->mutex);
            state->ran = true;
        });
    }
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        if (state->done.wait_for(lock, std::chrono::milliseconds(ConcurrentQueue::quitWaitMs()),
                                 [&state] { return state->finished; }))
            return state->ran;
    }
    LOG_ERROR("queue " << m_name << " still runs a job " << ConcurrentQueue::quitWaitMs()
                       << " ms after its owner began to end; its last job and the rest are dropped");
    quitQueue();
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->ran;
}

u64 SerialQueue::startTimer(u64 milliseconds, std::function<void(u64)> callback)
{
    return startTimer(milliseconds, false, std::move(callback));
}

u64 SerialQueue::startTimer(u64 milliseconds, bool repeat, std::function<void(u64)> callback)
{
    std::weak_ptr<SerialQueue> weak = weak_from_this();
    // On the timer thread: only posts, the callback runs on this queue.
    auto tick = [weak, callback = std::move(callback)](u64 timerId) {
        auto self = weak.lock();
        if (self && callback)
            self->dispatch([callback, timerId]() { callback(timerId); });
    };
    return startQueueTimer(milliseconds, std::move(tick), repeat);
}

void SerialQueue::stopTimer(u64 timerId)
{
    stopQueueTimer(timerId);
}

void SerialQueue::quitQueue()
{
    if (m_pool)
        m_pool->quitQueue();
}
