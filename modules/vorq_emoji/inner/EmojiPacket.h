#pragma once

#include "vorq_core_export.h"

#include <memory>
#include <string>
#include <vector>

namespace zip {
class ZipWriter;
} // namespace zip

namespace emoji {

struct EmojiGroup;
struct EmojiModel;

// An emoji package file: a zip holding one folder per custom group (named by its id),
// "groups.data" ([{"dir", "name"}]) and in each folder the images and "emojis.data"
// ({"dir", "emojis": [{"fileName", "code"}]}). One packet serves one export or one
// import; it touches neither the database nor the gateway.
class VORQ_CORE_EXPORT EmojiPacket
{
public:
    EmojiPacket();
    // An export that did not reach closeExportFile leaves its target as it was; the
    // unpack folder of an import stays, its images being what the records point to.
    ~EmojiPacket();
    EmojiPacket(const EmojiPacket&) = delete;
    EmojiPacket& operator=(const EmojiPacket&) = delete;

    // --- Export: openExportFile, writeGroups, writeEmojis per group, closeExportFile ------
    // 1 ready; -2 the target's folder cannot be written.
    int openExportFile(const std::string& targetPath);
    // A folder per group with an id, then "groups.data". 1 written; -1 no group with an
    // id; -3 no writer.
    int writeGroups(const std::vector<EmojiGroup>& groups);
    // The images that can be read, then "emojis.data"; false (nothing written) when none
    // can or the group has no id.
    bool writeEmojis(const EmojiGroup& group, const std::vector<EmojiModel>& emojis);
    // The archive replaces the target in one rename. 1 in place; -1 no target or no
    // groups written; -3 the archive could not be written or moved there.
    int closeExportFile();

    // --- Import: openImportFile, readGroups ---------------------------------------------
    // Unpacks the package into a new folder below the temp folder. 1 unpacked; -10 the
    // folder cannot be made, the file is no readable zip or it was refused.
    int openImportFile(const std::string& tempFolder, const std::string& packagePath);
    // Groups numbered by their place in "groups.data" and emojis by theirs in
    // "emojis.data" (from 1, skipped entries counted), images in the unpack folder.
    // 1 at least one group read; -1 otherwise.
    int readGroups(std::vector<EmojiGroup>& groups, std::vector<EmojiModel>& emojis);
    // The group's emojis from its folder dir; false when there are none to read.
    bool readEmojis(const EmojiGroup& group, const std::string& dir, std::vector<EmojiModel>& emojis);

private:
    std::unique_ptr<zip::ZipWriter> m_zipWriter;
    std::string m_filePath;   // export: the target; import: the unpack folder
    bool m_groupsWritten = false;
};

} // namespace emoji
