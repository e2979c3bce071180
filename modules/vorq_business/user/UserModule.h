#pragma once

#include "vorq_base/Types.h"
#include "vorq_business/user/UserCallbacks.h"
#include "vorq_business/user/UserTimings.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CloudStorageService;
class IUserDelegate;
class TCPClient;
struct UserModel;
struct UserStatus;

namespace user {

class UserModulePrivate;

// The user and contacts module: contacts.db, the user protocol and the two processors
// on the "contacts" queue. Every operation copies its arguments into a job for that
// queue and returns; the processors answer the callbacks there (the jump verification
// on the main thread) and report changes through the delegate. Callable from any
// thread. Nothing runs once the module is gone or has quit. Must be owned by a
// std::shared_ptr.
class VORQ_CORE_EXPORT UserModule : public std::enable_shared_from_this<UserModule>
{
public:
    // The delegate is not owned; the module stops calling it once didQuit returned.
    UserModule(std::shared_ptr<TCPClient> tcpClient, std::shared_ptr<CloudStorageService> cloudStorage,
               IUserDelegate* delegate, const UserTimings& timings = UserTimings());
    ~UserModule();

    UserModule(const UserModule&) = delete;
    UserModule& operator=(const UserModule&) = delete;

    // Runs the job on the "contacts" queue while the module lives.
    void runOnQueue(std::function<void()> job);

    // --- Life cycle ------------------------------------------------------------------------
    void authSucceed();
    // A login time other than 0 registers the user pushes at once, on this thread. Then
    // the queue opens the user's contacts.db, switches the processor (whether the file
    // opened or not) and, for a login time past a week, drops the cards and avatars
    // older than a week before it.
    void didChangeUser(const std::string& appId, const std::string& pin, u64 loginTime, const std::string& userFolder);
    // Runs what is queued, stops the queue and closes contacts.db; returns once done.
    void didQuit();
    // The agent's own presence.
    void didSwitchStatus(int status);

    // --- Labels, contacts and friend applications --------------------------------------------
    void addLabel(const std::string& name, LabelCallback callback);
    void renameLabel(const std::string& labelId, const std::string& name, RenameLabelCallback callback);
    void removeLabel(const std::string& labelId, RemoveLabelCallback callback);
    void setRoster(const std::string& labelId, const std::string& app, const std::string& pin,
                   RosterCallback callback);
    void removeRoster(const std::string& labelId, const std::string& app, const std::string& pin,
                      RosterCallback callback);
    void modifyNote(const std::string& app, const std::string& pin, const std::string& note, RosterCallback callback);
    void queryContacts(ContactsCallback callback);
    void queryContactsTeams(TeamsCallback callback);
    void queryApplyRosters(bool markRead, ApplyListCallback callback);
    // The applicant's app and pin are not needed: the stored application has them.
    void confirmApplyRoster(u64 applyId, const std::string& app, const std::string& pin, int status,
                            ResultCallback callback);
    // The applications and their unread count to the delegate at once.
    void refreshUnreadCount();

    // --- Users, customers and the agent --------------------------------------------------------
    void queryUserBase(std::string app, std::string pin, bool refresh, UserBaseCallback callback);
    void pullUserInfo(std::string app, std::string pin, UserInfoCallback callback);
    void queryWaiterCustomers(const std::string& app, int limit, CustomersCallback callback);
    void searchWaiterCustomers(const std::string& app, const std::string& key, int limit, CustomersCallback callback);
    void modifyUserInfo(int flags, const UserModel& user, ResultCallback callback);
    // The stored own card to the delegate.
    void pullCurrentUser();
    // The own card asked of the server.
    void didRefreshCurrentUser();
    void addImageListener(std::function<void(const UserModel& user)> listener);
    void refreshAppInfos(const std::string& venderId);
    void updateCustomerStatus(const std::vector<UserStatus>& statuses);
    // With the merchant id last given to refreshAppInfos; answered on the main thread.
    void p2pJumpVerification(const std::string& app, const std::string& pin, const std::string& data,
                             ResultCallback callback);

    // --- Organisation --------------------------------------------------------------------------
    void allOrgUsers(OrgsCallback callback);
    void queryOrgs(bool pullFromServer, bool excludeSelf, OrgsCallback callback);
    void queryOrgGroups(const std::string& key, int limit, bool excludeSelf, OrgListCallback callback);
    void queryOrgGroups(OrgsCallback callback);
    void searchOrgUsers(const std::string& key, int limit, bool excludeSelf, OrgListCallback callback);

    // Cards of nobody's label stored before the time, and avatars cached before it.
    void cleanCache(u64 time);

private:
    void post(std::function<void(UserModulePrivate&)> job);

    std::shared_ptr<UserModulePrivate> d;
};

} // namespace user
