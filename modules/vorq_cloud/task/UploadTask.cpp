#include "vorq_cloud/task/UploadTask.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_cloud/CloudStorageConfig.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/HttpPartData.h"
#include "vorq_network/HttpRequest.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_base/LogMask.h"

namespace cloud {

UploadTask::~UploadTask() = default;

bool UploadTask::startWithConfig(CloudStorageConfig* config)
{
    if (!config || !m_request || !m_queue)
        return false;
    m_config = config;
    if (m_type != 1 && m_type != 2 && m_type != 5) {
        failTask("upload task type error", false);
        LOG_ERROR("upload task type error, type:" << m_type);
        return false;
    }
    if (m_request->directory.empty() || m_request->fileName.empty()) {
        failTask("upload file dir invaild", false);
        LOG_ERROR("upload file path invaild:" << LogMask::text(m_request->directory, 260)
                                              << " file name:" << LogMask::text(m_request->fileName));
        return false;
    }
    m_filePath = FileUtils::pathInside(m_request->directory, m_request->fileName);
    if (m_filePath.empty()) {
        failTask("upload file dir invaild", false);
        LOG_ERROR("upload file name invaild:" << LogMask::text(m_request->fileName));
        return false;
    }
    const u64 size = FileUtils::fileSize(m_filePath);
    if (size == 0) {
        failTask("upload file not exists", false);
        LOG_ERROR("upload file not exists, " << LogMask::text(m_filePath, 260));
        return false;
    }
    m_request->fileSize = static_cast<i64>(size);
    m_state = TaskRunning;
    bool imageRoad = m_type == 1;
    if (!imageRoad && m_config->uploadMode == 1) {
        if (m_type == 2)
            requestFileSignature();
        else
            requestVideoSignature();
    } else {
        imageRoad = true;
    }
    if (imageRoad) {
        m_networkRequestId = uploadToFileTALLO(m_type == 1 ? m_config->imageUploadUrl : m_config->signatureUploadUrl);
        if (m_networkRequestId.empty())
            failTask("upload request invaild", false);
    }
    return true;
}

std::string UploadTask::uploadToFileTALLO(const std::string& url)
{
    if (url.empty()) {
        LOG_ERROR(" upload url is empty");
        return std::string();
    }
    std::vector<HttpPartData> parts;
    if (!uploadFileParts(parts))
        return std::string();
    const Guard g = guard();
    auto done = [g](std::shared_ptr<HttpResponse> response) {
        const int result = response->result();
        std::string url;
        std::string message;
        int code = -100;
        if (result == HttpResponse::Ok) {
            Json::Value json;
            if (!JSONUtils::parseJSON(response->body(), json)) {
                message = "parse response failed";
                LOG_ERROR("parse response failed" << "\n" << LogMask::text(response->body()));
            } else {
                const int serverCode = JSONUtils::optInt("code", json, 0);
                if (serverCode != 0) {
                    message = JSONUtils::optString("msg", json);
                    LOG_ERROR("upload file error: " << serverCode << "msg: " << LogMask::text(message));
                } else {
                    url = JSONUtils::optString("path", json);
                    if (!url.empty())
                        code = 2;
                    else
                        message = "path is empty";
                }
            }
        } else if (result == HttpResponse::Cancelled) {
            code = 3;
        } else {
            message = response->body();
        }
        if (code != 2)
            LOG_ERROR("upload failed, code:" << response->status << "\n" << LogMask::text(response->body()));
        g.post([url, code, message](ITask& task) {
            static_cast<UploadTask&>(task).processUploadCompletion(url, code, message, false);
        });
    };
    return HttpClient::uploadMultipartData(url, parts, progressHandler(), done);
}

bool UploadTask::uploadFileParts(std::vector<HttpPartData>& parts)
{
    if (!m_config || !m_config->isValid()) {
        LOG_ERROR("upload parts is empty");
        return false;
    }
    parts.push_back(HttpPartData::makePart("appId", m_config->appId, false));
    parts.push_back(HttpPartData::makePart("pin", m_config->pin, false));
    parts.push_back(HttpPartData::makePart("aid", m_config->aid, false));
    parts.push_back(HttpPartData::makePart("clientType", "pc", false));
    parts.push_back(HttpPartData::makePart("upload", m_filePath, true));
    return true;
}

UploadTask::Form UploadTask::signatureParams() const
{
    if (!m_config || !m_config->isValid())
        return Form();
    return Form{{"appId", m_config->appId}, {"aid", m_config->aid}, {"pin", m_config->pin}, {"clientType", "pc"}};
}

UploadTask::Form UploadTask::videoSignatureParams() const
{
    Form fields = signatureParams();
    if (fields.empty())
        return fields;
    fields["fileName"] = m_request->fileName;
    fields["fileSize"] = TextUtils::toString(m_request->fileSize);
    fields["type"] = "3";
    return fields;
}

bool UploadTask::requestFileSignature()
{
    Form fields = signatureParams();
    if (fields.empty()) {
        failTask("request file signature param invaild", false);
        return false;
    }
    const std::string extension =
        !m_request->fileType.empty() ? m_request->fileType : FileUtils::fileExtension(m_request->fileName);
    fields["key"] = extension.empty() ? TextUtils::UUID_String() : TextUtils::UUID_String() + "." + extension;
    return sendSignatureRequest(m_config->signatureUploadUrl, fields, false);
}

bool UploadTask::requestVideoSignature()
{
    const Form fields = videoSignatureParams();
    if (fields.empty()) {
        failTask("request video signature param invaild", false);
        return false;
    }
    return sendSignatureRequest(m_config->videoSignatureUrl, fields, true);
}

bool UploadTask::sendSignatureRequest(const std::string& url, const Form& fields, bool video)
{
    if (!m_signatureRequestId.empty()) {
        HttpClient::cancelRequest(m_signatureRequestId);
        m_signatureRequestId.clear();
    }
    auto prepare = [](HttpRequest& request) {
        request.appendHeader("Content-Type", "application/x-www-form-urlencoded;charset=utf-8");
    };
    const Guard g = guard();
    auto done = [g, video](std::shared_ptr<HttpResponse> response) {
        g.post([response, video](ITask& task) { static_cast<UploadTask&>(task).processSignature(response, video); });
    };
    m_signatureRequestId = HttpClient::executePost(url, fields, prepare, done);
    if (m_signatureRequestId.empty()) {
        LOG_ERROR("signature request not started");
        failTask("upload request invaild", false);
        return false;
    }
    return true;
}

void UploadTask::processSignatureRespose(std::shared_ptr<HttpResponse> response)
{
    processSignature(response, false);
}

void UploadTask::processVideoSignatureRespose(std::shared_ptr<HttpResponse> response)
{
    processSignature(response, true);
}

void UploadTask::processSignature(const std::shared_ptr<HttpResponse>& response, bool video)
{
    if (hasEnded() || !response)
        return;
    m_signatureRequestId.clear();
    int code = -100;
    std::string message;
    std::string uploadUrl;
    std::string resultUrl;
    if (response->result() == HttpResponse::Ok) {
        Json::Value json;
        if (!JSONUtils::parseJSON(response->body(), json)) {
            message = "parse signature response failed";
        } else {
            const int serverCode = video ? 1 : JSONUtils::optInt("code", json, 0);
            if (serverCode == 1) {
                uploadUrl = JSONUtils::optString(video ? "uploadUrl" : "uploadPath", json);
                resultUrl = completeUrl(JSONUtils::optString(video ? "payUrl" : "path", json));
                // The file goes only where a web address says.
                if (!uploadUrl.empty() && !resultUrl.empty() && TextUtils::isHttpUrl(uploadUrl))
                    code = 2;
                else
                    message = "signature response data invaild";
            } else {
                message = JSONUtils::optString("desc", json);
                if (message.empty())
                    message = "request signature," + std::to_string(serverCode);
            }
        }
    } else {
        code = response->result() == HttpResponse::Cancelled ? 3 : -100;
        message = "request signature failed, " + std::to_string(response->status);
    }
    if (code != 2) {
        LOG_ERROR("request signature failed, code:" << response->status << "\n" << LogMask::text(response->body()));
        finishTask(TaskFinished, code, message, false);
        return;
    }
    if (video)
        uploadVideoToVOD(uploadUrl, resultUrl);
    else
        uploadToQuarn(uploadUrl, resultUrl);
}

void UploadTask::uploadToQuarn(const std::string& uploadUrl, const std::string& resultUrl)
{
    m_networkRequestId = HttpClient::uploadFile(uploadUrl, m_filePath, progressHandler(), wholeFileCompletion(resultUrl));
    if (m_networkRequestId.empty())
        failTask("upload request invaild", false);
}

void UploadTask::uploadVideoToVOD(const std::string& uploadUrl, const std::string& resultUrl)
{
    std::vector<HttpPartData> parts;
    if (!uploadVideoParts(parts)) {
        failTask("upload parts is empty", false);
        return;
    }
    m_signatureRequestId =
        HttpClient::uploadMultipartData(uploadUrl, parts, progressHandler(), wholeFileCompletion(resultUrl));
    if (m_signatureRequestId.empty())
        failTask("upload request invaild", false);
}

bool UploadTask::uploadVideoParts(std::vector<HttpPartData>& parts)
{
    if (!m_config || !m_config->isValid()) {
        LOG_ERROR("upload parts is empty");
        return false;
    }
    HttpPartData part = HttpPartData::makePart(m_request->fileName, m_filePath, true);
    part.contentType = "video/mp4";
    parts.push_back(part);
    return true;
}

std::function<void(std::shared_ptr<HttpResponse>)> UploadTask::wholeFileCompletion(const std::string& resultUrl)
{
    const Guard g = guard();
    return [g, resultUrl](std::shared_ptr<HttpResponse> response) {
        const int result = response->result();
        int code = -100;
        std::string url;
        std::string message;
        if (result == HttpResponse::Ok) {
            code = 2;
            url = resultUrl;
        } else if (result == HttpResponse::Cancelled) {
            code = 3;
            message = "upload cancel";
        } else {
            message = response->body().empty() ? "upload failed, " + std::to_string(response->status) : response->body();
        }
        if (result != HttpResponse::Ok)
            LOG_ERROR("upload failed, code:" << response->status << " desc:" << LogMask::text(response->body()));
        g.post([url, code, message](ITask& task) {
            static_cast<UploadTask&>(task).processUploadCompletion(url, code, message, false);
        });
    };
}

void UploadTask::processUploadCompletion(const std::string& url, int code, const std::string& message, bool retry)
{
    LOG_INFO("cloud::UploadTask::processUploadCompletion" << " enter");
    if (hasEnded())
        return;
    m_networkRequestId.clear();
    if (!m_request)
        return;
    m_request->url = url.empty() ? std::string() : completeUrl(url);
    finishTask(TaskFinished, code, message, retry);
}

void UploadTask::cancel()
{
    if (hasEnded())
        return;
    if (!m_signatureRequestId.empty()) {
        HttpClient::cancelRequest(m_signatureRequestId);
        LOG_INFO("cancel signature request");
    } else if (!m_networkRequestId.empty()) {
        HttpClient::cancelRequest(m_networkRequestId);
        LOG_INFO("cancel upload request");
    } else {
        LOG_INFO("cancel the waiting task");
    }
    finishTask(TaskFinished, 3, std::string(), false);
}

} // namespace cloud
