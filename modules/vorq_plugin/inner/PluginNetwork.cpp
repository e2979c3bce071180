#include "PluginNetwork.h"
#include "vorq_plugin/inner/PluginModel.h"

#include "PluginModel.h"
#include "PluginSerializer.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"
#include "vorq_base/LogMask.h"

namespace plugin {

namespace {

const int kPosition9Plugins = 3;
const int kPosition10Plugins = 4;

// Plug-ins whose pages need the client's details in their query.
const char kAssistantDeskPlugin[] = "611219c207e711e8ba890ed5f89f718b";
const char kAssistantPlugin[] = "5364e493ca68461c92b1b9b4b1180088";
const char kAssistantPluginVersion[] = "6.1.0.0";

void keepIfSet(const std::string& value, std::string& field)
{
    if (!value.empty())
        field = value;
}

} // namespace

PluginNetworkSettings PluginNetworkSettings::fromConfig(const CoreConfig& config)
{
    PluginNetworkSettings settings;
    keepIfSet(config.pluginHostUrl, settings.hostUrl);
    keepIfSet(config.pluginLogUrl, settings.logUrl);
    keepIfSet(config.passportUrl, settings.passportUrl);
    settings.passportSignKey = config.passportSignKey;
    return settings;
}

PluginNetwork::PluginNetwork(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient,
                             PluginNetworkSettings settings)
    : queue(std::move(queue)), tcpClient(std::move(tcpClient)), settings(std::move(settings))
{
}

PluginNetwork::~PluginNetwork() = default;

void PluginNetwork::runOnQueue(std::function<void()> task)
{
    if (queue)
        queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

// --- The plug-in host ---------------------------------------------------------------------

std::string PluginNetwork::pluginHostUrl() const
{
    const std::string configured = tcpClient ? tcpClient->talloPluginUrl() : std::string();
    return configured.empty() ? settings.hostUrl : configured;
}

bool PluginNetwork::pluginHostParams(Params& params) const
{
    if (!tcpClient)
        return false;
    const std::string aid = tcpClient->aid();
    const std::string pin = tcpClient->loginPin();
    if (aid.empty() || pin.empty())
        return false;
    params["aid"] = aid;
    params["appid"] = tcpClient->appID();
    params["pin"] = pin;
    params["clientType"] = "pc";
    params["clientVersion"] = tcpClient->appVersion();
    return true;
}

void PluginNetwork::queryPluginList(ListCallback callback)
{
    Params params;
    pluginHostParams(params); // before login the list is asked for all the same
    requestPluginHost(kHostPlugins, pluginHostUrl() + "/pluginapi/getList", params, std::move(callback));
}

void PluginNetwork::queryPluginsAtPosition9(ListCallback callback)
{
    Params params;
    if (pluginHostParams(params))
        params["positions"] = "9";
    requestPluginHost(kPosition9Plugins, pluginHostUrl() + "/pluginapi/getPluginList4Positions", params,
                      std::move(callback));
}

void PluginNetwork::queryPluginsAtPosition10(ListCallback callback)
{
    Params params;
    if (pluginHostParams(params))
        params["positions"] = "10";
    requestPluginHost(kPosition10Plugins, pluginHostUrl() + "/pluginapi/getPluginList4Positions", params,
                      std::move(callback));
}

void PluginNetwork::requestPluginHost(int pluginType, const std::string& url, const Params& params,
                                      ListCallback callback)
{
    std::weak_ptr<PluginNetwork> weak = weak_from_this();
    HttpClient::executeGet(url, params, [weak, pluginType, callback](Response response) {
        if (std::shared_ptr<PluginNetwork> self = weak.lock())
            self->parseTALLOPluginResponse(pluginType, response, callback);
    });
}

void PluginNetwork::parseTALLOPluginResponse(int pluginType, Response response, ListCallback callback)
{
    runOnQueue([pluginType, response, callback] {
        std::vector<PluginModel> plugins;
        int code = -1;
        if (response && response->code != HttpResponse::Ok) {
            LOG_ERROR("query tallo plugin failed, " << LogMask::text(response->text));
        } else if (response) {
            code = PluginSerializer::parseTALLOPlugins(pluginType, response->text, plugins);
        }
        if (callback)
            callback(code, std::move(plugins));
    });
}

std::string PluginNetwork::freeLoginUrl(const std::string& pluginUrl) const
{
    if (!tcpClient)
        return std::string();
    Params params;
    params["appId"] = tcpClient->appID();
    params["pin"] = tcpClient->loginPin();
    params["aid"] = tcpClient->aid();
    params["pluginUrl"] = pluginUrl;
    params["clientVersion"] = tcpClient->appVersion();
    std::string url = pluginHostUrl() + "/plugin/freeLogin";
    TextUtils::appendUrlParams(url, params);
    return url;
}

void PluginNetwork::logPluginState(int state)
{
    if (!tcpClient)
        return;
    const std::string pin = tcpClient->loginPin();
    if (pin.empty())
        return;
    Params params;
    params["sellerPin"] = pin;
    params["state"] = std::to_string(state);
    HttpClient::executeGet(settings.logUrl + "/common/logPluginState", params, HttpClient::Handler());
}

void PluginNetwork::appendPluginUrlParams(const std::shared_ptr<PluginModel>& plugin) const
{
    if (!tcpClient || !plugin)
        return;
    Params params;
    if (plugin->pluginID == kAssistantDeskPlugin) {
        params["ext1"] = tcpClient->appVersion();
        params["ext2"] = "pc";
        params["ext3"] = tcpClient->appID();
    } else if (plugin->pluginID == kAssistantPlugin) {
        params["assistantuuid"] = tcpClient->deviceID();
        params["uid"] = tcpClient->loginPin();
        params["version"] = kAssistantPluginVersion;
        params["from"] = "pc";
    }
    TextUtils::appendUrlParams(plugin->url, params);
}

} // namespace plugin
