#pragma once

#include "vorq_core/CoreConfig.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core_export.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CloudStorageService;
class DataStorage;
class QCoreObserver;
class SerialQueue;
class SharedStorage;
struct LoginAccount;

// The business modules in their fixed order. A change of user tells them in this
// order (the login module, which reports the change, leaves changeUser empty), and
// the quit stops them in this order.
enum class CoreModule { Login, User, Group, Session, Chat, Waiter, Emoji, Plugin, Notice };

// What a module's service hands the context when it creates the module. Either
// member may be empty.
struct CoreModuleHooks
{
    using DatabaseCallback = std::function<void(int)>;
    // Application id, pin, registration flag, user folder, database callback; the
    // module switches on its own queue.
    std::function<void(const std::string&, const std::string&, bool, const std::string&, const DatabaseCallback&)>
        changeUser;
    std::function<void()> quit;
};

// The core's shared context: the configuration, the "core" queue, the core stores,
// the services and module hooks, and the logged-in agent's identity. Owned by
// VORQCore through a shared pointer; services and tasks hold references to it.
// Getters hand out copies taken under a lock; callable from any thread unless noted.
class VORQ_CORE_EXPORT CoreContext : public std::enable_shared_from_this<CoreContext>
{
public:
    using DatabaseCallback = CoreModuleHooks::DatabaseCallback;

    CoreContext();
    ~CoreContext();

    CoreContext(const CoreContext&) = delete;
    CoreContext& operator=(const CoreContext&) = delete;

    // Start-up in the fixed order, on the calling thread (the main thread). Only the
    // first call runs; later ones are logged and ignored.
    void initContext(const CoreConfig& config);
    // After a login: the agent, the per-user store (on the core queue), the transfers
    // and every module, on the caller's thread.
    void didChangeUser(const std::string& appId, const std::string& pin, bool flag, const std::string& userFolder);
    // Stops the core queue (closing the stores there), the transfers and the modules;
    // returns without waiting for them.
    void quitApp();

    // Runs the task on the "core" queue while this context lives; after the quit,
    // never.
    void dispatch(std::function<void()> task);
    // dataRoot/"All Users", made when missing; "" when it cannot be had.
    std::string allUserPath() const;

    CoreConfig coreConfig() const;
    std::shared_ptr<SerialQueue> coreQueue() const;
    std::shared_ptr<SharedStorage> sharedStorage() const;
    std::shared_ptr<DataStorage> dataStorage() const;
    // Made with the context; switched to each user and cancelled at the quit.
    std::shared_ptr<CloudStorageService> cloudStorage() const;

    // A module joins the user change and the quit; a second call for a module
    // replaces its hooks.
    void attachModule(CoreModule module, CoreModuleHooks hooks);
    // Loads the user's settings on the core queue once the user's store is open.
    void setSettingsLoader(std::function<void(const std::string& userFolder)> loader);
    // Handed to the modules: whatever state a module reports, the core queue records
    // that its database is in trouble.
    DatabaseCallback databaseCallback() const;

    // The core observer, owned here. Registering the one already held changes
    // nothing; another replaces (and frees) it; null frees it. Callers keep the
    // observer alive while they call it.
    void setCoreObserver(QCoreObserver* observer);
    std::shared_ptr<QCoreObserver> coreObserver() const;

    // Identity of the logged-in agent. Setters of texts ignore the text already kept.
    QUserInfo currentUser() const;
    std::string loginUserPath() const;
    bool isLogged() const;
    void setLogged(bool logged);
    std::string aid() const;
    void setAid(const std::string& aid);
    std::string token() const;
    void setToken(const std::string& token);
    std::string authDvc() const;
    void setAuthDvc(const std::string& authDvc);
    // "127.0.0.1" until the login service reports an address.
    std::string authUserIp() const;
    void setAuthUserIp(const std::string& ip);
    std::string venderId() const;
    void setVenderId(const std::string& venderId);
    int venderMode() const;
    void setVenderMode(int mode);
    int realType() const;
    void setRealType(int type);
    std::string waiterBadgePath() const;
    void setWaiterBadgePath(const std::string& path);

    // Remembered accounts and machine-wide settings over the all-users store. The
    // account operations run on the core queue: lastLoginUsers, removeLoginUser and
    // queryLoginAccount answer there, the others answer on the main thread. Callbacks
    // are called only when set.
    void lastLoginUsers(std::function<void(std::vector<LoginAccount>, int merge, std::string upgrade)> callback);
    // Writes every login column; the account's avatar copy stays.
    void saveLoginAccount(const LoginAccount& account);
    void removeLoginUser(const std::string& lowerPin, std::function<void(std::vector<LoginAccount>)> callback);
    // A default row carrying the name when none is stored.
    void queryLoginAccount(const std::string& lowerPin, std::function<void(LoginAccount)> callback);
    // -1 leaves a value unchanged; turning remember off forgets the password.
    // Answers 1 or -1; nothing at all for an empty name.
    void updateLoginAccount(const std::string& lowerPin, int autoLogin, int remember, int presence,
                            std::function<void(int)> callback);
    // Copies the avatar (the kept avatar path when avatarPath is empty) into the
    // "Avatars" folder, replacing an older copy of that name, and records its name.
    void updateLoginAccountAvatar(const std::string& lowerPin, const std::string& avatarPath);
    void setAvatarPath(const std::string& path);
    // All Users/Avatars/fileName, the folder made; "" when it cannot be had.
    std::string avatarFilePath(const std::string& fileName) const;
    void saveUpgradeVersionInfo(const std::string& info);

    // On the caller's thread.
    std::string badgeName();
    void setBadgeName(const std::string& name);
    // The flag kept for that badge; -1 for another or none.
    int badgeWearFlag(const std::string& name);
    void saveBadgeWearFlag(const QString& name, int flag);
    int guideVersion();
    void setGuideVersion(int version);
    int scaleValue();
    void getScaleValue(std::function<void(int)> callback);
    // Answers 2 when stored, -1 when not.
    void setScaleValue(int value, std::function<void(int)> callback);
    // Answers 1 for on, 0 for off; on until first turned off.
    void multiAccountMerge(std::function<void(int)> callback);
    // 1 turns merging on, any other value off. Answers 1 when stored, -1 when not.
    void setMultiAccountMerge(int on, std::function<void(int)> callback);

private:
    std::vector<CoreModuleHooks> moduleHooks() const;

    std::shared_ptr<DataStorage> m_dataStorage;
    std::shared_ptr<SharedStorage> m_sharedStorage;
    std::shared_ptr<SerialQueue> m_coreQueue;
    std::shared_ptr<CloudStorageService> m_cloudStorage;
    std::atomic<bool> m_started{false};

    mutable std::mutex m_mutex; // guards every member below
    CoreConfig m_config;
    QUserInfo m_currentUser;
    std::string m_loginUserPath;
    bool m_logged = false;
    std::string m_aid;
    std::string m_token;
    std::string m_authDvc;
    std::string m_authUserIp;
    std::string m_venderId;
    int m_venderMode = 0;
    int m_realType = 0;
    std::string m_badgeName;
    std::string m_waiterBadgePath;
    std::string m_avatarPath;
    std::shared_ptr<QCoreObserver> m_coreObserver;
    DatabaseCallback m_databaseCallback;
    std::vector<CoreModuleHooks> m_modules;
    std::function<void(const std::string&)> m_settingsLoader;
};
