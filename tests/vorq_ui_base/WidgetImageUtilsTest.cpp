#include "vorq_ui_base/ImageUtils.h"
#include "UiTestSupport.h"
#include "vorq_ui_base/UiUtils.h"

#include "common/TestSupport.h"
#include "vorq_base/LogCapture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using vorq::ImageUtils;

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray data;
    for (int v : values)
        data.append(static_cast<char>(v));
    return data;
}

// Noise compresses badly, so that a picture of some size makes a large file.
QImage noise(int width, int height)
{
    std::mt19937 random(7);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(random() % 256, random() % 256, random() % 256));
    return image;
}

bool isJpeg(const QByteArray& data)
{
    QImage image;
    return data.startsWith(bytes({0xFF, 0xD8, 0xFF})) && image.loadFromData(data, "JPEG");
}

TEST(WidgetImageUtils, ContentTypesFromTheFirstTenBytes)
{
    struct Case
    {
        const char* name;
        QByteArray data;
        const char* type;
    };
    const Case cases[] = {
        {"PNG, 9 bytes", bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0}), ""},
        {"PNG", bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0}), "image/png"},
        {"JFIF", bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'}), "image/jpeg"},
        {"Exif", bytes({0xFF, 0xD8, 0xFF, 0xE1, 0x2A, 0x1C, 'E', 'x', 'i', 'f'}), "image/jpeg"},
        {"JPEG, 9 bytes", bytes({0xFF, 0xD8, 0xFF, 0xE1, 0x2A, 0x1C, 'E', 'x', 'i'}), ""},
        {"GIF", QByteArray("GIF89a\1\0\1\0"), ""},
        {"letters JFIF only", QByteArray("xxxxxxJFIF"), ""},
        {"empty", QByteArray(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageUtils::getImgContentType(c.data), c.type) << c.name;

    QTemporaryDir dir;
    ASSERT_TRUE(noise(8, 8).save(dir.filePath("a"), "PNG"));
    ASSERT_TRUE(noise(8, 8).save(dir.filePath("b"), "JPEG"));
    EXPECT_EQ(ImageUtils::getImgContentType(dir.filePath("a")), "image/png");
    EXPECT_EQ(ImageUtils::getImgContentType(dir.filePath("b")), "image/jpeg");
    EXPECT_EQ(ImageUtils::getImgContentType(dir.filePath("missing")), "");
    EXPECT_EQ(ImageUtils::getImgContentType(QString()), "");
}

TEST(WidgetImageUtils, DataUrlsByTheirPrefix)
{
    EXPECT_TRUE(ImageUtils::isBase64Path("data:image/png;base64,AAAA"));
    EXPECT_FALSE(ImageUtils::isBase64Path("DATA:image/png;base64,AAAA"));
    EXPECT_FALSE(ImageUtils::isBase64Path(" data:image/png"));
    EXPECT_FALSE(ImageUtils::isBase64Path("data:text/plain,x"));
}

TEST(WidgetImageUtils, TextImagesAreTransparentAroundTheText)
{
    EXPECT_TRUE(ImageUtils::drawText(QString(), vorq::UiUtils::getDefaultFont(), Qt::red).isNull());
    const QFont font = vorq::UiUtils::getDefaultFont(14, 50);
    const QImage image = ImageUtils::drawText("Hi", font, QColor(Qt::red)).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(image.width(), QFontMetrics(font).boundingRect("Hi").width() + 8);
    EXPECT_EQ(image.height(), QFontMetrics(font).boundingRect("Hi").height());
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += qAlpha(image.pixel(x, y)) > 128 && qRed(image.pixel(x, y)) > 200 ? 1 : 0;
    EXPECT_GT(red, 5);
}

TEST(WidgetImageUtils, RoundedPixmapsKeepTheirCornersClearAndDarkenOnlyThePicture)
{
    EXPECT_TRUE(ImageUtils::pixmapToRound(QPixmap(), 10, 10, 5, 5, 128).isNull());
    QPixmap source(20, 10);
    source.fill(QColor(200, 100, 50));
    for (int shade : {255, 0, 128}) {
        const QImage round = ImageUtils::pixmapToRound(source, 40, 40, 20, 20, shade).toImage().convertToFormat(
            QImage::Format_ARGB32);
        EXPECT_EQ(round.size(), QSize(40, 40));
        EXPECT_EQ(qAlpha(round.pixel(0, 0)), 0) << shade;
        EXPECT_EQ(qAlpha(round.pixel(20, 20)), 255) << shade;
        const int expectedRed = shade == 128 ? 200 * 127 / 255 : 200;
        EXPECT_NEAR(qRed(round.pixel(20, 20)), expectedRed, 2) << shade;
    }
    const unsigned long long key = ImageUtils::m_maskKey;
    EXPECT_EQ(key, 40ULL * 10000000000ULL + 40ULL * 1000000ULL + 20ULL * 1000ULL + 20ULL);
    ImageUtils::pixmapToRound(source, 30, 30, 4, 4, 255);
    EXPECT_NE(ImageUtils::m_maskKey, key);
}

class ScaleImageTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(ScaleImageTest, ASmallEnoughJpegComesBackAsItIs)
{
    ASSERT_TRUE(noise(20, 20).save(path("small.jpg"), "JPEG"));
    const QByteArray original = fileBytes(path("small.jpg"));
    const QDateTime modified = QFileInfo(path("small.jpg")).lastModified();
    EXPECT_EQ(ImageUtils::scaleImage(path("small.jpg"), original.size()), original);
    EXPECT_EQ(QFileInfo(path("small.jpg")).lastModified(), modified);
}

TEST_F(ScaleImageTest, ALargeJpegShrinksBelowTheLimitWithoutTouchingTheFile)
{
    ASSERT_TRUE(noise(600, 400).save(path("big.jpeg"), "JPEG"));
    const QByteArray original = fileBytes(path("big.jpeg"));
    const double limit = 20000;
    ASSERT_GT(original.size(), limit);
    const QByteArray result = ImageUtils::scaleImage(path("big.jpeg"), limit);
    EXPECT_TRUE(isJpeg(result));
    EXPECT_LE(result.size(), limit);
    EXPECT_EQ(fileBytes(path("big.jpeg")), original);
}

TEST_F(ScaleImageTest, APngBecomesAJpegWithinTheCallersLimitAndNoFileIsWritten)
{
    ASSERT_TRUE(noise(500, 500).save(path("shot.v2.png"), "PNG"));
    // A picture of the user's own that happens to have the name a copy would take.
    ASSERT_TRUE(noise(10, 10).save(path("shot.jpg"), "JPEG"));
    const QByteArray png = fileBytes(path("shot.v2.png"));
    const QByteArray jpg = fileBytes(path("shot.jpg"));
    const double limit = 30000;
    const QByteArray result = ImageUtils::scaleImage(path("shot.v2.png"), limit);
    EXPECT_TRUE(isJpeg(result));
    EXPECT_LE(result.size(), limit);
    EXPECT_EQ(fileBytes(path("shot.v2.png")), png);
    EXPECT_EQ(fileBytes(path("shot.jpg")), jpg);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(ScaleImageTest, OtherFilesGiveNothing)
{
    ASSERT_TRUE(noise(30, 30).save(path("upper.PNG"), "PNG"));
    ASSERT_TRUE(noise(30, 30).save(path("anim.gif"), "PNG")); // content is not what counts
    EXPECT_TRUE(ImageUtils::scaleImage(path("upper.PNG"), 10).isEmpty());
    EXPECT_TRUE(ImageUtils::scaleImage(path("anim.gif"), 10).isEmpty());
    EXPECT_TRUE(ImageUtils::scaleImage(path("missing.jpg"), 10).isEmpty());
}

TEST_F(ScaleImageTest, APictureThatDoesNotDecodeOrCannotShrinkEnds)
{
    LogCapture log;
    QFile broken(path("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(5000, 'x'));
    broken.close();
    EXPECT_TRUE(ImageUtils::scaleImage(path("broken.jpg"), 100).isEmpty());
    EXPECT_EQ(testsupport::countOf(log.text(), "not an image"), 1);

    // No JPEG is 10 bytes: the rounds stop with the smallest they made.
    ASSERT_TRUE(noise(300, 300).save(path("any.jpg"), "JPEG"));
    const QByteArray result = ImageUtils::scaleImage(path("any.jpg"), 10);
    EXPECT_TRUE(isJpeg(result));
    EXPECT_LE(result.size(), fileBytes(path("any.jpg")).size());
    EXPECT_EQ(testsupport::countOf(log.text(), "stopped above the limit"), 1);
}

} // namespace
