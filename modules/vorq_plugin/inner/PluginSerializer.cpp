#include "PluginSerializer.h"

#include "PluginModel.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"

#include <json/value.h>

namespace plugin {

namespace {

// Plug-ins of the internal customer-service platform keep fixed names.
const char kServicePlatformPlugin[] = "a39d585e-9092-5f57-bf59-c78e5591a429";
const char kServicePlatformPreviewPlugin[] = "951ded9e-3a4d-49c1-93c1-8cae33d3d5e1";
const char kServicePlatformName[] = "\xe5\xae\xa2\xe6\x9c\x8dQXR";                      // 客服QXR
const char kServicePlatformPreviewName[] = "\xe5\xae\xa2\xe6\x9c\x8dQXR\xe9\xa2\x84\xe5\x8f\x91"; // 客服QXR预发

} // namespace

int PluginSerializer::parseTALLOPlugins(int pluginType, const std::string& text, std::vector<PluginModel>& plugins)
{
    Json::Value answer;
    if (!JSONUtils::parseJSON(text, answer))
        return -1;
    const int code = JSONUtils::optInt("code", answer, 0);
    if (code != 1) {
        LOG_ERROR("Get Plugin Error, " << code);
        return code;
    }
    const Json::Value& data = JSONUtils::optObject("data", answer);
    if (!JSONUtils::isJSONArray(data))
        return -1;
    for (const Json::Value& item : data) {
        PluginModel plugin;
        if (parseTALLOPlugin(pluginType, item, plugin))
            plugins.push_back(std::move(plugin));
    }
    return 1;
}

bool PluginSerializer::parseTALLOPlugin(int pluginType, const Json::Value& item, PluginModel& plugin)
{
    if (!JSONUtils::isJSONObject(item))
        return false;
    plugin.pluginType = pluginType;
    plugin.name = JSONUtils::optString("name", item);
    plugin.url = JSONUtils::optString("request_url", item);
    plugin.summary = JSONUtils::optString("desc", item);
    plugin.logo = JSONUtils::optString("icon_url", item);
    plugin.sortIdx = JSONUtils::optInt("sort", item, 0);

    // The settings travel as the text of a JSON value; an object in its place is dropped.
    const std::string configText = JSONUtils::optString("config_args", item);
    Json::Value config;
    if (configText.empty() || !JSONUtils::parseJSON(configText, config))
        return false;
    plugin.position = JSONUtils::optInt("openLocation", config, 3);
    plugin.pluginID = JSONUtils::optString("serialNo", config);
    plugin.version = JSONUtils::optString("version", config, "1.0.0.0");
    plugin.freeLogin = JSONUtils::optBool("free", config) ? 1 : 0;
    plugin.redPoint = JSONUtils::optBool("showRedPoint", config) ? 1 : 0;

    if (plugin.pluginID == kServicePlatformPlugin)
        plugin.name = kServicePlatformName;
    else if (plugin.pluginID == kServicePlatformPreviewPlugin)
        plugin.name = kServicePlatformPreviewName;
    return true;
}

bool PluginSerializer::parseParvuPlugin(const Json::Value& item, PluginModel& plugin)
{
    if (!JSONUtils::isJSONObject(item))
        return false;
    plugin.pluginType = 1;
    plugin.platformCode = JSONUtils::optInt("platformCode", item, -1);
    plugin.pluginID = JSONUtils::optString("pluginCode", item);
    plugin.serviceCode = JSONUtils::optString("serviceCode", item);
    plugin.position = JSONUtils::optInt("pluginPosition", item, 0);
    plugin.name = JSONUtils::optString("pluginName", item);
    plugin.logo = JSONUtils::optString("iconUrl", item);
    plugin.summary = JSONUtils::optString("pluginIntroduce", item);
    plugin.version = JSONUtils::optString("versionCode", item);
    plugin.isAuthorize = JSONUtils::optInt("isAuthorize", item, 0);
    plugin.isAuthority = JSONUtils::optInt("isAuthority", item, 0);
    plugin.isOrder = JSONUtils::optInt("isOrder", item, 0);
    return true;
}

bool PluginSerializer::parseISVPlugin(const Json::Value& item, PluginModel& plugin)
{
    if (!JSONUtils::isJSONObject(item))
        return false;
    plugin.pluginType = 5;
    plugin.platformCode = JSONUtils::optInt("platformCode", item, -1);
    plugin.pluginID = JSONUtils::optString("appKey", item);
    plugin.serviceCode = plugin.pluginID;
    plugin.name = JSONUtils::optString("appName", item);
    plugin.logo = JSONUtils::optString("logo", item);
    plugin.summary = JSONUtils::optString("summary", item);
    plugin.position = 1;
    return true;
}

bool PluginSerializer::parseLeftbarItems(const Json::Value& items, std::vector<LeftbarItem>& out)
{
    if (!JSONUtils::isJSONArray(items))
        return false;
    for (const Json::Value& element : items) {
        if (!JSONUtils::isJSONObject(element))
            continue;
        LeftbarItem item;
        item.itemType = JSONUtils::optInt("type", element, 0);
        item.itemID = JSONUtils::optString("id", element);
        item.itemName = JSONUtils::optString("name", element);
        item.url = JSONUtils::optString("link", element);
        item.jumpType = JSONUtils::optInt("jumpType", element, 0);
        item.orderId = JSONUtils::optInt("orderId", element, 0);
        item.clickEventID = JSONUtils::optString("clickEventId", element);
        parseIconStyleList(std::move(item), JSONUtils::optObject("iconStyleList", element), out);
    }
    return true;
}

bool PluginSerializer::parseIconStyleList(LeftbarItem item, const Json::Value& styles, std::vector<LeftbarItem>& out)
{
    if (!JSONUtils::isJSONArray(styles) || item.itemID.empty())
        return false;
    for (const Json::Value& style : styles) {
        LeftbarItem themed = item;
        themed.theme = JSONUtils::optString("theme", style);
        themed.normalIcon = JSONUtils::optString("normal", style);
        themed.checkedIcon = JSONUtils::optString("checked", style);
        if (!themed.theme.empty())
            out.push_back(std::move(themed));
    }
    return true;
}

} // namespace plugin
