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
    if (useWaveFile)
        wave().play(path);
    else
        wave().sink().playFile(path);
}

void AudioPlayer::setSoundSink(std::shared_ptr<ISoundSink> sink)
{
    libraryWave() = std::make_unique<WaveFile>(std::move(sink));
}

} // namespace vorq
