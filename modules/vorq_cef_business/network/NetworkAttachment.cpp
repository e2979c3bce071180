#include "NetworkProcess.h"

#include "inner/BridgeRequests.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/VORQCore.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/UiUtils.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QUrl>

namespace vorq {

namespace bridge {

AttachmentUi& attachmentUi()
{
    static AttachmentUi ui{
        [](const QString& suggested) {
            return QFileDialog::getSaveFileName(nullptr, QStringLiteral("另存为"), suggested);
        },
        [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }};
    return ui;
}

bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isExecutable())
        return true;
    static const QStringList suffixes = {"desktop", "sh", "bash", "zsh", "csh", "run", "bin", "appimage", "py",
                                         "pl", "rb", "jar", "exe", "bat", "cmd", "com", "msi", "so", "deb", "rpm"};
    if (suffixes.contains(info.suffix().toLower()))
        return true;
    static const QStringList kinds = {"application/x-executable", "application/x-sharedlib",
                                      "application/x-shellscript", "application/x-desktop",
                                      "application/x-ms-dos-executable", "application/x-pie-executable"};
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent);
    for (const QString& kind : kinds) {
        if (type.inherits(kind))
            return true;
    }
    return false;
}

bool isUnderFolder(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !file.isEmpty() && !root.isEmpty() && file.startsWith(root + QLatin1Char('/'));
}

bool isWorkbenchFile(const QString& path, const CoreConfig& config)
{
    return isUnderFolder(path, QString::fromStdString(config.dataRoot)) || isUnderFolder(path, cacheRoot(config));
}

} // namespace bridge

namespace {

struct Attachment
{
    QString path;
    QString name;
    std::string error;
    bool temporary = false; // downloaded here, removed once acted on
};

void replyAttachment(const bridge::Request& request, int code, const QString& path, const std::string& errMsg)
{
    Json::Value reply(Json::objectValue);
    reply["reqId"] = request.reqId;
    reply["code"] = code;
    reply["msgType"] = request.msgType;
    if (!errMsg.empty())
        reply["errMsg"] = errMsg;
    reply["body"] = Json::Value(Json::objectValue);
    if (!path.isEmpty())
        reply["body"]["path"] = path.toStdString();
    NetworkProcess::invokeJsReply(reply, request.target);
}

// The file acted on, then its temporary copy removed.
void act(const bridge::Request& request, const Attachment& attachment)
{
    if (!attachment.error.empty()) {
        replyAttachment(request, -1, QString(), attachment.error);
        return;
    }
    const QString& path = attachment.path;
    struct Cleanup
    {
        const Attachment& attachment;
        bool keep = false;
        ~Cleanup()
        {
            if (attachment.temporary && !keep)
                QFile::remove(attachment.path);
        }
    } cleanup{attachment};

    if (request.msgType == "local.attachment.copy_image") {
        // Read by the shared reader off the main thread; a download goes once read.
        cleanup.keep = true;
        const bool temporary = attachment.temporary;
        UiUtils::copyImage(
            path,
            [path, temporary](QMimeData& data) {
                if (!temporary)
                    data.setUrls({QUrl::fromLocalFile(path)});
            },
            [request, path, temporary](bool copied) {
                if (temporary) {
                    QFile::remove(path);
                    AvatarImageCache::shareCache()->forgetPicture(path);
                }
                replyAttachment(request, copied ? 1 : -1, copied ? path : QString(),
                                copied ? std::string() : std::string("invalid image data"));
            });
        return;
    }
    if (request.msgType == "local.attachment.open") {
        if (bridge::isExecutableFile(path)) {
            LOG_ERROR("attachment open refused: a program or script");
            replyAttachment(request, -1, QString(), "open attachment refused");
            return;
        }
        // The viewer reads the file after this returns.
        cleanup.keep = true;
        const bool opened = bridge::attachmentUi().openFile(path);
        replyAttachment(request, opened ? 1 : -1, opened ? path : QString(),
                        opened ? std::string() : std::string("open attachment failed"));
        return;
    }
    const QString suggested = attachment.name.isEmpty() ? QFileInfo(path).fileName() : attachment.name;
    const QString chosen = bridge::attachmentUi().chooseSaveFile(QDir::home().filePath(suggested));
    if (chosen.isEmpty()) {
        replyAttachment(request, 1, QString(), std::string());
        return;
    }
    if (QFileInfo(chosen).absoluteFilePath() == QFileInfo(path).absoluteFilePath()) {
        replyAttachment(request, 1, chosen, std::string());
        return;
    }
    QFile::remove(chosen);
    const bool copied = QFile::copy(path, chosen);
    replyAttachment(request, copied ? 1 : -1, copied ? chosen : QString(),
                    copied ? std::string() : std::string("save attachment failed"));
}

// Downloads come from the file service only.
bool isFileServiceUrl(const QUrl& url, const CoreConfig& config)
{
    const QUrl service(QString::fromStdString(config.fileServiceUrl));
    return service.isValid() && !service.host().isEmpty()
           && url.host(QUrl::FullyDecoded).compare(service.host(QUrl::FullyDecoded), Qt::CaseInsensitive) == 0
           && url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80)
                  == service.port(service.scheme().toLower() == QLatin1String("https") ? 443 : 80);
}

} // namespace

void NetworkProcess::handleLocalAttachment(const Request& request)
{
    const Json::Value& body = request.body;
    const QString localUrl = QString::fromStdString(JSONUtils::optString("localUrl", body));
    const QUrl local(localUrl, QUrl::TolerantMode);
    const QString path = local.isLocalFile() ? local.toLocalFile() : localUrl;
    QString name = QFileInfo(QString::fromStdString(JSONUtils::optString("name", body))).fileName();
    const CoreConfig config = VORQCore::shareInstance()->getCoreConfig();

    if (!path.isEmpty() && QFileInfo::exists(path)) {
        // Only the workbench's own files: its data and its cache.
        if (!bridge::isWorkbenchFile(path, config)) {
            LOG_ERROR("attachment refused: a local file outside the data and cache folders");
            act(request, {QString(), QString(), "attachment source unavailable"});
            return;
        }
        const QFileInfo info(path);
        if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty() && !info.suffix().isEmpty())
            name += QLatin1Char('.') + info.suffix();
        if (name.isEmpty())
            name = info.fileName();
        act(request, {path, name, std::string()});
        return;
    }

    const std::string remote = JSONUtils::optString("url", body);
    const QUrl url(QString::fromStdString(remote), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (remote.empty() || !url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || !isFileServiceUrl(url, config)) {
        act(request, {QString(), QString(), "attachment source unavailable"});
        return;
    }
    const QString urlName = QFileInfo(url.path(QUrl::FullyDecoded)).fileName();
    if (name.isEmpty())
        name = urlName;
    QString suffix = QFileInfo(name).suffix();
    if (suffix.isEmpty()) {
        suffix = QFileInfo(urlName).suffix();
        if (!suffix.isEmpty())
            name += QLatin1Char('.') + suffix;
    }
    if (name.isEmpty())
        name = QString::fromStdString(TextUtils::UUID_String());
    // The suffix of the temporary name stays a plain suffix, whatever the page sent.
    if (!FileUtils::isPathComponent(suffix.toStdString()))
        suffix.clear();
    const QString temporary = QDir(FileUtils::appTempPath())
                                  .filePath(QString::fromStdString(TextUtils::UUID_String())
                                            + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
    const Request copy = request;
    HttpClient::downloadFile(remote, temporary.toStdString(), nullptr,
                             [copy, temporary, name](std::shared_ptr<HttpResponse> response) {
                                 MainQueue::asyncDispatch([copy, temporary, name, response] {
                                     if (response && response->code == 0 && QFileInfo::exists(temporary)) {
                                         act(copy, {temporary, name, std::string(), true});
                                         return;
                                     }
                                     QFile::remove(temporary);
                                     act(copy, {QString(), QString(), "attachment download failed"});
                                 });
                             });
}

} // namespace vorq
