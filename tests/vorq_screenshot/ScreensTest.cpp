/*
 * Runs real screenshots through runScreenShot and judges them by the result code and the clipboard
 * image. Each test needs its own display setup, fixed before the program starts, so it asserts
 * that setup first. The two-screen test compares pixels with a painted pattern; the scaled one
 * compares sizes only.
 */
#include "ScreenShotTestSupport.h"

#include "vorq_screenshot/ScreenShotContext.h"
#include "vorq_screenshot/ZorvanScreenShotGenerator.h"

#include <QClipboard>
#include <QScreen>

#include <gtest/gtest.h>

using namespace sstest;

namespace {

// Under two screens of 1280 by 1024 side by side.
TEST(TwoScreens, TheDialogSpansBothAndASelectionAcrossTheSeamHoldsBothHalves)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    const QRect across(1000, 100, 600, 400);
    ASSERT_TRUE(desktop.show("seam", across, 120));
    // Shared, because the by-copy lambda is const but may still write through its pointers.
    auto geometry = std::make_shared<QRect>();
    auto sceneRect = std::make_shared<QRectF>();
    auto result = runScreenShot([=](ZorvanScreenShotDialog* d) {
        *geometry = d->geometry();
        *sceneRect = d->view()->sceneRect();
        // The seam at x = 1280 leaves 180 columns of this selection on the left screen and 220 on
        // the right.
        drag(d, QPoint(1100, 150), QPoint(1500, 450));
        QTest::keyClick(d->view(), Qt::Key_Return);
    });
    EXPECT_EQ(*geometry, QRect(0, 0, 2560, 1024));
    EXPECT_EQ(*sceneRect, QRectF(0, 0, 2560, 1024));
    EXPECT_EQ(result->code, 1);
    const QImage copied = QGuiApplication::clipboard()->image();
    // Fatal on mismatch, since the loop below reads pixels up to (399, 299).
    ASSERT_EQ(copied.size(), QSize(400, 300));
    int mismatches = 0;
    // Samples every third pixel; the mask drops alpha, so only colour counts.
    for (int y = 0; y < 300; y += 3)
        for (int x = 0; x < 400; x += 3)
            mismatches += (copied.pixel(x, y) & 0xffffff)
                          != (patternPixel(across, 120, QPoint(1100 + x, 150 + y)) & 0xffffff);
    EXPECT_EQ(mismatches, 0);
}

// Under a scale factor of 2: the scene is in logical pixels, the image in device pixels.
TEST(ScaledScreen, ASelectionGivesAnImageOfTwiceItsSize)
{
    ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    auto result = runScreenShot([](ZorvanScreenShotDialog* d) {
        drag(d, QPoint(100, 100), QPoint(200, 150));
        QTest::keyClick(d->view(), Qt::Key_Return);
    });
    EXPECT_EQ(result->code, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(200, 100));
}

} // namespace
