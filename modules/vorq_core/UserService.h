#pragma once

#include "vorq_core/UserTypes.h"
#include "vorq_core_export.h"

#include <QMap>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <string>

class CoreContext;
class QAdvisoryGroup;
class QApplyRoster;
class QTeamInfo;
class UserServicePrivate;

// Users, customers, contacts and their labels, friend applications, the organisation
// and the agent's own card for the user interface. Called on the main thread; every
// operation returns at once and every callback, observer included, runs later on the
// main thread, once. Codes are the user module's (1 success). Observer records handed
// over belong to the service once registered; objects handed to a callback in
// containers of pointers belong to the callback. Copies share one private part; without
// a module nothing is done and no callback is called.
class VORQ_CORE_EXPORT UserService
{
public:
    using UserCallback = std::function<void(const QUserInfo& user)>;
    using UsersCallback = std::function<void(const QVector<QUserInfo*>& users)>;
    using ResultCallback = std::function<void(int code, const QString& message)>;
    using ContactsCallback =
        std::function<void(const QVector<QTeamInfo*>& teams, const QMap<QString, QVector<QUserInfo*>>& users)>;
    using TeamsCallback = std::function<void(const QVector<QTeamInfo*>& teams)>;
    using ApplyRostersCallback = std::function<void(const QVector<QApplyRoster*>& applies, int unreadCount)>;
    using CurrentUserListener = std::function<void(const QUserInfo& user, const QString& avatarUrl)>;
    using JumpCallback = std::function<void(int code, const std::string& message)>;
    using OrgUsersCallback = std::function<void(int code, const QVector<QUserInfo*>& users)>;
    // The groups, and their members by the group's orgPin.
    using OrgsCallback = std::function<void(const QVector<QAdvisoryGroup*>& groups,
                                            const QMap<QString, QVector<QUserInfo*>>& members)>;
    using OrgGroupsCallback = std::function<void(const QVector<QAdvisoryGroup*>& groups)>;

    explicit UserService(std::shared_ptr<CoreContext> context);
    // A facade over a private part that is already set up.
    explicit UserService(std::shared_ptr<UserServicePrivate> d);
    UserService(const UserService& other);
    UserService(UserService&& other) noexcept;
    UserService& operator=(const UserService& other);
    UserService& operator=(UserService&& other) noexcept;
    ~UserService();

    // --- Users and customers -----------------------------------------------------------------
    // The cached user when its name is known; otherwise null and the user asked for. An
    // entry is a snapshot: newer information comes as a new entry.
    std::shared_ptr<QUserInfo> userCache(const QString& app, const QString& pin);
    // Registers the observer for the user; one registered already, one for an empty app
    // or pin, or any while no user is logged in, is refused and stays the caller's:
    // `taken` tells which, since a null answer is also "not cached yet". With useCache a
    // known cached user is answered at once and asked for only when forceRefresh.
    std::shared_ptr<QUserInfo> addUserObserver(const QString& app, const QString& pin, QUserObserver* observer,
                                               bool useCache, bool forceRefresh, bool* taken = nullptr);
    // Frees the observer when it is registered for the user.
    void removeUserObserver(const QString& app, const QString& pin, QUserObserver* observer);
    // The stored card, or the server's when refreshed, missing, nameless or an hour old;
    // a user nobody knows comes with the asked app and pin and the pin as shown.
    void queryUserBase(const QString& app, const QString& pin, bool refresh, UserCallback callback);
    void queryUserBase(const QString& app, const QString& pin, UserCallback callback);
    // Stored customers, those of the last label first; a limit of 0 or less is none.
    void queryCustomers(int limit, UsersCallback callback);
    // Stored customers whose pin or names hold the key, the most recently seen first.
    void searchCustomers(const QString& key, int limit, UsersCallback callback);
    // The pin as customer lists show it.
    static QString desensitizePin(const QString& app, const QString& pin);
    // False for the enterprise-IM customers while their pins are masked.
    static bool canAddFriends(const QString& app);
    // Whether a jump into a chat with the account may go ahead (1 yes); data is a JSON
    // object text.
    void p2pJumpVerification(const std::string& app, const std::string& pin, const std::string& data,
                             JumpCallback callback);

    // --- The agent -------------------------------------------------------------------------------
    // Told the agent's card now and each time it is read again; replaces the listener
    // held. An empty listener changes nothing.
    void addCurrentUserListener(CurrentUserListener listener);
    void removeCurrentUserListener();
    // flags: 1 the nickname, 2 the avatar (user.avatar the local file to upload).
    void modifyUserInfo(int flags, const QUserInfo& user, ResultCallback callback);

    // --- Contacts and labels -------------------------------------------------------------------------
    void queryContacts(ContactsCallback callback);
    void queryContactsTeams(TeamsCallback callback);
    void addLabel(const QString& name, ResultCallback callback);
    void renameLabel(const QString& labelId, const QString& name, ResultCallback callback);
    void removeLabel(const QString& labelId, ResultCallback callback);
    // An empty label id puts the contact in the last label.
    void setRoster(const QString& labelId, const QString& app, const QString& pin, ResultCallback callback);
    void removeRoster(const QString& labelId, const QString& app, const QString& pin, ResultCallback callback);
    void modifyNote(const QString& app, const QString& pin, const QString& note, ResultCallback callback);

    // --- Friend applications -----------------------------------------------------------------------------
    // The stored applications newest first and the unread count; then, when asked, every
    // one marked read.
    void queryApplyRosters(bool markRead, ApplyRostersCallback callback);
    // status 2 accepts.
    void confirmApplyRoster(unsigned long long applyId, const QString& app, const QString& pin, int status,
                            ResultCallback callback);

    // --- Roster observers --------------------------------------------------------------------------
    // The new observer gets the stored contacts, labels and applications (marked read)
    // at once, then every change; the service owns it from then on.
    void addRosterObserver(QRosterListObserver* observer);
    void removeRosterObserver(QRosterListObserver* observer);

    // --- Organisation ------------------------------------------------------------------------------
    // Every stored colleague, whatever its kind; code 1, or -1 when the store could not
    // be read.
    void allOrgUsers(OrgUsersCallback callback);
    // The stored groups and their members; then, when refreshed, the server's tree is
    // stored (and not answered).
    void queryOrgs(bool refresh, bool excludeSelf, OrgsCallback callback);
    void queryOrgGroups(OrgGroupsCallback callback);
    // The groups whose name holds the key (every group for an empty key), each with its
    // member and online counts.
    void queryOrgGroups(const QString& key, int limit, bool excludeSelf, OrgGroupsCallback callback);
    void searchOrgUsers(const QString& key, int limit, bool excludeSelf, UsersCallback callback);

private:
    std::shared_ptr<UserServicePrivate> d;
};
