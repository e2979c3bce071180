#pragma once

#include "vorq_core/CoreConfig.h"
#include "vorq_base/Types.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core_export.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class BuryingPointService;
class ChatService;
class CloudStorageService;
class CoreDelegate;
class CoreNetwork;
class DataStorage;
class EmojiModule;
class EmojiService;
class GroupService;
class LoginService;
class MergeReminderLogic;
class NetworkService;
class PerformanceMonitor;
class PluginService;
class QCoreObserver;
class SearchLogic;
class SerialQueue;
class SessionService;
class SettingService;
class SharedStorage;
class TCPClient;
class UpgradeService;
class UserService;
class NoticeService;
class WaiterService;
struct LoginAccount;

namespace chat {
class ChatModule;
}
namespace group {
class GroupModule;
}
namespace login {
class LoginModule;
}
namespace session {
class SessionModule;
}
namespace user {
class UserModule;
}
namespace waiter {
class WaiterModule;
}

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
    // The settings' clean-up: the module's data older than the time (milliseconds).
    std::function<void(u64 before)> cleanCache;
};

// Switches of the workbench gray configuration that other modules follow.
enum class GraySwitch { OfflinePresence, LeaveMessage, FixedFloatWindow };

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
    // Stops the core queue (closing the stores there once its queued jobs have run),
    // the transfers, the modules and the merged reminders; returns once each of their
    // queues has ended, waiting for each at most the queues' quit wait (logged). Only
    // the first call does anything.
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

    // The TCP client (with the stored proxy) and the services of start-up; empty before.
    std::shared_ptr<TCPClient> tcpClient() const;
    std::shared_ptr<LoginService> loginService() const;
    // The login module, set by the login service when it makes it; the quit stops it
    // before the other modules.
    void setLoginModule(std::shared_ptr<login::LoginModule> module);
    std::shared_ptr<login::LoginModule> loginModule() const;
    std::shared_ptr<UserService> userService() const;
    // The user module, set by the user service when it makes it; the other services
    // reach it here.
    void setUserModule(std::shared_ptr<user::UserModule> module);
    std::shared_ptr<user::UserModule> userModule() const;
    std::shared_ptr<GroupService> groupService() const;
    // The group module, set by the group service when it makes it; the other services
    // reach it here.
    void setGroupModule(std::shared_ptr<group::GroupModule> module);
    std::shared_ptr<group::GroupModule> groupModule() const;
    std::shared_ptr<WaiterService> waiterService() const;
    // The waiter module, set by the waiter service when it makes it; the other modules
    // reach it here.
    void setWaiterModule(std::shared_ptr<waiter::WaiterModule> module);
    std::shared_ptr<waiter::WaiterModule> waiterModule() const;
    std::shared_ptr<ChatService> chatService() const;
    // The chat module, set by the chat service when it makes it; the other modules
    // reach it here.
    void setChatModule(std::shared_ptr<chat::ChatModule> module);
    std::shared_ptr<chat::ChatModule> chatModule() const;
    std::shared_ptr<SessionService> sessionService() const;
    // The session module, set by the session service when it makes it; the other
    // modules reach it here.
    void setSessionModule(std::shared_ptr<session::SessionModule> module);
    std::shared_ptr<session::SessionModule> sessionModule() const;
    std::shared_ptr<EmojiService> emojiService() const;
    // The emoji module, set by the emoji service when it makes it; the waiter and
    // settings services reach it here.
    void setEmojiModule(std::shared_ptr<EmojiModule> module);
    std::shared_ptr<EmojiModule> emojiModule() const;
    std::shared_ptr<PluginService> pluginService() const;
    std::shared_ptr<NetworkService> networkService() const;
    std::shared_ptr<CoreNetwork> coreNetwork() const;
    std::shared_ptr<SearchLogic> searchLogic() const;
    std::shared_ptr<SettingService> settingService() const;
    std::shared_ptr<UpgradeService> upgradeService() const;
    std::shared_ptr<NoticeService> noticeService() const;
    // Hears every module's database state (see databaseCallback).
    std::shared_ptr<PerformanceMonitor> performanceMonitor() const;
    // Made last at start-up; follows the user and the floating-window gray switch.
    std::shared_ptr<MergeReminderLogic> mergeReminderLogic() const;
    // Event tracking, made before the TCP client; the network layer's events reach it.
    std::shared_ptr<BuryingPointService> buryingPoint() const;
    // The client's public address as the public-address service answered it; "" before.
    std::string publicIP() const;

    // Proxy of the HTTP and TCP clients (types 0 none, 1 SOCKS5, 2 HTTP), stored in
    // the all-users store on the core queue and applied to both at once. The load
    // answers on the main thread. The password is kept protected and never logged.
    void configProxy(int type, const std::string& host, int port, const std::string& userName,
                     const std::string& password);
    void loadProxy(std::function<void(int, const std::string&, int, const std::string&, const std::string&)> callback);

    // Remote configuration: the configuration centre's value of a key (answered on
    // the core queue; -1 at once before start-up), and the workbench gray
    // configuration of the vender, stored for the user and applied.
    void getZuvoConfig(const std::string& configKey, std::function<void(int, const std::string&)> callback);
    void refreshWorkbenchGrayConfig(const std::string& venderId);
    // On the core queue: the user's stored gray configuration to the switches.
    void applyWorkbenchGrayConfig();
    bool offlinePresenceSync() const;
    bool showLeaveMsgFlag() const;
    bool addBlacklistGray() const;
    // The workbench configuration's switch of the customers' presence query.
    void setQueryCustomerImMotStat(bool on);
    bool queryCustomerImMotStat() const;
    // A module follows a switch: told each change (the floating window at every apply),
    // on the core queue.
    void onGraySwitch(GraySwitch which, std::function<void(bool)> apply);

    // A module joins the user change and the quit; a second call for a module
    // replaces its hooks.
    void attachModule(CoreModule module, CoreModuleHooks hooks);
    // Every module's hooks, in the module order.
    std::vector<CoreModuleHooks> moduleHooks() const;
    // A module starts its work after each successful authentication: its hook gets
    // the aid, on the "login" queue, and posts the work to its own queue. Hooks run in
    // the module order (user, group, session, chat, waiter, emoji, plug-in, notice);
    // a second call for a module replaces its hook.
    void onAuthSucceed(CoreModule module, std::function<void(const std::string& aid)> hook);
    // Called by the login service.
    void authSucceed(const std::string& aid);
    // Loads the user's settings on the core queue once the user's store is open.
    void setSettingsLoader(std::function<void(const std::string& userFolder)> loader);
    // Handed to the modules: every state a module reports reaches the performance
    // monitor.
    DatabaseCallback databaseCallback() const;

    // The core observer, owned here. Registering the one already held changes
    // nothing; another replaces (and frees) it; null frees it. Callers keep the
    // observer alive while they call it.
    void setCoreObserver(QCoreObserver* observer);
    std::shared_ptr<QCoreObserver> coreObserver() const;

    // Identity of the logged-in agent. Setters of texts ignore the text already kept.
    QUserInfo currentUser() const;
    // The agent's card as the user module last read it.
    void setCurrentUser(const QUserInfo& user);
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
    // All Users/Avatars/fileName, the folder made; "" for a name that is not one path
    // component (it never leaves the folder) and when the folder cannot be had.
    std::string avatarFilePath(const std::string& fileName) const;
    void saveUpgradeVersionInfo(const std::string& info);

    // On the caller's thread.
    std::string badgeName();
    void setBadgeName(const std::string& name);
    // The flag kept for that badge; -1 for another or none.
    int badgeWearFlag(const std::string& name);
    void saveBadgeWearFlag(const QString& name, int flag, bool notify);
    // True while the wear state of the current badge is unknown: the next badge
    // refresh asks the waiter module again. Set and cleared from any thread.
    std::atomic<bool> badgeRefreshPending{false};
    int guideVersion();
    void setGuideVersion(int version);
    int scaleValue();
    void getScaleValue(std::function<void(int)> callback);
    // Answers 2 when stored, -1 when not.
    void setScaleValue(int value, std::function<void(int)> callback);
    // The interface language last chosen on this machine (1 Chinese, 2 English, 0 none):
    // the login window shows in it before any account's settings are read.
    int startLanguage();
    void setStartLanguage(int language);
    // Answers 1 for on, 0 for off; on until first turned off.
    void multiAccountMerge(std::function<void(int)> callback);
    // 1 turns merging on, any other value off. Answers 1 when stored, -1 when not.
    void setMultiAccountMerge(int on, std::function<void(int)> callback);

private:
    // Start-up: event tracking and the core delegate, the public-address query and
    // initTCP.
    void startTransport(const std::shared_ptr<CoreContext>& self);
    // The TCP client with the stored proxy, and the network monitor.
    void initTCP();
    // Start-up, after the other services: the network service, then the core network
    // and the search.
    void startNetworkServices(const std::shared_ptr<CoreContext>& self);
    std::function<void(bool)> graySwitchHook(GraySwitch which) const;

    std::shared_ptr<DataStorage> m_dataStorage;
    std::shared_ptr<SharedStorage> m_sharedStorage;
    std::shared_ptr<SerialQueue> m_coreQueue;
    std::shared_ptr<CloudStorageService> m_cloudStorage;
    std::atomic<bool> m_started{false};
    // Set by the first quit; a second one finds nothing left to stop.
    std::atomic<bool> m_quit{false};
    // The gray switches; written on the core queue, read from any thread.
    std::atomic<bool> m_offlinePresenceSync{false};
    std::atomic<bool> m_showLeaveMsgFlag{true};
    std::atomic<bool> m_addBlacklistGray{false};
    std::atomic<bool> m_queryCustomerImMotStat{false};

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
    std::shared_ptr<BuryingPointService> m_buryingPoint;
    std::shared_ptr<CoreDelegate> m_coreDelegate;
    std::shared_ptr<TCPClient> m_tcpClient;
    std::shared_ptr<LoginService> m_loginService;
    std::shared_ptr<login::LoginModule> m_loginModule;
    std::shared_ptr<UserService> m_userService;
    std::shared_ptr<user::UserModule> m_userModule;
    std::shared_ptr<GroupService> m_groupService;
    std::shared_ptr<group::GroupModule> m_groupModule;
    std::shared_ptr<WaiterService> m_waiterService;
    std::shared_ptr<waiter::WaiterModule> m_waiterModule;
    std::shared_ptr<ChatService> m_chatService;
    std::shared_ptr<chat::ChatModule> m_chatModule;
    std::shared_ptr<SessionService> m_sessionService;
    std::shared_ptr<session::SessionModule> m_sessionModule;
    std::shared_ptr<EmojiService> m_emojiService;
    std::shared_ptr<EmojiModule> m_emojiModule;
    std::shared_ptr<PluginService> m_pluginService;
    std::vector<std::function<void(const std::string&)>> m_authHooks; // by CoreModule
    std::shared_ptr<NetworkService> m_networkService;
    std::shared_ptr<CoreNetwork> m_coreNetwork;
    std::shared_ptr<SearchLogic> m_searchLogic;
    std::shared_ptr<SettingService> m_settingService;
    std::shared_ptr<UpgradeService> m_upgradeService;
    std::shared_ptr<NoticeService> m_noticeService;
    std::shared_ptr<PerformanceMonitor> m_performanceMonitor;
    std::shared_ptr<MergeReminderLogic> m_mergeReminderLogic;
    std::string m_publicIP;
    std::function<void(bool)> m_grayHooks[3]; // by GraySwitch
};
