/*
 * Works on pictures in memory and on disk: it tells PNG and JPEG apart by their first bytes, draws
 * text into an image, rounds pixmaps through a mask and shrinks picture files towards a byte
 * limit. The mask is the one state kept between calls, in cachedMask under m_maskKey.
 */
#include "ImageUtils.h"

#include "inner/RoundPixmap.h"

#include "vorq_base/ImageUtils.h"
#include "vorq_base/Logger.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>

namespace vorq {

namespace {

// Enough rounds for any picture: each one divides both sides by the byte ratio.
const int kMaxShrinkRounds = 16;
const int kContentTypeBytes = 10;

// A local static, so the pixmap is built at first use rather than before main, when no GUI
// application exists yet.
QPixmap& cachedMask()
{
    static QPixmap mask;
    return mask;
}

QByteArray encodeJpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG"))
        return QByteArray();
    return bytes;
}

} // namespace

unsigned long long ImageUtils::m_maskKey = 0;

QString ImageUtils::getImgContentType(const QByteArray& data)
{
    if (data.size() < kContentTypeBytes)
        return QString();
    // A PNG file starts with the byte 0x89, so the letters stand from index 1.
    if (data.mid(1, 3) == "PNG")
        return QStringLiteral("image/png");
    if (static_cast<unsigned char>(data[0]) == 0xFF && static_cast<unsigned char>(data[1]) == 0xD8
        && static_cast<unsigned char>(data[2]) == 0xFF)
        return QStringLiteral("image/jpeg");
    return QString();
}

QString ImageUtils::getImgContentType(const QString& path)
{
    if (path.isEmpty())
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return getImgContentType(file.read(kContentTypeBytes));
}

bool ImageUtils::isBase64Path(const QString& text)
{
    return text.startsWith(QLatin1String("data:image/"));
}

QImage ImageUtils::drawText(const QString& text, const QFont& font, const QColor& colour)
{
    if (text.isEmpty())
        return QImage();
    const QRect bounds = QFontMetrics(font).boundingRect(text);
    QImage image(bounds.width() + 8, bounds.height(), QImage::Format_ARGB32);
    // The fill has alpha 0, so the image starts fully transparent, and DestinationOver, which
    // paints beneath what is there, lets the text through whole.
    image.fill(0xFFFFFF);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
    QPen pen = painter.pen();
    pen.setColor(colour);
    painter.setPen(pen);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

QPixmap ImageUtils::pixmapToRound(const QPixmap& source, int width, int height, int xRadius, int yRadius,
                                  int shade)
{
    if (source.isNull() || width <= 0 || height <= 0)
        return QPixmap();
    return inner::roundWithMask(source, getMask(width, height, xRadius, yRadius), width, height, shade);
}

QPixmap ImageUtils::getMask(int width, int height, int xRadius, int yRadius)
{
    // Packs the four numbers into one: 40, 40, 20, 20 gives 400040020020. Keys stay distinct as
    // long as the height is below 10000 and both radii are below 1000.
    const auto key = static_cast<unsigned long long>(width * 1e10 + height * 1e6 + xRadius * 1e3 + yRadius);
    if (key != m_maskKey || cachedMask().isNull()) {
        m_maskKey = key;
        // The leading colons choose the global class of vorq_base; a plain ImageUtils here would
        // be this class.
        cachedMask() = ::ImageUtils::maskPixmap(width, height, xRadius, yRadius);
    }
    return cachedMask();
}

// Returns the file's own bytes for a JPEG already within the limit, otherwise newly encoded JPEG
// bytes, also for a PNG. Empty comes back for another suffix or for data that cannot be read,
// decoded or encoded. The result can still exceed the limit.
QByteArray ImageUtils::scaleImage(const QString& path, double byteLimit)
{
    const QString suffix = QFileInfo(path).suffix();
    const bool png = suffix == "png";
    if (!png && suffix != "jpg" && suffix != "jpeg")
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray bytes = file.readAll();
    if (!png && byteLimit >= bytes.size())
        return bytes;

    QImage image;
    if (!image.loadFromData(bytes)) {
        LOG_WARN("scale image, not an image " << path.toUtf8().toStdString());
        return QByteArray();
    }
    if (png)
        bytes = encodeJpeg(image);
    for (int round = 0; round < kMaxShrinkRounds && !bytes.isEmpty() && bytes.size() > byteLimit; ++round) {
        // Bytes of 400000 against a limit of 100000 give 4, so 1600 x 1200 becomes 400 x 300, a
        // sixteenth of the pixels.
        const double ratio = byteLimit > 0 ? bytes.size() / byteLimit : bytes.size();
        const QImage smaller = image.scaled(static_cast<int>(image.width() / ratio),
                                            static_cast<int>(image.height() / ratio), Qt::IgnoreAspectRatio,
                                            Qt::FastTransformation);
        const QByteArray encoded = smaller.isNull() ? QByteArray() : encodeJpeg(smaller);
        QImage decoded;
        // A side shrunk to nothing, no gain in bytes or a failed decode ends the loop with the
        // last good bytes.
        if (encoded.isEmpty() || encoded.size() >= bytes.size() || !decoded.loadFromData(encoded, "JPEG"))
            break;
        bytes = encoded;
        image = decoded;
    }
    if (bytes.size() > byteLimit)
        LOG_WARN("scale image stopped above the limit " << path.toUtf8().toStdString() << ", " << bytes.size());
    return bytes;
}

} // namespace vorq
