#include "vorq_res_update/UpdateLogic.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/PackageFolder.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TesterSettings.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_base/LogMask.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QUrl>

struct UpdateLogic::Package
{
    const char* type;
    const char* name; // in the log lines
    const char* description;
    const char* archive;
    const char* folder;
};

namespace {

const UpdateLogic::Package kPackages[] = {
    {"bkchat", "bkchat", "/web-ee-app/static/worktable.json", "TALLOChatHtmlUpdate.zip", "chatHtml"},
    {"reception", "reception", "/web-ee-app/static/worktable_reception.json", "TALLOReceptionHtmlUpdate.zip",
     "receptionHtml"},
};

const UpdateLogic::Package* packageOf(const std::string& type)
{
    for (const UpdateLogic::Package& package : kPackages)
        if (type == package.type)
            return &package;
    return nullptr;
}

const char* const kStaticHost = "https://static.zorvan.com";
// Far more than a web package; a download past it fails.
constexpr u64 kMaxArchiveBytes = 128ull << 20;
constexpr u64 kMaxDigestBytes = 1024;

// The page the workbench opens: a package without it is no package.
bool hasIndex(const std::string& folder)
{
    return FileUtils::isFile(FileUtils::appendComponent(folder, "index.html"));
}

bool isLoopback(const QString& host)
{
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

// The digest an archive was downloaded against, kept beside it for the run that installs
// it: "sha256:<hex>" or "md5:<hex>".
std::string digestPath(const std::string& archive)
{
    return archive + ".digest";
}

bool writeDigest(const std::string& archive, const std::string& sha256, const std::string& md5)
{
    QFile file(QString::fromStdString(digestPath(archive)));
    const std::string text = sha256.empty() ? "md5:" + md5 : "sha256:" + sha256;
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
}

PackageFolder::Digest readDigest(const std::string& archive)
{
    PackageFolder::Digest digest;
    const std::string path = digestPath(archive);
    if (!FileUtils::isFile(path) || FileUtils::fileSize(path) > kMaxDigestBytes)
        return digest;
    const std::string text = FileUtils::readFileText(path);
    if (text.rfind("sha256:", 0) == 0)
        digest.sha256 = text.substr(7);
    else if (text.rfind("md5:", 0) == 0)
        digest.md5 = text.substr(4);
    return digest;
}

void removeArchive(const std::string& archive)
{
    FileUtils::removeFile(archive);
    FileUtils::removeFile(digestPath(archive));
}

} // namespace

UpdateLogic::UpdateLogic()
    : m_queue(std::make_shared<SerialQueue>("resUpdate"))
    , m_cloud(std::make_shared<CloudStorageService>(false))
    , m_staticHost(TesterSettings::testUrl("staticResourceUrl", kStaticHost))
{
}

UpdateLogic::~UpdateLogic() = default;

bool UpdateLogic::setUpdateInfo(const std::string& type, const std::string& resVersion,
                                const std::string& resAppVersion, bool force)
{
    if (!m_cloud)
        return false;
    m_package = packageOf(type);
    m_resVersion = resVersion;
    m_resAppVersion = resAppVersion;
    m_force = force;
    m_resourcesPath = vorq::UiUtils::getResourcesPath().toStdString();
    return m_package != nullptr;
}

bool UpdateLogic::installUpdate()
{
    if (!m_package)
        return false;
    const std::string jsfile = m_resourcesPath + "/jsfile";
    const std::string folder = jsfile + "/" + m_package->folder;
    // An earlier run that ended between its renames.
    if (!PackageFolder::restore(folder, folder + "_bak", hasIndex))
        LOG_ERROR("remove folder failed! " << folder << "_bak");
    if (!FileUtils::fileExists(jsfile + "/" + m_package->archive))
        return false;
    return unzipJsFile();
}

bool UpdateLogic::unzipJsFile()
{
    const std::string jsfile = m_resourcesPath + "/jsfile";
    const std::string archive = jsfile + "/" + m_package->archive;
    const std::string folder = jsfile + "/" + m_package->folder;
    if (!PackageFolder::verify(archive, readDigest(archive))) {
        LOG_ERROR("archive refused, it does not match its checksum " << archive);
        removeArchive(archive);
        return false;
    }
    if (!FileUtils::directoryExists(folder)) {
        LOG_ERROR("rename folder failed! " << folder);
        return false;
    }
    const std::string staging = PackageFolder::unpack(archive, jsfile, hasIndex);
    if (staging.empty()) {
        LOG_ERROR("unzip file failed " << archive);
        return false;
    }
    if (!PackageFolder::swap(staging, folder, folder + "_bak", hasIndex)) {
        LOG_ERROR("unzip file failed " << archive);
        return false;
    }
    LOG_INFO("unzip file success " << archive);
    removeArchive(archive);
    return true;
}

void UpdateLogic::requestFileInfo()
{
    if (!m_package) {
        exitApp();
        return;
    }
    LOG_INFO("request " << m_package->name << " file info begin");
    if (!allowedUrl(m_staticHost)) {
        LOG_ERROR("static content host refused " << m_staticHost);
        exitApp();
        return;
    }
    const std::string url =
        m_staticHost + m_package->description + "?t=" + std::to_string(TimeCorrector::currentTimestamp());
    std::weak_ptr<UpdateLogic> weak = weak_from_this();
    HttpClient::executeGet(url, [weak](std::shared_ptr<HttpResponse> response) {
        auto self = weak.lock();
        if (!self) {
            exitApp();
            return;
        }
        self->runOnQueue([self, response] { self->parseFileInfo(response); });
    });
}

bool UpdateLogic::compareAppVersions(const std::string& current, const std::string& limit, int& result)
{
    if (!TextUtils::isDottedVersion(current) || !TextUtils::isDottedVersion(limit)) {
        LOG_ERROR("strVersion is error! " << current << " " << LogMask::text(limit));
        return false;
    }
    result = TextUtils::compareVersions(current, limit);
    return true;
}

void UpdateLogic::parseFileInfo(std::shared_ptr<HttpResponse> response)
{
    const std::string name = m_package->name;
    if (!response) {
        exitApp();
        return;
    }
    if (response->code != HttpResponse::Ok) {
        LOG_ERROR("query " << name << " file info failed, " << LogMask::text(response->text));
        exitApp();
        return;
    }
    Json::Value info;
    if (!JSONUtils::parseJSON(response->text, info) || !info.isObject()) {
        LOG_ERROR("query " << name << " file parse failed" << LogMask::text(response->text));
        exitApp();
        return;
    }
    const std::string serverVersion = JSONUtils::optString("version", info);
    const std::string appVer = JSONUtils::optString("appVer", info);
    const std::string url = JSONUtils::optString("url", info);
    const std::string sha256 = TextUtils::tolower(JSONUtils::optString("sha256", info));
    const std::string md5 = TextUtils::tolower(JSONUtils::optString("md5", info));
    // Without a checksum the archive could not be checked before it is installed.
    if (serverVersion.empty() || appVer.empty() || url.empty() || (sha256.empty() && md5.empty())) {
        LOG_ERROR("RequestFileInfo failed");
        exitApp();
        return;
    }
    int order = 0;
    if (!compareAppVersions(m_resAppVersion, appVer, order)) {
        exitApp();
        return;
    }
    LOG_INFO("current tallo workbench version: " << m_resAppVersion);
    LOG_INFO("current limit workbench version: " << LogMask::text(appVer));
    if (order < 0) {
        LOG_ERROR(name << " version is too old to exit");
        exitApp();
        return;
    }
    LOG_INFO(name << " version : severVersion: " << LogMask::text(serverVersion) << ", localVersion: " << m_resVersion);
    if (m_resVersion.size() <= 10 || serverVersion.size() <= 10) {
        LOG_ERROR(name << " version is wrong: length is not correcte");
        exitApp();
        return;
    }
    if (!(m_resVersion < serverVersion) && !m_force) {
        LOG_ERROR(name << " version is too new to exit");
        exitApp();
        return;
    }
    if (!allowedUrl(url)) {
        LOG_ERROR(name << " package address refused " << LogMask::text(LogMask::url(url)));
        exitApp();
        return;
    }
    LOG_INFO(name << " version need to download " << m_package->archive);
    downloadFile(url, sha256, md5);
}

// Code the workbench runs comes only from the static content host, over https (plain
// http only on this machine's loopback, for a stand-in).
bool UpdateLogic::allowedUrl(const std::string& url) const
{
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    const QUrl allowed(QString::fromStdString(m_staticHost), QUrl::StrictMode);
    if (!address.isValid() || !allowed.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && isLoopback(address.host())))
        return false;
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return scheme == allowed.scheme().toLower() && address.host().compare(allowed.host(), Qt::CaseInsensitive) == 0
           && address.port(defaultPort) == allowed.port(defaultPort) && address.userInfo().isEmpty();
}

void UpdateLogic::downloadFile(const std::string& url, const std::string& sha256, const std::string& md5)
{
    LOG_INFO("UpdateLogic::downloadFile" << " enter");
    const std::string archive = m_resourcesPath + "/jsfile/" + m_package->archive;
    // The archive left by an earlier run is replaced.
    removeArchive(archive);
    m_sha256 = sha256;
    m_md5 = md5;
    auto request = CloudStorageRequest::download(TextUtils::UUID_String(), 2, url, archive);
    request->maxBytes = kMaxArchiveBytes;
    std::weak_ptr<UpdateLogic> weak = weak_from_this();
    request->stateCallback = [weak](std::shared_ptr<CloudStorageRequest> request, int state) {
        if (auto self = weak.lock())
            self->runOnQueue([self, request, state] { self->downloadStateChanged(request, state); });
    };
    if (!m_cloud || !m_cloud->excuteRequest(request))
        exitApp();
}

void UpdateLogic::downloadStateChanged(std::shared_ptr<CloudStorageRequest> request, int state)
{
    if (state != CloudStorageRequest::StateEnded)
        return;
    const std::string archive = m_resourcesPath + "/jsfile/" + m_package->archive;
    if (request->resultCode != CloudStorageRequest::ResultSucceeded) {
        LOG_INFO("download failed");
        removeArchive(archive);
    } else if (!PackageFolder::verify(archive, {m_sha256, m_md5, 0}) || !writeDigest(archive, m_sha256, m_md5)) {
        LOG_ERROR("download refused, the archive does not match its checksum");
        removeArchive(archive);
    } else {
        LOG_INFO("download success");
    }
    exitApp();
}

void UpdateLogic::exitApp()
{
    LOG_INFO("UpdateLogic::exitApp" << " enter");
    // The event loop is the main thread's: the exit is carried there.
    MainQueue::asyncDispatch([] { QCoreApplication::exit(0); });
}

void UpdateLogic::runOnQueue(std::function<void()> job)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(job));
}
