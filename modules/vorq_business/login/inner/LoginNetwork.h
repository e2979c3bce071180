#pragma once

#include "vorq_business/login/inner/LoginConfig.h"
#include "vorq_core_export.h"
#include "vorq_network/ITCPClientListener.h"

#include <json/value.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

class SerialQueue;
class TCPClient;
class TCPPacket;

namespace login {

struct AuthVerifyInfo;
struct LoginResult;
struct UpgradeInfo;

// Pushes and connection events of the login layer, on the "login" queue.
class ILoginBroadcast
{
public:
    // The connection named as connectServer answered it.
    virtual void socketConnected(u64 connection) = 0;
    virtual void socketFailure(u64 connection, const std::string& reason) = 0;
    virtual void recvLoginFailure(i64 code, const std::string& message) = 0;
    virtual void recvMobileOnline(int status) = 0;
    virtual void recvMobileOffline(i64 serverTime) = 0;
    virtual void recvSwitchStatus(int autoSwitchStatus, const std::string& hint) = 0;
    virtual void recvReportLog(const std::string& appId, const std::string& pin, const std::string& aid) = 0;

protected:
    ~ILoginBroadcast() = default;
};

// The login protocol over the account's TCP client. Called on the "login" queue;
// answers, pushes and connection events come back there, each holding only a weak
// reference to this object. Request answers get the reply, a failure packet of the
// client (-1000, -1001, -1002) or, never from this layer, null. Passwords, tokens and
// the aid are never logged.
class VORQ_CORE_EXPORT LoginNetwork : public ITCPClientListener, public std::enable_shared_from_this<LoginNetwork>
{
public:
    using PacketCallback = std::function<void(std::shared_ptr<TCPPacket>)>;

    LoginNetwork(const LoginConfig& config, std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> client);
    ~LoginNetwork() override;

    const LoginConfig& config() const { return m_config; }

    // Configures the client for this login and listens to its connection events.
    void attachBroadcast(std::weak_ptr<ILoginBroadcast> broadcast);
    // The connection's number; 0 (nothing started) when the account cannot be encrypted.
    u64 connectServer(const std::string& traceId, u64 attempt, const std::string& pin);
    void closeConnect();
    // Hands the identity to the client, then registers the pushes (again).
    void didAuthResult(const std::string& appId, const std::string& pin, const std::string& aid,
                       const std::string& extPin);
    void registerBroadcast();

    // Authentication requests: true when sent. Without a client, with an empty
    // credential or when the password cannot be encrypted nothing is sent and the
    // callback is dropped unanswered.
    bool passwordLogin(const std::string& pin, const std::string& password, int presence, PacketCallback callback);
    bool passwordLogin(const std::string& pin, const std::string& password, const std::string& traceId,
                       const std::string& eid, int presence, PacketCallback callback);
    bool aidLogin(const std::string& pin, const std::string& aid, int presence, bool autoLogin,
                  PacketCallback callback);
    bool dremTokenLogin(const std::string& pin, const std::string& token, const std::string& dvc,
                        const std::string& localIp, int presence, bool autoLogin, PacketCallback callback);
    bool qrcodeLogin(const std::string& pin, const std::string& qrcode, const std::string& token, int presence,
                     PacketCallback callback);
    void getQrcode(const std::map<std::string, std::string>& values, PacketCallback callback);
    void observeQrcodeTicket(PacketCallback callback);
    void unobserveQrcodeTicket();

    // Requests after authentication: false (callback dropped) when nothing could be
    // sent.
    // The callback gets the mobile client's presence, only when the answer names one.
    bool getMultipleCtStatus(std::function<void(int)> callback);
    bool heartbeat(int venderMode, unsigned int timeoutSec, PacketCallback callback);
    bool out(unsigned int timeoutSec, PacketCallback callback);
    bool waiterStatusSwitch(const std::string& vendor, int vendorMode, int status, int reason,
                            PacketCallback callback);
    bool sellerPhoneVerify(const std::string& pin, int type, const std::string& phone, const std::string& code,
                           int requestSequence, PacketCallback callback);
    bool kivCheckCert(const std::string& pin, const std::string& oriToSign, const std::string& signedData,
                      const std::string& serialNumber, int requestSequence, PacketCallback callback);
    bool kivGetCert(const std::string& pin, PacketCallback callback);
    bool kivSecurityTypeGet(const std::string& pin, PacketCallback callback);
    // The callback gets 1 when the proxy reaches the server, else 0, on the main thread.
    void testProxy(int type, const std::string& host, int port, const std::string& user,
                   const std::string& password, std::function<void(int)> callback);

    // The "token" of a password login: AES-CBC under tokenKey (or the default key), in
    // upper-case hexadecimal; empty for an empty password or when the cipher refuses.
    std::string encryptPassword(const std::string& password) const;

    // The version query form post; the callback gets the record or null, on the HTTP
    // client's thread. Nothing without a client.
    void checkVersionUpgrade(bool manual, const std::string& version,
                             std::function<void(std::shared_ptr<UpgradeInfo>)> callback);
    // The upgrade notice; the callback (version, content, silent days) only for a
    // newer version, on the HTTP client's thread.
    void checkDremVersionUpgrade(const std::string& currentVersion,
                                 std::function<void(std::string, std::string, int)> callback);

    static std::shared_ptr<LoginResult> parseAuthResult(const std::string& appId, const std::string& pin,
                                                        const std::shared_ptr<TCPPacket>& packet);
    static bool parseAuthVerifyInfo(const Json::Value& value, AuthVerifyInfo& info);
    static bool parseUpgradeInfo(const Json::Value& value, UpgradeInfo& info);

    // Tables of the protocol.
    // 1 "chat", 3 "dnd", 6 "off", anything else "chat".
    static const char* presenceName(int presence);
    // "inf" of a mobile status push: 0 gives 6, 1 and 2 give 1, 3 gives 3, 6 gives 4, else 0.
    static int mapMobileStatus(int inf);
    // "status" of a "get_multiple_ct_status" answer: "1" 1, "3" 3, "0" 6, else 0.
    static int mapCtStatus(const std::string& status);
    // Presence-switch reason sent as "ext": 11 2, 12 3, 13 8, 14 5, 17 9, else 0.
    static int mapSwitchReason(int reason);

    void onConnected(u64 connection) override;
    void onFailure(u64 connection, const std::string& reason) override;

private:
    // The client's connection settings from this configuration; settings made
    // elsewhere (certificates, time-outs, gateway secret) stay.
    void configClient();
    std::shared_ptr<TCPPacket> makeAuthPacket(const std::string& type, const std::string& pin) const;
    void fillAuthBody(Json::Value& body, const std::string& clientType, int presence, const std::string& localIp,
                      const std::string& dvc, int versionCheck, bool automatic) const;
    void fillDefaultAuthBody(Json::Value& body, int presence, int versionCheck, bool automatic) const;
    void sendBeforeAuth(std::shared_ptr<TCPPacket> packet, PacketCallback callback);
    bool sendRequest(std::shared_ptr<TCPPacket> packet, int timeoutSec, PacketCallback callback);
    std::shared_ptr<TCPPacket> makePacket(const std::string& type) const;
    void runOnQueue(std::function<void(LoginNetwork&)> task);
    PacketCallback onQueue(PacketCallback callback);
    void withBroadcast(const std::function<void(ILoginBroadcast&)>& call);
    void recvServerMsg(const std::shared_ptr<TCPPacket>& packet);
    void recvAppLog(const std::shared_ptr<TCPPacket>& packet);
    void recvEventMessage(const std::shared_ptr<TCPPacket>& packet);

    const LoginConfig m_config;
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<TCPClient> m_client;
    std::weak_ptr<ILoginBroadcast> m_broadcast;
};

} // namespace login
