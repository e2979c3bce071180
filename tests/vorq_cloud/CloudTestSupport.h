#pragma once

#include "common/Pictures.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/Types.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CloudStorageRequest;
class CloudStorageService;

namespace cloudtest {

// What the callbacks of requests saw: filled on the "cloud storage" queue, read by the test.
class Record
{
public:
    struct End
    {
        std::string id;
        int state = 0;
        int code = 0;
        std::string message;
        std::string url;
        i64 fileSize = 0;
    };

    static void attach(const std::shared_ptr<Record>& record, const std::shared_ptr<CloudStorageRequest>& request);

    std::vector<End> ends() const;
    std::size_t count() const;
    // Generous: CI machines are loaded.
    bool waitFor(std::size_t n, int timeoutMs = 20000) const;
    // The last end of the id; code 0 when it has none.
    End endOf(const std::string& id) const;
    int countOf(const std::string& id) const;
    std::vector<int> progressOf(const std::string& id) const;

private:
    mutable std::mutex m_mutex;
    std::vector<End> m_ends;
    std::map<std::string, std::vector<int>> m_progress;
};

// Requests the stand-in received at the path, in order.
std::vector<devserver::HttpExchange> requestsTo(const devserver::DevServer& server, const std::string& path);
bool waitForRequests(const devserver::DevServer& server, const std::string& path, std::size_t n,
                     int timeoutMs = 20000);
// The "name" query parameters of the downloads the stand-in received, in order.
std::vector<std::string> downloadedNames(const devserver::DevServer& server);

// A service against the stand-in, for app-1/pin-1/aid-1 with a user folder in a
// temporary folder.
class CloudTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string folder(const std::string& name); // made under the temporary folder
    std::string userFolder() const { return m_userFolder; }
    std::string cacheFolder() const;
    std::string writeFile(const std::string& folder, const std::string& name, const std::string& content);
    // GET /file/download of a file stored on the server; query adds "&..." options.
    std::string downloadUrl(const std::string& name, const std::string& query = std::string()) const;
    std::shared_ptr<CloudStorageRequest> download(const std::string& id, const std::string& url,
                                                  const std::string& directory, const std::string& fileName,
                                                  int kind = 2);
    std::shared_ptr<CloudStorageRequest> upload(const std::string& id, int kind, const std::string& directory,
                                                const std::string& fileName);
    // Hands the request to the service and tracks its callbacks.
    void run(const std::shared_ptr<CloudStorageRequest>& request);
    std::shared_ptr<CloudStorageService> makeService(bool waitForConfig, bool withUser, bool withAid);

    devserver::DevServer server;
    QTemporaryDir dir;
    std::shared_ptr<Record> record = std::make_shared<Record>();
    std::shared_ptr<CloudStorageService> service;

private:
    std::string m_userFolder;
};

// Every entry of the folder, hidden ones included.
std::vector<std::string> entriesOf(const std::string& folder);
using testsupport::pngBytes;

} // namespace cloudtest
