#pragma once

#include "vorq_core_export.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CoreConfig;
class SerialQueue;
class TCPClient;
class TCPPacket;
struct H5PackageDigest;
struct H5ResourceModel;
struct HttpResponse;
struct LeftbarItem;
struct PluginModel;
struct RobotModel;
namespace Json {
class Value;
}

namespace plugin {

// Set once, with the network. Origins are "scheme://host[:port]".
struct VORQ_CORE_EXPORT PluginNetworkSettings
{
    // The plug-in host, unless the TCP client names one.
    std::string hostUrl = "https://plugin.zorvan.com";
    // The plug-in state log.
    std::string logUrl = "https://pluginlog.zorvan.com";
    // The passport service of the web tokens and the relay.
    std::string passportUrl = "https://passport.zorvan.com";
    // The passport's signing key; there is none built in, and without one the token
    // request goes unsigned.
    std::string passportSignKey;
    // How long the login token of the instant-messaging server is waited for.
    int loginTokenTimeoutSec = 15;

    // A configuration's hosts and key; an empty origin keeps the one above.
    static PluginNetworkSettings fromConfig(const CoreConfig& config);
};

// The plug-in module's requests to the plug-in host, the state log, the gateway, the
// passport service and the instant-messaging server. Requests are made on the
// "plugin" queue from the TCP client's current values; every answer is handed to that
// queue, where it is read and the callback runs. An answer that arrives after the
// network is gone is dropped uncalled. Results: 1 success, -1 failure, -1001 without
// the gateway's authentication (robot query only); a text callback fails with "".
class VORQ_CORE_EXPORT PluginNetwork : public std::enable_shared_from_this<PluginNetwork>
{
public:
    using Params = std::map<std::string, std::string>;
    using Response = std::shared_ptr<HttpResponse>;
    using Reply = std::shared_ptr<TCPPacket>;
    using ListCallback = std::function<void(int code, std::vector<PluginModel> plugins)>;
    using TextCallback = std::function<void(const std::string& text)>;
    using GatewayListsCallback =
        std::function<void(int parvuCode, std::vector<PluginModel> parvuPlugins, int isvCode,
                           std::vector<PluginModel> isvPlugins, const std::string& message)>;
    // The offer, with the archive's digest when the answer holds one.
    using H5ResourceCallback =
        std::function<void(int code, H5ResourceModel resource, const H5PackageDigest& digest)>;
    using CodeTextCallback = std::function<void(int code, const std::string& text)>;
    using LeftbarCallback = std::function<void(int code, std::vector<LeftbarItem> items)>;
    using RobotCallback = std::function<void(int code, RobotModel robot)>;

    PluginNetwork(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient,
                  PluginNetworkSettings settings = PluginNetworkSettings());
    ~PluginNetwork();
    PluginNetwork(const PluginNetwork&) = delete;
    PluginNetwork& operator=(const PluginNetwork&) = delete;

    // Runs the task on the "plugin" queue while the network lives; dropped without a queue.
    void runOnQueue(std::function<void()> task);

    // --- The plug-in host ------------------------------------------------------------
    // Kind 2, 3 (position 9) and 4 (position 10). Sent also before login, then
    // without the account's parameters.
    void queryPluginList(ListCallback callback);
    void queryPluginsAtPosition9(ListCallback callback);
    void queryPluginsAtPosition10(ListCallback callback);
    // The host's address that signs the user into the plug-in page; "" without a TCP client.
    std::string freeLoginUrl(const std::string& pluginUrl) const;
    // Fire and forget; nothing before login.
    void logPluginState(int state);
    // The query two plug-ins need, appended to the record's url in place.
    void appendPluginUrlParams(const std::shared_ptr<PluginModel>& plugin) const;

    // --- The gateway ------------------------------------------------------------------
    // Kinds 1 and 5 only; "" for any failure.
    void queryPluginOpenUrl(const PluginModel& plugin, TextCallback callback);
    // False, and the callback dropped uncalled, without the gateway's authentication.
    bool queryGatewayPlugins(GatewayListsCallback callback);
    void queryH5Resource(const std::string& moduleName, const std::string& currentVersion,
                         H5ResourceCallback callback);
    // False, and the callback dropped uncalled, when nothing was sent.
    bool queryJumpUrl(const std::string& venderId, const std::string& sourceUrl, CodeTextCallback callback);
    // Without the gateway's authentication the callback is dropped uncalled.
    void queryLeftbarItems(const std::string& appType, LeftbarCallback callback);
    void queryRobotInfo(const std::string& venderId, const std::string& robotCode, RobotCallback callback);

    // --- The passport --------------------------------------------------------------------
    // The relay address that opens the target page signed in; "" on any failure.
    void passportGetToken(const std::string& clientVersion, const std::string& userAgent,
                          const std::vector<std::string>& cookies, const std::string& eid1,
                          const std::string& eid2, const std::string& targetUrl, TextCallback callback);
    // The login token of the instant-messaging server; "" on any failure.
    void passportLoginToken(TextCallback callback);
    // key=urlencoded value pairs in key order, the HMAC-SHA256 of the plain values
    // joined by "&" as "&signature=", then the eids that are not empty.
    std::string sha256Sign(const Params& params, const std::string& eid1, const std::string& eid2) const;
    std::string passportTokenParams(const std::string& businessId, const std::string& pin,
                                    const std::string& clientToken, const std::string& clientVersion,
                                    const std::vector<std::string>& cookies, const std::string& eid1,
                                    const std::string& eid2, const std::string& targetUrl) const;
    std::string passportRelayParams(const std::string& businessId, const std::string& clientVersion,
                                    const std::string& eid1, const std::string& eid2, const std::string& targetUrl,
                                    const std::string& requestId, const std::string& webToken) const;

    // --- Answers, handed to the queue; reading and the callback happen there ------------
    void parseTALLOPluginResponse(int pluginType, Response response, ListCallback callback);
    void parseParvuPluginInfo(Response response, TextCallback callback);
    void parseIsvPluginInfo(Response response, TextCallback callback);
    void parsePluginList(Response response, GatewayListsCallback callback);
    void parseH5ResourceResp(Response response, H5ResourceModel resource, H5ResourceCallback callback);
    void parseJumpUrl(Response response, CodeTextCallback callback);
    void parseLeftbarItemsResp(Response response, LeftbarCallback callback);
    void parseRobotResp(Response response, std::string robotCode, RobotCallback callback);
    void parsePassportGetToken(Response response, std::string businessId, std::string clientVersion,
                               std::string eid1, std::string eid2, std::string targetUrl, TextCallback callback);
    void porcessPassportLoginToken(Reply reply, TextCallback callback);

private:
    // The account's query of the plug-in host; false, adding nothing, before login.
    bool pluginHostParams(Params& params) const;
    void requestPluginHost(int pluginType, const std::string& url, const Params& params, ListCallback callback);
    std::string pluginHostUrl() const;
    // The gateway's authentication and "platform"; false without the authentication.
    bool gatewayPluginParams(Json::Value& params) const;
    // Posts the function; the answer goes to the reader on the queue.
    void postGateway(const char* functionId, const Json::Value& params,
                     std::function<void(PluginNetwork&, Response)> reader);

    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<TCPClient> tcpClient;
    const PluginNetworkSettings settings;
};

} // namespace plugin
