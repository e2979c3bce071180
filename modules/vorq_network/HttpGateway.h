#pragma once

#include "vorq_network/HttpRequest.h"
#include "vorq_network_export.h"

#include <json/value.h>

#include <map>
#include <string>

// Signed calls of the workbench gateway.
class VORQ_NETWORK_EXPORT HttpGateway
{
public:
    // POSTs the signed form {"functionId", "appid", "client", "clientVersion", "uuid", "t",
    // "body"} to the configured gateway. quiet marks tracking records, whose failures are
    // logged at debug level only. Answers the request id. A form that cannot be signed is
    // never sent: done hears InvalidRequest.
    static std::string postTALLOWorkbench(const std::string& functionId, const Json::Value& params,
                                          HttpRequest::Handler done, bool quiet);
    // The same under the application profile.
    static std::string postTALLOWorkbenchApp(const std::string& functionId,
                                             const Json::Value& params, HttpRequest::Handler done);

    // key=urlencode(value) pairs in byte order of the keys joined by "&", then
    // "&signature=" and the lower-case hex HMAC-SHA256 under key of the values joined by "&".
    // Empty, with a log line, when the HMAC cannot be made.
    static std::string sha256Sign(const std::map<std::string, std::string>& params,
                                  const std::string& key);
};
