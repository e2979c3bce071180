// Entries whose file is not there yet, fetched from the stand-in's file service by the
// logged-in core: the progress shown, failures with Retry, and one file per address.
#include "ViewerFixture.h"

#include "agent/AgentKit.h"
#include "common/Pictures.h"
#include "common/SharedAgent.h"
#include "devserver/DevServer.h"
#include "vorq_base/FileUtils.h"
#include "vorq_media/picture/GraphicsView.h"

#include <QTest>

namespace {

using media::MediaFile;

// Logged in as Agent01; each test runs in a process of its own.
class ViewerDownloadTest : public ViewerFixture
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(testsupport::startLoggedInAgent(server, root.path().toStdString(), agent), "");
        FileUtils::appCachePath(root.path());
    }
    void TearDown() override
    {
        ViewerFixture::TearDown();
        agent.reset();
    }

    // A picture of the size at the path, its answer held after half its bytes when a key
    // is given.
    void servePicture(const std::string& path, int width, int height, const std::string& holdKey = std::string())
    {
        const std::string bytes = testsupport::pngBytes(width, height);
        server->route("GET", path, [bytes, holdKey](const devserver::HttpExchange&) {
            devserver::HttpAnswer answer = devserver::HttpAnswer::text(bytes, 200, "image/png");
            answer.holdKey = holdKey;
            return answer;
        });
    }
    std::size_t requestsTo(const std::string& path) const { return server->httpRequestsTo(path); }
    std::string url(const std::string& path) const { return server->httpBase() + path; }
    MediaFile remote(const std::string& path, const QString& name)
    {
        return entry(MediaFile::TypePicture, dir.filePath(name), QString::fromStdString(url(path)));
    }

    static QString progressText()
    {
        media::MediaViewer* viewer = media::MediaViewer::viewer();
        QLabel* label = viewer ? viewer->findChild<QLabel*>(QStringLiteral("ProgressLabel")) : nullptr;
        return label ? label->text() : QString();
    }
    static QSize shownPictureSize()
    {
        media::MediaViewer* viewer = media::MediaViewer::viewer();
        media::GraphicsView* view = viewer ? viewer->findChild<media::GraphicsView*>() : nullptr;
        return view && view->reader().isLoaded() ? view->reader().imageSize() : QSize();
    }

    QTemporaryDir root;
    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<agent::Agent> agent;
};

} // namespace

TEST_F(ViewerDownloadTest, ShowsTheProgressThenThePicture)
{
    servePicture("/held/kettle.png", 600, 400, "kettle");
    open({remote("/held/kettle.png", "kettle.png")}, 0);
    EXPECT_EQ(progressText(), QStringLiteral("Loading 0%"));
    // Half the bytes are there.
    ASSERT_TRUE(testsupport::pumpUntil([] { return progressText() != QStringLiteral("Loading 0%"); }, 30000));
    const QString midway = progressText();
    EXPECT_TRUE(midway.startsWith(QStringLiteral("Loading ")) && midway.endsWith('%')) << midway.toStdString();
    const int percent = midway.mid(8).chopped(1).toInt();
    EXPECT_GT(percent, 0);
    EXPECT_LT(percent, 100);
    server->release("kettle");
    ASSERT_TRUE(testsupport::pumpUntil([] { return shownPictureSize() == QSize(600, 400); }, 60000));
    EXPECT_TRUE(progressText().isEmpty()) << "the progress view is gone";
    EXPECT_EQ(requestsTo("/held/kettle.png"), 1u);
}

TEST_F(ViewerDownloadTest, FailedDownloadsOfferRetry)
{
    const std::vector<std::string> failures = {"missing", "dropped"};
    for (const std::string& failure : failures) {
        const std::string path = "/pictures/" + failure + ".png";
        if (failure == "dropped")
            servePicture(path, 300, 200, failure);
        open({remote(path, QString::fromStdString(failure) + ".png")}, 0);
        if (failure == "dropped") {
            ASSERT_TRUE(testsupport::pumpUntil([this, &failure] { return server->heldAnswers(failure) == 1; }, 30000));
            server->dropHeld(failure);
        }
        ASSERT_TRUE(testsupport::pumpUntil([] { return !errorText().isEmpty(); }, 60000)) << failure;
        EXPECT_EQ(errorText(), QStringLiteral("File Download Failed")) << failure;
        EXPECT_TRUE(shown("confirmBtn") && shown("cancleBtn")) << failure;
        // The transfer may have tried a dropped one again by itself.
        const std::size_t asked = requestsTo(path);
        EXPECT_GE(asked, 1u) << failure;
        EXPECT_FALSE(QFile::exists(dir.filePath(QString::fromStdString(failure) + ".png"))) << "no partial file";

        // Served now: Retry fetches it again and shows it.
        servePicture(path, 300, 200);
        QTest::mouseClick(button("cancleBtn"), Qt::LeftButton);
        EXPECT_EQ(progressText(), QStringLiteral("Loading 0%")) << failure;
        ASSERT_TRUE(testsupport::pumpUntil([] { return shownPictureSize() == QSize(300, 200); }, 60000)) << failure;
        EXPECT_GT(requestsTo(path), asked) << failure;
        media::MediaViewer::closeViewer();
        ASSERT_TRUE(testsupport::pumpUntil([] { return media::MediaViewer::viewer() == nullptr; }));
    }
}

// Two addresses ending in the same file name used to share one temporary file, so the
// second showed the first one's picture without being fetched.
TEST_F(ViewerDownloadTest, EachAddressHasItsOwnFile)
{
    servePicture("/one/photo.png", 320, 240);
    servePicture("/two/photo.png", 200, 500);
    const std::vector<std::pair<std::string, QSize>> shows = {
        {"/one/photo.png", QSize(320, 240)}, {"/two/photo.png", QSize(200, 500)}, {"/one/photo.png", QSize(320, 240)}};
    QStringList paths;
    for (const auto& show : shows) {
        media::MediaViewer* viewer = media::MediaViewer::createViewer();
        viewer->showViewer(url(show.first));
        ASSERT_EQ(viewer->files().size(), 1u);
        const MediaFile& file = viewer->files()[0];
        EXPECT_EQ(file.type, MediaFile::TypePicture);
        EXPECT_EQ(file.url, QString::fromStdString(url(show.first)));
        paths.append(file.localPath);
        const QSize expected = show.second;
        ASSERT_TRUE(testsupport::pumpUntil([expected] { return shownPictureSize() == expected; }, 60000))
            << show.first;
    }
    EXPECT_NE(paths[0], paths[1]);
    EXPECT_EQ(paths[0], paths[2]);
    EXPECT_EQ(QFileInfo(paths[0]).absolutePath(), QFileInfo(FileUtils::appTempPath()).absoluteFilePath());
    EXPECT_EQ(paths[1], FileUtils::appTempPath() + "/" +
                            QString::fromStdString(FileUtils::cacheNameForUrl(url("/two/photo.png"))));
    // The third was on disk already.
    EXPECT_EQ(requestsTo("/one/photo.png"), 1u);
    EXPECT_EQ(requestsTo("/two/photo.png"), 1u);
}

// Progress belongs to the entry it was asked for; a later entry of the list starts at
// what its own download reached.
TEST_F(ViewerDownloadTest, ProgressOfAnEntryNotShownIsKeptForIt)
{
    servePicture("/held/first.png", 400, 300, "first");
    servePicture("/second.png", 100, 100);
    const std::vector<MediaFile> files = {remote("/held/first.png", "first.png"), remote("/second.png", "second.png")};
    media::MediaViewer* viewer = open(files, 0);
    ASSERT_TRUE(testsupport::pumpUntil([viewer] { return viewer->files()[0].progress > 0; }, 30000));
    const int reached = viewer->files()[0].progress;
    QTest::keyClick(viewer, Qt::Key_Right);
    ASSERT_TRUE(testsupport::pumpUntil([] { return shownPictureSize() == QSize(100, 100); }, 60000));
    // Shown again, it is asked for again; that answer comes whole.
    servePicture("/held/first.png", 400, 300);
    QTest::keyClick(viewer, Qt::Key_Left);
    EXPECT_EQ(progressText(), QStringLiteral("Loading %1%").arg(reached));
    server->release("first");
    ASSERT_TRUE(testsupport::pumpUntil([] { return shownPictureSize() == QSize(400, 300); }, 60000));
}
