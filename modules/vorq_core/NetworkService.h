#pragma once

#include "vorq_core_export.h"

#include <json/value.h>

#include <functional>
#include <memory>
#include <string>

class CoreContext;
class NetworkServicePrivate;

// One answer or push of a raw packet.
class VORQ_CORE_EXPORT QNetworkEnvelope
{
public:
    QNetworkEnvelope();
    QNetworkEnvelope(const QNetworkEnvelope& other);
    QNetworkEnvelope(QNetworkEnvelope&& other) noexcept;
    QNetworkEnvelope& operator=(const QNetworkEnvelope& other);
    QNetworkEnvelope& operator=(QNetworkEnvelope&& other) noexcept;
    ~QNetworkEnvelope();

    int code = 0;              // 1 success, the failure code, -1000 failed on the client side
    std::string msgType;
    std::string msgID;
    Json::Value body;          // with "from", "to", "id", "mid", "gid", "timestamp", "revokeFlag"
    std::string errMsg;
};

// Raw packets of any type and pushes by type, for code outside the core (web pages).
// Copies share one private part. Every answer and push arrives on the main thread.
class VORQ_CORE_EXPORT NetworkService
{
public:
    using Callback = std::function<void(const QNetworkEnvelope& envelope)>;

    // Over the context's TCP client of the moment.
    explicit NetworkService(std::shared_ptr<CoreContext> context);
    explicit NetworkService(std::shared_ptr<NetworkServicePrivate> d);
    NetworkService(const NetworkService& other);
    NetworkService& operator=(const NetworkService& other);
    ~NetworkService();

    // The callback (may be empty) is called at most once.
    void request(const std::string& type, const Json::Value& body, int timeoutSeconds, Callback callback);
    // Sent without waiting for an answer, so that no pending request takes the packet
    // that answers it; the failure text when it could not be sent, else empty.
    std::string send(const std::string& type, const Json::Value& body);
    // The subscription id; empty when nothing was subscribed.
    std::string subscribe(const std::string& type, Callback callback);
    void unsubscribe(const std::string& subscriptionId);

    bool isAuthenticated() const;
    bool httpGatewayParams(Json::Value& params) const;
    std::string deviceID() const;

private:
    std::shared_ptr<NetworkServicePrivate> d;
};
