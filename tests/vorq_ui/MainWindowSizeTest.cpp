// The main window's stored size on a 1920 by 1080 screen with a window manager: what it
// shows for each stored record and what it stores; the drag and maximise by its tab bar.
#include "RealPointer.h"
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/multiAccount/MultiAccountTabBar.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui_base/UiUtils.h"

#include <QTest>

#include <memory>

using namespace vorq;

namespace mainwindowsizetest {

struct StoredSize
{
    bool found = false;
    QWindowSize size;
};

std::shared_ptr<StoredSize> readStored()
{
    auto stored = std::make_shared<StoredSize>();
    auto done = std::make_shared<bool>(false);
    VORQCore::shareInstance()->settingService()->getWindowSize([stored, done](bool found, QWindowSize size) {
        stored->found = found;
        stored->size = size;
        *done = true;
    });
    return testsupport::pumpUntil([done] { return *done; }) ? stored : nullptr;
}

QWindowSize record(int width, int height)
{
    QWindowSize size;
    size.windowWidth = width;
    size.windowHeight = height;
    return size;
}

class RealWindowsMainWindowSize : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        window = std::make_unique<MainWindow>(false);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        screen = UiUtils::screenRect(window.get());
        ASSERT_EQ(screen.size(), QSize(1920, 1080)) << "the cases are written for that screen";
    }

    // The geometry settles once the window manager has placed the window.
    bool shows(const QRect& expected)
    {
        return testsupport::pumpUntil([&] { return window->geometry() == expected; }, 5000);
    }
    QRect centred(int w, int h) const
    {
        return QRect(screen.x() + (screen.width() - w) / 2, screen.y() + (screen.height() - h) / 2, w, h);
    }

    std::unique_ptr<MainWindow> window;
    QRect screen;
};

TEST_F(RealWindowsMainWindowSize, StoredRecordsGiveTheGeometryShown)
{
    struct Case
    {
        const char* what;
        QSize stored;
        QSize shown;
    };
    const Case cases[] = {
        {"none", QSize(0, 0), QSize(1564, 820)},
        {"in range", QSize(1400, 750), QSize(1400, 750)},
        {"width out of range", QSize(2000, 900), QSize(1564, 820)},
        {"height out of range", QSize(1400, 1200), QSize(1564, 820)},
        {"huge", QSize(5000, 5000), QSize(1564, 820)},
        {"below the minimum", QSize(1000, 600), QSize(1564, 820)},
        {"height alone below the minimum", QSize(1400, 650), QSize(1564, 820)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->changeWindowSize(true, record(c.stored.width(), c.stored.height()));
        EXPECT_TRUE(shows(centred(c.shown.width(), c.shown.height()))) << window->geometry().width() << "x"
                                                                       << window->geometry().height();
        EXPECT_EQ(window->minimumSize(), QSize(1275, 700));
    }
}

TEST_F(RealWindowsMainWindowSize, TheRealSizeIsStoredAndReadBackAtTheFirstPlacement)
{
    // Lower than the default height, as on a 768-high screen: stored as it is.
    window->resize(1300, 760);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return window->size() == QSize(1300, 760); }));
    window->saveWindowSize();
    auto stored = readStored();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->size.windowWidth, 1300);
    EXPECT_EQ(stored->size.windowHeight, 760);

    MainWindow next(false);
    next.centerShow(screen);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return next.geometry() == centred(1300, 760); }))
        << next.geometry().width() << "x" << next.geometry().height();

    // Maximised, the last normal size stays stored.
    window->showMaximized();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return window->isMaximized(); }));
    window->saveWindowSize();
    stored = readStored();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->size.windowWidth, 1300);
    EXPECT_EQ(stored->size.windowHeight, 760);
}

TEST_F(RealWindowsMainWindowSize, AWindowMadeTooSmallGrowsToTheMinimum)
{
    window->setMinimumSize(QSize(100, 100));
    window->resize(900, 500);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return window->size() == QSize(1275, 700); }))
        << window->width() << "x" << window->height();
}

TEST_F(RealWindowsMainWindowSize, TheTabBarDragsTheWindowAndItsDoubleClickMaximises)
{
    window->changeWindowSize(true, record(1400, 750));
    ASSERT_TRUE(shows(centred(1400, 750)));
    MultiAccountTabBar* bar = window->tabBar();
    ASSERT_NE(bar, nullptr);
    // A free point of the bar, left of its window buttons.
    const QPoint grip = bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() / 2));
    const QPoint start = window->pos();
    uitest::drag(grip, grip + QPoint(120, 80));
    // The hand ends one pixel further right.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return window->pos() == start + QPoint(121, 80); }))
        << window->pos().x() << "," << window->pos().y();

    const QPoint moved = bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() / 2));
    uitest::runHand({QStringLiteral("mousemove"), QString::number(moved.x()), QString::number(moved.y()),
                     QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
    EXPECT_TRUE(testsupport::pumpUntil([&] { return window->isMaximized(); }));
    const QPoint top = bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() / 2));
    uitest::runHand({QStringLiteral("mousemove"), QString::number(top.x()), QString::number(top.y()),
                     QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !window->isMaximized(); }));
}

} // namespace mainwindowsizetest
