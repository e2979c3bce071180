#pragma once

#include "Types.h"
#include "vorq_base_export.h"

#include <string>

class QImage;
class QPixmap;
class QSize;
class QString;

// What imageAttribute finds of an image file.
struct VORQ_BASE_EXPORT ImageAttribute
{
    ImageAttribute();
    ImageAttribute(const ImageAttribute& other);
    ImageAttribute(ImageAttribute&& other) noexcept;
    ImageAttribute& operator=(const ImageAttribute& other);
    ImageAttribute& operator=(ImageAttribute&& other) noexcept;
    ~ImageAttribute();

    int imageType = 0; // 0 none or unsupported, 1 BMP, 2 JPEG, 3 PNG, 4 GIF
    u64 fileSize = 0;
    std::string format; // "bmp", "jpeg" or "jpg", "png", "gif", or ""
    int width = 0;
    int height = 0;
};

// Reading, scaling and writing images. Decoding takes no lock, so a slow picture on one
// thread never holds up another; writing a file holds one process-wide lock. A picture
// of more than kMaxPixels is refused from its header (a small file can hold a huge
// picture), logged, and reads as null. Formats of written files follow the suffix.
class VORQ_BASE_EXPORT ImageUtils
{
public:
    // 50 million pixels: an 8K screenshot or a large phone photo, about 200 MB decoded.
    static constexpr long long kMaxPixels = 50000000;

    // Decoded straight at the size that makes the longer edge maxEdge (aspect kept,
    // small images enlarged); own size for maxEdge <= 0. Null when unreadable or too big.
    static QImage readImage(const QString& path, int maxEdge);
    static bool readImage(const QString& path, int maxEdge, QPixmap& out);
    // Exactly width by height, aspect not kept.
    static bool readImage(const QString& path, int width, int height, QPixmap& out);
    static QImage readImage(const QString& path, const QString& format, int width, int height);
    // The size rule of readImage, in place.
    static void scaledSize(int maxEdge, int& width, int& height);
    static bool scaleImage(int maxEdge, const std::string& source, const std::string& destination);
    static bool scaleImage(int width, int height, const std::string& source, const std::string& format,
                           const std::string& destination);
    static ImageAttribute imageAttribute(const std::string& path);
    // data: width * height RGBA pixels, rows one after the other; not copied.
    static bool saveRgbaImage(unsigned char* data, int width, int height, const QString& path);
    // One pixel per module, no quiet zone; level High, versions 5 to 10, mask 2.
    // False for an empty text or one too long for version 10.
    static bool makeQRCodeBitmap(const std::string& text, const std::string& path);
    // A round image of diameter 2 * radius, darkened by black of the alpha unless 255.
    static bool circleImage(const std::string& source, const std::string& destination, int radius, int alpha);
    static QImage generateRoundImage(const QSize& size, const QImage& mask, const QImage& image, int alpha);
    // Transparent inside the rounded rectangle, opaque black in the corners.
    static QPixmap maskPixmap(int width, int height, int xRadius, int yRadius);
    // grey = (11 r + 16 g + 5 b) / 32, alpha kept.
    static void grayImage(QImage& image);
    static bool grayImage(const std::string& source, const std::string& destination);
    // Re-saves the file as JPEG over the same path.
    static bool convertImage(const std::string& path, const std::string& format);
    // Performs no check: always false.
    static bool isImageFile(const std::string& path);
};
