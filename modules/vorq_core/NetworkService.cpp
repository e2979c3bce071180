/*
 * Forwards raw packets and subscriptions to a private part and answers the state queries from the
 * TCP client, which is asked for anew at each call. A service without a private part stays usable:
 * requests go to the client-failure path, send returns a failure text, and the queries give false
 * or empty.
 */
#include "NetworkService.h"

#include "inner/CoreContext.h"
#include "inner/NetworkServicePrivate.h"
#include "inner/ValueMembers.h"

#include "vorq_network/TCPClient.h"

VORQ_DEFAULT_VALUE_MEMBERS(QNetworkEnvelope)

NetworkService::NetworkService(std::shared_ptr<CoreContext> context)
{
    // Held weakly so that the lookup does not keep the context alive; once the context is gone it
    // yields null.
    std::weak_ptr<CoreContext> weak = context;
    d = NetworkServicePrivate::create([weak] {
        auto c = weak.lock();
        return c ? c->tcpClient() : nullptr;
    });
}

NetworkService::NetworkService(std::shared_ptr<NetworkServicePrivate> d)
    : d(std::move(d))
{
}

NetworkService::NetworkService(const NetworkService& other) = default;
NetworkService& NetworkService::operator=(const NetworkService& other) = default;
NetworkService::~NetworkService() = default;

void NetworkService::request(const std::string& type, const Json::Value& body, int timeoutSeconds,
                             Callback callback)
{
    if (!d) {
        NetworkServicePrivate::postClientFailure(type, "network service not ready", callback);
        return;
    }
    d->request(type, body, timeoutSeconds, std::move(callback));
}

std::string NetworkService::send(const std::string& type, const Json::Value& body)
{
    return d ? d->send(type, body) : std::string("network service not ready");
}

std::string NetworkService::subscribe(const std::string& type, Callback callback)
{
    // An unsubscribable call stops here; the empty id it returns may still be given to
    // unsubscribe, which ignores it.
    if (!d || type.empty() || !callback)
        return std::string();
    return d->subscribe(type, std::move(callback));
}

void NetworkService::unsubscribe(const std::string& subscriptionId)
{
    if (d && !subscriptionId.empty())
        d->unsubscribe(subscriptionId);
}

bool NetworkService::isAuthenticated() const
{
    auto client = d ? d->tcpClient() : nullptr;
    return client && client->isAuthenticated();
}

bool NetworkService::httpGatewayParams(Json::Value& params) const
{
    auto client = d ? d->tcpClient() : nullptr;
    // Without a client, params stays untouched and the result is false.
    return client && client->httpGatewayParams(params);
}

std::string NetworkService::deviceID() const
{
    auto client = d ? d->tcpClient() : nullptr;
    return client ? client->deviceID() : std::string();
}
