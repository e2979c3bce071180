#pragma once

// A sound sink that records what it is asked to play, and the PCM waves the tests write.

#include "vorq_ui/utils/WaveFile.h"

#include <QByteArray>
#include <QtEndian>

#include <memory>
#include <string>
#include <vector>

namespace soundsinks {

using vorq::WaveFormat;

// What the sink was asked, in order: "start <first sample byte> <bytes>" and "stop".
struct SinkRecord
{
    std::vector<std::string> events;
    WaveFormat format;
    QByteArray samples;
};

class RecordingSink : public vorq::ISoundSink
{
public:
    explicit RecordingSink(std::shared_ptr<SinkRecord> record)
        : m_record(std::move(record))
    {
    }
    bool start(const WaveFormat& format, const QByteArray& samples) override
    {
        m_record->events.push_back("start " + std::to_string(samples.isEmpty() ? -1 : int(quint8(samples.at(0)))) +
                                   " " + std::to_string(samples.size()));
        m_record->format = format;
        m_record->samples = samples;
        return true;
    }
    void stop() override { m_record->events.push_back("stop"); }

private:
    std::shared_ptr<SinkRecord> m_record;
};

inline QByteArray le16(int value)
{
    QByteArray out(2, '\0');
    qToLittleEndian<quint16>(quint16(value), out.data());
    return out;
}

inline QByteArray le32(qint64 value)
{
    QByteArray out(4, '\0');
    qToLittleEndian<quint32>(quint32(value), out.data());
    return out;
}

inline QByteArray chunk(const char* id, const QByteArray& body, qint64 statedLength = -1)
{
    QByteArray out = QByteArray(id) + le32(statedLength < 0 ? body.size() : statedLength) + body;
    if (body.size() % 2)
        out += '\0';
    return out;
}

inline QByteArray formatChunk(int tag, int channels, int rate, int bits)
{
    const int block = channels * bits / 8;
    return chunk("fmt ", le16(tag) + le16(channels) + le32(rate) + le32(qint64(rate) * block) + le16(block) +
                             le16(bits));
}

inline QByteArray riff(const QByteArray& chunks)
{
    return "RIFF" + le32(4 + chunks.size()) + "WAVE" + chunks;
}

// A PCM wave of the samples (every byte the tone's number).
inline QByteArray wave(int tone, int samples = 800, int channels = 1, int rate = 8000, int bits = 8)
{
    const QByteArray data(samples * channels * bits / 8, char(tone));
    return riff(formatChunk(1, channels, rate, bits) + chunk("data", data));
}

} // namespace soundsinks
