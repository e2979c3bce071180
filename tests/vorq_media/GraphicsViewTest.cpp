// The picture view as the agent uses it: fitted by height, zoomed by the bar and the
// wheel within its limits, turned and reset, and the picture handed to the emoji box.
#include "common/Clips.h"
#include "common/Pictures.h"
#include "common/TestSupport.h"
#include "vorq_base/MainQueue.h"
#include "vorq_media/picture/GraphicsControl.h"
#include "vorq_media/picture/GraphicsView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace {

// Shows the view at 800 by 600, loads generated pictures and operates it through button clicks,
// wheel events and the context menu. Reading a file and the sharp redraw after a change both
// finish later, so the helpers run the event loop until the reader or the view reports that it is
// done. Sizes are mostly compared as a ratio to the scale measured right after loading, which
// keeps them independent of the fit itself.
class GraphicsViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The queue has to run before the first picture is loaded.
        ASSERT_TRUE(MainQueue::startQueue());
        view.resize(800, 600);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Calls with the same size must give the same path: the emoji test compares the path handed
    // over with that of a second call.
    QString png(int width, int height) { return testsupport::writePng(dir.path(), width, height); }

    // A failed ASSERT in this helper, as in settle and click, leaves only the helper; the test
    // itself goes on.
    void load(int width, int height)
    {
        view.loadFile(png(width, height));
        ASSERT_TRUE(testsupport::pumpUntil([this] { return view.reader().isLoaded(); }, 60000));
        settle();
    }

    // Until the sharp redraw after the last change has been made.
    void settle()
    {
        ASSERT_TRUE(testsupport::pumpUntil([this] { return !view.redrawPending(); }, 60000));
    }

    // The height of the picture on screen.
    double shownHeight() const { return view.shownScale() * view.reader().pixmapSize().height(); }

    void click(const char* button)
    {
        // The bar's buttons are found by object name, so renaming one there breaks these tests.
        auto* b = view.controlBar()->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // A delta of 120 is one notch of a common mouse wheel. The event goes to the viewport, which
    // is where a scroll area receives its wheel events, at the centre of the view.
    void wheel(int delta, Qt::KeyboardModifiers modifiers)
    {
        const QPointF at(400, 300);
        QWheelEvent event(at, view.viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &event);
    }

    // Runs the context menu and picks the action, if a menu opens; answers whether one did.
    bool pickFromMenu(const QString& text)
    {
        // An open menu runs its own event loop and holds up sendEvent, so the timer that picks the
        // action and closes the menu has to be set beforehand. The flag is shared because the
        // timer may fire after this function has moved on.
        auto opened = std::make_shared<bool>(false);
        QTimer::singleShot(0, [opened, text] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            *opened = true;
            for (QAction* action : menu->actions())
                if (action->text() == text)
                    action->trigger();
            // Closes the menu even when no action had the text; otherwise sendEvent would not
            // return. The result says only that a menu opened, not that the action was found.
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(400, 300), view.mapToGlobal(QPoint(400, 300)));
        QApplication::sendEvent(view.viewport(), &event);
        // When no menu opened, the timer is still waiting and fires here, not in the middle of a
        // later step.
        testsupport::pumpFor(0);
        return *opened;
    }

    // Declared before the view and so destroyed after it: the files outlive the view that reads
    // them.
    QTemporaryDir dir;
    media::GraphicsView view;
};

} // namespace

TEST_F(GraphicsViewTest, FitsByHeight)
{
    // Taller than the view: the height fills it and 2 pixels beyond each edge.
    load(320, 1920);
    // 600 pixels of view plus 2 at the top and 2 at the bottom, a scale of about 0.31.
    EXPECT_NEAR(shownHeight(), 604, 1);
    EXPECT_TRUE(view.controlBar()->isVisible());
    // Lower than the view: its own size, even when wider than the view.
    load(1500, 300);
    // 300 is below the view's 600, so the picture is not enlarged, and its width of 1500 does not
    // shrink it to the view's 800.
    EXPECT_NEAR(view.shownScale(), 1.0, 0.01);
}

TEST_F(GraphicsViewTest, ZoomStepsWithinTheLimits)
{
    load(320, 1920);
    const double fitted = view.shownScale();
    // One step more than the limit: the tenth reaches about 9.3 times the fitted size and the
    // eleventh must change nothing.
    for (int step = 1; step <= 11; ++step) {
        click("ZoomPlus");
        EXPECT_NEAR(view.shownScale() / fitted, std::pow(1.25, std::min(step, 10)), 0.01) << step;
    }
    // The sharp redraw keeps the size it was zoomed to.
    settle();
    EXPECT_NEAR(view.shownScale() / fitted, std::pow(1.25, 10), 0.01);

    click("Reset");
    settle();
    EXPECT_NEAR(view.shownScale() / fitted, 1.0, 0.01);
    for (int step = 1; step <= 11; ++step)
        click("ZoomMinus");
    // A step down is 0.8, the inverse of 1.25. Ten of them leave about 0.107 of the fitted size,
    // and the eleventh click is again without effect.
    EXPECT_NEAR(view.shownScale() / fitted, std::pow(0.8, 10), 0.01);
    settle();
    EXPECT_NEAR(view.shownScale() / fitted, std::pow(0.8, 10), 0.01);
}

TEST_F(GraphicsViewTest, WheelZoomsAndControlScrolls)
{
    load(320, 1920);
    const double fitted = view.shownScale();
    wheel(120, Qt::NoModifier);
    EXPECT_NEAR(view.shownScale() / fitted, 1.25, 0.01);
    wheel(-120, Qt::NoModifier);
    // One notch each way cancels out: 1.25 times 0.8 is 1.
    EXPECT_NEAR(view.shownScale() / fitted, 1.0, 0.01);
    const QTransform before = view.transform();
    wheel(120, Qt::ControlModifier);
    // With Control the wheel moves the picture and leaves the scale alone: only the vertical
    // offset changes, and with Shift added only the horizontal one.
    EXPECT_NEAR(view.shownScale() / fitted, 1.0, 0.01);
    EXPECT_NE(view.transform().dy(), before.dy());
    EXPECT_EQ(view.transform().dx(), before.dx());
    const QTransform scrolled = view.transform();
    wheel(120, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(view.transform().dx(), scrolled.dx()) << "the axes swapped";
    EXPECT_EQ(view.transform().dy(), scrolled.dy());
}

TEST_F(GraphicsViewTest, RotateAndReset)
{
    load(320, 1920);
    const QSize upright = view.reader().pixmapSize();
    for (int turn = 1; turn <= 4; ++turn) {
        click("Rotation");
        EXPECT_EQ(view.reader().rotation(), (90 * turn) % 360);
        // Odd turns swap the sides, 320 by 1920 becoming 1920 by 320. The fourth turn is back at 0
        // degrees, not 360.
        EXPECT_EQ(view.reader().pixmapSize(), turn % 2 ? upright.transposed() : upright);
    }
    // Measured after four turns, when the picture is upright again, so it can be compared with the
    // scale after the reset. From there, three turns and a zoom step have to be undone by one
    // click.
    const double fitted = view.shownScale();
    for (int turn = 0; turn < 3; ++turn)
        click("Rotation");
    click("ZoomPlus");
    click("Reset");
    settle();
    EXPECT_EQ(view.reader().rotation(), 0);
    EXPECT_EQ(view.reader().pixmapSize(), upright);
    EXPECT_NEAR(view.shownScale(), fitted, 0.01 * fitted);
    // A click on the bar leaves the keyboard on the picture; its buttons are Tab stops.
    EXPECT_EQ(view.controlBar()->focusPolicy(), Qt::NoFocus);
    for (auto* button : view.controlBar()->findChildren<QPushButton*>())
        EXPECT_EQ(button->focusPolicy(), Qt::TabFocus) << button->objectName().toStdString();
}

TEST_F(GraphicsViewTest, InsertEmojiHandsOverThePicture)
{
    // The connection lasts until the view is destroyed, which is after the test's locals are gone,
    // so the slot owns the list together with the test.
    auto handed = std::make_shared<QStringList>();
    QObject::connect(&view, &media::GraphicsView::sigInsertEmoji,
                     [handed](const QString& path) { handed->append(path); });
    // Nothing loaded: no menu.
    EXPECT_FALSE(pickFromMenu("InsertEmoji"));
    load(64, 64);
    EXPECT_TRUE(pickFromMenu("InsertEmoji"));
    // The path of the loaded file itself is handed over, and exactly once.
    EXPECT_EQ(*handed, QStringList{png(64, 64)});
}

TEST_F(GraphicsViewTest, AGifOfSeveralFramesPlays)
{
    for (const int frames : {1, 4}) {
        SCOPED_TRACE(frames);
        const QString gif = dir.filePath(QStringLiteral("f%1.gif").arg(frames));
        ASSERT_TRUE(testsupport::makeClip(gif, QSize(64, 48), 5, frames));
        view.loadFile(gif);
        ASSERT_TRUE(testsupport::pumpUntil([this] { return view.reader().isLoaded(); }, 60000));
        // A GIF with a single frame counts as a still picture.
        EXPECT_EQ(view.reader().isAnimated(), frames > 1);
        EXPECT_EQ(view.reader().pixmapSize(), QSize(64, 48));
    }
}

TEST_F(GraphicsViewTest, AnAnimationPausesStepsAndKeepsItsSpeedWithinLimits)
{
    const QString gif = dir.filePath(QStringLiteral("steps.gif"));
    ASSERT_TRUE(testsupport::makeClip(gif, QSize(64, 48), 5, 4));
    view.loadFile(gif);
    ASSERT_TRUE(testsupport::pumpUntil([this] { return view.reader().isAnimated(); }, 60000));
    // The view gives out its reader as const, but pausing, stepping and setting the speed need a
    // mutable one.
    auto& reader = const_cast<media::ImageReader&>(view.reader());
    // Values outside 0 to 1000 are moved to the nearer limit: 2000 becomes 1000 and -5 becomes 0.
    // The list ends with 100, since a speed of 0 left behind would affect the frames awaited
    // below.
    const std::vector<std::pair<int, int>> speeds = {{50, 50}, {2000, 1000}, {-5, 0}, {100, 100}};
    for (const auto& speed : speeds) {
        reader.setSpeed(speed.first);
        EXPECT_EQ(reader.speed(), speed.second) << speed.first;
    }
    // Frames are decoded off the main thread: the first is in before the pause, and one
    // asked for before it lands meanwhile.
    auto frames = std::make_shared<int>(0);
    QObject::connect(&reader, &media::ImageReader::animatedFrameChanged, [frames](QRect) { ++*frames; });
    ASSERT_TRUE(testsupport::pumpUntil([frames] { return *frames >= 1; }));
    reader.setPaused(true);
    // Lets a frame that was already being decoded arrive before the counter is cleared, so that it
    // is not taken for the step.
    testsupport::pumpFor(300);
    *frames = 0;
    reader.jumpToNextFrame();
    EXPECT_TRUE(testsupport::pumpUntil([frames] { return *frames >= 1; })) << "one step while paused";
    // Long enough for a running animation to show itself by a second frame.
    testsupport::pumpFor(500);
    EXPECT_EQ(*frames, 1) << "and no more";

    // A still picture has no frames to step or speed.
    load(64, 64);
    reader.setSpeed(500);
    // The 500 is ignored: a still picture keeps reporting 100.
    EXPECT_EQ(reader.speed(), 100);
    *frames = 0;
    reader.jumpToNextFrame();
    EXPECT_EQ(*frames, 0);
}

TEST_F(GraphicsViewTest, ImagesTurnWithThePicture)
{
    load(320, 1920);
    auto& reader = const_cast<media::ImageReader&>(view.reader());
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Equal cache keys mean that both objects share the same image data, so nothing was copied or
    // redrawn.
    EXPECT_EQ(reader.rotatedImage(image).cacheKey(), image.cacheKey()) << "unturned, the same image";
    click("Rotation");
    EXPECT_EQ(reader.rotatedImage(image).size(), QSize(20, 40));
    EXPECT_EQ(reader.rotatedPixmap(QPixmap::fromImage(image)).size(), QSize(20, 40));
}

TEST_F(GraphicsViewTest, ReloadKeepsThePictureUntilTheNewOneIsRead)
{
    const QString path = dir.filePath(QStringLiteral("changing.png"));
    ASSERT_TRUE(QFile::copy(png(100, 80), path));
    view.loadFile(path);
    ASSERT_TRUE(testsupport::pumpUntil([this] { return view.reader().isLoaded(); }, 60000));
    // QFile::copy does not overwrite an existing file, so the old one has to go first.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(png(50, 60), path));
    auto& reader = const_cast<media::ImageReader&>(view.reader());
    reader.reload(path);
    // Checked before the event loop runs again, when the new file cannot have replaced the picture
    // yet.
    EXPECT_TRUE(reader.isLoaded());
    EXPECT_EQ(reader.pixmapSize(), QSize(100, 80));
    // The size is polled because isLoaded stays true throughout and would not show when the new
    // picture arrives.
    ASSERT_TRUE(testsupport::pumpUntil([&reader] { return reader.pixmapSize() == QSize(50, 60); }, 60000));
}

TEST_F(GraphicsViewTest, RefitKeepsTheTurnAndClearShowsNothing)
{
    load(320, 1920);
    click("Rotation");
    settle();
    const double fitted = view.shownScale();
    click("ZoomPlus");
    click("ZoomPlus");
    // Unlike Reset, this drops the two zoom steps but keeps the turn of 90 degrees.
    view.refit();
    settle();
    EXPECT_EQ(view.reader().rotation(), 90);
    EXPECT_NEAR(view.shownScale(), fitted, 0.01 * fitted);

    // The whole picture under the zoomed fit, at once and without a redraw of its own.
    click("ZoomPlus");
    view.showFullPixmap();
    // Checked without settling first: the single zoom step has to survive the switch to the whole
    // picture.
    EXPECT_NEAR(view.shownScale(), fitted * 1.25, 0.01 * fitted);

    view.clearImage();
    EXPECT_FALSE(view.reader().isLoaded());
    EXPECT_FALSE(view.controlBar()->isVisible());
    // With no picture the scale is 0 and not 1, so code that divides by it has to check first.
    EXPECT_EQ(view.shownScale(), 0);
    // False means that no menu opened at all; a menu without a "Copy" entry would have given true.
    EXPECT_FALSE(pickFromMenu("Copy")) << "no menu without a picture";
}
