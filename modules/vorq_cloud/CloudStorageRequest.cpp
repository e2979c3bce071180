#include "vorq_cloud/CloudStorageRequest.h"

CloudStorageRequest::CloudStorageRequest(bool upload) : isUpload(upload) {}

CloudStorageRequest::CloudStorageRequest(const CloudStorageRequest& other) = default;
CloudStorageRequest::CloudStorageRequest(CloudStorageRequest&& other) noexcept = default;
CloudStorageRequest& CloudStorageRequest::operator=(const CloudStorageRequest& other) = default;
CloudStorageRequest& CloudStorageRequest::operator=(CloudStorageRequest&& other) noexcept = default;
CloudStorageRequest::~CloudStorageRequest() = default;
