#pragma once

#include "vorq_core/CoreConfig.h"
#include "vorq_core/MergeReminderTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core_export.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

class BuryingPointService;
class ChatService;
class CloudStorageService;
class CoreContext;
class EmojiService;
class GroupService;
class LoginService;
class PerformanceMonitor;
class PluginService;
class SessionService;
class SettingService;
class UpgradeService;
class NoticeService;
class NetworkService;
class UserService;
class WaiterService;
class QCoreObserver;
class QSearchObserver;
class QSessionInfo;

// The core's process-wide entry object: start-up, the services, the logged-in agent's
// identity and the machine-wide settings. Copies share one context. Callable from
// any thread unless noted; getters answer copies.
class VORQ_CORE_EXPORT VORQCore
{
public:
    // The one object, made on the first call (thread-safe).
    static std::shared_ptr<VORQCore> shareInstance();

    VORQCore();
    VORQCore(const VORQCore& other);
    VORQCore(VORQCore&& other) noexcept;
    VORQCore& operator=(const VORQCore& other);
    VORQCore& operator=(VORQCore&& other) noexcept;
    ~VORQCore();

    // On the main thread, once; a second call does nothing.
    void initCore(const CoreConfig& config);
    // On the main thread: stops the core queue, the stores, the transfers and the
    // modules; returns once their threads have left the core's work (each queue
    // waited for at most ConcurrentQueue's quit wait, 10 s, logged when it is spent).
    void quitApp();

    // Made with the core object (before initCore).
    std::shared_ptr<CloudStorageService> cloudStorage() const;
    // The agent's login; empty before initCore.
    std::shared_ptr<LoginService> loginService() const;
    // Users, contacts and the organisation; empty before initCore.
    std::shared_ptr<UserService> userService() const;
    // The chat; empty before initCore.
    std::shared_ptr<ChatService> chatService() const;
    // The groups; empty before initCore.
    std::shared_ptr<GroupService> groupService() const;
    // The session list; empty before initCore.
    std::shared_ptr<SessionService> sessionService() const;
    // The agent's own workbench data; empty before initCore.
    std::shared_ptr<WaiterService> waiterService() const;
    // The emoji panel; empty before initCore.
    std::shared_ptr<EmojiService> emojiService() const;
    // Plug-ins, the left bar, web packages and outside links; empty before initCore.
    std::shared_ptr<PluginService> pluginService() const;
    // Raw packets and pushes for web pages; empty before initCore.
    std::shared_ptr<NetworkService> networkService() const;
    // The auxiliary services; empty before initCore.
    std::shared_ptr<SettingService> settingService() const;
    std::shared_ptr<UpgradeService> upgradeService() const;
    std::shared_ptr<NoticeService> noticeService() const;
    std::shared_ptr<BuryingPointService> buryingPoint() const;
    std::shared_ptr<PerformanceMonitor> performanceMonitor() const;

    // The context's copy, completed at start-up (device id, all-users folder).
    CoreConfig getCoreConfig() const;
    QUserInfo currentUser() const;
    bool isLogged() const;
    std::string getToken() const;
    std::string getAid() const;
    std::string getAuthDvc() const;
    // "127.0.0.1" until the login service reports an address.
    std::string getAuthUserIp() const;
    std::string getVenderId() const;
    int getVenderMode() const;
    int getRealType() const;
    // The logged-in user's data folder; "" before the first login.
    std::string loginUserPath() const;

    QString badgeName() const;
    void setBadgeName(const QString& name);
    // The flag kept for that badge; -1 for another badge or none.
    int badgeWearFlag(const QString& name) const;
    // Refresh: the waiter module reloads the badge it shows (a choice the agent made).
    void saveBadgeWearFlag(const QString& name, int flag, bool refresh);
    // The waiter module reloads the badge while the wear state of the shown one is unknown.
    void refreshBadge();
    int getGuideVersion() const;
    void setGuideVersion(int version);
    // The avatar copy of a remembered account; "" when it cannot be had.
    std::string getUserAvatarPath(const std::string& fileName) const;
    // The agent's badge image, kept in memory only.
    void setWaiterBadge(const std::string& path);
    std::string waiterBadgePath() const;
    // The core takes the record over (see CoreContext::setCoreObserver).
    void addCoreObserver(QCoreObserver* observer);

    // Proxy of the HTTP and TCP clients: 0 none, 1 SOCKS5, 2 HTTP. Stored for every
    // account of the computer (the password protected) and applied at once; the load
    // answers on the main thread.
    void configProxy(int type, const std::string& host, int port, const std::string& userName,
                     const std::string& password);
    void loadProxy(std::function<void(int type, const std::string& host, int port, const std::string& userName,
                                      const std::string& password)> callback);

    // The global search and the user's keyword history (see SearchLogic); nothing
    // before initCore. The search takes the observer over (deleted before initCore) and
    // answers the registration's id, which removes it; 0 when none was registered.
    void search(int kind, const std::string& keyword);
    void preciseSearch(const std::string& keyword);
    int addSearchObserver(QSearchObserver* observer);
    void removeSearchObserver(int registration);
    void addSearchKey(const std::string& keyword);
    void allSearchKey(std::function<void(const QVector<QString>& keys)> callback);
    void clearSearchKey();

    // Merged reminders of the account processes (see MergeReminderLogic); nothing
    // before initCore. The logic takes the observer over (freed when there is none).
    void addCurrentAccount(const std::string& className, const std::string& title);
    void quitCurrentAccount();
    void addObserver(QMergeReminderObserver* observer);
    void removeObserver(QMergeReminderObserver* observer);
    void receivedNewMessage(const QSessionInfo& session, const std::string& text);
    void deleteMergeReminder(const QMergeReminder& reminder);
    void queryMergeReminder(u64 mrID, std::function<void(const QMergeReminder&)> callback);
    void queryReminderAccount(const QString& appID, const QString& pin,
                              std::function<void(const MRAccountInfo&)> callback);
    void refreshMergeReminders();
    void remindDialogClosed();
    void removeMergeReminderSessions();
    void sessionRead(int sessionType, const std::string& sessionID);
    void sessionReply(int sessionType, const std::string& sessionID);
    void switchReminderAccount(const MRAccountInfo& account);
    bool supportMergeReminder() const;

    // The configuration centre's value of a key: (1, value) or (-1, ""), answered on
    // the core queue (at once when it cannot be asked).
    void getZuvoConfig(const QString& configKey, std::function<void(int code, const QString& value)> callback);
    // Whether the switch of a configuration value is on for the id: master switch,
    // black list, white list, then the gray percentage.
    static bool isZuvoSwitchOn(const QString& value, const QString& switchKey, const QString& id);
    // The gray switch of offline presence synchronisation.
    bool offlineSyncGray() const;
    // Whether the agent may put customers on the blacklist: by the shop's mall type, 33 the
    // settings switch, 22 and 44 the gray switch, any other type never.
    bool addBlackListEnaable() const;

    // Usage events; each needs an event id, and none needs the core object.
    static void cvPoint(const std::string& eventId, const std::string& params, const std::string& page);
    static void epPoint(const std::string& eventId, const std::string& label, const std::string& page);
    static void clickBuryingPoint(const std::string& eventId);
    // A click in a session: the parameters are {"sid": sid}; nothing without a sid.
    static void clickBuryingPoint(const std::string& eventId, const QString& sid);

private:
    std::shared_ptr<CoreContext> m_context;
};

// What one of the getters above answers for the process's core object, or the empty
// value once there is none (it goes at process exit, where a late callback may still
// ask): `fromCore<&VORQCore::waiterService>()`, `fromCore<&VORQCore::currentUser>()`.
template <auto getter>
auto fromCore()
{
    using Value = std::decay_t<decltype((std::declval<const VORQCore&>().*getter)())>;
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    return core ? ((*core).*getter)() : Value();
}
