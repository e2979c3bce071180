#pragma once

#include "vorq_network/NetworkConfig.h"
#include "vorq_network/NetworkProxy.h"
#include "vorq_network_export.h"
#include "vorq_base/Types.h"

#include <json/value.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class INetworkBuryingPoint;
class ITCPClientListener;
class TCPClientPrivate;
class TCPPacket;

// The account's long-lived connection to the instant-messaging server. Calls never
// block; replies, pushes and events arrive on the layer's delivery thread, in order.
class VORQ_NETWORK_EXPORT TCPClient
{
public:
    using PacketHandler = std::function<void(std::shared_ptr<TCPPacket>)>;

    explicit TCPClient(std::shared_ptr<INetworkBuryingPoint> buryingPoint = nullptr);
    ~TCPClient();
    TCPClient(const TCPClient&) = delete;
    TCPClient& operator=(const TCPClient&) = delete;

    void configNetwork(const NetworkConfig& config);
    NetworkConfig networkConfig() const;
    // Used from the next connection on.
    void configProxy(const NetworkProxy& proxy);

    // Adding the same listener again changes nothing.
    void addListener(std::weak_ptr<ITCPClientListener> listener);
    // true once authenticated, false when that ends. Answers an id for removal.
    int addConnectionStateListener(std::function<void(bool)> listener);
    void removeConnectionStateListener(int id);

    // Connects (locating the server first when no host is configured) and sends the
    // "connect" frame; its acknowledgement calls onConnected. Answers the number the
    // connection's events name, a new one each time.
    u64 startConnectServer(const std::string& traceId, u64 attempt, const std::string& account);
    // Deliberate: never calls onFailure.
    void closeConnect();
    void didAuthResult(const std::string& appId, const std::string& pin, const std::string& aid,
                       const std::string& extPin);

    bool isConnected() const;
    bool isAuthenticated() const;
    std::string aid() const;
    std::string appID() const;
    std::string loginPin() const;
    std::string extPin() const;
    std::string appVersion() const;
    std::string deviceID() const;
    std::string talloPluginUrl() const;
    std::string talloCallSmsUrl() const;
    bool isLoginPin(const std::string& app, const std::string& pin) const;
    // Writes "clientType", "appId", "pin" and "aid"; false while the pin or aid is empty.
    bool httpGatewayParams(Json::Value& params) const;

    // Null unless authenticated; the header is filled for the logged-in user.
    std::shared_ptr<TCPPacket> makePacket(const std::string& type,
                                          const std::string& version = "4.4");
    // Sends without waiting for an answer.
    void sendRequest(std::shared_ptr<TCPPacket> packet);
    // The same for the packets, in order, in one hand-over to the network thread.
    void sendRequests(std::vector<std::shared_ptr<TCPPacket>> packets);
    // The handler runs once: with the reply, or a failure packet (-1000 not sent, or
    // the connection it went out on ended first; -1001 not authenticated; -1002 no
    // reply by the deadline). Only a reply on the connection the request went out on
    // answers it.
    void sendRequest(std::shared_ptr<TCPPacket> packet, int seconds, PacketHandler handler);
    // The same with a deadline in milliseconds.
    void sendRequest(std::shared_ptr<TCPPacket> packet, std::chrono::milliseconds timeout, PacketHandler handler);
    // The same while connected but not yet authenticated.
    void sendBeforeAuthRequest(std::shared_ptr<TCPPacket> packet, int seconds,
                               PacketHandler handler);

    // Every incoming packet of the type that answers no request. One entry per
    // (type, owner): observing again with the same owner replaces the handler.
    void observe(const std::string& type, PacketHandler handler, const void* owner = nullptr);
    void unobserve(const std::string& type, const void* owner = nullptr);

    // Tries to reach the configured server through the proxy; the handler gets a
    // packet that is a failure when it could not.
    void testProxy(int type, const std::string& host, int port, const std::string& user,
                   const std::string& password, PacketHandler handler);
    // An interface failure for the monitoring report (101 HTTP, 102 TCP).
    void networkZpqReport(int kind, const std::string& name, const std::string& detail,
                          const std::string& extra);

private:
    std::shared_ptr<TCPClientPrivate> d;
};
