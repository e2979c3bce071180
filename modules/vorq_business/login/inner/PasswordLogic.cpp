#include "PasswordLogic.h"
#include "ILoginDelegate.h"
#include "LoginNetwork.h"
#include "LoginResult.h"

#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"

namespace login {

void PasswordLogic::setLoginInfo(const std::string& pin, const std::string& password, bool remember,
                                 bool autoLogin, KIVVerification::PhoneCheckCallback phoneCheck)
{
    m_inputPin = pin;
    m_password = password;
    m_remember = remember;
    m_autoLogin = autoLogin;
    m_verification = std::make_shared<KIVVerification>(m_queue, m_network, this);
    m_verification->setCallbacks(std::move(phoneCheck), nullptr);
}

bool PasswordLogic::startLogin(const std::string& pin, int presence, bool, PacketCallback reply)
{
    return m_network && m_network->passwordLogin(pin, m_password, presence, std::move(reply));
}

void PasswordLogic::didAuthResult(std::shared_ptr<LoginResult> result, int presence)
{
    if (m_delegate && result) {
        m_delegate->saveLoginAccount(result->appId, m_inputPin, TextUtils::tolower(result->pin), presence,
                                     m_password, m_autoLogin ? 1 : 0, m_remember ? 1 : 0);
    }
    if (m_verification && result && result->waiterType == "kiv") {
        // The login result comes from the check.
        m_verification->requestSecurityType(result->pin);
        return;
    }
    notifyLoginResult(1, std::string());
}

void PasswordLogic::requestPhoneVerify(int type, const std::string& phone, const std::string& code,
                                       std::function<void(int, std::string)> callback)
{
    if (!m_verification) {
        LOG_ERROR("phone verify failed");
        return;
    }
    m_verification->requestPhoneVerify(type, phone, code, std::move(callback));
}

void PasswordLogic::requestKivCheckCert(const std::string& oriToSign, const std::string& signedData,
                                        const std::string& serialNumber, std::function<void(int)> callback)
{
    if (!m_verification) {
        LOG_ERROR("request cert failed");
        return;
    }
    m_verification->requestKivCheckCert(oriToSign, signedData, serialNumber, std::move(callback));
}

void PasswordLogic::verificationResult(int code)
{
    if (code == 1)
        notifyLoginResult(1, std::string());
    else
        loginFailure(code);
}

void PasswordLogic::verificationPerformance(const std::string& text)
{
    loginPerformance(1, text);
}

} // namespace login
