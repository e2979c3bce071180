#pragma once

#include "vorq_network_export.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct HttpResponse;

enum class HttpRequestMethod : int { Post = 0, Get = 1, Put = 2, Delete = 3, Head = 4 };

// An outgoing request. The prepare handler runs on the library's delivery thread just
// before sending and may change the URL, headers and parameter text.
class VORQ_NETWORK_EXPORT HttpRequest
{
public:
    using Handler = std::function<void(std::shared_ptr<HttpResponse>)>;
    using PrepareHandler = std::function<void(HttpRequest&)>;

    HttpRequestMethod method = HttpRequestMethod::Get;
    std::string userAgent;
    std::string body;
    int timeoutMs = 0; // 0: the configured default
    PrepareHandler prepareHandler;
    Handler responseHandler;

    const std::string& URL() const { return m_url; }
    void setURL(const std::string& url) { m_url = url; }

    HttpRequest& appendHeader(const std::string& name, const std::string& value);
    const std::vector<std::pair<std::string, std::string>>& headers() const { return m_headers; }
    std::string header(const std::string& name) const;

    // Encoded parameters ("a=1&b=2"): the query of a GET, the form body of a POST
    // without body.
    void paramsStirng(const std::string& params) { m_params = params; }
    const std::string& params() const { return m_params; }

private:
    std::string m_url;
    std::string m_params;
    std::vector<std::pair<std::string, std::string>> m_headers;
};
