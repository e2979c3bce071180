#include "devserver/DevServerPrivate.h"

namespace devserver {

namespace {

// Configuration-centre values by key: a switch on for every id.
Json::Value zuvoValue(const std::string& key)
{
    Json::Value value(Json::objectValue);
    if (key == "plugin_list_config") {
        value["pluginListSwitch"] = true;
        value["grayScale"] = 100;
        value["whiteList"] = Json::Value(Json::arrayValue);
        value["blackList"] = Json::Value(Json::arrayValue);
    }
    return value;
}

} // namespace

// The core's own requests: universal search, the configuration centre, the workbench
// gray configuration and the public-address service.
void installCoreConfigHandlers(DevServer& server)
{
    // One customer, colleague, group and order customer named after the keyword.
    server.handle("search_universe", [](const Json::Value& request) {
        const Json::Value& ask = request["body"];
        const std::string keyword = ask["keyword"].asString();
        const std::string mallId = ask["mallId"].asString();
        Json::Value body(Json::objectValue);
        Json::Value customer(Json::objectValue);
        customer["appId"] = "im.customer";
        customer["pin"] = "buyer-" + keyword;
        customer["venderId"] = mallId;
        body["customerArray"].append(customer);
        Json::Value mate(Json::objectValue);
        mate["app"] = "vi.ridiru";
        mate["pin"] = "mate-" + keyword;
        mate["name"] = "Mate " + keyword;
        body["mates"].append(mate);
        Json::Value group(Json::objectValue);
        group["gid"] = "group-" + keyword;
        group["name"] = "Group " + keyword;
        group["avatar"] = "";
        group["scode"] = "s1";
        body["groups"].append(group);
        Json::Value order(Json::objectValue);
        order["appId"] = "im.customer";
        order["pin"] = "order-" + keyword;
        order["venderId"] = mallId;
        body["orders"].append(order);
        return Reply::body(body);
    });

    server.handleFunction("getZuvoConfig", [](const Json::Value& body, const HttpExchange&) {
        return HttpAnswer::json(gatewayAnswer("body", zuvoValue(body["configKey"].asString())));
    });
    server.handleFunction("getTalloWorkbenchGrayConfig", [](const Json::Value&, const HttpExchange&) {
        Json::Value data(Json::objectValue);
        data["OFFLINE_PRESENCE_SYS"] = false;
        data["SHOW_LEAVE_MSG_FLAG"] = true;
        data["FIXED_FLOAT_WINDOW"] = false;
        data["ADD_BLACKLIST_GRAY"] = false;
        return HttpAnswer::json(gatewayAnswer("data", data));
    });

    // The client's public address, as plain text.
    server.route("GET", "/ip/", [](const HttpExchange&) { return HttpAnswer::text("127.0.0.1"); });
}

} // namespace devserver
