#pragma once

#include "vorq_business/login/inner/ILoginLogic.h"
#include "vorq_business/login/inner/LoginConfig.h"
#include "vorq_business/login/inner/LoginNetwork.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>

class SerialQueue;
class TCPClient;
class TCPPacket;

namespace login {

class IDeviceIdentity;
class ILoginDelegate;
struct UpgradeInfo;

// The state machine of one agent's login: connects the account's TCP connection,
// authenticates with the current flow, keeps the agent logged in (heartbeat, presence,
// relogin) and reports through the delegate. Owns the "login" queue; all state lives
// on it. Public operations post their work there; callbacks with an int answer on the
// main thread. Always owned by a shared pointer.
//
// States: 0 disconnected, 1 connecting, 2 connected, 3 authenticating, 4 authenticated.
// Modes: 0 the login window drives a login (results go to the flow's callbacks, no
// automatic relogin); 1 relogin mode, entered with the main window or a token login
// (results go to the delegate, drops lead to a relogin).
//
// Completion codes of its own: -99 no reply or an unexpected one, or no flow; -98 an
// empty pin or password (or ticket); -89 and -88 the authentication request failed on
// the client side while the network is down or up (-88 also a dropped connection in the
// login window); -87 the authentication request timed out; 101 the next step could not
// start (a credential that cannot be encrypted, a missing TCP client).
class VORQ_CORE_EXPORT LoginModule : public ILoginBroadcast,
                                     public ILoginListener,
                                     public std::enable_shared_from_this<LoginModule>
{
public:
    using IntCallback = std::function<void(int)>;
    using ResultCallback = std::function<void(int, std::string)>;
    using UpgradeCallback = std::function<void(const UpgradeInfo&)>;
    using PhoneCheckCallback = std::function<void(int, unsigned int, std::string)>;
    using EidCallback = std::function<void(std::string, std::string)>;
    using VerifyCallback = std::function<void(std::string, std::string)>;

    LoginModule(const LoginConfig& config, std::shared_ptr<TCPClient> client, ILoginDelegate* delegate);
    ~LoginModule();

    LoginModule(const LoginModule&) = delete;
    LoginModule& operator=(const LoginModule&) = delete;

    // Password login from the login window.
    void passwordLogin(const std::string& pin, const std::string& password, int presence, bool remember,
                       bool autoLogin, UpgradeCallback upgrade, PhoneCheckCallback phoneCheck,
                       ResultCallback result);
    // Password login with a device identity; the server may ask for an account
    // verification on a page (verify callback: page address, trace id). A merchant
    // account then passes the security check when a phone-check callback is given.
    void passwordLogin(const std::string& pin, const std::string& password, const std::string& eid,
                       const std::string& userIp, int presence, bool remember, bool autoLogin,
                       UpgradeCallback upgrade, EidCallback eidCallback, VerifyCallback verify,
                       ResultCallback result, PhoneCheckCallback phoneCheck = nullptr);
    // The same login after the verification, with its trace id as the ticket.
    void passwordLogin(const std::string& pin, const std::string& password, const std::string& ticket,
                       const std::string& eid, const std::string& userIp, int presence, bool remember,
                       bool autoLogin, UpgradeCallback upgrade, ResultCallback result);
    // Token login handed over from the merchant workbench; relogin mode. The callback
    // answers once the attempt is under way (or recorded offline for presence 6): 1,
    // -98 for an empty pin or token; the outcome reaches the delegate.
    void dremTokenLogin(const std::string& pin, const std::string& token, const std::string& dvc,
                        const std::string& localIp, int presence, ResultCallback callback);
    // A new login through the current flow: 1, or 110 when there is none.
    void startRelogin(IntCallback callback);
    void enterMainUI();
    // 1 cancelled, -1 when the login had already succeeded.
    void cancelLogin(IntCallback callback);
    // Logs out (when connected) and makes the account current; answers 1.
    void changeCurrentPin(const std::string& appId, const std::string& pin, IntCallback callback);
    void refreshLoginState();
    void requestPhoneVerify(int type, const std::string& phone, const std::string& code,
                            std::function<void(int, std::string)> callback);
    void requestKivCheckCert(const std::string& oriToSign, const std::string& signedData,
                             const std::string& serialNumber, IntCallback callback);
    void queryUpgradeNotice(const std::string& currentVersion, std::function<void(std::string, std::string, int)> callback);
    void queryVersion(bool manual, const std::string& version, std::function<void(std::shared_ptr<UpgradeInfo>)> callback);
    // 0 at once for a type 0, an empty host or a port below 1.
    void testProxy(int type, const std::string& host, int port, const std::string& user,
                   const std::string& password, IntCallback callback);

    // Presence 1 available, 3 busy; 6 logs out. Answers 0 switched, 1 not switched,
    // -1 for another presence (at once); for 6 the logout's answer.
    void switchPresence(const std::string& vendor, int vendorMode, int presence, int reason, IntCallback callback);
    // Logout: 1, or -48 when the server holds the agent offline.
    void quitLogin(IntCallback callback);
    void loginStateSwitching(int presence);
    void setDetectSwitch(bool on);
    void networkStateChanged(int state);
    void setDeviceIdentity(std::shared_ptr<IDeviceIdentity> identity);
    void quit();

    // ILoginBroadcast, ILoginListener: on the "login" queue.
    void socketConnected(u64 connection) override;
    void socketFailure(u64 connection, const std::string& reason) override;
    void recvLoginFailure(i64 code, const std::string& reason) override;
    void recvMobileOnline(int status) override;
    void recvMobileOffline(i64 serverTime) override;
    void recvSwitchStatus(int status, const std::string& hint) override;
    void recvReportLog(const std::string& appId, const std::string& pin, const std::string& aid) override;
    void ill_startConnect() override;
    void ill_loginFailure(int code) override;
    void ill_loginPerformance(int level, const std::string& text) override;

    // Attempt n of an automatic relogin waits this long.
    static u64 reloginDelay(int attempt, const LoginTimings& timings);

private:
    void runOnQueue(std::function<void(LoginModule&)> task);
    static void dispatchResult(const IntCallback& callback, int value);
    template <class Logic> std::shared_ptr<Logic> makeLogic(UpgradeCallback upgrade, ResultCallback result);

    void resetLogin(bool automatic);
    void applyPresence(int presence);
    bool tryLogin();
    bool startConnect();
    bool startLogin();
    void didConnected();
    void recvAuthResult(std::shared_ptr<TCPPacket> packet);
    void didAuthResult(const std::shared_ptr<TCPPacket>& packet);
    void didAuthFailure(const std::shared_ptr<TCPPacket>& packet);
    void didVersionCheck(const std::shared_ptr<TCPPacket>& packet);
    void didAuthVerify(const std::shared_ptr<TCPPacket>& packet);
    void notifyUpgrade(const UpgradeInfo& info);
    void notifyLoginCompletion(int code, const std::string& text);
    void notifyLoginState();
    bool checkAutoLogin();
    void delayAutoLogin();
    void doAutoLogin();
    void tryAutoLogin(i64 code, const std::string& reason);
    void doChangeCurrentPin(const std::string& appId, const std::string& pin, u64 serverTime);
    std::string createUserDir(const std::string& pin);
    void disConnect();
    void loginPerformance(int level, const std::string& text);
    void reportAuthResult(const std::string& packetId, int failed, int kind, u64 start, const std::string& text);
    void reportAuthFailure(i64 code, const std::string& reason);

    void startHeartbeatTimer(u64 ms);
    void stopHeartbeatTimer();
    void doSendHeartbeat();
    void didHeartbeatAck(const std::shared_ptr<TCPPacket>& packet);
    void didSwitchPresence(int presence, const std::shared_ptr<TCPPacket>& packet, const IntCallback& callback);
    void deliverHint(const std::string& hint);
    void startMobileTimer(u64 ms);
    void stopMobileTimer();
    void notifyMobileStatus(int status);
    void addNetworkListener();
    void didNetworkStateChange(int state);
    void doQuitLogin(const IntCallback& callback);
    // Sends the logout; an answer that comes on a connection since closed only answers the
    // caller (1), any other (or none, when nothing was sent) goes to current.
    void sendOut(std::function<void(LoginModule&, const std::shared_ptr<TCPPacket>&)> current,
                 const IntCallback& callback);
    void didOut(const std::shared_ptr<TCPPacket>& packet, u64 start, const IntCallback& callback);

    const LoginTimings m_timings;
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<LoginNetwork> m_network;
    std::shared_ptr<ILoginLogic> m_logic;
    DelegateLink m_delegate;
    std::shared_ptr<IDeviceIdentity> m_deviceIdentity;
    std::string m_dataRoot;
    bool m_offlinePresenceSync = false;
    int m_reloginMode = 0;
    std::string m_appId;
    // Read once at construction: the application object is not there for the reports of
    // the process's end, and is not the queue's to read.
    std::string m_packageTime;
    std::string m_pin;
    int m_presence = 0;
    int m_mobileStatus = 0;
    u64 m_mobileTimerId = 0;
    std::string m_aid;
    std::string m_token;
    int m_venderMode = 0;
    int m_state = 0;
    int m_heartbeatMisses = 0;
    u64 m_heartbeatSentAt = 0;
    u64 m_heartbeatTimerId = 0;
    bool m_autoRelogin = false;
    bool m_autoLogin = false;
    int m_reloginCount = 0;
    int m_networkState = 1;
    u64 m_reloginTimerId = 0;
    std::string m_networkListenerId;
    std::string m_pendingHint;
    std::string m_connectTraceId;
    u64 m_connectCount = 0;
    std::string m_authTraceId;
    u64 m_authReportSeq = 0;
    u64 m_authStartTime = 0;
    // Counts connections: replies to requests of an earlier one are stale.
    u64 m_session = 0;
    // The connection startConnect asked for, 0 once closed: the events of another are stale.
    u64 m_connection = 0;
};

} // namespace login
