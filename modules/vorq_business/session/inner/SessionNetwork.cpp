#include "SessionNetwork.h"

#include "ISessionNetworkListener.h"
#include "SessionSerializer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/session/ISessionDelegate.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_network/FailureBody.h"
#include "vorq_network/HttpGateway.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_base/LogMask.h"

namespace session {

namespace {

const int kTimeoutSeconds = 15;
const char kVersion[] = "4.4";
const char* const kPushTypes[] = {"chat_session_open", "chat_session_close", "set_session_status", "event_message"};

} // namespace

SessionNetwork::SessionNetwork(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient,
                               DelegateLink delegate, ISessionNetworkListener* listener)
    : m_queue(std::move(queue))
    , m_tcpClient(std::move(tcpClient))
    , m_delegate(delegate)
    , m_listener(listener)
{
}

SessionNetwork::~SessionNetwork()
{
    if (!m_tcpClient)
        return;
    for (const char* type : kPushTypes)
        m_tcpClient->unobserve(type, this);
}

int SessionNetwork::failureCode(const std::shared_ptr<TCPPacket>& packet)
{
    if (!packet)
        return -1;
    if (!packet->isFailure())
        return 1;
    // 1 is the callers' success: a refusal carrying it still reads as a refusal.
    const int code = packet->failureBody().code;
    return code == 1 ? -1 : code;
}

void SessionNetwork::dispatch(std::function<void()> task)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

void SessionNetwork::send(const std::shared_ptr<TCPPacket>& packet, const std::string& type,
                          std::function<void(std::shared_ptr<TCPPacket>)> reply)
{
    if (!m_tcpClient || !packet) {
        // Answered like a reply, on the queue: no client, or not authenticated yet.
        const int code = m_tcpClient ? FailureBody::kNotAuthenticated : -1;
        auto failure = m_tcpClient ? TCPPacket::makeFailure(type, std::string(), code, std::string()) : nullptr;
        dispatch([reply = std::move(reply), failure] { reply(failure); });
        return;
    }
    std::weak_ptr<SessionNetwork> weak = weak_from_this();
    auto handOver = [weak, reply = std::move(reply)](std::shared_ptr<TCPPacket> answer) {
        // On a network thread: nothing here but the hand-over.
        if (auto self = weak.lock())
            self->dispatch([reply, answer] { reply(answer); });
    };
    m_tcpClient->sendRequest(packet, kTimeoutSeconds, std::move(handOver));
}

void SessionNetwork::queryChatSessionLog(u64 startTime, LogCallback callback)
{
    auto packet = m_tcpClient ? m_tcpClient->makePacket("chat_session_log", kVersion) : nullptr;
    if (packet) {
        packet->putBodyValue("lastMsg", 0);
        packet->putBodyValue("startTime", startTime);
    }
    const u64 sendTime = TimeCorrector::currentTimestamp();
    std::weak_ptr<SessionNetwork> weak = weak_from_this();
    send(packet, "chat_session_log",
         [weak, sendTime, callback = std::move(callback)](std::shared_ptr<TCPPacket> reply) {
             if (auto self = weak.lock())
                 self->processChatSessionLog(reply, sendTime, callback);
         });
}

void SessionNetwork::processChatSessionLog(const std::shared_ptr<TCPPacket>& packet, u64 sendTime,
                                           const LogCallback& callback)
{
    int code = -1;
    int end = 1;
    bool objectForm = false;
    std::vector<SessionModel> sessions;
    if (packet && packet->isFailure()) {
        code = failureCode(packet);
        if (m_delegate && code != FailureBody::kTimeout && code != FailureBody::kClientFailure)
            m_delegate->chatSessionLogPointer(packet->id, sendTime, 1, 3, packet->serverFailuerMsg());
        LOG_ERROR("session log failure " << code);
    } else if (packet) {
        const Json::Value& body = packet->body;
        bool parsed = false;
        if (JSONUtils::isJSONArray(body)) {
            parsed = SessionSerializer::chatSessionLog(false, body, sessions);
            if (!parsed)
                LOG_ERROR("session log, body parsing failed");
        } else if (JSONUtils::isJSONObject(body)) {
            end = JSONUtils::optInt("end", body, 1);
            parsed = SessionSerializer::chatSessionLog(true, JSONUtils::optObject("sessions", body), sessions);
            objectForm = parsed;
            if (!parsed)
                LOG_ERROR("session log, sessions parsing failed");
        } else {
            LOG_ERROR("session log unhandled");
        }
        if (parsed) {
            code = 1;
            if (m_delegate)
                m_delegate->chatSessionLogPointer(packet->id, sendTime, 0, 0, std::string());
        }
    }
    if (callback)
        callback(code, end, objectForm, std::move(sessions));
}

void SessionNetwork::setSessionStatus(int kind, const SessionStatus& status, StatusCallback callback)
{
    if (!m_tcpClient) {
        if (callback)
            callback(-1);
        return;
    }
    auto packet = m_tcpClient->makePacket("set_session_status", kVersion);
    // Without a packet (not authenticated) the request is answered like a failed one.
    if (packet && !SessionSerializer::setSessionStatus(kind, status, packet)) {
        if (callback)
            callback(-1);
        return;
    }
    std::weak_ptr<SessionNetwork> weak = weak_from_this();
    send(packet, "set_session_status", [weak, callback = std::move(callback)](std::shared_ptr<TCPPacket> reply) {
        if (auto self = weak.lock())
            self->processSetSessionStatus(reply, callback);
    });
}

void SessionNetwork::processSetSessionStatus(const std::shared_ptr<TCPPacket>& packet, const StatusCallback& callback)
{
    if (callback)
        callback(failureCode(packet));
}

void SessionNetwork::syncSessionStatus(u64 version, StatusListCallback callback)
{
    auto packet = m_tcpClient ? m_tcpClient->makePacket("session_status", kVersion) : nullptr;
    if (packet) {
        packet->putBodyValue("ver", version);
        packet->putBodyValue("flag", 2);
    }
    std::weak_ptr<SessionNetwork> weak = weak_from_this();
    send(packet, "session_status", [weak, callback = std::move(callback)](std::shared_ptr<TCPPacket> reply) {
        if (auto self = weak.lock())
            self->processSessionStatus(reply, callback);
    });
}

void SessionNetwork::processSessionStatus(const std::shared_ptr<TCPPacket>& packet,
                                          const StatusListCallback& callback)
{
    int code = -1;
    u64 version = 0;
    std::vector<SessionStatus> statuses;
    if (!packet || packet->isFailure()) {
        code = failureCode(packet);
        LOG_ERROR("session status failure " << code);
    } else {
        version = JSONUtils::optUInt64("ver", packet->body);
        const Json::Value& sessions = JSONUtils::optObject("sessions", packet->body);
        if (JSONUtils::isJSONArray(sessions)) {
            code = 1;
            for (const Json::Value& entry : sessions) {
                SessionStatus status;
                if (SessionSerializer::parseSessionStatus(entry, status))
                    statuses.push_back(std::move(status));
            }
        } else {
            LOG_ERROR("session status, sessions is not a list");
        }
    }
    if (callback)
        callback(code, std::move(statuses), version);
}

void SessionNetwork::syncSessionList(u64 version, ListCallback callback)
{
    auto packet = m_tcpClient ? m_tcpClient->makePacket("sync", kVersion) : nullptr;
    if (packet) {
        packet->putBodyValue("sessionGroup", 1);
        packet->putBodyValue("clientSessionVer", version);
        packet->putBodyValue("flag", 0);
        Json::Value types(Json::arrayValue);
        types.append("1");
        types.append("2");
        packet->putBodyValue("sessionTypeList", types);
    }
    std::weak_ptr<SessionNetwork> weak = weak_from_this();
    send(packet, "sync", [weak, callback = std::move(callback)](std::shared_ptr<TCPPacket> reply) {
        if (auto self = weak.lock())
            self->processSyncSessionList(reply, callback);
    });
}

void SessionNetwork::processSyncSessionList(const std::shared_ptr<TCPPacket>& packet, const ListCallback& callback)
{
    int code = -1;
    bool more = false;
    std::vector<SessionModel> sessions;
    if (!packet || packet->isFailure()) {
        code = failureCode(packet);
        LOG_ERROR("sync session list failure " << code);
    } else {
        more = JSONUtils::optInt("end", packet->body, 0) == 0;
        code = SessionSerializer::parseSessionList(JSONUtils::optObject("changeList", packet->body), sessions) ? 1
                                                                                                              : -1;
        if (code != 1)
            LOG_ERROR("sync session list, changeList is not a list");
    }
    if (callback)
        callback(code, more, std::move(sessions));
}

void SessionNetwork::batchQueryNegativeReview(const std::vector<SessionModel>& sessions, TagsCallback callback)
{
    Json::Value params;
    if (!m_tcpClient || !m_tcpClient->isAuthenticated() || !m_tcpClient->httpGatewayParams(params))
        return;
    Json::Value items(Json::arrayValue);
    for (const SessionModel& session : sessions) {
        Json::Value item(Json::objectValue);
        item["appId"] = session.appID;
        item["pin"] = session.pin;
        item["venderId"] = session.venderID;
        item["sid"] = session.sid;
        items.append(item);
    }
    if (!items.empty())
        params["items"] = items;
    std::weak_ptr<SessionNetwork> weak = weak_from_this();
    HttpGateway::postTALLOWorkbench(
        "batchQueryNegativeReview", params,
        [weak, callback = std::move(callback)](std::shared_ptr<HttpResponse> response) {
            if (auto self = weak.lock())
                self->dispatch([self = self.get(), response, callback] {
                    self->parseSessionTagsResponse(response, callback);
                });
        },
        false);
}

void SessionNetwork::parseSessionTagsResponse(const std::shared_ptr<HttpResponse>& response,
                                              const TagsCallback& callback)
{
    if (!m_tcpClient)
        return;
    int code = -1;
    std::vector<SessionModel> sessions;
    Json::Value answer;
    const bool answered = response && response->parseZavedResponse(answer);
    const Json::Value& data = JSONUtils::optObject("data", answer);
    if (answered && JSONUtils::isJSONArray(data)) {
        const std::string appId = m_tcpClient->appID();
        const std::string pin = m_tcpClient->loginPin();
        for (const Json::Value& entry : data) {
            SessionModel session;
            if (SessionSerializer::parseSessionTag(entry, appId, pin, session))
                sessions.push_back(std::move(session));
        }
        code = 1;
    } else if (response) {
        LOG_ERROR("get session tags failed, " << LogMask::text(response->text));
    }
    if (callback)
        callback(code, std::move(sessions));
}

void SessionNetwork::registerBroadcast()
{
    if (!m_tcpClient)
        return;
    std::weak_ptr<SessionNetwork> weak = weak_from_this();
    using Handler = void (SessionNetwork::*)(const std::shared_ptr<TCPPacket>&);
    const auto posted = [weak](Handler handler) {
        return [weak, handler](std::shared_ptr<TCPPacket> packet) {
            if (auto self = weak.lock())
                self->dispatch([self = self.get(), handler, packet] { (self->*handler)(packet); });
        };
    };
    m_tcpClient->observe("chat_session_open", posted(&SessionNetwork::receiveChatSessionOpen), this);
    m_tcpClient->observe("chat_session_close", posted(&SessionNetwork::receiveChatSessionClose), this);
    m_tcpClient->observe("set_session_status", posted(&SessionNetwork::receiveSessionStatusChange), this);
    m_tcpClient->observe(
        "event_message",
        [weak](std::shared_ptr<TCPPacket> packet) {
            // Only session tags are ours; the other event messages belong to other modules.
            if (!packet)
                return;
            if (!JSONUtils::isJSONObject(packet->body)) {
                LOG_WARN("session event_message push " << LogMask::text(packet->id)
                                                       << " dropped, its body is not an object");
                return;
            }
            if (JSONUtils::optString("type", packet->body) != "session_tags")
                return;
            if (auto self = weak.lock())
                self->dispatch([self = self.get(), packet] { self->receiveEventMessage(packet); });
        },
        this);
}

void SessionNetwork::receiveChatSessionOpen(const std::shared_ptr<TCPPacket>& packet)
{
    SessionModel session;
    if (packet && m_listener && SessionSerializer::chatSessionOpen(packet->body, session))
        m_listener->receivedCustomerActive(session);
}

void SessionNetwork::receiveChatSessionClose(const std::shared_ptr<TCPPacket>& packet)
{
    SessionModel session;
    if (!packet || !m_listener || !m_tcpClient || !SessionSerializer::chatSessionClose(packet->body, session))
        return;
    session.incomingTime = packet->timestamp;
    m_listener->receivedSessionClose(session);
}

void SessionNetwork::receiveSessionStatusChange(const std::shared_ptr<TCPPacket>& packet)
{
    if (!packet || !m_listener)
        return;
    if (!JSONUtils::isJSONObject(packet->body)) {
        LOG_WARN("set_session_status push " << LogMask::text(packet->id) << " dropped, its body is not an object");
        return;
    }
    SessionStatus status;
    const int kind = SessionSerializer::receiveSetSessionStatus(packet->body, status);
    if (kind != 0)
        m_listener->receivedSessionStatus(kind, status);
}

void SessionNetwork::receiveEventMessage(const std::shared_ptr<TCPPacket>& packet)
{
    if (!packet || !m_listener || !m_tcpClient)
        return;
    if (JSONUtils::optString("type", packet->body) != "session_tags" ||
        JSONUtils::optString("subType", packet->body) != "session_tags_change")
        return;
    SessionModel session;
    if (SessionSerializer::parseSessionTag(packet->body, m_tcpClient->appID(), m_tcpClient->loginPin(), session))
        m_listener->receiveSessionTag(session);
}

} // namespace session
