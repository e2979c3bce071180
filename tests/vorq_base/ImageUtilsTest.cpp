/*
 * Runs the image helpers on files in a temporary directory and checks the size, pixels, format or
 * refusal that comes back. The fixture writes one-colour sources and gives paths as std::string or
 * QString, whichever the helper takes. Pictures the helpers save are mostly decoded again with
 * Qt's own classes, so a bad save shows even after a true return. Several refusals are also
 * checked by the absence of an output file.
 */
#include "LogCapture.h"
#include "common/Pictures.h"
#include "vorq_base/ImageUtils.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

#include <sys/stat.h>

namespace {

// Googletest builds a new fixture for each test, so a name such as c.png can recur between tests
// without a clash; within one test a repeated name overwrites the earlier file.
class Images : public ::testing::Test
{
protected:
    std::string path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)).toStdString(); }
    QString qpath(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // With a null format Qt picks the encoder from the suffix; a given format wins over it, which
    // is how PNG bytes get under a .jpg name. A failed save fails the test, yet the path is still
    // returned.
    std::string makeImage(const char* name, int width, int height, const char* format = nullptr,
                          QColor color = Qt::red) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(qpath(name), format));
        return path(name);
    }

    QTemporaryDir m_dir;
};

} // namespace

// The longer side becomes the edge and the other follows in proportion: 400x200 at 100 gives 200 *
// 100 / 400 = 50. Small sizes grow too. For 1000x1 the short side works out at 0.1 and is held at
// 1. A zero or negative edge leaves the size alone.
TEST(ImageUtils, ScaledSize)
{
    struct Case { int edge, w, h, outW, outH; } cases[] = {
        {100, 400, 200, 100, 50}, {100, 200, 400, 50, 100}, {100, 50, 25, 100, 50}, {100, 100, 1, 100, 1},
        {100, 1000, 1, 100, 1},   {100, 1, 1000, 1, 100},   {100, 300, 300, 100, 100}, {100, 100, 40, 100, 40},
        {0, 400, 200, 400, 200},  {-5, 400, 200, 400, 200}, {120, 120, 80, 120, 80},
    };
    for (const auto& c : cases) {
        int w = c.w, h = c.h;
        ImageUtils::scaledSize(c.edge, w, h);
        EXPECT_EQ(w, c.outW) << c.edge << " " << c.w << "x" << c.h;
        EXPECT_EQ(h, c.outH) << c.edge << " " << c.w << "x" << c.h;
    }
}

TEST_F(Images, ReadScaled)
{
    const std::string file = makeImage("a.png", 400, 200);
    const QImage scaled = ImageUtils::readImage(QString::fromStdString(file), 100);
    EXPECT_EQ(scaled.size(), QSize(100, 50));
    EXPECT_EQ(ImageUtils::readImage(QString::fromStdString(file), 0).size(), QSize(400, 200));
    EXPECT_EQ(ImageUtils::readImage(QString::fromStdString(makeImage("b.png", 120, 80)), 120).size(), QSize(120, 80));
    // Reading enlarges as well: 20 * 120 / 30 = 80.
    EXPECT_EQ(ImageUtils::readImage(QString::fromStdString(makeImage("c.png", 30, 20)), 120).size(), QSize(120, 80));
    EXPECT_TRUE(ImageUtils::readImage(QString(), 100).isNull());
    EXPECT_TRUE(ImageUtils::readImage(qpath("missing.png"), 100).isNull());

    // One pixmap serves the whole block and the order matters: the 33x44 read is the last to
    // succeed, so the size check after the three failures tells whether one of them touched it.
    // Giving both sides drops the 2:1 proportions.
    QPixmap pixmap;
    EXPECT_TRUE(ImageUtils::readImage(QString::fromStdString(file), 100, pixmap));
    EXPECT_EQ(pixmap.size(), QSize(100, 50));
    EXPECT_TRUE(ImageUtils::readImage(QString::fromStdString(file), 33, 44, pixmap));
    EXPECT_EQ(pixmap.size(), QSize(33, 44));
    EXPECT_FALSE(ImageUtils::readImage(qpath("missing.png"), 33, 44, pixmap));
    EXPECT_FALSE(ImageUtils::readImage(qpath("missing.png"), 100, pixmap));
    EXPECT_FALSE(ImageUtils::readImage(QString(), 100, pixmap));
    // A failed read leaves the picture read before.
    EXPECT_EQ(pixmap.size(), QSize(33, 44));
    EXPECT_EQ(ImageUtils::readImage(QString::fromStdString(file), QStringLiteral("png"), 10, 20).size(), QSize(10, 20));

    EXPECT_TRUE(ImageUtils::scaleImage(100, file, path("s.png")));
    EXPECT_EQ(QImage(qpath("s.png")).size(), QSize(100, 50));
    EXPECT_FALSE(ImageUtils::scaleImage(100, path("missing.png"), path("s2.png")));
    EXPECT_FALSE(ImageUtils::scaleImage(100, file, ""));
    EXPECT_TRUE(ImageUtils::scaleImage(20, 30, file, "", path("e.jpg")));
    EXPECT_EQ(QImage(qpath("e.jpg")).size(), QSize(20, 30));
    // A zero width is refused here, while a zero edge in readImage means full size.
    EXPECT_FALSE(ImageUtils::scaleImage(0, 30, file, "", path("e2.jpg")));
}

TEST_F(Images, PicturesAboveTheCapAndFilesThatAreNoFilesAreRefusedWithoutADecode)
{
    // 60 million pixels of zeros in a small file; a pipe would block a reader for good.
    ASSERT_TRUE(testsupport::writeZeroPng(qpath("huge.png"), 10000, 6000));
    // The pipe has no writer, so a helper that opens it shows up as a hung test, not as a failed
    // expectation.
    ASSERT_EQ(::mkfifo(path("pipe.png").c_str(), 0600), 0);
    for (const char* name : {"huge.png", "pipe.png"}) {
        LogCapture log;
        const QString file = qpath(name);
        QPixmap pixmap;
        EXPECT_TRUE(ImageUtils::readImage(file, 100).isNull()) << name;
        EXPECT_TRUE(ImageUtils::readImage(file, 0).isNull()) << name;
        EXPECT_FALSE(ImageUtils::readImage(file, 100, pixmap)) << name;
        EXPECT_FALSE(ImageUtils::readImage(file, 10, 10, pixmap)) << name;
        EXPECT_TRUE(ImageUtils::readImage(file, QStringLiteral("png"), 10, 10).isNull()) << name;
        EXPECT_FALSE(ImageUtils::scaleImage(100, file.toStdString(), path("s.png"))) << name;
        EXPECT_FALSE(ImageUtils::circleImage(file.toStdString(), path("c.png"), 10, 255)) << name;
        EXPECT_FALSE(ImageUtils::grayImage(file.toStdString(), path("g.png"))) << name;
        // An empty target converts in place, so a missed refusal would overwrite the source.
        EXPECT_FALSE(ImageUtils::convertImage(file.toStdString(), "")) << name;
        EXPECT_FALSE(QFile::exists(qpath("s.png")) || QFile::exists(qpath("c.png")) || QFile::exists(qpath("g.png")));
        // Each refusal says why.
        const char* reason = std::string(name) == "huge.png" ? "above the cap" : "not a regular file";
        // Nine calls precede this, five reads and four file helpers, and the reason must appear
        // once for each; a call added above raises the count.
        EXPECT_EQ(testsupport::countOf(log.text(), reason), 9) << name << log.text();
    }
    // A picture under the cap still reads.
    ASSERT_TRUE(testsupport::writeZeroPng(qpath("large.png"), 1000, 1000));
    EXPECT_EQ(ImageUtils::readImage(qpath("large.png"), 100).size(), QSize(100, 100));
}

TEST_F(Images, Attributes)
{
    const ImageAttribute none = ImageUtils::imageAttribute(path("missing.png"));
    EXPECT_EQ(none.imageType, 0);
    EXPECT_EQ(none.fileSize, 0u);
    EXPECT_EQ(none.format, "");
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);

    struct Case { const char* name; const char* format; int type; const char* reported; } cases[] = {
        {"p.png", "PNG", 3, "png"}, {"j.jpg", "JPEG", 2, "jpeg"}, {"b.bmp", "BMP", 1, "bmp"},
        // The content decides, not the name.
        {"png-named.jpg", "PNG", 3, "png"},
    };
    for (const auto& c : cases) {
        // Sides of 21 and 13 differ, so a swapped width and height would be noticed.
        const std::string file = makeImage(c.name, 21, 13, c.format);
        const ImageAttribute a = ImageUtils::imageAttribute(file);
        EXPECT_EQ(a.imageType, c.type) << c.name;
        EXPECT_EQ(a.format, c.reported) << c.name;
        EXPECT_EQ(a.width, 21) << c.name;
        EXPECT_EQ(a.height, 13) << c.name;
        EXPECT_EQ(a.fileSize, static_cast<u64>(QFile(QString::fromStdString(file)).size())) << c.name;
    }

    QFile text(qpath("t.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image at all");
    // Closed first so that the 19 bytes are on disk. Their size is reported although the type
    // stays 0, so a zero type alone doesn't mean a missing file.
    text.close();
    const ImageAttribute t = ImageUtils::imageAttribute(path("t.txt"));
    EXPECT_EQ(t.imageType, 0);
    EXPECT_EQ(t.fileSize, 19u);
    EXPECT_FALSE(ImageUtils::isImageFile(makeImage("v.png", 2, 2)));
}

// A QR code of version v is 17 + 4v modules wide, drawn here at one pixel a module: version 7
// gives 45, version 10 gives 57. With 'x' as the text, 119 bytes still fit and 120 are refused.
TEST_F(Images, QrCodeVersions)
{
    // Version 5 (37 modules) for short texts, growing up to version 10 (57 modules);
    // no quiet zone.
    struct Case { std::string text; int size; } cases[] = {
        {"hello", 37}, {"12345678901234567890", 37}, {std::string(60, 'x'), 45}, {std::string(119, 'x'), 57},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ImageUtils::makeQRCodeBitmap(c.text, path("q.png"))) << c.text.size();
        const QImage image(qpath("q.png"));
        EXPECT_EQ(image.size(), QSize(c.size, c.size)) << c.text.size();
        // A finder pattern sits in the corner: dark at (0,0), light at (1,1).
        EXPECT_EQ(image.pixel(0, 0), 0xFF000000u);
        EXPECT_EQ(image.pixel(1, 1), 0xFFFFFFFFu);
        QFile::remove(qpath("q.png"));
    }
    EXPECT_FALSE(ImageUtils::makeQRCodeBitmap("", path("e.png")));
    EXPECT_FALSE(ImageUtils::makeQRCodeBitmap(std::string(120, 'x'), path("long.png")));
    EXPECT_FALSE(QFile::exists(qpath("e.png")));
    EXPECT_FALSE(QFile::exists(qpath("long.png")));
}

TEST_F(Images, GreyRoundAndMasks)
{
    QImage image(5, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 255, 0, 255));
    image.setPixel(2, 0, qRgba(0, 0, 255, 255));
    image.setPixel(3, 0, qRgba(255, 255, 255, 255));
    image.setPixel(4, 0, qRgba(255, 0, 0, 100));
    // The expected greys agree with Qt's qGray, (11r + 16g + 5b) / 32 rounded down: red 2805 / 32
    // = 87, green 4080 / 32 = 127, blue 1275 / 32 = 39. The fifth pixel is red at alpha 100 and
    // must get the same grey with its alpha kept.
    ImageUtils::grayImage(image);
    const int expected[] = {87, 127, 39, 255, 87};
    for (int x = 0; x < 5; ++x) {
        const QRgb p = image.pixel(x, 0);
        EXPECT_EQ(qRed(p), expected[x]) << x;
        EXPECT_EQ(qGreen(p), expected[x]) << x;
        EXPECT_EQ(qBlue(p), expected[x]) << x;
    }
    EXPECT_EQ(qAlpha(image.pixel(4, 0)), 100);

    const std::string source = makeImage("red.png", 60, 30);
    EXPECT_TRUE(ImageUtils::grayImage(source, path("grey.png")));
    EXPECT_EQ(QImage(qpath("grey.png")).format(), QImage::Format_Grayscale8);
    EXPECT_FALSE(ImageUtils::grayImage(path("missing.png"), path("grey2.png")));

    // A radius of 40 gives an 80x80 picture whatever the shape of the 60x30 source. The corners
    // lie outside the circle and must be transparent.
    ASSERT_TRUE(ImageUtils::circleImage(source, path("round.png"), 40, 255));
    QImage round(qpath("round.png"));
    ASSERT_EQ(round.size(), QSize(80, 80));
    for (QPoint corner : {QPoint(0, 0), QPoint(79, 0), QPoint(0, 79), QPoint(79, 79)})
        EXPECT_EQ(qAlpha(round.pixel(corner)), 0);
    EXPECT_EQ(QColor(round.pixel(40, 40)), QColor(Qt::red));
    ASSERT_TRUE(ImageUtils::circleImage(source, path("dark.png"), 40, 128));
    // The lower last argument darkens the picture: red is 255 at 255 and below 200 at 128. QColor
    // made from a QRgb drops the alpha, so this looks at colour alone.
    const QColor dark(QImage(qpath("dark.png")).pixel(40, 40));
    EXPECT_LT(dark.red(), 200);
    EXPECT_EQ(qAlpha(QImage(qpath("dark.png")).pixel(0, 0)), 0);
    EXPECT_FALSE(ImageUtils::circleImage(path("missing.png"), path("r2.png"), 40, 255));

    const QImage mask = ImageUtils::maskPixmap(40, 20, 10, 10).toImage();
    EXPECT_EQ(qAlpha(mask.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(mask.pixel(20, 10)), 0);
}

TEST_F(Images, SaveRgbaAndConvert)
{
    // Four bytes a pixel in R, G, B, A order, 3 wide and 2 high. Red and blue differ so that
    // swapped channels show, and (2, 1), read back below, is the last pixel, bytes 20 to 23.
    std::vector<unsigned char> rgba(4 * 3 * 2, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 10;
        rgba[i + 1] = 200;
        rgba[i + 2] = 30;
        rgba[i + 3] = 255;
    }
    EXPECT_FALSE(ImageUtils::saveRgbaImage(nullptr, 3, 2, qpath("n.png")));
    EXPECT_FALSE(ImageUtils::saveRgbaImage(rgba.data(), 0, 2, qpath("n.png")));
    EXPECT_FALSE(ImageUtils::saveRgbaImage(rgba.data(), 3, 0, qpath("n.png")));
    EXPECT_FALSE(ImageUtils::saveRgbaImage(rgba.data(), 3, 2, QString()));
    EXPECT_FALSE(QFile::exists(qpath("n.png")));
    ASSERT_TRUE(ImageUtils::saveRgbaImage(rgba.data(), 3, 2, qpath("rgba.png")));
    const QImage saved(qpath("rgba.png"));
    EXPECT_EQ(saved.size(), QSize(3, 2));
    EXPECT_EQ(QColor(saved.pixel(2, 1)), QColor(10, 200, 30));

    const std::string png = makeImage("c.png", 8, 8);
    EXPECT_TRUE(ImageUtils::convertImage(png, ""));
    QImageReader reader(QString::fromStdString(png));
    // The converted file is still called c.png, so the suffix must be ignored for the real format
    // to be reported.
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_FALSE(ImageUtils::convertImage(path("missing.png"), ""));
}
