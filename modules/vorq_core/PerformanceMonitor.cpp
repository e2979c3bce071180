/*
 * Checks the disk and the local databases and posts the findings to callbacks on the main queue.
 * Reports and disk tests run as tasks on the context's queue, and the last report is kept for a
 * callback set later. The cache check is a chain: session, waiter and chat database, then message
 * volume and session volume. A finding ends the chain with an answer; otherwise each step starts
 * the next, and a step that stays silent is passed over at its deadline.
 */
#include "PerformanceMonitor.h"

#include "inner/AuxClock.h"
#include "inner/CacheVolume.h"
#include "inner/CoreContext.h"
#include "inner/PerformanceMonitorPrivate.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/OSUtils.h"
#include "vorq_business/session/SessionModule.h"
#include "vorq_core/chat/ChatModule.h"
#include "vorq_waiter/WaiterModule.h"

#include <QFile>

namespace {

const u64 kRepeatGapMs = 60000;
const double kLowSpaceGiB = 5;
// A module that has not answered its step of the cache check by then is skipped.
const u64 kStepDeadlineMs = 20000;

// Kind 2 stands for damage, and kind 0 with 0 days for nothing found. An empty callback posts
// nothing.
void answer(const PerformanceMonitor::CacheCallback& callback, int kind, u64 count, int days)
{
    if (callback)
        MainQueue::asyncDispatch([callback, kind, count, days] { callback(kind, count, days); });
}

} // namespace

PerformanceMonitor::PerformanceMonitor(std::shared_ptr<CoreContext> context)
    : d(std::make_shared<PerformanceMonitorPrivate>(std::move(context)))
{
}

PerformanceMonitor::~PerformanceMonitor() = default;

void PerformanceMonitor::setCallback(ReportCallback callback)
{
    d->runOnQueue([callback](PerformanceMonitorPrivate& self) { self.setCallback(callback); });
}

void PerformanceMonitor::databasePerformance(int state)
{
    // Filtered on the caller's thread, so a dropped repeat queues no task.
    if (!d->acceptDatabaseState(state))
        return;
    // The filter compares raw states, before this mapping: state 7 after state 0 is accepted and
    // reported as kind 0 again.
    const int kind = state == 1 || state == 2 ? state : 0;
    d->runOnQueue([kind](PerformanceMonitorPrivate& self) { self.report(kind, 0); });
}

void PerformanceMonitor::testingDiskPerformance(DiskCallback callback)
{
    d->runOnQueue([callback](PerformanceMonitorPrivate& self) { self.testingDiskPerformance(callback); });
}

void PerformanceMonitor::checkCacheDB(CacheCallback callback)
{
    d->checkSessionDatabase(std::move(callback));
}

PerformanceMonitorPrivate::PerformanceMonitorPrivate(std::shared_ptr<CoreContext> context)
    : m_context(context)
{
}

void PerformanceMonitorPrivate::runOnQueue(std::function<void(PerformanceMonitorPrivate&)> task)
{
    auto context = this->context();
    if (!context)
        return;
    // A waiting task does not keep the monitor alive; once it runs, the locked pointer does until
    // the task ends.
    std::weak_ptr<PerformanceMonitorPrivate> weak = weak_from_this();
    context->dispatch([weak, task] {
        if (auto self = weak.lock())
            task(*self);
    });
}

// Starts the deadline of one step and returns its claim. Answer and deadline exchange the same
// flag, and only the first to do so goes on: an answer after 21 seconds finds the flag set by the
// deadline, its claim is false, and the chain does not run on twice. Without a context there is no
// deadline.
std::function<bool()> PerformanceMonitorPrivate::startStep(const char* step, std::function<void()> skip)
{
    auto answered = std::make_shared<std::atomic<bool>>(false);
    auto context = this->context();
    if (context) {
        AuxClock::start(context->coreQueue(), kStepDeadlineMs, [answered, step, skip](u64) {
            if (answered->exchange(true))
                return;
            LOG_WARN("cache check: no answer of the " << step << " step, skipped");
            skip();
        });
    }
    return [answered] { return !answered->exchange(true); };
}

// Binds the next step and the callback into a plain function. If the monitor is gone when it runs,
// the chain ends there without an answer.
std::function<void()> PerformanceMonitorPrivate::then(void (PerformanceMonitorPrivate::*step)(CacheCallback),
                                                       CacheCallback callback)
{
    std::weak_ptr<PerformanceMonitorPrivate> weak = weak_from_this();
    return [weak, step, callback] {
        if (auto self = weak.lock())
            ((*self).*step)(callback);
    };
}

void PerformanceMonitorPrivate::checkIntegrity(const char* step, const std::function<void(IntegrityAnswer)>& ask,
                                               CacheCallback callback, std::function<void()> next)
{
    // Claimed before asking, so that the deadline covers the whole request. next serves both as
    // the skip action and as the way on after a clean answer.
    auto claim = startStep(step, next);
    ask([callback, claim, next](bool damaged) {
        if (!claim())
            return;
        if (damaged)
            answer(callback, 2, 0, 0);
        else
            next();
    });
}

void PerformanceMonitorPrivate::checkSessionDatabase(CacheCallback callback)
{
    auto context = this->context();
    auto sessions = context ? context->sessionModule() : nullptr;
    const auto next = then(&PerformanceMonitorPrivate::checkWaiterDatabase, callback);
    // A missing module counts as a passed step.
    if (!sessions) {
        next();
        return;
    }
    // Only the result 1 counts as damage; other values let the chain go on.
    checkIntegrity(
        "session database",
        [sessions](IntegrityAnswer done) { sessions->checkDatabase([done](int damaged) { done(damaged == 1); }); },
        callback, next);
}

void PerformanceMonitorPrivate::checkWaiterDatabase(CacheCallback callback)
{
    auto context = this->context();
    auto waiter = context ? context->waiterModule() : nullptr;
    const auto next = then(&PerformanceMonitorPrivate::checkChatDatabase, callback);
    if (!waiter) {
        next();
        return;
    }
    checkIntegrity(
        "waiter database", [waiter](IntegrityAnswer done) { waiter->checkForDamage(done); }, callback, next);
}

void PerformanceMonitorPrivate::checkChatDatabase(CacheCallback callback)
{
    auto context = this->context();
    auto chat = context ? context->chatModule() : nullptr;
    // Without the chat module there are no messages to count either, so the volume step is left
    // out as well.
    if (!chat) {
        checkSessionCacheSize(callback);
        return;
    }
    checkIntegrity("chat database", [chat](IntegrityAnswer done) { chat->checkForDamage(done); }, callback,
                   then(&PerformanceMonitorPrivate::checkMessageCacheSize, callback));
}

void PerformanceMonitorPrivate::checkMessageCacheSize(CacheCallback callback)
{
    auto context = this->context();
    auto chat = context ? context->chatModule() : nullptr;
    const auto next = then(&PerformanceMonitorPrivate::checkSessionCacheSize, callback);
    if (!chat) {
        next();
        return;
    }
    auto claim = startStep("message volume", next);
    chat->checkMessageCacheSize(1, [callback, claim, next](int probe, u64 older, u64 newer) {
        if (!claim())
            return;
        // A probe of 1 to 3 becomes the kind as it is; any other, such as 5, becomes 0 and is no
        // finding by itself.
        const int kind = probe >= 1 && probe <= 3 ? probe : 0;
        const u64 total = older + newer;
        const int days = cacheCleanDays(older, newer);
        if (days == 0)
            LOG_DEBUG("number of consultation message " << total);
        else
            LOG_WARN("number of consultation message " << total);
        // Either finding ends the chain, so the session volume is then not checked. With probe 0,
        // 100 older and 50 newer messages and a result of 30 days, the answer is (0, 150, 30).
        if (kind != 0 || days != 0)
            answer(callback, kind, total, days);
        else
            next();
    });
}

void PerformanceMonitorPrivate::checkSessionCacheSize(CacheCallback callback)
{
    auto context = this->context();
    auto sessions = context ? context->sessionModule() : nullptr;
    if (!sessions) {
        answer(callback, 0, 0, 0);
        return;
    }
    // The last step has no next one, so its deadline answers "nothing found" itself and the caller
    // is not left waiting.
    auto claim = startStep("session volume", [callback] { answer(callback, 0, 0, 0); });
    sessions->checkSessionCacheSize([callback, claim](unsigned int count, int days) {
        if (!claim())
            return;
        if (days > 0)
            answer(callback, 0, count, days);
        else
            answer(callback, 0, 0, 0);
    });
}

bool PerformanceMonitorPrivate::acceptDatabaseState(int state)
{
    const u64 now = AuxClock::timestamp();
    std::lock_guard<std::mutex> lock(m_stateMutex);
    // A repeated 0 is dropped however late it comes. A repeated 2 is dropped 59999 ms after the
    // last accepted one and passes at 60000. Dropped repeats do not renew the time, so a lasting
    // problem is still reported about once a minute.
    if (state == m_lastDatabaseState && (state == 0 || now - m_lastDatabaseStateTime < kRepeatGapMs))
        return false;
    m_lastDatabaseState = state;
    m_lastDatabaseStateTime = now;
    return true;
}

void PerformanceMonitorPrivate::setCallback(PerformanceMonitor::ReportCallback callback)
{
    const bool hadCallback = bool(m_callback);
    m_callback = std::move(callback);
    // A new callback first hears the last problem, even one reported before any callback was set.
    if (m_callback && m_lastKind > 0)
        report(m_lastKind, m_lastValue);
    // Comes after the replay: a disk report made earlier would become the last one and be sent
    // twice.
    if (!hadCallback && m_callback)
        checkDiskAvailable();
}

void PerformanceMonitorPrivate::report(int kind, double value)
{
    m_lastKind = kind;
    m_lastValue = value;
    if (auto callback = m_callback)
        MainQueue::asyncDispatch([callback, kind, value] { callback(kind, value); });
}

void PerformanceMonitorPrivate::checkDiskAvailable()
{
    auto context = this->context();
    if (!context)
        return;
    const double free = OSUtils::diskSpaceAvailable(QString::fromStdString(context->coreConfig().dataRoot));
    // A negative size means it could not be read; the write test is then skipped too. Otherwise a
    // failed write test outranks low space, so at most one report is made: 3.2 GiB on a writable
    // disk gives (4, 3.2), exactly 5 gives none.
    if (free < 0) {
        LOG_WARN("abnormal disk free space " << free);
    } else if (!testDiskWritable()) {
        report(3, 0);
    } else if (free < kLowSpaceGiB) {
        LOG_WARN("disk free space " << free);
        report(4, free);
    } else {
        LOG_DEBUG("disk free space " << free);
    }
}

bool PerformanceMonitorPrivate::testDiskWritable()
{
    auto context = this->context();
    const std::string dir = context ? context->loginUserPath() : std::string();
    // Without a user folder there is nothing to try, which counts as writable.
    if (dir.empty())
        return true;
    const std::string folder = FileUtils::appendComponent(dir, "temps");
    if (!FileUtils::makeDirectory(folder)) {
        LOG_WARN("test disk writable, failed to create folder");
        return false;
    }
    const std::string path = FileUtils::appendComponent(folder, "performance_3451A05F399C.dat");
    // Clears a file left by an interrupted test. This relies on removeFile returning true when no
    // file exists.
    if (!FileUtils::removeFile(path)) {
        LOG_WARN("test disk writable, remove failed");
        return false;
    }
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadWrite)) {
        LOG_WARN("test disk writable, open failed");
        return false;
    }
    const QByteArray zeros(1024, '\0');
    // QFile buffers its writes; without the flush, a full disk might show only at close, whose
    // outcome is not looked at.
    const bool written = file.write(zeros) == zeros.size() && file.flush();
    if (!written)
        LOG_WARN("test disk writable, write failed");
    file.close();
    if (!FileUtils::removeFile(path)) {
        LOG_WARN("test disk writable, remove failed");
        return false;
    }
    // Returned only now, so that the test file is removed after a failed write too.
    return written;
}

void PerformanceMonitorPrivate::testingDiskPerformance(const PerformanceMonitor::DiskCallback& callback)
{
    auto context = this->context();
    if (!context)
        return;
    const QString path = QString::fromStdString(context->coreConfig().dataRoot);
    double free = OSUtils::diskSpaceAvailable(path);
    if (free < 0) {
        LOG_WARN("abnormal disk free space " << free);
        // An unreadable size is passed on as 5, which is not below the limit and so logs no
        // low-space warning.
        free = kLowSpaceGiB;
    }
    if (free < kLowSpaceGiB)
        LOG_WARN("disk available space " << free);
    else
        LOG_DEBUG("disk available space " << free);
    const bool writable = testDiskWritable();
    // Posted directly instead of through report, so this test leaves the remembered last report
    // unchanged.
    if (callback)
        MainQueue::asyncDispatch([callback, path, writable, free] { callback(path, writable, 0, free); });
}
