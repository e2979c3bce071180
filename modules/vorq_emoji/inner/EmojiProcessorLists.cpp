/*
 * Keeps the list of recently used emojis, searches the custom ones, and moves emoji groups to and
 * from package files. Rows come from m_storage while images are found on disk by path, so search
 * and export check that a file exists before they use a row's image. chooseEmoji writes a recent
 * entry and a copy of its image; recentEmojis reads the entries back and tries to restore a copy
 * that is gone. exportEmojis and unzipEmojis are the two ends of EmojiPacket, and the import end
 * hands its lists to the callback without storing them.
 */
#include "EmojiPacket.h"
#include "EmojiProcessor.h"
#include "EmojiStorage.h"
#include "SmallProcessor.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/TimeCorrector.h"

#include <algorithm>

namespace emoji {

// --- Recent emojis ------------------------------------------------------------------------------

void EmojiProcessor::chooseEmoji(RecentEmoji recent)
{
    recent.timestamp = TimeCorrector::currentTimestamp();
    const bool custom = recent.emojiType == CustomEmojiKind;
    // A copy of the image outlives the emoji's removal from its group.
    if (custom && FileUtils::fileExists(recent.localName)) {
        const std::string copy = recentFilePath(recent);
        if (!copy.empty() && !FileUtils::fileExists(copy))
            FileUtils::copyFile(recent.localName, copy);
    }
    // Kept in order while another process holds the file.
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
    // The task may run after this call has returned, so it holds a weak pointer and its own copy
    // of the entry.
    m_storage->writeInOrder([weak, recent, custom](Database&) {
        auto self = weak.lock();
        if (!self)
            return false;
        EmojiStorage& storage = *self->m_storage;
        // The lookup decides between update and insert, so choosing an emoji again moves its row
        // to the front instead of adding a second one.
        const bool known = custom ? storage.hasRecentEmojiWithMd5(CustomEmojiKind, recent.md5)
                                  : storage.hasRecentEmojiWithCode(recent.emojiType, recent.emojiCode);
        if (!(known ? storage.updateRecentEmoji(recent) : storage.insertRecentEmoji(recent)))
            return false;
        std::vector<RecentEmoji> kept;
        storage.recentEmojis(kept);
        // 0 means no time found yet. With 17 rows stamped 1 to 17, recentEmojis returns 17 down to
        // 2, oldest ends as 2, and the row stamped 1 is deleted. Rows that share the oldest time
        // stay, because the delete compares with "<".
        u64 oldest = 0;
        for (const RecentEmoji& emoji : kept)
            oldest = oldest == 0 ? emoji.timestamp : std::min(oldest, emoji.timestamp);
        storage.deleteRecentEmojisBefore(oldest);
        return true;
    });
}

void EmojiProcessor::recentEmojis(RecentEmojisCallback callback)
{
    std::vector<RecentEmoji> list;
    m_storage->recentEmojis(list);
    // Small emojis that the current package does not know are dropped after the limit of 16 was
    // applied, so the list can be shorter than 16.
    m_smallProcessor->checkRecentEmojis(list);
    for (RecentEmoji& entry : list) {
        if (entry.emojiType != CustomEmojiKind)
            continue;
        // The path is set even if the image cannot be restored below, so an entry may reach the
        // callback with a localName that has no file behind it.
        entry.localName = recentFilePath(entry);
        if (entry.localName.empty() || FileUtils::fileExists(entry.localName))
            continue;
        const std::shared_ptr<EmojiModel> emoji = m_storage->emojiWithMd5(entry.md5);
        if (!emoji)
            continue;
        downloadEmoji(*emoji, customGroupPath(emoji->groupID));
        if (FileUtils::fileExists(emoji->localName))
            FileUtils::copyFile(emoji->localName, entry.localName);
    }
    if (callback)
        callback(list);
}

// --- Search -------------------------------------------------------------------------------------

void EmojiProcessor::searchCustomEmojis(const std::string& keyword, EmojisCallback callback)
{
    if (!callback)
        return;
    std::vector<EmojiModel> found;
    m_storage->searchEmojis(keyword, found);
    std::vector<EmojiModel> local;
    for (EmojiModel& emoji : found) {
        const std::string path = emojiFilePath(emoji);
        // Rows without a local file are dropped after the storage's limit of 50, so fewer may come
        // back although more emojis match.
        if (path.empty() || !FileUtils::fileExists(path))
            continue;
        emoji.localName = path;
        local.push_back(std::move(emoji));
    }
    callback(local);
}

// --- Package files --------------------------------------------------------------------------------

void EmojiProcessor::exportEmojis(u64 groupID, const std::string& packagePath, ResultCallback callback)
{
    if (!callback)
        return;
    std::vector<EmojiGroup> groups;
    // Group id 0 asks for every stored group; another id exports that group alone.
    if (groupID != 0) {
        if (const std::shared_ptr<EmojiGroup> group = m_storage->groupWithID(groupID))
            groups.push_back(*group);
    } else {
        m_storage->emojiGroups(groups);
    }
    if (groups.empty()) {
        dispatchResult(EmojiNotFound, std::string(), std::move(callback));
        return;
    }
    EmojiPacket packet;
    int code = packet.openExportFile(packagePath);
    if (code == EmojiOk)
        code = packet.writeGroups(groups);
    if (code != EmojiOk) {
        dispatchResult(code, std::string(), std::move(callback));
        return;
    }
    bool anyImage = false;
    for (const EmojiGroup& group : groups) {
        std::vector<EmojiModel> emojis;
        m_storage->groupEmojis(group.groupID, emojis);
        for (EmojiModel& emoji : emojis) {
            const std::string path = emojiFilePath(emoji);
            // An emoji whose image is missing stays in the list with an empty localName.
            emoji.localName = !path.empty() && FileUtils::fileExists(path) ? path : std::string();
        }
        // writeEmojis stands left of the "||" so that it still runs for later groups once an image
        // has been written.
        anyImage = packet.writeEmojis(group, emojis) || anyImage;
    }
    // A package without a single image would import as empty groups: the target stays.
    code = anyImage ? packet.closeExportFile() : int(EmojiNotFound);
    dispatchResult(code, std::string(), std::move(callback));
}

void EmojiProcessor::unzipEmojis(const std::string& packagePath, ImportCallback callback)
{
    if (!callback)
        return;
    EmojiPacket packet;
    std::vector<EmojiGroup> groups;
    std::vector<EmojiModel> emojis;
    // The callback runs on failure too, so its receiver has to look at the code before using the
    // lists.
    const int opened = packet.openImportFile(m_tempDir, packagePath);
    const int code = opened == EmojiOk ? packet.readGroups(groups, emojis) : opened;
    callback(code, groups, emojis);
}

} // namespace emoji
