#include "vorq_reporter/ReporterLogic.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/OSUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TesterSettings.h"
#include "vorq_cloud/CloudStorageConfig.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/HttpRequest.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_base/LogMask.h"

#include <QCoreApplication>

namespace {

const char* const kReportHost = "https://report.zorvan.com";

// One object in an array, one line with a line feed.
std::string reportBody(const Json::Value& report)
{
    Json::Value list(Json::arrayValue);
    list.append(report);
    return JSONUtils::stringFromJSON(list) + "\n";
}

} // namespace

ReporterLogic::ReporterLogic()
    : m_queue(std::make_shared<SerialQueue>("reporter"))
    , m_cloud(std::make_shared<CloudStorageService>(false))
    , m_reportHost(TesterSettings::testUrl("reportUrl", kReportHost))
{
    const std::string fileService = TesterSettings::testUrl("fileServiceUrl", std::string());
    if (!fileService.empty()) {
        CloudStorageConfig settings;
        settings.useFileService(fileService);
        m_cloud->changeFileService(settings);
    }
}

ReporterLogic::~ReporterLogic() = default;

void ReporterLogic::setReportInfo(const ReportInfo& info)
{
    if (!m_cloud)
        return;
    m_info = info;
    m_cloud->changeUser(info.app, info.pin, std::string());
    m_cloud->changeAid(info.aid);
}

void ReporterLogic::reportDump(const std::string& path)
{
    LOG_INFO("ReporterLogic::reportDump" << " enter");
    runOnQueue([this, path] {
        m_kind = 1;
        upload(path);
    });
}

void ReporterLogic::reportLogs(const std::string& path)
{
    LOG_INFO("ReporterLogic::reportLogs" << " enter");
    runOnQueue([this, path] {
        m_kind = 2;
        const std::string source = path + "/logs/log.log";
        m_uploadPath = path + "/logs/" + std::to_string(m_info.reportTime) + ".upload";
        if (!FileUtils::copyFile(source, m_uploadPath)) {
            LOG_ERROR("copy file failed, " << source);
            // Not ours to remove: a copy of that name was there before.
            m_uploadPath.clear();
            exitApp();
            return;
        }
        LOG_INFO("copy file success, " << source);
        upload(m_uploadPath);
    });
}

std::shared_ptr<CloudStorageRequest> ReporterLogic::createRequest(const std::string& path)
{
    LOG_INFO("ReporterLogic::createRequest" << " enter");
    if (!FileUtils::fileExists(path))
        return nullptr;
    auto request = std::make_shared<CloudStorageRequest>(true);
    request->kind = 2;
    request->directory = FileUtils::fileDir(path);
    request->fileName = FileUtils::fileName(path);
    std::weak_ptr<ReporterLogic> weak = weak_from_this();
    request->stateCallback = [weak](std::shared_ptr<CloudStorageRequest> request, int state) {
        if (auto self = weak.lock())
            self->uploadStateChanged(std::move(request), state);
    };
    return request;
}

void ReporterLogic::upload(const std::string& path)
{
    const std::shared_ptr<CloudStorageRequest> request = createRequest(path);
    if (!request || !m_cloud || !m_cloud->excuteRequest(request))
        uploadComplete(std::string());
}

void ReporterLogic::uploadStateChanged(std::shared_ptr<CloudStorageRequest> request, int state)
{
    runOnQueue([this, request, state] {
        if (state != CloudStorageRequest::StateEnded)
            return;
        uploadComplete(request->resultCode == CloudStorageRequest::ResultSucceeded ? request->url : std::string());
    });
}

void ReporterLogic::uploadComplete(const std::string& url)
{
    LOG_INFO("ReporterLogic::uploadComplete" << " enter");
    if (!m_uploadPath.empty() && FileUtils::fileExists(m_uploadPath))
        FileUtils::removeFile(m_uploadPath);
    if (url.empty()) {
        LOG_ERROR("upload failed");
        exitApp();
        return;
    }
    LOG_DEBUG("upload complete " << LogMask::text(LogMask::url(url)));
    if (m_kind == 1)
        reportUrl(url);
    else
        performance(url);
}

void ReporterLogic::reportUrl(const std::string& url)
{
    LOG_INFO("ReporterLogic::reportUrl" << " enter");
    Json::Value report(Json::objectValue);
    JSONUtils::put("app", m_info.app, report);
    JSONUtils::put("pin", m_info.pin, report);
    JSONUtils::put("clientType", m_info.clientType, report);
    JSONUtils::put("clientVersion", m_info.clientVersion, report);
    JSONUtils::put("os", OSUtils::osVersion(), report);
    JSONUtils::put("reason", m_info.reason, report);
    JSONUtils::put("crashLog", url, report);
    JSONUtils::put("reportTime", m_info.reportTime, report);
    post("/client/report/running", reportBody(report), false);
}

void ReporterLogic::performance(const std::string& url)
{
    Json::Value report(Json::objectValue);
    JSONUtils::put("type", "client_logs", report);
    JSONUtils::put("submit_result", "success", report);
    JSONUtils::put("detail", url, report);
    JSONUtils::put("sender", m_info.pin, report);
    JSONUtils::put("senderApp", m_info.app, report);
    JSONUtils::put("clientType", m_info.clientType, report);
    JSONUtils::put("clientVersion", m_info.clientVersion, report);
    JSONUtils::put("OS", OSUtils::osVersion(), report);
    JSONUtils::put("submit_time", m_info.reportTime, report);
    post("/client/report/performance", reportBody(report), true);
}

void ReporterLogic::post(const std::string& path, const std::string& body, bool logFailure)
{
    std::weak_ptr<ReporterLogic> weak = weak_from_this();
    HttpClient::executePost(
        m_reportHost + path, body,
        [](HttpRequest& request) { request.appendHeader("Content-Type", "application/json; charset=UTF-8"); },
        [weak, logFailure](std::shared_ptr<HttpResponse> response) {
            if (logFailure && response && response->code != HttpResponse::Ok)
                LOG_DEBUG(LogMask::text(response->text));
            if (!weak.expired())
                exitApp();
        });
}

void ReporterLogic::exitApp()
{
    LOG_INFO("ReporterLogic::exitApp" << " enter");
    // The event loop is the main thread's: the exit is carried there.
    MainQueue::asyncDispatch([] { QCoreApplication::exit(0); });
}

void ReporterLogic::runOnQueue(std::function<void()> job)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(job));
}
