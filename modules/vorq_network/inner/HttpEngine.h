#pragma once

#include "vorq_network/HttpClient.h"
#include "vorq_network/NetworkConfig.h"
#include "vorq_network/NetworkProxy.h"

#include <QNetworkProxy>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorqnet {

struct HttpJob
{
    enum Kind { Plain, Download, UploadFile, Multipart };

    Kind kind = Plain;
    std::string id;
    std::shared_ptr<HttpRequest> request;
    std::string path; // download target or uploaded file
    qint64 maxBytes = 0; // downloads: fail past this many bytes; 0 for no limit
    std::vector<HttpPartData> parts;
    HttpClient::ProgressHandler progress;
    HttpRequest::Handler done;
    // The layer's own requests: done runs on the network thread.
    bool internal = false;
    bool quiet = false;
};

// The access manager of the network thread and the process-wide HTTP settings.
class HttpEngine
{
public:
    // Any thread: runs the prepare handler on the delivery thread, then starts the job on
    // the network thread. Answers the job's id.
    static std::string submit(HttpJob job);
    static void cancel(const std::string& id);

    static void configure(const NetworkConfig& config);
    static NetworkConfig config();
    static void setProxy(const NetworkProxy& proxy);
};

QNetworkProxy toQtProxy(const NetworkProxy& proxy);
// The URL without its query and fragment, for logs and failure texts.
std::string urlForLog(const std::string& url);
std::string urlEncode(const std::string& text);
std::string formEncode(const std::map<std::string, std::string>& form);
std::string newUuid();

} // namespace vorqnet
