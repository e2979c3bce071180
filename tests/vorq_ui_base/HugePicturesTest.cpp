#include "UiTestSupport.h"
#include "vorq_ui/OutsidePictures.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/UiTimings.h"
#include "vorq_ui_base/UiUtils.h"

#include "common/Pictures.h"
#include "common/TestSupport.h"
#include "vorq_base/ImageUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/MainQueue.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <vector>

using vorq::AvatarImageCache;
using vorq::AvatarImageObserver;
using vorq::CustomPainter;

namespace {

// Made once for the program: the hostile picture takes a second or two to compress.
struct HugeFiles
{
    QTemporaryDir dir;
    QString hostile = dir.filePath("zeros-30000x20000.png");
    QString large = dir.filePath("zeros-7000x7000.png");
    bool written = testsupport::writeZeroPng(hostile, 30000, 20000) && testsupport::writeZeroPng(large, 7000, 7000);
};

const HugeFiles& hugeFiles()
{
    static const HugeFiles files;
    return files;
}

// What a read on the cache's queue has done, shared with the reader.
struct QueueRead
{
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
};

class HugePicturesTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(MainQueue::startQueue());
        ASSERT_TRUE(hugeFiles().written);
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        AvatarImageCache::shareCache()->setReader(nullptr);
        vorq::UiTimings::set(vorq::UiTimings());
        UiTest::TearDown();
    }

    // A small icon of its own name, so that each paint reads its file.
    QString icon(const QString& name)
    {
        QImage image(24, 24, QImage::Format_RGB32);
        image.fill(QColor(30, 160, 60));
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    std::unique_ptr<AvatarImageObserver> observer(const QString& path)
    {
        auto observer = std::make_unique<AvatarImageObserver>();
        observer->setParam("customer", path, false, false, 40, 40);
        observer->callback = [](const QString&) {};
        return observer;
    }
    // Milliseconds for a list cell that paints an icon from its file.
    static qint64 paintCell(const QString& iconPath)
    {
        QImage target(300, 60, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&target);
        QElapsedTimer timer;
        timer.start();
        CustomPainter cell(&painter, target.rect());
        QRect rect(8, 8, 24, 24);
        cell.drawImage(iconPath, rect);
        return timer.elapsed();
    }

    QTemporaryDir m_dir;
};

} // namespace

// The bound is far above a cell's normal time (well under a millisecond): it is about a
// paint waiting for another thread's decode, not about the machine.
TEST_F(HugePicturesTest, AnAvatarDecodedOnTheCachesQueueNeverHoldsUpACellsPaint)
{
    struct Case
    {
        const char* name;
        QString path;
        bool decoded; // else refused from its header
    };
    const Case cases[] = {{"a 30000x20000 picture of zeros", hugeFiles().hostile, false},
                          {"a 7000x7000 picture, under the cap", hugeFiles().large, true}};
    int n = 0;
    for (const Case& c : cases) {
        LogCapture log;
        auto read = std::make_shared<QueueRead>();
        AvatarImageCache::shareCache()->setReader([read](const QString& path, int edge) {
            read->started = true;
            const QImage image = ::ImageUtils::readImage(path, edge);
            read->finished = true;
            return image;
        });
        const auto avatar = observer(c.path);
        AvatarImageCache::shareCache()->roundPixmap(avatar.get());
        ASSERT_TRUE(testsupport::pumpUntil([&] { return read->started.load(); })) << c.name;
        EXPECT_LT(paintCell(icon(QString("icon%1.png").arg(n++))), 100) << c.name;
        if (c.decoded) {
            EXPECT_FALSE(read->finished) << c.name << ": the paint did not overlap the decode";
        }
        ASSERT_TRUE(testsupport::pumpUntil([&] { return read->finished.load(); }, 60000)) << c.name;
        EXPECT_EQ(testsupport::countOf(log.text(), "above the cap"), c.decoded ? 0 : 1) << c.name << log.text();
    }
}

TEST_F(HugePicturesTest, CopyingAHugePictureRefusesItWithALogLine)
{
    LogCapture log;
    QApplication::clipboard()->setText("before");
    vorq::UiUtils::copyImage(hugeFiles().hostile);
    ASSERT_TRUE(testsupport::pumpUntil([] { return AvatarImageCache::shareCache()->picturesBeingRead() == 0; }, 60000));
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    EXPECT_EQ(testsupport::countOf(log.text(), "above the cap"), 1) << log.text();
    EXPECT_EQ(testsupport::countOf(log.text(), "copy image"), 1) << log.text();
}

TEST_F(HugePicturesTest, ABrokenAvatarIsReadOnceAMinuteHoweverOftenItIsPainted)
{
    auto reads = std::make_shared<std::atomic<int>>(0);
    AvatarImageCache::shareCache()->setReader([reads](const QString&, int) {
        ++*reads;
        return QImage();
    });
    QFile broken(m_dir.filePath("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    const auto avatar = observer(broken.fileName());
    for (int i = 0; i < 50; ++i) {
        AvatarImageCache::shareCache()->roundPixmap(avatar.get());
        testsupport::pumpFor(2);
    }
    EXPECT_EQ(reads->load(), 1);

    // Once the wait is over the next paint tries again, once.
    vorq::UiTimings timings;
    timings.failedReadRetry = 30;
    vorq::UiTimings::set(timings);
    testsupport::pumpFor(40);
    AvatarImageCache::shareCache()->roundPixmap(avatar.get());
    AvatarImageCache::shareCache()->roundPixmap(avatar.get());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return reads->load() == 2; }));
    testsupport::pumpFor(10);
    EXPECT_EQ(reads->load(), 2);
}

TEST_F(HugePicturesTest, ABrokenIconOfACellIsReadAndLoggedOnceHoweverOftenItIsPainted)
{
    LogCapture log;
    outsidepictures::Reads reads;
    QFile broken(m_dir.filePath("broken-icon.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 50; ++i)
            paintCell(broken.fileName());
        ASSERT_TRUE(outsidepictures::allPicturesIn());
    }
    EXPECT_EQ(reads.of(broken.fileName()), 1);
    EXPECT_EQ(testsupport::countOf(log.text(), "picture unreadable"), 1) << log.text();
}

// A cell's head with a server's app icon of 7000x7000, as the session and contact lists draw
// it: the icon is read by the shared reader while the main thread keeps turning, and the
// list's widget is painted again with it once in.
TEST_F(HugePicturesTest, ACellsAppIconOfAnySizeIsReadOffTheMainThreadAndPaintedOnceIn)
{
    class Cells : public QWidget
    {
    public:
        QString iconPath;
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.fillRect(rect(), Qt::white);
            CustomPainter cell(&painter, rect());
            QRect head(0, 0, 40, 40);
            QPixmap face(40, 40);
            face.fill(Qt::white);
            cell.drawHeadImage(head, face, iconPath);
            ++paints;
        }
    };
    outsidepictures::Reads reads;
    reads.hold();
    Cells cells;
    cells.iconPath = hugeFiles().large;
    cells.resize(60, 60);
    cells.show();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return cells.paints > 0; }));
    const QPoint inIcon(20, 40 - vorq::DpiTool::scaleDefault(14) / 2);
    EXPECT_EQ(cells.grab().toImage().pixelColor(inIcon), QColor(Qt::white));
    const int paintsHeld = cells.paints;
    ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, 0, 1));
    EXPECT_EQ(reads.onMainThread(), 0);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return cells.paints > paintsHeld; }));
    EXPECT_EQ(cells.grab().toImage().pixelColor(inIcon), QColor(Qt::black));
    EXPECT_EQ(reads.of(hugeFiles().large), 1);
}
