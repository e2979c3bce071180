/*
 * Keeps the stored friend applications in step with the server and reports them to the delegate.
 * Signing in, a push or a query leads to syncApplyRosters, which pulls at once or arms one timer;
 * the answer replaces the stored list, and a successful write leads to a report. Reads go straight
 * to the storage, while changes pass through write(), whose second function runs only after
 * success. The timer ids are plain fields without a lock, so calls, timers and answers must stay
 * on the one queue.
 */
#include "ApplyRosterProcessor.h"

#include "UserNetwork.h"
#include "UserStorage.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/user/IUserDelegate.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_base/LogMask.h"

#include <algorithm>

namespace user {

namespace {

// Written after an answer with code 1, even one with an unchanged version, and compared with the
// current time to decide whether a pull may go out at once.
const char kPullTimestampKey[] = "APPLY_PULL_TIMESTAMP";
const char kVersionKey[] = "APPLY_ROSTERS_VER";

// Other types do not count, and any isRead but 1 is unread: type 2 with isRead 0, type 2 with
// isRead 1 and type 1 with isRead 0 together give 1.
int unreadCount(const std::vector<ApplyRosterModel>& applies)
{
    int count = 0;
    for (const ApplyRosterModel& apply : applies) {
        if (apply.applyType == 2 && apply.isRead != 1)
            ++count;
    }
    return count;
}

} // namespace

struct ApplyRosterProcessor::Private
{
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<UserNetwork> network;
    std::shared_ptr<UserStorage> storage;
    DelegateLink delegate;
    UserTimings timings;
    u64 syncTimerId = 0;    // the pending delayed pull; 0 when none
    u64 refreshTimerId = 0; // the pending report; 0 when none
};

ApplyRosterProcessor::ApplyRosterProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<UserNetwork> network,
                                           std::shared_ptr<UserStorage> storage, DelegateLink delegate,
                                           const UserTimings& timings)
    : d(new Private)
{
    d->queue = std::move(queue);
    d->network = std::move(network);
    d->storage = std::move(storage);
    d->delegate = std::move(delegate);
    d->timings = timings;
}

ApplyRosterProcessor::~ApplyRosterProcessor() = default;

void ApplyRosterProcessor::authSucceed()
{
    syncApplyRosters();
}

void ApplyRosterProcessor::syncApplyRosters()
{
    // The pending timer already stands for the next pull, so further requests join it instead of
    // adding one each.
    if (d->syncTimerId != 0)
        return;
    // The subtraction below is unsigned, so a stored time 5 ms ahead of now wraps to a huge
    // difference and passes the test. With the default interval, a difference of exactly 60000
    // still takes the timer path.
    const u64 lastPull = static_cast<u64>(d->storage->int64Value(kPullTimestampKey));
    // A pull time in the future is as good as none.
    if (TimeCorrector::currentTimestamp() - lastPull > d->timings.applyPullIntervalMs) {
        pullApplyRosters();
        return;
    }
    std::weak_ptr<ApplyRosterProcessor> weak = weak_from_this();
    d->syncTimerId = d->queue->startTimer(d->timings.applySyncDelayMs, [weak](u64) {
        if (auto self = weak.lock())
            self->pullApplyRosters();
    });
}

void ApplyRosterProcessor::pullApplyRosters()
{
    // Lets the next early request arm a timer again; with the old id left here, syncApplyRosters
    // would return at its first check from then on.
    d->syncTimerId = 0;
    const u64 versionSent = 0;
    std::weak_ptr<ApplyRosterProcessor> weak = weak_from_this();
    d->network->queryApplyRosters(versionSent, [weak, versionSent](int code, u64 version,
                                                                   const std::vector<ApplyRosterModel>& applies) {
        if (auto self = weak.lock())
            self->saveApplyRosters(versionSent, code, version, applies);
    });
}

void ApplyRosterProcessor::saveApplyRosters(u64 versionSent, int code, u64 version,
                                            const std::vector<ApplyRosterModel>& applies)
{
    // A failed answer leaves both the list and the pull time alone, so it does not hold back the
    // next pull.
    if (code != 1) {
        LOG_WARN("query apply rosters failed ");
        return;
    }
    const i64 now = static_cast<i64>(TimeCorrector::currentTimestamp());
    if (version == versionSent) {
        LOG_INFO("apply rosters version not changed, " << version);
        write([now](UserStorage& storage) { return storage.setInt64Value(kPullTimestampKey, now); });
        return;
    }
    // Replaced whole, an empty list too, with its version, or not at all; reported once
    // stored.
    write(
        [applies, version, now](UserStorage& storage) {
            // The chain stops at the first step that fails, and the false result also keeps the
            // report below from running.
            return storage.deleteApplyRosters() && (applies.empty() || storage.saveApplyRosters(applies)) &&
                   storage.setInt64Value(kVersionKey, static_cast<i64>(version)) &&
                   storage.setInt64Value(kPullTimestampKey, now);
        },
        [](ApplyRosterProcessor& self) { self.refreshUnreadCount(true); });
}

void ApplyRosterProcessor::write(std::function<bool(UserStorage&)> change,
                                 std::function<void(ApplyRosterProcessor&)> stored)
{
    // Kept in order while another process holds the file.
    std::weak_ptr<ApplyRosterProcessor> weak = weak_from_this();
    // Both functions can run after this call has returned, so they hold the processor weakly. Once
    // it is gone, the change gives false and nothing is stored.
    d->storage->writeInOrder(
        [weak, change = std::move(change)](Database&) {
            auto self = weak.lock();
            return self && change(*self->d->storage);
        },
        [weak, stored = std::move(stored)](bool written) {
            auto self = weak.lock();
            if (self && written && stored)
                stored(*self);
        });
}

void ApplyRosterProcessor::notifyApplyRosters()
{
    // No report is pending from here on, so a delayed request made during the delegate calls below
    // can start a timer of its own.
    d->refreshTimerId = 0;
    if (!d->delegate)
        return;
    // One read serves both delegate calls, so the list and the count they carry agree.
    std::vector<ApplyRosterModel> applies;
    d->storage->applyRosters(applies);
    const int unread = unreadCount(applies);
    d->delegate->applyRostersChanged(applies, unread);
    // Asked again: the module may have quit inside the report above.
    if (d->delegate)
        d->delegate->applyUnreadCountChanged(unread);
}

void ApplyRosterProcessor::reportNow()
{
    // This report covers the delayed one, which would otherwise repeat the list shortly
    // afterwards.
    d->queue->stopTimer(d->refreshTimerId);
    d->refreshTimerId = 0;
    notifyApplyRosters();
}

void ApplyRosterProcessor::refreshUnreadCount(bool delayed)
{
    if (!d->delegate)
        return;
    if (!delayed) {
        reportNow();
        return;
    }
    // The first delayed request sets the time and later ones join it. With the default 1000 ms,
    // requests at 0, 300 and 900 ms give one report at about 1000 ms, built from what is stored by
    // then.
    if (d->refreshTimerId != 0)
        return;
    std::weak_ptr<ApplyRosterProcessor> weak = weak_from_this();
    d->refreshTimerId = d->queue->startTimer(d->timings.reportDelayMs, [weak](u64) {
        if (auto self = weak.lock())
            self->notifyApplyRosters();
    });
}

void ApplyRosterProcessor::queryApplyRosters(bool markRead, ApplyListCallback callback)
{
    // Without a callback nothing happens at all: no marking and no pull either.
    if (!callback)
        return;
    std::vector<ApplyRosterModel> applies;
    d->storage->applyRosters(applies);
    callback(applies, unreadCount(applies));
    if (markRead)
        readApplyRosters();
    syncApplyRosters();
}

void ApplyRosterProcessor::readApplyRosters()
{
    std::vector<ApplyRosterModel> unread;
    d->storage->unreadApplyRosters(unread);
    if (unread.empty())
        return;
    // The answer marks by one id, not by list: for unread ids 5, 9 and 7 the storage is given 9.
    // The id is fixed before the request goes out, so applications stored in the meantime do not
    // raise it.
    u64 newest = 0;
    for (const ApplyRosterModel& apply : unread)
        newest = std::max(newest, apply.applyID);
    std::weak_ptr<ApplyRosterProcessor> weak = weak_from_this();
    d->network->readApplyRoster(unread, [weak, newest](int code, std::string message) {
        if (auto self = weak.lock())
            self->updateRead(code, message, newest);
    });
}

void ApplyRosterProcessor::updateRead(int code, const std::string& message, u64 applyId)
{
    // After a failure the applications stay unread in contacts.db, so the next query that asks for
    // marking sends them again.
    if (code != 1) {
        LOG_WARN("read apply rosters failed, " << LogMask::text(message));
        return;
    }
    write([applyId](UserStorage& storage) { return storage.markApplyRostersRead(applyId); },
          [](ApplyRosterProcessor& self) {
              if (self.d->delegate)
                  self.reportNow();
          });
}

void ApplyRosterProcessor::recvApplyRead(u64 applyId)
{
    // The reset is a write of its own ahead of the marking, so it does not depend on whether the
    // marking succeeds.
    write([](UserStorage& storage) { return storage.setInt64Value(kVersionKey, 0); });
    write([applyId](UserStorage& storage) { return storage.markApplyRostersRead(applyId); },
          [](ApplyRosterProcessor& self) { self.refreshUnreadCount(true); });
}

// The pushed record itself is not stored; it only prompts a pull of the whole list. With the
// default timings, a push 20 seconds after the last pull waits on the 10 second timer.
void ApplyRosterProcessor::recvApplyRoster(const ApplyRosterModel&)
{
    write([](UserStorage& storage) { return storage.setInt64Value(kVersionKey, 0); });
    syncApplyRosters();
}

void ApplyRosterProcessor::recvApplyRosterUpdate()
{
    write([](UserStorage& storage) { return storage.setInt64Value(kVersionKey, 0); });
    syncApplyRosters();
}

void ApplyRosterProcessor::confirmApplyRoster(u64 applyId, int status, ResultCallback callback)
{
    auto stored = d->storage->applyRoster(applyId);
    if (!stored) {
        if (callback)
            callback(-1, std::string());
        return;
    }
    // Set on the loaded record because both the request and the later write take the status from
    // it. contacts.db changes only after the server has answered with code 1.
    stored->status = status;
    std::weak_ptr<ApplyRosterProcessor> weak = weak_from_this();
    d->network->confirmApplyRoster(*stored, [weak, callback, stored](int code, std::string message) {
        if (auto self = weak.lock())
            self->updateConfirmStatus(code, message, *stored);
        // The code and message are the server's; the caller is not told whether the local write
        // succeeded.
        if (callback)
            callback(code, message);
    });
}

void ApplyRosterProcessor::updateConfirmStatus(int code, const std::string& message, const ApplyRosterModel& apply)
{
    if (code != 1) {
        LOG_WARN("confirm apply rosters failed, " << LogMask::text(message));
        return;
    }
    write([apply](UserStorage& storage) { return storage.updateApplyStatus(apply); },
          [](ApplyRosterProcessor& self) {
              if (self.d->delegate)
                  self.reportNow();
          });
}

} // namespace user
