// New-feature notices against the stand-in on 127.0.0.1, over a waiter.db and a user
// folder of the test's: the merge of a pull, the list held back by a picture still
// coming, the count, states, the picture cache and its weekly sweep.
#include "FileStorage.h"
#include "vorq_base/Types.h"
#include "NetworkTestSupport.h"

#include "common/Downloads.h"
#include "common/FileTimes.h"
#include "common/TestSupport.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_network/HttpClient.h"
#include "vorq_waiter/inner/NewFeaturesProcessor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

using waiter::NewFeaturesModel;
using waiter::NewFeaturesProcessor;
using waitertest::envelope;
using waitertest::json;
using waitertest::scriptOf;
using waitertest::Texts;
using waitertest::WaiterNetworkTest;

namespace {


Json::Value listOf(const Json::Value& notice)
{
    Json::Value list(Json::arrayValue);
    list.append(notice);
    return list;
}

bool writeText(const std::string& path, const char* text)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly) && file.write(text) == qint64(strlen(text));
}

class NewFeaturesTest : public WaiterNetworkTest
{
protected:
    void SetUp() override
    {
        WaiterNetworkTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        user = folder.path().toStdString() + "/agent";
        ASSERT_TRUE(FileUtils::makeDirectory(user));
        ASSERT_TRUE(storage->openIn(folder.path().toStdString()));
        HttpClient::curlGlobalInit();
        cloud = std::make_shared<CloudStorageService>(false);
        processor = std::make_shared<NewFeaturesProcessor>(queue, cloud, network, storage, nullptr);
        auto p = processor;
        const std::string dir = user;
        auto lists = features;
        auto counts = reddot;
        onQueue([p, dir, lists, counts] {
            p->prepareCache(dir, TimeCorrector::currentTimestamp());
            p->addNewFeaturesObserver([lists](const std::vector<NewFeaturesModel>& rows) {
                std::string text = std::to_string(rows.size()) + ":";
                for (const NewFeaturesModel& row : rows)
                    text += " " + std::to_string(row.nfID) + (row.localPath.empty() ? "" : "+picture");
                lists->add(text);
            });
            p->addNewFeaturesReddotObserver([counts](int count) { counts->add(std::to_string(count)); });
        });
    }
    void TearDown() override
    {
        cloud->cancelAllReqest();
        processor.reset();
        WaiterNetworkTest::TearDown();
        storage->closeDatabase();
    }

    void onQueue(std::function<void()> work) { queue->sync(std::move(work)); }
    std::string picture(const std::string& name, const std::string& hold = std::string()) const
    {
        return server->httpBase() + "/file/download?name=" + name + (hold.empty() ? "" : "&hold=" + hold);
    }
    // A notice as the pull lists it; valid for a day unless its end is given.
    static Json::Value notice(int id, const std::string& imageUrl, u64 end = 0)
    {
        const u64 now = TimeCorrector::currentTimestamp();
        Json::Value n(Json::objectValue);
        n["id"] = id;
        n["mainTitle"] = "feature " + std::to_string(id);
        n["subTitle"] = "what it does";
        n["jumpUrl"] = "https://standin/nf";
        n["imageUrl"] = imageUrl;
        n["showStartTime"] = Json::UInt64(now - 1000 + u64(id));
        n["showEndTime"] = Json::UInt64(end ? end : now + kDayMs);
        return n;
    }
    void pull(const Json::Value& notices, int status = 200)
    {
        Json::Value body(Json::objectValue);
        body["data"] = notices;
        scriptGateway(scriptOf("getResourcesConfigData", envelope("body", body), status));
        auto p = processor;
        onQueue([p] { p->pullNewFeatures("10001"); });
        ASSERT_TRUE(server->waitUntil([&] { return server->gatewayCalls("getResourcesConfigData") > pulls; }));
        ++pulls;
        settle();
    }
    int dlState(u64 nfID)
    {
        int state = -1;
        auto s = storage;
        onQueue([s, nfID, &state] {
            if (auto row = s->newFeature(nfID))
                state = row->dlState;
        });
        return state;
    }
    std::string cachePath(const std::string& url)
    {
        std::string path;
        auto p = processor;
        onQueue([p, url, &path] { path = p->imageCachePath(url); });
        return path;
    }

    QTemporaryDir folder;
    std::string user;
    std::shared_ptr<waitertest::FileStorage> storage = std::make_shared<waitertest::FileStorage>();
    std::shared_ptr<CloudStorageService> cloud;
    std::shared_ptr<NewFeaturesProcessor> processor;
    std::shared_ptr<Texts> features = std::make_shared<Texts>();
    std::shared_ptr<Texts> reddot = std::make_shared<Texts>();
    int pulls = 0;
};

} // namespace

TEST_F(NewFeaturesTest, ObserversHearAtOnceTheCountAtOnceTheListOnceThePictureIsHere)
{
    ASSERT_TRUE(features->waitFor(1) && reddot->waitFor(1));
    EXPECT_EQ(features->at(0), "0:");
    EXPECT_EQ(reddot->at(0), "0");

    server->putFile("nf1.png", "picture one");
    pull(listOf(notice(1, picture("nf1.png", "nf1"))));
    ASSERT_TRUE(reddot->waitFor(2));
    EXPECT_EQ(reddot->at(1), "1");
    settle();
    EXPECT_EQ(features->size(), 1u) << "the list waits for the picture";
    EXPECT_EQ(dlState(1), 0);

    server->release("nf1");
    ASSERT_TRUE(features->waitFor(2));
    EXPECT_EQ(features->at(1), "1: 1+picture");
    EXPECT_EQ(dlState(1), 1);
    EXPECT_EQ(testsupport::readFile(cachePath(picture("nf1.png", "nf1"))), "picture one");
}

TEST_F(NewFeaturesTest, ThePictureIsFetchedUnderItsNoticesKeyAndAFailureDoesNotHoldTheList)
{
    server->putFile("nf2.png", "two");
    pull(listOf(notice(2, picture("nf2.png", "nf2"))));
    ASSERT_TRUE(reddot->waitFor(2));
    // The download goes by the notice's key: cancelling that key ends it.
    cloud->cancelReqestWithID("new_features_2");
    ASSERT_TRUE(features->waitFor(2));
    EXPECT_EQ(features->at(1), "1: 2");
    EXPECT_EQ(dlState(2), 2);
    server->release("nf2");
}

TEST_F(NewFeaturesTest, AnEndlessPictureStopsPastItsLimitLeavesNoFileAndIsMarkedFailed)
{
    testsupport::capDownloads(*cloud, 64u << 10);
    const std::string url = server->httpBase() + "/endless/nf6.png";
    pull(listOf(notice(6, url)));
    // The body has no end: only the limit ends the download, and the list waits no more.
    ASSERT_TRUE(features->waitFor(2, 20000));
    EXPECT_EQ(features->at(1), "1: 6");
    EXPECT_EQ(dlState(6), 2);
    EXPECT_FALSE(FileUtils::fileExists(cachePath(url)));
    const QDir cache(QString::fromStdString(user + "/waiter/NewFeatures"));
    EXPECT_TRUE(cache.entryList(QDir::Files | QDir::Hidden).isEmpty()) << cache.entryList().join(",").toStdString();
}

TEST_F(NewFeaturesTest, PicturesComeOverHttpsOnlyAndOneThatCannotComeIsMarkedFailed)
{
    // Plain http from another machine, and no picture at all.
    Json::Value notices(Json::arrayValue);
    notices.append(notice(3, "http://pictures.example/nf3.png"));
    notices.append(notice(4, ""));
    pull(notices);
    ASSERT_TRUE(features->waitFor(2));
    EXPECT_EQ(features->all().back(), "2: 4 3");
    EXPECT_EQ(dlState(3), 2);
    EXPECT_EQ(dlState(4), 0);
    EXPECT_TRUE(server->httpRequests().size() == std::size_t(pulls));
}

TEST_F(NewFeaturesTest, AMergeKeepsWhatAStoredNoticeHasAndFetchesAMissingPictureAgain)
{
    server->putFile("nf5.png", "five");
    const std::string url = picture("nf5.png");
    pull(listOf(notice(5, url)));
    ASSERT_TRUE(features->waitFor(2));
    EXPECT_EQ(features->at(1), "1: 5+picture");

    // A failed pull changes nothing.
    pull(Json::Value(Json::arrayValue), 503);
    EXPECT_EQ(dlState(5), 1);

    // The picture has gone: the next merge fetches it again.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(cachePath(url))));
    Json::Value again = notice(5, url);
    again["mainTitle"] = "renamed";
    pull(listOf(again));
    ASSERT_TRUE(features->waitFor(3));
    EXPECT_EQ(features->at(2), "1: 5+picture");
    EXPECT_TRUE(FileUtils::fileExists(cachePath(url)));
    std::string title;
    auto s = storage;
    onQueue([s, &title] { title = s->newFeature(5)->title; });
    EXPECT_EQ(title, "feature 5");

    // A pull that lists nothing empties the table and tells nobody.
    const std::size_t lists = features->size();
    const std::size_t counts = reddot->size();
    pull(Json::Value(Json::arrayValue));
    // The answer comes over HTTP and may follow the round trip that pull() settles.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return dlState(5) == -1; })) << "the row stayed";
    EXPECT_EQ(features->size(), lists);
    EXPECT_EQ(reddot->size(), counts);
}

TEST_F(NewFeaturesTest, ExpiredNoticesCountForNothingAndStatesOnlyRise)
{
    const u64 now = TimeCorrector::currentTimestamp();
    Json::Value notices(Json::arrayValue);
    notices.append(notice(6, ""));
    notices.append(notice(7, "", now - 1));
    pull(notices);
    ASSERT_TRUE(reddot->waitFor(2) && features->waitFor(2));
    EXPECT_EQ(reddot->at(1), "1");
    EXPECT_EQ(features->at(1), "1: 6");

    auto p = processor;
    onQueue([p] { p->changeNewFeaturesState(1); });
    ASSERT_TRUE(reddot->waitFor(3));
    EXPECT_EQ(reddot->at(2), "1");
    onQueue([p] { p->changeNewFeaturesState(2); });
    ASSERT_TRUE(reddot->waitFor(4));
    EXPECT_EQ(reddot->at(3), "0");
    onQueue([p] { p->changeNewFeaturesState(1); });
    ASSERT_TRUE(reddot->waitFor(5));
    EXPECT_EQ(reddot->at(4), "0");
    // A list asked for now holds nothing shown.
    auto lists = features;
    onQueue([p, lists] {
        p->addNewFeaturesObserver(
            [lists](const std::vector<NewFeaturesModel>& rows) { lists->add(std::to_string(rows.size())); });
    });
    ASSERT_TRUE(features->waitFor(3));
    EXPECT_EQ(features->at(2), "0");
}

TEST_F(NewFeaturesTest, TheCacheIsSweptWeeklyKeyedByTheWholeUrlAndGoneWhenItCannotBeMade)
{
    const std::string first = cachePath("https://standin/a/same.png");
    const std::string second = cachePath("https://standin/b/same.png");
    EXPECT_NE(first, second);
    EXPECT_EQ(first.rfind(user + "/waiter/NewFeatures/", 0), 0u) << first;
    ASSERT_TRUE(writeText(first, "old"));

    // Days counted from the picture's own time, which the file system keeps by the machine's
    // clock: eight days after it the picture is older than a week, six days after it not.
    const u64 made = createdAt(first);
    auto p = processor;
    const std::string dir = user;
    onQueue([p, dir, made] { p->prepareCache(dir, made + 6 * kDayMs); });
    EXPECT_TRUE(FileUtils::fileExists(first));
    onQueue([p, dir, made] { p->prepareCache(dir, made + 8 * kDayMs); });
    EXPECT_FALSE(FileUtils::fileExists(first));

    // A user folder under a file: no cache, so nothing is written for that user.
    const std::string blocked = folder.path().toStdString() + "/blocked";
    ASSERT_TRUE(writeText(blocked, "a file"));
    onQueue([p, blocked] { p->prepareCache(blocked, TimeCorrector::currentTimestamp()); });
    EXPECT_EQ(cachePath("https://standin/a/same.png"), "");
}
