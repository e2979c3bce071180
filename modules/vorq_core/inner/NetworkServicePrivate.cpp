#include "NetworkServicePrivate.h"

#include "WeakFlag.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

namespace {

constexpr int kDefaultTimeoutSeconds = 15;

void setIfAbsent(Json::Value& body, const char* key, Json::Value value)
{
    if (!body.isMember(key))
        body[key] = std::move(value);
}

} // namespace

std::shared_ptr<NetworkServicePrivate> NetworkServicePrivate::create(ClientSource clientSource)
{
    std::shared_ptr<NetworkServicePrivate> d(new NetworkServicePrivate(std::move(clientSource)));
    d->initialize();
    return d;
}

NetworkServicePrivate::NetworkServicePrivate(ClientSource clientSource)
    : m_clientSource(std::move(clientSource))
    , m_aliveFlag(std::make_shared<WeakFlag>())
{
}

NetworkServicePrivate::~NetworkServicePrivate()
{
    // Posted deliveries and outstanding replies are dropped from here on.
    m_aliveFlag.reset();
}

std::shared_ptr<TCPClient> NetworkServicePrivate::tcpClient() const
{
    return m_clientSource ? m_clientSource() : nullptr;
}

void NetworkServicePrivate::initialize()
{
    auto client = tcpClient();
    if (!client)
        return;
    std::weak_ptr<NetworkServicePrivate> weak = shared_from_this();
    // The listener goes first, so that an authentication between the two steps is not
    // missed; a state told twice observes nothing twice.
    client->addConnectionStateListener([weak](bool authenticated) {
        if (auto self = weak.lock())
            self->onConnectionStateChanged(authenticated);
    });
    if (client->isAuthenticated())
        onConnectionStateChanged(true);
}

void NetworkServicePrivate::onConnectionStateChanged(bool authenticated)
{
    std::vector<std::string> toObserve;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_authenticated = authenticated;
        if (!authenticated) {
            m_observedTypes.clear();
            return;
        }
        for (const auto& entry : m_subscriptionsByType) {
            if (!entry.second.empty() && m_observedTypes.insert(entry.first).second)
                toObserve.push_back(entry.first);
        }
    }
    if (toObserve.empty())
        return;
    auto client = tcpClient();
    for (const auto& type : toObserve)
        observeType(client, type);
}

void NetworkServicePrivate::observeType(const std::shared_ptr<TCPClient>& client, const std::string& type)
{
    if (!client || type.empty())
        return;
    std::weak_ptr<NetworkServicePrivate> weak = shared_from_this();
    // Owned by this part: observing the type again after a reconnect replaces the
    // entry instead of adding a second one, and leaves other observers of the type alone.
    client->observe(
        type,
        [weak, type](std::shared_ptr<TCPPacket> packet) {
            if (auto self = weak.lock())
                self->dispatchPacket(type, packet);
        },
        this);
}

void NetworkServicePrivate::dispatchPacket(const std::string& type, const std::shared_ptr<TCPPacket>& packet)
{
    std::vector<NetworkService::Callback> callbacks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_subscriptionsByType.find(type);
        if (it == m_subscriptionsByType.end())
            return;
        callbacks.reserve(it->second.size());
        for (const auto& subscription : it->second)
            callbacks.push_back(subscription.callback);
    }
    if (callbacks.empty())
        return;
    auto envelope = std::make_shared<QNetworkEnvelope>();
    envelope->msgType = type;
    fillEnvelope(packet, *envelope);
    std::weak_ptr<WeakFlag> alive = m_aliveFlag;
    MainQueue::asyncDispatch([alive, callbacks = std::move(callbacks), envelope] {
        if (alive.expired())
            return;
        for (const auto& callback : callbacks)
            callback(*envelope);
    });
}

std::string NetworkServicePrivate::subscribe(const std::string& type, NetworkService::Callback callback)
{
    if (type.empty() || !callback)
        return std::string();
    auto client = tcpClient();
    if (!client) {
        LOG_ERROR("NetworkService::subscribe tcp client is null");
        return std::string();
    }
    const std::string id = TextUtils::UUID_String();
    bool observe = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_subscriptionsByType[type].push_back(Subscription{id, std::move(callback)});
        m_typeBySubscriptionId[id] = type;
        if (m_authenticated && m_observedTypes.insert(type).second)
            observe = true;
    }
    if (observe)
        observeType(client, type);
    return id;
}

void NetworkServicePrivate::unsubscribe(const std::string& subscriptionId)
{
    NetworkService::Callback released; // destroyed outside the lock
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_typeBySubscriptionId.find(subscriptionId);
    if (found == m_typeBySubscriptionId.end())
        return;
    const std::string type = found->second;
    m_typeBySubscriptionId.erase(found);
    auto list = m_subscriptionsByType.find(type);
    if (list == m_subscriptionsByType.end())
        return;
    auto& subscriptions = list->second;
    for (auto it = subscriptions.begin(); it != subscriptions.end(); ++it) {
        if (it->id == subscriptionId) {
            released = std::move(it->callback);
            subscriptions.erase(it);
            break;
        }
    }
    if (subscriptions.empty())
        m_subscriptionsByType.erase(list);
}

std::string NetworkServicePrivate::protocolVersion(const std::string& type)
{
    if (type == "get_waiter_info" || type == "org_new")
        return "4.0";
    if (type == "set_user_info")
        return "4.1";
    return "4.4";
}

void NetworkServicePrivate::postClientFailure(const std::string& type, const std::string& text,
                                              const NetworkService::Callback& callback)
{
    if (!callback)
        return;
    QNetworkEnvelope envelope;
    envelope.code = -1000;
    envelope.msgType = type;
    envelope.errMsg = text;
    MainQueue::asyncDispatch([callback, envelope] { callback(envelope); });
}

std::shared_ptr<TCPPacket> NetworkServicePrivate::packetFor(TCPClient* client, const std::string& type,
                                                            const Json::Value& body, std::string& failure)
{
    if (!client) {
        failure = "tcp client not ready";
        return nullptr;
    }
    auto packet = client->makePacket(type, protocolVersion(type));
    if (!packet) {
        failure = "make packet failed";
        return nullptr;
    }
    packet->body = body;
    if (packet->body.isObject()) {
        Json::Value& members = packet->body;
        if (members.isMember("_to")) {
            const Json::Value& to = members["_to"];
            if (to.isObject()) {
                packet->to.pin = JSONUtils::optString("pin", to);
                packet->to.app = JSONUtils::optString("app", to);
            }
            members.removeMember("_to");
        }
        if (members.isMember("_gid")) {
            const std::string gid = JSONUtils::optString("_gid", members);
            if (!gid.empty()) {
                packet->gid = gid;
                packet->to = TCPPacketSource(); // a group id overrides "_to"
            }
            members.removeMember("_gid");
        }
    }
    return packet;
}

std::string NetworkServicePrivate::send(const std::string& type, const Json::Value& body)
{
    auto client = tcpClient();
    std::string failure;
    if (auto packet = packetFor(client.get(), type, body, failure))
        client->sendRequest(packet);
    return failure;
}

void NetworkServicePrivate::request(const std::string& type, const Json::Value& body, int timeoutSeconds,
                                    NetworkService::Callback callback)
{
    auto client = tcpClient();
    std::string failure;
    auto packet = packetFor(client.get(), type, body, failure);
    if (!packet) {
        postClientFailure(type, failure, callback);
        return;
    }
    const int seconds = timeoutSeconds > 0 ? timeoutSeconds : kDefaultTimeoutSeconds;
    if (!callback) {
        client->sendRequest(packet);
        return;
    }
    std::weak_ptr<WeakFlag> alive = m_aliveFlag;
    client->sendRequest(packet, seconds, [alive, callback, type](std::shared_ptr<TCPPacket> reply) {
        if (alive.expired())
            return;
        QNetworkEnvelope envelope;
        envelope.msgType = type;
        fillEnvelope(reply, envelope);
        MainQueue::asyncDispatch([callback, envelope] { callback(envelope); });
    });
}

void NetworkServicePrivate::fillEnvelope(const std::shared_ptr<TCPPacket>& packet, QNetworkEnvelope& envelope)
{
    if (!packet) {
        envelope.code = -1000;
        envelope.errMsg = "empty response";
        return;
    }
    envelope.msgType = packet->type;
    envelope.msgID = packet->id;
    envelope.body = packet->body;
    Json::Value& body = envelope.body;
    if (body.isObject()) {
        const auto named = [](const TCPPacketSource& s) { return !s.pin.empty() || !s.app.empty(); };
        if (named(packet->from))
            setIfAbsent(body, "from", packet->from.source2JSON());
        if (named(packet->to))
            setIfAbsent(body, "to", packet->to.source2JSON());
        if (!packet->id.empty())
            setIfAbsent(body, "id", packet->id);
        if (packet->mid != 0)
            setIfAbsent(body, "mid", Json::UInt64(packet->mid));
        if (!packet->gid.empty())
            setIfAbsent(body, "gid", packet->gid);
        if (packet->timestamp != 0)
            setIfAbsent(body, "timestamp", Json::UInt64(packet->timestamp));
        if (packet->revokeFlag != 0)
            setIfAbsent(body, "revokeFlag", Json::UInt(static_cast<unsigned int>(packet->revokeFlag)));
    }
    if (packet->isFailure()) {
        const FailureBody failure = packet->failureBody();
        envelope.code = failure.code;
        envelope.errMsg = failure.msg;
    } else {
        envelope.code = 1;
    }
}
