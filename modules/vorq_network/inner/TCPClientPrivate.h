#pragma once

#include "vorq_network/FrameCodec.h"
#include "vorq_network/NetworkConfig.h"
#include "vorq_network/NetworkProxy.h"
#include "vorq_network/TCPClient.h"

#include <QPointer>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <vector>

class QTcpSocket;
class QTimer;

class TCPClientPrivate : public std::enable_shared_from_this<TCPClientPrivate>
{
public:
    using PacketHandler = TCPClient::PacketHandler;

    explicit TCPClientPrivate(std::shared_ptr<INetworkBuryingPoint> buryingPoint);

    // Shared state, under m_mutex; callbacks are copied out and called without it.
    struct Observer
    {
        const void* owner;
        PacketHandler handler;
    };
    mutable std::mutex m_mutex;
    NetworkConfig m_config;
    NetworkProxy m_proxy;
    std::string m_appId;
    std::string m_pin;
    std::string m_aid;
    std::string m_extPin;
    bool m_connected = false;
    bool m_authenticated = false;
    // A type's list is replaced, never changed in place: a packet's delivery holds the
    // list it was dispatched to, without a copy of its handlers.
    using Observers = std::vector<Observer>;
    std::map<std::string, std::shared_ptr<const Observers>> m_observers;
    std::vector<std::weak_ptr<ITCPClientListener>> m_listeners;
    std::map<int, std::function<void(bool)>> m_stateListeners;
    int m_nextStateListener = 1;
    // Numbers the connections asked for, from any thread.
    std::atomic<u64> m_lastConnection{0};
    const std::shared_ptr<INetworkBuryingPoint> m_buryingPoint;

    // On the network thread.
    void connectServer(const std::string& traceId, u64 attempt, const std::string& account, u64 connection);
    void closeConnect();
    // Tells the state listeners when the authenticated state changed since last told.
    void tellState();
    void send(const std::string& type, const std::string& id, const std::string& frame, int timeoutMs,
              PacketHandler handler, bool needAuth);
    void testProxy(const NetworkProxy& proxy, PacketHandler handler);
    void shutdown();

    // Any thread.
    void notifyState(bool authenticated);
    void buryingPoint(std::function<void(INetworkBuryingPoint&)> event);

private:
    enum Phase { Idle, Locating, Connecting, Handshaking, Open };
    using Clock = std::chrono::steady_clock;
    using Deadlines = std::multimap<Clock::time_point, std::pair<std::string, u64>>;
    struct Pending
    {
        u64 seq;
        PacketHandler handler;
        std::string type;
        Deadlines::iterator deadline;
    };
    struct Attempt
    {
        std::string traceId;
        u64 attempt = 0;
        u64 connection = 0;
        std::string account;
        u64 startMs = 0;
        bool tls = false;
        std::string server;
        bool reported = true;
    };

    void connectTo(const std::string& host, int port);
    void onTransportUp();
    void onReadyRead();
    bool onFrame(const char* data, std::size_t size, bool& answered);
    // True when the packet answered a pending request.
    bool dispatch(std::shared_ptr<TCPPacket> packet);
    void failConnect(const std::string& reason);
    void drop(const std::string& reason);
    void teardown();
    // Ends every request of the connection that went: none of them may take a reply
    // of a later connection. The client's own close (a quit, a logout) is no fault.
    void endPending(bool closedByClient = false);
    void reportConnect(int result, const std::string& detail);
    void armDeadlines();
    void expire();
    void notifyListeners(bool connected, const std::string& reason);

    Phase m_phase = Idle;
    bool m_toldAuthenticated = false;
    QPointer<QTcpSocket> m_socket;
    QPointer<QTimer> m_connectTimer;
    QPointer<QTimer> m_deadlineTimer;
    FrameCodec m_decoder;
    std::string m_connectId;
    Attempt m_attempt;
    u64 m_generation = 0;
    u64 m_seq = 0;
    std::multimap<std::string, Pending> m_pending;
    Deadlines m_deadlines;
};
