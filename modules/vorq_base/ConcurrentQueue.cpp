#include "ConcurrentQueue.h"

#include "Logger.h"

#include <cxxabi.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {
std::atomic<int> g_idleTimeoutMs{60000};
std::atomic<int> g_quitWaitMs{10000};
// The pool whose worker the current thread is, if any.
thread_local const void* t_workerOf = nullptr;
// A thread that never waits for a pool's workers (the timer thread).
thread_local bool t_neverWait = false;
} // namespace

// The pool's state. The pool and each of its workers hold it, so a worker that was
// detached by the pool's destructor (still inside a long job, or the worker that
// released the pool's last owner) keeps it alive until it has left.
struct ConcurrentQueue::Private
{
    Private(unsigned int max, const std::string& poolName)
        : maxThreads(max)
        , name(poolName)
    {
    }
    // Whoever could not join them gave them up.
    ~Private()
    {
        for (auto& worker : workers) {
            if (worker.second->joinable())
                worker.second->detach();
        }
        for (auto& thread : ended) {
            if (thread->joinable())
                thread->detach();
        }
    }

    std::atomic<bool> quit{false}; // written under the lock, read also without it
    unsigned int liveThreads = 0;
    unsigned int idleThreads = 0;
    unsigned int runningBatches = 0; // workers inside jobs taken from the list
    const unsigned int maxThreads;
    const std::string name;
    std::mutex mutex;                // guards everything here
    std::condition_variable wake;    // wakes waiting workers
    std::condition_variable left;    // a worker has ended (the destructor waits for it)
    std::condition_variable idle;    // a worker is done with the jobs it took (quit waits for it)
    std::deque<std::function<void()>> jobs;
    std::unordered_map<std::thread::id, std::shared_ptr<std::thread>> workers;
    // Workers that have left their loop, joined by the next thread that may wait: one
    // still ending as the process ends runs its thread-local cleanups (the logger's)
    // over statics already gone.
    std::vector<std::shared_ptr<std::thread>> ended;

    static void threadRunner(std::shared_ptr<Private> d);
    void startWorker(const std::shared_ptr<Private>& self);
    void retireLocked();
    std::vector<std::shared_ptr<std::thread>> takeEnded();
    std::deque<std::function<void()>> quitLocked();
    void runJob(std::function<void()>& job);
};

// Mutex held. Undoes the count when the system refuses a thread: the job stays
// queued for the next worker that does start.
void ConcurrentQueue::Private::startWorker(const std::shared_ptr<Private>& self)
{
    ++liveThreads;
    try {
        auto thread = std::make_shared<std::thread>(&Private::threadRunner, self);
        workers[thread->get_id()] = thread;
    } catch (const std::system_error& e) {
        --liveThreads;
        LOG_ERROR("ConcurrentQueue start thread failed " << name << ", " << e.what());
    }
}

// Mutex held, on the worker that leaves its loop.
void ConcurrentQueue::Private::retireLocked()
{
    auto it = workers.find(std::this_thread::get_id());
    if (it == workers.end())
        return;
    ended.push_back(it->second);
    workers.erase(it);
}

// Mutex held. The ended workers for the caller to join outside the lock, but the
// caller's own thread and those a destructor gave up.
std::vector<std::shared_ptr<std::thread>> ConcurrentQueue::Private::takeEnded()
{
    std::vector<std::shared_ptr<std::thread>> taken;
    if (t_neverWait)
        return taken;
    for (auto it = ended.begin(); it != ended.end();) {
        if ((*it)->joinable() && (*it)->get_id() != std::this_thread::get_id()) {
            taken.push_back(std::move(*it));
            it = ended.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

namespace {
void join(const std::vector<std::shared_ptr<std::thread>>& threads)
{
    for (const auto& thread : threads)
        thread->join();
}
} // namespace

// Mutex held. Sets the flag and hands back the queued jobs, to be destroyed unrun
// outside the lock (their captures may release further queues or waiters).
std::deque<std::function<void()>> ConcurrentQueue::Private::quitLocked()
{
    quit = true;
    std::deque<std::function<void()>> dropped;
    dropped.swap(jobs);
    return dropped;
}

void ConcurrentQueue::Private::runJob(std::function<void()>& job)
{
    try {
        job();
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (const std::exception& e) {
        LOG_ERROR("ConcurrentQueue job exception " << name << ", " << e.what());
    } catch (...) {
        LOG_ERROR("ConcurrentQueue job exception " << name << ", unknown");
    }
}

void ConcurrentQueue::Private::threadRunner(std::shared_ptr<Private> d)
{
    unsigned int yieldEvery = std::thread::hardware_concurrency();
    if (yieldEvery == 0)
        yieldEvery = 2;
    LOG_DEBUG("start thread " << d->name << ", " << yieldEvery);
    t_workerOf = d.get();
    // Named after its pool, so that a profile or top tells the module queues apart;
    // the system keeps 15 bytes of a name.
    if (!d->name.empty())
        pthread_setname_np(pthread_self(), d->name.substr(0, 15).c_str());
    unsigned int runs = 0;
    // Jobs taken from the list; reused, so that taking them allocates nothing.
    std::deque<std::function<void()>> batch;

    std::unique_lock<std::mutex> lock(d->mutex);
    while (!d->quit) {
        if (d->jobs.empty()) {
            // Counted idle only while really waiting, so that submit wakes a worker
            // only when one sleeps.
            ++d->idleThreads;
            const auto deadline = std::chrono::steady_clock::now()
                + std::chrono::milliseconds(g_idleTimeoutMs.load(std::memory_order_relaxed));
            d->wake.wait_until(lock, deadline, [&d] { return d->quit || !d->jobs.empty(); });
            --d->idleThreads;
        }

        if (!d->quit && !d->jobs.empty()) {
            // The one worker of a pool takes all queued jobs at once, which spares it
            // the lock per job; they stay queued in the sense that quit drops them.
            if (d->maxThreads == 1) {
                batch.swap(d->jobs);
            } else {
                batch.push_back(std::move(d->jobs.front()));
                d->jobs.pop_front();
            }
            const size_t left = batch.size() - 1 + d->jobs.size();
            if (left > 0)
                LOG_DEBUG(d->name << " task count " << left);
            ++d->runningBatches;
            lock.unlock();
            for (auto& job : batch) {
                if (d->quit)
                    break;
                d->runJob(job);
                // Destroyed before the next one, outside the lock: a capture may be
                // the last owner of this very pool.
                job = nullptr;
                if (++runs >= yieldEvery) {
                    std::this_thread::yield();
                    runs = 0;
                }
            }
            batch.clear();
            lock.lock();
            --d->runningBatches;
            d->idle.notify_all();
            continue;
        }
        if (!d->quit) {
            d->retireLocked();
            --d->liveThreads;
            LOG_DEBUG("idle thread ends " << d->name);
            d->left.notify_all();
            return;
        }
    }
    // No log line here: after a quit the idle workers may be woken only as the process ends,
    // with the logger already torn down.
    d->retireLocked();
    --d->liveThreads;
    d->left.notify_all();
}

ConcurrentQueue::ConcurrentQueue(unsigned int maxThreads, const std::string& name)
    : d(std::make_shared<Private>(maxThreads, name))
{
}

ConcurrentQueue::~ConcurrentQueue()
{
    std::deque<std::function<void()>> dropped;
    std::vector<std::shared_ptr<std::thread>> ended;
    {
        std::unique_lock<std::mutex> lock(d->mutex);
        dropped = d->quitLocked();
        d->wake.notify_all();
        // Released inside one of its own jobs: that worker cannot leave while we wait.
        // Released on the timer thread (by a tick that held the last reference): no
        // wait at all, the workers leave on their own.
        const unsigned int self = t_workerOf == d.get() ? 1 : 0;
        if (!t_neverWait)
            d->left.wait_for(lock, std::chrono::milliseconds(200), [this, self] { return d->liveThreads <= self; });
        ended = d->takeEnded();
        for (auto& worker : d->workers) {
            if (worker.second->joinable())
                worker.second->detach();
        }
    }
    join(ended);
}

std::shared_ptr<ConcurrentQueue> ConcurrentQueue::defaultQueue()
{
    static const std::shared_ptr<ConcurrentQueue> queue =
        std::make_shared<ConcurrentQueue>(2, "default queue");
    return queue;
}

void ConcurrentQueue::dispatchAsync(std::function<void()> job)
{
    submit(std::move(job));
}

void ConcurrentQueue::quitQueue()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        dropped = d->quitLocked();
    }
    d->wake.notify_all();
    // Dropped jobs go before the wait: their captures may be what a running job waits for.
    dropped.clear();
    // The owner frees what the jobs use once this returns, so a running job must be
    // done first; a job quitting its own pool does not wait for itself, and a job that
    // does not end is not waited for without end.
    std::unique_lock<std::mutex> lock(d->mutex);
    const unsigned int self = t_workerOf == d.get() ? 1 : 0;
    const int waitMs = g_quitWaitMs.load(std::memory_order_relaxed);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    if (!d->idle.wait_until(lock, deadline, [this, self] { return d->runningBatches <= self; }))
        LOG_ERROR("ConcurrentQueue " << d->name << ": a job still runs " << waitMs << " ms after quit, not waited for");
    // The idle workers leave too, and are joined: none is still ending once the owner,
    // or the process, goes.
    d->left.wait_until(lock, deadline, [this, self] { return d->liveThreads <= self; });
    const std::vector<std::shared_ptr<std::thread>> ended = d->takeEnded();
    lock.unlock();
    join(ended);
}

void ConcurrentQueue::neverWaitOnThisThread()
{
    t_neverWait = true;
}

void ConcurrentQueue::setQuitWaitMs(int ms)
{
    g_quitWaitMs.store(ms, std::memory_order_relaxed);
}

int ConcurrentQueue::quitWaitMs()
{
    return g_quitWaitMs.load(std::memory_order_relaxed);
}

unsigned int ConcurrentQueue::threadsNum()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->liveThreads;
}

void ConcurrentQueue::setIdleTimeoutMs(int ms)
{
    g_idleTimeoutMs.store(ms, std::memory_order_relaxed);
}

void ConcurrentQueue::submit(std::function<void()> job)
{
    if (!job)
        return;
    bool runInline = false;
    bool notify = false;
    std::vector<std::shared_ptr<std::thread>> ended;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (d->quit)
            return;
        LOG_INFO("ConcurrentQueue::submit " << d->name);
        runInline = d->maxThreads == 1 && t_workerOf == d.get();
        if (!runInline) {
            d->jobs.push_back(std::move(job));
            if (d->idleThreads > 0)
                notify = true;
            else if (d->liveThreads < d->maxThreads)
                d->startWorker(d);
        }
        // Workers that idled out are joined here, so that they never pile up.
        ended = d->takeEnded();
    }
    join(ended);
    if (notify)
        d->wake.notify_one();
    if (runInline) {
        d->runJob(job);
        job = nullptr;
    }
    LOG_INFO("ConcurrentQueue::submit" << " leave");
}
