#include "ImageDownloader.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/ImageUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_core/VORQCore.h"

#include <QImage>

#include <algorithm>
#include <vector>

namespace vorq {

namespace {

using PictureRequest = std::shared_ptr<ImageDownloaderObserver>;

std::string imageCacheFolder(const std::string& userDirectory)
{
    if (userDirectory.empty())
        return std::string();
    const std::string folder = FileUtils::appendComponent(userDirectory, "temps");
    if (!FileUtils::directoryExists(folder) && !FileUtils::makeDirectory(folder)) {
        LOG_ERROR("make user directory failed, " << folder);
        return std::string();
    }
    return folder;
}

} // namespace

// Everything but the delivery runs on the queue.
class ImageDownloaderPrivate : public std::enable_shared_from_this<ImageDownloaderPrivate>
{
public:
    struct Entry
    {
        PictureRequest request;
        std::string path;
    };

    ImageDownloaderPrivate()
        : queue(std::make_shared<SerialQueue>("ImageDownloader"))
    {
    }

    void post(std::function<void(ImageDownloaderPrivate&)> job)
    {
        std::weak_ptr<ImageDownloaderPrivate> weak = weak_from_this();
        queue->dispatch([weak, job = std::move(job)] {
            if (auto self = weak.lock())
                job(*self);
        });
    }

    void ask(const PictureRequest& request, const std::string& userDirectory);
    void withdraw(const PictureRequest& request);

private:
    void startNext();
    bool startTransfer(const Entry& entry);
    void transferEnded(const std::string& transferId);
    void load(const Entry& entry);

public:
    std::shared_ptr<SerialQueue> queue;

private:
    // Waiting requests in arrival order; the first may be transferring.
    std::vector<Entry> m_pending;
    // The transfer running, also after its request was withdrawn: one at a time.
    std::string m_activeTransfer;
    PictureRequest m_activeRequest;
};

void ImageDownloaderPrivate::ask(const PictureRequest& request, const std::string& userDirectory)
{
    const std::string folder = imageCacheFolder(userDirectory);
    // The url's whole text names the file: two pictures of one name in other folders,
    // or a url without a name, never share a file.
    const std::string name = request->key.toStdString() + FileUtils::cacheNameForUrl(request->url.toStdString());
    const std::string path = folder.empty() ? std::string() : FileUtils::pathInside(folder, name);
    if (path.empty()) {
        if (!folder.empty())
            LOG_ERROR("image request dropped, key is no file name: " << LogMask::text(request->key.toStdString()));
        return;
    }
    const Entry entry{request, path};
    if (FileUtils::fileExists(path)) {
        load(entry);
        return;
    }
    m_pending.push_back(entry);
    if (m_activeTransfer.empty())
        startNext();
}

void ImageDownloaderPrivate::withdraw(const PictureRequest& request)
{
    const auto found = std::find_if(m_pending.begin(), m_pending.end(),
                                    [&request](const Entry& entry) { return entry.request == request; });
    if (found != m_pending.end())
        m_pending.erase(found);
}

void ImageDownloaderPrivate::startNext()
{
    while (!m_pending.empty()) {
        const Entry first = m_pending.front();
        if (FileUtils::fileExists(first.path)) {
            m_pending.erase(m_pending.begin());
            load(first);
            continue;
        }
        if (startTransfer(first))
            return;
        // Refused: that request ends here and the list goes on.
        m_pending.erase(m_pending.begin());
    }
}

bool ImageDownloaderPrivate::startTransfer(const Entry& entry)
{
    const std::shared_ptr<CloudStorageService> cloud = fromCore<&VORQCore::cloudStorage>();
    if (!cloud)
        return false;
    // An id of its own: the cloud library holds back a second transfer under an id it
    // still runs, and the caller's key is shared by several pictures or empty.
    const std::string transferId = "image_" + TextUtils::UUID_String();
    auto transfer = CloudStorageRequest::download(transferId, CloudStorageRequest::KindImage,
                                                  entry.request->url.toStdString(), entry.path);
    transfer->maxBytes = cloud->downloadLimits().waiterImage;
    std::weak_ptr<ImageDownloaderPrivate> weak = weak_from_this();
    transfer->stateCallback = [weak, transferId](std::shared_ptr<CloudStorageRequest>, int state) {
        if (state != CloudStorageRequest::StateEnded)
            return;
        if (auto self = weak.lock())
            self->post([transferId](ImageDownloaderPrivate& downloader) { downloader.transferEnded(transferId); });
    };
    m_activeTransfer = transferId;
    m_activeRequest = entry.request;
    if (cloud->excuteRequest(transfer))
        return true;
    LOG_ERROR("image transfer refused, key " << LogMask::text(entry.request->key.toStdString()));
    m_activeTransfer.clear();
    m_activeRequest.reset();
    return false;
}

void ImageDownloaderPrivate::transferEnded(const std::string& transferId)
{
    if (transferId != m_activeTransfer)
        return;
    const PictureRequest request = m_activeRequest;
    m_activeTransfer.clear();
    m_activeRequest.reset();
    const auto found = std::find_if(m_pending.begin(), m_pending.end(),
                                    [&request](const Entry& entry) { return entry.request == request; });
    if (found == m_pending.end()) {
        startNext();
        return;
    }
    const Entry ended = *found;
    m_pending.erase(found);
    startNext();
    load(ended);
}

void ImageDownloaderPrivate::load(const Entry& entry)
{
    if (!FileUtils::fileExists(entry.path))
        return;
    QImage image = ImageUtils::readImage(QString::fromStdString(entry.path), entry.request->size);
    if (image.isNull()) {
        // Not a picture (an error page, a cut transfer): asked again, it is fetched again.
        LOG_ERROR("image not readable, removed, key " << LogMask::text(entry.request->key.toStdString()));
        FileUtils::removeFile(entry.path);
        return;
    }
    std::weak_ptr<ImageDownloaderPrivate> weak = weak_from_this();
    std::weak_ptr<ImageDownloaderObserver> weakRequest = entry.request;
    MainQueue::asyncDispatch([weak, weakRequest, image = std::move(image)] {
        const PictureRequest request = weakRequest.lock();
        if (!weak.lock() || !request || !request->callback)
            return;
        request->pixmap = QPixmap::fromImage(image);
        request->callback(request);
    });
}

std::shared_ptr<ImageDownloader> ImageDownloader::instance()
{
    static const std::shared_ptr<ImageDownloader> downloader(new ImageDownloader());
    return downloader;
}

ImageDownloader::ImageDownloader()
    : d(std::make_shared<ImageDownloaderPrivate>())
{
}

ImageDownloader::~ImageDownloader()
{
    d->queue->quitQueue();
}

std::string ImageDownloader::cachePath() const
{
    return imageCacheFolder(fromCore<&VORQCore::loginUserPath>());
}

void ImageDownloader::downloadImage(std::shared_ptr<ImageDownloaderObserver> request)
{
    if (!request || request->url.isEmpty())
        return;
    // The user is read when the request is made, so that a request of one user never
    // lands in another's folder, and none made before login waits for one.
    const std::string userDirectory = fromCore<&VORQCore::loginUserPath>();
    if (userDirectory.empty())
        return;
    d->post([request = std::move(request), userDirectory](ImageDownloaderPrivate& downloader) {
        downloader.ask(request, userDirectory);
    });
}

void ImageDownloader::removeObserver(std::shared_ptr<ImageDownloaderObserver> request)
{
    if (!request)
        return;
    d->post([request = std::move(request)](ImageDownloaderPrivate& downloader) { downloader.withdraw(request); });
}

} // namespace vorq
