#pragma once

#include "vorq_business/login/inner/ILoginLogic.h"
#include "vorq_business/login/inner/KIVVerification.h"

namespace login {

class IDeviceIdentity;

// Pin and password with a device identity (eid); the server may ask the user to
// verify the account on a page first, after which a second login carries the
// verification ticket. Merchant accounts then pass the merchant security check, as with
// the plain password login, when the user interface can show its phone step. Always
// owned by a shared pointer.
class VORQ_CORE_EXPORT VennowLogic : public ILoginLogic,
                                     public IVerificationListener,
                                     public std::enable_shared_from_this<VennowLogic>
{
public:
    // (eid, always empty)
    using EidCallback = std::function<void(std::string, std::string)>;
    // (page address, trace id)
    using VerifyCallback = std::function<void(std::string, std::string)>;

    using ILoginLogic::ILoginLogic;

    // First attempt.
    void setLoginInfo(const std::string& pin, const std::string& password, const std::string& eid,
                      const std::string& userIp, bool remember, bool autoLogin, EidCallback eidCallback,
                      VerifyCallback verifyCallback);
    // Without it a merchant account's login completes without the security check.
    void setPhoneCheckCallback(KIVVerification::PhoneCheckCallback phoneCheck);
    // The attempt after the verification; the ticket goes with the first request only.
    void setVerifiedLoginInfo(const std::string& pin, const std::string& password, const std::string& ticket,
                              const std::string& eid, const std::string& userIp, bool remember, bool autoLogin);
    // Without it no eid can be made, and a login that needs one ends with -59.
    void setDeviceIdentity(std::shared_ptr<IDeviceIdentity> identity);

    // Makes sure an eid exists, then asks the module to connect.
    bool prepareEid();
    bool startLogin(const std::string& pin, int presence, bool autoRetry, PacketCallback reply) override;
    void didAuthResult(std::shared_ptr<LoginResult> result, int presence) override;
    void notifyUserVerify(const std::string& safeURL, const std::string& traceId);
    // The security check's phone step; false when no check runs.
    bool requestPhoneVerify(int type, const std::string& phone, const std::string& code,
                            std::function<void(int, std::string)> callback);

    void verificationResult(int code) override;
    void verificationPerformance(const std::string& text) override;

private:
    void didGenerateEid(const std::string& message, const std::string& eid);

    std::string m_pin;
    std::string m_password;
    std::string m_ticket;
    std::string m_eid;
    std::string m_userIp;
    bool m_remember = false;
    bool m_autoLogin = false;
    EidCallback m_eidCallback;
    VerifyCallback m_verifyCallback;
    std::shared_ptr<IDeviceIdentity> m_identity;
    KIVVerification::PhoneCheckCallback m_phoneCheck;
    std::shared_ptr<KIVVerification> m_verification;
};

} // namespace login
