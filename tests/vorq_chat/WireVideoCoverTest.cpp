// Video covers through a stand-in extractor program.
#include "common/TestSupport.h"
#include "vorq_business/chat/VideoCoverExtractor.h"
#include "vorq_business/chat/inner/CacheDirectory.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_base/FileUtils.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

struct Answer
{
    std::string msgID;
    int width = -1;
    int height = -1;
    int duration = -1;
    std::thread::id thread;
};

class WireVideoCover : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folders = std::make_shared<chat::CacheDirectory>(4);
        ASSERT_FALSE(folders->changeUserPath(user.path().toStdString()).empty());
    }

    chat::ChatMessageModel video(const std::string& msgID, bool withFile = true)
    {
        chat::ChatMessageModel message;
        message.msgID = msgID;
        message.localName = msgID;
        message.contentType = 6;
        if (withFile) {
            QFile file(QString::fromStdString(folders->attachmentPath(message)));
            file.open(QIODevice::WriteOnly);
            file.write("video");
        }
        return message;
    }

    // Runs one request; answers once it came (or the time is up).
    Answer extract(const chat::ChatMessageModel& message, int waitMs = 15000, bool* answeredAtOnce = nullptr)
    {
        auto extractor = std::make_shared<chat::VideoCoverExtractor>(folders, VORQ_FAKE_EXTRACTOR, waitMs);
        std::weak_ptr<chat::VideoCoverExtractor> weak = extractor;
        auto answer = std::make_shared<Answer>();
        auto count = std::make_shared<std::atomic<int>>(0);
        auto mutex = std::make_shared<std::mutex>();
        extractor->extractVideoCover(message, [extractor, answer, count, mutex](const std::string& id, int width,
                                                                               int height, int duration) {
            std::lock_guard<std::mutex> lock(*mutex);
            *answer = Answer{id, width, height, duration, std::this_thread::get_id()};
            ++*count;
        });
        if (answeredAtOnce)
            *answeredAtOnce = count->load() == 1;
        extractor.reset();
        EXPECT_TRUE(testsupport::pumpUntil([&] { return count->load() == 1 && weak.expired(); }, 20000))
            << "answered " << count->load() << " times, released " << weak.expired();
        testsupport::pumpFor(50);
        EXPECT_EQ(count->load(), 1);
        std::lock_guard<std::mutex> lock(*mutex);
        return *answer;
    }

    QTemporaryDir user;
    std::shared_ptr<chat::CacheDirectory> folders;
};

} // namespace

TEST_F(WireVideoCover, CoverWrittenAndAnswered)
{
    const chat::ChatMessageModel message = video("ok1");
    bool atOnce = true;
    const Answer answer = extract(message, 15000, &atOnce);
    EXPECT_FALSE(atOnce);
    EXPECT_EQ(answer.msgID, "ok1");
    EXPECT_EQ(answer.width, 640);
    EXPECT_EQ(answer.height, 360);
    EXPECT_EQ(answer.duration, 5000);
    EXPECT_NE(answer.thread, std::this_thread::get_id());
    EXPECT_TRUE(FileUtils::fileExists(folders->imageFilePath(message)));
}

TEST_F(WireVideoCover, FailureCodeStillCarriesTheValues)
{
    const Answer answer = extract(video("bad1"));
    EXPECT_EQ(answer.width, 640);
    EXPECT_EQ(answer.duration, 5000);
}

TEST_F(WireVideoCover, NoUsableOutputGivesZeros)
{
    for (const char* id : {"mute1", "junk1"}) {
        const Answer answer = extract(video(id));
        EXPECT_EQ(answer.msgID, id);
        EXPECT_EQ(answer.width, 0) << id;
        EXPECT_EQ(answer.height, 0) << id;
        EXPECT_EQ(answer.duration, 0) << id;
    }
    // Killed once the wait is over.
    const Answer answer = extract(video("hang1"), 300);
    EXPECT_EQ(answer.msgID, "hang1");
    EXPECT_EQ(answer.width, 0);
}

TEST_F(WireVideoCover, AnsweredAtOnceWhenNothingCanStart)
{
    bool atOnce = false;
    Answer answer = extract(video("ok2", false), 15000, &atOnce);
    EXPECT_TRUE(atOnce);
    EXPECT_EQ(answer.msgID, "ok2");
    EXPECT_EQ(answer.width, 0);
    EXPECT_EQ(answer.thread, std::this_thread::get_id());

    chat::ChatMessageModel covered = video("ok3");
    QFile cover(QString::fromStdString(folders->imageFilePath(covered)));
    ASSERT_TRUE(cover.open(QIODevice::WriteOnly));
    cover.close();
    atOnce = false;
    answer = extract(covered, 15000, &atOnce);
    EXPECT_TRUE(atOnce);
    EXPECT_EQ(answer.duration, 0);

    auto missingProgram = std::make_shared<chat::VideoCoverExtractor>(folders, "/no/such/extractor", 1000);
    std::atomic<int> calls{0};
    missingProgram->extractVideoCover(video("ok4"), [&](const std::string&, int w, int, int) {
        EXPECT_EQ(w, 0);
        ++calls;
    });
    EXPECT_TRUE(testsupport::pumpUntil([&] { return calls.load() == 1; }, 10000));

    auto noCallback = std::make_shared<chat::VideoCoverExtractor>(folders, VORQ_FAKE_EXTRACTOR, 1000);
    noCallback->extractVideoCover(video("ok5"), chat::VideoCoverExtractor::Callback());
    testsupport::pumpFor(300);
    EXPECT_FALSE(FileUtils::fileExists(folders->imageFilePath(video("ok5", false))));
}
