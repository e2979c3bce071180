#include "ILoginLogic.h"
#include "LoginResult.h"

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/LogMask.h"

namespace login {

ILoginLogic::ILoginLogic(std::shared_ptr<SerialQueue> queue, std::shared_ptr<LoginNetwork> network,
                         DelegateLink delegate, ILoginListener* listener)
    : m_queue(std::move(queue))
    , m_network(std::move(network))
    , m_delegate(std::move(delegate))
    , m_listener(listener)
{
}

ILoginLogic::~ILoginLogic() = default;

bool ILoginLogic::allowRelogin()
{
    return true;
}

void ILoginLogic::didAuthResult(std::shared_ptr<LoginResult>, int)
{
    notifyLoginResult(1, std::string());
}

void ILoginLogic::setResultCallback(ResultCallback callback)
{
    m_resultCallback = std::move(callback);
}

void ILoginLogic::setUpgradeCallback(UpgradeCallback callback)
{
    m_upgradeCallback = std::move(callback);
}

void ILoginLogic::notifyLoginResult(int code, const std::string& message)
{
    if (!m_resultCallback) {
        LOG_ERROR("callback failed");
        return;
    }
    ResultCallback callback = m_resultCallback;
    MainQueue::asyncDispatch([callback, code, message] {
        if (callback)
            callback(code, message);
    });
}

void ILoginLogic::notifyUpgrade(UpgradeInfo info)
{
    if (!m_upgradeCallback) {
        LOG_ERROR("callback failed");
        return;
    }
    UpgradeCallback callback = m_upgradeCallback;
    MainQueue::asyncDispatch([callback, info] {
        if (callback)
            callback(info);
    });
}

void ILoginLogic::loginPerformance(int level, const std::string& text)
{
    LOG_DEBUG(LogMask::text(text));
    if (m_listener)
        m_listener->ill_loginPerformance(level, text);
}

void ILoginLogic::startConnect()
{
    if (m_listener)
        m_listener->ill_startConnect();
}

void ILoginLogic::loginFailure(int code)
{
    if (m_listener)
        m_listener->ill_loginFailure(code);
}

} // namespace login
