#pragma once

#include "vorq_business/user/IUserDelegate.h"
#include "vorq_business/user/UserTimings.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core_export.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class CoreContext;
class QRosterListObserver;
class QUserObserver;

namespace user {
class UserModule;
}

// The user service's private part: makes and owns the user module and is its delegate;
// keeps the cache of recently used users and the user observers (under one lock, shared
// by the main thread and the "contacts" queue), the roster observers (on the "contacts"
// queue only) and the current-user listener, and carries every report to the main
// thread. Holds the context weakly (the context owns the service). Texts are UTF-8.
class VORQ_CORE_EXPORT UserServicePrivate : public IUserDelegate,
                                            public std::enable_shared_from_this<UserServicePrivate>
{
public:
    using UserCallback = std::function<void(const QUserInfo& user)>;
    using CurrentUserListener = std::function<void(const QUserInfo& user, const QString& avatarUrl)>;

    // At most this many users stay cached.
    static constexpr std::size_t kCacheLimit = 49;

    explicit UserServicePrivate(std::shared_ptr<CoreContext> context);
    // Stops the module (nothing queued reaches this object afterwards) and frees the
    // observers still held.
    ~UserServicePrivate() override;
    UserServicePrivate(const UserServicePrivate&) = delete;
    UserServicePrivate& operator=(const UserServicePrivate&) = delete;

    // Makes the module, keeps it in the context and joins the core's user change, quit
    // and authentication; once.
    void init(UserTimings timings = UserTimings());

    std::shared_ptr<CoreContext> context() const { return m_context.lock(); }
    std::shared_ptr<user::UserModule> module() const { return m_module; }

    // --- Cache and user observers (main thread) --------------------------------------------
    // The cached user when its name is known, else null and the user asked for. An entry
    // is a snapshot: newer information comes as a new entry.
    std::shared_ptr<QUserInfo> userCache(const std::string& app, const std::string& pin);
    // Registers the observer under the user's key; one registered already, or one for an
    // empty app or pin, is refused and stays the caller's (`taken` stays false). With
    // useCache a known cached user is answered at once and not asked for unless forceRefresh.
    std::shared_ptr<QUserInfo> addUserObserver(const std::string& app, const std::string& pin,
                                               QUserObserver* observer, bool useCache, bool forceRefresh,
                                               bool* taken = nullptr);
    // Frees the observer when it is registered for the user.
    void removeUserObserver(const std::string& app, const std::string& pin, QUserObserver* observer);
    // The stored user to the callback on the main thread (nothing when none is stored);
    // with useCache the cache entry too.
    void pullUserBase(const std::string& app, const std::string& pin, UserCallback callback, bool useCache);
    // Main thread: every observer of the key, in registration order, outside the lock.
    void notifyUserObservers(const std::string& key, const QUserInfo& user);

    // --- Roster observers ("contacts" queue) --------------------------------------------------
    void addRosterObserver(QRosterListObserver* observer);
    // Frees the observer when it is registered.
    void removeRosterObserver(QRosterListObserver* observer);

    // --- The agent -----------------------------------------------------------------------------
    // Replaces the listener; an empty one only removes it.
    void setCurrentUserListener(CurrentUserListener listener);

    // --- IUserDelegate ("contacts" queue) ---------------------------------------------------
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

private:
    struct Registration
    {
        QUserObserver* observer;
        u64 token;
    };

    // With m_mutex held: the user's entry moved to the front (made when missing, the
    // least recently used one dropped beyond the limit); the entry when its name is
    // known, else null.
    std::shared_ptr<QUserInfo> addUserCache(const std::string& app, const std::string& pin);
    // With m_mutex held: the entry of the user, where it is, becomes a new one.
    void replaceUserCache(const QUserInfo& user);
    bool isRegistered(const std::string& key, u64 token) const;
    // The roster observers' members that are set, taken on the queue.
    template <class Member> std::vector<Member> rosterCallbacks(Member QRosterListObserver::*member) const;

    std::weak_ptr<CoreContext> m_context;
    std::shared_ptr<user::UserModule> m_module;

    mutable std::mutex m_mutex; // guards the cache and the user observers
    std::vector<std::shared_ptr<QUserInfo>> m_userCaches; // most recently used first
    std::map<std::string, std::vector<Registration>> m_userObservers; // owned, by user key
    std::set<QUserObserver*> m_registered;
    u64 m_lastToken = 0;

    std::mutex m_currentMutex; // guards the listener and orders the current user's writes
    CurrentUserListener m_currentUserListener;

    std::vector<QRosterListObserver*> m_rosterObservers; // owned; "contacts" queue only
};
