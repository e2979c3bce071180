/*
 * Drives one login connection through connecting, authentication, the logged-in state and
 * automatic relogin. m_state holds the phase: 0 disconnected, 1 connecting, 2 connected, 3 waiting
 * for the auth reply, 4 logged in. tryLogin starts the next step, the socket events and the auth
 * reply carry it on, and disConnect leads back to 0. Results go to the login flow in m_logic; in
 * relogin mode (m_reloginMode 1) state changes go to the delegate. The methods share these fields
 * without a lock, so they belong on the module's serial queue.
 */
#include "LoginModule.h"

#include "inner/DremLoginLogic.h"
#include "inner/ILoginDelegate.h"
#include "inner/LoginResult.h"
#include "inner/PasswordLogic.h"
#include "inner/VennowLogic.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_base/LogMask.h"

#include <QCoreApplication>

#define LOGIN_ENTER() LOG_INFO("login::LoginModule::" << __func__ << " enter")

namespace login {

// m_network is built from m_queue, so m_queue must stay declared before it in the class: members
// are initialised in declaration order. m_packageTime is read from the application's organization
// name once, here, so that name must be set before the module is created.
LoginModule::LoginModule(const LoginConfig& config, std::shared_ptr<TCPClient> client, ILoginDelegate* delegate)
    : m_timings(config.timings)
    , m_queue(std::make_shared<SerialQueue>("login"))
    , m_network(std::make_shared<LoginNetwork>(config, m_queue, std::move(client)))
    , m_delegate(delegate)
    , m_dataRoot(config.dataRoot)
    , m_appId(config.appId)
    , m_packageTime(QCoreApplication::organizationName().toStdString())
{
}

LoginModule::~LoginModule()
{
    // The login flows hold this module as their listener: a job of theirs still running
    // finishes first, and nothing queued runs once the members go.
    if (m_queue)
        m_queue->quitQueue();
    // Let go after the queue has quit, because a job that was still running may call the delegate.
    m_delegate.letGo();
}

void LoginModule::runOnQueue(std::function<void(LoginModule&)> task)
{
    if (!m_queue)
        return;
    // The task uses a plain this; the weak reference passed beside it is what ties the run to the
    // module's life.
    m_queue->dispatchWhileAlive(weak_from_this(), [this, task = std::move(task)] { task(*this); });
}

void LoginModule::dispatchResult(const IntCallback& callback, int value)
{
    // The callback and value are copied into the main-queue task, so the caller's references may
    // end before it runs.
    if (callback)
        MainQueue::asyncDispatch([callback, value] { callback(value); });
}

// delayAutoLogin counts before it asks, so the first attempt is 1: attempts 1 to 4 wait the short
// time, 5 to 9 the medium one, and from 10 on the long one.
u64 LoginModule::reloginDelay(int attempt, const LoginTimings& timings)
{
    if (attempt < 5)
        return timings.reloginShortMs;
    if (attempt < 10)
        return timings.reloginMediumMs;
    return timings.reloginLongMs;
}

// Starts a fresh login series. Connect and auth reports begin under the same trace id, and part
// ways when didConnected or didAuthResult draws a new one for its own kind.
void LoginModule::resetLogin(bool automatic)
{
    m_connectTraceId = TextUtils::UUID_String();
    m_connectCount = 0;
    m_authTraceId = m_connectTraceId;
    m_authReportSeq = 0;
    m_reloginCount = 0;
    m_heartbeatMisses = 0;
    m_autoLogin = automatic;
}

// Accepts 1 and 3 only. Other values keep a current 1 or 3 and otherwise fall back to 3: asked for
// 6, a presence of 1 stays 1, while a presence of 0 becomes 3.
void LoginModule::applyPresence(int presence)
{
    if (presence == 1 || presence == 3)
        m_presence = presence;
    else if (m_presence != 1 && m_presence != 3)
        m_presence = 3;
}

void LoginModule::ill_startConnect()
{
    LOGIN_ENTER();
    if (m_logic)
        tryLogin();
    LOG_INFO("login::LoginModule::ill_startConnect leave");
}

// Takes the one step that fits the phase, so a full login passes here twice: from 0 it connects,
// and from 2, called by didConnected, it authenticates. In the other phases it just warns and
// returns true, because a login is already under way or done.
bool LoginModule::tryLogin()
{
    LOGIN_ENTER();
    addNetworkListener();
    if (!m_logic) {
        LOG_WARN("invalid logic");
        return false;
    }
    bool started = true;
    if (m_state == 0)
        started = startConnect();
    else if (m_state == 2)
        started = startLogin();
    else
        LOG_WARN("startLogin connecting " << m_state);
    if (started)
        return true;
    // disConnect must come first: the completion then publishes the disconnected state, and
    // delayAutoLogin arms its timer only in state 0.
    disConnect();
    notifyLoginCompletion(101, std::string());
    if (m_autoRelogin)
        delayAutoLogin();
    return false;
}

bool LoginModule::startConnect()
{
    LOGIN_ENTER();
    m_network->attachBroadcast(weak_from_this());
    // The phase is set and published before the connect call, so that listeners see connecting
    // before any outcome. A connection id of 0 means that the connect did not start.
    m_state = 1;
    ++m_connectCount;
    notifyLoginState();
    m_connection = m_network->connectServer(m_connectTraceId, m_connectCount, m_pin);
    return m_connection != 0;
}

void LoginModule::socketConnected(u64 connection)
{
    LOGIN_ENTER();
    if (connection != m_connection) {
        LOG_DEBUG("connected event of a closed connection dropped");
        return;
    }
    didConnected();
}

void LoginModule::didConnected()
{
    if (m_state != 1) {
        LOG_WARN("not connecting " << m_state);
        return;
    }
    // The trace ends with a successful connect, so a later reconnect reports under a new id,
    // counting from 1 again.
    m_connectTraceId = TextUtils::UUID_String();
    m_connectCount = 0;
    m_state = 2;
    tryLogin();
}

bool LoginModule::startLogin()
{
    LOGIN_ENTER();
    if (!m_logic)
        return false;
    // The kept status applies to automatic logins with offline presence sync; didAuthResult uses
    // the same condition to take over the server's status.
    const bool keepStatus = m_offlinePresenceSync && m_autoLogin;
    LOG_DEBUG("start login, status " << m_presence << ", auto retry " << keepStatus);
    // Only the reply of this connection's request counts; one of an earlier
    // connection may still end at its deadline.
    std::weak_ptr<LoginModule> weak = weak_from_this();
    // disConnect raises m_session, so a reply that captured 7 is dropped once the session is 8.
    const u64 session = m_session;
    auto reply = [weak, session](std::shared_ptr<TCPPacket> packet) {
        auto self = weak.lock();
        if (!self)
            return;
        if (self->m_session != session) {
            LOG_DEBUG("stale auth reply dropped");
            return;
        }
        self->recvAuthResult(packet);
    };
    // Set before the request goes out, because the reply handlers accept a result only in state 3.
    m_state = 3;
    TimeCorrector::startSyncServerTime();
    m_authStartTime = TimeCorrector::currentTimestamp();
    // The aid login needs both pin and aid. After tryAutoLogin has cleared the aid, the next
    // relogin therefore goes through the flow's own startLogin.
    if (m_reloginMode == 1 && !m_pin.empty() && !m_aid.empty())
        return m_network->aidLogin(m_pin, m_aid, m_presence, keepStatus, reply);
    return m_logic->startLogin(m_pin, m_presence, keepStatus, reply);
}

void LoginModule::recvAuthResult(std::shared_ptr<TCPPacket> packet)
{
    LOGIN_ENTER();
    // Failure packets correct the clock too, as long as they carry a timestamp.
    if (packet && packet->timestamp != 0) {
        TimeCorrector::didServerTime(packet->timestamp);
        LOG_WARN("recv auth result " << LogMask::text(packet->to.pin) << ", " << packet->timestamp << ", "
                                     << TimeCorrector::currentTimestamp());
    } else {
        LOG_ERROR("recv auth result error, " << TimeCorrector::currentTimestamp());
    }
    // Failures are sorted out before the type is looked at, so the handlers below get a packet
    // that is present and not a failure.
    if (!packet || packet->isFailure()) {
        didAuthFailure(packet);
        return;
    }
    if (packet->type == "auth_result") {
        didAuthResult(packet);
    } else if (packet->type == "version_check_result") {
        didVersionCheck(packet);
    } else if (packet->type == "auth_verify_result") {
        didAuthVerify(packet);
    } else {
        LOG_ERROR("auth returned an unknown protocol " << LogMask::text(packet->type));
        loginPerformance(1, "auth returned an unknown protocol");
        disConnect();
        notifyLoginState();
        notifyLoginCompletion(-99, std::string());
    }
}

void LoginModule::didAuthVerify(const std::shared_ptr<TCPPacket>& packet)
{
    // An automatic relogin does not go into user verification. It stops for good here: with
    // m_autoRelogin off, notifyLoginState reports 3 instead of 0, and the delegate gets the
    // failure code.
    if (m_reloginMode == 1) {
        LOG_ERROR("relogin, auth verify result");
        loginPerformance(1, "relogin, auth verify result");
        disConnect();
        m_autoRelogin = false;
        notifyLoginState();
        reportAuthFailure(2030003, std::string());
        return;
    }
    AuthVerifyInfo info;
    auto vennow = std::dynamic_pointer_cast<VennowLogic>(m_logic);
    if (LoginNetwork::parseAuthVerifyInfo(packet->body, info) && vennow && info.type == 1) {
        // The connection stays open and goes back to connected, so that a tryLogin after the
        // verification sends a new auth request over it. This comes before the notice, since the
        // flow may react at once.
        if (m_state == 3)
            m_state = 2;
        vennow->notifyUserVerify(info.safeURL, info.traceId);
        return;
    }
    notifyLoginCompletion(-99, std::string());
}

void LoginModule::didAuthResult(const std::shared_ptr<TCPPacket>& packet)
{
    LOGIN_ENTER();
    if (m_state != 3 || !packet) {
        LOG_ERROR("auth result, state error " << m_state);
        return;
    }
    m_reloginCount = 0;
    // The server's pin replaces the one used to log in, so reports and the user folder below go by
    // the server's form of it.
    m_pin = packet->to.pin;
    m_aid = packet->aid;
    m_state = 4;
    m_authTraceId = TextUtils::UUID_String();
    m_authReportSeq = 0;

    std::shared_ptr<LoginResult> result = LoginNetwork::parseAuthResult(m_appId, m_pin, packet);
    m_network->didAuthResult(m_appId, m_pin, m_aid, result ? result->extPin : std::string());
    if (m_delegate && result) {
        m_venderMode = result->venderMode;
        m_delegate->didLoginResult(result);
    }
    // The user switch comes before authSucceed, so the delegate knows the user and the folder
    // before it hears of the login.
    doChangeCurrentPin(m_appId, packet->to.pin, packet->timestamp);

    bool refused = false;
    // In mode 0 the flow takes over the finished login; otherwise the module compares the status
    // and starts the heartbeat itself.
    if (m_reloginMode == 0 && m_logic) {
        m_logic->didAuthResult(result, m_presence);
    } else if (m_delegate) {
        const bool automatic = m_offlinePresenceSync && m_autoLogin;
        // The server's status wins over the local one: with 1 here and 3 there, the presence
        // becomes 3. A status of 0 is not taken over.
        if (automatic && result && result->currentStatus != 0 && result->currentStatus != m_presence) {
            const std::string text = "local status: " + std::to_string(m_presence) + " change to "
                + std::to_string(result->currentStatus);
            LOG_WARN(LogMask::text(text));
            loginPerformance(0, text);
            m_presence = result->currentStatus;
        }
        // The server holds the agent offline: an automatic login does not bring it back.
        if (automatic && result
            && (result->currentStatus == 6 || (result->hasCurrentStatus && result->currentStatus == 0))) {
            disConnect();
            m_autoRelogin = false;
            notifyLoginState();
            reportAuthFailure(-49, std::string());
            refused = true;
        } else {
            // Asked again: the module may have quit inside a report above.
            if (m_delegate)
                m_delegate->authSucceed(m_aid, m_token);
            startHeartbeatTimer(m_timings.firstHeartbeatMs);
            notifyLoginState();
        }
    }
    // disConnect has already stopped the timers on a refusal, so the mobile timer must not be
    // started again.
    if (!refused) {
        startMobileTimer(m_timings.mobileDelayMs);
        if (result && (result->autoSwitchStatus == 1 || result->autoSwitchStatus == 3 || result->autoSwitchStatus == 6))
            recvSwitchStatus(result->autoSwitchStatus, result->hint);
    }
    // Sent on a refusal as well, with failed 0, because the authentication itself succeeded.
    reportAuthResult(packet->id, 0, 0, m_authStartTime, std::string());
}

void LoginModule::didAuthFailure(const std::shared_ptr<TCPPacket>& packet)
{
    LOGIN_ENTER();
    // Only a login that is waiting for its reply can fail here; in another phase the failure is
    // logged and ignored.
    if (m_state != 3) {
        LOG_ERROR("auth failure, state " << m_state);
        return;
    }
    if (!packet) {
        LOG_ERROR("auth failure packet is null");
        loginPerformance(1, "auth failure packet is null");
        // The order matters in these branches: checkAutoLogin refuses a relogin unless disConnect
        // has put the state back to 0.
        disConnect();
        delayAutoLogin();
        notifyLoginCompletion(-99, std::string());
        return;
    }
    const FailureBody failure = packet->failureBody();
    LOG_ERROR("auth failure: " << LogMask::text(failure.msg) << " code:" << failure.code);
    if (failure.code == FailureBody::kClientFailure) {
        // Nothing went out, or the link is gone: start over like after a time-out.
        loginPerformance(1, "auth request failed on the client side");
        disConnect();
        delayAutoLogin();
        // The code depends on the network state: -88 when m_networkState is 1, otherwise -89.
        notifyLoginCompletion(m_networkState == 1 ? -88 : -89, std::string());
    } else if (failure.code == FailureBody::kTimeout) {
        loginPerformance(1, "auth request timeout");
        disConnect();
        delayAutoLogin();
        notifyLoginCompletion(-87, std::string());
    } else {
        // The server gave an answer, so no delayed retry is armed here; tryAutoLogin decides by
        // the code whether to log in again at once or to report the failure.
        disConnect();
        tryAutoLogin(failure.code, failure.msg);
        reportAuthResult(packet->id, 1, 3, m_authStartTime,
                         "failure type: " + failure.type + " code: " + std::to_string(failure.code)
                             + " reason: " + failure.msg);
        notifyLoginCompletion(failure.code, failure.msg);
    }
}

void LoginModule::didVersionCheck(const std::shared_ptr<TCPPacket>& packet)
{
    LOGIN_ENTER();
    if (m_state != 3) {
        LOG_ERROR("auth returns version check, state error " << m_state);
        return;
    }
    loginPerformance(1, "login failed, forced upgrade");
    LOG_ERROR("login failed, forced upgrade");
    // A relogin hands the delegate code 4 and stops retrying, while a login from the login window
    // passes the upgrade details to its flow.
    if (m_reloginMode == 1) {
        disConnect();
        m_autoRelogin = false;
        notifyLoginState();
        reportAuthFailure(4, std::string());
        return;
    }
    UpgradeInfo info;
    LoginNetwork::parseUpgradeInfo(packet->body, info);
    notifyUpgrade(info);
}

void LoginModule::notifyUpgrade(const UpgradeInfo& info)
{
    disConnect();
    if (m_logic) {
        m_logic->notifyUpgrade(info);
        return;
    }
    LOG_ERROR("callback failed");
    notifyLoginCompletion(101, std::string());
}

// The flow hears the result first and the state follows, so a caller need not publish the state
// itself afterwards.
void LoginModule::notifyLoginCompletion(int code, const std::string& text)
{
    LOG_DEBUG("notify login completion, code " << code);
    if (m_logic)
        m_logic->notifyLoginResult(code, text);
    else
        LOG_ERROR("callback failed");
    notifyLoginState();
}

// Turns the phase into the delegate's numbers: 0 disconnected with a relogin allowed, 3
// disconnected without one, 1 for phases 1 to 3, and 2 logged in. The presence is 6 until login:
// phase 3 gives (1, 6), phase 4 with presence 3 gives (2, 3).
void LoginModule::notifyLoginState()
{
    int loginState = 1;
    int presence = 6;
    if (m_state == 0) {
        loginState = m_autoRelogin ? 0 : 3;
    } else if (m_state == 4) {
        loginState = 2;
        presence = m_presence;
    }
    if (m_reloginMode == 1 && m_delegate)
        m_delegate->loginStateChanged(m_pin, loginState, presence, m_aid);
}

void LoginModule::ill_loginFailure(int code)
{
    LOGIN_ENTER();
    // Code 1 keeps the connection; with other codes it is closed before the flow is told.
    if (code != 1) {
        LOG_DEBUG("login failed, disconnect");
        disConnect();
    }
    notifyLoginCompletion(code, std::string());
    LOG_INFO("login::LoginModule::ill_loginFailure leave");
}

void LoginModule::ill_loginPerformance(int level, const std::string& text)
{
    loginPerformance(level, text);
}

// Asked when the timer is armed and again when it fires, because mode, permission and phase can
// change during the wait.
bool LoginModule::checkAutoLogin()
{
    if (m_reloginMode != 1) {
        LOG_ERROR("login ui does not auto relogin");
        return false;
    }
    if (!m_autoRelogin) {
        LOG_ERROR("checkAutoLogin:do not login auto");
        return false;
    }
    if (m_state != 0) {
        LOG_ERROR("checkAutoLogin:not disconnected " << m_state);
        return false;
    }
    return true;
}

void LoginModule::delayAutoLogin()
{
    // One timer at a time: while one is pending, further failures neither add a timer nor raise
    // the attempt count.
    if (!checkAutoLogin() || m_reloginTimerId != 0)
        return;
    ++m_reloginCount;
    const u64 delay = reloginDelay(m_reloginCount, m_timings);
    LOG_DEBUG("delay auto login," << delay);
    std::weak_ptr<LoginModule> weak = weak_from_this();
    m_reloginTimerId = m_queue->startTimer(delay, [weak](u64 timerId) {
        auto self = weak.lock();
        if (!self || timerId != self->m_reloginTimerId)
            return;
        // Cleared before the attempt, so that a failure inside doAutoLogin can arm the next timer.
        self->m_reloginTimerId = 0;
        self->doAutoLogin();
    });
}

void LoginModule::doAutoLogin()
{
    LOGIN_ENTER();
    if (!checkAutoLogin())
        return;
    m_autoLogin = true;
    tryLogin();
}

// Handles a refusal by the server; callers disconnect first, so the tryLogin below starts with a
// new connection. Code 110, for example, clears the aid and asks the flow: if it agrees, the login
// starts again at once without the aid. With other codes m_autoRelogin stays false and the
// delegate gets the failure.
void LoginModule::tryAutoLogin(i64 code, const std::string& reason)
{
    if (m_reloginMode != 1)
        return;
    const std::string text = "failure code: " + std::to_string(code) + " reason: " + reason;
    LOG_ERROR(LogMask::text(text));
    loginPerformance(1, text);
    m_autoRelogin = false;
    if (code == 101 || code == 110 || code == 111) {
        // The aid is no longer valid: the flow logs in afresh.
        m_aid.clear();
        if (m_logic)
            m_autoRelogin = m_logic->allowRelogin();
    }
    if (m_autoRelogin)
        tryLogin();
    else
        reportAuthFailure(code, reason);
}

void LoginModule::socketFailure(u64 connection, const std::string& reason)
{
    // disConnect sets m_connection to 0, so a second failure report of the same connection ends
    // here.
    if (connection != m_connection) {
        LOG_DEBUG("failure of a closed connection dropped: " << LogMask::text(reason));
        return;
    }
    LOG_ERROR("socketFailure:" << LogMask::text(reason));
    disConnect();
    delayAutoLogin();
    // delayAutoLogin does nothing in mode 0, so there the flow gets the failure instead of a
    // retry.
    if (m_reloginMode == 0)
        notifyLoginCompletion(-88, std::string());
    notifyLoginState();
}

void LoginModule::recvLoginFailure(i64 code, const std::string& reason)
{
    LOGIN_ENTER();
    // Must precede tryAutoLogin, which would otherwise find the old phase and start nothing.
    disConnect();
    tryAutoLogin(code, reason);
    notifyLoginState();
}

void LoginModule::doChangeCurrentPin(const std::string& appId, const std::string& pin, u64 serverTime)
{
    loginPerformance(0, "change current pin:" + pin + "," + appId);
    // An empty value leaves the current user as it was, and the delegate is not told.
    if (appId.empty() || pin.empty()) {
        LOG_ERROR("invalid appID:pin " << appId << ":" << LogMask::text(pin));
        return;
    }
    m_appId = appId;
    m_pin = pin;
    const std::string path = createUserDir(pin);
    if (m_delegate) {
        if (path.empty())
            LOG_ERROR("invalid path " << LogMask::text(path, 260));
        // Called with an empty path too when the folder could not be made, so the delegate has to
        // handle that case.
        m_delegate->didChangeUser(appId, pin, serverTime, path);
    }
}

std::string LoginModule::createUserDir(const std::string& pin)
{
    // The pin comes from the server; it never leads out of the data root.
    // A pin names the user's folder below the data root: one plain path component only.
    const std::string path =
        FileUtils::isPathComponent(pin) ? FileUtils::appendComponent(m_dataRoot, pin) : std::string();
    if (!path.empty() && FileUtils::makeDirectory(path))
        return path;
    LOG_ERROR("make user directory failed, " << LogMask::text(path, 260));
    return std::string();
}

// Resets the connection from any phase and may be called repeatedly. It leaves m_autoRelogin and a
// pending relogin timer alone and does not publish the state; that is up to the callers.
void LoginModule::disConnect()
{
    if (m_state != 0)
        m_network->closeConnect();
    // Both values are changed before the delegate is called below: the new session shuts out late
    // auth replies, and connection 0 shuts out events of the old socket.
    ++m_session;
    m_connection = 0;
    m_state = 0;
    m_heartbeatMisses = 0;
    if (m_mobileStatus != 0) {
        // Cleared before the call, so that a disConnect from inside the delegate does not report
        // it again.
        m_mobileStatus = 0;
        if (m_delegate)
            m_delegate->mobileStatusChanged(m_presence, 0);
    }
    stopHeartbeatTimer();
    stopMobileTimer();
}

void LoginModule::loginPerformance(int level, const std::string& text)
{
    LOG_DEBUG(LogMask::text(text));
    if (m_delegate) {
        m_delegate->performance(m_pin, level, "login",
                                text + ", package time: " + m_packageTime);
    }
}

void LoginModule::reportAuthResult(const std::string& packetId, int failed, int kind, u64 start,
                                   const std::string& text)
{
    if (!m_delegate)
        return;
    // Raised before sending, so reports count from 1 within a trace. Failures share the trace and
    // count up until a success, which draws a new id and is its report 1.
    ++m_authReportSeq;
    m_delegate->sendAuthResult(m_authTraceId, m_authReportSeq, m_pin, packetId, failed, kind, start,
                               TimeCorrector::currentTimestamp(), text);
}

void LoginModule::reportAuthFailure(i64 code, const std::string& reason)
{
    if (m_delegate)
        m_delegate->authFailure(m_pin, code, reason);
}

} // namespace login
