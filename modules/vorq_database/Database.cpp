#include "Database.h"

#include "ResultSet.h"
#include "Transaction.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/OSUtils.h"
#include "vorq_base/SerialQueue.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <deque>
#include <thread>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const int kBusyTimeoutMs = 5000;
const int kHeldRetryMs = 1000;
// A write in order waits for the file only briefly, at once as at each retry: the queue
// stays free for the store's reads and other work while the other process holds on.
const int kWriteBusyMs = 30;
// A write whose transaction SQLite itself ended midway (a full disk, an I/O error, no
// memory) is tried again this many times before it is given up as failed.
const int kEndedTries = 3;
const int kOpenAttempts = 3;
const int kAttemptPauseMs = 100;
const char* const kCreateKeyValue = "CREATE TABLE IF NOT EXISTS \"DBKeyValue\" "
                                    "(\"key\" TEXT PRIMARY KEY, \"intValue\" INTEGER, \"textValue\" TEXT);";
const char* const kCompanions[] = {"", "-wal", "-journal"};

// Only a file SQLite finds to be no database, or corrupt, counts as damaged.
DatabaseState stateFor(int rc)
{
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT ? DatabaseDamaged : DatabaseNotWritable;
}

bool exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// Creates the missing folders of the path, each 0700.
bool makeFolders(const std::string& folder)
{
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        struct stat info;
        if (::stat(part.c_str(), &info) != 0) {
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        } else if (!S_ISDIR(info.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
        if (end == std::string::npos)
            return true;
    }
}

// SQLite counts every allocation of every connection under one lock of the process
// unless told otherwise before its first use: the stores' threads would take turns at
// it on each row they write. Nothing here reads those counts.
void configureSQLiteOnce()
{
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)configured;
}

// A new database file is made 0600; SQLite gives its companions the same mode.
bool createFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == EEXIST;
}
} // namespace

namespace {
using Clock = std::chrono::steady_clock;

std::atomic<int> g_defaultBusyTimeoutMs{kBusyTimeoutMs};
std::atomic<int> g_heldRetryMs{kHeldRetryMs};
std::atomic<i64> g_longestHeldWaitUs{0};
std::atomic<u64> g_writesOutsideOrder{0};
// A store logs this many of its writes outside the ordered writer; the rest are counted.
const int kLoggedOutsideWrites = 10;

void noteHeldWait(Clock::duration waited)
{
    const i64 us = std::chrono::duration_cast<std::chrono::microseconds>(waited).count();
    i64 seen = g_longestHeldWaitUs.load();
    while (us > seen && !g_longestHeldWaitUs.compare_exchange_weak(seen, us)) {
    }
}

// The statement of the connection that is writing: the one a commit hook is called from.
std::string runningWrite(sqlite3* db)
{
    const char* found = nullptr;
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(db, nullptr); stmt; stmt = sqlite3_next_stmt(db, stmt)) {
        if (!sqlite3_stmt_busy(stmt))
            continue;
        found = sqlite3_sql(stmt);
        if (!sqlite3_stmt_readonly(stmt))
            break;
    }
    return found ? found : "(a statement of its own)";
}
} // namespace

// How the connection meets a file another connection holds, and what it commits. A
// statement waits for the file up to the busy time-out, a try of writeInOrder up to its
// budget in all, however many of its statements meet the file; every wait is measured.
// While a write runs only its own commit passes: a statement SQLite runs on its own after
// it ended the write's transaction would otherwise commit alone, outside the write. A
// store whose writes all go through writeInOrder counts each commit outside it. Only the
// thread running the connection's statements touches it.
class WriteGate
{
public:
    enum class Phase { Outside, Running, Committing };

    Phase phase = Phase::Outside;
    // Commits SQLite tried on its own while a write ran.
    u64 refused = 0;
    int timeoutMs = kBusyTimeoutMs;
    int tryBudgetMs = kWriteBusyMs;
    Clock::duration tryWaited{};
    Clock::duration statementWaited{};
    bool inOrderOnly = false;
    // Opening and building: their commits are the store's own.
    int opening = 0;
    // Inside groupWrites: its commit is that of the ordered writes it holds.
    int grouped = 0;
    // Inside a group that found the file held: its tries wait no more.
    int heldGroups = 0;
    int outsideLogged = 0;
    std::string path;
    sqlite3* db = nullptr;

    void beginTry(int budgetMs)
    {
        phase = Phase::Running;
        refused = 0;
        tryBudgetMs = heldGroups > 0 ? 0 : budgetMs;
        tryWaited = Clock::duration();
    }

    static int onBusy(void* gate, int count)
    {
        static const int kStepsMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
        auto* self = static_cast<WriteGate*>(gate);
        const bool inTry = self->phase != Phase::Outside;
        if (count == 0)
            self->statementWaited = Clock::duration();
        const Clock::duration bound = std::chrono::milliseconds(inTry ? self->tryBudgetMs : self->timeoutMs);
        const Clock::duration waited = inTry ? self->tryWaited : self->statementWaited;
        if (waited >= bound)
            return 0;
        const int step = kStepsMs[std::min(count, int(sizeof kStepsMs / sizeof *kStepsMs) - 1)];
        const Clock::time_point before = Clock::now();
        std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(step), bound - waited));
        const Clock::duration slept = Clock::now() - before;
        self->statementWaited += slept;
        if (inTry)
            self->tryWaited += slept;
        noteHeldWait(inTry ? self->tryWaited : self->statementWaited);
        return 1;
    }

    static int onCommit(void* gate)
    {
        auto* self = static_cast<WriteGate*>(gate);
        if (self->phase == Phase::Running) {
            ++self->refused;
            return 1;
        }
        if (self->phase == Phase::Outside && self->inOrderOnly && self->opening == 0 && self->grouped == 0) {
            ++g_writesOutsideOrder;
            if (self->outsideLogged < kLoggedOutsideWrites) {
                ++self->outsideLogged;
                LOG_WARN("database " << LogMask::text(self->path, 260)
                                     << " committed a write outside the ordered writer: " << runningWrite(self->db));
            }
        }
        return 0;
    }
};

namespace {
// Marks the store's own commits of an open or a build.
class Opening
{
public:
    explicit Opening(WriteGate& gate) : m_gate(gate) { ++m_gate.opening; }
    ~Opening() { --m_gate.opening; }
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;

private:
    WriteGate& m_gate;
};
} // namespace

// The writes of one store kept back while another connection holds its file, in
// order; only the store's queue touches them.
class HeldWrites
{
public:
    struct Write
    {
        StoreWrite write;
        StoreWriteDone done;
        // Tries whose transaction SQLite ended.
        int ended = 0;
    };

    std::deque<Write> writes;
    // Set while a write runs: a write asked meanwhile joins it.
    bool running = false;
    // The dones of the writes that joined the running one, and whether each answered true;
    // told once the running write is stored, failed or given up.
    std::vector<std::pair<StoreWriteDone, bool>> joined;
    std::atomic<std::size_t> count{0};
    std::weak_ptr<SerialQueue> queue;
    u64 retryTimer = 0;
    std::string path;
    // Cleared when the store goes: a retry already queued then does nothing.
    Database* store = nullptr;
};

Database::Database()
    : m_busyTimeoutMs(g_defaultBusyTimeoutMs.load()), m_held(std::make_shared<HeldWrites>()),
      m_gate(std::make_unique<WriteGate>())
{
    m_held->store = this;
    m_gate->timeoutMs = m_busyTimeoutMs;
}

void Database::setDefaultBusyTimeout(int milliseconds)
{
    g_defaultBusyTimeoutMs = milliseconds > 0 ? milliseconds : kBusyTimeoutMs;
}

int Database::defaultBusyTimeout()
{
    return g_defaultBusyTimeoutMs.load();
}

void Database::setHeldRetryPause(int milliseconds)
{
    g_heldRetryMs = milliseconds > 0 ? milliseconds : kHeldRetryMs;
}

void Database::setBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = std::max(0, milliseconds);
    m_gate->timeoutMs = m_busyTimeoutMs;
}

int Database::longestHeldWaitMs()
{
    return int(g_longestHeldWaitUs.load() / 1000);
}

void Database::resetLongestHeldWait()
{
    g_longestHeldWaitUs = 0;
}

void Database::setWritesInOrderOnly(bool on)
{
    m_gate->inOrderOnly = on;
}

u64 Database::writesOutsideOrder()
{
    return g_writesOutsideOrder.load();
}

Database::~Database()
{
    m_held->store = nullptr;
    if (auto queue = m_held->queue.lock())
        queue->stopTimer(m_held->retryTimer);
    // The store's own tables are gone with it: nothing more is tried.
    giveUpWaitingWrites("goes");
    unhook();
}

void Database::unhook()
{
    // Statements still held elsewhere may outlive the gate the hooks point to.
    if (sqlite3* db = handle()) {
        sqlite3_busy_handler(db, nullptr, nullptr);
        sqlite3_commit_hook(db, nullptr, nullptr);
    }
}

DatabaseState Database::open(const std::string& path, const std::string&, int, bool)
{
    close();
    const Opening opening(*m_gate);
    if (path.empty()) {
        LOG_ERROR("database path is empty");
        return DatabaseNotWritable;
    }
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash))) {
        LOG_WARN("cannot make the folder of " << LogMask::text(path, 260) << ": " << std::strerror(errno));
        return DatabaseNotWritable;
    }
    if (!createFile(path)) {
        LOG_WARN("cannot create " << LogMask::text(path, 260) << ": " << std::strerror(errno));
        return DatabaseNotWritable;
    }

    configureSQLiteOnce();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        LOG_WARN("cannot open " << LogMask::text(path, 260) << ": " << rc << " "
                                << (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close_v2(db);
        return stateFor(rc);
    }
    attach(db);
    m_held->path = path;
    m_gate->path = path;
    m_gate->db = db;
    sqlite3_busy_handler(db, &WriteGate::onBusy, m_gate.get());
    sqlite3_commit_hook(db, &WriteGate::onCommit, m_gate.get());
    // SQLite falls back to reading a file it may not write.
    if (sqlite3_db_readonly(db, "main") == 1) {
        LOG_WARN("database is read-only: " << LogMask::text(path, 260));
        detach();
        return DatabaseNotWritable;
    }
    // The probe reads the header and the schema: a damaged file shows here, and so
    // does a lock held by another connection (after the busy time-out). Savepoints
    // nested in a transaction (a received batch has one per session) and statements
    // journal the pages they first touch: in memory, not in temporary files written
    // page by page.
    for (const char* sql : {"SELECT count(*) FROM sqlite_master;", "PRAGMA journal_mode=WAL;",
                            "PRAGMA synchronous=NORMAL;", "PRAGMA temp_store=MEMORY;"}) {
        const int code = exec(sql, true);
        if (code != SQLITE_OK) {
            const DatabaseState state = stateFor(code);
            LOG_WARN("database " << LogMask::text(path, 260) << " unusable (" << code << "), state " << state);
            detach();
            return state;
        }
    }
    return DatabaseOpened;
}

bool Database::build(int version, const std::function<bool()>& fn)
{
    if (!isOpen())
        return false;
    const Opening opening(*m_gate);
    Transaction transaction(*this);
    if (!transaction.isActive() || !execSQL(kCreateKeyValue))
        return false;
    if (fn && !fn()) {
        LOG_WARN("database build failed at version " << version);
        return false;
    }
    int stored = 0;
    {
        Statement statement(*this);
        auto rs = statement.executeQuery("PRAGMA user_version;");
        if (!rs || !rs->moveToNext())
            return false;
        stored = rs->optInt32(0);
    }
    if (stored != version && !execSQL("PRAGMA user_version=" + std::to_string(version) + ";"))
        return false;
    return transaction.commit();
}

bool Database::close()
{
    if (!m_held->writes.empty()) {
        // The writes that waited are finished while the file frees within the wait;
        // each retry waits for it briefly, so the loop ends near the deadline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_busyTimeoutMs);
        do {
            retryWaitingWrites();
        } while (!m_held->writes.empty() && isOpen() && std::chrono::steady_clock::now() < deadline);
        giveUpWaitingWrites("closes");
    }
    if (auto queue = m_held->queue.lock())
        queue->stopTimer(m_held->retryTimer);
    m_held->retryTimer = 0;
    unhook();
    return detach();
}

void Database::setWriteQueue(const std::shared_ptr<SerialQueue>& queue)
{
    m_held->queue = queue;
}

std::size_t Database::waitingWrites() const
{
    return m_held->count.load();
}

bool Database::writing() const
{
    return m_held->running;
}

bool Database::writeInOrder(StoreWrite write, StoreWriteDone done)
{
    if (!write)
        return false;
    if (m_held->running) {
        // Inside the running write, in its transaction: kept, tried again and told with it.
        Transaction step(*this);
        const bool ok = step.isActive() && write(*this) && step.commit();
        if (done)
            m_held->joined.emplace_back(std::move(done), ok);
        return ok;
    }
    if (!m_held->writes.empty()) {
        m_held->writes.push_back({std::move(write), std::move(done)});
        m_held->count = m_held->writes.size();
        LOG_INFO("database " << LogMask::text(m_held->path, 260) << " still held, " << m_held->writes.size()
                             << " write(s) wait");
        return false;
    }
    const WriteOutcome outcome = runWrite(write);
    if (outcome == WriteOutcome::Held || outcome == WriteOutcome::Ended) {
        // Tried again, the write asks its joined writes again.
        m_held->joined.clear();
        m_held->writes.push_back({std::move(write), std::move(done), outcome == WriteOutcome::Ended ? 1 : 0});
        m_held->count = m_held->writes.size();
        if (outcome == WriteOutcome::Held)
            LOG_WARN("database " << LogMask::text(m_held->path, 260)
                                 << " held by another connection, the write waits for it");
        else
            LOG_WARN("database " << LogMask::text(m_held->path, 260)
                                 << " ended the transaction of a write midway, the write waits");
        scheduleRetry();
        return false;
    }
    tell(done, outcome == WriteOutcome::Stored ? StoreWriteResult::Stored : StoreWriteResult::Failed);
    return outcome == WriteOutcome::Stored;
}

void Database::groupWrites(const std::function<void()>& work)
{
    if (!work)
        return;
    if (!isOpen() || m_held->running || !m_held->writes.empty() || inTransaction()) {
        work();
        return;
    }
    // Its begin waits for the file as a try does; held, the group begins nothing and the
    // writes asked in it are kept at once.
    const u64 heldBefore = heldFailures();
    m_gate->beginTry(std::min(kWriteBusyMs, m_busyTimeoutMs));
    Transaction group(*this);
    m_gate->phase = WriteGate::Phase::Outside;
    const bool held = !group.isActive() && heldFailures() != heldBefore;
    ++m_gate->grouped;
    m_gate->heldGroups += held ? 1 : 0;
    work();
    m_gate->heldGroups -= held ? 1 : 0;
    if (group.isActive() && !group.commit())
        LOG_WARN("database " << LogMask::text(m_held->path, 260) << " could not commit a group of writes");
    --m_gate->grouped;
}

void Database::tell(const StoreWriteDone& done, StoreWriteResult::Code code)
{
    std::vector<std::pair<StoreWriteDone, bool>> joined;
    joined.swap(m_held->joined);
    for (auto& entry : joined)
        entry.first({code == StoreWriteResult::Stored && !entry.second ? StoreWriteResult::Failed : code});
    if (done)
        done({code});
}

void Database::giveUpWaitingWrites(const char* when)
{
    while (!m_held->writes.empty()) {
        std::deque<HeldWrites::Write> left;
        left.swap(m_held->writes);
        m_held->count = 0;
        LOG_ERROR("database " << LogMask::text(m_held->path, 260) << " " << when
                              << " while another connection holds it, " << left.size()
                              << " write(s) given up, not stored");
        for (HeldWrites::Write& write : left)
            tell(write.done, StoreWriteResult::GivenUp);
    }
}

Database::WriteOutcome Database::runWrite(const StoreWrite& write)
{
    m_held->joined.clear();
    if (!isOpen())
        return WriteOutcome::Failed;
    const u64 heldBefore = heldFailures();
    // A try waits for a held file briefly, in all, however many of its statements meet it.
    m_gate->beginTry(std::min(kWriteBusyMs, m_busyTimeoutMs));
    bool stored = false;
    bool ended = false;
    {
        Transaction transaction(*this);
        if (transaction.isActive()) {
            m_held->running = true;
            const bool written = write(*this);
            m_held->running = false;
            // SQLite rolled the whole transaction back under the write.
            ended = m_gate->refused > 0 || !inTransaction();
            // A write that went on past a held statement is rolled back all the same.
            m_gate->phase = WriteGate::Phase::Committing;
            stored = written && !ended && heldFailures() == heldBefore && transaction.commit();
        }
    }
    m_gate->phase = WriteGate::Phase::Outside;
    if (stored)
        return WriteOutcome::Stored;
    if (heldFailures() != heldBefore)
        return WriteOutcome::Held;
    return ended ? WriteOutcome::Ended : WriteOutcome::Failed;
}

void Database::scheduleRetry()
{
    auto queue = m_held->queue.lock();
    if (!queue) {
        LOG_ERROR("database " << LogMask::text(m_held->path, 260)
                              << " has no queue, the writes that wait are tried at its next write");
        return;
    }
    if (m_held->retryTimer != 0)
        return;
    std::weak_ptr<HeldWrites> weak = m_held;
    m_held->retryTimer = queue->startTimer(u64(g_heldRetryMs.load()), [weak](u64 timerId) {
        auto held = weak.lock();
        if (!held || !held->store || timerId != held->retryTimer)
            return;
        held->retryTimer = 0;
        held->store->retryWaitingWrites();
        if (!held->writes.empty() && held->store->isOpen())
            held->store->scheduleRetry();
    });
}

void Database::retryWaitingWrites()
{
    std::size_t stored = 0;
    while (!m_held->writes.empty() && isOpen()) {
        HeldWrites::Write& front = m_held->writes.front();
        WriteOutcome outcome = runWrite(front.write);
        if (outcome == WriteOutcome::Ended && ++front.ended > kEndedTries) {
            LOG_ERROR("database " << LogMask::text(m_held->path, 260) << " ended the transaction of a write "
                                  << front.ended << " times, the write is given up");
            outcome = WriteOutcome::Failed;
        }
        if (outcome == WriteOutcome::Held || outcome == WriteOutcome::Ended) {
            m_held->joined.clear();
            return;
        }
        HeldWrites::Write write = std::move(front);
        m_held->writes.pop_front();
        m_held->count = m_held->writes.size();
        stored += outcome == WriteOutcome::Stored ? 1 : 0;
        // done may write again: behind the writes still waiting, or at once.
        tell(write.done, outcome == WriteOutcome::Stored ? StoreWriteResult::Stored : StoreWriteResult::Failed);
    }
    if (stored > 0 && m_held->writes.empty())
        LOG_WARN("database " << LogMask::text(m_held->path, 260) << " free again, " << stored
                             << " write(s) that waited stored");
}

bool Database::openStore(const std::string& path, const StoreFile& file)
{
    const Opening opening(*m_gate);
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (attempt > 0)
            OSUtils::sleep(kAttemptPauseMs);
        const DatabaseState state = open(path, file.key, file.openVersion, file.shared);
        if (state == DatabaseNotWritable) {
            // Not writable, or busy past the wait: the file stays as it is.
            if (!FileUtils::updateFilePermissions(path))
                LOG_WARN("set databse permissions failed");
            continue;
        }
        if (state == DatabaseOpened) {
            if (file.pageCacheKiB > 0)
                execSQL("PRAGMA cache_size=-" + std::to_string(file.pageCacheKiB) + ";");
            if (!build(file.schemaVersion, file.createTables)) {
                LOG_ERROR("build db failed. " << LogMask::text(path, 260));
                close();
                continue;
            }
            if (!file.checkIntegrity || checkDatabaseIntegrity()) {
                LOG_INFO("open databse complete");
                break;
            }
        }
        LOG_WARN("rebuild db " << LogMask::text(path, 260));
        close();
        removeDBFiles(path);
    }
    return isOpen();
}

bool Database::openStoreInFolder(const std::string& folder, const StoreFile& file)
{
    if (!FileUtils::directoryExists(folder)) {
        LOG_ERROR("cache dir not exists, " << LogMask::text(folder, 260));
        return false;
    }
    if (isOpen() && storeFolder() == folder)
        return true;
    if (isOpen())
        close();
    {
        std::lock_guard<std::mutex> lock(m_folderMutex);
        m_storeFolder = folder;
    }
    return openStore(FileUtils::appendComponent(folder, file.fileName), file);
}

std::string Database::storeFolder() const
{
    std::lock_guard<std::mutex> lock(m_folderMutex);
    return m_storeFolder;
}

bool Database::checkDatabaseIntegrity()
{
    if (!isOpen()) {
        LOG_WARN("integrity check on a closed database");
        return true;
    }
    Statement statement(*this);
    auto rs = statement.executeQuery("PRAGMA quick_check;");
    if (rs && rs->moveToNext()) {
        const std::string first = rs->optString(0);
        if (first == "ok")
            return true;
        LOG_WARN("integrity check: " << LogMask::text(first));
        return false;
    }
    const int rc = sqlite3_errcode(handle());
    if (stateFor(rc) == DatabaseDamaged)
        return false;
    LOG_WARN("integrity check could not run (" << rc << "), the file is kept");
    return true;
}

bool Database::execVacuum()
{
    return execSQL("VACUUM;");
}

bool Database::executeInTransaction(const std::function<bool(Database&)>& fn)
{
    if (!isOpen() || !fn)
        return false;
    Transaction transaction(*this);
    if (!transaction.isActive() || !fn(*this))
        return false;
    return transaction.commit();
}

bool Database::removeDBFiles(const std::string& path)
{
    if (path.empty())
        return false;
    bool present = false;
    for (const char* suffix : kCompanions)
        present = present || exists(path + suffix);
    const std::string kept = path + ".damaged";
    if (present) {
        // One kept copy: the files of the previous one go first, so that a newer
        // set never pairs with an older journal.
        for (const char* suffix : kCompanions)
            ::unlink((kept + suffix).c_str());
        ::unlink((kept + "-shm").c_str());
        for (const char* suffix : kCompanions) {
            const std::string from = path + suffix;
            if (exists(from) && ::rename(from.c_str(), (kept + suffix).c_str()) != 0)
                LOG_WARN("cannot move " << LogMask::text(from) << " aside: " << std::strerror(errno));
        }
        LOG_WARN("database files moved aside: " << LogMask::text(path, 260) << " -> " << LogMask::text(kept));
    }
    // The shared-memory index is rebuilt from the files; it holds no data.
    ::unlink((path + "-shm").c_str());
    for (const char* suffix : kCompanions) {
        if (exists(path + suffix))
            return false;
    }
    return true;
}

i64 Database::int64ValueWithKey(const std::string& key, i64 defaultValue)
{
    if (!isOpen())
        return defaultValue;
    Statement statement(*this);
    if (!statement.prepare("SELECT \"intValue\" FROM \"DBKeyValue\" WHERE \"key\"=?;") ||
        !statement.bind(1, key))
        return defaultValue;
    auto rs = statement.executeQuery();
    return rs && rs->moveToNext() ? rs->optInt64(0) : defaultValue;
}

std::string Database::textValueWithKey(const std::string& key)
{
    if (!isOpen())
        return std::string();
    Statement statement(*this);
    if (!statement.prepare("SELECT \"textValue\" FROM \"DBKeyValue\" WHERE \"key\"=?;") ||
        !statement.bind(1, key))
        return std::string();
    auto rs = statement.executeQuery();
    return rs && rs->moveToNext() ? rs->optString(0) : std::string();
}

bool Database::updateValueWithKey(const std::string& key, i64 value, const std::string& text)
{
    if (!isOpen())
        return false;
    Statement statement(*this);
    return statement.prepare("INSERT OR REPLACE INTO \"DBKeyValue\" (\"key\",\"intValue\",\"textValue\") "
                              "VALUES (?,?,?);") &&
           statement.bind(1, key) && statement.bind(2, value) && statement.bind(3, text) &&
           statement.executeUpdate();
}
