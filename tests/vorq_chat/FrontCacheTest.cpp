// The cache folders of a chat kind: the folder layout, the paths of cached files,
// thumbnails made from real pictures, and the clean-up window.
#include "common/FileTimes.h"
#include "vorq_business/chat/inner/AttachmentDownloadModel.h"
#include "vorq_business/chat/inner/CacheDirectory.h"
#include "vorq_core/chat/ChatMessageModel.h"

#include "vorq_base/FileUtils.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

using chat::CacheDirectory;
using chat::ChatMessageModel;

namespace {

std::string join(const std::string& folder, const std::string& name)
{
    return FileUtils::appendComponent(folder, name);
}

// Which extra field holds the extension depends on the type: the cases below expect extraStr1 for
// pictures and files and extraStr2 for voices, while a video gets a fixed extension whatever
// extraStr1 says.
ChatMessageModel cached(int contentType, const std::string& localName, const std::string& extraStr1 = std::string(),
                        const std::string& extraStr2 = std::string())
{
    ChatMessageModel message;
    message.contentType = contentType;
    message.localName = localName;
    message.extraStr1 = extraStr1;
    message.extraStr2 = extraStr2;
    return message;
}

void writeBytes(const std::string& path, const QByteArray& bytes)
{
    QFile file(QString::fromStdString(path));
    // A fatal assertion needs a function that returns void, which is why this helper reports
    // nothing to its caller. The file is flushed and closed when it goes out of scope, so the
    // bytes are on disk on return.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A PNG of that size full of noise, so that it does not compress below the
// small-picture limit.
void noisyPng(const std::string& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The fixed seed gives the same picture on every run, and unsigned arithmetic wraps
            // around without undefined behaviour. The low bits of such a generator repeat in short
            // cycles, which would compress well, so the shift below drops the lowest eight and
            // uses the other 24 as the colour.
            seed = seed * 1103515245u + 12345u;
            image.setPixel(x, y, seed >> 8);
        }
    }
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
}

class FrontCacheTest : public ::testing::Test
{
protected:
    // The directory object has no paths until it knows a user, so each case starts from a user
    // change. An empty return means that the folder could not be made.
    void SetUp() override { ASSERT_FALSE(folders.changeUserPath(user()).empty()); }

    std::string user() const { return userDir.path().toStdString(); }

    QTemporaryDir userDir;
    CacheDirectory folders{4};
};

TEST(FrontCacheFolders, EachKindHasItsFolderBelowTheUsersChatFolder)
{
    // Kinds 1, 2 and 4 have folders of their own. Any other number tried here, zero and a negative
    // one included, shares "chat0", which is spelled without the underscore.
    const std::vector<std::pair<int, std::string>> kinds = {
        {1, "chat_1"}, {2, "chat_2"}, {4, "chat_4"}, {3, "chat0"}, {0, "chat0"}, {-1, "chat0"}};
    QTemporaryDir user;
    const std::string root = join(user.path().toStdString(), "chat");
    for (const auto& kind : kinds) {
        CacheDirectory folders(kind.first);
        EXPECT_EQ("", folders.imagesPath()) << "no folder before a user";
        const std::string folder = join(root, kind.second);
        EXPECT_EQ(folder, folders.changeUserPath(user.path().toStdString())) << kind.first;
        EXPECT_EQ(folder, folders.path());
        EXPECT_TRUE(FileUtils::directoryExists(folder));
        // Building this list calls the five getters, and that call is what creates the folders
        // checked in the loop below.
        const std::vector<std::pair<std::string, std::string>> subFolders = {
            {folders.imagesPath(), "images"}, {folders.thumbnailsPath(), "thumbnails"},
            {folders.voicesPath(), "voices"}, {folders.filesPath(), "files"}, {folders.videosPath(), "videos"}};
        for (const auto& sub : subFolders) {
            EXPECT_EQ(join(folder, sub.second), sub.first);
            EXPECT_TRUE(FileUtils::directoryExists(sub.first)) << sub.second << " made when asked for";
        }
    }
}

TEST(FrontCacheFolders, AFolderThatCannotBeMadeKeepsThePreviousUser)
{
    QTemporaryDir first;
    QTemporaryDir blocked;
    CacheDirectory folders(2);
    const std::string kept = folders.changeUserPath(first.path().toStdString());
    ASSERT_FALSE(kept.empty());

    // An empty user path is refused like a folder that cannot be made, and the path in use stays
    // as it was.
    EXPECT_EQ("", folders.changeUserPath(""));
    EXPECT_EQ(kept, folders.path());

    // A file where the chat root belongs.
    writeBytes(join(blocked.path().toStdString(), "chat"), "x");
    EXPECT_EQ("", folders.changeUserPath(blocked.path().toStdString()));
    EXPECT_EQ(kept, folders.path());

    // A file where the kind's folder belongs.
    QFile::remove(QString::fromStdString(join(blocked.path().toStdString(), "chat")));
    // The chat root is now a real folder, so the refusal below can come from the kind's folder
    // alone and not from the level above it.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(join(blocked.path().toStdString(), "chat"))));
    writeBytes(join(join(blocked.path().toStdString(), "chat"), "chat_2"), "x");
    EXPECT_EQ("", folders.changeUserPath(blocked.path().toStdString()));
    EXPECT_EQ(kept, folders.path());
    // The sub-folders still resolve below the first user too, so a failed change leaves no
    // half-switched state.
    EXPECT_EQ(join(kept, "images"), folders.imagesPath());
}

TEST_F(FrontCacheTest, CachedFilesAreNamedByTypeAndLocalName)
{
    const std::string images = folders.imagesPath();
    struct Case
    {
        const char* name;
        ChatMessageModel message;
        std::string attachment;
        std::string image;
        std::string thumbnail;
    };
    // Extensions that must have no effect are given on purpose: the voice has "png" in extraStr1
    // and still ends in .amr, and the video says "mov" but is stored as m1.mp4. A video also has a
    // picture, m1.jpg among the images. Thumbnails end in .jpg whatever the source was, and a text
    // has no path at all.
    const std::vector<Case> cases = {
        {"picture", cached(3, "p1", "png"), join(images, "p1.png"), join(images, "p1.png"),
         join(folders.thumbnailsPath(), "p1.jpg")},
        {"picture without extension", cached(3, "p2"), join(images, "p2"), join(images, "p2"),
         join(folders.thumbnailsPath(), "p2.jpg")},
        {"voice", cached(4, "v1", "png", "amr"), join(folders.voicesPath(), "v1.amr"), "", ""},
        {"file", cached(5, "f1", "pdf"), join(folders.filesPath(), "f1.pdf"), "", ""},
        {"video", cached(6, "m1", "mov"), join(folders.videosPath(), "m1.mp4"), join(images, "m1.jpg"),
         join(folders.thumbnailsPath(), "m1.jpg")},
        {"text", cached(1, "t1", "png"), "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.attachment, folders.attachmentPath(c.message)) << c.name;
        EXPECT_EQ(c.image, folders.imageFilePath(c.message)) << c.name;
        EXPECT_EQ(c.thumbnail, folders.thumbnailFilePath(c.message)) << c.name;
    }
    const std::vector<std::pair<int, std::string>> types = {
        {3, images}, {4, folders.voicesPath()}, {5, folders.filesPath()}, {6, folders.videosPath()}, {1, ""}, {16, ""}};
    for (const auto& type : types)
        EXPECT_EQ(type.second, folders.folderForType(type.first)) << type.first;

    // A download entry is named by its thumb field, where a message uses localName. Without that
    // name both paths are empty, so nothing could be written to a nameless file.
    chat::AttachmentDownloadModel entry;
    entry.contentType = 3;
    entry.suffix = "gif";
    EXPECT_EQ("", folders.imageDownloadPath(entry)) << "no thumb name";
    EXPECT_EQ("", folders.thumbnailDownloadPath(entry));
    entry.thumb = "d1";
    EXPECT_EQ(join(images, "d1.gif"), folders.imageDownloadPath(entry));
    EXPECT_EQ(join(folders.thumbnailsPath(), "d1.jpg"), folders.thumbnailDownloadPath(entry));
    // The name and suffix are still set here; the type alone now rules out a picture path.
    entry.contentType = 5;
    EXPECT_EQ("", folders.imageDownloadPath(entry));
    EXPECT_EQ("", folders.thumbnailDownloadPath(entry));
}

TEST_F(FrontCacheTest, ThumbnailsOfRealPictures)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        int thumbWidth; // 0: the picture is shown from its own file
        int thumbHeight;
    };
    // The longer side is brought down to 500 and the other follows: 1000 x 250 is halved to 500 x
    // 125. The strip of 1000 x 20 would become 500 x 10, so its short side is raised to 24 and the
    // proportions give way. The 480 x 300 picture keeps its size but still gets a thumbnail file,
    // because its own file is over the small-picture limit.
    const std::vector<Case> cases = {
        {"wide", 1000, 250, 500, 125},
        {"tall", 250, 1000, 125, 500},
        {"a thin strip keeps the smallest edge", 1000, 20, 500, 24},
        {"no side above 500", 480, 300, 480, 300},
    };
    for (const Case& c : cases) {
        const ChatMessageModel message = cached(3, c.name, "png");
        const std::string source = folders.imageFilePath(message);
        noisyPng(source, c.width, c.height);
        // Guards the premise of the case: a source of 51200 bytes or less could be shown from its
        // own file, and no thumbnail would be there to measure.
        ASSERT_GT(FileUtils::fileSize(source), 51200u) << c.name;
        const std::string thumbnail = folders.makeThumbnail(message);
        ASSERT_EQ(folders.thumbnailFilePath(message), thumbnail) << c.name;
        const QSize size = QImageReader(QString::fromStdString(thumbnail)).size();
        EXPECT_EQ(QSize(c.thumbWidth, c.thumbHeight), size) << c.name;
    }

    // A small picture and a GIF are shown as they are; nothing is written.
    const ChatMessageModel small = cached(3, "small", "png");
    // It has the same dimensions as the "wide" case, but a single colour compresses far below
    // 51200 bytes. The file size decides here, not the width and height.
    QImage plain(1000, 250, QImage::Format_RGB32);
    plain.fill(Qt::white);
    plain.save(QString::fromStdString(folders.imageFilePath(small)), "PNG");
    ASSERT_LT(FileUtils::fileSize(folders.imageFilePath(small)), 51200u);
    EXPECT_EQ(folders.imageFilePath(small), folders.makeThumbnail(small));
    EXPECT_FALSE(FileUtils::fileExists(folders.thumbnailFilePath(small)));

    const ChatMessageModel gif = cached(3, "anim", "gif");
    // A 1 x 1 GIF, followed by padding past the small-picture limit.
    QByteArray bytes = QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c000000000100"
                                           "0100000202440100");
    bytes.append('\x3b');
    // 60 * 1024 is 61440 bytes, above the limit of 51200, so it is the format and not the size
    // that keeps the GIF from getting a thumbnail.
    bytes.append(60 * 1024, '\0');
    writeBytes(folders.imageFilePath(gif), bytes);
    EXPECT_EQ(folders.imageFilePath(gif), folders.makeThumbnail(gif));
    EXPECT_FALSE(FileUtils::fileExists(folders.thumbnailFilePath(gif)));

    // Missing or unreadable pictures give nothing.
    EXPECT_EQ("", folders.makeThumbnail(cached(3, "missing", "png")));
    const ChatMessageModel broken = cached(3, "broken", "png");
    // At 61440 bytes the file is past the small-picture limit, so the picture has to be decoded,
    // and that failure must give an empty path instead of the source's own.
    writeBytes(folders.imageFilePath(broken), QByteArray(60 * 1024, 'z'));
    EXPECT_EQ("", folders.makeThumbnail(broken));
    EXPECT_EQ("", folders.makeThumbnail(cached(5, "file", "png")));
}

TEST_F(FrontCacheTest, CleanUpRemovesWhatWasCreatedBeforeTheTimeAndKeepsVoices)
{
    std::vector<std::string> cleaned;
    for (const std::string& folder :
         {folders.imagesPath(), folders.thumbnailsPath(), folders.filesPath(), folders.videosPath()}) {
        cleaned.push_back(join(folder, "old"));
        writeBytes(cleaned.back(), "x");
    }
    const std::string voice = join(folders.voicesPath(), "old.amr");
    writeBytes(voice, "x");
    u64 newest = 0;
    // The files are made one after another and may differ in creation time, so the latest of them
    // is needed for a limit that lies past all four.
    for (const std::string& path : cleaned)
        newest = std::max(newest, createdAt(path));

    // Files created at the time itself stay.
    folders.cleanCache(createdAt(cleaned.front()));
    EXPECT_TRUE(FileUtils::fileExists(cleaned.front()));
    // The limit is exclusive, as the check above shows, so one more than the newest creation time
    // is the smallest value that takes in every file of the list.
    folders.cleanCache(newest + 1);
    for (const std::string& path : cleaned)
        EXPECT_FALSE(FileUtils::fileExists(path)) << path;
    EXPECT_TRUE(FileUtils::fileExists(voice));
}

} // namespace
