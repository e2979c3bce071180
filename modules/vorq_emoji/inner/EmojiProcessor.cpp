/*
 * Drives the emoji panel: it remembers which group is shown, gathers that group's emojis and
 * reports them to the delegate, while small emojis are left to a SmallProcessor that shares its
 * services. Reporting a custom group also starts downloads of images not yet on disk; each
 * finished one is checked, moved into its group's folder and reported singly. didChangeUser must
 * run first, because the paths for custom images depend on the folders it sets. Those folders and
 * the shown group are plain members without a lock, so cloud completions are moved onto the queue
 * before they touch them.
 */
#include "EmojiProcessor.h"

#include "EmojiNetwork.h"
#include "EmojiStorage.h"
#include "SmallProcessor.h"
#include "vorq_base/CipherUtils.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/ImageUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_emoji/IEmojiDelegate.h"
#include "vorq_base/LogMask.h"

#include <algorithm>

namespace emoji {

namespace {

const int kImageUpload = 1;
// Inclusive limit: a file of exactly 512000 bytes is uploaded, one of 512001 is refused.
const u64 kMaxImageBytes = 512000;
const int kMirtCount = 20;

} // namespace

// The parameters are moved from, so the small processor is built from the members, which must
// therefore be declared before it. The delegate is a raw pointer that is not owned; it may be null
// and is tested before each use here.
EmojiProcessor::EmojiProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<EmojiNetwork> network,
                               std::shared_ptr<EmojiStorage> storage,
                               std::shared_ptr<CloudStorageService> cloudStorage, IEmojiDelegate* delegate)
    : m_queue(std::move(queue))
    , m_network(std::move(network))
    , m_storage(std::move(storage))
    , m_cloudStorage(std::move(cloudStorage))
    , m_delegate(delegate)
    , m_smallProcessor(std::make_shared<SmallProcessor>(m_queue, m_network, m_storage, m_cloudStorage, delegate))
{
}

EmojiProcessor::~EmojiProcessor() = default;

// --- The panel ---------------------------------------------------------------------------------

void EmojiProcessor::didChangeUser(const std::string&, const std::string&, const std::string& userFolder)
{
    // The temp folder is emptied before the small processor receives it. If the folders could not
    // be made, it receives two empty paths, which also takes the previous user's folders away from
    // it.
    if (createEmojiCachePath(userFolder)) {
        // Working copies and unpacked packages of the previous session.
        FileUtils::removeDirectory(m_tempDir);
        FileUtils::makeDirectory(m_tempDir);
    }
    m_smallProcessor->didChangeUser(m_emojiDir, m_tempDir);
}

EmojiGroup EmojiProcessor::mirtGroup()
{
    EmojiGroup group;
    group.emojiType = ImageEmojiKind;
    group.groupID = 1;
    group.groupName = "MIRT";
    return group;
}

// Built from the index alone, without storage: 3 gives the code "#E-j03" and the file "j03.png",
// 12 gives "#E-j12" and "j12.png". localName is a bare file name here, whereas custom emojis carry
// a full path.
std::vector<EmojiModel> EmojiProcessor::mirtGroupEmojis()
{
    std::vector<EmojiModel> emojis;
    for (int i = 1; i <= kMirtCount; ++i) {
        const std::string code = std::string(i < 10 ? "j0" : "j") + std::to_string(i);
        EmojiModel emoji;
        emoji.emojiType = ImageEmojiKind;
        emoji.groupID = 1;
        emoji.emojiID = u64(i);
        emoji.emojiCode = "#E-" + code;
        emoji.localName = code + ".png";
        emoji.orderID = i;
        emojis.push_back(std::move(emoji));
    }
    return emojis;
}

// The two built-in groups are placed first and storage is handed the same list. The order matters:
// it is the order in which the panel steps through groups, and the first entry is the fallback of
// reportCurrentGroup.
std::vector<EmojiGroup> EmojiProcessor::allEmojiGroups()
{
    std::vector<EmojiGroup> groups = {SmallProcessor::makeSmallGroup(), mirtGroup()};
    m_storage->emojiGroups(groups);
    return groups;
}

// Records the choice without checking that the group exists; reportCurrentGroup does that on its
// next run.
void EmojiProcessor::showGroup(int emojiType, u64 groupID)
{
    m_currentGroupType = emojiType;
    m_currentGroupId = groupID;
}

// Reads the groups afresh on each call, so it can follow any change of the stored groups. Type and
// id are compared together because the ids of built-in and custom groups are separate numberings.
void EmojiProcessor::reportCurrentGroup()
{
    if (!m_delegate)
        return;
    const std::vector<EmojiGroup> groups = allEmojiGroups();
    auto shown = std::find_if(groups.begin(), groups.end(), [this](const EmojiGroup& group) {
        return group.emojiType == m_currentGroupType && group.groupID == m_currentGroupId;
    });
    // The shown group may have been deleted. The first group is then made current as well as
    // reported, so that later notifications are matched against what the panel shows. This needs a
    // list that is not empty.
    if (shown == groups.end()) {
        shown = groups.begin();
        showGroup(shown->emojiType, shown->groupID);
    }
    std::vector<EmojiModel> emojis;
    if (m_currentGroupType == SmallEmojiKind) {
        m_smallProcessor->allSmallEmojis(emojis);
    } else if (m_currentGroupType == ImageEmojiKind) {
        emojis = mirtGroupEmojis();
    } else {
        m_storage->groupEmojis(m_currentGroupId, emojis);
        // Fills in the paths of images already on disk and requests the others; those arrive later
        // through notifyEmojiChanged.
        downloadEmojis(emojis);
    }
    const int preview = int(m_storage->setting(EmojiSetting::CustomEmojiPreview));
    m_delegate->smallEmojisChanged(groups, *shown, emojis, preview);
}

void EmojiProcessor::switchEmojiGroup(const EmojiGroup& group)
{
    showGroup(group.emojiType, group.groupID);
    reportCurrentGroup();
}

void EmojiProcessor::switchEmojiGroup(bool forward)
{
    const std::vector<EmojiGroup> groups = allEmojiGroups();
    const auto shown = std::find_if(groups.begin(), groups.end(), [this](const EmojiGroup& group) {
        return group.emojiType == m_currentGroupType && group.groupID == m_currentGroupId;
    });
    const std::size_t last = groups.size() - 1;
    // A group no longer in the list gives an index equal to the size. With five groups, 5 becomes
    // 4 in either direction, so the panel lands on the last one. Otherwise a step stops at the
    // ends without wrapping: back from 0 stays at 0. The zero test is needed because the index is
    // unsigned.
    std::size_t index = std::size_t(shown - groups.begin());
    if (forward)
        index = std::min(index + 1, last);
    else
        index = index == 0 ? 0 : std::min(index - 1, last);
    showGroup(groups[index].emojiType, groups[index].groupID);
    reportCurrentGroup();
}

// Stays silent unless the group is the custom one on show, since the panel reads its groups again
// when it switches. The group is looked up first because it may have been removed meanwhile.
void EmojiProcessor::notifyGroupEmojis(u64 groupID)
{
    if (!m_delegate || m_currentGroupType != CustomEmojiKind || groupID != m_currentGroupId)
        return;
    const std::shared_ptr<EmojiGroup> group = m_storage->groupWithID(groupID);
    if (!group)
        return;
    std::vector<EmojiModel> emojis;
    m_storage->groupEmojis(groupID, emojis);
    downloadEmojis(emojis);
    m_delegate->groupEmojisChanged(*group, emojis);
}

// Takes a copy so that localName can be replaced by the path worked out from the address; the
// stored record need not hold a path valid for this user's folder.
void EmojiProcessor::notifyEmojiChanged(EmojiModel emoji)
{
    if (!m_delegate || m_currentGroupType != CustomEmojiKind || emoji.groupID != m_currentGroupId)
        return;
    emoji.localName = emojiFilePath(emoji);
    m_delegate->emojiChanged(emoji);
}

void EmojiProcessor::smallEmojis(PanelCallback callback)
{
    if (callback)
        m_smallProcessor->smallEmojis(std::move(callback));
}

void EmojiProcessor::quickEmojis(QuickEmojisCallback callback)
{
    m_smallProcessor->quickEmojis(std::move(callback));
}

void EmojiProcessor::refreshQuickEmojis()
{
    m_smallProcessor->reportQuickEmojis();
}

void EmojiProcessor::syncSmallEmojis(bool on)
{
    m_smallProcessor->syncSmallEmojis(on);
}

// Tasks capture this as a raw pointer, so they are posted with a weak reference and must go
// through here, not to the queue directly. Without a queue the task is dropped.
void EmojiProcessor::runOnQueue(std::function<void()> task)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

// Results leave for the main queue instead of being called in place, so a caller's callback does
// not run inside the work that produced it.
void EmojiProcessor::dispatchResult(int code, const std::string& message, ResultCallback callback)
{
    if (callback)
        MainQueue::asyncDispatch(code, message, std::move(callback));
}

// --- Folders and files -------------------------------------------------------------------------

bool EmojiProcessor::createEmojiCachePath(const std::string& userFolder)
{
    // Until the new user's folders are had, no folder is used: nothing of this user may
    // land in the previous user's.
    m_emojiDir.clear();
    m_tempDir.clear();
    const std::string dir = FileUtils::appendComponent(userFolder, "emojis");
    if (userFolder.empty() || !FileUtils::makeDirectory(dir)) {
        LOG_ERROR("make user directory failed, " << LogMask::text(dir, 260));
        return false;
    }
    const std::string temps = FileUtils::appendComponent(dir, "temps");
    if (!FileUtils::makeDirectory(temps)) {
        LOG_ERROR("make user directory failed, " << LogMask::text(temps));
        return false;
    }
    // Assigned only after both folders exist, so the two members are either both set or both
    // empty.
    m_emojiDir = dir;
    m_tempDir = temps;
    return true;
}

// Makes the folder on demand and returns an empty text on failure, which callers must test before
// joining a name to it. Id 0 is refused, so emojis without a group get no folder.
std::string EmojiProcessor::customGroupPath(u64 groupID)
{
    if (groupID == 0 || m_emojiDir.empty()) {
        LOG_ERROR("invalid path " << groupID << ", " << LogMask::text(m_emojiDir, 260));
        return std::string();
    }
    const std::string dir = FileUtils::appendComponent(m_emojiDir, std::to_string(groupID));
    if (FileUtils::directoryExists(dir) || FileUtils::makeDirectory(dir))
        return dir;
    LOG_ERROR("make emoji group directory failed " << LogMask::text(dir, 260));
    return std::string();
}

std::string EmojiProcessor::recentPath()
{
    const std::string dir = FileUtils::appendComponent(m_emojiDir, "recent");
    // The empty test comes first: without a user folder, "recent" must not be created relative to
    // wherever the process runs.
    if (!m_emojiDir.empty() && (FileUtils::directoryExists(dir) || FileUtils::makeDirectory(dir)))
        return dir;
    LOG_ERROR("make emoji directory failed " << LogMask::text(dir, 260));
    return std::string();
}

std::string EmojiProcessor::emojiFileName(const EmojiModel& emoji)
{
    // Named by the whole address: two images of one file name in different folders are two.
    return FileUtils::cacheNameForUrl(emoji.url);
}

// Says where the image belongs, not that it is there; the group's folder may be created as a side
// effect.
std::string EmojiProcessor::emojiFilePath(const EmojiModel& emoji)
{
    const std::string name = emojiFileName(emoji);
    if (name.empty())
        return std::string();
    const std::string folder = customGroupPath(emoji.groupID);
    return folder.empty() ? std::string() : FileUtils::appendComponent(folder, name);
}

std::string EmojiProcessor::recentFilePath(const RecentEmoji& emoji)
{
    const std::string name = FileUtils::cacheNameForUrl(emoji.url);
    if (name.empty())
        return std::string();
    const std::string folder = recentPath();
    return folder.empty() ? std::string() : FileUtils::appendComponent(folder, name);
}

void EmojiProcessor::downloadEmojis(std::vector<EmojiModel>& emojis)
{
    // The folder is looked up once per group, not once per emoji.
    u64 groupID = 0;
    std::string folder;
    for (EmojiModel& emoji : emojis) {
        // Emojis of groups 4, 4, 9 cause two lookups. Id 0 doubles as the "nothing looked up yet"
        // mark, so it is looked up again for each emoji.
        if (groupID == 0 || emoji.groupID != groupID) {
            groupID = emoji.groupID;
            folder = customGroupPath(groupID);
        }
        downloadEmoji(emoji, folder);
    }
}

// Points localName at the image if it is on disk, otherwise requests it and returns at once. The
// existence test is what stops an image from being fetched on every report; without a folder or
// name the path is cleared.
void EmojiProcessor::downloadEmoji(EmojiModel& emoji, const std::string& folder)
{
    const std::string name = emojiFileName(emoji);
    if (folder.empty() || name.empty()) {
        emoji.localName.clear();
        return;
    }
    const std::string path = FileUtils::appendComponent(folder, name);
    if (FileUtils::fileExists(path)) {
        emoji.localName = path;
        return;
    }
    if (!m_cloudStorage || m_tempDir.empty())
        return;
    // Fetched beside the other work files and moved into the group only once its
    // digest is the emoji's.
    auto request = std::make_shared<CloudStorageRequest>(false);
    // The id travels with the request and is cast back in downloadFinished to find the record.
    request->userData = i64(emoji.emojiID);
    request->requestId = emoji.url;
    request->kind = CloudStorageRequest::KindImage;
    request->url = emoji.url;
    request->directory = m_tempDir;
    // The group id in the name keeps the same address used in two groups from sharing one work
    // file, which the first completion would move away from the second.
    request->fileName = "download-" + std::to_string(emoji.groupID) + "-" + name;
    request->maxBytes = m_cloudStorage->downloadLimits().emojiImage;
    // Held weakly so that a slow download does not keep the processor alive; the digest and target
    // are copied because the emoji reference ends with this call.
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
    const std::string md5 = emoji.md5;
    request->stateCallback = [weak, md5, path](std::shared_ptr<CloudStorageRequest> finished, int state) {
        if (!finished || state != CloudStorageRequest::StateEnded)
            return;
        if (std::shared_ptr<EmojiProcessor> self = weak.lock())
            self->downloadFinished(finished, md5, path);
    };
    m_cloudStorage->excuteRequest(request);
}

// Takes the image through its checks on the queue. Each rejection after the file is found deletes
// it, so a later report can request the image again.
void EmojiProcessor::downloadFinished(const std::shared_ptr<CloudStorageRequest>& request, const std::string& md5,
                                      const std::string& target)
{
    runOnQueue([this, request, md5, target] {
        const std::string fetched = FileUtils::appendComponent(request->directory, request->fileName);
        if (request->resultCode != CloudStorageRequest::ResultSucceeded) {
            LOG_ERROR("download emoji failed, " << request->resultCode);
            return;
        }
        // The file taken by another completion of the same download.
        if (!FileUtils::fileExists(fetched))
            return;
        if (request->directory != m_tempDir) {
            FileUtils::removeFile(fetched); // asked for before a change of user
            return;
        }
        // Compared in lower case because the digests are hexadecimal text that may differ only in
        // letter case.
        if (TextUtils::tolower(CipherUtils::fileMD5(fetched)) != TextUtils::tolower(md5)) {
            LOG_ERROR("download emoji md5 mismatch, " << LogMask::text(LogMask::url(request->url)));
            FileUtils::removeFile(fetched);
            return;
        }
        // The move is skipped when the target exists, so an image already in use is not replaced.
        // If the move fails, nobody is notified, as there is no image to show.
        if (!FileUtils::fileExists(target) && !FileUtils::moveFile(fetched, target)) {
            FileUtils::removeFile(fetched);
            return;
        }
        FileUtils::removeFile(fetched); // left when the image was in place already
        // Searched by id and digest together: the record may have been deleted or given another
        // image while the download ran, and then there is nothing to report.
        const std::shared_ptr<EmojiModel> emoji = m_storage->emojiWithIDAndMd5(u64(request->userData), md5);
        if (emoji)
            notifyEmojiChanged(*emoji);
        else
            LOG_ERROR("download emoji not exists");
    });
}

// Runs the local checks from the file's type to its digest and only then goes to the network. A
// refusal calls back before this returns, while an upload that was started answers later on the
// queue, so the callback must cope with both.
void EmojiProcessor::uploadEmoji(const EmojiModel& emoji, UploadCallback callback)
{
    if (!callback)
        return;
    const ImageAttribute image = ImageUtils::imageAttribute(emoji.localName);
    if (image.imageType == 0) {
        callback(EmojiNotAnImage, std::string(), std::string());
        return;
    }
    if (image.fileSize > kMaxImageBytes) {
        callback(EmojiTooLarge, std::string(), std::string());
        return;
    }
    const std::string md5 = CipherUtils::fileMD5(emoji.localName);
    if (md5.empty()) {
        LOG_ERROR("emoji file MD5 is invalid");
        callback(EmojiNoDigest, std::string(), std::string());
        return;
    }
    // An image already stored under the same digest is not uploaded again; the caller learns this
    // from the code alone, without a digest or address.
    if (m_storage->hasEmojiWithMd5(md5)) {
        callback(EmojiStored, std::string(), std::string());
        return;
    }
    uploadFile(emoji, md5, std::move(callback));
}

void EmojiProcessor::uploadFile(const EmojiModel& emoji, const std::string& md5, UploadCallback callback)
{
    if (!m_cloudStorage) {
        // No caller waits for an answer that cannot come.
        callback(EmojiUploadFailed, std::string(), std::string());
        return;
    }
    auto request = std::make_shared<CloudStorageRequest>(true);
    request->requestId = md5;
    request->kind = kImageUpload;
    request->directory = FileUtils::fileDir(emoji.localName);
    request->fileName = FileUtils::fileName(emoji.localName);
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
    request->stateCallback = [weak, md5, callback](std::shared_ptr<CloudStorageRequest> finished, int state) {
        if (!finished || state != CloudStorageRequest::StateEnded)
            return;
        std::shared_ptr<EmojiProcessor> self = weak.lock();
        if (!self)
            return;
        // The cloud service chooses where its callback runs, so the answer is moved to the queue.
        // Success without an address counts as a failure, because the emoji could not be fetched
        // later.
        self->runOnQueue([finished, md5, callback] {
            if (finished->resultCode == CloudStorageRequest::ResultSucceeded && !finished->url.empty())
                callback(EmojiOk, md5, finished->url);
            else
                callback(EmojiUploadFailed, std::string(), std::string());
        });
    };
    // A request that was not accepted is answered here, in place, so that the caller is not left
    // waiting.
    if (!m_cloudStorage->excuteRequest(request))
        callback(EmojiUploadFailed, std::string(), std::string());
}

} // namespace emoji
