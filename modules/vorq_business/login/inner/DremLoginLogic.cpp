#include "DremLoginLogic.h"
#include "ILoginDelegate.h"
#include "LoginNetwork.h"

namespace login {

void DremLoginLogic::setLoginInfo(const std::string& token, const std::string& dvc, const std::string& localIp)
{
    m_token = token;
    m_dvc = dvc;
    m_localIp = localIp;
    if (m_delegate)
        m_delegate->setAuthDevice(dvc, localIp);
}

bool DremLoginLogic::startLogin(const std::string& pin, int presence, bool autoRetry, PacketCallback reply)
{
    return m_network && m_network->dremTokenLogin(pin, m_token, m_dvc, m_localIp, presence, autoRetry,
                                                  std::move(reply));
}

} // namespace login
