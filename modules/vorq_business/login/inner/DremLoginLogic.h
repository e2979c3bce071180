#pragma once

#include "vorq_business/login/inner/ILoginLogic.h"

namespace login {

// Token login handed over from the merchant workbench; saves no account itself.
class VORQ_CORE_EXPORT DremLoginLogic : public ILoginLogic
{
public:
    using ILoginLogic::ILoginLogic;

    void setLoginInfo(const std::string& token, const std::string& dvc, const std::string& localIp);
    bool startLogin(const std::string& pin, int presence, bool autoRetry, PacketCallback reply) override;

private:
    std::string m_token;
    std::string m_dvc;
    std::string m_localIp;
};

} // namespace login
