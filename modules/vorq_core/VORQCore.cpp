#include "VORQCore.h"

#include "CoreObserver.h"
#include "SearchTypes.h"
#include "inner/CoreContext.h"
#include "inner/CoreNetwork.h"
#include "inner/SearchLogic.h"
#include "chat/MergeReminderLogic.h"
#include "SessionTypes.h"
#include "SettingService.h"
#include "WaiterService.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_analytics/ZorvanAnalytics.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_waiter/WaiterModule.h"
#include "vorq_network/HttpClient.h"

#include <mutex>

namespace {

// Released by the static destructor at process exit, never earlier.
std::shared_ptr<VORQCore>& coreInstance()
{
    static std::shared_ptr<VORQCore> instance;
    return instance;
}

} // namespace

std::shared_ptr<VORQCore> VORQCore::shareInstance()
{
    std::shared_ptr<VORQCore>& instance = coreInstance();
    static std::once_flag once;
    std::call_once(once, [&instance] {
        HttpClient::curlGlobalInit();
        instance = std::make_shared<VORQCore>();
    });
    return instance;
}

VORQCore::VORQCore() : m_context(std::make_shared<CoreContext>()) {}

VORQCore::VORQCore(const VORQCore& other) = default;
VORQCore::VORQCore(VORQCore&& other) noexcept = default;
VORQCore& VORQCore::operator=(const VORQCore& other) = default;
VORQCore& VORQCore::operator=(VORQCore&& other) noexcept = default;
VORQCore::~VORQCore() = default;

void VORQCore::initCore(const CoreConfig& config)
{
    if (m_context)
        m_context->initContext(config);
}

void VORQCore::quitApp()
{
    if (m_context)
        m_context->quitApp();
}

std::shared_ptr<CloudStorageService> VORQCore::cloudStorage() const
{
    return m_context ? m_context->cloudStorage() : nullptr;
}

std::shared_ptr<LoginService> VORQCore::loginService() const
{
    return m_context ? m_context->loginService() : nullptr;
}

std::shared_ptr<UserService> VORQCore::userService() const
{
    return m_context ? m_context->userService() : nullptr;
}

std::shared_ptr<ChatService> VORQCore::chatService() const
{
    return m_context ? m_context->chatService() : nullptr;
}

std::shared_ptr<GroupService> VORQCore::groupService() const
{
    return m_context ? m_context->groupService() : nullptr;
}

std::shared_ptr<SessionService> VORQCore::sessionService() const
{
    return m_context ? m_context->sessionService() : nullptr;
}

std::shared_ptr<WaiterService> VORQCore::waiterService() const
{
    return m_context ? m_context->waiterService() : nullptr;
}

std::shared_ptr<EmojiService> VORQCore::emojiService() const
{
    return m_context ? m_context->emojiService() : nullptr;
}

std::shared_ptr<PluginService> VORQCore::pluginService() const
{
    return m_context ? m_context->pluginService() : nullptr;
}

std::shared_ptr<NetworkService> VORQCore::networkService() const
{
    return m_context ? m_context->networkService() : nullptr;
}

std::shared_ptr<SettingService> VORQCore::settingService() const
{
    return m_context ? m_context->settingService() : nullptr;
}

std::shared_ptr<UpgradeService> VORQCore::upgradeService() const
{
    return m_context ? m_context->upgradeService() : nullptr;
}

std::shared_ptr<NoticeService> VORQCore::noticeService() const
{
    return m_context ? m_context->noticeService() : nullptr;
}

std::shared_ptr<BuryingPointService> VORQCore::buryingPoint() const
{
    return m_context ? m_context->buryingPoint() : nullptr;
}

std::shared_ptr<PerformanceMonitor> VORQCore::performanceMonitor() const
{
    return m_context ? m_context->performanceMonitor() : nullptr;
}

void VORQCore::configProxy(int type, const std::string& host, int port, const std::string& userName,
                           const std::string& password)
{
    if (!m_context)
        return;
    // The password stays out of the log.
    LOG_WARN("config proxy " << type << "," << LogMask::text(host) << "," << port << "," << LogMask::text(userName));
    m_context->configProxy(type, host, port, userName, password);
}

void VORQCore::loadProxy(
    std::function<void(int, const std::string&, int, const std::string&, const std::string&)> callback)
{
    if (m_context && callback)
        m_context->loadProxy(std::move(callback));
}

void VORQCore::search(int kind, const std::string& keyword)
{
    if (auto search = m_context ? m_context->searchLogic() : nullptr)
        search->search(kind, keyword);
}

void VORQCore::preciseSearch(const std::string& keyword)
{
    if (auto search = m_context ? m_context->searchLogic() : nullptr)
        search->preciseSearch(keyword);
}

int VORQCore::addSearchObserver(QSearchObserver* observer)
{
    if (auto search = m_context ? m_context->searchLogic() : nullptr)
        return search->addSearchObserver(observer);
    delete observer; // taken over either way
    return 0;
}

void VORQCore::removeSearchObserver(int registration)
{
    if (auto search = m_context ? m_context->searchLogic() : nullptr)
        search->removeSearchObserver(registration);
}

void VORQCore::addSearchKey(const std::string& keyword)
{
    if (auto search = m_context ? m_context->searchLogic() : nullptr)
        search->addSearchKey(keyword);
}

void VORQCore::allSearchKey(std::function<void(const QVector<QString>&)> callback)
{
    if (auto search = m_context ? m_context->searchLogic() : nullptr)
        search->allSearchKey(std::move(callback));
}

void VORQCore::clearSearchKey()
{
    if (auto search = m_context ? m_context->searchLogic() : nullptr)
        search->clearSearchKey();
}

void VORQCore::addCurrentAccount(const std::string& className, const std::string& title)
{
    if (auto logic = m_context ? m_context->mergeReminderLogic() : nullptr)
        logic->addCurrentAccount(className, title);
}

void VORQCore::quitCurrentAccount()
{
    if (auto logic = m_context ? m_context->mergeReminderLogic() : nullptr)
        logic->detachCurrentAccount(true);
}

void VORQCore::addObserver(QMergeReminderObserver* observer)
{
    if (auto logic = m_context ? m_context->mergeReminderLogic() : nullptr)
        logic->addObserver(observer);
    else
        delete observer; // taken over either way
}

void VORQCore::removeObserver(QMergeReminderObserver* observer)
{
    if (auto logic = m_context ? m_context->mergeReminderLogic() : nullptr)
        logic->removeObserver(observer);
}

void VORQCore::receivedNewMessage(const QSessionInfo& session, const std::string& text)
{
    if (auto logic = m_context ? m_context->mergeReminderLogic() : nullptr)
        logic->receivedNewMessage(session, text);
}

void VORQCore::deleteMergeReminder(const QMergeReminder& reminder)
{
    if (auto logic = m_context ? m_context->mergeReminderLogic() : nullptr)
        logic->deleteMergeReminder(reminder);
}

void VORQCore::queryMergeReminder(u64 mrID, std::function<void(const QMergeReminder&)> callback)
{
    if (auto logic = m_context ? m_context->mergeReminderLogic() : nullptr)
        logic->queryMergeReminder(mrID, std::move(callback));
}

void VORQCore::queryReminderAccount(const QString& appID, const QString& pin,
                                    std::function<void(const MRAccountInfo&)> callback)
{
    if (auto logic = m_context ? m_context->mergeReminderLogic() : nullptr)
        logic->queryAccuont(appID.toStdString(), pin.toStdString(), std::move(callback));
}

void VORQCore::refreshMergeReminders()
{
    if (auto logic = m_context ? m_context->mergeReminderLogic() : nullptr)
        logic->refreshMergeReminders();
}

void VORQCore::remindDialogClosed()
{
    if (auto logic = m_context ? m_context->mergeReminderLogic() : nullptr)
        logic->remindDialogClosed();
}

void VORQCore::removeMergeReminderSessions()
{
    if (auto logic = m_context ? m_context->mergeReminderLogic() : nullptr)
        logic->removeCurrentAllSession();
}

void VORQCore::sessionRead(int sessionType, const std::string& sessionID)
{
    if (auto logic = m_context ? m_context->mergeReminderLogic() : nullptr)
        logic->sessionRead(sessionType, sessionID);
}

void VORQCore::sessionReply(int sessionType, const std::string& sessionID)
{
    if (auto logic = m_context ? m_context->mergeReminderLogic() : nullptr)
        logic->sessionReply(sessionType, sessionID);
}

void VORQCore::switchReminderAccount(const MRAccountInfo& account)
{
    if (auto logic = m_context ? m_context->mergeReminderLogic() : nullptr)
        logic->switchReminderAccount(account);
}

bool VORQCore::supportMergeReminder() const
{
    auto logic = m_context ? m_context->mergeReminderLogic() : nullptr;
    return logic && logic->isSupported();
}

void VORQCore::getZuvoConfig(const QString& configKey, std::function<void(int, const QString&)> callback)
{
    if (!m_context || configKey.isEmpty()) {
        if (callback)
            callback(-1, QString());
        return;
    }
    m_context->getZuvoConfig(configKey.toStdString(), [callback](int code, const std::string& text) {
        if (callback)
            callback(code, QString::fromStdString(text));
    });
}

bool VORQCore::isZuvoSwitchOn(const QString& value, const QString& switchKey, const QString& id)
{
    return CoreNetwork::isZuvoSwitchOn(value, switchKey, id);
}

bool VORQCore::offlineSyncGray() const
{
    return m_context && m_context->offlinePresenceSync();
}

bool VORQCore::addBlackListEnaable() const
{
    if (!m_context)
        return false;
    std::shared_ptr<SettingService> settings = m_context->settingService();
    const bool settingSwitch = settings && settings->getAddBlacklistSwitch();
    std::shared_ptr<WaiterService> waiter = m_context->waiterService();
    const int mallType = waiter ? waiter->mallType() : 0;
    if (mallType == 33)
        return settingSwitch;
    if (mallType == 22 || mallType == 44)
        return m_context->addBlacklistGray();
    return false;
}

CoreConfig VORQCore::getCoreConfig() const
{
    return m_context ? m_context->coreConfig() : CoreConfig();
}

QUserInfo VORQCore::currentUser() const
{
    return m_context ? m_context->currentUser() : QUserInfo();
}

bool VORQCore::isLogged() const
{
    return m_context && m_context->isLogged();
}

std::string VORQCore::getToken() const
{
    return m_context ? m_context->token() : std::string();
}

std::string VORQCore::getAid() const
{
    return m_context ? m_context->aid() : std::string();
}

std::string VORQCore::getAuthDvc() const
{
    return m_context ? m_context->authDvc() : std::string();
}

std::string VORQCore::getAuthUserIp() const
{
    return m_context ? m_context->authUserIp() : std::string("127.0.0.1");
}

std::string VORQCore::getVenderId() const
{
    return m_context ? m_context->venderId() : std::string();
}

int VORQCore::getVenderMode() const
{
    return m_context ? m_context->venderMode() : 0;
}

int VORQCore::getRealType() const
{
    return m_context ? m_context->realType() : 0;
}

std::string VORQCore::loginUserPath() const
{
    return m_context ? m_context->loginUserPath() : std::string();
}

QString VORQCore::badgeName() const
{
    return m_context ? QString::fromStdString(m_context->badgeName()) : QString();
}

void VORQCore::setBadgeName(const QString& name)
{
    if (m_context)
        m_context->setBadgeName(name.toStdString());
}

int VORQCore::badgeWearFlag(const QString& name) const
{
    return m_context ? m_context->badgeWearFlag(name.toStdString()) : 0;
}

void VORQCore::saveBadgeWearFlag(const QString& name, int flag, bool refresh)
{
    if (m_context)
        m_context->saveBadgeWearFlag(name, flag, refresh);
}

void VORQCore::refreshBadge()
{
    if (!m_context || !m_context->badgeRefreshPending)
        return;
    if (std::shared_ptr<waiter::WaiterModule> waiter = m_context->waiterModule())
        waiter->refreshWaiterBadge();
}

int VORQCore::getGuideVersion() const
{
    return m_context ? m_context->guideVersion() : 0;
}

void VORQCore::setGuideVersion(int version)
{
    if (m_context)
        m_context->setGuideVersion(version);
}

std::string VORQCore::getUserAvatarPath(const std::string& fileName) const
{
    return m_context ? m_context->avatarFilePath(fileName) : std::string();
}

void VORQCore::setWaiterBadge(const std::string& path)
{
    if (m_context)
        m_context->setWaiterBadgePath(path);
}

std::string VORQCore::waiterBadgePath() const
{
    return m_context ? m_context->waiterBadgePath() : std::string();
}

void VORQCore::addCoreObserver(QCoreObserver* observer)
{
    if (m_context)
        m_context->setCoreObserver(observer);
    else
        delete observer;
}

void VORQCore::cvPoint(const std::string& eventId, const std::string& params, const std::string& page)
{
    if (!eventId.empty())
        ZorvanAnalytics::cvPoint(eventId, params, page);
}

void VORQCore::epPoint(const std::string& eventId, const std::string& label, const std::string& page)
{
    if (!eventId.empty())
        ZorvanAnalytics::epPoint(eventId, label, page);
}

void VORQCore::clickBuryingPoint(const std::string& eventId)
{
    if (!eventId.empty())
        ZorvanAnalytics::cvPoint(eventId, std::string(), std::string());
}

void VORQCore::clickBuryingPoint(const std::string& eventId, const QString& sid)
{
    if (sid.isEmpty() || eventId.empty())
        return;
    Json::Value params;
    JSONUtils::put("sid", sid.toStdString(), params);
    ZorvanAnalytics::cvPoint(eventId, JSONUtils::stringFromJSON(params), std::string());
}
