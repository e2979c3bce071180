// Heartbeat, presence, mobile-status detection, network state and logout.
#include "LoginModule.h"

#include "inner/ILoginDelegate.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_network/NetworkMonitor.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_base/LogMask.h"

#define LOGIN_ENTER() LOG_INFO("login::LoginModule::" << __func__ << " enter")

namespace login {

namespace {

// Replies slower than this say nothing reliable about the server's clock.
const u64 kCalibrationWindowMs = 500;

bool isPresenceValue(int value)
{
    return value == 1 || value == 3 || value == 6;
}

} // namespace

void LoginModule::startHeartbeatTimer(u64 ms)
{
    if (m_heartbeatTimerId != 0 || m_state != 4)
        return;
    std::weak_ptr<LoginModule> weak = weak_from_this();
    m_heartbeatTimerId = m_queue->startTimer(ms, [weak](u64 timerId) {
        auto self = weak.lock();
        if (!self)
            return;
        if (timerId != self->m_heartbeatTimerId) {
            LOG_ERROR("heartbeat timer id mismatch");
            return;
        }
        self->doSendHeartbeat();
    });
}

void LoginModule::stopHeartbeatTimer()
{
    if (m_heartbeatTimerId == 0)
        return;
    m_queue->stopTimer(m_heartbeatTimerId);
    m_heartbeatTimerId = 0;
}

void LoginModule::doSendHeartbeat()
{
    stopHeartbeatTimer();
    if (!m_network)
        return;
    m_heartbeatSentAt = TimeCorrector::currentTimestamp();
    std::weak_ptr<LoginModule> weak = weak_from_this();
    const u64 session = m_session;
    const bool sent = m_network->heartbeat(
        m_venderMode, static_cast<unsigned int>(m_timings.heartbeatTimeoutSec),
        [weak, session](std::shared_ptr<TCPPacket> packet) {
            auto self = weak.lock();
            if (self && self->m_session == session)
                self->didHeartbeatAck(packet);
        });
    // A heartbeat that cannot even be sent is a miss like one without an answer.
    if (!sent)
        didHeartbeatAck(nullptr);
}

void LoginModule::didHeartbeatAck(const std::shared_ptr<TCPPacket>& packet)
{
    if (m_state != 4)
        return;
    if (packet && packet->timestamp != 0) {
        const u64 now = TimeCorrector::currentTimestamp();
        if (now > m_heartbeatSentAt && now - m_heartbeatSentAt < kCalibrationWindowMs)
            TimeCorrector::calibrateTimestamp(packet->timestamp + (now - m_heartbeatSentAt) / 2);
    }
    if (packet && !packet->isFailure()) {
        m_heartbeatMisses = 0;
        startHeartbeatTimer(m_timings.heartbeatIntervalMs);
        return;
    }
    const FailureBody failure = packet ? packet->failureBody() : FailureBody();
    if (!packet || failure.isClientFailure()) {
        // No answer: the time-out, or a request the client could not send.
        ++m_heartbeatMisses;
        if (packet && failure.code == FailureBody::kTimeout)
            LOG_WARN("heartbeat timeout count " << m_heartbeatMisses);
        else
            LOG_WARN("heartbeat failed count " << m_heartbeatMisses);
        if (m_heartbeatMisses > 2) {
            LOG_ERROR("heartbeat timeout three times");
            loginPerformance(1, "heartbeat timeout three times");
            disConnect();
            delayAutoLogin();
        } else {
            doSendHeartbeat();
        }
        return;
    }
    if (failure.code == 101 || failure.code == 110 || failure.code == 111) {
        disConnect();
        tryAutoLogin(failure.code, failure.msg);
        return;
    }
    m_heartbeatMisses = 0;
    startHeartbeatTimer(m_timings.heartbeatIntervalMs);
}

void LoginModule::switchPresence(const std::string& vendor, int vendorMode, int presence, int reason,
                                 IntCallback callback)
{
    if (!isPresenceValue(presence)) {
        dispatchResult(callback, -1);
        return;
    }
    LOG_WARN("switch presence " << presence);
    if (presence == 6) {
        // Going offline is a logout.
        runOnQueue([callback](LoginModule& m) { m.doQuitLogin(callback); });
        return;
    }
    runOnQueue([vendor, vendorMode, presence, reason, callback](LoginModule& m) {
        LOG_INFO("login::LoginModule::switchPresence enter");
        m.loginPerformance(0, "switch presence " + std::to_string(presence));
        m.m_autoRelogin = true;
        if (m.m_state != 4) {
            m.resetLogin(false);
            m.applyPresence(presence);
            dispatchResult(callback, 1);
            m.tryLogin();
            return;
        }
        std::weak_ptr<LoginModule> weak = m.weak_from_this();
        const bool sent = m.m_network->waiterStatusSwitch(
            vendor, vendorMode, presence, reason, [weak, presence, callback](std::shared_ptr<TCPPacket> packet) {
                if (auto self = weak.lock())
                    self->didSwitchPresence(presence, packet, callback);
            });
        if (!sent)
            m.didSwitchPresence(presence, nullptr, callback);
    });
}

void LoginModule::didSwitchPresence(int presence, const std::shared_ptr<TCPPacket>& packet,
                                    const IntCallback& callback)
{
    int result = 1;
    if (packet && !packet->isFailure()) {
        result = 0;
        m_presence = presence;
        const int status = JSONUtils::optInt("autoSwitchStatus", packet->body, 0);
        const std::string hint = JSONUtils::optString("hint", packet->body);
        if (isPresenceValue(status)) {
            recvSwitchStatus(status, hint);
        } else {
            notifyLoginState();
            startMobileTimer(m_timings.mobileSwitchDelayMs);
        }
    }
    if (packet && packet->isFailure()) {
        if (m_delegate)
            m_delegate->performance(m_pin, 1, "waiter_status_switch",
                                    "status switch failure " + packet->serverFailuerMsg());
    } else {
        loginPerformance(result, std::string("waiter status change to: ") + LoginNetwork::presenceName(presence));
    }
    dispatchResult(callback, result);
}

void LoginModule::recvSwitchStatus(int status, const std::string& hint)
{
    const std::string text = "switch stauts, " + std::to_string(status) + ", " + hint;
    LOG_ERROR(LogMask::text(text));
    loginPerformance(0, text);
    if (isPresenceValue(status)) {
        m_presence = status;
        if (status == 6) {
            disConnect();
            m_autoRelogin = false;
        }
        notifyLoginState();
    }
    deliverHint(hint);
}

void LoginModule::deliverHint(const std::string& hint)
{
    if (m_reloginMode == 1 && m_delegate) {
        if (!hint.empty())
            m_delegate->recvHint(hint);
        m_pendingHint.clear();
        return;
    }
    m_pendingHint = hint;
}

void LoginModule::loginStateSwitching(int presence)
{
    runOnQueue([presence](LoginModule& m) {
        if (presence == m.m_presence)
            return;
        m.m_presence = presence;
        LOG_WARN("synchronize other end states " << presence);
        if (m.m_state == 4)
            m.notifyLoginState();
        if (m.m_offlinePresenceSync && m.m_mobileTimerId == 0)
            m.startMobileTimer(m.m_timings.mobileSwitchDelayMs);
    });
}

void LoginModule::setDetectSwitch(bool on)
{
    runOnQueue([on](LoginModule& m) {
        LOG_INFO("login::LoginModule::setDetectSwitch enter");
        if (on == m.m_offlinePresenceSync)
            return;
        m.m_offlinePresenceSync = on;
        if (on) {
            m.startMobileTimer(m.m_timings.mobileDelayMs);
        } else if (m.m_mobileStatus != 0) {
            m.m_mobileStatus = 0;
            if (m.m_delegate)
                m.m_delegate->mobileStatusChanged(m.m_presence, 0);
        }
    });
}

void LoginModule::startMobileTimer(u64 ms)
{
    if (!m_offlinePresenceSync || m_mobileTimerId != 0)
        return;
    std::weak_ptr<LoginModule> weak = weak_from_this();
    m_mobileTimerId = m_queue->startTimer(ms, [weak](u64 timerId) {
        auto self = weak.lock();
        if (!self || timerId != self->m_mobileTimerId)
            return;
        self->m_mobileTimerId = 0;
        if (!self->m_offlinePresenceSync)
            return;
        self->m_network->getMultipleCtStatus([weak](int status) {
            if (auto module = weak.lock())
                module->notifyMobileStatus(status);
        });
    });
}

void LoginModule::stopMobileTimer()
{
    if (m_mobileTimerId == 0)
        return;
    m_queue->stopTimer(m_mobileTimerId);
    m_mobileTimerId = 0;
}

void LoginModule::notifyMobileStatus(int status)
{
    if (!m_offlinePresenceSync || status == 0 || status == m_mobileStatus)
        return;
    LOG_WARN("mobile status " << status);
    m_mobileStatus = status;
    if (m_delegate)
        m_delegate->mobileStatusChanged(m_presence, status);
}

void LoginModule::recvMobileOnline(int)
{
    startMobileTimer(m_timings.mobileDelayMs);
}

void LoginModule::recvMobileOffline(i64 serverTime)
{
    if (!m_offlinePresenceSync)
        return;
    const std::string text = "sync mobile offline " + std::to_string(serverTime);
    LOG_ERROR(LogMask::text(text));
    loginPerformance(1, text);
    disConnect();
    m_autoRelogin = false;
    notifyLoginState();
    if (m_reloginMode == 1 && m_delegate)
        m_delegate->mobileOffline(m_pin, serverTime);
}

void LoginModule::recvReportLog(const std::string& appId, const std::string& pin, const std::string& aid)
{
    if (m_delegate)
        m_delegate->runReporter(appId, pin, aid);
}

void LoginModule::addNetworkListener()
{
    if (!m_networkListenerId.empty())
        return;
    auto monitor = NetworkMonitor::shareInstance();
    if (!monitor)
        return;
    std::weak_ptr<LoginModule> weak = weak_from_this();
    // On the monitor's thread: only posts.
    m_networkListenerId = monitor->addListener([weak](int state) {
        if (auto self = weak.lock())
            self->networkStateChanged(state);
    });
}

void LoginModule::networkStateChanged(int state)
{
    runOnQueue([state](LoginModule& m) { m.didNetworkStateChange(state); });
}

void LoginModule::didNetworkStateChange(int state)
{
    if (state == m_networkState)
        return;
    m_networkState = state;
    const std::string text = state == 1 ? "network available" : "network unavailable";
    if (state == 1)
        delayAutoLogin();
    LOG_WARN(LogMask::text(text) << " " << state);
    loginPerformance(0, text);
}

void LoginModule::quitLogin(IntCallback callback)
{
    runOnQueue([callback](LoginModule& m) { m.doQuitLogin(callback); });
}

void LoginModule::doQuitLogin(const IntCallback& callback)
{
    LOG_INFO("login::LoginModule::quitLogin enter");
    if (m_reloginTimerId != 0) {
        m_queue->stopTimer(m_reloginTimerId);
        m_reloginTimerId = 0;
    }
    m_autoRelogin = false;
    if (!m_network) {
        dispatchResult(callback, 1);
        return;
    }
    const u64 start = TimeCorrector::currentTimestamp();
    if (m_state == 0) {
        didOut(nullptr, start, callback);
        return;
    }
    LOG_DEBUG("send out");
    sendOut([start, callback](LoginModule& m, const std::shared_ptr<TCPPacket>& packet) {
        m.didOut(packet, start, callback);
    }, callback);
}

void LoginModule::sendOut(std::function<void(LoginModule&, const std::shared_ptr<TCPPacket>&)> current,
                          const IntCallback& callback)
{
    std::weak_ptr<LoginModule> weak = weak_from_this();
    const u64 session = m_session;
    const bool sent = m_network->out(static_cast<unsigned int>(m_timings.outTimeoutSec),
                                     [weak, session, current, callback](std::shared_ptr<TCPPacket> packet) {
                                         auto self = weak.lock();
                                         if (!self)
                                             return;
                                         // Its connection is gone and a login may be on the next: that
                                         // login's connection and account are left alone, the caller is
                                         // answered all the same.
                                         if (self->m_session != session) {
                                             LOG_DEBUG("out answer of a closed connection");
                                             dispatchResult(callback, 1);
                                             return;
                                         }
                                         current(*self, packet);
                                     });
    // Not authenticated yet: nothing to log out of on the server.
    if (!sent)
        current(*this, nullptr);
}

void LoginModule::didOut(const std::shared_ptr<TCPPacket>& packet, u64 start, const IntCallback& callback)
{
    disConnect();
    notifyLoginState();
    m_aid.clear();
    if (!packet) {
        dispatchResult(callback, 1);
        return;
    }
    const u64 end = TimeCorrector::currentTimestamp();
    if (packet->isFailure()) {
        const FailureBody failure = packet->failureBody();
        LOG_ERROR("out failure: " << LogMask::text(failure.msg) << " code:" << failure.code);
        std::string text;
        if (failure.code == FailureBody::kClientFailure)
            text = "network disconnect";
        else if (failure.code == FailureBody::kTimeout)
            text = "out timeout";
        else
            text = "failure code: " + std::to_string(failure.code) + " reason: " + failure.msg;
        if (m_delegate)
            m_delegate->didLogout(m_pin, packet->id, 1, 3, start, end, text);
        dispatchResult(callback, 1);
        return;
    }
    if (m_delegate)
        m_delegate->didLogout(m_pin, packet->id, 0, 0, start, end, "success");
    const bool heldOffline = packet->type == "out_result" && JSONUtils::optInt("sysOfflineStatus", packet->body, 0) == 2;
    dispatchResult(callback, heldOffline ? -48 : 1);
}

} // namespace login
