#include "CloudTestSupport.h"
#include "common/Downloads.h"
#include "common/TestSupport.h"

#include "vorq_base/LogCapture.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_cloud/AvatarManager.h"
#include "vorq_cloud/CloudStorageConfig.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_cloud/IAvatarManagerListener.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDateTime>
#include <QDir>
#include <QImageReader>

using cloudtest::CloudTest;
using cloudtest::downloadedNames;
using cloudtest::entriesOf;

namespace {

class Listener : public IAvatarManagerListener
{
public:
    void avatarDownloaded(const std::string& key) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        keys.push_back(key);
    }
    std::vector<std::string> seen()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return keys;
    }

private:
    std::mutex mutex;
    std::vector<std::string> keys;
};

class AvatarManagerTest : public CloudTest
{
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        base = folder("base");
        start(service);
        server.putFile("face.png", cloudtest::pngBytes(400, 300));
    }
    void TearDown() override
    {
        queue->sync([this] { manager.reset(); });
        CloudTest::TearDown();
    }
    void start(std::shared_ptr<CloudStorageService> cloud)
    {
        manager = std::make_shared<AvatarManager>(queue, cloud);
        manager->addListener(&listener);
        ASSERT_TRUE(manager->createAvatarPath(base, "contacts"));
    }
    // downloadAvatar belongs on the manager's queue.
    std::string ask(const std::string& key, const std::string& url)
    {
        std::string path;
        queue->sync([&] { path = manager->downloadAvatar(key, url); });
        return path;
    }
    bool waitForKeys(std::size_t n) { return testsupport::pumpUntil([&] { return listener.seen().size() >= n; }, 20000); }

    std::string base;
    std::shared_ptr<SerialQueue> queue = std::make_shared<SerialQueue>("avatar test");
    Listener listener;
    std::shared_ptr<AvatarManager> manager;
};

TEST_F(AvatarManagerTest, FoldersAndNames)
{
    EXPECT_TRUE(QDir(QString::fromStdString(base + "/temps/contacts")).exists());
    EXPECT_TRUE(QDir(QString::fromStdString(base + "/contacts/avatars")).exists());
    EXPECT_TRUE(manager->createAvatarPath(base, "group"));
    EXPECT_TRUE(QDir(QString::fromStdString(base + "/group/avatars")).exists());
    for (const char* sub : {"", "..", "../elsewhere", "a/b"})
        EXPECT_FALSE(manager->createAvatarPath(base, sub)) << sub;
    EXPECT_FALSE(QDir(QString::fromStdString(dir.path().toStdString() + "/elsewhere")).exists());

    const std::string url = "https://img.example/a.png";
    const std::string path = manager->avatarPath(url);
    EXPECT_EQ(path, base + "/group/avatars/" + testsupport::sha256Hex(url) + ".jpg");
    EXPECT_EQ(manager->avatarPath(url), path);
    EXPECT_NE(manager->avatarPath(url + "?v=2"), path);

    AvatarManager fresh(queue, service);
    EXPECT_EQ(fresh.avatarPath(url), "");
    EXPECT_EQ(fresh.downloadAvatar("k", url), "");
}

TEST_F(AvatarManagerTest, OneDownloadScaledOnceAndTheFirstKeyTold)
{
    const std::string url = downloadUrl("face.png", "&stallMs=300");
    EXPECT_EQ(ask("k1", url), "");
    EXPECT_EQ(ask("k2", url), "");
    ASSERT_TRUE(waitForKeys(1));
    testsupport::pumpFor(200);
    EXPECT_EQ(listener.seen(), std::vector<std::string>{"k1"});
    EXPECT_EQ(downloadedNames(server).size(), 1u);

    const std::string path = manager->avatarPath(url);
    QImageReader reader(QString::fromStdString(path));
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(200, 150));
    EXPECT_EQ(entriesOf(base + "/temps/contacts"), std::vector<std::string>());
    EXPECT_EQ(ask("k3", url), path);
    EXPECT_EQ(downloadedNames(server).size(), 1u);
}

TEST_F(AvatarManagerTest, ARunningDownloadSurvivesRepeatedAsksAndCleanUps)
{
    // Without a cache folder the download writes inside the manager's temporary folder.
    auto plain = makeService(false, false, false);
    queue->sync([this] { manager.reset(); });
    start(plain);
    const std::string url = downloadUrl("face.png", "&stallMs=800");
    EXPECT_EQ(ask("k", url), "");
    ASSERT_TRUE(cloudtest::waitForRequests(server, "/file/download", 1));
    testsupport::pumpFor(200);
    EXPECT_EQ(ask("k", url), "");
    manager->cleanCache(static_cast<u64>(QDateTime::currentMSecsSinceEpoch()) + 1000);
    ASSERT_TRUE(waitForKeys(1));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(manager->avatarPath(url))));
    EXPECT_EQ(downloadedNames(server).size(), 1u);
    plain->cancelAllReqest();
}

TEST_F(AvatarManagerTest, FailuresAreNotToldAndCanBeAskedAgain)
{
    const std::string missing = downloadUrl("nothing.png");
    server.putFile("junk.png", "not an image");
    const std::string junk = downloadUrl("junk.png");
    // A URL is fetched again only once its failed download has ended: asking until the
    // stand-in sees the next fetch waits for that end, however slow the machine.
    const auto fetchedAgain = [&](const std::string& key, const std::string& url, const std::string& name) {
        return testsupport::pumpUntil(
            [&] {
                const std::vector<std::string> names = downloadedNames(server);
                if (std::count(names.begin(), names.end(), name) >= 2)
                    return true;
                EXPECT_EQ(ask(key, url), "");
                return false;
            },
            20000);
    };
    EXPECT_EQ(ask("k", missing), "");
    EXPECT_EQ(ask("j", junk), "");
    ASSERT_TRUE(fetchedAgain("k", missing, "nothing.png"));
    ASSERT_TRUE(fetchedAgain("j", junk, "junk.png"));
    EXPECT_TRUE(listener.seen().empty());
    EXPECT_EQ(entriesOf(base + "/contacts/avatars"), std::vector<std::string>());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return entriesOf(base + "/temps/contacts").empty(); }, 20000));
    EXPECT_EQ(downloadedNames(server).size(), 4u);
    EXPECT_TRUE(listener.seen().empty());
}

TEST_F(AvatarManagerTest, AnEndlessAvatarStopsPastItsLimitAndLeavesNoFile)
{
    testsupport::capDownloads(*service, 64u << 10);
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    EXPECT_EQ(ask("k", server.httpBase() + "/endless/face.png"), "");
    // The body has no end: only the limit ends the download.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return log.text().find("avatar download failed, -5") != std::string::npos; }, 20000));
    queue->sync([] {});
    EXPECT_TRUE(listener.seen().empty());
    EXPECT_EQ(entriesOf(base + "/contacts/avatars"), std::vector<std::string>());
    EXPECT_EQ(entriesOf(base + "/temps/contacts"), std::vector<std::string>());
}

TEST_F(AvatarManagerTest, ANewUrlOfABusyKeyIsNotLeftPending)
{
    server.putFile("new.png", cloudtest::pngBytes(100, 100));
    const std::string oldUrl = downloadUrl("face.png", "&stallMs=500");
    const std::string newUrl = downloadUrl("new.png");
    EXPECT_EQ(ask("user", oldUrl), "");
    EXPECT_EQ(ask("user", newUrl), "");
    ASSERT_TRUE(waitForKeys(1));
    // The new URL was answered as a duplicate, so asking again fetches it.
    testsupport::pumpFor(200);
    EXPECT_EQ(ask("user", newUrl), "");
    ASSERT_TRUE(waitForKeys(2));
    EXPECT_EQ(downloadedNames(server), (std::vector<std::string>{"face.png", "new.png"}));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(manager->avatarPath(newUrl))));
}

TEST_F(AvatarManagerTest, AnAvatarFetchedOnTheRetryHostIsStillStoredUnderItsUrl)
{
    devserver::DevServer staticHost;
    ASSERT_TRUE(staticHost.start());
    staticHost.route("GET", "/file/download", [](const devserver::HttpExchange&) {
        return devserver::HttpAnswer::text("down", 500);
    });
    CloudStorageConfig files;
    files.useFileService(server.httpBase());
    files.staticFileHost = "127.0.0.1:" + std::to_string(staticHost.httpPort());
    files.imageHost = "127.0.0.1:" + std::to_string(server.httpPort());
    service->changeFileService(files);
    const std::string url = staticHost.httpBase() + "/file/download?name=face.png";
    EXPECT_EQ(ask("k", url), "");
    ASSERT_TRUE(waitForKeys(1));
    EXPECT_EQ(listener.seen(), std::vector<std::string>{"k"});
    EXPECT_EQ(ask("k", url), manager->avatarPath(url));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(manager->avatarPath(url))));
}

TEST_F(AvatarManagerTest, UploadAvatarImage)
{
    const std::string source = folder("source");
    writeFile(source, "me.png", cloudtest::pngBytes(10, 10));
    manager->uploadAvatarImage(source + "/me.png", nullptr);

    bool called = false;
    std::string missingUrl = "unset";
    manager->uploadAvatarImage(source + "/missing.png", [&](const std::string& url) {
        called = true;
        missingUrl = url;
    });
    EXPECT_TRUE(called);
    EXPECT_EQ(missingUrl, "");

    std::mutex mutex;
    std::vector<std::string> urls;
    manager->uploadAvatarImage(source + "/me.png", [&](const std::string& url) {
        std::lock_guard<std::mutex> lock(mutex);
        urls.push_back(url);
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return !urls.empty();
    }, 20000));
    testsupport::pumpFor(200);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(urls, std::vector<std::string>{server.fileUrl("me.png")});
    EXPECT_EQ(cloudtest::requestsTo(server, "/file/uploadImg.action").size(), 1u);
}

TEST_F(AvatarManagerTest, CleanCacheEmptiesBothFolders)
{
    writeFile(base + "/contacts/avatars", "1.jpg", "a");
    writeFile(base + "/temps/contacts", "2", "b");
    manager->cleanCache(static_cast<u64>(QDateTime::currentMSecsSinceEpoch()) + 1000);
    EXPECT_EQ(entriesOf(base + "/contacts/avatars"), std::vector<std::string>());
    EXPECT_EQ(entriesOf(base + "/temps/contacts"), std::vector<std::string>());
}

} // namespace
