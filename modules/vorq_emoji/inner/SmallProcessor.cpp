/*
 * Installs the small-emoji package, checks that it is complete, and supplies the panel, quick and
 * recent lists from it, or from built-in codes when no usable package is there. With sync on,
 * queryPackage gets a URL, downloadPackage fetches the zip, and downloadComplete unpacks it, moves
 * the images, stores the rows and records the group id. checkCurrentGroup then compares that id
 * with the files on disk, and reloadEmojis tells the delegate and the quick-emoji callback.
 * m_currentGroup is the package in use, m_verifiedGroup and m_verifiedRows the last one that
 * passed the check. didChangeUser has to run first, with the user's storage open, because it sets
 * the folders and the sync state.
 */
#include "SmallProcessor.h"

#include "EmojiNetwork.h"
#include "EmojiParser.h"
#include "EmojiStorage.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_base/ZipReader.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_emoji/IEmojiDelegate.h"

#include <QFileInfo>

#include <map>

namespace emoji {

namespace {

// The stored state starts at 1 so that 0 can mean "never set". With 0, applySyncState neither asks
// for a package nor clears one, and checkCurrentGroup keeps using an installed one.
const int kSyncOff = 1;
const int kSyncOn = 2;
const int kListed = 1;      // flag bit 0
// Both bits are needed for the quick list. A flag of 1 puts an emoji in the panel only, 3 in both,
// and 2 in neither.
const int kQuick = 3;       // flag bits 0 and 1
const int kFileDownload = 2;
const u64 kSlowCheckMs = 1000;

// The order matters: makeEmojis numbers the codes by position, and that number becomes both
// emojiID and orderID.
const std::vector<std::string>& defaultCodes()
{
    static const std::vector<std::string> codes = {
        "s31", "s20", "s11", "s57", "s04", "s61", "s34", "s37", "s25", "s02", "s94", "s39", "b05", "b08",
        "b09", "s07", "s17", "s27", "s53", "s36", "s01", "b01", "s21", "s33", "s66", "b12", "s42", "s28",
        "s10", "s14", "s23", "s18", "s72", "s03", "s49", "s09", "s50", "s65", "s15", "s29", "s38", "s08",
        "s13", "s35", "s22", "s30", "s32", "s16", "s46", "s12", "b04", "s05", "b06", "b07", "s41", "b13",
        "s40", "b16", "s52", "s64", "b11", "s24", "s26", "s43", "s47", "s48", "s51", "s54", "s55", "s59",
        "s69", "b02", "s19", "b03", "b14", "b15", "b17", "b18", "b19", "b10", "s06", "s44", "s45", "s56",
        "s58", "s60", "s62", "s63", "s67", "s68", "s70", "s71"};
    return codes;
}

// Numbered by their position in this list as well, so "s61" has emojiID 2 here and 6 among the
// default codes. Compare emojis from the two lists by code, not by id.
const std::vector<std::string>& defaultQuickCodes()
{
    static const std::vector<std::string> codes = {"s11", "s61", "s34", "b05", "b09", "s07", "s36", "s01",
                                                   "b01", "s21", "s33", "s18", "s49", "s38", "s52"};
    return codes;
}

// The same name is used in the 2x and the 3x folder, so one record stands for two files.
std::string imageName(const SmallEmoji& emoji)
{
    return emoji.fileName + "." + emoji.ext;
}

// Turns a package row into the form the panel uses. The group is the fixed 1 of makeSmallGroup,
// not the package's own id, and localName is a bare file name without a folder.
EmojiModel listRecord(const SmallEmoji& emoji)
{
    EmojiModel record;
    record.emojiType = SmallEmojiKind;
    record.groupID = 1;
    record.emojiID = emoji.emojiID;
    record.emojiCode = emoji.emojiCode;
    record.localName = imageName(emoji);
    record.orderID = emoji.orderID;
    return record;
}

// One name serves three places: for id 42 the download is "small_42.zip", and the unpacked folder
// and the installed folder are both "small_42", the first under m_tempDir and the second under
// m_emojiDir.
std::string packageName(u64 groupID)
{
    return "small_" + std::to_string(groupID);
}

} // namespace

SmallProcessor::SmallProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<EmojiNetwork> network,
                               std::shared_ptr<EmojiStorage> storage,
                               std::shared_ptr<CloudStorageService> cloudStorage, IEmojiDelegate* delegate)
    : m_queue(std::move(queue))
    , m_network(std::move(network))
    , m_storage(std::move(storage))
    , m_cloudStorage(std::move(cloudStorage))
    , m_delegate(delegate)
{
}

SmallProcessor::~SmallProcessor() = default;

bool SmallProcessor::didChangeUser(const std::string& emojiDir, const std::string& tempDir)
{
    m_emojiDir = emojiDir;
    m_tempDir = tempDir;
    // The state must be read before checkCurrentGroup, which removes the package when sync is off.
    m_syncState = int(m_storage->setting(EmojiSetting::SyncSmallEmojis));
    // The folder told to the service is the new user's, even for the same package.
    m_currentGroup = 0;
    // Left empty on purpose for the call below: a user without a package has group 0, which equals
    // the reset m_currentGroup, and then the empty set is what makes checkCurrentGroup reload the
    // defaults.
    m_validCodes.clear();
    m_verifiedGroup = 0;
    m_verifiedRows.clear();
    return checkCurrentGroup();
}

void SmallProcessor::syncSmallEmojis(bool on)
{
    const int state = on ? kSyncOn : kSyncOff;
    // Setting the same state again does nothing, so turning sync on twice does not ask for the
    // package twice. From the initial 0 both on and off count as a change.
    if (state == m_syncState)
        return;
    m_storage->setSetting(EmojiSetting::SyncSmallEmojis, state);
    m_syncState = state;
    applySyncState();
}

void SmallProcessor::applySyncState()
{
    if (m_syncState == kSyncOn)
        queryPackage();
    else if (m_syncState == kSyncOff)
        clearSmallEmojis();
}

// --- The package ------------------------------------------------------------------------

void SmallProcessor::queryPackage()
{
    std::weak_ptr<SmallProcessor> weak = weak_from_this();
    m_network->getLittleEmojis([weak](int code, const std::string& url) {
        std::shared_ptr<SmallProcessor> self = weak.lock();
        // The answer can arrive after sync was turned off, so the state is checked again here. Any
        // code other than 1, or an empty URL, leaves the installed package as it is.
        if (!self || code != 1 || url.empty() || self->m_syncState != kSyncOn)
            return;
        // The package is identified by a hash of its URL: the same URL leads to the same id and
        // folder, and a changed URL counts as another package.
        const u64 groupID = TextUtils::hashCode(url);
        // Another package replaces the one in use: its folder goes with it.
        const i64 stored = self->m_storage->setting(EmojiSetting::SmallEmojiGroup);
        if (stored != 0 && u64(stored) != groupID)
            self->clearSmallEmojis();
        // The full check goes to the files even if this package was verified before. When it fails
        // it has already removed the old folder and rows, so the download starts from nothing.
        if (!self->checkEmojiCache(groupID, true))
            self->downloadPackage(groupID, url);
    });
}

void SmallProcessor::downloadPackage(u64 groupID, const std::string& url)
{
    if (!m_cloudStorage || m_tempDir.empty())
        return;
    const std::string fileName = packageName(groupID) + ".zip";
    // An old zip that cannot be removed ends the attempt, so that it is not taken for the new
    // download.
    if (!FileUtils::removeFile(FileUtils::appendComponent(m_tempDir, fileName)))
        return;
    auto request = std::make_shared<CloudStorageRequest>(false);
    request->userData = i64(groupID);
    request->requestId = url;
    request->kind = kFileDownload;
    request->url = url;
    request->directory = m_tempDir;
    request->fileName = fileName;
    request->maxBytes = m_cloudStorage->downloadLimits().emojiPackage;
    // The request keeps this callback for as long as it lives; a weak pointer stops it from
    // keeping the processor alive too.
    std::weak_ptr<SmallProcessor> weak = weak_from_this();
    request->stateCallback = [weak](std::shared_ptr<CloudStorageRequest> finished, int state) {
        std::shared_ptr<SmallProcessor> self = weak.lock();
        if (!self || !finished || state != CloudStorageRequest::StateEnded)
            return;
        // The outcome is handled in a queued task, because it touches the storage and members that
        // must be used on that queue. The processor may go away before the task runs, hence the
        // second lock.
        self->runOnQueue([weak, finished] {
            std::shared_ptr<SmallProcessor> self = weak.lock();
            if (!self)
                return;
            if (finished->resultCode != CloudStorageRequest::ResultSucceeded) {
                LOG_ERROR("small emoji package download failed, " << finished->resultCode);
                return;
            }
            const std::string zipPath = FileUtils::appendComponent(finished->directory, finished->fileName);
            // Asked for another user, or before the sync was turned off.
            if (finished->directory != self->m_tempDir || self->m_syncState != kSyncOn) {
                LOG_INFO("small emoji package dropped, asked for before a change");
                FileUtils::removeFile(zipPath);
                return;
            }
            self->downloadComplete(finished->url, zipPath);
        });
    };
    m_cloudStorage->excuteRequest(request);
}

void SmallProcessor::downloadComplete(const std::string& url, const std::string& zipPath)
{
    if (!FileUtils::fileExists(zipPath)) {
        LOG_ERROR("error downloading small emoji package");
        return;
    }
    // Computed from the URL as in queryPackage, so both arrive at the same id.
    const u64 groupID = TextUtils::hashCode(url);
    const std::string unpackFolder = FileUtils::appendComponent(m_tempDir, packageName(groupID));
    const int unpacked = unzipFile(zipPath, unpackFolder);
    FileUtils::removeFile(zipPath);
    // A failed extraction may have left some files behind, so the folder is removed as a whole.
    if (unpacked != 1) {
        FileUtils::removeDirectory(unpackFolder);
        return;
    }
    const std::string packageRoot = FileUtils::appendComponent(unpackFolder, "emojihd");
    const std::string groupFolder = groupCachePath(groupID);
    if (FileUtils::isFile(groupFolder))
        FileUtils::removeFile(groupFolder);
    // Left from an earlier install of the same package.
    FileUtils::removeDirectory(groupFolder);
    if (groupFolder.empty() || !FileUtils::makeDirectory(groupFolder)) {
        LOG_ERROR("make directory failed " << LogMask::text(groupFolder, 260));
        FileUtils::removeDirectory(unpackFolder);
        return;
    }
    if (!moveUnzipSubDir(packageRoot, groupFolder)) {
        FileUtils::removeDirectory(unpackFolder);
        FileUtils::removeDirectory(groupFolder);
        return;
    }
    // One package is kept: rows left are an earlier install's, or a second download's.
    m_storage->deleteAllSmallEmojis();
    // The list is read from the unpacked folder, so that folder may be removed only after this
    // call. The images have already been moved out of it.
    const bool listed = parseJson(groupID, packageRoot);
    FileUtils::removeDirectory(unpackFolder);
    if (!listed) {
        removeEmojiCache(groupID);
        // The package in use was being installed again and its files are now gone, so the lists go
        // back to the defaults at once.
        if (m_currentGroup == groupID) {
            m_currentGroup = 0;
            reloadEmojis();
        }
        return;
    }
    // Recorded after the images and rows are in place; checkCurrentGroup reads it back from the
    // storage a few lines on.
    m_storage->setSetting(EmojiSetting::SmallEmojiGroup, i64(groupID));
    // Checked and told anew, also when the same package was in use before.
    m_verifiedGroup = 0;
    m_currentGroup = 0;
    checkCurrentGroup();
}

int SmallProcessor::unzipFile(const std::string& zipPath, const std::string& folder)
{
    if (!FileUtils::makeDirectory(folder)) {
        LOG_ERROR("make directory failed " << LogMask::text(folder, 260));
        return -1;
    }
    zip::ZipReader reader(zipPath);
    const bool extracted = reader.isReadable() && reader.extractAll(folder);
    // Closed before returning because the caller deletes the zip next, and some platforms refuse
    // to delete an open file.
    reader.close();
    return extracted ? 1 : -1;
}

bool SmallProcessor::moveUnzipSubDir(const std::string& packageRoot, const std::string& groupFolder)
{
    if (!FileUtils::directoryExists(packageRoot)) {
        LOG_ERROR("small emoji root dir not exists");
        return false;
    }
    // If 3x fails after 2x was moved, the target holds half a package; the caller then deletes
    // both folders, so nothing needs to be moved back.
    if (!FileUtils::moveDirectory(FileUtils::appendComponent(packageRoot, "2x"),
                                  FileUtils::appendComponent(groupFolder, "2x"))) {
        LOG_ERROR("small emoji move 2x directory failed");
        return false;
    }
    if (!FileUtils::moveDirectory(FileUtils::appendComponent(packageRoot, "3x"),
                                  FileUtils::appendComponent(groupFolder, "3x"))) {
        LOG_ERROR("small emoji move 3x directory failed");
        return false;
    }
    return true;
}

bool SmallProcessor::parseJson(u64 groupID, const std::string& packageRoot)
{
    const std::string path = FileUtils::appendComponent(packageRoot, "emojis.json");
    // A package without its list installs nothing.
    if (!FileUtils::isFile(path)) {
        LOG_ERROR("fail to open file \n" << LogMask::text(path, 260));
        return false;
    }
    std::vector<SmallEmoji> parsed;
    if (!parseSmallEmojis(groupID, FileUtils::readFileText(path), parsed)) {
        LOG_WARN("parse small emojis failed");
        return false;
    }
    // An image is looked up as one name inside the package's folders.
    std::vector<SmallEmoji> records;
    // A refused name costs that one emoji, not the package. The install fails only if no record is
    // left or the insert fails.
    for (SmallEmoji& emoji : parsed) {
        if (FileUtils::isPathComponent(imageName(emoji)))
            records.push_back(std::move(emoji));
        else
            LOG_WARN("small emoji image name refused, " << LogMask::text(emoji.emojiCode));
    }
    if (records.empty()) {
        LOG_WARN("parse small emojis failed");
        return false;
    }
    if (!m_storage->insertSmallEmojis(records)) {
        LOG_WARN("insert small emojis failed");
        return false;
    }
    return true;
}

// --- The package in use ---------------------------------------------------------------------

bool SmallProcessor::checkCurrentGroup()
{
    // Settles which package is in use: the stored id if its files are complete, otherwise 0 for
    // the built-in emojis. It may delete the package on the way, when sync is off or the check
    // fails, and returns true if a package remains in use.
    u64 groupID = u64(m_storage->setting(EmojiSetting::SmallEmojiGroup));
    if (groupID != 0) {
        if (m_syncState == kSyncOff) {
            removeEmojiCache(groupID);
            groupID = 0;
        } else if (!checkEmojiCache(groupID)) {
            groupID = 0;
        }
    }
    if (m_currentGroup != groupID) {
        // Set before reloadEmojis, which reads m_currentGroup to choose between the package and
        // the defaults.
        m_currentGroup = groupID;
        reloadEmojis();
    } else if (m_validCodes.empty()) {
        reloadEmojis();
    }
    return m_currentGroup != 0;
}

bool SmallProcessor::checkEmojiCache(u64 groupID, bool fullCheck)
{
    // The panel asks on each opening, so a package that passed once is accepted without going
    // through its files again. removeEmojiCache, didChangeUser and a new install reset
    // m_verifiedGroup and so bring the real check back.
    if (!fullCheck && groupID != 0 && groupID == m_verifiedGroup)
        return true;
    std::vector<SmallEmoji> rows;
    m_storage->groupSmallEmojis(groupID, rows);
    const std::string folder = groupCachePath(groupID);
    if (!rows.empty() && FileUtils::directoryExists(folder) && checkFileIntegrity(folder, rows)) {
        m_verifiedGroup = groupID;
        // currentRows serves the lists from these rows, so they have to be set together with
        // m_verifiedGroup.
        m_verifiedRows = std::move(rows);
        return true;
    }
    LOG_WARN("file incomplete, remove emoji cache " << groupID);
    // An incomplete package is not repaired: folder, rows and the stored id all go, and a later
    // queryPackage can download it again.
    removeEmojiCache(groupID);
    return false;
}

bool SmallProcessor::checkFileIntegrity(const std::string& groupFolder, const std::vector<SmallEmoji>& records)
{
    if (records.empty() || !FileUtils::directoryExists(groupFolder))
        return false;
    const u64 start = TimeCorrector::currentTimestamp();
    // Both sizes must hold an image for each record, so 100 records mean up to 200 file lookups.
    // The first missing file ends the check.
    const bool complete = checkFileExist(FileUtils::appendComponent(groupFolder, "2x"), records) &&
                          checkFileExist(FileUtils::appendComponent(groupFolder, "3x"), records);
    const u64 spent = TimeCorrector::currentTimestamp() - start;
    if (spent > kSlowCheckMs)
        LOG_WARN("check emoji integrity, " << spent);
    return complete;
}

bool SmallProcessor::checkFileExist(const std::string& folder, const std::vector<SmallEmoji>& records)
{
    if (records.empty() || !FileUtils::directoryExists(folder))
        return false;
    for (const SmallEmoji& emoji : records) {
        if (!FileUtils::isFile(FileUtils::appendComponent(folder, imageName(emoji))))
            return false;
    }
    return true;
}

// Deletes what is stored of the package but leaves m_currentGroup alone and tells nobody. Callers
// that remove the package in use have to reset m_currentGroup and call reloadEmojis, as
// clearSmallEmojis does.
void SmallProcessor::removeEmojiCache(u64 groupID)
{
    FileUtils::removeDirectory(groupCachePath(groupID));
    m_storage->deleteAllSmallEmojis();
    m_storage->setSetting(EmojiSetting::SmallEmojiGroup, 0);
    m_verifiedGroup = 0;
    m_verifiedRows.clear();
}

void SmallProcessor::clearSmallEmojis()
{
    const u64 groupID = u64(m_storage->setting(EmojiSetting::SmallEmojiGroup));
    // Nothing is installed, so listeners are not called without a change.
    if (groupID == 0)
        return;
    removeEmojiCache(groupID);
    m_currentGroup = 0;
    reloadEmojis();
}

const std::vector<SmallEmoji>& SmallProcessor::currentRows() const
{
    // Gives the empty case something that outlives the call, as a reference is returned. In the
    // other case it refers to m_verifiedRows, so do not hold it across checkEmojiCache or
    // removeEmojiCache, which replace or clear those rows.
    static const std::vector<SmallEmoji> none;
    return m_currentGroup != 0 && m_currentGroup == m_verifiedGroup ? m_verifiedRows : none;
}

// Rebuilds m_validCodes for m_currentGroup and passes the change on. With a package the delegate
// gets its folder and a map from code to cnName; with the defaults both are empty.
void SmallProcessor::reloadEmojis()
{
    m_validCodes.clear();
    std::map<std::string, std::string> meanings;
    std::string folder;
    if (m_currentGroup != 0) {
        const std::vector<SmallEmoji>& rows = currentRows();
        if (!rows.empty())
            folder = groupCachePath(m_currentGroup);
        for (const SmallEmoji& emoji : rows) {
            // A row without a code or a cnName is neither valid for recent emojis nor given to the
            // delegate, though the panel may still list it.
            if (emoji.emojiCode.empty() || emoji.cnName.empty())
                continue;
            m_validCodes.insert(emoji.emojiCode);
            // emplace does not overwrite, so the first of two rows with the same code decides the
            // meaning.
            meanings.emplace(emoji.emojiCode, emoji.cnName);
        }
    } else {
        std::vector<EmojiModel> defaults;
        defaultSmallEmojis(defaults);
        for (const EmojiModel& emoji : defaults)
            m_validCodes.insert(emoji.emojiCode);
    }
    if (m_delegate)
        m_delegate->emojiFileReady(folder, meanings);
    // The quick list comes from the same package, so it is sent again after each change.
    reportQuickEmojis();
}

// --- Lists -------------------------------------------------------------------------------------

void SmallProcessor::smallEmojis(PanelCallback callback)
{
    if (!callback)
        return;
    const EmojiGroup group = makeSmallGroup();
    std::vector<EmojiModel> emojis;
    allSmallEmojis(emojis);
    callback({group}, group, emojis);
}

void SmallProcessor::allSmallEmojis(std::vector<EmojiModel>& out)
{
    // Emojis are appended, so the old size shows whether this call has added any. If out arrives
    // with 3 entries and no row has the listed bit, the size is still 3 and the defaults are
    // added.
    const std::size_t first = out.size();
    if (checkCurrentGroup()) {
        for (const SmallEmoji& emoji : currentRows()) {
            if (emoji.flag & kListed)
                out.push_back(listRecord(emoji));
        }
    }
    if (out.size() == first)
        defaultSmallEmojis(out);
    // Reached with an empty set when no package row has both a code and a cnName. Taking the codes
    // just listed keeps checkRecentEmojis in agreement with the panel.
    if (m_validCodes.empty()) {
        for (std::size_t i = first; i < out.size(); ++i)
            m_validCodes.insert(out[i].emojiCode);
    }
}

void SmallProcessor::quickEmojis(QuickEmojisCallback callback)
{
    // The callback is kept for later changes and replaces an earlier one. It is also called right
    // away, so the receiver need not wait for the next reload.
    m_quickEmojiCallback = std::move(callback);
    reportQuickEmojis();
}

void SmallProcessor::reportQuickEmojis()
{
    if (!m_quickEmojiCallback)
        return;
    // With any value other than 1 the callback still runs, with an empty list and false, so that
    // the receiver can hide its bar.
    const bool shown = m_storage->setting(EmojiSetting::ShowQuickEmoji) == 1;
    std::vector<EmojiModel> emojis;
    if (shown) {
        if (m_currentGroup != 0) {
            for (const SmallEmoji& emoji : currentRows()) {
                // Comparing with kQuick matters: a flag of 1 gives 1 & 3 = 1, which is not zero
                // but is not enough, while 3 and 7 both give 3.
                if ((emoji.flag & kQuick) == kQuick)
                    emojis.push_back(listRecord(emoji));
            }
        }
        if (emojis.empty())
            makeEmojis(defaultQuickCodes(), emojis);
    }
    // A copy: the callback is kept, and may be replaced while it runs.
    QuickEmojisCallback callback = m_quickEmojiCallback;
    callback(emojis, shown);
}

void SmallProcessor::checkRecentEmojis(std::vector<RecentEmoji>& recent) const
{
    std::vector<RecentEmoji> kept;
    kept.reserve(recent.size());
    for (RecentEmoji& emoji : recent) {
        // Kinds other than small emojis pass unchecked. A small emoji stays if its code is valid
        // for the package in use, or among the defaults without one. The order of the list is
        // kept.
        if (emoji.emojiType != SmallEmojiKind || m_validCodes.count(emoji.emojiCode))
            kept.push_back(std::move(emoji));
    }
    recent.swap(kept);
}

EmojiGroup SmallProcessor::makeSmallGroup()
{
    EmojiGroup group;
    group.emojiType = SmallEmojiKind;
    // Must stay equal to the group id in listRecord and makeEmojis, or the emojis would not belong
    // to the group shown.
    group.groupID = 1;
    group.groupName = "small";
    return group;
}

void SmallProcessor::makeEmojis(const std::vector<std::string>& codes, std::vector<EmojiModel>& out)
{
    int position = 0;
    for (const std::string& code : codes) {
        // Raised before use, so numbering starts at 1. "s31" as the first code becomes emojiID 1,
        // emojiCode "#E-s31" and localName "s31.png".
        ++position;
        EmojiModel emoji;
        emoji.emojiType = SmallEmojiKind;
        emoji.groupID = 1;
        emoji.emojiID = u64(position);
        emoji.emojiCode = "#E-" + code;
        emoji.localName = code + ".png";
        emoji.orderID = position;
        out.push_back(std::move(emoji));
    }
}

void SmallProcessor::defaultSmallEmojis(std::vector<EmojiModel>& out)
{
    makeEmojis(defaultCodes(), out);
}

std::string SmallProcessor::groupCachePath(u64 groupID) const
{
    // Before a user is set there is no folder. The empty result keeps a package from landing in a
    // relative path, and downloadComplete gives up on it.
    if (m_emojiDir.empty())
        return std::string();
    return FileUtils::appendComponent(m_emojiDir, packageName(groupID));
}

void SmallProcessor::runOnQueue(std::function<void()> task)
{
    // Without a queue the task is dropped, not run in place. The weak reference goes along so that
    // the queue does not own the processor.
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

} // namespace emoji
