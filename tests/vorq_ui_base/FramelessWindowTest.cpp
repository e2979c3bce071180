/*
 * Exercises the Linux helper that lets a frameless window be resized at its edges, and the calls
 * that bring a window to the front or keep it on top. The fixture shows a real window at a known
 * place and attaches a helper to it. Tests then ask the hit test about screen coordinates, or send
 * mouse moves to the native window and read the cursors. The expected numbers depend on that fixed
 * geometry and on the DPI in force.
 */
#include "UiTestSupport.h"
#include "common/Foreground.h"
#include "common/TestSupport.h"
#include "vorq_ui_base/platform/linux/FramelessWindowHelper.h"
#include "vorq_ui_base/platform/linux/UiUtilsBase.h"

#include <QMouseEvent>
#include <QWindow>

namespace {

using Hit = FramelessWindowHelper::ResizeHit;

class FramelessTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_window.setWindowFlags(Qt::FramelessWindowHint);
        m_window.setGeometry(100, 200, 400, 300);
        // Shown before the helper is attached, because windowHandle() returns null until the
        // native window exists.
        m_window.show();
        m_helper = new FramelessWindowHelper(&m_window);
        m_helper->setWindow(m_window.windowHandle());
        m_helper->updateWindowStyle();
        m_helper->setResizeable(true);
    }
    int hit(int x, int y) const { return m_helper->resizeHitTest(x, y); }
    void moveMouse(int x, int y)
    {
        const QPoint global(x, y);
        // Takes screen coordinates, as hit() does, and maps them for the event's local position.
        // No button is down, so this is hovering and not a drag.
        QMouseEvent move(QEvent::MouseMove, m_window.mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // Sent to the QWindow the helper was given, not to the widget. sendEvent() returns after
        // handling, so the cursor can be read at once.
        QCoreApplication::sendEvent(m_window.windowHandle(), &move);
    }

    QWidget m_window;
    FramelessWindowHelper* m_helper = nullptr;
};

TEST_F(FramelessTest, EdgesAndCornersOfTheFrameResize)
{
    // Frame 100..499 by 200..499; the border is 8 pixels.
    struct Case
    {
        int x, y;
        int hit;
    };
    // Both sides of each limit are tried: on the left 107 is the last border pixel and 108 the
    // first inside, on the right 492 and 491. A point just outside the frame, such as 99 or 500,
    // is no edge either.
    const Case cases[] = {
        {100, 200, Hit::HitTopLeft},    {499, 200, Hit::HitTopRight}, {100, 499, Hit::HitBottomLeft},
        {499, 499, Hit::HitBottomRight}, {107, 207, Hit::HitTopLeft}, {100, 350, Hit::HitLeft},
        {107, 350, Hit::HitLeft},        {108, 350, Hit::HitClient},  {492, 350, Hit::HitRight},
        {491, 350, Hit::HitClient},      {300, 200, Hit::HitTop},     {300, 207, Hit::HitTop},
        {300, 208, Hit::HitClient},      {300, 492, Hit::HitBottom},  {300, 499, Hit::HitBottom},
        {500, 350, Hit::HitClient},      {99, 350, Hit::HitClient},   {300, 500, Hit::HitClient},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hit(c.x, c.y), c.hit) << c.x << ", " << c.y;
}

TEST_F(FramelessTest, AFixedSideHasNoEdgesAndNoCorners)
{
    // The width is fixed at what it already is, so the frame stays put and the coordinates hold. A
    // corner then keeps just the direction that can still change: top left becomes top.
    m_window.setFixedWidth(400);
    EXPECT_EQ(hit(100, 350), Hit::HitClient);
    EXPECT_EQ(hit(499, 350), Hit::HitClient);
    EXPECT_EQ(hit(100, 200), Hit::HitTop);
    EXPECT_EQ(hit(499, 499), Hit::HitBottom);
    // These two lines undo setFixedWidth(), so that from here the height alone is fixed.
    m_window.setMinimumWidth(0);
    m_window.setMaximumWidth(QWIDGETSIZE_MAX);
    m_window.setFixedHeight(300);
    EXPECT_EQ(hit(100, 200), Hit::HitLeft);
    EXPECT_EQ(hit(300, 499), Hit::HitClient);
}

TEST_F(FramelessTest, MaximisedOrFixedWindowsDoNotResize)
{
    m_helper->setResizeable(false);
    EXPECT_EQ(hit(100, 200), Hit::HitClient);
    m_helper->setResizeable(true);
    m_window.showMaximized();
    EXPECT_TRUE(m_helper->isMaximized());
    // Read after maximising, since the window no longer lies at the fixture's place and the old
    // coordinates would miss its edges.
    const QRect frame = m_window.frameGeometry();
    EXPECT_EQ(hit(frame.left(), frame.top()), Hit::HitClient);
    EXPECT_EQ(hit(frame.left(), frame.center().y()), Hit::HitClient);
}

TEST_F(FramelessTest, TheBorderIsScaled)
{
    testsupport::useDpiAndSkin(192, "geekblue");
    // At 192 DPI the 8 pixels double to 16, so the left border runs from 100 to 115.
    EXPECT_EQ(hit(115, 350), Hit::HitLeft);
    EXPECT_EQ(hit(116, 350), Hit::HitClient);
}

TEST_F(FramelessTest, TheCursorShowsTheResizeAtTheEdges)
{
    moveMouse(102, 350);
    EXPECT_EQ(m_window.cursor().shape(), Qt::SizeHorCursor);
    moveMouse(102, 202);
    EXPECT_EQ(m_window.cursor().shape(), Qt::SizeFDiagCursor);
    moveMouse(497, 202);
    EXPECT_EQ(m_window.cursor().shape(), Qt::SizeBDiagCursor);
    moveMouse(300, 497);
    EXPECT_EQ(m_window.cursor().shape(), Qt::SizeVerCursor);
    moveMouse(300, 350);
    // Four resize cursors were shown in a row before this. The cursor to restore has to be the one
    // from before the first edge, or an earlier resize cursor would come back here.
    EXPECT_EQ(m_window.cursor().shape(), Qt::ArrowCursor);
    // A cursor of the window's own comes back once the pointer leaves the edge.
    m_window.setCursor(Qt::IBeamCursor);
    moveMouse(102, 350);
    EXPECT_EQ(m_window.cursor().shape(), Qt::SizeHorCursor);
    moveMouse(300, 350);
    EXPECT_EQ(m_window.cursor().shape(), Qt::IBeamCursor);
}

TEST_F(FramelessTest, AChildAtTheEdgeShowsTheResizeCursorItself)
{
    // A child of a cursor of its own covers the left edge, as an editor or a list does.
    auto* child = new QWidget(&m_window);
    // Covers screen columns 100 to 199 over the full height, so the whole left border lies under
    // the child. A widget with a cursor of its own hides its parent's, and setting the resize
    // cursor on the window alone would not show.
    child->setGeometry(0, 0, 100, 300);
    child->setCursor(Qt::IBeamCursor);
    child->show();
    moveMouse(102, 350);
    EXPECT_EQ(child->cursor().shape(), Qt::SizeHorCursor);
    // Into the window's own surface and back inside the child: each keeps its cursor.
    moveMouse(300, 202);
    EXPECT_EQ(child->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(m_window.cursor().shape(), Qt::SizeVerCursor);
    moveMouse(150, 350);
    EXPECT_EQ(m_window.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(child->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(FramelessTest, TheMaximisedMarginsAreKept)
{
    // Four different values, so that two swapped sides would be noticed.
    m_helper->setMaximizedMargins(3, 4, 5, 6);
    EXPECT_EQ(m_helper->maximizedMargins(), QMargins(3, 4, 5, 6));
}

TEST_F(FramelessTest, BringingAWindowToTheFrontReportsWhetherItBecameActive)
{
    EXPECT_FALSE(UiUtilsBase::SetForegroundWidget(nullptr));
    EXPECT_FALSE(UiUtilsBase::SetForegroundWindow(WId(0)));

    QWidget other;
    other.hide();
    EXPECT_TRUE(testsupport::broughtToFront(&other));
    EXPECT_TRUE(other.isVisible());
    EXPECT_TRUE(other.isActiveWindow());
    m_window.activateWindow();
    // Activation is up to the window system and comes later, so the test waits for it. It stops if
    // that fails, because the next call proves something only when the other window is not active.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return m_window.isActiveWindow(); }));
    EXPECT_TRUE(testsupport::broughtToFront(other.winId()));
    EXPECT_TRUE(other.isActiveWindow());
}

TEST_F(FramelessTest, StayingOnTopKeepsAShownWindowShown)
{
    // A null widget has to be accepted without effect.
    UiUtilsBase::SetTopMostWindow(nullptr, true);
    UiUtilsBase::SetTopMostWindow(&m_window, true);
    EXPECT_TRUE(m_window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Changing the window flags hides a widget in Qt, so the call has to show it again.
    EXPECT_TRUE(m_window.isVisible());
    UiUtilsBase::SetTopMostWindow(&m_window, false);
    EXPECT_FALSE(m_window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(m_window.isVisible());
}

} // namespace
