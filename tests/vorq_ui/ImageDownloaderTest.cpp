#include "WorkbenchTest.h"

#include "common/Pictures.h"
#include "common/TestSupport.h"
#include "vorq_base/MainQueue.h"
#include "vorq_ui/utils/ImageDownloader.h"

#include <QDir>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace vorq;

namespace {

using PictureRequest = std::shared_ptr<ImageDownloaderObserver>;

const int kPictureWaitMs = 20000;

// What the callbacks told, in order: "<name> <width>x<height>", "off main thread" when
// one ran elsewhere. Shared with callbacks that may come after a test's wait.
struct ServedPictures
{
    std::vector<std::string> lines;
};

PictureRequest askPicture(const std::shared_ptr<ServedPictures>& served, const std::string& name, const QString& key,
            const std::string& url, int size = 40)
{
    auto request = std::make_shared<ImageDownloaderObserver>();
    request->key = key;
    request->url = QString::fromStdString(url);
    request->size = size;
    request->callback = [served, name](const PictureRequest& done) {
        served->lines.push_back(MainQueue::isMainThread()
                                    ? name + " " + std::to_string(done->pixmap.width()) + "x"
                                          + std::to_string(done->pixmap.height())
                                    : name + " off main thread");
    };
    ImageDownloader::instance()->downloadImage(request);
    return request;
}

class ImageDownloaderTest : public WorkbenchTest
{
protected:
    // A picture of that size at the path, its answer held under the key when one is given.
    static std::string servePicture(const std::string& path, int width, int height,
                                    const std::string& holdKey = std::string())
    {
        const std::string bytes = testsupport::pngBytes(width, height);
        standIn().route("GET", path, [bytes, holdKey](const devserver::HttpExchange&) {
            devserver::HttpAnswer answer = devserver::HttpAnswer::text(bytes, 200, "image/png");
            answer.holdKey = holdKey;
            return answer;
        });
        return standIn().httpBase() + path;
    }
    static int fetches(const std::string& path)
    {
        int count = 0;
        for (const devserver::HttpExchange& request : standIn().httpRequests())
            count += request.method == "GET" && request.path == path;
        return count;
    }
    static bool heldNow(const std::string& holdKey)
    {
        return testsupport::pumpUntil([&] { return standIn().heldAnswers(holdKey) == 1; }, kPictureWaitMs);
    }
    static bool servedCount(const std::shared_ptr<ServedPictures>& served, std::size_t count)
    {
        return testsupport::pumpUntil([&] { return served->lines.size() >= count; }, kPictureWaitMs);
    }
    // The cache files whose names begin with the key.
    static QStringList cacheFiles(const QString& key)
    {
        const QString folder = QString::fromStdString(ImageDownloader::instance()->cachePath());
        return QDir(folder).entryList({key + "*"}, QDir::Files, QDir::Name);
    }
    static std::string cacheBytes(const QString& name)
    {
        return testsupport::readFile(ImageDownloader::instance()->cachePath() + "/" + name.toStdString());
    }
};

TEST_F(ImageDownloaderTest, ASecondRequestWhileTheFirstTransfersIsServedFromItsFileFirst)
{
    auto served = std::make_shared<ServedPictures>();
    const std::string url = servePicture("/pics/pair.png", 80, 40, "pair");
    const PictureRequest first = askPicture(served, "first", "o1", url);
    ASSERT_TRUE(heldNow("pair"));
    const PictureRequest second = askPicture(served, "second", "o1", url);
    standIn().release("pair");
    ASSERT_TRUE(servedCount(served, 2));
    EXPECT_EQ(served->lines, (std::vector<std::string>{"second 40x20", "first 40x20"}));
    EXPECT_EQ(fetches("/pics/pair.png"), 1);

    // Asked again later: from the disk, at the new size.
    const PictureRequest third = askPicture(served, "third", "o1", url, 20);
    ASSERT_TRUE(servedCount(served, 3));
    EXPECT_EQ(served->lines.back(), "third 20x10");
    EXPECT_EQ(fetches("/pics/pair.png"), 1);
}

TEST_F(ImageDownloaderTest, EveryUrlHasAFileOfItsOwnWithTheKeyInFront)
{
    auto served = std::make_shared<ServedPictures>();
    // Same last component in two folders, and one without a last component.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {servePicture("/shop/a/1.jpg", 60, 30), "a 40x20"},
        {servePicture("/shop/b/1.jpg", 30, 60), "b 20x40"},
        {servePicture("/shop/c/", 40, 40), "c 40x40"},
    };
    std::vector<PictureRequest> requests;
    for (const auto& [url, expected] : cases)
        requests.push_back(askPicture(served, expected.substr(0, 1), "k7", url));
    ASSERT_TRUE(servedCount(served, cases.size()));
    EXPECT_EQ(served->lines, (std::vector<std::string>{"a 40x20", "b 20x40", "c 40x40"}));

    const QStringList files = cacheFiles("k7");
    ASSERT_EQ(files.size(), 3) << files.join(", ").toStdString();
    std::multiset<std::string> stored;
    for (const QString& name : files)
        stored.insert(cacheBytes(name));
    EXPECT_EQ(stored, (std::multiset<std::string>{testsupport::pngBytes(60, 30), testsupport::pngBytes(30, 60),
                                                  testsupport::pngBytes(40, 40)}));
}

TEST_F(ImageDownloaderTest, WithdrawnRequestsAreNeverServedAndTheNextOneStarts)
{
    auto served = std::make_shared<ServedPictures>();
    const std::string running = servePicture("/pics/running.png", 40, 40, "running");
    const std::string waiting = servePicture("/pics/waiting.png", 40, 40);
    // The same key as the withdrawn transfer, still running when this one is asked.
    const std::string next = servePicture("/pics/next.png", 40, 40);
    const PictureRequest transferring = askPicture(served, "running", "o5", running);
    ASSERT_TRUE(heldNow("running"));
    const PictureRequest queued = askPicture(served, "waiting", "o5", waiting);
    const PictureRequest after = askPicture(served, "next", "o5", next);
    ImageDownloader::instance()->removeObserver(queued);
    ImageDownloader::instance()->removeObserver(transferring);
    standIn().release("running");
    ASSERT_TRUE(servedCount(served, 1));
    EXPECT_EQ(served->lines, (std::vector<std::string>{"next 40x40"}));
    EXPECT_EQ(fetches("/pics/waiting.png"), 0);
    EXPECT_EQ(fetches("/pics/next.png"), 1);
}

TEST_F(ImageDownloaderTest, PicturesThatCannotBeHadGiveNoCallbackAndHoldNothingUp)
{
    auto served = std::make_shared<ServedPictures>();
    standIn().putFile("not-a-picture.png", "<html>no picture here</html>");
    standIn().route("GET", "/pics/cut.png", [](const devserver::HttpExchange&) {
        devserver::HttpAnswer answer = devserver::HttpAnswer::text(testsupport::pngBytes(200, 200), 200, "image/png");
        answer.holdKey = "cut";
        return answer;
    });
    const std::vector<std::pair<std::string, std::string>> failing = {
        {"missing", standIn().fileUrl("missing.png")},
        {"cut", standIn().httpBase() + "/pics/cut.png"},
        {"broken", standIn().fileUrl("not-a-picture.png")},
    };
    std::vector<PictureRequest> requests;
    for (const auto& [name, url] : failing)
        requests.push_back(askPicture(served, name, QString::fromStdString("bad-" + name), url));
    const PictureRequest good = askPicture(served, "good", "fine", servePicture("/pics/good.png", 40, 40));
    ASSERT_TRUE(testsupport::pumpUntil([] { return standIn().heldAnswers("cut") == 1; }, kPictureWaitMs));
    standIn().dropHeld("cut");
    ASSERT_TRUE(servedCount(served, 1));
    EXPECT_EQ(served->lines, (std::vector<std::string>{"good 40x40"}));
    EXPECT_EQ(cacheFiles("bad-"), QStringList()) << "nothing is kept of a failed picture";

    // A picture that was not one is fetched again when asked again.
    standIn().putFile("not-a-picture.png", testsupport::pngBytes(10, 10));
    const PictureRequest again = askPicture(served, "broken", "bad-broken", standIn().fileUrl("not-a-picture.png"));
    ASSERT_TRUE(servedCount(served, 2));
    EXPECT_EQ(served->lines.back(), "broken 40x40");
}

// The workbench of this case is started in the case, so that it can ask before the login.
class ImageDownloaderBeforeLoginTest : public WorkbenchTest
{
protected:
    void SetUp() override {}

    struct Early
    {
        bool asked = false;
        std::string cachePath = "unset";
        std::shared_ptr<ServedPictures> served = std::make_shared<ServedPictures>();
        PictureRequest request;
    };
    static Early& early()
    {
        static Early state;
        return state;
    }
};

TEST_F(ImageDownloaderBeforeLoginTest, RequestsBeforeTheLoginAreDropped)
{
    testsupport::UiWorkbench& workbench = startWorkbench([](testsupport::UiWorkbench& made) {
        made.server.putFile("early.png", testsupport::pngBytes(40, 40));
        early().asked = true;
        early().cachePath = ImageDownloader::instance()->cachePath();
        early().request = askPicture(early().served, "early", "e", made.server.fileUrl("early.png"));
        return std::string();
    });
    ASSERT_TRUE(workbench.error.empty()) << workbench.error;
    if (!early().asked)
        GTEST_SKIP() << "another case started this process's workbench; run this one alone";
    EXPECT_EQ(early().cachePath, "");

    auto served = early().served;
    devserver::DevServer& server = workbench.server;
    server.putFile("late.png", testsupport::pngBytes(40, 40));
    const PictureRequest late = askPicture(served, "late", "e", server.fileUrl("late.png"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !served->lines.empty(); }, kPictureWaitMs));
    EXPECT_EQ(served->lines, (std::vector<std::string>{"late 40x40"}));
    int earlyFetches = 0;
    for (const devserver::HttpExchange& request : server.httpRequests())
        earlyFetches += request.path.find("early.png") != std::string::npos;
    EXPECT_EQ(earlyFetches, 0);
}

} // namespace
