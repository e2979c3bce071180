#include "devserver/DevServer.h"

#include "devserver/DevServerPrivate.h"

namespace devserver {

namespace {

// A report is a JSON array of one object sent as JSON; the test reads what came from
// DevServer::httpRequests.
HttpAnswer report(const HttpExchange& request)
{
    Json::Value body;
    auto type = request.headers.find("content-type");
    if (type == request.headers.end() || type->second.rfind("application/json", 0) != 0)
        return HttpAnswer::json(Json::Value("content type is not JSON"), 415);
    if (!parse(request.body, body) || !body.isArray() || body.size() != 1 || !body[0].isObject())
        return HttpAnswer::json(Json::Value("not one report"), 400);
    Json::Value answer(Json::objectValue);
    answer["code"] = 0;
    return HttpAnswer::json(answer);
}

} // namespace

// The report service the reporter program posts to: a crash's run report and the
// performance report that names an uploaded log file.
void installReportHandlers(DevServer& server)
{
    server.route("POST", "/client/report/running", report);
    server.route("POST", "/client/report/performance", report);
}

} // namespace devserver
