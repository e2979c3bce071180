/*
 * Builds transfer requests; a download takes its folder and file name from one target path and
 * keeps the class defaults for the fields not passed in.
 */
#include "vorq_cloud/CloudStorageRequest.h"

#include "vorq_base/FileUtils.h"

CloudStorageRequest::CloudStorageRequest(bool upload) : isUpload(upload) {}

CloudStorageRequest::CloudStorageRequest(const CloudStorageRequest& other) = default;
CloudStorageRequest::CloudStorageRequest(CloudStorageRequest&& other) noexcept = default;
CloudStorageRequest& CloudStorageRequest::operator=(const CloudStorageRequest& other) = default;
CloudStorageRequest& CloudStorageRequest::operator=(CloudStorageRequest&& other) noexcept = default;
CloudStorageRequest::~CloudStorageRequest() = default;

std::shared_ptr<CloudStorageRequest> CloudStorageRequest::download(const std::string& requestId, int kind,
                                                                   const std::string& url, const std::string& path)
{
    // maxBytes stays 0, which means no limit, and both callbacks stay empty: a caller that needs
    // them sets them before handing the request over.
    auto request = std::make_shared<CloudStorageRequest>(false);
    request->requestId = requestId;
    request->kind = kind;
    request->url = url;
    request->directory = FileUtils::fileDir(path);
    request->fileName = FileUtils::fileName(path);
    return request;
}
