/*
 * Plays one video through libvlc while the engine calls the vce_ functions, which save a frame as
 * the cover. Both sides share a ThumbnailContext on the stack, whose state bits tell the polling
 * loop here when the cover is on disk. Each path through extractVideoCover writes exactly one
 * result, 1 for a saved cover or a negative code for the step that failed, then releases what it
 * had created in reverse order.
 */
#include "vorq_extractor/CoverExtractor.h"

#include "vorq_extractor/ThumbnailContext.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/OSUtils.h"
#include "vorq_base/LogMask.h"

#include <QDir>
#include <QFile>

#include <vlc/vlc.h>

#include <unistd.h>

namespace {

// 40 rounds of 200 ms limit the wait for one video to about 8 seconds of sleep.
constexpr int kWaitRounds = 40;
constexpr int kRoundMs = 200;

const char* const kArguments[] = {"--intf",
                                  "dummy",
                                  "--vout",
                                  "dummy",
                                  "--no-audio",
                                  "--no-video-title-show",
                                  "--no-stats",
                                  "--no-sub-autodetect-file",
                                  "--no-snapshot-preview",
                                  "--verbose=0"};

// Waits for the first saved frame; a player that has ended or failed gets one more round
// for a frame still on its way, not the whole wait.
void waitForFrame(libvlc_media_player_t* player, const ThumbnailContext& context)
{
    // Set after the look at FrameSaved, so an end seen in round 5 still gives round 6 its sleep
    // and its look before the wait gives up.
    bool finished = false;
    for (int round = 0; round < kWaitRounds; ++round) {
        OSUtils::sleep(kRoundMs);
        if (context.state.load() & ThumbnailContext::FrameSaved)
            return;
        if (finished)
            return;
        const libvlc_state_t state = libvlc_media_player_get_state(player);
        finished = state == libvlc_Ended || state == libvlc_Error;
    }
}

} // namespace

void CoverExtractor::extractVideoCover(const QString& identifier, QString videoPath, const QString& coverPath)
{
    LOG_INFO("CoverExtractor::extractVideoCover" << " enter");
    videoPath = QDir::toNativeSeparators(videoPath);
    const QString cover = QDir::toNativeSeparators(coverPath);
    if (!FileUtils::fileExists(videoPath)) {
        LOG_ERROR("video file not exists");
        writeData2Main(identifier, 0, 0, 0, -1);
        return;
    }
    // An existing cover ends the run before the engine is started and stays as it is; the reader
    // gets -2, not 1.
    if (FileUtils::fileExists(cover)) {
        writeData2Main(identifier, 0, 0, 0, -2);
        return;
    }
    ThumbnailContext context;
    context.coverPath = cover;
    libvlc_instance_t* instance =
        libvlc_new(static_cast<int>(sizeof(kArguments) / sizeof(kArguments[0])), kArguments);
    if (!instance) {
        writeData2Main(identifier, 0, 0, 0, -3);
    } else {
        libvlc_media_t* media = libvlc_media_new_path(instance, videoPath.toUtf8().constData());
        if (!media) {
            writeData2Main(identifier, 0, 0, 0, -4);
        } else {
            // A frame that comes late on a busy machine is still the cover.
            libvlc_media_add_option(media, ":no-drop-late-frames");
            libvlc_media_add_option(media, ":no-skip-frames");
            libvlc_media_player_t* player = libvlc_media_player_new_from_media(media);
            if (!player) {
                writeData2Main(identifier, 0, 0, 0, -5);
            } else {
                // Set before play, since vce_thumbnailer_setup reads it once playback starts. The
                // context only borrows the pointer; the media is released below, after the player.
                context.media = media;
                libvlc_video_set_callbacks(player, vce_lock, vce_unlock, vce_display, &context);
                libvlc_video_set_format_callbacks(player, vce_thumbnailer_setup, nullptr);
                libvlc_audio_set_mute(player, 1);
                if (libvlc_media_player_play(player) != 0) {
                    writeData2Main(identifier, 0, 0, 0, -7);
                } else {
                    waitForFrame(player, context);
                    unsigned width = 0;
                    unsigned height = 0;
                    // Asked of the player because the context's size may have been scaled down for
                    // the cover. It is reported without a saved frame too, so -6 can come with a
                    // real size.
                    if (libvlc_video_get_size(player, 0, &width, &height) != 0)
                        width = height = 0;
                    // -1 when the engine does not know the length.
                    const libvlc_time_t length = libvlc_media_player_get_length(player);
                    // Milliseconds cut to whole seconds: 12345 gives 12, while 999 and the unknown
                    // -1 both give 0.
                    const u64 duration = length > 0 ? static_cast<u64>(length) / 1000 : 0;
                    // Read again because waitForFrame returns nothing; a frame saved after its
                    // last look still counts.
                    const bool saved = context.state.load() & ThumbnailContext::FrameSaved;
                    writeData2Main(identifier, duration, static_cast<int>(width), static_cast<int>(height),
                                   saved ? 1 : -6);
                }
                // Stopped and released before the context goes: no callback runs afterwards.
                libvlc_media_player_stop(player);
                libvlc_media_player_release(player);
            }
            libvlc_media_release(media);
        }
        libvlc_release(instance);
    }
    LOG_INFO("CoverExtractor::extractVideoCover" << " leave");
}

void CoverExtractor::writeData2Main(const QString& identifier, u64 duration, int width, int height, int code)
{
    Json::Value result(Json::objectValue);
    JSONUtils::put("id", identifier.toStdString(), result);
    JSONUtils::put("duration", duration, result);
    JSONUtils::put("width", width, result);
    JSONUtils::put("height", height, result);
    JSONUtils::put("code", code, result);
    const std::string text = JSONUtils::stringFromJSON(result);
    QFile out;
    // Wraps the descriptor the process already has: with DontCloseHandle, close flushes the text
    // but leaves standard output open. No newline follows the object.
    if (out.open(STDOUT_FILENO, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        out.write(text.data(), static_cast<qint64>(text.size()));
        out.close();
    }
    LOG_DEBUG(LogMask::text(text));
}
