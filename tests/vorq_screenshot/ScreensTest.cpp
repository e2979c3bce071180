#include "ScreenShotTestSupport.h"

#include "vorq_screenshot/ScreenShotContext.h"
#include "vorq_screenshot/ZorvanScreenShotGenerator.h"

#include <QClipboard>
#include <QScreen>

#include <gtest/gtest.h>

using namespace sstest;

namespace {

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
