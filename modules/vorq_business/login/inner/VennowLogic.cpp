#include "VennowLogic.h"
#include "IDeviceIdentity.h"
#include "ILoginDelegate.h"
#include "LoginNetwork.h"
#include "LoginResult.h"

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/LogMask.h"

namespace login {

void VennowLogic::setLoginInfo(const std::string& pin, const std::string& password, const std::string& eid,
                               const std::string& userIp, bool remember, bool autoLogin, EidCallback eidCallback,
                               VerifyCallback verifyCallback)
{
    m_pin = pin;
    m_password = password;
    m_eid = eid;
    m_userIp = userIp;
    m_remember = remember;
    m_autoLogin = autoLogin;
    m_eidCallback = std::move(eidCallback);
    m_verifyCallback = std::move(verifyCallback);
    m_ticket.clear();
    if (m_delegate)
        m_delegate->setAuthDevice(eid, userIp);
}

void VennowLogic::setVerifiedLoginInfo(const std::string& pin, const std::string& password,
                                       const std::string& ticket, const std::string& eid, const std::string& userIp,
                                       bool remember, bool autoLogin)
{
    m_pin = pin;
    m_password = password;
    m_ticket = ticket;
    m_eid = eid;
    m_userIp = userIp;
    m_remember = remember;
    m_autoLogin = autoLogin;
    m_eidCallback = nullptr;
    m_verifyCallback = nullptr;
}

void VennowLogic::setDeviceIdentity(std::shared_ptr<IDeviceIdentity> identity)
{
    m_identity = std::move(identity);
}

bool VennowLogic::prepareEid()
{
    const bool randomDevice = m_network && m_network->config().useRandomDevice;
    if (!m_eid.empty() && !randomDevice) {
        startConnect();
        return true;
    }
    if (!m_identity) {
        didGenerateEid("no device identity service", std::string());
        return true;
    }
    std::weak_ptr<VennowLogic> weak = weak_from_this();
    std::shared_ptr<SerialQueue> queue = m_queue;
    // Answered on any thread; a flow replaced in the meantime drops the answer.
    m_identity->generateEid(randomDevice, [weak, queue](int, const std::string& message, const std::string& eid) {
        if (!queue)
            return;
        queue->dispatch([weak, message, eid] {
            if (auto self = weak.lock())
                self->didGenerateEid(message, eid);
        });
    });
    return true;
}

void VennowLogic::didGenerateEid(const std::string& message, const std::string& eid)
{
    if (eid.empty()) {
        loginFailure(-59);
        loginPerformance(1, message);
        return;
    }
    m_eid = eid;
    if (m_delegate)
        m_delegate->saveUpgradeVersionInfo(eid);
    if (m_eidCallback) {
        EidCallback callback = m_eidCallback;
        MainQueue::asyncDispatch([callback, eid] {
            if (callback)
                callback(eid, std::string());
        });
    }
    startConnect();
}

bool VennowLogic::startLogin(const std::string& pin, int presence, bool, PacketCallback reply)
{
    const std::string ticket = m_ticket;
    m_ticket.clear();
    return m_network && m_network->passwordLogin(pin, m_password, ticket, m_eid, presence, std::move(reply));
}

void VennowLogic::didAuthResult(std::shared_ptr<LoginResult> result, int presence)
{
    if (m_delegate && result) {
        m_delegate->saveLoginAccount(result->appId, m_pin, TextUtils::tolower(result->pin), presence, m_password,
                                     m_autoLogin ? 1 : 0, m_remember ? 1 : 0);
        if (m_identity)
            m_identity->uploadEid(result->pin, m_eid);
    }
    if (m_phoneCheck && result && result->waiterType == "kiv") {
        // The login result comes from the check.
        m_verification = std::make_shared<KIVVerification>(m_queue, m_network, this);
        m_verification->setCallbacks(m_phoneCheck, nullptr);
        m_verification->requestSecurityType(result->pin);
        return;
    }
    notifyLoginResult(1, std::string());
}

void VennowLogic::setPhoneCheckCallback(KIVVerification::PhoneCheckCallback phoneCheck)
{
    m_phoneCheck = std::move(phoneCheck);
}

bool VennowLogic::requestPhoneVerify(int type, const std::string& phone, const std::string& code,
                                     std::function<void(int, std::string)> callback)
{
    if (!m_verification)
        return false;
    m_verification->requestPhoneVerify(type, phone, code, std::move(callback));
    return true;
}

void VennowLogic::verificationResult(int code)
{
    if (code == 1)
        notifyLoginResult(1, std::string());
    else
        loginFailure(code);
}

void VennowLogic::verificationPerformance(const std::string& text)
{
    loginPerformance(1, text);
}

void VennowLogic::notifyUserVerify(const std::string& safeURL, const std::string& traceId)
{
    if (m_verifyCallback && !safeURL.empty() && !traceId.empty()) {
        VerifyCallback callback = m_verifyCallback;
        MainQueue::asyncDispatch([callback, safeURL, traceId] {
            if (callback)
                callback(safeURL, traceId);
        });
        return;
    }
    // The trace id becomes the next login's ticket: it stays out of the log.
    LOG_ERROR("auth verify result " << LogMask::text(LogMask::url(safeURL)) << ", " << (traceId.empty() ? "no trace id" : "trace id given"));
    notifyLoginResult(-99, std::string());
}

} // namespace login
