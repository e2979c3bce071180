#include "AvatarImageCache.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/QtText.h"

#include "DpiTool.h"
#include "UiUtils.h"
#include "inner/FailedReads.h"
#include "inner/RoundPixmap.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/ImageUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"

#include <QFileInfo>
#include <QHash>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>

#include <algorithm>
#include <list>
#include <vector>

using vorq::qttext::utf8;

namespace vorq {

namespace {

const int kMaxImages = 50;
const int kReadEdge = 100;
const size_t kMaxRoundedSizes = 8;
const u64 kSlowRoundMs = 100;
const u64 kSlowReadMs = 1000;
const u64 kExistsCheckMs = 1000;
const char* const kBlackPicture = ":png/systemHead/black_default.png";
const char* const kAgentPicture = ":/png/systemHead/waiter_default.jpg";
const char* const kGeneralPicture = ":/png/systemHead/1.jpg";

// The shared cache while it lives; observers destroyed at exit find it gone.
AvatarImageCache* g_sharedCache = nullptr;

void endSharedReads()
{
    if (g_sharedCache)
        g_sharedCache->endReads();
}

struct SharedHolder
{
    std::shared_ptr<AvatarImageCache> cache = std::make_shared<AvatarImageCache>();
    SharedHolder()
    {
        g_sharedCache = cache.get();
        if (QCoreApplication::instance())
            qAddPostRoutine(&endSharedReads);
    }
    ~SharedHolder() { g_sharedCache = nullptr; }
};

// The scaled pictures kept, by decoded bytes: a few screens of cells and previews.
const qint64 kPictureBudgetBytes = 128LL << 20;
// A box larger than any screen asks for more than can be shown.
const int kMaxPictureEdge = 4096;
// A picture file this large is no thumbnail, whatever its header says.
const qint64 kMaxPictureFileBytes = 64LL << 20;

AvatarImageCache::Reader defaultReader()
{
    return [](const QString& path, int edge) { return ::ImageUtils::readImage(path, edge); };
}

AvatarImageCache::PictureReader defaultPictureReader()
{
    return [](const QString& path, const QSize& box, QSize* sourceSize) {
        return AvatarImageCache::readPicture(path, box, sourceSize);
    };
}

// Made at each cell's first paint: appended, not formatted.
QString pictureKey(const QString& path, const QSize& box, qreal density)
{
    return path + QLatin1Char('|') + QString::number(box.width()) + QLatin1Char('x') + QString::number(box.height())
           + QLatin1Char('@') + QString::number(qRound(density * 100));
}

} // namespace

// A rounded picture kept for the size and look it was made for: a list repaints the
// same avatars over and over.
struct RoundedMemo
{
    int width = 0;
    int height = 0;
    bool gray = false;
    QPixmap pixmap;

    bool fits(int w, int h, bool g) const { return !pixmap.isNull() && width == w && height == h && gray == g; }
};

struct AvatarImageData
{
    QString path;
    QImage image; // null until the file has been read
    RoundedMemo rounded;
    u64 existsCheckedAt = 0; // tick count of the last look at the file
};

struct AvatarImageCache::Private
{
    struct PictureWaiter
    {
        QString key;
        QPointer<const QObject> owner;
        std::function<void(const ScaledPicture&)> ready;
    };

    struct Mask
    {
        int width;
        int height;
        std::unique_ptr<QPixmap> pixmap;
    };

    std::shared_ptr<SerialQueue> queue = std::make_shared<SerialQueue>("AvatarImageCache");
    std::vector<Mask> masks;
    std::list<std::shared_ptr<AvatarImageData>> images; // least recently used first
    std::vector<AvatarImageObserver*> observers;
    // Observers of a finished read still to be told; one destroyed meanwhile leaves it.
    std::vector<AvatarImageObserver*> notifying;
    QString venderAvatarPath;
    Reader reader = defaultReader();
    inner::FailedReads failedReads;
    // The built-in pictures, each kept once it has loaded, with its rounded forms.
    struct Picture
    {
        const char* path;
        QImage image;
        std::vector<RoundedMemo> rounded;
    };
    // The other pictures, each fitted to one box at one density.
    struct ScaledEntry
    {
        ScaledPicture picture;
        qint64 bytes = 0;
        std::list<QString>::iterator order; // its place in pictureOrder
    };
    QHash<QString, ScaledEntry> pictures;
    std::list<QString> pictureOrder; // least recently used first
    qint64 pictureBytes = 0;
    struct Reading
    {
        bool stale = false; // the file changed since the read started
    };
    QHash<QString, Reading> picturesReading;
    std::vector<PictureWaiter> pictureWaiters;
    PictureReader pictureReader = defaultPictureReader();
    inner::FailedReads failedPictures;

    // Every cell of a page asks at its first paint, with thousands of pictures kept: a
    // move to the end, not a search of the order.
    void touchPicture(ScaledEntry& entry) { pictureOrder.splice(pictureOrder.end(), pictureOrder, entry.order); }
    void dropOldestPictures()
    {
        while (pictureBytes > kPictureBudgetBytes && pictureOrder.size() > 1) {
            const auto found = pictures.find(pictureOrder.front());
            if (found != pictures.end()) {
                pictureBytes -= found->bytes;
                pictures.erase(found);
            }
            pictureOrder.pop_front();
        }
    }

    Picture black{kBlackPicture, {}, {}};
    Picture agent{kAgentPicture, {}, {}};
    Picture general{kGeneralPicture, {}, {}};

    const QImage& picture(Picture& picture)
    {
        if (picture.image.isNull())
            picture.image = QImage(QString::fromLatin1(picture.path));
        return picture.image;
    }
};

// ---- AvatarImageObserver ----

AvatarImageObserver::AvatarImageObserver() = default;
AvatarImageObserver::AvatarImageObserver(const AvatarImageObserver& other) = default;
AvatarImageObserver::AvatarImageObserver(AvatarImageObserver&& other) noexcept = default;
AvatarImageObserver& AvatarImageObserver::operator=(const AvatarImageObserver& other) = default;
AvatarImageObserver& AvatarImageObserver::operator=(AvatarImageObserver&& other) noexcept = default;

AvatarImageObserver::~AvatarImageObserver()
{
    if (g_sharedCache)
        g_sharedCache->removeObserver(this);
}

void AvatarImageObserver::setParam(const QString& appId_, const QString& avatarPath_, bool gray_, bool black_,
                                   int width_, int height_)
{
    appId = appId_;
    avatarPath = avatarPath_;
    gray = gray_;
    black = black_;
    width = width_;
    height = height_;
}

// ---- AvatarImageCache ----

std::shared_ptr<AvatarImageCache> AvatarImageCache::shareCache()
{
    static SharedHolder holder;
    return holder.cache;
}

AvatarImageCache::AvatarImageCache()
    : d(std::make_unique<Private>())
{
}

AvatarImageCache::~AvatarImageCache()
{
    d->queue->quitQueue();
}

QPixmap AvatarImageCache::roundPixmap(AvatarImageObserver* observer)
{
    if (!observer)
        return QPixmap();
    if (observer->useVenderAvatar && observer->avatarPath.isEmpty() && !d->venderAvatarPath.isEmpty()
        && TextUtils::isWaiterAppID(utf8(observer->appId)))
        observer->avatarPath = d->venderAvatarPath;

    const u64 start = TimeCorrector::tickCount();
    const bool agent = TextUtils::isWaiterAppID(utf8(observer->appId));
    const bool gray = observer->gray && !observer->black;
    Private::Picture* picture = nullptr;
    std::shared_ptr<AvatarImageData> entry;
    if (observer->black) {
        picture = &d->black;
        removeObserver(observer);
    } else if (!observer->avatarPath.isEmpty()) {
        entry = readImageData(observer);
    } else {
        removeObserver(observer);
    }
    if (!picture && (!entry || entry->image.isNull()))
        picture = agent ? &d->agent : &d->general;

    const int width = observer->width;
    const int height = observer->height;
    RoundedMemo* memo = nullptr;
    if (picture) {
        auto found = std::find_if(picture->rounded.begin(), picture->rounded.end(),
                                  [&](const RoundedMemo& m) { return m.fits(width, height, gray); });
        if (found != picture->rounded.end()) {
            memo = &*found;
        } else {
            // A full list starts again: the search's end is no place in the emptied one.
            if (picture->rounded.size() >= kMaxRoundedSizes)
                picture->rounded.clear();
            memo = &picture->rounded.emplace_back();
        }
    } else {
        memo = &entry->rounded;
    }
    if (!memo->fits(width, height, gray)) {
        QImage image = picture ? d->picture(*picture) : entry->image;
        if (gray)
            UiUtils::grayImage(image);
        *memo = RoundedMemo{width, height, gray,
                            pixmapToRound(QPixmap::fromImage(image), width, height, width / 2, height / 2, 0)};
    }

    const u64 end = TimeCorrector::tickCount();
    if (end - start > kSlowRoundMs)
        LOG_WARN("round avatar pixmap " << start << ", " << end);
    return memo->pixmap;
}

std::shared_ptr<AvatarImageData> AvatarImageCache::readImageData(AvatarImageObserver* observer)
{
    const QString& path = observer->avatarPath;
    std::shared_ptr<AvatarImageData> entry;
    auto found = std::find_if(d->images.begin(), d->images.end(),
                              [&](const std::shared_ptr<AvatarImageData>& data) { return data->path == path; });
    if (found != d->images.end()) {
        entry = *found;
        d->images.erase(found);
    } else if (d->failedReads.skip(path)) {
        // The default picture stays on show until the file is worth another read.
        removeObserver(observer);
        return entry;
    }
    // A list repaints its avatars over and over: a picture in memory looks at its file
    // once a second, not on every paint.
    const u64 now = TimeCorrector::tickCount();
    const bool recentlySeen = entry && !entry->image.isNull() && now - entry->existsCheckedAt < kExistsCheckMs;
    if (!recentlySeen && !FileUtils::fileExists(path))
        return entry;
    if (entry && !recentlySeen)
        entry->existsCheckedAt = now;

    bool readNeeded = false;
    if (entry) {
        if (entry->image.isNull())
            addObserver(observer);
        else
            removeObserver(observer);
    } else {
        entry = std::make_shared<AvatarImageData>();
        entry->path = path;
        addObserver(observer);
        readNeeded = true;
    }
    if (static_cast<int>(d->images.size()) >= kMaxImages)
        d->images.pop_front();
    d->images.push_back(entry);

    if (readNeeded) {
        // The size is the DPI's of now, read here: the queue must not touch the manager.
        const int edge = DpiTool::scaleDefault(kReadEdge);
        Reader reader = d->reader;
        weakAsync([this, path, edge, reader] { readFile(path, edge, reader); });
    }
    return entry;
}

void AvatarImageCache::addObserver(AvatarImageObserver* observer)
{
    if (!observer || observer->avatarPath.isEmpty() || !observer->callback)
        return;
    if (std::find(d->observers.begin(), d->observers.end(), observer) != d->observers.end())
        return;
    d->observers.push_back(observer);
}

void AvatarImageCache::removeObserver(AvatarImageObserver* observer)
{
    auto found = std::find(d->observers.begin(), d->observers.end(), observer);
    if (found != d->observers.end())
        d->observers.erase(found);
    d->notifying.erase(std::remove(d->notifying.begin(), d->notifying.end(), observer), d->notifying.end());
}

int AvatarImageCache::waitingObservers() const
{
    return static_cast<int>(d->observers.size());
}

void AvatarImageCache::venderAvatar(const std::string&, const std::string& path)
{
    d->venderAvatarPath = QString::fromUtf8(path.c_str());
}

QString AvatarImageCache::defaultBAvatar()
{
    const QString path = shareCache()->d->venderAvatarPath;
    return path.isEmpty() ? QString::fromLatin1(kAgentPicture) : path;
}

void AvatarImageCache::setReader(Reader reader)
{
    d->reader = reader ? std::move(reader) : defaultReader();
}

void AvatarImageCache::readFile(const QString& path, int longestEdge, const Reader& reader)
{
    auto data = std::make_shared<AvatarImageData>();
    data->path = path;
    const u64 start = TimeCorrector::tickCount();
    data->image = reader(path, longestEdge);
    const u64 end = TimeCorrector::tickCount();
    if (end - start > kSlowReadMs)
        LOG_WARN("read image file " << start << ", " << end);

    std::weak_ptr<AvatarImageCache> weak = weak_from_this();
    MainQueue::asyncDispatch([weak, data] {
        auto cache = weak.lock();
        if (!cache)
            return;
        if (data->image.isNull())
            cache->dropFailedRead(data->path);
        else
            cache->cacheImageData(data);
    });
}

void AvatarImageCache::cacheImageData(const std::shared_ptr<AvatarImageData>& data)
{
    if (!data)
        return;
    auto found = std::find_if(d->images.begin(), d->images.end(),
                              [&](const std::shared_ptr<AvatarImageData>& entry) { return entry->path == data->path; });
    if (found == d->images.end())
        return;
    (*found)->image = data->image;
    (*found)->rounded = RoundedMemo();
    refreshAvatar(data->path);
}

void AvatarImageCache::dropFailedRead(const QString& path)
{
    // The default picture stays on show; a paint after the retry wait reads it again.
    LOG_WARN("avatar image unreadable " << LogMask::text(utf8(path), 260));
    d->failedReads.remember(path);
    d->images.remove_if([&](const std::shared_ptr<AvatarImageData>& entry) {
        return entry->path == path && entry->image.isNull();
    });
    d->observers.erase(std::remove_if(d->observers.begin(), d->observers.end(),
                                      [&](AvatarImageObserver* observer) { return observer->avatarPath == path; }),
                       d->observers.end());
}

void AvatarImageCache::refreshAvatar(const QString& path)
{
    for (auto it = d->observers.begin(); it != d->observers.end();) {
        if ((*it)->avatarPath == path) {
            d->notifying.push_back(*it);
            it = d->observers.erase(it);
        } else {
            ++it;
        }
    }
    // A callback may repaint, register or destroy observers: each is taken off the list
    // before it is told, and one destroyed meanwhile has left it.
    while (!d->notifying.empty()) {
        AvatarImageObserver* observer = d->notifying.front();
        d->notifying.erase(d->notifying.begin());
        const auto callback = observer->callback;
        if (callback)
            callback(path);
    }
}

QPixmap* AvatarImageCache::roundMask(int width, int height, int xRadius, int yRadius)
{
    for (Private::Mask& mask : d->masks) {
        if (mask.width == width && mask.height == height)
            return mask.pixmap.get();
    }
    d->masks.push_back(
        {width, height, std::make_unique<QPixmap>(::ImageUtils::maskPixmap(width, height, xRadius, yRadius))});
    return d->masks.back().pixmap.get();
}

QPixmap AvatarImageCache::pixmapToRound(const QPixmap& source, int width, int height, int xRadius, int yRadius,
                                        int shade)
{
    if (source.isNull() || width <= 0 || height <= 0)
        return QPixmap();
    return inner::roundWithMask(source, *roundMask(width, height, xRadius, yRadius), width, height, shade);
}

QImage AvatarImageCache::readPicture(const QString& path, const QSize& box, QSize* sourceSize)
{
    const QFileInfo file(path);
    // Only a regular file is looked into: a pipe would block the format probe.
    if (!file.isFile()) {
        LOG_WARN("picture refused, not a regular file: " << utf8(path));
        return QImage();
    }
    if (file.size() > kMaxPictureFileBytes) {
        LOG_WARN("picture refused, " << file.size() << " bytes is above the cap of " << kMaxPictureFileBytes << ": "
                                     << utf8(path));
        return QImage();
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // The header's size, before any pixel is allocated: a small file can claim a huge picture.
    const QSize stored = reader.size();
    if (stored.width() <= 0 || stored.height() <= 0) {
        LOG_WARN("picture unreadable: " << utf8(path));
        return QImage();
    }
    if (static_cast<long long>(stored.width()) * stored.height() > ::ImageUtils::kMaxPixels) {
        LOG_WARN("picture refused, " << stored.width() << "x" << stored.height() << " pixels is above the cap of "
                                     << ::ImageUtils::kMaxPixels << ": " << utf8(path));
        return QImage();
    }
    // The scaled size applies before the rotation that the file asks for.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize own = turned ? stored.transposed() : stored;
    QSize shown = own.scaled(box.boundedTo(own), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QImage image;
    if (shown == own) {
        image = reader.read();
    } else if (reader.format() == "png") {
        // PNG's reader scales while it decodes, averaging row by row, several times slower
        // than a smooth scale of the decoded picture; other readers scale well.
        image = reader.read();
        if (!image.isNull())
            image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        reader.setScaledSize(turned ? shown.transposed() : shown);
        image = reader.read();
    }
    if (image.isNull()) {
        LOG_WARN("picture unreadable: " << utf8(path) << ", " << utf8(reader.errorString()));
        return image;
    }
    if (sourceSize)
        *sourceSize = own;
    // In the pixmap's own format, so that the main thread takes it without a conversion.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

ScaledPicture AvatarImageCache::scaledPicture(const QString& path, const QSize& size, qreal density,
                                              const QObject* owner, std::function<void(const ScaledPicture&)> ready)
{
    ScaledPicture refused;
    refused.refused = true;
    if (path.isEmpty() || size.width() <= 0 || size.height() <= 0)
        return refused;
    const qreal dpr = density > 0 ? density : 1;
    const QSize box = (QSizeF(size) * dpr).toSize().boundedTo(QSize(kMaxPictureEdge, kMaxPictureEdge)).expandedTo(QSize(1, 1));
    const QString key = pictureKey(path, box, dpr);
    const auto found = d->pictures.find(key);
    if (found != d->pictures.end()) {
        d->touchPicture(*found);
        return found->picture;
    }
    if (d->failedPictures.skip(path))
        return refused;
    if (owner && ready) {
        auto& waiters = d->pictureWaiters;
        // A cell painted again while its picture is read waits once, with its latest answer.
        waiters.erase(std::remove_if(waiters.begin(), waiters.end(),
                                     [&](const Private::PictureWaiter& w) { return !w.owner || (w.owner == owner && w.key == key); }),
                      waiters.end());
        waiters.push_back({key, owner, std::move(ready)});
    }
    if (!d->picturesReading.contains(key))
        startPictureRead(key, path, box, dpr);
    return ScaledPicture();
}

void AvatarImageCache::startPictureRead(const QString& key, const QString& path, const QSize& box, qreal dpr)
{
    Private::Reading& reading = d->picturesReading[key];
    reading.stale = false;
    std::weak_ptr<AvatarImageCache> weak = weak_from_this();
    weakAsync([weak, key, path, box, dpr, reader = d->pictureReader] {
        QSize own;
        QImage image = reader(path, box, &own);
        MainQueue::asyncDispatch([weak, key, path, box, image = std::move(image), own, dpr]() mutable {
            const auto cache = weak.lock();
            if (!cache)
                return;
            // The file was written again while it was read: what was read is of the old one.
            if (cache->d->picturesReading.value(key).stale) {
                cache->startPictureRead(key, path, box, dpr);
                return;
            }
            ScaledPicture picture;
            picture.sourceSize = own;
            picture.refused = image.isNull();
            if (!picture.refused) {
                picture.pixmap = QPixmap::fromImage(std::move(image));
                picture.pixmap.setDevicePixelRatio(dpr);
            }
            cache->takePicture(key, path, picture);
        });
    });
}

void AvatarImageCache::takePicture(const QString& key, const QString& path, const ScaledPicture& picture)
{
    d->picturesReading.remove(key);
    if (picture.refused) {
        d->failedPictures.remember(path);
    } else {
        const qint64 bytes = qint64(picture.pixmap.width()) * picture.pixmap.height() * picture.pixmap.depth() / 8;
        auto found = d->pictures.find(key);
        if (found == d->pictures.end()) {
            found = d->pictures.insert(key, {});
            found->order = d->pictureOrder.insert(d->pictureOrder.end(), key);
        } else {
            d->touchPicture(*found);
        }
        d->pictureBytes += bytes - found->bytes;
        found->picture = picture;
        found->bytes = bytes;
        d->dropOldestPictures();
    }
    // A waiter may ask again or go away while told: each is taken off before.
    std::vector<Private::PictureWaiter> told;
    auto& waiters = d->pictureWaiters;
    for (auto it = waiters.begin(); it != waiters.end();) {
        if (it->key == key) {
            told.push_back(std::move(*it));
            it = waiters.erase(it);
        } else {
            ++it;
        }
    }
    for (const Private::PictureWaiter& waiter : told) {
        if (waiter.owner)
            waiter.ready(picture);
    }
}

int AvatarImageCache::picturesBeingRead() const
{
    return static_cast<int>(d->picturesReading.size());
}

void AvatarImageCache::forgetPicture(const QString& path)
{
    d->failedPictures.forget(path);
    const QString prefix = path + QLatin1Char('|');
    for (auto it = d->picturesReading.begin(); it != d->picturesReading.end(); ++it) {
        if (it.key().startsWith(prefix))
            it->stale = true;
    }
    for (auto it = d->pictures.begin(); it != d->pictures.end();) {
        if (it.key().startsWith(prefix)) {
            d->pictureBytes -= it->bytes;
            d->pictureOrder.erase(it->order);
            it = d->pictures.erase(it);
        } else {
            ++it;
        }
    }
}

void AvatarImageCache::clearPictures()
{
    d->pictures.clear();
    d->pictureOrder.clear();
    d->pictureBytes = 0;
    d->failedPictures = inner::FailedReads();
}

void AvatarImageCache::setPictureReader(PictureReader reader)
{
    d->pictureReader = reader ? std::move(reader) : defaultPictureReader();
}

void AvatarImageCache::endReads()
{
    if (d->queue)
        d->queue->quitQueue();
}

void AvatarImageCache::weakAsync(std::function<void()> job)
{
    if (!d->queue)
        return;
    std::weak_ptr<AvatarImageCache> weak = weak_from_this();
    d->queue->dispatch([weak, job = std::move(job)] {
        if (weak.lock())
            job();
    });
}

} // namespace vorq
