// The phrase images: downloaded into the user's cache when a loaded type lacks them,
// uploaded to the file service before a phrase that names a picked image is sent,
// and copied into the cache once the server took such a phrase.
#include "QRProcessor.h"
#include "vorq_waiter/inner/WaiterTool.h"

#include "QRHttp.h"
#include "WaiterNetwork.h"
#include "WaiterStorage.h"
#include "WaiterTool.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/ImageUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"

namespace waiter {

namespace {

const int kNotUploaded = -101;
// Phrase images are pictures for a chat: larger files are refused before an upload
// and cut off in a download.
const u64 kMaxImageBytes = 10ull << 20;

std::string downloadId(const QRPhrase& phrase)
{
    return std::to_string(phrase.qrType) + "-" + std::to_string(phrase.groupID) + "-"
        + std::to_string(phrase.phraseID);
}

bool uploadable(const std::string& path)
{
    const ImageAttribute image = ImageUtils::imageAttribute(path);
    return image.imageType != 0 && image.fileSize <= kMaxImageBytes;
}

} // namespace

void QRProcessor::findCachedImages(std::vector<QRPhrase>& phrases, bool downloadMissing)
{
    for (QRPhrase& phrase : phrases) {
        const std::string path = qrImagePath(phrase.url);
        if (path.empty())
            continue;
        if (FileUtils::fileExists(path)) {
            phrase.localName = path;
            continue;
        }
        const ImageDownloads& downloads = m_downloads[phrase.qrType];
        const std::string requestId = downloadId(phrase);
        if (downloadMissing && !downloads.failed.count(requestId))
            downloadImage(phrase, path);
        phrase.imageState = downloads.running.count(requestId) ? QRImageDownloading : QRImageFailed;
    }
}

void QRProcessor::downloadImage(const QRPhrase& phrase, const std::string& path)
{
    const std::string requestId = downloadId(phrase);
    ImageDownloads& downloads = m_downloads[phrase.qrType];
    // A reload while the image is on its way asks for it no second time.
    if (!m_cloudStorage || !downloads.running.insert(requestId).second)
        return;
    downloads.failed.erase(requestId);
    auto request = CloudStorageRequest::download(requestId, CloudStorageRequest::KindImage, phrase.url, path);
    request->userData = phrase.qrType;
    request->maxBytes = kMaxImageBytes;
    std::weak_ptr<QRProcessor> weak = weak_from_this();
    request->stateCallback = [weak](std::shared_ptr<CloudStorageRequest> ended, int state) {
        // On the cloud storage's queue: nothing here but the hand-over.
        auto self = weak.lock();
        if (!self || !ended || state != CloudStorageRequest::StateEnded)
            return;
        QRProcessor* processor = self.get();
        tool::runOnQueue(processor->m_queue, weak, [processor, ended] { processor->downloadEnded(*ended); });
    };
    if (!m_cloudStorage->excuteRequest(request))
        downloads.running.erase(requestId);
}

void QRProcessor::downloadEnded(const CloudStorageRequest& request)
{
    const int qrType = int(request.userData);
    ImageDownloads& downloads = m_downloads[qrType];
    downloads.running.erase(request.requestId);
    // A failure is reported too: its phrase no longer reads as on its way.
    downloads.changed = true;
    if (request.resultCode != CloudStorageRequest::ResultSucceeded) {
        downloads.failed.insert(request.requestId);
        LOG_ERROR("download qr image failed " << WaiterNetwork::loggedText(request.url));
    }
    // One report once the type's downloads are all in, and at most one a delay while
    // they go on, in place of one per image.
    if (downloads.running.empty())
        return reloadAfterDownloads(qrType);
    if (downloads.timerId || !m_queue)
        return;
    std::weak_ptr<QRProcessor> weak = weak_from_this();
    downloads.timerId = m_queue->startTimer(m_imageReloadDelayMs, [weak, qrType](u64) {
        if (auto self = weak.lock())
            self->reloadAfterDownloads(qrType);
    });
}

void QRProcessor::reloadAfterDownloads(int qrType)
{
    ImageDownloads& downloads = m_downloads[qrType];
    if (downloads.timerId && m_queue)
        m_queue->stopTimer(downloads.timerId);
    downloads.timerId = 0;
    if (!downloads.changed)
        return;
    downloads.changed = false;
    refreshQRList(qrType);
}

void QRProcessor::setImageReloadDelay(u64 milliseconds)
{
    m_imageReloadDelayMs = milliseconds;
}

void QRProcessor::downloadPhraseImage(int qrType, u64 groupID, u64 phraseID)
{
    std::shared_ptr<QRPhrase> phrase = m_storage ? m_storage->phraseWithID(qrType, groupID, phraseID) : nullptr;
    if (!phrase) {
        LOG_WARN("phrase not exists " << qrType << ", " << groupID << ", " << phraseID);
        return;
    }
    const std::string path = qrImagePath(phrase->url);
    if (path.empty())
        return;
    if (FileUtils::fileExists(path)) {
        LOG_WARN("image exists " << LogMask::text(path, 260));
        return;
    }
    downloadImage(*phrase, path);
}

void QRProcessor::uploadPhraseImage(const std::shared_ptr<QRPhraseEditParam>& edit)
{
    const std::string& picked = edit->phrase.localName;
    // A team phrase publishes its picture: only one the editor put into the phrase-image
    // folder goes, never another file its caller names.
    if (!FileUtils::isBelowFolder(m_imageFolder, picked)) {
        LOG_ERROR("quick reply phrase image not uploaded: not in the quick reply folder");
        return uploadComplete(edit, std::string());
    }
    if (!m_cloudStorage || !uploadable(picked)) {
        LOG_ERROR("quick reply phrase image not uploaded: no file service, or not an image of at most "
                  << kMaxImageBytes << " bytes");
        return uploadComplete(edit, std::string());
    }
    auto request = std::make_shared<CloudStorageRequest>(true);
    request->requestId = TextUtils::UUID_String();
    request->kind = CloudStorageRequest::KindImage;
    request->directory = FileUtils::fileDir(picked);
    request->fileName = FileUtils::fileName(picked);
    std::weak_ptr<QRProcessor> weak = weak_from_this();
    request->stateCallback = [weak, edit](std::shared_ptr<CloudStorageRequest> ended, int state) {
        auto self = weak.lock();
        if (!self || !ended || state != CloudStorageRequest::StateEnded)
            return;
        QRProcessor* processor = self.get();
        const std::string url = ended->resultCode == CloudStorageRequest::ResultSucceeded ? ended->url : std::string();
        tool::runOnQueue(processor->m_queue, weak, [processor, edit, url] { processor->uploadComplete(edit, url); });
    };
    if (!m_cloudStorage->excuteRequest(request))
        uploadComplete(edit, std::string());
}

void QRProcessor::uploadComplete(const std::shared_ptr<QRPhraseEditParam>& edit, const std::string& url)
{
    if (!url.empty()) {
        edit->phrase.url = url;
        return submitQRPhrase(edit);
    }
    LOG_ERROR("upload image failed");
    respond(edit->callback, m_http->isAuthenticated() ? kNotUploaded : kNotConnected, std::string());
}

void QRProcessor::copyQRImage(const std::string& localFile, const std::string& url)
{
    if (url.empty() || localFile.empty() || !FileUtils::fileExists(localFile))
        return;
    const std::string cached = qrImagePath(url);
    if (cached.empty())
        return;
    if (FileUtils::fileExists(cached)) {
        LOG_DEBUG("image exists " << LogMask::text(cached));
        return;
    }
    if (!FileUtils::copyFile(localFile, cached))
        LOG_WARN("copy file failed " << LogMask::text(localFile, 260) << ", " << LogMask::text(cached));
}

} // namespace waiter
