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
        server.handleFunction(function, recorder(calls, reply, delayMs, std::string()));
        return calls;
    }
    // The same for a flow-engine scene, whose calls keep their "params".
    static std::shared_ptr<GatewayCalls> answerScene(devserver::DevServer& server, const std::string& scene,
                                                     const Json::Value& reply, int delayMs = 0)
    {
        auto calls = std::make_shared<GatewayCalls>();
        server.handleScene(scene, recorder(calls, reply, delayMs, "params"));
        return calls;
    }

private:
    static devserver::GatewayHandler recorder(std::shared_ptr<GatewayCalls> calls, const Json::Value& reply,
                                              int delayMs, const std::string& member)
    {
        return [calls, reply, delayMs, member](const Json::Value& body, const devserver::HttpExchange&) {
            {
                std::lock_guard<std::mutex> lock(calls->mutex);
                calls->bodies.push_back(member.empty() ? body : body[member]);
            }
            devserver::HttpAnswer http = devserver::HttpAnswer::json(reply);
            http.delayMs = delayMs;
            return http;
        };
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

// The data strip's sixteen figures from the stand-in's gateway from now on, the sale
// figures new or not.
inline void serveReceptionFigures(devserver::DevServer& server, bool newSales)
{
    server.handleFunction("getWaiterReceptionRealTimeData", [newSales](const Json::Value&, const devserver::HttpExchange&) {
        Json::Value body(Json::objectValue);
        body["roleType"] = 1;
        for (const char* key : {"consultNum", "orderWareNum", "orderNum", "kcSaleNum"})
            body[key] = 5;
        for (const char* key : {"avgResponseTime", "orderOutAmount", "kcTotalMoney", "kcPreCommission"})
            body[key] = 12.5;
        for (const char* key : {"response30Rate", "negativeEvaluationRate", "positiveEvaluationRate", "responseRate",
                                "evaluationRate", "phaseNoMore180sResponseRate"})
            body[key] = 0.5;
        body["kcNewFlag"] = newSales;
        return devserver::HttpAnswer::json(gatewayBody(body));
    });
}
