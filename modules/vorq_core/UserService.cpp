#include "UserService.h"
#include "vorq_base/QtText.h"

#include "inner/ModelConverters.h"
#include "inner/ServiceHandle.h"
#include "inner/UserConverters.h"
#include "inner/UserServicePrivate.h"

#include "vorq_base/MainQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_business/user/UserModule.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionTypes.h"

#include <map>
#include <utility>

using vorq::qttext::utf8;

namespace {

// Values made on the "contacts" queue for a callback on the main thread: freed with
// the holder unless the call handed them over.
struct UserLists
{
    QVector<QTeamInfo*> teams;
    QVector<QUserInfo*> users;
    QMap<QString, QVector<QUserInfo*>> usersByTeam;
    QVector<QApplyRoster*> applies;
    QVector<QAdvisoryGroup*> groups;
    bool handed = false;

    ~UserLists()
    {
        if (handed)
            return;
        qDeleteAll(teams);
        qDeleteAll(users);
        for (const QVector<QUserInfo*>& list : usersByTeam)
            qDeleteAll(list);
        qDeleteAll(applies);
        qDeleteAll(groups);
    }
};

// Runs the call with the lists on the main thread; they are the callback's from then.
template <class Call> void handOver(std::shared_ptr<UserLists> lists, Call call)
{
    MainQueue::asyncDispatch([lists = std::move(lists), call = std::move(call)] {
        lists->handed = true;
        call(*lists);
    });
}

// The module's (code, message, ...) answers, on the main thread when the caller wants it.
template <class... Rest> std::function<void(int, std::string, Rest...)> postResult(UserService::ResultCallback callback)
{
    return [callback = std::move(callback)](int code, std::string message, Rest...) {
        if (callback)
            MainQueue::asyncDispatch(code, message, callback);
    };
}

void appendMember(const OrgModel& org, QVector<QUserInfo*>& users)
{
    if (auto user = orgToUserInfo(org))
        users.push_back(user.release());
}

void appendGroup(const OrgModel& org, QVector<QAdvisoryGroup*>& groups)
{
    if (auto group = orgToAdvisoryGroup(org))
        groups.push_back(group.release());
}

bool isOnline(int status)
{
    return status == 1 || status == 3;
}

} // namespace

UserService::UserService(std::shared_ptr<CoreContext> context)
    : d(std::make_shared<UserServicePrivate>(std::move(context)))
{
    d->init();
}

UserService::UserService(std::shared_ptr<UserServicePrivate> d)
    : d(std::move(d))
{
}

VORQ_MOVABLE_SERVICE_HANDLE_MEMBERS(UserService)

// --- Users and customers -----------------------------------------------------------------------

std::shared_ptr<QUserInfo> UserService::userCache(const QString& app, const QString& pin)
{
    return d ? d->userCache(utf8(app), utf8(pin)) : nullptr;
}

std::shared_ptr<QUserInfo> UserService::addUserObserver(const QString& app, const QString& pin,
                                                        QUserObserver* observer, bool useCache, bool forceRefresh,
                                                        bool* taken)
{
    if (taken)
        *taken = false;
    return d ? d->addUserObserver(utf8(app), utf8(pin), observer, useCache, forceRefresh, taken) : nullptr;
}

void UserService::removeUserObserver(const QString& app, const QString& pin, QUserObserver* observer)
{
    if (d)
        d->removeUserObserver(utf8(app), utf8(pin), observer);
}

void UserService::queryUserBase(const QString& app, const QString& pin, bool refresh, UserCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module || !callback)
        return;
    module->queryUserBase(utf8(app), utf8(pin), refresh,
                          [app, pin, callback = std::move(callback)](std::shared_ptr<UserModel> user) {
                              QUserInfo info;
                              if (!user || !userModelToUserInfo(*user, info)) {
                                  info.appPin = QString::fromStdString(
                                      TextUtils::mergeString(utf8(pin), utf8(app), ":"));
                                  info.app = app;
                                  info.pin = pin;
                                  info.showName = maskCustomerName(app, pin);
                              }
                              MainQueue::asyncDispatch([callback, info] { callback(info); });
                          });
}

void UserService::queryUserBase(const QString& app, const QString& pin, UserCallback callback)
{
    queryUserBase(app, pin, false, std::move(callback));
}

void UserService::queryCustomers(int limit, UsersCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module || !callback)
        return;
    module->queryWaiterCustomers("customer", limit,
                                 [callback = std::move(callback)](const std::vector<UserModel>& users) {
                                     auto lists = std::make_shared<UserLists>();
                                     userModelsToUserInfos(users, lists->users);
                                     handOver(lists, [callback](UserLists& l) { callback(l.users); });
                                 });
}

void UserService::searchCustomers(const QString& key, int limit, UsersCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module || !callback)
        return;
    module->searchWaiterCustomers("customer", utf8(key), limit,
                                  [callback = std::move(callback)](const std::vector<UserModel>& users) {
                                      auto lists = std::make_shared<UserLists>();
                                      userModelsToUserInfos(users, lists->users);
                                      handOver(lists, [callback](UserLists& l) { callback(l.users); });
                                  });
}

QString UserService::desensitizePin(const QString& app, const QString& pin)
{
    return maskCustomerName(app, pin);
}

bool UserService::canAddFriends(const QString& app)
{
    return !isEimCustomerApp(app);
}

void UserService::p2pJumpVerification(const std::string& app, const std::string& pin, const std::string& data,
                                      JumpCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module)
        return;
    module->p2pJumpVerification(app, pin, data, [callback = std::move(callback)](int code, std::string message) {
        if (callback)
            callback(code, message);
    });
}

// --- The agent -----------------------------------------------------------------------------------------

void UserService::addCurrentUserListener(CurrentUserListener listener)
{
    auto module = d ? d->module() : nullptr;
    if (!module || !listener)
        return;
    d->setCurrentUserListener(std::move(listener));
    module->pullCurrentUser();
}

void UserService::removeCurrentUserListener()
{
    if (d)
        d->setCurrentUserListener(nullptr);
}

void UserService::modifyUserInfo(int flags, const QUserInfo& user, ResultCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module)
        return;
    UserModel model;
    model.app = utf8(user.app);
    model.pin = utf8(user.pin);
    model.nickname = utf8(user.nickname);
    model.avatar = utf8(user.avatar);
    module->modifyUserInfo(flags, model, postResult<>(std::move(callback)));
}

// --- Contacts and labels -----------------------------------------------------------------------------

void UserService::queryContacts(ContactsCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module || !callback)
        return;
    module->queryContacts([callback = std::move(callback)](int, const std::vector<ContactsTeam>& teams,
                                                           const std::map<std::string, std::vector<UserModel>>& users) {
        auto lists = std::make_shared<UserLists>();
        teamsToTeamInfos(teams, lists->teams);
        teamUsersToInfoMap(users, lists->usersByTeam);
        handOver(lists, [callback](UserLists& l) { callback(l.teams, l.usersByTeam); });
    });
}

void UserService::queryContactsTeams(TeamsCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module || !callback)
        return;
    module->queryContactsTeams([callback = std::move(callback)](const std::vector<ContactsTeam>& teams) {
        auto lists = std::make_shared<UserLists>();
        teamsToTeamInfos(teams, lists->teams);
        handOver(lists, [callback](UserLists& l) { callback(l.teams); });
    });
}

void UserService::addLabel(const QString& name, ResultCallback callback)
{
    if (auto module = d ? d->module() : nullptr)
        module->addLabel(utf8(name), postResult<const ContactsTeam&>(std::move(callback)));
}

void UserService::renameLabel(const QString& labelId, const QString& name, ResultCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module || !callback)
        return;
    module->renameLabel(utf8(labelId), utf8(name),
                        postResult<const std::string&, const std::string&>(std::move(callback)));
}

void UserService::removeLabel(const QString& labelId, ResultCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module || !callback)
        return;
    module->removeLabel(utf8(labelId), postResult<const std::string&>(std::move(callback)));
}

void UserService::setRoster(const QString& labelId, const QString& app, const QString& pin,
                            ResultCallback callback)
{
    if (auto module = d ? d->module() : nullptr)
        module->setRoster(utf8(labelId), utf8(app), utf8(pin), postResult<const UserModel&>(std::move(callback)));
}

void UserService::removeRoster(const QString& labelId, const QString& app, const QString& pin,
                               ResultCallback callback)
{
    if (auto module = d ? d->module() : nullptr)
        module->removeRoster(utf8(labelId), utf8(app), utf8(pin),
                             postResult<const UserModel&>(std::move(callback)));
}

void UserService::modifyNote(const QString& app, const QString& pin, const QString& note, ResultCallback callback)
{
    if (auto module = d ? d->module() : nullptr)
        module->modifyNote(utf8(app), utf8(pin), utf8(note), postResult<const UserModel&>(std::move(callback)));
}

// --- Friend applications ---------------------------------------------------------------------------------

void UserService::queryApplyRosters(bool markRead, ApplyRostersCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module || !callback)
        return;
    module->queryApplyRosters(markRead, [callback = std::move(callback)](
                                            const std::vector<ApplyRosterModel>& applies, int unreadCount) {
        auto lists = std::make_shared<UserLists>();
        applyRostersToInfos(applies, lists->applies);
        handOver(lists, [callback, unreadCount](UserLists& l) { callback(l.applies, unreadCount); });
    });
}

void UserService::confirmApplyRoster(unsigned long long applyId, const QString& app, const QString& pin, int status,
                                     ResultCallback callback)
{
    if (auto module = d ? d->module() : nullptr)
        module->confirmApplyRoster(applyId, utf8(app), utf8(pin), status, postResult<>(std::move(callback)));
}

// --- Roster observers -------------------------------------------------------------------------------------

void UserService::addRosterObserver(QRosterListObserver* observer)
{
    auto module = d ? d->module() : nullptr;
    if (!module || !observer)
        return;
    // The first answers are computed on the queue before the registration, the report of
    // the unread count after it.
    if (observer->contactsChanged)
        queryContacts(observer->contactsChanged);
    if (observer->teamsChanged)
        queryContactsTeams(observer->teamsChanged);
    if (observer->applyRostersChanged)
        queryApplyRosters(true, observer->applyRostersChanged);
    std::weak_ptr<UserServicePrivate> weak = d;
    module->runOnQueue([weak, observer] {
        if (auto self = weak.lock())
            self->addRosterObserver(observer);
    });
    if (observer->unreadCountChanged)
        module->refreshUnreadCount();
}

void UserService::removeRosterObserver(QRosterListObserver* observer)
{
    auto module = d ? d->module() : nullptr;
    if (!module)
        return;
    std::weak_ptr<UserServicePrivate> weak = d;
    module->runOnQueue([weak, observer] {
        if (auto self = weak.lock())
            self->removeRosterObserver(observer);
    });
}

// --- Organisation ------------------------------------------------------------------------------------------

void UserService::allOrgUsers(OrgUsersCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module || !callback)
        return;
    module->allOrgUsers([callback = std::move(callback)](int code, const std::vector<OrgModel>& orgs) {
        auto lists = std::make_shared<UserLists>();
        for (const OrgModel& org : orgs)
            appendMember(org, lists->users);
        handOver(lists, [callback, code](UserLists& l) { callback(code, l.users); });
    });
}

void UserService::queryOrgs(bool refresh, bool excludeSelf, OrgsCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module || !callback)
        return;
    module->queryOrgs(refresh, excludeSelf, [callback = std::move(callback)](int, const std::vector<OrgModel>& orgs) {
        auto lists = std::make_shared<UserLists>();
        for (const OrgModel& org : orgs) {
            if (org.orgKind == 1) {
                appendGroup(org, lists->groups);
            } else if (org.orgKind == 10 && !org.orgPin.empty()) {
                appendMember(org, lists->usersByTeam[QString::fromStdString(org.parentID)]);
            }
        }
        handOver(lists, [callback](UserLists& l) { callback(l.groups, l.usersByTeam); });
    });
}

void UserService::queryOrgGroups(OrgGroupsCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module || !callback)
        return;
    module->queryOrgGroups([callback = std::move(callback)](int, const std::vector<OrgModel>& orgs) {
        auto lists = std::make_shared<UserLists>();
        for (const OrgModel& org : orgs) {
            if (org.orgKind == 1)
                appendGroup(org, lists->groups);
        }
        handOver(lists, [callback](UserLists& l) { callback(l.groups); });
    });
}

void UserService::queryOrgGroups(const QString& key, int limit, bool excludeSelf, OrgGroupsCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module || !callback)
        return;
    module->queryOrgGroups(utf8(key), limit, excludeSelf,
                           [callback = std::move(callback)](const std::vector<OrgModel>& orgs) {
                               // Members and online members by their group's orgPin.
                               std::map<std::string, std::pair<int, int>> counts;
                               auto lists = std::make_shared<UserLists>();
                               for (const OrgModel& org : orgs) {
                                   if (org.orgKind == 10 && !org.orgPin.empty()) {
                                       std::pair<int, int>& count = counts[org.parentID];
                                       ++count.first;
                                       count.second += isOnline(org.status) ? 1 : 0;
                                   } else if (org.orgKind == 1) {
                                       appendGroup(org, lists->groups);
                                   }
                               }
                               for (QAdvisoryGroup* group : lists->groups) {
                                   auto found = counts.find(utf8(group->orgPin));
                                   if (found == counts.end())
                                       continue;
                                   group->memberCount = found->second.first;
                                   group->onlineCount = found->second.second;
                               }
                               handOver(lists, [callback](UserLists& l) { callback(l.groups); });
                           });
}

void UserService::searchOrgUsers(const QString& key, int limit, bool excludeSelf, UsersCallback callback)
{
    auto module = d ? d->module() : nullptr;
    if (!module || !callback)
        return;
    module->searchOrgUsers(utf8(key), limit, excludeSelf,
                           [callback = std::move(callback)](const std::vector<OrgModel>& orgs) {
                               auto lists = std::make_shared<UserLists>();
                               for (const OrgModel& org : orgs) {
                                   if (org.orgKind == 10)
                                       appendMember(org, lists->users);
                               }
                               handOver(lists, [callback](UserLists& l) { callback(l.users); });
                           });
}
