#pragma once

#include "vorq_base/Types.h"

#include <memory>
#include <string>

namespace login {

struct LoginResult;

// How the login module and its flows report to the rest of the core. Every call comes
// on the "login" queue; the implementation moves what reaches the user interface to
// the main thread itself.
//
// Login states of loginStateChanged: 0 offline with a relogin to follow, 1 logging in,
// 2 logged in, 3 offline for good; the presence is 6 unless the state is 2.
class ILoginDelegate
{
public:
    virtual ~ILoginDelegate() = default;

    virtual void didLoginResult(std::shared_ptr<LoginResult> result) = 0;
    // An empty password is a login without one (a token): the remembered password and
    // settings of the account stay.
    virtual void saveLoginAccount(const std::string& appId, const std::string& inputPin,
                                  const std::string& lowerPin, int presence, const std::string& password,
                                  int autoLogin, int remember) = 0;
    virtual void saveUpgradeVersionInfo(const std::string& info) = 0;
    virtual void setAuthDevice(const std::string& device, const std::string& userIp) = 0;
    // serverTime: of the authentication, 0 when the account changes without a login.
    virtual void didChangeUser(const std::string& appId, const std::string& pin, u64 serverTime,
                               const std::string& userPath) = 0;
    virtual void authSucceed(const std::string& aid, const std::string& token) = 0;
    virtual void authFailure(const std::string& pin, i64 code, const std::string& reason) = 0;
    virtual void loginStateChanged(const std::string& pin, int loginState, int presence,
                                   const std::string& aid) = 0;
    virtual void recvHint(const std::string& hint) = 0;
    virtual void mobileStatusChanged(int presence, int mobileStatus) = 0;
    virtual void mobileOffline(const std::string& pin, i64 serverTime) = 0;
    virtual void sendAuthResult(const std::string& traceId, u64 sequence, const std::string& pin,
                                const std::string& packetId, int failed, int kind, u64 start, u64 end,
                                const std::string& text) = 0;
    virtual void didLogout(const std::string& pin, const std::string& packetId, int failed, int kind, u64 start,
                           u64 end, const std::string& text) = 0;
    // level 0 information, 1 error.
    virtual void performance(const std::string& pin, int level, const std::string& category,
                             const std::string& text) = 0;
    virtual void runReporter(const std::string& appId, const std::string& pin, const std::string& aid) = 0;
};

} // namespace login
