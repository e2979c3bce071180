// The picture loading queue: the size a picture is decoded at, and only the newest of
// many quick requests decoded.
#include "common/Pictures.h"
#include "common/TestSupport.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_media/picture/ImageLoader.h"
#include "vorq_media/picture/ReadImageData.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class ImageLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(MainQueue::startQueue()); }

    QString png(int width, int height) { return testsupport::writePng(dir.path(), width, height); }

    QTemporaryDir dir;
};

struct Answers
{
    std::mutex mutex;
    std::vector<std::shared_ptr<media::ReadImageData>> data;
    std::vector<bool> onMainThread;

    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return data.size();
    }
};

media::ImageLoader::Callback recordInto(const std::shared_ptr<Answers>& answers)
{
    return [answers](std::shared_ptr<media::ReadImageData> data) {
        std::lock_guard<std::mutex> lock(answers->mutex);
        answers->data.push_back(std::move(data));
        answers->onMainThread.push_back(MainQueue::isMainThread());
    };
}

} // namespace

TEST_F(ImageLoaderTest, FitTable)
{
    const struct
    {
        QSize file;
        int maxSize;
        QSize decoded;
    } cases[] = {
        {{4000, 3000}, 2560, {2560, 1920}}, {{3000, 4000}, 2560, {1920, 2560}}, {{1000, 800}, 2560, {1000, 800}},
        {{600, 20000}, 2560, {300, 10000}}, {{20000, 300}, 1000, {10000, 150}}, {{5000, 60}, 1000, {2500, 30}},
        {{1600, 10}, 1000, {1000, 24}},     {{2560, 2560}, 2560, {2560, 2560}}, {{3000, 3000}, 1000, {1000, 1000}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(media::ImageLoader::fitSize(c.file.width(), c.file.height(), c.maxSize), c.decoded)
            << c.file.width() << "x" << c.file.height() << " in " << c.maxSize;
}

TEST_F(ImageLoaderTest, DecodedAtTheFittedSize)
{
    auto loader = std::make_shared<media::ImageLoader>();
    const struct
    {
        QSize file;
        int maxSize;
        QSize decoded;
    } cases[] = {{{4000, 3000}, 2560, {2560, 1920}}, {{600, 20000}, 2560, {300, 10000}}, {{640, 480}, 2560, {640, 480}}};
    for (const auto& c : cases) {
        auto answers = std::make_shared<Answers>();
        loader->loadImage(png(c.file.width(), c.file.height()), c.maxSize, recordInto(answers));
        ASSERT_TRUE(testsupport::pumpUntil([answers] { return answers->count() == 1; }, 60000));
        std::lock_guard<std::mutex> lock(answers->mutex);
        EXPECT_EQ(answers->data[0]->image.size(), c.decoded);
        EXPECT_EQ(answers->data[0]->size, c.file);
        EXPECT_TRUE(answers->onMainThread[0]);
    }
    // Not a picture: answered all the same, with nothing in it.
    auto answers = std::make_shared<Answers>();
    QFile junk(dir.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    loader->loadImage(junk.fileName(), 2560, recordInto(answers));
    loader->loadImage(dir.filePath("missing.png"), 2560, recordInto(answers));
    ASSERT_TRUE(testsupport::pumpUntil([answers] { return answers->count() >= 1; }, 60000));
    testsupport::pumpFor(100);
    std::lock_guard<std::mutex> lock(answers->mutex);
    ASSERT_FALSE(answers->data.empty());
    EXPECT_TRUE(answers->data.back()->image.isNull());
}

TEST_F(ImageLoaderTest, OnlyTheNewestOfQuickRequestsIsDecoded)
{
    auto queue = std::make_shared<SerialQueue>("held image loader");
    auto loader = std::make_shared<media::ImageLoader>(queue);
    // The queue is kept busy until every request is in.
    auto release = std::make_shared<std::atomic<bool>>(false);
    queue->dispatch([release] {
        while (!release->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    auto answers = std::make_shared<Answers>();
    for (int i = 1; i <= 20; ++i)
        loader->loadImage(png(100 + i, 50), 2560, recordInto(answers));
    release->store(true);
    ASSERT_TRUE(testsupport::pumpUntil([answers] { return answers->count() == 1; }, 60000));
    // What else could still come has come once a later job on the queue has run.
    auto drained = std::make_shared<std::atomic<bool>>(false);
    queue->dispatch([drained] { drained->store(true); });
    ASSERT_TRUE(testsupport::pumpUntil([drained] { return drained->load(); }, 60000));
    testsupport::pumpFor(50);
    std::lock_guard<std::mutex> lock(answers->mutex);
    ASSERT_EQ(answers->data.size(), 1u);
    EXPECT_EQ(answers->data[0]->image.size(), QSize(120, 50));
}
