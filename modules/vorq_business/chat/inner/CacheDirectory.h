#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <string>

namespace chat {

struct AttachmentDownloadModel;
struct ChatMessageModel;

// The cache folders of one chat kind for the logged-in user: <user>/chat/<kind folder>
// with "images", "thumbnails", "voices", "files" and "videos" below it. Every path it
// gives stays inside its folder; an empty text means there is no path.
class VORQ_CORE_EXPORT CacheDirectory
{
public:
    explicit CacheDirectory(int kind);

    // Makes the kind's folder below the user's folder; empty (path unchanged) on failure.
    std::string changeUserPath(const std::string& userPath);
    const std::string& path() const { return m_path; }
    int kind() const { return m_kind; }

    // Sub-folders, made when missing.
    std::string imagesPath() const;
    std::string thumbnailsPath() const;
    std::string voicesPath() const;
    std::string filesPath() const;
    std::string videosPath() const;
    // 3 images, 4 voices, 5 files, 6 videos; empty for any other type.
    std::string folderForType(int contentType) const;

    std::string attachmentPath(const ChatMessageModel& message) const;
    // A picture, or the cover of a video.
    std::string imageFilePath(const ChatMessageModel& message) const;
    std::string thumbnailFilePath(const ChatMessageModel& message) const;
    // The same for an entry of the download list, named by its thumb.
    std::string imageDownloadPath(const AttachmentDownloadModel& entry) const;
    std::string thumbnailDownloadPath(const AttachmentDownloadModel& entry) const;
    // The picture itself when it is a gif or small, else a scaled copy; empty on failure.
    std::string makeThumbnail(const ChatMessageModel& message) const;
    static void fitThumbnailSize(int& width, int& height);
    // Removes cached files created before the time (ms); voices are kept.
    void cleanCache(u64 time) const;

    // folder + "/" + name when name is one plain path component and the joined path
    // stays inside the folder; empty otherwise. Names that come from messages end up
    // here, so this is the one place that keeps them out of other folders.
    static std::string fileInFolder(const std::string& folder, const std::string& name);

private:
    std::string subFolder(const char* name) const;

    int m_kind;
    std::string m_path;
};

} // namespace chat
