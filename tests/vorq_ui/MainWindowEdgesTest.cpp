// The main window resized by the hand at its right edge, its bottom edge and its bottom
// right corner, in both layouts, down to its minimum size: under openbox
// (vorq_ui_main_window_windows), where the window manager takes the resize, and on a bare X
// server (vorq_ui_main_window_bare_windows, VORQ_UI_BARE set), where the window follows
// the hand itself. The size it ends at is the one it stores.
#include "RealPointer.h"
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui_base/UiUtils.h"

#include <QProcess>
#include <QTest>

#include <cstdlib>
#include <memory>

using namespace vorq;

namespace mainwindowedgestest {

// Whether a window manager has taken the screen: it lists what it does on the root window.
bool windowManaged()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTED")});
    if (!xprop.waitForFinished(5000))
        return false;
    return xprop.readAllStandardOutput().contains("_NET_WM_MOVERESIZE");
}

QSize storedSize()
{
    auto size = std::make_shared<QSize>();
    auto done = std::make_shared<bool>(false);
    VORQCore::shareInstance()->settingService()->getWindowSize([size, done](bool, QWindowSize stored) {
        *size = QSize(stored.windowWidth, stored.windowHeight);
        *done = true;
    });
    testsupport::pumpUntil([done] { return *done; });
    return *size;
}

class RealWindowsMainWindowEdges : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        examPassed();
    }
};

TEST_F(RealWindowsMainWindowEdges, TheRightAndBottomEdgesAndTheCornerResizeItDownToItsMinimum)
{
    const bool bare = std::getenv("VORQ_UI_BARE") != nullptr;
    ASSERT_EQ(windowManaged(), !bare) << (bare ? "the bare entry runs without a window manager"
                                               : "the entry starts openbox beside the case");
    MainWindow window(false);
    ASSERT_FALSE(window.isNewUI());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect screen = UiUtils::screenRect(&window);
    ASSERT_EQ(screen.size(), QSize(1920, 1080)) << "the cases are written for that screen";
    const QSize minimum = window.minimumSize();
    ASSERT_EQ(minimum, QSize(1275, 700));

    // Each drag starts 2 pixels inside the edge and ends a pixel right of where it aims
    // (uitest::drag).
    struct Case
    {
        const char* what;
        QPoint grip; // from the window's bottom right corner
        QPoint by;
        QSize expected;
    };
    const QSize start(1400, 750);
    const Case cases[] = {
        {"right edge out", QPoint(-2, -300), QPoint(150, 0), QSize(1551, 750)},
        {"bottom edge out", QPoint(-400, -2), QPoint(0, 120), QSize(1400, 870)},
        {"corner out", QPoint(-2, -2), QPoint(100, 60), QSize(1501, 810)},
        {"corner in, past the minimum", QPoint(-2, -2), QPoint(-300, -200), minimum},
    };
    const auto dragEach = [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            window.setGeometry(QRect(QPoint(200, 100), start));
            ASSERT_TRUE(testsupport::pumpUntil([&] { return window.geometry() == QRect(QPoint(200, 100), start); },
                                               5000))
                << window.width() << "x" << window.height();
            const QPoint grip = window.geometry().bottomRight() + QPoint(1, 1) + c.grip;
            uitest::drag(grip, grip + c.by);
            const auto near = [&] {
                const QSize size = window.size();
                return std::abs(size.width() - c.expected.width()) <= 2 &&
                       std::abs(size.height() - c.expected.height()) <= 2;
            };
            EXPECT_TRUE(testsupport::pumpUntil(near, testsupport::slowed(5000)))
                << window.width() << "x" << window.height();
            EXPECT_EQ(window.pos(), QPoint(200, 100)) << "the left and top edges stay";
            window.saveWindowSize();
            EXPECT_EQ(storedSize(), window.size());
        }
    };
    {
        SCOPED_TRACE("classic layout");
        dragEach();
    }
    window.switchNewUI();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return window.isNewUI(); }));
    {
        SCOPED_TRACE("web layout");
        dragEach();
    }
    window.switchOldUI();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !window.isNewUI(); }));
}

} // namespace mainwindowedgestest
