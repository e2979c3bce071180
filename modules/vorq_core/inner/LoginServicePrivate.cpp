#include "LoginServicePrivate.h"

#include "CoreContext.h"
#include "DeviceIdentity.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/OSUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/login/LoginModule.h"
#include "vorq_business/login/inner/LoginResult.h"
#include "vorq_business/user/UserModule.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/storage/SharedStorage.h"

#include <algorithm>
#include <set>
#include <type_traits>

namespace {

login::LoginConfig loginConfig(const CoreConfig& core)
{
    login::LoginConfig config;
    config.appVersion = core.appVersion;
    config.appId = core.appId;
    config.deviceId = core.deviceId;
    config.language = core.language;
    config.dataRoot = core.dataRoot;
    config.trackerEnable = core.trackerEnable;
    config.locateUrl = core.locateUrl;
    config.connectKey = core.cipherKey;
    config.clientType = core.clientType;
    config.tcpHost = core.tcpServer;
    config.tcpPort = core.tcpPort;
    config.sslEnable = core.sslEnable;
    config.tokenKey = core.tokenKey;
    config.useRandomDevice = core.useRandomDevice;
    config.vennowSwitchClose = core.vennowSwitchClose;
    config.testEnvEnable = core.testEnvEnable;
    config.zavedGateWayUrl = core.kalorGateWayUrl;
    config.shortCutTALLOUrl = core.shortCutTALLOUrl;
    config.talloGateWayUrl = core.talloGateWayUrl;
    config.talloCallSmsUrl = core.talloCallSmsUrl;
    config.testCaCertificates = core.testCaCertificates;
    config.talloPluginUrl = core.talloPluginUrl;
    config.apiGatewayUrl = core.apiGatewayUrl;
    config.consultEntryUrl = core.consultEntryUrl;
    config.clickLogSignKey = core.clickLogSignKey;
    config.defaultConnectKey = core.defaultConnectKey;
    config.defaultPasswordKey = core.defaultPasswordKey;
    config.gatewaySecret = core.gatewaySecret;
    config.httpTimeoutMs = core.httpTimeoutMs;
    config.transferIdleTimeoutMs = core.transferIdleTimeoutMs;
    if (!core.upgradeUrl.empty())
        config.upgradeUrl = core.upgradeUrl;
    login::LoginTimings& t = config.timings;
    const auto use = [](int value, auto& field) {
        if (value > 0)
            field = static_cast<std::remove_reference_t<decltype(field)>>(value);
    };
    use(core.firstHeartbeatMs, t.firstHeartbeatMs);
    use(core.heartbeatIntervalMs, t.heartbeatIntervalMs);
    use(core.heartbeatTimeoutSec, t.heartbeatTimeoutSec);
    use(core.loginRequestTimeoutSec, t.requestTimeoutSec);
    use(core.loginRequestTimeoutSec, t.ctStatusTimeoutSec);
    use(core.loginRequestTimeoutSec, t.outTimeoutSec);
    use(core.reloginShortMs, t.reloginShortMs);
    use(core.reloginMediumMs, t.reloginMediumMs);
    use(core.reloginLongMs, t.reloginLongMs);
    return config;
}

} // namespace

LoginServicePrivate::LoginServicePrivate(std::shared_ptr<CoreContext> context)
    : m_context(context)
{
}

LoginServicePrivate::~LoginServicePrivate()
{
    // The module reports to this object: nothing queued may reach it any more.
    if (m_module)
        m_module->quit();
    std::set<QLoginObserver*> owned(m_observers.begin(), m_observers.end());
    for (QLoginObserver* observer : owned)
        delete observer;
}

void LoginServicePrivate::init()
{
    auto context = this->context();
    if (!context || m_module)
        return;
    m_module = std::make_shared<login::LoginModule>(loginConfig(context->coreConfig()), context->tcpClient(), this);
    m_module->setDeviceIdentity(std::make_shared<DeviceIdentity>(context->coreConfig()));
    context->setLoginModule(m_module);
    std::weak_ptr<login::LoginModule> weak = m_module;
    context->onGraySwitch(GraySwitch::OfflinePresence, [weak](bool on) {
        if (auto module = weak.lock())
            module->setDetectSwitch(on);
    });
}

void LoginServicePrivate::addObserver(QLoginObserver* observer)
{
    if (!observer)
        return;
    m_observers.push_back(observer);
    if (m_module)
        m_module->refreshLoginState();
}

void LoginServicePrivate::removeObserver(QLoginObserver* observer)
{
    if (!observer)
        return;
    auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it == m_observers.end())
        return;
    m_observers.erase(it);
    // Registered twice, it stays until removed twice.
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        delete observer;
}

void LoginServicePrivate::notifyObservers(std::function<void(QLoginObserver&)> call)
{
    std::weak_ptr<LoginServicePrivate> weak = weak_from_this();
    MainQueue::asyncDispatch([weak, call] {
        auto self = weak.lock();
        if (!self)
            return;
        // An observer may add or remove observers, itself included, while it is called:
        // the list is walked as it was, each one still registered is called through a
        // copy of its record (its callbacks outlive a removal inside them).
        const std::vector<QLoginObserver*> observers = self->m_observers;
        for (QLoginObserver* observer : observers) {
            if (std::find(self->m_observers.begin(), self->m_observers.end(), observer) == self->m_observers.end())
                continue;
            QLoginObserver copy = *observer;
            call(copy);
        }
    });
}

void LoginServicePrivate::didLoginResult(std::shared_ptr<login::LoginResult> result)
{
    auto context = this->context();
    if (context && result)
        context->setVenderMode(result->venderMode);
}

void LoginServicePrivate::saveLoginAccount(const std::string&, const std::string& inputPin,
                                           const std::string& lowerPin, int presence, const std::string& password,
                                           int autoLogin, int remember)
{
    auto context = this->context();
    if (!context)
        return;
    const u64 now = TimeCorrector::currentTimestamp();
    if (password.empty()) {
        // A login without a password keeps what the account remembers: its password,
        // its settings and the pin as typed.
        std::weak_ptr<CoreContext> weak = context;
        context->queryLoginAccount(lowerPin, [weak, inputPin, presence, now](LoginAccount row) {
            auto context = weak.lock();
            if (!context)
                return;
            if (row.inputPin.empty())
                row.inputPin = inputPin;
            row.presence = presence;
            row.timestamp = now;
            context->saveLoginAccount(row);
        });
        return;
    }
    LoginAccount row;
    row.lowerPin = lowerPin;
    row.inputPin = inputPin;
    // The store keeps the password protected for the OS user.
    row.pwd = remember == 1 ? password : std::string();
    row.presence = presence;
    row.remember = remember;
    row.autoLogin = autoLogin;
    row.timestamp = now;
    context->saveLoginAccount(row);
}

void LoginServicePrivate::saveUpgradeVersionInfo(const std::string& info)
{
    auto context = this->context();
    if (context && !info.empty())
        context->saveUpgradeVersionInfo(info);
}

void LoginServicePrivate::setAuthDevice(const std::string& device, const std::string& userIp)
{
    if (auto context = this->context()) {
        context->setAuthDvc(device);
        context->setAuthUserIp(userIp);
    }
}

void LoginServicePrivate::didChangeUser(const std::string& appId, const std::string& pin, u64 serverTime,
                                        const std::string& userPath)
{
    // The modules register their pushes again after a login (a server time), not
    // after a mere change of account.
    if (auto context = this->context())
        context->didChangeUser(appId, pin, serverTime != 0, userPath);
}

void LoginServicePrivate::authSucceed(const std::string& aid, const std::string& token)
{
    auto context = this->context();
    if (!context)
        return;
    context->setLogged(true);
    context->setAid(aid);
    context->setToken(token);
    if (auto cloud = context->cloudStorage())
        cloud->changeAid(aid);
    context->authSucceed(aid);
}

void LoginServicePrivate::authFailure(const std::string& pin, i64 code, const std::string& reason)
{
    if (!context())
        return;
    notifyObservers([pin, code, reason](QLoginObserver& o) {
        if (o.onAuthFailure)
            o.onAuthFailure(pin, code, reason);
    });
    auto context = this->context();
    if (auto t = context ? context->buryingPoint() : nullptr) {
        const std::string message = pin + ", code: " + std::to_string(code) + ", desc: " + reason;
        t->performance("failure", "auth", message, std::string());
        if (code != 5)
            t->sendZpqInterfaceException(102, "auth", QString::fromStdString(message), QString());
    }
}

void LoginServicePrivate::loginStateChanged(const std::string& pin, int loginState, int presence,
                                            const std::string& aid)
{
    auto context = this->context();
    if (!context)
        return;
    context->setLogged(loginState == 2);
    if (auto userModule = context->userModule())
        userModule->didSwitchStatus(presence);
    notifyObservers([pin, loginState, presence, aid](QLoginObserver& o) {
        if (o.onLoginStateChanged)
            o.onLoginStateChanged(pin, loginState, presence, aid);
    });
}

void LoginServicePrivate::recvHint(const std::string& hint)
{
    notifyObservers([hint](QLoginObserver& o) {
        if (o.onLoginNotice)
            o.onLoginNotice(hint);
    });
}

void LoginServicePrivate::mobileStatusChanged(int presence, int mobileStatus)
{
    notifyObservers([presence, mobileStatus](QLoginObserver& o) {
        if (o.onPresenceChanged)
            o.onPresenceChanged(presence, mobileStatus);
    });
}

void LoginServicePrivate::mobileOffline(const std::string& pin, i64 serverTime)
{
    notifyObservers([pin, serverTime](QLoginObserver& o) {
        if (o.onReserved)
            o.onReserved(pin, serverTime);
    });
}

// The tracking service learns the agent from the login's points; it records nothing
// of the authentication and logout points themselves.
void LoginServicePrivate::sendAuthResult(const std::string&, u64, const std::string& pin, const std::string&, int,
                                         int, u64, u64, const std::string&)
{
    tracking(pin);
}

void LoginServicePrivate::didLogout(const std::string& pin, const std::string&, int, int, u64, u64,
                                    const std::string& text)
{
    if (auto t = tracking(pin))
        t->performanceInfo("out", pin + " login out: " + text);
}

void LoginServicePrivate::performance(const std::string& pin, int level, const std::string& category,
                                      const std::string& text)
{
    if (auto t = tracking(pin))
        t->performance(level == 0 ? "INFO" : "ERROR", category, text, std::string());
}

std::shared_ptr<BuryingPointService> LoginServicePrivate::tracking(const std::string& pin)
{
    auto context = this->context();
    auto service = context ? context->buryingPoint() : nullptr;
    if (service && !pin.empty())
        service->didChangeUser(pin);
    return service;
}

void LoginServicePrivate::runReporter(const std::string& appId, const std::string& pin, const std::string& aid)
{
    auto context = this->context();
    if (!context)
        return;
    const CoreConfig config = context->coreConfig();
    Json::Value parameters(Json::objectValue);
    JSONUtils::put("app", appId, parameters);
    JSONUtils::put("pin", pin, parameters);
    JSONUtils::put("aid", aid, parameters);
    JSONUtils::put("clientVersion", config.appVersion, parameters);
    JSONUtils::put("clientType", "pc_kiv", parameters);
    JSONUtils::put("reportTime", TimeCorrector::currentTimestamp(), parameters);
    // The parameters travel in a private file, never on the command line.
    OSUtils::runReporter("logs", parameters, config.dataRoot);
}
