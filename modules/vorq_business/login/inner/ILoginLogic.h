#pragma once

#include "DelegateLink.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>

class SerialQueue;
class TCPPacket;

namespace login {

class LoginNetwork;
struct LoginResult;
struct UpgradeInfo;

// What a login flow asks of the login module, on the "login" queue.
class ILoginListener
{
public:
    // Connect when needed, then authenticate.
    virtual void ill_startConnect() = 0;
    // The flow gave up with the code (1: it is done after all).
    virtual void ill_loginFailure(int code) = 0;
    virtual void ill_loginPerformance(int level, const std::string& text) = 0;

protected:
    ~ILoginListener() = default;
};

// One login request of the user interface: its credentials, its authentication
// request and what the user interface is told. Runs on the "login" queue; results for
// the user interface go to the main thread.
class VORQ_CORE_EXPORT ILoginLogic
{
public:
    using ResultCallback = std::function<void(int, std::string)>;
    using UpgradeCallback = std::function<void(const UpgradeInfo&)>;
    using PacketCallback = std::function<void(std::shared_ptr<TCPPacket>)>;

    ILoginLogic(std::shared_ptr<SerialQueue> queue, std::shared_ptr<LoginNetwork> network,
                DelegateLink delegate, ILoginListener* listener);
    virtual ~ILoginLogic();

    // Sends the flow's authentication request; false when nothing was sent.
    virtual bool startLogin(const std::string& pin, int presence, bool autoRetry, PacketCallback reply) = 0;
    virtual bool allowRelogin();
    // The authentication succeeded in the login window.
    virtual void didAuthResult(std::shared_ptr<LoginResult> result, int presence);

    void setResultCallback(ResultCallback callback);
    void setUpgradeCallback(UpgradeCallback callback);
    void notifyLoginResult(int code, const std::string& message);
    void notifyUpgrade(UpgradeInfo info);
    void loginPerformance(int level, const std::string& text);
    void startConnect();
    void loginFailure(int code);

protected:
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<LoginNetwork> m_network;
    DelegateLink m_delegate;
    ILoginListener* m_listener;
    UpgradeCallback m_upgradeCallback;
    ResultCallback m_resultCallback;
};

} // namespace login
