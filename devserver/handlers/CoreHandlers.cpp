#include "devserver/DevServer.h"

namespace devserver {

// The connection itself: the "connect" acknowledgement and an echo of any body.
// Each later subsystem adds a file like this one and a call in installDefaultHandlers.
void installCoreHandlers(DevServer& server)
{
    server.handle("connect", [](const Json::Value&) {
        Json::Value body(Json::objectValue);
        body["code"] = 0;
        return Reply::body(body);
    });
    server.handle("echo", [](const Json::Value& request) { return Reply::body(request["body"]); });
    server.handleFunction("echo", [](const Json::Value& body, const HttpExchange&) {
        Json::Value answer(Json::objectValue);
        answer["code"] = "0";
        answer["subCode"] = "0";
        answer["msg"] = "success";
        answer["body"] = body;
        return HttpAnswer::json(answer);
    });
}

} // namespace devserver
