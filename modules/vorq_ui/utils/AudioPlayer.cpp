#include "AudioPlayer.h"

#include "WaveFile.h"

#include "vorq_base/Logger.h"

namespace vorq {

namespace {

// The library's one ring tone in memory.
std::unique_ptr<WaveFile>& libraryWave()
{
    static std::unique_ptr<WaveFile> wave;
    return wave;
}

WaveFile& wave()
{
    std::unique_ptr<WaveFile>& held = libraryWave();
    if (!held)
        held = std::make_unique<WaveFile>(nullptr);
    return *held;
}

} // namespace

void AudioPlayer::playWav(const QString& path, bool useWaveFile)
{
    if (path.isEmpty()) {
        LOG_WARN("ringtone file path is empty");
        return;
    }
    // Not through QSound: without a sound server its sample cache hangs the process at
    // exit, waiting for a loader thread that never ends.
    if (useWaveFile)
        wave().play(path);
    else
        wave().playFromDisk(path);
}

void AudioPlayer::setSoundSink(std::shared_ptr<ISoundSink> sink)
{
    libraryWave() = std::make_unique<WaveFile>(std::move(sink));
}

} // namespace vorq
