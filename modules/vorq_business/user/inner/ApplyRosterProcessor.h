#pragma once

#include "DelegateLink.h"

#include "vorq_base/Types.h"
#include "vorq_business/user/UserCallbacks.h"
#include "vorq_business/user/UserTimings.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;
struct ApplyRosterModel;

namespace user {

class UserNetwork;
class UserStorage;

// The friend applications: pulled whole from the server (at most once a minute, a
// pull asked for sooner waiting), kept in contacts.db, answered and marked read, and
// reported with their unread count (type 2 not read) through the delegate. On the
// "contacts" queue. Must be owned by a std::shared_ptr: answers and timers hold it
// weakly.
class VORQ_CORE_EXPORT ApplyRosterProcessor : public std::enable_shared_from_this<ApplyRosterProcessor>
{
public:
    ApplyRosterProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<UserNetwork> network,
                         std::shared_ptr<UserStorage> storage, DelegateLink delegate,
                         const UserTimings& timings = UserTimings());
    ~ApplyRosterProcessor();

    ApplyRosterProcessor(const ApplyRosterProcessor&) = delete;
    ApplyRosterProcessor& operator=(const ApplyRosterProcessor&) = delete;

    void authSucceed();
    // The stored list and its unread count at once (before anything is marked), then,
    // when asked, every unread application marked read; then a pull.
    void queryApplyRosters(bool markRead, ApplyListCallback callback);
    // Answers a stored application (status 2 accepts); an unknown one answers -1. The
    // callback is called even when the processor is gone by the answer.
    void confirmApplyRoster(u64 applyId, int status, ResultCallback callback);
    // The list and count to the delegate: at once, or once for every delayed request
    // within the report delay.
    void refreshUnreadCount(bool delayed);

    void recvApplyRoster(const ApplyRosterModel& apply);
    void recvApplyRosterUpdate();
    void recvApplyRead(u64 applyId);

private:
    struct Private;

    void syncApplyRosters();
    void pullApplyRosters();
    void saveApplyRosters(u64 versionSent, int code, u64 version, const std::vector<ApplyRosterModel>& applies);
    void readApplyRosters();
    void updateRead(int code, const std::string& message, u64 applyId);
    void updateConfirmStatus(int code, const std::string& message, const ApplyRosterModel& apply);
    void notifyApplyRosters();
    void reportNow();
    // The change of contacts.db, in order while another process holds the file;
    // stored runs once it is written.
    void write(std::function<bool(UserStorage&)> change,
               std::function<void(ApplyRosterProcessor&)> stored = nullptr);

    std::unique_ptr<Private> d;
};

} // namespace user
