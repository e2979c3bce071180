// Videos in the viewer, driven through their control bar: they play (into the window
// where there is a window system), end with Play shown and play again from the start,
// seek, mute and unmute, and go mid-play with the window.
#include "ViewerFixture.h"

#include "common/Clips.h"
#include "vorq_base/MainQueue.h"
#include "vorq_media/video/VideoControl.h"
#include "vorq_media/video/VideoWidget.h"
#include "vorq_media/video/vlcpp/Instance.h"
#include "vorq_media/video/vlcpp/MediaPlayer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSlider>
#include <QTest>

namespace {

using media::MediaFile;

// Also run under a virtual X server (see CMakeLists.txt), where the video draws.
class VideoViewTest : public ViewerFixture
{
protected:
    static void SetUpTestSuite()
    {
        clips = new QTemporaryDir;
        // Three seconds, and ten seconds to seek and mute in.
        ASSERT_TRUE(testsupport::makeClip(shortClip(), QSize(320, 240), 10, 30, QStringLiteral("libx264")));
        ASSERT_TRUE(testsupport::makeClip(longClip(), QSize(320, 240), 10, 100, QStringLiteral("mpeg4")));
    }
    static void TearDownTestSuite()
    {
        delete clips;
        clips = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(MainQueue::startQueue()); }

    static QString shortClip() { return clips->filePath(QStringLiteral("short.mp4")); }
    static QString longClip() { return clips->filePath(QStringLiteral("long.mp4")); }

    static media::VideoWidget* video()
    {
        media::MediaViewer* viewer = media::MediaViewer::viewer();
        return viewer ? viewer->findChild<media::VideoWidget*>() : nullptr;
    }
    template <class T> static T* bar(const char* name)
    {
        media::VideoWidget* view = video();
        return view && view->controlBar() ? view->controlBar()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    static bool barShows(const char* name)
    {
        QPushButton* button = bar<QPushButton>(name);
        return button && button->isVisible();
    }
    static bool playing() { return barShows("Pause") && !barShows("Play"); }
    static bool ended() { return barShows("Play") && !barShows("Pause") && bar<QSlider>("Seek")->value() == 1000; }

    // The viewer plays the clip; false when it did not start.
    bool play(const QString& clip)
    {
        open({entry(MediaFile::TypeVideo, clip)}, 0);
        return testsupport::pumpUntil(playing, 60000);
    }

    static QTemporaryDir* clips;
};

QTemporaryDir* VideoViewTest::clips = nullptr;

// The share of pixels that are not black.
double litShare(const QImage& image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += qGray(image.pixel(x, y)) > 40 ? 1 : 0;
    return image.isNull() ? 0.0 : double(lit) / (image.width() * image.height());
}

} // namespace

TEST_F(VideoViewTest, OpensOnlyAFileItCanPlay)
{
    media::VideoWidget view;
    EXPECT_FALSE(view.openFile(QString()));
    EXPECT_FALSE(view.openFile(clips->filePath(QStringLiteral("missing.mp4"))));
    EXPECT_EQ(view.surface(), nullptr);
    EXPECT_EQ(view.controlBar(), nullptr);
    // Started, as the viewer starts it before it shows a video.
    const std::shared_ptr<media::Instance> engine = media::Instance::instance();
    engine->create();
    ASSERT_TRUE(testsupport::pumpUntil([&engine] { return engine->isCreated(); }, 60000));
    ASSERT_TRUE(view.openFile(shortClip()));
    ASSERT_NE(view.surface(), nullptr);
    EXPECT_TRUE(view.surface()->testAttribute(Qt::WA_NativeWindow)) << "the player draws into a window of its own";
    ASSERT_NE(view.controlBar(), nullptr);
    view.stop();
}

// The end used to go unreported: Pause stayed and Play could not start it again.
TEST_F(VideoViewTest, EndsWithPlayShownAndPlaysAgainFromTheStart)
{
    ASSERT_TRUE(play(shortClip()));
    ASSERT_TRUE(testsupport::pumpUntil(ended, 60000));
    EXPECT_FALSE(bar<QSlider>("Seek")->isEnabled());
    EXPECT_FALSE(bar<QPushButton>("Volume")->isEnabled());
    EXPECT_FALSE(bar<QSlider>("VolumeSlider")->isEnabled());

    // Counted, not watched: on a busy machine a short clip may start and end within one
    // turn of the event loop.
    auto starts = std::make_shared<int>(0);
    auto earliest = std::make_shared<float>(1.0f);
    media::MediaPlayer* player = video()->player();
    QObject::connect(player, &media::MediaPlayer::playing, [starts] { ++*starts; });
    QObject::connect(player, &media::MediaPlayer::positionChanged,
                     [earliest](float position) { *earliest = std::min(*earliest, position); });
    QTest::mouseClick(bar<QPushButton>("Play"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([starts] { return *starts > 0; }, 60000));
    ASSERT_TRUE(testsupport::pumpUntil([earliest] { return *earliest < 0.5f; }, 60000)) << "played from the start";
    ASSERT_TRUE(testsupport::pumpUntil(ended, 60000));
}

TEST_F(VideoViewTest, TheSeekSliderSeeksAndProgressMovesItWithoutSeeking)
{
    ASSERT_TRUE(play(longClip()));
    media::MediaPlayer* player = video()->player();
    QTest::mouseClick(bar<QPushButton>("Pause"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([player] { return player->isPaused(); }, 60000));
    ASSERT_TRUE(testsupport::pumpUntil(
        [] { return barShows("Play") && !barShows("Pause"); }, 60000));

    bar<QSlider>("Seek")->setValue(500);
    ASSERT_TRUE(testsupport::pumpUntil([player] { return std::abs(player->position() - 0.5f) < 0.05f; }, 60000))
        << player->position();
    // Progress from the player sets the slider without a seek of its own.
    emit player->positionChanged(0.25f);
    testsupport::pumpFor(0);
    EXPECT_EQ(bar<QSlider>("Seek")->value(), 250);
    EXPECT_NEAR(player->position(), 0.5f, 0.05f);
}

TEST_F(VideoViewTest, MuteAndUnmuteRestoreTheVolume)
{
    ASSERT_TRUE(play(longClip()));
    media::MediaPlayer* player = video()->player();
    QSlider* volume = bar<QSlider>("VolumeSlider");
    QPushButton* mute = bar<QPushButton>("Volume");
    // Without a sound device the engine keeps no volume: the bar's remembered one is
    // what comes back.
    volume->setValue(60);
    EXPECT_EQ(video()->controlBar()->volume(), 60);

    QTest::mouseClick(mute, Qt::LeftButton);
    EXPECT_TRUE(mute->isChecked());
    EXPECT_FALSE(volume->isEnabled());
    EXPECT_EQ(volume->value(), 0);
    QTest::mouseClick(mute, Qt::LeftButton);
    EXPECT_FALSE(mute->isChecked());
    EXPECT_TRUE(volume->isEnabled());
    EXPECT_EQ(volume->value(), 60);

    // The slider at 0 does not silence; muting is the button's.
    volume->setValue(0);
    EXPECT_EQ(video()->controlBar()->volume(), 60);
    // Nothing moves the volume of a stopped video.
    player->stop();
    ASSERT_TRUE(testsupport::pumpUntil([player] { return player->state() == 5; }, 60000));
    volume->setEnabled(true);
    volume->setValue(30);
    EXPECT_EQ(video()->controlBar()->volume(), 60);
}

TEST_F(VideoViewTest, ClosingWhilePlayingEndsCleanly)
{
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(play(longClip())) << round;
        QPointer<media::MediaViewer> viewer = media::MediaViewer::viewer();
        media::MediaViewer::closeViewer();
        ASSERT_TRUE(testsupport::pumpUntil([&viewer] { return viewer.isNull(); })) << round;
    }
}

// A viewer still open when the application quits goes with its player first: the
// engine's threads would otherwise call into the player at the end of the process.
TEST_F(VideoViewTest, QuittingWhilePlayingTakesTheViewerAlong)
{
    ASSERT_TRUE(play(longClip()));
    QPointer<media::MediaViewer> viewer = media::MediaViewer::viewer();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    EXPECT_TRUE(viewer.isNull());
    EXPECT_EQ(media::MediaViewer::viewer(), nullptr);
}

TEST_F(VideoViewTest, DrawsIntoItsWindow)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "no window to draw into offscreen; runs under the virtual X server";
    ASSERT_TRUE(play(longClip()));
    QWidget* surface = video()->surface();
    const auto grab = [surface] {
        const QPoint at = surface->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), surface->width(), surface->height())
            .toImage();
    };
    // The test pattern is bright almost everywhere; the surface alone is black.
    ASSERT_TRUE(testsupport::pumpUntil([&grab] { return litShare(grab()) > 0.2; }, 60000)) << litShare(grab());
    media::MediaPlayer* player = video()->player();
    EXPECT_EQ(player->videoSize(), QSize(320, 240));
    const QString snapshot = dir.filePath(QStringLiteral("snapshot.png"));
    ASSERT_TRUE(player->takeSnapshot(snapshot));
    ASSERT_TRUE(testsupport::pumpUntil([&snapshot] { return !QImage(snapshot).isNull(); }, 60000));
    EXPECT_EQ(QImage(snapshot).size(), QSize(320, 240));
}
