#pragma once

#include "vorq_ui_export.h"

#include <QPixmap>
#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace vorq {

// One request for one remote picture, shared between its caller and the downloader.
class VORQ_UI_EXPORT ImageDownloaderObserver
{
public:
    // Put in front of the cache file's name; may be empty.
    QString key;
    // Requests without one are ignored.
    QString url;
    // The longest edge of the decoded picture, in pixels.
    int size = 0;
    // Set on the main thread just before the callback.
    QPixmap pixmap;
    // On the main thread, once, when the picture is there; never for one that could not be had.
    std::function<void(std::shared_ptr<ImageDownloaderObserver>)> callback;
};

class ImageDownloaderPrivate;

// Small remote pictures (product thumbnails and the like), fetched once into the user's
// cache folder, one transfer at a time in the order asked, decoded off the main thread at
// the size asked and handed over on the main thread. One per process; its queued work
// holds only weak references, so nothing runs once it is gone.
class VORQ_UI_EXPORT ImageDownloader
{
public:
    static std::shared_ptr<ImageDownloader> instance();
    ~ImageDownloader();
    ImageDownloader(const ImageDownloader&) = delete;
    ImageDownloader& operator=(const ImageDownloader&) = delete;

    // The logged-in user's "temps" folder, made when missing; empty without a logged-in
    // user or when it cannot be made.
    std::string cachePath() const;
    // Returns at once. A request asked before any user has logged in is dropped.
    void downloadImage(std::shared_ptr<ImageDownloaderObserver> request);
    // Withdraws a request not yet served; a transfer running for it finishes unseen.
    void removeObserver(std::shared_ptr<ImageDownloaderObserver> request);

private:
    ImageDownloader();

    std::shared_ptr<ImageDownloaderPrivate> d;
};

} // namespace vorq
