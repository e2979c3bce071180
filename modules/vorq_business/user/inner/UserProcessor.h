#pragma once

#include "DelegateLink.h"

#include "IUserBatchListener.h"
#include "vorq_base/Types.h"
#include "vorq_business/user/UserCallbacks.h"
#include "vorq_business/user/UserTimings.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CloudStorageService;
class SerialQueue;
struct AppInfoModel;
struct ContactsTeam;
struct OrgModel;
struct UserModel;
struct UserStatus;

namespace user {

class UserBatchProcessor;
class UserImageProcessor;
class UserNetwork;
class UserStorage;
struct ModifyUserParam;

// The user module's logic on its "contacts" queue: contacts.db kept in step with the
// server (labels and their contacts, cards, the organisation, customer applications'
// information, presences and consultations), queries answered from it, and every
// change reported through the delegate (none without one). Callbacks are called once
// on the queue; an empty one is skipped. Must be owned by a std::shared_ptr (made by
// create): answers and timers hold it weakly and do nothing once it is gone.
class VORQ_CORE_EXPORT UserProcessor : public IUserBatchListener, public std::enable_shared_from_this<UserProcessor>
{
public:
    static std::shared_ptr<UserProcessor> create(std::shared_ptr<SerialQueue> queue,
                                                 std::shared_ptr<CloudStorageService> cloud,
                                                 std::shared_ptr<UserNetwork> network,
                                                 std::shared_ptr<UserStorage> storage, DelegateLink delegate,
                                                 const UserTimings& timings = UserTimings());
    ~UserProcessor();

    UserProcessor(const UserProcessor&) = delete;
    UserProcessor& operator=(const UserProcessor&) = delete;

    // --- The agent ---------------------------------------------------------------------------
    void didChangeUser(const std::string& app, const std::string& pin, const std::string& folder);
    // After a login: pending pulls dropped, then the own card, the organisation, the
    // labels, the applications' information and the consulting tick.
    void authSucceed();
    void cleanCache(u64 time);
    void addImageListener(std::function<void(const UserModel& user)> listener);
    // The agent's own presence; while it is 6 everybody reads 6. Reports nothing.
    void didSwitchStatus(int status);
    void pullCurrentUser();
    // The stored own card to the delegate.
    void readCurrentUser();
    // flags: UserNetwork::ProfileField. A new avatar is the local file in user.avatar,
    // uploaded first; an avatar change without a file answers -1.
    void modifyUserInfo(int flags, const UserModel& user, ResultCallback callback);
    // A new merchant id asks for its applications' information.
    void refreshAppInfos(const std::string& venderId);
    std::string venderId() const;

    // --- Labels and contacts ---------------------------------------------------------------------
    bool allContacts(std::vector<ContactsTeam>& labels, std::map<std::string, std::vector<UserModel>>& users);
    void queryContacts(ContactsCallback callback);
    void queryContactsTeams(TeamsCallback callback);
    void addLabel(const std::string& name, LabelCallback callback);
    void renameLabel(const std::string& labelId, const std::string& name, RenameLabelCallback callback);
    void removeLabel(const std::string& labelId, RemoveLabelCallback callback);
    // An empty label id puts the contact in the last label.
    void setRoster(const std::string& labelId, const std::string& app, const std::string& pin,
                   RosterCallback callback);
    void removeRoster(const std::string& labelId, const std::string& app, const std::string& pin,
                      RosterCallback callback);
    void modifyNote(const std::string& app, const std::string& pin, const std::string& note, RosterCallback callback);

    // --- Cards --------------------------------------------------------------------------------------
    // The stored card, or the server's when forced, missing, nameless or older than an
    // hour. An empty app takes the pin as the appPin and never asks the server.
    void queryUserBase(const std::string& app, const std::string& pin, bool force, UserBaseCallback callback);
    // Queued for the batch pulls; the stored card (if any) answers at once.
    void pullUserInfo(const std::string& app, const std::string& pin, UserInfoCallback callback);

    // --- Organisation and stored customers ----------------------------------------------------------
    // The stored tree (groups, then members with their presence), then, when asked,
    // the server's, which replaces it.
    void queryOrgs(bool pullFromServer, bool excludeSelf, OrgsCallback callback);
    void pullOrgs();
    void allOrgUsers(OrgsCallback callback);
    void searchOrgUsers(const std::string& key, int limit, bool excludeSelf, OrgListCallback callback);
    // The groups matching the key (all for an empty key), then every member.
    void queryOrgGroups(const std::string& key, int limit, bool excludeSelf, OrgListCallback callback);
    void queryOrgGroups(OrgsCallback callback);
    // Users whose app ends with the text.
    void queryWaiterCustomers(const std::string& app, int limit, CustomersCallback callback);
    void searchWaiterCustomers(const std::string& app, const std::string& key, int limit,
                               CustomersCallback callback);

    // --- Presence and consultations -----------------------------------------------------------------
    // From the sessions: a newer activity of a consultation replaces an older one.
    void updateCustomerStatus(const std::vector<UserStatus>& statuses);
    // A consultation idle for ten minutes is expired (6) at the next tick.
    void startConsultingStatusTimer();
    void stopConsultingStatusTimer();
    void updateConsultingStatus();

    // --- Pushes ---------------------------------------------------------------------------------------
    void recvRosters(const std::string& labelId, u64 version, const std::vector<UserModel>& users);
    void recvLabelChanged(int kind, const ContactsTeam& label);
    // The kind when the store was written, else 0.
    int recvRosterChanged(int kind, const UserModel& user);
    void recvUserInfos(const std::vector<UserModel>& users);
    void recvStatusSubscribed(bool subscribed, const std::vector<UserStatus>& statuses);

    void usersPulled(const std::vector<UserModel>& users) override;
    void statusesReady(const std::vector<UserStatus>& statuses) override;

private:
    struct Private;

    UserProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> cloud,
                  std::shared_ptr<UserNetwork> network, std::shared_ptr<UserStorage> storage,
                  DelegateLink delegate, const UserTimings& timings);

    // Reports.
    void reportTeams();
    void reportContacts();
    // At once (stopping a pending delayed report), or once for every delayed request
    // within the report delay.
    void scheduleContactsReport(bool delayed);
    void notifyUserChanged(const std::string& app, const std::string& pin);
    int statusOf(const std::string& appPin);
    void avatarArrived(const std::shared_ptr<UserModel>& user);

    void pullRosterLabels();
    void processRosterLabels(int code, const std::vector<ContactsTeam>& labels);
    // A label edit the server accepted, stored in order, reported, then told.
    void storeLabelEdit(std::function<bool(UserStorage&)> edit, std::function<void()> told);
    // A contact's edit the server accepted, stored in order, reported (the contacts'
    // list only when asked, nothing when the edit clears changed), then told.
    using RosterEdit = std::function<bool(UserStorage&, bool& changed)>;
    void storeRosterEdit(const UserModel& user, bool reportContacts, RosterEdit edit, std::function<void()> told);
    void pullRosters();
    // Kept in order while another process holds the file; the observers, and then
    // `stored`, hear of a card once it is written.
    void saveCard(UserModel user, std::function<void()> stored = {});
    void saveCards(const std::vector<UserModel>& users);
    void processOrgs(int code, const std::vector<OrgModel>& orgs);
    void queryAppInfos();
    void processAppInfos(int code, const std::vector<AppInfoModel>& infos);
    void sendModifyUserInfo(const std::shared_ptr<ModifyUserParam>& param);
    void processModifyUserInfo(const std::shared_ptr<ModifyUserParam>& param);
    std::string excludedPin(bool excludeSelf) const;
    std::string ownAppPin() const;

    std::unique_ptr<Private> d;
};

} // namespace user
