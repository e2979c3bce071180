#pragma once

#include "vorq_business/login/inner/ILoginLogic.h"
#include "vorq_business/login/inner/KIVVerification.h"

namespace login {

// Pin and password; saves the account after authentication and runs the merchant
// security check for merchant accounts before the login counts as complete.
class VORQ_CORE_EXPORT PasswordLogic : public ILoginLogic, public IVerificationListener
{
public:
    using ILoginLogic::ILoginLogic;

    void setLoginInfo(const std::string& pin, const std::string& password, bool remember, bool autoLogin,
                      KIVVerification::PhoneCheckCallback phoneCheck);

    bool startLogin(const std::string& pin, int presence, bool autoRetry, PacketCallback reply) override;
    void didAuthResult(std::shared_ptr<LoginResult> result, int presence) override;

    void requestPhoneVerify(int type, const std::string& phone, const std::string& code,
                            std::function<void(int, std::string)> callback);
    void requestKivCheckCert(const std::string& oriToSign, const std::string& signedData,
                             const std::string& serialNumber, std::function<void(int)> callback);

    void verificationResult(int code) override;
    void verificationPerformance(const std::string& text) override;

private:
    std::string m_inputPin;
    std::string m_password;
    bool m_remember = false;
    bool m_autoLogin = false;
    std::shared_ptr<KIVVerification> m_verification;
};

} // namespace login
