#pragma once

#include "vorq_media_export.h"

#include <QString>

namespace media {

// One entry of the viewer's list: what the chat panels hand over, and the state of its
// download once the viewer fetched it.
class VORQ_MEDIA_EXPORT MediaFile
{
public:
    static constexpr int TypePicture = 3;
    static constexpr int TypeVideo = 6;
    // The last download ended without a file on disk.
    static constexpr int DownloadFailed = 2;

    MediaFile();
    MediaFile(const MediaFile& other);
    MediaFile(MediaFile&& other) noexcept;
    MediaFile& operator=(const MediaFile& other);
    MediaFile& operator=(MediaFile&& other) noexcept;
    ~MediaFile();

    int type = 0;          // 3 picture, 6 video; anything else is not shown
    QString id;            // the identity of its download
    QString url;           // empty without a remote copy
    QString localPath;     // where it lies, or will lie once downloaded
    int progress = 0;      // of the last download, in percent
    int downloadState = 0; // 0, or DownloadFailed
};

} // namespace media
