/*
 * Turns the engine's decoded frames into one cover file. Setup fixes the RGBA size, the first lock
 * allocates a buffer for it, and unlock saves the filled buffer; lock and unlock each check the
 * state bit set by the step before. A bit is set only after the data it announces is ready, so a
 * thread that sees the bit can use that data.
 */
#include "vorq_extractor/ThumbnailContext.h"

#include "vorq_base/ImageUtils.h"
#include "vorq_base/Logger.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <new>

#include <unistd.h>

namespace {

// A name beside the cover with its suffix (the suffix picks the image format), hidden
// from the caller's "does the cover exist" check until it is complete.
QString partialPath(const QString& coverPath)
{
    const QFileInfo info(coverPath);
    // With process id 42, "/x/a.b.jpg" becomes "/x/.a.b.part42.jpg". The id keeps two running
    // extractors from writing the same partial file, and staying in the cover's folder keeps the
    // rename a plain move.
    QString name = QStringLiteral(".") + info.completeBaseName() + QStringLiteral(".part")
                   + QString::number(::getpid());
    if (!info.suffix().isEmpty())
        name += QStringLiteral(".") + info.suffix();
    return info.dir().filePath(name);
}

// The frame saved whole under the cover path, or nothing there at all.
bool saveCover(ThumbnailContext& context, unsigned char* pixels)
{
    const QString partial = partialPath(context.coverPath);
    const bool saved = ImageUtils::saveRgbaImage(pixels, static_cast<int>(context.width),
                                                 static_cast<int>(context.height), partial);
    // rename never replaces a file that appeared meanwhile: a cover is never overwritten.
    if (saved && QFile::rename(partial, context.coverPath))
        return true;
    QFile::remove(partial);
    return false;
}

// The size of the first video track as shown, else the proposed one.
void visibleSize(libvlc_media_t* media, int& width, int& height)
{
    if (!media)
        return;
    libvlc_media_track_t** tracks = nullptr;
    const unsigned count = libvlc_media_tracks_get(media, &tracks);
    for (unsigned i = 0; i < count; ++i) {
        const libvlc_media_track_t* track = tracks[i];
        // A video track without a size is passed over; if no track fits, width and height keep the
        // proposed values they came in with.
        if (track->i_type == libvlc_track_video && track->video && track->video->i_width > 0
            && track->video->i_height > 0) {
            width = static_cast<int>(track->video->i_width);
            height = static_cast<int>(track->video->i_height);
            break;
        }
    }
    libvlc_media_tracks_release(tracks, count);
}

} // namespace

unsigned vce_thumbnailer_setup(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                               unsigned* lines)
{
    if (!opaque || !*opaque || !chroma || !width || !height || !pitches || !lines)
        return 0;
    auto* context = static_cast<ThumbnailContext*>(*opaque);
    if (*width == 0 || *height == 0) {
        LOG_WARN("Could not find the video dimensions.");
        return 0;
    }
    // The size is worked out only while no bit is set. A later call gets the same width and height
    // back, since the buffer may already have been allocated for them.
    if (context->state.load() == 0) {
        int w = static_cast<int>(*width);
        int h = static_cast<int>(*height);
        visibleSize(context->media, w, h);
        if (w > ThumbnailContext::kMaxEdge || h > ThumbnailContext::kMaxEdge)
            ImageUtils::scaledSize(ThumbnailContext::kMaxEdge, w, h);
        context->width = static_cast<unsigned>(w);
        context->height = static_cast<unsigned>(h);
    }
    std::memcpy(chroma, "RGBA", 4);
    *width = context->width;
    *height = context->height;
    // RGBA takes 4 bytes a pixel and rows have no padding: a width of 1096 gives a pitch of 4384.
    pitches[0] = context->width * 4;
    lines[0] = context->height;
    context->state.fetch_or(ThumbnailContext::FormatFixed);
    return 1;
}

void* vce_lock(void* opaque, void** planes)
{
    if (!opaque || !planes)
        return nullptr;
    auto* context = static_cast<ThumbnailContext*>(opaque);
    const std::uint32_t state = context->state.load();
    // Allocated once, then reused for each later frame. A frame of 1096 by 616 takes (616 + 1) *
    // 1096 * 4 = 2704928 bytes.
    if ((state & ThumbnailContext::FormatFixed) && !context->buffer) {
        // One spare row beyond the frame.
        const std::size_t size = (static_cast<std::size_t>(context->height) + 1) * context->width * 4;
        context->buffer.reset(new (std::nothrow) unsigned char[size]);
        if (context->buffer) {
            std::memset(context->buffer.get(), 0, size);
            context->state.fetch_or(ThumbnailContext::BufferReady);
        }
    }
    if (context->state.load() & ThumbnailContext::BufferReady)
        planes[0] = context->buffer.get();
    return nullptr;
}

void vce_unlock(void* opaque, void*, void* const* planes)
{
    if (!opaque || !planes)
        return;
    auto* context = static_cast<ThumbnailContext*>(opaque);
    const std::uint32_t state = context->state.load();
    // A failed save leaves FrameSaved clear, so the next frame is tried; after a success this
    // check returns early and the cover is not written again.
    if (!(state & ThumbnailContext::BufferReady) || (state & ThumbnailContext::FrameSaved))
        return;
    if (saveCover(*context, static_cast<unsigned char*>(planes[0])))
        context->state.fetch_or(ThumbnailContext::FrameSaved);
    else
        LOG_ERROR("save image file failed " << context->coverPath.toStdString());
}

// Nothing to show: the frame has already been taken in vce_unlock.
void vce_display(void*, void*)
{
}
