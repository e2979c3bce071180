#pragma once

#include "vorq_ui_export.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace vorq {

// The sample layout of a PCM wave.
struct WaveFormat
{
    int sampleRate = 0;
    int channels = 0;
    int sampleSize = 0; // bits; 8 is unsigned, larger sizes signed little-endian
};

// Where ring tones sound: the sound device in the workbench, a recorder in tests.
class VORQ_UI_EXPORT ISoundSink
{
public:
    virtual ~ISoundSink() = default;
    // Plays the samples in the background, ending the sound that still plays; false when
    // nothing could start (a machine without a sound device is no failure: it plays
    // nothing). The samples are shared, not copied.
    virtual bool start(const WaveFormat& format, const QByteArray& samples) = 0;
    virtual void stop() = 0;
};

// The sound device (through Qt Multimedia).
VORQ_UI_EXPORT std::shared_ptr<ISoundSink> deviceSoundSink();

class WaveFilePrivate;

// A ring tone read once and replayed from memory while it stays the loaded one. Main
// thread.
class VORQ_UI_EXPORT WaveFile
{
public:
    explicit WaveFile(std::shared_ptr<ISoundSink> sink);
    // Stops the sound that plays from the held bytes.
    ~WaveFile();
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    // Makes the file the loaded one; a file that cannot be read leaves none loaded.
    void loadFile(const QString& path);
    // Loads when needed and starts the tone; a file that is no PCM wave plays nothing.
    void play(const QString& path);
    // The same, from the file as it is now on disk.
    void playFromDisk(const QString& path);

private:
    std::unique_ptr<WaveFilePrivate> d;
};

} // namespace vorq
