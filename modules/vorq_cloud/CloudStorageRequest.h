#pragma once

#include "vorq_base/Types.h"
#include "vorq_cloud_export.h"

#include <functional>
#include <memory>
#include <string>

// One upload or download for CloudStorageService. The caller fills the fields, sets the
// callbacks and leaves the fields alone once it has handed the request over; both
// callbacks run on the service's "cloud storage" queue and must not block it.
class VORQ_CLOUD_EXPORT CloudStorageRequest
{
public:
    using Callback = std::function<void(std::shared_ptr<CloudStorageRequest>, int)>;

    explicit CloudStorageRequest(bool isUpload);
    CloudStorageRequest(const CloudStorageRequest& other);
    CloudStorageRequest(CloudStorageRequest&& other) noexcept;
    CloudStorageRequest& operator=(const CloudStorageRequest& other);
    CloudStorageRequest& operator=(CloudStorageRequest&& other) noexcept;
    ~CloudStorageRequest();

    // A download of the kind at the URL into the path (its folder and file name).
    static std::shared_ptr<CloudStorageRequest> download(const std::string& requestId, int kind,
                                                         const std::string& url, const std::string& path);

    static constexpr int KindImage = 1;
    static constexpr int ResultSucceeded = 2;
    // The state told to stateCallback once the transfer has ended.
    static constexpr int StateEnded = 3;

    i64 userData = 0;          // the caller's, never read
    std::string requestId;     // cancels find requests by it, byte for byte
    int kind = 0;              // 1 image, 2 file, 3 video (uploads only); 0 is refused
    bool isUpload;
    int mode = 0;
    std::string url;           // download: what to fetch; upload: the stored file's URL
    std::string extra;         // the caller's, never read
    std::string directory;     // download: the receiving folder; upload: the file's folder
    std::string fileName;      // one path component
    std::string fileType;      // upload extension; empty: the one of fileName
    i64 fileSize = 0;          // set by uploads when they start
    u64 maxBytes = 0;          // download: fails (-5) past this many bytes; 0 for no limit
    std::string localPath;     // the caller's, never read
    std::string source;        // the caller's, never read
    int resultCode = 1;        // 1 while queued or running, then 2 success, 3 cancelled, < 0 failure
    std::string resultMessage;
    // Once, when the transfer has ended for good, with state 3.
    Callback stateCallback;
    // Whole percentages from 1 to 99, each at least one point above the last.
    Callback progressCallback;
};
