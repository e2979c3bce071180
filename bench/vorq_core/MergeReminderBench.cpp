// Merged reminders across account processes: a message of this process to the
// refreshed reminders on the main thread while 1, 3 or 7 peer processes write their
// own messages, beside the same statements on raw sqlite3 under the bare block lock.
// A probe thread measures how long the block's lock is held by anyone; the thread hops
// of a message are measured alone as well.
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_core/MergeReminderTypes.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/chat/MergeReminderLogic.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSharedMemory>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

// A peer account process, spoken to over pipes; its output is read (and dropped) by a
// thread of its own, so it never blocks on a full pipe.
class Peer
{
public:
    Peer(const std::vector<std::string>& args)
    {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            std::vector<char*> argv;
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
        m_reader = std::thread([this] { readLines(); });
    }
    ~Peer()
    {
        if (m_in >= 0)
            ::close(m_in); // the end of its input ends it
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        if (m_reader.joinable())
            m_reader.join();
        if (m_out >= 0)
            ::close(m_out);
    }
    void send(const std::string& line)
    {
        const std::string text = line + "\n";
        if (m_in >= 0 && ::write(m_in, text.data(), text.size()) != ssize_t(text.size()))
            m_failed = true;
    }
    // Waits for a line starting with the prefix, seen since the last wait.
    bool waitFor(const std::string& prefix, int timeoutMs = 20000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (auto it = m_lines.begin(); it != m_lines.end(); ++it) {
                if (it->compare(0, prefix.size(), prefix) == 0) {
                    m_lines.erase(m_lines.begin(), it + 1);
                    return true;
                }
            }
            m_lines.clear();
            return false;
        });
    }

private:
    void readLines()
    {
        std::string pending;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_out, buffer, sizeof buffer);
            if (n <= 0)
                return;
            pending.append(buffer, std::size_t(n));
            std::size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                // Only the answers a wait asks for are kept.
                if (line.compare(0, 7, "setting") == 0 || line.compare(0, 6, "listed") == 0) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_lines.push_back(line);
                    m_changed.notify_all();
                }
            }
        }
    }

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    bool m_failed = false;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};

// The block, the table and the peers of one configuration, with this process joined
// as the first (selected) account and the table filled with its rows.
struct Rig
{
    Rig(int processes, int rows)
    {
        places.blockKey = "vorq_bench_MR_" + std::to_string(::getpid()) + "_" + std::to_string(processes) + "_"
                        + std::to_string(rows);
        places.tableFolder = dir.path().toStdString();
        places.lockFolder = QStringLiteral("vorq-bench-%1").arg(::getpid());
        logic = std::make_shared<MergeReminderLogic>(places);
        logic->didChangeUser("vi.ridiru", "a0");
        auto* observer = new QMergeReminderObserver;
        std::weak_ptr<MergeReminderLogic> weak = logic;
        observer->settingChanged = [weak](bool merged) {
            if (auto l = weak.lock(); l && merged)
                l->addCurrentAccount("MRWindow", "MR a0");
        };
        observer->remindersChanged = [seen = seen](int, int, int, const QVector<QMergeReminder*>& list, u64) {
            seen->shown = list.size();
            qDeleteAll(list);
            ++seen->refreshes;
        };
        logic->addObserver(observer);
        logic->setSupported(true);
        logic->changeSetting(2, 2);
        if (!waitRefreshes(1)) {
            failure = "this process did not join";
            return;
        }

        const std::string program = QCoreApplication::applicationDirPath().toStdString() + "/vorq_core_merge_peer";
        for (int i = 1; i < processes; ++i) {
            peers.push_back(std::make_unique<Peer>(std::vector<std::string>{
                program, places.blockKey, places.tableFolder, places.lockFolder.toStdString(), "vi.ridiru",
                "p" + std::to_string(i)}));
            peers.back()->send("merge 2 2");
            const bool merged = peers.back()->waitFor("setting 1");
            // Listed once its join has run: asked every 50 ms until it answers.
            bool listed = false;
            for (int tries = 0; merged && !listed && tries < 200; ++tries) {
                peers.back()->send("listed");
                listed = peers.back()->waitFor("listed", 50);
            }
            if (!listed) {
                failure = "a peer did not join";
                return;
            }
        }
        memory.setKey(QString::fromStdString(places.blockKey));
        if (!fill(rows) || !memory.attach()) {
            failure = std::string("the table could not be filled: ") + (raw ? sqlite3_errmsg(raw) : "");
            return;
        }
        const int before = seen->refreshes;
        logic->refreshMergeReminders();
        if (!waitRefreshes(before + 1) || seen->shown != rows)
            failure = "the rows were not shown, " + std::to_string(seen->shown);
        ok = failure.empty();
    }

    ~Rig()
    {
        stopLoad();
        peers.clear();
        if (raw)
            sqlite3_close(raw);
        logic->detachCurrentAccount(true);
        logic.reset();
        QCoreApplication::processEvents();
    }

    bool waitRefreshes(int count)
    {
        QElapsedTimer timer;
        timer.start();
        while (seen->refreshes < count && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return seen->refreshes >= count;
    }

    // This account's rows, straight into the shared table.
    bool fill(int rows)
    {
        if (sqlite3_open((places.tableFolder + "/message.db").c_str(), &raw) != SQLITE_OK)
            return false;
        sqlite3_busy_timeout(raw, 10000);
        // As the store's own connection runs (the file is in WAL mode already).
        sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO MergeReminderModel (mrID, loginApp, loginPin, venderID, sessionType, "
                           "sessionID, appID, pin, ownerType, sid, unreadCount, lastMsg, lastTimestamp, noReplyTime, "
                           "refreshTime, hideFlag) VALUES (?, 'vi.ridiru', 'a0', 'v1', 4, ?, 'im.customer', ?, 0, '', "
                           "1, 'hello', ?, 1, ?, 0)",
                           -1, &insert, nullptr);
        for (int i = 0; i < rows; ++i) {
            const std::string id = "a-" + std::to_string(i);
            sqlite3_bind_int64(insert, 1, 100000 + i);
            sqlite3_bind_text(insert, 2, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, ("buyer" + std::to_string(i)).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 4, 1700000000000LL + i);
            sqlite3_bind_int64(insert, 5, 1700000000000LL + i);
            if (sqlite3_step(insert) != SQLITE_DONE)
                return false;
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        return sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // Each peer receives a message every 10 ms on ten sessions of its own; the probe
    // takes the block's lock every millisecond and records how long it waited.
    void startLoad()
    {
        running = true;
        load = std::thread([this] {
            for (int n = 0; running; ++n) {
                for (std::size_t i = 0; i < peers.size(); ++i)
                    peers[i]->send("message 4 p" + std::to_string(i) + "-" + std::to_string(n % 10) + " 1");
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        probe = std::thread([this] {
            QSharedMemory own(QString::fromStdString(places.blockKey));
            if (!own.attach())
                return;
            while (running) {
                const auto start = Clock::now();
                own.lock();
                const double waited = millisSince(start);
                own.unlock();
                {
                    std::lock_guard<std::mutex> lock(waitsMutex);
                    waits.push_back(waited);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    void stopLoad()
    {
        running = false;
        if (load.joinable())
            load.join();
        if (probe.joinable())
            probe.join();
    }

    QTemporaryDir dir;
    MergeReminderPlaces places;
    std::shared_ptr<MergeReminderLogic> logic;
    std::vector<std::unique_ptr<Peer>> peers;
    sqlite3* raw = nullptr;
    QSharedMemory memory;
    // What the observer saw, on the main thread; shared with calls still posted.
    struct Seen
    {
        int refreshes = 0;
        int shown = 0;
    };
    std::shared_ptr<Seen> seen = std::make_shared<Seen>();
    bool ok = false;
    std::string failure;
    std::atomic<bool> running{false};
    std::thread load;
    std::thread probe;
    std::mutex waitsMutex;
    std::vector<double> waits;
};

void report(benchmark::State& state, Rig& rig, const std::vector<double>& latencies)
{
    rig.stopLoad();
    state.counters["p50_ms"] = percentile(latencies, 0.5);
    state.counters["p99_ms"] = percentile(latencies, 0.99);
    state.counters["lock_wait_p99_ms"] = percentile(rig.waits, 0.99);
    state.counters["lock_wait_max_ms"] = percentile(rig.waits, 1.0);
}

// args: processes, rows
void BM_MessageToRemindersChanged(benchmark::State& state)
{
    const int rows = int(state.range(1));
    Rig rig(int(state.range(0)), rows);
    if (!rig.ok) {
        state.SkipWithError(rig.failure.c_str());
        return;
    }
    rig.startLoad();
    std::vector<double> latencies;
    int i = 0;
    for (auto _ : state) {
        QSessionInfo session;
        session.sessionType = 4;
        session.sessionID = QString::fromStdString("a-" + std::to_string(i++ % rows));
        session.appID = QStringLiteral("im.customer");
        session.pin = QStringLiteral("buyer");
        session.unreadCount = 2;
        session.lastMsg = QStringLiteral("hello again");
        const int before = rig.seen->refreshes;
        const auto start = Clock::now();
        rig.logic->receivedNewMessage(session, "hello again");
        if (!rig.waitRefreshes(before + 1)) {
            state.SkipWithError("no refresh");
            break;
        }
        latencies.push_back(millisSince(start));
    }
    report(state, rig, latencies);
}

// The statements of the same message on raw sqlite3 under the bare lock: the row read
// and updated, then the refresh's whole-table read, hide flags and own count.
void BM_RawStatementsUnderBareLock(benchmark::State& state)
{
    const int rows = int(state.range(1));
    Rig rig(int(state.range(0)), rows);
    if (!rig.ok) {
        state.SkipWithError(rig.failure.c_str());
        return;
    }
    sqlite3* db = rig.raw;
    sqlite3_stmt *find = nullptr, *update = nullptr, *all = nullptr, *hide = nullptr, *count = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM MergeReminderModel WHERE loginPin=? AND sessionID=?", -1, &find, nullptr);
    sqlite3_prepare_v2(db,
                       "UPDATE MergeReminderModel SET unreadCount=?, lastMsg=?, lastTimestamp=?, noReplyTime=?, "
                       "hideFlag=0 WHERE loginPin=? AND sessionID=?",
                       -1, &update, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM MergeReminderModel ORDER BY lastTimestamp DESC", -1, &all, nullptr);
    sqlite3_prepare_v2(db, "UPDATE MergeReminderModel SET hideFlag=0", -1, &hide, nullptr);
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM MergeReminderModel WHERE loginPin=?", -1, &count, nullptr);
    rig.startLoad();
    std::vector<double> latencies;
    std::size_t read = 0;
    int i = 0;
    for (auto _ : state) {
        const std::string id = "a-" + std::to_string(i++ % rows);
        const auto start = Clock::now();
        rig.memory.lock();
        sqlite3_bind_text(find, 1, "a0", -1, SQLITE_STATIC);
        sqlite3_bind_text(find, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(find) == SQLITE_ROW)
            ++read;
        sqlite3_reset(find);
        sqlite3_bind_int(update, 1, 2);
        sqlite3_bind_text(update, 2, "hello again", -1, SQLITE_STATIC);
        sqlite3_bind_int64(update, 3, 1700000000000LL + i);
        sqlite3_bind_int64(update, 4, 0);
        sqlite3_bind_text(update, 5, "a0", -1, SQLITE_STATIC);
        sqlite3_bind_text(update, 6, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(update);
        sqlite3_reset(update);
        while (sqlite3_step(all) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(all); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(all, c));
            ++read;
        }
        sqlite3_reset(all);
        sqlite3_step(hide);
        sqlite3_reset(hide);
        sqlite3_bind_text(count, 1, "a0", -1, SQLITE_STATIC);
        sqlite3_step(count);
        sqlite3_reset(count);
        rig.memory.unlock();
        latencies.push_back(millisSince(start));
    }
    benchmark::DoNotOptimize(read);
    for (sqlite3_stmt* statement : {find, update, all, hide, count})
        sqlite3_finalize(statement);
    report(state, rig, latencies);
}

// The two thread hops of a message alone (to the logic's queue, back to the main
// thread), the fixed part of the first benchmark that the raw statements do not pay.
void BM_QueueHopsOnly(benchmark::State& state)
{
    auto queue = std::make_shared<SerialQueue>("hops");
    auto done = std::make_shared<std::atomic<int>>(0);
    int expected = 0;
    for (auto _ : state) {
        ++expected;
        queue->dispatch([done] { MainQueue::asyncDispatch([done] { ++*done; }); });
        while (*done < expected)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    queue->quitQueue();
}

void configurations(benchmark::internal::Benchmark* bench)
{
    for (int processes : {2, 4, 8})
        for (int rows : {100, 2000})
            bench->Args({processes, rows});
    bench->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_MessageToRemindersChanged)->Apply(configurations);
BENCHMARK(BM_RawStatementsUnderBareLock)->Apply(configurations);
BENCHMARK(BM_QueueHopsOnly)->Iterations(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
