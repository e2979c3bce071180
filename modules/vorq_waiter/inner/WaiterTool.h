#pragma once

#include <json/value.h>

#include <functional>
#include <memory>
#include <string>

class SerialQueue;
struct HttpResponse;

namespace waiter {

// Answers of a request that could not go out: no client, no connection.
const int kNoClient = -1001;
const int kNotConnected = -100;

// What the waiter's request tools share. Work of a tool runs on its queue only while
// the tool (the owner) lives, and holds it while it runs; without a queue it is dropped.
namespace tool {

using Owner = std::weak_ptr<const void>;
using ResponseRead = std::function<void(const std::shared_ptr<HttpResponse>& response)>;

void runOnQueue(const std::shared_ptr<SerialQueue>& queue, Owner owner, std::function<void()> task);
// Posts the gateway function; read gets the response (null when none came) on the queue.
void postGateway(const std::string& functionId, const Json::Value& params, const std::shared_ptr<SerialQueue>& queue,
                 Owner owner, ResponseRead read);

// A gateway answer judged by its own "code" and "subCode", both "0" (a number 0
// included). failure starts every log line of a failed exchange.
struct CodeSubCodeAnswer
{
    bool accepted = false;
    bool transportFailed = false;
    std::string msg;  // the refusal's "msg"
    Json::Value body; // an accepted answer's "body", null without
};
CodeSubCodeAnswer readCodeSubCode(const std::shared_ptr<HttpResponse>& response, const std::string& failure);

} // namespace tool
} // namespace waiter
