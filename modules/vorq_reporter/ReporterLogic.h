#pragma once

#include "vorq_base/Types.h"

#include <memory>
#include <string>

class CloudStorageRequest;
class CloudStorageService;
class SerialQueue;

// Uploads one crash dump or one copy of the log file, then posts the report that names
// the uploaded file, and ends the application. All work runs on the "reporter" queue.
class ReporterLogic : public std::enable_shared_from_this<ReporterLogic>
{
public:
    struct ReportInfo
    {
        std::string app;
        std::string pin;
        std::string aid;
        std::string clientVersion;
        std::string clientType;
        u64 reportTime = 0;
        std::string reason;
    };

    ReporterLogic();
    ~ReporterLogic();

    void setReportInfo(const ReportInfo& info);
    void reportDump(const std::string& path);
    void reportLogs(const std::string& path);

private:
    std::shared_ptr<CloudStorageRequest> createRequest(const std::string& path);
    void upload(const std::string& path);
    void uploadStateChanged(std::shared_ptr<CloudStorageRequest> request, int state);
    void uploadComplete(const std::string& url);
    void reportUrl(const std::string& url);
    void performance(const std::string& url);
    void post(const std::string& path, const std::string& body, bool logFailure);
    static void exitApp();
    void runOnQueue(std::function<void()> job);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<CloudStorageService> m_cloud;
    int m_kind = 0; // 1 dump, 2 logs
    ReportInfo m_info;
    std::string m_uploadPath; // the log copy
    std::string m_reportHost;
};
