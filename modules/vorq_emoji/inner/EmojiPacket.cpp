/*
 * Builds an emoji package through one zip writer and reads one back out of a folder it was
 * unpacked into. On export the group list goes in first, then each group's images with their own
 * list, and closeExportFile commits the archive only if the group list was written. On import
 * openImportFile sets the folder that readGroups and readEmojis resolve their paths against, and
 * readGroups calls readEmojis for each entry it accepts. m_filePath therefore means the target in
 * one direction and the unpack folder in the other.
 */
#include "EmojiPacket.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/ZipReader.h"
#include "vorq_base/ZipWriter.h"
#include "vorq_emoji/EmojiModel.h"

#include <QFileInfo>

namespace emoji {

namespace {

const char kGroupsData[] = "groups.data";
const char kEmojisData[] = "emojis.data";

} // namespace

EmojiPacket::EmojiPacket() = default;

EmojiPacket::~EmojiPacket() = default;

// --- Export --------------------------------------------------------------------------

int EmojiPacket::openExportFile(const std::string& targetPath)
{
    // The old writer is destroyed before the new one is made, so two writers never work on one
    // target, and the cleared flag forces writeGroups to run again for the new archive.
    m_zipWriter.reset();
    m_groupsWritten = false;
    m_filePath = targetPath;
    m_zipWriter = std::make_unique<zip::ZipWriter>(targetPath);
    // The writer is kept even when the answer is -2, which is why writeGroups asks isWritable
    // again instead of relying on the pointer.
    return m_zipWriter->isWritable() ? 1 : -2;
}

// Folders and list entries are made in the same pass. Groups with ids 0, 7 and 9 give the folders
// "7" and "9" and two entries; the first is skipped. A failure on the way leaves m_groupsWritten
// false, so closeExportFile discards the archive.
int EmojiPacket::writeGroups(const std::vector<EmojiGroup>& groups)
{
    if (!m_zipWriter || !m_zipWriter->isWritable())
        return -3;
    Json::Value list(Json::arrayValue);
    for (const EmojiGroup& group : groups) {
        if (group.groupID == 0)
            continue;
        const std::string dir = std::to_string(group.groupID);
        Json::Value item(Json::objectValue);
        JSONUtils::put("dir", dir, item);
        JSONUtils::put("name", group.groupName, item);
        list.append(std::move(item));
        if (!m_zipWriter->addDirectory(dir))
            return -3;
    }
    if (list.empty())
        return -1;
    if (!m_zipWriter->addFile(kGroupsData, JSONUtils::stringFromJSON(list)))
        return -3;
    m_groupsWritten = true;
    return 1;
}

// An image goes into the archive before its entry goes into the list, so "emojis.data" names only
// images that were added. One that fails is skipped without failing the group.
bool EmojiPacket::writeEmojis(const EmojiGroup& group, const std::vector<EmojiModel>& emojis)
{
    if (!m_zipWriter || group.groupID == 0)
        return false;
    const std::string dir = std::to_string(group.groupID);
    Json::Value root(Json::objectValue);
    JSONUtils::put("dir", dir, root);
    Json::Value list(Json::arrayValue);
    for (const EmojiModel& emoji : emojis) {
        // For group 7 a localName ending in "/a.png" becomes the archive path "7/a.png" and the
        // entry "a.png". Only the bare name is recorded, since the import looks it up inside the
        // group's folder.
        const std::string fileName = FileUtils::fileName(emoji.localName);
        if (!FileUtils::isPathComponent(fileName) ||
            !m_zipWriter->addFileFromPath(dir + "/" + fileName, emoji.localName))
            continue;
        Json::Value item(Json::objectValue);
        JSONUtils::put("fileName", fileName, item);
        JSONUtils::put("code", emoji.emojiCode, item);
        list.append(std::move(item));
    }
    // The folder and group entry that writeGroups made stay in the archive, so such a group is
    // imported with a name but no emojis.
    if (list.empty())
        return false;
    root["emojis"] = list;
    return m_zipWriter->addFile(dir + "/" + kEmojisData, JSONUtils::stringFromJSON(root));
}

int EmojiPacket::closeExportFile()
{
    if (!m_zipWriter)
        return -1;
    // The writer leaves the member first, so it is gone whichever return is taken and a second
    // close answers -1.
    std::unique_ptr<zip::ZipWriter> writer = std::move(m_zipWriter);
    if (m_filePath.empty() || !m_groupsWritten)
        return -1; // the writer is discarded: the target stays as it was
    return writer->close() ? 1 : -3;
}

// --- Import --------------------------------------------------------------------------

int EmojiPacket::openImportFile(const std::string& tempFolder, const std::string& packagePath)
{
    // A fresh random folder for each import keeps the files of two packages apart.
    m_filePath = FileUtils::appendComponent(tempFolder, TextUtils::UUID_String());
    if (tempFolder.empty() || !FileUtils::makeDirectory(m_filePath)) {
        LOG_ERROR("emoji import, make directory failed " << LogMask::text(m_filePath, 260));
        return -10;
    }
    zip::ZipReader reader(packagePath, QIODevice::ReadOnly);
    const bool unpacked = reader.isReadable() && reader.extractAll(m_filePath);
    // Closed before the cleanup below, so the package is no longer open when a partly filled
    // folder is removed.
    reader.close();
    if (!unpacked) {
        // Nothing points into it.
        FileUtils::removeDirectory(m_filePath);
        return -10;
    }
    return 1;
}

// The position serves as a provisional group id that ties the emojis to their group. With three
// entries of which the second has no name, the groups come out as 1 and 3.
int EmojiPacket::readGroups(std::vector<EmojiGroup>& groups, std::vector<EmojiModel>& emojis)
{
    const std::string dataPath = FileUtils::appendComponent(m_filePath, kGroupsData);
    if (m_filePath.empty() || !FileUtils::fileExists(dataPath)) {
        LOG_ERROR("emoji import, group data not exists");
        return -1;
    }
    const std::string text = FileUtils::readFileText(dataPath);
    if (text.empty()) {
        LOG_ERROR("emoji import, group data open failed");
        return -1;
    }
    Json::Value list;
    if (JSONUtils::parseJSON(text, list) && !JSONUtils::isJSONArray(list)) {
        LOG_ERROR("emoji import, group data parse failed");
        return -1;
    }
    // The caller's list may already hold groups, so success is measured by growth, not by the list
    // being non-empty.
    const std::size_t before = groups.size();
    u64 position = 0;
    for (const Json::Value& item : list) {
        ++position;
        const std::string dir = JSONUtils::optString("dir", item);
        const std::string name = JSONUtils::optString("name", item);
        if (dir.empty() || name.empty())
            continue;
        EmojiGroup group;
        group.emojiType = CustomEmojiKind;
        group.groupID = position;
        group.groupName = name;
        groups.push_back(group);
        // The result is ignored on purpose of the return value: a group whose folder or list
        // cannot be read still counts as read, just without emojis.
        readEmojis(group, dir, emojis);
    }
    return groups.size() > before ? 1 : -1;
}

bool EmojiPacket::readEmojis(const EmojiGroup& group, const std::string& dir, std::vector<EmojiModel>& emojis)
{
    const std::string folder = FileUtils::appendComponent(m_filePath, dir);
    // The folder name is text from the package; requiring a single path component keeps the lookup
    // directly below the unpack folder. The same holds for each fileName further down.
    if (!FileUtils::isPathComponent(dir) || !FileUtils::directoryExists(folder)) {
        LOG_WARN("emoji import, group dir not exists," << LogMask::text(dir, 260));
        return false;
    }
    const std::string dataPath = FileUtils::appendComponent(folder, kEmojisData);
    if (!FileUtils::fileExists(dataPath)) {
        LOG_ERROR("emoji import, emoji data not exists");
        return false;
    }
    const std::string text = FileUtils::readFileText(dataPath);
    if (text.empty()) {
        LOG_ERROR("emoji import, emoji data open failed");
        return false;
    }
    Json::Value root;
    const bool parsed = JSONUtils::parseJSON(text, root);
    if (parsed && !JSONUtils::isJSONObject(root)) {
        LOG_ERROR("emoji import, emoji data parse failed");
        return false;
    }
    const Json::Value& list = JSONUtils::optObject("emojis", root);
    if (!parsed || !JSONUtils::isJSONArray(list))
        return false;
    u64 position = 0;
    for (const Json::Value& item : list) {
        ++position;
        const std::string fileName = JSONUtils::optString("fileName", item);
        const std::string path = FileUtils::appendComponent(folder, fileName);
        // The position was already counted, so with the third of four images absent the ids are 1,
        // 2 and 4.
        if (!FileUtils::isPathComponent(fileName) || !FileUtils::isFile(path))
            continue;
        EmojiModel emoji;
        emoji.emojiType = CustomEmojiKind;
        emoji.groupID = group.groupID;
        emoji.emojiID = position;
        emoji.emojiCode = JSONUtils::optString("code", item);
        emoji.localName = path;
        emojis.push_back(std::move(emoji));
    }
    // True means the list itself was read, even if it was empty or every entry was skipped.
    return true;
}

} // namespace emoji
