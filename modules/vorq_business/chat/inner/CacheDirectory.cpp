#include "vorq_business/chat/inner/CacheDirectory.h"

#include "vorq_business/chat/inner/AttachmentDownloadModel.h"
#include "vorq_core/chat/ChatMessageModel.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/ImageUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"

#include <QDir>

#include <algorithm>

namespace chat {
namespace {

const int kThumbnailEdge = 500;
const int kThumbnailMinEdge = 24;
const unsigned long long kSmallPicture = 51200;

std::string kindFolder(int kind)
{
    switch (kind) {
    case 1:
        return "chat_1";
    case 2:
        return "chat_2";
    case 4:
        return "chat_4";
    default:
        return "chat0";
    }
}

} // namespace

CacheDirectory::CacheDirectory(int kind)
    : m_kind(kind)
{
}

std::string CacheDirectory::changeUserPath(const std::string& userPath)
{
    if (userPath.empty())
        return std::string();
    const std::string root = FileUtils::appendComponent(userPath, "chat");
    if (!FileUtils::makeDirectory(root)) {
        LOG_ERROR("make chat directory failed");
        return std::string();
    }
    const std::string folder = FileUtils::appendComponent(root, kindFolder(m_kind));
    if (!FileUtils::makeDirectory(folder)) {
        LOG_ERROR("make chat sub directory failed");
        return std::string();
    }
    m_path = folder;
    return m_path;
}

std::string CacheDirectory::subFolder(const char* name) const
{
    if (m_path.empty())
        return std::string();
    const std::string folder = FileUtils::appendComponent(m_path, name);
    return FileUtils::makeDirectory(folder) ? folder : std::string();
}

std::string CacheDirectory::imagesPath() const
{
    return subFolder("images");
}

std::string CacheDirectory::thumbnailsPath() const
{
    return subFolder("thumbnails");
}

std::string CacheDirectory::voicesPath() const
{
    return subFolder("voices");
}

std::string CacheDirectory::filesPath() const
{
    return subFolder("files");
}

std::string CacheDirectory::videosPath() const
{
    return subFolder("videos");
}

std::string CacheDirectory::folderForType(int contentType) const
{
    switch (contentType) {
    case ContentImage:
        return imagesPath();
    case ContentVoice:
        return voicesPath();
    case ContentFile:
        return filesPath();
    case ContentVideo:
        return videosPath();
    default:
        return std::string();
    }
}

std::string CacheDirectory::attachmentPath(const ChatMessageModel& message) const
{
    switch (message.contentType) {
    case ContentImage:
        return fileInFolder(imagesPath(), FileUtils::fileName(message.localName, message.extraStr1));
    case ContentVoice:
        return fileInFolder(voicesPath(), FileUtils::fileName(message.localName, message.extraStr2));
    case ContentFile:
        return fileInFolder(filesPath(), FileUtils::fileName(message.localName, message.extraStr1));
    case ContentVideo:
        return fileInFolder(videosPath(), FileUtils::fileName(message.localName, "mp4"));
    default:
        return std::string();
    }
}

std::string CacheDirectory::imageFilePath(const ChatMessageModel& message) const
{
    if (message.contentType == ContentImage)
        return fileInFolder(imagesPath(), FileUtils::fileName(message.localName, message.extraStr1));
    if (message.contentType == ContentVideo && !message.localName.empty())
        return fileInFolder(imagesPath(), message.localName + ".jpg");
    return std::string();
}

std::string CacheDirectory::thumbnailFilePath(const ChatMessageModel& message) const
{
    if ((message.contentType == ContentImage || message.contentType == ContentVideo) && !message.localName.empty())
        return fileInFolder(thumbnailsPath(), message.localName + ".jpg");
    return std::string();
}

std::string CacheDirectory::imageDownloadPath(const AttachmentDownloadModel& entry) const
{
    if (entry.thumb.empty())
        return std::string();
    if (entry.contentType == ContentImage)
        return fileInFolder(imagesPath(), FileUtils::fileName(entry.thumb, entry.suffix));
    if (entry.contentType == ContentVideo)
        return fileInFolder(imagesPath(), entry.thumb + ".jpg");
    return std::string();
}

std::string CacheDirectory::thumbnailDownloadPath(const AttachmentDownloadModel& entry) const
{
    if (entry.thumb.empty() || (entry.contentType != ContentImage && entry.contentType != ContentVideo))
        return std::string();
    return fileInFolder(thumbnailsPath(), entry.thumb + ".jpg");
}

void CacheDirectory::fitThumbnailSize(int& width, int& height)
{
    const int originalWidth = std::max(width, 1);
    const int originalHeight = std::max(height, 1);
    width = std::max(width, kThumbnailMinEdge);
    height = std::max(height, kThumbnailMinEdge);
    if (height < width && width > kThumbnailEdge) {
        height = std::max(static_cast<int>(height * (static_cast<float>(kThumbnailEdge) / originalWidth)),
                          kThumbnailMinEdge);
        width = kThumbnailEdge;
    } else if (height > kThumbnailEdge) {
        width = std::max(static_cast<int>(width * (static_cast<float>(kThumbnailEdge) / originalHeight)),
                         kThumbnailMinEdge);
        height = kThumbnailEdge;
    }
}

std::string CacheDirectory::makeThumbnail(const ChatMessageModel& message) const
{
    const std::string source = imageFilePath(message);
    if (!FileUtils::fileExists(source))
        return std::string();
    const ImageAttribute picture = ImageUtils::imageAttribute(source);
    if (picture.imageType == 0 || picture.fileSize == 0)
        return std::string();
    if (picture.imageType == 4 || picture.fileSize < kSmallPicture)
        return source;
    const std::string target = thumbnailFilePath(message);
    int width = picture.width;
    int height = picture.height;
    fitThumbnailSize(width, height);
    ImageUtils::scaleImage(width, height, source, picture.format, target);
    return FileUtils::fileExists(target) ? target : std::string();
}

void CacheDirectory::cleanCache(u64 time) const
{
    for (const std::string& folder : {thumbnailsPath(), imagesPath(), videosPath(), filesPath()})
        FileUtils::removeFiles(folder, time);
}

std::string CacheDirectory::fileInFolder(const std::string& folder, const std::string& name)
{
    const std::string path = FileUtils::pathInside(folder, name);
    if (path.empty() && !folder.empty() && FileUtils::isPathComponent(name))
        LOG_ERROR("cache path leaves its folder, " << LogMask::text(name));
    return path;
}

} // namespace chat
