// Ring tones from WAV files the test writes, over a sink that records what it is asked
// to play; and the sound device's sink, which must fail cleanly on a machine without one.

#include "SoundSinks.h"
#include "common/TestSupport.h"
#include "vorq_base/LogCapture.h"
#include "vorq_ui/utils/AudioPlayer.h"
#include "vorq_ui/utils/WaveFile.h"
#include "vorq_ui_base/UiUtils.h"

#include <gtest/gtest.h>

#include <QAudioDeviceInfo>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using vorq::WaveFormat;

namespace audioplayertest {

using namespace soundsinks;

// Drives the static vorq::AudioPlayer through real files: a test writes bytes into m_dir, hands
// the path to playWav, then compares the events in m_record and the number of matching log texts.
// An event such as "start 1 800" carries the number the wave was made with and its 800 bytes of
// samples, so the test can tell which content was played. The player outlives the fixture, so
// SetUp must put in a new sink before anything is played.
class AudioPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works without its
        // folder or its log.
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_log.ready());
        // The sink is set for the whole process and no TearDown takes it back. The exact event
        // lists rely on starting here with no tone playing, or a "stop" would come first.
        vorq::AudioPlayer::setSoundSink(std::make_shared<RecordingSink>(m_record));
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // EXPECT, not ASSERT: the ASSERT macros return without a value, which a function returning
        // QString cannot do. Truncating lets a second write under the same name replace the old
        // bytes entirely.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The bytes may sit in QFile's buffer until its destructor closes the file on return, so
        // the player must not be asked before write() is done.
        file.write(bytes);
        return path;
    }
    QString tone(int number) { return write(QString("msg%1.wav").arg(number), wave(number)); }
    static void play(const QString& path) { vorq::AudioPlayer::playWav(path, true); }
    // Counts occurrences of a text, not lines, over the whole test so far. Nothing resets the log
    // between steps, so later checks compare with an earlier count or expect the running total.
    std::size_t logged(const std::string& line) const
    {
        const std::string text = m_log.text();
        std::size_t count = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        return count;
    }
    using Events = std::vector<std::string>;

    QTemporaryDir m_dir;
    LogCapture m_log{log4cplus::WARN_LOG_LEVEL};
    // Shared ownership, because the sink set in the player can outlast this fixture.
    std::shared_ptr<SinkRecord> m_record = std::make_shared<SinkRecord>();
};

TEST_F(AudioPlayerTest, TheSameToneTwiceIsReadOnceAndStartsTwice)
{
    const QString one = tone(1);
    play(one);
    // Read again, the file would now give other samples, or none at all.
    write("msg1.wav", wave(9));
    play(one);
    ASSERT_TRUE(QFile::remove(one));
    play(one);
    // Three starts and no "stop": the same tone asked again simply starts over. Had the rewritten
    // file been read, the second event would name 9.
    EXPECT_EQ(m_record->events, (Events{"start 1 800", "start 1 800", "start 1 800"}));
    // The short text matches the open, read and size messages alike.
    EXPECT_EQ(logged("wave file"), 0u);
}

TEST_F(AudioPlayerTest, AnotherToneStopsThePlayingOne)
{
    const QString one = tone(1);
    const QString two = tone(2);
    play(one);
    play(two);
    play(one);
    EXPECT_EQ(m_record->events, (Events{"start 1 800", "stop", "start 2 800", "stop", "start 1 800"}));
}

TEST_F(AudioPlayerTest, AMissingToneInBetweenAndOnceItExists)
{
    const QString one = tone(1);
    const QString three = m_dir.filePath("msg3.wav");
    play(one);
    play(three);
    play(one);
    // The missing file still stops tone 1 but starts nothing, so the third call adds a start
    // without a second "stop".
    EXPECT_EQ(m_record->events, (Events{"start 1 800", "stop", "start 1 800"}));
    EXPECT_EQ(logged("open wave file failed"), 1u);
    tone(3);
    play(three);
    // The earlier failure is not remembered against the path: once the file exists, the same path
    // plays.
    EXPECT_EQ(m_record->events.back(), "start 3 800");
    EXPECT_EQ(logged("open wave file failed"), 1u);
}

TEST_F(AudioPlayerTest, WavesOfEveryLayoutPlayTheirSamples)
{
    // bytesPlayed is frames * channels * bytes per sample: 100 stereo frames of 16 bits give 100 *
    // 2 * 2 = 400. In the cut-short case 11 bytes remain of the 4000 claimed, and with frames of 4
    // bytes only 2 whole ones, 8 bytes, may be played.
    const struct
    {
        const char* what;
        QByteArray bytes;
        WaveFormat format;
        int bytesPlayed;
    } cases[] = {
        {"8-bit mono", wave(4, 100, 1, 8000, 8), {8000, 1, 8}, 100},
        {"16-bit stereo", wave(5, 100, 2, 44100, 16), {44100, 2, 16}, 400},
        {"24-bit", wave(6, 10, 1, 48000, 24), {48000, 1, 24}, 30},
        {"32-bit", wave(7, 10, 2, 96000, 32), {96000, 2, 32}, 80},
        {"an odd chunk before the data",
         riff(formatChunk(1, 1, 8000, 8) + chunk("LIST", "odd") + chunk("data", QByteArray(5, char(8)))),
         {8000, 1, 8}, 5},
        {"an extensible PCM format",
         riff(chunk("fmt ", formatChunk(0xFFFE, 1, 8000, 16).mid(8) + le16(22) + le16(16) + le32(4) + le16(1) +
                                QByteArray(14, '\0')) +
              chunk("data", QByteArray(20, char(9)))),
         {8000, 1, 16}, 20},
        {"a data chunk cut short keeps whole frames",
         riff(formatChunk(1, 2, 8000, 16)).append(chunk("data", QByteArray(11, char(10)), 4000).left(8 + 11)),
         {8000, 2, 16}, 8},
    };
    int number = 0;
    for (const auto& c : cases) {
        m_record->events.clear();
        // A new name for each case, so that no wave kept from the case before can answer for it.
        play(write(QString("layout%1.wav").arg(++number), c.bytes));
        // The tone before is stopped first.
        ASSERT_EQ(m_record->events.back().rfind("start", 0), 0u) << c.what;
        // rfind with position 0 is a prefix test. Exactly one start is allowed, while a "stop" for
        // the tone before may stand beside it.
        ASSERT_EQ(std::count_if(m_record->events.begin(), m_record->events.end(),
                                [](const std::string& event) { return event.rfind("start", 0) == 0; }),
                  1)
            << c.what;
        EXPECT_EQ(m_record->samples.size(), c.bytesPlayed) << c.what;
        EXPECT_EQ(m_record->format.sampleRate, c.format.sampleRate) << c.what;
        EXPECT_EQ(m_record->format.channels, c.format.channels) << c.what;
        EXPECT_EQ(m_record->format.sampleSize, c.format.sampleSize) << c.what;
    }
    EXPECT_EQ(logged("failed"), 0u);
}

TEST_F(AudioPlayerTest, FilesThatAreNoPcmWaveLogAndPlayNothing)
{
    const QByteArray good = wave(1, 10);
    // Each case is a readable file with unusable content. The last claims a chunk of 0xFFFFFFFF
    // bytes: adding its 8-byte header in 32 bits would wrap to 7, so the size must be held against
    // what the file really has.
    const struct
    {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"zero bytes", QByteArray()},
        {"a text", "this is no wave at all"},
        {"a RIFF of another kind", "RIFF" + le32(4) + "AVI "},
        {"the header alone", riff(QByteArray())},
        {"floating-point samples", riff(formatChunk(3, 1, 8000, 32) + chunk("data", QByteArray(8, 'x')))},
        {"12-bit samples", riff(formatChunk(1, 1, 8000, 12) + chunk("data", QByteArray(8, 'x')))},
        {"no channels", riff(formatChunk(1, 0, 8000, 8) + chunk("data", QByteArray(8, 'x')))},
        {"data before the format", riff(chunk("data", QByteArray(8, 'x')) + formatChunk(1, 1, 8000, 8))},
        {"no data", riff(formatChunk(1, 1, 8000, 8))},
        {"empty data", riff(formatChunk(1, 1, 8000, 8) + chunk("data", QByteArray()))},
        {"a format longer than the file", riff(formatChunk(1, 1, 8000, 8)).left(30)},
        {"a chunk claiming 4 GiB", riff(chunk("LIST", "ab", 0xFFFFFFFFu) + formatChunk(1, 1, 8000, 8))},
    };
    int number = 0;
    for (const auto& c : cases) {
        const std::size_t before = logged("play sound failed");
        const QString path = write(QString("bad%1.wav").arg(++number), c.bytes);
        play(path);
        EXPECT_EQ(logged("play sound failed"), before + 1) << c.what;
        // Still the loaded file: asked again it is not read again, and fails again.
        ASSERT_TRUE(QFile::remove(path));
        play(path);
        EXPECT_EQ(logged("play sound failed"), before + 2) << c.what;
    }
    // Though each file was gone at its second call, no open failed: the bad content was kept from
    // the first.
    EXPECT_EQ(logged("open wave file failed"), 0u);
    // A "stop" may appear here; only a start would mean that something was played.
    for (const std::string& event : m_record->events)
        EXPECT_EQ(event.rfind("start", 0), std::string::npos) << event;

    // What is no file, or too large to be a tone, is never read.
    const QString fifo = m_dir.filePath("pipe.wav");
    // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
    // player that opened it would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    play(fifo);
    play(m_dir.path());
    EXPECT_EQ(logged("open wave file failed"), 2u);
    const QString huge = write("huge.wav", good);
    // Growing the file to 33 * 1048576 = 34603008 bytes leaves the valid wave header in front, so
    // size is the only ground for refusing it.
    ASSERT_TRUE(QFile(huge).resize(qint64(33) << 20));
    play(huge);
    EXPECT_EQ(logged("wave file too large"), 1u);
    EXPECT_EQ(logged("read wave file failed"), 0u);
    for (const std::string& event : m_record->events)
        EXPECT_EQ(event.rfind("start", 0), std::string::npos) << event;
}

TEST_F(AudioPlayerTest, AnEmptyPathAndTheRoadFromDisk)
{
    play(QString());
    EXPECT_EQ(logged("ringtone file path is empty"), 1u);
    vorq::AudioPlayer::playWav(QString(), false);
    EXPECT_EQ(logged("ringtone file path is empty"), 2u);

    // Without the wave in memory the file is read at every call.
    const QString two = tone(2);
    vorq::AudioPlayer::playWav(two, false);
    write("msg2.wav", wave(9));
    vorq::AudioPlayer::playWav(two, false);
    play(two);
    // The second read finds other samples, so tone 2 is stopped before 9 starts. The last call,
    // with the wave kept in memory, starts 9 again without a "stop".
    EXPECT_EQ(m_record->events, (Events{"start 2 800", "stop", "start 9 800", "start 9 800"}));
}

// The sound device's sink: plays where there is a device, and says once where there is
// none, never a failure at each message.
TEST_F(AudioPlayerTest, TheDeviceSinkFailsCleanlyWithoutADevice)
{
    vorq::AudioPlayer::setSoundSink(nullptr);
    const QString one = tone(1);
    play(one);
    play(one);
    vorq::AudioPlayer::playWav(one, false);
    // The expected log depends on the machine, so the test asks Qt itself whether there is an
    // output device.
    const bool device = !QAudioDeviceInfo::defaultOutputDevice().isNull();
    EXPECT_EQ(logged("play sound failed"), 0u);
    // Three calls were made, yet without a device the message may come only once.
    EXPECT_EQ(logged("no sound device"), device ? 0u : 1u);
    // Let go while it may still play.
    vorq::AudioPlayer::setSoundSink(nullptr);
    // The recording sink was replaced before the first call, so nothing may have reached it.
    EXPECT_TRUE(m_record->events.empty());
}

// The ring tones ship beside the program: each tone the settings offer is found where the
// program looks for it, opened and read as a wave the sound device plays.
TEST_F(AudioPlayerTest, EveryRingToneShipsAsAPlayableWave)
{
    for (int number = 0; number <= 6; ++number) {
        SCOPED_TRACE(number);
        m_record->events.clear();
        const QString path = vorq::UiUtils::soundFilePath(number);
        ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
        vorq::AudioPlayer::playWav(path, false);
        ASSERT_FALSE(m_record->events.empty());
        // From the second tone on a "stop" can come first, so the last event is the one that
        // counts.
        EXPECT_EQ(m_record->events.back().rfind("start ", 0), 0u) << m_record->events.back();
        EXPECT_EQ(m_record->format.channels, 1);
        EXPECT_EQ(m_record->format.sampleSize, 16);
        EXPECT_EQ(m_record->format.sampleRate, 22050);
        // A tone a person hears: a tenth of a second at least, and not silence.
        EXPECT_GE(m_record->samples.size(), 22050 * 2 / 10);
        // In 16-bit PCM silence is all zero bytes, so at least one byte must differ.
        EXPECT_NE(m_record->samples.count('\0'), m_record->samples.size());
    }
    EXPECT_EQ(logged("open wave file failed"), 0u);
    EXPECT_EQ(logged("play sound failed"), 0u);
}

} // namespace audioplayertest
