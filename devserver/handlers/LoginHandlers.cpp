#include "devserver/DevServerPrivate.h"
#include "devserver/JsonFields.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>

namespace devserver {

namespace {

std::string text(const Json::Value& object, const char* key)
{
    return object.isObject() && object[key].isString() ? object[key].asString() : std::string();
}

// The aid the stand-in hands out for an account; an aid login must carry it back.
std::string aidOf(const std::string& pin)
{
    return "aid-" + pin;
}

Reply authResult(const std::string& app, const std::string& pin)
{
    Json::Value packet(Json::objectValue);
    packet["type"] = "auth_result";
    packet["aid"] = aidOf(pin);
    packet["to"]["app"] = app;
    packet["to"]["pin"] = pin;
    packet["to"]["ext"]["pin"] = "ext-" + pin;
    Json::Value& body = packet["body"];
    body["waiterType"] = "waiter";
    body["waiterLevel"] = "1";
    body["venderMode"] = 0;
    Reply reply;
    reply.packets.push_back(packet);
    return reply;
}

} // namespace

// The login server: authentication by password token, aid or handed-over token,
// heartbeat, presence, mobile status, logout, the merchant security check and the
// version queries. Any account is known; the passwords refused are scripted by their
// tokens (the program's cipher of them) through POST /login/script {"refused": {"<token>":
// {"code": n, "msg": "..."}}}, added to those before; a test scripts other answers
// (refusals, silence, verification demands) with handle, fail or silence.
void installLoginHandlers(DevServer& server)
{
    struct Refused
    {
        std::mutex mutex;
        std::map<std::string, Json::Value> byToken;
    };
    auto refused = std::make_shared<Refused>();
    server.route("POST", "/login/script", [refused](const HttpExchange& request) {
        Json::Value script;
        if (!parse(request.body, script) || !memberOf(script, "refused").isObject())
            return HttpAnswer::text("no refused tokens", 400);
        std::lock_guard<std::mutex> lock(refused->mutex);
        for (const std::string& token : script["refused"].getMemberNames()) {
            const Json::Value& failure = script["refused"][token];
            if (!memberOf(failure, "code").isInt() || textOf(failure, "msg").empty())
                return HttpAnswer::text("a refusal without code or msg", 400);
            refused->byToken[token] = failure;
        }
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        return HttpAnswer::json(answer);
    });
    server.handle("auth", [refused](const Json::Value& request) {
        const Json::Value& body = request["body"];
        const std::string app = text(request["from"], "app");
        const std::string pin = lower(text(request["from"], "pin"));
        const std::string aid = text(request, "aid");
        if (pin.empty())
            return Reply::failure(7, "account missing", "auth_result");
        if (!aid.empty())
            return aid == aidOf(pin) ? authResult(app, pin) : Reply::failure(110, "aid invalid", "auth_result");
        if (text(body, "token").empty())
            return Reply::failure(7, "password error", "auth_result");
        {
            std::lock_guard<std::mutex> lock(refused->mutex);
            const auto refusal = refused->byToken.find(text(body, "token"));
            if (refusal != refused->byToken.end())
                return Reply::failure(refusal->second["code"].asInt(), refusal->second["msg"].asString(), "auth_result");
        }
        return authResult(app, pin);
    });

    server.handle("client_heartbeat", [](const Json::Value&) { return Reply::body(Json::Value(Json::objectValue)); });

    server.handle("waiter_status_switch", [](const Json::Value& request) {
        Json::Value body(Json::objectValue);
        body["s"] = request["body"]["s"];
        return Reply::body(body);
    });

    // Only the computer is online: no mobile client.
    server.handle("get_multiple_ct_status", [](const Json::Value&) {
        Json::Value entry(Json::objectValue);
        entry["ct"] = "pc";
        entry["status"] = "1";
        Json::Value body(Json::objectValue);
        body["status"].append(entry);
        return Reply::body(body);
    });

    server.handle("out", [](const Json::Value&) {
        Json::Value body(Json::objectValue);
        body["sysOfflineStatus"] = 0;
        return Reply::body(body, "out_result");
    });

    // The merchant security check: none needed; a code or certificate that is given
    // checks out.
    server.handle("kiv_security_type_get", [](const Json::Value&) {
        Json::Value body(Json::objectValue);
        body["success"] = true;
        body["needCheck"] = false;
        return Reply::body(body);
    });
    server.handle("kiv_get_cert", [](const Json::Value&) {
        Json::Value body(Json::objectValue);
        body["success"] = true;
        body["status"] = "0x1";
        body["msg"] = "";
        return Reply::body(body);
    });
    server.handle("seller_phone_verify", [](const Json::Value& request) {
        const Json::Value& ask = request["body"];
        const int type = ask["type"].isInt() ? ask["type"].asInt() : 0;
        Json::Value body(Json::objectValue);
        body["type"] = type;
        body["send"] = type == 2;
        body["check"] = type == 3 && !text(ask, "code").empty();
        body["msg"] = "";
        return Reply::body(body);
    });
    server.handle("kiv_check_cert", [](const Json::Value& request) {
        Json::Value body(Json::objectValue);
        const bool signedData = !text(request["body"], "signedData").empty();
        body["success"] = signedData;
        body["status"] = signedData ? "0x1" : "0x0";
        body["msg"] = signedData ? "" : "not signed";
        return Reply::body(body);
    });
}

} // namespace devserver
