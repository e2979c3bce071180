#pragma once

#include "vorq_business/login/inner/ILoginDelegate.h"

#include <memory>
#include <string>
#include <vector>

class BuryingPointService;
class CoreContext;
class QLoginObserver;

namespace login {
class LoginModule;
}

// The login service's private part: makes and owns the login module and takes its
// reports (on the "login" queue): the core context's login values, the remembered
// account, the switch to the user, the business modules after an authentication, and
// the login observers (on the main thread only).
class LoginServicePrivate : public login::ILoginDelegate, public std::enable_shared_from_this<LoginServicePrivate>
{
public:
    explicit LoginServicePrivate(std::shared_ptr<CoreContext> context);
    ~LoginServicePrivate() override;

    // Builds the login configuration and the module; once, by the service.
    void init();

    // Empty once the context is gone: the private part does not keep it alive.
    std::shared_ptr<CoreContext> context() const { return m_context.lock(); }
    std::shared_ptr<login::LoginModule> module() const { return m_module; }

    // Main thread.
    void addObserver(QLoginObserver* observer);
    void removeObserver(QLoginObserver* observer);
    std::size_t observerCount() const { return m_observers.size(); }

    void didLoginResult(std::shared_ptr<login::LoginResult> result) override;
    void saveLoginAccount(const std::string& appId, const std::string& inputPin, const std::string& lowerPin,
                          int presence, const std::string& password, int autoLogin, int remember) override;
    void saveUpgradeVersionInfo(const std::string& info) override;
    void setAuthDevice(const std::string& device, const std::string& userIp) override;
    void didChangeUser(const std::string& appId, const std::string& pin, u64 serverTime,
                       const std::string& userPath) override;
    void authSucceed(const std::string& aid, const std::string& token) override;
    void authFailure(const std::string& pin, i64 code, const std::string& reason) override;
    void loginStateChanged(const std::string& pin, int loginState, int presence, const std::string& aid) override;
    void recvHint(const std::string& hint) override;
    void mobileStatusChanged(int presence, int mobileStatus) override;
    void mobileOffline(const std::string& pin, i64 serverTime) override;
    void sendAuthResult(const std::string& traceId, u64 sequence, const std::string& pin,
                        const std::string& packetId, int failed, int kind, u64 start, u64 end,
                        const std::string& text) override;
    void didLogout(const std::string& pin, const std::string& packetId, int failed, int kind, u64 start, u64 end,
                   const std::string& text) override;
    void performance(const std::string& pin, int level, const std::string& category,
                     const std::string& text) override;
    void runReporter(const std::string& appId, const std::string& pin, const std::string& aid) override;

private:
    // The context's tracking service, told the agent when the pin is not empty.
    std::shared_ptr<BuryingPointService> tracking(const std::string& pin);
    // Calls every registered observer in order, on the main thread.
    void notifyObservers(std::function<void(QLoginObserver&)> call);

    std::weak_ptr<CoreContext> m_context;
    std::shared_ptr<login::LoginModule> m_module;
    std::vector<QLoginObserver*> m_observers;
};
