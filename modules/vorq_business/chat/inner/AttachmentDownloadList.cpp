/*
 * Runs the user's attachment download list, one transfer at a time. m_pending is a queue in memory
 * whose head is the entry in transfer, while the rows and their states live in ChatStorage.
 * processDownloadQueue starts the head; downloadListProgress, fed by the transfer callbacks, ends
 * it and starts the next. An entry with a stored message is fetched into the cache and then copied
 * to the chosen folder, one with only a source URL goes straight into that folder. States must be
 * stored before the queue is walked, because the walk reads the rows again and drops those not
 * waiting.
 */
#include "vorq_business/chat/inner/AttachmentProcessor.h"

#include "vorq_business/chat/ChatMessageBuilder.h"
#include "vorq_business/chat/inner/AttachmentDownloadModel.h"
#include "vorq_business/chat/inner/CacheDirectory.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_business/chat/inner/ProcessorObservers.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"

#include <QString>

#include <algorithm>

namespace chat {
namespace {

// Marks a request made by startExternalDownload. There userData holds a download ID, otherwise it
// holds the message's session number, so the mark has to be tested before userData is read as an
// ID.
const char* const kExternalSource = "external_attachment";
const size_t kListLimit = 1000;

// The numbers are kept in the stored rows, and AttachmentProcessor.cpp passes 1 and -70 as plain
// literals, so they can't be renumbered freely. The sign carries meaning too:
// retryDownloadAttachments takes up the negative states and leaves 0 and 1 alone.
enum DownloadState {
    Waiting = 0,
    Downloading = 1,
    Done = 2,
    Cancelled = -1,
    TransferFailed = -70,
    CopyFailed = -80,
    NothingToDownload = -90
};

bool hasThumbnail(int contentType)
{
    return contentType == ContentImage || contentType == ContentVideo;
}

// A name part that came from outside never carries a folder.
std::string withoutSeparators(std::string text)
{
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; }, '_');
    return text;
}

} // namespace

// The ID keeps names apart when entries share the sender and the second. Pin "amy", date text
// "20240102030405" and ID 7 give "amy20240102030405(7)"; downloadTargetPath adds the suffix later.
std::string AttachmentProcessor::downloadFileName(const std::string& pin, const std::string& dateText, u64 downloadID)
{
    return withoutSeparators(pin) + dateText + "(" + std::to_string(downloadID) + ")";
}

// Callers take an empty result for a name that can't be used in entry.dir: downloadAttachments
// then picks another name, while copying or starting a transfer is refused.
std::string AttachmentProcessor::downloadTargetPath(const AttachmentDownloadModel& entry)
{
    return CacheDirectory::fileInFolder(entry.dir, FileUtils::fileName(entry.fileName, entry.suffix));
}

// Finds the list row behind an external request and returns null for anything else, which is how
// the transfer callbacks choose between the list and the message. A row deleted in the meantime
// gives null as well.
std::shared_ptr<AttachmentDownloadModel> AttachmentProcessor::externalEntry(const Request& request) const
{
    if (!request || request->source != kExternalSource || request->userData <= 0 || !m_storage)
        return nullptr;
    auto entry = m_storage->attachmentDownloadWithID(static_cast<u64>(request->userData));
    return entry && !entry->sourceUrl.empty() ? entry : nullptr;
}

void AttachmentProcessor::fillDownloadThumb(AttachmentDownloadModel& entry) const
{
    std::string thumb;
    if (m_folders) {
        const std::string thumbnail = m_folders->thumbnailDownloadPath(entry);
        const std::string image = m_folders->imageDownloadPath(entry);
        if (FileUtils::fileExists(thumbnail))
            thumb = thumbnail;
        else if (FileUtils::fileExists(image))
            thumb = image;
    }
    entry.thumb = thumb;
}

void AttachmentProcessor::notifyChanged(const Downloads& changed)
{
    if (!changed.empty() && m_sink && m_sink->changedCallback)
        m_sink->changedCallback(changed);
}

void AttachmentProcessor::storeDownloadStates(const Downloads& rows)
{
    // The states read as stored while another process holds chat.db.
    if (m_storage && !rows.empty())
        m_storage->writeKeepingDownloads(rows, [rows](Database& store) {
            return static_cast<ChatStorage&>(store).updateAttachmentDownloadStates(rows);
        });
}

// Storage is left unread when nobody listens, so the trimming below also happens only with an
// observer set.
void AttachmentProcessor::notifyDownloadList()
{
    if (!m_storage || !m_sink || !m_sink->listCallback)
        return;
    Downloads rows;
    m_storage->attachmentDownloads(rows);
    for (AttachmentDownloadModel& row : rows)
        fillDownloadThumb(row);
    // The ID of the last row read is the cut-off, which requires the rows to come with the largest
    // ID first. The list passed on is the one read before the trimming.
    if (rows.size() >= kListLimit)
        m_storage->writeCall(&ChatStorage::deleteAttachmentDownloadsBelow, rows.back().downloadID);
    m_sink->listCallback(rows);
}

// True only if the removed entry was the head, the one that may be in transfer. The caller then
// has to walk the queue again, as reports for the old head no longer move it on.
bool AttachmentProcessor::takeFromQueue(u64 downloadID)
{
    auto it = std::find_if(m_pending.begin(), m_pending.end(),
                           [downloadID](const Pending& pending) { return pending.downloadID == downloadID; });
    if (it == m_pending.end())
        return false;
    const bool head = it == m_pending.begin();
    m_pending.erase(it);
    return head;
}

// Ignores states other than waiting, so retryDownloadAttachments can pass rows that have nothing
// to download, and IDs already queued, so an entry does not run twice.
void AttachmentProcessor::enqueueDownload(const AttachmentDownloadModel& entry)
{
    if (entry.state != Waiting)
        return;
    for (const Pending& pending : m_pending)
        if (pending.downloadID == entry.downloadID)
            return;
    m_pending.push_back({entry.downloadID, entry.msgID});
}

void AttachmentProcessor::downloadAttachments(Downloads entries)
{
    if (!m_storage)
        return;
    // Read before anything is queued. A filled queue has a running head whose end starts the next
    // entry; walking it now would drop that head, because its row is no longer waiting.
    const bool idle = m_pending.empty();
    const std::string date =
        TextUtils::timestampToString(TimeCorrector::currentTimestamp(), "yyyyMMddhhmmss").toStdString();
    // Read once and counted up in memory, because the new rows are inserted only after the loop.
    // With a highest ID of 41, two new entries become 42 and 43.
    u64 highest = m_storage->maxDownloadID();
    Downloads fresh;
    Downloads again;
    for (AttachmentDownloadModel& entry : entries) {
        entry.state = Waiting;
        Message message = entry.msgID.empty() ? nullptr : m_storage->messageWithMsgID(entry.msgID);
        if (entry.downloadID != 0) {
            std::shared_ptr<AttachmentDownloadModel> row = m_storage->attachmentDownloadWithID(entry.downloadID);
            // The stored row wins over the caller's copy except for the progress; the copy serves
            // when the row is gone.
            again.push_back(row ? *row : entry);
            again.back().state = Waiting;
            again.back().progress = entry.progress;
            enqueueDownload(again.back());
            continue;
        }
        if (message && isAttachmentType(message->contentType)) {
            entry.downloadID = ++highest;
            entry.contentType = message->contentType;
            entry.pin = message->senderPin;
            entry.msgTime = message->timestamp;
            entry.suffix = FileUtils::safeExtension(
                m_folders ? FileUtils::fileExtension(m_folders->attachmentPath(*message)) : std::string());
            entry.fileName = downloadFileName(entry.pin, date, entry.downloadID);
            if (hasThumbnail(entry.contentType))
                entry.thumb = message->localName;
        } else if (!entry.sourceUrl.empty() && isAttachmentType(entry.contentType)) {
            entry.downloadID = ++highest;
            if (entry.suffix.empty())
                entry.suffix = FileUtils::fileExtension(entry.sourceUrl);
            entry.suffix = FileUtils::safeExtension(entry.suffix);
            const std::string ending = "." + entry.suffix;
            // Drops an ending that downloadTargetPath would add again: "report.pdf" with suffix
            // "pdf" is cut from 10 to 6 characters, giving "report". A name that is nothing but
            // ".pdf" stays, because it must be longer than the ending.
            if (!entry.suffix.empty() && entry.fileName.size() > ending.size()
                && entry.fileName.compare(entry.fileName.size() - ending.size(), ending.size(), ending) == 0)
                entry.fileName.resize(entry.fileName.size() - ending.size());
            // A given name that would leave the folder is replaced by the usual one.
            if (entry.fileName.empty() || downloadTargetPath(entry).empty())
                entry.fileName = downloadFileName(entry.pin, date, entry.downloadID);
        } else {
            // An entry without a usable message or URL still gets an ID, a name and a row, so its
            // state shows in the list, but it is not queued.
            entry.state = NothingToDownload;
            entry.downloadID = ++highest;
            entry.fileName = downloadFileName(std::string(), date, entry.downloadID);
            fresh.push_back(entry);
            continue;
        }
        fresh.push_back(entry);
        enqueueDownload(entry);
    }
    if (!fresh.empty())
        m_storage->writeKeepingDownloads(fresh, [fresh](Database& store) {
            return static_cast<ChatStorage&>(store).insertAttachmentDownloads(fresh);
        });
    storeDownloadStates(again);
    if (idle)
        processDownloadQueue();
    notifyDownloadList();
}

// Starts the head of the queue; entries that need no transfer, or whose transfer
// cannot start, end at once and the walk goes on.
void AttachmentProcessor::processDownloadQueue()
{
    if (!m_storage)
        return;
    Downloads changed;
    // Each turn either removes the head or leaves the loop with a started transfer, so an entry
    // stays at the head for as long as it runs.
    while (!m_pending.empty()) {
        std::shared_ptr<AttachmentDownloadModel> row = m_storage->attachmentDownloadWithID(m_pending.front().downloadID);
        if (!row || row->state != Waiting) {
            m_pending.erase(m_pending.begin());
            continue;
        }
        Message message = row->msgID.empty() ? nullptr : m_storage->messageWithMsgID(row->msgID);
        if (message) {
            fillDownloadThumb(*row);
            const bool cached = m_folders && FileUtils::fileExists(m_folders->attachmentPath(*message));
            if (!cached) {
                row->state = Downloading;
                storeDownloadStates({*row});
                const bool started = message->contentType == ContentImage ? downloadImage(*message, std::string())
                                                                          : downloadFile(*message, std::string());
                if (started) {
                    changed.push_back(*row);
                    break;
                }
                // A start also answers false when the file is already in place, so only a file
                // that is still missing counts as a failure; otherwise the copy below goes ahead.
                if (!FileUtils::fileExists(m_folders ? m_folders->attachmentPath(*message) : std::string())) {
                    LOG_WARN("download of list entry not started " << row->downloadID);
                    row->state = TransferFailed;
                    storeDownloadStates({*row});
                    m_pending.erase(m_pending.begin());
                    changed.push_back(*row);
                    continue;
                }
            }
            copyDownloadToTarget(*message, *row);
            m_pending.erase(m_pending.begin());
            changed.push_back(*row);
            continue;
        }
        if (!row->sourceUrl.empty()) {
            row->state = Downloading;
            storeDownloadStates({*row});
            if (startExternalDownload(*row)) {
                changed.push_back(*row);
                break;
            }
            row->state = TransferFailed;
        } else {
            row->state = NothingToDownload;
        }
        storeDownloadStates({*row});
        m_pending.erase(m_pending.begin());
        changed.push_back(*row);
    }
    notifyChanged(changed);
}

// Accepts reports for the head of the queue only; other downloads of the chat come through here
// too and are sorted out by their message ID. State 1 with progress 100 means the transfer is
// over, -70 that it failed.
void AttachmentProcessor::downloadListProgress(const std::string& msgID, int state, int progress)
{
    if (m_pending.empty() || m_pending.front().msgID != msgID || !m_storage)
        return;
    std::shared_ptr<AttachmentDownloadModel> row = m_storage->attachmentDownloadWithID(m_pending.front().downloadID);
    if (!row) {
        // The row was deleted during the transfer; without moving on here the queue would stand
        // still.
        m_pending.erase(m_pending.begin());
        processDownloadQueue();
        return;
    }
    Message message = row->msgID.empty() ? nullptr : m_storage->messageWithMsgID(row->msgID);
    bool ended = false;
    if (message) {
        row->state = state;
        row->progress = progress;
        fillDownloadThumb(*row);
        storeDownloadStates({*row});
        // The transfer has only filled the cache. The copy decides whether the entry ends as done
        // or as copy failed, and replaces the downloading state stored just before.
        if (state == Downloading && progress == 100) {
            copyDownloadToTarget(*message, *row);
            ended = true;
        } else {
            ended = state == TransferFailed;
        }
    } else if (!row->sourceUrl.empty()) {
        // The file went straight into the user's folder, so no copy follows: state 1 at 45 stays
        // downloading, state 1 at 100 becomes done.
        row->state = state == Downloading && progress == 100 ? Done : state;
        row->progress = progress;
        storeDownloadStates({*row});
        ended = row->state == Done || row->state == TransferFailed;
    } else {
        row->progress = 0;
        row->state = NothingToDownload;
        storeDownloadStates({*row});
        ended = true;
    }
    notifyChanged({*row});
    if (ended) {
        m_pending.erase(m_pending.begin());
        processDownloadQueue();
    }
}

void AttachmentProcessor::copyDownloadToTarget(const ChatMessageModel& message, AttachmentDownloadModel& entry)
{
    // The full attachment only, never a thumbnail in its place.
    const std::string source = m_folders ? m_folders->attachmentPath(message) : std::string();
    const std::string target = downloadTargetPath(entry);
    FileUtils::makeDirectory(entry.dir);
    const bool copied = !target.empty() && FileUtils::fileExists(source) && FileUtils::copyFile(source, target);
    if (!copied)
        LOG_WARN("copy download failed " << entry.downloadID);
    entry.state = copied ? Done : CopyFailed;
    storeDownloadStates({entry});
    if (m_folders && hasThumbnail(message.contentType)
        && !FileUtils::fileExists(m_folders->thumbnailFilePath(message)))
        entry.thumb = m_folders->makeThumbnail(message);
}

// The request is built on a message made up from the entry, so its requestId is the entry's msgID,
// by which downloadListProgress and cancelDownloadAttachments find it.
bool AttachmentProcessor::startExternalDownload(const AttachmentDownloadModel& entry)
{
    if (!m_cloud || entry.sourceUrl.empty() || entry.dir.empty() || downloadTargetPath(entry).empty())
        return false;
    ChatMessageModel message;
    message.msgID = entry.msgID;
    message.contentType = entry.contentType;
    Request request = makeRequest(false, message);
    request->userData = static_cast<i64>(entry.downloadID);
    request->source = kExternalSource;
    request->url = entry.sourceUrl;
    request->directory = entry.dir;
    request->fileName = FileUtils::fileName(entry.fileName, entry.suffix);
    request->kind = entry.contentType == ContentImage ? 1 : 2;
    request->maxBytes = m_cloud->downloadLimits().chatDownload(request->kind);
    FileUtils::makeDirectory(entry.dir);
    return m_cloud->excuteRequest(request);
}

// Ends waiting and downloading entries as cancelled; those that already ended keep their state.
void AttachmentProcessor::cancelDownloadAttachments(const std::vector<u64>& downloadIDs)
{
    if (!m_storage)
        return;
    bool headGone = false;
    Downloads changed;
    for (u64 downloadID : downloadIDs) {
        const bool head = takeFromQueue(downloadID);
        headGone = headGone || head;
        std::shared_ptr<AttachmentDownloadModel> row = m_storage->attachmentDownloadWithID(downloadID);
        if (!row || (row->state != Waiting && row->state != Downloading))
            continue;
        // A download straight into the user's folder stops; a message's goes on into the cache.
        if (head && row->state == Downloading && m_cloud && !row->sourceUrl.empty()
            && !m_storage->messageWithMsgID(row->msgID))
            m_cloud->cancelReqestWithID(row->msgID);
        row->progress = 0;
        row->state = Cancelled;
        changed.push_back(*row);
    }
    storeDownloadStates(changed);
    if (headGone)
        processDownloadQueue();
    notifyDownloadList();
}

void AttachmentProcessor::retryDownloadAttachments(const std::vector<u64>& downloadIDs)
{
    if (!m_storage)
        return;
    const bool idle = m_pending.empty();
    Downloads changed;
    for (u64 downloadID : downloadIDs) {
        std::shared_ptr<AttachmentDownloadModel> row = m_storage->attachmentDownloadWithID(downloadID);
        if (!row)
            continue;
        // A finished entry is retried when its file has gone from the folder. Otherwise only
        // negative states pass: -70 is queued again, 0 and 1 are left alone.
        const bool lost = row->state == Done && !FileUtils::fileExists(downloadTargetPath(*row));
        if (row->state >= 0 && !lost)
            continue;
        row->progress = 0;
        row->state = Waiting;
        // Without a URL or a stored message a retry can't succeed, so the row says so at once and
        // enqueueDownload skips it.
        if (row->sourceUrl.empty() && (row->msgID.empty() || !m_storage->messageWithMsgID(row->msgID)))
            row->state = NothingToDownload;
        changed.push_back(*row);
        enqueueDownload(*row);
    }
    storeDownloadStates(changed);
    if (idle)
        processDownloadQueue();
    notifyDownloadList();
}

void AttachmentProcessor::delDownloadAttachments(const std::vector<u64>& downloadIDs)
{
    if (!m_storage)
        return;
    // An empty list means delete everything, so a caller must not pass one to mean no selection.
    if (downloadIDs.empty()) {
        m_storage->writeOrKeep([](Database& store) {
            static_cast<ChatStorage&>(store).deleteAllAttachmentDownloads();
            return true;
        });
        m_pending.clear();
        notifyDownloadList();
        return;
    }
    bool headGone = false;
    Downloads rows;
    for (u64 downloadID : downloadIDs) {
        // The call stands before the || so that it runs for each ID; the other way round, entries
        // named after a removed head would stay queued.
        headGone = takeFromQueue(downloadID) || headGone;
        AttachmentDownloadModel row;
        row.downloadID = downloadID;
        rows.push_back(row);
    }
    m_storage->writeCall(&ChatStorage::deleteAttachmentDownloads, rows);
    if (headGone)
        processDownloadQueue();
    notifyDownloadList();
}

// m_pending exists in memory only, so rows stored as waiting or downloading while it is empty
// would not move again. They become cancelled, which retryDownloadAttachments accepts. With
// entries pending nothing is touched.
void AttachmentProcessor::resetDownloadStates()
{
    if (!m_pending.empty() || !m_storage)
        return;
    m_storage->writeOrKeep([](Database& store) {
        auto& chats = static_cast<ChatStorage&>(store);
        return chats.updateAllAttachmentDownloadState(Waiting, Cancelled) &&
               chats.updateAllAttachmentDownloadState(Downloading, Cancelled);
    });
    notifyDownloadList();
}

// Closes the gap between reading a row and starting to watch it: a row the caller knows as 0 that
// is now 2 is reported at once.
void AttachmentProcessor::addDownloadObserver(u64 downloadID, int knownState)
{
    std::shared_ptr<AttachmentDownloadModel> row = m_storage ? m_storage->attachmentDownloadWithID(downloadID) : nullptr;
    if (!row)
        return;
    fillDownloadThumb(*row);
    // A running download's progress may have moved since the caller's copy of the row.
    if (row->state != knownState || row->state == Downloading)
        notifyChanged({*row});
}

// Replaces the previous observer and sends the new one the whole list straight away; a null one
// just ends the notifications.
void AttachmentProcessor::setDownloadListObserver(std::shared_ptr<DownloadAttachmentObserver> sink)
{
    m_sink = std::move(sink);
    notifyDownloadList();
}

} // namespace chat
