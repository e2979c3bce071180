/*
 * Moves the attachments of chat messages between the local cache and cloud storage and writes the
 * outcome into the stored messages. Each transfer is a request from makeRequest whose callbacks
 * are posted to m_queue, where transferProgress and transferFinished handle them; m_progress keeps
 * the percent per message ID and has no lock, so it counts on that queue. A video goes up in two
 * steps, cover first and file second, and the cover's URL in extraStr1 tells uploadVideo which one
 * is due. Finished downloads are also reported to the download list, which copies its entry from
 * the cache.
 */
#include "vorq_business/chat/inner/AttachmentProcessor.h"

#include "vorq_business/chat/VideoCoverExtractor.h"
#include "vorq_business/chat/inner/CacheDirectory.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/IChatDelegate.h"
#include "vorq_core/chat/ILogicCallback.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/ImageUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"

#include <algorithm>

namespace chat {
namespace {

// Cloud kinds: uploads 1 picture, 2 file, 3 video; downloads 1 picture, 2 file.
const int kPictureKind = 1;
const int kFileKind = 2;
const int kVideoKind = 3;

// A video message has two transfers under one message ID, its cover picture and its file. Only the
// kind tells them apart, and the cover must not count as the progress or the end of the
// attachment.
bool isCover(const ChatMessageModel& message, int kind)
{
    return message.contentType == ContentVideo && kind == kPictureKind;
}

} // namespace

// weak_from_this yields nothing until a shared_ptr owns the object, so no transfer is started
// here, and a processor held in another way would get no callbacks. m_callback is a plain pointer
// that is not deleted here.
AttachmentProcessor::AttachmentProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<ChatNetwork> network,
                                         std::shared_ptr<ChatStorage> storage,
                                         std::shared_ptr<CloudStorageService> cloud,
                                         std::shared_ptr<CacheDirectory> folders, DelegateLink delegate,
                                         ILogicCallback* callback, std::string coverProgram)
    : m_queue(std::move(queue))
    , m_network(std::move(network))
    , m_storage(std::move(storage))
    , m_cloud(std::move(cloud))
    , m_folders(std::move(folders))
    , m_delegate(delegate)
    , m_callback(callback)
    , m_coverProgram(std::move(coverProgram))
{
}

AttachmentProcessor::~AttachmentProcessor() = default;

// Relies on the content types from ContentImage to ContentVideo being a closed range: a new type
// numbered between them would count as an attachment.
bool AttachmentProcessor::isAttachmentType(int contentType)
{
    return contentType >= ContentImage && contentType <= ContentVideo;
}

// The weak pointer goes along with the task, so the tasks can hold a plain self and do not keep
// the processor alive.
void AttachmentProcessor::runOnQueue(std::function<void()> task)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

void AttachmentProcessor::refreshChanged(const ChatMessageModel& message)
{
    if (m_callback)
        m_callback->refreshChangedMessage(message);
}

// --- Requests and progress ------------------------------------------------------------

AttachmentProcessor::Request AttachmentProcessor::makeRequest(bool upload, const ChatMessageModel& message)
{
    auto request = std::make_shared<CloudStorageRequest>(upload);
    std::weak_ptr<AttachmentProcessor> weak = weak_from_this();
    // On the cloud library's queue: only re-posted.
    request->stateCallback = [weak](std::shared_ptr<CloudStorageRequest> finished, int state) {
        if (auto self = weak.lock())
            self->runOnQueue([self = self.get(), finished, state] { self->transferFinished(finished, state); });
    };
    request->progressCallback = [weak](std::shared_ptr<CloudStorageRequest> running, int percent) {
        if (auto self = weak.lock())
            self->runOnQueue([self = self.get(), running, percent] { self->transferProgress(running, percent); });
    };
    request->requestId = message.msgID;
    // startExternalDownload overwrites this with the download ID.
    request->userData = static_cast<i64>(message.sessionNumber);
    return request;
}

// Returns the message only when there is something new to show. Reports of 0, 40, 40 and 30 yield
// the message for the first two and null after that, so the recorded percent does not go back.
AttachmentProcessor::Message AttachmentProcessor::recordProgress(const Request& request, int percent)
{
    if (!request || request->requestId.empty() || percent < 0 || !m_storage)
        return nullptr;
    Message message = m_storage->messageWithMsgID(request->requestId);
    // An upload whose message is no longer sending, or a transfer whose message was deleted, loses
    // its entry, so transferPercent answers -1 for it.
    if (!message || (request->isUpload && message->status != StatusSending)) {
        m_progress.erase(request->requestId);
        return nullptr;
    }
    if (isCover(*message, request->kind))
        return nullptr;
    auto entry = m_progress.find(request->requestId);
    if (entry == m_progress.end()) {
        m_progress[request->requestId] = percent;
        return message;
    }
    if (entry->second < percent) {
        entry->second = percent;
        return message;
    }
    return nullptr;
}

// Ends the tracking and returns the message as it is stored now. The end of a cover leaves the
// entry alone, since the file of the same video may still be in transfer under that ID.
AttachmentProcessor::Message AttachmentProcessor::clearProgress(const std::string& msgID, int kind)
{
    if (msgID.empty() || !m_storage)
        return nullptr;
    Message message = m_storage->messageWithMsgID(msgID);
    if (!message)
        return nullptr;
    if (!isCover(*message, kind))
        m_progress.erase(msgID);
    return message;
}

// -1 means that no transfer is recorded, 0 that one was started and has made no progress yet.
int AttachmentProcessor::transferPercent(const std::string& msgID) const
{
    auto entry = msgID.empty() ? m_progress.end() : m_progress.find(msgID);
    if (entry == m_progress.end())
        return -1;
    return std::max(entry->second, 0);
}

// --- Upload ---------------------------------------------------------------------------

void AttachmentProcessor::uploadAttachment(const ChatMessageModel& message)
{
    switch (message.contentType) {
    case ContentImage:
        uploadFile(message, kPictureKind);
        break;
    case ContentVoice:
    case ContentFile:
        uploadFile(message, kFileKind);
        break;
    case ContentVideo:
        uploadVideo(message);
        break;
    default:
        break;
    }
}

void AttachmentProcessor::uploadFile(const ChatMessageModel& message, int kind)
{
    if (!m_folders)
        return;
    const std::string path =
        isCover(message, kind) ? m_folders->imageFilePath(message) : m_folders->attachmentPath(message);
    startUpload(message, path, kind);
}

void AttachmentProcessor::startUpload(const ChatMessageModel& message, const std::string& path, int kind)
{
    if (!m_cloud)
        return;
    Request request = makeRequest(true, message);
    request->directory = FileUtils::fileDir(path);
    request->fileName = FileUtils::fileName(path);
    request->fileSize = static_cast<i64>(message.fileSize);
    request->kind = kind;
    request->mode = 1;
    // Recorded before the transfer starts, so transferPercent already answers 0 for a sending
    // message while the first report is awaited.
    recordProgress(request, 0);
    m_cloud->excuteRequest(request);
}

// Does one step per call. With a cover URL in extraStr1 the file goes up; otherwise the cover is
// uploaded if its picture is on disk, and if not it is extracted first and the work resumes in
// videoCoverReady.
void AttachmentProcessor::uploadVideo(const ChatMessageModel& message)
{
    if (!message.extraStr1.empty()) {
        uploadFile(message, kVideoKind);
        return;
    }
    if (m_folders && FileUtils::fileExists(m_folders->imageFilePath(message))) {
        uploadFile(message, kPictureKind);
        return;
    }
    auto extractor = std::make_shared<VideoCoverExtractor>(m_folders, m_coverProgram);
    std::weak_ptr<AttachmentProcessor> weak = weak_from_this();
    // The callback holds the extractor until it has answered.
    extractor->extractVideoCover(message, [weak, extractor](const std::string& msgID, int width, int height,
                                                            int duration) {
        if (auto self = weak.lock())
            self->runOnQueue([self = self.get(), msgID, width, height, duration] {
                self->videoCoverReady(msgID, width, height, duration);
            });
    });
}

void AttachmentProcessor::videoCoverReady(const std::string& msgID, int width, int height, int duration)
{
    Message message = m_storage ? m_storage->messageWithMsgID(msgID) : nullptr;
    if (!message || !m_folders)
        return;
    const std::string cover = m_folders->imageFilePath(*message);
    // A duration of 0 or less leaves the stored values as they were. If width or height is
    // missing, both are taken from the cover picture, provided it can be read.
    if (duration > 0) {
        message->extraVal1 = duration;
        if (width > 0 && height > 0) {
            message->extraVal2 = width;
            message->extraVal3 = height;
        } else {
            const ImageAttribute picture = ImageUtils::imageAttribute(cover);
            if (picture.imageType != 0) {
                message->extraVal2 = picture.width;
                message->extraVal3 = picture.height;
            }
        }
        m_storage->writeMessage(*message, &ChatStorage::updateMessageExtraVals);
        refreshChanged(*message);
    }
    // Without a cover picture the video file is uploaded directly, so a failed extraction does not
    // hold up the message.
    uploadFile(*message, FileUtils::fileExists(cover) ? kPictureKind : kVideoKind);
}

AttachmentProcessor::Message AttachmentProcessor::uploadSucceeded(const Request& request)
{
    // Success without a URL is treated as a failure, because there would be nothing to store in
    // the message.
    if (request->url.empty())
        return uploadFailed(request);
    Message message = clearProgress(request->requestId, request->kind);
    if (!message)
        return nullptr;
    // extraStr0 holds the URL of the attachment itself, extraStr1 that of a video's cover, which
    // moves uploadVideo on to its second step. In a picture extraStr1 is the file format instead,
    // so the URL must not go there.
    if (message->contentType == ContentVideo) {
        if (request->kind == kPictureKind)
            message->extraStr1 = request->url;
        else
            message->extraStr0 = request->url;
    } else {
        message->extraStr0 = request->url;
        if (message->contentType == ContentImage)
            m_storage->writeOrKeep([msgID = message->msgID, url = request->url](Database& store) {
                return static_cast<ChatStorage&>(store).updateImageFileUrl(msgID, url);
            });
    }
    m_storage->writeMessage(*message, &ChatStorage::updateMessageExtraStr0And1);
    if (message->status != StatusSending)
        refreshChanged(*message);
    return message;
}

// A failed cover starts the upload of the video's file and the message keeps its status, unless
// the result code is 3. With that code, or when the attachment itself failed, the message is
// marked as failed.
AttachmentProcessor::Message AttachmentProcessor::uploadFailed(const Request& request)
{
    Message message = clearProgress(request->requestId, request->kind);
    if (!message)
        return nullptr;
    // A video goes without its cover rather than not at all.
    if (request->resultCode != 3 && isCover(*message, request->kind)) {
        uploadFile(*message, kVideoKind);
        return message;
    }
    message->status = StatusFailed;
    m_storage->writeMessage(*message, &ChatStorage::updateMessageStatus);
    refreshChanged(*message);
    return message;
}

// --- Download -------------------------------------------------------------------------

AttachmentProcessor::Message AttachmentProcessor::downloadAttachment(const std::string& msgID)
{
    Message message = m_storage ? m_storage->messageWithMsgID(msgID) : nullptr;
    if (!message)
        return nullptr;
    if (message->contentType == ContentImage)
        downloadImage(*message, std::string());
    else
        downloadFile(*message, std::string());
    return message;
}

bool AttachmentProcessor::downloadFile(const ChatMessageModel& message, const std::string& savePath)
{
    switch (message.contentType) {
    case ContentImage:
        return downloadImage(message, std::string());
    case ContentVoice:
    case ContentFile:
    case ContentVideo:
        return m_folders
            && startDownload(message, message.extraStr0, m_folders->attachmentPath(message), kFileKind, savePath);
    default:
        LOG_ERROR("download attachments failed." << message.contentType);
        return false;
    }
}

// Serves pictures from extraStr0 and video covers from extraStr1; both end up at imageFilePath.
// False means that no transfer was started, which includes a picture already in the cache.
bool AttachmentProcessor::downloadImage(const ChatMessageModel& message, const std::string& savePath)
{
    if (!m_folders || (message.contentType != ContentImage && message.contentType != ContentVideo))
        return false;
    const std::string& url = message.contentType == ContentImage ? message.extraStr0 : message.extraStr1;
    const std::string target = m_folders->imageFilePath(message);
    if (url.empty() || target.empty())
        return false;
    return startDownload(message, url, target, kPictureKind, savePath);
}

bool AttachmentProcessor::startDownload(const ChatMessageModel& message, const std::string& url,
                                        const std::string& target, int kind, const std::string& savePath)
{
    if (!m_cloud || url.empty())
        return false;
    // A cached file is not loaded again. With a savePath it is copied there and the path kept in
    // extraStr4. The answer is false all the same, so a caller who needs the file must check the
    // disk, as processDownloadQueue does.
    if (FileUtils::fileExists(target)) {
        if (!savePath.empty() && FileUtils::copyFile(target, savePath) && m_storage) {
            if (Message stored = m_storage->messageWithMsgID(message.msgID)) {
                stored->extraStr4 = savePath;
                m_storage->writeMessage(*stored, &ChatStorage::updateMessageExtraStr4);
            }
        }
        return false;
    }
    Request request = makeRequest(false, message);
    request->url = url;
    request->directory = FileUtils::fileDir(target);
    request->fileName = FileUtils::fileName(target);
    request->fileSize = static_cast<i64>(message.fileSize);
    request->kind = kind;
    request->maxBytes = m_cloud->downloadLimits().chatDownload(kind);
    // Carries the user's target to downloadSucceeded, which makes the copy once the cache file is
    // there.
    request->localPath = savePath;
    recordProgress(request, 0);
    return m_cloud->excuteRequest(request);
}

AttachmentProcessor::Message AttachmentProcessor::downloadSucceeded(const Request& request)
{
    // An external entry was loaded into the user's folder itself, so only the list is told, and
    // the null result keeps messageChanged from being called.
    if (externalEntry(request)) {
        downloadListProgress(request->requestId, 1, 100);
        return nullptr;
    }
    Message message = clearProgress(request->requestId, request->kind);
    if (!message)
        return nullptr;
    // This copy must come before updateImageProperty, which may rename the picture and leave
    // nothing under request->fileName. The list is told after the renaming, since
    // downloadListProgress reads the message again and needs the new suffix to find the file.
    if (!request->localPath.empty()
        && FileUtils::copyFile(FileUtils::appendComponent(request->directory, request->fileName), request->localPath)) {
        message->extraStr4 = request->localPath;
        m_storage->writeMessage(*message, &ChatStorage::updateMessageExtraStr4);
    }
    if (message->contentType == ContentImage)
        updateImageProperty(*message);
    // A video's cover is not the video: its entry in the list waits for the file.
    if (!isCover(*message, request->kind))
        downloadListProgress(message->msgID, 1, 100);
    refreshChanged(*message);
    return message;
}

AttachmentProcessor::Message AttachmentProcessor::downloadFailed(const Request& request)
{
    if (externalEntry(request)) {
        downloadListProgress(request->requestId, -70, 0);
        return nullptr;
    }
    Message message = clearProgress(request->requestId, request->kind);
    // The loss of a cover is passed over: the video's file may still arrive, so its list entry
    // must not fail with the cover.
    if (message && !isCover(*message, request->kind)) {
        refreshChanged(*message);
        downloadListProgress(message->msgID, -70, 0);
    }
    return message;
}

void AttachmentProcessor::transferProgress(const Request& request, int percent)
{
    if (!request)
        return;
    // Only the end of a transfer completes a download.
    const int shown = std::min(percent, 99);
    // A report of 100 reaches the list as 99, because downloadListProgress takes 100 for the end
    // and would start the copy too early. The real end comes from downloadSucceeded.
    if (externalEntry(request)) {
        downloadListProgress(request->requestId, 1, shown);
        return;
    }
    Message message = recordProgress(request, percent);
    if (!message)
        return;
    refreshChanged(*message);
    if (!request->isUpload)
        downloadListProgress(message->msgID, 1, shown);
}

void AttachmentProcessor::transferFinished(const Request& request, int taskState)
{
    // Only state 3 ends a transfer here, and result code 2 alone counts as success.
    if (!request || taskState != 3)
        return;
    if (request->resultCode == 2) {
        if (request->isUpload) {
            // The message goes to sendMessage only while it is still sending; one whose status
            // changed during the upload keeps its new URL but is not sent.
            Message message = uploadSucceeded(request);
            if (message && message->status == StatusSending && m_callback)
                m_callback->sendMessage(*message);
        } else if (Message message = downloadSucceeded(request)) {
            if (m_callback)
                m_callback->messageChanged(*message);
        }
        return;
    }
    if (request->isUpload)
        uploadFailed(request);
    else
        downloadFailed(request);
    if (m_delegate)
        m_delegate->performance(request->isUpload ? "chat_upload" : "chat_download", false,
                                request->requestId + ", " + request->resultMessage);
}

void AttachmentProcessor::cancelRequest(const ChatMessageModel& message)
{
    if (m_cloud)
        m_cloud->cancelReqestWithID(message.msgID);
}

// --- Local files ----------------------------------------------------------------------

std::string AttachmentProcessor::attachmentLocalPath(const ChatMessageModel& message) const
{
    if (!m_folders || !isAttachmentType(message.contentType))
        return std::string();
    const std::string path = m_folders->attachmentPath(message);
    if (FileUtils::fileExists(path))
        return path;
    // Only a picture falls back on its thumbnail; for the other types an empty path says that the
    // attachment is not here.
    if (message.contentType == ContentImage) {
        const std::string thumbnail = m_folders->thumbnailFilePath(message);
        if (FileUtils::fileExists(thumbnail))
            return thumbnail;
    }
    return std::string();
}

void AttachmentProcessor::checkAttachment(const std::vector<ChatMessageModel>& messages, const ChatContext* chat)
{
    if (!chat || !m_folders)
        return;
    // Voice messages are handled first and over the whole list. Plain files are not fetched by
    // this check.
    for (const ChatMessageModel& message : messages)
        if (message.contentType == ContentVoice && !FileUtils::fileExists(m_folders->attachmentPath(message)))
            downloadFile(message, std::string());
    // From the newest backwards: the visible end of the chat comes first.
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        if (it->contentType == ContentImage) {
            // Either size is enough for a picture, so it is loaded only when both are missing. A
            // video's cover and file are checked independently of each other.
            if (!FileUtils::fileExists(m_folders->thumbnailFilePath(*it))
                && !FileUtils::fileExists(m_folders->imageFilePath(*it)))
                downloadImage(*it, std::string());
        } else if (it->contentType == ContentVideo) {
            if (!FileUtils::fileExists(m_folders->thumbnailFilePath(*it)))
                downloadImage(*it, std::string());
            if (!FileUtils::fileExists(m_folders->attachmentPath(*it)))
                downloadFile(*it, std::string());
        }
    }
}

// A copy the user keeps is the full attachment: a picture that is only here as its
// thumbnail is downloaded first.
AttachmentProcessor::Message AttachmentProcessor::saveAttachment(const std::string& msgID, const std::string& target)
{
    Message message = m_storage ? m_storage->messageWithMsgID(msgID) : nullptr;
    if (!message || !m_folders)
        return nullptr;
    const std::string source = m_folders->attachmentPath(*message);
    if (FileUtils::fileExists(source))
        return FileUtils::copyFile(source, target) ? message : nullptr;
    // The target travels with the request and the copy is made when the download ends. A returned
    // message therefore means copied or asked for, while null covers a missing message and a
    // failed copy.
    if (message->contentType == ContentImage)
        downloadImage(*message, target);
    else
        downloadFile(*message, target);
    return message;
}

bool AttachmentProcessor::updateImageProperty(ChatMessageModel& message)
{
    if (message.contentType != ContentImage || !m_folders || !m_storage)
        return false;
    const std::string path = m_folders->imageFilePath(message);
    const ImageAttribute picture = ImageUtils::imageAttribute(path);
    if (picture.imageType == 0) {
        LOG_ERROR("picture source not available");
        return false;
    }
    bool changed = false;
    // With "jpg" stored and "png" found, the file is moved to the path that imageFilePath gives
    // for "png". If the move fails, extraStr1 keeps "jpg", so the message still points to the
    // existing file.
    if (picture.format != message.extraStr1) {
        // The suffix names the file: it changes only with the file.
        ChatMessageModel renamed = message;
        renamed.extraStr1 = picture.format;
        const std::string target = m_folders->imageFilePath(renamed);
        if (!target.empty() && FileUtils::moveFile(path, target)) {
            message.extraStr1 = picture.format;
            changed = true;
        } else {
            LOG_WARN("picture not renamed " << LogMask::text(message.msgID) << ", " << picture.format);
        }
    }
    // One missing value is enough to replace all three, so size, width and height come from the
    // same file.
    if (message.fileSize == 0 || message.extraVal2 == 0 || message.extraVal3 == 0) {
        message.fileSize = picture.fileSize;
        message.extraVal2 = picture.width;
        message.extraVal3 = picture.height;
        changed = true;
    }
    if (changed)
        m_storage->writeMessage(message, &ChatStorage::updateImageProperty);
    return changed;
}

} // namespace chat
