#pragma once

#include "devserver/DevServer.h"

#include <json/json.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The bodies of one gateway function's calls on the stand-in, every call kept (none
// merged), each answered with one reply.
struct GatewayCalls
{
    mutable std::mutex mutex;
    std::vector<Json::Value> bodies;

    std::size_t count() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return bodies.size();
    }
    Json::Value last() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return bodies.empty() ? Json::Value() : bodies.back();
    }

    // Replaces the function's handler; the reply waits delayMs before it is sent.
    static std::shared_ptr<GatewayCalls> answer(devserver::DevServer& server, const std::string& function,
                                                const Json::Value& reply, int delayMs = 0)
    {
        auto calls = std::make_shared<GatewayCalls>();
        server.handleFunction(function, [calls, reply, delayMs](const Json::Value& body,
                                                                const devserver::HttpExchange&) {
            {
                std::lock_guard<std::mutex> lock(calls->mutex);
                calls->bodies.push_back(body);
            }
            devserver::HttpAnswer http = devserver::HttpAnswer::json(reply);
            http.delayMs = delayMs;
            return http;
        });
        return calls;
    }
};

// A gateway function's answer of success with its body.
inline Json::Value gatewayBody(const Json::Value& body)
{
    Json::Value answer(Json::objectValue);
    answer["code"] = "0";
    answer["subCode"] = "0";
    answer["msg"] = "success";
    answer["body"] = body;
    return answer;
}
