#include "UiTestSupport.h"
#include "StartupCases.h"
#include "common/Foreground.h"
#include "common/X11Clients.h"
#include "common/TestSupport.h"
#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_base/platform/linux/UiUtilsBase.h"

#include <QMouseEvent>
#include <QWindow>

// ---- Under a virtual X server, with no window manager or one that refuses ----

namespace {

class RealWindowsOperationsTest : public UiTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        UiTest::SetUp();
    }

    // A top-level window on show, its native window mapped.
    static std::unique_ptr<QWidget> shownWindow(const QRect& geometry)
    {
        auto window = std::make_unique<QWidget>();
        window->setGeometry(geometry);
        window->show();
        EXPECT_TRUE(testsupport::pumpUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        return window;
    }
};

// A left press on the frame and a move with the button held, as the mouse gives them.
void dragByTheFrame(QWidget& frame, const QPoint& from, const QPoint& to)
{
    QMouseEvent press(QEvent::MouseButtonPress, from, frame.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&frame, &press);
    QMouseEvent move(QEvent::MouseMove, to, frame.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, frame.mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&frame, &release);
}

} // namespace

TEST_F(RealWindowsOperationsTest, WithoutAWindowManagerAWindowComesToTheFrontAndItsFlashStops)
{
    const auto first = shownWindow(QRect(40, 40, 200, 120));
    const auto second = shownWindow(QRect(300, 40, 200, 120));
    ASSERT_TRUE(testsupport::broughtToFront(first.get()));
    EXPECT_TRUE(first->isActiveWindow());
    ASSERT_TRUE(testsupport::broughtToFront(second.get()));
    EXPECT_TRUE(second->isActiveWindow());
    // A window that takes no focus is shown and raised, but its activation is refused.
    QWidget unfocusable(nullptr, Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    unfocusable.setGeometry(40, 300, 200, 120);
    EXPECT_FALSE(testsupport::broughtToFront(&unfocusable));
    EXPECT_TRUE(unfocusable.isVisible());
    EXPECT_FALSE(unfocusable.isActiveWindow());
    EXPECT_TRUE(second->isActiveWindow());

    // The inactive window asks for attention, and takes the request back.
    UiUtilsBase::FlashWindow(first.get());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return x11clients::hasUrgencyHint(first->winId()); }));
    UiUtilsBase::StopFlashWindow(first.get());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !x11clients::hasUrgencyHint(first->winId()); }));
    // It may ask again after that.
    UiUtilsBase::FlashWindow(first.get());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return x11clients::hasUrgencyHint(first->winId()); }));
    UiUtilsBase::StopFlashWindow(first.get());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !x11clients::hasUrgencyHint(first->winId()); }));
}

TEST_F(RealWindowsOperationsTest, WithoutAWindowManagerADialogFollowsTheDragItself)
{
    vorq::DialogFrame dialog(nullptr, true);
    dialog.setGeometry(100, 100, 300, 200);
    dialog.show();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); }));
    const QPoint before = dialog.frameGeometry().topLeft();
    dragByTheFrame(dialog, QPoint(50, 20), QPoint(90, 50));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return dialog.frameGeometry().topLeft() == before + QPoint(40, 30); }))
        << dialog.frameGeometry().x() << ", " << dialog.frameGeometry().y();
}

// The application reads a window manager's announcement once, at its start: the case
// runs as a program of its own that starts the manager first.
TEST_F(RealWindowsOperationsTest, AWindowManagerThatRefusesActivationIsReportedAndIsLeftTheDrag)
{
    EXPECT_EQ(failedStartupCase("refusing-manager"), "");
}
