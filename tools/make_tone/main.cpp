#include <QFile>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>

// Makes the workbench's ring tones at build time: vorq_make_tone <target.wav>
// <hertz>:<milliseconds> ... Each note is a sine with a short attack and a decay, a note
// of 0 Hz a pause; the wave is 16-bit mono PCM, which any sound device plays.
namespace {

const int kRate = 22050;
const double kPi = 3.14159265358979323846;
// Loud enough to hear over a room, below the clipping of a mixed output.
const double kLevel = 0.4 * 32767;
const int kLongestNoteMs = 2000;

QByteArray le16(int value)
{
    QByteArray out(2, '\0');
    qToLittleEndian<qint16>(qint16(value), out.data());
    return out;
}

QByteArray le32(qint64 value)
{
    QByteArray out(4, '\0');
    qToLittleEndian<quint32>(quint32(value), out.data());
    return out;
}

// The samples of the note, or nothing for a malformed one.
bool appendNote(const QString& note, QByteArray& samples)
{
    const QStringList parts = note.split(QLatin1Char(':'));
    bool hertzOk = false;
    bool msOk = false;
    const double hertz = parts.size() == 2 ? parts.at(0).toDouble(&hertzOk) : 0;
    const int ms = parts.size() == 2 ? parts.at(1).toInt(&msOk) : 0;
    if (!hertzOk || !msOk || hertz < 0 || hertz > kRate / 2 || ms <= 0 || ms > kLongestNoteMs)
        return false;
    const int count = kRate * ms / 1000;
    const int attack = kRate / 200; // 5 ms, so that the note starts without a click
    for (int i = 0; i < count; ++i) {
        const double envelope = std::min(1.0, double(i) / attack) * std::exp(-4.0 * i / count) *
                                std::min(1.0, double(count - i) / attack);
        const double value = hertz > 0 ? std::sin(2 * kPi * hertz * i / kRate) * envelope * kLevel : 0;
        samples += le16(int(std::lround(value)));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: vorq_make_tone <target.wav> <hertz>:<milliseconds> ...\n");
        return 2;
    }
    QByteArray samples;
    for (int i = 2; i < argc; ++i) {
        if (!appendNote(QString::fromLocal8Bit(argv[i]), samples)) {
            std::fprintf(stderr, "vorq_make_tone: not a note: %s\n", argv[i]);
            return 2;
        }
    }
    const int channels = 1;
    const int bits = 16;
    const int block = channels * bits / 8;
    const QByteArray format = le16(1) + le16(channels) + le32(kRate) + le32(qint64(kRate) * block) + le16(block) +
                              le16(bits);
    const QByteArray chunks = "fmt " + le32(format.size()) + format + "data" + le32(samples.size()) + samples;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write("RIFF" + le32(4 + chunks.size()) + "WAVE" + chunks) < 0 || !file.flush()) {
        std::fprintf(stderr, "vorq_make_tone: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
