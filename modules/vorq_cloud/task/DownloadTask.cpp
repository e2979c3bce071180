/*
 * Fetches one URL into a hidden temporary file and moves it to its target once complete.
 * startWithConfig checks the request and picks the paths, and startDownload hands the transfer to
 * HttpClient. The outcome is turned into a result code and posted back for
 * processDownloadCompletion, which moves or deletes the file and ends the task. A failed image
 * download may ask for another attempt, for which startWithConfig runs again on the same task.
 */
#include "vorq_cloud/task/DownloadTask.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_cloud/CloudStorageConfig.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_base/LogMask.h"

namespace cloud {
namespace {

// Hidden, so that folder clean-ups that skip hidden files leave it alone.
std::string partName()
{
    return "." + TextUtils::UUID_String() + ".part";
}

} // namespace

DownloadTask::~DownloadTask() = default;

bool DownloadTask::startWithConfig(CloudStorageConfig* config)
{
    if (!config || !m_request || !m_queue)
        return false;
    m_config = config;
    if (m_type != 3 && m_type != 4) {
        failTask("download task type error", false);
        LOG_ERROR("download task type error, type:" << m_type);
        return false;
    }
    if (m_request->url.empty() || !TextUtils::isHttpUrl(m_request->url)) {
        failTask("download url invaild", false);
        LOG_ERROR("download url invaild");
        return false;
    }
    if (m_request->directory.empty() || m_request->fileName.empty()) {
        failTask("the download cache path is empty", false);
        LOG_ERROR("download cache path invaild:" << LogMask::text(m_request->directory, 260)
                                                 << " file name:" << LogMask::text(m_request->fileName));
        return false;
    }
    m_targetPath = FileUtils::pathInside(m_request->directory, m_request->fileName);
    if (m_targetPath.empty()) {
        failTask("the download file name invaild", false);
        LOG_ERROR("download file name invaild:" << LogMask::text(m_request->fileName));
        return false;
    }
    if (!FileUtils::directoryExists(m_request->directory)) {
        failTask("the download cache path not exists", false);
        LOG_ERROR("the download cache path not exists, " << LogMask::text(m_request->directory, 260));
        return false;
    }
    // Each attempt writes a file of its own: two downloads of one name never share it.
    const std::string folder = FileUtils::directoryExists(m_cacheDirectory) ? m_cacheDirectory : m_request->directory;
    m_tempFilePath = FileUtils::appendComponent(folder, partName());
    // Set before startDownload, which may itself fail the task; set afterwards, it would mark an
    // ended task as running.
    m_state = TaskRunning;
    startDownload();
    return true;
}

void DownloadTask::startDownload()
{
    const Guard g = guard();
    auto done = [g](std::shared_ptr<HttpResponse> response) {
        // -100 covers what has no code of its own, such as no response at all (status 0) or a
        // failure with status 500, and is the only code that can lead to a retry. The result is
        // looked at before the status, so a cancel or an overrun wins over the HTTP status. A
        // plain failure with status 404 gives code -2 and the message "404".
        int code = -100;
        const int result = response ? response->result() : HttpResponse::InvalidRequest;
        const int status = response ? response->status : 0;
        if (result == HttpResponse::Ok)
            code = 2;
        else if (result == HttpResponse::Cancelled)
            code = 3;
        else if (result == HttpResponse::TooLarge)
            code = -5;
        else if (status == 400)
            code = -4;
        else if (status == 403)
            code = -3;
        else if (status == 404)
            code = -2;
        if (result != HttpResponse::Ok)
            LOG_ERROR("download response code:" << status << " desc:" << LogMask::text((response ? response->body() : std::string())));
        const std::string message = code == 2 ? std::string() : std::to_string(status);
        // Only copied values go into the job; the task is reached through the guard, not through a
        // captured this.
        g.post([code, message](ITask& task) {
            static_cast<DownloadTask&>(task).processDownloadCompletion(code, message);
        });
    };
    m_networkRequestId =
        HttpClient::downloadFile(m_request->url, m_tempFilePath, progressHandler(), done, m_request->maxBytes);
    if (m_networkRequestId.empty()) {
        LOG_ERROR("download request not started");
        failTask("download request invaild", false);
    }
}

void DownloadTask::processDownloadCompletion(int code, const std::string& message)
{
    LOG_INFO("cloud::DownloadTask::processDownloadCompletion" << " enter");
    // A task can be ended before its result arrives, as quit does; a late result must not end it
    // twice.
    if (hasEnded())
        return;
    m_networkRequestId.clear();
    bool retry = false;
    if (code == 2) {
        if (!moveDownloadFile()) {
            code = -1;
            FileUtils::removeFile(m_tempFilePath);
        }
    } else {
        const std::string host = m_config ? m_config->staticFileHost : std::string();
        // Only an image whose URL names staticFileHost is tried again, and not after a 400, 403 or
        // 404. Putting imageHost into the request's URL is also what limits this to one retry: if
        // the second attempt gives -100 too, the old host is no longer found and the failure is
        // final. That holds as long as imageHost does not contain staticFileHost.
        if (m_type == 3 && code == -100 && m_request && !host.empty()
            && m_request->url.find(host) != std::string::npos) {
            const std::string before = m_request->url;
            TextUtils::replaceAll(m_request->url, host, m_config->imageHost);
            LOG_WARN("retry download image " << -100 << "," << LogMask::text(LogMask::url(before)));
            retry = true;
        }
        // The next start picks a new temporary name and would not overwrite this file, so it is
        // deleted even when a retry follows.
        FileUtils::removeFile(m_tempFilePath);
    }
    finishTask(TaskFinished, code, message, retry);
}

bool DownloadTask::moveDownloadFile()
{
    // An empty file counts as a failed download; the caller turns the false into code -1.
    if (FileUtils::fileSize(m_tempFilePath) == 0) {
        LOG_ERROR("download file size error");
        return false;
    }
    const std::string& target = m_targetPath;
    // A move across file systems copies; it copies to a hidden name beside the target
    // first, so that the target appears only by the final rename.
    std::string staged = m_tempFilePath;
    bool moved = true;
    // With the temporary file in the cache folder there are two moves: first to a ".part" name in
    // the target's folder, then to the target. If it already lies in the target's folder, the
    // single move below is enough.
    if (FileUtils::fileDir(m_tempFilePath) != FileUtils::fileDir(target)) {
        staged = FileUtils::appendComponent(m_request->directory, partName());
        moved = FileUtils::moveFile(m_tempFilePath, staged);
    }
    // Never over an existing file.
    moved = moved && FileUtils::moveFile(staged, target);
    if (!moved) {
        LOG_ERROR("failed to move temp file to cache path "
                  << "\n " << LogMask::text(target, 260));
        // The caller deletes only m_tempFilePath, so the staged file has to go here.
        if (staged != m_tempFilePath)
            FileUtils::removeFile(staged);
    }
    return moved;
}

void DownloadTask::cancel()
{
    if (hasEnded())
        return;
    if (m_request)
        m_request->resultCode = 3;
    // A running transfer is only asked to stop. It ends when HttpClient reports the outcome and
    // processDownloadCompletion runs; until then it keeps its place among the running downloads.
    if (!m_networkRequestId.empty()) {
        HttpClient::cancelRequest(m_networkRequestId);
        return;
    }
    LOG_INFO(" cancel the waiting task");
    // No transfer is under way, so no completion would come to end the task.
    finishTask(TaskFinished, 3, std::string(), false);
}

} // namespace cloud
