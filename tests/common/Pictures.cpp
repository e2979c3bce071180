#include "Pictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <zlib.h>

#include <vector>

namespace testsupport {

namespace {

void appendBigEndian(QByteArray& bytes, quint32 value)
{
    const char word[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    bytes.append(word, 4);
}

void writeChunk(QFile& file, const char* type, const QByteArray& data)
{
    QByteArray body(type, 4);
    body += data;
    QByteArray chunk;
    appendBigEndian(chunk, static_cast<quint32>(data.size()));
    chunk += body;
    appendBigEndian(chunk, crc32(0, reinterpret_cast<const Bytef*>(body.constData()), static_cast<uInt>(body.size())));
    file.write(chunk);
}

} // namespace

bool writeZeroPng(const QString& path, int width, int height)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian(header, static_cast<quint32>(width));
    appendBigEndian(header, static_cast<quint32>(height));
    header.append("\x08\x00\x00\x00\x00", 5); // 8-bit grey, no interlace
    writeChunk(file, "IHDR", header);
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::vector<unsigned char> row(static_cast<size_t>(width) + 1, 0); // filter byte and pixels
    std::vector<unsigned char> out(1 << 16);
    QByteArray compressed;
    for (int y = 0; y < height; ++y) {
        const bool last = y == height - 1;
        stream.next_in = row.data();
        stream.avail_in = static_cast<uInt>(row.size());
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<const char*>(out.data()), static_cast<int>(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    writeChunk(file, "IDAT", compressed);
    writeChunk(file, "IEND", QByteArray());
    return file.error() == QFile::NoError;
}

bool writeClaimingPng(const QString& path, int width, int height)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian(header, static_cast<quint32>(width));
    appendBigEndian(header, static_cast<quint32>(height));
    header.append("\x08\x00\x00\x00\x00", 5);
    writeChunk(file, "IHDR", header);
    const unsigned char row[64] = {};
    uLongf size = compressBound(sizeof row);
    std::vector<unsigned char> compressed(size);
    compress(compressed.data(), &size, row, sizeof row);
    writeChunk(file, "IDAT", QByteArray(reinterpret_cast<const char*>(compressed.data()), static_cast<int>(size)));
    writeChunk(file, "IEND", QByteArray());
    return file.error() == QFile::NoError;
}

QString writePng(const QString& folder, int width, int height)
{
    const QString path = folder + QStringLiteral("/%1x%2.png").arg(width).arg(height);
    QFile file(path);
    const std::string bytes = pngBytes(width, height);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0)
        return QString();
    return path;
}

std::string pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

} // namespace testsupport
