#pragma once

#include "vorq_core/NetworkService.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TCPClient;
class TCPPacket;
class WeakFlag;

class VORQ_CORE_EXPORT NetworkServicePrivate : public std::enable_shared_from_this<NetworkServicePrivate>
{
public:
    // The context's TCP client at the time of the call (null without context or client).
    using ClientSource = std::function<std::shared_ptr<TCPClient>()>;

    // Builds the part and follows the client's connection state from then on.
    static std::shared_ptr<NetworkServicePrivate> create(ClientSource clientSource);
    ~NetworkServicePrivate();
    NetworkServicePrivate(const NetworkServicePrivate&) = delete;
    NetworkServicePrivate& operator=(const NetworkServicePrivate&) = delete;

    void request(const std::string& type, const Json::Value& body, int timeoutSeconds,
                 NetworkService::Callback callback);
    std::string send(const std::string& type, const Json::Value& body);
    std::string subscribe(const std::string& type, NetworkService::Callback callback);
    void unsubscribe(const std::string& subscriptionId);
    std::shared_ptr<TCPClient> tcpClient() const;

    static std::string protocolVersion(const std::string& type);
    // An empty packet gives -1000 "empty response".
    static void fillEnvelope(const std::shared_ptr<TCPPacket>& packet, QNetworkEnvelope& envelope);
    // -1000 with the type and the text, on the main thread.
    static void postClientFailure(const std::string& type, const std::string& text,
                                  const NetworkService::Callback& callback);

private:
    // The packet of a request, or null with the failure text.
    static std::shared_ptr<TCPPacket> packetFor(TCPClient* client, const std::string& type, const Json::Value& body,
                                                std::string& failure);

    struct Subscription
    {
        std::string id;
        NetworkService::Callback callback;
    };

    explicit NetworkServicePrivate(ClientSource clientSource);
    void initialize();
    // On a network thread.
    void onConnectionStateChanged(bool authenticated);
    void observeType(const std::shared_ptr<TCPClient>& client, const std::string& type);
    void dispatchPacket(const std::string& type, const std::shared_ptr<TCPPacket>& packet);

    ClientSource m_clientSource;
    std::shared_ptr<WeakFlag> m_aliveFlag;

    std::mutex m_mutex; // guards the four below
    std::unordered_map<std::string, std::vector<Subscription>> m_subscriptionsByType;
    std::unordered_set<std::string> m_observedTypes;
    std::unordered_map<std::string, std::string> m_typeBySubscriptionId;
    bool m_authenticated = false;
};
