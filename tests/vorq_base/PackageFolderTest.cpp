// Web packages put in place whole or not at all: digests, staging and the swap with its
// backup, and what an interrupted swap leaves.
#include "common/RawZip.h"
#include "common/TestSupport.h"
#include "vorq_base/PackageFolder.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

class PackageFolderTest : public ::testing::Test
{
protected:
    std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }

    void write(const std::string& name, const std::string& bytes)
    {
        QDir().mkpath(QString::fromStdString(path(name)).section('/', 0, -2));
        QFile file(QString::fromStdString(path(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    std::vector<std::string> tree() const { return testsupport::treeOf(dir.path().toStdString()); }

    static bool hasIndex(const std::string& folder) { return QFile::exists(QString::fromStdString(folder + "/index.html")); }

    QTemporaryDir dir;
};

std::string hex(const std::string& bytes, QCryptographicHash::Algorithm algorithm)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), algorithm).toHex().toStdString();
}

} // namespace

TEST_F(PackageFolderTest, VerifyTable)
{
    const std::string bytes = "archive bytes";
    write("a.zip", bytes);
    const std::string sha = hex(bytes, QCryptographicHash::Sha256);
    const std::string md5 = hex(bytes, QCryptographicHash::Md5);
    const struct
    {
        const char* name;
        PackageFolder::Digest digest;
        bool ok;
    } cases[] = {
        {"sha256", {sha, "", 0}, true},
        {"sha256 upper case", {QByteArray::fromStdString(sha).toUpper().toStdString(), "", 0}, true},
        {"md5 only", {"", md5, 0}, true},
        {"sha256 rules over md5", {std::string(64, 'a'), md5, 0}, false},
        {"neither", {"", "", 0}, false},
        {"size matches", {sha, "", bytes.size()}, true},
        {"size differs", {sha, "", bytes.size() + 1}, false},
        {"wrong md5", {"", std::string(32, '0'), 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackageFolder::verify(path("a.zip"), c.digest), c.ok) << c.name;
    EXPECT_FALSE(PackageFolder::verify(path("missing.zip"), {sha, md5, 0}));
}

TEST_F(PackageFolderTest, UnpackAndSwap)
{
    write("pkg/index.html", "v1");
    ASSERT_TRUE(testsupport::writeRawZip(path("good.zip"), {{"index.html", "v2"}, {"js/", ""}, {"js/a.js", "a"}}));
    ASSERT_TRUE(testsupport::writeRawZip(path("noindex.zip"), {{"js/a.js", "a"}}));
    ASSERT_TRUE(testsupport::writeRawZip(path("evil.zip"), {{"index.html", "x"}, {"../evil", "x"}}));
    write("junk.zip", "not a zip");
    for (const char* refused : {"noindex.zip", "evil.zip", "junk.zip"})
        EXPECT_EQ(PackageFolder::unpack(path(refused), dir.path().toStdString(), hasIndex), "") << refused;
    const std::vector<std::string> before = tree();
    EXPECT_EQ(before, (std::vector<std::string>{"evil.zip", "good.zip", "junk.zip", "noindex.zip", "pkg/",
                                                "pkg/index.html"}));

    const std::string staging = PackageFolder::unpack(path("good.zip"), dir.path().toStdString(), hasIndex);
    ASSERT_FALSE(staging.empty());
    ASSERT_TRUE(PackageFolder::swap(staging, path("pkg"), path("pkg_bak"), hasIndex));
    EXPECT_EQ(testsupport::readFile(path("pkg/index.html")), "v2");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("pkg_bak"))));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(staging)));

    // A staging folder that fails the check is not swapped in, and goes.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path("~staging-x"))));
    EXPECT_FALSE(PackageFolder::swap(path("~staging-x"), path("pkg"), path("pkg_bak"), hasIndex));
    EXPECT_EQ(testsupport::readFile(path("pkg/index.html")), "v2");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("~staging-x"))));
}

TEST_F(PackageFolderTest, RestoreAfterAnInterruptedSwap)
{
    // Between the two renames: the backup is the only package.
    write("pkg_bak/index.html", "old");
    EXPECT_TRUE(PackageFolder::restore(path("pkg"), path("pkg_bak"), hasIndex));
    EXPECT_EQ(testsupport::readFile(path("pkg/index.html")), "old");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("pkg_bak"))));
    // A package without its page beside a backup: the backup wins.
    write("pkg_bak/index.html", "older");
    QFile::remove(QString::fromStdString(path("pkg/index.html")));
    EXPECT_TRUE(PackageFolder::restore(path("pkg"), path("pkg_bak"), hasIndex));
    EXPECT_EQ(testsupport::readFile(path("pkg/index.html")), "older");
    // After the second rename: the backup is dropped.
    write("pkg_bak/index.html", "stale");
    EXPECT_TRUE(PackageFolder::restore(path("pkg"), path("pkg_bak"), hasIndex));
    EXPECT_EQ(testsupport::readFile(path("pkg/index.html")), "older");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("pkg_bak"))));
    // Leftover staging folders go; a link of that name is left alone.
    write("~staging-1/index.html", "x");
    ASSERT_EQ(0, ::symlink(path("pkg").c_str(), path("~staging-link").c_str()));
    PackageFolder::removeLeftovers(dir.path().toStdString());
    EXPECT_EQ(tree(), (std::vector<std::string>{"pkg/", "pkg/index.html", "~staging-link"}));
}
