// Dispatch throughput and dispatch-to-run latency of the serial and concurrent queues
// against a minimal mutex-and-condition-variable queue, and the tick lateness of the
// timer queue with 1,000 live timers.
#include "vorq_base/ConcurrentQueue.h"
#include "vorq_base/SerialQueue.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The baseline: workers started up front, one lock, one condition variable.
class BaselineQueue
{
public:
    explicit BaselineQueue(int workers)
    {
        for (int i = 0; i < workers; ++i)
            m_workers.emplace_back([this] { run(); });
    }
    ~BaselineQueue()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (auto& t : m_workers)
            t.join();
    }
    void dispatch(std::function<void()> job)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            job = nullptr;
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};

const int kConcurrentWorkers = 4;

struct Baseline1
{
    BaselineQueue q{1};
    void dispatch(std::function<void()> job) { q.dispatch(std::move(job)); }
};
struct BaselineN
{
    BaselineQueue q{kConcurrentWorkers};
    void dispatch(std::function<void()> job) { q.dispatch(std::move(job)); }
};
struct Serial
{
    std::shared_ptr<SerialQueue> q = std::make_shared<SerialQueue>("bench serial");
    void dispatch(std::function<void()> job) { q->dispatch(std::move(job)); }
};
struct Concurrent
{
    std::shared_ptr<ConcurrentQueue> q =
        std::make_shared<ConcurrentQueue>(kConcurrentWorkers, "bench concurrent");
    void dispatch(std::function<void()> job) { q->dispatchAsync(std::move(job)); }
};

void waitFor(const std::atomic<long>& counter, long target)
{
    while (counter.load(std::memory_order_acquire) < target)
        std::this_thread::yield();
}

// Producers hand in small jobs as fast as they can; the time runs until all have run.
template <class Queue>
void Throughput(benchmark::State& state)
{
    const int producers = static_cast<int>(state.range(0));
    const long perProducer = 20000 / producers;
    const long total = perProducer * producers;
    Queue queue;
    std::atomic<long> done{0};
    long expected = 0;
    for (auto _ : state) {
        expected += total;
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p)
            threads.emplace_back([&] {
                for (long i = 0; i < perProducer; ++i)
                    queue.dispatch([&done] { done.fetch_add(1, std::memory_order_release); });
            });
        for (auto& t : threads)
            t.join();
        waitFor(done, expected);
    }
    state.SetItemsProcessed(state.iterations() * total);
}

double percentile(std::vector<double>& v, double p)
{
    if (v.empty())
        return 0;
    const size_t at = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(at), v.end());
    return v[at];
}

// Each producer hands in one job and waits until it ran; the time from the hand-in to
// the start of the job is the latency.
template <class Queue>
void Latency(benchmark::State& state)
{
    const int producers = static_cast<int>(state.range(0));
    const int pings = 200;
    Queue queue;
    std::vector<std::vector<double>> samples(producers);
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p)
            threads.emplace_back([&, p] {
                for (int i = 0; i < pings; ++i) {
                    std::atomic<bool> ran{false};
                    const Clock::time_point sent = Clock::now();
                    double micros = 0;
                    queue.dispatch([&] {
                        micros = std::chrono::duration<double, std::micro>(Clock::now() - sent).count();
                        ran.store(true, std::memory_order_release);
                    });
                    while (!ran.load(std::memory_order_acquire))
                        std::this_thread::yield();
                    samples[p].push_back(micros);
                }
            });
        for (auto& t : threads)
            t.join();
    }
    std::vector<double> all;
    for (auto& s : samples)
        all.insert(all.end(), s.begin(), s.end());
    state.counters["median_us"] = percentile(all, 0.5);
    state.counters["p99_us"] = percentile(all, 0.99);
    state.SetItemsProcessed(static_cast<long>(all.size()));
}

// 1,000 repeating timers with periods from 50 to 149 ms tick onto a serial queue for
// three seconds; lateness is the start of the callback minus the tick's due time (the
// due time is taken before the timer is created, so the figure errs high).
void TimerLateness(benchmark::State& state)
{
    const int timers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto queue = std::make_shared<SerialQueue>("bench timers");
        struct Timer
        {
            Clock::time_point start;
            std::chrono::milliseconds period;
            int ticks = 0;
        };
        std::vector<Timer> info(timers);
        std::vector<double> lateness; // on the queue
        lateness.reserve(100000);
        std::vector<u64> ids;
        for (int i = 0; i < timers; ++i) {
            info[i].period = std::chrono::milliseconds(50 + i % 100);
            info[i].start = Clock::now();
            ids.push_back(queue->startTimer(static_cast<u64>(info[i].period.count()), true,
                                            [&info, &lateness, i](u64) {
                                                Timer& t = info[i];
                                                const Clock::time_point due = t.start + t.period * (++t.ticks);
                                                lateness.push_back(std::chrono::duration<double, std::micro>(
                                                                       Clock::now() - due)
                                                                       .count());
                                            }));
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));
        for (u64 id : ids)
            queue->stopTimer(id);
        // A tick under way when its timer stopped may still post once.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        queue->sync([] {});
        state.counters["ticks"] = static_cast<double>(lateness.size());
        state.counters["median_late_us"] = percentile(lateness, 0.5);
        state.counters["p99_late_us"] = percentile(lateness, 0.99);
        state.counters["max_late_us"] = percentile(lateness, 1.0);
    }
}

} // namespace

BENCHMARK_TEMPLATE(Throughput, Baseline1)->Arg(1)->Arg(8)->UseRealTime();
BENCHMARK_TEMPLATE(Throughput, Serial)->Arg(1)->Arg(8)->UseRealTime();
BENCHMARK_TEMPLATE(Throughput, BaselineN)->Arg(1)->Arg(8)->UseRealTime();
BENCHMARK_TEMPLATE(Throughput, Concurrent)->Arg(1)->Arg(8)->UseRealTime();
BENCHMARK_TEMPLATE(Latency, Baseline1)->Arg(1)->Arg(8)->Iterations(10)->UseRealTime();
BENCHMARK_TEMPLATE(Latency, Serial)->Arg(1)->Arg(8)->Iterations(10)->UseRealTime();
BENCHMARK_TEMPLATE(Latency, BaselineN)->Arg(1)->Arg(8)->Iterations(10)->UseRealTime();
BENCHMARK_TEMPLATE(Latency, Concurrent)->Arg(1)->Arg(8)->Iterations(10)->UseRealTime();
BENCHMARK(TimerLateness)->Arg(1000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
