/*
 * Decodes picture files on a serial queue and hands the results to the main queue. loadImage
 * numbers its request and queues it; when its turn comes, readFile drops it unless its number is
 * still the newest, and otherwise has the reader scale it to the size from fitSize. The counter is
 * shared by the callers and the queue and guarded by m_mutex; a second, process-wide lock covers
 * the decoding.
 */
#include "vorq_media/picture/ImageLoader.h"

#include "vorq_media/picture/ReadImageData.h"

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"

#include <QImageReader>

namespace media {

namespace {

constexpr int kMinEdge = 24;
constexpr u64 kSlowDecodeMs = 1000;

// Decoding is serialised across every loader of the process.
std::recursive_mutex& decodeLock()
{
    static std::recursive_mutex lock;
    return lock;
}

} // namespace

std::shared_ptr<ImageLoader> ImageLoader::instance()
{
    static const std::shared_ptr<ImageLoader> loader = std::make_shared<ImageLoader>();
    return loader;
}

ImageLoader::ImageLoader()
    : ImageLoader(std::make_shared<SerialQueue>("image loader"))
{
}

ImageLoader::ImageLoader(std::shared_ptr<SerialQueue> queue)
    : m_queue(std::move(queue))
{
}

ImageLoader::~ImageLoader() = default;

void ImageLoader::loadImage(const QString& path, int maxSize, Callback callback)
{
    u64 id = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        id = ++m_counter;
    }
    // Without a queue the request is ignored and the callback is not called. The loader has to be
    // owned by a shared_ptr, or weak_from_this has nothing to point to.
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), [this, id, path, maxSize, callback] {
        readFile(id, path, maxSize, callback);
    });
}

QSize ImageLoader::fitSize(int width, int height, int maxSize)
{
    if (width <= 0 || height <= 0 || maxSize <= 0)
        return QSize(width, height);
    const int longEdge = width > height ? width : height;
    const int shortEdge = width > height ? height : width;
    float m = static_cast<float>(maxSize);
    const float longSide = static_cast<float>(longEdge);
    // Whole-number division, so the ratio must reach 6: 12000 x 1000 at 1920 is decoded at 6000 x
    // 500, where 4000 x 1000 at 2000 gives 2000 x 500.
    if (longEdge / shortEdge > 5 && longSide / m > 2)
        m = longSide * 0.5f;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    if (width < height && m < h) {
        const int scaled = static_cast<int>(w * (m / h));
        return QSize(scaled < kMinEdge ? kMinEdge : scaled, static_cast<int>(m));
    }
    if (m < w) {
        const int scaled = static_cast<int>(m / w * h);
        return QSize(static_cast<int>(m), scaled < kMinEdge ? kMinEdge : scaled);
    }
    return QSize(width, height);
}

void ImageLoader::readFile(u64 id, const QString& path, int maxSize, const Callback& callback)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (id != m_counter) {
            LOG_DEBUG("read image file " << m_counter << ", " << id);
            return;
        }
        // The queue is serial, so no older request can still be waiting and the numbers may start
        // again from 0.
        m_counter = 0;
    }
    const u64 start = TimeCorrector::tickCount();
    std::lock_guard<std::recursive_mutex> decoding(decodeLock());
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // An unknown size leaves the scaling out and the picture is decoded in full.
    if (size.width() > 0 && size.height() > 0)
        reader.setScaledSize(fitSize(size.width(), size.height(), maxSize));
    auto data = std::make_shared<ReadImageData>();
    data->size = size;
    if (!reader.read(&data->image))
        LOG_ERROR("read image failed, " << reader.errorString().toStdString());
    if (reader.format() == "png") {
        // Several frames of a PNG are read by the animated-PNG reader only.
        QImageReader frames(path, "apng");
        data->animated = frames.canRead() && frames.imageCount() > 1;
    } else {
        // A count of 0, given when the frames cannot be counted, is taken as animated too.
        data->animated = reader.supportsAnimation() && reader.imageCount() != 1;
    }
    const u64 end = TimeCorrector::tickCount();
    if (end - start > kSlowDecodeMs)
        LOG_WARN("read image file " << start << ", " << end);
    if (callback)
        MainQueue::asyncDispatch([callback, data] { callback(data); });
}

} // namespace media
