#pragma once

#include <QImage>
#include <QSize>

namespace media {

// One decoded picture: scaled while it was decoded; null when decoding failed.
struct ReadImageData
{
    QImage image;
    QSize size; // in the file, before scaling; invalid when unknown
    bool animated = false; // more than one frame (GIF, animated PNG or WebP)
};

} // namespace media
