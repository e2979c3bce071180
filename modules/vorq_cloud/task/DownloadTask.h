#pragma once

#include "vorq_cloud/task/ITask.h"

namespace cloud {

// Image (3) and file (4) downloads: fetched into a temporary file of the task's own,
// then moved under the request's directory and fileName, so the file appears whole or
// not at all.
class VORQ_CLOUD_EXPORT DownloadTask : public ITask
{
public:
    using ITask::ITask;
    ~DownloadTask() override;

    bool startWithConfig(CloudStorageConfig* config) override;
    // A running download ends when its stopped transfer reports back.
    void cancel() override;

    const std::string& tempFilePath() const { return m_tempFilePath; }

    void processDownloadCompletion(int code, const std::string& message);

private:
    void startDownload();
    bool moveDownloadFile();

    std::string m_tempFilePath;
    std::string m_targetPath;
};

} // namespace cloud
