#include "PluginNetwork.h"

#include "PluginModel.h"
#include "PluginSerializer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_network/HttpGateway.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"
#include "vorq_base/LogMask.h"

#include <json/value.h>

namespace plugin {

namespace {

const int kParvuPlugin = 1;
const int kIsvPlugin = 5;

using ItemReader = bool (*)(const Json::Value&, PluginModel&);

// One block of the gateway's plug-in lists: 1 with its items when its "code" reads
// "0" and its "items" is a list, else -1 (logged).
int readPluginBlock(const Json::Value& block, ItemReader readItem, const char* failure,
                    std::vector<PluginModel>& plugins)
{
    const std::string code = JSONUtils::optString("code", block);
    const Json::Value& items = JSONUtils::optObject("items", block);
    if (code != "0" || !JSONUtils::isJSONArray(items)) {
        LOG_ERROR(failure << LogMask::text(code));
        return -1;
    }
    int position = 0;
    for (const Json::Value& item : items) {
        // Rejected items keep their place in the count.
        ++position;
        PluginModel plugin;
        if (!readItem(item, plugin))
            continue;
        plugin.sortIdx = position;
        plugins.push_back(std::move(plugin));
    }
    return 1;
}

// The failure text of an answer: the transport's, else the gateway's code and sub-code.
std::string failureMessage(const HttpResponse& response, const Json::Value& answer)
{
    if (!response.error.empty())
        return response.error;
    const std::string code = JSONUtils::optString("code", answer);
    if (code.empty())
        return std::string();
    return code + ", " + JSONUtils::optString("subCode", answer);
}

} // namespace

bool PluginNetwork::gatewayPluginParams(Json::Value& params) const
{
    const bool authenticated = tcpClient && tcpClient->httpGatewayParams(params);
    JSONUtils::put("platform", "pc-win", params);
    return authenticated;
}

void PluginNetwork::postGateway(const char* functionId, const Json::Value& params,
                                std::function<void(PluginNetwork&, Response)> reader)
{
    std::weak_ptr<PluginNetwork> weak = weak_from_this();
    HttpGateway::postTALLOWorkbench(
        functionId, params,
        [weak, reader](Response response) {
            if (std::shared_ptr<PluginNetwork> self = weak.lock())
                reader(*self, response);
        },
        false);
}

// --- Plug-in open URL ----------------------------------------------------------------------

void PluginNetwork::queryPluginOpenUrl(const PluginModel& plugin, TextCallback callback)
{
    Json::Value params(Json::objectValue);
    if (!gatewayPluginParams(params) || (plugin.pluginType != kParvuPlugin && plugin.pluginType != kIsvPlugin)) {
        if (callback)
            callback(std::string());
        return;
    }
    if (plugin.pluginType == kParvuPlugin) {
        JSONUtils::put("pluginCode", plugin.pluginID, params);
        JSONUtils::put("versionCode", plugin.version, params);
        postGateway("doParvuPluginInfo", params, [callback](PluginNetwork& self, Response response) {
            self.parseParvuPluginInfo(response, callback);
        });
        return;
    }
    JSONUtils::put("appKey", plugin.pluginID, params);
    postGateway("doISVPluginInfo", params, [callback](PluginNetwork& self, Response response) {
        self.parseIsvPluginInfo(response, callback);
    });
}

void PluginNetwork::parseParvuPluginInfo(Response response, TextCallback callback)
{
    if (!response)
        return;
    runOnQueue([response, callback] {
        Json::Value answer;
        std::string url;
        if (response->parseZavedResponse(answer)) {
            const Json::Value& data = JSONUtils::optObject("data", answer);
            const bool ordered = JSONUtils::optInt("isOrder", data, 0) == 1;
            url = JSONUtils::optString(ordered ? "pluginOpenUrl" : "orderUrl", data);
        }
        if (url.empty())
            LOG_ERROR("query parvu plugin info failed, " << LogMask::text(response->text));
        if (callback)
            callback(url);
    });
}

void PluginNetwork::parseIsvPluginInfo(Response response, TextCallback callback)
{
    if (!response)
        return;
    runOnQueue([response, callback] {
        Json::Value answer;
        std::string url;
        if (response->parseZavedResponse(answer))
            url = JSONUtils::optString("appStartUrl", JSONUtils::optObject("data", answer));
        if (url.empty())
            LOG_ERROR("query isv plugin info failed, " << LogMask::text(response->text));
        if (callback)
            callback(url);
    });
}

// --- The gateway's plug-in lists -------------------------------------------------------------

bool PluginNetwork::queryGatewayPlugins(GatewayListsCallback callback)
{
    Json::Value params(Json::objectValue);
    if (!gatewayPluginParams(params))
        return false;
    postGateway("getOtherPluginInfoList", params, [callback](PluginNetwork& self, Response response) {
        self.parsePluginList(response, callback);
    });
    return true;
}

void PluginNetwork::parsePluginList(Response response, GatewayListsCallback callback)
{
    if (!response)
        return;
    runOnQueue([response, callback] {
        int parvuCode = -1;
        int isvCode = -1;
        std::vector<PluginModel> parvuPlugins;
        std::vector<PluginModel> isvPlugins;
        std::string message;
        Json::Value answer;
        if (response->parseZavedResponse(answer)) {
            const Json::Value& data = JSONUtils::optObject("data", answer);
            parvuCode = readPluginBlock(JSONUtils::optObject("Parvu", data), &PluginSerializer::parseParvuPlugin,
                                        "query parvu plugins failed ", parvuPlugins);
            isvCode = readPluginBlock(JSONUtils::optObject("ISV", data), &PluginSerializer::parseISVPlugin,
                                      "query isv plugins failed ", isvPlugins);
        } else {
            message = failureMessage(*response, answer);
            LOG_ERROR("query plugin list failed, " << LogMask::text(response->text));
        }
        if (callback)
            callback(parvuCode, std::move(parvuPlugins), isvCode, std::move(isvPlugins), message);
    });
}

// --- Web packages ------------------------------------------------------------------------------

void PluginNetwork::queryH5Resource(const std::string& moduleName, const std::string& currentVersion,
                                    H5ResourceCallback callback)
{
    if (!callback)
        return;
    H5ResourceModel resource;
    resource.pkgName = moduleName;
    Json::Value params(Json::objectValue);
    if (!tcpClient || !tcpClient->httpGatewayParams(params)) {
        callback(-1, resource, H5PackageDigest());
        return;
    }
    JSONUtils::put("moduleName", moduleName, params);
    JSONUtils::put("nativeVersion", tcpClient->appVersion(), params);
    JSONUtils::put("currentH5Version", currentVersion, params);
    JSONUtils::put("platform", "parvu-pc", params);
    postGateway("workbenchHotUpdate", params, [resource, callback](PluginNetwork& self, Response response) {
        self.parseH5ResourceResp(response, resource, callback);
    });
}

void PluginNetwork::parseH5ResourceResp(Response response, H5ResourceModel resource, H5ResourceCallback callback)
{
    if (!response)
        return;
    runOnQueue([response, resource, callback]() mutable {
        int code = -1;
        H5PackageDigest digest;
        Json::Value answer;
        if (response->parseZavedResponse(answer)) {
            const Json::Value& data = JSONUtils::optObject("data", answer);
            if (JSONUtils::optString("moduleName", data) == resource.pkgName) {
                resource.version = JSONUtils::optString("resourceVersion", data);
                resource.resourceId = resource.pkgName + "_" + resource.version;
                resource.url = JSONUtils::optString("downloadUrl", data);
                digest.sha256 = JSONUtils::optString("sha256", data);
                digest.size = JSONUtils::optUInt64("size", data);
                code = 1;
            }
        }
        if (code != 1 || resource.url.empty())
            LOG_ERROR("query h5 resource failed, " << LogMask::text(response->text));
        if (callback)
            callback(code, resource, digest);
    });
}

// --- Jump URL ------------------------------------------------------------------------------------

bool PluginNetwork::queryJumpUrl(const std::string& venderId, const std::string& sourceUrl,
                                 CodeTextCallback callback)
{
    Json::Value params(Json::objectValue);
    if (!tcpClient || venderId.empty() || sourceUrl.empty() || !tcpClient->httpGatewayParams(params))
        return false;
    JSONUtils::put("venderId", venderId, params);
    JSONUtils::put("originalUrl", sourceUrl, params);
    postGateway("getSdxUrl", params,
                [callback](PluginNetwork& self, Response response) { self.parseJumpUrl(response, callback); });
    return true;
}

void PluginNetwork::parseJumpUrl(Response response, CodeTextCallback callback)
{
    if (!response)
        return;
    runOnQueue([response, callback] {
        Json::Value answer;
        std::string url;
        if (response->parseZavedResponse(answer))
            url = JSONUtils::optString("sdxUrl", JSONUtils::optObject("body", answer));
        const int code = url.empty() ? -1 : 1;
        if (code != 1)
            LOG_ERROR("query jump url failed, " << LogMask::text(response->text));
        if (callback)
            callback(code, url);
    });
}

// --- Left bar ----------------------------------------------------------------------------------------

void PluginNetwork::queryLeftbarItems(const std::string& appType, LeftbarCallback callback)
{
    Json::Value params(Json::objectValue);
    if (!tcpClient || !tcpClient->httpGatewayParams(params))
        return;
    JSONUtils::put("appType", appType, params);
    JSONUtils::put("clientVersion", tcpClient->appVersion(), params);
    postGateway("workbenchWebInfo", params, [callback](PluginNetwork& self, Response response) {
        self.parseLeftbarItemsResp(response, callback);
    });
}

void PluginNetwork::parseLeftbarItemsResp(Response response, LeftbarCallback callback)
{
    if (!response)
        return;
    runOnQueue([response, callback] {
        int code = -1;
        std::vector<LeftbarItem> items;
        Json::Value answer;
        if (response->parseZavedResponse(answer)) {
            const Json::Value& list =
                JSONUtils::optObject("workbenchWebResultList", JSONUtils::optObject("data", answer));
            code = PluginSerializer::parseLeftbarItems(list, items) ? 1 : -1;
        }
        if (code != 1 || items.empty())
            LOG_ERROR("query leftbar items failed, " << LogMask::text(response->text));
        if (callback)
            callback(code, std::move(items));
    });
}

// --- Robots -----------------------------------------------------------------------------------------------

void PluginNetwork::queryRobotInfo(const std::string& venderId, const std::string& robotCode, RobotCallback callback)
{
    RobotModel asked;
    asked.robotCode = robotCode;
    if (!tcpClient || robotCode.empty()) {
        if (callback)
            callback(-1, asked);
        return;
    }
    Json::Value params(Json::objectValue);
    if (!tcpClient->httpGatewayParams(params)) {
        if (callback)
            callback(-1001, asked);
        return;
    }
    JSONUtils::put("venderId", venderId, params);
    JSONUtils::put("robotCode", robotCode, params);
    postGateway("queryRobotInfo", params, [robotCode, callback](PluginNetwork& self, Response response) {
        self.parseRobotResp(response, robotCode, callback);
    });
}

void PluginNetwork::parseRobotResp(Response response, std::string robotCode, RobotCallback callback)
{
    if (!response)
        return;
    runOnQueue([response, robotCode, callback] {
        Json::Value answer;
        if (!response->parseZavedResponse(answer)) {
            LOG_ERROR("query robot failed, " << LogMask::text(response->text));
            if (callback)
                callback(-1, RobotModel());
            return;
        }
        const Json::Value& body = JSONUtils::optObject("body", answer);
        RobotModel robot;
        robot.robotCode = JSONUtils::optString("robotCode", body);
        if (robot.robotCode.empty())
            robot.robotCode = robotCode;
        robot.robotType = JSONUtils::optInt("robotType", body, 0);
        robot.name = JSONUtils::optString("name", body);
        robot.url = JSONUtils::optString("url", body);
        if (callback)
            callback(1, robot);
    });
}

} // namespace plugin
