#pragma once

#include "UserTestSupport.h"

#include "vorq_business/user/IUserDelegate.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_business/user/UserTimings.h"

#include <QTemporaryDir>

#include <functional>
#include <mutex>
#include <set>

class CloudStorageService;

namespace user {
class ApplyRosterProcessor;
class UserProcessor;
class UserStorage;
} // namespace user

namespace usertest {

class PushForwarder;

// The delegate's calls as short texts, in order:
//   "current:<appPin>:<avatar>:<avatar URL>", "user:<appPin>:<status>:<nickname>:<avatar>:<icon>",
//   "key:<app>:<icon>", "teams:<teamID>,...", "contacts:<teamID>=<appPin> ...;...",
//   "applies:<applyID>,...:<unread>", "unread:<count>", "login:<status>"
class RecordingDelegate : public IUserDelegate
{
public:
    void currentUserChanged(const UserModel& user, const std::string& avatarUrl) override;
    bool hasUserObserver(const std::string& appPin) override;
    void userInfoChanged(const UserModel& user, int status, const std::string& appIconPath) override;
    void userKeyChanged(const std::string& appId, const std::string& appIconPath) override;
    void usersChanged(const std::vector<ContactsTeam>& teams) override;
    void teamUsersChanged(const std::vector<ContactsTeam>& teams,
                          const std::map<std::string, std::vector<UserModel>>& users) override;
    bool hasRosterObserver() override;
    void applyRostersChanged(const std::vector<ApplyRosterModel>& applies, int unreadCount) override;
    void applyUnreadCountChanged(int unreadCount) override;
    void loginStateSwitching(int status) override;

    // Users whose observers hasUserObserver reports.
    void observe(const std::string& appPin);
    // The calls that begin with the prefix.
    std::vector<std::string> callsOf(const std::string& prefix) const;

    Inbox<std::string> calls;

private:
    mutable std::mutex m_mutex;
    std::set<std::string> m_observed;
};

// The user processor and the friend-application processor of agent "waiter" over the
// stand-in, a real contacts.db in a temporary user folder and a cloud service on the
// stand-in's file service, the pushes handed to them as the module does. Short waits.
class UserProcessorTest : public UserNetworkTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs on the "contacts" queue and returns once it has run.
    void onQueue(const std::function<void()>& work);
    std::shared_ptr<UserModel> storedUser(const std::string& appPin);
    std::shared_ptr<UserStatus> storedStatus(const std::string& appPin);
    // Waits until the queue is idle and the stand-in has nothing on its way (the
    // pumped time), then flushes the queue again.
    void settle(int ms = 300);

    UserTimings timings;
    QTemporaryDir dir;
    std::string folder;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<CloudStorageService> cloud;
    std::shared_ptr<user::UserStorage> storage;
    std::shared_ptr<user::UserProcessor> processor;
    std::shared_ptr<user::ApplyRosterProcessor> applies;

private:
    std::shared_ptr<PushForwarder> m_forwarder;
};

} // namespace usertest
