#pragma once

#include "vorq_network/HttpPartData.h"
#include "vorq_network/HttpRequest.h"
#include "vorq_network_export.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct HttpResponse;
struct NetworkConfig;
struct NetworkProxy;

// HTTP over the layer's network thread. Every call returns at once with a non-empty
// request id and later delivers exactly one completion, on the delivery thread.
class VORQ_NETWORK_EXPORT HttpClient
{
public:
    using Handler = HttpRequest::Handler;
    using PrepareHandler = HttpRequest::PrepareHandler;
    using ProgressHandler = std::function<void(double done, double total)>;
    using Form = std::map<std::string, std::string>;

    // Starts the layer's threads; once, before any client.
    static void curlGlobalInit();
    // Timeouts, TLS certificates and gateway settings of every later request.
    static void configNetwork(const NetworkConfig& config);
    static void configProxy(const NetworkProxy& proxy);

    static std::string queryDomain(const std::string& url, Handler done);
    static std::string executeGet(const std::string& url, Handler done);
    static std::string executeGet(const std::string& url, const Form& query, Handler done);
    // Form-encoded POST of the fields.
    static std::string executePost(const std::string& url, const Form& form, PrepareHandler prepare,
                                   Handler done);
    // POST of the body text as it is.
    static std::string executePost(const std::string& url, const std::string& body,
                                   PrepareHandler prepare, Handler done);
    static void postBuryingPoint(const std::string& url, const std::string& body,
                                 PrepareHandler prepare, Handler done);
    // Sends a prepared request; its responseHandler gets the completion.
    static std::string executeRequest(std::shared_ptr<HttpRequest> request);

    // Streams into a temporary file beside the path, renamed into place on 2xx. With
    // maxBytes, a Content-Length or a body past it fails the download (TooLarge).
    static std::string downloadFile(const std::string& url, const std::string& path,
                                    ProgressHandler progress, Handler done, std::uint64_t maxBytes = 0);
    // PUT of the whole file.
    static std::string uploadFile(const std::string& url, const std::string& path,
                                  ProgressHandler progress, Handler done);
    static std::string uploadMultipartData(const std::string& url,
                                           const std::vector<HttpPartData>& parts,
                                           ProgressHandler progress, Handler done);

    // The transfer stops and its completion arrives with code 1.
    static void cancelRequest(const std::string& id);
};
