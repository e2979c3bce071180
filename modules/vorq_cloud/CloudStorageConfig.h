#pragma once

#include "vorq_cloud_export.h"

#include <string>

// For whom uploads are made, the user's folder, and the file-service settings. The
// scheduler holds one and reads and writes it on its queue only.
class VORQ_CLOUD_EXPORT CloudStorageConfig
{
public:
    CloudStorageConfig();
    CloudStorageConfig(const CloudStorageConfig& other);
    CloudStorageConfig(CloudStorageConfig&& other) noexcept;
    CloudStorageConfig& operator=(const CloudStorageConfig& other);
    CloudStorageConfig& operator=(CloudStorageConfig&& other) noexcept;
    ~CloudStorageConfig();

    // appId, aid and pin all set.
    bool isValid() const;
    // Points the image, signature and video-signature endpoints at another file service
    // ("scheme://host[:port]"); an empty base changes nothing.
    void useFileService(const std::string& baseUrl);
    // "scheme://host" of the file service a configuration uses unless told another.
    static std::string defaultFileService();

    std::string appId;
    std::string aid;
    std::string pin;
    int waitForConfig = 1;       // non-zero: uploads wait until isValid
    std::string userDirectory;   // the download cache folder is made under it
    std::string imageUploadUrl;
    std::string preImageUploadUrl;
    int uploadMode = 1;          // files and videos: 1 signature first, else the image road
    std::string signatureUploadUrl;
    std::string videoSignatureUrl;
    // An image download failing on the static-file host is retried once on the image host.
    std::string staticFileHost;
    std::string imageHost;
};
