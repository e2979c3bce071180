/*
 * Drives the screenshot dialog with keys and mouse over a 1920 by 1080 desktop and checks how a
 * shot begins and which code it answers: 1 when a selection is taken, 0 when it is cancelled or
 * refused, -1 when the desktop cannot be grabbed. Steps passed to runScreenShot act on the open
 * dialog and store what they see in shared values, which the test checks after the call. The
 * detection tests put helper windows at known places first, because the dialog frames the window
 * under the pointer.
 */
#include "ScreenShotTestSupport.h"

#include "vorq_screenshot/GrabRectSubject.h"
#include "vorq_screenshot/ParvuScreenShotToolBarWidget.h"
#include "vorq_screenshot/ScreenShotContext.h"
#include "vorq_screenshot/ZorvanScreenShotGrabItem.h"
#include "vorq_screenshot/ZorvanScreenShotMaskItem.h"

#include "vorq_ui_base/UiTimings.h"

#include <gtest/gtest.h>

using namespace sstest;

namespace {

TEST(RealWindowsEntry, EscapeAndEnterBeforeAnySelectionAnswerZero)
{
    // Return and Enter are done only once there is a selection; before that they end the shot as
    // Escape does. The check of opened shows that the 0 comes from the key and not from a shot
    // that was refused.
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto result = runScreenShot([key](ZorvanScreenShotDialog* d) {
            QTest::keyClick(d->view(), Qt::Key(key));
        });
        EXPECT_TRUE(result->opened) << key;
        EXPECT_EQ(result->calls, 1) << key;
        EXPECT_EQ(result->code, 0) << key;
        EXPECT_FALSE(vorq::ZorvanScreenShot::isCreated());
    }
}

TEST(RealWindowsEntry, SecondCallAnswersZeroAtOnceAndLeavesTheFirstOpen)
{
    auto second = std::make_shared<ShotResult>();
    auto firstOpenAfter = std::make_shared<bool>(false);
    // The second shot is asked from inside the first, the one time when isCreated is true.
    auto result = runScreenShot([second, firstOpenAfter](ZorvanScreenShotDialog* d) {
        EXPECT_TRUE(vorq::ZorvanScreenShot::isCreated());
        vorq::ZorvanScreenShot::showScreenShot([second](int code) {
            second->code = code;
            ++second->calls;
        });
        *firstOpenAfter = d->isVisible() && openDialog() == d;
        // A refused shot without a callback has nobody to tell, and must get by without calling
        // it.
        vorq::ZorvanScreenShot::showScreenShot(nullptr);
        // Ends the first shot, whose own 0 is checked apart from the second's.
        QTest::keyClick(d->view(), Qt::Key_Escape);
    });
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(second->code, 0);
    EXPECT_TRUE(*firstOpenAfter);
    EXPECT_EQ(result->code, 0);
}

TEST(RealWindowsEntry, EmptyCallbackIsNotCalledAndTheDialogCovers)
{
    auto covered = std::make_shared<QRect>();
    // Queued before the shot, because showScreenShot comes back only when the dialog is done: the
    // timer fires inside that call, finds the dialog, notes its place and closes it. The rectangle
    // is therefore filled in when the check below reads it.
    QTimer::singleShot(0, qApp, [covered] {
        testsupport::pumpUntil([] { return openDialog() != nullptr; }, 15000);
        if (ZorvanScreenShotDialog* d = openDialog()) {
            *covered = d->geometry();
            // Without this the dialog would stay open and the call below would not come back.
            d->reject();
        }
    });
    vorq::ZorvanScreenShot::showScreenShot(std::function<void(int)>());
    EXPECT_EQ(*covered, QRect(0, 0, 1920, 1080));
}

TEST(RealWindowsEntry, AGrabThatFailsAnswersNoDesktopWithoutADialog)
{
    // A null pixmap stands for a grab that failed. The grabber is shared by later shots, so it is
    // reset right after this one.
    ZorvanScreenShotDialog::setDesktopGrabber([](const QRect&) { return QPixmap(); });
    auto result = runScreenShot([](ZorvanScreenShotDialog*) {});
    ZorvanScreenShotDialog::setDesktopGrabber(nullptr);
    EXPECT_FALSE(result->opened);
    EXPECT_EQ(result->calls, 1);
    // Not the 0 of a cancel, so the caller can tell a missing desktop from an agent who changed
    // his mind.
    EXPECT_EQ(result->code, -1);
    EXPECT_FALSE(vorq::ZorvanScreenShot::isCreated());
}

// Two helper windows at fixed places: "a" lies wholly on the desktop, "edge" runs over its right
// and bottom border. Points such as (1000, 700) lie on neither.
class RealWindowsDetection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_desktop.ready());
        ASSERT_TRUE(m_desktop.show("a", kWindow, 40));
        ASSERT_TRUE(m_desktop.show("edge", kBeyond, 80));
        vorq::UiTimings timings;
        // A known long press for the tests that hold the button. The timings are global, so
        // TearDown puts the defaults back.
        timings.screenshotLongPress = 300;
        vorq::UiTimings::set(timings);
    }
    void TearDown() override { vorq::UiTimings::set(vorq::UiTimings()); }

    const QRect kWindow{200, 150, 400, 300};
    // Reaches to 2100 by 1200, past the desktop's 1920 by 1080.
    const QRect kBeyond{1700, 900, 400, 300};
    Desktop m_desktop;
};

TEST_F(RealWindowsDetection, HoverFramesTheWindowClampedAndNeverTheDialog)
{
    auto frames = std::make_shared<QList<QRectF>>();
    runScreenShot([frames](ZorvanScreenShotDialog* d) {
        // The pointer only hovers here; the mask's hole is the frame the agent sees before any
        // click.
        move(d, QPoint(300, 250));
        frames->append(d->maskItem()->hole());
        move(d, QPoint(1800, 1000));
        frames->append(d->maskItem()->hole());
        // Away from every helper window the dialog itself is under the cursor: nothing new.
        move(d, QPoint(1000, 700));
        frames->append(d->maskItem()->hole());
    });
    ASSERT_EQ(frames->size(), 3);
    EXPECT_EQ(frames->at(0), QRectF(kWindow));
    // Cut at the desktop's border: 1920 - 1700 = 220 wide and 1080 - 900 = 180 high.
    EXPECT_EQ(frames->at(1), QRectF(1700, 900, 220, 180));
    // With no other window under the pointer the last frame stays, rather than the dialog framing
    // itself.
    EXPECT_EQ(frames->at(2), QRectF(1700, 900, 220, 180));
}

TEST_F(RealWindowsDetection, ClickSelectsTheWindowAndShowsTheToolBar)
{
    auto selected = std::make_shared<QRectF>();
    auto toolBarShown = std::make_shared<bool>(false);
    runScreenShot([=](ZorvanScreenShotDialog* d) {
        move(d, QPoint(300, 250));
        // Press and release on the same point, with no move between, take the framed window; a
        // move while the button is down would start a free selection instead.
        press(d, QPoint(300, 250));
        release(d, QPoint(300, 250));
        *selected = grabItem(d)->grabRect();
        *toolBarShown = d->toolBar()->isVisible() && d->maskItem()->mode() == ZorvanScreenShotMaskItem::Selected;
    });
    EXPECT_EQ(*selected, QRectF(kWindow));
    EXPECT_TRUE(*toolBarShown);
}

// By keys alone: Space takes the framed window as a click does (the whole desktop when no
// window is framed), the arrows move the selection, by ten with Shift, Ctrl with them
// moves its right and bottom edges, and it stays on the desktop; Return is done.
TEST_F(RealWindowsDetection, SpaceTakesTheFramedWindowAndTheArrowsMoveAndSizeTheSelection)
{
    auto seen = std::make_shared<QList<QRectF>>();
    auto toolBarShown = std::make_shared<bool>(false);
    auto result = runScreenShot([=](ZorvanScreenShotDialog* d) {
        // From elsewhere: a move to where the pointer already is moves nothing.
        move(d, QPoint(1000, 700));
        move(d, QPoint(300, 250));
        QTest::keyClick(d->view(), Qt::Key_Space);
        seen->append(grabItem(d)->grabRect());
        *toolBarShown = d->toolBar()->isVisible() && d->maskItem()->mode() == ZorvanScreenShotMaskItem::Selected;
        // One step right takes x from 200 to 201, and ten down with Shift take y from 150 to 160;
        // the size stays 400 by 300.
        QTest::keyClick(d->view(), Qt::Key_Right);
        QTest::keyClick(d->view(), Qt::Key_Down, Qt::ShiftModifier);
        seen->append(grabItem(d)->grabRect());
        // With Ctrl the top left corner stays: the right edge goes in by ten, from 400 to 390
        // wide, and the bottom edge out by one, from 300 to 301 high.
        QTest::keyClick(d->view(), Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(d->view(), Qt::Key_Down, Qt::ControlModifier);
        seen->append(grabItem(d)->grabRect());
        // 200 steps of ten are far more than the 160 pixels above the selection. It must stop at y
        // = 0 and keep its height of 301 instead of being squeezed.
        for (int i = 0; i < 200; ++i)
            QTest::keyClick(d->view(), Qt::Key_Up, Qt::ShiftModifier);
        seen->append(grabItem(d)->grabRect());
        QTest::keyClick(d->view(), Qt::Key_Return);
    });
    ASSERT_EQ(seen->size(), 4);
    EXPECT_EQ(seen->at(0), QRectF(kWindow));
    EXPECT_TRUE(*toolBarShown);
    EXPECT_EQ(seen->at(1), QRectF(201, 160, 400, 300));
    EXPECT_EQ(seen->at(2), QRectF(201, 160, 390, 301));
    EXPECT_EQ(seen->at(3), QRectF(201, 0, 390, 301));
    EXPECT_EQ(result->code, 1) << "Return takes the selection";

    auto whole = std::make_shared<QRectF>();
    runScreenShot([=](ZorvanScreenShotDialog* d) {
        // A new dialog with the pointer off both helper windows has framed nothing yet, so Space
        // takes the whole desktop.
        move(d, QPoint(1010, 710));
        QTest::keyClick(d->view(), Qt::Key_Space);
        *whole = grabItem(d)->grabRect();
    });
    EXPECT_EQ(*whole, QRectF(0, 0, 1920, 1080));
}

TEST_F(RealWindowsDetection, LongPressStartsAOnePixelSelectionAndMovingEarlierStartsAtOnce)
{
    auto longPress = std::make_shared<QRectF>();
    auto early = std::make_shared<QRectF>();
    runScreenShot([=](ZorvanScreenShotDialog* d) {
        press(d, QPoint(1000, 600));
        // The button is held without moving until the mask itself says that dragging began, which
        // does not depend on how fast the machine is.
        testsupport::pumpUntil([d] { return d->maskItem()->mode() == ZorvanScreenShotMaskItem::Dragging; }, 10000);
        release(d, QPoint(1000, 600));
        *longPress = grabItem(d)->grabRect();
    });
    runScreenShot([=](ZorvanScreenShotDialog* d) {
        press(d, QPoint(1000, 600));
        // Moves before the long press is over. From (1000, 600) to (1010, 605) the selection is 10
        // by 5 at once; it is read here because the next move makes it larger.
        move(d, QPoint(1010, 605));
        *early = grabItem(d)->grabRect();
        move(d, QPoint(1100, 650));
        release(d, QPoint(1100, 650));
    });
    EXPECT_EQ(*longPress, QRectF(1000, 600, 1, 1));
    EXPECT_EQ(*early, QRectF(1000, 600, 10, 5));
}

TEST_F(RealWindowsDetection, RightClickInDetectionCancelsAndAPressOutsideASelectionDoesNothing)
{
    // With nothing selected yet the right button ends the shot, and it calls back just once.
    auto cancelled = runScreenShot([](ZorvanScreenShotDialog* d) {
        press(d, QPoint(1000, 600), Qt::RightButton);
        release(d, QPoint(1000, 600), Qt::RightButton);
    });
    EXPECT_EQ(cancelled->code, 0);
    EXPECT_EQ(cancelled->calls, 1);

    auto after = std::make_shared<QRectF>();
    auto stillOpen = std::make_shared<bool>(false);
    runScreenShot([=](ZorvanScreenShotDialog* d) {
        // This drag makes the selection, 200 by 150 at (700, 500). The next one and the right
        // click both start at (1200, 800), outside it: they must neither replace it nor close the
        // dialog, although the same right click cancels during detection.
        drag(d, QPoint(700, 500), QPoint(900, 650));
        drag(d, QPoint(1200, 800), QPoint(1300, 900));
        press(d, QPoint(1200, 800), Qt::RightButton);
        release(d, QPoint(1200, 800), Qt::RightButton);
        *after = grabItem(d)->grabRect();
        *stillOpen = d->isVisible();
    });
    EXPECT_EQ(*after, QRectF(700, 500, 200, 150));
    EXPECT_TRUE(*stillOpen);
}

} // namespace
