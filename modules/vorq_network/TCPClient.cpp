/*
 * Fronts a TCP connection whose work is done on the network thread. Some calls read or change
 * shared state under m_mutex and return at once; others copy their arguments into a task for
 * TCPClientPrivate. Tasks hold that object by shared_ptr, so they may outlive the client. For
 * ordinary traffic the order is startConnectServer, then didAuthResult once connected, then
 * makePacket and a send call. Packets are serialised on the caller's thread, and only the finished
 * frame crosses to the network thread.
 */
#include "vorq_network/TCPClient.h"
#include "vorq_base/LogMask.h"

#include "vorq_network/HttpClient.h"
#include "vorq_network/INetworkBuryingPoint.h"
#include "vorq_network/ITCPClientListener.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_network/inner/HttpEngine.h"
#include "vorq_network/inner/NetLog.h"
#include "vorq_network/inner/NetworkThread.h"
#include "vorq_network/inner/TCPClientPrivate.h"

#include <algorithm>
#include <strings.h>

using vorqnet::Delivery;
using vorqnet::NetworkThread;

namespace {

const long long kDefaultTimeoutMs = 15000;
// 24 hours are 86,400,000 ms, which fits the int that the deadline is cast to.
const long long kMaxTimeoutMs = 24LL * 3600 * 1000;

} // namespace

TCPClient::TCPClient(std::shared_ptr<INetworkBuryingPoint> buryingPoint)
    : d(std::make_shared<TCPClientPrivate>(std::move(buryingPoint)))
{
    NetworkThread::post([] {});
}

TCPClient::~TCPClient()
{
    // The task's own reference keeps the private object alive until shutdown has run on the
    // network thread, when the client itself may be gone.
    std::shared_ptr<TCPClientPrivate> p = d;
    NetworkThread::post([p] { p->shutdown(); });
}

void TCPClient::configNetwork(const NetworkConfig& config)
{
    {
        // The lock ends before HttpClient is called, so m_mutex is not held during work outside
        // this class.
        std::lock_guard<std::mutex> lock(d->m_mutex);
        d->m_config = config;
    }
    HttpClient::configNetwork(config);
}

NetworkConfig TCPClient::networkConfig() const
{
    std::lock_guard<std::mutex> lock(d->m_mutex);
    return d->m_config;
}

void TCPClient::configProxy(const NetworkProxy& proxy)
{
    std::lock_guard<std::mutex> lock(d->m_mutex);
    d->m_proxy = proxy;
}

void TCPClient::addListener(std::weak_ptr<ITCPClientListener> listener)
{
    std::lock_guard<std::mutex> lock(d->m_mutex);
    auto& ls = d->m_listeners;
    // Each addition also drops the listeners that have died, so the list does not fill up with
    // them.
    ls.erase(std::remove_if(ls.begin(), ls.end(), [](const auto& w) { return w.expired(); }), ls.end());
    for (const auto& w : ls) {
        // Neither ordering before the other means both share one owner. This needs no lock() on
        // the pointers, and adding the same listener twice leaves one entry.
        if (!w.owner_before(listener) && !listener.owner_before(w))
            return;
    }
    ls.push_back(std::move(listener));
}

int TCPClient::addConnectionStateListener(std::function<void(bool)> listener)
{
    // An empty function is not stored and answers 0.
    if (!listener)
        return 0;
    std::lock_guard<std::mutex> lock(d->m_mutex);
    const int id = d->m_nextStateListener++;
    d->m_stateListeners[id] = std::move(listener);
    return id;
}

void TCPClient::removeConnectionStateListener(int id)
{
    // Locals are destroyed in reverse order, so this has to be declared before the lock. What the
    // function captured may call this client as it is destroyed, and would block if m_mutex were
    // still held.
    std::function<void(bool)> removed; // destroyed after the lock is released
    std::lock_guard<std::mutex> lock(d->m_mutex);
    auto it = d->m_stateListeners.find(id);
    if (it != d->m_stateListeners.end()) {
        removed = std::move(it->second);
        d->m_stateListeners.erase(it);
    }
}

u64 TCPClient::startConnectServer(const std::string& traceId, u64 attempt, const std::string& account)
{
    std::shared_ptr<TCPClientPrivate> p = d;
    // Numbered on the caller's thread, so the caller has the number without waiting for the
    // attempt and can match later events to it.
    const u64 connection = ++d->m_lastConnection;
    NetworkThread::post([p, traceId, attempt, account, connection] {
        p->connectServer(traceId, attempt, account, connection);
    });
    return connection;
}

void TCPClient::closeConnect()
{
    std::shared_ptr<TCPClientPrivate> p = d;
    NetworkThread::post([p] { p->closeConnect(); });
}

void TCPClient::didAuthResult(const std::string& appId, const std::string& pin, const std::string& aid,
                              const std::string& extPin)
{
    {
        // The identity and the flag change under one lock, so makePacket cannot pair the flag with
        // a half-written identity. Without a connection the identity is still stored, but the flag
        // is left as it is.
        std::lock_guard<std::mutex> lock(d->m_mutex);
        d->m_appId = appId;
        d->m_pin = pin;
        d->m_aid = aid;
        d->m_extPin = extPin;
        // At once, so packets can be made right after this call; the listeners hear it
        // from the network thread, in order with the connection's own events.
        if (d->m_connected)
            d->m_authenticated = true;
    }
    std::shared_ptr<TCPClientPrivate> p = d;
    NetworkThread::post([p] { p->tellState(); });
}

bool TCPClient::isConnected() const
{
    std::lock_guard<std::mutex> lock(d->m_mutex);
    return d->m_connected;
}

bool TCPClient::isAuthenticated() const
{
    std::lock_guard<std::mutex> lock(d->m_mutex);
    return d->m_authenticated;
}

// Each getter returns a copy made under the lock, because configNetwork or didAuthResult may
// replace the string on another thread; a reference would be read after the lock is gone.
#define VORQ_TCP_GETTER(name, member)                        \
    std::string TCPClient::name() const                      \
    {                                                        \
        std::lock_guard<std::mutex> lock(d->m_mutex);        \
        return d->member;                                    \
    }

VORQ_TCP_GETTER(aid, m_aid)
VORQ_TCP_GETTER(appID, m_appId)
VORQ_TCP_GETTER(loginPin, m_pin)
VORQ_TCP_GETTER(extPin, m_extPin)
VORQ_TCP_GETTER(appVersion, m_config.appVersion)
VORQ_TCP_GETTER(deviceID, m_config.deviceId)
VORQ_TCP_GETTER(talloPluginUrl, m_config.talloPluginUrl)
VORQ_TCP_GETTER(talloCallSmsUrl, m_config.talloCallSmsUrl)

#undef VORQ_TCP_GETTER

bool TCPClient::isLoginPin(const std::string& app, const std::string& pin) const
{
    std::lock_guard<std::mutex> lock(d->m_mutex);
    // An empty pin never matches, even while the stored one is empty too. The app has to match
    // exactly, the pin in any letter case: "aB1" matches "Ab1".
    return !pin.empty() && app == d->m_appId && strcasecmp(pin.c_str(), d->m_pin.c_str()) == 0;
}

bool TCPClient::httpGatewayParams(Json::Value& params) const
{
    std::lock_guard<std::mutex> lock(d->m_mutex);
    // Everything is checked before the first write, so params is unchanged when the answer is
    // false. The type test matters because JsonCpp takes member names only on an object or on
    // null, which turns into an object. Members already present under these four names are
    // overwritten.
    if (d->m_pin.empty() || d->m_aid.empty() || !(params.isNull() || params.isObject()))
        return false;
    params["clientType"] = "pc";
    params["appId"] = d->m_appId;
    params["pin"] = d->m_pin;
    params["aid"] = d->m_aid;
    return true;
}

std::shared_ptr<TCPPacket> TCPClient::makePacket(const std::string& type, const std::string& version)
{
    std::lock_guard<std::mutex> lock(d->m_mutex);
    // The null may be passed straight on: the single sends answer their handler with "no packet",
    // and sendRequests skips it.
    if (!d->m_authenticated)
        return nullptr;
    auto packet = std::make_shared<TCPPacket>();
    packet->type = type;
    packet->ver = version;
    packet->id = vorqnet::newUuid();
    packet->aid = d->m_aid;
    packet->from.app = d->m_appId;
    packet->from.pin = d->m_pin;
    packet->from.clientType = "pc";
    return packet;
}

namespace {

// The common path of the single-packet sends. Failures found here are posted to Delivery instead
// of being called directly, so the handler does not run inside the send call. Without a handler
// there is nobody to answer and the packet is just dropped.
void sendPacket(const std::shared_ptr<TCPClientPrivate>& p, std::shared_ptr<TCPPacket> packet,
                long long timeoutMs, TCPClient::PacketHandler handler, bool needAuth)
{
    if (!packet) {
        if (handler) {
            auto failure = TCPPacket::makeFailure(std::string(), std::string(), FailureBody::kClientFailure,
                                                  "no packet");
            Delivery::post([handler, failure] { handler(failure); });
        }
        return;
    }
    // Filled in before serialising, so that the frame and the id given to send() agree. The
    // caller's own packet is changed and shows the id afterwards.
    if (packet->id.empty())
        packet->id = vorqnet::newUuid();
    // Serialised on the caller's thread: later changes to the packet do not race.
    std::string frame = packet->packet2Frame();
    const std::string type = packet->type;
    const std::string id = packet->id;
    if (frame.empty()) {
        NET_LOG_ERROR("tcp packet too large: " << LogMask::text(type));
        if (handler) {
            auto failure = TCPPacket::makeFailure(type, id, FailureBody::kClientFailure, "packet too large");
            Delivery::post([handler, failure] { handler(failure); });
        }
        return;
    }
    // Zero or less picks the default. The cap is applied before the cast: 20 s stay 20,000 ms,
    // while 100,000 s would be 100,000,000 ms and are cut to 86,400,000.
    const int deadlineMs = static_cast<int>(timeoutMs <= 0 ? kDefaultTimeoutMs : std::min(timeoutMs, kMaxTimeoutMs));
    // The lambda is mutable so that the captured handler can be moved on into send().
    NetworkThread::post([p, type, id, frame = std::move(frame), deadlineMs, handler, needAuth]() mutable {
        p->send(type, id, frame, deadlineMs, std::move(handler), needAuth);
    });
}

} // namespace

void TCPClient::sendRequest(std::shared_ptr<TCPPacket> packet)
{
    // The timeout of 0 selects the default of 15,000 ms.
    sendPacket(d, std::move(packet), 0, nullptr, true);
}

void TCPClient::sendRequests(std::vector<std::shared_ptr<TCPPacket>> packets)
{
    // The frames go out in one write; the types name them in the logs.
    std::string frames;
    std::string types;
    for (const std::shared_ptr<TCPPacket>& packet : packets) {
        if (!packet)
            continue;
        if (packet->id.empty())
            packet->id = vorqnet::newUuid();
        std::string frame = packet->packet2Frame();
        // An oversized packet is left out and logged; the others of the batch still go.
        if (frame.empty()) {
            NET_LOG_ERROR("tcp packet too large: " << LogMask::text(packet->type));
            continue;
        }
        if (frames.empty())
            frames = std::move(frame);
        else
            frames += frame;
        if (types.empty())
            types = packet->type;
        else if (types.find(packet->type) == std::string::npos)
            types += "," + packet->type;
    }
    // Reached with nothing when the list was empty or every packet was skipped; no task is posted
    // then.
    if (frames.empty())
        return;
    std::shared_ptr<TCPClientPrivate> p = d;
    NetworkThread::post([p, types = std::move(types), frames = std::move(frames)]() mutable {
        // The id is empty because the frames have several, and no handler waits for an answer to
        // any of them.
        p->send(types, std::string(), frames, static_cast<int>(kDefaultTimeoutMs), nullptr, true);
    });
}

void TCPClient::sendRequest(std::shared_ptr<TCPPacket> packet, int seconds, PacketHandler handler)
{
    // The LL makes the product a long long: 3,000,000 s are 3,000,000,000 ms, past the range of a
    // 32-bit int, and have to reach the cap intact.
    sendPacket(d, std::move(packet), seconds * 1000LL, std::move(handler), true);
}

void TCPClient::sendRequest(std::shared_ptr<TCPPacket> packet, std::chrono::milliseconds timeout,
                            PacketHandler handler)
{
    sendPacket(d, std::move(packet), timeout.count(), std::move(handler), true);
}

void TCPClient::sendBeforeAuthRequest(std::shared_ptr<TCPPacket> packet, int seconds, PacketHandler handler)
{
    // The one send that passes needAuth as false. Before authentication makePacket answers null,
    // so the caller has to build this packet itself.
    sendPacket(d, std::move(packet), seconds * 1000LL, std::move(handler), false);
}

void TCPClient::observe(const std::string& type, PacketHandler handler, const void* owner)
{
    if (type.empty() || !handler)
        return;
    std::shared_ptr<const TCPClientPrivate::Observers> previous; // destroyed after the lock is released
    std::lock_guard<std::mutex> lock(d->m_mutex);
    auto& slot = d->m_observers[type];
    // A new list is built and swapped in, and the published one is never changed, so whoever holds
    // the old pointer can go on walking it without the lock.
    auto list = std::make_shared<TCPClientPrivate::Observers>();
    bool replaced = false;
    if (slot) {
        list->reserve(slot->size() + 1);
        for (const TCPClientPrivate::Observer& o : *slot) {
            // An owner has one handler per type: registering again replaces it in its place and
            // keeps the calling order. A null owner is compared like any other. The replaced flag
            // also keeps the moved-from handler from being used twice.
            if (o.owner == owner && !replaced) {
                list->push_back(TCPClientPrivate::Observer{owner, std::move(handler)});
                replaced = true;
            } else {
                list->push_back(o);
            }
        }
    }
    if (!replaced)
        list->push_back(TCPClientPrivate::Observer{owner, std::move(handler)});
    previous = std::move(slot);
    slot = std::move(list);
}

void TCPClient::unobserve(const std::string& type, const void* owner)
{
    std::shared_ptr<const TCPClientPrivate::Observers> previous; // destroyed after the lock is released
    std::lock_guard<std::mutex> lock(d->m_mutex);
    auto it = d->m_observers.find(type);
    if (it == d->m_observers.end())
        return;
    auto list = std::make_shared<TCPClientPrivate::Observers>();
    for (const TCPClientPrivate::Observer& o : *it->second) {
        // Builds the list without this owner's entry; for an owner that has none the content stays
        // the same.
        if (o.owner != owner)
            list->push_back(o);
    }
    previous = std::move(it->second);
    // A type without observers leaves the map, so it does not collect names that nobody observes
    // any more.
    if (list->empty())
        d->m_observers.erase(it);
    else
        it->second = std::move(list);
}

void TCPClient::testProxy(int type, const std::string& host, int port, const std::string& user,
                          const std::string& password, PacketHandler handler)
{
    NetworkProxy proxy;
    // Any other number leaves the type at None.
    if (type == NetworkProxy::Socks5 || type == NetworkProxy::Http)
        proxy.type = type;
    proxy.host = host;
    proxy.port = port;
    proxy.userName = user;
    proxy.password = password;
    std::shared_ptr<TCPClientPrivate> p = d;
    // The trial settings travel with the task and m_proxy is not written here, so the client's
    // stored proxy stays as configured.
    NetworkThread::post([p, proxy, handler] { p->testProxy(proxy, handler); });
}

void TCPClient::networkZpqReport(int kind, const std::string& name, const std::string& detail,
                                 const std::string& extra)
{
    // Captured by value, because the event is delivered later, when the caller's strings may be
    // gone.
    d->buryingPoint([kind, name, detail, extra](INetworkBuryingPoint& bp) {
        bp.interfaceException(kind, name, detail, extra);
    });
}
