#pragma once

#include <functional>
#include <memory>
#include <string>

class CloudStorageRequest;
class CloudStorageService;
class SerialQueue;
struct HttpResponse;

// Keeps one web package of the workbench current over two runs: a run installs the
// archive an earlier run downloaded; a run with none fetches the package description
// and, for a newer package, downloads its archive for the next run. All work runs on the
// "resUpdate" queue.
class UpdateLogic : public std::enable_shared_from_this<UpdateLogic>
{
public:
    struct Package; // one web package: its description, archive and folder

    UpdateLogic();
    ~UpdateLogic();

    // False for a type that has no package ("redpacket" and anything unknown).
    bool setUpdateInfo(const std::string& type, const std::string& resVersion, const std::string& resAppVersion,
                       bool force);
    // Installs a pending archive; false when there is none or it was not installed.
    bool installUpdate();
    void requestFileInfo();

    // Negative, 0 or positive; false for a version that is not dotted digits.
    static bool compareAppVersions(const std::string& current, const std::string& limit, int& result);

private:
    void parseFileInfo(std::shared_ptr<HttpResponse> response);
    bool allowedUrl(const std::string& url) const;
    void downloadFile(const std::string& url, const std::string& sha256, const std::string& md5);
    void downloadStateChanged(std::shared_ptr<CloudStorageRequest> request, int state);
    bool unzipJsFile();
    static void exitApp();
    void runOnQueue(std::function<void()> job);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<CloudStorageService> m_cloud;
    const Package* m_package = nullptr;
    std::string m_resVersion;
    std::string m_resourcesPath;
    std::string m_resAppVersion;
    bool m_force = false;
    std::string m_staticHost;
    // The digest the awaited archive must match.
    std::string m_sha256;
    std::string m_md5;
};
