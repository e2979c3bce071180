/*
 * Loads a ring tone into memory and hands its samples to a sound sink. play() goes through
 * loadFile(), which reads the file under a size cap, lets parseWave() pull out the layout and
 * samples, and remembers the path so that the next play of the same path skips the disk. The path
 * also marks the state: empty means nothing is loaded, and a set path with valid false means a
 * file that was read but holds no playable wave.
 */
#include "WaveFile.h"

#include "vorq_base/Logger.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

namespace vorq {

namespace {

// Ring tones are seconds long; a larger file is no tone and is not read into memory.
const qint64 kLargestWave = 32 << 20;
const quint16 kPcm = 1;
const quint16 kExtensible = 0xFFFE;

quint16 le16(const QByteArray& bytes, qint64 at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 le32(const QByteArray& bytes, qint64 at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

bool playable(const WaveFormat& format)
{
    const bool size = format.sampleSize == 8 || format.sampleSize == 16 || format.sampleSize == 24 ||
                      format.sampleSize == 32;
    return size && format.channels >= 1 && format.channels <= 8 && format.sampleRate >= 1000 &&
           format.sampleRate <= 384000;
}

// The PCM samples of a RIFF WAVE image and their layout; false for anything else. A data
// chunk cut short keeps its whole frames.
bool parseWave(const QByteArray& bytes, WaveFormat& format, QByteArray& samples)
{
    const qint64 size = bytes.size();
    if (size < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return false;
    bool haveFormat = false;
    qint64 at = 12;
    while (at + 8 <= size) {
        const QByteArray id = bytes.mid(int(at), 4);
        const qint64 length = le32(bytes, at + 4);
        at += 8;
        const qint64 available = size - at;
        if (id == "fmt ") {
            if (length < 16 || length > available)
                return false;
            quint16 tag = le16(bytes, at);
            // An extensible header keeps its real tag in the sub-format, which fills bytes 24 to
            // 39, hence the 40-byte minimum.
            if (tag == kExtensible && length >= 40)
                tag = le16(bytes, at + 24); // the sub-format's first two bytes
            if (tag != kPcm)
                return false;
            format.channels = le16(bytes, at + 2);
            // Capped before the cast, so a rate above the int range cannot turn negative;
            // playable() then refuses it.
            format.sampleRate = int(std::min<quint32>(le32(bytes, at + 4), 1u << 30));
            format.sampleSize = le16(bytes, at + 14);
            haveFormat = playable(format);
            if (!haveFormat)
                return false;
        } else if (id == "data") {
            if (!haveFormat)
                return false;
            const qint64 frame = qint64(format.channels) * format.sampleSize / 8;
            // Rounds down to whole frames: 24-bit stereo has 6-byte frames, so 1000 bytes left
            // give 166 frames, 996 bytes. playable() has already ruled out a zero frame.
            const qint64 whole = std::min(length, available) / frame * frame;
            if (whole <= 0)
                return false;
            samples = bytes.mid(int(at), int(whole));
            return true;
        }
        at += length + (length & 1); // chunks are padded to even sizes
    }
    return false;
}

} // namespace

class WaveFilePrivate
{
public:
    std::shared_ptr<ISoundSink> sink;
    QString path; // empty when nothing is loaded
    bool valid = false;
    WaveFormat format;
    QByteArray samples;

    void unload()
    {
        // Stopped before the samples go, since the sink shares those bytes.
        sink->stop();
        path.clear();
        valid = false;
        samples.clear();
    }
};

WaveFile::WaveFile(std::shared_ptr<ISoundSink> sink)
    : d(std::make_unique<WaveFilePrivate>())
{
    d->sink = sink ? std::move(sink) : deviceSoundSink();
}

WaveFile::~WaveFile()
{
    if (!d->path.isEmpty())
        d->sink->stop();
}

void WaveFile::loadFile(const QString& path)
{
    if (!d->path.isEmpty() && path == d->path)
        return;
    if (!d->path.isEmpty())
        d->unload();
    QFile file(path);
    // Only a regular file: a pipe or a device would block or never end.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        LOG_WARN("open wave file failed, " << path.toStdString());
        return;
    }
    const qint64 size = file.size();
    if (size > kLargestWave) {
        LOG_WARN("wave file too large, " << size << " bytes, " << path.toStdString());
        return;
    }
    // Reads no more than the size just checked, even if the file grows meanwhile.
    const QByteArray bytes = file.read(size);
    if (bytes.size() < size) {
        LOG_WARN("read wave file failed, " << path.toStdString());
        return;
    }
    d->valid = parseWave(bytes, d->format, d->samples);
    // Set even when parsing failed, so a file that is no wave is not read again on each play.
    d->path = path;
}

void WaveFile::play(const QString& path)
{
    loadFile(path);
    if (d->path.isEmpty())
        return;
    if (!d->valid || !d->sink->start(d->format, d->samples))
        LOG_ERROR("play sound failed, " << d->path.toStdString());
}

void WaveFile::playFromDisk(const QString& path)
{
    // Clearing the path first defeats the early return in loadFile(), so the same path is read
    // again.
    if (!d->path.isEmpty())
        d->unload();
    play(path);
}

} // namespace vorq
