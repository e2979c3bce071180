#pragma once

#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct OrgModel;
struct UserModel;
struct UserStatus;

namespace user {

class IUserBatchListener;
class UserNetwork;
class UserStorage;

// Cards and presences wanted for many users at once: the stale ones go out in
// "get_card" batches of 10 and "status_sub" batches of 50, one batch of each kind in
// flight, until nothing stale is left. A user is pending once, by appPin. Cards of
// customer applications are fresh for 20 hours, others for 4; presences for 30
// minutes; customer applications are never subscribed. On the "contacts" queue only.
// Must be owned by a std::shared_ptr: answers hold it weakly.
class VORQ_CORE_EXPORT UserBatchProcessor : public std::enable_shared_from_this<UserBatchProcessor>
{
public:
    UserBatchProcessor(std::shared_ptr<UserNetwork> network, std::shared_ptr<UserStorage> storage);
    ~UserBatchProcessor();

    UserBatchProcessor(const UserBatchProcessor&) = delete;
    UserBatchProcessor& operator=(const UserBatchProcessor&) = delete;

    // Told of every answer while it exists.
    void setListener(std::weak_ptr<IUserBatchListener> listener);
    // After a login: nothing pending or in flight, and the answers of earlier batches
    // are dropped. Stored presences that are not consulting, or idle for two hours,
    // are deleted.
    void clear();

    // A card, then a presence.
    void addUser(const std::string& app, const std::string& pin);
    void addUsers(const std::vector<UserModel>& users);
    // The members (orgKind 10) as users of the workbench's own application.
    void addOrgUsers(const std::vector<OrgModel>& orgs);
    void subscribeUsers(const std::vector<UserModel>& users);
    void subscribeOrgStatus(const std::vector<OrgModel>& orgs);

    // Send the next batch unless one is in flight. A batch answered at once (no
    // connection) is followed by the next in a loop, never by a nested call.
    void pullUserInfos();
    void subscribeStatus();

    void removePullUser(const UserModel& user);
    void removePullUsers(const std::vector<UserModel>& users);
    void removeStatusPins(const std::vector<UserStatus>& statuses);

private:
    struct Private;

    // Runs the scan in one transaction of the store when it can, else as it is.
    void scanStore(const std::function<void()>& scan);
    std::vector<UserModel> nextCardBatch();
    std::vector<UserStatus> nextStatusBatch();
    void cardsAnswered(unsigned generation, const std::vector<UserModel>& sent, const std::vector<UserModel>& cards);
    void statusesAnswered(unsigned generation, const std::vector<UserStatus>& sent,
                          const std::vector<UserStatus>& statuses);

    std::unique_ptr<Private> d;
};

} // namespace user
