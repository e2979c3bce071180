/*
 * Joins a file-service base address with fixed paths to get the upload endpoints. The constructor
 * goes through useFileService, so the defaults and a later override are built by the same code.
 * preImageUploadUrl is set in the constructor alone and keeps its value when useFileService names
 * another service.
 */
#include "vorq_cloud/CloudStorageConfig.h"

namespace {

const char* const kFileService = "https://file.zorvan.com";
const char* const kPreFileService = "http://pre-file.zorvan.com";
const char* const kImagePath = "/file/uploadImg.action";
const char* const kSignaturePath = "/file/uploadBySignature.action";
const char* const kVideoSignaturePath = "/file/getUploadVideoSignature.action";

} // namespace

CloudStorageConfig::CloudStorageConfig()
    : preImageUploadUrl(std::string(kPreFileService) + "/file/uploadImgp.action")
    , staticFileHost("static-im.zorvan.com")
    , imageHost("img.zorvan.com")
{
    useFileService(kFileService);
}

CloudStorageConfig::CloudStorageConfig(const CloudStorageConfig& other) = default;
CloudStorageConfig::CloudStorageConfig(CloudStorageConfig&& other) noexcept = default;
CloudStorageConfig& CloudStorageConfig::operator=(const CloudStorageConfig& other) = default;
CloudStorageConfig& CloudStorageConfig::operator=(CloudStorageConfig&& other) noexcept = default;
CloudStorageConfig::~CloudStorageConfig() = default;

bool CloudStorageConfig::isValid() const
{
    return !aid.empty() && !appId.empty() && !pin.empty();
}

std::string CloudStorageConfig::defaultFileService()
{
    return kFileService;
}

void CloudStorageConfig::useFileService(const std::string& baseUrl)
{
    if (baseUrl.empty())
        return;
    const std::string base = baseUrl.back() == '/' ? baseUrl.substr(0, baseUrl.size() - 1) : baseUrl;
    imageUploadUrl = base + kImagePath;
    signatureUploadUrl = base + kSignaturePath;
    videoSignatureUrl = base + kVideoSignaturePath;
}
