/*
 * Checks helpers for paths, names, folders, clean-up and encrypted files, partly with tables of
 * strings and partly on real files in temporary folders. The fixture supplies a new folder for
 * each test and a way to fill it, and results are read back through Qt or a test helper as well as
 * through the helpers under test. Some tests change state that belongs to the whole process,
 * namely the cache path, an environment variable and the program's clock. The first two are put
 * back at the end of their tests, so the lines in between use expectations, which carry on after a
 * failure, and not assertions, which would return early.
 */
#include "vorq_base/CipherUtils.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/TimeCorrector.h"

#include "common/FileTimes.h"
#include "common/SetClock.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

#include <regex>

namespace {

// The folder is new for each test and is deleted with the fixture, so names such as a.txt can be
// reused freely.
class Files : public ::testing::Test
{
protected:
    std::string path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }

    // Replaces an existing file, but does not create folders: "sub/b.bin" needs "sub" first. The
    // assertion returns only from this method, so the calling test goes on after a failure. The
    // bytes are flushed when the QFile goes out of scope.
    void write(const std::string& name, const QByteArray& content) const
    {
        QFile file(QString::fromStdString(path(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST(FileUtils, AppendComponent)
{
    // An empty folder gives an empty result, while an empty name gives the folder unchanged. One
    // slash is added unless the folder ends in one; a slash that begins the name is not merged,
    // hence "/d//a.txt".
    EXPECT_EQ(FileUtils::appendComponent("", "a.txt"), "");
    EXPECT_EQ(FileUtils::appendComponent("/d", ""), "/d");
    EXPECT_EQ(FileUtils::appendComponent("/d", "a.txt"), "/d/a.txt");
    EXPECT_EQ(FileUtils::appendComponent("/d/", "a.txt"), "/d/a.txt");
    EXPECT_EQ(FileUtils::appendComponent("/d", "/a.txt"), "/d//a.txt");
}

// A name from outside joins a folder only as one component that stays inside it.
TEST(FileUtils, NamesFromOutsideStayInsideTheirFolder)
{
    // Only the exact names "." and ".." are special; other names made of dots, and even a single
    // space, are ordinary components.
    for (const char* name : {"a.png", "..a", "a..", "...", " ", "\xe4\xb8\xad.jpg"})
        EXPECT_EQ(FileUtils::pathInside("/d/cache", name), std::string("/d/cache/") + name) << name;
    // The length 3 is needed for the last name: without it the string would end at the zero byte
    // and become "a", which is accepted. The backslash is refused although Unix allows it in
    // names.
    for (const std::string& name : {std::string(""), std::string("."), std::string(".."), std::string("../x"),
                                    std::string("a/b"), std::string("/abs"), std::string("a\\b"),
                                    std::string("a\0b", 3)})
        EXPECT_EQ(FileUtils::pathInside("/d/cache", name), "") << name;
    EXPECT_EQ(FileUtils::pathInside("", "a.png"), "");
    EXPECT_EQ(FileUtils::pathInside("/d/cache/", "a.png"), "/d/cache/a.png");
}

TEST(FileUtils, NamesOfUrlsAndLocalPaths)
{
    struct Case { const char* in; const char* name; const char* base; const char* extension; } cases[] = {
        {"https://h.example/p/img.PNG?x=1&y=2#frag", "img.PNG", "img", "png"},
        {"http://h/p/%E4%B8%AD.jpg", "\xe4\xb8\xad.jpg", "\xe4\xb8\xad", "jpg"},
        {"file:///d/a#1.png", "a", "a", ""},
        // Local paths are taken literally: no query, fragment or escapes.
        {"/d/a#1.png", "a#1.png", "a#1", "png"},
        {"a#1.png", "a#1.png", "a#1", "png"},
        {"/d/what?.txt", "what?.txt", "what?", "txt"},
        {"/d/100%25.txt", "100%25.txt", "100%25", "txt"},
        {"C:/d/x.PNG", "x.PNG", "x", "png"},
        {"/d/a.tar.gz", "a.tar.gz", "a", "gz"},
        {"/d/README", "README", "README", ""},
        {"/d/.hidden", ".hidden", "", "hidden"},
        {"/d/", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileUtils::fileName(c.in), c.name) << c.in;
        EXPECT_EQ(FileUtils::fileBaseName(c.in), c.base) << c.in;
        EXPECT_EQ(FileUtils::fileExtension(c.in), c.extension) << c.in;
    }
    // An element longer than any file name, as a received link may carry, still has
    // its name read.
    const std::string digits(1 << 20, '7');
    // Compared inside EXPECT_TRUE so that a failure does not print two strings of 1,048,576
    // characters.
    EXPECT_TRUE(FileUtils::fileBaseName("https://h.example/p/" + digits + ".html") == digits);
    EXPECT_EQ(FileUtils::fileExtension("/d/" + digits + ".html"), "html");
    // A bare word is taken to be an extension already and keeps its case; a path, with either kind
    // of slash, yields its extension in lower case.
    EXPECT_EQ(FileUtils::checkFileExtension("PNG"), "PNG");
    EXPECT_EQ(FileUtils::checkFileExtension("/d/x.PNG"), "png");
    EXPECT_EQ(FileUtils::checkFileExtension("d\\x.PNG"), "png");
    EXPECT_EQ(FileUtils::checkFileExtension(""), "");

    // The dot is added only when there is an extension, and an empty name stays empty whatever the
    // extension.
    EXPECT_EQ(FileUtils::fileName("name", ""), "name");
    EXPECT_EQ(FileUtils::fileName("", "png"), "");
    EXPECT_EQ(FileUtils::fileName("name", "png"), "name.png");
    // Generated names are UUIDs in upper case without braces.
    const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    EXPECT_TRUE(std::regex_match(FileUtils::makeFileName(""), uuid));
    const std::string jpg = FileUtils::makeFileName("jpg");
    // Sizes are unsigned, so for a name shorter than four characters size() - 4 would wrap round
    // and the substr calls below would go wrong.
    ASSERT_GT(jpg.size(), 4u);
    EXPECT_TRUE(std::regex_match(jpg.substr(0, jpg.size() - 4), uuid));
    EXPECT_EQ(jpg.substr(jpg.size() - 4), ".jpg");

    EXPECT_EQ(FileUtils::toLocalPath(""), "");
    // The scheme is put in front without percent-encoding, so the space stays.
    EXPECT_EQ(FileUtils::toLocalPath(QStringLiteral("/d/a b.txt")), QStringLiteral("file:///d/a b.txt"));
    EXPECT_EQ(FileUtils::fileDir("/d/e/a.txt"), "/d/e");
    EXPECT_EQ(FileUtils::fileDir(""), "");
    // A name without a folder is resolved against the current directory.
    EXPECT_EQ(FileUtils::fileDir("a.txt"), QDir::currentPath().toStdString());
}

TEST(FileUtils, OnePathComponent)
{
    // The same rule as pathInside applies to these names, given here as a yes or no; if it
    // changes, both lists need the change.
    for (const char* name : {"a.png", "..a", "a..", ". a", "\xe8\xa1\xa8.png"})
        EXPECT_TRUE(FileUtils::isPathComponent(name)) << name;
    for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string("a/b"),
                                    std::string("/a"), std::string("a\\b"), std::string("a\0b", 3)})
        EXPECT_FALSE(FileUtils::isPathComponent(name)) << name;
}

// A copy of what a URL names stays in its folder under a name of its own.
TEST(FileUtils, CachePathsOfUrls)
{
    const std::string folder = "/cache/avatars";
    // The first two URLs end in the same name and must still get different files. The others try
    // an escaped and a plain climb out of the folder, a URL without a name, an extension with a
    // space in it and one in upper case.
    const std::vector<std::string> urls = {"https://img.example/a/logo.png", "https://img.example/b/logo.png",
                                           "https://img.example/..%2F..%2Fx.png", "https://img.example/../../x.png",
                                           "https://img.example/", "https://img.example/x.sh%20x",
                                           "https://img.example/pic.PNG?w=1"};
    std::set<std::string> paths;
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        const std::string path = FileUtils::cachePathForUrl(folder, url);
        // rfind with position 0 looks only at the start, so this tests for the prefix. It is an
        // assertion because substr below relies on it.
        ASSERT_EQ(path.rfind(folder + "/", 0), 0u) << path;
        const std::string name = path.substr(folder.size() + 1);
        EXPECT_TRUE(FileUtils::isPathComponent(name)) << name;
        EXPECT_EQ(name.find(".."), std::string::npos) << name;
        // The name is 64 lower-case hex digits, with an extension if there is one; without a dot,
        // find returns npos and substr takes the whole name.
        const std::string digest = name.substr(0, name.find('.'));
        EXPECT_EQ(digest.size(), 64u) << name;
        EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
        paths.insert(path);
    }
    // The set drops duplicates, so the sizes agree only if each URL got its own path.
    EXPECT_EQ(paths.size(), urls.size()) << "two URLs share a file";
    // The path has to depend on the arguments alone, or a file stored in one call would not be
    // found by the next.
    EXPECT_EQ(FileUtils::cachePathForUrl(folder, urls[0]), FileUtils::cachePathForUrl(folder, urls[0]));
    EXPECT_EQ(FileUtils::fileExtension(FileUtils::cachePathForUrl(folder, urls[0])), "png");
    EXPECT_EQ(FileUtils::fileExtension(FileUtils::cachePathForUrl(folder, urls[4])), "");
    // A format of its own: same digest, its extension.
    EXPECT_EQ(FileUtils::cachePathForUrl(folder, urls[4], "png"), FileUtils::cachePathForUrl(folder, urls[4]) + ".png");
    // A given format replaces the URL's own extension: logo.png becomes a .jpg name.
    EXPECT_EQ(FileUtils::fileExtension(FileUtils::cachePathForUrl(folder, urls[0], "jpg")), "jpg");
    EXPECT_EQ(FileUtils::cachePathForUrl("", urls[0]), "");
    EXPECT_EQ(FileUtils::cachePathForUrl(folder, ""), "");
    // The name alone is the last component of the full path, so callers can use either form for
    // the same file.
    EXPECT_EQ(FileUtils::cacheNameForUrl(urls[1]), FileUtils::fileName(FileUtils::cachePathForUrl(folder, urls[1])));
    EXPECT_EQ(FileUtils::cacheNameForUrl(""), "");
}

TEST(FileUtils, BelowAFolderWithLinksResolved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString();
    const std::string box = root + "/box";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(box + "/sub")));
    for (const std::string& file : {box + "/in.txt", root + "/out.txt"}) {
        QFile made(QString::fromStdString(file));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    // Four links: one in the box leading out, one outside leading in, one in the box pointing at
    // its parent, and a second name for the box.
    ASSERT_TRUE(QFile::link(QString::fromStdString(root + "/out.txt"), QString::fromStdString(box + "/out-link")));
    ASSERT_TRUE(QFile::link(QString::fromStdString(box + "/in.txt"), QString::fromStdString(root + "/in-link")));
    ASSERT_TRUE(QFile::link(QString::fromStdString(root), QString::fromStdString(box + "/up")));
    ASSERT_TRUE(QFile::link(QString::fromStdString(box), QString::fromStdString(root + "/box-link")));
    // Both paths are judged after links and ".." are resolved. A missing file counts if its parent
    // exists, so missing.zip is below the box and no/such/file is not. The box is not below
    // itself, and box-other merely shares its first letters, which a plain prefix test would
    // accept.
    const struct
    {
        std::string folder;
        std::string path;
        bool below;
    } cases[] = {
        {box, box + "/in.txt", true},
        {box, box + "/sub", true},
        {box, box + "/missing.zip", true},
        {box, box + "/sub/../in.txt", true},
        {box + "/", box + "/in.txt", true},
        {root + "/box-link", box + "/in.txt", true},
        {box, box, false},
        {box, box + "/", false},
        {box, box + "/..", false},
        {box, box + "/../out.txt", false},
        {box, box + "/out-link", false},
        {box, box + "/up/out.txt", false},
        {box, box + "/up/missing", false},
        {box, box + "/no/such/file", false},
        {box, root + "/in-link", true}, // resolves into the folder
        {box, root + "/box-other", false},
        {root + "/nowhere", root + "/nowhere/a", false},
        {"", box + "/in.txt", false},
        {box, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.below, FileUtils::isBelowFolder(c.folder, c.path)) << c.folder << " " << c.path;
}

TEST(FileUtils, SaveFilters)
{
    // The extension picks the filter whatever its case, and JPEG shares the jpg filter. An unknown
    // or absent extension gives an empty filter.
    struct Case { const char* path; const char* filter; } cases[] = {
        {"/d/x.bmp", "Image(*.bmp)"}, {"/d/X.JPEG", "Image(*.jpg)"}, {"/d/x.jpg", "Image(*.jpg)"},
        {"/d/x.png", "Image(*.png)"}, {"/d/x.gif", "Image(*.gif)"}, {"/d/x.mp4", "Video(*.mp4)"},
        {"/d/x.txt", "Text(*.txt)"},  {"/d/x.doc", "Doc(*.doc)"},   {"/d/x.docx", "Docx(*.docx)"},
        {"/d/x.xls", "Xls(*.xls)"},   {"/d/x.XLSX", "Xlsx(*.xlsx)"}, {"/d/x.pdf", "PDF(*.pdf)"},
        {"/d/x.zip", ""},             {"/d/x", ""},                 {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileUtils::fileSaveFilter(QString::fromUtf8(c.path)), QString::fromUtf8(c.filter)) << c.path;
}

TEST(FileUtils, ProgramFolders)
{
    // Qt can give this path only while an application object exists, so the test program must have
    // created one.
    const QString app = QCoreApplication::applicationDirPath();
    EXPECT_EQ(FileUtils::applicationDirPath(), app.toStdString());
    EXPECT_EQ(FileUtils::subApplicationPath(QStringLiteral("vorq_reporter")), app + QStringLiteral("/vorq_reporter"));
    // The parent is one level up and the position path three: for /w/x/y/bin they are /w/x/y and
    // /w.
    QDir up(app);
    up.cdUp();
    EXPECT_EQ(FileUtils::applicationParentPath(), up.absolutePath());
    up.cdUp();
    up.cdUp();
    EXPECT_EQ(FileUtils::applicationPositionPath(), up.absolutePath());
}

TEST_F(Files, CacheAndTempFolders)
{
    QString folder;
    EXPECT_FALSE(FileUtils::appendAppCacheDir(folder));
    // The argument is both input and output. When the base folder is missing the call fails and
    // leaves the string as it was.
    folder = m_dir.path() + QStringLiteral("/missing");
    EXPECT_FALSE(FileUtils::makeAppCacheDir(folder));
    EXPECT_EQ(folder, m_dir.path() + QStringLiteral("/missing"));

    folder = m_dir.path();
    // On success the string is rewritten to the new folder, two levels below the base.
    ASSERT_TRUE(FileUtils::makeAppCacheDir(folder));
    EXPECT_EQ(folder, m_dir.path() + QStringLiteral("/ZorVan/") + QCoreApplication::applicationName());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    // Qt also reports bits for the current user, so the value is masked: the owner needs all three
    // rights, group and others must have none.
    EXPECT_EQ(QFile::permissions(folder) & owner, owner);
    EXPECT_EQ(QFile::permissions(folder) & others, 0);
    // Starts from the base again, since folder already holds the extended path. An existing cache
    // folder counts as success.
    QString again = m_dir.path();
    EXPECT_TRUE(FileUtils::makeAppCacheDir(again));

    const QString systemTemp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    // Without a cache path, the system's temporary folder is the fallback.
    FileUtils::appCachePath(QString());
    EXPECT_EQ(FileUtils::appTempPath(), systemTemp);
    // With an existing cache folder, the temporary folder lies inside it and exists once its path
    // has been asked for.
    FileUtils::appCachePath(folder);
    EXPECT_EQ(FileUtils::appTempPath(), folder + QStringLiteral("/app temps"));
    EXPECT_TRUE(FileUtils::directoryExists(folder + QStringLiteral("/app temps")));
    // A cache path that does not exist leads back to the system folder instead of being created.
    FileUtils::appCachePath(m_dir.path() + QStringLiteral("/gone"));
    EXPECT_EQ(FileUtils::appTempPath(), systemTemp);
    // The setting outlasts this test while its folder does not, so it is cleared for the tests
    // that follow.
    FileUtils::appCachePath(QString());
}

TEST_F(Files, ConfigFolder)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8() + "/config");
    // Asking for the path also creates it: nothing had made the config folder before this call.
    const QString config = FileUtils::appConfigPath();
    EXPECT_EQ(config, m_dir.path() + QStringLiteral("/config/ZorVan/") + QCoreApplication::applicationName());
    EXPECT_TRUE(FileUtils::directoryExists(config));
    // qgetenv returns a null array for an unset variable and an empty one for a variable set to
    // nothing. Checking for null keeps the two apart when restoring.
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

TEST_F(Files, TestsAndSizes)
{
    write("a.bin", QByteArray(1000, 'a'));
    ASSERT_TRUE(FileUtils::makeDirectory(path("sub/deeper")));
    write("sub/b.bin", QByteArray(200, 'b'));
    write("sub/deeper/c.bin", QByteArray(30, 'c'));
    write("sub/.hidden", QByteArray(5000, 'h'));

    // fileExists is true for folders too; directoryExists is true for folders only.
    EXPECT_TRUE(FileUtils::fileExists(path("sub")));
    EXPECT_TRUE(FileUtils::fileExists(QString::fromStdString(path("a.bin"))));
    EXPECT_FALSE(FileUtils::fileExists(std::string()));
    EXPECT_FALSE(FileUtils::directoryExists(path("a.bin")));
    EXPECT_TRUE(FileUtils::directoryExists(QString::fromStdString(path("sub"))));
    EXPECT_EQ(FileUtils::fileSize(path("a.bin")), 1000u);
    // A missing file has size 0, just like an empty one, so the size does not show whether a file
    // exists.
    EXPECT_EQ(FileUtils::fileSize(path("missing")), 0u);
    // Sub-folders are included and hidden files are not: 1000 + 200 + 30 = 1230, where the hidden
    // file would make it 6230.
    EXPECT_EQ(FileUtils::directorySize(m_dir.path().toStdString()), 1230u);
    EXPECT_EQ(FileUtils::directorySize(path("missing")), 0u);

    // 64-bit sizes: a sparse file of 5 GiB.
    QFile big(QString::fromStdString(path("big.bin")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 5 GiB is 5,368,709,120 bytes; cut to 32 bits it would read as 1 GiB. A file system that
    // refuses such a size skips the check.
    if (big.resize(5LL << 30)) {
        big.close();
        EXPECT_EQ(FileUtils::fileSize(path("big.bin")), 5ull << 30);
    }
    // remove() closes the file first if it is still open, which it is when resize failed.
    big.remove();

    write("p.png", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
    write("png.txt", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
    EXPECT_EQ(FileUtils::fileMimeType(path("png.txt")), "image/png"); // content, not name
    EXPECT_EQ(FileUtils::fileMimeType(""), "");
}

TEST_F(Files, CopyMoveRemove)
{
    write("a.txt", "A");
    write("b.txt", "B");
    // Source and target being the same counts as success and must keep the file, which the lines
    // below still use.
    EXPECT_TRUE(FileUtils::copyFile(path("a.txt"), path("a.txt")));
    EXPECT_TRUE(FileUtils::moveFile(path("a.txt"), path("a.txt")));
    EXPECT_FALSE(FileUtils::copyFile(path("missing"), path("c.txt")));
    EXPECT_FALSE(FileUtils::moveFile(path("missing"), path("c.txt")));
    EXPECT_FALSE(FileUtils::copyFile(path("a.txt"), path("b.txt"))); // never overwrites
    EXPECT_FALSE(FileUtils::moveFile(path("a.txt"), path("b.txt")));
    EXPECT_EQ(testsupport::readFile(path("b.txt")), "B");
    EXPECT_FALSE(FileUtils::copyFile("", path("c.txt")));

    EXPECT_TRUE(FileUtils::copyFile(path("a.txt"), path("c.txt")));
    EXPECT_EQ(testsupport::readFile(path("c.txt")), "A");
    EXPECT_TRUE(FileUtils::moveFile(path("c.txt"), path("d.txt")));
    EXPECT_FALSE(FileUtils::fileExists(path("c.txt")));
    EXPECT_EQ(testsupport::readFile(path("d.txt")), "A");

    EXPECT_TRUE(FileUtils::removeFile(path("d.txt")));
    // Removing what is already gone succeeds, so callers need not check first; only the empty path
    // is refused.
    EXPECT_TRUE(FileUtils::removeFile(path("d.txt")));
    EXPECT_FALSE(FileUtils::removeFile(""));

    // This form creates exactly one folder: it fails if the folder exists or its parent is
    // missing. The form with one path also creates missing parents, as "sub/deeper" shows in the
    // test of sizes.
    EXPECT_TRUE(FileUtils::makeDirectory(m_dir.path().toStdString(), "one"));
    EXPECT_FALSE(FileUtils::makeDirectory(m_dir.path().toStdString(), "one"));
    EXPECT_FALSE(FileUtils::makeDirectory(path("missing"), "one"));
    EXPECT_FALSE(FileUtils::makeDirectory(std::string()));
    write("one/x", "x");
    EXPECT_TRUE(FileUtils::moveDirectory(path("one"), path("two")));
    EXPECT_TRUE(FileUtils::fileExists(path("two/x")));
    EXPECT_TRUE(FileUtils::removeDirectory(path("two")));
    EXPECT_FALSE(FileUtils::directoryExists(path("two")));
    // As with files, a folder that is already gone counts as removed.
    EXPECT_TRUE(FileUtils::removeDirectory(path("two")));
    EXPECT_FALSE(FileUtils::removeDirectory(""));
}

// Removing a folder through a link removes the link: the folder it points at, and
// whatever it holds, stay.
TEST_F(Files, RemovingALinkedFolderKeepsItsTarget)
{
    ASSERT_TRUE(FileUtils::makeDirectory(path("target")));
    ASSERT_TRUE(FileUtils::makeDirectory(path("holder")));
    write("target/kept.txt", "K");
    // One link is passed to removeDirectory itself; the other is met while its holder is being
    // emptied. Both ways must stop at the link.
    ASSERT_TRUE(QFile::link(QString::fromStdString(path("target")), QString::fromStdString(path("link"))));
    ASSERT_TRUE(QFile::link(QString::fromStdString(path("target")), QString::fromStdString(path("holder/inner"))));

    EXPECT_TRUE(FileUtils::removeDirectory(path("link")));
    // isSymLink looks at the link itself. An existence test would follow it and also say no for a
    // link left dangling.
    EXPECT_FALSE(QFileInfo(QString::fromStdString(path("link"))).isSymLink());
    EXPECT_TRUE(FileUtils::removeDirectory(path("holder")));
    EXPECT_FALSE(FileUtils::directoryExists(path("holder")));
    EXPECT_EQ(testsupport::readFile(path("target/kept.txt")), "K");
}

TEST_F(Files, RemoveFilesOlderThan)
{
    write("old.txt", "o");
    ASSERT_TRUE(FileUtils::makeDirectory(path("keepdir")));
    // A cut-off of zero and a missing folder are refused, and nothing is removed.
    EXPECT_FALSE(FileUtils::removeFiles(m_dir.path().toStdString(), 0));
    EXPECT_FALSE(FileUtils::removeFiles(path("missing"), 1));
    EXPECT_TRUE(FileUtils::fileExists(path("old.txt")));

    QFileInfo info(QString::fromStdString(path("old.txt")));
    // Not all file systems record a creation time, so the modification time stands in. This has to
    // be the same choice removeFiles makes, or the test at the exact millisecond below would not
    // hold.
    QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
    const u64 at = static_cast<u64>(created.toMSecsSinceEpoch());
    EXPECT_TRUE(FileUtils::removeFiles(m_dir.path().toStdString(), at)); // equal: kept
    EXPECT_TRUE(FileUtils::fileExists(path("old.txt")));
    // One millisecond more and the file is older than the cut-off, so it goes. The sub-folder
    // stays.
    EXPECT_TRUE(FileUtils::removeFiles(m_dir.path().toStdString(), at + 1));
    EXPECT_FALSE(FileUtils::fileExists(path("old.txt")));
    EXPECT_TRUE(FileUtils::directoryExists(path("keepdir")));

    // Nothing outside: a linked folder is not cleaned, a linked file loses only its link.
    QTemporaryDir outside;
    const QString kept = outside.path() + "/kept.txt";
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("k");
    file.close();
    ASSERT_TRUE(QFile::link(outside.path(), QString::fromStdString(path("linked"))));
    ASSERT_TRUE(QFile::link(kept, QString::fromStdString(path("keepdir/link.txt"))));
    // The cut-off lies just past the stamp of kept.txt, so age would not protect it; it stays
    // because links are not followed for removal.
    const u64 later = createdAt(kept.toStdString()) + 1;
    EXPECT_FALSE(FileUtils::removeFiles(path("linked"), later));
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(FileUtils::removeFiles(path("keepdir"), later));
    EXPECT_FALSE(QFileInfo(QString::fromStdString(path("keepdir/link.txt"))).isSymLink());
    EXPECT_TRUE(QFile::exists(kept));
}

// The program's clock is the server's; the files are stamped by the machine's, which may be
// days away from it. A clean-up keeps what is younger than the cut-off's age either way.
TEST_F(Files, RemoveFilesCountsAgesWhenTheMachinesClockIsAwayFromTheProgramsClock)
{
    const u64 kDayMs = 86400000;
    const u64 machine = TimeCorrector::systemTime();
    // With the program 400 days ahead, a cut-off a week back in its time is 393 days ahead of the
    // machine's clock, so comparing it directly with the file's stamp would delete a file made
    // just now. With the program 400 days behind, a direct comparison would keep a file that
    // should go.
    const struct
    {
        const char* name;
        u64 programClock;
        // Signed, as the cut-off may lie before now; the casts of kDayMs in the table keep the
        // negative products out of unsigned arithmetic.
        i64 cutOffFromNow; // relative to the program's now
        bool fileStays;
    } cases[] = {
        {"program ahead, a week's clean-up", machine + 400 * kDayMs, -7 * i64(kDayMs), true},
        {"program ahead, everything made before a second from now", machine + 400 * kDayMs, 1000, false},
        {"program behind, a week's clean-up", machine - 400 * kDayMs, -7 * i64(kDayMs), true},
        {"program behind, everything made before a second from now", machine - 400 * kDayMs, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each pass, and before the cut-off is computed, since currentTimestamp has
        // to follow the program's clock.
        const testsupport::SetClock clock(c.programClock);
        write("fresh.png", "p");
        const u64 cutOff = u64(i64(TimeCorrector::currentTimestamp()) + c.cutOffFromNow);
        EXPECT_TRUE(FileUtils::removeFiles(m_dir.path().toStdString(), cutOff));
        EXPECT_EQ(FileUtils::fileExists(path("fresh.png")), c.fileStays);
        // The probe that reads the file clock leaves nothing behind.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  c.fileStays ? QStringList{"fresh.png"} : QStringList{});
        // Empties the folder for the next case. Where the clean-up already took the file, this
        // fails and the result is ignored.
        QFile::remove(QString::fromStdString(path("fresh.png")));
    }
}

TEST_F(Files, ReadAndPermissions)
{
    write("t.bin", QByteArray("a\0b", 3));
    // The length is given because the content holds a zero byte; the read must return all three
    // bytes and not stop there.
    EXPECT_EQ(FileUtils::readFileText(path("t.bin")), std::string("a\0b", 3));
    EXPECT_EQ(FileUtils::readFileText(path("missing")), "");
    const QString file = QString::fromStdString(path("t.bin"));
    // The owner loses write access here, so the call below has something to restore.
    QFile::setPermissions(file, QFile::ReadOwner);
    EXPECT_TRUE(FileUtils::updateFilePermissions(path("t.bin")));
    EXPECT_TRUE(QFile::permissions(file) & QFile::WriteOwner);
    // The repair gives the owner write access and nobody else.
    EXPECT_FALSE(QFile::permissions(file) & (QFile::WriteGroup | QFile::WriteOther));
    EXPECT_FALSE(FileUtils::updateFilePermissions(path("missing")));
}

TEST_F(Files, EncryptedFiles)
{
    // AES-256 takes a key of 32 bytes; the ten-byte key further down is refused.
    const std::string key(32, 'k');
    // Empty text succeeds and leaves an empty file, without a padding block.
    EXPECT_TRUE(FileUtils::encryptAndWriteFile(key, "", path("empty.enc")));
    EXPECT_EQ(FileUtils::fileSize(path("empty.enc")), 0u);
    EXPECT_EQ(FileUtils::readFileAndDecrypt(key, path("empty.enc")), "");

    EXPECT_TRUE(FileUtils::encryptAndWriteFile(key, "seventeen bytes!!", path("t.enc")));
    // 17 bytes need two blocks of 16, so 32 are stored.
    EXPECT_EQ(FileUtils::fileSize(path("t.enc")), 32u);
    // The file holds the cipher output and nothing else, with no header. Mind the order: the file
    // helpers take the key first, aes256Encrypt takes the text first.
    EXPECT_EQ(testsupport::readFile(path("t.enc")), CipherUtils::aes256Encrypt("seventeen bytes!!", key));
    // The zero bytes that fill the last block come back with the text, 32 - 17 = 15 of them, so a
    // caller that needs the exact text has to know its length.
    EXPECT_EQ(FileUtils::readFileAndDecrypt(key, path("t.enc")), "seventeen bytes!!" + std::string(15, '\0'));

    EXPECT_FALSE(FileUtils::encryptAndWriteFile(std::string(10, 'k'), "text", path("bad.enc")));
    // Size 0 fits both an absent and an empty file, so this shows only that no bytes were stored.
    EXPECT_EQ(FileUtils::fileSize(path("bad.enc")), 0u);
    EXPECT_FALSE(FileUtils::encryptAndWriteFile(key, "text", ""));
    EXPECT_FALSE(FileUtils::encryptAndWriteFile(key, "text", path("missing/t.enc")));
    // A failed read gives an empty string, the same answer as for the empty file above.
    EXPECT_EQ(FileUtils::readFileAndDecrypt(key, path("missing.enc")), "");
    EXPECT_EQ(FileUtils::readFileAndDecrypt(key, ""), "");
}
