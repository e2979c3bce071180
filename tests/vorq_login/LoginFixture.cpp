#include "LoginFixture.h"

#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/login/LoginModule.h"
#include "vorq_business/login/inner/LoginResult.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/NetworkConfig.h"
#include "vorq_network/NetworkProxy.h"
#include "vorq_network/TCPClient.h"

namespace logintest {

namespace {

std::string text(i64 value)
{
    return std::to_string(value);
}

} // namespace

std::vector<Report> Recorder::all(const std::string& what) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (what.empty())
        return m_reports;
    std::vector<Report> found;
    for (const Report& r : m_reports) {
        if (r.what == what)
            found.push_back(r);
    }
    return found;
}

Report Recorder::last(const std::string& what) const
{
    const std::vector<Report> found = all(what);
    return found.empty() ? Report{what, {}} : found.back();
}

bool Recorder::waitFor(const std::string& what, std::size_t n, int timeoutMs) const
{
    return testsupport::pumpUntil([&] { return count(what) >= n; }, timeoutMs);
}

void Recorder::setOnReport(std::function<void(const Report&)> onReport)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_onReport = std::move(onReport);
}

void Recorder::add(const std::string& what, std::vector<std::string> values)
{
    std::function<void(const Report&)> onReport;
    Report report{what, std::move(values)};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back(report);
        onReport = m_onReport;
    }
    if (onReport)
        onReport(report);
}

void Recorder::didLoginResult(std::shared_ptr<login::LoginResult> result)
{
    add("didLoginResult", {result ? result->waiterType : "null", result ? text(result->venderMode) : ""});
}

void Recorder::saveLoginAccount(const std::string& appId, const std::string& inputPin, const std::string& lowerPin,
                                int presence, const std::string& password, int autoLogin, int remember)
{
    add("saveLoginAccount", {appId, inputPin, lowerPin, text(presence), password, text(autoLogin), text(remember)});
}

void Recorder::saveUpgradeVersionInfo(const std::string& info)
{
    add("saveUpgradeVersionInfo", {info});
}

void Recorder::setAuthDevice(const std::string& device, const std::string& userIp)
{
    add("setAuthDevice", {device, userIp});
}

void Recorder::didChangeUser(const std::string& appId, const std::string& pin, u64 serverTime,
                             const std::string& userPath)
{
    add("didChangeUser", {appId, pin, std::to_string(serverTime), userPath});
}

void Recorder::authSucceed(const std::string& aid, const std::string& token)
{
    add("authSucceed", {aid, token});
}

void Recorder::authFailure(const std::string& pin, i64 code, const std::string& reason)
{
    add("authFailure", {pin, text(code), reason});
}

void Recorder::loginStateChanged(const std::string& pin, int loginState, int presence, const std::string& aid)
{
    add("loginStateChanged", {pin, text(loginState), text(presence), aid});
}

void Recorder::recvHint(const std::string& hint)
{
    add("recvHint", {hint});
}

void Recorder::mobileStatusChanged(int presence, int mobileStatus)
{
    add("mobileStatusChanged", {text(presence), text(mobileStatus)});
}

void Recorder::mobileOffline(const std::string& pin, i64 serverTime)
{
    add("mobileOffline", {pin, text(serverTime)});
}

void Recorder::sendAuthResult(const std::string& traceId, u64 sequence, const std::string& pin,
                              const std::string& packetId, int failed, int kind, u64, u64, const std::string& text)
{
    add("sendAuthResult", {traceId, std::to_string(sequence), pin, packetId, std::to_string(failed),
                           std::to_string(kind), text});
}

void Recorder::didLogout(const std::string& pin, const std::string& packetId, int failed, int kind, u64, u64,
                         const std::string& text)
{
    add("didLogout", {pin, packetId, std::to_string(failed), std::to_string(kind), text});
}

void Recorder::performance(const std::string& pin, int level, const std::string& category, const std::string& text)
{
    add("performance", {pin, std::to_string(level), category, text});
}

void Recorder::runReporter(const std::string& appId, const std::string& pin, const std::string& aid)
{
    add("runReporter", {appId, pin, aid});
}

void LoginTest::SetUp()
{
    MainQueue::startQueue();
    HttpClient::curlGlobalInit();
    TimeCorrector::calibrateTimestamp(0);
    server = std::make_unique<devserver::DevServer>();
    ASSERT_TRUE(server->start());
    ASSERT_TRUE(root.isValid());

    config.appId = "vi.ridiru";
    config.appVersion = "1.0.0";
    config.deviceId = "device-1";
    config.dataRoot = root.path().toStdString();
    config.clientType = "KIV";
    config.tcpHost = "127.0.0.1";
    config.tcpPort = server->imPort();
    config.sslEnable = false;
    config.talloGateWayUrl = server->gatewayUrl();
    config.upgradeUrl = server->httpBase();
    const CoreConfig core;
    config.defaultConnectKey = core.defaultConnectKey;
    config.defaultPasswordKey = core.defaultPasswordKey;
    login::LoginTimings& t = config.timings;
    t.firstHeartbeatMs = 100;
    t.heartbeatIntervalMs = 300;
    t.heartbeatTimeoutSec = 1;
    t.requestTimeoutSec = 2;
    t.ctStatusTimeoutSec = 2;
    t.outTimeoutSec = 2;
    t.reloginShortMs = 50;
    t.reloginMediumMs = 80;
    t.reloginLongMs = 110;
    t.mobileDelayMs = 50;
    t.mobileSwitchDelayMs = 20;

    HttpClient::configProxy(NetworkProxy());
    client = std::make_shared<TCPClient>();
    client->configProxy(NetworkProxy());
}

void LoginTest::TearDown()
{
    if (m_module) {
        m_module->quit();
        m_module.reset();
    }
    if (client)
        client->closeConnect();
    client.reset();
    server.reset();
    TimeCorrector::calibrateTimestamp(0);
}

std::shared_ptr<login::LoginModule> LoginTest::module()
{
    if (!m_module)
        m_module = std::make_shared<login::LoginModule>(config, client, &recorder);
    return m_module;
}

int LoginTest::passwordLogin(const std::string& pin, const std::string& password, int presence, int timeoutMs)
{
    auto answer = std::make_shared<Answer<int>>();
    module()->passwordLogin(pin, password, presence, true, false, nullptr, nullptr,
                            [answer](int code, std::string) { answer->set(code); });
    return answer->wait(timeoutMs) ? answer->value() : -10000;
}

bool LoginTest::loginToMainWindow(const std::string& pin)
{
    if (passwordLogin(pin) != 1)
        return false;
    module()->enterMainUI();
    return recorder.waitFor("authSucceed");
}

std::vector<Json::Value> LoginTest::received(const std::string& type) const
{
    std::vector<Json::Value> found;
    for (const Json::Value& packet : server->received()) {
        if (packet["type"].asString() == type)
            found.push_back(packet);
    }
    return found;
}

bool LoginTest::waitReceived(const std::string& type, std::size_t n, int timeoutMs) const
{
    return testsupport::pumpUntil([&] { return receivedCount(type) >= n; }, timeoutMs);
}

} // namespace logintest
