// Animations from outside: their frames decoded off the main thread at the size they are
// shown, looping, held while paused; a file that does not decode is told once.
#include "UiTestSupport.h"
#include "vorq_ui_base/AnimatedPicture.h"

#include "common/Clips.h"
#include "common/TestSupport.h"
#include "vorq_base/MainQueue.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using vorq::AnimatedPicture;

namespace {

// What the observer was told; shared, as a frame may come after the case's last look.
struct Seen
{
    std::vector<QSize> frames;
    int failures = 0;
};

class AnimatedPictureTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(MainQueue::startQueue());
        ASSERT_TRUE(m_dir.isValid());
    }
    void watch(AnimatedPicture& animation)
    {
        auto seen = m_seen;
        animation.setObserver({[seen](const QImage& frame) { seen->frames.push_back(frame.size()); },
                               [seen] { ++seen->failures; }});
    }

    QTemporaryDir m_dir;
    std::shared_ptr<Seen> m_seen = std::make_shared<Seen>();
};

} // namespace

TEST_F(AnimatedPictureTest, FramesComeAtTheSizeShownLoopAndHoldWhilePaused)
{
    const QString gif = m_dir.filePath(QStringLiteral("large.gif"));
    ASSERT_TRUE(testsupport::makeClip(gif, QSize(1200, 900), 20, 4));
    AnimatedPicture animation;
    watch(animation);
    animation.play(gif, QSize(120, 120));
    // Past the fourth frame: the file plays again from its first.
    ASSERT_TRUE(testsupport::pumpUntil([this] { return m_seen->frames.size() >= 6; }));
    EXPECT_TRUE(animation.isAnimated());
    for (const QSize& size : m_seen->frames)
        EXPECT_EQ(size, QSize(120, 90));
    EXPECT_EQ(m_seen->failures, 0);

    animation.setPaused(true);
    testsupport::pumpFor(300);
    const std::size_t paused = m_seen->frames.size();
    testsupport::pumpFor(300);
    EXPECT_EQ(m_seen->frames.size(), paused) << "no frame while paused";
    animation.jumpToNextFrame();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return m_seen->frames.size() == paused + 1; }));
}

TEST_F(AnimatedPictureTest, AFileThatDoesNotDecodeIsToldOnceAndShowsNothing)
{
    const QString broken = m_dir.filePath(QStringLiteral("broken.gif"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("GIF89a not a picture");
    file.close();
    AnimatedPicture animation;
    watch(animation);
    animation.play(broken, QSize(120, 120));
    ASSERT_TRUE(testsupport::pumpUntil([this] { return m_seen->failures == 1; }));
    testsupport::pumpFor(200);
    EXPECT_EQ(m_seen->failures, 1);
    EXPECT_TRUE(m_seen->frames.empty());
    EXPECT_TRUE(animation.currentFrame().isNull());
}
