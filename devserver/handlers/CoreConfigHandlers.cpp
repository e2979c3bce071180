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

// The universal search's script (POST /search/script): {"clear": true, "delayMs":
// {"<keyword>": n}} holds the answers for a keyword that long, so that a test sees a slow
// answer arrive after a newer one.
class SearchScript
{
public:
    Json::Value script(const Json::Value& script)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (script["clear"].asBool())
            m_delays.clear();
        const Json::Value& delays = script["delayMs"];
        if (delays.isObject()) {
            for (const std::string& keyword : delays.getMemberNames())
                m_delays[keyword] = delays[keyword].asInt();
        }
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        return answer;
    }
    int delayOf(const std::string& keyword)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_delays.find(keyword);
        return found == m_delays.end() ? 0 : found->second;
    }

private:
    std::mutex m_mutex;
    std::map<std::string, int> m_delays;
};

// The configuration centre's values a script set (POST /config/script): {"clear": true,
// "values": {"<configKey>": value}}; a key set there is answered with its value in place
// of the built-in one.
class ZuvoScript
{
public:
    void script(const Json::Value& script)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (script["clear"].asBool())
            m_values.clear();
        const Json::Value& values = script["values"];
        if (values.isObject()) {
            for (const std::string& key : values.getMemberNames())
                m_values[key] = values[key];
        }
    }
    Json::Value valueOf(const std::string& key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_values.find(key);
        return found == m_values.end() ? zuvoValue(key) : found->second;
    }

private:
    std::mutex m_mutex;
    std::map<std::string, Json::Value> m_values;
};

} // namespace

// The core's own requests: universal search, the configuration centre, the workbench
// gray configuration and the public-address service.
void installCoreConfigHandlers(DevServer& server)
{
    auto searchScript = std::make_shared<SearchScript>();
    server.route("POST", "/search/script", [searchScript](const HttpExchange& request) {
        Json::Value script;
        if (!parse(request.body, script) || !script.isObject())
            return HttpAnswer::text("not a JSON object", 400);
        return HttpAnswer::json(searchScript->script(script));
    });
    // One customer, colleague, group and order customer named after the keyword.
    server.handle("search_universe", [searchScript](const Json::Value& request) {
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
        return Reply::body(body).after(searchScript->delayOf(keyword));
    });

    auto zuvoScript = std::make_shared<ZuvoScript>();
    server.route("POST", "/config/script", [zuvoScript](const HttpExchange& request) {
        Json::Value script;
        if (!parse(request.body, script) || !script.isObject())
            return HttpAnswer::text("not a JSON object", 400);
        zuvoScript->script(script);
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        return HttpAnswer::json(answer);
    });
    server.handleFunction("getZuvoConfig", [zuvoScript](const Json::Value& body, const HttpExchange&) {
        return HttpAnswer::json(gatewayAnswer("body", zuvoScript->valueOf(body["configKey"].asString())));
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
