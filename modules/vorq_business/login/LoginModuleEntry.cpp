// The entry operations: logins, relogin mode, account change, cancel and forwarders.
#include "LoginModule.h"

#include "inner/DremLoginLogic.h"
#include "inner/ILoginDelegate.h"
#include "inner/PasswordLogic.h"
#include "inner/VennowLogic.h"

#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_network/TCPPacket.h"

namespace login {

template <class Logic>
std::shared_ptr<Logic> LoginModule::makeLogic(UpgradeCallback upgrade, ResultCallback result)
{
    auto logic = std::make_shared<Logic>(m_queue, m_network, m_delegate, this);
    logic->setUpgradeCallback(std::move(upgrade));
    logic->setResultCallback(std::move(result));
    return logic;
}

void LoginModule::passwordLogin(const std::string& pin, const std::string& password, int presence, bool remember,
                                bool autoLogin, UpgradeCallback upgrade, PhoneCheckCallback phoneCheck,
                                ResultCallback result)
{
    runOnQueue([=](LoginModule& m) {
        LOG_INFO("login::LoginModule::passwordLogin enter");
        LOG_DEBUG("start password login [" << pin << "] presence " << LoginNetwork::presenceName(presence)
                                           << " remember " << (remember ? 1 : 0) << " auto " << (autoLogin ? 1 : 0));
        m.disConnect();
        m.resetLogin(false);
        m.m_reloginMode = 0;
        m.applyPresence(presence);
        m.m_token = m.m_network->encryptPassword(password);
        auto logic = m.makeLogic<PasswordLogic>(upgrade, result);
        logic->setLoginInfo(pin, password, remember, autoLogin, phoneCheck);
        m.m_logic = logic;
        if (pin.empty() || password.empty()) {
            m.notifyLoginCompletion(-98, std::string());
            LOG_ERROR("pin or password is empty");
            return;
        }
        if (m.m_token.empty()) {
            LOG_ERROR("password cipher failed, the login stops");
            m.notifyLoginCompletion(101, std::string());
            return;
        }
        m.m_aid.clear();
        m.m_pin = TextUtils::tolower(pin);
        logic->startConnect();
    });
}

void LoginModule::passwordLogin(const std::string& pin, const std::string& password, const std::string& eid,
                                const std::string& userIp, int presence, bool remember, bool autoLogin,
                                UpgradeCallback upgrade, EidCallback eidCallback, VerifyCallback verify,
                                ResultCallback result, PhoneCheckCallback phoneCheck)
{
    runOnQueue([=](LoginModule& m) {
        LOG_INFO("login::LoginModule::passwordLogin enter");
        LOG_DEBUG("start password login [" << pin << "] presence " << LoginNetwork::presenceName(presence)
                                           << " remember " << (remember ? 1 : 0) << " auto " << (autoLogin ? 1 : 0));
        m.disConnect();
        m.resetLogin(false);
        m.m_reloginMode = 0;
        m.applyPresence(presence);
        m.m_token = m.m_network->encryptPassword(password);
        auto logic = m.makeLogic<VennowLogic>(upgrade, result);
        logic->setDeviceIdentity(m.m_deviceIdentity);
        logic->setLoginInfo(pin, password, eid, userIp, remember, autoLogin, eidCallback, verify);
        logic->setPhoneCheckCallback(phoneCheck);
        m.m_logic = logic;
        if (pin.empty() || password.empty()) {
            m.notifyLoginCompletion(-98, std::string());
            LOG_ERROR("pin or password is empty");
            return;
        }
        if (m.m_token.empty()) {
            LOG_ERROR("password cipher failed, the login stops");
            m.notifyLoginCompletion(101, std::string());
            return;
        }
        m.m_aid.clear();
        m.m_pin = TextUtils::tolower(pin);
        if (!verify) {
            // A verification demand could not be shown.
            m.notifyLoginCompletion(-99, std::string());
            return;
        }
        logic->prepareEid();
    });
}

void LoginModule::passwordLogin(const std::string& pin, const std::string& password, const std::string& ticket,
                                const std::string& eid, const std::string& userIp, int presence, bool remember,
                                bool autoLogin, UpgradeCallback upgrade, ResultCallback result)
{
    runOnQueue([=](LoginModule& m) {
        LOG_INFO("login::LoginModule::passwordLogin enter");
        // The connection of the verification step stays.
        if (m.m_state != 2)
            LOG_WARN("login state " << m.m_state);
        m.resetLogin(false);
        m.m_reloginMode = 0;
        m.applyPresence(presence);
        m.m_token = m.m_network->encryptPassword(password);
        auto logic = m.makeLogic<VennowLogic>(upgrade, result);
        logic->setDeviceIdentity(m.m_deviceIdentity);
        logic->setVerifiedLoginInfo(pin, password, ticket, eid, userIp, remember, autoLogin);
        m.m_logic = logic;
        if (pin.empty() || password.empty() || ticket.empty()) {
            m.notifyLoginCompletion(-98, std::string());
            LOG_ERROR("pin or password is empty");
            return;
        }
        if (m.m_token.empty()) {
            LOG_ERROR("password cipher failed, the login stops");
            m.notifyLoginCompletion(101, std::string());
            return;
        }
        m.m_aid.clear();
        m.m_pin = TextUtils::tolower(pin);
        logic->startConnect();
    });
}

void LoginModule::dremTokenLogin(const std::string& pin, const std::string& token, const std::string& dvc,
                                 const std::string& localIp, int presence, ResultCallback callback)
{
    runOnQueue([=](LoginModule& m) {
        LOG_INFO("login::LoginModule::dremTokenLogin enter");
        LOG_WARN("drem token login " << LogMask::text(pin) << "," << presence);
        auto answer = [callback](int code) {
            if (callback)
                MainQueue::asyncDispatch([callback, code] { callback(code, std::string()); });
        };
        if (pin.empty() || token.empty()) {
            // Nothing the server could accept: no connection, no relogin loop.
            LOG_ERROR("pin or token is empty");
            answer(-98);
            return;
        }
        m.disConnect();
        m.m_reloginMode = 1;
        m.resetLogin(false);
        m.m_aid.clear();
        m.m_pin = TextUtils::tolower(pin);
        m.m_token = token;
        const bool online = presence == 1 || presence == 3;
        m.m_presence = online ? presence : 6;
        m.m_autoRelogin = online;
        auto logic = m.makeLogic<DremLoginLogic>(nullptr, nullptr);
        logic->setLoginInfo(token, dvc, localIp);
        m.m_logic = logic;
        if (m.m_delegate)
            m.m_delegate->saveLoginAccount(m.m_appId, m.m_pin, m.m_pin, m.m_presence, std::string(), 0, 0);
        answer(1);
        if (!online) {
            LOG_WARN("offline login, not auto relogin " << presence);
            m.notifyLoginState();
            return;
        }
        logic->startConnect();
    });
}

void LoginModule::startRelogin(IntCallback callback)
{
    runOnQueue([callback](LoginModule& m) {
        LOG_INFO("login::LoginModule::startRelogin enter");
        m.disConnect();
        m.resetLogin(false);
        m.m_aid.clear();
        if (!m.m_logic) {
            LOG_WARN("failed to trigger relogin");
            dispatchResult(callback, 110);
            return;
        }
        m.m_autoRelogin = m.m_logic->allowRelogin();
        if (!m.m_autoRelogin) {
            dispatchResult(callback, 110);
            return;
        }
        m.tryLogin();
        dispatchResult(callback, 1);
    });
}

void LoginModule::enterMainUI()
{
    runOnQueue([](LoginModule& m) {
        LOG_INFO("login::LoginModule::enterMainUI enter");
        m.m_reloginMode = 1;
        m.m_autoRelogin = true;
        // From now on results reach the delegate only.
        if (m.m_logic)
            m.m_logic->setResultCallback(nullptr);
        if (m.m_state != 4) {
            LOG_WARN("try to login again");
            m.tryLogin();
        }
        if (m.m_delegate && m.m_state == 4) {
            m.m_delegate->authSucceed(m.m_aid, m.m_token);
            m.startHeartbeatTimer(m.m_timings.firstHeartbeatMs);
            if (!m.m_pendingHint.empty())
                m.deliverHint(m.m_pendingHint);
        }
        m.notifyLoginState();
    });
}

void LoginModule::cancelLogin(IntCallback callback)
{
    runOnQueue([callback](LoginModule& m) {
        LOG_INFO("login::LoginModule::cancelLogin enter");
        if (m.m_state != 0 && !m.m_aid.empty()) {
            LOG_WARN("Login not cancelled, login successful");
            dispatchResult(callback, -1);
            return;
        }
        m.m_logic.reset();
        LOG_WARN("Login cancelled");
        m.disConnect();
        dispatchResult(callback, 1);
    });
}

void LoginModule::changeCurrentPin(const std::string& appId, const std::string& pin, IntCallback callback)
{
    runOnQueue([appId, pin, callback](LoginModule& m) {
        LOG_INFO("login::LoginModule::changeCurrentPin enter");
        LOG_DEBUG("changeCurrentPin " << appId << ", " << LogMask::text(pin));
        if (!m.m_pin.empty() && appId == m.m_appId && pin == m.m_pin) {
            dispatchResult(callback, 1);
            return;
        }
        auto change = [appId, pin, callback](LoginModule& module) {
            module.disConnect();
            module.doChangeCurrentPin(appId, pin, 0);
            dispatchResult(callback, 1);
        };
        if (m.m_state == 0) {
            change(m);
            return;
        }
        m.stopHeartbeatTimer();
        // Any answer of the logout will do, a failure or a time-out too.
        m.sendOut([change](LoginModule& module, const std::shared_ptr<TCPPacket>&) { change(module); }, callback);
    });
}

void LoginModule::refreshLoginState()
{
    runOnQueue([](LoginModule& m) { m.notifyLoginState(); });
}

void LoginModule::requestPhoneVerify(int type, const std::string& phone, const std::string& code,
                                     std::function<void(int, std::string)> callback)
{
    runOnQueue([type, phone, code, callback](LoginModule& m) {
        if (auto logic = std::dynamic_pointer_cast<PasswordLogic>(m.m_logic)) {
            logic->requestPhoneVerify(type, phone, code, callback);
            return;
        }
        auto logic = std::dynamic_pointer_cast<VennowLogic>(m.m_logic);
        if (!logic || !logic->requestPhoneVerify(type, phone, code, callback))
            LOG_ERROR("phone verify failed");
    });
}

void LoginModule::requestKivCheckCert(const std::string& oriToSign, const std::string& signedData,
                                      const std::string& serialNumber, IntCallback callback)
{
    runOnQueue([oriToSign, signedData, serialNumber, callback](LoginModule& m) {
        auto logic = std::dynamic_pointer_cast<PasswordLogic>(m.m_logic);
        if (!logic) {
            LOG_ERROR("request cert failed");
            return;
        }
        logic->requestKivCheckCert(oriToSign, signedData, serialNumber, callback);
    });
}

void LoginModule::queryUpgradeNotice(const std::string& currentVersion,
                                     std::function<void(std::string, std::string, int)> callback)
{
    runOnQueue([currentVersion, callback](LoginModule& m) {
        if (m.m_network)
            m.m_network->checkDremVersionUpgrade(currentVersion, callback);
    });
}

void LoginModule::queryVersion(bool manual, const std::string& version,
                               std::function<void(std::shared_ptr<UpgradeInfo>)> callback)
{
    runOnQueue([manual, version, callback](LoginModule& m) {
        if (m.m_network)
            m.m_network->checkVersionUpgrade(manual, version, callback);
    });
}

void LoginModule::testProxy(int type, const std::string& host, int port, const std::string& user,
                            const std::string& password, IntCallback callback)
{
    if (!callback)
        return;
    if (type == 0 || host.empty() || port <= 0) {
        callback(0);
        return;
    }
    runOnQueue([=](LoginModule& m) { m.m_network->testProxy(type, host, port, user, password, callback); });
}

void LoginModule::setDeviceIdentity(std::shared_ptr<IDeviceIdentity> identity)
{
    runOnQueue([identity](LoginModule& m) { m.m_deviceIdentity = identity; });
}

void LoginModule::quit()
{
    if (m_queue)
        m_queue->quitQueue();
    // Once the running job has finished, or, from inside it, for the rest of it: the
    // delegate's owner may be ending there.
    m_delegate.letGo();
}

} // namespace login
