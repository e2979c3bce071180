/*
 * Reads, scales, recolours and saves pictures, working on QImage and turning to QPixmap just for
 * results handed out as pixmaps. Decodes go through imageWithinCap, which checks the kind of file
 * and the size in its header first; writes take one shared lock. The file-to-file methods decode,
 * change the picture in memory and save last, so the lock is not held during a decode. Round
 * pictures are cut with an inverse mask, black outside the shape, that the order of compositing
 * steps turns into transparent corners.
 */
#include "ImageUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/QtText.h"

#include "FileUtils.h"
#include "Logger.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <qrcodegen/qrcodegen.hpp>

#include <mutex>
#include <stdexcept>

// The special members are defaulted here, out of line, so callers link to them instead of
// generating their own.
ImageAttribute::ImageAttribute() = default;
ImageAttribute::ImageAttribute(const ImageAttribute& other) = default;
ImageAttribute::ImageAttribute(ImageAttribute&& other) noexcept = default;
ImageAttribute& ImageAttribute::operator=(const ImageAttribute& other) = default;
ImageAttribute& ImageAttribute::operator=(ImageAttribute&& other) noexcept = default;
ImageAttribute::~ImageAttribute() = default;

using vorq::qttext::qs;
using vorq::qttext::utf8;

namespace {

// Held around writing a file, never around a decode: two threads writing one file must
// not interleave, while a huge picture being read on one thread must hold up no other.
std::mutex& imageWriteLock()
{
    // One lock serves all destinations, and it is not recursive: code that holds it must not call
    // saveImage, which takes it again.
    static std::mutex m;
    return m;
}

using WriteGuard = std::lock_guard<std::mutex>;

bool hasArea(const QImage& image)
{
    return !image.isNull() && image.width() > 0 && image.height() > 0;
}

// An image (not a pixmap), so that it can be made on any thread.
QImage maskImage(int width, int height, int xRadius, int yRadius)
{
    QImage mask(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it is cleared before anything is painted over it.
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outside;
    outside.addRect(0, 0, width, height);
    QPainterPath inside;
    inside.addRoundedRect(0, 0, width, height, xRadius, yRadius);
    // Fills the rectangle minus the rounded shape: the corners turn black and the inside stays
    // transparent. Painting with SourceOut over this mask then keeps a picture just where the mask
    // is empty.
    painter.fillPath(outside.subtracted(inside), Qt::black);
    return mask;
}

// Whether the picture the reader announces may be decoded: a regular file (a pipe or a
// device would block the reader or never end), its size read from the header before any
// pixel is allocated.
bool imageWithinCap(QImageReader& reader, const QString& path, QSize& size)
{
    const QFileInfo file(path);
    if (!file.isFile()) {
        if (file.exists())
            LOG_WARN("image refused, not a regular file: " << LogMask::text(path.toUtf8().toStdString(), 260));
        return false;
    }
    size = reader.size();
    // The reader gives an invalid size when the header cannot be read or the format does not
    // announce one; such a picture is refused, since the cap could not be checked.
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    // Widened before multiplying, because 100000 x 100000 is 10000000000 and does not fit an int.
    // A picture exactly at the cap passes.
    if (static_cast<long long>(size.width()) * size.height() <= ImageUtils::kMaxPixels)
        return true;
    LOG_WARN("image refused, " << size.width() << "x" << size.height() << " pixels is above the cap of "
                               << ImageUtils::kMaxPixels << ": " << LogMask::text(path.toUtf8().toStdString(), 260));
    return false;
}

// The whole picture at its own size, the format named or found from the content.
QImage readWhole(const QString& path, const QByteArray& format)
{
    if (path.isEmpty())
        return QImage();
    QImageReader reader(path, format);
    // A named format is taken at its word; the content decides only when none is given.
    reader.setDecideFormatFromContent(format.isEmpty());
    QSize size;
    return imageWithinCap(reader, path, size) ? reader.read() : QImage();
}

bool saveImage(const QImage& image, const QString& path, const char* format = nullptr)
{
    WriteGuard guard(imageWriteLock());
    return image.save(path, format);
}

} // namespace

QImage ImageUtils::readImage(const QString& path, int maxEdge)
{
    if (path.isEmpty())
        return QImage();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // Applies the orientation stored in the picture during read. The scaled size below is set for
    // the unturned picture, but a quarter turn just swaps the edges, so the longer one still
    // equals maxEdge.
    reader.setAutoTransform(true);
    QSize size;
    if (!imageWithinCap(reader, path, size))
        return QImage();
    int width = size.width(), height = size.height();
    scaledSize(maxEdge, width, height);
    // When the size is unchanged no scaling is requested, and the picture is read as it is.
    if (width != size.width() || height != size.height())
        reader.setScaledSize(QSize(width, height));
    return reader.read();
}

bool ImageUtils::readImage(const QString& path, int maxEdge, QPixmap& out)
{
    if (path.isEmpty())
        return false;
    // A failed read leaves the caller's picture as it was.
    const QImage image = readImage(path, maxEdge);
    if (image.isNull())
        return false;
    // Pixmaps belong to the GUI thread, so this overload does too; the ones that answer a QImage
    // can run on another.
    out = QPixmap::fromImage(image);
    return !out.isNull();
}

bool ImageUtils::readImage(const QString& path, int width, int height, QPixmap& out)
{
    // The empty format makes the overload below find it from the content.
    const QImage image = readImage(path, QString(), width, height);
    if (image.isNull())
        return false;
    out = QPixmap::fromImage(image);
    return !out.isNull();
}

QImage ImageUtils::readImage(const QString& path, const QString& format, int width, int height)
{
    if (path.isEmpty())
        return QImage();
    QImageReader reader(path, format.toUtf8());
    if (format.isEmpty())
        reader.setDecideFormatFromContent(true);
    QSize size;
    if (!imageWithinCap(reader, path, size))
        return QImage();
    // Both edges are forced to the given values, so the proportions change when theirs differ:
    // 800x600 read as 100x100 is squeezed.
    reader.setScaledSize(QSize(width, height));
    return reader.read();
}

// Sets the longer edge to maxEdge and the other in proportion, smaller pictures being enlarged
// too: with maxEdge 200, 800x600 becomes 200x150 and 100x50 becomes 200x100. Zero or less leaves
// both values alone.
void ImageUtils::scaledSize(int maxEdge, int& width, int& height)
{
    if (maxEdge <= 0)
        return;
    const float edge = static_cast<float>(maxEdge);
    if (width > height) {
        if (width != maxEdge) {
            const int scaled = static_cast<int>(static_cast<float>(height) * (edge / static_cast<float>(width)));
            // The cast drops the fraction, so a very flat picture could reach 0: 1000x2 at maxEdge
            // 100 gives 0.2, raised to 1 to stay a valid size.
            height = scaled < 1 ? 1 : scaled;
            width = maxEdge;
        }
    } else if (height != maxEdge) {
        const int scaled = static_cast<int>(static_cast<float>(width) * (edge / static_cast<float>(height)));
        width = scaled < 1 ? 1 : scaled;
        height = maxEdge;
    }
}

bool ImageUtils::scaleImage(int maxEdge, const std::string& source, const std::string& destination)
{
    if (!FileUtils::fileExists(source) || destination.empty())
        return false;
    const QImage image = readImage(qs(source), maxEdge);
    // No format is passed to the save, so the destination's suffix picks it.
    return hasArea(image) && saveImage(image, qs(destination));
}

bool ImageUtils::scaleImage(int width, int height, const std::string& source, const std::string& format,
                            const std::string& destination)
{
    if (!FileUtils::fileExists(source) || destination.empty() || width <= 0 || height <= 0)
        return false;
    // format says how to decode the source; the output format still comes from the destination's
    // suffix.
    const QImage image = readImage(qs(source), qs(format), width, height);
    return hasArea(image) && saveImage(image, qs(destination));
}

ImageAttribute ImageUtils::imageAttribute(const std::string& path)
{
    ImageAttribute attribute;
    attribute.fileSize = FileUtils::fileSize(path);
    // A missing and an empty file both have size 0 and get the untouched default attributes.
    if (attribute.fileSize == 0)
        return attribute;

    QImageReader reader(qs(path));
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // This path reads the type and size from the header without decoding pixels. A readable
    // picture outside the four listed types keeps an empty format but still gets its width and
    // height.
    if (reader.canRead()) {
        const std::string format = reader.format().toStdString();
        if (format == "bmp")
            attribute.imageType = 1;
        else if (format == "jpg" || format == "jpeg")
            attribute.imageType = 2;
        else if (format == "png")
            attribute.imageType = 3;
        else if (format == "gif")
            attribute.imageType = 4;
        attribute.format = attribute.imageType ? format : std::string();
        const QSize size = reader.size();
        attribute.width = size.width();
        attribute.height = size.height();
        return attribute;
    }

    // Reached when the reader does not accept the file: the content type picks a format, and the
    // whole picture is then decoded with that format named.
    const std::string mime = FileUtils::fileMimeType(path);
    if (mime == "image/bmp") {
        attribute.imageType = 1;
        attribute.format = "bmp";
    } else if (mime == "image/jpg" || mime == "image/jpeg" || mime == "image/jpe") {
        attribute.imageType = 2;
        attribute.format = "jpg";
    } else if (mime == "image/png") {
        attribute.imageType = 3;
        attribute.format = "png";
    } else if (mime == "image/gif") {
        attribute.imageType = 4;
        attribute.format = "gif";
    } else {
        return attribute;
    }
    const QImage image = readWhole(qs(path), QByteArray(attribute.format.c_str()));
    if (image.isNull()) {
        // The type was set from the content type alone; it is taken back because the picture did
        // not decode.
        attribute.imageType = 0;
        return attribute;
    }
    attribute.width = image.width();
    attribute.height = image.height();
    return attribute;
}

bool ImageUtils::saveRgbaImage(unsigned char* data, int width, int height, const QString& path)
{
    if (!data || width <= 0 || height <= 0 || path.isEmpty())
        return false;
    // Wraps the caller's buffer without copying it, so the buffer must outlive the write. Rows are
    // taken as packed, 4 bytes a pixel: a width of 100 means 400 bytes a row, and the buffer must
    // hold that times the height.
    const QImage image(data, width, height, width * 4, QImage::Format_RGBA8888);
    WriteGuard guard(imageWriteLock());
    // The writer is used directly, not through saveImage, because it can name the error for the
    // log.
    QImageWriter writer(path);
    if (writer.write(image))
        return true;
    LOG_ERROR("save image file failed " << writer.errorString().toStdString());
    return false;
}

bool ImageUtils::makeQRCodeBitmap(const std::string& text, const std::string& path)
{
    using qrcodegen::QrCode;
    using qrcodegen::QrSegment;
    const std::vector<QrSegment> segments = QrSegment::makeSegments(text.c_str());
    // An empty text makes no segments, so it gives no code and no file.
    if (segments.empty())
        return false;
    try {
        // Allows versions 5 to 10 with mask 2 fixed and no raising of the correction level. A
        // version v code is 4v + 17 modules wide, so the picture, at one pixel a module and with
        // no margin, measures 37 to 57 pixels.
        const QrCode code = QrCode::encodeSegments(segments, QrCode::Ecc::HIGH, 5, 10, 2, false);
        const int size = code.getSize();
        QImage image(size, size, QImage::Format_RGB888);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                image.setPixel(x, y, code.getModule(x, y) ? 0xFF000000u : 0xFFFFFFFFu);
        return saveImage(image, qs(path));
    } catch (const std::length_error&) {
        return false; // too long for version 10
    }
}

bool ImageUtils::circleImage(const std::string& source, const std::string& destination, int radius, int alpha)
{
    LOG_INFO("ImageUtils::circleImage" << " enter");
    const QImage picture = readWhole(qs(source), QByteArray());
    const int diameter = radius * 2;
    if (picture.isNull() || diameter <= 0)
        return false;

    QImage round(diameter, diameter, QImage::Format_ARGB32_Premultiplied);
    round.fill(Qt::transparent);
    {
        // The inner block ends the painter before the picture is checked and saved.
        QPainter painter(&round);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(round.rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The radius is half the edge, so the mask's clear part is a full circle; with radius 50
        // it is 100 pixels across.
        painter.drawImage(0, 0, maskImage(diameter, diameter, radius, radius));
        // SourceOut keeps the picture where the canvas is still transparent and clears the rest,
        // so the black corners disappear. The mask must be drawn first.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOut);
        painter.drawImage(round.rect(),
                          picture.scaled(diameter, diameter, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        if (alpha != 255) {
            // SourceAtop tints just the pixels already covered, so the corners stay transparent.
            painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            painter.fillRect(round.rect(), QColor(0, 0, 0, alpha));
        }
    }
    if (round.isNull())
        return false;
    LOG_INFO("ImageUtils::circleImage" << " leave");
    return saveImage(round, qs(destination));
}

QImage ImageUtils::generateRoundImage(const QSize& size, const QImage& mask, const QImage& image, int alpha)
{
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(result.rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The mask has to be opaque where the result should be empty, as maskPixmap makes it.
    painter.drawImage(0, 0, mask);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOut);
    // The picture is enlarged or reduced until it covers the whole size, and what sticks out is
    // cut on the right or at the bottom: 200x100 for a 50x50 result becomes 100x50, and its left
    // half is shown.
    painter.drawImage(0, 0, image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    // DestinationIn multiplies what lies under the rectangle by the colour's alpha: 255 leaves it
    // unchanged, 0 erases it.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(QRect(0, 0, image.width(), image.height()), QColor(0, 0, 0, alpha));
    // Ends the painting before the image is handed out.
    painter.end();
    return result;
}

QPixmap ImageUtils::maskPixmap(int width, int height, int xRadius, int yRadius)
{
    return QPixmap::fromImage(maskImage(width, height, xRadius, yRadius));
}

void ImageUtils::grayImage(QImage& image)
{
    if (image.isNull())
        return;
    // setPixel takes a palette index on an indexed image, and smaller formats cannot hold the
    // colour with its alpha, so such images are converted first.
    if (image.colorCount() > 0 || image.depth() < 32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QRgb pixel = image.pixel(x, y);
            // The weights 11, 16 and 5 add up to 32, so white stays 255; pure red gives 11 * 255 /
            // 32 = 87. The alpha is carried over unchanged.
            const int grey = (11 * qRed(pixel) + 16 * qGreen(pixel) + 5 * qBlue(pixel)) / 32;
            image.setPixel(x, y, qRgba(grey, grey, grey, qAlpha(pixel)));
        }
    }
}

bool ImageUtils::grayImage(const std::string& source, const std::string& destination)
{
    const QImage image = readWhole(qs(source), QByteArray());
    if (!hasArea(image))
        return false;
    // Saved with 8 bits of grey and no alpha, unlike the in-place overload, which keeps
    // transparency.
    return saveImage(image.convertToFormat(QImage::Format_Grayscale8), qs(destination));
}

bool ImageUtils::convertImage(const std::string& path, const std::string& format)
{
    // format names what the file holds now, not what it becomes. The picture is fully in memory
    // before the save writes to the same path.
    const QImage image = readWhole(qs(path), QByteArray(format.c_str()));
    if (!hasArea(image))
        return false;
    // The explicit "JPEG" overrules the suffix, so the file keeps its name whatever its extension
    // says.
    return saveImage(image, qs(path), "JPEG");
}

bool ImageUtils::isImageFile(const std::string&)
{
    return false;
}
