#include "CoreContext.h"

#include "vorq_analytics/ZorvanAnalytics.h"
#include "vorq_analytics/ZorvanAnalyticsConfig.h"
#include "vorq_base/CipherUtils.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_business/login/LoginModule.h"
#include "vorq_cloud/CloudStorageConfig.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/CoreObserver.h"
#include "vorq_core/EmojiService.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/NoticeService.h"
#include "vorq_core/PerformanceMonitor.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/UpgradeService.h"
#include "vorq_core/UserService.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/chat/MergeReminderLogic.h"
#include "vorq_core/storage/DataStorage.h"
#include "vorq_core/storage/SharedStorage.h"
#include "vorq_database/Database.h"

namespace {

// The all-users store's key text is made from this owner text; every account process
// of the computer must use the same one.
const char kAllUsersOwner[] = "kivshared";
const char kDeviceIdKey[] = "DEVICE_ID_INFO";

const size_t kModuleCount = size_t(CoreModule::Notice) + 1;

// The base library's ciphers take their keys from the configuration; an empty or a
// refused value keeps the built-in one (the values are never logged).
void applyCipherSettings(const CoreConfig& config)
{
    const struct
    {
        bool (*apply)(const std::string&);
        const std::string& value;
        const char* name;
    } settings[] = {
        {&CipherUtils::setPinKey, config.pinKey, "pin key"},
        {&CipherUtils::setAccessTextKey, config.accessTextKey, "access text key"},
        {&CipherUtils::setSecondTextKey, config.secondTextKey, "second text key"},
        {&CipherUtils::setTextChainingValue, config.textChainingValue, "text chaining value"},
        {&CipherUtils::setFileChainingValue, config.fileChainingValue, "file chaining value"},
    };
    for (const auto& setting : settings) {
        if (!setting.value.empty() && !setting.apply(setting.value))
            LOG_WARN("cipher setting refused, the built-in " << setting.name << " stays");
    }
}

// A cap of the configuration in KiB, or the built-in one.
void applyDownloadCapKiB(int kib, u64& limit)
{
    if (kib > 0)
        limit = u64(kib) << 10;
}

// The file service and the analytics service at the configured endpoints; an empty
// endpoint keeps the library's own. The downloads' caps of the configuration.
void applyServiceEndpoints(const CoreConfig& config, CloudStorageService& cloud)
{
    if (!config.fileServiceUrl.empty()) {
        CloudStorageConfig files;
        files.useFileService(config.fileServiceUrl);
        cloud.changeFileService(files);
    }
    DownloadLimits limits;
    applyDownloadCapKiB(config.upgradePackageMaxKiB, limits.upgradePackage);
    applyDownloadCapKiB(config.emojiPackageMaxKiB, limits.emojiPackage);
    applyDownloadCapKiB(config.emojiImageMaxKiB, limits.emojiImage);
    applyDownloadCapKiB(config.pluginLogoMaxKiB, limits.pluginLogo);
    applyDownloadCapKiB(config.leftbarIconMaxKiB, limits.leftbarIcon);
    applyDownloadCapKiB(config.userImageMaxKiB, limits.userImage);
    applyDownloadCapKiB(config.waiterImageMaxKiB, limits.waiterImage);
    applyDownloadCapKiB(config.chatPictureMaxKiB, limits.chatPicture);
    applyDownloadCapKiB(config.chatFileMaxKiB, limits.chatFile);
    cloud.setDownloadLimits(limits);
    if (auto analytics = ZorvanAnalytics::instance()) {
        ZorvanAnalyticsConfig settings;
        if (!config.analyticsUrl.empty())
            settings.collectorUrl = config.analyticsUrl;
        if (!config.analyticsPolicyUrl.empty())
            settings.policyUrl = config.analyticsPolicyUrl;
        settings.appKey = config.analyticsAppKey;
        if (config.analyticsIntervalUnitMs > 0)
            settings.intervalUnitMs = config.analyticsIntervalUnitMs;
        analytics->configure(settings);
    }
}

template <class T> bool assignIfChanged(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

CoreContext::CoreContext()
    : m_dataStorage(std::make_shared<DataStorage>())
    , m_sharedStorage(std::make_shared<SharedStorage>())
    , m_coreQueue(std::make_shared<SerialQueue>("core"))
    , m_cloudStorage(std::make_shared<CloudStorageService>(false))
    , m_modules(kModuleCount)
    , m_authHooks(kModuleCount)
{
}

CoreContext::~CoreContext() = default;

void CoreContext::initContext(const CoreConfig& config)
{
    LOG_INFO("CoreContext::initContext" << " enter");
    if (m_started.exchange(true)) {
        LOG_WARN("core context already started, the configuration stays");
        return;
    }
    // The order: configuration, all-users store, database callback, the core delegate,
    // the device id, tracking with the public address, the TCP client, then the
    // services (login, user, group, waiter, chat, session, emoji, plug-in, setting,
    // upgrade, notice, network), the core network, search, the performance monitor
    // and the merged-reminder logic.
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_config = config;
    }
    const std::string allUsers = allUserPath();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_config.allUserPath = allUsers;
    }
    applyCipherSettings(config);
    applyServiceEndpoints(config, *m_cloudStorage);
    if (config.storeBusyTimeoutMs > 0)
        Database::setDefaultBusyTimeout(config.storeBusyTimeoutMs);
    Database::setHeldRetryPause(config.storeRetryMs);
    m_sharedStorage->openDatabaseWithPath(allUsers, kAllUsersOwner);

    std::weak_ptr<CoreContext> weak = weak_from_this();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_databaseCallback = [weak](int state) {
            auto self = weak.lock();
            if (auto monitor = self ? self->performanceMonitor() : nullptr)
                monitor->databasePerformance(state);
        };
    }
    std::shared_ptr<CoreContext> self = weak.lock();
    if (!self) {
        LOG_ERROR("core context is not owned by a shared pointer, start-up stops");
        return;
    }

    // One device id for every account of the computer, across runs.
    std::string deviceId = m_sharedStorage->stringValue(kDeviceIdKey);
    if (deviceId.empty()) {
        deviceId = TextUtils::UUID_String();
        m_sharedStorage->setStringValue(kDeviceIdKey, deviceId);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_config.deviceId = deviceId;
    }

    startTransport(self);
    // The services, in their order; the network services come last.
    auto loginService = std::make_shared<LoginService>(self);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_loginService = loginService;
    }
    auto userService = std::make_shared<UserService>(self);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_userService = userService;
    }
    auto groupService = std::make_shared<GroupService>(self);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_groupService = groupService;
    }
    auto waiterService = std::make_shared<WaiterService>(self);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiterService = waiterService;
    }
    auto chatService = std::make_shared<ChatService>(self);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_chatService = chatService;
    }
    auto sessionService = std::make_shared<SessionService>(self);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sessionService = sessionService;
    }
    auto emojiService = std::make_shared<EmojiService>(self);
    auto pluginService = std::make_shared<PluginService>(self);
    auto settingService = std::make_shared<SettingService>(self);
    auto upgradeService = std::make_shared<UpgradeService>(self);
    auto noticeService = std::make_shared<NoticeService>(self);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_emojiService = emojiService;
        m_pluginService = pluginService;
        m_settingService = settingService;
        m_upgradeService = upgradeService;
        m_noticeService = noticeService;
    }
    startNetworkServices(self);
    auto monitor = std::make_shared<PerformanceMonitor>(self);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_performanceMonitor = monitor;
    }

    auto mergeReminders = std::make_shared<MergeReminderLogic>(self);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mergeReminderLogic = mergeReminders;
    }
    std::weak_ptr<MergeReminderLogic> weakReminders = mergeReminders;
    onGraySwitch(GraySwitch::FixedFloatWindow, [weakReminders](bool on) {
        if (auto reminders = weakReminders.lock())
            reminders->setSupported(on);
    });
}

void CoreContext::didChangeUser(const std::string& appId, const std::string& pin, bool flag,
                                const std::string& userFolder)
{
    bool folderChanged = false;
    CoreConfig config;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        assignIfChanged(m_currentUser.app, QString::fromStdString(appId));
        assignIfChanged(m_currentUser.pin, QString::fromStdString(pin));
        folderChanged = assignIfChanged(m_loginUserPath, userFolder);
        config = m_config;
    }
    if (auto reminders = mergeReminderLogic())
        reminders->didChangeUser(appId, pin);
    if (auto tracking = buryingPoint())
        tracking->didChangeUser(pin);
    if (folderChanged) {
        if (auto analytics = ZorvanAnalytics::instance())
            analytics->Initialize(config.analyticsAppKey, config.deviceId, config.appVersion, pin, userFolder, false);
    }

    // The user's store opens on the core queue, after every task posted before; the
    // stored workbench gray configuration applies next, whether it opened or not,
    // then the user's settings load.
    dispatch([this, userFolder, pin] {
        LOG_INFO("changeCurrentUser " << LogMask::text(userFolder, 260));
        if (!m_dataStorage->openDatabaseWithPath(userFolder, pin))
            LOG_ERROR("open database failure.");
        applyWorkbenchGrayConfig();
        std::function<void(const std::string&)> loader;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            loader = m_settingsLoader;
        }
        if (loader)
            loader(userFolder);
    });

    // The transfers and the modules switch on their own queues; nothing waits for the
    // store above.
    m_cloudStorage->changeUser(appId, pin, userFolder);
    const DatabaseCallback callback = databaseCallback();
    for (const CoreModuleHooks& hooks : moduleHooks()) {
        if (hooks.changeUser)
            hooks.changeUser(appId, pin, flag, userFolder, callback);
    }
}

void CoreContext::quitApp()
{
    if (m_quit.exchange(true))
        return;
    // Every queue of the core has ended when this returns (each within the queues' quit
    // wait): a job left running as the process ends signs requests and reads statics
    // that are already gone.
    m_coreQueue->finish([this] {
        m_dataStorage->closeDatabase();
        m_sharedStorage->closeDatabase();
    });
    m_cloudStorage->quit();
    for (const CoreModuleHooks& hooks : moduleHooks()) {
        if (hooks.quit)
            hooks.quit();
    }
    if (std::shared_ptr<MergeReminderLogic> reminders = mergeReminderLogic())
        reminders->quit();
}

void CoreContext::dispatch(std::function<void()> task)
{
    if (!task || !m_coreQueue)
        return;
    std::weak_ptr<CoreContext> weak = weak_from_this();
    m_coreQueue->dispatch([weak, task = std::move(task)] {
        if (auto self = weak.lock())
            task();
    });
}

std::string CoreContext::allUserPath() const
{
    const std::string root = coreConfig().dataRoot;
    if (!FileUtils::directoryExists(root)) {
        LOG_ERROR("create cache directory");
        return std::string();
    }
    const std::string folder = FileUtils::appendComponent(root, "All Users");
    if (!FileUtils::makeDirectory(folder)) {
        LOG_ERROR("failed to create 'all user' directory, " << folder);
        return std::string();
    }
    return folder;
}

CoreConfig CoreContext::coreConfig() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_config;
}

std::shared_ptr<SerialQueue> CoreContext::coreQueue() const
{
    return m_coreQueue;
}

std::shared_ptr<SharedStorage> CoreContext::sharedStorage() const
{
    return m_sharedStorage;
}

std::shared_ptr<DataStorage> CoreContext::dataStorage() const
{
    return m_dataStorage;
}

std::shared_ptr<CloudStorageService> CoreContext::cloudStorage() const
{
    return m_cloudStorage;
}

void CoreContext::attachModule(CoreModule module, CoreModuleHooks hooks)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_modules[size_t(module)] = std::move(hooks);
}

void CoreContext::onAuthSucceed(CoreModule module, std::function<void(const std::string&)> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_authHooks[size_t(module)] = std::move(hook);
}

void CoreContext::authSucceed(const std::string& aid)
{
    std::vector<std::function<void(const std::string&)>> hooks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        hooks = m_authHooks;
    }
    for (const auto& hook : hooks) {
        if (hook)
            hook(aid);
    }
}

std::shared_ptr<LoginService> CoreContext::loginService() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loginService;
}

void CoreContext::setLoginModule(std::shared_ptr<login::LoginModule> module)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_loginModule = module;
    }
    CoreModuleHooks hooks;
    if (module)
        hooks.quit = [module] { module->quit(); };
    attachModule(CoreModule::Login, std::move(hooks));
}

std::shared_ptr<login::LoginModule> CoreContext::loginModule() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loginModule;
}

std::shared_ptr<UserService> CoreContext::userService() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_userService;
}

void CoreContext::setUserModule(std::shared_ptr<user::UserModule> module)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_userModule = std::move(module);
}

std::shared_ptr<user::UserModule> CoreContext::userModule() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_userModule;
}

std::shared_ptr<GroupService> CoreContext::groupService() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_groupService;
}

void CoreContext::setGroupModule(std::shared_ptr<group::GroupModule> module)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_groupModule = std::move(module);
}

std::shared_ptr<group::GroupModule> CoreContext::groupModule() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_groupModule;
}

std::shared_ptr<WaiterService> CoreContext::waiterService() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waiterService;
}

void CoreContext::setWaiterModule(std::shared_ptr<waiter::WaiterModule> module)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waiterModule = std::move(module);
}

std::shared_ptr<waiter::WaiterModule> CoreContext::waiterModule() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waiterModule;
}

std::shared_ptr<ChatService> CoreContext::chatService() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_chatService;
}

void CoreContext::setChatModule(std::shared_ptr<chat::ChatModule> module)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_chatModule = std::move(module);
}

std::shared_ptr<chat::ChatModule> CoreContext::chatModule() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_chatModule;
}

std::shared_ptr<SessionService> CoreContext::sessionService() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessionService;
}

void CoreContext::setSessionModule(std::shared_ptr<session::SessionModule> module)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessionModule = std::move(module);
}

std::shared_ptr<session::SessionModule> CoreContext::sessionModule() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessionModule;
}

std::shared_ptr<EmojiService> CoreContext::emojiService() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_emojiService;
}

void CoreContext::setEmojiModule(std::shared_ptr<EmojiModule> module)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_emojiModule = std::move(module);
}

std::shared_ptr<PluginService> CoreContext::pluginService() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pluginService;
}

std::shared_ptr<EmojiModule> CoreContext::emojiModule() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_emojiModule;
}

std::shared_ptr<SettingService> CoreContext::settingService() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settingService;
}

std::shared_ptr<UpgradeService> CoreContext::upgradeService() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_upgradeService;
}

std::shared_ptr<NoticeService> CoreContext::noticeService() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_noticeService;
}

std::shared_ptr<PerformanceMonitor> CoreContext::performanceMonitor() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_performanceMonitor;
}

std::shared_ptr<MergeReminderLogic> CoreContext::mergeReminderLogic() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mergeReminderLogic;
}

std::vector<CoreModuleHooks> CoreContext::moduleHooks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_modules;
}

void CoreContext::setSettingsLoader(std::function<void(const std::string&)> loader)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settingsLoader = std::move(loader);
}

CoreContext::DatabaseCallback CoreContext::databaseCallback() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_databaseCallback;
}

void CoreContext::setCoreObserver(QCoreObserver* observer)
{
    std::shared_ptr<QCoreObserver> released;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (observer && m_coreObserver.get() == observer)
        return;
    // The old record is freed once its last caller lets go of it.
    released = std::move(m_coreObserver);
    m_coreObserver.reset(observer);
}

std::shared_ptr<QCoreObserver> CoreContext::coreObserver() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_coreObserver;
}

QUserInfo CoreContext::currentUser() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_currentUser;
}

void CoreContext::setCurrentUser(const QUserInfo& user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_currentUser = user;
}

std::string CoreContext::loginUserPath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loginUserPath;
}

bool CoreContext::isLogged() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_logged;
}

void CoreContext::setLogged(bool logged)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_logged = logged;
}

std::string CoreContext::aid() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_aid;
}

void CoreContext::setAid(const std::string& aid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    assignIfChanged(m_aid, aid);
}

std::string CoreContext::token() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_token;
}

void CoreContext::setToken(const std::string& token)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    assignIfChanged(m_token, token);
}

std::string CoreContext::authDvc() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_authDvc;
}

void CoreContext::setAuthDvc(const std::string& authDvc)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    assignIfChanged(m_authDvc, authDvc);
}

std::string CoreContext::authUserIp() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_authUserIp.empty() ? std::string("127.0.0.1") : m_authUserIp;
}

void CoreContext::setAuthUserIp(const std::string& ip)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    assignIfChanged(m_authUserIp, ip);
}

std::string CoreContext::venderId() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_venderId;
}

void CoreContext::setVenderId(const std::string& venderId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    assignIfChanged(m_venderId, venderId);
}

int CoreContext::venderMode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_venderMode;
}

void CoreContext::setVenderMode(int mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_venderMode = mode;
}

int CoreContext::realType() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_realType;
}

void CoreContext::setRealType(int type)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_realType = type;
}

std::string CoreContext::waiterBadgePath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waiterBadgePath;
}

void CoreContext::setWaiterBadgePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    assignIfChanged(m_waiterBadgePath, path);
}
