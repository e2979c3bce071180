// The quick-reply processor's phrase images against the stand-in's file service on
// 127.0.0.1 over waiter.db on a real file: the missing images of a loaded type
// downloaded and the type told once they are in, one phrase's image asked for, and
// a picked image uploaded before its phrase is sent and kept in the cache after.
#include "FileStorage.h"
#include "NetworkTestSupport.h"
#include "WaiterTestSupport.h"
#include "common/Pictures.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_network/TCPClient.h"
#include "vorq_waiter/inner/QRProcessor.h"

#include <QTemporaryDir>

#include <fstream>

using waiter::QRGroup;
using waiter::QRPhrase;
using waiter::QRPhraseEditParam;
using waiter::QRProcessor;
using waitertest::Texts;
using waitertest::WaiterNetworkTest;

namespace {

using Phrases = std::map<u64, std::vector<QRPhrase>>;

// Slot 20 as "<type>: <phrase id>[:file] ...", file when the phrase's localName names
// the cached image of its URL.
class ImageDelegate : public waitertest::RecordingDelegate
{
public:
    ImageDelegate() : RecordingDelegate(std::make_shared<waitertest::Calls>()) {}
    void quickReplyChanged(int qrType, const std::vector<QRGroup>& groups, const Phrases& phrases, bool) override
    {
        std::string text = std::to_string(qrType) + ":";
        for (const QRGroup& group : groups) {
            for (const QRPhrase& p : phrases.at(group.groupID))
                text += " " + std::to_string(p.phraseID) + (p.localName.empty() ? "" : ":" + fileOf(p.localName));
        }
        reports->add(text);
        std::string said = std::to_string(qrType) + ":";
        for (const QRGroup& group : groups) {
            for (const QRPhrase& p : phrases.at(group.groupID))
                said += " " + std::to_string(p.phraseID) + ":" + std::to_string(p.imageState);
        }
        states->add(said);
    }
    static std::string fileOf(const std::string& path) { return FileUtils::fileExists(path) ? "file" : path; }

    std::shared_ptr<Texts> reports = std::make_shared<Texts>();
    // "<type>: <phrase id>:<image state> ..."
    std::shared_ptr<Texts> states = std::make_shared<Texts>();
};

class QRImageTest : public WaiterNetworkTest
{
protected:
    void SetUp() override
    {
        WaiterNetworkTest::SetUp();
        scriptGateway();
        ASSERT_TRUE(user.isValid());
        ASSERT_TRUE(storage->openIn(user.path().toStdString()));
        cloud = testsupport::standInCloudStorage(*server, user.path().toStdString());
        processor = std::make_shared<QRProcessor>(queue, cloud, client, storage, &delegate);
        processor->createQRPath(user.path().toStdString());
        processor->changeUser("10001");
        // Only the end of a type's downloads reports it, whatever the machine's load.
        processor->setImageReloadDelay(600000);
    }
    void TearDown() override
    {
        if (cloud)
            cloud->cancelAllReqest();
        queue->sync([this] { processor.reset(); });
        WaiterNetworkTest::TearDown();
        cloud.reset();
        storage->closeDatabase();
    }

    std::string folder() const { return user.path().toStdString() + "/waiter/quick_reply"; }
    std::string cachedPath(const std::string& url) const { return FileUtils::cachePathForUrl(folder(), url); }
    std::string fileUrl(const std::string& name) const { return server->httpBase() + "/files/" + name; }
    int fetches(const std::string& name) const
    {
        int n = 0;
        for (const devserver::HttpExchange& exchange : server->httpRequests())
            n += exchange.method == "GET" && exchange.path == "/files/" + name;
        return n;
    }
    static QRPhrase phrase(u64 id, const std::string& url, const std::string& localName = "")
    {
        QRPhrase p;
        p.qrType = 2;
        p.groupID = 1;
        p.phraseID = id;
        p.orderID = id;
        p.content = "phrase " + std::to_string(id);
        p.url = url;
        p.localName = localName;
        return p;
    }
    void storeType(const std::vector<QRPhrase>& phrases)
    {
        QRGroup group;
        group.qrType = 2;
        group.groupID = 1;
        group.groupName = "Shipping";
        ASSERT_TRUE(storage->saveQuickReply(2, {group}, phrases));
    }
    std::string addPhrase(u64 groupID, const std::string& picked)
    {
        auto results = std::make_shared<Texts>();
        auto* param = new QRPhraseEditParam;
        param->phrase.qrType = 2;
        param->phrase.groupID = groupID;
        param->phrase.content = "with image";
        param->phrase.localName = picked;
        param->isNew = 1;
        param->callback = [results](int code, const std::string&) { results->add(std::to_string(code)); };
        queue->sync([&] { processor->editQRPhrase(param); });
        EXPECT_TRUE(results->waitFor(1, 20000));
        flushQueue();
        return results->size() ? results->at(0) : std::string();
    }
    bool reported(const std::string& text) const
    {
        return testsupport::pumpUntil(
            [&] {
                const std::vector<std::string> all = delegate.reports->all();
                return std::find(all.begin(), all.end(), text) != all.end();
            },
            20000);
    }

    QTemporaryDir user;
    std::shared_ptr<waitertest::FileStorage> storage = std::make_shared<waitertest::FileStorage>();
    ImageDelegate delegate;
    std::shared_ptr<CloudStorageService> cloud;
    std::shared_ptr<QRProcessor> processor;
};

} // namespace

TEST_F(QRImageTest, ALoadedTypeDownloadsItsMissingImagesAndIsToldOnceTheyAreIn)
{
    for (const char* name : {"a.png", "b.png", "c.png", "cached.png"})
        server->putFile(name, testsupport::pngBytes(4, 4));
    std::ofstream(cachedPath(fileUrl("cached.png"))) << "png";
    storeType({phrase(1, fileUrl("a.png")), phrase(2, fileUrl("b.png")), phrase(3, fileUrl("c.png")),
               phrase(4, fileUrl("cached.png")), phrase(5, "", "kept"), phrase(6, fileUrl("gone.png"))});

    queue->sync([&] { processor->refreshQRList(2); });
    ASSERT_TRUE(delegate.reports->waitFor(1));
    EXPECT_EQ(delegate.reports->at(0), "2: 1 2 3 4:file 5:kept 6") << "a phrase without url keeps its localName";
    // Told again once every download has ended, the failed one included, not once each.
    ASSERT_TRUE(reported("2: 1:file 2:file 3:file 4:file 5:kept 6"));
    flushQueue();
    EXPECT_EQ(delegate.reports->size(), 2u);
    for (const char* name : {"a.png", "b.png", "c.png"})
        EXPECT_EQ(fetches(name), 1) << name;
    EXPECT_EQ(fetches("cached.png"), 0);
    EXPECT_EQ(FileUtils::readFileText(cachedPath(fileUrl("a.png"))), testsupport::pngBytes(4, 4));
}

// Each phrase says whether its image is on its way (1) or failed (2): the type is told
// again when a download fails, and a reload asks no second time for a failed image.
TEST_F(QRImageTest, APhraseSaysWhetherItsImageIsOnItsWayOrFailed)
{
    server->putFile("slow.png", testsupport::pngBytes(4, 4));
    const std::string slow = server->httpBase() + "/file/download?name=slow.png&hold=slow";
    const std::string gone = server->httpBase() + "/file/download?name=gone.png";
    processor->setImageReloadDelay(10);
    storeType({phrase(1, slow), phrase(2, gone), phrase(3, "")});
    const auto said = [this](const std::string& text) {
        return testsupport::pumpUntil(
            [&] {
                const std::vector<std::string> all = delegate.states->all();
                return std::find(all.begin(), all.end(), text) != all.end();
            },
            20000);
    };

    queue->sync([&] { processor->refreshQRList(2); });
    ASSERT_TRUE(delegate.states->waitFor(1));
    EXPECT_EQ(delegate.states->at(0), "2: 1:1 2:1 3:0");
    ASSERT_TRUE(said("2: 1:1 2:2 3:0")) << "a failed download still told as on its way";
    server->release("slow");
    ASSERT_TRUE(said("2: 1:0 2:2 3:0"));
    ASSERT_TRUE(reported("2: 1:file 2 3"));
    queue->sync([&] { processor->refreshQRList(2); });
    flushQueue();
    EXPECT_EQ(delegate.states->all().back(), "2: 1:0 2:2 3:0");
    int asked = 0;
    for (const devserver::HttpExchange& exchange : server->httpRequests())
        asked += exchange.path == "/file/download" && exchange.query.find("name=gone.png") != std::string::npos;
    EXPECT_EQ(asked, 1) << "a reload asked again for the image that failed";
}

TEST_F(QRImageTest, OnePhrasesImageIsDownloadedOnlyWhenItIsMissing)
{
    server->putFile("a.png", testsupport::pngBytes(4, 4));
    storeType({phrase(1, fileUrl("a.png")), phrase(2, "")});

    queue->sync([&] {
        processor->downloadPhraseImage(2, 1, 99);
        processor->downloadPhraseImage(2, 1, 2);
        processor->downloadPhraseImage(2, 1, 1);
    });
    ASSERT_TRUE(reported("2: 1:file 2"));
    queue->sync([&] { processor->downloadPhraseImage(2, 1, 1); });
    // A download asked for after the cached one would be reported before this answer.
    queue->sync([&] { processor->refreshQRList(2); });
    ASSERT_TRUE(delegate.reports->waitFor(2));
    flushQueue();
    EXPECT_EQ(delegate.reports->size(), 2u);
    EXPECT_EQ(fetches("a.png"), 1);
}

TEST_F(QRImageTest, APickedImageIsUploadedBeforeItsPhraseAndKeptInTheCache)
{
    QRGroup group;
    group.qrType = 2;
    group.groupName = "Shipping";
    auto added = std::make_shared<Texts>();
    queue->sync([&] {
        processor->editQRGroup(group, true, [added](int code, const std::string&, const QRGroup& g) {
            added->add(std::to_string(code) + " " + std::to_string(g.groupID));
        });
    });
    ASSERT_TRUE(added->waitFor(1));
    ASSERT_EQ(added->at(0), "1 1001");

    // The editor copies what the agent picks into the phrase-image folder first.
    const std::string picked = folder() + "/picked.png";
    const std::string image = testsupport::pngBytes(8, 8);
    std::ofstream(picked, std::ios::binary) << image;
    ASSERT_EQ(addPhrase(1001, picked), "1");
    const std::vector<Json::Value> sent = gatewayBodies("addVenderQR");
    ASSERT_EQ(sent.size(), 1u);
    const std::string url = sent[0]["replyList"][0]["imagesURL"].asString();
    ASSERT_EQ(url.rfind(server->httpBase() + "/files/", 0), 0u) << url;
    EXPECT_EQ(server->file(FileUtils::fileName(url)), image);
    EXPECT_EQ(FileUtils::readFileText(cachedPath(url)), image);
    EXPECT_TRUE(reported("2: 1002:file"));
    EXPECT_EQ(fetches(FileUtils::fileName(url)), 0) << "the cached copy needs no download";

    // What is not an image is never uploaded, and the phrase is not sent without it.
    const std::string text = folder() + "/notes.png";
    std::ofstream(text) << "not a picture";
    EXPECT_EQ(addPhrase(1001, text), "-101");
    EXPECT_EQ(gatewayBodies("addVenderQR").size(), 1u);
}

// A phrase names a picture outside the phrase-image folder (a path a caller made up, or one
// reaching out of the folder): nothing is uploaded and the phrase is not sent.
TEST_F(QRImageTest, APictureOutsideThePhraseImageFolderIsNeverUploaded)
{
    const std::string image = testsupport::pngBytes(8, 8);
    const std::string outside = user.path().toStdString() + "/private.png";
    std::ofstream(outside, std::ios::binary) << image;
    ASSERT_TRUE(FileUtils::makeDirectory(folder()));
    const std::size_t files = server->httpRequests().size();
    for (const std::string& named : {outside, folder() + "/../../private.png"}) {
        EXPECT_EQ(addPhrase(1001, named), "-101") << named;
        EXPECT_TRUE(gatewayBodies("addVenderQR").empty()) << named;
    }
    const std::vector<devserver::HttpExchange> sent = server->httpRequests();
    for (std::size_t i = files; i < sent.size(); ++i) {
        EXPECT_TRUE(sent[i].path.rfind("/file/", 0) != 0 && sent[i].path.rfind("/upload", 0) != 0
                    && sent[i].method != "PUT")
            << sent[i].method << " " << sent[i].path;
    }
}

TEST_F(QRImageTest, AFailedUploadAnswersNotConnectedWithoutLogin)
{
    const std::string text = user.path().toStdString() + "/notes.png";
    std::ofstream(text) << "not a picture";
    client->closeConnect();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !client->isAuthenticated(); }));
    EXPECT_EQ(addPhrase(1001, text), "-100");
}
