#include "vorq_network/inner/NetworkThread.h"

#include "vorq_network/inner/NetLog.h"

#include <QCoreApplication>
#include <QThread>

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <chrono>
#include <deque>
#include <exception>
#include <iterator>
#include <memory>
#include <vector>
#include <mutex>
#include <thread>

namespace vorqnet {
namespace {

using Clock = std::chrono::steady_clock;

// A short spin before sleeping saves a wake-up when work comes back to back.
constexpr std::chrono::microseconds kSpin(50);

inline void spinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Spins up to the time for a count to leave 0; true when it did. The clock is read
// between runs of pauses, not on every look at the count.
bool spinFor(const std::atomic<std::size_t>& queued, std::chrono::microseconds time)
{
    constexpr int kLooksPerClockRead = 16;
    const auto until = Clock::now() + time;
    for (;;) {
        for (int i = 0; i < kLooksPerClockRead; ++i) {
            if (queued.load(std::memory_order_acquire) != 0)
                return true;
            spinPause();
        }
        if (Clock::now() >= until)
            return false;
    }
}

void runGuarded(const std::function<void()>& task, const char* where)
{
    try {
        task();
    } catch (const std::exception& e) {
        NET_LOG_ERROR("exception on the " << where << " thread: " << e.what());
    } catch (...) {
        NET_LOG_ERROR("unknown exception on the " << where << " thread");
    }
}

// Tasks are batched: a poster wakes the thread only when the queue was empty.
struct NetState
{
    std::mutex mutex;
    std::deque<std::function<void()>> queue;
    std::atomic<std::size_t> queued{0}; // read without the lock by awaitPosts
    bool scheduled = false;
    bool stopped = false;
    QThread* thread = nullptr;
    QObject* hub = nullptr;
};

NetState& net()
{
    static NetState* s = new NetState; // outlives static destruction on purpose
    return *s;
}

// The queue, a batch being gathered and the batch being run are vectors handed round by
// swaps: each keeps its room, and a gathered batch becomes the queue without a move.
using Tasks = std::vector<std::function<void()>>;

struct DeliveryState
{
    std::mutex mutex;
    std::condition_variable wake;
    Tasks queue;
    std::atomic<std::size_t> queued{0};
    // Also read between the tasks of a batch, without the lock.
    std::atomic<bool> stopped{false};
    bool left = false; // the loop returned
    std::condition_variable gone;
    std::thread thread;
};

thread_local bool t_batching = false;
thread_local Tasks t_batch;

DeliveryState& delivery()
{
    static DeliveryState* s = new DeliveryState;
    return *s;
}

void drainNet();

void schedule()
{
    NetState& s = net();
    QMetaObject::invokeMethod(s.hub, [] { drainNet(); }, Qt::QueuedConnection);
}

void drainNet()
{
    NetState& s = net();
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        batch.swap(s.queue);
        s.queued.store(0, std::memory_order_release);
    }
    {
        Delivery::Batch deliveries;
        for (auto& task : batch)
            runGuarded(task, "network");
    }
    bool again = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.queue.empty() || s.stopped)
            s.scheduled = false;
        else
            again = true;
    }
    // One batch per event-loop turn, so sockets are served between batches.
    if (again)
        schedule();
}

void deliveryLoop()
{
    pthread_setname_np(pthread_self(), "vorq_net_cb");
    DeliveryState& s = delivery();
    Tasks batch;
    // A wait spins only after work came within a spin's time: after a longer wait the
    // next sleeps at once, as in a burst of packets the next batch comes later than a
    // spin would last, and spinning would only burn the wait. Work that comes back to
    // back again brings the spin back.
    bool spin = true;
    for (;;) {
        const bool spun = spin;
        if (spun)
            spin = spinFor(s.queued, kSpin);
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            if (!s.stopped && s.queue.empty()) {
                const auto asleep = spun ? Clock::time_point() : Clock::now();
                s.wake.wait(lock, [&] { return s.stopped || !s.queue.empty(); });
                spin = !spun && Clock::now() - asleep < kSpin;
            } else {
                spin = true;
            }
            if (s.stopped) {
                s.left = true;
                s.gone.notify_all();
                return;
            }
            batch.swap(s.queue);
            s.queued.store(0, std::memory_order_release);
        }
        for (auto& task : batch) {
            // Once the layer stops, the rest of the batch is dropped unrun.
            if (!s.stopped)
                runGuarded(task, "delivery");
            task = nullptr; // captures die here, outside any lock
        }
        batch.clear();
    }
}

void shutdownLayer()
{
    NetState& s = net();
    QThread* thread = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.stopped)
            return;
        s.stopped = true;
        s.queue.clear();
        thread = s.thread;
    }
    if (thread) {
        // The hub and every object below it are deleted on their own thread, silenced
        // first: a socket still open closes in its destructor, and its handlers would
        // then run on a half-destroyed socket.
        QObject* hub = s.hub;
        QObject::connect(thread, &QThread::finished, hub, [hub] {
            for (QObject* child : hub->children())
                QObject::disconnect(child, nullptr, nullptr, nullptr);
            hub->deleteLater();
        });
        thread->quit();
        if (!thread->wait(5000))
            NET_LOG_ERROR("network thread did not stop");
    }
    DeliveryState& ds = delivery();
    Tasks dropped;
    bool left = false;
    {
        std::unique_lock<std::mutex> lock(ds.mutex);
        ds.stopped = true;
        dropped.swap(ds.queue);
        ds.wake.notify_all();
        // Waited for, so that no callback runs on while the process ends: past this point
        // the libraries' exit handlers run (OpenSSL's frees its per-thread state and
        // thereafter no longer frees that of a thread that ends later).
        if (ds.thread.joinable() && ds.thread.get_id() != std::this_thread::get_id())
            left = ds.gone.wait_for(lock, std::chrono::seconds(5), [&ds] { return ds.left; });
    }
    if (!ds.thread.joinable())
        return;
    if (left) {
        ds.thread.join();
    } else {
        if (ds.thread.get_id() != std::this_thread::get_id())
            NET_LOG_ERROR("delivery thread did not stop");
        ds.thread.detach();
    }
}

void startLayer()
{
    static std::once_flag once;
    std::call_once(once, [] {
        NetState& s = net();
        s.thread = new QThread;
        s.thread->setObjectName(QStringLiteral("vorq_network"));
        s.hub = new QObject;
        s.hub->moveToThread(s.thread);
        s.thread->start();
        delivery().thread = std::thread(deliveryLoop);
        if (QCoreApplication::instance())
            qAddPostRoutine(shutdownLayer);
        std::atexit(shutdownLayer);
    });
}

} // namespace

bool NetworkThread::post(std::function<void()> task)
{
    startLayer();
    NetState& s = net();
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.stopped)
            return false;
        s.queue.push_back(std::move(task));
        s.queued.fetch_add(1, std::memory_order_release);
        if (!s.scheduled) {
            s.scheduled = true;
            wake = true;
        }
    }
    if (wake)
        schedule();
    return true;
}

void NetworkThread::awaitPosts(int micros)
{
    NetState& s = net();
    if (!spinFor(s.queued, std::chrono::microseconds(micros)))
        return;
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.stopped)
            return;
        batch.swap(s.queue);
        s.queued.store(0, std::memory_order_release);
    }
    Delivery::Batch deliveries;
    for (auto& task : batch)
        runGuarded(task, "network");
}

QObject* NetworkThread::hub()
{
    return net().hub;
}

bool NetworkThread::isCurrent()
{
    return net().thread && QThread::currentThread() == net().thread;
}

void Delivery::post(std::function<void()> task)
{
    if (t_batching) {
        t_batch.push_back(std::move(task));
        return;
    }
    startLayer();
    DeliveryState& s = delivery();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.stopped)
            return;
        s.queue.push_back(std::move(task));
        s.queued.fetch_add(1, std::memory_order_release);
    }
    s.wake.notify_one();
}

Delivery::Batch::Batch() : m_outer(!t_batching)
{
    t_batching = true;
}

Delivery::Batch::~Batch()
{
    if (!m_outer)
        return;
    t_batching = false;
    if (t_batch.empty())
        return;
    startLayer();
    DeliveryState& s = delivery();
    bool stopped;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        stopped = s.stopped;
        if (!stopped) {
            const std::size_t count = t_batch.size();
            if (s.queue.empty()) {
                s.queue.swap(t_batch);
            } else {
                s.queue.insert(s.queue.end(), std::make_move_iterator(t_batch.begin()),
                               std::make_move_iterator(t_batch.end()));
            }
            s.queued.fetch_add(count, std::memory_order_release);
        }
    }
    // What was moved out, or the tasks of a stopped layer, dies outside the lock.
    t_batch.clear();
    if (!stopped)
        s.wake.notify_one();
}

} // namespace vorqnet
