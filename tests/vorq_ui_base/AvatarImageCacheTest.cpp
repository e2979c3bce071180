#include "UiTestSupport.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/UiTimings.h"

#include "common/TestSupport.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/MainQueue.h"

#include <QFile>
#include <QTemporaryDir>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

using vorq::AvatarImageCache;
using vorq::AvatarImageObserver;

namespace {

const QColor kRead(30, 160, 60);

// The reads the cache asks for, answered with a plain picture; a held read waits for the
// test. Shared with the reader, which runs on the cache's queue.
struct AvatarReads
{
    std::mutex mutex;
    std::condition_variable released;
    std::map<QString, int> counts;
    std::set<QString> failing;
    bool held = false;
    int lastEdge = 0;

    int count(const QString& path)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return counts[path];
    }
    void hold(bool on)
    {
        std::lock_guard<std::mutex> lock(mutex);
        held = on;
        released.notify_all();
    }
};

// What an observer's callback was told; outlives the observer.
struct Told
{
    QStringList paths;
};

// A point inside the round picture where the built-in pictures show their background.
QColor centre(const QPixmap& pixmap)
{
    return pixmap.toImage().pixelColor(pixmap.width() / 8 + 2, pixmap.height() / 2);
}

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6
           && std::abs(a.blue() - b.blue()) <= 6;
}

class AvatarCacheTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(MainQueue::startQueue());
        auto reads = m_reads;
        cache()->setReader([reads](const QString& path, int edge) {
            std::unique_lock<std::mutex> lock(reads->mutex);
            ++reads->counts[path];
            reads->lastEdge = edge;
            reads->released.wait(lock, [reads] { return !reads->held; });
            if (reads->failing.count(path))
                return QImage();
            QImage image(edge, edge, QImage::Format_RGB32);
            image.fill(kRead);
            return image;
        });
    }
    void TearDown() override
    {
        m_reads->hold(false);
        // AvatarReads still on their way land before the next test.
        testsupport::pumpFor(30);
        cache()->setReader(nullptr);
        cache()->venderAvatar("", "");
        UiTest::TearDown();
    }
    static std::shared_ptr<AvatarImageCache> cache() { return AvatarImageCache::shareCache(); }

    // A fresh file (the cache only reads files that exist).
    QString file(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        return path;
    }
    std::unique_ptr<AvatarImageObserver> observer(const QString& path, std::shared_ptr<Told> told,
                                                  const QString& appId = "customer")
    {
        auto observer = std::make_unique<AvatarImageObserver>();
        observer->setParam(appId, path, false, false, 40, 40);
        if (told)
            observer->callback = [told](const QString& p) { told->paths.append(p); };
        return observer;
    }
    // Whether the picture of the path is in memory: an observer without a callback sees it.
    bool cached(const QString& path)
    {
        const auto probe = observer(path, nullptr);
        return near(centre(cache()->roundPixmap(probe.get())), kRead);
    }

    QTemporaryDir m_dir;
    std::shared_ptr<AvatarReads> m_reads = std::make_shared<AvatarReads>();
};

TEST_F(AvatarCacheTest, OneReadServesEveryObserverOfAPath)
{
    testsupport::useDpiAndSkin(144, "geekblue");
    const QString path = file("a.jpg");
    auto toldA = std::make_shared<Told>();
    auto toldB = std::make_shared<Told>();
    const auto a = observer(path, toldA);
    const auto b = observer(path, toldB);
    m_reads->hold(true);
    const QPixmap first = cache()->roundPixmap(a.get());
    cache()->roundPixmap(b.get());
    cache()->roundPixmap(a.get());
    EXPECT_EQ(first.size(), QSize(40, 40));
    EXPECT_FALSE(near(centre(first), kRead)); // the default while the file is read
    m_reads->hold(false);

    ASSERT_TRUE(testsupport::pumpUntil([&] { return toldA->paths.size() == 1 && toldB->paths.size() == 1; }));
    EXPECT_EQ(toldA->paths, QStringList{path});
    EXPECT_EQ(m_reads->count(path), 1);
    EXPECT_EQ(m_reads->lastEdge, 150); // 100 at 144 DPI
    EXPECT_TRUE(near(centre(cache()->roundPixmap(a.get())), kRead));
    // Served from memory, nobody is told again.
    testsupport::pumpFor(20);
    EXPECT_EQ(toldA->paths.size(), 1);
    EXPECT_EQ(m_reads->count(path), 1);
}

TEST_F(AvatarCacheTest, FiftyPicturesAreKeptTheLeastRecentlyUsedGoesFirst)
{
    QStringList paths;
    for (int i = 0; i <= 50; ++i)
        paths << file(QString("p%1.jpg").arg(i));
    for (int i = 0; i < 50; ++i)
        cached(paths[i]);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return cached(paths[49]) && cached(paths[0]); }));
    // p0 was used again: p1 is the least recently used when p50 comes in.
    cached(paths[50]);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return cached(paths[50]); }));
    EXPECT_TRUE(cached(paths[0]));
    EXPECT_FALSE(cached(paths[1]));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return m_reads->count(paths[1]) == 2; }));
    for (int i : {0, 2, 49, 50})
        EXPECT_EQ(m_reads->count(paths[i]), 1) << i;
}

TEST_F(AvatarCacheTest, TheBlacklistedPictureIsShownWithoutARead)
{
    const QString path = file("black.jpg");
    cached(path);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return cached(path); }));
    auto told = std::make_shared<Told>();
    for (bool gray : {false, true}) {
        const auto o = observer(path, told);
        o->black = true;
        o->gray = gray;
        // Not the picture of the file, and not turned grey.
        EXPECT_TRUE(near(centre(cache()->roundPixmap(o.get())), QColor("#4E5969"))) << gray;
    }
    const auto unread = observer(file("never.jpg"), told);
    unread->black = true;
    cache()->roundPixmap(unread.get());
    testsupport::pumpFor(20);
    EXPECT_EQ(m_reads->count(unread->avatarPath), 0);
    EXPECT_TRUE(told->paths.isEmpty());
}

TEST_F(AvatarCacheTest, AgentsWithoutAFileShowTheMerchantsAvatar)
{
    const QString merchant = file("merchant.jpg");
    EXPECT_EQ(AvatarImageCache::defaultBAvatar(), ":/png/systemHead/waiter_default.jpg");
    cache()->venderAvatar("http://unused", merchant.toStdString());
    EXPECT_EQ(AvatarImageCache::defaultBAvatar(), merchant);

    auto told = std::make_shared<Told>();
    const auto agent = observer(QString(), told, "shop01.waiter");
    cache()->roundPixmap(agent.get());
    EXPECT_EQ(agent->avatarPath, merchant);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return told->paths.size() == 1; }));
    EXPECT_TRUE(near(centre(cache()->roundPixmap(agent.get())), kRead));

    const auto own = observer(QString(), told, "shop01.waiter");
    own->useVenderAvatar = false;
    EXPECT_TRUE(near(centre(cache()->roundPixmap(own.get())), QColor("#3E6AE1"))); // the agent default
    EXPECT_TRUE(own->avatarPath.isEmpty());
    const auto customer = observer(QString(), told, "customer01");
    EXPECT_TRUE(near(centre(cache()->roundPixmap(customer.get())), QColor("#C9D5F2"))); // the general default
    EXPECT_TRUE(customer->avatarPath.isEmpty());
}

TEST_F(AvatarCacheTest, GreyObserversSeeTheirPictureInGrey)
{
    const QString path = file("grey.jpg");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return cached(path); }));
    const auto o = observer(path, nullptr);
    o->gray = true;
    const QColor colour = centre(cache()->roundPixmap(o.get()));
    EXPECT_EQ(colour.red(), colour.green());
    EXPECT_EQ(colour.green(), colour.blue());
    EXPECT_TRUE(near(centre(cache()->roundPixmap(observer(path, nullptr).get())), kRead));
}

TEST_F(AvatarCacheTest, AnObserverDestroyedDuringTheReadIsNeverTold)
{
    const QString path = file("gone.jpg");
    auto told = std::make_shared<Told>();
    auto toldKept = std::make_shared<Told>();
    m_reads->hold(true);
    auto gone = observer(path, told);
    const auto kept = observer(path, toldKept);
    cache()->roundPixmap(gone.get());
    cache()->roundPixmap(kept.get());
    gone.reset();
    m_reads->hold(false);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return toldKept->paths.size() == 1; }));
    testsupport::pumpFor(20);
    EXPECT_TRUE(told->paths.isEmpty());
}

TEST_F(AvatarCacheTest, AFailedReadDropsItsEntryAndWaiters)
{
    LogCapture log;
    const QString path = file("broken.jpg");
    m_reads->failing.insert(path);
    auto toldFirst = std::make_shared<Told>();
    const auto first = observer(path, toldFirst);
    cache()->roundPixmap(first.get());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::countOf(log.text(), "avatar image unreadable") == 1; }));

    // The file is fixed: a look once the retry wait is over reads it again and tells only
    // who asked since.
    {
        std::lock_guard<std::mutex> lock(m_reads->mutex);
        m_reads->failing.clear();
    }
    vorq::UiTimings timings;
    timings.failedReadRetry = 0;
    vorq::UiTimings::set(timings);
    auto toldSecond = std::make_shared<Told>();
    const auto second = observer(path, toldSecond);
    cache()->roundPixmap(second.get());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return toldSecond->paths.size() == 1; }));
    vorq::UiTimings::set(vorq::UiTimings());
    EXPECT_EQ(m_reads->count(path), 2);
    EXPECT_TRUE(toldFirst->paths.isEmpty());
}

TEST_F(AvatarCacheTest, NullAndUnregistrableObservers)
{
    EXPECT_TRUE(cache()->roundPixmap(nullptr).isNull());
    cache()->addObserver(nullptr);
    cache()->removeObserver(nullptr);
    // Without a callback an observer gets a picture but is never told.
    const auto silent = observer(file("silent.jpg"), nullptr);
    EXPECT_EQ(cache()->roundPixmap(silent.get()).size(), QSize(40, 40));
}

// The scaled pictures of the windows, read by a stand-in reader that counts the reads and
// answers a plain picture filling the box.
class ScaledPicturesTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(MainQueue::startQueue());
        // The byte budget counts what the program's other tests left.
        cache()->clearPictures();
        auto reads = m_reads;
        cache()->setPictureReader([reads](const QString& path, const QSize& box, QSize* own) {
            {
                std::lock_guard<std::mutex> lock(reads->mutex);
                ++reads->counts[path];
            }
            QImage image(box, QImage::Format_RGB32);
            image.fill(kRead);
            *own = box;
            return image;
        });
    }
    void TearDown() override
    {
        testsupport::pumpUntil([] { return cache()->picturesBeingRead() == 0; });
        cache()->setPictureReader(nullptr);
        cache()->clearPictures();
        UiTest::TearDown();
    }
    static std::shared_ptr<AvatarImageCache> cache() { return AvatarImageCache::shareCache(); }

    // The picture as memory holds it now; one not held is read again.
    static bool kept(const QString& path, int side = kSide, qreal density = 1)
    {
        return !cache()->scaledPicture(path, QSize(side, side), density, nullptr, nullptr).pixmap.isNull();
    }
    static bool keptOnceRead(const QString& path, int side = kSide, qreal density = 1)
    {
        kept(path, side, density);
        return testsupport::pumpUntil([&] { return kept(path, side, density); });
    }

    // 16 MiB a picture: the budget of 128 MiB holds eight.
    static const int kSide = 2048;
    std::shared_ptr<AvatarReads> m_reads = std::make_shared<AvatarReads>();
};

TEST_F(ScaledPicturesTest, TheBudgetDropsTheLeastRecentlyAskedFirstAndAForgottenPictureLeavesTheOrder)
{
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(keptOnceRead(QString("p%1").arg(i))) << i;
    // p0 asked again: p1 is the least recently asked when p8 comes in.
    ASSERT_TRUE(kept("p0"));
    ASSERT_TRUE(keptOnceRead("p8"));
    for (int i : {0, 2, 3, 4, 5, 6, 7, 8})
        EXPECT_TRUE(kept(QString("p%1").arg(i))) << i;
    // A file written again goes with its place in the order: p1 read back fits without
    // dropping another.
    cache()->forgetPicture("p4");
    EXPECT_TRUE(keptOnceRead("p1"));
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8})
        EXPECT_TRUE(kept(QString("p%1").arg(i))) << i;
    for (int i : {0, 2, 3, 5, 6, 7, 8})
        EXPECT_EQ(m_reads->count(QString("p%1").arg(i)), 1) << i;
    EXPECT_EQ(m_reads->count("p1"), 2);
    EXPECT_EQ(m_reads->count("p4"), 1);
}

TEST_F(ScaledPicturesTest, EachSizeAndDensityIsReadOnceAndKeptApart)
{
    const struct
    {
        int side;
        qreal density;
    } asked[] = {{40, 1}, {40, 1.25}, {40, 1.5}, {40, 2}, {50, 1}, {80, 1}};
    for (const auto& one : asked)
        ASSERT_TRUE(keptOnceRead("cell", one.side, one.density)) << one.side << "@" << one.density;
    for (const auto& one : asked) {
        const QPixmap pixmap = cache()->scaledPicture("cell", QSize(one.side, one.side), one.density, nullptr,
                                                      nullptr).pixmap;
        EXPECT_EQ(pixmap.size(), QSize(one.side, one.side) * one.density) << one.side << "@" << one.density;
        EXPECT_EQ(pixmap.devicePixelRatio(), one.density);
    }
    EXPECT_EQ(m_reads->count("cell"), int(std::size(asked)));
}

} // namespace

// Past the sizes a default picture keeps, its list starts again: every size asked for is
// still rounded as asked, the first ones again too.
TEST_F(AvatarCacheTest, ADefaultPictureRoundsInMoreSizesThanItKeeps)
{
    for (int pass = 0; pass < 2; ++pass) {
        for (int edge = 20; edge < 47; ++edge) {
            auto o = std::make_unique<AvatarImageObserver>();
            o->setParam("customer01", QString(), false, false, edge, edge);
            const QPixmap rounded = cache()->roundPixmap(o.get());
            EXPECT_EQ(rounded.size(), QSize(edge, edge)) << edge;
            EXPECT_TRUE(near(centre(rounded), QColor("#C9D5F2"))) << edge;
        }
    }
}
