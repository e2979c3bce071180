/*
 * Runs a connection through the phases Idle, Locating, Connecting, Handshaking and Open, and
 * tracks the requests waiting on it. An attempt finds the host, connects a plain or TLS socket and
 * sends a connect frame; received bytes then pass through the decoder, become packets and reach a
 * waiting request by id or else the observers of their type. Sockets, phase and requests belong to
 * the network thread, while configuration, listeners and flags are shared under m_mutex. Callbacks
 * are posted to the delivery thread. Each teardown raises a generation number, by which late
 * events of an earlier socket are recognised and ignored.
 */
#include "vorq_network/inner/TCPClientPrivate.h"

#include "vorq_network/HttpResponse.h"
#include "vorq_network/INetworkBuryingPoint.h"
#include "vorq_network/ITCPClientListener.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_network/inner/HttpEngine.h"
#include "vorq_network/inner/JsonText.h"
#include "vorq_network/inner/NetLog.h"
#include "vorq_network/inner/NetworkThread.h"
#include "vorq_network/inner/ServerClock.h"
#include "vorq_base/LogMask.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <atomic>

using vorqnet::Delivery;

namespace {

// Kept short, as the network thread serves nothing else while it waits.
const int kAwaitPostsMicros = 50;

void deliverPacket(const TCPClientPrivate::PacketHandler& handler, std::shared_ptr<TCPPacket> packet)
{
    if (!handler)
        return;
    // The packet is moved on into the call, so the task keeps no reference of its own while the
    // handler runs.
    Delivery::post([handler, packet = std::move(packet)]() mutable { handler(std::move(packet)); });
}

void deliverFailure(const TCPClientPrivate::PacketHandler& handler, const std::string& type,
                    const std::string& id, int code, const std::string& msg)
{
    deliverPacket(handler, TCPPacket::makeFailure(type, id, code, msg));
}

// Received packets are freed on the network thread, which made them: the many small
// blocks of their JSON go back to the heap of the thread that allocates the next ones,
// not by the thousand into it from other threads under its lock. A released packet is
// freed as each new one is made, so that its blocks are taken straight back from the
// thread's cache of freed blocks; all of them in a task once many wait.
class ReceivedPackets
{
public:
    // On the network thread.
    static std::shared_ptr<TCPPacket> make()
    {
        instance().freeSome();
        // The custom deleter makes the last reference, on whatever thread it goes, end in
        // release() instead of a plain delete.
        return std::shared_ptr<TCPPacket>(new TCPPacket, &release);
    }

    // On the network thread.
    static void freeReleased()
    {
        ReceivedPackets& self = instance();
        // Appended to what freeSome() left over, so both the rest of the earlier list and the
        // newly released packets are freed.
        self.take(self.m_freeing);
        self.free(self.m_freeing);
    }

private:
    static constexpr std::size_t kMaxWaiting = 256;
    // One for each one made: as many go as come; a backlog waits for the task.
    static constexpr int kFreedPerMade = 1;

    static void release(TCPPacket* packet)
    {
        if (vorqnet::NetworkThread::isCurrent()) {
            delete packet;
            return;
        }
        ReceivedPackets& self = instance();
        bool post = false;
        {
            std::lock_guard<std::mutex> lock(self.m_mutex);
            self.m_released.push_back(packet);
            self.m_waiting.store(self.m_released.size(), std::memory_order_relaxed);
            // One task per backlog: the 256th waiting packet posts it and sets m_posted, the 257th
            // finds the flag set and posts nothing. take() clears the flag.
            post = self.m_released.size() >= kMaxWaiting && !self.m_posted;
            self.m_posted = self.m_posted || post;
        }
        // A stopped layer frees them here.
        if (post && !vorqnet::NetworkThread::post(&freeReleased)) {
            // The lock is given up by now, as take() locks the same mutex again. The list is local
            // because m_freeing belongs to the network thread.
            std::vector<TCPPacket*> here;
            self.take(here);
            self.free(here);
        }
    }

    // Never destroyed: a packet may be released while the process exits.
    static ReceivedPackets& instance()
    {
        static ReceivedPackets* self = new ReceivedPackets;
        return *self;
    }

    void freeSome()
    {
        // The lock is taken only when m_freeing has run out and packets wait. A stale size merely
        // leaves them for a later call.
        if (m_freeing.empty() && m_waiting.load(std::memory_order_relaxed) > 0)
            take(m_freeing);
        for (int i = 0; i < kFreedPerMade && !m_freeing.empty(); ++i) {
            delete m_freeing.back();
            m_freeing.pop_back();
        }
    }

    // Appended to the list, which keeps its room, as the released list keeps its own.
    void take(std::vector<TCPPacket*>& into)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        into.insert(into.end(), m_released.begin(), m_released.end());
        m_released.clear();
        m_waiting.store(0, std::memory_order_relaxed);
        m_posted = false;
    }

    static void free(std::vector<TCPPacket*>& packets)
    {
        for (TCPPacket* packet : packets)
            delete packet;
        packets.clear();
    }

    std::mutex m_mutex;
    std::vector<TCPPacket*> m_released;
    std::atomic<std::size_t> m_waiting{0}; // m_released's size, read without the lock
    bool m_posted = false;
    std::vector<TCPPacket*> m_freeing; // the network thread's
};

} // namespace

TCPClientPrivate::TCPClientPrivate(std::shared_ptr<INetworkBuryingPoint> buryingPoint)
    : m_buryingPoint(std::move(buryingPoint))
{
}

void TCPClientPrivate::buryingPoint(std::function<void(INetworkBuryingPoint&)> event)
{
    std::shared_ptr<INetworkBuryingPoint> bp = m_buryingPoint;
    if (!bp)
        return;
    // The captured pointer keeps the object alive until the event has run.
    Delivery::post([bp, event] { event(*bp); });
}

void TCPClientPrivate::notifyState(bool authenticated)
{
    // Copied under the lock and called without it. A listener removed after the copy still hears
    // this change.
    std::vector<std::function<void(bool)>> listeners;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& kv : m_stateListeners)
            listeners.push_back(kv.second);
    }
    if (listeners.empty())
        return;
    Delivery::post([listeners, authenticated] {
        for (const auto& l : listeners)
            l(authenticated);
    });
}

void TCPClientPrivate::notifyListeners(bool connected, const std::string& reason)
{
    std::vector<std::weak_ptr<ITCPClientListener>> listeners;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        listeners = m_listeners;
    }
    // Read now and not in the task, since connectServer() may have replaced m_attempt by the time
    // the listeners run.
    const u64 connection = m_attempt.connection;
    Delivery::post([listeners, connected, reason, connection] {
        for (const auto& weak : listeners) {
            // Listeners are held weakly: one destroyed meanwhile is skipped, one found is kept
            // alive for its call.
            if (auto l = weak.lock()) {
                if (connected)
                    l->onConnected(connection);
                else
                    l->onFailure(connection, reason);
            }
        }
    });
}

void TCPClientPrivate::reportConnect(int result, const std::string& detail)
{
    // An attempt is reported once, with 0 for connected or 1 for failed; connectServer() clears
    // the flag for the next one. An open connection that breaks later goes through drop() and adds
    // no second report.
    if (m_attempt.reported)
        return;
    m_attempt.reported = true;
    const Attempt a = m_attempt;
    const u64 end = vorqnet::ServerClock::localMs();
    buryingPoint([a, result, end, detail](INetworkBuryingPoint& bp) {
        bp.tcpConnectPoint(a.traceId, a.attempt, result, a.tls ? 1 : 0, a.startMs, end, detail);
    });
}

// Returns to Idle from any phase and tells nobody. Waiting requests stay in m_pending, so the
// callers settle those and the notices themselves.
void TCPClientPrivate::teardown()
{
    // Raised first: guarded socket handlers and a locate answer that captured the old number do
    // nothing from here on.
    ++m_generation;
    m_phase = Idle;
    if (m_socket) {
        // Signals are cut before abort(), which can emit disconnected at once and would lead back
        // into drop() or failConnect(). Deletion is left to the event loop because this may run
        // inside one of the socket's own signals.
        m_socket->disconnect();
        m_socket->abort();
        m_socket->deleteLater();
    }
    m_socket = nullptr;
    if (m_connectTimer)
        m_connectTimer->stop();
    m_decoder.clear();
    m_connectId.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connected = false;
    m_authenticated = false;
}

void TCPClientPrivate::tellState()
{
    bool authenticated;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        authenticated = m_authenticated;
    }
    // Compared with the value told last, so each change is told once: after true was told, the
    // first call following a teardown posts false and the next posts nothing.
    if (authenticated == m_toldAuthenticated)
        return;
    m_toldAuthenticated = authenticated;
    notifyState(authenticated);
}

void TCPClientPrivate::endPending(bool closedByClient)
{
    if (m_pending.empty())
        return;
    // Both vectors run in parallel: ids[i] is the id of ended[i].
    std::vector<Pending> ended;
    ended.reserve(m_pending.size());
    std::vector<std::string> ids;
    for (auto& entry : m_pending) {
        ids.push_back(entry.first);
        ended.push_back(std::move(entry.second));
    }
    m_pending.clear();
    m_deadlines.clear();
    if (m_deadlineTimer)
        m_deadlineTimer->stop();
    if (closedByClient)
        NET_LOG_INFO("tcp connection closed, " << ended.size() << " request(s) ended unanswered");
    else
        NET_LOG_WARN("tcp connection gone, " << ended.size() << " request(s) ended unanswered");
    // In the order they were sent.
    std::vector<std::size_t> order(ended.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // m_pending is keyed by id, so its order says nothing about sending. Sequence numbers 7, 3, 5
    // turn the indexes 0, 1, 2 into 1, 2, 0; sorting indexes keeps the two vectors matched.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ended[a].seq < ended[b].seq; });
    for (std::size_t i : order)
        deliverFailure(ended[i].handler, ended[i].type, ids[i], FailureBody::kClientFailure, "connection lost");
}

void TCPClientPrivate::drop(const std::string& reason)
{
    // Torn down first, so the flags are already false when anyone hears of the drop. m_attempt
    // survives this, and notifyListeners() takes the connection number from it.
    teardown();
    NET_LOG_WARN("tcp connection failed: " << LogMask::text(reason));
    notifyListeners(false, reason);
    tellState();
    // After the listeners: whoever hears of the drop first knows why its requests end.
    endPending();
    buryingPoint([reason](INetworkBuryingPoint& bp) { bp.performanceLog(1, "tcp", "connection failed: " + reason); });
}

// For failures before the phase Open: what drop() does, with the attempt's report added.
void TCPClientPrivate::failConnect(const std::string& reason)
{
    reportConnect(1, reason);
    drop(reason);
}

// Ends the connection at the client's wish: no onFailure() is sent, but a lost authentication is
// told and waiting requests fail with "connection lost".
void TCPClientPrivate::closeConnect()
{
    // Read before teardown() sets Idle; also true for an attempt still under way.
    const bool hadConnection = m_phase != Idle;
    teardown();
    tellState();
    endPending(true);
    if (hadConnection)
        NET_LOG_INFO("tcp connection closed by the client");
}

void TCPClientPrivate::connectServer(const std::string& traceId, u64 attempt, const std::string& account,
                                     u64 connection)
{
    // Whatever ran before ends here without onFailure(), and its waiting requests fail rather than
    // move to the new connection.
    teardown();
    tellState();
    endPending();
    NetworkConfig config;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        config = m_config;
    }
    m_attempt = Attempt();
    m_attempt.traceId = traceId;
    m_attempt.attempt = attempt;
    m_attempt.connection = connection;
    m_attempt.account = account;
    m_attempt.startMs = vorqnet::ServerClock::localMs();
    m_attempt.tls = config.sslEnable;
    m_attempt.reported = false;

    if (!m_connectTimer) {
        m_connectTimer = new QTimer(vorqnet::NetworkThread::hub());
        m_connectTimer->setSingleShot(true);
        // The timer is reused by later attempts and must not keep the client alive, hence the weak
        // reference. It checks no generation, as teardown() stops it.
        std::weak_ptr<TCPClientPrivate> weak = shared_from_this();
        QObject::connect(m_connectTimer, &QTimer::timeout, [weak] {
            if (auto self = weak.lock())
                self->failConnect("connect timeout");
        });
    }
    // One limit for the whole attempt: of 10000 ms, a locate request taking 4000 leaves 6000 for
    // connecting, TLS and the connect reply together. onFrame() stops the timer on success.
    m_connectTimer->start(config.connectTimeoutMs);

    if (!config.tcpHost.empty()) {
        connectTo(config.tcpHost, config.tcpPort);
        return;
    }
    if (config.locateUrl.empty()) {
        failConnect("no server configured");
        return;
    }
    m_phase = Locating;
    const u64 generation = m_generation;
    std::weak_ptr<TCPClientPrivate> weak = shared_from_this();
    vorqnet::HttpJob job;
    job.request = std::make_shared<HttpRequest>();
    job.request->setURL(config.locateUrl);
    job.request->timeoutMs = config.connectTimeoutMs;
    // Makes done run on the network thread, where it may touch the phase and the socket without a
    // lock.
    job.internal = true;
    job.done = [weak, generation](std::shared_ptr<HttpResponse> response) {
        auto self = weak.lock();
        // The answer can arrive after the client is gone, the attempt timed out or a newer one
        // began.
        if (!self || self->m_generation != generation || self->m_phase != Locating)
            return;
        // The checks run left to right: the answer must be known to be an object before its
        // members are looked up by name.
        Json::Value answer;
        // A port outside 1 to 65535 would be cut to another port by the socket.
        if (response->code != HttpResponse::Ok || !vorqnet::parseJson(response->text, answer)
            || !answer.isObject() || !answer["host"].isString() || !answer["port"].isInt()
            || answer["host"].asString().empty() || answer["port"].asInt() < 1 || answer["port"].asInt() > 65535) {
            self->failConnect("locate failed: " + (response->code == HttpResponse::Ok
                                                       ? std::string("unreadable answer")
                                                       : response->error));
            return;
        }
        self->connectTo(answer["host"].asString(), answer["port"].asInt());
    };
    vorqnet::HttpEngine::submit(std::move(job));
}

void TCPClientPrivate::connectTo(const std::string& host, int port)
{
    NetworkConfig config;
    NetworkProxy proxy;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        config = m_config;
        proxy = m_proxy;
    }
    m_phase = Connecting;
    m_attempt.server = host + ":" + std::to_string(port);
    const u64 generation = m_generation;
    std::weak_ptr<TCPClientPrivate> weak = shared_from_this();
    // Wraps a handler so that it runs only while the client lives and no teardown has happened
    // since this socket was made. The client is passed as the first argument, and self keeps it
    // alive through the call.
    auto guard = [weak, generation](auto fn) {
        return [weak, generation, fn](auto&&... args) {
            auto self = weak.lock();
            if (self && self->m_generation == generation)
                fn(*self, args...);
        };
    };

    QSslSocket* tls = nullptr;
    if (config.sslEnable) {
        tls = new QSslSocket(vorqnet::NetworkThread::hub());
        // The configured certificates, PEM text that may hold several, join the default ones
        // rather than replace them.
        if (!config.sslCaCertificates.empty()) {
            QSslConfiguration c = tls->sslConfiguration();
            c.setCaCertificates(c.caCertificates()
                                + QSslCertificate::fromData(QByteArray::fromStdString(config.sslCaCertificates)));
            tls->setSslConfiguration(c);
        }
        // Checks the certificate against this name instead of the host dialled, which is needed
        // when that host is an IP address the certificate doesn't list.
        if (!config.sslPeerName.empty())
            tls->setPeerVerifyName(QString::fromStdString(config.sslPeerName));
        m_socket = tls;
        // A TLS socket emits connected before its TLS handshake, so encrypted is the signal to
        // wait for.
        QObject::connect(tls, &QSslSocket::encrypted, guard([](TCPClientPrivate& s) { s.onTransportUp(); }));
    } else {
        m_socket = new QTcpSocket(vorqnet::NetworkThread::hub());
        QObject::connect(m_socket.data(), &QTcpSocket::connected,
                         guard([](TCPClientPrivate& s) { s.onTransportUp(); }));
    }
    m_socket->setProxy(vorqnet::toQtProxy(proxy));
    m_socket->setReadBufferSize(0);
    QObject::connect(m_socket.data(), &QTcpSocket::readyRead,
                     guard([](TCPClientPrivate& s) { s.onReadyRead(); }));
    // A break can raise both errorOccurred and disconnected. The first one handled tears down, so
    // the second does nothing and listeners hear of one failure.
    QObject::connect(m_socket.data(), &QAbstractSocket::errorOccurred,
                     guard([](TCPClientPrivate& s, QAbstractSocket::SocketError) {
                         const std::string reason = s.m_socket ? s.m_socket->errorString().toStdString()
                                                               : std::string("socket error");
                         if (s.m_phase == Open)
                             s.drop(reason);
                         else
                             s.failConnect(reason);
                     }));
    QObject::connect(m_socket.data(), &QAbstractSocket::disconnected, guard([](TCPClientPrivate& s) {
                         if (s.m_phase == Open)
                             s.drop("connection closed by the server");
                         else
                             s.failConnect("connection closed by the server");
                     }));
    NET_LOG_INFO("tcp connecting to " << LogMask::text(m_attempt.server) << (tls ? " (tls)" : "")
                                      << (proxy.type ? " through a proxy" : ""));
    if (tls)
        tls->connectToHostEncrypted(QString::fromStdString(host), static_cast<quint16>(port));
    else
        m_socket->connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
}

void TCPClientPrivate::onTransportUp()
{
    NetworkConfig config;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        config = m_config;
    }
    // Small frames go out at once instead of waiting to be joined with later ones; keep-alive lets
    // the system notice a dead peer.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    // send() still refuses requests in this phase; the reply to the connect frame opens the
    // connection.
    m_phase = Handshaking;
    TCPPacket packet;
    packet.type = "connect";
    packet.id = vorqnet::newUuid();
    packet.ver = "4.4";
    packet.body = Json::Value(Json::objectValue);
    packet.body["account"] = m_attempt.account;
    packet.body["traceId"] = m_attempt.traceId;
    packet.body["attempt"] = static_cast<Json::UInt64>(m_attempt.attempt);
    packet.body["appId"] = config.appId;
    packet.body["deviceId"] = config.deviceId;
    packet.body["clientVersion"] = config.appVersion;
    packet.body["clientType"] = config.clientType;
    m_connectId = packet.id;
    const std::string frame = packet.packet2Frame();
    // The socket buffers what it can't pass on yet, so a short count means an error and not a slow
    // network.
    if (m_socket->write(frame.data(), static_cast<qint64>(frame.size())) != static_cast<qint64>(frame.size()))
        failConnect("could not send the connect frame");
}

void TCPClientPrivate::onReadyRead()
{
    if (!m_socket)
        return;
    // Read into the decoder's buffer in place: no block of the socket's own per read.
    const qint64 available = m_socket->bytesAvailable();
    if (available <= 0)
        return;
    char* into = m_decoder.prepare(static_cast<std::size_t>(available));
    const qint64 read = m_socket->read(into, available);
    // Qt reports a failed read as -1, which is committed as 0 bytes.
    m_decoder.commit(read > 0 ? static_cast<std::size_t>(read) : 0);
    // Compared after each frame: a teardown clears the decoder, so the loop must not go on with
    // it.
    const u64 generation = m_generation;
    bool answered = false;
    {
        // Gathers what this read delivers into one wake-up. The scope has to end before
        // awaitPosts(), because replies leave only when the batch is destroyed and nobody could
        // answer them earlier.
        vorqnet::Delivery::Batch deliveries;
        for (;;) {
            const char* payload = nullptr;
            std::size_t size = 0;
            const FrameCodec::Result r = m_decoder.next(payload, size);
            if (r == FrameCodec::Result::NeedMore)
                break;
            if (r == FrameCodec::Result::TooLarge) {
                if (m_phase == Open)
                    drop("frame too large");
                else
                    failConnect("frame too large");
                return;
            }
            if (!onFrame(payload, size, answered) || m_generation != generation)
                return;
        }
    }
    // A caller answering a reply with the next request is served without a wake-up.
    if (answered)
        vorqnet::NetworkThread::awaitPosts(kAwaitPostsMicros);
}

// Handles one frame; false when the frame ended the connection. answered turns true once a waiting
// request got its reply and stays so for the rest of the read.
bool TCPClientPrivate::onFrame(const char* data, std::size_t size, bool& answered)
{
    std::shared_ptr<TCPPacket> packet = ReceivedPackets::make();
    if (!packet->json2NewPacket(data, size)) {
        if (m_phase == Open)
            drop("malformed frame");
        else
            failConnect("malformed frame");
        return false;
    }
    // The first packet with the connect frame's id is the connect reply. Others arriving in this
    // phase go on to dispatch().
    if (m_phase == Handshaking && !m_connectId.empty() && packet->id == m_connectId) {
        m_connectId.clear();
        if (packet->isFailure()) {
            const FailureBody f = packet->failureBody();
            // A refusal with code 7 and no message becomes "connect refused, code 7".
            failConnect(f.msg.empty() ? "connect refused, code " + std::to_string(f.code) : f.msg);
            return false;
        }
        vorqnet::ServerClock::didServerTime(packet->timestamp);
        m_phase = Open;
        if (m_connectTimer)
            m_connectTimer->stop();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_connected = true;
        }
        reportConnect(0, m_attempt.server);
        NET_LOG_INFO("tcp connected to " << LogMask::text(m_attempt.server));
        notifyListeners(true, std::string());
        return true;
    }
    answered = dispatch(packet) || answered;
    return true;
}

// Gives a packet to a waiting request with its id or, failing that, to the observers of its type,
// never to both. True only for a reply.
bool TCPClientPrivate::dispatch(std::shared_ptr<TCPPacket> packet)
{
    auto range = m_pending.equal_range(packet->id);
    if (range.first != range.second) {
        // The oldest request with this id takes the reply, whatever its type.
        PacketHandler handler = std::move(range.first->second.handler);
        // The stored iterator finds the deadline without a search, and is used before the entry
        // holding it is erased. The timer is then set for the earliest deadline left.
        m_deadlines.erase(range.first->second.deadline);
        m_pending.erase(range.first);
        armDeadlines();
        vorqnet::ServerClock::didServerTime(packet->timestamp);
        deliverPacket(handler, std::move(packet));
        return true;
    }
    // The list is const and shared, so a reference taken under the lock is enough to walk it later
    // without one.
    std::shared_ptr<const Observers> observers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_observers.find(packet->type);
        if (it != m_observers.end())
            observers = it->second;
    }
    if (!observers) {
        NET_LOG_DEBUG("tcp packet without observer: " << LogMask::text(packet->type));
        return false;
    }
    // The last observer is handed the task's own reference: one count less raised and
    // dropped on a line the threads share.
    Delivery::post([observers = std::move(observers), packet = std::move(packet)]() mutable {
        // Written as i + 1 because size() - 1 would wrap on an empty list. Of three observers, 0
        // and 1 share the packet and 2 is handed the reference itself.
        for (std::size_t i = 0; i + 1 < observers->size(); ++i)
            (*observers)[i].handler(packet);
        if (!observers->empty())
            observers->back().handler(std::move(packet));
    });
    return false;
}

// With a handler, a refusal comes back as a failure packet; without one the log is its only trace,
// as deliverPacket() ignores an empty handler.
void TCPClientPrivate::send(const std::string& type, const std::string& id, const std::string& frame,
                            int timeoutMs, PacketHandler handler, bool needAuth)
{
    bool authenticated;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        authenticated = m_authenticated;
    }
    if (m_phase != Open || !m_socket) {
        if (!handler)
            NET_LOG_WARN("tcp not connected, " << LogMask::text(type) << " not sent");
        deliverFailure(handler, type, id, FailureBody::kClientFailure, "not connected");
        return;
    }
    if (needAuth && !authenticated) {
        if (!handler)
            NET_LOG_WARN("tcp not authenticated, " << LogMask::text(type) << " not sent");
        deliverFailure(handler, type, id, FailureBody::kNotAuthenticated, "not authenticated");
        return;
    }
    // Success means the socket took the bytes, not that the server has them. A later break reaches
    // the handler through endPending() or the deadline.
    if (m_socket->write(frame.data(), static_cast<qint64>(frame.size())) != static_cast<qint64>(frame.size())) {
        NET_LOG_WARN("tcp write failed, " << LogMask::text(type) << " not sent");
        deliverFailure(handler, type, id, FailureBody::kClientFailure, "could not send");
        return;
    }
    if (!handler)
        return;
    if (!m_deadlineTimer) {
        m_deadlineTimer = new QTimer(vorqnet::NetworkThread::hub());
        m_deadlineTimer->setSingleShot(true);
        m_deadlineTimer->setTimerType(Qt::PreciseTimer);
        std::weak_ptr<TCPClientPrivate> weak = shared_from_this();
        QObject::connect(m_deadlineTimer, &QTimer::timeout, [weak] {
            if (auto self = weak.lock())
                self->expire();
        });
    }
    // Tells apart requests that share an id and gives endPending() the sending order. Storing the
    // request after the write loses no reply, as replies are read on this same thread.
    const u64 seq = ++m_seq;
    auto deadline = m_deadlines.emplace(Clock::now() + std::chrono::milliseconds(timeoutMs),
                                        std::make_pair(id, seq));
    m_pending.emplace(id, Pending{seq, std::move(handler), type, deadline});
    // With the timer set for 3000 ms, a deadline at 5000 changes nothing, while one at 1000 must
    // restart it.
    if (deadline == m_deadlines.begin())
        armDeadlines();
}

void TCPClientPrivate::armDeadlines()
{
    if (!m_deadlineTimer)
        return;
    if (m_deadlines.empty()) {
        m_deadlineTimer->stop();
        return;
    }
    // The cast cuts fractions, so 1 is added to avoid waking early: 12.7 ms left becomes 12, then
    // 13. A deadline 5 ms past gives 0 and fires on the next turn of the event loop.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadlines.begin()->first
                                                                            - Clock::now());
    m_deadlineTimer->start(static_cast<int>(std::max<long long>(0, wait.count() + 1)));
}

void TCPClientPrivate::expire()
{
    const auto now = Clock::now();
    while (!m_deadlines.empty() && m_deadlines.begin()->first <= now) {
        // Id and sequence number together, since several waiting requests may share the id.
        const auto key = m_deadlines.begin()->second;
        m_deadlines.erase(m_deadlines.begin());
        auto range = m_pending.equal_range(key.first);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second.seq == key.second) {
                NET_LOG_WARN("tcp request timed out: " << it->second.type);
                // This only posts, so no handler can change m_pending while the iterator is in
                // use.
                deliverFailure(it->second.handler, it->second.type, key.first, FailureBody::kTimeout,
                               "request timeout");
                m_pending.erase(it);
                break;
            }
        }
    }
    // The timer fires once per start, so the deadlines left need it started again.
    armDeadlines();
}

void TCPClientPrivate::testProxy(const NetworkProxy& proxy, PacketHandler handler)
{
    NetworkConfig config;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        config = m_config;
    }
    if (config.tcpHost.empty()) {
        deliverFailure(handler, "test_proxy", std::string(), FailureBody::kClientFailure,
                       "no server configured");
        return;
    }
    // A socket of its own, so the running connection and its phase stay untouched. The test is a
    // TCP connection to the configured host through the proxy, without TLS or a connect frame.
    auto* socket = new QTcpSocket(vorqnet::NetworkThread::hub());
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    socket->setProxy(vorqnet::toQtProxy(proxy));
    auto finish = [socket, timer, handler](bool ok, const std::string& error) {
        // Connection, error and timeout all end here. Stopping the timer and cutting the signals
        // lets only the first of them answer; the timer, a child of the socket, is deleted with
        // it.
        timer->stop();
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
        if (ok) {
            auto packet = std::make_shared<TCPPacket>();
            packet->type = "test_proxy";
            deliverPacket(handler, packet);
        } else {
            deliverFailure(handler, "test_proxy", std::string(), FailureBody::kClientFailure, error);
        }
    };
    QObject::connect(socket, &QTcpSocket::connected, socket, [finish] { finish(true, std::string()); });
    QObject::connect(socket, &QAbstractSocket::errorOccurred, socket,
                     [socket, finish](QAbstractSocket::SocketError) {
                         finish(false, socket->errorString().toStdString());
                     });
    QObject::connect(timer, &QTimer::timeout, socket, [finish] { finish(false, "proxy timeout"); });
    timer->start(config.connectTimeoutMs);
    socket->connectToHost(QString::fromStdString(config.tcpHost), static_cast<quint16>(config.tcpPort));
}

// Ends everything without telling anyone: waiting handlers are dropped uncalled, unlike in
// endPending(). Belongs on the network thread, where the socket and timers live.
void TCPClientPrivate::shutdown()
{
    teardown();
    // The timers are children of the hub and would otherwise outlive the client. One that was
    // never made is null, which delete accepts.
    delete m_connectTimer.data();
    delete m_deadlineTimer.data();
    m_pending.clear();
    m_deadlines.clear();
}
