/*
 * Defines MediaFile's defaulted construction, copy, move and destruction out of line, so they are
 * compiled once, inside the library.
 */
#include "vorq_media/MediaFile.h"

namespace media {

MediaFile::MediaFile() = default;
MediaFile::MediaFile(const MediaFile& other) = default;
MediaFile::MediaFile(MediaFile&& other) noexcept = default;
MediaFile& MediaFile::operator=(const MediaFile& other) = default;
MediaFile& MediaFile::operator=(MediaFile&& other) noexcept = default;
MediaFile::~MediaFile() = default;

} // namespace media
