#include "devserver/DevServerPrivate.h"
#include "devserver/JsonFields.h"
#include "devserver/handlers/PluginFiles.h"

#include "vorq_network/HttpGateway.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace devserver {

namespace {

const char kPassportSignKey[] = "5d41402abc4b2a76b9719d911017c592";

std::string formOf(const HttpExchange& request, const char* key)
{
    auto it = request.form.find(key);
    return it == request.form.end() ? std::string() : it->second;
}

std::string headerOf(const HttpExchange& request, const char* lowerName)
{
    auto it = request.headers.find(lowerName);
    return it == request.headers.end() ? std::string() : it->second;
}

// A page of this machine: plain http on 127.0.0.1 or on a name below "localhost", which
// the browser engine takes for this machine.
bool isLoopback(const std::string& url)
{
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0)
        return false;
    const std::size_t end = url.find_first_of(":/?#", scheme.size());
    const std::string host = lower(url.substr(scheme.size(), end == std::string::npos ? end : end - scheme.size()));
    const std::string below = ".localhost";
    return host == "127.0.0.1" || host == "localhost" ||
           (host.size() > below.size() && host.compare(host.size() - below.size(), below.size(), below) == 0);
}

// A plain http page the stand-in serves under a host of its own, as the engine asks it
// through the stand-in.
bool servedByHost(const DevServer& server, const std::string& url)
{
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0)
        return false;
    const std::size_t slash = url.find('/', scheme.size());
    if (slash == std::string::npos)
        return false;
    const std::string host = lower(url.substr(scheme.size(), slash - scheme.size()));
    const std::string path = url.substr(slash, url.find_first_of("?#", slash) - slash);
    return host.find(':') == std::string::npos && bool(server.routeOf("GET", "//" + host + path));
}

// Scripts name the stand-in's own files as "/files/..."; answers carry them whole.
Json::Value withFileAddresses(Json::Value value, const HttpExchange& request)
{
    static const std::string prefix = "/files/";
    if (value.isString()) {
        const std::string text = value.asString();
        if (text.compare(0, prefix.size(), prefix) == 0)
            value = "http://" + headerOf(request, "host") + text;
    } else if (value.isArray() || value.isObject()) {
        for (Json::Value& member : value)
            member = withFileAddresses(member, request);
    }
    return value;
}

// A package offer of one of the stand-in's own archives gets its digest and size,
// unless the script gives them, or says "digest": false.
Json::Value withPackageDigest(Json::Value package)
{
    const bool wanted = !package.isMember("digest") || package["digest"].asBool();
    package.removeMember("digest");
    const std::string url = textOrNumberOf(package, "downloadUrl");
    const std::string marker = "/files/h5/";
    const std::string::size_type at = url.find(marker);
    if (!wanted || at == std::string::npos || package.isMember("sha256") || package.isMember("size") ||
        url.size() < 4 || url.compare(url.size() - 4, 4, ".zip") != 0)
        return package;
    const std::string variant = url.substr(at + marker.size(), url.size() - 4 - at - marker.size());
    const std::string archive = webPackageArchive(variant);
    if (archive.empty())
        return package;
    package["sha256"] = sha256Hex(archive);
    package["size"] = Json::UInt64(archive.size());
    return package;
}

// The passport's check: the HMAC-SHA256 of the values in key order joined by "&",
// keys, the eids and the signature left out.
bool signatureHolds(std::map<std::string, std::string> fields)
{
    auto signature = fields.find("signature");
    if (signature == fields.end())
        return false;
    const std::string given = signature->second;
    fields.erase(signature);
    fields.erase("X-WEB-AUTH-eid1");
    fields.erase("X-WEB-AUTH-eid2");
    const std::string expected = HttpGateway::sha256Sign(fields, kPassportSignKey);
    return given == expected.substr(expected.rfind('=') + 1);
}

Json::Value passportAnswer(const std::string& code, const std::string& msg)
{
    Json::Value answer(Json::objectValue);
    answer["code"] = code;
    answer["msg"] = msg;
    return answer;
}

Json::Value hostPlugin(const std::string& name, const std::string& serialNo, int sort, int openLocation, int logo)
{
    Json::Value config(Json::objectValue);
    config["serialNo"] = serialNo;
    config["openLocation"] = openLocation;
    config["version"] = "2.1.0.0";
    config["free"] = true;
    Json::Value item(Json::objectValue);
    item["name"] = name;
    item["request_url"] = "https://plugins.zorvan.com/" + serialNo;
    item["desc"] = name + " for the agents";
    item["icon_url"] = "/files/plugin/logos/logo-" + std::to_string(logo) + ".png";
    item["sort"] = sort;
    item["config_args"] = compact(config);
    return item;
}

// The plug-in servers' memory, scripted by tests through POST /plugin/script:
//   {"clear": true,                      back to the built-in catalogue
//    "hostPlugins": [...],                items of "/pluginapi/getList"
//    "positionPlugins": {"9": [...], "10": [...]},
//    "hostReply": {"status": n} | {"text": "..."} | {"json": {...}},  every list GET instead
//    "parvu": {"code", "items"}, "isv": {"code", "items"},   blocks of getOtherPluginInfoList
//    "openUrls": {pluginCode: {"isOrder", "pluginOpenUrl", "orderUrl"}},
//    "isvUrls": {appKey: url}, "packages": {moduleName: data}, "leftbar": [...],
//    (a text "/files/..." becomes an address of the stand-in's file service; an offer of
//    its "/files/h5/<variant>.zip" gets "sha256" and "size" unless it has them or
//    "digest": false)
//    "robots": {robotCode: body},
//    "failures": {functionId: {"code", "subCode", "msg", "status"}},   gateway failures
//    "holds": {functionId: key},   answers held halfway until DevServer::release(key)
//    (in the keyed entries a null removes the entry)
//    "passportReply": {...},                                          every get_token instead
//    "loginToken": {"reply": "token" | "failure" | "silence", "token": text}}
class PluginState
{
public:
    PluginState() { reset(); }

    Json::Value script(const Json::Value& script)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (script["clear"].asBool())
            reset();
        for (const char* key : {"hostPlugins", "hostReply", "parvu", "isv", "leftbar", "passportReply"}) {
            if (script.isMember(key))
                m_values[key] = script[key];
        }
        for (const char* key : {"positionPlugins", "openUrls", "isvUrls", "packages", "robots", "failures", "holds"}) {
            const Json::Value& entries = script[key];
            if (!entries.isObject())
                continue;
            for (const std::string& name : entries.getMemberNames()) {
                if (entries[name].isNull())
                    m_values[key].removeMember(name);
                else
                    m_values[key][name] = entries[name];
            }
        }
        const Json::Value& loginToken = script["loginToken"];
        if (loginToken.isObject()) {
            m_loginTokenReply = textOrNumberOf(loginToken, "reply");
            m_loginToken = textOrNumberOf(loginToken, "token");
        }
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        return answer;
    }

    Json::Value value(const char* key) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_values[key];
    }

    Json::Value entry(const char* key, const std::string& name) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Json::Value& entries = m_values[key];
        return entries.isObject() && entries.isMember(name) ? entries[name] : Json::Value();
    }

    void recordState(const std::string& sellerPin, const std::string& state)
    {
        Json::Value record(Json::objectValue);
        record["sellerPin"] = sellerPin;
        record["state"] = state;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_states.append(record);
    }

    Json::Value states() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_states;
    }

    std::string issueWebToken()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::string token = "web-token-" + std::to_string(++m_issued);
        m_webTokens.insert(token);
        return token;
    }

    bool knownWebToken(const std::string& token) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_webTokens.count(token) != 0;
    }

    std::pair<std::string, std::string> loginToken() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return {m_loginTokenReply, m_loginToken};
    }

private:
    void reset()
    {
        m_values = Json::Value(Json::objectValue);
        m_values["hostPlugins"].append(hostPlugin("Order helper", "host-order-helper", 2, 3, 2));
        m_values["hostPlugins"].append(hostPlugin("Delivery tracker", "host-delivery", 1, 3, 3));
        m_values["positionPlugins"]["9"].append(hostPlugin("Spring banner", "banner-spring", 1, 9, 4));
        m_values["positionPlugins"]["10"].append(hostPlugin("Recommended tool", "recommended-tool", 1, 10, 5));

        Json::Value parvuItem(Json::objectValue);
        parvuItem["pluginCode"] = "parvu-orders";
        parvuItem["serviceCode"] = "svc-orders";
        parvuItem["pluginName"] = "Orders";
        parvuItem["pluginPosition"] = 2;
        parvuItem["platformCode"] = 3;
        parvuItem["versionCode"] = "1.4.0";
        parvuItem["isOrder"] = 1;
        m_values["parvu"]["code"] = "0";
        m_values["parvu"]["items"].append(parvuItem);
        Json::Value isvItem(Json::objectValue);
        isvItem["appKey"] = "isv-coupons";
        isvItem["appName"] = "Coupons";
        isvItem["platformCode"] = 4;
        m_values["isv"]["code"] = "0";
        m_values["isv"]["items"].append(isvItem);

        m_values["openUrls"]["parvu-orders"]["isOrder"] = 1;
        m_values["openUrls"]["parvu-orders"]["pluginOpenUrl"] = "https://plugins.zorvan.com/open/parvu-orders";
        m_values["openUrls"]["parvu-orders"]["orderUrl"] = "https://plugins.zorvan.com/order/parvu-orders";
        m_values["isvUrls"]["isv-coupons"] = "https://isv.zorvan.com/start/isv-coupons";
        m_values["packages"]["reception"]["moduleName"] = "reception";
        m_values["packages"]["reception"]["resourceVersion"] = "3.3.0";
        m_values["packages"]["reception"]["downloadUrl"] = "/files/h5/reception-3.3.0.zip";
        // The workbench's own pages at the version shipped with this build.
        for (const char* name : {"receptionHtml", "chathtml", "redPacketHtml"}) {
            m_values["packages"][name]["moduleName"] = name;
            m_values["packages"][name]["resourceVersion"] = shippedWebPagesVersion(name);
            m_values["packages"][name]["downloadUrl"] = std::string("/files/h5/web-") + name + ".zip";
        }

        Json::Value style(Json::objectValue);
        style["theme"] = "default";
        style["normal"] = "/files/plugin/icons/icon-0.png";
        style["checked"] = "/files/plugin/icons/icon-1.png";
        Json::Value item(Json::objectValue);
        item["type"] = 1;
        item["id"] = "leftbar-orders";
        item["name"] = "Orders";
        item["link"] = "https://plugins.zorvan.com/leftbar/orders";
        item["jumpType"] = 1;
        item["orderId"] = 1;
        item["iconStyleList"].append(style);
        m_values["leftbar"].append(item);

        m_values["robots"]["robot-1"]["robotCode"] = "robot-1";
        m_values["robots"]["robot-1"]["robotType"] = 2;
        m_values["robots"]["robot-1"]["name"] = "Night robot";
        m_values["robots"]["robot-1"]["url"] = "https://robot.zorvan.com/robot-1";
        m_values["failures"] = Json::Value(Json::objectValue);
        m_values["holds"] = Json::Value(Json::objectValue);
        m_loginTokenReply = "token";
        m_loginToken = "login-token-1";
    }

    mutable std::mutex m_mutex;
    Json::Value m_values;
    Json::Value m_states = Json::Value(Json::arrayValue);
    std::set<std::string> m_webTokens;
    int m_issued = 0;
    std::string m_loginTokenReply;
    std::string m_loginToken;
};

// A scripted list answer, or null for the normal one.
std::unique_ptr<HttpAnswer> scriptedHostReply(const PluginState& state)
{
    const Json::Value reply = state.value("hostReply");
    if (!reply.isObject())
        return nullptr;
    if (reply.isMember("status"))
        return std::make_unique<HttpAnswer>(HttpAnswer::text("host failure", reply["status"].asInt()));
    if (reply.isMember("text"))
        return std::make_unique<HttpAnswer>(HttpAnswer::text(textOrNumberOf(reply, "text"), 200, "application/json"));
    return std::make_unique<HttpAnswer>(HttpAnswer::json(reply["json"]));
}

// Lists answer {"code": 1, "data": [...]}; a request without the account's query is refused.
HttpAnswer hostList(const PluginState& state, const HttpExchange& request, const Json::Value& items)
{
    if (auto scripted = scriptedHostReply(state))
        return *scripted;
    Json::Value answer(Json::objectValue);
    if (formOf(request, "aid").empty() || formOf(request, "pin").empty() || formOf(request, "appid").empty()) {
        answer["code"] = 0;
        answer["msg"] = "not signed in";
        return HttpAnswer::json(answer);
    }
    if (!items.isArray()) {
        answer["code"] = 2;
        answer["msg"] = "unknown position";
        return HttpAnswer::json(answer);
    }
    answer["code"] = 1;
    answer["data"] = withFileAddresses(items, request);
    return HttpAnswer::json(answer);
}

void installHostRoutes(DevServer& server, const std::shared_ptr<PluginState>& state)
{
    server.route("GET", "/pluginapi/getList", [state](const HttpExchange& request) {
        return hostList(*state, request, state->value("hostPlugins"));
    });
    server.route("GET", "/pluginapi/getPluginList4Positions", [state](const HttpExchange& request) {
        return hostList(*state, request, state->entry("positionPlugins", formOf(request, "positions")));
    });
    // Signs the account into the plug-in page: only pages of the stand-in itself.
    const DevServer* self = &server;
    server.route("GET", "/plugin/freeLogin", [self](const HttpExchange& request) {
        if (formOf(request, "aid").empty() || formOf(request, "pin").empty() || formOf(request, "appId").empty())
            return HttpAnswer::text("not signed in", 403);
        const std::string target = formOf(request, "pluginUrl");
        if (!isLoopback(target) && !servedByHost(*self, target))
            return HttpAnswer::text("not a page of this host", 400);
        return HttpAnswer::redirect(target);
    });
    server.route("GET", "/common/logPluginState", [state](const HttpExchange& request) {
        const std::string pin = formOf(request, "sellerPin");
        const std::string value = formOf(request, "state");
        if (pin.empty() || value.empty())
            return HttpAnswer::text("sellerPin and state wanted", 400);
        state->recordState(pin, value);
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        return HttpAnswer::json(answer);
    });
    server.route("GET", "/plugin/states", [state](const HttpExchange&) { return HttpAnswer::json(state->states()); });
    server.route("POST", "/plugin/script", [state](const HttpExchange& request) {
        Json::Value script;
        if (!parse(request.body, script) || !script.isObject())
            return HttpAnswer::text("not a JSON object", 400);
        return HttpAnswer::json(state->script(script));
    });
}

// A gateway function answering the scripted failure, if any, before its own answer.
void handlePluginFunction(DevServer& server, const std::shared_ptr<PluginState>& state, const std::string& functionId,
                          std::function<HttpAnswer(const Json::Value& body, const HttpExchange& request)> answer)
{
    server.handleFunction(functionId, [state, functionId, answer](const Json::Value& body, const HttpExchange& request) {
        const Json::Value failure = state->entry("failures", functionId);
        if (failure.isObject()) {
            Json::Value refusal(Json::objectValue);
            refusal["code"] = failure["code"];
            refusal["subCode"] = failure["subCode"];
            refusal["msg"] = failure["msg"];
            return HttpAnswer::json(refusal, failure["status"].isInt() ? failure["status"].asInt() : 200);
        }
        HttpAnswer made = answer(body, request);
        // Held halfway until DevServer::release of the scripted key.
        const Json::Value hold = state->entry("holds", functionId);
        if (hold.isString())
            made.holdKey = hold.asString();
        return made;
    });
}

void installGatewayFunctions(DevServer& server, const std::shared_ptr<PluginState>& state)
{
    handlePluginFunction(server, state, "doParvuPluginInfo", [state](const Json::Value& body, const HttpExchange&) {
        if (textOrNumberOf(body, "platform") != "pc-win")
            return HttpAnswer::json(gatewayRefusal("2", "unknown platform"));
        const Json::Value info = state->entry("openUrls", textOrNumberOf(body, "pluginCode"));
        if (!info.isObject())
            return HttpAnswer::json(gatewayRefusal("404", "unknown plugin"));
        return HttpAnswer::json(gatewayAnswer("data", info));
    });
    handlePluginFunction(server, state, "doISVPluginInfo", [state](const Json::Value& body, const HttpExchange&) {
        if (textOrNumberOf(body, "platform") != "pc-win")
            return HttpAnswer::json(gatewayRefusal("2", "unknown platform"));
        const Json::Value url = state->entry("isvUrls", textOrNumberOf(body, "appKey"));
        if (!url.isString())
            return HttpAnswer::json(gatewayRefusal("404", "unknown app"));
        Json::Value data(Json::objectValue);
        data["appStartUrl"] = url;
        return HttpAnswer::json(gatewayAnswer("data", data));
    });
    handlePluginFunction(server, state, "getOtherPluginInfoList",
                         [state](const Json::Value& body, const HttpExchange& request) {
                             if (textOrNumberOf(body, "platform") != "pc-win")
                                 return HttpAnswer::json(gatewayRefusal("2", "unknown platform"));
                             Json::Value data(Json::objectValue);
                             data["Parvu"] = state->value("parvu");
                             data["ISV"] = state->value("isv");
                             return HttpAnswer::json(gatewayAnswer("data", withFileAddresses(data, request)));
                         });
    handlePluginFunction(server, state, "workbenchHotUpdate",
                         [state](const Json::Value& body, const HttpExchange& request) {
                             if (textOrNumberOf(body, "platform") != "parvu-pc")
                                 return HttpAnswer::json(gatewayRefusal("2", "unknown platform"));
                             const Json::Value package = state->entry("packages", textOrNumberOf(body, "moduleName"));
                             if (!package.isObject())
                                 return HttpAnswer::json(gatewayRefusal("404", "unknown module"));
                             return HttpAnswer::json(
                                 gatewayAnswer("data", withPackageDigest(withFileAddresses(package, request))));
                         });
    handlePluginFunction(server, state, "getSdxUrl", [](const Json::Value& body, const HttpExchange& request) {
        const std::string original = textOrNumberOf(body, "originalUrl");
        if (textOrNumberOf(body, "venderId").empty() || original.empty())
            return HttpAnswer::json(gatewayRefusal("3", "venderId and originalUrl wanted"));
        Json::Value result(Json::objectValue);
        result["sdxUrl"] = "http://" + headerOf(request, "host") + "/sdx?venderId=" + textOrNumberOf(body, "venderId");
        return HttpAnswer::json(gatewayAnswer("body", result));
    });
    handlePluginFunction(server, state, "workbenchWebInfo", [state](const Json::Value& body, const HttpExchange& request) {
        if (textOrNumberOf(body, "appType").empty())
            return HttpAnswer::json(gatewayRefusal("3", "appType wanted"));
        Json::Value data(Json::objectValue);
        data["workbenchWebResultList"] = withFileAddresses(state->value("leftbar"), request);
        return HttpAnswer::json(gatewayAnswer("data", data));
    });
    handlePluginFunction(server, state, "queryRobotInfo", [state](const Json::Value& body, const HttpExchange&) {
        const std::string code = textOrNumberOf(body, "robotCode");
        const Json::Value robot = state->entry("robots", code);
        if (textOrNumberOf(body, "venderId").empty() || !robot.isObject())
            return HttpAnswer::json(gatewayRefusal("404", "unknown robot"));
        return HttpAnswer::json(gatewayAnswer("body", robot));
    });
}

void installPassport(DevServer& server, const std::shared_ptr<PluginState>& state)
{
    // A one-time web token for a signed request whose eids came as headers only.
    server.route("GET", "/npl/get_token", [state](const HttpExchange& request) {
        const Json::Value scripted = state->value("passportReply");
        if (!scripted.isNull())
            return HttpAnswer::json(scripted);
        if (headerOf(request, "x-web-auth-eid1").empty() || headerOf(request, "x-web-auth-eid2").empty() ||
            request.form.count("X-WEB-AUTH-eid1") || request.form.count("X-WEB-AUTH-eid2"))
            return HttpAnswer::json(passportAnswer("403", "identity headers wanted"));
        for (const char* key : {"business_id", "request_id", "timestamp", "client_name", "client_token", "pin",
                                "ReturnUrl"}) {
            if (formOf(request, key).empty())
                return HttpAnswer::json(passportAnswer("400", std::string(key) + " wanted"));
        }
        if (!signatureHolds(request.form))
            return HttpAnswer::json(passportAnswer("401", "signature mismatch"));
        Json::Value answer = passportAnswer("200", "success");
        answer["data"]["request_id"] = formOf(request, "request_id");
        answer["data"]["web_auth_token"] = state->issueWebToken();
        return HttpAnswer::json(answer);
    });
    // The signed relay of an issued token opens its page of the stand-in.
    server.route("GET", "/npl/relay", [state](const HttpExchange& request) {
        if (formOf(request, "X-WEB-AUTH-eid1").empty() || formOf(request, "X-WEB-AUTH-eid2").empty())
            return HttpAnswer::text("identity wanted", 403);
        if (!signatureHolds(request.form))
            return HttpAnswer::text("signature mismatch", 403);
        if (!state->knownWebToken(formOf(request, "web_auth_token")))
            return HttpAnswer::text("unknown token", 403);
        const std::string target = formOf(request, "ReturnUrl");
        if (!isLoopback(target))
            return HttpAnswer::text("not a page of this host", 400);
        return HttpAnswer::redirect(target);
    });
    // The token way of the free login: a login token the server issued opens its page
    // of the stand-in.
    server.route("GET", "/uc/nplogin", [state](const HttpExchange& request) {
        const std::string token = formOf(request, "t");
        if (token.empty() || token != state->loginToken().second)
            return HttpAnswer::text("unknown token", 403);
        const std::string target = formOf(request, "ReturnUrl");
        if (!isLoopback(target))
            return HttpAnswer::text("not a page of this host", 400);
        return HttpAnswer::redirect(target);
    });
    server.handle("get_login_token", [state](const Json::Value&) {
        const auto token = state->loginToken();
        if (token.first == "silence")
            return Reply::silence();
        Json::Value body(Json::objectValue);
        body["token"] = token.second;
        if (token.first == "failure") {
            Reply refused = Reply::failure(1, "no token for this account");
            refused.packets.front()["body"] = body;
            return refused;
        }
        return Reply::body(body);
    });
}

} // namespace

const char* passportSignKey()
{
    return kPassportSignKey;
}

// The plug-in servers: the plug-in host's lists and free login, the state log, the
// plug-in gateway functions, the passport's tokens and relay, and the login token of
// the instant-messaging server, all as tests script them.
void installPluginHandlers(DevServer& server)
{
    auto state = std::make_shared<PluginState>();
    installPluginFiles(server);
    installHostRoutes(server, state);
    installGatewayFunctions(server, state);
    installPassport(server, state);
}

} // namespace devserver
