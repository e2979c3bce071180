#pragma once

#include "vorq_core_export.h"

#include <QString>
#include <QVector>

#include <json/value.h>

#include <functional>
#include <memory>
#include <string>

class QSearchInfo;
class SerialQueue;
class TCPClient;
class TCPPacket;
struct HttpResponse;

// The core's own requests: universal search over TCP, the configuration centre, the
// workbench gray configuration and the workbench configuration over the gateway.
// Every answer is handled on the "core" queue; answers arriving after this object is
// gone are dropped. Codes: 1 answered, -1 every failure.
class VORQ_CORE_EXPORT CoreNetwork : public std::enable_shared_from_this<CoreNetwork>
{
public:
    // The receiver owns the entries.
    using SearchCallback = std::function<void(int code, const QVector<QSearchInfo*>& entries)>;
    // The compact JSON of the answer's object on success, "" on failure.
    using TextCallback = std::function<void(int code, const std::string& text)>;

    CoreNetwork(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient);

    // Onto the core queue while this object lives; dropped without a queue.
    void dispatch(std::function<void()> task);

    std::shared_ptr<TCPPacket> makeSearchPacket(const std::string& mallId, const std::string& keyword,
                                                int searchMode);
    // Customers, colleagues and groups of the answer.
    void searchUniverse(const std::string& mallId, const std::string& keyword, SearchCallback callback);
    // The customers found by order.
    void searchOrders(const std::string& mallId, const std::string& keyword, SearchCallback callback);
    void processSearchUniverse(std::shared_ptr<TCPPacket> reply, const std::string& keyword,
                               SearchCallback callback);
    void processSearchOrders(std::shared_ptr<TCPPacket> reply, const std::string& keyword,
                             SearchCallback callback);

    void getZuvoConfig(const std::string& configKey, const std::string& venderId, TextCallback callback);
    void processZuvoConfig(std::shared_ptr<HttpResponse> response, const std::string& configKey,
                           TextCallback callback);
    void requireWorkbenchGrayConfig(const std::string& venderId, TextCallback callback);
    void processWorkbenchGrayConfig(std::shared_ptr<HttpResponse> response, TextCallback callback);
    void requireWorkbenchConfig(const std::string& waiterPin, const std::string& venderId,
                                const std::string& kind, TextCallback callback);
    void processWorkbenchConfig(std::shared_ptr<HttpResponse> response, TextCallback callback);

    // Whether the switch named switchKey of a configuration-centre value is on for id:
    // master switch, black list, white list, then the gray percentage over the id's bucket.
    static bool isZuvoSwitchOn(const QString& value, const QString& switchKey, const QString& id);
    // 0..99, defined for every id.
    static int switchBucket(const QString& id);

    // Asks the public-address service for the client's address; accepted (on a network
    // thread) only when the answer parses as an IPv4 or IPv6 address.
    static void queryPublicAddress(const std::string& url, std::function<void(const std::string& address)> accepted);
    static bool publicAddressOf(const HttpResponse& response, std::string& address);

    // The entries of a universal-search or order-search answer body.
    static QVector<QSearchInfo*> universeEntries(const Json::Value& body, const std::string& keyword);
    static QVector<QSearchInfo*> orderEntries(const Json::Value& body, const std::string& keyword);

private:
    void sendSearch(const std::string& mallId, const std::string& keyword, bool orders,
                    SearchCallback callback);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<TCPClient> m_tcpClient;
};
