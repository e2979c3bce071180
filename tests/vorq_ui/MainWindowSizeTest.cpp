// The main window's stored size on a 1920 by 1080 screen with a window manager: what it
// shows for each stored record and what it stores; the drag and maximise by its tab bar,
// also with the drag's events late or the window manager late.
#include "RealPointer.h"
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/multiAccount/MultiAccountTabBar.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui_base/UiUtils.h"

#include <QProcess>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>

#include <unistd.h>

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
        // No exam comes up modal over the window, taking the clicks of the longer cases.
        examPassed();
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

// The window manager this case's entry starts beside it, in the same shell; 0 when none.
pid_t windowManager()
{
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"),
                {QStringLiteral("-x"), QStringLiteral("-P"), QString::number(getppid()), QStringLiteral("openbox")});
    if (!pgrep.waitForFinished(5000))
        return 0;
    return static_cast<pid_t>(pgrep.readAllStandardOutput().trimmed().toInt());
}

// Holds the window manager still while it lives: what the program asks of it waits. Held
// once the program has taken a press (the manager passes presses on to the window).
class HeldWindowManager
{
public:
    explicit HeldWindowManager(pid_t pid)
        : m_pid(pid)
    {
        if (m_pid > 0)
            kill(m_pid, SIGSTOP);
    }
    ~HeldWindowManager()
    {
        if (m_pid > 0)
            kill(m_pid, SIGCONT);
    }
    HeldWindowManager(const HeldWindowManager&) = delete;
    HeldWindowManager& operator=(const HeldWindowManager&) = delete;

private:
    pid_t m_pid;
};

TEST_F(RealWindowsMainWindowSize, TheTabBarDragsTheWindowAndItsDoubleClickMaximises)
{
    // As the events come, the window manager takes over at the first of the hand's four
    // steps (30, 20) and moves the window with the rest; the hand ends one pixel further
    // right. Handled only after the hand has let go, or with the manager late to take the
    // pointer, the window follows the hand itself to where it let go; a manager moving it
    // with no button down would swallow the next click, the double click's first.
    struct Case
    {
        const char* what;
        uitest::Program program;
        bool managerHeld;
        QPoint least;
        QPoint most;
    };
    const Case cases[] = {
        {"events handled as they come", uitest::Program::Listening, false, QPoint(60, 40), QPoint(121, 80)},
        {"events handled after the hand let go", uitest::Program::Busy, false, QPoint(121, 80), QPoint(121, 80)},
        {"the window manager late", uitest::Program::Listening, true, QPoint(121, 80), QPoint(121, 80)},
    };
    const pid_t manager = windowManager();
    ASSERT_GT(manager, 0) << "the entry starts openbox beside the case";
    MultiAccountTabBar* bar = window->tabBar();
    ASSERT_NE(bar, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->changeWindowSize(true, record(1400, 750));
        ASSERT_TRUE(shows(centred(1400, 750)));
        // A free point of the bar, left of its window buttons.
        const QPoint grip = bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() / 2));
        const QPoint start = window->pos();
        {
            std::unique_ptr<HeldWindowManager> held;
            std::function<void()> holdManager;
            if (c.managerHeld)
                holdManager = [&] { held = std::make_unique<HeldWindowManager>(manager); };
            uitest::drag(grip, grip + QPoint(120, 80), c.program, holdManager);
        }
        const auto movedBy = [&] { return window->pos() - start; };
        EXPECT_TRUE(testsupport::pumpUntil([&] {
            return movedBy().x() >= c.least.x() && movedBy().x() <= c.most.x() && movedBy().y() >= c.least.y() &&
                   movedBy().y() <= c.most.y();
        }, testsupport::slowed(5000))) << movedBy().x() << "," << movedBy().y();

        const QPoint moved = bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() / 2));
        uitest::runHand({QStringLiteral("mousemove"), QString::number(moved.x()), QString::number(moved.y()),
                         QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
        EXPECT_TRUE(testsupport::pumpUntil([&] { return window->isMaximized(); }, testsupport::slowed(5000)));
        const QPoint top = bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() / 2));
        uitest::runHand({QStringLiteral("mousemove"), QString::number(top.x()), QString::number(top.y()),
                         QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
        EXPECT_TRUE(testsupport::pumpUntil([&] { return !window->isMaximized(); }, testsupport::slowed(5000)));
    }
}

} // namespace mainwindowsizetest
