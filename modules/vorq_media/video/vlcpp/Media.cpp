/*
 * Opens a libvlc media from a local path or a location string, provided the engine has already
 * started. The new handle replaces the held one only on success, so a failed open leaves the
 * earlier media in place.
 */
#include "vorq_media/video/vlcpp/Media.h"

#include "vorq_media/video/vlcpp/Instance.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"

#include <QDir>

#include <vlc/vlc.h>

namespace media {

bool Media::openMedia(Instance& instance, const QString& location, bool isLocalFile)
{
    if (!instance.isCreated())
        return false;
    libvlc_media_t* media = nullptr;
    if (isLocalFile) {
        const QString path = QDir::toNativeSeparators(location);
        if (!FileUtils::fileExists(path)) {
            LOG_ERROR("file does not exist");
            return false;
        }
        media = libvlc_media_new_path(instance.handle(), path.toUtf8().constData());
    } else {
        media = libvlc_media_new_location(instance.handle(), location.toUtf8().constData());
    }
    if (!media) {
        LOG_ERROR("failed to open media file!");
        return false;
    }
    // The deleter gives back the reference that libvlc handed over on creation.
    m_handle = std::shared_ptr<libvlc_media_t>(media, libvlc_media_release);
    LOG_DEBUG("open media file");
    return true;
}

} // namespace media
