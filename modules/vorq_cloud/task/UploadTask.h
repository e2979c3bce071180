#pragma once

#include "vorq_cloud/task/ITask.h"

#include <map>
#include <vector>

struct HttpPartData;
struct HttpResponse;

namespace cloud {

// Image (1), file (2) and video (5) uploads over three roads: one multipart post (the
// image road); a file signature, then a PUT of the whole file; a video signature, then
// the file as one multipart part. On success the stored file's URL lands in the
// request's url.
class VORQ_CLOUD_EXPORT UploadTask : public ITask
{
public:
    using ITask::ITask;
    ~UploadTask() override;

    bool startWithConfig(CloudStorageConfig* config) override;
    // Ends the task at once; the stopped transfer's answer is ignored.
    void cancel() override;

    const std::string& filePath() const { return m_filePath; }

    void processSignatureRespose(std::shared_ptr<HttpResponse> response);
    void processVideoSignatureRespose(std::shared_ptr<HttpResponse> response);
    void processUploadCompletion(const std::string& url, int code, const std::string& message, bool retry);

private:
    using Form = std::map<std::string, std::string>;

    std::string uploadToFileTALLO(const std::string& url);
    bool uploadFileParts(std::vector<HttpPartData>& parts);
    bool requestFileSignature();
    bool requestVideoSignature();
    bool sendSignatureRequest(const std::string& url, const Form& fields, bool video);
    void processSignature(const std::shared_ptr<HttpResponse>& response, bool video);
    Form signatureParams() const;
    Form videoSignatureParams() const;
    void uploadToQuarn(const std::string& uploadUrl, const std::string& resultUrl);
    void uploadVideoToVOD(const std::string& uploadUrl, const std::string& resultUrl);
    bool uploadVideoParts(std::vector<HttpPartData>& parts);
    // The completion of the two signed roads, which hold the resulting URL.
    std::function<void(std::shared_ptr<HttpResponse>)> wholeFileCompletion(const std::string& resultUrl);

    std::string m_signatureRequestId;
    std::string m_filePath;
};

} // namespace cloud
