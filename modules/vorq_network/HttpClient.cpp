/*
 * Turns each kind of HTTP call into an HttpJob and hands it to HttpEngine::submit. The request
 * goes through makeRequest, except in executeRequest, where the caller brings it. Results come
 * back through the done handler, and the calls that return a string pass on what submit gave them.
 * No state is kept here; configuration and proxy go directly to the engine.
 */
#include "vorq_network/HttpClient.h"

#include "vorq_network/HttpResponse.h"
#include "vorq_network/inner/HttpEngine.h"
#include "vorq_network/inner/NetworkThread.h"

#include <algorithm>
#include <limits>

using vorqnet::HttpEngine;
using vorqnet::HttpJob;

namespace {

// The prepare handler is only stored on the request, not run here; callers without one pass an
// empty handler.
std::shared_ptr<HttpRequest> makeRequest(HttpRequestMethod method, const std::string& url,
                                         HttpClient::PrepareHandler prepare)
{
    auto request = std::make_shared<HttpRequest>();
    request->method = method;
    request->setURL(url);
    request->prepareHandler = std::move(prepare);
    return request;
}

// Covers jobs that need no more than a path and progress. Calls that set maxBytes, parts or quiet
// fill their HttpJob themselves.
std::string submit(HttpJob::Kind kind, std::shared_ptr<HttpRequest> request, HttpClient::Handler done,
                   const std::string& path = std::string(), HttpClient::ProgressHandler progress = {})
{
    HttpJob job;
    job.kind = kind;
    job.request = std::move(request);
    job.done = std::move(done);
    job.path = path;
    job.progress = std::move(progress);
    return HttpEngine::submit(std::move(job));
}

} // namespace

void HttpClient::curlGlobalInit()
{
    // No curl function is called here; an empty task is posted to the network thread.
    vorqnet::NetworkThread::post([] {});
}

void HttpClient::configNetwork(const NetworkConfig& config)
{
    HttpEngine::configure(config);
}

void HttpClient::configProxy(const NetworkProxy& proxy)
{
    HttpEngine::setProxy(proxy);
}

std::string HttpClient::queryDomain(const std::string& url, Handler done)
{
    // An ordinary GET of the URL; no name lookup is made at this level.
    return executeGet(url, std::move(done));
}

std::string HttpClient::executeGet(const std::string& url, Handler done)
{
    return submit(HttpJob::Plain, makeRequest(HttpRequestMethod::Get, url, {}), std::move(done));
}

std::string HttpClient::executeGet(const std::string& url, const Form& query, Handler done)
{
    auto request = makeRequest(HttpRequestMethod::Get, url, {});
    request->paramsStirng(vorqnet::formEncode(query));
    return submit(HttpJob::Plain, request, std::move(done));
}

std::string HttpClient::executePost(const std::string& url, const Form& form, PrepareHandler prepare,
                                    Handler done)
{
    auto request = makeRequest(HttpRequestMethod::Post, url, std::move(prepare));
    // Only the body is set; no content type is added at this point.
    request->body = vorqnet::formEncode(form);
    return submit(HttpJob::Plain, request, std::move(done));
}

std::string HttpClient::executePost(const std::string& url, const std::string& body,
                                    PrepareHandler prepare, Handler done)
{
    auto request = makeRequest(HttpRequestMethod::Post, url, std::move(prepare));
    // The body is taken as it is, without form encoding.
    request->body = body;
    return submit(HttpJob::Plain, request, std::move(done));
}

// The string from submit is dropped, so the caller gets nothing to cancel the request with. The
// job's kind stays at its default.
void HttpClient::postBuryingPoint(const std::string& url, const std::string& body,
                                  PrepareHandler prepare, Handler done)
{
    auto request = makeRequest(HttpRequestMethod::Post, url, std::move(prepare));
    request->body = body;
    HttpJob job;
    job.request = request;
    job.done = std::move(done);
    job.quiet = true;
    HttpEngine::submit(std::move(job));
}

std::string HttpClient::executeRequest(std::shared_ptr<HttpRequest> request)
{
    // A null request becomes a default one and is still submitted, with whatever a fresh
    // HttpRequest contains.
    if (!request)
        request = std::make_shared<HttpRequest>();
    // Copied rather than moved, because the caller may share the request; replacing its
    // responseHandler later does not change this job's done.
    Handler done = request->responseHandler;
    return submit(HttpJob::Plain, request, std::move(done));
}

std::string HttpClient::downloadFile(const std::string& url, const std::string& path,
                                     ProgressHandler progress, Handler done, std::uint64_t maxBytes)
{
    HttpJob job;
    job.kind = HttpJob::Download;
    job.request = makeRequest(HttpRequestMethod::Get, url, {});
    job.done = std::move(done);
    job.path = path;
    job.progress = std::move(progress);
    // Clamped before the signed conversion: the largest 64-bit unsigned value would otherwise turn
    // into -1, and now becomes 9223372036854775807.
    job.maxBytes = qint64(std::min<std::uint64_t>(maxBytes, std::uint64_t(std::numeric_limits<qint64>::max())));
    return HttpEngine::submit(std::move(job));
}

std::string HttpClient::uploadFile(const std::string& url, const std::string& path,
                                   ProgressHandler progress, Handler done)
{
    // The single file goes out as a PUT, while uploadMultipartData uses POST.
    return submit(HttpJob::UploadFile, makeRequest(HttpRequestMethod::Put, url, {}), std::move(done),
                  path, std::move(progress));
}

std::string HttpClient::uploadMultipartData(const std::string& url,
                                            const std::vector<HttpPartData>& parts,
                                            ProgressHandler progress, Handler done)
{
    HttpJob job;
    job.kind = HttpJob::Multipart;
    job.request = makeRequest(HttpRequestMethod::Post, url, {});
    // The vector is copied into the job, so the caller's own may go once the call returns.
    job.parts = parts;
    job.progress = std::move(progress);
    job.done = std::move(done);
    return HttpEngine::submit(std::move(job));
}

void HttpClient::cancelRequest(const std::string& id)
{
    HttpEngine::cancel(id);
}
