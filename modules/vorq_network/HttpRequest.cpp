/*
 * Keeps headers as a list in the order added, so one name may occur several times.
 */
#include "vorq_network/HttpRequest.h"

#include <strings.h>

HttpRequest& HttpRequest::appendHeader(const std::string& name, const std::string& value)
{
    m_headers.emplace_back(name, value);
    return *this;
}

std::string HttpRequest::header(const std::string& name) const
{
    // Searches from the end, ignoring letter case, so the header added last wins.
    for (auto it = m_headers.rbegin(); it != m_headers.rend(); ++it) {
        if (strcasecmp(it->first.c_str(), name.c_str()) == 0)
            return it->second;
    }
    return std::string();
}
