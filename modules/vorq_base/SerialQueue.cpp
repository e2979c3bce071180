#include "SerialQueue.h"

#include "ConcurrentQueue.h"
#include "linux/TimerQueue.h"

#include <condition_variable>
#include <mutex>

namespace {

// Releases a SerialQueue::sync caller when the job carrying it is destroyed: after
// it ran, or unrun when the queue dropped it.
class SyncRelease
{
public:
    SyncRelease(std::mutex& mutex, std::condition_variable& done, bool& flag)
        : m_mutex(mutex)
        , m_done(done)
        , m_flag(flag)
    {
    }
    ~SyncRelease()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_flag = true;
        m_done.notify_all();
    }

private:
    std::mutex& m_mutex;
    std::condition_variable& m_done;
    bool& m_flag;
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
}

void SerialQueue::sync(std::function<void()> job)
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    {
        auto release = std::make_shared<SyncRelease>(mutex, done, finished);
        std::weak_ptr<SerialQueue> weak = weak_from_this();
        dispatch([weak, job = std::move(job), release]() {
            if (auto self = weak.lock()) {
                if (job)
                    job();
            }
        });
    }
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&finished] { return finished; });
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
