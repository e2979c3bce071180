#include "devserver/DevServer.h"

#include <string>

namespace devserver {

// What pages reach through the web bridge beyond the chat's packets (whose "pull" is
// answered by a "pull_result" under the pull's own id): the SOA service's POST
// /request.do takes only its form with its content type and answers the called
// "ptype" and "pid".
void installBridgeHandlers(DevServer& server)
{
    server.route("POST", "/request.do", [](const HttpExchange& request) {
        auto type = request.headers.find("content-type");
        const bool formType = type != request.headers.end()
                              && type->second.rfind("application/x-www-form-urlencoded", 0) == 0;
        auto field = [&request](const char* name) {
            auto found = request.form.find(name);
            return found == request.form.end() ? std::string() : found->second;
        };
        if (!formType || field("ptype").empty() || field("_token_").empty() || field("_pin_").empty())
            return HttpAnswer::text("bad soa request", 400);
        Json::Value answer(Json::objectValue);
        answer["code"] = "0";
        answer["data"]["ptype"] = field("ptype");
        answer["data"]["pid"] = field("pid");
        return HttpAnswer::json(answer);
    });
}

} // namespace devserver
