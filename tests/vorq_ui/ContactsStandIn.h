#pragma once

#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace contactstest {

// One POST to the stand-in's contacts server (its script or a push).
inline void post(devserver::DevServer& server, const char* path, const Json::Value& body)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(body);
    ASSERT_EQ(server.answerAs(path, exchange).status, 200) << path;
}

// One user push of the stand-in to every connection.
inline void pushUser(devserver::DevServer& server, const std::string& type, const Json::Value& body)
{
    Json::Value request(Json::objectValue);
    request["type"] = type;
    request["body"] = body;
    post(server, "/user/push", request);
}

// The packets of that type the stand-in received (a login asks the labels, "get_labels").
inline std::size_t receivedOf(const devserver::DevServer& server, const std::string& type)
{
    std::size_t count = 0;
    for (const Json::Value& packet : server.received())
        count += packet["type"].asString() == type;
    return count;
}

} // namespace contactstest
