/*
 * Paints through CustomPainter into an off-screen image and checks the pixels, or checks the
 * rectangles and strings that its measuring calls return. Drawing tests hand a lambda to paint(),
 * which runs one pass over kCell; the bounds and pixel counts of a colour then tell what landed
 * where. Scale and skin are shared state, so tests that depend on them set them before painting.
 * Pictures read from disk arrive later, through the main queue that the fixture starts before each
 * test.
 */
#include "UiTestSupport.h"
#include "vorq_ui/OutsidePictures.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/UiUtils.h"

#include "vorq_base/MainQueue.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>

using vorq::CustomPainter;
using vorq::DpiTool;

namespace {

// Placed away from the origin, so drawing that ignored the cell's position would land 10 pixels
// left of and 20 above the expected spot.
const QRect kCell(10, 20, 300, 60);

// Paints one pass into a transparent picture of 400 by 120, the cell at kCell.
QImage paint(const std::function<void(CustomPainter&)>& draw)
{
    QImage image(400, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    CustomPainter custom(&painter, kCell);
    draw(custom);
    painter.end();
    // The painter must have ended before this, as it still works on the image; the conversion
    // undoes the premultiplied alpha so that pixels compare as plain colours.
    return image.convertToFormat(QImage::Format_ARGB32);
}

const QColor kBadge("#FA4350");

class CustomPainterTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(MainQueue::startQueue()); // the shared reader hands its pictures over on it
    }
};

// The badge ends at the area's right edge, but its top counts from the cell. For count 10 at 96
// dpi, x starts at 10 + 220 - 20 = 210 and y at 20 + 8 = 28. One digit gives an unscaled badge as
// wide as it is high; the widths for 10 and 100 follow the dpi, so 20 becomes 30 at 144.
TEST_F(CustomPainterTest, BadgesInAnAreaGrowWithTheCount)
{
    for (int dpi : {96, 144}) {
        testsupport::useDpiAndSkin(dpi, "geekblue");
        // Area (20, 5, 200, 40) of the cell; badges 16 high at top 8.
        const std::pair<int, int> cases[] = {{9, 16}, {10, DpiTool::scaleDefault(20)}, {100, DpiTool::scaleDefault(25)}};
        for (const auto& [number, width] : cases) {
            const QImage image = paint([n = number](CustomPainter& p) { p.drawUnreadCount(QRect(20, 5, 200, 40), 8, 16, n); });
            expectNearRect(colourBounds(image, kBadge), QRect(kCell.left() + 220 - width, kCell.top() + 8, width, 16),
                       std::to_string(dpi) + " dpi, count " + std::to_string(number));
        }
        EXPECT_EQ(colourCount(paint([](CustomPainter& p) { p.drawUnreadCount(QRect(20, 5, 200, 40), 8, 16, 0); }), kBadge), 0);
    }
}

// This overload takes a height and a right edge within the cell. The height stays 18 at both
// scales, while even the one-digit width grows from 18 to 27 at 144 dpi. The top is 20 + (60 - 18)
// / 2 = 41.
TEST_F(CustomPainterTest, BadgesInTheCellAreCentredAndEndAtTheRight)
{
    for (int dpi : {96, 144}) {
        testsupport::useDpiAndSkin(dpi, "geekblue");
        const std::pair<int, int> cases[] = {{9, 18}, {99, 26}, {100, 35}};
        for (const auto& [number, width] : cases) {
            const int w = DpiTool::scaleDefault(width);
            const QImage image = paint([n = number](CustomPainter& p) { p.drawUnreadCount(18, 250, n); });
            expectNearRect(colourBounds(image, kBadge), QRect(kCell.left() + 250 - w, kCell.top() + (60 - 18) / 2, w, 18),
                       std::to_string(dpi) + " dpi, count " + std::to_string(number));
        }
        EXPECT_EQ(colourCount(paint([](CustomPainter& p) { p.drawUnreadCount(18, 250, -1); }), kBadge), 0);
    }
}

TEST_F(CustomPainterTest, ProgressBarsFillTheirShare)
{
    const QColor track(Qt::blue);
    const QColor bar(Qt::green);
    // On a track 100 wide, percent and pixels are the same number; 150 is held at 100 instead of
    // running past the end.
    const std::pair<int, int> cases[] = {{0, 0}, {33, 33}, {100, 100}, {150, 100}};
    for (const auto& [percent, width] : cases) {
        const QImage image = paint([p = percent, bar, track](CustomPainter& painter) {
            QRect rect(0, 0, 100, 10);
            painter.drawProgress(p, rect, bar, track);
        });
        const QRect filled = colourBounds(image, bar);
        EXPECT_LE(std::abs(filled.width() - width), 1) << percent;
        EXPECT_GT(colourCount(image, track) + colourCount(image, bar), 800) << percent;
    }
}

TEST_F(CustomPainterTest, HeadImagesCarryTheApplicationIconAtTheirBottom)
{
    QTemporaryDir dir;
    QImage icon(72, 28, QImage::Format_RGB32);
    icon.fill(Qt::blue);
    ASSERT_TRUE(icon.save(dir.filePath("app.png")));
    QPixmap head(80, 80);
    head.fill(Qt::green);
    const auto drawHead = [&] {
        return paint([&](CustomPainter& p) {
            QRect rect(0, 0, 40, 40);
            p.drawHeadImage(rect, head, dir.filePath("app.png"));
            // The caller's rectangle is changed in place and comes back with the cell's position
            // added, so each pass needs a fresh one.
            EXPECT_EQ(rect, QRect(10, 20, 40, 40));
        });
    };
    // The icon is read off the main thread the first time: drawn once it is in.
    EXPECT_EQ(colourCount(drawHead(), Qt::blue), 0);
    ASSERT_TRUE(outsidepictures::allPicturesIn());
    const QImage image = drawHead();
    // The 72 by 28 icon is drawn at half size, centred and flush with the head's bottom: left 10 +
    // (40 - 36) / 2 = 12, top 60 - 14 = 46. The two pixels checked next lie above the icon and
    // just left of it.
    expectNearRect(colourBounds(image, Qt::blue), QRect(12, 46, 36, 14), "icon");
    EXPECT_TRUE(nearColour(image.pixel(30, 30), Qt::green));
    EXPECT_TRUE(nearColour(image.pixel(11, 55), Qt::green));
    // A missing icon leaves the head alone.
    const QImage alone = paint([&](CustomPainter& p) {
        QRect rect(0, 0, 40, 40);
        p.drawHeadImage(rect, head, dir.filePath("missing.png"));
    });
    EXPECT_EQ(colourCount(alone, Qt::green), 1600);
    // Waits for the read of the missing file, so that it does not outlast the temporary directory.
    ASSERT_TRUE(outsidepictures::allPicturesIn());
}

TEST_F(CustomPainterTest, AKeywordIsDrawnInItsOwnColour)
{
    const QColor text(Qt::black);
    const QColor keyword(Qt::red);
    auto draw = [&](const QString& line, const QString& word, int width) {
        return paint([&](CustomPainter& p) {
            QRect rect(0, 0, width, 30);
            p.drawText(line, word, rect, text, keyword, 14, 50, Qt::AlignLeft | Qt::AlignVCenter);
        });
    };
    // The keyword is found as a part of a word: "2023" matches inside "20231102".
    const QImage both = draw("order 20231102 shipped", "2023", 280);
    EXPECT_GT(colourCount(both, text), 20);
    EXPECT_GT(colourCount(both, keyword), 20);
    const QImage absent = draw("order shipped", "refund", 280);
    EXPECT_EQ(colourCount(absent, keyword), 0);
    EXPECT_GT(colourCount(absent, text), 20);
    // A keyword as wide as the space is drawn alone.
    const QImage alone = draw("the order 20231102 shipped", "20231102", 40);
    EXPECT_EQ(colourCount(alone, text), 0);
    EXPECT_GT(colourCount(alone, keyword), 10);
    // Case is ignored when finding it.
    EXPECT_GT(colourCount(draw("Order shipped", "ORDER", 280), keyword), 20);
}

// Measuring works without a painter, and its results stay relative to the given area, without the
// cell's position. An empty name or suffix is refused.
TEST_F(CustomPainterTest, NamesAndSuffixesShareTheArea)
{
    QPainter* none = nullptr;
    CustomPainter painter(none, kCell);
    const QFont suffixFont = vorq::UiUtils::getDefaultFont(12, 50);
    const int suffixWidth = painter.textWidth("(shop)", suffixFont);
    QRect name, suffix;
    EXPECT_FALSE(painter.measureRect(QString(), "(shop)", QRect(0, 0, 100, 20), name, suffix, 30, 12));
    EXPECT_FALSE(painter.measureRect("name", QString(), QRect(0, 0, 100, 20), name, suffix, 30, 12));

    ASSERT_TRUE(painter.measureRect("a name far too long for the space it is given", "(shop)", QRect(5, 2, 100, 20),
                                    name, suffix, 30, 12));
    // The suffix keeps its full width behind a gap of 2 and the name gets the rest. With a suffix
    // 36 wide, the name would take 62 from x 5 and the suffix would run from 69 to the area's end
    // at 105.
    EXPECT_EQ(name, QRect(5, 2, 98 - suffixWidth, 20));
    EXPECT_EQ(suffix, QRect(5 + 98 - suffixWidth + 2, 2, suffixWidth, 20));

    ASSERT_TRUE(painter.measureRect("a name far too long for the space it is given", "(shop)", QRect(0, 0, 100, 20),
                                    name, suffix, 90, 12));
    // The name's least width wins over the suffix: 100 - 90 - 2 leaves the suffix 8.
    EXPECT_EQ(name.width(), 90);
    EXPECT_EQ(suffix.width(), 8);

    ASSERT_TRUE(painter.measureRect("Li", "(shop)", QRect(0, 0, 200, 20), name, suffix, 30, 12));
    // A short name takes only its own width, measured at weight 57, whereas the suffix is measured
    // at 50.
    EXPECT_EQ(name.width(), painter.textWidth("Li", vorq::UiUtils::getDefaultFont(12, 57)));
    EXPECT_EQ(suffix.width(), suffixWidth);
}

TEST_F(CustomPainterTest, ElisionOnlyCutsTextWiderThanTheSpace)
{
    const QString family = vorq::UiUtils::getDefaultFontName();
    QFont font(family);
    font.setPixelSize(12);
    const QString text = "exactly as wide";
    const int width = QFontMetrics(font).horizontalAdvance(text);
    // Weight comes before pixel size here, the reverse of getDefaultFont. Text exactly as wide as
    // the space must come back whole.
    EXPECT_EQ(CustomPainter::elidedText(50, 12, family, text, width, Qt::ElideRight), text);
    const QString cut = CustomPainter::elidedText(50, 12, family, text, width - 10, Qt::ElideRight);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
}

TEST_F(CustomPainterTest, RectanglesScaleTheirEdges)
{
    testsupport::useDpiAndSkin(144, "geekblue");
    // The edges are scaled and rounded down, not the width and height. The right edge is 10 + 30 -
    // 1 = 39, which gives 58 at 1.5 times, and the bottom edge 59 gives 88, so the result is 44
    // wide and not 45.
    EXPECT_EQ(CustomPainter::dpiRect(10, 20, 30, 40), QRect(QPoint(15, 30), QPoint(58, 88)));
}

TEST_F(CustomPainterTest, WithoutAPainterNothingIsDrawn)
{
    // Each drawing call has to test the painter before it moves the rectangle, which would
    // otherwise end up at (10, 20).
    CustomPainter painter(nullptr, kCell);
    QRect rect(0, 0, 10, 10);
    QPixmap pixmap(4, 4);
    painter.drawBackground(rect, Qt::red, 2);
    painter.drawText("x", rect, QColor(Qt::red), 12, 132);
    painter.drawUnreadCount(rect, 0, 16, 5);
    painter.drawUnreadCount(16, 100, 5);
    painter.drawHeadImage(rect, pixmap, "x.png");
    painter.drawSvgImage(":/svg/base/red_dot.svg", rect);
    painter.drawProgress(50, rect, Qt::red, Qt::blue);
    EXPECT_EQ(rect, QRect(0, 0, 10, 10)); // nothing was even made absolute
}

} // namespace

namespace {

TEST_F(CustomPainterTest, ASvgPictureIsKeptPerSizeAndFollowsTheSkin)
{
    // The radio mark is drawn in each skin's accent colour.
    auto centre = [](int side) {
        QImage image = paint([side](CustomPainter& p) {
            QRect rect(0, 0, side, side);
            p.drawSvgImage(":/svg/base/radio_checked.svg", rect);
        });
        return image.pixelColor(kCell.left() + side / 2, kCell.top() + side / 2);
    };
    testsupport::useDpiAndSkin(96, "green");
    EXPECT_TRUE(nearColour(centre(16).rgba(), QColor("#52C41A")));
    EXPECT_TRUE(nearColour(centre(40).rgba(), QColor("#52C41A")));
    // Both sizes have been drawn in green by now, so a picture kept by path and size alone would
    // come back in the old colour.
    vorq::GlobalSkinManager::Instance()->changeSkin("red");
    EXPECT_TRUE(nearColour(centre(16).rgba(), QColor("#F5222D")));
    EXPECT_TRUE(nearColour(centre(40).rgba(), QColor("#F5222D")));
}

} // namespace
