#pragma once

#include <memory>
#include <string>

struct HttpResponse;

namespace waiter {

// What a failure's log line tells of a gateway reply: its transport result, HTTP
// status, gateway code and size, never its body, which may carry customers' data.
std::string replySummary(const std::shared_ptr<HttpResponse>& response);

} // namespace waiter
