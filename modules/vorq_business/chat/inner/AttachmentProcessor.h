#pragma once

#include "vorq_business/chat/inner/DelegateLink.h"

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CloudStorageRequest;
class CloudStorageService;
class SerialQueue;

namespace chat {

class CacheDirectory;
class ChatContext;
class ChatNetwork;
class ChatStorage;
class ILogicCallback;
struct AttachmentDownloadModel;
struct ChatMessageModel;
struct DownloadAttachmentObserver;

// Moves attachments between the chat cache folders and the file service, and keeps the
// user's download list (one transfer of the list at a time). Every operation runs on
// the chat logic's "chat logic" queue; transfer callbacks are posted back to it.
class VORQ_CORE_EXPORT AttachmentProcessor : public std::enable_shared_from_this<AttachmentProcessor>
{
public:
    using Message = std::shared_ptr<ChatMessageModel>;
    using Request = std::shared_ptr<CloudStorageRequest>;
    using Downloads = std::vector<AttachmentDownloadModel>;

    // coverProgram: the video-cover extractor, the one beside the executable when empty.
    AttachmentProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<ChatNetwork> network,
                        std::shared_ptr<ChatStorage> storage, std::shared_ptr<CloudStorageService> cloud,
                        std::shared_ptr<CacheDirectory> folders, DelegateLink delegate, ILogicCallback* callback,
                        std::string coverProgram = std::string());
    ~AttachmentProcessor();
    AttachmentProcessor(const AttachmentProcessor&) = delete;
    AttachmentProcessor& operator=(const AttachmentProcessor&) = delete;

    // --- Transfers ------------------------------------------------------------------

    static bool isAttachmentType(int contentType);
    // Starts the upload the message still needs; the message goes on through
    // ILogicCallback::sendMessage once it has its url.
    void uploadAttachment(const ChatMessageModel& message);
    Message downloadAttachment(const std::string& msgID);
    // True when a transfer was queued. savePath: where to copy the file once it is here.
    bool downloadFile(const ChatMessageModel& message, const std::string& savePath);
    bool downloadImage(const ChatMessageModel& message, const std::string& savePath);
    // Copies the full attachment to the target, downloading it first when missing.
    Message saveAttachment(const std::string& msgID, const std::string& target);
    // The cached file, else (pictures) the thumbnail, else empty.
    std::string attachmentLocalPath(const ChatMessageModel& message) const;
    // The tracked upload or download of the message: 0 to 100, or -1 when none is tracked.
    int transferPercent(const std::string& msgID) const;
    void checkAttachment(const std::vector<ChatMessageModel>& messages, const ChatContext* chat);
    void cancelRequest(const ChatMessageModel& message);
    bool updateImageProperty(ChatMessageModel& message);
    void runOnQueue(std::function<void()> task);

    // Transfer reports, on the queue.
    void transferProgress(const Request& request, int percent);
    void transferFinished(const Request& request, int taskState);

    // --- Download list --------------------------------------------------------------

    void downloadAttachments(Downloads entries);
    void cancelDownloadAttachments(const std::vector<u64>& downloadIDs);
    void retryDownloadAttachments(const std::vector<u64>& downloadIDs);
    // An empty list deletes every entry.
    void delDownloadAttachments(const std::vector<u64>& downloadIDs);
    void resetDownloadStates();
    void addDownloadObserver(u64 downloadID, int knownState);
    void setDownloadListObserver(std::shared_ptr<DownloadAttachmentObserver> sink);
    // A transfer's report for the entry at the head of the list's queue.
    void downloadListProgress(const std::string& msgID, int state, int progress);

    // The entry's file in its folder ("<pin><yyyyMMddhhmmss>(<id>).<suffix>"), empty when
    // the name would leave the folder.
    static std::string downloadTargetPath(const AttachmentDownloadModel& entry);
    static std::string downloadFileName(const std::string& pin, const std::string& dateText, u64 downloadID);

private:
    struct Pending
    {
        u64 downloadID = 0;
        std::string msgID;
    };

    void uploadFile(const ChatMessageModel& message, int kind);
    void startUpload(const ChatMessageModel& message, const std::string& path, int kind);
    void uploadVideo(const ChatMessageModel& message);
    void videoCoverReady(const std::string& msgID, int width, int height, int duration);
    bool startDownload(const ChatMessageModel& message, const std::string& url, const std::string& target, int kind,
                       const std::string& savePath);
    Request makeRequest(bool upload, const ChatMessageModel& message);
    Message recordProgress(const Request& request, int percent);
    Message clearProgress(const std::string& msgID, int kind);
    Message uploadSucceeded(const Request& request);
    Message uploadFailed(const Request& request);
    Message downloadSucceeded(const Request& request);
    Message downloadFailed(const Request& request);
    // The stored entry of a download made for the list without a message, else empty.
    std::shared_ptr<AttachmentDownloadModel> externalEntry(const Request& request) const;
    void refreshChanged(const ChatMessageModel& message);

    void enqueueDownload(const AttachmentDownloadModel& entry);
    void processDownloadQueue();
    void copyDownloadToTarget(const ChatMessageModel& message, AttachmentDownloadModel& entry);
    void fillDownloadThumb(AttachmentDownloadModel& entry) const;
    bool startExternalDownload(const AttachmentDownloadModel& entry);
    // In order with the other writes of chat.db.
    void storeDownloadStates(const Downloads& rows);
    void notifyDownloadList();
    void notifyChanged(const Downloads& changed);
    bool takeFromQueue(u64 downloadID);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<ChatNetwork> m_network;
    std::shared_ptr<ChatStorage> m_storage;
    std::shared_ptr<CloudStorageService> m_cloud;
    std::shared_ptr<CacheDirectory> m_folders;
    DelegateLink m_delegate;
    ILogicCallback* m_callback;
    const std::string m_coverProgram;
    std::map<std::string, int> m_progress;
    std::shared_ptr<DownloadAttachmentObserver> m_sink;
    std::vector<Pending> m_pending;
};

} // namespace chat
