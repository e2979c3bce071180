// The cover extractor program: its command line, its answer and the cover it writes.
#include "common/Clips.h"
#include "common/ParsedJson.h"
#include "common/TestSupport.h"
#include "vorq_business/chat/VideoCoverExtractor.h"
#include "vorq_business/chat/inner/CacheDirectory.h"
#include "vorq_core/chat/ChatMessageModel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <mutex>
#include <random>

namespace {

struct Outcome
{
    std::string out;
    bool exitedWithZero = false;
};

Outcome runExtractor(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VORQ_EXTRACTOR), arguments);
    Outcome run;
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitedWithZero = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    run.out = process.readAllStandardOutput().toStdString();
    return run;
}

// Clips of 5 frames at 5 frames a second, made once per program.
class Extractor : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        clips = new QTemporaryDir;
        const struct
        {
            const char* name;
            QSize size;
            const char* codec;
        } made[] = {{"wide.mp4", {1920, 1080}, "libx264"},
                    {"tall.mp4", {1080, 1920}, "libx264"},
                    {"small.mp4", {640, 480}, "libx264"},
                    {"mpeg4.mp4", {640, 480}, "mpeg4"}};
        for (const auto& m : made)
            ASSERT_TRUE(testsupport::makeClip(clip(m.name), m.size, 5, 5, QLatin1String(m.codec)))
                << m.name << ": ffmpeg is needed (scripts/install-deps)";
        writeY4m(clip("plain.y4m"), 64, 48, 5);
        const std::string mp4 = testsupport::readFile(clip("small.mp4").toStdString());
        writeBytes(clip("truncated.mp4"), mp4.substr(0, mp4.size() / 3));
        std::mt19937 random(7);
        std::string noise(20000, '\0');
        for (char& c : noise)
            c = static_cast<char>(random());
        writeBytes(clip("noise.mp4"), noise);
    }
    static void TearDownTestSuite()
    {
        delete clips;
        clips = nullptr;
    }

    static QString clip(const char* name) { return clips->filePath(QString::fromLatin1(name)); }

    static void writeBytes(const QString& path, const std::string& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // A horizontal grey ramp that moves from frame to frame.
    static void writeY4m(const QString& path, int width, int height, int frames)
    {
        std::string bytes = "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height)
                            + " F5:1 Ip A1:1 C420jpeg\n";
        for (int f = 0; f < frames; ++f) {
            bytes += "FRAME\n";
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    bytes += static_cast<char>((x * 4 + f * 20) % 256);
            bytes += std::string(static_cast<std::size_t>(width * height / 2), static_cast<char>(128));
        }
        writeBytes(path, bytes);
    }

    QString cover(const char* name) const { return out.filePath(QString::fromLatin1(name)); }

    // What the folder holds besides the named files: leftovers of a failed save.
    QStringList others(const QStringList& expected) const
    {
        QStringList names = QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : expected)
            names.removeAll(name);
        return names;
    }

    static QTemporaryDir* clips;
    QTemporaryDir out;
};

QTemporaryDir* Extractor::clips = nullptr;

int colours(const QImage& image)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            seen.insert(image.pixel(x, y));
    return seen.size();
}

} // namespace

TEST_F(Extractor, BadCommandLineAnswersNothing)
{
    const QString video = clip("small.mp4");
    const QString target = cover("c.jpg");
    const QStringList lines[] = {{}, {"id"}, {"id", video}, {"", video, target}, {"id", "", target}, {"id", video, ""}};
    for (const QStringList& arguments : lines) {
        const Outcome run = runExtractor(arguments);
        EXPECT_TRUE(run.exitedWithZero) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.out, "") << arguments.join(' ').toStdString();
    }
    EXPECT_EQ(others({}), QStringList());
}

TEST_F(Extractor, AnswersAndCovers)
{
    QFile existing(cover("existing.jpg"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();
    writeBytes(cover("file"), "not a folder");

    const struct
    {
        const char* video;
        const char* cover;
        int code;
        int width;
        int height;
        int duration;
        QSize picture; // invalid: no cover written
    } cases[] = {
        {"missing.mp4", "missing.jpg", -1, 0, 0, 0, QSize()},
        {"small.mp4", "existing.jpg", -2, 0, 0, 0, QSize()},
        {"wide.mp4", "wide.jpg", 1, 1920, 1080, 1, QSize(1096, 616)},
        {"tall.mp4", "tall.png", 1, 1080, 1920, 1, QSize(616, 1096)},
        {"small.mp4", "small.jpg", 1, 640, 480, 1, QSize(640, 480)},
        {"mpeg4.mp4", "mpeg4.jpg", 1, 640, 480, 1, QSize(640, 480)},
        {"plain.y4m", "plain.png", 1, 64, 48, 1, QSize(64, 48)},
        {"noise.mp4", "noise.jpg", -6, 0, 0, 0, QSize()},
        {"truncated.mp4", "truncated.jpg", -6, 0, 0, 0, QSize()},
        // The cover's folder is a file: nothing can be written there, not even by root.
        {"small.mp4", "file/unwritable.jpg", -6, 640, 480, 1, QSize()},
    };
    QStringList expected{"existing.jpg", "file"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.video) + " -> " + c.cover);
        const std::string id = std::string("id-") + c.cover;
        const Outcome run = runExtractor({QString::fromStdString(id), clip(c.video), cover(c.cover)});
        EXPECT_TRUE(run.exitedWithZero);
        // One compact object, no line feed after it.
        EXPECT_EQ(run.out.find_first_of(" \n"), std::string::npos) << run.out;
        const Json::Value answer = testsupport::parsed(run.out);
        ASSERT_TRUE(answer.isObject());
        EXPECT_EQ(answer.size(), 5u);
        EXPECT_TRUE(answer["id"].isString());
        for (const char* key : {"duration", "width", "height", "code"})
            EXPECT_TRUE(answer[key].isIntegral()) << key;
        EXPECT_TRUE(answer["duration"].isUInt());
        EXPECT_EQ(answer["id"].asString(), id);
        EXPECT_EQ(answer["code"].asInt(), c.code);
        EXPECT_EQ(answer["width"].asInt(), c.width);
        EXPECT_EQ(answer["height"].asInt(), c.height);
        EXPECT_EQ(answer["duration"].asInt(), c.duration);
        if (c.picture.isValid()) {
            const QImage picture(cover(c.cover));
            EXPECT_EQ(picture.size(), c.picture);
            // The frame itself, not the zeroed buffer.
            EXPECT_GT(colours(picture), 8);
            expected << QString::fromLatin1(c.cover);
        }
        EXPECT_EQ(others(expected), QStringList());
    }
    EXPECT_EQ(testsupport::readFile(cover("existing.jpg").toStdString()), "mine");
}

TEST_F(Extractor, ChatCoverThroughTheProgram)
{
    auto folders = std::make_shared<chat::CacheDirectory>(4);
    ASSERT_FALSE(folders->changeUserPath(out.path().toStdString()).empty());
    chat::ChatMessageModel message;
    message.msgID = "video-msg-1";
    message.localName = "video-msg-1.mp4";
    message.contentType = 6;
    ASSERT_TRUE(QFile::copy(clip("wide.mp4"), QString::fromStdString(folders->attachmentPath(message))));

    struct Answer
    {
        std::mutex mutex;
        int calls = 0;
        int width = 0;
        int height = 0;
        int duration = 0;
    };
    auto answer = std::make_shared<Answer>();
    // The caller's 15 s is a goal for an idle machine, not for one running many tests.
    auto extractor = std::make_shared<chat::VideoCoverExtractor>(folders, VORQ_EXTRACTOR, 180000);
    extractor->extractVideoCover(message, [extractor, answer](const std::string&, int width, int height,
                                                             int duration) {
        std::lock_guard<std::mutex> lock(answer->mutex);
        ++answer->calls;
        answer->width = width;
        answer->height = height;
        answer->duration = duration;
    });
    extractor.reset();
    EXPECT_TRUE(testsupport::pumpUntil(
        [answer] {
            std::lock_guard<std::mutex> lock(answer->mutex);
            return answer->calls == 1;
        },
        200000));
    std::lock_guard<std::mutex> lock(answer->mutex);
    EXPECT_EQ(answer->width, 1920);
    EXPECT_EQ(answer->height, 1080);
    EXPECT_EQ(answer->duration, 1);
    const QImage picture(QString::fromStdString(folders->imageFilePath(message)));
    EXPECT_EQ(picture.size(), QSize(1096, 616));
}
