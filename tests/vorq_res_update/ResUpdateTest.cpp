// The resource-update program: which descriptions lead to a download, which archives are
// installed by the next run, and that the package folder is never left broken.
#include "common/RawZip.h"
#include "common/SideProgram.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const std::string kLocal = "10.0.0.00010"; // 12 characters
const std::string kNewer = "10.0.0.00011";

std::string md5Hex(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5).toHex().toStdString();
}

class ResUpdate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        program = std::make_unique<testsupport::SideProgram>(
            QStringLiteral(VORQ_RES_UPDATE), root.path(),
            std::map<std::string, std::string>{{"staticResourceUrl", server.httpBase()}});
        ASSERT_TRUE(program->ready());
        jsfile = program->folder().toStdString() + "/resources/jsfile";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(jsfile + "/chatHtml")));
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(jsfile + "/receptionHtml")));
        write(jsfile + "/chatHtml/index.html", "chat v1");
        write(jsfile + "/receptionHtml/index.html", "reception v1");
    }

    static void write(const std::string& path, const std::string& bytes)
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // An archive served by the stand-in; answers its bytes.
    std::string serve(const std::string& name, const std::vector<testsupport::RawZipEntry>& entries)
    {
        const std::string path = root.path().toStdString() + "/" + name;
        EXPECT_TRUE(testsupport::writeRawZip(path, entries));
        const std::string bytes = testsupport::readFile(path);
        server.putFile(name, bytes);
        return bytes;
    }

    // The description of a package; sha256 and md5 are left out when empty.
    void describe(const char* file, const std::string& version, const std::string& appVer, const std::string& url,
                  const std::string& sha256, const std::string& md5 = std::string())
    {
        Json::Value d(Json::objectValue);
        d["version"] = version;
        d["appVer"] = appVer;
        d["url"] = url;
        if (!sha256.empty())
            d["sha256"] = sha256;
        if (!md5.empty())
            d["md5"] = md5;
        server.putFile(std::string("static/") + file, JSONUtils::stringFromJSON(d));
    }

    void describeChat(const std::string& url, const std::string& bytes)
    {
        describe("worktable.json", kNewer, "10.5.0.0", url, testsupport::sha256Hex(bytes));
    }

    bool run(const std::string& type = "bkchat", const std::string& resVersion = kLocal,
             const std::string& appVersion = "10.5.1.0", const std::string& flag = "false")
    {
        return program->run({QString::fromStdString(type), QString::fromStdString(resVersion),
                             QString::fromStdString(appVersion), QString::fromStdString(flag)});
    }

    std::size_t requestsOf(const std::string& prefix) const
    {
        std::size_t count = 0;
        for (const devserver::HttpExchange& request : server.httpRequests())
            count += request.path.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    std::string chatArchive() const { return jsfile + "/TALLOChatHtmlUpdate.zip"; }
    std::vector<std::string> jsfileTree() const { return testsupport::treeOf(jsfile); }
    std::string chatIndex() const { return testsupport::readFile(jsfile + "/chatHtml/index.html"); }

    static std::vector<testsupport::RawZipEntry> package(const std::string& index)
    {
        return {{"index.html", index}, {"js/", ""}, {"js/app.js", "app()"}};
    }

    devserver::DevServer server;
    QTemporaryDir root;
    std::unique_ptr<testsupport::SideProgram> program;
    std::string jsfile;
};

} // namespace

TEST_F(ResUpdate, CommandLineRefused)
{
    const std::string bytes = serve("chat.zip", package("chat v2"));
    describeChat(server.fileUrl("chat.zip"), bytes);
    const QStringList lines[] = {{},
                                 {"bkchat", "10.0.0.00010", "10.5.1.0"},
                                 {"bkchat", "", "10.5.1.0", "true"},
                                 {"bkchat", "10.0.0.00010", "", "true"},
                                 {"redpacket", "10.0.0.00010", "10.5.1.0", "true"},
                                 {"BKCHAT", "10.0.0.00010", "10.5.1.0", "true"}};
    for (const QStringList& line : lines)
        EXPECT_TRUE(program->run(line)) << line.join(' ').toStdString();
    EXPECT_EQ(requestsOf("/"), 0u);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(chatArchive())));
}

TEST_F(ResUpdate, VersionTable)
{
    const std::string bytes = serve("chat.zip", package("chat v2"));
    const std::string url = server.fileUrl("chat.zip");
    const struct
    {
        const char* name;
        std::string local;
        std::string server;
        std::string app;
        std::string appVer;
        std::string flag;
        bool downloaded;
    } cases[] = {
        {"equal", kLocal, kLocal, "10.5.1.0", "10.5.0.0", "false", false},
        {"one digit newer", kLocal, kNewer, "10.5.1.0", "10.5.0.0", "false", true},
        {"local newer", kNewer, kLocal, "10.5.1.0", "10.5.0.0", "false", false},
        {"equal, forced", kLocal, kLocal, "10.5.1.0", "10.5.0.0", "true", true},
        {"five characters", "1.0.0", "1.0.1", "10.5.1.0", "10.5.0.0", "true", false},
        {"10.5.10.0 below 10.6.0.0", kLocal, kNewer, "10.5.10.0", "10.6.0.0", "false", false},
        {"10.6.0.0 above 10.5.10.0", kLocal, kNewer, "10.6.0.0", "10.5.10.0", "false", true},
        {"10.5.1.0 above 10.5.0.9", kLocal, kNewer, "10.5.1.0", "10.5.0.9", "false", true},
        {"appVer with a letter", kLocal, kNewer, "10.5.1.0", "10.5.1.0a", "true", false},
        {"appVer dots only", kLocal, kNewer, "10.5.1.0", "...", "true", false},
        {"workbench version malformed", kLocal, kNewer, "10..5", "10.5.0.0", "true", false},
        {"workbench version too long", kLocal, kNewer, "99999999999.0", "10.5.0.0", "true", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        describe("worktable.json", c.server, c.appVer, url, testsupport::sha256Hex(bytes));
        const std::size_t before = requestsOf("/web-ee-app/static/worktable.json");
        EXPECT_TRUE(run("bkchat", c.local, c.app, c.flag));
        EXPECT_EQ(requestsOf("/web-ee-app/static/worktable.json"), before + 1);
        EXPECT_EQ(QFile::exists(QString::fromStdString(chatArchive())), c.downloaded);
        if (c.downloaded) {
            EXPECT_EQ(testsupport::readFile(chatArchive()), bytes);
        }
        QFile::remove(QString::fromStdString(chatArchive()));
        QFile::remove(QString::fromStdString(chatArchive() + ".digest"));
        EXPECT_EQ(chatIndex(), "chat v1");
    }
}

TEST_F(ResUpdate, DescriptionsRefused)
{
    const std::string bytes = serve("chat.zip", package("chat v2"));
    const std::string url = server.fileUrl("chat.zip");
    const std::string sha = testsupport::sha256Hex(bytes);
    const std::string base = server.httpBase();
    const std::string otherPort = "http://127.0.0.1:" + std::to_string(server.httpPort() == 1 ? 2 : 1) + "/files/chat.zip";
    const struct
    {
        const char* name;
        std::string body; // empty: no description (404)
    } cases[] = {
        {"missing", ""},
        {"not JSON", "{\"version\":"},
        {"an array", "[]"},
        {"no url", "{\"version\":\"" + kNewer + "\",\"appVer\":\"10.5.0.0\",\"sha256\":\"" + sha + "\"}"},
        {"no version", "{\"url\":\"" + url + "\",\"appVer\":\"10.5.0.0\",\"sha256\":\"" + sha + "\"}"},
        {"no appVer", "{\"version\":\"" + kNewer + "\",\"url\":\"" + url + "\",\"sha256\":\"" + sha + "\"}"},
        {"no checksum", "{\"version\":\"" + kNewer + "\",\"appVer\":\"10.5.0.0\",\"url\":\"" + url + "\"}"},
        {"url not a text", "{\"version\":\"" + kNewer + "\",\"appVer\":\"10.5.0.0\",\"url\":7,\"sha256\":\"" + sha
                               + "\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.putFile("static/worktable.json", c.body);
        EXPECT_TRUE(run());
        EXPECT_FALSE(QFile::exists(QString::fromStdString(chatArchive())));
    }
    server.route("GET", "/web-ee-app/static/worktable.json",
                 [](const devserver::HttpExchange&) { return devserver::HttpAnswer::text("busy", 500); });
    EXPECT_TRUE(run());
    server.route("GET", "/web-ee-app/static/worktable.json", [](const devserver::HttpExchange& request) {
        return devserver::HttpAnswer::text(request.query, 200);
    });
    const std::string addresses[] = {"http://example.invalid/files/chat.zip", "https://example.invalid/files/chat.zip",
                                     otherPort, "https" + base.substr(4) + "/files/chat.zip",
                                     "file://" + root.path().toStdString() + "/chat.zip", "ftp://127.0.0.1/chat.zip",
                                     "http://user@" + base.substr(7) + "/files/chat.zip"};
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        server.route("GET", "/web-ee-app/static/worktable.json", [address, sha](const devserver::HttpExchange&) {
            Json::Value d(Json::objectValue);
            d["version"] = kNewer;
            d["appVer"] = "10.5.0.0";
            d["url"] = address;
            d["sha256"] = sha;
            return devserver::HttpAnswer::json(d);
        });
        EXPECT_TRUE(run());
        EXPECT_FALSE(QFile::exists(QString::fromStdString(chatArchive())));
    }
    EXPECT_EQ(requestsOf("/files/"), 0u);
    EXPECT_EQ(chatIndex(), "chat v1");
}

TEST_F(ResUpdate, DownloadedThenInstalledByTheNextRun)
{
    const std::string bytes = serve("chat.zip", package("chat v2"));
    describeChat(server.fileUrl("chat.zip"), bytes);
    ASSERT_TRUE(run());
    EXPECT_EQ(testsupport::readFile(chatArchive()), bytes);
    EXPECT_EQ(chatIndex(), "chat v1");
    // The description is asked with the time behind "t".
    bool timed = false;
    for (const devserver::HttpExchange& request : server.httpRequests())
        timed = timed || (request.path == "/web-ee-app/static/worktable.json" && request.query.rfind("t=", 0) == 0
                          && request.query.size() > 10);
    EXPECT_TRUE(timed);

    const std::size_t asked = requestsOf("/web-ee-app/");
    ASSERT_TRUE(run());
    EXPECT_EQ(requestsOf("/web-ee-app/"), asked) << "an installing run asks nothing";
    EXPECT_EQ(chatIndex(), "chat v2");
    EXPECT_EQ(testsupport::readFile(jsfile + "/chatHtml/js/app.js"), "app()");
    EXPECT_EQ(jsfileTree(), (std::vector<std::string>{"chatHtml/", "chatHtml/index.html", "chatHtml/js/",
                                                      "chatHtml/js/app.js", "receptionHtml/",
                                                      "receptionHtml/index.html"}));
    // The reception package, checked by its md5 only.
    const std::string reception = serve("reception.zip", package("reception v2"));
    describe("worktable_reception.json", kNewer, "10.5.0.0", server.fileUrl("reception.zip"), std::string(),
             md5Hex(reception));
    ASSERT_TRUE(run("reception"));
    ASSERT_TRUE(run("reception"));
    EXPECT_EQ(testsupport::readFile(jsfile + "/receptionHtml/index.html"), "reception v2");
}

TEST_F(ResUpdate, BadArchivesLeaveThePackage)
{
    const struct
    {
        const char* name;
        std::vector<testsupport::RawZipEntry> entries;
    } cases[] = {
        {"parent entry", {{"index.html", "x"}, {"../evil.html", "x"}}},
        {"absolute entry", {{"index.html", "x"}, {"/tmp/evil.html", "x"}}},
        {"link entry", {{"index.html", "x"}, {"link", "/etc", 0120777}}},
        {"no index page", {{"js/app.js", "x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = serve("bad.zip", c.entries);
        describeChat(server.fileUrl("bad.zip"), bytes);
        ASSERT_TRUE(run());
        ASSERT_TRUE(QFile::exists(QString::fromStdString(chatArchive())));
        ASSERT_TRUE(run());
        EXPECT_EQ(chatIndex(), "chat v1");
        EXPECT_FALSE(QFile::exists(root.filePath("bin/resources/evil.html")));
        // Only the package and the archive, which stays for now: no staging, no backup.
        std::vector<std::string> tree = jsfileTree();
        tree.erase(std::remove_if(tree.begin(), tree.end(),
                                  [](const std::string& p) { return p.rfind("TALLOChatHtmlUpdate.zip", 0) == 0; }),
                   tree.end());
        EXPECT_EQ(tree, (std::vector<std::string>{"chatHtml/", "chatHtml/index.html", "receptionHtml/",
                                                  "receptionHtml/index.html"}));
        QFile::remove(QString::fromStdString(chatArchive()));
        QFile::remove(QString::fromStdString(chatArchive() + ".digest"));
    }

    // Not a zip: left where it is, and the run goes on to the description.
    const std::string junk = "not a zip at all";
    server.putFile("junk.zip", junk);
    describeChat(server.fileUrl("junk.zip"), junk);
    ASSERT_TRUE(run());
    ASSERT_EQ(testsupport::readFile(chatArchive()), junk);
    const std::size_t asked = requestsOf("/web-ee-app/");
    ASSERT_TRUE(run());
    EXPECT_EQ(requestsOf("/web-ee-app/"), asked + 1);
    EXPECT_EQ(chatIndex(), "chat v1");
}

TEST_F(ResUpdate, WrongChecksumRefused)
{
    const std::string bytes = serve("chat.zip", package("chat v2"));
    // The description's sha256 rules over a matching md5.
    describe("worktable.json", kNewer, "10.5.0.0", server.fileUrl("chat.zip"), std::string(64, 'a'),
             md5Hex(bytes));
    ASSERT_TRUE(run());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(chatArchive())));

    // Changed on disk between the download and the installing run.
    describeChat(server.fileUrl("chat.zip"), bytes);
    ASSERT_TRUE(run());
    ASSERT_TRUE(QFile::exists(QString::fromStdString(chatArchive())));
    serve("TALLOChatHtmlUpdate.zip", package("chat evil"));
    QFile::remove(QString::fromStdString(chatArchive()));
    ASSERT_TRUE(QFile::copy(root.filePath("TALLOChatHtmlUpdate.zip"), QString::fromStdString(chatArchive())));
    ASSERT_TRUE(run());
    EXPECT_EQ(chatIndex(), "chat v1");
}

TEST_F(ResUpdate, InterruptedSwapRestoredAtStart)
{
    server.putFile("static/worktable.json", "");
    // Ended after the package went to the backup and before the new one was in place.
    ASSERT_TRUE(QDir(QString::fromStdString(jsfile)).rename("chatHtml", "chatHtml_bak"));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(jsfile + "/chatHtml/js")));
    ASSERT_TRUE(run());
    EXPECT_EQ(chatIndex(), "chat v1");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(jsfile + "/chatHtml_bak")));

    // Ended after the new package was in place: the backup is dropped.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(jsfile + "/chatHtml_bak")));
    write(jsfile + "/chatHtml_bak/index.html", "chat v0");
    ASSERT_TRUE(run());
    EXPECT_EQ(chatIndex(), "chat v1");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(jsfile + "/chatHtml_bak")));
}
