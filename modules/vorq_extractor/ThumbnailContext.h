#pragma once

#include <QString>

#include <vlc/vlc.h>

#include <atomic>
#include <cstdint>
#include <memory>

// What the engine's video thread and the extractor's main thread share during one run.
struct ThumbnailContext
{
    enum State : std::uint32_t { FormatFixed = 1, BufferReady = 2, FrameSaved = 4 };
    static constexpr int kMaxEdge = 1096;

    std::atomic<std::uint32_t> state{0};
    // Written by the callbacks before the bit that announces them.
    unsigned width = 0;
    unsigned height = 0;
    std::unique_ptr<unsigned char[]> buffer;
    QString coverPath;
    // Read for the picture's visible size: the size the engine proposes is its decoding
    // size, rounded up to whole blocks (1080 rows decode as 1088).
    libvlc_media_t* media = nullptr;
};

// The engine's callbacks; opaque is the ThumbnailContext.
unsigned vce_thumbnailer_setup(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                               unsigned* lines);
void* vce_lock(void* opaque, void** planes);
void vce_unlock(void* opaque, void* picture, void* const* planes);
void vce_display(void* opaque, void* picture);
