/*
 * Records what request callbacks report and gives the cloud tests a fixture with a local server, a
 * temporary folder and a configured service. A test builds a request with download() or upload()
 * and hands it to run(), which attaches the shared Record before the service sees the request. The
 * test then waits on the Record or on the server's request log and checks both. Callbacks and the
 * test may be on different threads, so Record takes its mutex for each access to the two
 * containers.
 */
#include "CloudTestSupport.h"

#include "vorq_cloud/CloudStorageConfig.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_network/HttpClient.h"

#include <QDir>
#include <QFile>
#include <QUrlQuery>

namespace cloudtest {

// The callbacks hold the record weakly, so a request that outlives the test's record neither keeps
// it alive nor writes to it; a late callback finds the lock empty and returns. Attaching replaces
// both callbacks of the request, so it has to happen before the request is handed to the service.
void Record::attach(const std::shared_ptr<Record>& record, const std::shared_ptr<CloudStorageRequest>& request)
{
    std::weak_ptr<Record> weak = record;
    request->stateCallback = [weak](std::shared_ptr<CloudStorageRequest> r, int state) {
        auto self = weak.lock();
        if (!self || !r)
            return;
        std::lock_guard<std::mutex> lock(self->m_mutex);
        // The fields are copied at the moment of the callback because the request is shared and
        // can change afterwards, for instance its URL on a retry.
        self->m_ends.push_back(End{r->requestId, state, r->resultCode, r->resultMessage, r->url, r->fileSize});
    };
    request->progressCallback = [weak](std::shared_ptr<CloudStorageRequest> r, int percent) {
        auto self = weak.lock();
        if (!self || !r)
            return;
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_progress[r->requestId].push_back(percent);
    };
}

std::vector<Record::End> Record::ends() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ends;
}

std::size_t Record::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ends.size();
}

// Each check calls count(), which takes and releases the mutex, so callbacks can add ends between
// checks. The test is "at least n": a surplus end goes unnoticed here and needs a later look at
// count().
bool Record::waitFor(std::size_t n, int timeoutMs) const
{
    return testsupport::pumpUntil([&] { return count() >= n; }, timeoutMs);
}

Record::End Record::endOf(const std::string& id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Searched from the newest end backwards, because one id can end several times when it is
    // reused.
    for (auto it = m_ends.rbegin(); it != m_ends.rend(); ++it) {
        if (it->id == id)
            return *it;
    }
    return End();
}

int Record::countOf(const std::string& id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const End& e : m_ends)
        n += e.id == id ? 1 : 0;
    return n;
}

std::vector<int> Record::progressOf(const std::string& id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_progress.find(id);
    return it == m_progress.end() ? std::vector<int>() : it->second;
}

// The path is compared whole and without the query: a request for /file/download?name=d1 is found
// under "/file/download".
std::vector<devserver::HttpExchange> requestsTo(const devserver::DevServer& server, const std::string& path)
{
    std::vector<devserver::HttpExchange> out;
    for (const auto& r : server.httpRequests()) {
        if (r.path == path)
            out.push_back(r);
    }
    return out;
}

bool waitForRequests(const devserver::DevServer& server, const std::string& path, std::size_t n, int timeoutMs)
{
    return testsupport::pumpUntil([&] { return requestsTo(server, path).size() >= n; }, timeoutMs);
}

std::vector<std::string> downloadedNames(const devserver::DevServer& server)
{
    std::vector<std::string> names;
    for (const auto& r : requestsTo(server, "/file/download")) {
        auto it = r.form.find("name");
        // A download without a name still adds an empty string, so the size of the list equals the
        // number of download requests.
        names.push_back(it == r.form.end() ? std::string() : it->second);
    }
    return names;
}

// The order matters: makeService() needs the running server for its base address and m_userFolder
// for the user, and the folder needs a valid temporary directory.
void CloudTest::SetUp()
{
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(dir.isValid());
    HttpClient::curlGlobalInit();
    m_userFolder = folder("user");
    service = makeService(false, true, true);
}

void CloudTest::TearDown()
{
    // The service is null when an assertion in SetUp() stopped it early or when the test itself
    // released it.
    if (service)
        service->cancelAllReqest();
    // Released here rather than by the destructor, since members of a derived fixture, such as a
    // second server, are destroyed before the members of this class.
    service.reset();
}

// The new service is only returned, not stored in the fixture, so TearDown() cancels nothing on a
// service that a test makes for itself.
std::shared_ptr<CloudStorageService> CloudTest::makeService(bool waitForConfig, bool withUser, bool withAid)
{
    auto s = std::make_shared<CloudStorageService>(waitForConfig);
    CloudStorageConfig files;
    files.useFileService(server.httpBase());
    s->changeFileService(files);
    if (withUser)
        s->changeUser("app-1", "pin-1", m_userFolder);
    if (withAid)
        s->changeAid("aid-1");
    return s;
}

// Asking twice for the same name gives the same folder, because mkpath accepts one that exists.
std::string CloudTest::folder(const std::string& name)
{
    const QString path = dir.path() + "/" + QString::fromStdString(name);
    QDir().mkpath(path);
    return path.toStdString();
}

std::string CloudTest::cacheFolder() const
{
    return m_userFolder + "/cloud_storage_caches";
}

// The folder must exist already, as QFile creates no directories. An existing file is truncated,
// and the content is flushed when f is destroyed, before the caller goes on.
std::string CloudTest::writeFile(const std::string& folder, const std::string& name, const std::string& content)
{
    const std::string path = folder + "/" + name;
    QFile f(QString::fromStdString(path));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content.data(), static_cast<qint64>(content.size()));
    return path;
}

// Name and query are appended without escaping: "d1" with "&stallMs=60000" ends in
// "?name=d1&stallMs=60000".
std::string CloudTest::downloadUrl(const std::string& name, const std::string& query) const
{
    return server.httpBase() + "/file/download?name=" + name + query;
}

std::shared_ptr<CloudStorageRequest> CloudTest::download(const std::string& id, const std::string& url,
                                                         const std::string& directory, const std::string& fileName,
                                                         int kind)
{
    auto r = std::make_shared<CloudStorageRequest>(false);
    r->requestId = id;
    r->kind = kind;
    r->url = url;
    r->directory = directory;
    r->fileName = fileName;
    return r;
}

std::shared_ptr<CloudStorageRequest> CloudTest::upload(const std::string& id, int kind, const std::string& directory,
                                                       const std::string& fileName)
{
    auto r = std::make_shared<CloudStorageRequest>(true);
    r->requestId = id;
    r->kind = kind;
    r->directory = directory;
    r->fileName = fileName;
    return r;
}

void CloudTest::run(const std::shared_ptr<CloudStorageRequest>& request)
{
    // Attached first so that a request ending at once is still recorded. Requests that the service
    // should refuse can't go through here, because the next line expects acceptance.
    Record::attach(record, request);
    EXPECT_TRUE(service->excuteRequest(request));
}

// An empty folder gives an empty vector, since "." and ".." are filtered out; this lets tests
// prove that nothing was left behind.
std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> out;
    const QDir d(QString::fromStdString(folder));
    for (const QString& name : d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        out.push_back(name.toStdString());
    return out;
}

} // namespace cloudtest
