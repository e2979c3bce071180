#include "ReplySummary.h"

#include "vorq_network/HttpResponse.h"

namespace waiter {

std::string replySummary(const std::shared_ptr<HttpResponse>& response)
{
    if (!response)
        return "no reply";
    std::string summary = "transport " + std::to_string(response->code) + ", status " +
        std::to_string(response->status);
    if (!response->zavedCode.empty())
        summary += ", code " + response->zavedCode;
    return summary + ", " + std::to_string(response->text.size()) + " bytes";
}

} // namespace waiter
