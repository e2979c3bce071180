#include "UserServicePrivate.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/QtText.h"

#include "CoreContext.h"
#include "ModelConverters.h"
#include "UserConverters.h"

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/group/GroupModule.h"
#include "vorq_business/login/LoginModule.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_business/user/UserModule.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionTypes.h"

#include <algorithm>

using vorq::qttext::qs;

namespace {

// A pin as log lines show it: first and last character only.
std::string pinForLog(const std::string& pin)
{
    const QString whole = qs(pin);
    if (whole.size() <= 2)
        return whole.isEmpty() ? std::string() : whole.left(1).toStdString() + "***";
    return (whole.left(1) + QStringLiteral("***") + whole.right(1)).toStdString();
}

QUserInfo userInfoOf(const UserModel& user, int status, const std::string& appIconPath)
{
    QUserInfo info;
    userModelToUserInfo(user, info);
    info.status = status;
    info.appIcon = qs(appIconPath);
    return info;
}

} // namespace

UserServicePrivate::UserServicePrivate(std::shared_ptr<CoreContext> context)
    : m_context(std::move(context))
{
}

UserServicePrivate::~UserServicePrivate()
{
    // The module calls this object from its queue: once didQuit returns it never will.
    if (m_module)
        m_module->didQuit();
    for (QUserObserver* observer : m_registered)
        delete observer;
    for (QRosterListObserver* observer : m_rosterObservers)
        delete observer;
}

void UserServicePrivate::init(UserTimings timings)
{
    auto context = m_context.lock();
    if (!context || m_module)
        return;
    if (context->coreConfig().userRequestTimeoutSec > 0)
        timings.requestTimeoutSec = context->coreConfig().userRequestTimeoutSec;
    m_module = std::make_shared<user::UserModule>(context->tcpClient(), context->cloudStorage(), this, timings);
    context->setUserModule(m_module);
    std::weak_ptr<user::UserModule> weakModule = m_module;
    CoreModuleHooks hooks;
    hooks.changeUser = [weakModule](const std::string& appId, const std::string& pin, bool loggedIn,
                                    const std::string& folder, const CoreModuleHooks::DatabaseCallback&) {
        // A login set the corrected clock to the server's time just before.
        if (auto module = weakModule.lock())
            module->didChangeUser(appId, pin, loggedIn ? TimeCorrector::currentTimestamp() : 0, folder);
    };
    hooks.quit = [weakModule] {
        if (auto module = weakModule.lock())
            module->didQuit();
    };
    hooks.cleanCache = [weakModule](u64 before) {
        if (auto module = weakModule.lock())
            module->cleanCache(before);
    };
    context->attachModule(CoreModule::User, std::move(hooks));
    context->onAuthSucceed(CoreModule::User, [weakModule](const std::string&) {
        if (auto module = weakModule.lock())
            module->authSucceed();
    });
}

// --- Cache and user observers ----------------------------------------------------------------

std::shared_ptr<QUserInfo> UserServicePrivate::addUserCache(const std::string& app, const std::string& pin)
{
    const std::string key = TextUtils::mergeString(pin, app, ":");
    if (key.empty()) {
        LOG_WARN("user app or pin invalid, " << LogMask::text(app) << ", " << pinForLog(pin));
        return nullptr;
    }
    const QString wanted = qs(key);
    auto found = std::find_if(m_userCaches.begin(), m_userCaches.end(),
                              [&wanted](const std::shared_ptr<QUserInfo>& entry) { return entry->appPin == wanted; });
    std::shared_ptr<QUserInfo> entry;
    if (found != m_userCaches.end()) {
        entry = *found;
        m_userCaches.erase(found);
    } else {
        entry = std::make_shared<QUserInfo>();
        entry->appPin = wanted;
        entry->app = qs(app);
        entry->pin = qs(pin);
    }
    m_userCaches.insert(m_userCaches.begin(), entry);
    if (m_userCaches.size() > kCacheLimit)
        m_userCaches.pop_back();
    return entry->showName.isEmpty() ? nullptr : entry;
}

void UserServicePrivate::replaceUserCache(const QUserInfo& user)
{
    for (std::shared_ptr<QUserInfo>& entry : m_userCaches) {
        if (entry->appPin == user.appPin) {
            entry = std::make_shared<QUserInfo>(user);
            return;
        }
    }
}

std::shared_ptr<QUserInfo> UserServicePrivate::userCache(const std::string& app, const std::string& pin)
{
    if (!m_module || pin.empty()) {
        LOG_WARN("user cache asked without a module or a pin, " << pinForLog(pin));
        return nullptr;
    }
    std::shared_ptr<QUserInfo> found;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        found = addUserCache(app, pin);
    }
    if (!found)
        pullUserBase(app, pin, nullptr, true);
    return found;
}

std::shared_ptr<QUserInfo> UserServicePrivate::addUserObserver(const std::string& app, const std::string& pin,
                                                               QUserObserver* observer, bool useCache,
                                                               bool forceRefresh, bool* taken)
{
    if (taken)
        *taken = false;
    const std::string key = TextUtils::mergeString(pin, app, ":");
    if (!m_module || key.empty() || !observer) {
        LOG_WARN("user observer refused, it stays the caller's, " << pinForLog(pin));
        return nullptr;
    }
    const UserCallback callback = observer->userInfoChanged;
    std::shared_ptr<QUserInfo> found;
    u64 token = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_registered.insert(observer).second) {
            LOG_WARN("user observer registered already, " << pinForLog(pin));
            return nullptr;
        }
        token = ++m_lastToken;
        m_userObservers[key].push_back(Registration{observer, token});
        if (taken)
            *taken = true;
        if (useCache)
            found = addUserCache(app, pin);
    }
    if (!found || forceRefresh) {
        // The answer reaches the observer only while this registration stands.
        std::weak_ptr<UserServicePrivate> weak = weak_from_this();
        UserCallback guarded;
        if (callback) {
            guarded = [weak, key, token, callback](const QUserInfo& user) {
                auto self = weak.lock();
                if (self && self->isRegistered(key, token))
                    callback(user);
            };
        }
        pullUserBase(app, pin, std::move(guarded), useCache);
    }
    return found;
}

bool UserServicePrivate::isRegistered(const std::string& key, u64 token) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_userObservers.find(key);
    return found != m_userObservers.end() &&
           std::any_of(found->second.begin(), found->second.end(),
                       [token](const Registration& r) { return r.token == token; });
}

void UserServicePrivate::removeUserObserver(const std::string& app, const std::string& pin,
                                            QUserObserver* observer)
{
    if (!m_module || app.empty() || pin.empty() || !observer)
        return;
    const std::string key = TextUtils::mergeString(pin, app, ":");
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_userObservers.find(key);
        if (found == m_userObservers.end())
            return;
        std::vector<Registration>& list = found->second;
        auto entry = std::find_if(list.begin(), list.end(),
                                  [observer](const Registration& r) { return r.observer == observer; });
        if (entry == list.end())
            return;
        list.erase(entry);
        if (list.empty())
            m_userObservers.erase(found);
        m_registered.erase(observer);
    }
    // Unlisted first: nothing reads it any more, and its callback's captures may run
    // anything while they go.
    delete observer;
}

void UserServicePrivate::pullUserBase(const std::string& app, const std::string& pin, UserCallback callback,
                                      bool useCache)
{
    if (app.empty() || pin.empty() || !m_module)
        return;
    std::weak_ptr<UserServicePrivate> weak = weak_from_this();
    m_module->pullUserInfo(app, pin,
                           [weak, callback = std::move(callback), useCache](const UserModel& user, int status,
                                                                            const std::string& appIconPath) {
                               const QUserInfo info = userInfoOf(user, status, appIconPath);
                               if (useCache) {
                                   if (auto self = weak.lock()) {
                                       std::lock_guard<std::mutex> lock(self->m_mutex);
                                       self->replaceUserCache(info);
                                   }
                               }
                               if (callback)
                                   MainQueue::asyncDispatch([callback, info] { callback(info); });
                           });
}

void UserServicePrivate::notifyUserObservers(const std::string& key, const QUserInfo& user)
{
    std::vector<UserCallback> callbacks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_userObservers.find(key);
        if (found == m_userObservers.end())
            return;
        for (const Registration& r : found->second) {
            if (r.observer && r.observer->userInfoChanged)
                callbacks.push_back(r.observer->userInfoChanged);
        }
    }
    for (const UserCallback& callback : callbacks)
        callback(user);
}

bool UserServicePrivate::hasUserObserver(const std::string& appPin)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_userObservers.count(appPin))
        return true;
    const QString wanted = qs(appPin);
    return std::any_of(m_userCaches.begin(), m_userCaches.end(),
                       [&wanted](const std::shared_ptr<QUserInfo>& entry) { return entry->appPin == wanted; });
}

void UserServicePrivate::userInfoChanged(const UserModel& user, int status, const std::string& appIconPath)
{
    const QUserInfo info = userInfoOf(user, status, appIconPath);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        replaceUserCache(info);
    }
    std::weak_ptr<UserServicePrivate> weak = weak_from_this();
    const std::string key = user.appPin;
    MainQueue::asyncDispatch([weak, key, info] {
        if (auto self = weak.lock())
            self->notifyUserObservers(key, info);
    });
}

void UserServicePrivate::userKeyChanged(const std::string& appId, const std::string& appIconPath)
{
    const QString app = qs(appId);
    const QString icon = qs(appIconPath);
    // The new entries are made outside the lock; an entry replaced meanwhile keeps its
    // newer value.
    std::vector<std::shared_ptr<QUserInfo>> entries;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        entries = m_userCaches;
    }
    std::vector<std::pair<std::shared_ptr<QUserInfo>, std::shared_ptr<QUserInfo>>> changed;
    for (const std::shared_ptr<QUserInfo>& entry : entries) {
        if (entry->app != app)
            continue;
        auto replacement = std::make_shared<QUserInfo>(*entry);
        replacement->appIcon = icon;
        changed.emplace_back(entry, std::move(replacement));
    }
    if (changed.empty())
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::shared_ptr<QUserInfo>& slot : m_userCaches) {
        for (const auto& change : changed) {
            if (slot == change.first) {
                slot = change.second;
                break;
            }
        }
    }
}

// --- Roster observers -----------------------------------------------------------------------

void UserServicePrivate::addRosterObserver(QRosterListObserver* observer)
{
    if (!m_module || !observer ||
        std::find(m_rosterObservers.begin(), m_rosterObservers.end(), observer) != m_rosterObservers.end())
        return;
    m_rosterObservers.push_back(observer);
}

void UserServicePrivate::removeRosterObserver(QRosterListObserver* observer)
{
    if (!m_module || !observer)
        return;
    auto found = std::find(m_rosterObservers.begin(), m_rosterObservers.end(), observer);
    if (found == m_rosterObservers.end())
        return;
    m_rosterObservers.erase(found);
    delete observer;
}

template <class Member>
std::vector<Member> UserServicePrivate::rosterCallbacks(Member QRosterListObserver::*member) const
{
    std::vector<Member> callbacks;
    for (const QRosterListObserver* observer : m_rosterObservers) {
        if (observer && observer->*member)
            callbacks.push_back(observer->*member);
    }
    return callbacks;
}

void UserServicePrivate::usersChanged(const std::vector<ContactsTeam>& teams)
{
    auto callbacks = rosterCallbacks(&QRosterListObserver::teamsChanged);
    if (callbacks.empty())
        return;
    // Each receiver gets objects of its own, made on the main thread.
    MainQueue::asyncDispatch([callbacks = std::move(callbacks), teams] {
        for (const auto& callback : callbacks) {
            QVector<QTeamInfo*> infos;
            teamsToTeamInfos(teams, infos);
            callback(infos);
        }
    });
}

void UserServicePrivate::teamUsersChanged(const std::vector<ContactsTeam>& teams,
                                          const std::map<std::string, std::vector<UserModel>>& users)
{
    auto callbacks = rosterCallbacks(&QRosterListObserver::contactsChanged);
    if (callbacks.empty())
        return;
    MainQueue::asyncDispatch([callbacks = std::move(callbacks), teams, users] {
        for (const auto& callback : callbacks) {
            QVector<QTeamInfo*> teamInfos;
            teamsToTeamInfos(teams, teamInfos);
            QMap<QString, QVector<QUserInfo*>> userInfos;
            teamUsersToInfoMap(users, userInfos);
            callback(teamInfos, userInfos);
        }
    });
}

bool UserServicePrivate::hasRosterObserver()
{
    return !rosterCallbacks(&QRosterListObserver::applyRostersChanged).empty();
}

void UserServicePrivate::applyRostersChanged(const std::vector<ApplyRosterModel>& applies, int unreadCount)
{
    auto callbacks = rosterCallbacks(&QRosterListObserver::applyRostersChanged);
    if (callbacks.empty())
        return;
    MainQueue::asyncDispatch([callbacks = std::move(callbacks), applies, unreadCount] {
        for (const auto& callback : callbacks) {
            QVector<QApplyRoster*> infos;
            applyRostersToInfos(applies, infos);
            callback(infos, unreadCount);
        }
    });
}

void UserServicePrivate::applyUnreadCountChanged(int unreadCount)
{
    auto callbacks = rosterCallbacks(&QRosterListObserver::unreadCountChanged);
    if (callbacks.empty())
        return;
    MainQueue::asyncDispatch([callbacks = std::move(callbacks), unreadCount] {
        for (const auto& callback : callbacks)
            callback(unreadCount);
    });
}

// --- The agent ------------------------------------------------------------------------------------

void UserServicePrivate::setCurrentUserListener(CurrentUserListener listener)
{
    std::lock_guard<std::mutex> lock(m_currentMutex);
    m_currentUserListener = std::move(listener);
}

void UserServicePrivate::currentUserChanged(const UserModel& user, const std::string& avatarUrl)
{
    auto context = m_context.lock();
    if (!context)
        return;
    context->updateLoginAccountAvatar(TextUtils::tolower(user.pin), user.avatar);
    if (auto group = context->groupModule())
        group->refreshCurrentUser(user.app, user.pin, user.nickname);
    QUserInfo info;
    userModelToUserInfo(user, info);
    bool listening = false;
    {
        std::lock_guard<std::mutex> lock(m_currentMutex);
        context->setCurrentUser(info);
        listening = bool(m_currentUserListener);
    }
    if (!listening)
        return;
    std::weak_ptr<UserServicePrivate> weak = weak_from_this();
    MainQueue::asyncDispatch([weak, info, url = qs(avatarUrl)] {
        auto self = weak.lock();
        if (!self)
            return;
        CurrentUserListener listener;
        {
            std::lock_guard<std::mutex> lock(self->m_currentMutex);
            listener = self->m_currentUserListener;
        }
        if (listener)
            listener(info, url);
    });
}

void UserServicePrivate::loginStateSwitching(int status)
{
    auto context = m_context.lock();
    if (auto login = context ? context->loginModule() : nullptr)
        login->loginStateSwitching(status);
}
