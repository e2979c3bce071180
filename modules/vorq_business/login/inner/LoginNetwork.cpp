#include "LoginNetwork.h"

#include "vorq_base/CipherUtils.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/OSUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_network/NetworkConfig.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

namespace login {

namespace {

const char kVersion[] = "4.4";

// AES-CBC of the text under the hexadecimal key; empty when the cipher refuses.
std::string encryptUnder(const std::string& plain, const std::string& hexKey)
{
    std::string text = plain;
    std::string key = hexKey;
    return CipherUtils::aesEncrypt(text, key);
}

} // namespace

LoginNetwork::LoginNetwork(const LoginConfig& config, std::shared_ptr<SerialQueue> queue,
                           std::shared_ptr<TCPClient> client)
    : m_config(config)
    , m_queue(std::move(queue))
    , m_client(std::move(client))
{
}

LoginNetwork::~LoginNetwork() = default;

void LoginNetwork::attachBroadcast(std::weak_ptr<ILoginBroadcast> broadcast)
{
    m_broadcast = std::move(broadcast);
    if (!m_client)
        return;
    configClient();
    m_client->addListener(std::weak_ptr<ITCPClientListener>(shared_from_this()));
}

void LoginNetwork::configClient()
{
    if (!m_client)
        return;
    // Settings made elsewhere (certificates, time-outs, gateway) stay as they are.
    NetworkConfig network = m_client->networkConfig();
    network.appId = m_config.appId;
    network.deviceId = m_config.deviceId;
    network.trackerEnable = m_config.trackerEnable;
    network.locateUrl = m_config.locateUrl;
    network.tcpHost = m_config.tcpHost;
    network.tcpPort = m_config.tcpPort;
    network.sslEnable = m_config.sslEnable;
    network.appVersion = m_config.appVersion;
    network.clientType = m_config.clientType;
    network.allUserPath = FileUtils::appendComponent(m_config.dataRoot, "All Users");
    network.zavedGateWayUrl = m_config.zavedGateWayUrl;
    network.shortCutTALLOUrl = m_config.shortCutTALLOUrl;
    network.talloGateWayUrl = m_config.talloGateWayUrl;
    network.testEnvEnable = m_config.testEnvEnable;
    network.talloCallSmsUrl = m_config.talloCallSmsUrl;
    network.sslCaCertificates = m_config.testCaCertificates;
    network.talloPluginUrl = m_config.talloPluginUrl;
    network.apiGatewayUrl = m_config.apiGatewayUrl;
    network.consultEntryUrl = m_config.consultEntryUrl;
    network.clickLogSignKey = m_config.clickLogSignKey;
    if (!m_config.gatewaySecret.empty())
        network.gatewaySecret = m_config.gatewaySecret;
    if (m_config.httpTimeoutMs > 0)
        network.httpTimeoutMs = m_config.httpTimeoutMs;
    if (m_config.transferIdleTimeoutMs > 0)
        network.transferIdleTimeoutMs = m_config.transferIdleTimeoutMs;
    m_client->configNetwork(network);
}

u64 LoginNetwork::connectServer(const std::string& traceId, u64 attempt, const std::string& pin)
{
    if (!m_client) {
        LOG_ERROR("tcp client is nullptr");
        return 0;
    }
    std::string account;
    if (!pin.empty()) {
        account = encryptUnder(pin, m_config.connectKey.empty() ? m_config.defaultConnectKey : m_config.connectKey);
        if (account.empty()) {
            LOG_ERROR("connect account cipher failed, " << LogMask::text(pin));
            return 0;
        }
    }
    return m_client->startConnectServer(traceId, attempt, account);
}

void LoginNetwork::closeConnect()
{
    if (m_client)
        m_client->closeConnect();
}

void LoginNetwork::didAuthResult(const std::string& appId, const std::string& pin, const std::string& aid,
                                 const std::string& extPin)
{
    if (!m_client)
        return;
    m_client->didAuthResult(appId, pin, aid, extPin);
    registerBroadcast();
}

void LoginNetwork::registerBroadcast()
{
    if (!m_client) {
        LOG_ERROR("tcp client is nullptr");
        return;
    }
    // One registration per type for this object: registering after every
    // authentication replaces the earlier one.
    std::weak_ptr<LoginNetwork> weak = weak_from_this();
    m_client->observe(
        "server_msg",
        [weak](std::shared_ptr<TCPPacket> packet) {
            if (auto self = weak.lock(); self && packet)
                self->runOnQueue([packet](LoginNetwork& n) { n.recvServerMsg(packet); });
        },
        this);
    m_client->observe(
        "iep_app_log",
        [weak](std::shared_ptr<TCPPacket> packet) {
            if (auto self = weak.lock(); self && packet)
                self->runOnQueue([packet](LoginNetwork& n) { n.recvAppLog(packet); });
        },
        this);
    m_client->observe(
        "event_message",
        [weak](std::shared_ptr<TCPPacket> packet) {
            // Other modules take most event messages; only this kind is posted on.
            if (!packet || !packet->body.isObject()
                || JSONUtils::optString("type", packet->body) != "multiple_ct_status")
                return;
            if (auto self = weak.lock())
                self->runOnQueue([packet](LoginNetwork& n) { n.recvEventMessage(packet); });
        },
        this);
}

std::shared_ptr<TCPPacket> LoginNetwork::makeAuthPacket(const std::string& type, const std::string& pin) const
{
    auto packet = std::make_shared<TCPPacket>();
    packet->type = type;
    packet->ver = kVersion;
    packet->from.app = m_config.appId;
    packet->from.clientType = "pc";
    packet->from.pin = pin;
    packet->from.tag = "customerGroupMsg";
    packet->to.app = m_config.appId;
    packet->to.pin = m_config.imDomain;
    packet->body = Json::Value(Json::objectValue);
    return packet;
}

void LoginNetwork::fillAuthBody(Json::Value& body, const std::string& clientType, int presence,
                                const std::string& localIp, const std::string& dvc, int versionCheck,
                                bool automatic) const
{
    body["clientVersion"] = m_config.appVersion;
    body["clientType"] = clientType;
    body["clientKind"] = "waiter";
    body["presence"] = presenceName(presence);
    body["os"] = OSUtils::osVersion();
    body["versionCheck"] = versionCheck;
    body["clientLocalIp"] = localIp;
    body["dvc"] = dvc;
    body["setstatus"] = automatic ? 0 : 1;
}

void LoginNetwork::fillDefaultAuthBody(Json::Value& body, int presence, int versionCheck, bool automatic) const
{
    fillAuthBody(body, "KIV", presence, OSUtils::localIP(), m_config.deviceId, versionCheck, automatic);
}

bool LoginNetwork::passwordLogin(const std::string& pin, const std::string& password, int presence,
                                 PacketCallback callback)
{
    if (!m_client || pin.empty() || password.empty()) {
        LOG_ERROR("invalid parameter " << LogMask::text(pin));
        return false;
    }
    const std::string token = encryptPassword(password);
    if (token.empty()) {
        LOG_ERROR("password cipher failed, " << LogMask::text(pin));
        return false;
    }
    auto packet = makeAuthPacket("auth", pin);
    fillDefaultAuthBody(packet->body, presence, 1, false);
    packet->body["token"] = token;
    sendBeforeAuth(packet, std::move(callback));
    return true;
}

bool LoginNetwork::passwordLogin(const std::string& pin, const std::string& password, const std::string& traceId,
                                 const std::string& eid, int presence, PacketCallback callback)
{
    if (!m_client || pin.empty() || password.empty()) {
        LOG_ERROR("invalid parameter " << LogMask::text(pin));
        return false;
    }
    const std::string token = encryptPassword(password);
    if (token.empty()) {
        LOG_ERROR("password cipher failed, " << LogMask::text(pin));
        return false;
    }
    auto packet = makeAuthPacket("auth", pin);
    Json::Value& body = packet->body;
    fillAuthBody(body, "KIV", presence, std::string(), m_config.deviceId, 1, false);
    body["token"] = token;
    body["eid"] = eid;
    if (!m_config.vennowSwitchClose) {
        if (!traceId.empty()) {
            body["loginMode"] = 11;
            body["traceId"] = traceId;
        }
        body["ext"]["safeVerify"] = "1";
    }
    sendBeforeAuth(packet, std::move(callback));
    return true;
}

bool LoginNetwork::aidLogin(const std::string& pin, const std::string& aid, int presence, bool autoLogin,
                            PacketCallback callback)
{
    if (!m_client || pin.empty() || aid.empty()) {
        LOG_ERROR("invalid parameter " << LogMask::text(pin));
        return false;
    }
    auto packet = makeAuthPacket("auth", pin);
    packet->aid = aid;
    fillDefaultAuthBody(packet->body, presence, 0, autoLogin);
    sendBeforeAuth(packet, std::move(callback));
    return true;
}

bool LoginNetwork::dremTokenLogin(const std::string& pin, const std::string& token, const std::string& dvc,
                                  const std::string& localIp, int presence, bool autoLogin, PacketCallback callback)
{
    if (!m_client || pin.empty() || token.empty()) {
        LOG_ERROR("invalid parameter " << LogMask::text(pin));
        return false;
    }
    auto packet = makeAuthPacket("auth", pin);
    fillAuthBody(packet->body, "parvu_pc", presence, localIp, dvc, 0, autoLogin);
    packet->body["token"] = token;
    sendBeforeAuth(packet, std::move(callback));
    return true;
}

bool LoginNetwork::qrcodeLogin(const std::string& pin, const std::string& qrcode, const std::string& token,
                               int presence, PacketCallback callback)
{
    if (!m_client || pin.empty() || qrcode.empty() || token.empty()) {
        LOG_ERROR("invalid parameter " << pin);
        return false;
    }
    auto packet = makeAuthPacket("auth", pin);
    Json::Value& body = packet->body;
    fillDefaultAuthBody(body, presence, 1, false);
    body["token"] = token;
    body["loginMode"] = "2";
    body["qrcode"] = qrcode;
    sendBeforeAuth(packet, std::move(callback));
    return true;
}

void LoginNetwork::getQrcode(const std::map<std::string, std::string>& values, PacketCallback callback)
{
    if (!m_client)
        return;
    auto packet = makeAuthPacket("get_qrcode", m_config.imDomain);
    packet->makeBody(values);
    sendBeforeAuth(packet, std::move(callback));
}

void LoginNetwork::observeQrcodeTicket(PacketCallback callback)
{
    if (!m_client || !callback)
        return;
    unobserveQrcodeTicket();
    std::weak_ptr<LoginNetwork> weak = weak_from_this();
    m_client->observe(
        "qrcode_login_ticket",
        [weak, callback](std::shared_ptr<TCPPacket> packet) {
            if (auto self = weak.lock(); self && packet)
                self->runOnQueue([callback, packet](LoginNetwork&) { callback(packet); });
        },
        this);
}

void LoginNetwork::unobserveQrcodeTicket()
{
    if (m_client)
        m_client->unobserve("qrcode_login_ticket", this);
}

void LoginNetwork::sendBeforeAuth(std::shared_ptr<TCPPacket> packet, PacketCallback callback)
{
    m_client->sendBeforeAuthRequest(std::move(packet), m_config.timings.requestTimeoutSec,
                                    onQueue(std::move(callback)));
}

std::shared_ptr<TCPPacket> LoginNetwork::makePacket(const std::string& type) const
{
    return m_client ? m_client->makePacket(type, kVersion) : nullptr;
}

bool LoginNetwork::sendRequest(std::shared_ptr<TCPPacket> packet, int timeoutSec, PacketCallback callback)
{
    if (!m_client || !packet)
        return false;
    m_client->sendRequest(std::move(packet), timeoutSec, onQueue(std::move(callback)));
    return true;
}

bool LoginNetwork::getMultipleCtStatus(std::function<void(int)> callback)
{
    auto packet = makePacket("get_multiple_ct_status");
    if (!packet)
        return false;
    Json::Value who(Json::objectValue);
    who["app"] = m_client->appID();
    who["pin"] = m_client->loginPin();
    packet->body = Json::Value(Json::arrayValue);
    packet->body.append(who);
    return sendRequest(packet, m_config.timings.ctStatusTimeoutSec, [callback](std::shared_ptr<TCPPacket> reply) {
        if (!reply || !callback)
            return;
        const Json::Value& status = JSONUtils::optObject("status", reply->body);
        if (!JSONUtils::isJSONArray(status))
            return;
        for (const Json::Value& entry : status) {
            const std::string ct = JSONUtils::optString("ct", entry);
            if (ct == "ios" || ct == "android") {
                callback(mapCtStatus(JSONUtils::optString("status", entry)));
                return;
            }
        }
    });
}

bool LoginNetwork::heartbeat(int venderMode, unsigned int timeoutSec, PacketCallback callback)
{
    auto packet = makePacket("client_heartbeat");
    if (!packet)
        return false;
    if (venderMode == 1)
        packet->putBodyValue("askType", "o2o");
    return sendRequest(packet, static_cast<int>(timeoutSec), std::move(callback));
}

bool LoginNetwork::out(unsigned int timeoutSec, PacketCallback callback)
{
    auto packet = makePacket("out");
    if (!packet)
        return false;
    return sendRequest(packet, static_cast<int>(timeoutSec), std::move(callback));
}

bool LoginNetwork::waiterStatusSwitch(const std::string& vendor, int vendorMode, int status, int reason,
                                      PacketCallback callback)
{
    auto packet = makePacket("waiter_status_switch");
    if (!packet)
        return false;
    packet->putBodyValue("s", status);
    if (reason != 0)
        packet->putBodyValue("ext", mapSwitchReason(reason));
    if (!vendor.empty() && vendorMode == 1) {
        Json::Value ext(Json::objectValue);
        ext["vendor"] = vendor;
        ext["vendorMode"] = 1;
        packet->putBodyValue("extjsn", JSONUtils::stringFromJSON(ext));
    }
    return sendRequest(packet, m_config.timings.requestTimeoutSec, std::move(callback));
}

bool LoginNetwork::sellerPhoneVerify(const std::string& pin, int type, const std::string& phone,
                                     const std::string& code, int requestSequence, PacketCallback callback)
{
    auto packet = makePacket("seller_phone_verify");
    if (!packet)
        return false;
    packet->putBodyValue("pin", pin);
    packet->putBodyValue("type", type);
    packet->putBodyValue("phone", phone);
    packet->putBodyValue("code", code);
    if (requestSequence != 0)
        packet->putBodyValue("requestSequence", static_cast<unsigned int>(requestSequence));
    packet->putBodyValue("mac", m_config.deviceId);
    return sendRequest(packet, m_config.timings.requestTimeoutSec, std::move(callback));
}

bool LoginNetwork::kivCheckCert(const std::string& pin, const std::string& oriToSign, const std::string& signedData,
                                const std::string& serialNumber, int requestSequence, PacketCallback callback)
{
    auto packet = makePacket("kiv_check_cert");
    if (!packet)
        return false;
    packet->putBodyValue("pin", pin);
    packet->putBodyValue("oriToSign", oriToSign);
    packet->putBodyValue("signedData", signedData);
    packet->putBodyValue("serialNumber", serialNumber);
    if (requestSequence != 0)
        packet->putBodyValue("requestSequence", static_cast<unsigned int>(requestSequence));
    packet->putBodyValue("mac", m_config.deviceId);
    return sendRequest(packet, m_config.timings.requestTimeoutSec, std::move(callback));
}

bool LoginNetwork::kivGetCert(const std::string& pin, PacketCallback callback)
{
    auto packet = makePacket("kiv_get_cert");
    if (!packet)
        return false;
    packet->putBodyValue("pin", pin);
    return sendRequest(packet, m_config.timings.requestTimeoutSec, std::move(callback));
}

bool LoginNetwork::kivSecurityTypeGet(const std::string& pin, PacketCallback callback)
{
    auto packet = makePacket("kiv_security_type_get");
    if (!packet)
        return false;
    packet->putBodyValue("pin", pin);
    packet->putBodyValue("mac", m_config.deviceId);
    return sendRequest(packet, m_config.timings.requestTimeoutSec, std::move(callback));
}

void LoginNetwork::testProxy(int type, const std::string& host, int port, const std::string& user,
                             const std::string& password, std::function<void(int)> callback)
{
    if (!m_client) {
        if (callback)
            MainQueue::asyncDispatch([callback] { callback(0); });
        return;
    }
    std::weak_ptr<LoginNetwork> weak = weak_from_this();
    m_client->testProxy(type, host, port, user, password, [weak, callback](std::shared_ptr<TCPPacket> packet) {
        if (!weak.lock() || !callback)
            return;
        const int result = packet && !packet->isFailure() ? 1 : 0;
        MainQueue::asyncDispatch([callback, result] { callback(result); });
    });
}

std::string LoginNetwork::encryptPassword(const std::string& password) const
{
    if (password.empty())
        return std::string();
    return encryptUnder(password, m_config.tokenKey.empty() ? m_config.defaultPasswordKey : m_config.tokenKey);
}

void LoginNetwork::runOnQueue(std::function<void(LoginNetwork&)> task)
{
    if (!m_queue)
        return;
    m_queue->dispatchWhileAlive(weak_from_this(), [this, task = std::move(task)] { task(*this); });
}

LoginNetwork::PacketCallback LoginNetwork::onQueue(PacketCallback callback)
{
    // On a network thread: the answer only hops onto the "login" queue.
    std::weak_ptr<LoginNetwork> weak = weak_from_this();
    return [weak, callback = std::move(callback)](std::shared_ptr<TCPPacket> packet) {
        if (auto self = weak.lock()) {
            self->runOnQueue([callback, packet](LoginNetwork&) {
                if (callback)
                    callback(packet);
            });
        }
    };
}

void LoginNetwork::withBroadcast(const std::function<void(ILoginBroadcast&)>& call)
{
    if (auto broadcast = m_broadcast.lock())
        call(*broadcast);
}

void LoginNetwork::recvServerMsg(const std::shared_ptr<TCPPacket>& packet)
{
    const Json::Value& body = packet->body;
    const i64 code = JSONUtils::optInt64("code", body);
    std::string message = JSONUtils::optString("msg", body);
    if (message.empty())
        message = JSONUtils::optString("msgtext", body);
    withBroadcast([&](ILoginBroadcast& b) { b.recvLoginFailure(code, message); });
}

void LoginNetwork::recvAppLog(const std::shared_ptr<TCPPacket>& packet)
{
    const std::string level = JSONUtils::optString("log_level", packet->body);
    if (!level.empty())
        Logger::setLogLevel(level);
    const std::string appId = m_client ? m_client->appID() : std::string();
    const std::string pin = m_client ? m_client->loginPin() : std::string();
    const std::string aid = m_client ? m_client->aid() : std::string();
    withBroadcast([&](ILoginBroadcast& b) { b.recvReportLog(appId, pin, aid); });
}

void LoginNetwork::recvEventMessage(const std::shared_ptr<TCPPacket>& packet)
{
    const Json::Value& body = packet->body;
    const std::string subType = JSONUtils::optString("subType", body);
    const Json::Value& sts = JSONUtils::optObject("sts", body);
    auto isMobile = [](const Json::Value& entry) {
        const int ct = JSONUtils::optInt("ct", entry, 0);
        return ct == 2 || ct == 3;
    };
    if (subType == "offline_status_notify") {
        if (JSONUtils::isJSONObject(sts) && isMobile(sts) && mapMobileStatus(JSONUtils::optInt("inf", sts, 0)) == 6) {
            const i64 serverTime = static_cast<i64>(packet->timestamp);
            withBroadcast([&](ILoginBroadcast& b) { b.recvMobileOffline(serverTime); });
        }
    } else if (subType == "online_status_notify") {
        if (!JSONUtils::isJSONArray(sts))
            return;
        for (const Json::Value& entry : sts) {
            if (isMobile(entry)) {
                const int status = mapMobileStatus(JSONUtils::optInt("inf", entry, 0));
                withBroadcast([&](ILoginBroadcast& b) { b.recvMobileOnline(status); });
                return;
            }
        }
    } else if (subType == "auto_switch_status") {
        const int status = JSONUtils::optInt("autoSwitchStatus", body, 0);
        const std::string hint = JSONUtils::optString("hint", body);
        withBroadcast([&](ILoginBroadcast& b) { b.recvSwitchStatus(status, hint); });
    }
}

void LoginNetwork::onConnected(u64 connection)
{
    runOnQueue([connection](LoginNetwork& n) {
        n.withBroadcast([connection](ILoginBroadcast& b) { b.socketConnected(connection); });
    });
}

void LoginNetwork::onFailure(u64 connection, const std::string& reason)
{
    runOnQueue([connection, reason](LoginNetwork& n) {
        n.withBroadcast([&](ILoginBroadcast& b) { b.socketFailure(connection, reason); });
    });
}

const char* LoginNetwork::presenceName(int presence)
{
    switch (presence) {
    case 3:
        return "dnd";
    case 6:
        return "off";
    default:
        return "chat";
    }
}

int LoginNetwork::mapMobileStatus(int inf)
{
    switch (inf) {
    case 0:
        return 6;
    case 1:
    case 2:
        return 1;
    case 3:
        return 3;
    case 6:
        return 4;
    default:
        return 0;
    }
}

int LoginNetwork::mapCtStatus(const std::string& status)
{
    if (status == "1")
        return 1;
    if (status == "3")
        return 3;
    if (status == "0")
        return 6;
    return 0;
}

int LoginNetwork::mapSwitchReason(int reason)
{
    switch (reason) {
    case 11:
        return 2;
    case 12:
        return 3;
    case 13:
        return 8;
    case 14:
        return 5;
    case 17:
        return 9;
    default:
        return 0;
    }
}

} // namespace login
