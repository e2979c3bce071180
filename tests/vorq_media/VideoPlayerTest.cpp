// The video engine and its player on a clip the test makes: the engine starts once, the
// player's events arrive, the natural end is reported, and a player can go mid-play.
#include "common/Clips.h"
#include "common/TestSupport.h"
#include "vorq_media/video/vlcpp/Instance.h"
#include "vorq_media/video/vlcpp/MediaPlayer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>

namespace {

struct Seen
{
    std::atomic<int> created{0};
    std::atomic<int> playing{0};
    std::atomic<int> ended{0};
    std::atomic<int> length{-1};
    std::atomic<int> positions{0};
    std::atomic<int> volumes{0};
};

class VideoPlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        clips = new QTemporaryDir;
        ASSERT_TRUE(testsupport::makeClip(clip(), QSize(640, 480), 10, 10, QStringLiteral("libx264")));
    }
    static void TearDownTestSuite()
    {
        delete clips;
        clips = nullptr;
    }
    static QString clip() { return clips->filePath(QStringLiteral("clip.mp4")); }

    void SetUp() override
    {
        engine = media::Instance::instance();
        auto seen = this->seen;
        QObject::connect(engine.get(), &media::Instance::sigCreated, &receiver,
                         [seen](bool ok) { seen->created += ok ? 1 : 0; });
        engine->create();
        ASSERT_TRUE(testsupport::pumpUntil([seen] { return seen->created.load() > 0; }, 60000));
    }

    // Counts the player's signals as the user-interface thread receives them.
    void watch(media::MediaPlayer& player)
    {
        auto seen = this->seen;
        QObject::connect(&player, &media::MediaPlayer::playing, &receiver, [seen] { ++seen->playing; });
        QObject::connect(&player, &media::MediaPlayer::endReached, &receiver, [seen] { ++seen->ended; });
        QObject::connect(&player, &media::MediaPlayer::lengthChanged, &receiver,
                         [seen](int length) { seen->length = length; });
        QObject::connect(&player, &media::MediaPlayer::positionChanged, &receiver, [seen](float) { ++seen->positions; });
        QObject::connect(&player, &media::MediaPlayer::volumeChanged, &receiver, [seen](int) { ++seen->volumes; });
    }

    static QTemporaryDir* clips;
    std::shared_ptr<media::Instance> engine;
    std::shared_ptr<Seen> seen = std::make_shared<Seen>();
    QObject receiver;
};

QTemporaryDir* VideoPlayerTest::clips = nullptr;

} // namespace

TEST_F(VideoPlayerTest, EngineStartsOnceWithoutItsOwnOutputOffscreen)
{
    EXPECT_TRUE(engine->isCreated());
    const int before = seen->created;
    engine->create();
    // Already started: answered at once, not from the engine's thread.
    EXPECT_EQ(seen->created.load(), before + 1);
    // No window is attached offscreen; with a window system the video draws into one.
    const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    EXPECT_EQ(media::Instance::arguments().contains(QStringLiteral("--vout")), offscreen);
    EXPECT_EQ(media::Instance::arguments().size(), offscreen ? 9 : 7);
}

TEST_F(VideoPlayerTest, PlaysToItsReportedEnd)
{
    media::MediaPlayer player(engine);
    EXPECT_FALSE(player.open(clips->filePath("missing.mp4")));
    ASSERT_TRUE(player.open(clip()));
    watch(player);
    EXPECT_EQ(player.videoSize(), QSize(640, 480));
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(testsupport::pumpUntil([this] { return seen->ended.load() == 1; }, 60000));
    EXPECT_GE(seen->playing.load(), 1);
    EXPECT_NEAR(seen->length.load(), 1000, 200);
    EXPECT_GT(seen->positions.load(), 0);
    // Played again from the start after its end.
    player.stop();
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(testsupport::pumpUntil([this] { return seen->ended.load() == 2; }, 60000));
}

TEST_F(VideoPlayerTest, TheSameVolumeAgainAnnouncesNothing)
{
    media::MediaPlayer player(engine);
    ASSERT_TRUE(player.open(clip()));
    watch(player);
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(testsupport::pumpUntil([this] { return seen->playing.load() > 0; }, 60000));
    player.setVolume(40);
    const int announced = seen->volumes;
    player.setVolume(player.volume());
    testsupport::pumpFor(0);
    EXPECT_EQ(seen->volumes.load(), announced) << "the current volume again is no change";
}

TEST_F(VideoPlayerTest, GoesWhilePlaying)
{
    for (int round = 0; round < 3; ++round) {
        auto player = std::make_unique<media::MediaPlayer>(engine);
        ASSERT_TRUE(player->open(clip()));
        watch(*player);
        const int before = seen->playing;
        ASSERT_TRUE(player->play());
        ASSERT_TRUE(testsupport::pumpUntil([this, before] { return seen->playing.load() > before; }, 60000));
        player.reset();
    }
    testsupport::pumpFor(100);
}

TEST_F(VideoPlayerTest, BeforeAVideoIsOpenItAnswersItsDefaults)
{
    media::MediaPlayer player(engine);
    EXPECT_FALSE(player.play());
    EXPECT_EQ(player.position(), -1.0f);
    EXPECT_EQ(player.rate(), -1.0f);
    EXPECT_EQ(player.length(), -1);
    EXPECT_EQ(player.time(), -1);
    EXPECT_EQ(player.volume(), -1);
    EXPECT_FALSE(player.isMuted());
    EXPECT_FALSE(player.toggleMute());
    EXPECT_FALSE(player.isSeekable());
    EXPECT_FALSE(player.hasVout());
    EXPECT_EQ(player.state(), 0);
    EXPECT_EQ(player.videoSize(), QSize(640, 480));
    EXPECT_FALSE(player.takeSnapshot(clips->filePath(QStringLiteral("none.png"))));
    EXPECT_FALSE(QFile::exists(clips->filePath(QStringLiteral("none.png"))));
    // Without a player these do nothing.
    player.toggleFullscreen();
    player.setAudioTrack(-1);
    player.pause();
    player.stop();
}
