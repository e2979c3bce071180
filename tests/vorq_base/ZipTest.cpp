#include "vorq_base/ZipReader.h"
#include "vorq_base/ZipWriter.h"

#include "LogCapture.h"
#include "common/RawZip.h"
#include "common/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <random>

using testsupport::RawZipEntry;
using testsupport::readFile;
using testsupport::treeOf;

namespace {

class Zip : public ::testing::Test
{
protected:
    std::string path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }
    // The folder archives are extracted into; made by the test or by the reader.
    std::string dest() const { return path("out"); }

    void write(const std::string& name, const std::string& bytes) const
    {
        QFile file(QString::fromStdString(path(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), qint64(bytes.size()));
    }

    static unsigned modeOf(const std::string& file)
    {
        struct stat info;
        return ::lstat(file.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
    }

    static std::string noise(std::size_t size)
    {
        std::mt19937 random(7);
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = char(random());
        return bytes;
    }

    // Every file and folder below the folder, files with their bytes.
    static std::vector<std::string> snapshot(const std::string& folder)
    {
        std::vector<std::string> out;
        for (const std::string& name : treeOf(folder))
            out.push_back(name.back() == '/' ? name : name + "=" + readFile(folder + "/" + name));
        return out;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(Zip, AWrittenArchiveExtractsWithItsFoldersFilesAndBytes)
{
    const std::string image = noise(300 * 1024);
    write("source.png", image);
    zip::ZipWriter writer(path("a.zip"));
    ASSERT_TRUE(writer.isWritable());
    EXPECT_TRUE(writer.addDirectory("empty/"));
    EXPECT_TRUE(writer.addFile("top.txt", "hello"));
    EXPECT_TRUE(writer.addFile("sub/deep/none.bin", ""));
    EXPECT_TRUE(writer.addFileFromPath("sub/img.png", path("source.png")));
    EXPECT_FALSE(writer.addFileFromPath("sub/missing.png", path("missing.png")));
    EXPECT_FALSE(writer.addFileFromPath("sub/folder.png", m_dir.path().toStdString()));
    ASSERT_TRUE(writer.close());
    EXPECT_FALSE(writer.addFile("late.txt", "x")) << "a closed writer takes nothing";
    EXPECT_EQ(testsupport::rawZipNames(path("a.zip")),
              (std::vector<std::string>{"empty/", "top.txt", "sub/deep/none.bin", "sub/img.png"}));

    zip::ZipReader reader(path("a.zip"), QIODevice::ReadOnly);
    ASSERT_TRUE(reader.isReadable());
    ASSERT_TRUE(reader.extractAll(dest()));
    EXPECT_EQ(treeOf(dest()), (std::vector<std::string>{"empty/", "sub/", "sub/deep/", "sub/deep/none.bin",
                                                        "sub/img.png", "top.txt"}));
    EXPECT_EQ(readFile(dest() + "/top.txt"), "hello");
    EXPECT_EQ(readFile(dest() + "/sub/img.png"), image);
    EXPECT_EQ(readFile(dest() + "/sub/deep/none.bin"), "");
    EXPECT_EQ(modeOf(dest() + "/top.txt"), 0600u);
    EXPECT_EQ(modeOf(dest() + "/sub/img.png"), 0600u);
    EXPECT_EQ(modeOf(dest() + "/empty"), 0700u);
    EXPECT_EQ(modeOf(dest() + "/sub/deep"), 0700u);

    // Again over what is there: files are written anew, 0600 whatever they were.
    write("out/top.txt", "something longer than before");
    ASSERT_EQ(::chmod((dest() + "/top.txt").c_str(), 0644), 0);
    EXPECT_TRUE(reader.extractAll(dest()));
    EXPECT_EQ(readFile(dest() + "/top.txt"), "hello");
    EXPECT_EQ(modeOf(dest() + "/top.txt"), 0600u);
    reader.close();
    EXPECT_FALSE(reader.isReadable());
    EXPECT_FALSE(reader.extractAll(path("again")));
}

TEST_F(Zip, TheTargetIsReplacedOnlyByAClosedArchive)
{
    const std::string target = path("target.zip");
    write("target.zip", "old");
    {
        zip::ZipWriter writer(target);
        ASSERT_TRUE(writer.addFile("a.txt", "first"));
        EXPECT_EQ(readFile(target), "old") << "nothing reaches the target before close";
        ASSERT_TRUE(writer.close());
    }
    const std::string first = readFile(target);
    EXPECT_EQ(testsupport::rawZipEntry(target, "a.txt"), "first");

    const std::vector<std::function<void(zip::ZipWriter&)>> abandoned = {
        // Destroyed without close.
        [](zip::ZipWriter& writer) { EXPECT_TRUE(writer.addFile("b.txt", "second")); },
        // Closed without entries: libzip alone would delete the file.
        [](zip::ZipWriter& writer) { EXPECT_FALSE(writer.close()); },
        // A source that is gone when the archive is written.
        [this](zip::ZipWriter& writer) {
            write("gone.png", "bytes");
            EXPECT_TRUE(writer.addFileFromPath("gone.png", path("gone.png")));
            ASSERT_EQ(::unlink(path("gone.png").c_str()), 0);
            EXPECT_FALSE(writer.close());
        },
    };
    for (std::size_t i = 0; i < abandoned.size(); ++i) {
        SCOPED_TRACE(i);
        {
            zip::ZipWriter writer(target);
            abandoned[i](writer);
        }
        EXPECT_EQ(readFile(target), first);
        EXPECT_EQ(treeOf(m_dir.path().toStdString()), (std::vector<std::string>{"target.zip"}))
            << "no temporary file is left beside it";
    }

    zip::ZipWriter nowhere(path("missing/x.zip"));
    EXPECT_FALSE(nowhere.isWritable());
    EXPECT_TRUE(nowhere.addFile("a.txt", "x"));
    EXPECT_FALSE(nowhere.close());
}

TEST_F(Zip, TheWriterRefusesNamesTheReaderWouldRefuse)
{
    zip::ZipWriter writer(path("names.zip"));
    const std::string refused[] = {"", "/", "/abs.txt", "../x", "a/../../x", "a/..", "..", "a\\b.txt",
                                   std::string("a\0b.txt", 7)};
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(writer.addFile(name, "x"));
        EXPECT_FALSE(writer.addDirectory(name));
    }
    EXPECT_FALSE(writer.addFile("folder/", "x")) << "a folder name holds no bytes";
    EXPECT_TRUE(writer.addFile("..x", "dots that are no component"));
    EXPECT_TRUE(writer.addFile("a/..b", "y"));
    EXPECT_TRUE(writer.addDirectory("d"));
    ASSERT_TRUE(writer.close());
    EXPECT_EQ(testsupport::rawZipNames(path("names.zip")), (std::vector<std::string>{"..x", "a/..b", "d/"}));
}

TEST_F(Zip, HostileArchivesWriteNothing)
{
    struct Case
    {
        const char* name;
        std::vector<RawZipEntry> entries;
        const char* reason; // in the error log
        std::function<void()> prepare = nullptr;
        zip::ExtractLimits limits = zip::ExtractLimits();
        std::function<void(const std::string& archive)> patch = nullptr;
    };
    const std::string outside = path("outside");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(outside)));
    write("outside/kept.txt", "keep");
    const auto linkInDest = [&](const std::string& link, const std::string& to) {
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dest())));
        ASSERT_EQ(::symlink(to.c_str(), (dest() + "/" + link).c_str()), 0);
    };
    zip::ExtractLimits smallEntries;
    smallEntries.maxEntryBytes = 1000;
    zip::ExtractLimits smallTotal;
    smallTotal.maxTotalBytes = 1500;
    std::vector<RawZipEntry> tooMany(10001);
    // Stored, not compressed: the count is refused, and a compressor for each of ten
    // thousand entries made the archive slow to write.
    for (std::size_t i = 0; i < tooMany.size(); ++i) {
        tooMany[i].name = "f" + std::to_string(i);
        tooMany[i].stored = true;
    }

    const Case cases[] = {
        {"a parent component", {{"ok.txt", "fine"}, {"../x.txt", "evil"}}, "parent component"},
        {"a deep parent component", {{"a/../../x.txt", "evil"}}, "parent component"},
        {"an absolute name", {{"ok.txt", "fine"}, {outside + "/abs.txt", "evil"}}, "absolute name"},
        {"a backslash", {{"a\\..\\x.txt", "evil"}}, "backslash"},
        {"a NUL in a name",
         {{"ok.txt", "fine"}, {"aXb.txt", "evil"}},
         "NUL in name",
         nullptr,
         {},
         [](const std::string& archive) {
             ASSERT_TRUE(testsupport::patchFile(archive, "aXb.txt", std::string("a\0b.txt", 7)));
         }},
        {"a link entry", {{"ok.txt", "fine"}, {"link", outside + "/kept.txt", S_IFLNK | 0777}}, "link"},
        {"a special file", {{"fifo", "", S_IFIFO | 0644}}, "special file"},
        {"a linked folder in the folder", {{"old.txt", "new"}, {"sub/x.txt", "evil"}}, "leads out of the folder",
         [&] {
             linkInDest("sub", outside);
             write("out/old.txt", "old");
         }},
        {"a linked file in the folder", {{"kept.txt", "evil"}}, "no regular file",
         [&] { linkInDest("kept.txt", outside + "/kept.txt"); }},
        {"an entry past the size limit", {{"ok.txt", "fine"}, {"big.bin", std::string(1001, 'z')}}, "1001 bytes",
         nullptr, smallEntries},
        {"entries past the total", {{"a.bin", std::string(1000, 'a')}, {"b.bin", std::string(1000, 'b')}},
         "bytes in all", nullptr, smallTotal},
        {"an entry past 64 MiB", {{"big.bin", std::string((64u << 20) + 1, '\0')}}, "67108865 bytes"},
        {"10,001 entries", tooMany, "10001 entries"},
        {"an entry holding more than it names",
         {{"ok.txt", "fine"}, {"lie.txt", std::string(4096, 'a'), 0, true}},
         "lie.txt",
         nullptr,
         {},
         [](const std::string& archive) {
             // Compressed and plain size 4096 in both headers; the plain one now says 2048.
             ASSERT_TRUE(testsupport::patchFile(archive, std::string("\x00\x10\x00\x00\x00\x10\x00\x00", 8),
                                                std::string("\x00\x10\x00\x00\x00\x08\x00\x00", 8)));
         }},
        {"a damaged entry after a sound one",
         {{"ok.txt", "fine"}, {"bad.txt", std::string(64, 'B'), 0, true}},
         "bad.txt",
         nullptr,
         {},
         [](const std::string& archive) {
             ASSERT_TRUE(testsupport::patchFile(archive, std::string(64, 'B'), std::string(64, 'C')));
         }},
        {"a file where a folder must go", {{"ok.txt", "fine"}, {"ok.txt/inner.txt", "x"}}, "cannot be made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(QString::fromStdString(dest())).removeRecursively();
        if (c.prepare)
            c.prepare();
        const std::vector<std::string> before = snapshot(dest());
        const std::string archive = path("hostile.zip");
        ASSERT_TRUE(testsupport::writeRawZip(archive, c.entries));
        if (c.patch)
            c.patch(archive);

        LogCapture log(log4cplus::ERROR_LOG_LEVEL);
        zip::ZipReader reader(archive);
        ASSERT_TRUE(reader.isReadable());
        reader.setLimits(c.limits);
        EXPECT_FALSE(reader.extractAll(dest()));
        EXPECT_EQ(snapshot(dest()), before);
        EXPECT_EQ(snapshot(outside), (std::vector<std::string>{"kept.txt=keep"}));
        EXPECT_FALSE(QFile::exists(QString::fromStdString(path("x.txt"))));
        const std::string logged = log.text();
        EXPECT_NE(logged.find("zip extract refused"), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.reason), std::string::npos) << logged;
    }
}

TEST_F(Zip, LinksThatStayInsideTheFolderAreFollowed)
{
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dest() + "/real")));
    ASSERT_EQ(::symlink("real", (dest() + "/alias").c_str()), 0);
    ASSERT_TRUE(testsupport::writeRawZip(path("in.zip"), {{"alias/x.txt", "inside"}, {"alias/sub/", ""}}));
    zip::ZipReader reader(path("in.zip"));
    ASSERT_TRUE(reader.extractAll(dest()));
    EXPECT_EQ(readFile(dest() + "/real/x.txt"), "inside");
    EXPECT_EQ(modeOf(dest() + "/real/sub"), 0700u);
}

TEST_F(Zip, WhatIsNoReadableArchive)
{
    write("text.zip", "no archive at all");
    ASSERT_TRUE(testsupport::writeRawZip(path("good.zip"), {{"a.txt", "a"}}));
    struct Case
    {
        const char* name;
        std::string file;
        QIODevice::OpenMode mode;
    } cases[] = {
        {"a text file", path("text.zip"), QIODevice::ReadOnly},
        {"a missing file", path("missing.zip"), QIODevice::ReadOnly},
        {"no path", "", QIODevice::ReadOnly},
        {"an archive opened for writing", path("good.zip"), QIODevice::WriteOnly},
        {"an archive opened read-write", path("good.zip"), QIODevice::ReadWrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zip::ZipReader reader(c.file, c.mode);
        EXPECT_FALSE(reader.isReadable());
        EXPECT_FALSE(reader.extractAll(dest()));
        EXPECT_FALSE(QFile::exists(QString::fromStdString(dest())));
    }
    zip::ZipReader good(path("good.zip"));
    EXPECT_TRUE(good.isReadable());
    EXPECT_FALSE(good.extractAll("")) << "no folder";
}
